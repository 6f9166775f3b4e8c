/*
 * Turns the bytes of a document into a tree of juce::XmlElement, or into one line of error text.
 * Read tests the size, skips a byte order mark and checks the UTF-8 before a Parser moves its
 * cursor p once over the text; the parser's decoding relies on that check. Elements still open
 * wait on one stack and finished nodes on another, and an end tag moves the nodes above its mark
 * into the element it closes. A parsing step that fails stores the error and returns false, which
 * its callers pass straight up. The file, string and properties readers all end in the same Read.
 */
#include "skin/XmlReader.h"

#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A strict, non-recursive reader of the subset of XML the program takes, written
// for this purpose rather than on a general parser: it builds the framework's
// tree straight from the bytes, in one pass, and every step is bounded by the
// document's size or by a limit. What it refuses it names, with the line and
// column for faults of the document itself.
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
            // Copied rather than read through a cast pointer, because p + i need not be aligned
            // for a 64-bit load.
            std::memcpy (&word, p + i, 8);

            // The mask keeps the top bit of each byte, so zero means all eight are below 0x80. One
            // byte above that sends only the byte at i down the slow path, and the next round
            // tries eight again.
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

        // The lead byte gives the length, the first bits of the code and the smallest code that
        // needs this many bytes. C3 A9 starts with length 2 and code 3, and its second byte makes
        // that (3 << 6) | 0x29 = 0xE9. A continuation byte standing alone, or a lead from 0xf8 up,
        // matches no form.
        if ((c & 0xe0) == 0xc0)      { length = 2; lowest = 0x80;    code = c & 0x1fu; }
        else if ((c & 0xf0) == 0xe0) { length = 3; lowest = 0x800;   code = c & 0x0fu; }
        else if ((c & 0xf8) == 0xf0) { length = 4; lowest = 0x10000; code = c & 0x07u; }
        else
            return i;

        // A sequence cut off by the end of the data; without this test the loop below would read
        // past it.
        if (size - i < length)
            return i;

        for (size_t k = 1; k < length; ++k)
        {
            const unsigned char next = p[i + k];

            if ((next & 0xc0) != 0x80)
                return i;

            code = (code << 6) | (next & 0x3fu);
        }

        // C0 80 decodes to 0, which is below the 0x80 a two-byte form must reach, so it is refused
        // as overlong.
        if (code < lowest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return i;

        i += length;
    }

    return size;
}

// Byte classes. The text and attribute scanners stop only at bytes that need a
// decision; everything else is copied as it stands.
enum : unsigned char
{
    // Zero, so an entry that is never set falls in this class: an ordinary byte in the text table,
    // a byte that ends a name in the name table.
    kPlain = 0,
    kStop = 1,       // markup, a reference, a line end, a forbidden control byte, or the lead of U+FFFE/U+FFFF
    kNameStart = 2,  // ASCII letters, '_' and ':'
    kNameOnly = 4,   // ASCII digits, '-' and '.'
};

// Two lookups by byte value: the scanners of text, comments, CDATA and attribute values use the
// first, scanName uses the second for ASCII only.
struct ByteTable
{
    unsigned char text[256] {};
    unsigned char name[256] {};

    ByteTable()
    {
        // All control bytes stop the scan first, then tab and line feed are taken out again; the
        // order of these lines matters.
        for (int c = 0; c < 0x20; ++c)
            text[c] = kStop;
        text[(unsigned char) '\t'] = kPlain;
        text[(unsigned char) '\n'] = kPlain;
        text[(unsigned char) '<'] = kStop;
        text[(unsigned char) '&'] = kStop;
        // Stops the scan so that the sequence "]]>" can be noticed; a bracket on its own is
        // ordinary text.
        text[(unsigned char) ']'] = kStop;
        text[(unsigned char) '\r'] = kStop;
        // This byte leads everything from U+F000 to U+FFFF, nearly all of it allowed, so the
        // scanners ask isNonCharacter before they refuse it.
        text[0xef] = kStop;

        for (int c = 'a'; c <= 'z'; ++c)
            name[c] = kNameStart;
        for (int c = 'A'; c <= 'Z'; ++c)
            name[c] = kNameStart;
        name[(unsigned char) '_'] = kNameStart;
        name[(unsigned char) ':'] = kNameStart;
        for (int c = '0'; c <= '9'; ++c)
            name[c] = kNameOnly;
        name[(unsigned char) '-'] = kNameOnly;
        name[(unsigned char) '.'] = kNameOnly;
    }
};

// The tables are built on first use, and the language makes that initialisation happen once even
// when several threads parse at the same time.
const ByteTable& bytes()
{
    static const ByteTable table;
    return table;
}

// Asked only about codes from 0x80 up, since scanName settles ASCII by table. The gaps are meant:
// 0xd7 and 0xf7, the multiplication and division signs, cannot start a name.
bool isNameStartCode (uint32_t c) noexcept
{
    return (c >= 0xc0 && c <= 0xd6) || (c >= 0xd8 && c <= 0xf6) || (c >= 0xf8 && c <= 0x2ff)
        || (c >= 0x370 && c <= 0x37d) || (c >= 0x37f && c <= 0x1fff) || (c >= 0x200c && c <= 0x200d)
        || (c >= 0x2070 && c <= 0x218f) || (c >= 0x2c00 && c <= 0x2fef) || (c >= 0x3001 && c <= 0xd7ff)
        || (c >= 0xf900 && c <= 0xfdcf) || (c >= 0xfdf0 && c <= 0xfffd) || (c >= 0x10000 && c <= 0xeffff);
}

// What may follow the first character: also the middle dot, combining marks and two joining signs,
// none of which can start a name.
bool isNameCode (uint32_t c) noexcept
{
    return isNameStartCode (c) || c == 0xb7 || (c >= 0x300 && c <= 0x36f) || (c >= 0x203f && c <= 0x2040);
}

// Applied to numeric references; characters written literally are checked by the byte scanners
// instead. Refusing surrogates and zero here also keeps them out of the strings built with
// appendUtf8.
bool isXmlChar (uint32_t c) noexcept
{
    return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) || (c >= 0xe000 && c <= 0xfffd)
        || (c >= 0x10000 && c <= 0x10ffff);
}

// Expects a code that isXmlChar has accepted and checks nothing itself. 0xE9 becomes 0xc0 | 3 = C3
// and 0x80 | 0x29 = A9, the reverse of the decoding above.
void appendUtf8 (std::string& out, uint32_t c)
{
    if (c < 0x80)
        out += (char) c;
    else if (c < 0x800)
    {
        out += (char) (0xc0 | (c >> 6));
        out += (char) (0x80 | (c & 0x3f));
    }
    else if (c < 0x10000)
    {
        out += (char) (0xe0 | (c >> 12));
        out += (char) (0x80 | ((c >> 6) & 0x3f));
        out += (char) (0x80 | (c & 0x3f));
    }
    else
    {
        out += (char) (0xf0 | (c >> 18));
        out += (char) (0x80 | ((c >> 12) & 0x3f));
        out += (char) (0x80 | ((c >> 6) & 0x3f));
        out += (char) (0x80 | (c & 0x3f));
    }
}

const char* const kInvalidToken = "not well-formed (invalid token)";
const char* const kUnclosedToken = "unclosed token";

// Good for one run over one document. It keeps pointers into the data and a reference to the
// limits, so both must outlive it.
class Parser
{
public:
    Parser (const char* data, size_t size, const XmlReader::Limits& l) : begin (data), p (data), end (data + size), limits (l) {}

    ~Parser()
    {
        // After a failure the nodes not yet attached are held only by raw pointers on these two
        // stacks. A node is on one stack or inside a parent, never both, so nothing is deleted
        // twice; after a success both stacks are empty.
        for (auto* e : children)
            delete e;
        for (auto& o : open)
            delete o.element;
    }

    XmlReader::Result run()
    {
        // Both tests count: text after the document element fails the parse when root is already
        // set, and that tree is then dropped with the parser.
        if (parseDocument() && root != nullptr)
            return { std::move (root), {} };

        return { nullptr, "XML: " + error };
    }

private:
    struct OpenElement
    {
        juce::XmlElement* element;
        // Views the text of the shared name, not the document, and is compared with the name in
        // the end tag.
        std::string_view name;
        size_t firstChild;   // index of its first child on the children stack
    };

    // ---- faults ---------------------------------------------------------------

    /** A fault of the document at a place in it. */
    bool fail (const char* at, const char* message)
    {
        // The place is worked out only when something fails, by counting again from the start, so
        // the normal path keeps no line counter. The column starts at 1 and counts bytes, so a
        // two-byte character moves it by two.
        int line = 1;
        const char* lineStart = begin;

        for (const char* q = begin; q < at; ++q)
            if (*q == '\n')
            {
                ++line;
                lineStart = q + 1;
            }

        error = "line " + juce::String (line) + ", column " + juce::String ((juce::int64) (at - lineStart) + 1) + ": " + message;
        return false;
    }

    /** Something the document may hold but this reader does not take. */
    bool refuse (const juce::String& why)
    {
        // Unlike fail, this gives no line or column. It too returns false, so a caller can return
        // the call itself.
        error = why;
        return false;
    }

    bool refuseLongText()
    {
        return refuse ("a text is longer than " + juce::String ((juce::int64) limits.maxTextBytes) + " bytes");
    }

    // ---- small scanners ---------------------------------------------------------

    bool at (const char* literal) const noexcept
    {
        const size_t n = std::char_traits<char>::length (literal);
        // The length is compared first, so memcmp never reads past the end of the document.
        return (size_t) (end - p) >= n && std::memcmp (p, literal, n) == 0;
    }

    static bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    bool skipSpace() noexcept
    {
        // The result tells whether anything was skipped, which the start tag uses to demand white
        // space before an attribute.
        const char* start = p;
        while (p < end && isSpace (*p))
            ++p;
        return p != start;
    }

    /** The code point at q (valid UTF-8 was checked), and its length. */
    static uint32_t decode (const char* q, int& length) noexcept
    {
        // Reads the continuation bytes without testing them or the end of the data; that holds
        // only because Read refuses invalid UTF-8 before a Parser exists.
        const auto c = (unsigned char) q[0];

        if (c < 0x80) { length = 1; return c; }
        if ((c & 0xe0) == 0xc0) { length = 2; return ((c & 0x1fu) << 6) | ((unsigned char) q[1] & 0x3fu); }
        if ((c & 0xf0) == 0xe0)
        {
            length = 3;
            return ((c & 0x0fu) << 12) | (((unsigned char) q[1] & 0x3fu) << 6) | ((unsigned char) q[2] & 0x3fu);
        }
        length = 4;
        return ((c & 0x07u) << 18) | (((unsigned char) q[1] & 0x3fu) << 12) | (((unsigned char) q[2] & 0x3fu) << 6)
             | ((unsigned char) q[3] & 0x3fu);
    }

    /** Moves over a name at p; false (p unmoved) when none starts there. */
    bool scanName() noexcept
    {
        const auto& table = bytes().name;
        const char* q = p;
        bool first = true;

        while (q < end)
        {
            const auto c = (unsigned char) *q;

            if (c < 0x80)
            {
                const auto kind = table[c];
                // Digits, '-' and '.' continue a name but cannot start one: "a-1" is a name, "-a"
                // is not.
                if (kind == kPlain || (first && kind == kNameOnly))
                    break;
                ++q;
            }
            else
            {
                int length = 0;
                const auto code = decode (q, length);
                // The whole sequence is judged as one code and then stepped over, so q never rests
                // in the middle of a character.
                if (! (first ? isNameStartCode (code) : isNameCode (code)))
                    break;
                q += length;
            }

            first = false;
        }

        if (q == p)
            return false;

        p = q;
        return true;
    }

    /** The shared name of an element or attribute; none once the document has
        used more different names than the limit allows. */
    const juce::Identifier* nameOf (const char* name, size_t length)
    {
        const std::string_view key (name, length);

        // One entry serves every use of a name. Entries of an unordered_map keep their address
        // when it grows, so the returned pointer stays good for the whole parse and equal names
        // give equal pointers.
        if (auto found = names.find (key); found != names.end())
            return &found->second;

        if (names.size() >= limits.maxNames)
        {
            refuse ("the document uses more than " + juce::String ((int) limits.maxNames) + " different names");
            return nullptr;
        }

        juce::Identifier id (juce::String::fromUTF8 (name, (int) length));
        // The key views the shared text the identifier holds, which lives as long as the entry.
        const std::string_view stored (id.getCharPointer().getAddress(), length);
        // The view is taken before id is moved; the move hands over the same text, so the key
        // still points at it.
        return &names.emplace (stored, std::move (id)).first->second;
    }

    /** A reference at p ('&'), appended to out as its character. */
    bool parseReference (std::string& out)
    {
        const char* start = p;
        const char* q = p + 1;

        if (q >= end)
            return fail (start, kUnclosedToken);

        if (*q == '#')
        {
            ++q;
            // Only a small x marks a hexadecimal number; "&#X41;" fails at the X, which is no
            // decimal digit.
            const bool hex = q < end && *q == 'x';
            if (hex)
                ++q;

            // "&#x41;" gives 4, then 4 * 16 + 1 = 65, the letter A. Growth stops once the value is
            // past 0x10ffff, so a long row of digits cannot wrap round to a valid code.
            uint32_t value = 0;
            int digits = 0;

            for (; q < end && *q != ';'; ++q)
            {
                const char c = *q;
                int digit;

                if (c >= '0' && c <= '9')
                    digit = c - '0';
                else if (hex && c >= 'a' && c <= 'f')
                    digit = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')
                    digit = c - 'A' + 10;
                else
                    return fail (q, kInvalidToken);

                // Past the last code point the value only needs to stay invalid.
                if (value <= 0x10ffff)
                    value = value * (hex ? 16u : 10u) + (uint32_t) digit;
                ++digits;
            }

            if (q >= end)
                return fail (start, kUnclosedToken);
            // Catches "&#;" and "&#x;", which would otherwise be reported as a reference to
            // character 0.
            if (digits == 0)
                return fail (q, kInvalidToken);
            if (! isXmlChar (value))
                return fail (start, "reference to invalid character number");

            appendUtf8 (out, value);
            // On success p stands just after the semicolon, for numeric and named references
            // alike.
            p = q + 1;
            return true;
        }

        // scanName works on p, so p is moved to the name and put back if none starts there.
        p = q;
        if (! scanName())
        {
            p = start;
            return fail (q, kInvalidToken);
        }

        const std::string_view name (q, (size_t) (p - q));

        if (p >= end)
            return fail (start, kUnclosedToken);
        if (*p != ';')
            return fail (p, kInvalidToken);

        // The five names XML defines itself are the whole list. A document type declaration, the
        // place where others could be declared, is refused, so no reference can stand for more
        // than one character.
        char c;
        if (name == "lt") c = '<';
        else if (name == "gt") c = '>';
        else if (name == "amp") c = '&';
        else if (name == "apos") c = '\'';
        else if (name == "quot") c = '"';
        else
            return fail (start, "undefined entity");

        out += c;
        ++p;
        return true;
    }

    /** U+FFFE and U+FFFF are not characters of XML; the byte at q is 0xef. */
    bool isNonCharacter (const char* q) const noexcept
    {
        // U+FFFE is EF BF BE and U+FFFF is EF BF BF, while EF BF BD, the replacement character,
        // passes. The length test keeps the two reads inside the data.
        return end - q >= 3 && (unsigned char) q[1] == 0xbf && ((unsigned char) q[2] == 0xbe || (unsigned char) q[2] == 0xbf);
    }

    // ---- markup -----------------------------------------------------------------

    /** "<!--" at p. */
    bool parseComment()
    {
        // A comment leaves no node and does not flush the pending text, so "a<!-- x -->b" becomes
        // the single text "ab".
        const char* start = p;
        const auto& table = bytes().text;

        // Starts after the four opening characters, so their dashes cannot serve as the closing
        // ones: "<!-->" does not end a comment.
        for (const char* q = p + 4; q < end; ++q)
        {
            const auto c = (unsigned char) *q;

            // Two dashes are allowed only as part of the end. "--->" therefore fails at its first
            // dash, because the third character is not '>'.
            if (c == '-' && q + 1 < end && q[1] == '-')
            {
                if (q + 2 < end && q[2] == '>')
                {
                    p = q + 3;
                    return true;
                }
                return fail (q, q + 2 < end ? kInvalidToken : kUnclosedToken);
            }

            // Of the bytes the table stops at, markup, '&', ']' and carriage returns are harmless
            // in a comment; what is left are control bytes and the two noncharacters.
            if (table[c] == kStop && c != '<' && c != '&' && c != ']' && c != '\r' && (c != 0xef || isNonCharacter (q)))
                return fail (q, kInvalidToken);
        }

        return fail (start, kUnclosedToken);
    }

    /** The pseudo-attributes of an XML declaration, in their order: a version,
        then optionally an encoding name and a standalone yes or no. */
    static bool isDeclaration (std::string_view body)
    {
        // The body is what stands between "<?xml" and "?>", so it has to begin with white space.
        size_t i = 0;
        auto space = [&] {
            const size_t from = i;
            while (i < body.size() && isSpace (body[i]))
                ++i;
            return i > from;
        };
        // Reads name, equals sign and quoted text, with white space allowed around the sign. A
        // failure can leave i part of the way through, so the caller gives up or goes back to
        // mark.
        auto value = [&] (std::string_view name, std::string_view& out) {
            if (body.substr (i, name.size()) != name)
                return false;
            i += name.size();
            space();
            if (i >= body.size() || body[i] != '=')
                return false;
            ++i;
            space();
            if (i >= body.size() || (body[i] != '"' && body[i] != '\''))
                return false;
            const char quote = body[i++];
            const size_t close = body.find (quote, i);
            if (close == std::string_view::npos)
                return false;
            out = body.substr (i, close - i);
            i = close + 1;
            return true;
        };
        auto isLetter = [] (char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
        auto isDigit = [] (char c) { return c >= '0' && c <= '9'; };

        std::string_view text;
        if (! space() || ! value ("version", text))
            return false;
        for (char c : text)
            if (! isLetter (c) && ! isDigit (c) && c != '.' && c != '_' && c != '-')
                return false;

        // Remembers the place before the white space. When the encoding is absent, space() has
        // already eaten the gap that the standalone part needs in front of it, so i returns here.
        size_t mark = i;
        if (space() && value ("encoding", text))
        {
            // Only the form of the name is checked; the bytes are read as UTF-8 whatever it says.
            if (text.empty() || ! isLetter (text[0]))
                return false;
            for (char c : text)
                if (! isLetter (c) && ! isDigit (c) && c != '.' && c != '_' && c != '-')
                    return false;
            mark = i;
        }
        else
            i = mark;

        if (space() && value ("standalone", text))
        {
            if (text != "yes" && text != "no")
                return false;
        }
        else
            i = mark;

        space();
        // Anything left over, such as an unknown entry or parts in the wrong order, makes the
        // declaration invalid.
        return i == body.size();
    }

    /** "<?" at p: the declaration where it may stand, any other instruction refused. */
    bool parseInstruction (bool declarationAllowed)
    {
        const char* start = p;
        p += 2;
        const char* target = p;

        if (! scanName())
            return fail (p, kInvalidToken);

        const std::string_view name (target, (size_t) (p - target));

        // The whole name is compared, so "<?xml-stylesheet" counts as another instruction and is
        // refused.
        if (name != "xml")
        {
            p = start;
            return refuse ("a processing instruction is not accepted");
        }

        if (! declarationAllowed)
            return fail (start, "XML or text declaration not at start of entity");

        // The first "?>" ends the declaration, even inside a quoted value; the cut-off body then
        // fails isDeclaration.
        const char* close = nullptr;
        for (const char* q = p; q + 1 < end; ++q)
            if (q[0] == '?' && q[1] == '>')
            {
                close = q;
                break;
            }

        if (close == nullptr)
            return fail (start, kUnclosedToken);

        if (! isDeclaration (std::string_view (p, (size_t) (close - p))))
            return fail (start, "XML declaration not well-formed");

        p = close + 2;
        return true;
    }

    /** What may stand before or after the document element. */
    bool parseMisc (bool beforeRoot)
    {
        for (;;)
        {
            skipSpace();

            // Stopping at something unknown is no fault here: p stays on it and parseDocument
            // decides, wanting a start tag before the document element and nothing at all after
            // it.
            if (p >= end || *p != '<')
                return true;

            if (at ("<!--"))
            {
                if (! parseComment())
                    return false;
            }
            else if (at ("<?"))
            {
                if (! parseInstruction (false))
                    return false;
            }
            else if (beforeRoot && at ("<!DOCTYPE"))
                return refuse ("a document type declaration is not accepted");
            else
                return true;
        }
    }

    /** "<![CDATA[" at p: a text of its own. */
    bool parseCdata()
    {
        const char* start = p;
        const auto& table = bytes().text;
        // This buffer is shared with parseAttributeValue, and each clears it before use; nothing
        // in it outlasts one call.
        scratch.clear();
        // Nine is the length of "<![CDATA[". From here run marks the start of the stretch not yet
        // copied, so ordinary bytes are appended in blocks.
        const char* q = p + 9;
        const char* run = q;

        for (; q < end; ++q)
        {
            const auto c = (unsigned char) *q;

            if (table[c] == kPlain || c == '<' || c == '&')
                continue;

            if (c == ']')
            {
                // Only the full "]]>" closes the section. In "a]]]>" the first bracket is followed
                // by "]]", not "]>", so it is content and the text is "a]".
                if (end - q >= 3 && q[1] == ']' && q[2] == '>')
                    break;
                continue;
            }

            if (c == '\r')
            {
                // A carriage return, alone or with a line feed after it, becomes one line feed, as
                // XML asks; the next stretch starts after the pair.
                scratch.append (run, (size_t) (q - run));
                scratch += '\n';
                if (q + 1 < end && q[1] == '\n')
                    ++q;
                run = q + 1;
                continue;
            }

            if (c == 0xef && ! isNonCharacter (q))
                continue;

            return fail (q, kInvalidToken);
        }

        if (q >= end)
            return fail (start, kUnclosedToken);

        scratch.append (run, (size_t) (q - run));

        if (scratch.size() > limits.maxTextBytes)
            return refuseLongText();

        // Unlike a run of ordinary text, a CDATA section yields a node even when it is empty or
        // only white space. The cast to int holds because Read refuses documents longer than an
        // int can count.
        children.push_back (juce::XmlElement::createTextElement (juce::String::fromUTF8 (scratch.data(), (int) scratch.size())));
        p = q + 3;
        return true;
    }

    /** An attribute value at p (its quote); a literal tab or line end becomes a
        space as XML says, one given as a reference stays. */
    bool parseAttributeValue (juce::String& value)
    {
        const char quote = *p;
        const char* start = p;
        const char* q = p + 1;
        const char* run = q;
        const auto& table = bytes().text;
        // Stays true while nothing has to be changed; the value is then made straight from the
        // document without passing through scratch.
        bool plain = true;
        scratch.clear();

        for (;;)
        {
            if (q >= end)
                return fail (start, kUnclosedToken);

            const auto c = (unsigned char) *q;

            // Tested before the table, which treats both quotes as ordinary, so the other kind of
            // quote may stand inside the value.
            if (c == (unsigned char) quote)
                break;

            // Tab and line feed are ordinary in text but must become spaces here, so they leave
            // the fast path.
            if (table[c] == kPlain && c != '\t' && c != '\n')
            {
                ++q;
                continue;
            }

            if (c == ']' || (c == 0xef && ! isNonCharacter (q)))
            {
                ++q;
                continue;
            }

            if (c == '<' || (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xef)
                return fail (q, kInvalidToken);

            plain = false;
            scratch.append (run, (size_t) (q - run));

            if (c == '&')
            {
                // parseReference works on p, so the place is handed over and fetched back. Its
                // character goes into scratch directly and escapes the change to a space, which is
                // how "&#10;" stays a line feed.
                p = q;
                if (! parseReference (scratch))
                    return false;
                q = p;
            }
            else
            {
                scratch += ' ';
                // A carriage return with its line feed counts as one line end and gives one space,
                // not two.
                if (c == '\r' && q + 1 < end && q[1] == '\n')
                    ++q;
                ++q;
            }

            run = q;
        }

        // In the plain case run still marks the start of the value. Otherwise scratch holds
        // everything before run and the rest is still in the document, so the two parts are added.
        const size_t length = plain ? (size_t) (q - run) : scratch.size() + (size_t) (q - run);

        if (length > limits.maxTextBytes)
            return refuse ("an attribute value is longer than " + juce::String ((juce::int64) limits.maxTextBytes) + " bytes");

        if (plain)
            value = juce::String::fromUTF8 (run, (int) (q - run));
        else
        {
            scratch.append (run, (size_t) (q - run));
            value = juce::String::fromUTF8 (scratch.data(), (int) scratch.size());
        }

        p = q + 1;
        return true;
    }

    /** A start tag at p ('<' before a name). */
    bool parseStartTag()
    {
        // Text gathered so far belongs to the parent and comes before this element, so it must be
        // on the children stack before the element or its own children.
        flushText();
        const char* tagStart = p;
        ++p;
        const char* nameStart = p;
        // The result is not tested because both callers have already looked ahead and found a name
        // here.
        scanName();
        const size_t nameLength = (size_t) (p - nameStart);

        // The open elements are this one's ancestors. With a limit of 3 an element inside three
        // others is refused, even when it is an empty tag.
        if ((int) open.size() >= limits.maxDepth)
            return refuse ("elements are nested more than " + juce::String (limits.maxDepth) + " deep");

        auto* tag = nameOf (nameStart, nameLength);
        if (tag == nullptr)
            return false;

        // Held by a smart pointer until it goes on a stack, so each early return below frees it.
        auto element = std::make_unique<juce::XmlElement> (*tag);
        // A fixed array, so the number of attributes is bounded by 128 or by the limit, whichever
        // is smaller.
        const juce::Identifier* given[128];
        int count = 0;

        for (;;)
        {
            const bool spaced = skipSpace();

            if (p >= end)
                return fail (tagStart, kUnclosedToken);

            if (*p == '/')
            {
                if (p + 1 >= end)
                    return fail (tagStart, kUnclosedToken);
                if (p[1] != '>')
                    return fail (p, kInvalidToken);
                p += 2;
                // An empty tag has no content to wait for, so it becomes a finished child at once
                // and never enters the open stack.
                children.push_back (element.release());
                return true;
            }

            if (*p == '>')
            {
                ++p;
                // The size of the children stack is recorded now: every node pushed from here
                // until the end tag belongs to this element.
                open.push_back ({ element.release(), std::string_view (tag->getCharPointer().getAddress(), nameLength), children.size() });
                return true;
            }

            const char* attributeStart = p;
            // The white space is required between attributes, so a="1"b="2" fails at the b; before
            // '/' or '>' it may be missing.
            if (! spaced || ! scanName())
                return fail (p, kInvalidToken);
            const size_t attributeLength = (size_t) (p - attributeStart);

            skipSpace();
            if (p >= end)
                return fail (tagStart, kUnclosedToken);
            if (*p != '=')
                return fail (p, kInvalidToken);
            ++p;
            skipSpace();
            if (p >= end)
                return fail (tagStart, kUnclosedToken);
            if (*p != '"' && *p != '\'')
                return fail (p, kInvalidToken);

            juce::String value;
            if (! parseAttributeValue (value))
                return false;

            // Counted and checked before the slot count - 1 is written, which keeps the write
            // inside the array.
            if (++count > limits.maxAttributesPerElement || count > (int) std::size (given))
                return refuse ("an element has more than " + juce::String (limits.maxAttributesPerElement) + " attributes");

            auto* attribute = nameOf (attributeStart, attributeLength);
            if (attribute == nullptr)
                return false;

            // nameOf returns one pointer per name, so comparing pointers finds a repeated
            // attribute. The array's size bounds this to 127 comparisons for one attribute.
            for (int i = 0; i < count - 1; ++i)
                if (given[i] == attribute)
                    return fail (attributeStart, "duplicate attribute");

            given[count - 1] = attribute;
            element->setAttribute (*attribute, value);
        }
    }

    /** An end tag at p ("</"). */
    bool parseEndTag()
    {
        const char* tagStart = p;
        p += 2;
        const char* nameStart = p;

        // A document that ends right after "</" is reported as cut off, at the start of the tag;
        // any other character that cannot start a name is reported where it stands.
        if (! scanName())
            return fail (p < end ? p : tagStart, p < end ? kInvalidToken : kUnclosedToken);

        const std::string_view name (nameStart, (size_t) (p - nameStart));
        skipSpace();

        if (p >= end)
            return fail (tagStart, kUnclosedToken);
        if (*p != '>')
            return fail (p, kInvalidToken);
        // back() is valid because parseContent calls this only while an element is open. Names
        // must match byte for byte, so case counts.
        if (name != open.back().name)
            return fail (nameStart, "mismatched tag");

        ++p;
        // The last text before the end tag is still this element's own, so it has to join the
        // children before they are collected.
        flushText();

        auto finished = open.back();
        open.pop_back();

        // Taking nodes from the top and putting each in front restores document order. With
        // firstChild 2 and five nodes on the stack, nodes 4, 3 and 2 are moved, and 2 ends up
        // first.
        while (children.size() > finished.firstChild)
        {
            finished.element->prependChildElement (children.back());
            children.pop_back();
        }

        // With nothing left open this was the document element; handing it to root also ends the
        // loop in parseContent.
        if (open.empty())
            root.reset (finished.element);
        else
            children.push_back (finished.element);

        return true;
    }

    /** A run of character data at p, up to the next markup or reference. */
    bool parseText()
    {
        const auto& table = bytes().text;
        const char* q = p;
        const char* run = q;

        while (q < end)
        {
            const auto c = (unsigned char) *q;

            if (table[c] == kPlain)
            {
                ++q;
                continue;
            }

            if (c == '<' || c == '&')
                break;

            if (c == ']')
            {
                // XML forbids "]]>" in ordinary text; single or paired brackets without the '>' go
                // through.
                if (end - q >= 3 && q[1] == ']' && q[2] == '>')
                    return fail (q, kInvalidToken);
                ++q;
                continue;
            }

            if (c == '\r')
            {
                // The stretch before the line end is stored first, then one line feed stands for a
                // carriage return with or without its line feed.
                appendText (run, q);
                appendText ("\n", 1);
                if (q + 1 < end && q[1] == '\n')
                    ++q;
                // q is on the last byte of the line end by now, so the next stretch starts one
                // further.
                run = ++q;
                continue;
            }

            if (c == 0xef && ! isNonCharacter (q))
            {
                ++q;
                continue;
            }

            return fail (q, kInvalidToken);
        }

        appendText (run, q);
        p = q;
        // The limit is held against all pending text, which may come from several runs joined
        // across comments and references, not just this one.
        return pending.size() <= limits.maxTextBytes || refuseLongText();
    }

    void appendText (const char* from, const char* to) { appendText (from, (size_t) (to - from)); }

    void appendText (const char* from, size_t length)
    {
        if (length == 0)
            return;

        // Looks for a character that is not white space only until one has been found; after that
        // further text is appended unread.
        if (pendingBlank)
            for (size_t i = 0; i < length; ++i)
                if (! isSpace (from[i]))
                {
                    pendingBlank = false;
                    break;
                }

        pending.append (from, length);
    }

    /** A run of text becomes a text element unless it is only white space. */
    void flushText()
    {
        if (pending.empty())
            return;

        // Indentation between tags gives no node: in "<a> <b/> </a>" the element a has b as its
        // only child. Once a run has one visible character, all of its white space is kept.
        if (! pendingBlank)
            children.push_back (juce::XmlElement::createTextElement (juce::String::fromUTF8 (pending.data(), (int) pending.size())));

        pending.clear();
        pendingBlank = true;
    }

    bool parseContent()
    {
        // Nesting lives on the open stack instead of the call stack, so a deep document costs
        // memory but no recursion here.
        while (! open.empty())
        {
            // The data ended while an element still waits for its end tag.
            if (p >= end)
                return fail (p, "no element found");

            if (*p == '&')
            {
                std::string character;
                if (! parseReference (character))
                    return false;
                // White space given by a reference is white space like any other,
                // as the framework's parser reads it.
                appendText (character.data(), character.size());
                // A row of references with no text between them never reaches the test in
                // parseText, so the limit is applied here as well.
                if (pending.size() > limits.maxTextBytes)
                    return refuseLongText();
                continue;
            }

            if (*p != '<')
            {
                if (! parseText())
                    return false;
                continue;
            }

            if (p + 1 >= end)
                return fail (p, kUnclosedToken);

            const char next = p[1];
            bool ok;

            if (next == '/')
                ok = parseEndTag();
            else if (next == '!')
            {
                if (at ("<!--"))
                    ok = parseComment();
                else if (at ("<![CDATA["))
                {
                    // Keeps text before the section as a separate node in front of it; otherwise
                    // it would be stored after the section.
                    flushText();
                    ok = parseCdata();
                }
                else
                    ok = fail (p, end - p < 9 ? kUnclosedToken : kInvalidToken);
            }
            else if (next == '?')
                ok = parseInstruction (false);
            else
            {
                // Looks ahead for a name and puts p back on '<', where parseStartTag expects it.
                // That keeps "< a" a fault at the space.
                const char* save = p;
                ++p;
                const bool named = scanName();
                p = save;
                ok = named ? parseStartTag() : fail (p + 1, kInvalidToken);
            }

            if (! ok)
                return false;
        }

        return true;
    }

    bool parseDocument()
    {
        // A declaration counts only at the very first byte. A longer name starting with xml has no
        // white space at the sixth byte and is left to parseMisc, which refuses it.
        if (at ("<?xml") && end - p > 5 && isSpace (p[5]))
            if (! parseInstruction (true))
                return false;

        if (! parseMisc (true))
            return false;

        if (p >= end)
            return fail (p, "no element found");

        if (*p != '<' || p + 1 >= end)
            return fail (p, p + 1 >= end && *p == '<' ? kUnclosedToken : kInvalidToken);

        {
            // The same look ahead as in parseContent, since parseStartTag does not test the name
            // itself.
            const char* save = p;
            ++p;
            const bool named = scanName();
            p = save;
            if (! named)
                return fail (p + 1, kInvalidToken);
        }

        if (! parseStartTag())
            return false;

        // A document element written as an empty tag is finished at once.
        if (open.empty())
        {
            // The children stack holds just this one element, as nothing was pushed before it.
            root.reset (children.back());
            children.pop_back();
        }
        else if (! parseContent())
            return false;

        if (! parseMisc (false))
            return false;

        // Only white space and comments may follow the document element; a second element or stray
        // text ends here.
        if (p < end)
            return fail (p, "junk after document element");

        return true;
    }

    // Kept beside the moving cursor so that fail can count lines from the start.
    const char* begin;
    const char* p;
    const char* end;
    // A reference, not a copy: the caller's limits have to last until run returns.
    const XmlReader::Limits& limits;
    std::vector<OpenElement> open;
    std::vector<juce::XmlElement*> children;   // owned until attached
    // pending gathers text across calls until the next flushText, while scratch serves a single
    // attribute value or CDATA section.
    std::string pending, scratch;
    // True while pending holds nothing but white space; flushText sets it back together with
    // clearing the text.
    bool pendingBlank = true;
    // Each key views text owned by its own value, so an entry must not have its identifier
    // replaced.
    std::unordered_map<std::string_view, juce::Identifier> names;
    std::unique_ptr<juce::XmlElement> root;
    juce::String error;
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

    // The second bound holds whatever the limits say, because string lengths are passed to the
    // framework as int.
    if (size > limits.maxDocumentBytes || size > (size_t) std::numeric_limits<int>::max())
        return refused ("the document is larger than " + juce::String ((juce::int64) limits.maxDocumentBytes) + " bytes");

    // The byte order mark is dropped, since no rule of the grammar would accept it. Places given
    // in later errors count from the byte after it.
    if (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
    {
        bytes += 3;
        size -= 3;
    }

    // Comes after the mark is removed, so a document of nothing but the mark is empty too.
    if (size == 0 || bytes == nullptr)
        return refused ("the document is empty");

    // Must come before the Parser, whose decoding reads up to three bytes past a lead byte on the
    // strength of this check. The byte in the message counts from 0.
    if (auto bad = firstInvalidUtf8 (bytes, size); bad != size)
        return refused ("the bytes are not valid UTF-8 (at byte " + juce::String ((juce::int64) bad) + ")");

    // The parser is a temporary that lasts until run has returned; the tree is moved out of it
    // into the result.
    return Parser (reinterpret_cast<const char*> (bytes), size, limits).run();
}

Result Read (const juce::MemoryBlock& data, const Limits& limits)
{
    return Read (data.getData(), data.getSize(), limits);
}

Result Read (const juce::String& text, const Limits& limits)
{
    // The size leaves out the terminating zero, which the parser would refuse as a control byte.
    return Read (text.toRawUTF8(), text.getNumBytesAsUTF8(), limits);
}

Result ReadFile (const juce::File& file, const Limits& limits)
{
    juce::FileInputStream in (file);

    if (! in.openedOk())
        return refused ("the file cannot be read: " + in.getStatus().getErrorMessage());

    const auto length = in.getTotalLength();

    // Tested before anything is loaded, so an oversized file costs no memory. A negative length,
    // when the stream cannot tell its size, is refused with the same message.
    if (length < 0 || (juce::uint64) length > limits.maxDocumentBytes)
        return refused ("the document is larger than " + juce::String ((juce::int64) limits.maxDocumentBytes) + " bytes");

    juce::MemoryBlock data;

    // Fewer bytes than announced, for instance from a file cut short meanwhile, is an error rather
    // than a partial document. An empty file skips the reading and is refused by Read as empty.
    if (length > 0 && (in.readIntoMemoryBlock (data, (ssize_t) length) != (size_t) length))
        return refused ("the file cannot be read whole");

    return Read (data, limits);
}

std::unique_ptr<juce::XmlElement> ReadIfTagMatches (const juce::MemoryBlock& data, const juce::String& tag, bool ignoreCase)
{
    // Uses the default limits. The caller gets null both for a document that cannot be read and
    // for one with another document element, and cannot tell the two apart.
    auto result = Read (data);

    if (result.root == nullptr)
        return nullptr;

    const auto& found = result.root->getTagName();
    // found refers to text inside the element; moving the smart pointer leaves the element where
    // it is, so the comparison stays valid.
    return (ignoreCase ? found.equalsIgnoreCase (tag) : found == tag) ? std::move (result.root) : nullptr;
}

juce::String ReadPropertiesFile (const juce::File& file, std::vector<std::pair<juce::String, juce::String>>& values,
                                 const Limits& limits)
{
    // Emptied first and filled only at the very end, so after an error the caller holds no values
    // at all, never some of them.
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

        // An entry without a name is passed over without an error.
        if (name.isEmpty())
            continue;

        // A value stored as a child element is turned back into one line of XML text; only without
        // such a child does the "val" attribute count.
        auto* inner = e->getFirstChildElement();
        auto value = inner != nullptr ? inner->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                      : e->getStringAttribute ("val");

        // The framework's saver parses every value that looks like XML with its
        // own parser, whose faulty paths start at processing instructions,
        // declarations and references. A value that only looks like XML (such
        // as "<< none >>") is plain text to it and stays.
        if (value.trimStart().startsWithChar ('<') && ! Read (value, limits).ok()
            && (value.contains ("<?") || value.contains ("<!") || value.containsChar ('&')))
            return "XML: the value of " + name.substring (0, 64) + " is XML that cannot be read";

        // A name that occurs twice is kept twice, in document order; choosing between them is left
        // to the caller.
        read.emplace_back (name, value);
    }

    values = std::move (read);
    return {};
}
} // namespace XmlReader
