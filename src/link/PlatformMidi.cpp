#include "link/PlatformMidi.h"

#include <mutex>

#if JUCE_LINUX
#include <alsa/error.h>

namespace
{
void SilentAlsaHandler (const char*, int, const char*, int, const char*, ...) {}
} // namespace
#endif

void QuietPlatformMidiErrors()
{
#if JUCE_LINUX
    static std::once_flag once;
    std::call_once (once, [] { snd_lib_error_set_handler (&SilentAlsaHandler); });
#endif
}

namespace
{
juce::Array<PORT_SELECTION> ToEntries (const juce::Array<juce::MidiDeviceInfo>& devices)
{
    juce::Array<PORT_SELECTION> out;
    for (const auto& d : devices)
        out.add ({ d.name, d.name, d.identifier, PORT_SELECTION::midiPort });
    return out;
}
} // namespace

juce::CriticalSection& PlatformMidiLock()
{
    static juce::CriticalSection lock;
    return lock;
}

juce::Array<PORT_SELECTION> ReadPlatformMidiInputs()
{
    QuietPlatformMidiErrors();
    const juce::ScopedLock ml (PlatformMidiLock());
    return ToEntries (juce::MidiInput::getAvailableDevices());
}

juce::Array<PORT_SELECTION> ReadPlatformMidiOutputs()
{
    QuietPlatformMidiErrors();
    const juce::ScopedLock ml (PlatformMidiLock());
    return ToEntries (juce::MidiOutput::getAvailableDevices());
}
