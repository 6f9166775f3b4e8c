/*
 * Each function turns one button press into an ordered list of PARAM_SET entries, or for the name
 * commit into a single SysEx message, and sends nothing itself. The lists come from simple
 * arithmetic on the button's id, and the order of the entries is part of the result. Only
 * TenTapLearner keeps state between calls; the other functions depend on their arguments alone.
 */
#include "editor/EditorOnlyButtons.h"

#include "editor/GlobalScaleFile.h"
#include "link/SysExFraming.h"

#include <algorithm>

namespace EditorOnlyButtons
{
namespace
{
PARAM_SET Write (uint16_t effectId, int paramId, float value, int subFunction = kSubSetValue)
{
    PARAM_SET w;
    w.effectId = effectId;
    w.paramId = (uint16_t) paramId;
    w.subFunction = subFunction;
    w.value = value;
    return w;
}
} // namespace

std::vector<PARAM_SET> GlobalScaleSetAll (const std::vector<int>& pageParamIds, float value)
{
    std::vector<PARAM_SET> out;
    for (int id : pageParamIds)
        if (GlobalScale::IsShiftParam (id))
            out.push_back (Write (kGlobal, id, value));
    return out;
}

std::vector<PARAM_SET> ControllerSceneValues (int paramId, float storedValue)
{
    std::vector<PARAM_SET> out;
    const int k = paramId - 0xFFF0;
    if (k < 0 || k > 3)
        return out;
    // Controller k owns eight consecutive parameters, so 0xFFF2 gives k = 2 and the same value
    // goes to 88 through 95.
    for (int i = 0; i < 8; ++i)
        out.push_back (Write (kControllers, 72 + 8 * k + i, storedValue));
    return out;
}

std::vector<PARAM_SET> MidiBlockTest (uint16_t effectId, int paramId)
{
    const int row = paramId - kMidiBlockFirstTestRow;
    if (row < 0 || row > 7)
        return {};
    // Row ids count from 258, so 260 sends the value 2.
    return { Write (effectId, kMidiBlockSendMsg, (float) row, kSubMidiSend) };
}

std::vector<PARAM_SET> ScenePbSwitchModes (int paramId)
{
    std::vector<PARAM_SET> out;
    if (paramId < 0xFFF0 || paramId > 0xFFF2)
        return out;
    for (int p = 1285; p <= 1332; ++p)
    {
        if (paramId == 0xFFF0)
            out.push_back (Write (kPresetPb, p, 0.0f, kSubResetDefault));
        else
            out.push_back (Write (kPresetPb, p, paramId == 0xFFF1 ? 0.0f : 1.0f));
    }
    return out;
}

std::vector<PARAM_SET> NameAsParameters (const juce::String& text, uint16_t effectId, uint16_t firstParam)
{
    // The text is split into code points first, so that one character takes one parameter whatever
    // its encoded length: "abc" gives 97, 98, 99 and then 29 zeros.
    const auto trimmed = text.trim();
    std::vector<juce::juce_wchar> points;
    for (auto p = trimmed.getCharPointer(); ! p.isEmpty();)
        points.push_back (p.getAndAdvance());

    std::vector<PARAM_SET> out;
    for (int i = 0; i < kDeviceNameLength; ++i)
        out.push_back (Write (effectId, firstParam + i, i < (int) points.size() ? (float) points[(size_t) i] : 0.0f));
    // The reads follow all 32 writes, so a list sent in order asks for the characters only once
    // the whole name has gone out.
    for (int i = 0; i < kDeviceNameLength; ++i)
        out.push_back (Write (effectId, firstParam + i, 0.0f, kSubValueQuery));
    return out;
}

juce::MidiMessage BuildNameCommitMessage (int modelId)
{
    const juce::uint8 payload[] = { 0x1B };
    juce::MidiMessage m;
    BuildSysEx (m, 0x12, payload, 1, modelId);
    return m;
}

std::vector<PARAM_SET> TenTapLearner::Press (bool reset, uint32_t now, uint16_t effectId)
{
    std::vector<PARAM_SET> out;
    if (reset)
    {
        // The old stamps may stay in place, because a count of 0 makes the next tap overwrite the
        // first one before it is read.
        m_count = 0;
        for (int p = kTenTapFirstTime; p <= kTenTapLastTime; ++p)
            out.push_back (Write (effectId, p, 0.0f));
        return out;
    }

    // A pause of more than ten seconds since the series began, or a full
    // memory, starts a new series. The stamps are the 32-bit counter, so the
    // difference is taken unsigned.
    if (m_count > 0 && ((uint32_t) (now - m_stamps[0]) * 0.001 > 10.0 || m_count >= 11))
        m_count = 0;
    // The restart at 11 keeps n between 0 and 10, the valid indices of m_stamps.
    const int n = m_count;
    m_stamps[(size_t) n] = now;

    if (n >= 2)
        for (int i = 0; i <= n - 2; ++i)
        {
            const double seconds = (uint32_t) (m_stamps[(size_t) i + 1] - m_stamps[(size_t) i]) * 0.001;
            out.push_back (Write (effectId, kTenTapFirstTime + i, (float) juce::jlimit (0.0, 10.0, seconds)));
        }
    if (n <= 10)
        for (int p = kTenTapFirstTime + std::max (n - 1, 0); p <= kTenTapLastTime; ++p)
            out.push_back (Write (effectId, p, 0.0f));
    m_count = n + 1;
    return out;
}

} // namespace EditorOnlyButtons
