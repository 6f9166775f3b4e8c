/*
 * Feeds SkinManager skin XML and zip archives built in memory, then asks for the sections, images,
 * drawables and typefaces it kept. The usual path is to fill an Archive, pass it to LoadArchive,
 * require an empty error string, then look entries up by their full name. XML (LoadFromXmlText)
 * and archive can be loaded apart; ResourceArchive::LoadSkin takes both from one archive, and
 * loadDocument takes both from disk. Images pass through a process-wide cache, so entry names
 * carry prefixes such as t1/ or t4/ that keep pictures of different tests apart.
 */
#include "skin/SkinManager.h"
#include "skin/ResourceArchive.h"

#include "SkinFixtures.h"
#include "support/TestSupport.h"
#include "skin/SkinParsers.h"

#include <gtest/gtest.h>

using skintest::Archive;

namespace
{
// Shared by several failures: XML that can't be parsed, a wrong root, no archive name, an archive
// without entries, and one that loadDocument doesn't open. The text alone doesn't tell which step
// refused.
const juce::String notValid ("Not a valid Skin file");

// The version found comes first, the one the engine wants second. Both pass through juce::String
// (double), so a whole number is printed the same way on both sides.
juce::String wrongVersion (double found)
{
    return "Wrong Skin Engine Version; " + juce::String (found) + " != " + juce::String (2.0);
}

// Takes the block by value, so the caller's data stays as it was and the longer copy is returned.
juce::MemoryBlock withTrailingBytes (juce::MemoryBlock block, std::initializer_list<int> bytes)
{
    for (int b : bytes)
    {
        // The list holds ints so that values above 127, such as 0xE2, can be written without a
        // narrowing error; the cast brings each back to one byte.
        const char c = (char) b;
        block.append (&c, 1);
    }
    return block;
}

TEST (SkinManager, LoadFromXmlTextChecksRootVersionAndArchiveName)
{
    // An empty expected text means that the load must succeed.
    struct Case
    {
        const char* what;
        juce::MemoryBlock xml;
        juce::String expected;
    };

    // The version is read as a leading number, so "2.0 beta" gives 2.0, while "v2" and an absent
    // attribute both give 0.0. The root name ignores case but attribute names don't. With version
    // 1 and no archive name the version error wins, which fixes the order of the checks. In the
    // last row 0xE2 0x82 begins a three-byte UTF-8 character that never ends.
    const Case cases[] = {
        { "plain", skintest::validSkinXml(), {} },
        { "version 2", skintest::skinXml ("skinEngineVersion=\"2\" skin=\"a.zip\""), {} },
        { "version 2.00", skintest::skinXml ("skinEngineVersion=\"2.00\" skin=\"a.zip\""), {} },
        { "version with text after it", skintest::skinXml ("skinEngineVersion=\"2.0 beta\" skin=\"a.zip\""), {} },
        { "version after blanks", skintest::skinXml ("skinEngineVersion=\"  2.0\" skin=\"a.zip\""), {} },
        { "root in lower case", skintest::skinXml ("skinEngineVersion=\"2.0\" skin=\"a.zip\"", {}, "skin"), {} },
        { "version missing", skintest::skinXml ("skin=\"a.zip\""), wrongVersion (0.0) },
        { "version not a number", skintest::skinXml ("skinEngineVersion=\"v2\" skin=\"a.zip\""), wrongVersion (0.0) },
        { "other version", skintest::skinXml ("skinEngineVersion=\"3.5\" skin=\"a.zip\""), wrongVersion (3.5) },
        { "version checked before archive name", skintest::skinXml ("skinEngineVersion=\"1\""), wrongVersion (1.0) },
        { "root SKINS", skintest::skinXml ("skinEngineVersion=\"2.0\" skin=\"a.zip\"", {}, "SKINS"), notValid },
        { "attribute Skin is not skin", skintest::skinXml ("skinEngineVersion=\"2.0\" Skin=\"a.zip\""), notValid },
        { "empty archive name", skintest::skinXml ("skinEngineVersion=\"2.0\" skin=\"\""), notValid },
        { "unknown entity", skintest::skinXml ("skinEngineVersion=\"2.0\" skin=\"a.zip\" c=\"&colour;\""), notValid },
        { "unmatched quotes", skintest::textBlock ("<SKIN skinEngineVersion=\"2.0\" skin=\"a.zip/>"), notValid },
        { "not XML", skintest::textBlock ("just some text"), notValid },
        { "empty", juce::MemoryBlock(), notValid },
        { "cut inside a character",
          withTrailingBytes (skintest::textBlock ("<SKIN skinEngineVersion=\"2.0\" skin=\"a.zip\" name=\"caf"), { 0xE2, 0x82 }),
          notValid },
    };

    for (auto& c : cases)
    {
        // A new manager for each row, so that no root or loaded flag from the row before can hide
        // a failure.
        SkinManager skin;
        EXPECT_EQ (skin.LoadFromXmlText (c.xml), c.expected) << c.what;
        EXPECT_EQ (skin.IsLoaded(), c.expected.isEmpty()) << c.what;
        EXPECT_EQ (skin.GetSkinRoot() != nullptr, c.expected.isEmpty()) << c.what;
        // Holds for refused text too: LoadFromXmlText sets the wanted version whether or not it
        // accepts the skin. The loadDocument tests further down depend on this.
        EXPECT_EQ (skin.GetExpectedEngineVersion(), 2.0) << c.what;
    }
}

TEST (SkinManager, KeepsTheRootAttributesOfALoadedSkin)
{
    SkinManager skin;
    // The root is dereferenced below, so a failed load has to end the test here.
    ASSERT_EQ (skin.LoadFromXmlText (skintest::skinXml ("skinEngineVersion=\"2.0\" skin=\"resources.zip\" name=\"N\"",
                                                        "<GridUnitSkin/><titlebarSkin/>")),
               "");
    EXPECT_EQ (skin.GetArchiveName(), "resources.zip");
    EXPECT_EQ (skin.GetFoundEngineVersion(), 2.0);
    EXPECT_EQ (skin.GetSkinRoot()->getStringAttribute ("name"), "N");

    // Panels find sections ignoring case; the look-and-feel compares exactly.
    EXPECT_NE (skin.FindSection ("gridunitskin"), nullptr);
    EXPECT_NE (skin.FindSection ("TitlebarSkin"), nullptr);
    // Passing false compares exactly, and "TitlebarSkin" differs from the stored "titlebarSkin" in
    // its first letter.
    EXPECT_EQ (skin.FindSection ("TitlebarSkin", false), nullptr);
    EXPECT_NE (skin.FindSection ("titlebarSkin", false), nullptr);
    EXPECT_EQ (skin.FindSection ("Absent"), nullptr);
}

TEST (SkinManager, AFailedSkinLoadDropsTheRootButKeepsResources)
{
    SkinManager skin;
    Archive archive;
    // The picture comes from the archive, not from the XML, so it has to outlive the failed XML
    // load.
    archive.add ("keep/pic.png", skintest::pngOf (juce::Colours::green));
    ASSERT_EQ (skin.LoadFromXmlText (skintest::validSkinXml()), "");
    ASSERT_EQ (skin.LoadArchive (archive.zip()), "");

    // Well-formed XML with the wrong root. The root of the earlier, good load must go as well, or
    // callers would go on reading a skin that was replaced.
    EXPECT_EQ (skin.LoadFromXmlText (skintest::textBlock ("<NOPE/>")), notValid);
    EXPECT_EQ (skin.GetSkinRoot(), nullptr);
    EXPECT_FALSE (skin.IsLoaded());
    // With no root there is nothing to search, and the lookup still has to answer with null.
    EXPECT_EQ (skin.FindSection ("anything"), nullptr);
    EXPECT_EQ (skin.GetImage ("keep/pic.png").getPixelAt (0, 0), juce::Colours::green);
}

TEST (SkinManager, AnArchiveWithoutEntriesIsNotASkin)
{
    SkinManager skin;
    Archive empty;
    // The zip itself can be opened; holding no entries is enough for the refusal.
    EXPECT_EQ (skin.LoadArchive (empty.zip()), notValid);
    EXPECT_EQ (skin.GetImageCount(), 0);
}

TEST (SkinManager, EntriesAreSortedByContentAndKeptByExactName)
{
    Archive archive;
    // For pictures the bytes decide: photo.bin and anim.dat become images, and so does the PNG
    // named picture.svg. The name counts for the rest: .svg in either case makes a drawable, and
    // readme.txt is passed over. The three damaged pictures start like real ones and then break
    // off, so they are recognised but can't be decoded. None of this may make LoadArchive fail.
    archive.add ("t1/Blocks/Amp.PNG", skintest::pngOf (juce::Colours::red))
        .add ("t1/photo.bin", skintest::jpegOf (juce::Colours::white))
        .add ("t1/anim.dat", skintest::fourColourGif())
        .add ("t1/picture.svg", skintest::pngOf (juce::Colours::blue)) // a PNG, whatever its name says
        .add ("t1/logo.SVG", skintest::svgBlock())
        .add ("t1/broken.svg", skintest::textBlock ("this is no drawing"))
        .add ("t1/bad.png", withTrailingBytes (juce::MemoryBlock ("\x89PNG\r\n\x1a\n", 8), { 0, 0, 0, 13, 1, 2, 3 }))
        .add ("t1/cut.png", juce::MemoryBlock (skintest::pngOf (juce::Colours::red, 40, 40).getData(), 60))
        .add ("t1/cut.jpg", juce::MemoryBlock (skintest::jpegOf (juce::Colours::red).getData(), 200))
        .add ("t1/readme.txt", skintest::textBlock ("skipped"))
        .add ("t1/folder/", {});

    SkinManager skin;
    ASSERT_EQ (skin.LoadArchive (archive.zip()), "");
    // This archive brings no missing-image picture, so the result depends on what the process-wide
    // cache holds and may be a null image. The comparisons below work in both cases, since two
    // null images are equal.
    const auto missing = skin.GetImage (SkinManager::missingImageName);

    EXPECT_EQ (skin.GetImage ("t1/Blocks/Amp.PNG").getPixelAt (0, 0), juce::Colours::red);
    // Names are matched by exact case, unlike the sections of the XML.
    EXPECT_EQ (skin.GetImage ("t1/blocks/amp.png"), missing);
    EXPECT_TRUE (skin.GetImage ("t1/photo.bin").isValid());
    // Validity alone would also hold if the lookup had given the missing-image picture, so that is
    // ruled out separately.
    EXPECT_NE (skin.GetImage ("t1/photo.bin"), missing);
    EXPECT_EQ (skin.GetImage ("t1/anim.dat").getPixelAt (1, 1), juce::Colours::white);
    EXPECT_EQ (skin.GetImage ("t1/picture.svg").getPixelAt (0, 0), juce::Colours::blue);
    for (auto damaged : { "t1/bad.png", "t1/cut.png", "t1/cut.jpg" })
        EXPECT_EQ (skin.GetImage (damaged), missing) << damaged;
    // Amp.PNG, photo.bin, anim.dat and picture.svg. Damaged pictures aren't counted.
    EXPECT_EQ (skin.GetImageCount(), 4);

    // broken.svg is listed although it can't be drawn; only GetDrawable shows that, by returning
    // null.
    EXPECT_EQ (skin.GetDrawableNames(), juce::StringArray ({ "t1/logo.SVG", "t1/broken.svg" }));
    EXPECT_FALSE (skin.GetDrawableNames().contains ("t1/picture.svg"));

    // With false the manager hands out its own object, the same one on each call, and the caller
    // must not delete it. With true the caller gets a separate copy and owns it, hence the
    // unique_ptr.
    auto* own = skin.GetDrawable ("t1/logo.SVG", false);
    ASSERT_NE (own, nullptr);
    EXPECT_EQ (skin.GetDrawable ("t1/logo.SVG", false), own);
    std::unique_ptr<juce::Drawable> copy (skin.GetDrawable ("t1/logo.SVG", true));
    ASSERT_NE (copy, nullptr);
    EXPECT_NE (copy.get(), own);
    EXPECT_EQ (copy->getDrawableBounds(), own->getDrawableBounds());

    // A failed lookup gives null in both modes: for a name in the wrong case, a drawing that can't
    // be read and a name that isn't there.
    for (bool copyWanted : { false, true })
    {
        EXPECT_EQ (skin.GetDrawable ("t1/logo.svg", copyWanted), nullptr);
        EXPECT_EQ (skin.GetDrawable ("t1/broken.svg", copyWanted), nullptr);
        EXPECT_EQ (skin.GetDrawable ("t1/never.svg", copyWanted), nullptr);
    }
}

TEST (SkinManager, ManyPicturesAmongDrawablesAndTypefacesEachKeepTheirOwnName)
{
    // Enough pictures to be decoded beside the reading, and a font file that
    // needs the system's font list, between them.
    juce::MemoryBlock mono;
    // This font has to be installed at this path, because its family name is checked at the end.
    juce::File ("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf").loadFileAsData (mono);
    constexpr int pictures = 48;
    Archive archive;
    juce::StringArray drawables, fonts;
    for (int i = 0; i < pictures; ++i)
    {
        // Size and colour both follow from i, so a picture stored under another's name shows up: i
        // = 10 gives width 12, red 50 and blue 245. At i = 47 red is 235, still within a byte.
        archive.add ("t7/p" + juce::String (i) + ".png",
                     skintest::pngOf (juce::Colour ((juce::uint8) (i * 5), 40, (juce::uint8) (255 - i), 1.0f), 2 + i, 3));
        // Holds for 3, 7, 11 and so on up to 47. Of these 7, 15, 23, 31, 39 and 47 also pass the i
        // % 8 == 7 test and contain text.
        if (i % 4 == 3)
        {
            // Drawables with text wait for the font list, the others do not:
            // both kinds keep the archive's order.
            drawables.add ("t7/d" + juce::String (i) + ".svg");
            archive.add (drawables[drawables.size() - 1],
                         i % 8 == 7 ? skintest::svgBlock ("<text x=\"1\" y=\"9\" font-size=\"8\">T" + juce::String (i) + "</text>")
                                    : skintest::svgBlock ("<rect x=\"0\" y=\"0\" width=\"" + juce::String (i + 1)
                                                          + "\" height=\"5\" fill=\"#ff0000\"/>"));
        }
        // Holds for 9, 25 and 41. The first is the system's TrueType file and the other two are
        // serialised typefaces.
        if (i % 16 == 9)
        {
            fonts.add ("t7/f" + juce::String (i) + (i == 9 ? ".ttf" : ".stf"));
            archive.add (fonts[fonts.size() - 1], i == 9 ? mono : skintest::stfFrom());
        }
    }

    SkinManager skin;
    ASSERT_EQ (skin.LoadArchive (archive.zip()), "");
    // Drawables and fonts sit between the pictures but don't add to the image count.
    EXPECT_EQ (skin.GetImageCount(), pictures);
    for (int i = 0; i < pictures; ++i)
    {
        const auto image = skin.GetImage ("t7/p" + juce::String (i) + ".png");
        EXPECT_EQ (image.getWidth(), 2 + i) << i;
        EXPECT_EQ (image.getPixelAt (1, 1), juce::Colour ((juce::uint8) (i * 5), 40, (juce::uint8) (255 - i), 1.0f)) << i;
    }
    // StringArray compares in order, so this checks the sequence as well as the names.
    EXPECT_EQ (skin.GetDrawableNames(), drawables);
    for (auto& name : drawables)
    {
        // Recovers the index from the name: "t7/d11.svg" leaves "11.svg" after "/d", and
        // getIntValue stops at the dot, giving 11.
        const int i = name.fromFirstOccurrenceOf ("/d", false, false).getIntValue();
        const auto* drawable = skin.GetDrawable (name, false);
        ASSERT_NE (drawable, nullptr) << name;
        // The size of text depends on the font, so only a height above zero is required. A
        // rectangle has an exact width: i = 11 gives 12.
        if (i % 8 == 7)
            EXPECT_GT (drawable->getDrawableBounds().getHeight(), 0.0f) << name;
        else
            EXPECT_FLOAT_EQ (drawable->getDrawableBounds().getWidth(), (float) (i + 1)) << name;
    }
    EXPECT_EQ (skin.GetFontNames(), fonts);
    ASSERT_NE (skin.GetFont ("t7/f9.ttf"), nullptr);
    EXPECT_EQ (skin.GetFont ("t7/f9.ttf")->getName(), "DejaVu Sans Mono");
    ASSERT_NE (skin.GetFont ("t7/f25.stf"), nullptr);
    EXPECT_EQ (skin.GetFont ("t7/f25.stf")->getName(), "DejaVu Sans");
}

TEST (SkinManager, LoadingTwiceAddsTheEntriesAgainAndLookupsGiveTheFirst)
{
    Archive archive;
    archive.add ("t3/a.svg", skintest::svgBlock()).add ("t3/a.stf", skintest::stfFrom());
    SkinManager skin;
    ASSERT_EQ (skin.LoadArchive (archive.zip()), "");
    // Both pointers are taken before the second load. If that load replaced the stored entries
    // instead of appending to them, the comparisons at the end would fail.
    auto* first = skin.GetDrawable ("t3/a.svg", false);
    auto firstFont = skin.GetFont ("t3/a.stf");
    ASSERT_EQ (skin.LoadArchive (archive.zip()), "");

    // Equal names aren't merged, so each one appears once per load.
    EXPECT_EQ (skin.GetDrawableNames(), juce::StringArray ({ "t3/a.svg", "t3/a.svg" }));
    EXPECT_EQ (skin.GetFontNames(), juce::StringArray ({ "t3/a.stf", "t3/a.stf" }));
    EXPECT_EQ (skin.GetDrawable ("t3/a.svg", false), first);
    EXPECT_EQ (skin.GetFont ("t3/a.stf"), firstFont);
}

TEST (SkinManager, TheFirstImageRegisteredUnderANameWinsAcrossManagers)
{
    Archive one, two;
    one.add ("t4/shared.png", skintest::pngOf (juce::Colours::orange));
    two.add ("t4/shared.png", skintest::pngOf (juce::Colours::purple));
    // Both managers live to the end of the test. The editor has to hold its picture while the tool
    // loads, or the cache could let it go and the tool's own would be used.
    SkinManager editor, tool;
    ASSERT_EQ (editor.LoadArchive (one.zip()), "");
    ASSERT_EQ (tool.LoadArchive (two.zip()), "");

    // The tool's archive holds a purple picture, yet the lookup gives the orange one registered
    // first under that name.
    EXPECT_EQ (tool.GetImage ("t4/shared.png").getPixelAt (0, 0), juce::Colours::orange);
}

TEST (SkinManager, WithoutTheMissingImageAnUnknownNameGivesANullImage)
{
    // Only images a live manager holds stay in the process-wide cache.
    juce::ImageCache::releaseUnusedImages();
    SkinManager skin;

    // The cache key is the 64-bit hash of the name. If something else in the process still holds
    // that picture, an unknown name would return it, and the check below couldn't hold.
    if (juce::ImageCache::getFromHashCode (juce::String (SkinManager::missingImageName).hashCode64()).isValid())
        GTEST_SKIP() << "another live object holds the missing-image picture";

    EXPECT_FALSE (skin.GetImage ("t5/unknown.png").isValid());
}

TEST (SkinManager, TypefacesAreReadAndDamagedOnesFallBack)
{
    juce::MemoryBlock mono;
    juce::File ("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf").loadFileAsData (mono);
    auto sound = skintest::stfFrom ("DejaVuSans-Bold.ttf");
    // Half of a valid file, so its start reads properly and the data then runs out.
    juce::MemoryBlock truncated (sound.getData(), sound.getSize() / 2);

    // One glyph that starts well and breaks off: the character, its width, the winding mark 'n'
    // and the move mark 'm', with no coordinates after it.
    juce::MemoryBlock oneGlyphNoEnd;
    {
        // When a MemoryOutputStream is destroyed it trims the block it writes into to the true
        // length, hence the inner scope.
        juce::MemoryOutputStream glyph (oneGlyphNoEnd, false);
        glyph.writeShort ('A');
        glyph.writeFloat (0.5f);
        glyph.writeByte ('n');
        glyph.writeByte ('m');
    }

    Archive archive;
    // All nine entries go into one archive, so a damaged typeface must neither fail the load nor
    // disturb the good ones beside it. Two of the claims are the largest int and -1.
    archive.add ("_missing_font.stf", skintest::stfFrom())
        .add ("t6/Bold.stf", sound)
        .add ("t6/mono.ttf", mono)
        .add ("t6/random.stf", skintest::textBlock ("not compressed at all"))
        .add ("t6/liar.stf", skintest::stfClaiming (0x7fffffff))
        .add ("t6/negative.stf", skintest::stfClaiming (-1))
        .add ("t6/unfinished.stf", skintest::stfClaiming (1, oneGlyphNoEnd))
        .add ("t6/truncated.stf", truncated)
        .add ("t6/junk.otf", skintest::textBlock ("OTTO but not really a font file"));

    SkinManager skin;
    ASSERT_EQ (skin.LoadArchive (archive.zip()), "");
    // Damaged typefaces keep their names in the list; only GetFont swaps in the fallback.
    EXPECT_EQ (skin.GetFontNames().size(), 9);

    auto fallback = skin.GetFont (SkinManager::missingFontName);
    ASSERT_NE (fallback, nullptr);
    EXPECT_EQ (fallback->getName(), "DejaVu Sans");

    auto bold = skin.GetFont ("t6/Bold.stf");
    ASSERT_NE (bold, nullptr);
    // Bold and the fallback are different objects, which shows that the file itself was read.
    EXPECT_NE (bold, fallback);
    EXPECT_EQ (bold->getStyle(), "Bold");
    juce::Path outline;
    // In a serialised typeface the glyph number is the character code, so 'A' can be passed
    // directly.
    EXPECT_TRUE (bold->getOutlineForGlyph ('A', outline));
    EXPECT_FALSE (outline.isEmpty());

    auto monoFace = skin.GetFont ("t6/mono.ttf");
    ASSERT_NE (monoFace, nullptr);
    EXPECT_EQ (monoFace->getName(), "DejaVu Sans Mono");

    // Damaged files, a name in the wrong case ("t6/bold.stf") and a name that isn't in the archive
    // all end at the same fallback object.
    for (auto name : { "t6/random.stf", "t6/liar.stf", "t6/negative.stf", "t6/unfinished.stf", "t6/truncated.stf",
                       "t6/junk.otf", "t6/bold.stf", "t6/never.stf" })
        EXPECT_EQ (skin.GetFont (name), fallback) << name;
}

TEST (SkinManager, ASerialisedTypefaceReadsAsTheFrameworksOwnReaderReadsIt)
{
    // A character beyond the basic plane (written as two units), a default
    // character, a kerning pair and a bold italic style.
    juce::Path a, b, guitar;
    a.addTriangle (0.0f, 0.0f, 0.5f, -0.7f, 0.6f, 0.0f);
    b.addRectangle (0.1f, -0.7f, 0.4f, 0.7f);
    guitar.addEllipse (0.0f, -0.5f, 0.5f, 0.5f);
    guitar.quadraticTo (0.7f, -0.9f, 0.9f, -0.2f);
    guitar.cubicTo (0.2f, 0.1f, 0.3f, 0.2f, 0.1f, 0.0f);
    juce::CustomTypeface made;
    // The arguments after the name are the ascent, bold, italic and the default character.
    made.setCharacteristics ("Fretted", 0.75f, true, true, 'B');
    made.addGlyph ('A', a, 0.6f);
    made.addGlyph ('B', b, 0.55f);
    made.addGlyph ((juce::juce_wchar) 0x1F3B8, guitar, 0.9f);
    made.addKerningPair ('A', 'B', -0.125f);
    juce::MemoryOutputStream serialised;
    made.writeToStream (serialised);

    Archive archive;
    archive.add ("t9/fretted.stf", serialised.getMemoryBlock());
    SkinManager skin;
    ASSERT_EQ (skin.LoadArchive (archive.zip()), "");
    const auto ours = skin.GetFont ("t9/fretted.stf");
    ASSERT_NE (ours, nullptr);

    // The last argument means that the bytes aren't copied, so serialised has to outlive this
    // stream.
    juce::MemoryInputStream source (serialised.getData(), serialised.getDataSize(), false);
    const juce::Typeface::Ptr theirs (new juce::CustomTypeface (source));
    EXPECT_EQ (ours->getName(), theirs->getName());
    EXPECT_EQ (ours->getStyle(), "Bold Italic");
    EXPECT_EQ (ours->getStyle(), theirs->getStyle());
    EXPECT_FLOAT_EQ (ours->getAscent(), theirs->getAscent());
    for (const auto c : { (juce::juce_wchar) 'A', (juce::juce_wchar) 'B', (juce::juce_wchar) 0x1F3B8 })
    {
        juce::Path mine, framework;
        EXPECT_TRUE (ours->getOutlineForGlyph ((int) c, mine)) << (int) c;
        theirs->getOutlineForGlyph ((int) c, framework);
        // Two empty paths would compare equal, so the outline must have content before the
        // comparison means anything.
        EXPECT_FALSE (mine.isEmpty()) << (int) c;
        EXPECT_TRUE (mine == framework) << (int) c;
    }
    // The pair's kerning, and the default character's width for one missing.
    for (const auto* text : { "AB", "BA", "A?" })
        EXPECT_FLOAT_EQ (ours->getStringWidth (text), theirs->getStringWidth (text)) << text;
    // A fixed sum, so an error shared by both readers would show as well: the width of A, less the
    // kerning, plus the width of B gives 1.025. In "BA" the pair is reversed and no kerning
    // applies.
    EXPECT_FLOAT_EQ (ours->getStringWidth ("AB"), 0.6f - 0.125f + 0.55f);
}

TEST (SkinManager, TheArchivesEntriesAreAddedOnlyOnceItsSkinXmlIsAccepted)
{
    // The archive is the same for both calls except for its skin XML, so the XML alone explains
    // the different outcomes. The manager is passed in by reference so that its state can be
    // inspected afterwards.
    auto load = [] (const juce::MemoryBlock& xml, SkinManager& skin) {
        Archive archive;
        archive.add (ResourceArchive::skinEntryName, xml)
            .add ("t10/pic.png", skintest::pngOf (juce::Colours::blue))
            .add ("t10/shape.svg", skintest::svgBlock())
            .add ("t10/face.stf", skintest::stfFrom());
        return ResourceArchive::LoadSkin (&skin, archive.zip());
    };

    SkinManager refused;
    EXPECT_EQ (load (skintest::skinXml ("name=\"Test\" skinEngineVersion=\"3.0\" skin=\"test.zip\""), refused),
               wrongVersion (3.0));
    // After the refusal the manager holds nothing of the archive, though its picture, drawing and
    // typeface are all readable, as the accepted load shows.
    EXPECT_EQ (refused.GetSkinRoot(), nullptr);
    EXPECT_FALSE (refused.IsLoaded());
    EXPECT_EQ (refused.GetImageCount(), 0);
    EXPECT_TRUE (refused.GetDrawableNames().isEmpty());
    EXPECT_TRUE (refused.GetFontNames().isEmpty());

    SkinManager accepted;
    EXPECT_EQ (load (skintest::validSkinXml(), accepted), "");
    ASSERT_NE (accepted.GetSkinRoot(), nullptr);
    EXPECT_EQ (accepted.GetArchiveName(), "test.zip");
    EXPECT_EQ (accepted.GetImage ("t10/pic.png").getPixelAt (0, 0), juce::Colours::blue);
    EXPECT_NE (accepted.GetDrawable ("t10/shape.svg", false), nullptr);
    EXPECT_NE (accepted.GetFont ("t10/face.stf"), nullptr);
}

TEST (SkinManager, WithoutTheMissingFontAFontIsNeverBuiltFromNothing)
{
    Archive archive;
    // This archive has no missing font, so there is nothing to fall back on and both lookups must
    // give null.
    archive.add ("t7/bad.stf", skintest::stfClaiming (3));
    SkinManager skin;
    ASSERT_EQ (skin.LoadArchive (archive.zip()), "");

    EXPECT_EQ (skin.GetFont ("t7/bad.stf"), nullptr);
    EXPECT_EQ (skin.GetFont ("t7/absent.stf"), nullptr);

    // An unusual height, so that a default font can't pass for the one handed in.
    const juce::Font kept (23.0f);
    EXPECT_EQ (SkinAttributes::Font (skin, "t7/absent.stf", kept), kept);
}

//==============================================================================
struct SkinFolder
{
    tk7test::TempFolder temp;

    // Creates parent folders as needed, so a name such as "sub/pack.zip" works, and overwrites an
    // existing file.
    juce::File write (const juce::String& name, const juce::MemoryBlock& data)
    {
        auto file = temp.dir.getChildFile (name);
        file.getParentDirectory().createDirectory();
        file.replaceWithData (data.getData(), data.getSize());
        return file;
    }

    // Writes to the same skin.xml on each call, so a later call replaces the document of an
    // earlier one. The archive name is taken relative to this folder.
    juce::File skinNaming (const juce::String& archiveName)
    {
        return write ("skin.xml", skintest::skinXml ("skinEngineVersion=\"2.0\" skin=\"" + archiveName + "\""));
    }
};

TEST (SkinManager, LoadDocumentReadsTheSkinFileAndTheArchiveBesideIt)
{
    SkinFolder folder;
    Archive pack;
    pack.add ("t8/doc.png", skintest::pngOf (juce::Colours::yellow));
    folder.write ("sub/pack.zip", pack.data());

    SkinManager skin;
    // Before any skin text the engine expects version 0, so a current skin file fails.
    auto result = skin.loadDocument (folder.skinNaming ("sub/pack.zip"));
    // The found version is 2.0 and the wanted one 0.0, so wrongVersion, whose right side is fixed
    // at 2.0, can't build this text.
    EXPECT_EQ (result.getErrorMessage(), "Wrong Skin Engine Version; " + juce::String (2.0) + " != " + juce::String (0.0));

    // A failed skin text sets the expected version and clears the loaded flag;
    // loadDocument then works and leaves the flag alone.
    EXPECT_EQ (skin.LoadFromXmlText ({}), notValid);
    result = skin.loadDocument (folder.skinNaming ("sub/pack.zip"));
    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_FALSE (skin.IsLoaded());
    // After loadDocument the root tells whether a skin is there; IsLoaded doesn't.
    EXPECT_NE (skin.GetSkinRoot(), nullptr);
    EXPECT_EQ (skin.GetImage ("t8/doc.png").getPixelAt (0, 0), juce::Colours::yellow);
}

TEST (SkinManager, LoadDocumentOpensNoArchiveOutsideTheSkinFolder)
{
    SkinFolder folder;
    Archive pack;
    pack.add ("t9/outside.png", skintest::pngOf (juce::Colours::cyan));
    // Lies next to the temporary folder, not in it, and takes its name from that folder.
    const auto outside = folder.temp.dir.getSiblingFile (folder.temp.dir.getFileName() + "-outside.zip");
    outside.replaceWithData (pack.data().getData(), pack.data().getSize());

    SkinManager skin;
    // Makes the wanted version 2.0. Without it each document would fail at the version check and
    // the archive name would never be tried.
    skin.LoadFromXmlText ({});

    // A file that doesn't exist, a path that climbs out through the parent folder, and an absolute
    // path. The last two name a real, readable archive, so only its location can be the reason for
    // the refusal.
    for (auto name : juce::StringArray { "missing.zip", "../" + outside.getFileName(), outside.getFullPathName() })
        EXPECT_EQ (skin.loadDocument (folder.skinNaming (name)).getErrorMessage(), notValid) << name;

    EXPECT_EQ (skin.GetImageCount(), 0);
    // The file is outside the temporary folder, so the test removes it itself.
    outside.deleteFile();
}

TEST (SkinManager, DocumentTitleAndSaving)
{
    SkinFolder folder;
    SkinManager skin;
    EXPECT_EQ (skin.getDocumentTitle(), "Unnamed");

    // A file that is set but doesn't exist counts as no file for the title.
    skin.setFile (folder.temp.dir.getChildFile ("gone.xml"));
    EXPECT_EQ (skin.getDocumentTitle(), "Unnamed");

    skin.setFile (folder.write ("mine.xml", skintest::validSkinXml()));
    EXPECT_EQ (skin.getDocumentTitle(), "mine.xml");

    // Saving always reports failure here and must leave no file behind.
    EXPECT_EQ (skin.saveDocument (folder.temp.dir.getChildFile ("out.xml")).getErrorMessage(), "Couldn't create Skin file.");
    EXPECT_FALSE (folder.temp.dir.getChildFile ("out.xml").exists());
    // Setting a file earlier in the test doesn't make it the last opened document.
    EXPECT_EQ (skin.getLastDocumentOpened(), juce::File());
}
} // namespace
