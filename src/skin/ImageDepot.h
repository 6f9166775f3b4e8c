#pragma once
// The shared store of the graphics that show effect blocks: one record per
// block type with the effect ids it stands for, and the drag cursors.
#include "skin/ColoredMenuItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SkinManager;
class COLOR_ASSIGNMENTS;

/** One block type's graphics. Images are shared references; the overlays are
    borrowed from the skin manager, so a record must not outlive it. */
struct BLOCK_IMAGES
{
    virtual ~BLOCK_IMAGES() = default;

    /** Whether the record stands for the effect id. */
    bool Holds (juce::uint16 effectId) const { return effectIds.contains (effectId); }

    juce::String name;                         // the block type name, the key of the effect-id table
    juce::Array<juce::uint16> effectIds;       // filled by TK7ImageDepot::LoadImages
    juce::Image bgNormal;                      // normal background
    juce::Image bgBypassed;                    // bypassed background
    juce::Image iconMenu;                      // menu icon
    juce::DrawableComposite* svgNormal = nullptr;   // normal overlay, borrowed
    juce::DrawableComposite* svgBypassed = nullptr; // bypassed overlay, borrowed
};

/** The record the routing grid makes from a skin BlockIcon element. */
struct Z7BLOCK_IMAGES : BLOCK_IMAGES
{
    Z7BLOCK_IMAGES() = default;

    /** Reads "name", the images "iconMenu", "bgNormal" and "bgBypasssed" (an
        empty attribute leaves the image empty) and the overlays "svgNormal" and
        "svgBypassed" (kept only when they are composite drawables, their
        bounding box set to their own bounds). */
    Z7BLOCK_IMAGES (const SkinManager& skin, const juce::XmlElement& blockIcon);
};

class ImageDepot
{
public:
    /** The drag-and-drop cursors, in the order the skin names them. */
    enum CursorKind
    {
        Move = 0,
        Copy,
        Swap,
        NotAllowed,
        numCursorKinds
    };

    /** Something the depot keeps alive for the panels that fill it. */
    struct OwnedObject
    {
        virtual ~OwnedObject() = default;
    };

    ImageDepot() = default;
    virtual ~ImageDepot() = default;

    /** Attaches the effect ids to the block-image records by their names. */
    virtual void LoadImages() = 0;

    /** The first record, in list order, that stands for the effect id; none
        when no record does (the block is then drawn without depot graphics). */
    BLOCK_IMAGES* FindBlockImages (juce::uint16 effectId) const;

    /** Appends one Z7BLOCK_IMAGES per BlockIcon child, in document order. */
    void ReadBlockIcons (const SkinManager& skin, const juce::XmlElement& blockIcons);

    /** Each Cursor child named "Move", "Copy", "Swap" or "NotAllowed" replaces
        the cursor of that name with one made from its "image" and hot spot
        ("hotSpotX", "hotSpotY"); other names are ignored. */
    void ReadMouseCursors (const SkinManager& skin, const juce::XmlElement& mouseCursors);

    /** What a cursor is made from. */
    struct CursorSource
    {
        juce::Image image; // a null image gives the platform's arrow
        juce::Point<int> hotSpot;
    };

    /** The cursor of the kind; none until the skin has given one. The platform
        cursor is made when it is first asked for, so that filling the depot
        needs no display. */
    const juce::MouseCursor* GetCursor (CursorKind kind) const;

    /** What the cursor of the kind is made from; none until the skin has given one. */
    const CursorSource* GetCursorSource (CursorKind kind) const;

    /** Replaces the cursor of the kind. */
    void SetCursor (CursorKind kind, const juce::Image& image, juce::Point<int> hotSpot);

    /** The cursor's name in the skin, or empty for an unknown text. */
    static juce::String GetCursorName (CursorKind kind);

    /** Replaces the colour-filter entries by one per Widget child, in document
        order, and reads the entry size ("width", "height"; 100 and 20 when
        absent). An entry with a "previousColor" moves the stored colour marks
        of that colour to its own colour, so marks survive a palette change. */
    void ReadColorFilterMenu (const SkinManager& skin, const juce::XmlElement& menu, COLOR_ASSIGNMENTS* assignments);

    juce::OwnedArray<OwnedObject> m_ownedObjects;
    juce::OwnedArray<ColoredMenuItem> m_colorFilterItems; // the colour-filter and colour-assignment menus
    int m_colorFilterItemWidth = 100, m_colorFilterItemHeight = 20;
    /** The images beside block-library menu entries saved as a whole block
        and as one channel (the skin's BlockLibraryMenu). */
    std::unique_ptr<juce::Drawable> m_blockLibraryMenuBlock;
    std::unique_ptr<juce::Drawable> m_blockLibraryMenuChannel;
    juce::OwnedArray<BLOCK_IMAGES> m_blockImages;

    /** The mark of one impulse-response resolution (0 standard, 1 Finepoint,
        2 Longform) in cab lists; an empty letter means no badge for the type. */
    struct IrBadge
    {
        juce::String letter;
        juce::Colour colour;
        juce::String word;
    };
    IrBadge m_irBadges[3];
    std::unique_ptr<juce::Drawable> m_irIcons[3]; // used where a type has no badge
    int m_irIconWidth = 14;

    /** The gear pictures of NAM model lists: amp, cab, pedal and any other type. */
    enum NamGearKind { gearAmp = 0, gearCab, gearPedal, gearOther, numGearKinds };
    juce::Image m_namGearImages[numGearKinds];
    int m_namGearIconSize = -1; // negative: the list's own size
    int m_namGearIconGap = 2;

    /** Reads the skin's CabPickerIcons section: the icon width, the three
        resolution icons (an empty name keeps the icon), the badge letters,
        colours and words (always assigned, so absent ones empty them) and the
        gear pictures, icon size and gap. */
    void ReadCabPickerIcons (const SkinManager& skin, const juce::XmlElement& section);

private:
    struct Cursor
    {
        CursorSource source;
        std::unique_ptr<juce::MouseCursor> made; // created on first use
    };

    std::unique_ptr<Cursor> m_cursors[numCursorKinds];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageDepot)
};

/** The editor's depot, with the unit's table of block names and effect ids. */
class TK7ImageDepot : public ImageDepot
{
public:
    TK7ImageDepot() = default;
    ~TK7ImageDepot() override = default;

    /** For every record, matches its name exactly against the table and appends
        that row's effect ids. A name that is not in the table gets none;
        calling it again appends the ids again. */
    void LoadImages() override;
};
