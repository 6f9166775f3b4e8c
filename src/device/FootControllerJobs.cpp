#include "device/FootControllerJobs.h"

#include "device/JobsInternal.h"

#include "device/FootControllerMap.h"
#include "device/OstraDeviceManager.h"
#include "link/GenericRequest.h"

namespace
{
constexpr int32_t kWrite = GENERIC_SET_PARAM;              // 9: the value as a float
constexpr int32_t kReset = GENERIC_SET_PARAM_DOUBLE_CLICK; // 15: the unit's reset value

bool IsLayout (int32_t layout) noexcept { return juce::isPositiveAndBelow (layout, kPbLayoutCount); }
bool IsLayoutSwitch (int32_t sw) noexcept { return juce::isPositiveAndBelow (sw, kPbLayoutSwitchCount); }
bool IsPresetSwitch (int32_t p) noexcept { return juce::isPositiveAndBelow (p, kPbPresetSwitchCount); }

/** Sends the writes in order while each one before it completed and the
    thread is not asked to exit; true when every one completed. */
bool WriteChain (DeviceManagerThread& t, const std::vector<PB_PARAM_STEP>& steps)
{
    for (auto& step : steps)
        if (t.threadShouldExit() || ! t.SendParamAndWait (step.effectId, step.paramId, step.subFunction, (float) step.value))
            return false;
    return true;
}

/** One write; false when it did not complete or the thread is asked to exit. */
bool WriteOne (DeviceManagerThread& t, uint16_t effectId, int32_t paramId, int32_t subFunction, int32_t value)
{
    return paramId >= 0 && ! t.threadShouldExit() && t.SendParamAndWait (effectId, (uint16_t) paramId, subFunction, (float) value);
}

/** Reads one function as the copy jobs do. `record` ends valid once every
    required read succeeded; a walk cut short by the exit request leaves it
    cleared. True only when every read, the links' too, succeeded. */
bool ReadFunction (DeviceManagerThread& t, const PB_FUNCTION_MAP& map, PB_LINKS links, PB_FUNCTION& record)
{
    PB_FUNCTION_READER reader (map, links);
    bool everyRead = true;

    while (auto* step = reader.Next())
    {
        if (t.threadShouldExit())
        {
            record.Clear();
            return false;
        }

        bool ok;
        int32_t value = 0;
        juce::String text;
        if (step->subFunction == GENERIC_GET_VALUE_WITH_TEXT)
        {
            float unused;
            ok = t.GetParamValue (map.effectId, step->paramId, unused, text);
        }
        else
        {
            ok = t.GetParamIndex (map.effectId, step->paramId, value);
        }

        if (ok)
            reader.Succeeded ((uint32_t) value, text);
        else
            reader.Failed();
        everyRead = everyRead && ok;
    }

    record = reader.GetRecord();
    return everyRead && record.valid;
}

/** The override of a layout switch; false when it could not be read. */
bool ReadOverride (DeviceManagerThread& t, int32_t layout, int32_t sw, int32_t& value)
{
    value = PB_SWITCH::kNoOverride;
    const auto paramId = GetSwitchOverrideParamId (layout, sw);
    int32_t raw = 0;
    if (paramId < 0 || t.threadShouldExit() || ! t.GetParamIndex (kPresetPbEffectId, (uint16_t) paramId, raw))
        return false;
    value = SignExtend16 ((uint32_t) raw);
    return true;
}

/** Reads a whole layout switch; true only when every read succeeded. */
bool ReadLayoutSwitch (DeviceManagerThread& t, int32_t layout, int32_t sw, PB_LINKS links, PB_SWITCH& record)
{
    record.Clear();
    PB_FUNCTION_MAP tap, hold;
    if (! GetLayoutSwitchMap (layout, sw, false, tap) || ! GetLayoutSwitchMap (layout, sw, true, hold))
        return false;

    const bool tapOk = ReadFunction (t, tap, links, record.tap);
    const bool holdOk = ReadFunction (t, hold, links, record.hold);
    const bool overrideOk = ReadOverride (t, layout, sw, record.presetOverride);
    return tapOk && holdOk && overrideOk;
}

/** Writes a whole layout switch; true only when every write completed. */
bool WriteLayoutSwitch (DeviceManagerThread& t, int32_t layout, int32_t sw, const PB_SWITCH& record)
{
    const bool tapOk = t.WriteSwitchFunction (layout, sw, false, record.tap);
    const bool holdOk = t.WriteSwitchFunction (layout, sw, true, record.hold);
    const bool overrideOk = t.WriteSwitchOverride (layout, sw, record.presetOverride);
    return tapOk && holdOk && overrideOk;
}

/** The groups in which a switch clear goes: the three numbers, the text, the
    values, the ring colour. */
int ClearGroupOf (PB_FIELD field) noexcept
{
    switch (field)
    {
        case PB_FIELD_TEXT:        return 1;
        case PB_FIELD_VALUE:       return 2;
        case PB_FIELD_RING_COLOUR: return 3;
        case PB_FIELD_CATEGORY:
        case PB_FIELD_FUNCTION:
        case PB_FIELD_DISPLAY_MODE:
        case PB_FIELD_LAYOUT_LINK:
        case PB_FIELD_VIEW_LINK:   break;
    }
    return 0;
}

//==============================================================================
// Job bodies. Jobs 20 to 22 take the switch in the low half of the argument
// and the layout in the high half.

int32_t SwitchOf (juce::uint32 argument) noexcept { return (int32_t) (argument & 0xFFFFu); }
int32_t LayoutOf (juce::uint32 argument) noexcept { return (int32_t) (argument >> 16); }

bool CopySwitchJob (DeviceManagerThread& t, juce::uint32 argument)
{
    const auto layout = LayoutOf (argument), sw = SwitchOf (argument);
    if (! IsLayout (layout) || ! IsLayoutSwitch (sw))
        return false;

    auto& work = t.m_switchRecord;
    t.ReadSwitchFunction (layout, sw, false, work.tap);
    t.ReadSwitchFunction (layout, sw, true, work.hold);
    work.presetOverride = t.ReadSwitchOverride (layout, sw);

    t.m_switchList.Clear();
    t.m_switchList.Add (work);
    return work.tap.valid && work.hold.valid;
}

bool PasteSwitchJob (DeviceManagerThread& t, juce::uint32 argument)
{
    if (t.m_switchList.IsEmpty())
        return true; // nothing to paste, nothing sent

    const auto layout = LayoutOf (argument), sw = SwitchOf (argument);
    t.m_switchRecord = t.m_switchList.GetEntry (0);
    return WriteLayoutSwitch (t, layout, sw, t.m_switchRecord);
}

bool ClearSwitchJob (DeviceManagerThread& t, juce::uint32 argument)
{
    return t.ClearSwitch (LayoutOf (argument), SwitchOf (argument));
}

/** Job 23. Nothing is written unless every read of the switches it needs
    succeeded: a move would otherwise clear a switch it never copied, a swap
    overwrite a switch it could not keep. The source of a move is cleared,
    and the first switch of a swap overwritten, only once its content has
    reached the other switch. */
bool SwapSwitchJob (DeviceManagerThread& t, juce::uint32 argument)
{
    if (argument > kSwitchSwapArgumentLimit)
        return false;

    const auto layout = (int32_t) (argument >> 24);
    const auto first = (int32_t) ((argument >> 16) & 0xFFu);
    const auto second = (int32_t) ((argument >> 8) & 0xFFu);
    const auto mode = (int32_t) (argument & 0xFFu);
    const auto links = PbLinksFor (t.UsesLayoutViewLinks());

    PB_SWITCH source;
    if (! ReadLayoutSwitch (t, layout, first, links, source))
        return false;

    switch (mode)
    {
        case PB_SWAP_MODE_COPY:
            return IsLayoutSwitch (second) && WriteLayoutSwitch (t, layout, second, source);

        case PB_SWAP_MODE_MOVE:
            if (! IsLayoutSwitch (second) || ! WriteLayoutSwitch (t, layout, second, source))
                return false;
        {
            const bool cleared = t.ClearSwitch (layout, first);
            return t.WriteSwitchOverride (layout, first, PB_SWITCH::kNoOverride) && cleared;
        }

        case PB_SWAP_MODE_SWAP:
        {
            PB_SWITCH other;
            if (! ReadLayoutSwitch (t, layout, second, links, other))
                return false;
            if (! WriteLayoutSwitch (t, layout, second, source))
                return false;
            return WriteLayoutSwitch (t, layout, first, other);
        }

        default:
            return true; // the read was all
    }
}

/** A layout whose name could not be read is left out; the copy still ends
    with the layouts it did read, so that an export or a paste waiting for
    its end is never left hanging. */
bool CopyLayoutJob (DeviceManagerThread& t, juce::uint32 argument)
{
    t.CopyLayout ((int32_t) argument);
    return IsLayout ((int32_t) argument);
}

bool PasteLayoutJob (DeviceManagerThread& t, juce::uint32 argument)
{
    t.PasteLayout ((int32_t) argument);
    return true;
}

bool ClearLayoutJob (DeviceManagerThread& t, juce::uint32 argument)
{
    t.ClearLayout ((int32_t) argument);
    return IsLayout ((int32_t) argument);
}

bool CopyPresetSwitchJob (DeviceManagerThread& t, juce::uint32 argument)
{
    const auto p = (int32_t) argument;
    if (! IsPresetSwitch (p))
        return false;

    // A function that could not be read stays invalid in its place (a paste
    // leaves that switch alone); the copy goes on with the next switch.
    PB_SWITCH record; // its override is not used
    t.ReadPresetSwitchFunction (p, false, record.tap);
    t.ReadPresetSwitchFunction (p, true, record.hold);
    t.m_switchList.Add (record);
    return true;
}

bool PastePresetSwitchJob (DeviceManagerThread& t, juce::uint32 argument)
{
    t.PastePresetSwitches ((int32_t) argument);
    return true;
}

bool ClearPresetSwitchJob (DeviceManagerThread& t, juce::uint32 argument)
{
    return t.ClearPresetSwitch ((int32_t) argument);
}

bool UnlinkJob (DeviceManagerThread& t, juce::uint32)
{
    return t.UnlinkAllGlobalBlocks();
}
} // namespace

void RegisterFootControllerJobs()
{
    jobs::OfferJob (DEVICE_JOB_SWITCH_COPY, CopySwitchJob);
    jobs::OfferJob (DEVICE_JOB_SWITCH_PASTE, PasteSwitchJob);
    jobs::OfferJob (DEVICE_JOB_SWITCH_CLEAR, ClearSwitchJob);
    jobs::OfferJob (DEVICE_JOB_SWITCH_SWAP, SwapSwitchJob);
    jobs::OfferJob (DEVICE_JOB_LAYOUT_COPY, CopyLayoutJob);
    jobs::OfferJob (DEVICE_JOB_LAYOUT_PASTE, PasteLayoutJob);
    jobs::OfferJob (DEVICE_JOB_LAYOUT_CLEAR, ClearLayoutJob);
    jobs::OfferJob (DEVICE_JOB_PRESET_SWITCH_COPY, CopyPresetSwitchJob);
    jobs::OfferJob (DEVICE_JOB_PRESET_SWITCH_PASTE, PastePresetSwitchJob);
    jobs::OfferJob (DEVICE_JOB_PRESET_SWITCH_CLEAR, ClearPresetSwitchJob);
    jobs::OfferJob (DEVICE_JOB_GLOBAL_UNLINK_ALL, UnlinkJob);
}

//==============================================================================
bool DeviceManagerThread::UsesLayoutViewLinks()
{
    juce::String reason;
    return m_deviceManager != nullptr && m_deviceManager->CheckLayoutViewLinks (reason);
}

void DeviceManagerThread::ReadSwitchFunction (int32_t layout, int32_t sw, bool hold, PB_FUNCTION& out)
{
    out.Clear();
    PB_FUNCTION_MAP map;
    if (GetLayoutSwitchMap (layout, sw, hold, map))
        ReadFunction (*this, map, PbLinksFor (UsesLayoutViewLinks()), out);
}

bool DeviceManagerThread::WriteSwitchFunction (int32_t layout, int32_t sw, bool hold, const PB_FUNCTION& record)
{
    PB_FUNCTION_MAP map;
    if (! record.valid || threadShouldExit() || ! GetLayoutSwitchMap (layout, sw, hold, map))
        return false;
    return WriteChain (*this, GetFunctionWriteSteps (record, map, PbLinksFor (UsesLayoutViewLinks())));
}

int32_t DeviceManagerThread::ReadSwitchOverride (int32_t layout, int32_t sw)
{
    int32_t value;
    ReadOverride (*this, layout, sw, value);
    return value;
}

bool DeviceManagerThread::WriteSwitchOverride (int32_t layout, int32_t sw, int32_t value)
{
    const auto paramId = GetSwitchOverrideParamId (layout, sw);
    return paramId >= 0 && SendParamAndWait (kPresetPbEffectId, (uint16_t) paramId, kWrite, (float) value);
}

bool DeviceManagerThread::ClearSwitch (int32_t layout, int32_t sw)
{
    PB_FUNCTION_MAP tap, hold;
    if (! GetLayoutSwitchMap (layout, sw, false, tap) || ! GetLayoutSwitchMap (layout, sw, true, hold))
        return false;

    // Group by group, each only while the last write of the one before
    // completed; within a group every position is written.
    bool everyWrite = ! threadShouldExit();
    if (everyWrite)
    {
        auto steps = GetFunctionClearSteps (tap);
        const auto holdSteps = GetFunctionClearSteps (hold);
        steps.insert (steps.end(), holdSteps.begin(), holdSteps.end());

        bool lastWrite = true;
        for (size_t i = 0; i < steps.size(); ++i)
        {
            const bool groupStart = i == 0 || ClearGroupOf (steps[i].field) != ClearGroupOf (steps[i - 1].field);
            if ((groupStart && ! lastWrite) || threadShouldExit())
            {
                everyWrite = false;
                break;
            }
            lastWrite = SendParamAndWait (steps[i].effectId, steps[i].paramId, steps[i].subFunction, (float) steps[i].value);
            everyWrite = everyWrite && lastWrite;
        }
    }

    // The override goes back to none in every case.
    WriteSwitchOverride (layout, sw, PB_SWITCH::kNoOverride);

    if (! everyWrite || threadShouldExit())
        return false;

    const bool viewLinks = UsesLayoutViewLinks();
    bool linksDone = true;
    for (int j = 0; j < kPbLinkCount; ++j)
    {
        for (auto* map : { &tap, &hold })
        {
            linksDone = WriteOne (*this, kFootControllerEffectId, map->layoutLinks[j], kWrite, 0) && linksDone;
            if (viewLinks)
                linksDone = WriteOne (*this, kFootControllerEffectId, map->viewLinks[j], kWrite, 0) && linksDone;
            if (threadShouldExit())
                return false;
        }
    }
    return linksDone;
}

void DeviceManagerThread::CopyLayout (int32_t layout)
{
    SetProgressText ("Copying layout...");
    if (! IsLayout (layout))
        return;

    PB_LAYOUT record;
    float unused;
    const bool named = ! threadShouldExit()
                       && GetParamValue (kFootControllerEffectId, (uint16_t) GetLayoutNameParamId (layout), unused, record.name);

    for (int sw = 0; sw < kPbLayoutSwitchCount && ! threadShouldExit(); ++sw)
    {
        auto& entry = record.switches[sw];
        ReadSwitchFunction (layout, sw, false, entry.tap);
        ReadSwitchFunction (layout, sw, true, entry.hold);
        entry.presetOverride = ReadSwitchOverride (layout, sw);
    }

    // A layout cut short by the exit request is left out as well: pasted,
    // it would reset the overrides of the switches it never read.
    if (! named || threadShouldExit())
        return;

    record.valid = true;
    m_layoutList.Add (record);
}

void DeviceManagerThread::PasteLayout (int32_t firstTarget)
{
    SetProgressText ("Pasting layout...");
    if (m_layoutList.IsEmpty() || threadShouldExit())
        return;

    auto target = IsLayout (firstTarget) ? firstTarget : 0;
    bool nameWritesFail = false;

    for (auto& layout : m_layoutList)
    {
        if (threadShouldExit() || target >= kPbLayoutCount)
            break;

        if (layout.valid)
        {
            if (! nameWritesFail)
                nameWritesFail = ! WriteChain (*this, GetLayoutNameWriteSteps (target, layout.name));

            for (int sw = 0; sw < kPbLayoutSwitchCount && ! threadShouldExit(); ++sw)
                WriteLayoutSwitch (*this, target, sw, layout.switches[sw]);
        }
        ++target;
    }
}

void DeviceManagerThread::ClearLayout (int32_t layout)
{
    SetProgressText ("Clearing layout...");
    if (! IsLayout (layout))
        return;

    for (int i = 0; i < kPbLayoutNameLength; ++i)
        if (! threadShouldExit())
            WriteOne (*this, kFootControllerEffectId, GetLayoutNameParamId (layout, i), kReset, 0);

    const bool viewLinks = UsesLayoutViewLinks();
    for (int sw = 0; sw < kPbLayoutSwitchCount && ! threadShouldExit(); ++sw)
    {
        ClearSwitch (layout, sw);
        WriteOne (*this, kPresetPbEffectId, GetSwitchOverrideParamId (layout, sw), kWrite, PB_SWITCH::kNoOverride);

        PB_FUNCTION_MAP tap, hold;
        GetLayoutSwitchMap (layout, sw, false, tap);
        GetLayoutSwitchMap (layout, sw, true, hold);
        for (int j = 0; j < kPbLinkCount && ! threadShouldExit(); ++j)
        {
            for (auto* map : { &tap, &hold })
            {
                WriteOne (*this, kFootControllerEffectId, map->layoutLinks[j], kWrite, 0);
                if (viewLinks)
                    WriteOne (*this, kFootControllerEffectId, map->viewLinks[j], kWrite, 0);
            }
        }
    }
}

void DeviceManagerThread::ReadPresetSwitchFunction (int32_t presetSwitch, bool hold, PB_FUNCTION& out)
{
    out.Clear();
    PB_FUNCTION_MAP map;
    if (GetPresetSwitchMap (presetSwitch, hold, map))
        ReadFunction (*this, map, PB_LINKS_NONE, out);
}

bool DeviceManagerThread::WritePresetSwitchFunction (int32_t presetSwitch, bool hold, const PB_FUNCTION& record)
{
    PB_FUNCTION_MAP map;
    if (! record.valid || threadShouldExit() || ! GetPresetSwitchMap (presetSwitch, hold, map))
        return false;
    return WriteChain (*this, GetFunctionWriteSteps (record, map, PB_LINKS_NONE));
}

void DeviceManagerThread::PastePresetSwitches (int32_t firstTarget)
{
    SetProgressText ("Pasting switch...");

    // A first target outside 0..23 (-1: no switch chosen) pastes from switch 0;
    // taken as an offset it would land entries on other switches' fields.
    const auto offset = IsPresetSwitch (firstTarget) ? firstTarget : 0;

    for (int i = 0; i < m_switchList.GetCount(); ++i)
    {
        const auto target = offset + i;
        if (target >= kPbPresetSwitchCount || threadShouldExit())
            break;

        const auto* record = m_switchList.Get (i);
        WritePresetSwitchFunction (target, false, record->tap);
        WritePresetSwitchFunction (target, true, record->hold);
    }
}

bool DeviceManagerThread::ClearPresetSwitch (int32_t presetSwitch)
{
    if (! IsPresetSwitch (presetSwitch))
        return false;
    SetProgressText ("Clearing switch " + juce::String (presetSwitch + 1) + "...");

    PB_FUNCTION_MAP tap, hold;
    GetPresetSwitchMap (presetSwitch, false, tap);
    GetPresetSwitchMap (presetSwitch, true, hold);

    auto steps = GetFunctionClearSteps (tap);
    const auto holdSteps = GetFunctionClearSteps (hold);
    steps.insert (steps.end(), holdSteps.begin(), holdSteps.end());

    const bool viewLinks = UsesLayoutViewLinks();
    for (int j = 0; j < kPbLinkCount; ++j)
    {
        for (auto* map : { &tap, &hold })
            steps.push_back ({ PB_FIELD_LAYOUT_LINK, j, kPresetPbEffectId, (uint16_t) map->layoutLinks[j], kReset, 0, true });
        if (viewLinks)
            for (auto* map : { &tap, &hold })
                steps.push_back ({ PB_FIELD_VIEW_LINK, j, kPresetPbEffectId, (uint16_t) map->viewLinks[j], kReset, 0, true });
    }
    return WriteChain (*this, steps);
}

bool DeviceManagerThread::UnlinkAllGlobalBlocks()
{
    if (! RequestStatus (true) || threadShouldExit())
        return false;

    uint32_t cells[48];
    {
        const juce::ScopedLock sl (m_statusLock);
        std::copy (std::begin (m_status.cells), std::end (m_status.cells), cells);
    }

    const auto readLink = GetModelSubFunction (SUBFUNCTION_LINK_READ, m_codec.m_modelId);
    const auto writeLink = GetModelSubFunction (SUBFUNCTION_LINK_WRITE, m_codec.m_modelId);
    const auto& reply = m_genericRecord->reply;

    for (auto cell : cells)
    {
        if (threadShouldExit())
            return false;

        const auto effectId = (uint16_t) (cell & 0xFFFFu);
        if (effectId == 0)
            continue;

        if (! SendParamAndWait (effectId, 0, readLink, 0.0f) || reply.status != 0)
            return false;

        if ((int32_t) reply.value >= 0
            && (threadShouldExit() || ! SendParamAndWait (effectId, 0, writeLink, 0.0f) || reply.status != 0))
            return false;
    }
    return true;
}
