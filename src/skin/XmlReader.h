#pragma once
// The one reader of XML that comes from outside the program: settings and
// language files, skins and their SVG pictures, layout files and, later,
// anything received. It is a strict reader of its own that returns the
// framework's element tree, so callers keep their code; the framework's own
// parser is never given outside bytes (it can loop forever, overflow its stack
// or read past its buffer on damaged input).
//
// What it accepts: well-formed UTF-8 XML with at most the five predefined
// entities and character references. A document type declaration, a
// processing instruction or a byte sequence that is not UTF-8 is refused, and
// so is anything beyond the limits below. Each refusal has its own text.
//
// The tree it gives equals the framework parser's for every well-formed
// document that parser reads correctly: text runs that are only white space
// are dropped, text around a comment is one run, a CDATA section is a text
// element of its own. Where the two differ the reader follows XML: a literal
// line break or tab inside an attribute value becomes a space (written as a
// character reference it stays, as the framework's writer writes it), and
// anything but comments and white space after the document element is refused.
#include <juce_core/juce_core.h>

#include <memory>
#include <utility>
#include <vector>

namespace XmlReader
{
struct Limits
{
    size_t maxDocumentBytes = 64 * 1024 * 1024;
    int maxDepth = 256;
    int maxAttributesPerElement = 64;
    /** One text run or one attribute value, in bytes of UTF-8. */
    size_t maxTextBytes = 8 * 1024 * 1024;
    /** Different element and attribute names in one document. */
    size_t maxNames = 4096;
};

struct Result
{
    /** The document element; none when the document was refused. */
    std::unique_ptr<juce::XmlElement> root;
    /** Why the document was refused; empty when it was read. */
    juce::String error;

    bool ok() const noexcept { return root != nullptr; }
};

/** Reads a document from its bytes. A leading UTF-8 byte-order mark is allowed. */
Result Read (const void* data, size_t size, const Limits& limits = {});
Result Read (const juce::MemoryBlock& data, const Limits& limits = {});
/** Reads a document held as text (its UTF-8 form is what is read). */
Result Read (const juce::String& text, const Limits& limits = {});

/** Reads a file whole (no more than the limit's bytes) and then the document in it. */
Result ReadFile (const juce::File& file, const Limits& limits = {});

/** The document element when the bytes hold a document whose element has the
    tag (compared ignoring case when asked); none otherwise. */
std::unique_ptr<juce::XmlElement> ReadIfTagMatches (const juce::MemoryBlock& data, const juce::String& tag,
                                                    bool ignoreCase = false);
/** The keys and values of a file in the framework's XML properties format (a
    PROPERTIES element with one VALUE element per key), in file order, read as
    the framework reads them. Returns the error text, empty on success. A value
    that holds XML this reader refuses counts as an error too: the framework
    parses every value again when it saves the file. */
juce::String ReadPropertiesFile (const juce::File& file, std::vector<std::pair<juce::String, juce::String>>& values,
                                 const Limits& limits = {});
} // namespace XmlReader
