#include "skin/XmlReader.h"

#include <expat.h>

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{
/** Where the first byte that is not part of a valid UTF-8 sequence lies, or
    size when all are valid. Overlong forms, surrogates and code points past
    U+10FFFF count as invalid. */
size_t firstInvalidUtf8 (const unsigned char* p, size_t size)
{
    size_t i = 0;

    while (i < size)
    {
        // Eight ASCII bytes at a time: most of a document is ASCII.
        if (size - i >= 8)
        {
            uint64_t word;
            std::memcpy (&word, p + i, 8);

            if ((word & 0x8080808080808080ull) == 0)
            {
                i += 8;
                continue;
            }
        }

        const unsigned char c = p[i];

        if (c < 0x80)
        {
            ++i;
            continue;
        }

        size_t length = 0;
        unsigned int lowest = 0;
        unsigned int code = 0;

        if ((c & 0xe0) == 0xc0)      { length = 2; lowest = 0x80;    code = c & 0x1fu; }
        else if ((c & 0xf0) == 0xe0) { length = 3; lowest = 0x800;   code = c & 0x0fu; }
        else if ((c & 0xf8) == 0xf0) { length = 4; lowest = 0x10000; code = c & 0x07u; }
        else
            return i;

        if (size - i < length)
            return i;

        for (size_t k = 1; k < length; ++k)
        {
            const unsigned char next = p[i + k];

            if ((next & 0xc0) != 0x80)
                return i;

            code = (code << 6) | (next & 0x3fu);
        }

        if (code < lowest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return i;

        i += length;
    }

    return size;
}

bool isXmlSpace (char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/** Builds the element tree from expat's events. Children are gathered on one
    stack and attached when their parent closes, front to back by prepending,
    so that building stays linear however many children an element has. */
class TreeBuilder
{
public:
    TreeBuilder (XML_Parser p, const XmlReader::Limits& l) : parser (p), limits (l) {}

    ~TreeBuilder()
    {
        for (auto* e : children)
            delete e;
        for (auto& o : open)
            delete o.element;
    }

    static void XMLCALL onStart (void* self, const XML_Char* name, const XML_Char** attributes)
    {
        static_cast<TreeBuilder*> (self)->start (name, attributes);
    }

    static void XMLCALL onEnd (void* self, const XML_Char*)
    {
        static_cast<TreeBuilder*> (self)->end();
    }

    static void XMLCALL onText (void* self, const XML_Char* text, int length)
    {
        static_cast<TreeBuilder*> (self)->text (text, length);
    }

    static void XMLCALL onCdataStart (void* self)
    {
        auto& b = *static_cast<TreeBuilder*> (self);
        b.flushText();
        b.inCdata = true;
        b.cdata.clear();
    }

    static void XMLCALL onCdataEnd (void* self)
    {
        auto& b = *static_cast<TreeBuilder*> (self);
        b.inCdata = false;

        if (! b.open.empty())
            b.children.push_back (juce::XmlElement::createTextElement (fromUtf8 (b.cdata)));
    }

    static void XMLCALL onDoctype (void* self, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<TreeBuilder*> (self)->refuse ("a document type declaration is not accepted");
    }

    static void XMLCALL onProcessingInstruction (void* self, const XML_Char*, const XML_Char*)
    {
        static_cast<TreeBuilder*> (self)->refuse ("a processing instruction is not accepted");
    }

    std::unique_ptr<juce::XmlElement> root;
    juce::String refusal;

private:
    struct OpenElement
    {
        juce::XmlElement* element;
        size_t firstChild;   // index of its first child on the children stack
    };

    static juce::String fromUtf8 (const std::string& s)
    {
        return juce::String::fromUTF8 (s.data(), (int) s.size());
    }

    void refuse (const juce::String& why)
    {
        if (refusal.isEmpty())
            refusal = why;

        XML_StopParser (parser, XML_FALSE);
    }

    /** The shared name of an element or attribute; a null name once the
        document has used more different names than the limit allows. */
    const juce::Identifier* nameOf (const char* name)
    {
        const std::string_view key (name);

        if (auto found = names.find (key); found != names.end())
            return &found->second;

        if (names.size() >= limits.maxNames)
        {
            refuse ("the document uses more than " + juce::String ((int) limits.maxNames) + " different names");
            return nullptr;
        }

        juce::Identifier id (juce::String::fromUTF8 (name, (int) key.size()));
        // The key views the shared text the identifier holds, which lives as long as the entry.
        const std::string_view stored (id.getCharPointer().getAddress(), key.size());
        return &names.emplace (stored, std::move (id)).first->second;
    }

    void start (const XML_Char* name, const XML_Char** attributes)
    {
        flushText();

        if ((int) open.size() >= limits.maxDepth)
            return refuse ("elements are nested more than " + juce::String (limits.maxDepth) + " deep");

        int count = 0;
        for (auto** a = attributes; *a != nullptr; a += 2)
            ++count;

        if (count > limits.maxAttributesPerElement)
            return refuse ("an element has more than " + juce::String (limits.maxAttributesPerElement) + " attributes");

        auto* tag = nameOf (name);
        if (tag == nullptr)
            return;

        auto element = std::make_unique<juce::XmlElement> (*tag);

        for (auto** a = attributes; *a != nullptr; a += 2)
        {
            const size_t length = std::char_traits<char>::length (a[1]);

            if (length > limits.maxTextBytes)
                return refuse ("an attribute value is longer than " + juce::String ((juce::int64) limits.maxTextBytes) + " bytes");

            auto* attribute = nameOf (a[0]);
            if (attribute == nullptr)
                return;

            element->setAttribute (*attribute, juce::String::fromUTF8 (a[1], (int) length));
        }

        open.push_back ({ element.release(), children.size() });
    }

    void end()
    {
        flushText();

        if (open.empty())
            return;

        auto finished = open.back();
        open.pop_back();

        while (children.size() > finished.firstChild)
        {
            finished.element->prependChildElement (children.back());
            children.pop_back();
        }

        if (open.empty())
            root.reset (finished.element);
        else
            children.push_back (finished.element);
    }

    void text (const XML_Char* data, int length)
    {
        auto& buffer = inCdata ? cdata : pending;

        if ((size_t) length > limits.maxTextBytes - buffer.size())
            return refuse ("a text is longer than " + juce::String ((juce::int64) limits.maxTextBytes) + " bytes");

        buffer.append (data, (size_t) length);
    }

    /** A run of text becomes a text element unless it is only white space. */
    void flushText()
    {
        if (pending.empty())
            return;

        bool blank = true;
        for (char c : pending)
            if (! isXmlSpace (c))
            {
                blank = false;
                break;
            }

        if (! blank && ! open.empty())
            children.push_back (juce::XmlElement::createTextElement (fromUtf8 (pending)));

        pending.clear();
    }

    XML_Parser parser;
    const XmlReader::Limits& limits;
    std::vector<OpenElement> open;
    std::vector<juce::XmlElement*> children;   // owned until attached
    std::string pending, cdata;
    bool inCdata = false;
    std::unordered_map<std::string_view, juce::Identifier> names;
};

struct ParserHandle
{
    XML_Parser parser = XML_ParserCreate ("UTF-8");
    ~ParserHandle()
    {
        if (parser != nullptr)
            XML_ParserFree (parser);
    }
};

XmlReader::Result refused (const juce::String& why)
{
    return { nullptr, "XML: " + why };
}
} // namespace

namespace XmlReader
{
Result Read (const void* data, size_t size, const Limits& limits)
{
    auto bytes = static_cast<const unsigned char*> (data);

    if (size > limits.maxDocumentBytes || size > (size_t) std::numeric_limits<int>::max())
        return refused ("the document is larger than " + juce::String ((juce::int64) limits.maxDocumentBytes) + " bytes");

    if (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
    {
        bytes += 3;
        size -= 3;
    }

    if (size == 0 || bytes == nullptr)
        return refused ("the document is empty");

    if (auto bad = firstInvalidUtf8 (bytes, size); bad != size)
        return refused ("the bytes are not valid UTF-8 (at byte " + juce::String ((juce::int64) bad) + ")");

    ParserHandle handle;

    if (handle.parser == nullptr)
        return refused ("out of memory");

    TreeBuilder builder (handle.parser, limits);
    XML_SetUserData (handle.parser, &builder);
    XML_SetElementHandler (handle.parser, TreeBuilder::onStart, TreeBuilder::onEnd);
    XML_SetCharacterDataHandler (handle.parser, TreeBuilder::onText);
    XML_SetCdataSectionHandler (handle.parser, TreeBuilder::onCdataStart, TreeBuilder::onCdataEnd);
    XML_SetStartDoctypeDeclHandler (handle.parser, TreeBuilder::onDoctype);
    XML_SetProcessingInstructionHandler (handle.parser, TreeBuilder::onProcessingInstruction);
    XML_SetParamEntityParsing (handle.parser, XML_PARAM_ENTITY_PARSING_NEVER);

    // The whole document in one call: expat then never re-reads a token, so
    // the time taken grows with the size of the document only.
    const auto status = XML_Parse (handle.parser, reinterpret_cast<const char*> (bytes), (int) size, XML_TRUE);

    if (builder.refusal.isNotEmpty())
        return refused (builder.refusal);

    if (status != XML_STATUS_OK)
    {
        const auto code = XML_GetErrorCode (handle.parser);
        return refused (juce::String ("line ") + juce::String ((juce::int64) XML_GetCurrentLineNumber (handle.parser))
                        + ", column " + juce::String ((juce::int64) XML_GetCurrentColumnNumber (handle.parser) + 1)
                        + ": " + XML_ErrorString (code));
    }

    if (builder.root == nullptr)
        return refused ("there is no document element");

    return { std::move (builder.root), {} };
}

Result Read (const juce::MemoryBlock& data, const Limits& limits)
{
    return Read (data.getData(), data.getSize(), limits);
}

Result Read (const juce::String& text, const Limits& limits)
{
    return Read (text.toRawUTF8(), text.getNumBytesAsUTF8(), limits);
}

Result ReadFile (const juce::File& file, const Limits& limits)
{
    juce::FileInputStream in (file);

    if (! in.openedOk())
        return refused ("the file cannot be read: " + in.getStatus().getErrorMessage());

    const auto length = in.getTotalLength();

    if (length < 0 || (juce::uint64) length > limits.maxDocumentBytes)
        return refused ("the document is larger than " + juce::String ((juce::int64) limits.maxDocumentBytes) + " bytes");

    juce::MemoryBlock data;

    if (length > 0 && (in.readIntoMemoryBlock (data, (ssize_t) length) != (size_t) length))
        return refused ("the file cannot be read whole");

    return Read (data, limits);
}

std::unique_ptr<juce::XmlElement> ReadIfTagMatches (const juce::MemoryBlock& data, const juce::String& tag, bool ignoreCase)
{
    auto result = Read (data);

    if (result.root == nullptr)
        return nullptr;

    const auto& found = result.root->getTagName();
    return (ignoreCase ? found.equalsIgnoreCase (tag) : found == tag) ? std::move (result.root) : nullptr;
}
juce::String ReadPropertiesFile (const juce::File& file, std::vector<std::pair<juce::String, juce::String>>& values,
                                 const Limits& limits)
{
    values.clear();
    auto result = ReadFile (file, limits);
    std::vector<std::pair<juce::String, juce::String>> read;

    if (! result.ok())
        return result.error;

    if (result.root->getTagName() != "PROPERTIES")
        return "XML: the document element is not PROPERTIES";

    for (auto* e : result.root->getChildWithTagNameIterator ("VALUE"))
    {
        auto name = e->getStringAttribute ("name");

        if (name.isEmpty())
            continue;

        auto* inner = e->getFirstChildElement();
        auto value = inner != nullptr ? inner->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                      : e->getStringAttribute ("val");

        if (value.trimStart().startsWithChar ('<') && ! Read (value, limits).ok())
            return "XML: the value of " + name.substring (0, 64) + " is XML that cannot be read";

        read.emplace_back (name, value);
    }

    values = std::move (read);
    return {};
}
} // namespace XmlReader
