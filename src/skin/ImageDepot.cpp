/*
 * Fills an image store from the skin's XML and answers lookups by effect id or cursor kind. Block
 * icons become records that start without ids; LoadImages then attaches ids by name from the table
 * below, and FindBlockImages can match a record only after that. Cursors are kept as picture and
 * hot spot until GetCursor first needs the platform object. The other readers fill the
 * colour-filter entries, moving stored colour marks along, and the icons, badges and gear pictures
 * of cab and model lists. Because LoadImages appends, all icons should be read before it runs
 * once.
 */
#include "skin/ImageDepot.h"

#include "skin/ColorAssignments.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

namespace
{
/** The effect ids each block type stands for on the unit: a run of
    consecutive ids, or none. */
struct BlockIdRun
{
    // Compared exactly, case included, with the record's name from the skin.
    const char* name;
    int firstId;
    // Ids run from firstId to firstId + count - 1; with 0 the type is listed but gets no id, and
    // firstId is not used.
    int count;
};

// The Compressor row (46, 2) gives ids 46 and 47, while 48 and 49 belong to no row. Runs must not
// overlap, since FindBlockImages returns the first record holding an id and would hide the other
// block type.
constexpr BlockIdRun blockIdRuns[] = {
    { "shunt", 1024, 64 },
    { "Global", 1, 1 },
    { "Controllers", 2, 1 },
    { "Input1", 37, 1 },
    { "Input2", 38, 1 },
    { "Input3", 39, 1 },
    { "Input4", 40, 1 },
    { "InputUSB", 41, 1 },
    { "Output1", 42, 1 },
    { "Output2", 43, 1 },
    { "Output3", 44, 1 },
    { "Output4", 45, 1 },
    { "Compressor", 46, 2 },
    { "GraphicEQ", 50, 2 },
    { "ParametricEQ", 54, 2 },
    { "Amp", 58, 1 },
    { "Cab", 62, 1 },
    { "Reverb", 66, 1 },
    { "Delay", 70, 2 },
    { "MultiDelay", 74, 1 },
    { "Chorus", 78, 2 },
    { "Flanger", 82, 2 },
    { "Rotary", 86, 2 },
    { "Phaser", 90, 2 },
    { "Wah", 94, 2 },
    { "Formant", 98, 2 },
    { "VolPan", 102, 2 },
    { "PanTrem", 106, 2 },
    { "Pitch", 110, 1 },
    { "Filter", 114, 4 },
    { "Drive", 118, 2 },
    { "Enhancer", 122, 2 },
    { "Mixer", 126, 4 },
    { "Synth", 130, 1 },
    { "MegaTap", 138, 1 },
    { "GateExpander", 146, 2 },
    { "RingMod", 150, 1 },
    { "MultibandComp", 154, 1 },
    { "TenTapDelay", 158, 1 },
    { "Resonator", 162, 2 },
    { "Looper", 166, 1 },
    { "PlexDelay", 178, 1 },
    { "FeedbackSend", 182, 2 },
    { "FeedbackReturn", 186, 2 },
    { "MidiBlock", 190, 1 },
    { "Multiplexer", 191, 2 },
    { "Perform", 201, 1 },
    { "Crossover", 0, 0 },
    { "IRPlayer", 0, 0 },
    { "RTA", 0, 0 },
    { "Vocoder", 0, 0 },
    { "Echoprint", 0, 0 },
};

// Indexed by CursorKind, so the order must follow that enum. A new kind needs its name here too:
// the array takes its size from numCursorKinds, and a missing entry would be a null pointer.
const char* const cursorNames[ImageDepot::numCursorKinds] = { "Move", "Copy", "Swap", "NotAllowed" };

juce::Image imageAttribute (const SkinManager& skin, const juce::XmlElement& e, const char* attribute)
{
    // An absent attribute reads as empty text, so it too gives a null image without asking the
    // skin.
    const auto name = e.getStringAttribute (attribute);
    return name.isEmpty() ? juce::Image() : skin.GetImage (name);
}

juce::DrawableComposite* overlayAttribute (const SkinManager& skin, const juce::XmlElement& e, const char* attribute)
{
    // The cast gives null both for a missing drawable and for one that is not a composite, so
    // callers get either a usable composite or nothing.
    auto* composite = dynamic_cast<juce::DrawableComposite*> (skin.GetDrawable (e.getStringAttribute (attribute), false));

    if (composite != nullptr)
        composite->setBoundingBox (composite->getDrawableBounds());

    return composite;
}
} // namespace

Z7BLOCK_IMAGES::Z7BLOCK_IMAGES (const SkinManager& skin, const juce::XmlElement& blockIcon)
{
    // LoadImages later looks up this name, so a record whose name has no row stays without ids.
    name = blockIcon.getStringAttribute ("name");
    iconMenu = imageAttribute (skin, blockIcon, "iconMenu");
    bgNormal = imageAttribute (skin, blockIcon, "bgNormal");
    bgBypassed = imageAttribute (skin, blockIcon, "bgBypasssed"); // spelled so in the skin
    svgNormal = overlayAttribute (skin, blockIcon, "svgNormal");
    svgBypassed = overlayAttribute (skin, blockIcon, "svgBypassed");
}

//==============================================================================
BLOCK_IMAGES* ImageDepot::FindBlockImages (juce::uint16 effectId) const
{
    // The record stays owned by m_blockImages; callers must not delete it.
    for (auto* record : m_blockImages)
        if (record->Holds (effectId))
            return record;

    return nullptr;
}

void ImageDepot::ReadBlockIcons (const SkinManager& skin, const juce::XmlElement& blockIcons)
{
    for (auto* icon : blockIcons.getChildIterator())
        if (icon->getTagName().equalsIgnoreCase ("BlockIcon"))
            m_blockImages.add (new Z7BLOCK_IMAGES (skin, *icon));
}

void ImageDepot::ReadMouseCursors (const SkinManager& skin, const juce::XmlElement& mouseCursors)
{
    for (auto* cursor : mouseCursors.getChildIterator())
    {
        // The tag name ignores case, but the cursor name below is compared exactly.
        if (! cursor->getTagName().equalsIgnoreCase ("Cursor"))
            continue;

        const auto name = cursor->getStringAttribute ("name");

        for (int kind = 0; kind < numCursorKinds; ++kind)
        {
            if (name != cursorNames[kind])
                continue;

            // A missing picture still sets the cursor: the null image is stored and GetCursor
            // turns it into the arrow.
            SetCursor ((CursorKind) kind, imageAttribute (skin, *cursor, "image"),
                       { SkinAttributes::Int (*cursor, "hotSpotX"), SkinAttributes::Int (*cursor, "hotSpotY") });
        }
    }
}

const ImageDepot::CursorSource* ImageDepot::GetCursorSource (CursorKind kind) const
{
    // The range test comes first so that a bad kind never indexes the array; numCursorKinds itself
    // (4) is out of range as well.
    if (! juce::isPositiveAndBelow ((int) kind, (int) numCursorKinds) || m_cursors[kind] == nullptr)
        return nullptr;

    return &m_cursors[kind]->source;
}

const juce::MouseCursor* ImageDepot::GetCursor (CursorKind kind) const
{
    if (! juce::isPositiveAndBelow ((int) kind, (int) numCursorKinds) || m_cursors[kind] == nullptr)
        return nullptr;

    auto& cursor = *m_cursors[kind];

    // The method is const, yet it can fill this cache because constness does not pass through the
    // unique_ptr. Later calls return the same object.
    if (cursor.made == nullptr)
    {
        // A cursor needs a picture; without one the platform's arrow stands in.
        const auto& source = cursor.source;
        cursor.made = source.image.isValid()
                          ? std::make_unique<juce::MouseCursor> (source.image, source.hotSpot.x, source.hotSpot.y)
                          : std::make_unique<juce::MouseCursor> (juce::MouseCursor::NormalCursor);
    }
    return cursor.made.get();
}

void ImageDepot::SetCursor (CursorKind kind, const juce::Image& image, juce::Point<int> hotSpot)
{
    // The whole entry is replaced with an empty "made", so the next GetCursor builds from the new
    // picture. Pointers obtained earlier for this kind end here.
    if (juce::isPositiveAndBelow ((int) kind, (int) numCursorKinds))
        m_cursors[kind] = std::make_unique<Cursor> (Cursor { { image, hotSpot }, nullptr });
}

juce::String ImageDepot::GetCursorName (CursorKind kind)
{
    return juce::isPositiveAndBelow ((int) kind, (int) numCursorKinds) ? juce::String (cursorNames[kind]) : juce::String();
}

//==============================================================================
void TK7ImageDepot::LoadImages()
{
    for (auto* record : m_blockImages)
        for (auto& run : blockIdRuns)
            if (record->name == run.name)
            {
                // For GraphicEQ (50, 2) this adds 50 and 51. The largest id in the table is 1087,
                // well within 16 bits.
                for (int i = 0; i < run.count; ++i)
                    record->effectIds.add ((juce::uint16) (run.firstId + i));

                break;
            }
}

void ImageDepot::ReadColorFilterMenu (const SkinManager& skin, const juce::XmlElement& menu, COLOR_ASSIGNMENTS* assignments)
{
    m_colorFilterItemWidth = SkinAttributes::Int (menu, "width", 100);
    m_colorFilterItemHeight = SkinAttributes::Int (menu, "height", 20);
    // Deletes the old entries, so no pointer to one may be kept across a reload.
    m_colorFilterItems.clear();
    for (auto* child : menu.getChildWithTagNameIterator ("Widget"))
    {
        const auto colour = ColourFromSkinName (child->getStringAttribute ("color"));
        const auto height = (float) SkinAttributes::Real (*child, "fontSize", 14.0);
        auto font = SkinAttributes::Font (skin, child->getStringAttribute ("font")).withHeight (height);
        m_colorFilterItems.add (new ColoredMenuItem (child->getStringAttribute ("name"), colour, font, height,
                                                     ColourFromSkinName (child->getStringAttribute ("fontColor"))));
        const auto previous = child->getStringAttribute ("previousColor");
        // The entry is already in the menu at this point; only the recolouring is skipped, which
        // is why null assignments are accepted.
        if (previous.isEmpty() || assignments == nullptr)
            continue;
        // Marks hold ARGB as a signed number, so both sides are cast alike: 0xffff0000 is compared
        // as -65536.
        const auto from = (juce::int32) ColourFromSkinName (previous).getARGB();
        for (auto* list : assignments->m_lists)
            for (auto* group : list->m_groups)
                if (group->m_colorIndex == from)
                    group->m_colorIndex = (juce::int32) colour.getARGB();
    }
}

namespace
{
/** A picture of a list's icon cell from a skin drawable, drawn at its own size. */
juce::Image RenderDrawable (const juce::Drawable* drawable)
{
    if (drawable == nullptr)
        return {};
    const auto area = drawable->getDrawableBounds();
    // Right and bottom edges are used, not width and height, because drawing starts from the
    // origin. A drawable at x = 2 with width 12 needs 14 pixels, or its right side would be cut
    // off.
    const int w = juce::roundToInt (area.getRight()), h = juce::roundToInt (area.getBottom());
    // An edge that rounds to 0 or exceeds 1024 yields a null image, which also bounds the memory a
    // skin can demand here.
    if (w < 1 || h < 1 || w > 1024 || h > 1024)
        return {};
    // Cleared to transparent, so places the drawable leaves unpainted show the list behind them.
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    drawable->draw (g, 1.0f);
    return image;
}
} // namespace

void ImageDepot::ReadCabPickerIcons (const SkinManager& skin, const juce::XmlElement& e)
{
    m_irIconWidth = e.getStringAttribute ("iconWidth").getIntValue();
    // The position in both name arrays is the resolution number used to index m_irIcons and
    // m_irBadges.
    static const char* const iconNames[] = { "iconStandard", "iconFinepoint", "iconLongform" };
    static const char* const badgeNames[] = { "badgeStandard", "badgeFinepoint", "badgeLongform" };
    for (int i = 0; i < 3; ++i)
    {
        const auto iconName = e.getStringAttribute (iconNames[i]);
        if (iconName.isNotEmpty())
            m_irIcons[i].reset (skin.GetDrawable (iconName, true));
        // This is the stem of three attributes: for the first type, badgeStandard,
        // badgeStandardColor and badgeStandardText.
        const juce::String badge (badgeNames[i]);
        // One letter per type: the first of the text given.
        m_irBadges[i].letter = e.getStringAttribute (badge).substring (0, 1);
        m_irBadges[i].colour = ColourFromSkinName (e.getStringAttribute (badge + "Color"));
        m_irBadges[i].word = e.getStringAttribute (badge + "Text");
    }

    // Same order as NamGearKind. An absent attribute keeps the earlier picture, whereas one that
    // names no drawable empties it.
    static const char* const gearNames[] = { "gearAmp", "gearCab", "gearPedal", "gearOther" };
    for (int i = 0; i < numGearKinds; ++i)
        if (SkinAttributes::Has (e, gearNames[i]))
            m_namGearImages[i] = RenderDrawable (skin.GetDrawable (e.getStringAttribute (gearNames[i]), false));
    // Without this test an absent attribute would read as 0 and replace the negative value that
    // means the list's own size.
    if (SkinAttributes::Has (e, "gearIconSize"))
        m_namGearIconSize = e.getStringAttribute ("gearIconSize").getIntValue();
    if (SkinAttributes::Has (e, "gearIconGap"))
        m_namGearIconGap = e.getStringAttribute ("gearIconGap").getIntValue();
}
