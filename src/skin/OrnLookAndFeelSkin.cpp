// The look-and-feel's skin sections. These sections take hexadecimal colours
// only, and are found by their exact tag.
#include "skin/OrnLookAndFeel.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

namespace
{
// A missing attribute reads as empty text here, the same as one that is present but empty. Every
// reader below builds on this, so none of them can tell the two apart; code that must know asks
// the element itself with hasAttribute.
juce::String TextOf (const juce::XmlElement& e, const char* name)
{
    return e.getStringAttribute (name);
}

juce::Colour HexColour (const juce::XmlElement& e, const char* name)
{
    // Eight digits are alpha, red, green, blue: "ff102030" is opaque with red 0x10, green 0x20,
    // blue 0x30. With six digits the top byte stays 0, so "102030" is fully transparent, and so is
    // a missing attribute.
    return juce::Colour ((juce::uint32) TextOf (e, name).getHexValue32());
}

float RealOf (const juce::XmlElement& e, const char* name)
{
    // Text that doesn't start with a number, or a missing attribute, gives 0; the decimal
    // separator is a full stop.
    return (float) TextOf (e, name).getDoubleValue();
}

int IntOf (const juce::XmlElement& e, const char* name)
{
    return SkipSpaceAtoi (TextOf (e, name));
}

/** A font field: replaced by the named typeface when the skin has one (or its
    missing-font fallback), kept otherwise. */
void ReadFont (const SkinManager& skin, const juce::XmlElement& e, const char* name, juce::Font& field)
{
    if (auto typeface = skin.GetFont (TextOf (e, name)))
        field = juce::Font (typeface);
}

// The size is applied whether or not the typeface was found, so a field that keeps its old
// typeface still takes the new height.
void ReadSizedFont (const SkinManager& skin, const juce::XmlElement& e, const char* name, juce::Font& field,
                    float size)
{
    ReadFont (skin, e, name, field);
    // Must follow ReadFont: a font built from a typeface replaces the whole field, height
    // included, and would undo a height set earlier.
    field.setHeight (size);
}

/** An image field: replaced only when the attribute names a picture. */
void ReadImage (const SkinManager& skin, const juce::XmlElement& e, const char* name, juce::Image& field)
{
    const auto text = TextOf (e, name);
    // Only an absent or empty attribute keeps the old picture. Once a name is given, the field
    // takes whatever GetImage returns, even an image that is not valid.
    if (text.isNotEmpty())
        field = skin.GetImage (text);
}
} // namespace

// Stores the skin and then applies it section by section. A section the skin lacks is skipped, so
// its colours, fonts and pictures keep the values they had before the call.
void OrnLookAndFeel::InitializeSkinComponents (SkinManager* skin)
{
    // Stored before anything is read, because the section readers reach the skin through m_skin
    // and not through a parameter. The raw pointer stays in use after this call, so the skin must
    // live at least as long as it is stored here.
    m_skin = skin;

    if (m_skin == nullptr || m_skin->GetSkinRoot() == nullptr)
        return;

    if (auto* s = m_skin->FindSection ("PopupMenuSkin", false))
        ReadPopupMenuSkin (*s);

    // Both bars share one reader, which looks up its section itself; the record and the tag passed
    // in decide which bar is filled.
    ReadMenuBarSkin (m_menuBar, "MenuBarSkin");
    ReadMenuBarSkin (m_lrMenuBar, "LR-MenuBarSkin");

    if (auto* s = m_skin->FindSection ("AlertWindowSkin", false))
        ReadAlertWindowSkin (*s);

    ReadTitlebarSkin();

    if (auto* s = m_skin->FindSection ("TooltipSkin", false))
        ReadTooltipSkin (*s);
    if (auto* s = m_skin->FindSection ("ScrollbarSkin", false))
        ReadScrollbarSkin (*s);
    if (auto* s = m_skin->FindSection ("TableHeaderSkin", false))
        ReadTableHeaderSkin (*s);
    if (auto* s = m_skin->FindSection ("GenericDialog", false))
        ReadGenericDialog (*s);
}

void OrnLookAndFeel::ReadPopupMenuSkin (const juce::XmlElement& s)
{
    // Colours that JUCE knows by an id go into the look-and-feel's colour table, where its own
    // components find them. Those without an id, such as the border colour below, are kept in
    // members.
    setColour (juce::PopupMenu::backgroundColourId, HexColour (s, "menuBackgroundColor"));
    m_menuBorderColour = HexColour (s, "menuBorderColor");
    setColour (juce::PopupMenu::headerTextColourId, HexColour (s, "fontHeaderColor"));
    setColour (juce::PopupMenu::textColourId, HexColour (s, "fontColor"));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, HexColour (s, "itemHighlightedColor"));
    setColour (juce::PopupMenu::highlightedTextColourId, HexColour (s, "fontHighlightedColor"));
    setColour (juce::PopupMenu::headerTextColourId, HexColour (s, "headerTextColour"));
    // Read first, since the next line passes it on as the font's height.
    m_popupMenuFontSize = RealOf (s, "fontSize");
    ReadSizedFont (*m_skin, s, "font", m_popupMenuFont, m_popupMenuFontSize);
}

void OrnLookAndFeel::ReadMenuBarSkin (MENU_BAR_SKIN& record, const juce::String& sectionName)
{
    if (m_skin == nullptr)
        return;

    auto* s = m_skin->FindSection (sectionName, false);
    // Without the section the record stays whole. With it, each field except the typeface is
    // overwritten, including those whose attribute is missing.
    if (s == nullptr)
        return;

    record.textColour = HexColour (*s, "topLevelTextColor");
    record.selectedTextColour = HexColour (*s, "topLevelTextColorSelected");
    record.highlightColour = HexColour (*s, "itemHighlightedColor");
    record.fontSize = RealOf (*s, "fontSize");
    ReadSizedFont (*m_skin, *s, "font", record.font, record.fontSize);
    record.positionX = IntOf (*s, "positionX");
    record.positionY = IntOf (*s, "positionY");
    record.width = IntOf (*s, "width");
    record.height = IntOf (*s, "height");
}

void OrnLookAndFeel::ReadAlertWindowSkin (const juce::XmlElement& s)
{
    setColour (juce::AlertWindow::backgroundColourId, HexColour (s, "backgroundColor"));
    setColour (juce::AlertWindow::textColourId, HexColour (s, "fontColor"));
    setColour (juce::AlertWindow::outlineColourId, HexColour (s, "borderColor"));
    // Title and message have separate fonts, each with its own size; each size has to be read
    // before the font that uses it.
    m_alertFontSize = RealOf (s, "fontSize");
    ReadSizedFont (*m_skin, s, "font", m_alertFont, m_alertFontSize);
    m_alertMessageFontSize = RealOf (s, "msgFontSize");
    ReadSizedFont (*m_skin, s, "msgFont", m_alertMessageFont, m_alertMessageFontSize);
}

void OrnLookAndFeel::ReadTooltipSkin (const juce::XmlElement& s)
{
    setColour (juce::TooltipWindow::backgroundColourId, HexColour (s, "backgroundColor"));
    setColour (juce::TooltipWindow::outlineColourId, HexColour (s, "outlineColor"));
    setColour (juce::TooltipWindow::textColourId, HexColour (s, "textColor"));
    // No size is read for tooltips: a named typeface brings the default height of a new
    // juce::Font, and otherwise the old font stays as it was.
    ReadFont (*m_skin, s, "font", m_tooltipFont);
}

void OrnLookAndFeel::ReadScrollbarSkin (const juce::XmlElement& s)
{
    setColour (juce::ScrollBar::backgroundColourId, HexColour (s, "backgroundColor"));
    setColour (juce::ScrollBar::thumbColourId, HexColour (s, "thumbColor"));
    setColour (juce::ScrollBar::trackColourId, HexColour (s, "trackColor"));
}

void OrnLookAndFeel::ReadTableHeaderSkin (const juce::XmlElement& s)
{
    m_tableHeaderTop = HexColour (s, "gradientTop");
    m_tableHeaderBottom = HexColour (s, "gradientBtm");
    ReadFont (*m_skin, s, "font", m_tableHeaderFont);
    m_tableHeaderFontColour = HexColour (s, "fontColor");
    // Kept beside the font rather than set on it, as this section goes through ReadFont and not
    // ReadSizedFont.
    m_tableHeaderFontSize = RealOf (s, "fontSize");
    m_columnDividerColour = HexColour (s, "columnDividerColor");
    m_columnDividerWidth = IntOf (s, "columnDividerWidth");
}

void OrnLookAndFeel::ReadGenericDialog (const juce::XmlElement& s)
{
    auto& d = m_genericDialog;
    // Dereferenced without a test: this reader relies on InitializeSkinComponents having returned
    // early for a null skin.
    const auto& skin = *m_skin;
    ReadImage (skin, s, "iconStop", d.stopIcon);
    ReadImage (skin, s, "iconStopSmall", d.stopIconSmall);
    ReadImage (skin, s, "iconQuestion", d.questionIcon);
    ReadImage (skin, s, "iconQuestionSmall", d.questionIconSmall);
    ReadImage (skin, s, "iconWarning", d.warningIcon);
    ReadImage (skin, s, "iconWarningSmall", d.warningIconSmall);

    // Not done through ReadImage, because the area has to change together with the picture.
    // Without the attribute both keep their old values.
    if (TextOf (s, "imageLogo").isNotEmpty())
    {
        d.logo = skin.GetImage (TextOf (s, "imageLogo"));
        // The area starts at 0, 0 and has the picture's size: a 200 by 60 logo gives (0, 0, 200,
        // 60). A picture that could not be had gives an empty area.
        d.logoArea = d.logo.isValid() ? d.logo.getBounds() : juce::Rectangle<int>();
    }

    d.backgroundColour = HexColour (s, "backgroundColor");
    d.imageYOffset = IntOf (s, "yOffsetImage");
    d.textFontSize = RealOf (s, "textFontSize");
    ReadSizedFont (skin, s, "textFont", d.textFont, d.textFontSize);
    d.textColour = HexColour (s, "textFontColor");

    for (auto* w : s.getChildWithTagNameIterator ("Widget"))
    {
        // Other widgets of this section are ignored. Should several carry this name, each is read
        // in turn and the last one wins.
        if (w->getStringAttribute ("name") != "okButton")
            continue;

        if (TextOf (*w, "imageUp").isNotEmpty())
        {
            d.okButtonUp = skin.GetImage (TextOf (*w, "imageUp"));
            // The button's area comes from the up picture alone; the down picture read below does
            // not change it.
            d.okButtonArea = d.okButtonUp.isValid() ? d.okButtonUp.getBounds() : juce::Rectangle<int>();
        }
        ReadImage (skin, *w, "imageDown", d.okButtonDown);
        d.labelFontSize = RealOf (*w, "labelFontSize");
        ReadSizedFont (skin, *w, "labelFont", d.labelFont, d.labelFontSize);
        d.labelColour = HexColour (*w, "labelFontColor");
        d.labelColourOver = HexColour (*w, "labelFontColorOver");
        d.labelColourDown = HexColour (*w, "labelFontColorDown");
        d.labelColourActive = HexColour (*w, "labelFontColorActive");
        d.labelTextArea = ParseRectangle (TextOf (*w, "labelTextRect"));
        d.labelJustification = IntOf (*w, "labelTextJustify");
    }

    // Set after all fields are filled, and set even when the section has no okButton widget, so it
    // tells that the section was read, not that each part was present.
    d.valid = true;
}

// Looks up its own section and returns without a change when there is none. Widgets are then told
// apart by name: some become real buttons, others only fill image sets or icons.
void OrnLookAndFeel::ReadTitlebarSkin()
{
    if (m_skin == nullptr)
        return;

    auto* s = m_skin->FindSection ("TitlebarSkin", false);
    if (s == nullptr)
        return;

    const auto& skin = *m_skin;
    m_titleGradientTop = HexColour (*s, "gradientTop");
    m_titleGradientBottom = HexColour (*s, "gradientBtm");
    m_titlebarHeight = IntOf (*s, "height");

    // Unlike ReadImage, this sets all six pictures without testing the attributes, so a set is
    // replaced as a whole and no picture of an earlier skin stays in it.
    const auto readSet = [&skin] (const juce::XmlElement& w, SKIN_IMAGE_SET& set) {
        set.text = TextOf (w, "toolTip");
        set.positionX = IntOf (w, "positionX");
        set.positionY = IntOf (w, "positionY");
        set.up.setImage (skin.GetImage (TextOf (w, "upImage")));
        set.over.setImage (skin.GetImage (TextOf (w, "overImage")));
        set.down.setImage (skin.GetImage (TextOf (w, "downImage")));
        set.upOn.setImage (skin.GetImage (TextOf (w, "upImageOn")));
        set.overOn.setImage (skin.GetImage (TextOf (w, "overImageOn")));
        set.downOn.setImage (skin.GetImage (TextOf (w, "downImageOn")));
    };

    // The buttons are made by a factory installed elsewhere. Without one the result is null, which
    // is why the callers test the member before they set it up.
    const auto build = [&skin] (const juce::XmlElement& w, const juce::String& name) -> std::unique_ptr<juce::Button> {
        if (auto& factory = TitlebarButtonFactory(); factory)
            return factory (skin, w, name);
        return nullptr;
    };

    // A name that matches no branch is skipped, and a repeated name overwrites what the earlier
    // widget set.
    for (auto* w : s->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = w->getStringAttribute ("name");

        // This widget also carries the title text's font, colour and size, so a skin without it
        // leaves those unchanged as well as the icons.
        if (name == "connectedIcon")
        {
            m_connectedIcon = skin.GetImage (TextOf (*w, "iconConnected"));
            m_disconnectedIcon = skin.GetImage (TextOf (*w, "iconDisconnected"));
            m_iconPosition = { IntOf (*w, "positionX"), IntOf (*w, "positionY") };
            ReadFont (skin, *w, "font", m_titleFont);
            m_titleTextColour = HexColour (*w, "fontColor");
            m_titleFontSize = RealOf (*w, "fontSize");
        }
        else if (name == "pauseButton")
        {
            ReplaceButton (m_pauseButton, build (*w, name));
            if (m_pauseButton != nullptr)
            {
                // Alpha 0 keeps JUCE from filling a background behind the button while its toggle
                // state is on.
                m_pauseButton->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0x00000000));
                // A click must not flip the toggle state by itself; the state changes only when
                // code sets it. Refusing keyboard focus leaves the focus where it was when the
                // button is clicked.
                m_pauseButton->setClickingTogglesState (false);
                m_pauseButton->setWantsKeyboardFocus (false);
            }
        }
        else if (name == "settingsButton")
        {
            ReplaceButton (m_settingsButton, build (*w, name));
        }
        else if (name == "netbookButton")
        {
            ReplaceButton (m_netbookButton, build (*w, name));
            if (m_netbookButton != nullptr)
                m_netbookButton->setWantsKeyboardFocus (false);
            // Stored apart from the value, since the number alone does not show whether the skin
            // gave an offset or left it out.
            m_hasNetbookButtonOffset = w->hasAttribute ("offsetX");
            m_netbookButtonOffset = IntOf (*w, "offsetX");
        }
        else if (name == "closeButton")
        {
            // The window's close, minimise and maximise widgets only deliver pictures, a tooltip
            // and a position; no button is built for them here.
            readSet (*w, m_closeImages);
        }
        else if (name == "minimizeButton")
        {
            readSet (*w, m_minimiseImages);
        }
        else if (name == "maximizeButton")
        {
            readSet (*w, m_maximiseImages);
        }
    }
}
