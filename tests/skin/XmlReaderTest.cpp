/*
 * Holds XmlReader against the framework's own parser: wherever both take a text, the two trees
 * built from the same bytes must be equivalent. The skin layouts, a settings file written on the
 * spot and a set of small documents go through that comparison. What the reader refuses is checked
 * by error text instead, once with its default limits and once with very small ones. The last test
 * covers the step above the tree, where a PROPERTIES file becomes a list of name and value pairs
 * or an error with an empty list.
 */
#include "skin/XmlReader.h"

#include "skin/GlobalConfiguration.h"
#include "skin/ResourceArchive.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The length ends at the first zero byte, so a text with a zero inside cannot come through here;
// the refusal cases carry their own length for that.
juce::MemoryBlock textBytes (const char* text)
{
    return juce::MemoryBlock (text, std::char_traits<char>::length (text));
}

/** The framework parser's tree of a text it reads correctly. */
std::unique_ptr<juce::XmlElement> frameworkTree (const juce::MemoryBlock& data)
{
    // The framework drops a byte-order mark when it reads a file.
    auto bytes = static_cast<const char*> (data.getData());
    auto size = (int) data.getSize();
    // The size is checked first, so that a block shorter than three bytes is not read past its
    // end.
    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes))
    {
        bytes += 3;
        size -= 3;
    }
    // The block has no terminating zero, so the size has to go along.
    juce::XmlDocument document (juce::String::fromUTF8 (bytes, size));
    auto root = document.getDocumentElement();
    // EXPECT only records the failure and goes on, so the root returned may be null; the caller
    // checks it.
    EXPECT_TRUE (document.getLastParseError().isEmpty()) << document.getLastParseError();
    return root;
}

// An ASSERT that fails leaves this helper only, so the calling loop still tries its remaining
// documents. The false passed to isEquivalentTo makes the order of attributes count as well.
void expectSameTree (const juce::MemoryBlock& data, const std::string& what)
{
    auto expected = frameworkTree (data);
    ASSERT_NE (expected, nullptr) << what;

    auto result = XmlReader::Read (data);
    ASSERT_TRUE (result.ok()) << what << ": " << result.error;
    EXPECT_TRUE (result.root->isEquivalentTo (expected.get(), false))
        << what << "\nframework:\n" << expected->toString() << "\nreader:\n" << result.root->toString();
}
} // namespace

TEST (XmlReader, ReadsTheShippedSkinLayoutsAndAStoredSettingsFileAsTheFrameworkDoes)
{
    auto archive = ResourceArchive::OpenEditorArchive();
    for (auto* name : { "__components.xml", "__block_layout.xml", "__amp_layout.xml", "__amp_layout_v08p00.xml" })
        expectSameTree (ResourceArchive::ReadEntry (*archive, name), name);

    auto tool = ResourceArchive::OpenToolArchive();
    expectSameTree (ResourceArchive::ReadEntry (*tool, ResourceArchive::skinEntryName), "tool skin");

    // The authored skin keeps its palette as entities; the archive carries it expanded.
    auto authored = tk7test::sourceDir().getChildFile ("resources/app/__components.xml");
    ASSERT_TRUE (authored.existsAsFile());
    // Parsed by the framework, which expands the entities; XmlReader refuses the document type
    // declaration that entities are declared in.
    auto fromSource = juce::parseXML (authored);
    ASSERT_NE (fromSource, nullptr);
    EXPECT_TRUE (XmlReader::Read (ResourceArchive::ReadEntry (*archive, "__components.xml")).root->isEquivalentTo (fromSource.get(), false));

    // A settings file as the store writes it, with values of every kind.
    juce::TemporaryFile temporary (".settings");
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        juce::PropertiesFile file (temporary.getFile(), options);
        file.setValue ("MRU_DIRECTORY", "/home/user/Documents/Kelvane Audio/TK7-Raze/ & <more> \"quoted\"");
        file.setValue ("MAIN_WINDOW_STATE", "fs 10 20 1200 800");
        file.setValue ("BROWSER_SPLITTER_CAB", 0.30000001192092896);
        file.setValue ("SHOW_TOOLTIPS", true);
        // The letter e is written as \x65 because a plain e after \x9f would be read as one more
        // hex digit. The value mixes two and three byte characters with a line break and a tab,
        // which survive in an attribute only if they are stored as references.
        file.setValue ("NAME", juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f\x65 \xe2\x82\xac\n\ttab")));
        // A value that parses as XML is stored by PropertiesFile as a child element, not in the
        // val attribute, so this entry gives the file a nested tree.
        file.setValue ("XML_VALUE", "<state a=\"1\"><inner>text</inner></state>");
        ASSERT_TRUE (file.save());
    }
    juce::MemoryBlock stored;
    ASSERT_TRUE (temporary.getFile().loadFileAsData (stored));
    expectSameTree (stored, "settings file");
}

TEST (XmlReader, TextRunsCommentsCdataAndReferencesComeOutAsTheFrameworkGivesThem)
{
    const char* documents[] = {
        "<a>  <b/>  </a>",                                        // blank runs dropped
        "<a> x <!-- c --> y <b/>z</a>",                           // a comment does not split a run
        "<a><![CDATA[ <raw> & ]]>after</a>",                      // CDATA is a text of its own
        "<a><![CDATA[]]></a>",
        "<a t=\"&lt;&gt;&amp;&apos;&quot;&#65;&#x42;&#x20AC;\">&#10;&lt;x&gt;</a>",
        "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- before -->\n<r k='v'>\xc3\xa9\xf0\x9f\x8e\xb8</r>\n<!-- after -->",
        "<a>line\r\nnext\rlast</a>",
        "<ns:a xmlns:ns=\"urn:x\" ns:b=\"1\"><c.d-e_f/></ns:a>",
        "<a>&#32;<b/> &#x9; </a>",                                 // white space, given by reference too, is dropped
        "<?xml version='1.0' standalone='yes' ?><a b = \"1\"\n c='&quot;'></a >",
    };

    for (auto* text : documents)
        expectSameTree (textBytes (text), text);

    // Where XML and the framework part: attribute values are normalised, references kept.
    auto normalised = XmlReader::Read (juce::String ("<a t=\"x\ny\tz\" r=\"x&#10;y&#9;z\"/>"));
    ASSERT_TRUE (normalised.ok());
    EXPECT_EQ (normalised.root->getStringAttribute ("t"), "x y z");
    EXPECT_EQ (normalised.root->getStringAttribute ("r"), "x\ny\tz");
}

TEST (XmlReader, RefusesWhatItDoesNotTakeWithATextPerReason)
{
    // Each limit is set so low that a document of a few bytes passes it. The cases that use these
    // limits, apart from the one about the document size, stay within 64 bytes, so the limit they
    // are meant for is the one that answers.
    XmlReader::Limits small;
    small.maxDepth = 3;
    small.maxAttributesPerElement = 2;
    small.maxTextBytes = 8;
    small.maxNames = 3;
    small.maxDocumentBytes = 64;

    // The bytes are a std::string so that a case can hold a zero byte, given with an explicit
    // length: 3 + 1 + 4 = 8 for the element with a zero as its text.
    struct Case { std::string bytes; const char* error; bool smallLimits = false; };
    // Byte positions count from 0 and point at the start of the bad sequence: the tag with eleven
    // letters fills bytes 0 to 12, so the cut-off character after it is reported at 13. Element
    // and attribute names count together towards maxNames: a, p, q and b make four where three are
    // allowed.
    const Case cases[] = {
        { "", "the document is empty" },
        { "\xef\xbb\xbf", "the document is empty" },
        { "   ", "no element found" },
        { "<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>", "a document type declaration is not accepted" },
        { "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>", "a document type declaration is not accepted" },
        { "<S><?p?>x</S>", "a processing instruction is not accepted" },
        { "<?style sheet?><a/>", "a processing instruction is not accepted" },
        { "<S>&#x", "unclosed token" },
        { "<a>&unknown;</a>", "undefined entity" },
        { "<a>&#0;</a>", "reference to invalid character number" },
        { "<a>\xc3</a>", "not valid UTF-8 (at byte 3)" },
        { "<abcdefghijk>\xe2\x82</abcdefghijk>", "not valid UTF-8 (at byte 13)" },   // cut off
        { "<a>\xc0\xaf</a>", "not valid UTF-8 (at byte 3)" },          // overlong
        { "<a>\xed\xa0\x80</a>", "not valid UTF-8 (at byte 3)" },      // surrogate
        { std::string ("<a>\0</a>", 8), "not well-formed" },
        { "\xff\xfe<\0a\0/\0>\0", "not valid UTF-8 (at byte 0)" },      // UTF-16
        { "<a></b>", "mismatched tag" },
        { "<a/><b/>", "junk after document element" },
        { "<a x='1' x='2'/>", "duplicate attribute" },
        { "<a><b><c><d/></c></b></a>", "elements are nested more than 3 deep", true },
        { "<a p='1' q='2' r='3'/>", "an element has more than 2 attributes", true },
        { "<a>123456789</a>", "a text is longer than 8 bytes", true },
        { "<a><![CDATA[123456789]]></a>", "a text is longer than 8 bytes", true },
        { "<a p='123456789'/>", "an attribute value is longer than 8 bytes", true },
        { "<a p='' q=''><b/></a>", "more than 3 different names", true },
        { std::string (65, ' '), "larger than 64 bytes", true },
        { "<?xml version=\"1.0\" encoding=\"UTF 8\"?><a/>", "XML declaration not well-formed" },
        { "<?xml encoding=\"UTF-8\"?><a/>", "XML declaration not well-formed" },
        { "<a/><?xml version=\"1.0\"?>", "XML or text declaration not at start of entity" },
        { "<a>]]></a>", "not well-formed" },
        { "<a b='<'/>", "not well-formed" },
        { "<a b=1/>", "not well-formed" },
        { "<a b='1'c='2'/>", "not well-formed" },
        { "<!-- a -- b --><a/>", "not well-formed" },
        { "<a>\xef\xbf\xbe</a>", "not well-formed" },                  // U+FFFE is no character
        { "<a>&#xD800;</a>", "reference to invalid character number" },
        { "<a>&#99999999999;</a>", "reference to invalid character number" },
        { "<a><!-- open", "unclosed token" },
        { "<a><![CDATA[open", "unclosed token" },
        { "<a b='open", "unclosed token" },
        { "x<a/>", "not well-formed" },
    };

    for (auto& c : cases)
    {
        auto result = XmlReader::Read (c.bytes.data(), c.bytes.size(), c.smallLimits ? small : XmlReader::Limits {});
        EXPECT_FALSE (result.ok()) << c.bytes;
        EXPECT_TRUE (result.error.startsWith ("XML: ")) << result.error;
        // Only a part of the message is compared, as it also carries the prefix checked above.
        EXPECT_TRUE (result.error.contains (c.error)) << c.bytes << " gave: " << result.error;
    }

    // Within the limits the same shapes read.
    EXPECT_TRUE (XmlReader::Read (juce::String ("<a><b><c/></b></a>"), small).ok());
    // Eight bytes are exactly the limit, as the three levels above are; a limit is the largest
    // value still taken.
    EXPECT_TRUE (XmlReader::Read (juce::String ("<a p='12345678'/>"), small).ok());
}

TEST (XmlReader, ManyChildrenKeepTheirOrderAndDifferentNamesAreBounded)
{
    // Two names in all, r and c, so only the number of children is large and the bound on
    // different names stays out of play.
    juce::MemoryOutputStream wide;
    wide << "<r>";
    for (int i = 0; i < 200000; ++i)
        wide << "<c/>";
    wide << "</r>";
    auto result = XmlReader::Read (wide.getMemoryBlock());
    ASSERT_TRUE (result.ok()) << result.error;
    EXPECT_EQ (result.root->getNumChildElements(), 200000);
    // XmlElement keeps its children as a linked list and finds one by walking from the first, so
    // only the last is looked up instead of all in a loop.
    EXPECT_EQ (result.root->getChildElement (199999)->getTagName(), "c");

    auto ordered = XmlReader::Read (juce::String ("<r><a/>one<b/><![CDATA[two]]><c/></r>"));
    ASSERT_TRUE (ordered.ok());
    juce::StringArray order;
    // Text elements have no tag name of their own, so their text stands in the list; the CDATA
    // section shows up as a separate child.
    for (auto* child : ordered.root->getChildIterator())
        order.add (child->isTextElement() ? child->getText() : child->getTagName());
    EXPECT_EQ (order.joinIntoString (","), "a,one,b,two,c");

    // Here each of the 100000 children brings a new name, and the default limits refuse the
    // document.
    juce::MemoryOutputStream names;
    names << "<r>";
    for (int i = 0; i < 100000; ++i)
        names << "<n" << i << "/>";
    names << "</r>";
    EXPECT_TRUE (XmlReader::Read (names.getMemoryBlock()).error.contains ("different names"));
}

TEST (XmlReader, PropertiesFilesAreReadAsTheFrameworkReadsThem)
{
    juce::TemporaryFile temporary (".settings");
    const auto file = temporary.getFile();
    std::vector<std::pair<juce::String, juce::String>> values;

    // Two of the four entries count: a VALUE without a name and an element that is not VALUE are
    // passed over. B has no val, so its child element is turned back into text and becomes the
    // value.
    ASSERT_TRUE (file.replaceWithText ("<PROPERTIES><VALUE name=\"A\" val=\"1\"/><VALUE val=\"no name\"/>"
                                       "<VALUE name=\"B\"><state x=\"2\"/></VALUE><OTHER name=\"C\" val=\"3\"/></PROPERTIES>"));
    EXPECT_EQ (XmlReader::ReadPropertiesFile (file, values), "");
    ASSERT_EQ (values.size(), 2u);
    EXPECT_EQ (values[0], std::make_pair (juce::String ("A"), juce::String ("1")));
    EXPECT_EQ (values[1], std::make_pair (juce::String ("B"), juce::String ("<state x=\"2\"/>")));

    // A text that only looks like XML (the "no port" entry of the MIDI settings) is a value like any other.
    ASSERT_TRUE (file.replaceWithText ("<PROPERTIES><VALUE name=\"MIDI_IN\" val=\"&lt;&lt; none &gt;&gt;\"/></PROPERTIES>"));
    EXPECT_EQ (XmlReader::ReadPropertiesFile (file, values), "");
    // The same vector is used again, so a size of 1 also shows that the two earlier pairs were
    // cleared.
    ASSERT_EQ (values.size(), 1u);
    EXPECT_EQ (values[0].second, "<< none >>");

    struct Case { const char* text; const char* error; };
    // The value of K decodes to a complete element with a processing instruction inside, which the
    // reader does not take. Unlike the "none" entry above it is not passed on as plain text, and
    // the whole file is refused.
    const Case refused[] = {
        { "<SETTINGS/>", "the document element is not PROPERTIES" },
        { "<PROPERTIES><VALUE name=\"K\" val=\"&lt;S&gt;&lt;?p?&gt;x&lt;/S&gt;\"/></PROPERTIES>",
          "the value of K is XML that cannot be read" },
        { "<PROPERTIES><VALUE name=\"K\" val=\"1\"/>", "no element found" },
    };
    for (auto& c : refused)
    {
        ASSERT_TRUE (file.replaceWithText (c.text));
        EXPECT_TRUE (XmlReader::ReadPropertiesFile (file, values).contains (c.error)) << c.text;
        // On the first pass the vector still holds the pair read above, so this shows that a
        // refusal empties it.
        EXPECT_TRUE (values.empty());
    }

    EXPECT_TRUE (XmlReader::ReadPropertiesFile (file.getSiblingFile ("missing.settings"), values).contains ("cannot be read"));
}
