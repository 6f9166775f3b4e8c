/*
 * Lets the user choose what a backup holds and turns the state of the widgets into a
 * BACKUP_SELECTION. The skin section creates the controls, so each use has to allow for a null
 * one. One of three modes applies: ticked options, one preset or one user cab. Clicks on the mode
 * toggles, spin control changes and new device data go through SelectMode, which enables and shows
 * what the mode needs and then calls LayOut. GetSelection and CanOkay read the widgets back, so
 * the widgets themselves store the choice.
 */
#include "tool/panels/TK7BackupDialog.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "tool/panels/twSheet.h"
#include "widgets/ORNSpinControl.h"

namespace
{
const juce::String allowedDigits = "1234567890";
// TidewellLookAndFeel draws toggle text at this height (its FontHeightFor turns 14 into 16.4).
// Toggle widths are measured with it here, so the two must stay equal or the text no longer fits
// its toggle.
constexpr float optionFontHeight = 16.4f;
constexpr float descriptionFontHeight = 14.1f;
constexpr int descriptionLineHeight = 16;
// TidewellLookAndFeel starts the text 22 pixels in; 24 leaves 2 spare at the right.
constexpr int toggleTextPadding = 24;
constexpr int presetDigits = 3;
/** The framework's id of a toggle's focus outline colour. */
constexpr int toggleOutlineColourId = 0x1000106;
const juce::String enDash = juce::String::charToString ((juce::juce_wchar) 0x2013);

void Show (juce::Component* c, bool visible)
{
    if (c != nullptr && c->isVisible() != visible)
        c->setVisible (visible);
}

void Enable (juce::Component* c, bool enabled)
{
    if (c != nullptr && c->isEnabled() != enabled)
        c->setEnabled (enabled);
}

// Sends no notification: SelectMode gets here from buttonClicked, and a click message would call
// back into it.
void SetToggle (juce::ToggleButton* t, bool on)
{
    if (t != nullptr)
        t->setToggleState (on, juce::dontSendNotification);
}

bool IsOn (const juce::ToggleButton* t)
{
    return t != nullptr && t->getToggleState();
}
} // namespace

TK7BackupDialog::TK7BackupDialog()
{
    setOpaque (false);
    setBounds (kX, kY, kWidth, kHeight);
}

// The bank box holds a pointer to this dialog as its mouse listener, so that is taken back before
// the box goes.
TK7BackupDialog::~TK7BackupDialog()
{
    m_systemDescription.reset();
    m_presetNumber.reset();
    m_cabSlot.reset();
    if (m_cabBank != nullptr)
        m_cabBank->removeMouseListener (this);
    m_cabBank.reset();
    for (auto* t : { &m_backUpAll, &m_bankA, &m_bankB, &m_bankC, &m_bankD, &m_userCabBank, &m_system, &m_singlePreset,
                     &m_editBuffer, &m_singleCab })
        t->reset();
    removeAllChangeListeners();
}

std::array<juce::ToggleButton*, 6> TK7BackupDialog::Options() const
{
    return { m_bankA.get(), m_bankB.get(), m_bankC.get(), m_bankD.get(), m_userCabBank.get(), m_system.get() };
}

//==============================================================================
void TK7BackupDialog::InitializeSkinComponents (SkinManager* skin)
{
    twBackupPanel::InitializeSkinComponents (skin);
    if (skin == nullptr)
        return;
    auto* section = skin->FindSection ("TK7BackupSkin", true);
    if (section == nullptr)
        return;

    struct TOGGLE
    {
        const char* name;
        std::unique_ptr<juce::ToggleButton>* slot;
        bool radio, initial;
    };
    // Only one of the three radio entries starts on. The edit buffer toggle is not a radio toggle,
    // because it refines the single-preset mode instead of being a mode of its own.
    const TOGGLE toggles[] = {
        { "BackUpAllToggle", &m_backUpAll, true, true },     { "PresetBankAToggle", &m_bankA, false, true },
        { "PresetBankBToggle", &m_bankB, false, true },      { "PresetBankCToggle", &m_bankC, false, true },
        { "PresetBankDToggle", &m_bankD, false, true },      { "CabBank1Toggle", &m_userCabBank, false, true },
        { "SystemToggle", &m_system, false, true },          { "PresetToggle", &m_singlePreset, true, false },
        { "PresetCurrentToggle", &m_editBuffer, false, false }, { "UserCabToggle", &m_singleCab, true, false },
    };

    for (auto* widget : section->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = widget->getStringAttribute ("name");
        bool handled = false;
        for (const auto& t : toggles)
            if (name == t.name)
            {
                CreateOptionToggle (*widget, *t.slot, t.radio, t.initial);
                handled = true;
            }
        if (handled)
            continue;
        if (name == "SystemDescription")
        {
            juce::StringArray lines;
            lines.addLines (widget->getStringAttribute ("text"));
            m_systemDescription = std::make_unique<twPanelText> (lines, twPanelStyle::FontOf (m_regular, descriptionFontHeight),
                                                                 descriptionColor.getARGB(), descriptionLineHeight);
            addAndMakeVisible (m_systemDescription.get());
        }
        else if (name == "PresetSpinControl" || name == "UserCabSlotSpin")
        {
            // The preset control ignores the skin's range and runs from 0 to 511, starting at 0.
            // The cab control takes the skin's range until deviceInfoChanged sets it from 1 to the
            // unit's count.
            const bool preset = name == "PresetSpinControl";
            auto spin = std::make_unique<ORNSpinControl> (
                skin, preset ? 0 : widget->getIntAttribute ("minVal", 0),
                preset ? maxPresetNumber : widget->getIntAttribute ("maxVal", 0), widget->getIntAttribute ("interval", 0),
                preset ? 0 : widget->getIntAttribute ("initialValue", 0), allowedDigits);
            spin->setBounds (ParseRectangle (widget->getStringAttribute ("spinControlRect")));
            addAndMakeVisible (spin.get());
            spin->addChangeListener (this);
            spin->SetDigitCount (preset ? presetDigits : -1);
            (preset ? m_presetNumber : m_cabSlot) = std::move (spin);
        }
        else if (name == "UserCabBankCombo")
        {
            if (m_cabBank != nullptr)
                m_cabBank->removeMouseListener (this);
            m_cabBank = std::make_unique<juce::ComboBox>();
            m_cabBank->setBounds (ParseRectangle (widget->getStringAttribute ("rect")));
            m_cabBank->setEditableText (false);
            StyleBankCombo (*m_cabBank);
            m_cabBank->addItem ("USER", userBankItemId);
            m_cabBank->setSelectedId (userBankItemId, juce::dontSendNotification);
            m_cabBank->addMouseListener (this, true);
            m_cabBank->setEnabled (false);
            addAndMakeVisible (m_cabBank.get());
        }
    }
    // The toggles were set without notification, so the mode they stand for has to be applied once
    // here.
    SelectMode (IsOn (m_backUpAll.get()) || m_backUpAll == nullptr, IsOn (m_singlePreset.get()), IsOn (m_singleCab.get()));
}

void TK7BackupDialog::CreateOptionToggle (const juce::XmlElement& widget, std::unique_ptr<juce::ToggleButton>& slot,
                                          bool radio, bool initialState)
{
    slot.reset(); // an earlier toggle of that name goes
    slot = std::make_unique<juce::ToggleButton> (widget.getStringAttribute ("text"));
    StyleOptionToggle (*slot);
    // The three mode toggles share group 1, so JUCE clears the other two when one is turned on.
    if (radio)
        slot->setRadioGroupId (1, juce::dontSendNotification);
    slot->setToggleState (initialState, juce::dontSendNotification);
    slot->addListener (this);
    addAndMakeVisible (slot.get());
}

// Sizes the toggle from its text: a measured width of 100.3 becomes 101 + 24 = 125. It has to run
// again whenever the text changes.
void TK7BackupDialog::StyleOptionToggle (juce::ToggleButton& toggle)
{
    toggle.setColour (juce::ToggleButton::textColourId, optionColor);
    toggle.setColour (toggleOutlineColourId, juce::Colours::transparentBlack);
    const auto font = twPanelStyle::FontOf (m_regular, optionFontHeight);
    const int width = (int) std::ceil (font.getStringWidthFloat (toggle.getButtonText())) + toggleTextPadding;
    toggle.setSize (width, optionHeight);
}

void TK7BackupDialog::StyleBankCombo (juce::ComboBox& box)
{
    box.setColour (juce::ComboBox::textColourId, juce::Colours::white);
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff0c0c0c));
    box.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    // TidewellLookAndFeel draws the text of an enabled box in the arrow colour, so under it this
    // sets the grey of the chosen item, not of the chevron.
    box.setColour (juce::ComboBox::arrowColourId, juce::Colour (0xff6a6a6a));
}

//==============================================================================
void TK7BackupDialog::deviceInfoChanged()
{
    m_userCabCount = m_systemInfo.values[2];
    if (m_cabSlot != nullptr)
        m_cabSlot->SetRange (1, m_userCabCount, 1); // re-pads what is typed
    if (m_userCabBank != nullptr)
    {
        const auto text = "User Cab Bank (1" + enDash + juce::String (m_userCabCount) + ")";
        if (m_userCabBank->getButtonText() != text)
        {
            m_userCabBank->setButtonText (text);
            m_userCabBank->repaint();
        }
        StyleOptionToggle (*m_userCabBank);
    }
    SelectMode (m_backUpAll == nullptr || m_backUpAll->getToggleState(), IsOn (m_singlePreset.get()),
                IsOn (m_singleCab.get()));
}

// Applies a mode in a fixed order: toggles, enabling and visibility first, then layout, then
// keyboard focus. LayOut gives room by visibility, so it must follow the Show calls. The edit
// buffer toggle is read but not set here, and the state of the number field depends on it. If more
// than one flag were set, the focus would follow the first of all, preset and cab.
void TK7BackupDialog::SelectMode (bool all, bool preset, bool cab)
{
    SetToggle (m_backUpAll.get(), all);
    // The options keep their ticks while disabled, so coming back to this mode restores the
    // earlier choice.
    for (auto* option : Options())
        Enable (option, all);
    Enable (m_btnSelectAll.get(), all);
    Enable (m_btnDeselectAll.get(), all);
    Enable (m_btnInvert.get(), all);

    SetToggle (m_singlePreset.get(), preset);
    Show (m_editBuffer.get(), preset);
    Show (m_presetNumber.get(), preset);
    if (m_presetNumber != nullptr)
        m_presetNumber->SetControlEnabled (preset && ! IsOn (m_editBuffer.get()));

    SetToggle (m_singleCab.get(), cab);
    Show (m_cabSlot.get(), cab);
    if (m_cabSlot != nullptr)
        m_cabSlot->SetControlEnabled (cab);
    // InitializeSkinComponents adds a single item, so the box stays hidden; GetSelection still
    // puts its selected id into the cab id.
    Show (m_cabBank.get(), cab && m_cabBank != nullptr && m_cabBank->getNumItems() > 1);
    Enable (m_cabBank.get(), cab);

    LayOut (all, preset, cab);
    repaint();
    // JUCE gives the keyboard only to a component on screen. With the edit buffer ticked its
    // toggle takes the focus, because the number field is disabled then.
    if (isShowing())
    {
        juce::Component* focus = all      ? static_cast<juce::Component*> (m_backUpAll.get())
                                 : preset ? (IsOn (m_editBuffer.get()) ? static_cast<juce::Component*> (m_editBuffer.get())
                                                                       : static_cast<juce::Component*> (m_presetNumber.get()))
                                 : cab    ? static_cast<juce::Component*> (m_cabSlot.get())
                                          : nullptr;
        if (focus != nullptr && focus->isShowing())
            focus->grabKeyboardFocus();
    }
}

// Places the controls from top to bottom: the two option columns, a divider below the lower of
// them, then the single-item rows. It tests each control's own visible flag, not whether it is on
// screen, so it also works before the dialog shows.
void TK7BackupDialog::LayOut (bool, bool, bool)
{
    if (m_backUpAll != nullptr)
        m_backUpAll->setTopLeftPosition (xRadio, backUpAllY);

    // Two columns of options; a hidden option takes no room.
    int lowest = yGrid;
    const auto column = [&] (int x, int descWidth, std::initializer_list<juce::ToggleButton*> options,
                             twPanelText* description, juce::ToggleButton* describedOption) {
        int y = yGrid;
        for (auto* option : options)
        {
            if (option == nullptr || ! option->isVisible())
                continue;
            option->setTopLeftPosition (x, y);
            lowest = juce::jmax (lowest, option->getBottom());
            y += pitch;
            if (description != nullptr && option == describedOption && description->isVisible())
            {
                const int lines = description->m_lines.size();
                description->setBounds (x + descX, option->getY() + descY, descWidth, lines * description->m_lineHeight);
                lowest = juce::jmax (lowest, description->getBottom());
                // Later rows move down by half the description's line count, rounded up: 3 lines
                // take (3 + 1) / 2 = 2 extra rows.
                y += pitch * ((lines + 1) / 2);
            }
        }
    };
    column (xLeft, descWidthLeft, { m_bankA.get(), m_bankB.get(), m_bankC.get(), m_bankD.get() }, nullptr, nullptr);
    column (xRight, descWidthRight, { m_userCabBank.get(), m_system.get() }, m_systemDescription.get(), m_system.get());
    m_middleDividerY = lowest + gap;

    // The two single-item rows; every control is centred on its row's toggle.
    const auto centre = [this] (juce::Component* c, int x, int rowY, int width, int height) {
        // A taller control starts above its row by half the difference, so one 6 pixels taller
        // than the toggle sits 3 pixels higher.
        if (c != nullptr)
            c->setBounds (x, rowY - (height - optionHeight) / 2, width, height);
    };
    int y = m_middleDividerY + gap;
    if (m_singlePreset != nullptr && m_singlePreset->isVisible())
    {
        m_singlePreset->setTopLeftPosition (xRadio, y);
        centre (m_presetNumber.get(), xRight, y, spinWidth, rowControlHeight);
        if (m_editBuffer != nullptr)
            m_editBuffer->setTopLeftPosition (editBufferX, y);
        y += pitch;
    }
    if (m_singleCab != nullptr && m_singleCab->isVisible())
    {
        m_singleCab->setTopLeftPosition (xRadio, y);
        const bool boxShown = m_cabBank != nullptr && m_cabBank->isVisible();
        if (m_cabBank != nullptr)
            centre (m_cabBank.get(), xRight, y, m_cabBank->getWidth(), rowControlHeight);
        centre (m_cabSlot.get(), boxShown ? cabSlotBesideBoxX : xRight, y, spinWidth, rowControlHeight);
    }
}

//==============================================================================
void TK7BackupDialog::buttonClicked (juce::Button* button)
{
    // The edit buffer toggle runs the preset mode again because the number field is enabled
    // according to it. Other buttons leave the mode alone, and the base class gets every click.
    if (button == m_backUpAll.get())
        SelectMode (true, false, false);
    else if (button == m_singlePreset.get() || button == m_editBuffer.get())
        SelectMode (false, true, false);
    else if (button == m_singleCab.get())
        SelectMode (false, false, true);
    twBackupPanel::buttonClicked (button);
}

void TK7BackupDialog::SetAllOptions (int mode)
{
    // Mode 1 ticks the options, -1 inverts each of them, and other values clear them.
    for (auto* option : Options())
        if (option != nullptr)
            option->setToggleState (mode == -1 ? ! option->getToggleState() : mode == 1, juce::dontSendNotification);
    SelectMode (true, false, false);
}

void TK7BackupDialog::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Typing in a spin control's editor does not switch the mode; a click does.
    if (source == m_presetNumber.get() && m_presetNumber->m_keyboardChange != 1)
        SelectMode (false, true, false);
    else if (source == m_cabSlot.get() && m_cabSlot->m_keyboardChange != 1)
        SelectMode (false, false, true);
}

void TK7BackupDialog::mouseDown (const juce::MouseEvent& e)
{
    // An event from inside the box carries the coordinates of the component clicked, so its point
    // is converted to the dialog's before the comparison.
    if (m_cabBank != nullptr && m_cabBank->getBounds().contains (e.getEventRelativeTo (this).getPosition()))
        SelectMode (false, false, true);
}

//==============================================================================
void TK7BackupDialog::GetSelection (BACKUP_SELECTION& out) const
{
    // Starting from the defaults means only the fields of the active mode are set; ticks left over
    // in another mode do not count.
    out = BACKUP_SELECTION();
    if (IsOn (m_backUpAll.get()))
    {
        out.bankA = IsOn (m_bankA.get());
        out.bankB = IsOn (m_bankB.get());
        out.bankC = IsOn (m_bankC.get());
        out.bankD = IsOn (m_bankD.get());
        out.userCabBank = IsOn (m_userCabBank.get());
        out.system = IsOn (m_system.get());
    }
    else if (IsOn (m_singlePreset.get()))
    {
        if (IsOn (m_editBuffer.get()))
            out.currentPreset = true;
        else
        {
            out.onePreset = true;
            out.presetNumber = m_presetNumber != nullptr ? ORNSpinControl::GetTextEditorInt (&m_presetNumber->GetEditor()) : -1;
        }
    }
    else if (IsOn (m_singleCab.get()))
    {
        out.singleCab = true;
        const int slot = m_cabSlot != nullptr ? ORNSpinControl::GetTextEditorInt (&m_cabSlot->GetEditor()) : -1;
        // The bank is added as a multiple of 1024: slot 5 with item id 2 gives 5 + 1024 x 2 =
        // 2053.
        out.cabId = slot + cabIdPerBank * (m_cabBank != nullptr ? m_cabBank->getSelectedId() : userBankItemId);
    }
}

void TK7BackupDialog::ShowRangeMessage (const juce::String& text, ORNSpinControl& focus)
{
    twSheet::ShowMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "TK7-Raze", text, {}, nullptr);
    if (focus.GetEditor().isShowing())
        focus.GetEditor().grabKeyboardFocus();
}

// Keeps the dialog open while the choice cannot be used: no option ticked, or a number outside its
// spin control's range. The limits are asked of the controls, so the cab limit follows the count
// that deviceInfoChanged set.
bool TK7BackupDialog::CanOkay()
{
    BACKUP_SELECTION s;
    GetSelection (s);
    if (IsOn (m_backUpAll.get()) && ! (s.bankA || s.bankB || s.bankC || s.bankD || s.userCabBank || s.system))
    {
        twSheet::ShowMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "TK7-Raze",
                                      "Select at least one item to back up.", {}, nullptr);
        return false;
    }
    if (s.onePreset && m_presetNumber != nullptr
        && (s.presetNumber < m_presetNumber->GetMinimum() || s.presetNumber > m_presetNumber->GetMaximum()))
    {
        ShowRangeMessage (juce::String::formatted ("Please enter a valid preset number between %d and %d",
                                                   m_presetNumber->GetMinimum(), m_presetNumber->GetMaximum()),
                          *m_presetNumber);
        return false;
    }
    if (s.singleCab && m_cabSlot != nullptr)
    {
        // Read from the field again, because the selection's cab id already has the bank's share
        // added.
        const int slot = ORNSpinControl::GetTextEditorInt (&m_cabSlot->GetEditor());
        if (slot < m_cabSlot->GetMinimum() || slot > m_cabSlot->GetMaximum())
        {
            ShowRangeMessage (juce::String::formatted ("Please enter a valid user cab number between %d and %d",
                                                       m_cabSlot->GetMinimum(), m_cabSlot->GetMaximum()),
                              *m_cabSlot);
            return false;
        }
    }
    return true;
}
