/*
 * Makes deep copies of list items and their extra columns, whose drawables sit in unique pointers
 * and so can't be copied by default. The copy constructors in the header go through these
 * assignments, so both kinds of copy follow the same field lists.
 */
#include "widgets/SLC_ITEM.h"

namespace
{
std::unique_ptr<juce::Drawable> CloneDrawable (const std::unique_ptr<juce::Drawable>& d)
{
    return d != nullptr ? d->createCopy() : nullptr;
}
} // namespace

// A field added to the struct must be added here as well, or copies will silently lack it.
SLC_ITEM_LINE& SLC_ITEM_LINE::operator= (const SLC_ITEM_LINE& other)
{
    // Without this test, self-assignment would clear the icons before they were cloned.
    if (this == &other)
        return *this;
    text = other.text;
    justification = other.justification;
    useColour = other.useColour;
    colour = other.colour;
    icons.clear();
    icons.reserve (other.icons.size());
    // Empty entries are copied as empty, which keeps each icon at the index of its span.
    for (auto& icon : other.icons)
        icons.push_back (CloneDrawable (icon));
    iconSpans = other.iconSpans;
    iconSize = other.iconSize;
    iconGap = other.iconGap;
    return *this;
}

// As with the columns, each new field needs its own line here. Moves are defaulted and hand over
// the drawable without cloning it.
SLC_ITEM& SLC_ITEM::operator= (const SLC_ITEM& other)
{
    if (this == &other)
        return *this;
    tooltip = other.tooltip;
    id = other.id;
    numberText = other.numberText;
    numberJustification = other.numberJustification;
    name = other.name;
    nameJustification = other.nameJustification;
    italic = other.italic;
    bold = other.bold;
    showIcon = other.showIcon;
    // The old icon is released, and a source without one leaves this item without one.
    icon = CloneDrawable (other.icon);
    iconSlotWidth = other.iconSlotWidth;
    iconSize = other.iconSize;
    showBadge = other.showBadge;
    badgeText = other.badgeText;
    badgeColour = other.badgeColour;
    badgeAccessibleText = other.badgeAccessibleText;
    badgeType = other.badgeType;
    noMark = other.noMark;
    userValue = other.userValue;
    // Copying the vector copies each column through its own copy operations, so the column icons
    // are cloned too.
    extraColumns = other.extraColumns;
    canDrag = other.canDrag;
    canCopy = other.canCopy;
    canSwap = other.canSwap;
    canMove = other.canMove;
    insertOnMove = other.insertOnMove;
    userFlag = other.userFlag;
    useBackgroundColour = other.useBackgroundColour;
    description = other.description;
    showDescription = other.showDescription;
    useStripe = other.useStripe;
    stripeColour = other.stripeColour;
    backgroundColour = other.backgroundColour;
    useNumberBox = other.useNumberBox;
    numberBoxColour = other.numberBoxColour;
    numberBoxRadius = other.numberBoxRadius;
    useNameBox = other.useNameBox;
    nameBoxColour = other.nameBoxColour;
    nameBoxRadius = other.nameBoxRadius;
    useNumberColour = other.useNumberColour;
    numberColour = other.numberColour;
    useNameColour = other.useNameColour;
    nameColour = other.nameColour;
    userInt = other.userInt;
    useOwnEditLimits = other.useOwnEditLimits;
    renamable = other.renamable;
    maxNameLength = other.maxNameLength;
    allowedNameCharacters = other.allowedNameCharacters;
    return *this;
}
