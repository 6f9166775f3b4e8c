#pragma once
// NAM model files (.nam): JSON texts of which the unit takes one kind, a
// slimmable container ("NAM A2") whose smallest and largest sub-models it
// stores. Reading checks the file, copies its metadata and option values and
// gives the model its 32-byte content identifier: the one the file declares
// or the SHA-256 of the canonical form of its weights.
//
// Plain functions on the caller's thread, one file at a time.
#include "device/IrNamConversion.h"

#include <juce_core/juce_core.h>

enum NAM_READ_RESULT : int32_t
{
    NamReadOk = 0,
    NamReadNotUsable = 1,    ///< not JSON, sub-models or weights missing or short, metadata incomplete
    NamReadNotContainer = 2  ///< names an architecture other than "SlimmableContainer"
};

/** Reads the file's whole text into the model (cleared first). True only with
    result 0; on failure the model stays cleared. */
bool ReadNamModel (const juce::String& text, NAM_MODEL& model, int32_t* result = nullptr);

/** Copies the metadata's numbers, option values and texts into the model. */
void ReadNamMetadata (const juce::var& metadata, NAM_MODEL& model);

/** Takes the 64 hexadecimal digits after the text's last ":" (the whole text
    without one) as the digest; false, leaving it, for anything else. */
bool ParseNamWeightsHash (const juce::String& text, uint8_t digest[32]);

/** Writes the node's weights in canonical form: sub-models in ascending
    "max_value" order, each leaf as its 64-bit count and 32-bit floats. False
    when a part is missing, a weight is not a finite number or two sub-models
    share a "max_value"; the stream then holds a partial content. */
bool WriteNamCanonicalContent (const juce::var& node, juce::OutputStream& out);

/** Sorts sub-model objects ascending by their "max_value", stable. */
void SortNamSubmodels (juce::Array<juce::var>& submodels);

/** The refusal shown for a file whose result is NamReadNotContainer. */
juce::String MakeNotNamA2Message (const juce::File& file);

/** A text as a NAM text field holds it: at most 31 characters, anything
    outside codes 1 to 127 as "?". */
juce::String NamFieldText (const juce::String& text);
