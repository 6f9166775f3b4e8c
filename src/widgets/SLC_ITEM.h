#pragma once
// One item of the scrollable list, a plain value record: owners fill an array
// of these and hand it to OrnScrollableListCtrl::SetItems, which copies them.
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** One extra column of an item, shown right of the name. */
struct SLC_ITEM_LINE
{
    SLC_ITEM_LINE() = default;
    SLC_ITEM_LINE (const SLC_ITEM_LINE& other) { *this = other; }
    SLC_ITEM_LINE (SLC_ITEM_LINE&&) noexcept = default;
    SLC_ITEM_LINE& operator= (const SLC_ITEM_LINE& other);
    SLC_ITEM_LINE& operator= (SLC_ITEM_LINE&&) noexcept = default;

    juce::String text;
    juce::int32 justification = 33; // 4 centres the icons-and-text block, 2 aligns it right, else left
    bool useColour = false;
    juce::uint32 colour = 0;
    std::vector<std::unique_ptr<juce::Drawable>> icons; // drawn left of the text; entries may be empty
    std::vector<juce::int32> iconSpans;                 // width of each icon in icon units (missing: 1)
    juce::int32 iconSize = -1;                          // pixels per icon unit; negative: from the font
    juce::int32 iconGap = 2;
};

/** One list item. Copying clones the icon and every extra column. */
struct SLC_ITEM
{
    SLC_ITEM() = default;
    SLC_ITEM (const SLC_ITEM& other) { *this = other; }
    SLC_ITEM (SLC_ITEM&&) noexcept = default;
    SLC_ITEM& operator= (const SLC_ITEM& other);
    SLC_ITEM& operator= (SLC_ITEM&&) noexcept = default;
    ~SLC_ITEM() = default;

    /** Neither a number nor a name: such an item cannot be selected or focused. */
    bool IsEmpty() const { return numberText.isEmpty() && name.isEmpty(); }

    juce::String tooltip;
    juce::int32 id = 0;
    juce::String numberText;
    juce::int32 numberJustification = 33;
    juce::String name;
    juce::int32 nameJustification = 33;
    bool italic = false;
    bool bold = false;
    bool showIcon = false;
    std::unique_ptr<juce::Drawable> icon;
    juce::int32 iconSlotWidth = -1;
    juce::int32 iconSize = -1;
    bool showBadge = false;
    juce::String badgeText;
    juce::uint32 badgeColour = 0;
    juce::String badgeAccessibleText;  // the badge's word (a cab's resolution, say)
    juce::int32 badgeType = -1;        // what the badge stands for; -1 none
    bool noMark = false;               // shown without badge or icon on purpose
    juce::int32 userValue = -1;
    std::vector<SLC_ITEM_LINE> extraColumns;
    bool canDrag = true;
    bool canCopy = true;
    bool canSwap = true;
    bool canMove = true;
    bool insertOnMove = false;
    bool userFlag = true;
    bool useBackgroundColour = false;
    juce::uint32 backgroundColour = 0;
    bool useNumberBox = false;
    juce::uint32 numberBoxColour = 0;
    float numberBoxRadius = 4.0f;
    bool useNameBox = false;
    juce::uint32 nameBoxColour = 0;
    float nameBoxRadius = 4.0f;
    bool useNumberColour = false;
    juce::uint32 numberColour = 0;
    bool useNameColour = false;
    juce::uint32 nameColour = 0;
    juce::int32 userInt = 0;
    bool useOwnEditLimits = false;
    bool renamable = false;
    juce::int32 maxNameLength = 0;
    juce::String allowedNameCharacters;
    // A line of detail the picker's status line shows beside the name.
    juce::String description;
    bool showDescription = false;
    // The fill of every other bank of a grouped list, under any colour mark.
    bool useStripe = false;
    juce::uint32 stripeColour = 0;
};
