// The editor's value traffic: what it asks the unit on each tick, under which
// limits, and what it does with each kind of reply.
#include "editor/EffectEditorContent.h"

#include "controls/OstraControlManager.h"
#include "controls/cab/VarioboxControl.h"
#include "controls/picker/PickerWindow.h"
#include "controls/widgets/Z7DropDownCtrl.h"
#include "controls/widgets/Z7GraphCtrl.h"
#include "controls/widgets/Z7MeterCtrl.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "model/BlockLibraryManager.h"
#include "model/EffectManager.h"
#include "model/EffectTypes.h"
#include "widgets/ORNLabelComponent.h"
#include "skin/TruncatedInt.h"

#include <cmath>
#include <cstring>

namespace
{
// A request may go out when none is pending or when the pending one is older than its timeout, so
// a lost reply delays the next request instead of stopping it. The unsigned subtraction gives the
// right age across a wrap of the clock: now 5 and requestTime 0xFFFFFFFB give 10 ms. A negative
// timeout counts as 0.
bool TrackerAllows (const REFRESH_TRACKER& t, juce::uint32 now)
{
    return ! t.pending || (juce::uint32) (now - t.requestTime) > (juce::uint32) juce::jmax (0, t.timeoutMs);
}

// Restarts the timeout from the moment of sending. The reply handlers set pending back to false;
// until then, or until the timeout has passed, TrackerAllows holds back the next request for the
// same item.
void Mark (REFRESH_TRACKER& t, juce::uint32 now)
{
    t.pending = true;
    t.requestTime = now;
}

/** Block types whose blocks have more than one channel. */
bool HasSeveralChannels (int32_t type)
{
    return type == 2 || (type >= 7 && type <= 26) || type == 28 || type == 31 || (type >= 33 && type <= 49) || type == 54;
}

// The position in this table becomes the value index that HandleValueReply stores for a note
// reply, so the order must stay: "D#" gives 3.
const char* const kNoteNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
} // namespace

//==============================================================================
bool EffectEditorContent::IsPolledParameter (int32_t blockType, uint16_t paramId)
{
    // The limits are inclusive: type 55 is polled for parameters 0 to 19, and 20 is left out.
    // Types without a case have no limit here and would even accept 0xFFFF, which is why
    // RefreshValues tests for that id itself.
    switch (blockType)
    {
        case 11: return paramId <= 105;
        case 55: return paramId <= 19;
        case 2: return paramId <= 129;
        case 51: return paramId <= 20;
        case 56: return paramId <= 6508;
        default: return true;
    }
}

int32_t EffectEditorContent::PollSubFunction (int32_t blockType, uint16_t paramId, bool isDropDown, int displayKind,
                                              bool modifierAttached)
{
    // The result selects the request: 27 asks for the index, 26 for the value, 0 sends nothing.
    // The rules for fixed block types come first, so for those types neither the kind of control
    // nor an attached modifier has a say.
    if (blockType == 3 && paramId == 0)
        return 27;
    // For type 1 the choice depends on the id alone: 96 gives 27, 133 gives 26, 134 gives 27 and
    // 1318 gives 26.
    if (blockType == 1)
        return paramId == 96 || (paramId >= 134 && paramId <= 901) || (paramId >= 1286 && paramId <= 1317) ? 27 : 26;
    // Parameter 256 still gives 27, while 257 gives 0. RefreshValues then sends no request and
    // leaves the control's tracker unmarked.
    if (blockType == 53)
        return paramId <= 256 ? 27 : 0;
    // What is left for 27 is a drop-down of display kind 1 with no modifier attached. Attaching a
    // modifier moves the same drop-down to 26 on its next poll.
    if ((blockType == 10 && paramId == 130) || ! isDropDown || displayKind != 1 || modifierAttached)
        return 26;
    return 27;
}

void EffectEditorContent::ConvertAnalyserPoints (const float* values, int count, int resolution, std::vector<float>& out)
{
    out.clear();
    if (values == nullptr || count <= 0)
        return;
    // The point count follows the analyser's resolution, but never beyond what the reply holds.
    const int wanted = resolution < 0 || resolution > 2 ? 128 : (32 << resolution);
    // Resolutions 0, 1 and 2 want 32, 64 and 128 points, and other values want 128. With
    // resolution 2 and a reply of 50 values, 50 points are produced, so the loop stays inside the
    // array.
    const int n = juce::jmin (wanted, count, 128);
    out.reserve ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        // Zero, negative and NaN inputs fail the comparison and take the floor of -110 dB, which
        // keeps them away from the logarithm.
        const float x = values[i];
        const float db = x > 0.0f ? 10.0f * std::log10 (x) : -110.0f;
        // The factor is 1/120, the width of the range from -110 to 10 dB, so the points lie
        // between 0 and 1. An input of 1 is 0 dB and becomes 110/120, about 0.917; an input of 10
        // or more reaches the top.
        out.push_back ((juce::jlimit (-110.0f, 10.0f, db) + 110.0f) * 0.008333334f);
    }
}

//==============================================================================
bool EffectEditorContent::IsSuspended()
{
    // Being suspended stops the periodic requests in RefreshFromDevice, while its status intake,
    // header update and reply handling go on. With no block shown there is nothing to poll.
    if (m_effectId == 0)
        return true;
    auto* host = m_context.host;
    if (host == nullptr)
        return false;
    // A visible dialog suspends polling unless it is the picker that this editor has open for a
    // cab, so the values go on being refreshed while the user tries cabs.
    if (auto* dialog = host->GetVisibleDialog())
        if (! (dialog == static_cast<juce::Component*> (m_context.picker) && m_cabPickerParam != 0xFFFF))
            return true;
    return host->IsQuickBuildVisible() || host->IsSwitchEditorVisible() || host->IsSceneManagerVisible();
}

void EffectEditorContent::RefreshFromDevice (juce::uint32 now, int outstandingRequests)
{
    // Kept for HandleValueReply, which has no count of its own when it decides whether there is
    // room for a forced graph poll.
    m_outstandingAtTick = outstandingRequests;
    auto* dm = m_context.deviceManager;

    // Status follow-up, suspended or not.
    bool valid = false;
    DEVICE_STATUS copy {};
    if (dm != nullptr)
    {
        // The lock covers just the validity check and the copy. The work below, which touches
        // widgets and the library, runs on the copy without holding up the owner of the status.
        const juce::ScopedLock sl (dm->statusLock);
        valid = dm->statusValid;
        if (valid)
            copy = dm->status;
    }
    if (valid)
    {
        const int32_t channel = ShownChannel();
        // The first valid status and a change of preset are treated alike: the library links are
        // dropped before RefreshBlockState reads them. m_status must be set by then too, because
        // RefreshBlockState ends in UpdateHeader, which builds the name labels from it.
        if (! m_snapshotTaken || copy.presetNumber != m_status.presetNumber)
        {
            if (m_context.blockLibrary != nullptr)
                m_context.blockLibrary->ClearEntryLinks();
            m_previousStatus = copy;
            m_status = copy;
            m_statusValid = true;
            RefreshBlockState();
            // Closes an editor still open on a name of the former preset and discards its text.
            // UpdateHeader further down in the same tick can then write the new name into the
            // label.
            HideLabelEditors();
        }
        else if (m_effectId != m_lastTickEffectId || channel != m_lastTickChannel)
        {
            // Within the same preset, a different block or channel needs another library link and
            // fresh values. ResetPageRequests moves the refresh times back, so the checks below
            // can poll in this very tick.
            m_status = copy;
            RefreshBlockState();
            ResetPageRequests();
        }
        // Holds the status of the tick before. After one of the two branches above, m_status
        // already equals the copy, so both end up the same and show no difference.
        m_previousStatus = m_status;
        m_status = copy;
        m_statusValid = true;
        m_snapshotTaken = true;
    }
    else if (m_snapshotTaken)
    {
        // Dropping the snapshot makes the next valid status count as the first one, even when it
        // has the same preset number.
        m_snapshotTaken = false;
        m_statusValid = false;
    }

    if (! IsSuspended() && configuration != nullptr)
    {
        const auto& timings = configuration->m_timings;
        const int32_t valuePeriod = timings[OstraGlobalConfiguration::statusIntakePeriod];
        const int32_t meterPeriod = timings[OstraGlobalConfiguration::refreshPeriodA];
        const int32_t modifierPeriod = timings[OstraGlobalConfiguration::refreshPeriodC];
        // A period of 0 or less turns this refresh off. With a period of 100, an age of 100 ms
        // still waits and 101 ms goes through. When too many requests are outstanding the time is
        // left as it was, so the refresh is tried again on the next tick.
        if (valuePeriod > 0 && (juce::uint32) (now - m_lastValueRefresh) > (juce::uint32) valuePeriod
            && outstandingRequests <= requestLimit)
        {
            m_lastValueRefresh = now;
            RefreshValues (now);
        }
        if (modifierPeriod > 0 && (juce::uint32) (now - m_lastModifierRefresh) > (juce::uint32) modifierPeriod
            && outstandingRequests <= requestLimit)
        {
            m_lastModifierRefresh = now;
            RefreshModifiers (now);
        }
        // Meters and graphs are not held back by the outstanding count, unlike the two refreshes
        // above; their trackers are what limits them.
        if (meterPeriod > 0 && (juce::uint32) (now - m_lastMeterRefresh) > (juce::uint32) meterPeriod)
        {
            m_lastMeterRefresh = now;
            RefreshMeters (now);
        }
    }

    // Recorded after the comparison above, so a block or channel changed between two ticks is
    // noticed on the next one.
    m_lastTickEffectId = m_effectId;
    m_lastTickChannel = ShownChannel();
    UpdateHeader();

    auto* host = m_context.host;
    const bool performShown = host != nullptr && host->HasPerformPanel() && host->IsPerformPanelVisible();
    // While the perform panel is visible the controls are locked, unless Shift is held. mouseDrag
    // relies on the same flag: a locked control can be dragged to the panel.
    const bool editable = ! performShown || juce::ModifierKeys::currentModifiers.isShiftDown();
    if (m_controlsEditable != (int) editable)
    {
        m_controlsEditable = (int) editable;
        for (auto& c : m_controls)
            if (c->m_editable != editable)
            {
                c->m_editable = editable;
                c->EditableChanged();
            }
    }
    if (m_labelPerformWarning != nullptr)
        m_labelPerformWarning->setVisible (performShown && m_effectId != 0);
    ProcessReplies();
}

void EffectEditorContent::RefreshValues (juce::uint32 now)
{
    // The header's type drop-down.
    if (auto* type = m_typeDropDown.get(); type != nullptr && type->m_paramId != 0xFFFF && m_effectId != 0
                                            && watchCounter.IsUpdateAllowed (type))
    {
        RequestParamValue (TargetEffect (type), type->m_paramId);
        Mark (type->m_valueRefresh, now);
    }

    // Block data, for blocks of more than one channel.
    if (m_effectId < 1024 && HasSeveralChannels (m_blockType)
        && watchCounter.CheckPending ((int16_t) m_effectId, &m_blockDataPending))
    {
        Mark (m_blockDataPending, now);
        RequestBlockData (m_effectId);
    }

    for (auto& e : m_extraBindings)
        if (watchCounter.IsUpdateAllowed (e.get()))
        {
            RequestParamValue (TargetEffect (e.get()), e->m_paramId);
            Mark (e->m_valueRefresh, now);
        }

    for (auto* b : RefreshedControls())
    {
        // A control may be bound to another block than the shown one, so both the request and the
        // type used for the polling rules follow its own target.
        const uint16_t effect = TargetEffect (b);
        const int32_t type = BlockTypeOf (effect);
        auto* secondary = b->m_altValue >= 0 ? b->GetAttachedParam() : nullptr;
        // The microphone pad is its own secondary: one tracker paces both of its
        // parameters, so both are let through together, before the first request
        // marks it (a unit that does not count changes would never be asked the second).
        const bool ownSecondary = secondary == b;
        const bool ownSecondaryAllowed = ownSecondary && watchCounter.IsUpdateAllowed (b);
        if (b->m_paramId != 0xFFFF && IsPolledParameter (type, b->m_paramId) && watchCounter.IsUpdateAllowed (b))
        {
            const bool isDropDown = dynamic_cast<ORNPaintedDropDown*> (GetControlComponent (b)) != nullptr;
            const auto sub = PollSubFunction (type, b->m_paramId, isDropDown, (int) b->m_displayType, b->m_modifierEnabled);
            if (sub != 0)
            {
                if (sub == 27)
                    RequestParamIndex (effect, b->m_paramId);
                else
                    RequestParamValue (effect, b->m_paramId);
                // Marked inside the branch that sent something; a parameter with sub-function 0
                // must not look as if a reply were due.
                Mark (b->m_valueRefresh, now);
            }
        }
        // The definition has its own tracker, so a slow definition reply does not hold back the
        // value request. OnParamDefinition frees it.
        if (b->m_layoutOption && TrackerAllows (b->m_definitionRefresh, now))
        {
            RequestParamDefinition (effect, b->m_paramId);
            Mark (b->m_definitionRefresh, now);
        }
        if (secondary != nullptr && (ownSecondary ? ownSecondaryAllowed : watchCounter.IsUpdateAllowed (secondary)))
        {
            // A pad's secondary in a Cabinet block is a position: asked with its text, like its primary.
            if (type == 11 && dynamic_cast<VarioboxControl*> (GetControlComponent (b)) != nullptr)
                RequestParamValue (effect, (uint16_t) b->m_altValue);
            else
                RequestParamIndex (effect, (uint16_t) b->m_altValue);
            Mark (secondary->m_valueRefresh, now);
        }
    }

    watchCounter.MarkAllSeen();
    RefreshWatchedParams();
}

void EffectEditorContent::RefreshModifiers (juce::uint32 now)
{
    // Uses m_secondRefresh, which OnModifierId clears when the modifier's id arrives, so value and
    // modifier requests of one control do not wait for each other.
    for (auto& c : m_controls)
        if (c->m_hasModifier && c->m_paramId != 0xFFFF && TrackerAllows (c->m_secondRefresh, now))
        {
            RequestFunction57 (TargetEffect (c.get()), c->m_paramId);
            Mark (c->m_secondRefresh, now);
        }
}

void EffectEditorContent::RefreshMeters (juce::uint32 now)
{
    // Meters share m_valueRefresh with RefreshValues. A meter whose value was already asked for
    // there is skipped here until the reply or the timeout.
    for (auto& c : m_controls)
        if (dynamic_cast<Z7MeterCtrl*> (GetControlComponent (c.get())) != nullptr && c->m_paramId != 0xFFFF
            && TrackerAllows (c->m_valueRefresh, now))
        {
            RequestParamFloat (m_effectId, c->m_paramId);
            Mark (c->m_valueRefresh, now);
        }
    PollGraphControls (false);
}

void EffectEditorContent::ResetPageRequests()
{
    m_blockDataPending.pending = false;
    // A zero time would still wait out one period after start-up; the refresh runs on the next tick.
    m_lastValueRefresh = m_lastMeterRefresh = m_lastModifierRefresh = Now() - 0x7FFFFFFFu;
    m_channelTypeNames.clear();
    m_graphRepoll = false;
    watchCounter.Clear();
    // A mode of -1 means the unit has not been asked yet. The answer is kept until SetConnected
    // sets -1 again, so another unit gets its own answer.
    if (m_trackerMode == -1 && deviceManager != nullptr && deviceManager->IsDeviceReady())
        m_trackerMode = deviceManager->SupportsFw107() ? 1 : 0;
    if (m_trackerMode == 1)
    {
        // Registers the effects behind the page's controls, the type drop-down, the extra bindings
        // and the shown block. The counter was cleared above, so effects of the former page are no
        // longer watched.
        auto add = [this] (ORNEffectParam* b) {
            if (b != nullptr && TargetEffect (b) != 0)
                watchCounter.Add ((int16_t) TargetEffect (b));
        };
        for (auto& c : m_controls)
            add (c.get());
        if (m_typeDropDown != nullptr && m_effectId != 0)
            add (m_typeDropDown.get());
        for (auto& e : m_extraBindings)
            add (e.get());
        if (m_effectId != 0)
            watchCounter.Add ((int16_t) m_effectId);
    }
}

void EffectEditorContent::PollGraphControls (bool force)
{
    // Per curve: trackers[0] paces the stamp request (its reply count holds the
    // last stamp), trackers[1] the cursor parameter's request.
    for (auto& c : m_controls)
    {
        auto* graph = dynamic_cast<Z7GraphCtrl*> (GetControlComponent (c.get()));
        if (graph == nullptr)
            continue;
        bool sent = false;
        for (int k = 0; k < 4; ++k)
        {
            auto& slot = graph->m_slots[(size_t) k];
            if (! slot.enabled)
                continue;
            // Curves that share a point count need one stamp request for the whole graph, because
            // OnGraphInfo then fetches each enabled curve. A forced poll also frees the trackers
            // of the curves it passes over.
            if (graph->m_sharedPointCount && sent)
            {
                if (force)
                    slot.trackers[0].pending = false;
                continue;
            }
            if (! graph->ClaimCurvePoll (k, Now(), force))
                continue;
            // This asks for the curve's stamp and not its points. The larger points request
            // follows in OnGraphInfo when the stamp has changed.
            RequestFunction34 (m_effectId, (uint16_t) k);
            sent = true;
        }
        for (int k = 0; k < 4; ++k)
        {
            auto& slot = graph->m_slots[(size_t) k];
            if (! slot.enabled || slot.markerXParam == 0xFFFF)
                continue;
            auto& cursor = slot.trackers[1];
            if (! TrackerAllows (cursor, Now()))
                continue;
            RequestParamFloat (m_effectId, (uint16_t) slot.markerXParam);
            Mark (cursor, Now());
        }
    }
}

//==============================================================================
// Replies
void EffectEditorContent::HandleValueReply (const PARAM_VALUE& reply, bool isFloat)
{
    // Works on a copy, because the index of some parameters is derived from the text or the value
    // before the reply is stored and shown.
    PARAM_VALUE v = reply;
    auto* dm = m_context.deviceManager;
    const int32_t channel = dm != nullptr ? dm->GetReplyChannel (v.effectId) : 0;
    bool textChanged = false;
    // Compares with the text stored so far, so it has to run before SetParamValue below. A
    // parameter with no stored value counts as changed.
    auto noteTextChange = [&] {
        PARAM_VALUE old;
        textChanged = effectManager == nullptr || ! effectManager->GetParamValue (v.effectId, v.paramId, channel, old)
                      || old.displayText != v.displayText;
    };
    switch (m_blockType)
    {
        case 11:
            // The index is taken from the number in the text: "12" gives 11. A text without digits
            // reads as 0 and gives -1.
            if (v.paramId >= 4 && v.paramId <= 7)
                v.valueIndex = v.displayText.retainCharacters ("0123456789").getIntValue() - 1;
            break;
        case 14:
            if (v.paramId == 59 || v.paramId == 60)
                noteTextChange();
            break;
        case 23:
            if (v.paramId == 107)
            {
                // Starts at -1 so that an unknown text selects no note. Whole names are compared,
                // so "C#" is not taken for "C".
                v.valueIndex = -1;
                for (int i = 0; i < 12; ++i)
                    if (v.displayText.trim() == kNoteNames[i])
                        v.valueIndex = i;
            }
            if ((v.paramId >= 64 && v.paramId <= 70) || v.paramId == 107)
                noteTextChange();
            break;
        case 50:
            if (v.paramId == 8 || v.paramId == 9 || v.paramId == 11 || v.paramId == 12)
                v.valueIndex = TruncatedInt32 (v.value);
            break;
        default:
            break;
    }
    if (effectManager != nullptr)
        effectManager->SetParamValue (channel, v);
    ApplyValueToControls (nullptr, v);

    // A reply can change which variant of the page fits. It is checked for the shown block and for
    // the header's type, the variant parameter and the ids named by the layout, after the new
    // value is stored.
    bool watched = v.effectId == m_effectId && (v.paramId == m_headerTypeParam || v.paramId == m_variantParam);
    if (! watched && m_layout != nullptr && v.effectId == m_effectId)
        watched = std::find (m_layout->m_parameterIds.begin(), m_layout->m_parameterIds.end(), (int16_t) v.paramId)
                  != m_layout->m_parameterIds.end();
    if (watched && m_effectId != 0)
        SelectPageVariant();
    if (textChanged)
        RefreshDropDownLists (v.paramId);

    if (isFloat)
        for (auto& c : m_controls)
            if (auto* graph = dynamic_cast<Z7GraphCtrl*> (GetControlComponent (c.get())))
                for (int k = 0; k < 4; ++k)
                {
                    auto& slot = graph->m_slots[(size_t) k];
                    if (slot.enabled && slot.markerXParam == (int) v.paramId)
                    {
                        // The curve's cursor shows once the unit has said where it stands.
                        slot.trackers[1].pending = false;
                        graph->SetMarkerVisible (k, true);
                        graph->SetMarkerPosition (k, v.value);
                        graph->repaint();
                    }
                }
    // The flag is set by HandleControlNotice after an edit. The forced poll waits for a value
    // reply at a time when few requests are outstanding; otherwise the flag stays set for a later
    // reply.
    if (m_graphRepoll && m_outstandingAtTick <= requestLimit)
    {
        m_graphRepoll = false;
        PollGraphControls (true);
    }
}

void EffectEditorContent::OnParamValue (const PARAM_VALUE& value) { HandleValueReply (value, false); }
void EffectEditorContent::OnParamIndex (const PARAM_VALUE& value) { HandleValueReply (value, false); }
void EffectEditorContent::OnParamFloat (const PARAM_VALUE& value) { HandleValueReply (value, true); }

void EffectEditorContent::OnGraphInfo (juce::uint32 effectId, juce::uint32 curve, int32_t stamp)
{
    juce::ignoreUnused (effectId);
    juce::Array<Z7GraphCtrl*> graphs;
    CollectGraphControls ((int) curve, graphs);
    bool changed = false;
    // Each graph must take the stamp, so the loop goes on after the first change. Stopping early
    // would leave the other graphs with the old stamp.
    for (auto* g : graphs)
        if (g->TakeCurveInfo ((int) curve, stamp))
            changed = true;
    if (! changed || graphs.isEmpty())
        return;
    // The first graph decides for the group: with a shared point count its enabled curves are all
    // fetched, otherwise just the curve that was reported.
    if (graphs.getFirst()->m_sharedPointCount)
    {
        for (int k = 0; k < 4; ++k)
            if (graphs.getFirst()->m_slots[(size_t) k].enabled)
                RequestGraphCurve (m_effectId, k);
    }
    else
    {
        RequestGraphCurve (m_effectId, (int) curve);
    }
}

void EffectEditorContent::OnGraphCurve (juce::uint32 effectId, juce::uint32 curve, const float* values, int count)
{
    juce::ignoreUnused (effectId);
    juce::Array<Z7GraphCtrl*> graphs;
    CollectGraphControls ((int) curve, graphs);
    if (graphs.isEmpty())
        return;
    std::vector<float> points;
    if (m_blockType == 52)
    {
        // The analyser reports levels: converted once for every graph of the curve.
        PARAM_VALUE resolution;
        const int r = effectManager != nullptr && effectManager->GetParamValue (m_effectId, 1, ShownChannel(), resolution)
                          ? resolution.valueIndex
                          : 0;
        ConvertAnalyserPoints (values, count, r, points);
    }
    else if (values != nullptr && count > 0)
    {
        // At most 128 points are copied. An empty reply leaves the vector empty, and the graphs
        // below are given zero points.
        points.assign (values, values + juce::jmin (count, 128));
    }
    for (auto* g : graphs)
    {
        g->SetCurvePoints ((int) curve, points.data(), (int) points.size());
        ApplyControllingVisibility (g);
    }
}

void EffectEditorContent::OnModifierId (juce::uint32 effectId, juce::uint32 paramId, int32_t modifierId)
{
    auto* b = FindControl ((uint16_t) effectId, (uint16_t) paramId);
    if (b == nullptr)
        return;
    // An id of 0 means that no modifier is attached. The control is told on a change alone,
    // although the tracker is freed on each reply.
    const bool attached = modifierId != 0;
    if (b->m_modifierEnabled != attached)
    {
        b->m_modifierEnabled = attached;
        b->ModifierEnabledChanged();
    }
    b->m_secondRefresh.pending = false;
}

void EffectEditorContent::OnParamDefinition (uint16_t effectId, uint16_t paramId)
{
    auto* b = FindControl (effectId, paramId);
    if (b == nullptr)
        return;
    PARAM_DEFINITION_SNAPSHOT def;
    // The control is touched when its range differs. The new limits are stored before RangeChanged
    // and before the lists are rebuilt, so both work with the new range.
    if (effectManager != nullptr && effectManager->CopyParamDefinition (effectId, paramId, def)
        && (def.minimum != b->m_rangeMin || def.maximum != b->m_rangeMax))
    {
        b->m_rangeMin = def.minimum;
        b->m_rangeMax = def.maximum;
        b->RangeChanged();
        RefreshDropDownLists (paramId);
    }
    b->m_definitionRefresh.pending = false;
}

void EffectEditorContent::OnBlockData (uint16_t blockId, const BLOCK_DUMP& dump, const juce::MemoryBlock&)
{
    juce::ignoreUnused (blockId);
    m_blockDataPending.pending = false;
    // Cleared before the checks below, so a reply that cannot be used leaves no names of another
    // block or type behind.
    m_channelTypeNames.clear();
    if (m_effectId == 0 || m_effectId >= 1024)
        return;
    // Types 14 and 15 use a fixed parameter here in place of the one in the type table. A result
    // of -1 means the block has no type to name.
    int32_t typeParam = -1;
    if (m_blockType == 14)
        typeParam = 114;
    else if (m_blockType == 15)
        typeParam = 90;
    else if (const auto* info = GetEffectTypeInfo (m_blockType))
        typeParam = info->typeParam;
    if (typeParam < 0 || effectManager == nullptr || m_context.deviceManager == nullptr)
        return;
    PARAM_DEFINITION_SNAPSHOT def;
    if (! effectManager->CopyParamDefinition (m_effectId, (uint16_t) typeParam, def))
        return;
    BLOCK_INFO info {};
    if (! m_context.deviceManager->GetBlockInfo (m_effectId, info))
        return;
    // Six header words, then each channel's record of k words; a channel's
    // type value is the first word of its record. Words the reply does not
    // hold are skipped.
    const int k = juce::jmax (0, info.paramCount);
    for (int j = 0; j < juce::jlimit (0, 6, info.channelCount); ++j)
    {
        // With 50 words per record, channel 2 starts at 6 + 2 * 50 = 106. The 64-bit arithmetic
        // keeps a large count from overflowing before the comparison with the size.
        const int64_t at = 6 + (int64_t) j * k;
        if (at >= dump.words.size())
            break;
        // The low 16 bits are read as a signed number, so 0xFFFF becomes -1 and is refused by the
        // range check below instead of naming a far entry.
        const auto index = (int32_t) (int16_t) (uint16_t) dump.words[(int) at];
        if (juce::isPositiveAndBelow (index, def.valueNames.size()))
            m_channelTypeNames.add (def.valueNames[index]);
    }
}
