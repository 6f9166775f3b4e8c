#pragma once
// The editor's one look-and-feel: popup menus, menu bars, tooltips, alerts,
// scroll bars, table headers, the focus outline, the corner resizer, the
// wait cursor and the skinned title bars of document windows, all from the
// skin's look-and-feel sections.
#include "skin/OperationServices.h"
#include "skin/ProductName.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class SkinManager;

/** One menu-bar style ("MenuBarSkin", "LR-MenuBarSkin"). */
struct MENU_BAR_SKIN
{
    juce::Font font;
    float fontSize = 0.0f;
    juce::Colour selectedTextColour;
    juce::Colour textColour;
    juce::Colour highlightColour;
    int positionX = 0, positionY = 0, width = 0, height = 0; // kept for the menu bars' owners
};

/** The look of the application's own message dialog ("GenericDialog"). */
struct GENERIC_DIALOG_SKIN
{
    bool valid = false;
    juce::Image logo;
    juce::Rectangle<int> logoArea;
    juce::Image questionIcon, questionIconSmall;
    juce::Image warningIcon, warningIconSmall;
    juce::Image stopIcon, stopIconSmall;
    juce::Font textFont;
    float textFontSize = 0.0f;
    juce::Colour textColour;
    juce::Colour backgroundColour;
    int imageYOffset = 0;
    juce::Image okButtonUp, okButtonDown;
    juce::Rectangle<int> okButtonArea;
    juce::Font labelFont;
    float labelFontSize = 0.0f;
    juce::Rectangle<int> labelTextArea;
    int labelJustification = 0;
    juce::Colour labelColour, labelColourOver, labelColourDown, labelColourActive;
};

/** The pictures of one window button in its six states, its name and its
    place (x counts from the title bar's right edge). */
struct SKIN_IMAGE_SET
{
    SKIN_IMAGE_SET();
    juce::DrawableImage up, over, down, upOn, overOn, downOn;
    juce::String text;
    int positionX = 0;
    int positionY = 0;
};

/** The type of the manager window's menu-bar model; the look-and-feel draws
    the menu bars of such models in the "LR-MenuBarSkin" style. */
class LRMenuBarModel : public juce::MenuBarModel
{
public:
    ~LRMenuBarModel() override = default;
};

/** The focus outline's window: one pixel around the component, dashed white. */
class WindowProperties : public juce::FocusOutline::OutlineWindowProperties
{
public:
    juce::Rectangle<int> getOutlineBounds (juce::Component& focusedComponent) override;
    void drawOutline (juce::Graphics& g, int width, int height) override;
};

class OrnLookAndFeel : public juce::LookAndFeel_V3, public OperationHost
{
public:
    /** Builds a title-bar button (pause, settings, normal size) from its skin
        element; the widget layer provides it (see TitlebarButtonFactory.h). */
    using ButtonFactory = std::function<std::unique_ptr<juce::Button> (const SkinManager&, const juce::XmlElement&,
                                                                       const juce::String&)>;
    /** Sets the process-wide factory of the title-bar buttons; without one the
        look-and-feel builds no such button. */
    static void SetTitlebarButtonFactory (ButtonFactory factory);

    OrnLookAndFeel();
    /** As the application starts: constructed, then the skin's sections read. */
    explicit OrnLookAndFeel (SkinManager& skin);
    ~OrnLookAndFeel() override;

    //==============================================================================
    /** Remembers the skin manager and reads every look-and-feel section of its skin. */
    void InitializeSkinComponents (SkinManager* skin);
    /** Fills one menu-bar record from the named section (exact tag). */
    void ReadMenuBarSkin (MENU_BAR_SKIN& record, const juce::String& sectionName);
    /** Reads the "TitlebarSkin" section: colours, height, icons, window buttons
        and the three extra buttons. */
    void ReadTitlebarSkin();

    void SetConnected (bool connected) noexcept { m_connected = connected; }
    bool IsConnected() const noexcept { return m_connected; }
    void SetBusy (bool busy) noexcept { m_busy = busy; }
    bool IsBusy() const noexcept { return m_busy; }
    /** The executor's wait-cursor request is the busy flag. */
    void SetWaitCursor (bool waiting) override { SetBusy (waiting); }

    const GENERIC_DIALOG_SKIN& GetGenericDialogSkin() const noexcept { return m_genericDialog; }
    int GetTitlebarHeight() const noexcept { return m_titlebarHeight; }
    juce::Button* GetPauseButton() const noexcept { return m_pauseButton.get(); }
    juce::Button* GetSettingsButton() const noexcept { return m_settingsButton.get(); }
    juce::Button* GetNetbookButton() const noexcept { return m_netbookButton.get(); }
    /** Where the Normal Size button sits from the title bar's right edge
        (negative), when the skin says ("offsetX" of "netbookButton"). */
    bool HasNetbookButtonOffset() const noexcept { return m_hasNetbookButtonOffset; }
    int GetNetbookButtonOffset() const noexcept { return m_netbookButtonOffset; }

    /** Read access for the owners and tests of what the skin gave. */
    const MENU_BAR_SKIN& GetMenuBarSkin (bool lr) const noexcept { return lr ? m_lrMenuBar : m_menuBar; }
    const juce::Font& GetAlertFont() const noexcept { return m_alertFont; }
    const juce::Font& GetTooltipFont() const noexcept { return m_tooltipFont; }
    juce::Colour GetMenuBorderColour() const noexcept { return m_menuBorderColour; }
    const SKIN_IMAGE_SET& GetWindowButtonImages (int buttonType) const;
    juce::Image GetConnectedIcon() const { return m_connectedIcon; }
    juce::Image GetDisconnectedIcon() const { return m_disconnectedIcon; }
    juce::Point<int> GetIconPosition() const noexcept { return m_iconPosition; }

    /** The shortcut text shown for a menu item: the key inside a
        "shortcut: '...'" marker, or the text unchanged. */
    static juce::String ShortcutDisplayText (const juce::String& shortcutText);

    /** The application's own window; other windows show only their name. */
    static constexpr const char* applicationName = kProductName;

    //==============================================================================
    std::unique_ptr<juce::FocusOutline> createFocusOutlineForComponent (juce::Component&) override;
    /** A caret that blinks only while its editor has the focus (FocusCaret.h). */
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;
    juce::MouseCursor getMouseCursorFor (juce::Component&) override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;
    /** The box with its icon inside the column left of its text, no larger
        than that column (the framework's icon is larger than a small box and
        starts outside its top-left corner). */
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool isMouseOverBar,
                                juce::MenuBarComponent&) override;
    juce::Font getMenuBarFont (juce::MenuBarComponent&, int itemIndex, const juce::String& itemText) override;
    void drawMenuBarItem (juce::Graphics&, int width, int height, int itemIndex, const juce::String& itemText,
                          bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar,
                          juce::MenuBarComponent&) override;
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX,
                                     int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton (int buttonType) override;
    void positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY, int titleBarW,
                                        int titleBarH, juce::Button* minimiseButton, juce::Button* maximiseButton,
                                        juce::Button* closeButton, bool positionTitleBarButtonsOnLeft) override;
    void drawTableHeaderBackground (juce::Graphics&, juce::TableHeaderComponent&) override;
    void drawTableHeaderColumn (juce::Graphics&, juce::TableHeaderComponent&, const juce::String& columnName,
                                int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                                int columnFlags) override;

protected:
    // Tooltip box adjustments; subclasses set them from their own sections.
    int32_t m_tooltipPaddingX = 0;
    int32_t m_tooltipPaddingY = 0;
    int32_t m_tooltipOffsetY = 0;

private:
    static ButtonFactory& TitlebarButtonFactory();
    const MENU_BAR_SKIN& MenuBarRecordFor (juce::MenuBarComponent& bar) const;
    void ReadPopupMenuSkin (const juce::XmlElement& section);
    void ReadAlertWindowSkin (const juce::XmlElement& section);
    void ReadTooltipSkin (const juce::XmlElement& section);
    void ReadScrollbarSkin (const juce::XmlElement& section);
    void ReadTableHeaderSkin (const juce::XmlElement& section);
    void ReadGenericDialog (const juce::XmlElement& section);
    /** Replaces a title-bar button; the old one leaves its window first. */
    void ReplaceButton (std::unique_ptr<juce::Button>& slot, std::unique_ptr<juce::Button> button);

    GENERIC_DIALOG_SKIN m_genericDialog;
    bool m_connected = false;
    bool m_busy = false;
    SkinManager* m_skin = nullptr;
    juce::Font m_popupMenuFont;
    float m_popupMenuFontSize = 0.0f;
    juce::Colour m_menuBorderColour;
    MENU_BAR_SKIN m_menuBar;
    MENU_BAR_SKIN m_lrMenuBar;
    juce::Font m_alertFont;
    float m_alertFontSize = 0.0f;
    juce::Font m_alertMessageFont;
    float m_alertMessageFontSize = 0.0f;

    // Title bar.
    SKIN_IMAGE_SET m_closeImages, m_maximiseImages, m_minimiseImages;
    juce::Colour m_titleGradientTop, m_titleGradientBottom;
    int m_titlebarHeight = 26;
    juce::Image m_connectedIcon, m_disconnectedIcon;
    juce::Point<int> m_iconPosition;
    juce::Font m_titleFont;
    juce::Colour m_titleTextColour;
    float m_titleFontSize = 0.0f;

    juce::Font m_tooltipFont;

    std::unique_ptr<juce::Button> m_settingsButton, m_netbookButton, m_pauseButton;
    int m_netbookButtonOffset = 0;
    bool m_hasNetbookButtonOffset = false;

    juce::Colour m_tableHeaderTop, m_tableHeaderBottom;
    juce::Font m_tableHeaderFont;
    juce::Colour m_tableHeaderFontColour;
    float m_tableHeaderFontSize = 0.0f;
    juce::Colour m_columnDividerColour;
    int m_columnDividerWidth = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrnLookAndFeel)
};
