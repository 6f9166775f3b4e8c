/*
 * Keeps the shown page in step with the unit. RequestValues runs a pass at most once per refresh
 * period and asks for what the visible page needs; answers return through OnParamValue, for values
 * with display text, and OnParamIndex, for list indexes. A reply is stored in its field state
 * first and then shown in the label, list or ring that depends on it. Replies for the function
 * fields count only while their ids are bound to the selected switch, since late answers for
 * another switch can still arrive. User edits leave through SendDropDownValue, SetRingColour and
 * Write.
 */
#include "footctl/PPSwitchEditor.h"

#include "controls/picker/PickerWindow.h"
#include "footctl/PbEditorParts.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "footctl/PbSwitchRules.h"
#include "model/EffectManager.h"
#include "skin/OrnUtilities.h"
#include "skin/SkinManager.h"
#include "device/PresetNumbers.h"

// The request pass that keeps the shown page in step with the unit, the two
// reply hooks, and how the received values become the function fields.

namespace
{
using pbparts::kEntryTooltip;
using pbparts::kListTooltip;
constexpr int kOverrideCount = kPbLayoutCount * kPbLayoutSwitchCount; // 108
// Layout names start 32 ids apart, so the third layout's name begins 64 ids after the base. The
// end constant below is the first id past the last name.
constexpr int kLayoutNameStride = 32;
constexpr int kLayoutNamesEnd = PB_PARAM_LAYOUT_NAME + kLayoutNameStride * kPbLayoutCount;

// The upper end is excluded: with base 100 and count 12, ids 100 to 111 pass and 112 does not.
bool In (int id, int base, int count) noexcept { return id >= base && id < base + count; }

// Compares a reply with the ids that BindFunctionControls gave the control, which is how answers
// for a switch selected earlier are turned away. A missing control matches nothing.
bool Bound (const ORNEffectParam* control, const PARAM_VALUE& reply) noexcept
{
    return control != nullptr && control->m_effectId == reply.effectId && control->m_paramId == reply.paramId;
}

using pbparts::ShowSelected;

// Frees a list from the picker before its items are replaced. An open picker is closed while the
// pointer is still set, and the focus goes back to the list. The argument must not be null; both
// callers check it first.
void UnlinkPicker (Z7DropDownCtrl* dd)
{
    if (dd->m_picker == nullptr)
        return;
    if (dd->m_pickerOpen)
    {
        dd->ClosePicker();
        dd->grabKeyboardFocus();
    }
    dd->m_picker = nullptr;
}
} // namespace

//==============================================================================
void PPSwitchEditor::Write (uint16_t effectId, int paramId, float value, bool coalesce, int subFunction)
{
    pbparts::Write (*this, effectId, paramId, value, coalesce, subFunction);
}

// All kPbCustomTextLength ids are written whatever the length of the text, so a short text leaves
// no tail of a longer one on the unit. The array starts at zero, so entries the conversion does
// not set go out as 0.
void PPSwitchEditor::WriteText (int firstParamId, const juce::String& text)
{
    int32_t codes[kPbCustomTextLength] {};
    TextToCodePoints (text, kPbCustomTextLength, codes);
    for (int c = 0; c < kPbCustomTextLength; ++c)
        Write (kPresetPbEffectId, firstParamId + c, (float) codes[c], false);
}

// Asks for a value when the watch counter says it is due, or straight away when the pass is forced
// and the value allows it. The bank size and the default colours are not forcible, so a page
// change or full refresh does not ask for them early.
void PPSwitchEditor::RequestState (FIELD_STATE& state, uint16_t effectId, int paramId, bool withText, bool forcible, bool force)
{
    if (! ((forcible && force) || watchCounter.CheckPending ((int16_t) effectId, &state)))
        return;
    pbparts::Request (*this, state, effectId, paramId, withText);
}

// Called repeatedly with the current tick. The return for a hidden editor or a suspending dialog
// comes before the force flags are cleared, so a refresh asked for in the meantime is kept for the
// first pass afterwards.
void PPSwitchEditor::RequestValues (juce::uint32 now, int outstandingRequests)
{
    if (! isVisible() || (m_services.host != nullptr && m_services.host->IsRefreshSuspendingDialogVisible()))
        return;

    if (deviceManager != nullptr)
    {
        bool valid = false;
        int preset = -1;
        {
            // Both fields are copied under one lock so that they belong to the same status; the
            // block command is sent after the lock is released.
            const juce::ScopedLock sl (deviceManager->statusLock);
            valid = deviceManager->statusValid;
            preset = deviceManager->status.presetNumber;
        }
        // One refresh of the preset's block per preset change (and per showing).
        if (valid && preset != m_lastPreset)
        {
            m_lastPreset = preset;
            deviceManager->SendBlockCommand (kPresetPbEffectId);
        }
    }

    const int period = configuration != nullptr ? configuration->m_timings[OstraGlobalConfiguration::refreshPeriodE] : 0;
    // The unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32. A missing configuration or a period of 0 stops the passes altogether.
    if (period <= 0 || now - m_lastPass <= (juce::uint32) period)
        return;
    m_lastPass = now;
    const bool force = m_pageChanged || m_refreshAll;

    // Too many unanswered requests hold back new ones, but the pass still counts and the
    // bookkeeping below runs all the same.
    if (outstandingRequests <= kMaxOutstandingRequests)
    {
        if (m_page == PAGE_DEFINITIONS && parentDefinitions->isVisible())
            RequestDefinitions (force);
        else if (m_page == PAGE_OVERRIDES && parentOverrides->isVisible())
            RequestOverrides (force);
    }

    // A forced pass the limit or a hidden page skipped is not repeated.
    m_pageChanged = false;
    m_refreshAll = false;
    // Has to follow the requests, because RequestState asks the same counter which values are
    // still pending.
    watchCounter.MarkAllSeen();
    RefreshWatchedParams();
}

// Asks for ring colour, categories and functions of all switches, since each footswitch shows its
// own, but for display, text and values of the selected switch alone.
void PPSwitchEditor::RequestDefinitions (bool force)
{
    constexpr auto pp = kPresetPbEffectId;
    RequestState (m_bankSize, kPbGlobalEffectId, GLOBAL_PB_BANKSIZE, false, false, force);
    for (int i = 0; i < kPbDefaultColourCount; ++i)
        RequestState (m_defaultColours[(size_t) i], kPbGlobalEffectId, kPbDefaultColourParams[i], false, false, force);

    for (int p = 0; p < kPbPresetSwitchCount; ++p)
    {
        auto& s = m_summaries[(size_t) p];
        RequestState (s.ringColour, pp, PP_PARAM_RING_COLOUR + p, false, true, force);
        RequestState (s.tapCategory, pp, PP_PARAM_TAP_CATEGORY + p, true, true, force);
        RequestState (s.tapFunction, pp, PP_PARAM_TAP_FUNCTION + p, true, true, force);
        // OnParamValue sets this flag when a tap category has just become the looper. It is
        // cleared before the request, so one change leads to one definition request.
        if (s.definitionNeeded)
        {
            s.definitionNeeded = false;
            RequestParamDefinition (pp, (uint16_t) (PP_PARAM_TAP_FUNCTION + p));
        }
        RequestState (s.holdCategory, pp, PP_PARAM_HOLD_CATEGORY + p, true, true, force);
        RequestState (s.holdFunction, pp, PP_PARAM_HOLD_FUNCTION + p, true, true, force);
    }

    const int s = m_selected;
    // Category and function of the selected switch are asked for a second time, now without text:
    // the summaries above are filled by OnParamValue, these states by OnParamIndex.
    for (bool hold : { false, true })
    {
        auto& states = SideStates (hold);
        auto& controls = SideControls (hold);
        RequestState (states.category, pp, (hold ? PP_PARAM_HOLD_CATEGORY : (int) PP_PARAM_TAP_CATEGORY) + s, false, true, force);
        RequestState (states.function, pp, (hold ? PP_PARAM_HOLD_FUNCTION : (int) PP_PARAM_TAP_FUNCTION) + s, false, true, force);
        RequestState (states.display, pp, (hold ? PP_PARAM_HOLD_DISPLAY : PP_PARAM_TAP_DISPLAY) + s, false, true, force);
        RequestState (states.customText, pp, (hold ? PP_PARAM_HOLD_TEXT : PP_PARAM_TAP_TEXT) + kPbCustomTextLength * s,
                      true, true, force);
        const int values = (hold ? PP_PARAM_HOLD_VALUES : PP_PARAM_TAP_VALUES) + kPbValueCount * s;
        // Value fields the present function leaves hidden are not asked for.
        for (int k = 0; k < kPbValueCount; ++k)
            if (auto* dd = controls.values[(size_t) k].get(); dd != nullptr && dd->isVisible())
                RequestState (states.values[(size_t) k], pp, values + k, false, true, force);
    }
}

// The captions come from the foot controller and the override from the preset, but both use the
// same flat cell index n. The reply hooks turn it back into layout and switch by division and
// remainder.
void PPSwitchEditor::RequestOverrides (bool force)
{
    constexpr auto fc = kFootControllerEffectId;
    for (int L = 0; L < kPbLayoutCount; ++L)
        RequestState (m_layoutNames[(size_t) L], fc, PB_PARAM_LAYOUT_NAME + kLayoutNameStride * L, true, true, force);
    for (int L = 0; L < kPbLayoutCount; ++L)
        for (int S = 0; S < kPbLayoutSwitchCount; ++S)
        {
            auto& cell = m_cells[(size_t) L][(size_t) S];
            const int n = S + kPbLayoutSwitchCount * L;
            RequestState (cell.tapCategory, fc, PB_PARAM_TAP_CATEGORY + n, true, true, force);
            RequestState (cell.tapFunction, fc, PB_PARAM_TAP_FUNCTION + n, true, true, force);
            RequestState (cell.presetOverride, kPresetPbEffectId, PP_PARAM_OVERRIDE + n, false, true, force);
        }
}

// Takes the paste button's state from the clipboard on each call, so CopyAllOverrides does not
// have to touch the button.
void PPSwitchEditor::PumpReplies()
{
    if (btnPasteAll != nullptr)
        btnPasteAll->setEnabled (m_overrideClipboard.valid);
    if (parentOverrides != nullptr)
        parentOverrides->setEnabled (isEnabled());
    ProcessReplies();
}

//==============================================================================
void PPSwitchEditor::StoreReply (FIELD_STATE& state, const PARAM_VALUE& reply, int32_t value)
{
    // Callers test Changed() after this step, so the reply must be stored before anything that
    // depends on a change.
    state.Receive (value);
    state.text1 = reply.displayText;
}

// Handles replies that bring a display text: override captions and layout names from the foot
// controller, custom text and switch summaries from the preset. Other ids pass through without
// effect, apart from the paste check at the end.
void PPSwitchEditor::OnParamValue (const PARAM_VALUE& reply)
{
    const int id = reply.paramId;
    const int32_t value = juce::roundToInt (reply.value);

    if (reply.effectId == kFootControllerEffectId)
    {
        if (In (id, PB_PARAM_TAP_CATEGORY, kOverrideCount) || In (id, PB_PARAM_TAP_FUNCTION, kOverrideCount))
        {
            // The function ids lie above the category ids, so one comparison is enough once the
            // range test has passed.
            const bool function = id >= PB_PARAM_TAP_FUNCTION;
            const int n = id - (function ? PB_PARAM_TAP_FUNCTION : PB_PARAM_TAP_CATEGORY);
            const int L = n / kPbLayoutSwitchCount, S = n % kPbLayoutSwitchCount;
            auto& cell = m_cells[(size_t) L][(size_t) S];
            StoreReply (function ? cell.tapFunction : cell.tapCategory, reply, value);
            UpdateOverrideCell (L, S);
        }
        else if (id >= PB_PARAM_LAYOUT_NAME && id < kLayoutNamesEnd)
        {
            // Any id inside a name's stride leads to the same layout: an offset of 70 gives 70 /
            // 32 = 2, shown as LAYOUT 3.
            const int L = (id - PB_PARAM_LAYOUT_NAME) / kLayoutNameStride;
            StoreReply (m_layoutNames[(size_t) L], reply, value);
            if (auto* header = m_layoutHeaders[(size_t) L].get())
                header->setText (juce::String::formatted ("LAYOUT %d: ", L + 1) + reply.displayText, juce::dontSendNotification);
        }
    }
    else if (reply.effectId == kPresetPbEffectId)
    {
        if (id >= PP_PARAM_TAP_TEXT && id < PP_PARAM_TEXT_END)
        {
            // Only the selected switch's text: a late reply for another switch must not show here.
            const bool hold = id >= PP_PARAM_HOLD_TEXT;
            auto* custom = SideControls (hold).custom.get();
            if (Bound (custom, reply))
            {
                StoreReply (SideStates (hold).customText, reply, value);
                custom->m_numericText = reply.displayText;
                custom->UpdateDisplayedText (reply.displayText);
            }
        }
        else if (In (id, PP_PARAM_TAP_CATEGORY, kPbPresetSwitchCount) || In (id, PP_PARAM_TAP_FUNCTION, kPbPresetSwitchCount)
                 || In (id, PP_PARAM_HOLD_CATEGORY, kPbPresetSwitchCount) || In (id, PP_PARAM_HOLD_FUNCTION, kPbPresetSwitchCount))
        {
            // The remainder gives the switch index directly, which holds only while the four base
            // ids are multiples of kPbPresetSwitchCount.
            const int p = id % kPbPresetSwitchCount;
            auto& s = m_summaries[(size_t) p];
            // This chain relies on the ids rising in the order tap category, tap function, tap
            // display, hold category, hold function. Tap display ids cannot get here, as the range
            // tests above leave them out.
            FIELD_STATE& state = id < PP_PARAM_TAP_FUNCTION     ? s.tapCategory
                                 : id < PP_PARAM_TAP_DISPLAY    ? s.tapFunction
                                 : id < PP_PARAM_HOLD_FUNCTION  ? s.holdCategory
                                                                : s.holdFunction;
            StoreReply (state, reply, value);
            // Only a change to the looper counts; repeated replies with the same category do not
            // ask for the definition again.
            if (&state == &s.tapCategory && state.Changed() && value == kPbLooperCategory)
                s.definitionNeeded = true;
            UpdateSwitchTexts (p);
            // The default ring follows the tap category (and the looper's function).
            if ((&state == &s.tapCategory || &state == &s.tapFunction) && state.Changed())
                UpdateRingColour (p);
        }
    }

    // The reply for the last pasted value ends the paste. Dropping the flag here means one forced
    // refresh, not another with each later reply for that id.
    if (m_pendingPaste.pending && reply.effectId == m_pendingPaste.effectId && reply.paramId == m_pendingPaste.paramId)
    {
        m_pendingPaste.pending = false;
        m_refreshAll = true;
    }
}

// Handles replies that carry a list index. The index is widened from 16 bits with its sign, so
// 0xFFFF arrives as -1 and can stand for no override.
void PPSwitchEditor::OnParamIndex (const PARAM_VALUE& reply)
{
    const int id = reply.paramId;
    const int32_t value = SignExtend16 ((uint32_t) reply.valueIndex);

    if (reply.effectId == kPbGlobalEffectId)
    {
        if (id == GLOBAL_PB_BANKSIZE)
            StoreReply (m_bankSize, reply, value);
        for (int i = 0; i < kPbDefaultColourCount; ++i)
            if (kPbDefaultColourParams[i] == id)
                StoreReply (m_defaultColours[(size_t) i], reply, value);
        return;
    }
    if (reply.effectId != kPresetPbEffectId)
        return;

    if (In (id, PP_PARAM_OVERRIDE, kOverrideCount))
    {
        const int n = id - PP_PARAM_OVERRIDE;
        const int L = n / kPbLayoutSwitchCount, S = n % kPbLayoutSwitchCount;
        StoreReply (m_cells[(size_t) L][(size_t) S].presetOverride, reply, value);
        UpdateOverrideCell (L, S);
        return;
    }
    if (In (id, PP_PARAM_RING_COLOUR, kPbPresetSwitchCount))
    {
        const int p = id - PP_PARAM_RING_COLOUR;
        StoreReply (m_summaries[(size_t) p].ringColour, reply, value);
        UpdateRingColour (p);
        return;
    }
    if (id >= PP_PARAM_TAP_TEXT)
        return; // the texts come with their display text; 1068 is not ours

    // The selected switch's function fields: only the bound ids, so that a late
    // reply for the switch selected before is not shown for this one.
    const bool hold = id >= PP_PARAM_HOLD_CATEGORY;
    auto& states = SideStates (hold);
    auto& controls = SideControls (hold);
    // Tap and hold blocks share one layout: categories, functions and displays of all switches,
    // then the values. Counting from the side's own base lets one chain serve both. An id below
    // the base gives a negative offset, enters the first branch and is refused there by Bound.
    const int base = hold ? PP_PARAM_HOLD_CATEGORY : (int) PP_PARAM_TAP_CATEGORY;
    const int offset = id - base;
    if (offset < kPbPresetSwitchCount)
    {
        if (! Bound (controls.category.get(), reply))
            return;
        StoreReply (states.category, reply, value);
        if (hold)
            UpdateHoldCategory();
        else
        {
            ShowSelected (controls.category.get(), value);
            if (states.category.Changed())
                UpdateFunctionControls (false);
        }
    }
    else if (offset < 2 * kPbPresetSwitchCount)
    {
        if (Bound (controls.function.get(), reply))
        {
            StoreReply (states.function, reply, value);
            UpdateFunctionField (hold);
        }
    }
    else if (offset < 3 * kPbPresetSwitchCount)
    {
        if (Bound (controls.display.get(), reply))
        {
            StoreReply (states.display, reply, value);
            UpdateDisplayField (hold);
        }
    }
    else
    {
        // Past the three single-id groups, the remainder gives the field number for whichever
        // switch replied. It stays within the array, so the control can be looked up first and
        // Bound can then refuse other switches.
        const int k = (offset - 3 * kPbPresetSwitchCount) % kPbValueCount;
        if (! Bound (controls.values[(size_t) k].get(), reply))
            return;
        StoreReply (states.values[(size_t) k], reply, value);
        if (hold)
            UpdateHoldValue (k);
        else
        {
            // The channel lists are refilled before the value is selected, so the selection is
            // made in the new list.
            if (states.category.current == kPbEffectCategory)
                UpdateChannelLists (false, k);
            ShowSelected (controls.values[(size_t) k].get(), value);
        }
    }
}

//==============================================================================
void PPSwitchEditor::UpdateOverrideCell (int L, int S)
{
    if (! juce::isPositiveAndBelow (L, kPbLayoutCount) || ! juce::isPositiveAndBelow (S, kPbLayoutSwitchCount))
        return;
    const auto& cell = m_cells[(size_t) L][(size_t) S];
    const int v = cell.presetOverride.current;
    if (auto* type = m_typeLabels[(size_t) L][(size_t) S].get())
        type->setText (cell.tapCategory.text1 + ", " + cell.tapFunction.text1, juce::dontSendNotification);
    if (auto* dd = m_overrideDropDowns[(size_t) L][(size_t) S].get())
    {
        dd->SetSelectedId (v, false);
        // The caption's colours are worked out again only when the cell goes from no override to
        // an override or back.
        if (auto* caption = dd->m_valueLabel.get(); caption != nullptr && caption->m_selected != (v >= 0))
        {
            caption->m_selected = v >= 0;
            caption->UpdateStateColours();
        }
    }
    // Kept for the edit label, whose handler opens this switch on the definitions page. The label
    // is hidden for a negative value, so a cell without an override offers nothing to edit.
    m_editTargets[(size_t) L][(size_t) S] = v;
    if (auto* edit = m_editLabels[(size_t) L][(size_t) S].get())
        edit->setVisible (v >= 0);
}

// Bundles the editor's own fill methods for the shared list code. The functions capture this
// editor, so the bundle must not outlive it; here it is passed straight into the fill calls.
pbparts::LIST_FILLERS PPSwitchEditor::ListFillers()
{
    pbparts::LIST_FILLERS fill;
    fill.table = [this] (Z7DropDownCtrl* dd, const char* const* names, int count, int first, int current) {
        FillDropDownFromTable (dd, names, count, first, current);
    };
    fill.presets = [this] (Z7DropDownCtrl* dd, int current) { FillPresetList (dd, current); };
    fill.valueFilled = ShowSelected;
    return fill;
}

// Until the unit has reported a bank size, none is passed on, so the field's starting value is not
// mistaken for an answer.
void PPSwitchEditor::UpdateFunctionControls (bool hold)
{
    const auto bankSize = m_bankSize.replyCount > 0 ? std::optional<int> (m_bankSize.current) : std::nullopt;
    pbparts::FillFunctionLists (deviceManager, SideStates (hold), SideControls (hold), bankSize, ListFillers());
}

// Refills the lists when the function or the bank size has changed, but renews the selection and
// the value captions on each reply.
void PPSwitchEditor::UpdateFunctionField (bool hold)
{
    auto& states = SideStates (hold);
    auto& controls = SideControls (hold);
    ShowSelected (controls.function.get(), states.function.current);
    if (states.function.Changed() || m_bankSize.Changed())
        UpdateFunctionControls (hold);
    pbparts::ShowValueCaptions (deviceManager, states, controls);
}

void PPSwitchEditor::UpdateDisplayField (bool hold)
{
    pbparts::ShowDisplayChoice (SideControls (hold), SideStates (hold).display.current);
}

// The channel lists depend on value field 0, and only in the effect category. Another field,
// another category or a value past the end of the effect list leaves them as they are.
void PPSwitchEditor::UpdateChannelLists (bool hold, int field)
{
    auto& states = SideStates (hold);
    if (field != 0 || states.category.current != kPbEffectCategory || states.values[0].current > kPbEffectListCount - 1)
        return;
    pbparts::FillChannelLists (deviceManager, states, SideControls (hold), ListFillers());
}

// The hold side's counterpart to the tap branch in OnParamIndex; it reads the stored state, so
// StoreReply must have run before it.
void PPSwitchEditor::UpdateHoldCategory()
{
    ShowSelected (m_holdControls.category.get(), m_hold.category.current);
    if (m_hold.category.Changed())
        UpdateFunctionControls (true);
}

void PPSwitchEditor::UpdateHoldValue (int field)
{
    if (m_hold.category.current == kPbEffectCategory)
        UpdateChannelLists (true, field);
    ShowSelected (m_holdControls.values[(size_t) field].get(), m_hold.values[(size_t) field].current);
}

// Fills a list from a name table, or switches the control to numeric entry when there is no table.
// Ids follow the table position: with first id 0 and an empty second name, the two entries around
// it keep ids 0 and 2 although they are numbered 1 and 2.
void PPSwitchEditor::FillDropDownFromTable (Z7DropDownCtrl* dd, const char* const* names, int count, int firstId, int selected)
{
    if (dd == nullptr)
        return;
    UnlinkPicker (dd);
    dd->ClearItems();
    if (names == nullptr || count <= 0)
    {
        dd->m_numericMode = 1;
        dd->setTooltip (kEntryTooltip);
        return;
    }
    juce::StringArray texts, numbers;
    juce::Array<int32_t> ids;
    juce::Array<bool> flags;
    for (int i = 0; i < count; ++i)
        if (names[i] != nullptr && names[i][0] != 0)
        {
            texts.add (juce::String (juce::CharPointer_UTF8 (names[i])));
            ids.add (firstId + i);
            flags.add (false);
        }
    FillNumberList (1, texts.size(), {}, "  ", numbers);
    dd->m_numericMode = 0;
    // A selection of -1 is passed on as it is; other values outside the list fall back to 0, so 7
    // in a list of five becomes 0.
    dd->SetItems (numbers, texts, ids, flags, selected == -1 || juce::isPositiveAndBelow (selected, texts.size()) ? selected : 0);
    dd->setTooltip (kListTooltip);
}

// The ids are preset indexes from 0, while the numbers shown start at the configured first number:
// with a first number of 1, id 0 is shown as 1. Without a device manager the list stays empty.
void PPSwitchEditor::FillPresetList (Z7DropDownCtrl* dd, int selected)
{
    if (dd == nullptr)
        return;
    UnlinkPicker (dd);
    dd->ClearItems();
    juce::StringArray names, numbers;
    if (deviceManager != nullptr)
        deviceManager->GetPresetNames (names, true);
    FillNumberList (FirstPresetNumber (configuration), names.size(), {}, "  ", numbers);
    juce::Array<int32_t> ids;
    juce::Array<bool> flags;
    for (int i = 0; i < names.size(); ++i)
    {
        ids.add (i);
        flags.add (false);
    }
    dd->m_numericMode = 0;
    auto* picker = m_services.host != nullptr ? m_services.host->GetPicker() : nullptr;
    // Unlike the table lists, -1 is not kept here: any index outside the names selects the first
    // preset.
    dd->SetPickerItems (picker, numbers, names, ids, flags, juce::isPositiveAndBelow (selected, names.size()) ? selected : 0);
    dd->setTooltip (kListTooltip);
}

// Sends the user's choice to the unit. A text control is bound to its first character's id, so its
// whole text goes out from there; other fields send one value, with coalescing turned on, unlike
// the paste and reset writes.
void PPSwitchEditor::SendDropDownValue (Z7DropDownCtrl* dd)
{
    if (dd == nullptr || dd->m_paramId == 0xFFFF)
        return;
    const int id = dd->m_paramId;
    if (id >= PP_PARAM_TAP_TEXT && id < PP_PARAM_TEXT_END)
    {
        WriteText (id, dd->m_numericText);
        return;
    }
    Write (dd->m_effectId, id, (float) pbparts::ChosenValue (*dd), true, pbparts::SetSubFunction (*dd));
}

void PPSwitchEditor::SetRingColour (juce::Button* button)
{
    const int value = GetColourValue (button);
    if (value >= 0)
        Write (kPresetPbEffectId, PP_PARAM_RING_COLOUR + m_selected, (float) value, false);
}

// Does two jobs: for the selected switch it marks the matching colour button, and for any switch
// it resolves the colour to a ring picture. It reads stored states alone, so it can run before all
// replies are in.
void PPSwitchEditor::UpdateRingColour (int p)
{
    if (! juce::isPositiveAndBelow (p, kPbPresetSwitchCount))
        return;
    const auto& s = m_summaries[(size_t) p];
    int b = s.ringColour.current;
    auto* skin = m_services.skin;
    if (p == m_selected)
    {
        const auto* selection = skin != nullptr && m_selectionImage.isNotEmpty() ? skin->GetDrawable (m_selectionImage, false) : nullptr;
        if (btnColorDefault != nullptr)
            btnColorDefault->setToggleState (b == FS_COLOR_DEFAULT, juce::dontSendNotification);
        if (btnColorOff != nullptr)
            btnColorOff->setToggleState (b == FS_COLOR_OFF, juce::dontSendNotification);
        for (size_t i = 0; i < m_swatches.size(); ++i)
            if (auto* swatch = m_swatches[i].get())
            {
                // Swatches count from 0 and their colours from 1, so colour 1 marks the first
                // swatch.
                const bool on = b == (int) i + 1;
                if (swatch->getToggleState() == on)
                    continue; // its picture is a copy: only a change is worth it
                swatch->setToggleState (on, juce::dontSendNotification);
                const auto* image = on ? selection : nullptr;
                swatch->SetImages (image, image, image, m_selectionPlacement);
            }
    }
    // The default setting has no picture choice of its own; it is worked out from the tap
    // category, and category 0 turns the ring off.
    if (b == FS_COLOR_DEFAULT)
    {
        const int category = s.tapCategory.current;
        if (category == 0)
            b = FS_COLOR_OFF;
        else if (category == kPbLooperCategory || GetDefaultColourParam (category) >= 0)
        {
            // Collects the default colours per category by matching parameter ids, so categories
            // that share a parameter get the same colour. A category without a match keeps the
            // context's initial value.
            PbSwitchRules::RING_CONTEXT context;
            for (int c = 0; c < kPbCategoryCount; ++c)
                for (int i = 0; i < kPbDefaultColourCount; ++i)
                    if (kPbDefaultColourParams[i] == GetDefaultColourParam (c))
                        context.categoryDefault[(size_t) c] = m_defaultColours[(size_t) i].current;
            b = PbSwitchRules::DefaultRingColour (context, category, s.tapFunction.current);
        }
        // The per-preset category and any other stay at 0, the plain ring.
    }
    auto* button = m_footswitches[(size_t) p].get();
    // A colour outside the picture list leaves the ring as it was.
    if (button == nullptr || skin == nullptr || ! juce::isPositiveAndBelow (b, m_ringImageNames.size()))
        return;
    const auto& name = m_ringImageNames[b];
    // Replies come often with the same colour, so an unchanged picture name saves the copy and the
    // repaint.
    if (name == button->ringImageName)
        return;
    // The name is stored only once a picture was found; if the skin has none, the old ring stays
    // and the next call tries again.
    if (const auto* drawable = skin->GetDrawable (name, false))
    {
        button->ringDrawable = drawable->createCopy();
        button->ringImageName = name;
        button->repaint();
    }
}

// Copies all four texts whichever reply brought the call, then rebuilds both labels. The index
// must already be in range; OnParamValue gets it from a remainder.
void PPSwitchEditor::UpdateSwitchTexts (int p)
{
    auto* button = m_footswitches[(size_t) p].get();
    if (button == nullptr)
        return;
    const auto& s = m_summaries[(size_t) p];
    button->tapCategoryText = s.tapCategory.text1;
    button->tapFunctionText = s.tapFunction.text1;
    button->holdCategoryText = s.holdCategory.text1;
    button->holdFunctionText = s.holdFunction.text1;
    button->UpdateFunctionText (button->labelTap.get(), true);
    button->UpdateFunctionText (button->labelHold.get(), false);
}
