#pragma once
// The editor-only buttons of the effect pages act on groups of real
// parameters; these build the writes they send (in sending order) so that
// the editor only hands them to its request queue. Every write is sent with
// sub-function 9 unless it says otherwise, not coalesced and without undo.
#include "device/ParamSet.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <vector>

namespace EditorOnlyButtons
{
constexpr uint16_t kGlobal = 1, kControllers = 2, kPresetPb = 200;
constexpr uint16_t kTenTapFirstTime = 17, kTenTapLastTime = 26; // TENTAP_TIME1M..TENTAP_TIME10M
constexpr uint16_t kTenTapLearn = 46;                          // TENTAP_LEARN
constexpr uint16_t kTenTapLearnReset = 0xFFF0;                 // TENTAP_LEARN_RESET
constexpr uint16_t kMidiBlockSendMsg = 256;                    // MIDIBLOCK_SEND_MSG
constexpr uint16_t kMidiBlockFirstTestRow = 258;               // MIDIBLOCK_TEST_ROW1
constexpr uint16_t kDeviceNameBegin = 1334;                    // GLOBAL_DEVICE_NAME_BEGIN
constexpr int kDeviceNameLength = 32;
constexpr int kSubSetValue = 9, kSubValueQuery = 0, kSubResetDefault = 15, kSubMidiSend = 16;

/** "Set All" of GLOBAL_SCALE_SET_ALL: the value to every control bound to
    902-1285, in the order of the page's controls (`pageParamIds`). */
std::vector<PARAM_SET> GlobalScaleSetAll (const std::vector<int>& pageParamIds, float value);

/** "Set All" of controller k (0xFFF0 + k, k 0-3): the stored value of
    0xFFF4 + k to parameters 72 + 8k to 79 + 8k; nothing for other ids. */
std::vector<PARAM_SET> ControllerSceneValues (int paramId, float storedValue);

/** A test row of the Scene MIDI block (258 + r, r 0-7): MIDIBLOCK_SEND_MSG
    with sub-function 16 and the value r; nothing for other ids. */
std::vector<PARAM_SET> MidiBlockTest (uint16_t effectId, int paramId);

/** "Set all Last" (0xFFF0: reset every mode to its default), "Set all ON"
    (0xFFF1: 0.0) and "Set all OFF" (0xFFF2: 1.0) for the 48 scene switch
    modes 1285-1332 of effect 200; nothing for other ids. */
std::vector<PARAM_SET> ScenePbSwitchModes (int paramId);

/** The unit's name as 32 character writes (code points, 0 past the text's
    end, characters past 32 dropped) followed by 32 value reads; the text is
    trimmed first. */
std::vector<PARAM_SET> NameAsParameters (const juce::String& text, uint16_t effectId, uint16_t firstParam = kDeviceNameBegin);

/** The one SysEx that makes the unit store the name it was sent: function
    0x12 with the payload byte 0x1B. */
juce::MidiMessage BuildNameCommitMessage (int modelId);

/** The tap memory of the Ten-Tap learn button. */
class TenTapLearner
{
public:
    /** One press: `reset` for TENTAP_LEARN_RESET, a tap for TENTAP_LEARN;
        the writes to the ten tap times of the block. */
    std::vector<PARAM_SET> Press (bool reset, uint32_t nowMs, uint16_t effectId);

    int GetTapCount() const noexcept { return m_count; }

private:
    std::array<uint32_t, 11> m_stamps {};
    int m_count = 0;
};

} // namespace EditorOnlyButtons
