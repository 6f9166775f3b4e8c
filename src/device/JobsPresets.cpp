// Preset and scene jobs: copy a scene (10), swap two scenes (11), reload the
// preset (18), clear it (19), set one parameter in several presets (31), list
// the preset and scene names (32) and store every preset again (35).
//
// A job reports itself done only when every part of its work was done: one
// that was stopped, cancelled or lost a request on the way ends as failed or
// stopped, so that the interface never shows a half-written bulk change as
// finished.
#include "device/JobsInternal.h"

#include "device/OstraDeviceManager.h"
#include "device/PollingRecords.h"

namespace jobs
{
namespace
{
constexpr uint16_t kControllersBlock = 2;
constexpr uint16_t kPerformanceBlock = 201;
constexpr uint16_t kGlobalBlock = 1;
constexpr uint16_t kPresetLoadParam = 70; // of the Global block
// Each base starts a run of eight parameters, one per scene, so scene 3 of the base 80 is
// parameter 83. The output blocks have one such run, starting at kOutputSceneParam.
constexpr juce::uint32 kSceneBases[] = { 72, 80, 88, 96 };
constexpr juce::uint32 kOutputSceneParam = 18;

bool SelectScene (DeviceManagerThread& t, juce::uint32 scene)
{
    return t.ExchangeOk (GENERIC_SCENE_CHANGE, 0, 1, scene);
}

/** The scenes whose bit is set in a mask, in order. */
juce::Array<juce::uint32> ScenesOf (juce::uint32 mask)
{
    juce::Array<juce::uint32> scenes;
    // A mask of 0x05 gives scenes 0 and 2. Bits above the eighth are ignored, since there are
    // eight scenes.
    for (juce::uint32 d = 0; d < 8; ++d)
        if ((mask & (1u << d)) != 0)
            scenes.add (d);
    return scenes;
}

juce::Array<int32_t> PlacedOutputs (DeviceManagerThread& t)
{
    juce::Array<int32_t> ids;
    t.GetPlacedOutputIds (ids);
    return ids;
}

/** Job 10: low half the source scene, high half the mask of destinations. */
bool CopyScene (DeviceManagerThread& t, juce::uint32 argument)
{
    // An argument of 0x00060001 means source scene 1 and mask 6, which is destinations 1 and 2.
    const juce::uint32 source = Low (argument);
    const auto destinations = ScenesOf (High (argument));
    bool ok = true;

    // Without the source's name the destinations keep theirs.
    juce::String name;
    bool nameKnown = false;
    // The range test guards the index into the eight scene names of the status record.
    if (t.RequestStatus (false) && source < 8)
    {
        // The name is copied out under the lock, which is released again before the requests that
        // follow.
        const juce::ScopedLock sl (t.m_statusLock);
        name = Latin1ToString (t.m_status.sceneNames[source], 32).trim();
        nameKnown = true;
    }

    if (t.threadShouldExit())
        return false;
    for (auto d : destinations)
    {
        // The destination comes first in the data, the source second.
        const juce::uint8 data[2] = { (juce::uint8) d, (juce::uint8) source };
        // The request stands before ok in the expression, so it is still sent after an earlier one
        // failed. With the operands swapped, the first failure would silently skip the remaining
        // destinations.
        ok = WaitedRequest (t, GENERIC_SCENE_COPY, 0, 0, 0, data, 2) && ok;
    }

    if (t.threadShouldExit())
        return false;
    if (nameKnown)
        for (auto d : destinations)
            t.SetSceneName ((int32_t) d, name);

    if (t.threadShouldExit())
        return false;
    for (auto d : destinations)
    {
        // For source 1, destination 2 and base 80, parameter 81 is read and its value written to
        // 82. A failed read or write is noted in ok and the loop goes on.
        for (auto base : kSceneBases)
        {
            float value = 0.0f;
            juce::String text;
            if (t.GetParamValue (kControllersBlock, (uint16_t) (base + source), value, text))
                ok = t.SendParamAndWait (kControllersBlock, (uint16_t) (base + d), GENERIC_SET_PARAM, value) && ok;
            else
                ok = false;
            if (t.threadShouldExit())
                return false;
        }
    }

    for (auto id : PlacedOutputs (t))
    {
        if (t.threadShouldExit())
            return false;
        float value = 0.0f;
        juce::String text;
        // The value is read once for an output and then written to all its destinations. If it
        // cannot be read, this output is skipped and the others are still handled.
        if (! t.GetParamValue ((uint16_t) id, (uint16_t) (kOutputSceneParam + source), value, text))
        {
            ok = false;
            continue;
        }
        for (auto d : destinations)
        {
            if (d == source)
                continue;
            if (! t.SendParamAndWait ((uint16_t) id, (uint16_t) (kOutputSceneParam + d), GENERIC_SET_PARAM_RAW, value))
            {
                ok = false;
                // Leaves the remaining destinations of this output only; the next output is still
                // tried.
                break;
            }
        }
    }
    return ok && ! t.threadShouldExit();
}

/** Reads two parameters and writes each one's value into the other. */
bool SwapValues (DeviceManagerThread& t, uint16_t effectId, uint16_t a, uint16_t b, int32_t subFunction)
{
    // Both values are fetched before anything is written. This keeps the first write from
    // destroying the value the second one needs, and a failed read leaves both parameters as they
    // were.
    float valueA = 0.0f, valueB = 0.0f;
    juce::String text;
    if (! t.GetParamValue (effectId, a, valueA, text) || ! t.GetParamValue (effectId, b, valueB, text))
        return false;
    // The two writes are separate statements so that the second is sent even if the first fails;
    // either failure makes the result false.
    const bool first = t.SendParamAndWait (effectId, a, subFunction, valueB);
    const bool second = t.SendParamAndWait (effectId, b, subFunction, valueA);
    return first && second;
}

/** Job 11: low half scene A, high half scene B. */
bool SwapScenes (DeviceManagerThread& t, juce::uint32 argument)
{
    const juce::uint32 a = Low (argument), b = High (argument);
    const bool statusValid = t.RequestStatus (false);
    // Parameter ids are made from the scene numbers: another number would
    // write into a different scene's values.
    if (a > 7 || b > 7)
        return false;

    bool ok = true;
    if (t.threadShouldExit())
        return false;
    // Without a valid status the swap request is not sent and the job will end as failed, but the
    // parameter values below are exchanged all the same.
    if (statusValid)
    {
        const juce::uint8 data[2] = { (juce::uint8) b, (juce::uint8) a };
        int wait = 0;
        const auto subFunction = (juce::uint32) GetModelSubFunction (SUBFUNCTION_SCENE_SWAP, t.m_modelId);
        ok = t.Exchange (subFunction, 0, 0, 0, data, 2, wait);
    }
    else
        ok = false;

    for (auto base : kSceneBases)
    {
        if (t.threadShouldExit())
            return false;
        // For scenes 1 and 4 and the base 72 this exchanges parameters 73 and 76. The call comes
        // before ok so that an earlier failure does not skip it.
        ok = SwapValues (t, kControllersBlock, (uint16_t) (base + a), (uint16_t) (base + b), GENERIC_SET_PARAM) && ok;
    }

    const auto outputs = PlacedOutputs (t);
    if (a != b)
    {
        for (auto id : outputs)
        {
            if (t.threadShouldExit())
                return false;
            ok = SwapValues (t, (uint16_t) id, (uint16_t) (kOutputSceneParam + a), (uint16_t) (kOutputSceneParam + b),
                             GENERIC_SET_PARAM_RAW)
                 && ok;
        }
    }

    if (t.threadShouldExit())
        return false;
    // B is selected first and A last, so the unit ends on scene A. The second selection is sent
    // even when the first one failed.
    ok = SelectScene (t, b) && ok;
    if (t.threadShouldExit())
        return false;
    return SelectScene (t, a) && ok;
}

/** Job 18: the argument is the preset number. */
bool RevertPreset (DeviceManagerThread& t, juce::uint32 argument)
{
    t.SetProgressText ("Reverting preset...");
    if (t.threadShouldExit())
        return false;

    // The Global block's parameter 70 would keep the unit from loading the
    // stored preset again: it is cleared for the change and put back after.
    int32_t load = 0;
    if (! t.GetParamIndex (kGlobalBlock, kPresetLoadParam, load))
        return false;
    // A value that is already 0 needs no write. If clearing it fails, the job ends before the
    // preset is changed.
    if (load != 0 && (t.threadShouldExit() || ! t.SendParamAndWait (kGlobalBlock, kPresetLoadParam, GENERIC_SET_PARAM, 0.0f)))
        return false;
    if (t.threadShouldExit())
        return false;
    const bool changed = t.ChangePreset ((int32_t) argument);
    // When the parameter has to be put back, that write decides the result: a preset that loaded
    // but did not get its old value back counts as failed.
    if (changed && load != 0 && ! t.threadShouldExit())
        return t.SendParamAndWait (kGlobalBlock, kPresetLoadParam, GENERIC_SET_PARAM, (float) load);
    return changed;
}

/** Job 19. */
bool ClearPreset (DeviceManagerThread& t, juce::uint32)
{
    t.SetProgressText ("Clearing preset...");
    bool ok = true;

    if (! t.threadShouldExit())
    {
        for (int cell = 0; cell < kGridCellCount && ! t.threadShouldExit(); ++cell)
        {
            // The delete request names no cell, so the position has to be set before it. A failure
            // in one cell does not stop the rest, it only makes the final result false.
            ok = WaitedRequest (t, GENERIC_GRID_SET_POSITION, 0, 0, (juce::uint32) cell) && ok;
            if (! t.threadShouldExit())
                ok = WaitedRequest (t, GENERIC_EFFECT_DELETE, 0, 0) && ok;
        }
        // The loop leaves the position on the last cell; this moves it back to the first.
        if (! t.threadShouldExit())
            ok = WaitedRequest (t, GENERIC_GRID_SET_POSITION, 0, 0, 0) && ok;
    }

    for (uint16_t id : { kControllersBlock, kPerformanceBlock })
    {
        if (t.threadShouldExit())
            break;
        BLOCK_INFO info {};
        if (! t.GetBlockInfo (id, info))
        {
            ok = false;
            continue;
        }
        // The clamp bounds the number of channel requests, whatever count the block information
        // holds.
        const int channels = juce::jlimit (0, kMaxBlockChannels, (int) info.channelCount);
        for (int c = 0; c < channels && ! t.threadShouldExit(); ++c)
        {
            // The reset request carries no channel number, which is why the channel is selected
            // first. After the loop the block is put on channel 0.
            ok = WaitedRequest (t, GENERIC_SET_CHANNEL, id, 0, (juce::uint32) c) && ok;
            if (! t.threadShouldExit())
                ok = WaitedRequest (t, GENERIC_EFFECT_RESET, id, 0) && ok;
        }
        if (! t.threadShouldExit())
            ok = WaitedRequest (t, GENERIC_SET_CHANNEL, id, 0, 0) && ok;
    }

    if (! t.threadShouldExit())
    {
        // The name is sent as a full field of kPaddedNameLength bytes, so the short text is padded
        // first.
        juce::uint8 name[kPaddedNameLength];
        PadRight (kEmptyName, name);
        ok = WaitedRequest (t, GENERIC_SET_PRESET_NAME, 0, 0, 0, name, kPaddedNameLength) && ok;
    }
    for (int scene = 0; scene < 8 && ! t.threadShouldExit(); ++scene)
        t.SetSceneName (scene, {});
    return ok && ! t.threadShouldExit();
}

/** Job 31: the batch-set inputs say which presets, channels and value. */
bool BatchSetParameter (DeviceManagerThread& t, juce::uint32)
{
    // The inputs are copied once at the start and the job works from these copies. An empty preset
    // list is a finished job, not a failure.
    const auto presets = t.m_batchPresets;
    const int n = presets.size();
    if (n == 0)
        return true;
    const auto value = t.m_batchValue;
    const auto e = value.effectId;
    const int offset = PresetNumberOffset (t);

    int32_t startPreset = 0, startScene = 0;
    BLOCK_INFO info {};
    bool ok = false;
    if (t.RequestStatus (false))
    {
        {
            // The preset and scene in use are remembered here, because the loop changes the preset
            // and the job returns to them at its end.
            const juce::ScopedLock sl (t.m_statusLock);
            startPreset = t.m_status.presetNumber;
            startScene = t.m_status.scene;
        }
        ok = ! t.threadShouldExit() && t.GetBlockInfo (e, info);
    }
    // If the status or block information could not be read, info is still zeroed and the count is
    // 0.
    const int channelCount = juce::jlimit (0, kMaxBlockChannels, (int) info.channelCount);

    for (int i = 0; i < n && ! t.threadShouldExit(); ++i)
    {
        const int p = presets[i];
        t.SetProgressText (juce::String::formatted ("Updating preset %0.3d (%d of %d)...", offset + p, i + 1, n));

        int32_t current = 0;
        // From the first failure on ok stays false: the remaining rounds only update the progress
        // text, and no further preset is changed or stored.
        if (ok)
            ok = t.ChangePreset (p);
        if (ok && ! t.threadShouldExit())
            ok = t.ReadBlockChannel (e, current);

        // A negative m_batchChannel means all channels: with four channels the loop runs from 0 to
        // 3. A value of 2 gives the range 2 to 3 and so a single pass.
        const int firstChannel = t.m_batchChannel < 0 ? 0 : t.m_batchChannel;
        const int endChannel = t.m_batchChannel < 0 ? channelCount : t.m_batchChannel + 1;
        for (int c = firstChannel; c < endChannel && ok && ! t.threadShouldExit(); ++c)
        {
            ok = t.SetChannel (e, c);
            if (ok && ! t.threadShouldExit())
                ok = t.SendParamAndWait (e, value.paramId, value.subFunction, value.value);
        }

        // The channel found on loading is selected again before the store, so that the preset is
        // not saved with the last edited channel selected.
        if (ok && ! t.threadShouldExit())
            ok = t.SetChannel (e, current);
        if (ok && ! t.threadShouldExit())
            ok = t.StorePreset (p);
    }

    // The preset goes first and the scene second, since the scene is to be selected within the
    // starting preset.
    if (ok && ! t.threadShouldExit())
        ok = t.ChangePreset (startPreset);
    if (ok && ! t.threadShouldExit())
        ok = SelectScene (t, (juce::uint32) startScene);
    return ok && ! t.threadShouldExit();
}

/** Job 32: the listing text of every preset with a name and its named scenes. */
bool ListPresetSceneNames (DeviceManagerThread& t, juce::uint32)
{
    const int n = PresetCount (t);
    const int offset = PresetNumberOffset (t);
    t.m_listingText.clear();

    auto* dm = t.m_deviceManager;
    bool ok = false;
    int32_t startPreset = 0;
    // The starting preset comes from the device manager's own status record, under that record's
    // lock. Without valid system information and status, ok stays false and no preset is loaded.
    if (dm != nullptr && dm->GetDeviceState().sysInfoValid)
    {
        const juce::ScopedLock sl (dm->statusLock);
        ok = dm->statusValid;
        startPreset = dm->status.presetNumber;
    }
    // The width follows the system information: preset 7 is listed as "0007: " from a value of
    // 1000 on, and as "007: " below it.
    const char* numberFormat = SystemValue (t, 4) >= 1000 ? "%04d: " : "%03d: ";

    for (int g = 0; g < n && ! t.threadShouldExit(); ++g)
    {
        t.SetProgressText (juce::String::formatted ("Reading preset-scene names %0.3d (%d of %d)...", offset + g, g + 1, n));
        if (ok)
            ok = t.ChangePreset (g);
        if (ok && ! t.threadShouldExit())
            ok = t.RequestStatus (true);
        if (! ok || t.threadShouldExit())
            continue;

        // Held while the names are read out of the status record. The requests for this preset are
        // finished by then, so no exchange is waited for under this lock.
        const juce::ScopedLock sl (t.m_statusLock);
        const auto name = StatusName (t.m_status.presetName);
        // An empty preset is left out together with its scenes.
        if (name == kEmptyName)
            continue;
        auto& text = t.m_listingText;
        // The number is the one the status reports, not the loop counter. With an offset of 1,
        // preset 12 appears as "013: ".
        text << juce::String::formatted (numberFormat, t.m_status.presetNumber + offset) << name << "\n";
        for (int scene = 0; scene < 8; ++scene)
        {
            const auto sceneName = StatusName (t.m_status.sceneNames[scene]);
            if (sceneName.isNotEmpty())
                text << juce::String::formatted ("\t%d: ", scene + 1) << sceneName << "\n";
        }
    }

    if (ok && ! t.threadShouldExit())
        ok = t.ChangePreset (startPreset);
    return ok && ! t.threadShouldExit();
}

/** Job 35: stops early when asked to exit or when its cancel flag is set. */
bool ResaveAllPresets (DeviceManagerThread& t, juce::uint32)
{
    bool ok = false;
    // If the status cannot be read, the starting preset is unknown, so no preset is touched and
    // the job fails.
    if (t.RequestStatus (true))
    {
        const int n = PresetCount (t);
        const int offset = PresetNumberOffset (t);
        int32_t startPreset;
        {
            const juce::ScopedLock sl (t.m_statusLock);
            startPreset = t.m_status.presetNumber;
        }

        ok = true;
        for (int p = 0; p < n; ++p)
        {
            if (t.threadShouldExit() || t.m_cancel.load())
            {
                // An early end counts as not done, even if the presets handled so far were all
                // stored.
                ok = false;
                break;
            }
            t.SetProgressText ("Saving preset " + juce::String::formatted (n >= 1000 ? "%04d" : "%03d", offset + p)
                               + " (" + juce::String (p + 1) + " of " + juce::String (n) + ")...");
            // A preset that fails is skipped; the job goes on with the next.
            bool saved = t.ChangePreset (p);
            if (saved && ! t.threadShouldExit())
                saved = t.StorePreset (p);
            ok = saved && ok;
        }

        // A cancel still comes through here and returns to the starting preset; a request to exit
        // does not.
        if (! t.threadShouldExit())
        {
            t.SetProgressText ("Restoring the starting preset...");
            ok = t.ChangePreset (startPreset) && ok;
        }
    }

    const juce::ScopedLock sl (t.m_statusLock);
    // The presets were changed since the status was read, so the record is marked as not valid, on
    // failure as well as on success.
    t.m_statusValid = false;
    return ok && ! t.threadShouldExit();
}
} // namespace

void RegisterPresetJobs()
{
    OfferJob (DEVICE_JOB_SCENE_COPY, CopyScene);
    OfferJob (DEVICE_JOB_SCENE_SWAP, SwapScenes);
    OfferJob (DEVICE_JOB_PRESET_REVERT, RevertPreset);
    OfferJob (DEVICE_JOB_PRESET_CLEAR, ClearPreset);
    OfferJob (DEVICE_JOB_BATCH_SET, BatchSetParameter);
    OfferJob (DEVICE_JOB_PRESET_SCENE_NAMES, ListPresetSceneNames);
    OfferJob (DEVICE_JOB_RESAVE_ALL, ResaveAllPresets);
}
} // namespace jobs
