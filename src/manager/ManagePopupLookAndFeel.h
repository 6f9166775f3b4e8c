#pragma once
// The manager window's one dark colour set for its menus, tooltips, alert
// boxes and the rename editor of its lists, read from the skin element
// "PopupColours" inside "Kor-Manage-Dialog". The look-and-feel also draws
// buttons and tick boxes its own way; the colours it does not carry itself
// (rename editor, primary button) go to the window.
#include "skin/OrnLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SkinManager;

/** The window's share of "PopupColours". */
struct MANAGE_POPUP_COLOURS
{
    juce::Colour editBackground { 0x00000000 };
    juce::Colour editText { 0x00000000 };
    juce::Colour editBorder { 0x00000000 };
    juce::Colour editHighlight { 0x00000000 };
    bool read = false; // the rename-editor colours came from the skin
    juce::Colour primaryButtonFill { 0xFF593B3D };
    juce::Colour primaryButtonText { 0xFFF0F0F0 };
};

class ManagePopupLookAndFeel : public OrnLookAndFeel
{
public:
    /** Reads `popupColours`, lets the inherited part read its own skin
        sections (when there is a skin) and sets the colours; the window's
        share goes to `windowColours`. */
    ManagePopupLookAndFeel (SkinManager* skin, const juce::XmlElement& popupColours,
                            MANAGE_POPUP_COLOURS& windowColours);

    /** The look-and-feel of the "PopupColours" child of `dialogSection`; null,
        leaving `windowColours` alone, without the element. */
    static std::unique_ptr<ManagePopupLookAndFeel> Create (SkinManager* skin, const juce::XmlElement* dialogSection,
                                                           MANAGE_POPUP_COLOURS& windowColours);

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool mouseOver, bool buttonDown) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool enabled, bool highlighted, bool down) override;
    /** The menu's fill with the outline of "PopupColours". */
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;

    /** The fill of a button of colour `c` in the given state. */
    static juce::Colour ButtonFill (juce::Colour c, bool buttonDown, bool mouseOver, bool enabled);

    juce::Colour GetButtonBorderColour() const noexcept { return m_buttonBorder; }
    juce::Colour GetButtonFocusColour() const noexcept { return m_buttonFocus; }
    juce::Colour GetCheckFillColour() const noexcept { return m_checkFill; }
    juce::Colour GetMenuOutlineColour() const noexcept { return m_menuOutline; }

private:
    juce::Colour m_buttonBorder { 0xFF5A5A5A };
    juce::Colour m_buttonFocus { 0xFFA6A6A6 };
    juce::Colour m_checkFill { 0xFF1F1F1F };
    juce::Colour m_menuOutline { 0xFF5A5A5A };
};

/** Dresses an alert box: installs the window's look-and-feel (when it has one)
    and gives the first button named `buttonName` the primary colours. */
void ApplyAlertLook (ManagePopupLookAndFeel* lookAndFeel, const MANAGE_POPUP_COLOURS& colours,
                     juce::AlertWindow& alert, const juce::String& buttonName);
