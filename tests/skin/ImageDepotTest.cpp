/*
 * Checks how the depot collects block pictures and cursors from skin XML and how an effect id
 * leads back to its block record. Records are added directly or read by ReadBlockIcons; LoadImages
 * then attaches the ids of the effects with the record's name, and FindBlockImages can find a
 * record only after that step. Pictures come from an archive built in memory and loaded into a
 * SkinManager. The manager is declared before the depot and so outlives it, which matters because
 * the depot borrows its drawables.
 */
#include "skin/ImageDepot.h"

#include "SkinFixtures.h"
#include "skin/SkinManager.h"

#include <gtest/gtest.h>

namespace
{
// The record goes into the depot's list, and the returned pointer serves to inspect it later and
// to compare it with what a lookup returns.
BLOCK_IMAGES* addRecord (ImageDepot& depot, const juce::String& name)
{
    auto* record = depot.m_blockImages.add (new Z7BLOCK_IMAGES());
    record->name = name;
    return record;
}

// Arrays compare element by element, so the ids have to be listed in the order in which LoadImages
// attaches them.
juce::Array<juce::uint16> ids (std::initializer_list<int> list)
{
    juce::Array<juce::uint16> result;

    for (int id : list)
        result.add ((juce::uint16) id);

    return result;
}

TEST (ImageDepot, LoadImagesAttachesTheIdsOfExactlyMatchingNames)
{
    // The names cover the cases that matter: "amp" differs from "Amp" only in case and gets
    // nothing, two records named "Delay" both get the same ids, and "Crossover" and "Tuner" get
    // none.
    TK7ImageDepot depot;
    auto* amp = addRecord (depot, "Amp");
    auto* lowerAmp = addRecord (depot, "amp");
    auto* shunt = addRecord (depot, "shunt");
    auto* delay = addRecord (depot, "Delay");
    auto* secondDelay = addRecord (depot, "Delay");
    auto* filter = addRecord (depot, "Filter");
    auto* crossover = addRecord (depot, "Crossover");
    auto* unknown = addRecord (depot, "Tuner");
    // The records must already be in the depot, since this call only fills in those it finds
    // there.
    depot.LoadImages();

    EXPECT_EQ (amp->effectIds, ids ({ 58 }));
    EXPECT_TRUE (lowerAmp->effectIds.isEmpty());
    // The ids run without a gap from 1024 to 1087, which makes 64.
    ASSERT_EQ (shunt->effectIds.size(), 64);
    EXPECT_EQ (shunt->effectIds.getFirst(), 1024);
    EXPECT_EQ (shunt->effectIds.getLast(), 1087);
    EXPECT_EQ (delay->effectIds, ids ({ 70, 71 }));
    EXPECT_EQ (secondDelay->effectIds, ids ({ 70, 71 }));
    EXPECT_EQ (filter->effectIds, ids ({ 114, 115, 116, 117 }));
    EXPECT_TRUE (crossover->effectIds.isEmpty());
    EXPECT_TRUE (unknown->effectIds.isEmpty());

    // Both delay records carry 70 and 71, and the lookup returns the one added first. For the
    // shunt the first and last id and one in between are tried, and 1088, just past the end, finds
    // nothing.
    const std::pair<int, BLOCK_IMAGES*> lookups[] = {
        { 58, amp }, { 1050, shunt }, { 1024, shunt }, { 1087, shunt }, { 70, delay }, { 71, delay },
        { 116, filter }, { 3, nullptr }, { 59, nullptr }, { 1088, nullptr }, { 0, nullptr },
    };

    for (auto& [id, record] : lookups)
        EXPECT_EQ (depot.FindBlockImages ((juce::uint16) id), record) << "effect id " << id;

    // A second call appends the ids again instead of replacing them, so one id becomes two and 64
    // become 128. Call it once for a given set of records.
    depot.LoadImages();
    EXPECT_EQ (amp->effectIds, ids ({ 58, 58 }));
    EXPECT_EQ (shunt->effectIds.size(), 128);
}

TEST (ImageDepot, BlockIconsReadTheirPicturesAndOverlays)
{
    // The last entry holds PNG data under an .svg name, so it exists in the archive but cannot
    // give a drawable.
    skintest::Archive archive;
    archive.add ("d1/icon.png", skintest::pngOf (juce::Colours::red))
        .add ("d1/bg.png", skintest::pngOf (juce::Colours::green))
        .add ("d1/overlay.svg", skintest::svgBlock ("<rect x=\"2\" y=\"1\" width=\"4\" height=\"3\" fill=\"#fff\"/>"))
        .add ("d1/picture.svg", skintest::pngOf (juce::Colours::blue));
    SkinManager skin;
    ASSERT_EQ (skin.LoadArchive (archive.zip()), "");

    // Of the three children only two become records: BlockProperty is passed over, while the
    // lower-case "blockicon" counts, as the tag's case is ignored.
    auto icons = juce::parseXML ("<BlockIcons><BlockProperty name=\"empty-block\"/>"
                                 "<BlockIcon name=\"Amp\" iconMenu=\"d1/icon.png\" bgNormal=\"d1/bg.png\" bgBypasssed=\"\" "
                                 "svgNormal=\"d1/overlay.svg\" svgBypassed=\"d1/picture.svg\"/>"
                                 "<blockicon name=\"Cab\" iconMenu=\"d1/absent.png\" svgNormal=\"d1/absent.svg\"/></BlockIcons>");
    TK7ImageDepot depot;
    depot.ReadBlockIcons (skin, *icons);
    ASSERT_EQ (depot.m_blockImages.size(), 2);

    auto* amp = depot.m_blockImages[0];
    EXPECT_EQ (amp->name, "Amp");
    EXPECT_EQ (amp->iconMenu.getPixelAt (0, 0), juce::Colours::red);
    EXPECT_EQ (amp->bgNormal.getPixelAt (0, 0), juce::Colours::green);
    EXPECT_FALSE (amp->bgBypassed.isValid()); // an empty attribute leaves the picture empty
    ASSERT_NE (amp->svgNormal, nullptr);
    EXPECT_EQ (amp->svgNormal, skin.GetDrawable ("d1/overlay.svg", false)); // borrowed, not copied
    EXPECT_EQ (amp->svgNormal->getBoundingBox(), juce::Parallelogram<float> (amp->svgNormal->getDrawableBounds()));
    EXPECT_EQ (amp->svgBypassed, nullptr); // a picture is no drawable
    EXPECT_TRUE (amp->effectIds.isEmpty());

    auto* cab = depot.m_blockImages[1];
    EXPECT_EQ (cab->iconMenu, skin.GetImage (SkinManager::missingImageName));
    EXPECT_EQ (cab->svgNormal, nullptr);

    // The names read from the XML are enough to attach ids; until this call the records have none.
    depot.LoadImages();
    EXPECT_EQ (depot.FindBlockImages (58), amp);
    EXPECT_EQ (depot.FindBlockImages (62), cab);
}

TEST (ImageDepot, CursorsAreReplacedByName)
{
    skintest::Archive archive;
    archive.add ("d2/cursor.png", skintest::pngOf (juce::Colours::white, 16, 16))
        .add ("d2/other.png", skintest::pngOf (juce::Colours::black, 12, 12));
    SkinManager skin;
    ASSERT_EQ (skin.LoadArchive (archive.zip()), "");

    TK7ImageDepot depot;

    // Before any XML is read, each kind gives null from both lookups. The loop relies on the kinds
    // being numbered from 0 without gaps.
    for (int kind = 0; kind < ImageDepot::numCursorKinds; ++kind)
    {
        EXPECT_EQ (depot.GetCursorSource ((ImageDepot::CursorKind) kind), nullptr);
        EXPECT_EQ (depot.GetCursor ((ImageDepot::CursorKind) kind), nullptr);
    }

    // Only "Move" gives a hot spot; "Copy" leaves it out and gets (0, 0). "Swap" has an entry but
    // no picture, and "Drag" is a name the depot does not know.
    auto cursors = juce::parseXML ("<MouseCursors>"
                                   "<Cursor name=\"Move\" image=\"d2/cursor.png\" hotSpotX=\"3\" hotSpotY=\"4\"/>"
                                   "<Cursor name=\"Copy\" image=\"d2/cursor.png\"/>"
                                   "<Cursor name=\"Swap\" image=\"\"/>"
                                   "<Cursor name=\"Drag\" image=\"d2/other.png\"/></MouseCursors>");
    depot.ReadMouseCursors (skin, *cursors);

    auto* move = depot.GetCursorSource (ImageDepot::Move);
    ASSERT_NE (move, nullptr);
    // Two juce::Image objects are equal only when they share the same pixel data, so this shows
    // that the skin's own image is used.
    EXPECT_EQ (move->image, skin.GetImage ("d2/cursor.png"));
    EXPECT_EQ (move->hotSpot, juce::Point<int> (3, 4));
    ASSERT_NE (depot.GetCursorSource (ImageDepot::Copy), nullptr);
    EXPECT_EQ (depot.GetCursorSource (ImageDepot::Copy)->hotSpot, juce::Point<int>());
    ASSERT_NE (depot.GetCursorSource (ImageDepot::Swap), nullptr);
    EXPECT_FALSE (depot.GetCursorSource (ImageDepot::Swap)->image.isValid()); // an empty name gives no picture
    EXPECT_EQ (depot.GetCursorSource (ImageDepot::NotAllowed), nullptr);      // "Drag" is no cursor of the depot

    // Reading again replaces the whole entry of a named cursor: "Move" gets the new picture and
    // its hot spot returns from (3, 4) to (0, 0). "Copy", which is not named this time, stays.
    auto again = juce::parseXML ("<MouseCursors><Cursor name=\"Move\" image=\"d2/other.png\"/></MouseCursors>");
    depot.ReadMouseCursors (skin, *again);
    EXPECT_EQ (depot.GetCursorSource (ImageDepot::Move)->image, skin.GetImage ("d2/other.png"));
    EXPECT_EQ (depot.GetCursorSource (ImageDepot::Move)->hotSpot, juce::Point<int>());
    EXPECT_NE (depot.GetCursorSource (ImageDepot::Copy), nullptr);

    // Without a picture the platform's arrow stands in (a standard cursor needs no display).
    ASSERT_NE (depot.GetCursor (ImageDepot::Swap), nullptr);
    // A cursor entry without a picture still gives a usable cursor, while a kind with no entry at
    // all gives null, as the loop at the start showed.
    EXPECT_EQ (*depot.GetCursor (ImageDepot::Swap), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    EXPECT_EQ (ImageDepot::GetCursorName (ImageDepot::NotAllowed), "NotAllowed");
}
} // namespace
