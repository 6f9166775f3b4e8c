#pragma once
// Where a backup item's bytes go: a name the device gave, or one taken from
// the item's content (a preset's, a cab's or a NAM model's name), always a
// legal file name inside the receive folder.
#include <juce_core/juce_core.h>

/** The name an item takes from its content: the preset's name ("EMPTY" when
    blank), the cab's header name (an empty slot and any other data:
    "Unnamed"), the NAM model's name ("empty" when unreadable). */
juce::String GetBackupContentName (const juce::MemoryBlock& data);

/** The file of one item in `folder`: `fileName` when given (an existing file
    is replaced), else `namePrefix` and the content name, the first that is
    free (" (2)", " (3)", ...). A partial item gets "-partial" before ".syx". */
juce::File MakeBackupFilePath (const juce::File& folder, const juce::String& fileName, const juce::String& namePrefix,
                               const juce::MemoryBlock& data, bool partial);
