#include "tool/core/ToolSettings.h"

#include "skin/GlobalConfiguration.h"
#include "skin/XmlReader.h"

namespace ToolSettings
{
juce::File DefaultFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (GlobalConfiguration::makerName)
        .getChildFile ("Tidewell")
        .getChildFile ("Tidewell.settings");
}

std::unique_ptr<juce::PropertiesFile> Open (const juce::File& file, juce::InterProcessLock* lock)
{
    // The framework would parse the file itself when it opens it: it is set
    // aside meanwhile, and the values come from the safe reader. All of it
    // happens inside the lock every process of the tool takes to touch the
    // file (the framework's own reading takes it again, which it may), so no
    // other one finds the file missing.
    std::unique_ptr<juce::InterProcessLock::ScopedLockType> held;
    if (lock != nullptr)
    {
        held = std::make_unique<juce::InterProcessLock::ScopedLockType> (*lock);
        if (! held->isLocked())
            return nullptr; // the values stay in memory; the file is left alone
    }
    const auto aside = file.getSiblingFile (file.getFileName() + ".reading");
    // A run that ended while the file was aside: it is the user's file still.
    if (! file.existsAsFile() && aside.existsAsFile())
        aside.moveFileTo (file);

    std::vector<std::pair<juce::String, juce::String>> values;
    if (file.existsAsFile() && XmlReader::ReadPropertiesFile (file, values).isNotEmpty())
        return nullptr;

    juce::PropertiesFile::Options options;
    options.applicationName = "Tidewell";
    options.filenameSuffix = ".settings";
    options.folderName = juce::String (GlobalConfiguration::makerName) + juce::File::getSeparatorString() + "Tidewell";
    options.ignoreCaseOfKeyNames = false;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = saveDelayMs;
    options.processLock = lock;

    const bool setAside = file.existsAsFile() && file.moveFileTo (aside);
    auto properties = std::make_unique<juce::PropertiesFile> (file, options);
    if (setAside)
        aside.moveFileTo (file);
    for (const auto& [key, value] : values)
        properties->setValue (key, value);
    properties->setNeedsToBeSaved (false);
    return properties;
}

juce::String FormatSkipList (const juce::Array<SKIPPED_FIRMWARE>& list)
{
    juce::String text;
    for (const auto& e : list)
        text << juce::String::formatted ("[%d,%d,%d];", (int) e.modelId, e.major, e.minor);
    return text;
}

juce::Array<SKIPPED_FIRMWARE> ParseSkipList (const juce::String& text)
{
    juce::Array<SKIPPED_FIRMWARE> list;
    for (auto piece : juce::StringArray::fromTokens (text, ";", ""))
    {
        piece = piece.removeCharacters ("[]");
        const auto parts = juce::StringArray::fromTokens (piece, ",", "");
        if (parts.size() != 3)
            continue;
        SKIPPED_FIRMWARE e { (juce::uint8) (parts[0].getIntValue() & 0xFF), parts[1].getIntValue(), parts[2].getIntValue() };
        if (e.modelId != 0)
            list.add (e);
    }
    return list;
}
} // namespace ToolSettings
