/*
 * Answers the tool's send questions from preset values and builds small preset streams, so a test
 * can drive a send without showing a sheet. A test sets the answers on ScriptedSendDialogs before
 * the send and reads what was asked from its lists afterwards. The byte helpers work in both
 * directions: PresetFile builds a stream from framed messages, and Messages cuts one back into
 * single messages for comparison.
 */
#pragma once
// What the tool's send tests share: the send dialogs answered from a script,
// and small SysEx files.
#include "link/PresetDump.h"
#include "link/SysExFraming.h"
#include "sim/SimUpdates.h"
#include "tool/transfer/twSendDialogs.h"

#include <deque>

namespace tooltest
{
using tk7sim::Bytes;

struct ScriptedSendDialogs : twSendDialogs
{
    // Installed for as long as it lives. The destructor installs null, not whatever was there
    // before, so keep only one alive at a time.
    ScriptedSendDialogs() { Install (this); }
    ~ScriptedSendDialogs() override { Install (nullptr); }

    int DisplayDialogBank (juce::uint8, twDevice::FILE_TYPE kind, const juce::String&, const juce::String& warning,
                           const juce::StringArray& banks, int& bank) override
    {
        // Recorded before the answer is decided, so a declined question is still listed. On a
        // refusal the caller's bank stays untouched.
        bankDialogs.push_back ({ kind, warning, banks });
        if (! confirm)
            return 0;
        bank = chosenBank;
        return 1;
    }
    int DisplayDialogCabFile (juce::uint8, twDevice::FILE_TYPE, const juce::String&, int userSlots,
                              const juce::StringArray&, int, twDevice::DLG_CAB_DATA& choice) override
    {
        cabDialogSlots.push_back (userSlots);
        if (! confirm)
            return 0;
        // Replaces the whole choice without checking it against the number of user slots.
        choice = cabChoice;
        return 1;
    }
    int DisplayDialogSystem (juce::uint8, const juce::String& fileName) override
    {
        systemDialogs.add (fileName);
        return confirm ? 1 : 0;
    }
    void ShowMessage (juce::MessageBoxIconType, const juce::String& text) override { messages.add (text); }

    struct BankDialog
    {
        twDevice::FILE_TYPE kind;
        juce::String warning;
        juce::StringArray banks;
    };
    bool confirm = true;
    int chosenBank = 0;
    twDevice::DLG_CAB_DATA cabChoice { 0, 7, true };
    std::vector<BankDialog> bankDialogs;
    std::vector<int> cabDialogSlots;
    juce::StringArray systemDialogs, messages;
};

inline void Append (Bytes& to, const Bytes& more) { to.insert (to.end(), more.begin(), more.end()); }

/** A preset stream: header (bank, slot, word count), one data message, trailer. */
inline Bytes PresetFile (int presets, juce::uint8 model = 17, int firstNumber = 0, int words = 300)
{
    Bytes file;
    for (int p = 0; p < presets; ++p)
    {
        juce::MidiMessage header;
        // Numbers run on across banks of 128: preset 130 becomes bank 1, slot 2. The word count is
        // only declared here; the data message below stays at three bytes whatever it says.
        PRESET_HEADER h { (juce::uint16) ((firstNumber + p) / 128), (juce::uint16) ((firstNumber + p) % 128), (juce::uint16) words };
        BuildPresetContainer (&header, &h, model);
        Append (file, Bytes (header.getRawData(), header.getRawData() + header.getRawDataSize()));
        Append (file, tk7sim::Frame (model, PresetDataFunction, { 0x01, 0x02, 0x03 }));
        Append (file, tk7sim::Frame (model, PresetTrailerFunction, { 0x00, 0x00, 0x00 }));
    }
    return file;
}

inline juce::MemoryBlock Block (const Bytes& b) { return juce::MemoryBlock (b.data(), b.size()); }

/** The messages of a stream, each as bytes. */
inline std::vector<Bytes> Messages (const void* data, size_t size)
{
    std::vector<Bytes> out;
    SysExMessageReader reader (data, size, kSelectAnySysEx);
    const juce::uint8* m = nullptr;
    size_t n = 0;
    // Each message is copied, so the result stays valid after the source bytes are gone.
    while (reader.Next (m, n))
        out.emplace_back (m, m + n);
    return out;
}
} // namespace tooltest
