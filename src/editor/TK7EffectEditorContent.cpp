// The edited unit's editor: its block selection, its page names, the cab and
// IR pickers, the editor-only buttons of the amplifier, cabinet and graphic EQ
// pages and the block rules that follow the values reaching the page.
#include "editor/EffectEditorContent.h"

#include "controls/OstraControlManager.h"
#include "controls/cab/CabNameLabel.h"
#include "controls/picker/PickerWindow.h"
#include "controls/widgets/Z7GraphCtrl.h"
#include "controls/widgets/Z7MeterCtrl.h"
#include "controls/widgets/Z7ReadoutCtrl.h"
#include "controls/widgets/Z7ToggleCtrl.h"
#include "device/OstraDeviceManager.h"
#include "model/EffectManager.h"
#include "skin/OrnUtilities.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/ORNPaintedDropDown.h"
#include "widgets/ORNRotaryKnob.h"
#include "widgets/ORNSliderComponent.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
// Editor-only parameters of the Cabinet page.
constexpr uint16_t kCabPicker1 = 0xFF00, kCabPicker2 = 0xFF01;
// The ids of cab 1 and cab 2 are neighbours in each pair. The block rules add the cab index 0 or 1
// to the first id, so the pairs must stay consecutive.
constexpr uint16_t kCabName1 = 0xFF02, kCabName2 = 0xFF03;
constexpr uint16_t kCabLabel1 = 0xFF04, kCabLabel2 = 0xFF05;
constexpr uint16_t kCabMute1 = 0xFF06, kCabMute2 = 0xFF07, kCabSolo1 = 0xFF08, kCabSolo2 = 0xFF09;
// The zero-EQ buttons of the amplifier and graphic EQ pages.
constexpr uint16_t kZeroEq = 0xFFF0;
// Parameter of the name labels that block type 55 updates when its bank or cab number arrives.
constexpr uint16_t kIrPlayerName = 23;
// First of eight consecutive ids, one per row: row 0 is 258 and row 7 is 265.
constexpr uint16_t kSceneMidiTestRow1 = 258;

/** The picker parameter's bank and cab-number parameters of a Cabinet block. */
struct CAB_PICKER_PARAMS
{
    uint16_t picker, bank, slot;
};
// Parameter ids, not values: the second picker, for example, works on bank parameter 1 and number
// parameter 5.
constexpr CAB_PICKER_PARAMS kCabPickerParams[] = {
    { kCabPicker1, 0, 4 },
    { kCabPicker2, 1, 5 },
};

/** What the four bank groups of the picker show: name, slots and the number prefix. */
struct CAB_BANK_ROW
{
    const char* name;
    // The bank number handed to GetBankItems; it is independent of the row's place in the picker.
    int32_t bankIndex;
    int32_t slots; // -1: the unit's user slot count
    const char* prefix;
};
constexpr CAB_BANK_ROW kFactoryBanks[] = { { "Factory 1", 0, 1024, "F1." }, { "Factory 2", 1, 1024, "F2." } };
constexpr CAB_BANK_ROW kUserBank { "User 1", 2, -1, "U." };
constexpr CAB_BANK_ROW kLegacyBank { "Legacy", 3, 189, "L." };
constexpr CAB_BANK_ROW kScratchpadBank { "Scratchpad", 4, 16, "S." };

/** The parameters of cab 1 whose controls dim with it; cab 2 uses each plus one. */
constexpr uint16_t kCabOneParams[] = { 8, 12, 20, 48, 16, 0, 4, kCabName1, 62, 66, 74, 78, 70, 85, 89, 93, 97, 101 };

/** Empty slots are drawn in the list's text colours at this opacity: 0x99000000
    on the list's default black, still legible on a dark skin. */
constexpr juce::uint8 kEmptySlotAlpha = 0x99;

// Replaces the alpha and does not multiply it: 0xFF112233 becomes 0x99112233, and a colour that
// was already translucent ends at the same opacity.
juce::uint32 Dimmed (juce::uint32 colour) { return juce::Colour (colour).withAlpha (kEmptySlotAlpha).getARGB(); }
constexpr juce::uint32 kSceneSliderOn = 0xFF00CCFF, kSceneSliderOff = 0xFF888888;
// The looper's curve while it plays and while it stands.
constexpr juce::uint32 kLooperPlaying = 0xFF00CC44;

/** The state a press asked for: a painted button's shown state waits for the unit, only its
    request flips. */
bool ButtonIsOn (ORNEffectParam* control)
{
    // A missing component fails every cast below, so the answer then comes from the control's raw
    // value, or is false for a null control.
    auto* component = GetControlComponent (control);
    if (auto* painted = dynamic_cast<ORNPaintedButton*> (component))
        return painted->m_requestedValue;
    if (auto* button = dynamic_cast<juce::Button*> (component))
        return button->getToggleState();
    if (auto* toggle = dynamic_cast<Z7ToggleCtrl*> (component))
        return toggle->GetToggleState();
    return control != nullptr && control->GetRawValue() != 0;
}

void SetButtonOn (ORNEffectParam* control, bool on)
{
    auto* component = GetControlComponent (control);
    // The state is set without notification because it only mirrors a value from the unit; a
    // notification could be taken for a press and write the mute mode back.
    if (auto* button = dynamic_cast<juce::Button*> (component))
        button->setToggleState (on, juce::dontSendNotification);
    else if (auto* toggle = dynamic_cast<Z7ToggleCtrl*> (component))
        toggle->SetToggleState (on ? 1 : 0);
}

void SetVisible (ORNEffectParam* control, bool visible)
{
    if (auto* component = GetControlComponent (control))
        component->setVisible (visible);
}

void SetEnabled (ORNEffectParam* control, bool enabled)
{
    if (auto* component = GetControlComponent (control))
        component->setEnabled (enabled);
}

/** A label's text, its width fitted to it. */
void SetLabelText (ORNEffectParam* control, const juce::String& text)
{
    if (auto* label = dynamic_cast<ORNLabelComponent*> (GetControlComponent (control)))
    {
        label->setText (text, juce::dontSendNotification);
        label->FitWidthToText();
    }
}

/** Inside a group of 64 Scene MIDI parameters: 8 per scene, one per row. */
bool IsSceneRelative (uint16_t paramId) { return paramId <= 255; }
// Keeps the group of 64 and the row but drops the scene: 141 is in group 128 with row 5, giving
// 133. Adding 8 times a scene then gives that scene's parameter.
uint16_t SceneZeroParam (uint16_t paramId) { return (uint16_t) ((paramId / 64) * 64 + paramId % 8); }
} // namespace

TK7EffectEditorContent::TK7EffectEditorContent (const EFFECT_EDITOR_CONTEXT& context, const ComponentCommContext& comm)
    : EffectEditorContent (context, comm)
{
    codec.m_modelId = 0x11;
}

TK7EffectEditorContent::~TK7EffectEditorContent() = default;

void TK7EffectEditorContent::ShowBlock (uint16_t effectId, bool requestValues)
{
    ShowBlockCommon (effectId, requestValues);
}

void TK7EffectEditorContent::GetPageName (const EffectPage& page, juce::String& out)
{
    // From firmware 5.03 the amplifier's first page holds its tone controls.
    auto* dm = m_context.deviceManager;
    if (m_blockType == 10 && page.m_pageNumber == 0 && dm != nullptr && dm->IsFirmwareAtLeast (5, 3))
    {
        out = "Tone";
        return;
    }
    // Other blocks, other pages, older firmware and a missing device manager all take the base
    // name.
    EffectEditorContent::GetPageName (page, out);
}

//==============================================================================
// Cab and IR pickers
void TK7EffectEditorContent::ShowCabPicker (uint16_t paramId)
{
    auto* picker = m_context.picker;
    if (picker == nullptr || m_effectId == 0)
        return;

    // 0xFFFF stands for "no parameter", because 0 is a real bank parameter. It is still there
    // after the search when the block or the picker id is not a known one, and the method then
    // returns without opening anything.
    uint16_t bankParam = 0xFFFF, slotParam = 0xFFFF;
    if (m_blockType == 11)
    {
        for (const auto& row : kCabPickerParams)
            if (row.picker == paramId)
            {
                bankParam = row.bank;
                slotParam = row.slot;
            }
    }
    else if (m_blockType == 55)
    {
        // This block has a single bank and number pair, so the paramId passed in is not checked.
        bankParam = 0;
        slotParam = 1;
    }
    if (bankParam == 0xFFFF)
        return;
    // The target block and its two parameters are held apart from m_effectId, which names the
    // block on show.
    m_cabPickerEffectId = m_effectId;
    m_cabBankParam = bankParam;
    m_cabNumberParam = slotParam;

    // The same value marks the current entry for ShowItems and exempts that entry from the dimming
    // of empty slots.
    const int32_t current = GetCabPickerValue();
    FillCabPicker (true, true, true, true, false, current);
    picker->ShowItems (this, m_pickerItems, m_pickerBanks, current, false, m_keptSearchText);

    // Cabs are managed only from the Cabinet block; the IR player picks from the same lists.
    picker->ShowManageButton (m_blockType == 11);
    picker->SetColorAssignMode (true, 11);
    picker->SetSearchVisible (true);
    picker->SetSearchPlaceholder ("Search cabs");
    picker->SetListTitle ("Cabs");
    picker->SetPinned (m_keptPinState);

    m_cabPickerParam = paramId;
    // The kept pin state and search text serve one opening only. They are cleared after use, so
    // the next opening starts unpinned and unfiltered unless they are set again.
    m_keptPinState = false;
    m_keptSearchText.clear();
}

void TK7EffectEditorContent::FillCabPicker (bool factory, bool user, bool legacy, bool scratchpad, bool, int32_t current)
{
    // The items are made with new and held as bare pointers in member arrays, so the former ones
    // are released before the lists are filled again.
    PickerWindow::FreeItemLists (m_pickerItems, m_pickerBanks);
    auto* dm = m_context.deviceManager;

    // The order of insertion fixes the order of both the banks and the items. With all four flags
    // set there are five rows, because the factory flag adds two.
    std::vector<CAB_BANK_ROW> rows;
    if (factory)
        rows.insert (rows.end(), std::begin (kFactoryBanks), std::end (kFactoryBanks));
    if (user)
        rows.push_back (kUserBank);
    if (legacy)
        rows.push_back (kLegacyBank);
    if (scratchpad)
        rows.push_back (kScratchpadBank);

    // A slot count of -1 is replaced by the unit's own user count, or by 0 without a device
    // manager.
    for (const auto& row : rows)
        m_pickerBanks.add ({ row.name, row.slots >= 0 ? row.slots : (dm != nullptr ? dm->GetUserCabSlotCount() : 0) });

    // Without a device manager the banks are still listed, but they have no items.
    if (dm == nullptr)
        return;
    const auto* list = m_context.picker != nullptr ? m_context.picker->m_list.get() : nullptr;
    // The colours are taken from the picker's list so that empty slots follow the skin; opaque
    // black stands in when there is no list.
    const juce::uint32 emptyName = Dimmed (list != nullptr ? list->m_nameColour : 0xFF000000);
    const juce::uint32 emptyNumber = Dimmed (list != nullptr ? list->m_numberColour : 0xFF000000);
    for (const auto& row : rows)
    {
        // The four arrays are parallel: one index reads the name, number, type and value of a
        // slot, so they must all be at least as long as names.
        juce::StringArray names, numbers;
        juce::Array<int32_t> types, values;
        dm->GetBankItems (row.bankIndex, names, types, values);
        FillNumberList (1, names.size(), row.prefix, "  ", numbers);
        for (int i = 0; i < names.size(); ++i)
        {
            auto* item = new SLC_ITEM();
            item->numberText = numbers[i];
            item->name = names[i].trim();
            // The value, not the position in the bank, identifies the item, and it is what the
            // comparison with current uses.
            item->id = values[i];
            item->userValue = values[i];
            // The unit names an unused slot "EMPTY"; the lists show "<EMPTY>" for a blank name.
            if (item->name != "<EMPTY>" && item->name != "EMPTY")
            {
                // Only a filled slot gets a badge, chosen from the type at the same index.
                if (m_context.controlManager != nullptr)
                    m_context.controlManager->ApplyIrTypeBadge (item, types[i]);
            }
            else if (item->id != current)
            {
                // An empty slot that is the current choice does not come here and keeps the list's
                // normal colours, so the selection stays easy to see.
                item->useNameColour = item->useNumberColour = true;
                item->nameColour = emptyName;
                item->numberColour = emptyNumber;
            }
            m_pickerItems.add (item);
        }
    }
}

//==============================================================================
// Editor-only buttons
void TK7EffectEditorContent::SendResets (uint16_t first, uint16_t last)
{
    // Both ends are included, so 57 to 64 makes eight writes. last must stay below 0xFFFF, because
    // p would wrap to 0 and the loop would never end.
    for (uint16_t p = first; p <= last; ++p)
        SetParameter ({ m_effectId, p, 15, 1.0f }, false, nullptr);
}

void TK7EffectEditorContent::SetPseudoParamAmp (ORNEffectParam* control)
{
    // The same editor-only id serves the amplifier and graphic EQ pages; the method called decides
    // which parameter range is reset.
    if (control != nullptr && control->m_paramId == kZeroEq)
        SendResets (57, 64);
}

void TK7EffectEditorContent::SetPseudoParamGeq (ORNEffectParam* control)
{
    if (control != nullptr && control->m_paramId == kZeroEq)
        SendResets (0, 9);
}

void TK7EffectEditorContent::SetPseudoParamCab (ORNEffectParam* control)
{
    if (control == nullptr)
        return;
    const uint16_t c = control->m_paramId;
    switch (c)
    {
        case kCabPicker1: case kCabPicker2:
            ShowCabPicker (c);
            return;
        case kCabMute1: case kCabMute2: case kCabSolo1: case kCabSolo2:
        {
            // The button writes the mute mode of its cab: 1 mute, 2 solo, 0 neither.
            const bool solo = c == kCabSolo1 || c == kCabSolo2;
            const uint16_t fallback = (c == kCabMute1 || c == kCabSolo1) ? 24 : 25;
            // A non-negative m_altValue names the parameter to write. Otherwise the button's own
            // id decides: 24 for cab 1 and 25 for cab 2.
            const uint16_t target = control->m_altValue >= 0 ? (uint16_t) control->m_altValue : fallback;
            const float on = solo ? 2.0f : 1.0f;
            // Mute and solo of a cab share one parameter, so each replaces the other. Solo on for
            // cab 2 writes 2.0 to parameter 25 by default; releasing either button writes 0 and
            // leaves the cab neither muted nor soloed.
            SetParameter ({ m_effectId, target, 9, ButtonIsOn (control) ? on : 0.0f }, false, nullptr);
            return;
        }
        default:
            return;
    }
}

//==============================================================================
// Block rules
int32_t TK7EffectEditorContent::StoredIndex (uint16_t paramId, int32_t fallback) const
{
    // The fallback is returned without a block or effect manager, and also when the value has not
    // been read yet. Callers choose it to be the state a page should assume until then.
    if (effectManager == nullptr || m_effectId == 0)
        return fallback;
    // A negative m_channel means that no channel is fixed, so the shown one is used.
    const int32_t channel = m_channel >= 0 ? m_channel : ShownChannel();
    PARAM_VALUE v;
    return effectManager->GetParamValue (m_effectId, paramId, channel, v) ? v.valueIndex : fallback;
}

void TK7EffectEditorContent::AddToRefreshList (uint16_t effectId)
{
    // Several controls can ask for the same block in one pass; keeping each id once means one
    // request for them all.
    if (std::find (m_refreshList.begin(), m_refreshList.end(), effectId) == m_refreshList.end())
        m_refreshList.push_back (effectId);
}

void TK7EffectEditorContent::OnValueApplied (ORNEffectParam* control, const PARAM_VALUE& value)
{
    // The base handling runs first, so whatever a block rule sets on the controls afterwards
    // stands.
    EffectEditorContent::OnValueApplied (control, value);
    switch (m_blockType)
    {
        case 1: ApplyGlobalRules (control, value); break;
        case 2: ApplyControllersRules (value); break;
        case 9: ApplyParametricEqRules (value); break;
        case 10: ApplyAmplifierRules (control, value); break;
        case 11: ApplyCabinetRules (value); break;
        case 14:
            if (value.paramId == 59 || value.paramId == 60)
                ApplyDropDownTextRule (control, value);
            break;
        case 23:
            if ((value.paramId >= 64 && value.paramId <= 70) || value.paramId == 107)
                ApplyDropDownTextRule (control, value);
            else if (value.paramId == 114 || value.paramId == 115)
                ApplyPitchFormantRule (value);
            break;
        // Four block types share this rule; it works on m_effectId, so it touches only the block
        // on show.
        case 46: case 47: case 48: case 49: ApplyOutputSceneRule (value); break;
        case 50: ApplyLooperRules (value); break;
        case 53: ApplySceneMidiRules (control, value); break;
        case 55:
            // Bank and cab number arrive as separate values. Only the half that came in is
            // replaced, and the name is then rebuilt from both.
            if (value.paramId == 0 || value.paramId == 1)
            {
                juce::Array<ORNEffectParam*> labels;
                CollectControls (m_effectId, kIrPlayerName, labels);
                for (auto* l : labels)
                    if (auto* label = dynamic_cast<CabNameLabel*> (GetControlComponent (l)))
                    {
                        (value.paramId == 0 ? label->m_bank : label->m_cabNumber) = value.valueIndex;
                        label->UpdateCabName();
                    }
            }
            break;
        default:
            break;
    }
}

void TK7EffectEditorContent::ApplyGlobalRules (ORNEffectParam* control, const PARAM_VALUE& value)
{
    if (value.paramId != 96 || control == nullptr)
        return;
    // Only a first value or a change moves the note readouts to the other scale.
    const bool first = control->m_valueRefresh.replyCount == 1;
    // A repeated, unchanged value must stop here, or each reply would bind the readouts anew and
    // reset the watch entry.
    if (! first && control->m_rawValue == control->m_rawValue2)
        return;
    // Each scale has 12 consecutive parameters from 902 on. For scale 3 the first readout moves to
    // 902 + 36 = 938 and the next to 939, in the order of RefreshedControls.
    const int scale = value.valueIndex;
    int n = 0;
    for (auto* c : RefreshedControls())
        if (c->m_paramId >= 902 && c->m_paramId <= 1285)
        {
            // The limit keeps the new id inside the range tested above, so the readout is found
            // again at the next change of scale.
            c->m_paramId = (uint16_t) juce::jlimit (902, 1285, 902 + 12 * scale + n++);
            // A request still under way was for the former parameter, so it no longer counts as
            // pending.
            c->m_valueRefresh.pending = false;
        }
    if (auto* entry = watchCounter.FindEntry (1))
        entry->Reset();
}

void TK7EffectEditorContent::ApplyControllersRules (const PARAM_VALUE& value)
{
    // The value's own effect id is used, not m_effectId: the page also receives values of modifier
    // blocks, and only block type 3 is handled here.
    const uint16_t modifier = value.effectId;
    if (BlockTypeOf (modifier) != 3)
        return;
    // A non-zero source also needs parameters 8 and 9 for its label. When their values come
    // through here, the label is built again with them.
    if (value.paramId == 0 && value.valueIndex != 0)
    {
        RequestParamIndex (modifier, 8);
        RequestParamIndex (modifier, 9);
    }
    if (value.paramId != 0 && value.paramId != 8 && value.paramId != 9)
        return;
    juce::String text;
    // If no label can be made yet, the text already shown is left alone.
    if (effectManager == nullptr || ! effectManager->GetModifierLabel (modifier, m_context.layoutManager, text))
        return;
    juce::Array<ORNEffectParam*> labels;
    CollectControls (modifier, 0, labels);
    for (auto* l : labels)
        SetLabelText (l, text);
}

void TK7EffectEditorContent::ApplyParametricEqRules (const PARAM_VALUE& value)
{
    auto* dm = m_context.deviceManager;
    if (dm == nullptr || ! dm->IsFirmwareAtLeast (1, 4))
        return;
    // A shelf with a slope shows the slope in place of its gain and Q.
    uint16_t slope, gain, q;
    // Each type parameter has its own three controls: 19 governs slope 31, gain 14 and Q 9, while
    // 15 governs slope 30, gain 10 and Q 5.
    if (value.paramId == 19)
        slope = 31, gain = 14, q = 9;
    else if (value.paramId == 15)
        slope = 30, gain = 10, q = 5;
    else
        return;
    // Index 2 is the sloped case. Any other index hides the slope and brings gain and Q back, so
    // the switch works in both directions.
    const bool sloped = value.valueIndex == 2;
    for (auto [param, shown] : { std::pair { slope, sloped }, std::pair { gain, ! sloped }, std::pair { q, ! sloped } })
    {
        juce::Array<ORNEffectParam*> found;
        CollectControls (m_effectId, param, found);
        for (auto* c : found)
            SetVisible (c, shown);
    }
}

void TK7EffectEditorContent::ApplyAmplifierRules (ORNEffectParam* control, const PARAM_VALUE& value)
{
    auto* dm = m_context.deviceManager;
    const bool fourOrLater = dm != nullptr && dm->IsFirmwareAtLeast (4, 0);
    // Several controls can be bound to one parameter, and f runs for each; with none bound it does
    // nothing.
    auto each = [this] (uint16_t param, const std::function<void (ORNEffectParam*)>& f) {
        juce::Array<ORNEffectParam*> found;
        CollectControls (m_effectId, param, found);
        for (auto* c : found)
            f (c);
    };
    switch (value.paramId)
    {
        case 26:
        {
            if (m_page == nullptr || m_page->m_pageNumber == 0)
                return;
            // The choice depends on parameter 27, not on the value that arrived, and counts as 0
            // until it has been read. Before firmware 4.0 one control is renamed; from 4.0 on
            // parameters 26 and 135 have a control each and exactly one of the two is shown.
            const bool beta = StoredIndex (27, 0) != 0;
            if (! fourOrLater)
            {
                if (control != nullptr)
                    control->SetParamName (beta ? "Presence" : "High Cut");
                return;
            }
            each (26, [beta] (ORNEffectParam* c) { SetVisible (c, beta); });
            each (135, [beta] (ORNEffectParam* c) { SetVisible (c, ! beta); });
            return;
        }
        case 122:
            // The monitor reports a power; its meter shows the amplitude.
            if (fourOrLater && value.value > 0.0f)
                each (122, [&value] (ORNEffectParam* c) {
                    // A reported 4 gives 1 / sqrt(4) = 0.5. The test for a value above zero rules
                    // out a division by zero and the root of a negative number. The text stays the
                    // one that came with the value.
                    if (auto* meter = dynamic_cast<Z7MeterCtrl*> (GetControlComponent (c)))
                        meter->SetValue (value.displayText, 1.0f / std::sqrt (value.value));
                });
            return;
        case 130:
            // While parameter 142 is on, the drop-down is disabled, so the unit's text is written
            // straight to its label without changing the selection.
            if (StoredIndex (142, 0) != 0)
                each (130, [&value] (ORNEffectParam* c) {
                    if (auto* dropDown = dynamic_cast<ORNPaintedDropDown*> (GetControlComponent (c)))
                        if (dropDown->m_valueLabel != nullptr)
                            dropDown->m_valueLabel->setText (value.displayText, juce::dontSendNotification);
                });
            return;
        case 142:
            // The drop-down can be used only while parameter 142 is at index 0.
            each (130, [&value] (ORNEffectParam* c) { SetEnabled (c, value.valueIndex == 0); });
            return;
        default:
            return;
    }
}

void TK7EffectEditorContent::SetCabLabel (uint16_t labelParam, int bank, int cabNumber)
{
    juce::Array<ORNEffectParam*> found;
    CollectControls (m_effectId, labelParam, found);
    for (auto* c : found)
        if (auto* label = dynamic_cast<CabNameLabel*> (GetControlComponent (c)))
        {
            // A negative argument leaves that half as it is, so a caller that knows only the bank
            // or only the number can pass -1 for the other.
            if (bank >= 0)
                label->m_bank = bank;
            if (cabNumber >= 0)
                label->m_cabNumber = cabNumber;
            label->UpdateCabName();
        }
}

void TK7EffectEditorContent::ApplyCabinetRules (const PARAM_VALUE& value)
{
    const uint16_t p = value.paramId;
    auto each = [this] (uint16_t param, const std::function<void (ORNEffectParam*)>& f) {
        juce::Array<ORNEffectParam*> found;
        CollectControls (m_effectId, param, found);
        for (auto* c : found)
            f (c);
    };
    // Parameters 0 and 1 are the banks of cab 1 and cab 2, and 4 and 5 are their numbers, the same
    // pairs the picker table uses.
    if (p == 0 || p == 1)
        SetCabLabel (p == 0 ? kCabName1 : kCabName2, value.valueIndex, -1);
    else if (p == 4 || p == 5)
        SetCabLabel (p == 4 ? kCabName1 : kCabName2, -1, value.valueIndex);
    else if (p == 24 || p == 25)
    {
        // Both buttons are set from the one value, so they cannot both be lit. For p = 25 with
        // index 2, cab is 1: its mute goes off and its solo goes on, and index 0 clears both.
        const int cab = p - 24;
        each ((uint16_t) (kCabMute1 + cab), [&value] (ORNEffectParam* c) { SetButtonOn (c, value.valueIndex == 1); });
        each ((uint16_t) (kCabSolo1 + cab), [&value] (ORNEffectParam* c) { SetButtonOn (c, value.valueIndex == 2); });
        juce::Array<Z7GraphCtrl*> graphs;
        for (auto& c : m_controls)
            if (auto* graph = dynamic_cast<Z7GraphCtrl*> (GetControlComponent (c.get())))
                graphs.add (graph);
        for (auto* graph : graphs)
            if (graph->m_display != nullptr)
            {
                graph->m_display->EnsureCurveCount (cab);
                // Only index 1 hides the curve. A cab that is dimmed because another one is soloed
                // keeps its curve.
                graph->m_display->m_curves[cab]->visible = value.valueIndex != 1;
                graph->m_display->repaint();
            }
    }
    else if (p == 42)
    {
        const bool split = value.valueIndex == 0;
        each (kCabLabel1, [split] (ORNEffectParam* c) { SetLabelText (c, split ? "CAB 1L" : "CAB 1"); });
        each (kCabLabel2, [split] (ORNEffectParam* c) { SetLabelText (c, split ? "CAB 2R" : "CAB 2"); });
    }
    if (p >= 24 && p <= 27)
        ApplyCabDimming (value);
}

void TK7EffectEditorContent::ApplyCabDimming (const PARAM_VALUE& value)
{
    const int cab = value.paramId - 24;
    if (cab < 0 || cab > 1)
        return;
    bool anySolo = false;
    // The search also covers 26 and 27, and a value not yet read counts as 0, meaning no solo.
    for (uint16_t p = 24; p <= 27; ++p)
        anySolo = anySolo || StoredIndex (p, 0) == 2;
    const int mine = value.valueIndex;
    // With a solo anywhere, every cab that is not soloed itself is dimmed, muted or not; without
    // one, only a muted cab is. If cab 1 has 0 and parameter 25 holds 2, a value for cab 1 dims
    // it.
    const bool dimmed = anySolo ? mine != 2 : mine == 1;
    // Dimmed controls are drawn at 128 / 255, about half opacity; they are not disabled and can
    // still be used.
    const float alpha = dimmed ? (255.0f - 127.0f) / 255.0f : 1.0f;
    for (auto p : kCabOneParams)
    {
        const uint16_t param = (uint16_t) (p + cab);
        juce::Array<ORNEffectParam*> found;
        CollectControls (m_effectId, param, found);
        for (auto* c : found)
            if (auto* component = GetControlComponent (c))
                component->setAlpha (alpha);
    }
}

void TK7EffectEditorContent::ApplyDropDownTextRule (ORNEffectParam* control, const PARAM_VALUE& value)
{
    auto* dropDown = dynamic_cast<ORNPaintedDropDown*> (GetControlComponent (control));
    if (dropDown == nullptr)
        return;
    const auto text = value.displayText;
    // An empty text from the unit means there is nothing to choose: the drop-down is disabled and
    // keeps its last text.
    dropDown->setEnabled (text.isNotEmpty());
    if (text.isNotEmpty())
        dropDown->SetSelectedText (text);
}

void TK7EffectEditorContent::ApplyPitchFormantRule (const PARAM_VALUE& value)
{
    // Parameter 114 is the switch and 115 the control it governs. A new 114 is used directly,
    // while for 115 the stored switch is read and counts as on until it is known, so the control
    // is not disabled too early.
    const bool formantOn = (value.paramId == 114 ? value.valueIndex : StoredIndex (114, 1)) != 0;
    juce::Array<ORNEffectParam*> found;
    CollectControls (m_effectId, 115, found);
    for (auto* c : found)
    {
        auto* component = GetControlComponent (c);
        if (component == nullptr)
            continue;
        if (! formantOn)
        {
            c->SetUnits (0);
            // The raw value is handed back unchanged, so only the text becomes "N/A" and the
            // setting is kept.
            if (auto* knob = dynamic_cast<ORNRotaryKnob*> (component))
                knob->ShowValue (c->m_rawValue, 0, "N/A");
            else
                c->ShowValue (c->m_rawValue, 0, "N/A");
            c->m_valueText = "N/A";
        }
        component->setEnabled (formantOn);
    }
}

void TK7EffectEditorContent::ApplyOutputSceneRule (const PARAM_VALUE& value)
{
    // Parameters 18 to 25 are the levels of scenes 0 to 7.
    if (value.paramId < 18 || value.paramId > 25)
        return;
    const int scene = m_statusValid ? m_status.scene : 0;
    // All eight sliders are coloured for any one value, because the slider that was current before
    // must lose its colour too. In scene 2 the slider of parameter 20 is lit; scene 0 is assumed
    // while the status is not valid.
    for (uint16_t p = 18; p <= 25; ++p)
    {
        juce::Array<ORNEffectParam*> found;
        CollectControls (m_effectId, p, found);
        for (auto* c : found)
            if (auto* slider = dynamic_cast<ORNSliderComponent*> (GetControlComponent (c)))
            {
                slider->m_indicator.colour = juce::Colour (p - 18 == scene ? kSceneSliderOn : kSceneSliderOff);
                slider->repaint();
            }
    }
}

void TK7EffectEditorContent::ApplyLooperRules (const PARAM_VALUE& value)
{
    // Graphs are looked for among all controls of the page, whatever parameter they are bound to.
    auto graphs = [this] {
        juce::Array<Z7GraphCtrl*> out;
        for (auto& c : m_controls)
            if (auto* graph = dynamic_cast<Z7GraphCtrl*> (GetControlComponent (c.get())))
                out.add (graph);
        return out;
    };
    switch (value.paramId)
    {
        case 9:
            // While the loop plays its curve takes the playing colour and shows its position mark.
            for (auto* graph : graphs())
            {
                // When the loop stops, the curve returns to the colour the skin gave it.
                graph->SetCurveColour (0, value.valueIndex != 0 ? juce::Colour (kLooperPlaying) : graph->GetSkinCurveColour (0));
                graph->SetMarkerVisible (0, value.valueIndex != 0);
                graph->repaint();
            }
            break;
        case 10:
        {
            // The button's name follows the stored play state in parameter 9, not its own value;
            // until that is known the loop counts as stopped and the name is "Erase".
            const bool playing = StoredIndex (9, 0) != 0;
            juce::Array<ORNEffectParam*> found;
            CollectControls (m_effectId, 10, found);
            for (auto* c : found)
                c->SetParamName (playing ? "Undo" : "Erase");
            break;
        }
        case 15:
        {
            // Parameter 15 has its effect on the meter of parameter 22, as a marker on its scale;
            // the limit keeps the marker between 0 and 1.
            juce::Array<ORNEffectParam*> found;
            CollectControls (m_effectId, 22, found);
            for (auto* c : found)
                if (auto* meter = dynamic_cast<Z7MeterCtrl*> (GetControlComponent (c)))
                {
                    meter->markerLevel = juce::jlimit (0.0f, 1.0f, value.value);
                    meter->SetMarker (true, meter->m_markerColour);
                    meter->repaint();
                }
            break;
        }
        case 16: case 17:
            // The trims mark the loop's ends; the shades cover what lies outside them.
            for (auto* graph : graphs())
            {
                // The difference gives marker 0 for parameter 16 and marker 1 for parameter 17.
                graph->SetMarkerPosition (value.paramId - 16, value.value);
                if (value.paramId == 16)
                    graph->SetLeftShade (value.value);
                else
                    graph->SetRightShade (value.value);
                graph->repaint();
            }
            break;
        default:
            break;
    }
}

void TK7EffectEditorContent::ApplySceneMidiRules (ORNEffectParam* control, const PARAM_VALUE& value)
{
    const uint16_t p = value.paramId;
    // Scene 0 is assumed until the status is valid, and the limit keeps the parameter arithmetic
    // below inside a group of 64.
    const int scene = m_statusValid ? juce::jlimit (0, 7, (int) m_status.scene) : 0;
    auto each = [this] (uint16_t param, const std::function<void (ORNEffectParam*)>& f) {
        juce::Array<ORNEffectParam*> found;
        CollectControls (m_effectId, param, found);
        for (auto* c : found)
            f (c);
    };
    // The first 64 parameters are the message types, and the same row and scene repeat 64, 128 and
    // 192 further on. For p = 19 (scene 2, row 3), parameters 83 and 211 are enabled for any type
    // but 0, and 147 only for type 1.
    if (p <= 63)
    {
        const int type = value.valueIndex;
        const int row = p % 8;
        each ((uint16_t) (p + 64), [type] (ORNEffectParam* c) { SetEnabled (c, type != 0); });
        each ((uint16_t) (p + 192), [type] (ORNEffectParam* c) { SetEnabled (c, type != 0); });
        each ((uint16_t) (p + 128), [type] (ORNEffectParam* c) { SetEnabled (c, type == 1); });
        // There is just one set of test controls, for the current scene, so a type belonging to
        // another scene must not switch them.
        if (p / 8 == scene)
            each ((uint16_t) (kSceneMidiTestRow1 + row), [type] (ORNEffectParam* c) { SetEnabled (c, type != 0); });
    }
    else if (p >= 128 && p <= 255)
    {
        // These two groups are shown as plain whole numbers taken from the index.
        each (p, [&value] (ORNEffectParam* c) {
            if (auto* readout = dynamic_cast<Z7ReadoutCtrl*> (GetControlComponent (c)))
                readout->ShowValue (value.valueIndex, 0, juce::String::formatted ("%d", value.valueIndex));
        });
    }

    // The page shows the current scene's rows: a control still bound to another scene moves over.
    if (control != nullptr && IsSceneRelative (control->m_paramId))
    {
        // A control bound to 133 while scene 3 is current moves to 133 + 24 = 157; its group and
        // row stay the same.
        const auto wanted = (uint16_t) (SceneZeroParam (control->m_paramId) + 8 * scene);
        if (wanted != p)
        {
            control->m_paramId = wanted;
            // The value in hand belonged to the former scene, so the watch entry is reset and the
            // block is put down for a new request. The request itself waits for ProcessReplies,
            // which asks once for the whole block.
            if (auto* entry = watchCounter.FindEntry ((int16_t) m_effectId))
                entry->Reset();
            AddToRefreshList (m_effectId);
        }
    }
}

void TK7EffectEditorContent::ProcessReplies()
{
    // The base runs first, so a block that a rule puts on the list during this call is requested
    // in the same pass.
    Z7ComponentComm::ProcessReplies();
    if (m_refreshList.empty())
        return;
    // The list is taken out before the requests are made, so an id added meanwhile goes into the
    // member and cannot disturb the loop. The clear is needed because a moved-from vector has no
    // guaranteed content.
    auto list = std::move (m_refreshList);
    m_refreshList.clear();
    // Without a device manager the collected ids are dropped, not kept for later.
    if (auto* dm = m_context.deviceManager)
        for (auto id : list)
            dm->RequestBlockValues (id);
}
