/*
 * Builds the sheets that question the user before a send, and shows messages under the tool's
 * title. Each question fills a local twSheet, presents it and turns the state of its controls into
 * the caller's output. A result of 0 means cancelled and leaves that output untouched. The
 * controls and the lambdas' captures are locals, so they have to stay in scope until Present has
 * returned for the last time.
 */
#include "tool/transfer/twSendSheets.h"

#include "tool/panels/twSheet.h"

namespace
{
const juce::String toolTitle = "TK7-Raze";
constexpr juce::uint32 fieldColour = 0xff0c0c0c;
constexpr juce::uint32 toggleTextColour = 0xffd2d2d2;
// Four digits cap a typed slot at 9999, which can still exceed the unit's slots, so the range
// check after the sheet remains necessary.
constexpr int maxTypedSlotDigits = 4;

juce::String ShortName (juce::uint8 model)
{
    return twDevice::GetShortModelName (model, LookupIdString (MODEL_NAME_TABLE, model));
}

void StyleCombo (juce::ComboBox& box, int width)
{
    box.setSize (width, 26);
    box.setColour (juce::ComboBox::textColourId, juce::Colours::white);
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colour (fieldColour));
    box.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    box.setColour (juce::ComboBox::focusedOutlineColourId, juce::Colours::transparentBlack);
    box.setWantsKeyboardFocus (false);
}

/** The slot box's text editor: emptied and limited each time it opens. */
struct SlotBoxLook : juce::ComboBox::Listener, juce::Label::Listener
{
    void comboBoxChanged (juce::ComboBox*) override {}
    void editorShown (juce::Label*, juce::TextEditor& editor) override
    {
        // The label shows an entry such as "Slot 012", whose letters the digit filter would not
        // remove; clearing it lets the user type a bare number.
        editor.clear();
        editor.setInputRestrictions (maxTypedSlotDigits, "0123456789");
    }
    void labelTextChanged (juce::Label*) override {}
};
} // namespace

// Reads the number right after the first "overwrite " (10 characters, case-sensitive): "overwrite
// 128 presets" gives 128. Where a word follows instead, found is true and the count is 0, so
// callers must check both.
int twSendSheets::OverwriteCount (const juce::String& warning, bool& found)
{
    const int at = warning.indexOf ("overwrite ");
    found = at >= 0;
    return found ? warning.substring (at + 10).getIntValue() : 0;
}

// Pads to the width of the highest slot number, so the entries line up: slot 5 of 128 becomes
// "Slot 005".
juce::String twSendSheets::SlotText (int slot, int userSlots)
{
    const int digits = juce::jmax (1, juce::String (userSlots).length());
    return "Slot " + juce::String (slot).paddedLeft ('0', digits);
}

int twSendSheets::DisplayDialogBank (juce::uint8 model, twDevice::FILE_TYPE kind, const juce::String& fileName,
                                     const juce::String& warning, const juce::StringArray& banks, int& bank)
{
    // The unit word is used only in the counted warning below; kinds that don't set it speak of
    // presets.
    juce::String kindText = "unknown bank file type", unit = "presets";
    switch (kind)
    {
        case twDevice::FT_PRESET_BANK: kindText = "Bank file"; break;
        case twDevice::FT_ALL_PRESET_BANKS: kindText = "'All Preset Banks' file"; break;
        case twDevice::FT_FACTORY_PRESET_BANKS: kindText = "'Factory Preset Banks' file"; break;
        case twDevice::FT_CAB_BANK: kindText = "Cab Bank file"; unit = "cabs"; break;
        case twDevice::FT_ALL_CAB_BANKS: kindText = "'All Cab Banks' file"; unit = "cabs"; break;
        case twDevice::FT_NAM_BANK: kindText = "NAM Bank file"; unit = "NAM models"; break;
        default: break;
    }
    // Only a file holding a single bank can be sent to a bank of choice, and with one bank or none
    // there is nothing to pick. In those cases a confirmed send reports bank 0.
    const bool choice = (kind == twDevice::FT_PRESET_BANK || kind == twDevice::FT_CAB_BANK || kind == twDevice::FT_NAM_BANK)
                        && banks.size() > 1;
    twSheet sheet;
    sheet.AddTextLine ("SEND BANK FILE");
    sheet.AddFileNameLine (fileName);
    sheet.AddFileKindLine (ShortName (model) + " " + kindText);
    juce::ComboBox box;
    if (choice)
    {
        StyleCombo (box, 236);
        // Ids start at 1 because a ComboBox uses 0 for "nothing selected".
        box.addItemList (banks, 1);
        box.setTextWhenNothingSelected ("Select a bank");
        box.onChange = [&] {
            // The button is looked up when the selection changes, since SetButtons has not run yet
            // when this handler is assigned.
            if (auto* primary = sheet.GetPrimaryButton())
                primary->setEnabled (box.getSelectedId() != 0);
        };
        sheet.AddControlRow ("Send to", { &box });
    }
    bool found = false;
    const int count = OverwriteCount (warning, found);
    // This wording is tested first because its sheet line also names bank 64, which a bare count
    // could not express. Next comes a count of at least 1; any other warning is shown as the
    // device wrote it.
    if (warning.contains ("banks 1 through 16"))
        sheet.AddHighlightLine ("**Warning:** This will permanently overwrite banks 1 through 16 and bank 64!", false);
    else if (found && count >= 1)
        sheet.AddHighlightLine ("**Warning:** This will permanently overwrite " + juce::String (count) + " " + unit + "!", false);
    else
        sheet.SetMarkupText ({}, warning);
    sheet.SetButtons ("Send", "Cancel");
    // Send stays off until a bank is picked; a click with nothing selected would otherwise confirm
    // id 0 and yield bank -1.
    if (choice && sheet.GetPrimaryButton() != nullptr)
        sheet.GetPrimaryButton()->setEnabled (false);
    const int result = sheet.Present();
    // Turns the 1-based id into a 0-based index: the third bank has id 3 and is returned as 2.
    if (result != 0)
        bank = choice ? box.getSelectedId() - 1 : 0;
    return result;
}

// The incoming choice preselects the controls, and a confirmed sheet replaces it. Its slot counts
// from 1 for a user cab but from 0 for the scratchpad, so read it together with the user flag.
int twSendSheets::DisplayDialogCabFile (juce::uint8 model, twDevice::FILE_TYPE, const juce::String& fileName, int userSlots,
                                        const juce::StringArray& banks, int scratchpadSlots, twDevice::DLG_CAB_DATA& choice)
{
    twSheet sheet;
    sheet.AddTextLine ("SEND CAB FILE");
    sheet.AddFileNameLine (fileName);
    sheet.AddFileKindLine (ShortName (model) + " Cab file");

    juce::ToggleButton user ("User Cab"), scratchpad ("Scratchpad");
    for (auto* t : { &user, &scratchpad })
    {
        t->setSize (120, 22);
        t->setColour (juce::ToggleButton::textColourId, juce::Colour (toggleTextColour));
        t->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
        // JUCE keeps buttons with the same non-zero group id exclusive only among children of one
        // parent, so both toggles must end up in the same one.
        t->setRadioGroupId (1);
        t->setWantsKeyboardFocus (false);
    }
    juce::ComboBox bankBox, slotBox, scratchBox;
    for (auto* b : { &bankBox, &slotBox, &scratchBox })
        StyleCombo (*b, 100);
    bankBox.addItemList (banks, 1);
    // The item id is the slot number itself, so getSelectedId can be used as the slot without
    // conversion.
    for (int s = 1; s <= userSlots; ++s)
        slotBox.addItem (SlotText (s, userSlots), s);
    for (int s = 1; s <= scratchpadSlots; ++s)
        scratchBox.addItem (juce::String (s), s);
    slotBox.setEditableText (true);
    SlotBoxLook slotLook;
    // ComboBox gives no direct access to its text label, so it is found among the children.
    for (auto* child : slotBox.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
        {
            label->addListener (&slotLook);
            label->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (fieldColour));
            label->setColour (juce::Label::textWhenEditingColourId, juce::Colours::white);
            label->setColour (juce::Label::outlineWhenEditingColourId, juce::Colours::transparentBlack);
        }

    sheet.AddControlRow ({}, { &user, &bankBox, &slotBox });
    sheet.AddControlRow ({}, { &scratchpad, &scratchBox });
    sheet.AddHighlightLine ("**Warning:** this overwrites the selected location.", false);
    sheet.SetButtons ("Send", "Cancel");

    // A remembered choice may not fit this unit, so bank and slot are checked separately: bank 1,
    // slot 200 with 128 user slots keeps the bank and falls back to slot 1. For the scratchpad,
    // slot 2 selects the third entry, labelled "3".
    bankBox.setSelectedItemIndex (choice.user && choice.bank < banks.size() ? choice.bank : 0, juce::dontSendNotification);
    slotBox.setSelectedId (choice.user && choice.slot >= 1 && choice.slot <= userSlots ? choice.slot : 1, juce::dontSendNotification);
    scratchBox.setSelectedItemIndex (! choice.user && choice.slot < scratchpadSlots ? choice.slot : 0, juce::dontSendNotification);
    // With no user slots the scratchpad is preselected whatever was remembered, and the user
    // toggle is disabled below.
    const bool userOn = choice.user && userSlots != 0;
    (userOn ? user : scratchpad).setToggleState (true, juce::dontSendNotification);
    user.setEnabled (userSlots != 0);
    const auto apply = [&] {
        const bool u = user.getToggleState();
        bankBox.setEnabled (u);
        slotBox.setEnabled (u);
        scratchBox.setEnabled (! u);
    };
    user.onClick = apply;
    scratchpad.onClick = apply;
    // The toggles were set without notification, so onClick has not run and the boxes need this
    // first call to match them.
    apply();

    // An invalid slot presents the same sheet again with the user's other entries kept; the loop
    // ends only on a cancel or a valid location.
    for (;;)
    {
        const int result = sheet.Present();
        if (result == 0)
            return 0;
        if (! user.getToggleState())
        {
            // The index is stored, not the label: entry "3" gives slot 2. With nothing selected
            // the index is -1, which jmax raises to 0.
            choice = { 0, juce::jmax (0, scratchBox.getSelectedItemIndex()), false };
            return result;
        }
        int slot = slotBox.getSelectedId();
        // A ComboBox reports id 0 when its text matches no item, as with a typed "12" against
        // "Slot 012". The digits are then read from the text; an empty box gives 0 and fails the
        // range check.
        if (slot == 0)
            slot = slotBox.getText().retainCharacters ("0123456789").getIntValue();
        if (slot >= 1 && slot <= userSlots)
        {
            choice = { juce::jmax (0, bankBox.getSelectedItemIndex()), slot, true };
            return result;
        }
        twSheet::ShowMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, toolTitle,
                                      juce::String::formatted ("Please enter a slot between 1 and %d.", userSlots), {}, nullptr);
    }
}

// There is nothing to choose here, so the sheet's result is the whole answer.
int twSendSheets::DisplayDialogSystem (juce::uint8 model, const juce::String& fileName)
{
    twSheet sheet;
    sheet.AddTextLine ("SEND SYSTEM FILE");
    sheet.AddFileNameLine (fileName);
    sheet.AddNoteLine ("Restoring a System backup replaces all global and system settings on your " + ShortName (model) + ".");
    sheet.AddNoteLine ("A system file does not modify any presets, cabs, or the firmware version.");
    sheet.AddNoteLine ("System backups from earlier versions are generally compatible with newer firmware, but some "
                       "settings may need to be reviewed or adjusted.");
    sheet.SetButtons ("Send", "Cancel");
    return sheet.Present();
}

void twSendSheets::ShowMessage (juce::MessageBoxIconType icon, const juce::String& text)
{
    twSheet::ShowMessageBoxAsync (icon, toolTitle, text, {}, nullptr);
}
