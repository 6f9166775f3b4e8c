// A foot-controller layout file (.pblayout): the reader, the value checks,
// the block translation between models and writing it back.
#include "../FuzzSupport.h"

#include "footctl/PbLayoutFile.h"

// Reads the layouts, checks their values, translates their block references for three models and
// builds a document from them again. ReadBytes returns an error text, so an empty string means
// success and anything else ends the run.
void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    PbLayoutFile::CONTENT content;
    if (PbLayoutFile::ReadBytes (data, size, content).isNotEmpty())
        return;
    (void) PbLayoutFile::CheckValues (content.layouts, 0);
    const PbLayoutFile::DEVICE_VERSION file { content.deviceId, (uint32_t) content.deviceMajor, (uint32_t) content.deviceMinor };
    for (int model : { 16, 17, 18 })
    {
        // Translation changes the list it is given, so each model starts from a fresh copy of the
        // references as read.
        auto layouts = content.layouts;
        (void) PbLayoutFile::TranslateBlockReferences (layouts, file, { model, 9, 4 });
    }
    // Works on the original list, which the translations above left untouched, so the document is
    // built with the file's own device version.
    PbLayoutFile::TrimTexts (content.layouts);
    (void) PbLayoutFile::BuildDocument (content.layouts, file)->toString();
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    PB_LAYOUT layout;
    layout.valid = true;
    layout.name = "Gig";
    layout.switches[0].tap.valid = true;
    layout.switches[0].tap.category = 4;
    layout.switches[0].tap.values[0] = 9;
    PB_LAYOUT_LIST layouts;
    layouts.Add (layout);
    layouts.Add (layout);
    const auto text = PbLayoutFile::BuildDocument (layouts, { 17, 9, 4 })->toString();
    // A version 1 document with a single layout as its root, beside the two-layout document that
    // the current writer builds.
    const juce::String version1 ("<PB-Layout version=\"1\" deviceId=\"16\" valid=\"1\" name=\"Old\"><Switch><tap valid=\"1\" "
                                 "category=\"4\"><param value=\"10\"/></tap></Switch></PB-Layout>");
    return { juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()),
             juce::MemoryBlock (version1.toRawUTF8(), version1.getNumBytesAsUTF8()) };
}
