/*
 * Polls the unit for the parameters behind the visible controls, stores each answer in a
 * FIELD_STATE and redraws what depends on it. Refresh decides whether a pass is due, RefreshPass
 * asks for fields through RequestState, and answers come in through OnParamIndex for integer
 * values and OnParamValue for values with text. A reply handler calls Receive on the state first
 * and then uses Changed to decide what to rebuild, so that order matters. The handlers and the
 * pass share m_reread: a handler raises it when an answer shows that more must be read, and the
 * next pass acts on it and clears it.
 */
#include "footctl/PbSwitchEditor.h"

#include "controls/picker/PickerWindow.h"
#include "footctl/PbEditorParts.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "link/DeviceMessage.h"
#include "link/MidiProcessing.h"
#include "model/EffectManager.h"
#include "skin/OrnUtilities.h"
#include "skin/SkinManager.h"
#include "device/PresetNumbers.h"

// The refresh pass that keeps what the editor shows in step with the unit,
// and the two reply hooks that store what comes back.

namespace
{
constexpr const char* kHelpNoOverride =
    "Select a Per-Preset Switch # above to enable the current preset to override this footswitch with custom settings.";
constexpr const char* kHelpOverride = "Don't forget to save the preset after making any changes!";
using pbparts::kEntryTooltip;
using pbparts::kListTooltip;

/** The id range of a per-switch field of the shown layouts. */
bool In (int id, int base, int count) noexcept { return id >= base && id < base + count; }
// Per-switch fields lie in one block per field, layout after layout: the id is base +
// kPbLayoutSwitchCount * layout + switch. The handlers undo this with a remainder, which gives the
// switch within its layout.
constexpr int kSwitchCount = kPbLayoutCount * kPbLayoutSwitchCount;  // 108

using pbparts::ShowSelected;
} // namespace

//==============================================================================
void PbSwitchEditor::Write (uint16_t effectId, int paramId, float value, bool coalesce, int subFunction)
{
    pbparts::Write (*this, effectId, paramId, value, coalesce, subFunction);
}

void PbSwitchEditor::WriteText (int firstParamId, const juce::String& text, int length)
{
    // Each character has its own parameter, so a text of length 3 starting at id 100 is written to
    // 100, 101 and 102. All length codes go out, whatever the size of the text, and length must
    // not be negative because it sizes the buffer.
    std::vector<int32_t> codes ((size_t) length);
    TextToCodePoints (text, length, codes.data());
    for (int i = 0; i < length; ++i)
        Write (kFootControllerEffectId, firstParamId + i, (float) codes[(size_t) i], false);
}

void PbSwitchEditor::RequestState (FIELD_STATE& state, uint16_t effectId, int paramId, bool withText, bool forced)
{
    // A negative id marks a field that has no parameter at the moment, so there is nothing to ask
    // for.
    if (paramId < 0)
        return;
    // The short circuit matters: a forced field during a reread is requested without consulting
    // the watch counter at all. In every other case CheckPending decides, with the state's address
    // telling it which field is asking.
    if (! ((forced && m_reread) || watchCounter.CheckPending ((int16_t) effectId, &state)))
        return;
    pbparts::Request (*this, state, effectId, paramId, withText);
}

void PbSwitchEditor::Refresh (juce::uint32 now, int outstandingRequests)
{
    // A missing host counts as no dialog, so the editor still polls without one.
    const bool dialogShown = m_services.host != nullptr && m_services.host->IsRefreshSuspendingDialogVisible();
    if (! dialogShown && isVisible() && configuration != nullptr)
    {
        // A period of zero or less turns polling off. The unsigned subtraction stays right when
        // the millisecond clock wraps: with now = 5 and m_lastRefresh = 0xFFFFFFF0 the difference
        // is 21. A pass held back by too many outstanding requests leaves m_lastRefresh alone, so
        // it runs on the first call after the backlog has shrunk.
        const int period = configuration->m_timings[OstraGlobalConfiguration::refreshPeriodE];
        if (period > 0 && now - m_lastRefresh > (juce::uint32) period && outstandingRequests <= kMaxOutstandingRequests)
            RefreshPass (now);
    }
    // Runs even when no pass is allowed, so answers to earlier requests are still handled while
    // the editor is hidden or a dialog is up.
    ProcessReplies();
}

void PbSwitchEditor::RefreshPass (juce::uint32 now)
{
    m_lastRefresh = now;
    if (deviceManager != nullptr)
    {
        // The status is copied while the lock is held and used afterwards, which keeps the lock
        // short and gives the pass one consistent snapshot. An invalid status leaves the previous
        // one in place.
        DEVICE_STATUS status {};
        bool valid = false;
        {
            const juce::ScopedLock sl (deviceManager->statusLock);
            if ((valid = deviceManager->statusValid))
                status = deviceManager->status;
        }
        if (valid)
        {
            // Another preset brings other overrides and per-preset switches, so everything is read
            // again. The first status ever received is not a change, hence the m_hasStatus test,
            // and the comparison must come before m_status is overwritten.
            if (m_hasStatus && m_status.presetNumber != status.presetNumber)
                m_reread = true;
            m_status = status;
            m_hasStatus = true;
        }
    }

    constexpr auto fc = kFootControllerEffectId;
    constexpr auto pp = kPresetPbEffectId;
    constexpr auto global = kPbGlobalEffectId;

    // These global fields are not forced, so a reread alone does not request them; only the watch
    // counter can.
    RequestState (m_bankSize, global, GLOBAL_PB_BANKSIZE, false, false);
    // A paramId of 0xFFFF means that this special parameter does not exist.
    if (m_specialValid && m_specialA.paramId != 0xFFFF)
        RequestState (m_arrangement, m_specialA.effectId, m_specialA.paramId, false, false);
    for (int i = 0; i < kPbDefaultColourCount; ++i)
        RequestState (m_defaultColours[(size_t) i], global, kPbDefaultColourParams[i], false, false);

    // A negative m_switch means no switch is selected, so the detail fields of both sides are
    // skipped.
    if (m_switch >= 0)
        for (bool hold : { false, true })
        {
            // The map holds the parameter ids of one side of the selected switch. It is built anew
            // in each pass, so a change of layout or switch takes effect without further
            // bookkeeping.
            PB_FUNCTION_MAP map;
            GetLayoutSwitchMap (m_layout, m_switch, hold, map);
            auto& states = SideStates (hold);
            auto& controls = SideControls (hold);
            RequestState (states.category, fc, map.category, false, true);
            RequestState (states.function, fc, map.function, false, true);
            RequestState (states.display, fc, map.displayMode, false, true);
            RequestState (states.customText, fc, map.textStart, true, true);
            // The hold side's values are read also while hidden when the
            // pass reads everything, but never past a pending request.
            for (int k = 0; k < kPbValueCount; ++k)
            {
                auto* dd = controls.values[(size_t) k].get();
                const bool shown = dd != nullptr && dd->isVisible();
                if (shown || (hold && m_reread))
                    RequestState (states.values[(size_t) k], fc, map.valueStart + k, false, ! hold);
            }
        }

    for (int k = 0; k < kPbLayoutCount; ++k)
        RequestState (m_layoutNames[(size_t) k], fc, GetLayoutNameParamId (k), true, true);

    // Tells whether an effect's change counter differs from the value last marked as seen. It
    // gives a useful answer only until MarkAllSeen runs at the end of the pass; an effect without
    // an entry counts as unmoved.
    auto moved = [this] (int16_t id) {
        auto* entry = watchCounter.FindEntry (id);
        return entry != nullptr && entry->current != entry->seen;
    };
    if (moved ((int16_t) fc) || moved ((int16_t) pp) || m_reread)
    {
        // The mini text ids carry a switch number but no layout, so the unit has to be told the
        // layout before the texts are requested. With these two steps swapped, the texts could
        // belong to the layout chosen before.
        Write (fc, PB_PARAM_MINI_LAYOUT, (float) m_layout, false);
        for (int s = 0; s < kPbLayoutSwitchCount; ++s)
        {
            RequestParamValue (fc, (uint16_t) (PB_PARAM_MINI_TEXT + s));
            // These requests bypass RequestState, so the pending flag and the request time are set
            // by hand.
            m_switches[(size_t) s].miniText.pending = true;
            m_switches[(size_t) s].miniText.requestTime = Now();
        }
    }

    for (int s = 0; s < kPbLayoutSwitchCount; ++s)
    {
        auto& sw = m_switches[(size_t) s];
        // Position of the switch in the per-layout blocks; s alone indexes m_switches, which holds
        // the shown layout only.
        const int n = kPbLayoutSwitchCount * m_layout + s;
        RequestState (sw.ringColour, fc, PB_PARAM_RING_COLOUR + n, false, true);
        RequestState (sw.presetOverride, pp, PP_PARAM_OVERRIDE + n, false, true);
        // Uses the override known from an earlier reply, as the request just above has not been
        // answered yet. The range check drops negative values, which mean no override, and keeps
        // the index inside m_presetSwitches.
        if (const int p = sw.presetOverride.current; juce::isPositiveAndBelow (p, kPbPresetSwitchCount))
        {
            auto& preset = m_presetSwitches[(size_t) p];
            RequestState (preset.tapCategory, pp, PP_PARAM_TAP_CATEGORY + p, true, true);
            RequestState (preset.tapFunction, pp, PP_PARAM_TAP_FUNCTION + p, true, true);
            RequestState (preset.ringColour, pp, PP_PARAM_RING_COLOUR + p, false, true);
        }
        RequestState (sw.tapCategory, fc, PB_PARAM_TAP_CATEGORY + n, true, true);
        // The first value matters here only for the per-preset category, where it names a
        // per-preset switch. Each switch owns kPbValueCount consecutive value ids, so its first
        // one lies at kPbValueCount * n.
        if (sw.tapCategory.current == kPbPerPresetCategory)
        {
            RequestState (sw.tapValue1, fc, PB_PARAM_TAP_VALUES + kPbValueCount * n, false, true);
            // Value 1 counts from one while the per-preset arrays count from zero: a value of 3
            // reads the ring colour at index 2, and 0 gives -1 and is skipped.
            if (const int p = sw.tapValue1.current - 1; juce::isPositiveAndBelow (p, kPbPresetSwitchCount))
                RequestState (m_presetSwitches[(size_t) p].ringColour, pp, PP_PARAM_RING_COLOUR + p, false, true);
        }
        RequestState (sw.tapFunction, fc, PB_PARAM_TAP_FUNCTION + n, true, true);
        // A one-shot flag, raised when a reply changes the tap category to the looper category.
        // Clearing it first limits this to a single definition request per change.
        if (sw.rereadDefinition)
        {
            sw.rereadDefinition = false;
            RequestParamDefinition (fc, (uint16_t) (PB_PARAM_TAP_FUNCTION + n));
        }
        RequestState (sw.holdCategory, fc, PB_PARAM_HOLD_CATEGORY + n, true, true);
        if (sw.holdCategory.current == kPbPerPresetCategory)
            RequestState (sw.holdValue1, fc, PB_PARAM_HOLD_VALUES + kPbValueCount * n, false, true);
        RequestState (sw.holdFunction, fc, PB_PARAM_HOLD_FUNCTION + n, true, true);
    }

    // The mode is requested in both modes, since its reply is what lets the editor notice a switch
    // between them.
    RequestState (m_ez.mode, fc, PB_PARAM_EZ_MODE, false, true);
    if (IsEzMode())
    {
        RequestState (m_ez.deviceCount, fc, PB_PARAM_EZ_DEVICE_COUNT, false, true);
        RequestState (m_ez.device, fc, PB_PARAM_EZ_DEVICE, false, true);
        // Only the switch count of the current device is read. The index comes from an earlier
        // reply, so it is checked against the array before use.
        if (const int d = m_ez.device.current; juce::isPositiveAndBelow (d, (int) m_ez.switchCount.size()))
            RequestState (m_ez.switchCount[(size_t) d], fc, PB_PARAM_EZ_SWITCH_COUNT + d, false, true);
        RequestState (m_ez.unitView, fc, PB_PARAM_EZ_WINDOW_ID, false, true);
        RequestState (m_ez.unitLayout, fc, PB_PARAM_EZ_LAYOUT, false, true);
        // The unit's current switch comes from the special parameter where one exists, otherwise
        // from the ordinary EZ parameter. Both replies end up in m_ez.unitSwitch.
        if (m_specialValid && m_specialB.paramId != 0xFFFF)
            RequestState (m_ez.unitSwitch, m_specialB.effectId, m_specialB.paramId, false, true);
        else
            RequestState (m_ez.unitSwitch, fc, PB_PARAM_EZ_SWITCH, false, true);
    }
    else if (m_follow)
        // Layout and view, controller by controller, up to the first
        // controller that follows: the editor follows that one.
        for (int d = 0; d < kPbFollowTargetCount; ++d)
        {
            auto& layout = m_followLayouts[(size_t) d];
            // Layout and view are requested independently, because either may lack a parameter.
            // The loop ends on the layout alone: a controller that has only a view does not stop
            // the search.
            for (auto* t : { &layout, &m_followViews[(size_t) d] })
                if (t->paramId >= 0)
                    RequestState (t->state, t->effectId, t->paramId, false, true);
            if (layout.paramId >= 0)
                break;
        }

    // The end of the pass has a fixed order. m_reread is cleared only after every request that
    // tests it, and the counters are marked as seen only after they have been compared; doing
    // either earlier would lose changes. A handler that raises m_reread after this is served by
    // the next pass.
    m_reread = false;
    watchCounter.MarkAllSeen();
    RefreshWatchedParams();
}

//==============================================================================
void PbSwitchEditor::OnParamIndex (const PARAM_VALUE& reply)
{
    const int id = reply.paramId;
    // Sign extension turns 0xFFFF into -1. The handlers depend on negative values, for example to
    // recognise a switch without an override.
    const int32_t value = SignExtend16 ((uint32_t) reply.valueIndex);
    if (reply.effectId == kPbGlobalEffectId)
        OnGlobalIndex (id, value);
    else if (reply.effectId == kFootControllerEffectId)
        OnFootControllerIndex (reply, value);
    else if (reply.effectId == kPresetPbEffectId)
        OnPresetSwitchIndex (id, value);
    // The special and follow checks run in addition to the dispatch above, not instead of it,
    // since the parameters they watch can belong to any effect.
    if (m_specialValid)
        OnSpecialIndex (reply, value);
    HandleFollowReply (reply, value);
}

void PbSwitchEditor::OnGlobalIndex (int id, int32_t value)
{
    if (id == GLOBAL_PB_BANKSIZE)
    {
        m_bankSize.Receive (value);
        if (m_bankSize.Changed())
            for (bool hold : { false, true })
                FillValueDropdowns (hold); // the bank positions end at the bank size
    }
    else
        UpdateDefaultColour (id, value);
}

void PbSwitchEditor::OnFootControllerIndex (const PARAM_VALUE& reply, int32_t value)
{
    const int id = reply.paramId;
    // Both helpers return true for an id in their ranges even when they changed nothing, so the
    // ring colour test below sees only ids that neither of them knows.
    if (OnSideFieldIndex (reply, value) || OnEzIndex (id, value))
        return;
    if (In (id, PB_PARAM_RING_COLOUR, kSwitchCount))
    {
        const int sw = (id - PB_PARAM_RING_COLOUR) % kPbLayoutSwitchCount;
        m_switches[(size_t) sw].ringColour.Receive (value);
        if (m_switches[(size_t) sw].ringColour.Changed())
            UpdateRingColour (sw);
    }
}

bool PbSwitchEditor::OnSideFieldIndex (const PARAM_VALUE& reply, int32_t value)
{
    const int id = reply.paramId;
    // Compares effect and parameter with what the control is bound to now. A reply for a switch
    // that is no longer selected therefore cannot alter the detail controls.
    auto selected = [&] (ORNEffectParam* control) {
        return control != nullptr && control->m_effectId == reply.effectId && control->m_paramId == reply.paramId;
    };
    if (In (id, PB_PARAM_TAP_CATEGORY, kSwitchCount) || In (id, PB_PARAM_HOLD_CATEGORY, kSwitchCount))
    {
        // Once the id is known to be in one of the two ranges, a single comparison tells the sides
        // apart. This needs the hold block to lie above the tap block, as do the same tests
        // further down.
        const bool hold = id >= PB_PARAM_HOLD_CATEGORY;
        auto& c = SideControls (hold);
        if (selected (c.category.get()))
        {
            SideStates (hold).category.Receive (value);
            ShowSelected (c.category.get(), value);
            if (hold)
                ApplyHoldCategory();
            else if (m_tap.category.Changed())
                FillValueDropdowns (false);
        }
    }
    else if (In (id, PB_PARAM_TAP_FUNCTION, kSwitchCount) || In (id, PB_PARAM_HOLD_FUNCTION, kSwitchCount))
    {
        const bool hold = id >= PB_PARAM_HOLD_FUNCTION;
        if (selected (SideControls (hold).function.get()))
        {
            SideStates (hold).function.Receive (value);
            ApplyFunction (hold);
        }
    }
    else if (In (id, PB_PARAM_TAP_DISPLAY, kSwitchCount) || In (id, PB_PARAM_HOLD_DISPLAY, kSwitchCount))
    {
        const bool hold = id >= PB_PARAM_HOLD_DISPLAY;
        if (selected (SideControls (hold).display.get()))
        {
            SideStates (hold).display.Receive (value);
            ApplyDisplayLabel (hold);
        }
    }
    else if (In (id, PB_PARAM_TAP_VALUES, kSwitchCount * kPbValueCount)
             || In (id, PB_PARAM_HOLD_VALUES, kSwitchCount * kPbValueCount))
    {
        const bool hold = id >= PB_PARAM_HOLD_VALUES;
        // Undoes kPbValueCount * n + k: the remainder is the value field, the quotient is the
        // switch across all layouts, and a second remainder gives the switch within its layout.
        const int offset = id - (hold ? PB_PARAM_HOLD_VALUES : PB_PARAM_TAP_VALUES);
        const int k = offset % kPbValueCount, sw = (offset / kPbValueCount) % kPbLayoutSwitchCount;
        // Only the value of the bound parameter: a late reply for the same
        // switch of another layout must not reach these drop-downs.
        if (selected (SideControls (hold).values[(size_t) k].get()))
        {
            auto& state = SideStates (hold).values[(size_t) k];
            // Kept before Receive overwrites it, because ApplyValue compares old and new to decide
            // whether dependent lists must be refilled.
            const int32_t old = state.current;
            state.Receive (value);
            ApplyValue (hold, k, old);
        }
        // The footswitch has its own copy of value 1, apart from the one behind the drop-downs. It
        // takes a reply only while its own request is open, so a value read just for the
        // drop-downs leaves it alone.
        auto& first = hold ? m_switches[(size_t) sw].holdValue1 : m_switches[(size_t) sw].tapValue1;
        if (k == 0 && first.pending)
        {
            first.Receive (value);
            if (first.Changed())
                m_reread = true; // the per-preset switch it names is read next
            UpdateFootswitchTexts (sw);
            UpdateRingColour (sw);
        }
    }
    else
        return false;
    return true;
}

bool PbSwitchEditor::OnEzIndex (int id, int32_t value)
{
    if (id == PB_PARAM_EZ_MODE)
    {
        m_ez.mode.Receive (value);
        if (m_ez.mode.Changed())
            m_reread = true; // the EZ state the pass reads only while EZ mode is on
        ApplyEzMode();
    }
    else if (id == PB_PARAM_EZ_DEVICE || id == PB_PARAM_EZ_SWITCH || id == PB_PARAM_EZ_DEVICE_COUNT
             || id == PB_PARAM_EZ_WINDOW_ID || In (id, PB_PARAM_EZ_SWITCH_COUNT, (int) m_ez.switchCount.size()))
    {
        // Picks the state by id so that all five kinds of field share one path. The last branch
        // needs no further check, as the condition above has already bounded the index.
        auto& state = id == PB_PARAM_EZ_DEVICE         ? m_ez.device
                      : id == PB_PARAM_EZ_SWITCH       ? m_ez.unitSwitch
                      : id == PB_PARAM_EZ_DEVICE_COUNT ? m_ez.deviceCount
                      : id == PB_PARAM_EZ_WINDOW_ID    ? m_ez.unitView
                                                       : m_ez.switchCount[(size_t) (id - PB_PARAM_EZ_SWITCH_COUNT)];
        state.Receive (value);
        // Applied at once: the unit's counters may not move again before the next 2232 reply.
        if (state.Changed() && IsEzMode())
        {
            // Comparing addresses identifies the field: only a new device makes another switch
            // count necessary.
            if (&state == &m_ez.device)
                m_reread = true; // its switch count is read next
            ApplyEzMode();
        }
    }
    else if (id == PB_PARAM_EZ_LAYOUT)
    {
        m_ez.unitLayout.Receive (value);
        ApplyEzMode();
    }
    else
        return false;
    return true;
}

void PbSwitchEditor::OnPresetSwitchIndex (int id, int32_t value)
{
    if (In (id, PP_PARAM_OVERRIDE, kSwitchCount))
    {
        // The override states cover the shown layout only, so the layout part of the id is
        // dropped.
        const int s = (id - PP_PARAM_OVERRIDE) % kPbLayoutSwitchCount;
        auto& overrideState = m_switches[(size_t) s].presetOverride;
        overrideState.Receive (value);
        // A new override brings its per-preset switch into the pass: read it next time, also
        // while the unit's change counters stand still.
        if (overrideState.Changed() && value >= 0)
            m_reread = true;
        if (overrideState.Changed())
        {
            UpdateFootswitchTexts (s);
            UpdateRingColour (s);
        }
        if (s == m_switch)
            ApplyOverrideNotes();
    }
    else if (In (id, PP_PARAM_RING_COLOUR, kPbPresetSwitchCount))
    {
        const int p = id - PP_PARAM_RING_COLOUR;
        m_presetSwitches[(size_t) p].ringColour.Receive (value);
        for (int s = 0; s < kPbLayoutSwitchCount; ++s)
        {
            const auto& sw = m_switches[(size_t) s];
            // The two ways of naming a per-preset switch count differently. For p = 4 a footswitch
            // is affected by an override of 4, or by the per-preset tap category with a value 1 of
            // 5.
            if (sw.presetOverride.current == p
                || (sw.tapCategory.current == kPbPerPresetCategory && sw.tapValue1.current == p + 1))
                UpdateRingColour (s);
        }
    }
}

void PbSwitchEditor::OnSpecialIndex (const PARAM_VALUE& reply, int32_t value)
{
    const int id = reply.paramId;
    if (reply.effectId == m_specialA.effectId && id == m_specialA.paramId)
    {
        m_arrangement.Receive (value);
        if (m_arrangement.Changed())
        {
            // After the buttons have been rearranged, the click on the selected footswitch is
            // replayed so that the selection is applied to the new arrangement. Only the first
            // toggled button is replayed.
            SetShowCount (m_showMode);
            for (auto& f : m_footswitches)
                if (f != nullptr && f->getToggleState())
                {
                    buttonClicked (f.get());
                    break;
                }
        }
    }
    if (reply.effectId == m_specialB.effectId && id == m_specialB.paramId)
    {
        m_ez.unitSwitch.Receive (value);
        if (m_ez.unitSwitch.Changed() && IsEzMode())
            ApplyEzMode();
    }
}

void PbSwitchEditor::OnParamValue (const PARAM_VALUE& reply)
{
    const int id = reply.paramId;
    // The value arrives as floating point here and is rounded, so that it can be compared with the
    // same integer constants as an index reply.
    const int32_t value = juce::roundToInt (reply.value);
    const auto& text = reply.displayText;

    if (reply.effectId == kPresetPbEffectId
        && (In (id, PP_PARAM_TAP_CATEGORY, kPbPresetSwitchCount) || In (id, PP_PARAM_TAP_FUNCTION, kPbPresetSwitchCount)))
    {
        // Relies on the function block lying above the category block, as the range test has
        // already excluded everything else.
        const bool function = id >= PP_PARAM_TAP_FUNCTION;
        const int p = id - (function ? PP_PARAM_TAP_FUNCTION : PP_PARAM_TAP_CATEGORY);
        auto& state = function ? m_presetSwitches[(size_t) p].tapFunction : m_presetSwitches[(size_t) p].tapCategory;
        state.Receive (value);
        state.text1 = text;
        // The category and function of a per-preset switch feed the ring colour of the
        // footswitches it overrides, so those rings are worked out again.
        for (int s = 0; s < kPbLayoutSwitchCount; ++s)
            if (m_switches[(size_t) s].presetOverride.current == p)
                UpdateRingColour (s);
    }
    else if (reply.effectId == kFootControllerEffectId)
    {
        if (In (id, PB_PARAM_LAYOUT_NAME, kPbLayoutCount * kPbLayoutNameLength))
        {
            // Every layout name takes kPbLayoutNameLength consecutive ids, so the division gives
            // the layout. All names are stored, but only the shown layout's name goes into the
            // edit field.
            const int layout = (id - PB_PARAM_LAYOUT_NAME) / kPbLayoutNameLength;
            auto& state = m_layoutNames[(size_t) layout];
            state.Receive (value);
            state.text1 = text;
            if (layout == m_layout && editLayoutName != nullptr)
                editLayoutName->SetValueText (text);
        }
        else if (In (id, PB_PARAM_MINI_TEXT, kPbLayoutSwitchCount))
        {
            const int s = id - PB_PARAM_MINI_TEXT;
            auto& state = m_switches[(size_t) s].miniText;
            state.Receive (value);
            // One reply holds both captions. They are unpacked from the raw text rather than the
            // display text: text1 goes to the tap label and text2 to the hold label.
            DecodeMiniDisplayTexts (reply.text, state.text1, state.text2);
            UpdateFootswitchTexts (s);
        }
        else if (In (id, PB_PARAM_TAP_TEXT, kSwitchCount * kPbCustomTextLength)
                 || In (id, PB_PARAM_HOLD_TEXT, kSwitchCount * kPbCustomTextLength))
        {
            const bool hold = id >= PB_PARAM_HOLD_TEXT;
            auto* dd = SideControls (hold).custom.get();
            // Text for another switch or layout has another first id and is ignored, so it cannot
            // replace the text on show.
            if (dd != nullptr && dd->m_paramId == id)
            {
                auto& state = SideStates (hold).customText;
                state.Receive (value);
                state.text1 = text;
                dd->m_numericText = text;
                dd->UpdateDisplayedText (text);
            }
        }
        else if (In (id, PB_PARAM_TAP_CATEGORY, kSwitchCount) || In (id, PB_PARAM_TAP_FUNCTION, kSwitchCount)
                 || In (id, PB_PARAM_HOLD_CATEGORY, kSwitchCount) || In (id, PB_PARAM_HOLD_FUNCTION, kSwitchCount))
        {
            // The remainder is taken from the raw id without subtracting a base. It gives the
            // switch only as long as all four bases are multiples of kPbLayoutSwitchCount.
            const int s = id % kPbLayoutSwitchCount;
            auto& sw = m_switches[(size_t) s];
            FIELD_STATE* state = In (id, PB_PARAM_TAP_CATEGORY, kSwitchCount)   ? &sw.tapCategory
                                 : In (id, PB_PARAM_TAP_FUNCTION, kSwitchCount) ? &sw.tapFunction
                                 : In (id, PB_PARAM_HOLD_CATEGORY, kSwitchCount) ? &sw.holdCategory
                                                                                  : &sw.holdFunction;
            state->Receive (value);
            // Only what changed is shown anew.
            if (state->Changed() || state->text1 != text)
            {
                state->text1 = text;
                // Another category can bring other function names, so the definition of the tap
                // function parameter is fetched again in the next pass.
                if (state == &sw.tapCategory && state->Changed() && value == kPbLooperCategory)
                    sw.rereadDefinition = true;
                if ((state == &sw.tapCategory || state == &sw.holdCategory) && state->Changed() && value == kPbPerPresetCategory)
                    m_reread = true; // its value 1 is read next
                UpdateFootswitchTexts (s);
                UpdateRingColour (s);
            }
        }
    }

    HandleFollowReply (reply, value);
    // The awaited reply serves as a confirmation: it is consumed once, and the next pass then
    // reads the forced fields again.
    if (m_pendingConfirmation.set && reply.effectId == m_pendingConfirmation.effectId
        && reply.paramId == m_pendingConfirmation.paramId)
    {
        m_pendingConfirmation.set = false;
        m_reread = true;
    }
}

void PbSwitchEditor::HandleFollowReply (const PARAM_VALUE& reply, int32_t value)
{
    // Following is suspended in EZ mode, matching the pass, which requests the follow parameters
    // only outside it.
    if (! m_follow || IsEzMode())
        return;
    for (bool views : { false, true })
        for (auto& t : views ? m_followViews : m_followLayouts)
            if (t.paramId >= 0 && t.effectId == reply.effectId && t.paramId == reply.paramId)
            {
                t.state.Receive (value);
                // Each expected echo swallows one reply, so the editor does not react to its own
                // change coming back. The value is still stored. Other replies select a layout or
                // view, which the unit counts from one: a value of 1 selects index 0.
                if (t.echoesToSkip > 0)
                    --t.echoesToSkip;
                else if (views)
                    SelectView (value - 1);
                else
                    SelectLayout (value - 1, false);
            }
}

void PbSwitchEditor::ApplyOverrideNotes()
{
    // Without a selected switch there is no override state to show, and the index below would be
    // negative.
    if (m_switch < 0)
        return;
    auto& state = m_switches[(size_t) m_switch].presetOverride;
    const int u = state.current;
    ShowSelected (ddOverride.get(), u);
    if (labelOverride != nullptr)
        labelOverride->setEnabled (u >= 0);
    if (ddOverride != nullptr && ddOverride->m_valueLabel != nullptr)
        ddOverride->m_valueLabel->setEnabled (u >= 0);
    if (labelOverrideHelp != nullptr)
        labelOverrideHelp->setText (u < 0 ? kHelpNoOverride : kHelpOverride, juce::dontSendNotification);
    for (auto* b : { btnOverrideEdit.get(), btnOverrideClear.get() })
        if (b != nullptr)
            b->setEnabled (u >= 0);
    // Dismissing the overlay lasts only until the override changes. While the same override keeps
    // being reported, a dismissed overlay is left as it is; a new override shows it again, and
    // losing the override hides it in either case. The flag must be reset before the visibility
    // test.
    if (state.Changed())
        m_overlayDismissed = false;
    if (labelPPOverlay != nullptr && ! (m_overlayDismissed && u >= 0))
        labelPPOverlay->setVisible (u >= 0);
}

void PbSwitchEditor::UpdateDefaultColour (int paramId, int32_t value)
{
    for (int i = 0; i < kPbDefaultColourCount; ++i)
        if (kPbDefaultColourParams[i] == paramId)
        {
            m_defaultColours[(size_t) i].Receive (value);
            // Any of the footswitches may take its ring colour from a default, so all of them are
            // updated, but only when the colour really changed.
            if (m_defaultColours[(size_t) i].Changed())
                for (int s = 0; s < kPbLayoutSwitchCount; ++s)
                    UpdateRingColour (s);
            return;
        }
}

//==============================================================================
pbparts::LIST_FILLERS PbSwitchEditor::ListFillers()
{
    pbparts::LIST_FILLERS fill;
    // Both callbacks capture this, so the returned object must not outlive the editor.
    fill.table = [this] (Z7DropDownCtrl* dd, const char* const* names, int count, int first, int current) {
        FillValueDropdown (dd, names, count, first, current);
    };
    fill.presets = [this] (Z7DropDownCtrl* dd, int current) { FillPresetDropdown (dd, current); };
    return fill;
}

void PbSwitchEditor::FillValueDropdowns (bool hold)
{
    // Until the first bank size reply the size is passed on as unknown, so that the state's
    // initial value is not mistaken for a real size.
    const auto bankSize = m_bankSize.replyCount > 0 ? std::optional<int> (m_bankSize.current) : std::nullopt;
    // A true result asks for another read, so the values behind the rebuilt drop-downs are
    // requested in the next pass.
    if (pbparts::FillFunctionLists (deviceManager, SideStates (hold), SideControls (hold), bankSize, ListFillers()))
        m_reread = true;
}

void PbSwitchEditor::ApplyFunction (bool hold)
{
    auto& states = SideStates (hold);
    auto& controls = SideControls (hold);
    ShowSelected (controls.function.get(), states.function.current);
    // The lists are rebuilt only for a new function, since refilling also closes an open picker.
    // The captions below are set for every reply.
    if (states.function.Changed())
        FillValueDropdowns (hold);
    pbparts::ShowValueCaptions (deviceManager, states, controls);
    auto* ppEdit = hold ? btnHoldPPEdit.get() : btnTapPPEdit.get();
    if (ppEdit != nullptr)
        ppEdit->setVisible (states.category.current == kPbPerPresetCategory);
}

void PbSwitchEditor::ApplyHoldCategory()
{
    ShowSelected (m_holdControls.category.get(), m_hold.category.current);
    if (m_hold.category.Changed())
        FillValueDropdowns (true);
}

void PbSwitchEditor::ApplyDisplayLabel (bool hold)
{
    pbparts::ShowDisplayChoice (SideControls (hold), SideStates (hold).display.current);
}

void PbSwitchEditor::ApplyValue (bool hold, int field, int32_t oldValue)
{
    auto& states = SideStates (hold);
    auto& controls = SideControls (hold);
    const int f = states.function.current;
    // For the effect category with functions 1 to 3, the other lists depend on the first value.
    // They are refilled only when that value differs from the old one, and before the selection is
    // shown.
    if (states.category.current == kPbEffectCategory && f >= 1 && f <= 3 && field == 0 && states.values[0].current != oldValue)
        pbparts::FillChannelLists (deviceManager, states, controls, ListFillers());
    ShowSelected (controls.values[(size_t) field].get(), states.values[(size_t) field].current);
}

void PbSwitchEditor::UpdateFootswitchTexts (int sw)
{
    auto* button = FindFootswitch (sw);
    // The reply handlers may call this for a switch that has no button on show; then only the
    // stored state is kept.
    if (button == nullptr || ! juce::isPositiveAndBelow (sw, kPbLayoutSwitchCount))
        return;
    const auto& s = m_switches[(size_t) sw];
    auto set = [] (ORNLabelComponent* label, const juce::String& text) {
        if (label != nullptr)
            label->setText (text, juce::dontSendNotification);
    };
    set (button->labelTap.get(), s.miniText.text1);
    set (button->labelHold.get(), s.miniText.text2);
    // An override counts from zero and is shown from one, so 2 reads "Override: PP# 3". Value 1
    // already counts from one and is printed unchanged further down: 3 reads "PP#3".
    set (button->labelOverride.get(), s.presetOverride.current >= 0
                                          ? juce::String::formatted ("Override: PP# %d", s.presetOverride.current + 1)
                                          : juce::String());
    set (button->labelTapCategory.get(), s.tapCategory.text1);
    set (button->labelTapFunction.get(), s.tapCategory.current == kPbPerPresetCategory
                                             ? juce::String::formatted ("PP#%d", s.tapValue1.current)
                                             : s.tapFunction.text1);
    set (button->labelHoldCategory.get(), s.holdCategory.text1);
    set (button->labelHoldFunction.get(), s.holdCategory.current == kPbPerPresetCategory
                                              ? juce::String::formatted ("PP#%d", s.holdValue1.current)
                                              : s.holdFunction.text1);
}

PbSwitchRules::RING_CONTEXT PbSwitchEditor::BuildRingContext() const
{
    PbSwitchRules::RING_CONTEXT context;
    // Categories without a matching default colour parameter keep this value.
    context.categoryDefault.fill (FS_COLOR_OFF);
    // m_defaultColours follows the order of kPbDefaultColourParams, not the category numbers, so
    // each category is matched through its parameter id. Categories that share a parameter get the
    // same colour.
    for (int c = 0; c < kPbCategoryCount; ++c)
        for (int i = 0; i < kPbDefaultColourCount; ++i)
            if (kPbDefaultColourParams[i] == GetDefaultColourParam (c))
                context.categoryDefault[(size_t) c] = m_defaultColours[(size_t) i].current;
    for (int p = 0; p < kPbPresetSwitchCount; ++p)
    {
        context.presetColour[(size_t) p] = m_presetSwitches[(size_t) p].ringColour.current;
        context.presetCategory[(size_t) p] = m_presetSwitches[(size_t) p].tapCategory.current;
        context.presetFunction[(size_t) p] = m_presetSwitches[(size_t) p].tapFunction.current;
    }
    return context;
}

void PbSwitchEditor::UpdateRingColour (int sw)
{
    if (! juce::isPositiveAndBelow (sw, kPbLayoutSwitchCount))
        return;
    const auto& s = m_switches[(size_t) sw];
    // The swatches change only with the selected switch's colour: their pictures are copies.
    if (sw == m_switch && (m_markedSwitch != sw || m_markedColour != s.ringColour.current))
    {
        m_markedSwitch = sw;
        m_markedColour = s.ringColour.current;
        auto* skin = m_services.skin;
        const auto* selection = skin != nullptr && m_selectionImage.isNotEmpty() ? skin->GetDrawable (m_selectionImage, false) : nullptr;
        auto mark = [&] (ORNPaintedButton* b, int value, const juce::Drawable* own) {
            if (b == nullptr)
                return;
            const bool on = value == s.ringColour.current;
            b->setToggleState (on, juce::dontSendNotification);
            // A chosen button shows the selection image in place of its own. Passing a null image
            // for the others removes an earlier mark.
            const auto* image = on ? selection : own;
            b->SetImages (image, image, image, m_selectionPlacement);
        };
        // The Default button is a captioned button: its toggle shows the choice, a mark would hide the caption.
        if (btnColorDefault != nullptr)
            btnColorDefault->setToggleState (s.ringColour.current == FS_COLOR_DEFAULT, juce::dontSendNotification);
        // Swatch colours count from one: the swatch at index 0 stands for colour 1.
        for (size_t i = 0; i < m_swatches.size(); ++i)
            mark (m_swatches[i].get(), (int) i + 1, nullptr);
        const auto* offImage = skin != nullptr && m_offImage.isNotEmpty() ? skin->GetDrawable (m_offImage, false) : nullptr;
        mark (btnColorOff.get(), FS_COLOR_OFF, offImage);
    }
    // Looked up only now, so that the swatches are updated even when the switch has no button on
    // show.
    auto* button = FindFootswitch (sw);
    if (button == nullptr)
        return;
    PbSwitchRules::RING_INPUT input;
    input.ownColour = s.ringColour.current;
    input.tapCategory = s.tapCategory.current;
    input.tapFunction = s.tapFunction.current;
    input.tapValue1 = s.tapValue1.current;
    input.presetOverride = s.presetOverride.current;
    const int colour = PbSwitchRules::ShownRingColour (input, BuildRingContext());
    // A colour without an entry in the image list, or a missing skin, leaves the present ring
    // image as it is.
    if (! juce::isPositiveAndBelow (colour, m_ringImageNames.size()) || m_services.skin == nullptr)
        return;
    const auto& name = m_ringImageNames[colour];
    // The name serves as the cache key: an unchanged ring does not fetch or set its drawable
    // again.
    if (name != button->GetRingImageName())
        button->SetRingImage (name, m_services.skin->GetDrawable (name, false));
}

void PbSwitchEditor::FillValueDropdown (Z7DropDownCtrl* dd, const char* const* names, int count, int first, int current)
{
    if (dd == nullptr)
        return;
    // An open picker would still offer the old entries, so it is closed before they are removed.
    dd->ClosePicker();
    dd->ClearItems();
    if (names != nullptr && count > 0)
    {
        dd->m_numericMode = 0;
        // Blank names are skipped without closing the gap, because an id must keep matching its
        // value on the unit. With first = 1 and the names "A", "" and "C", the items get the ids 1
        // and 3. The names are read explicitly as UTF-8.
        for (int i = 0; i < count; ++i)
            if (names[i] != nullptr && names[i][0] != 0)
                dd->AddItem (juce::String (i + 1), juce::String (juce::CharPointer_UTF8 (names[i])), first + i);
        dd->setTooltip (kListTooltip);
        dd->SetSelectedId (current, false);
    }
    else
    {
        // Without a name table the control becomes a number entry, so the value is stored and
        // displayed directly instead of being selected from a list.
        dd->m_numericMode = 1;
        dd->setTooltip (kEntryTooltip);
        dd->m_numericValue = current;
        dd->m_numericText = juce::String (current);
        dd->UpdateDisplayedText (dd->m_numericText);
    }
}

void PbSwitchEditor::ReadPresetNames (juce::StringArray& names) const
{
    if (deviceManager != nullptr)
        deviceManager->GetPresetNames (names, true);
}

void PbSwitchEditor::FillPresetDropdown (Z7DropDownCtrl* dd, int current)
{
    if (dd == nullptr)
        return;
    juce::StringArray names, numbers;
    ReadPresetNames (names);
    // The displayed numbers start at the configured first preset number, while the ids below are
    // positions from zero. The selection therefore does not depend on that numbering. Without a
    // device manager the names stay empty, and so does the list.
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
    // The items must be in place before the selection is set, as the current id is one of the
    // positions just added.
    dd->SetPickerItems (picker, numbers, names, ids, flags, -1);
    dd->SetSelectedId (current, false);
    dd->setTooltip (kListTooltip);
}
