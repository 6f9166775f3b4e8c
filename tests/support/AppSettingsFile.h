#pragma once
// The settings file the application reads at start, written before it starts:
// shared by the end-to-end tests and the benchmarks that run the whole editor.
#include <juce_core/juce_core.h>

#include <initializer_list>
#include <utility>

namespace tk7test
{
inline juce::File AppSettingsFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Kelvane Audio/TK7-Raze/TK7-Raze.settings");
}

/** Both ports `port`, no update check, then `extra` keys; false when the file
    could not be written. */
inline bool WriteAppSettings (const juce::String& port,
                              std::initializer_list<std::pair<const char*, juce::String>> extra = {})
{
    juce::XmlElement root ("PROPERTIES");
    auto add = [&] (const char* key, const juce::String& value) {
        auto* e = root.createNewChildElement ("VALUE");
        e->setAttribute ("name", key);
        e->setAttribute ("val", value);
    };
    add ("MIDI_IN", port);
    add ("MIDI_OUT", port);
    add ("CHECK_FOR_UPDATE", "0");
    for (const auto& [key, value] : extra)
        add (key, value);
    const auto file = AppSettingsFile();
    file.getParentDirectory().createDirectory();
    return root.writeTo (file);
}
} // namespace tk7test
