#pragma once
// The tool window's dark look: scroll bars, ticks, toggles, menus, drop-downs,
// sliders, tooltips, shadows and the title bar, with fonts and colours from
// the tool's own skin.
#include "skin/OrnLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SkinManager;

class TidewellLookAndFeel : public juce::LookAndFeel_V2
{
public:
    explicit TidewellLookAndFeel (SkinManager* skin);
    ~TidewellLookAndFeel() override;

    /** Reads FontsSkin, ControlsSkin, PopupMenuSkin, MenuBarSkin,
        AlertWindowSkin and TitlebarSkin; what is missing keeps its value. */
    void LoadSkin();

    /** Weight 1 the medium typeface, else the regular one; the height is the
        design size times 1.172, to one decimal. */
    juce::Font MakeFont (int weight, float size) const;
    /** The design size as a font height: 10 gives 11.7, 12 gives 14.1. */
    static float FontHeightFor (float size);

    /** The tick of check boxes and menu items, placed at the point. */
    static void DrawTickMark (juce::Graphics& g, juce::Colour colour, juce::Point<float> at);

    // Colours of the look.
    static constexpr juce::uint32 kChevron = 0xff6a6a6a;
    static constexpr juce::uint32 kChevronOver = 0xff9a9a9a;
    static constexpr juce::uint32 kChevronAuthored = 0xff1d1d1d;
    static constexpr juce::uint32 kGreyText = 0xff8c8c8c;
    static constexpr juce::uint32 kDefaultText = 0xffd2d2d2;
    static constexpr float kDisabledOpacity = 0.35f;

    //==============================================================================
    bool areScrollbarButtonsVisible() override { return false; }
    int getDefaultScrollbarWidth() override { return 10; }
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool vertical,
                        int thumbStart, int thumbSize, bool mouseOver, bool mouseDown) override;
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;
    std::unique_ptr<juce::DropShadower> createDropShadowerForComponent (juce::Component&) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool highlighted, bool down) override;
    juce::Font getAlertWindowFont() override { return m_alertFont; }
    juce::Font getAlertWindowMessageFont() override { return m_alertMessageFont; }
    void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int width, int height, double progress,
                          const juce::String& text) override;
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override { return m_menuFont; }
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardHeight, int& idealWidth,
                                    int& idealHeight) override;
    int getPopupMenuBorderSize() override { return 4; }
    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool, juce::MenuBarComponent&) override;
    juce::Font getMenuBarFont (juce::MenuBarComponent&, int, const juce::String&) override { return m_menuBarFont; }
    void drawMenuBarItem (juce::Graphics&, int width, int height, int itemIndex, const juce::String& itemText,
                          bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar, juce::MenuBarComponent&) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override { return MakeFont (1, 13.0f); }
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawComboBoxTextWhenNothingSelected (juce::Graphics&, juce::ComboBox&, juce::Label&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float pos, float minPos,
                           float maxPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float pos, float minPos,
                                float maxPos, juce::Slider::SliderStyle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX,
                                     int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton (int buttonType) override;
    void positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY, int titleBarW,
                                        int titleBarH, juce::Button* minimiseButton, juce::Button* maximiseButton,
                                        juce::Button* closeButton, bool onLeft) override;

    //==============================================================================
    SkinManager* m_skin = nullptr;
    juce::Typeface::Ptr m_regular, m_medium, m_bold;
    std::unique_ptr<juce::Drawable> m_chevron, m_chevronOver;
    SKIN_IMAGE_SET m_closeRecord;
    std::unique_ptr<juce::Drawable> m_closeDrawable;
    int m_closeWidth = 20, m_closeHeight = 20;
    float m_closeOpacityNormal = 0.4f, m_closeOpacityOver = 0.6f, m_closeOpacityDown = 1.0f;
    juce::Colour m_titleBarColour { 0xff161616 };
    juce::Font m_titleFont;
    juce::Colour m_titleTextColour;
    juce::Font m_menuFont;
    float m_menuFontSize = 0.0f;
    juce::Colour m_menuBorderColour;
    juce::Font m_menuBarFont;
    juce::Colour m_menuBarTextColour { 0xff909090 };
    juce::Colour m_menuBarSelectedTextColour { 0xffffcc00 };
    juce::Font m_alertFont;
    float m_alertFontSize = 0.0f;
    juce::Font m_alertMessageFont;
    float m_alertMessageFontSize = 0.0f;
};
