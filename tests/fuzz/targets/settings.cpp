// The settings file: loaded by the editor's store, then saved (the framework
// parses every value again when it writes the file).
#include "../FuzzSupport.h"

#include "device/OstraGlobalConfiguration.h"

namespace
{
juce::File settingsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (GlobalConfiguration::makerName).getChildFile (GlobalConfiguration::applicationName);
}
} // namespace

void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    auto folder = settingsFolder();
    folder.deleteRecursively();
    folder.createDirectory();
    folder.getChildFile ("TK7-Raze.settings").replaceWithData (data, size);

    TK7GlobalConfiguration config;
    config.Load();
    config.m_knobTracking = 2;   // something to write
    config.Save();
    if (auto* file = config.getUserSettings())
        file->saveIfNeeded();
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    auto folder = settingsFolder();
    folder.deleteRecursively();
    {
        TK7GlobalConfiguration config;
        config.Load();
        config.m_mainWindowState = "fs 10 20 1200 800";
        config.m_lastFileFolder = "/home/user/presets & <more>";
        config.Save();
    }
    juce::MemoryBlock stored;
    folder.getChildFile ("TK7-Raze.settings").loadFileAsData (stored);
    return { stored };
}
