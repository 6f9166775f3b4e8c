#pragma once
// The one reader of JSON that comes from outside the program: model files
// today, anything received later. It parses with a library made for untrusted
// input and hands back the framework's value tree, so callers keep their code;
// the framework's own JSON reader is never given outside text (its number
// readers overflow on long digit runs and it recurses once per level).
//
// What it accepts: strict JSON in UTF-8 (RFC 8259), within the limits below.
// Numbers: an integer that fits an int is an int, a larger one an int64, one
// beyond int64 but within 64 unsigned bits a double, and a larger one is
// refused; a number with a fraction or exponent is a double, refused when it
// is beyond a double's range. Object keys are never empty; a
// repeated key keeps its last value. Each refusal has its own text.
#include <juce_core/juce_core.h>

namespace JsonReader
{
struct Limits
{
    size_t maxDocumentBytes = 64 * 1024 * 1024;
    /** Objects and arrays nested inside one another, the outermost counted. */
    int maxDepth = 64;
};

struct Result
{
    juce::var value;
    /** Why the document was refused; empty when it was read. */
    juce::String error;

    bool ok() const noexcept { return error.isEmpty(); }
};

Result Read (const void* data, size_t size, const Limits& limits = {});
/** Reads a document held as text (its UTF-8 form is what is read). */
Result Read (const juce::String& text, const Limits& limits = {});
} // namespace JsonReader
