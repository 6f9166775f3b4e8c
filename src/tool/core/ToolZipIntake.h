#pragma once
// A zip handed to the tool: exactly one .syx (with an optional .sha256 digest
// beside it), read into memory only. The entry's CRC-32 from the archive's
// directory is checked too, so a damaged archive is never sent to the unit.
#include <juce_core/juce_core.h>

struct TOOL_ZIP_INTAKE
{
    juce::MemoryBlock data; ///< the .syx bytes when accepted
    juce::String syxName;   ///< the .syx file name (after the last "/")
    juce::String error;     ///< empty when accepted, else the text to show
};

/** Reads the zip's bytes. True when the .syx was extracted whole and matched
    its CRC-32 and digest; otherwise `out.error` names the fault. */
bool ReadToolZip (const void* bytes, size_t size, TOOL_ZIP_INTAKE& out);
