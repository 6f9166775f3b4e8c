#pragma once
// Helpers of the layout tests: an in-memory archive of layout files, a recorder
// of the loader's warnings, and a layout manager with its registries filled.
#include "model/LayoutManager.h"
#include "model/LayoutManagerTK7.h"
#include "model/LayoutNameTables.h"
#include "model/LayoutXmlHelpers.h"
#include "model/ParamNameTables.h"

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

/** Installs itself as the receiver of the loader's warnings while it lives. */
struct AlertRecorder
{
    AlertRecorder()
    {
        previous = SetLayoutAlertFunction ([this] (const juce::String& title, const juce::String& text)
        {
            titles.add (title);
            texts.add (text);
        });
    }

    ~AlertRecorder() { SetLayoutAlertFunction (std::move (previous)); }

    juce::StringArray titles, texts;
    LayoutAlertFunction previous;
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
