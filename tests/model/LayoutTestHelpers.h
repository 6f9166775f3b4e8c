#pragma once
// Helpers of the layout tests: an in-memory archive of layout files, a recorder
// of the alerts shown, and a layout manager with its registries filled.
#include "model/LayoutManager.h"
#include "model/LayoutManagerTK7.h"
#include "model/LayoutNameTables.h"
#include "model/LayoutXmlHelpers.h"
#include "model/ParamNameTables.h"

#include "support/RecordingDialogs.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <vector>

namespace layouttest
{
/** A zip archive held in memory, built from (entry name, text) pairs. */
inline std::unique_ptr<juce::ZipFile> MakeArchive (const std::map<juce::String, juce::String>& entries)
{
    juce::ZipFile::Builder builder;
    for (auto& [name, text] : entries)
        builder.addEntry (new juce::MemoryInputStream (text.toRawUTF8(), text.getNumBytesAsUTF8(), true),
                          0, name, juce::Time());

    juce::MemoryOutputStream zipped;
    builder.writeToStream (zipped, nullptr);
    return std::make_unique<juce::ZipFile> (new juce::MemoryInputStream (zipped.getMemoryBlock(), true), true);
}

/** Records the alerts shown while it lives (title and text of each). */
struct AlertRecorder : tk7test::RecordingDialogs
{
    juce::StringArray Titles() const
    {
        juce::StringArray result;
        for (auto& alert : alerts)
            result.add (alert.title);
        return result;
    }

    juce::StringArray Texts() const
    {
        juce::StringArray result;
        for (auto& alert : alerts)
            result.add (alert.message);
        return result;
    }
};

/** A manager with the device's registries, as the application fills them at start-up. */
inline std::unique_ptr<TK7EffectLayoutManager> MakeManager()
{
    auto manager = std::make_unique<TK7EffectLayoutManager>();
    EffectLayoutManager::RegisterTable (manager->BlockNames(), kLayoutBlockNames);
    EffectLayoutManager::RegisterTable (manager->EffectIdNames(), kEffectIdNames);
    for (auto* row = kPageLayoutNames; row->id != -1; ++row)
        manager->RegisterLayoutName (row->text, row->id);
    return manager;
}

/** A layout file with the header the loader accepts around the given body. */
inline juce::String LayoutFile (const juce::String& body)
{
    return "<CONFIG name=\"TK7-Raze\" version=\"1\"><Device model=\"17\" majorVersion=\"1\"/>"
           "<ModifierAssignment/>" + body + "</CONFIG>";
}

/** Parses XML text that the test knows to be well-formed. */
inline std::unique_ptr<juce::XmlElement> Parse (const juce::String& text)
{
    auto root = juce::parseXML (text);
    EXPECT_NE (root, nullptr);
    return root;
}
} // namespace layouttest
