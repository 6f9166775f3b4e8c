/*
 * Builds the Insert, Library and Recent Presets pop-up menus from the state in a BlockMenuContext,
 * and carries out a Recent Presets choice. Item ids are made with Cmd::WithArgument, which packs a
 * command together with a block id, library entry number or preset, so a chosen result says what
 * to act on without a lookup table. Items are enabled from two sides: whether the command is
 * currently allowed, and whether the device can take the block. Menus are snapshots of the grid,
 * library and command state at the time of the call, so they have to be rebuilt after a change.
 */
#include "grid/BlockMenus.h"

#include "device/OstraDeviceManager.h"
#include "model/BlockLibraryManager.h"
#include "model/EffectIdList.h"
#include "model/EffectTypes.h"
#include "skin/ImageDepot.h"
#include "skin/OrnUtilities.h"
#include "widgets/CommandIds.h"
#include "widgets/CommandTable.h"

#include <algorithm>

namespace
{
// Block types with more than one instance: their items form submenus.
constexpr int kGroupedTypes[] = { 3, 6, 7, 8, 9, 13, 16, 17, 18, 19, 20, 21, 22, 24, 25, 26, 28, 29, 30, 35, 39, 40, 54 };

// Decides whether a type's blocks go into a submenu of their own or straight into the Insert menu.
bool IsGroupedType (int type)
{
    return std::find (std::begin (kGroupedTypes), std::end (kGroupedTypes), type) != std::end (kGroupedTypes);
}

juce::Image IconOf (const ImageDepot* depot, int effectId)
{
    if (depot == nullptr)
        return {};
    auto* images = depot->FindBlockImages ((juce::uint16) effectId);
    return images != nullptr ? images->iconMenu : juce::Image();
}

std::unique_ptr<juce::Drawable> AsDrawable (const juce::Image& image)
{
    if (! image.isValid())
        return nullptr;
    auto d = std::make_unique<juce::DrawableImage>();
    d->setImage (image);
    return d;
}

// The id indexes effectsAvailable directly, so both bounds are checked first. Without a device
// manager nothing is offered.
bool Offered (const OstraDeviceManager* dm, int id)
{
    return dm != nullptr && id >= 0 && id < (int) dm->effectsAvailable.size() && dm->effectsAvailable[(size_t) id] != 0;
}

// Natural order compares digit runs as numbers, so a name ending in 2 sorts before the same name
// ending in 10. Equal names keep their order.
void SortNatural (juce::StringArray& names)
{
    std::stable_sort (names.begin(), names.end(),
                      [] (const juce::String& a, const juce::String& b) { return a.compareNatural (b) < 0; });
}

// Renders the two icons on first use and returns the stored pair after that. With c.icons set, the
// pair outlives the menu; otherwise it lands in the caller's local, which must outlive the
// returned reference.
const BLOCK_LIBRARY_ICONS& LibraryIcons (const BlockMenuContext& c, BLOCK_LIBRARY_ICONS& local)
{
    auto& icons = c.icons != nullptr ? *c.icons : local;
    if (icons.made)
        return icons;
    const auto shunt = IconOf (c.imageDepot, 1024);
    // The shunt icon sets the size so that library items match block items: a 40 by 24 icon gives
    // a side of 40. Without one the side is 32.
    const int side = shunt.isValid() ? juce::jmax (shunt.getWidth(), shunt.getHeight()) : 32;
    auto render = [side] (const juce::Drawable* drawable) {
        // The image starts cleared, so a missing drawable yields a transparent icon of the same
        // size.
        juce::Image image (juce::Image::ARGB, side, side, true);
        if (drawable != nullptr)
        {
            juce::Graphics g (image);
            drawable->drawWithin (g, juce::Rectangle<float> ((float) side, (float) side),
                                  juce::RectanglePlacement::centred, 1.0f);
        }
        return image;
    };
    icons.block = render (c.menuBlockDrawable);
    icons.channel = render (c.menuChannelDrawable);
    icons.made = true;
    return icons;
}
} // namespace

bool IsMenuCommandAllowed (const BlockMenuContext& context, int commandId)
{
    auto* manager = context.commandManager;
    if (manager == nullptr)
        return false;
    const auto* registered = manager->getCommandForID (commandId);
    if (registered == nullptr)
        return false;
    // Work on a copy: getCommandInfo refreshes the flags in it, and the registered record stays as
    // it was. If no handler turns up, the registered flags decide.
    juce::ApplicationCommandInfo info (*registered);
    auto* target = manager->getFirstCommandTarget (commandId);
    if (target == nullptr)
        target = context.fallbackTarget;
    if (target != nullptr)
        if (auto* handler = target->getTargetForCommand (commandId))
            handler->getCommandInfo (commandId, info);
    return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
}

std::unique_ptr<juce::PopupMenu> CreateInsertBlockMenu (const BlockMenuContext& c, juce::PopupMenu* into)
{
    // Stays null when the caller passed a menu, so a null return then means the items went into
    // that menu, not that building failed.
    std::unique_ptr<juce::PopupMenu> made;
    if (into == nullptr)
    {
        made = std::make_unique<juce::PopupMenu>();
        into = made.get();
    }
    auto& menu = *into;

    juce::Array<int32_t> cells;
    if (c.deviceManager != nullptr)
        c.deviceManager->GetGridCells (cells);
    EFFECT_ID_LIST placed;
    placed.AddCellWords (cells);
    auto isPlaced = [&cells] (int id) {
        // The low 16 bits of a cell word hold the block id: 0x00020025 masks to 0x25, which is
        // block 37.
        for (auto w : cells)
            if ((w & 0xFFFF) == id)
                return true;
        return false;
    };
    const bool insertAllowed = IsMenuCommandAllowed (c, Cmd::insertBlock);

    juce::StringArray names;
    for (const auto* row = kEffectInstanceNames; row->id != -1; ++row)
        names.add (row->text != nullptr ? juce::String (row->text) : juce::String());
    // Sorting puts the instances of one block type next to each other, which the grouping loop
    // below relies on. Only names are sorted, so each is matched back to its id there.
    SortNatural (names);

    auto shuntIcon = IconOf (c.imageDepot, 1024);
    juce::Image currentIcon = shuntIcon;

    juce::String shuntName;
    GetEffectInstanceName (1024, shuntName);
    {
        juce::PopupMenu::Item item (shuntName);
        item.itemID = Cmd::WithArgument (Cmd::insertBlock, 1024);
        // Shunts are one item for all instances: it stays enabled until the placed list has no
        // free shunt id left.
        item.isEnabled = insertAllowed && placed.GetFreeShuntId() != -1;
        item.image = AsDrawable (shuntIcon);
        menu.addItem (std::move (item));
    }
    menu.addSeparator();

    auto addBlockItem = [&] (juce::PopupMenu& target, int id) {
        juce::String name;
        GetEffectInstanceName (id, name);
        const auto icon = IconOf (c.imageDepot, id);
        juce::PopupMenu::Item item (name);
        item.itemID = Cmd::WithArgument (Cmd::insertBlock, id);
        // A block already on the grid is shown but disabled, since each id stands for one
        // instance.
        item.isEnabled = insertAllowed && ! isPlaced (id)
                         && (c.deviceManager == nullptr
                             || c.deviceManager->IsEffectIdUsable ((uint16_t) id, nullptr, -1));
        item.image = AsDrawable (icon);
        target.addItem (std::move (item));
        // Remembered for addSubMenu, which gives a submenu the icon of the block added last. A
        // group must therefore be closed before the next block is added.
        currentIcon = icon;
    };
    auto addSubMenu = [&] (const juce::String& title, juce::PopupMenu& sub) {
        menu.addSubMenu (title, sub, true, AsDrawable (currentIcon));
    };

    juce::PopupMenu inputs, outputs;
    // Ids 37 to 41 and 42 to 45 get fixed submenus, in id order rather than by name.
    for (int id = 37; id <= 41; ++id)
        if (Offered (c.deviceManager, id))
            addBlockItem (inputs, id);
    addSubMenu ("Input", inputs);
    for (int id = 42; id <= 45; ++id)
        if (Offered (c.deviceManager, id))
            addBlockItem (outputs, id);
    addSubMenu ("Output", outputs);
    menu.addSeparator();

    std::unique_ptr<juce::PopupMenu> open;
    juce::String currentGroup;
    for (const auto& name : names)
    {
        int id = -1;
        for (const auto* row = kEffectInstanceNames; row->id != -1; ++row)
            if (row->text != nullptr && name == row->text)
            {
                id = row->id;
                break;
            }
        // Ids below 46 were dealt with above, and an unmatched name still has id -1, so both drop
        // out here.
        if (id < 46 || id > 209 || ! Offered (c.deviceManager, id))
            continue;
        // The group is the name without its last character: "Delay 1" and "Delay 2" both give
        // "Delay". A name of one character or none gives an empty group.
        const auto group = name.length() < 2 ? juce::String() : name.dropLastCharacters (1).trim();
        if (group != currentGroup)
        {
            // A new group closes the open one first, while currentIcon still belongs to it.
            if (open != nullptr)
            {
                addSubMenu (currentGroup, *open);
                open.reset();
            }
            if (IsGroupedType (EffectIdToTypeIndex ((uint16_t) id)))
            {
                open = std::make_unique<juce::PopupMenu>();
                currentGroup = group;
                addBlockItem (*open, id);
            }
            else
                addBlockItem (menu, id);
        }
        else
        {
            // An ungrouped block closes the submenu but leaves currentGroup as it was, so a later
            // name can match that group with no submenu open.
            if (open == nullptr)
                open = std::make_unique<juce::PopupMenu>();
            addBlockItem (*open, id);
        }
    }
    // A submenu is added when the next group starts, so the last one has to be added after the
    // loop.
    if (open != nullptr)
        addSubMenu (currentGroup, *open);
    return made;
}

std::unique_ptr<juce::PopupMenu> CreateBlockLibraryMenu (const BlockMenuContext& c)
{
    int selectedType = 0;
    // Ids above 1023 are taken as type 6. Neither 6 nor the 0 used for no selection can match an
    // item below, because types 0 to 6 are left out.
    if (c.selectedBlockId != 0)
        selectedType = c.selectedBlockId > 1023 ? 6 : EffectIdToTypeIndex (c.selectedBlockId);
    const bool libraryInsertAllowed = IsMenuCommandAllowed (c, Cmd::insertLibraryBlock);
    if (c.blockLibrary == nullptr)
        return nullptr;

    auto menu = std::make_unique<juce::PopupMenu>();
    BuildPopupMenuFromTable (*menu, c.libraryCommands, c.commandManager);
    const int count = c.blockLibrary->GetEntryCount();
    // An empty library still gives the library commands, but no Recall submenu.
    if (count == 0)
        return menu;

    // One kept record per block type, holding what its submenu needs.
    struct Kept
    {
        int type;
        juce::String name;
        juce::Image icon;
        juce::Array<juce::Uuid> entries;
    };
    std::vector<Kept> kept;
    juce::StringArray typeNames;
    juce::Array<int> seen;
    for (int i = 0; i < count; ++i)
    {
        auto* entry = c.blockLibrary->GetEntry (i);
        if (entry == nullptr || seen.contains (entry->effectType))
            continue;
        // Recorded before the type is filtered, so each type is examined once however many entries
        // it has. With entry types 10, 12, 10 the third is skipped.
        seen.add (entry->effectType);
        const int type = entry->effectType;
        if (type == 58 || (type >= 0 && type <= 6))
            continue;
        Kept k;
        k.type = type;
        GetEffectTypeName (type, k.name);
        k.icon = IconOf (c.imageDepot, GetFirstEffectIdOfType (type));
        c.blockLibrary->GetSortedEntryIds (type, k.entries);
        typeNames.add (k.name);
        kept.push_back (std::move (k));
    }
    SortNatural (typeNames);

    BLOCK_LIBRARY_ICONS local;
    juce::PopupMenu recall;
    juce::StringArray done;
    for (const auto& typeName : typeNames)
    {
        if (done.contains (typeName))
            continue;
        done.add (typeName);
        // kept is in library order and typeNames in natural order, so the name links the two.
        auto it = std::find_if (kept.begin(), kept.end(), [&] (const Kept& k) { return k.name == typeName; });
        if (it == kept.end())
            continue;
        // Needs both a free instance id and one the device can use. The answer depends on the type
        // alone, so it is found once for all its entries; the id itself is not used.
        bool canPlace = false;
        if (c.deviceManager != nullptr)
        {
            uint16_t id = 0;
            canPlace = c.deviceManager->FindFreeEffectId (it->type, id)
                       && c.deviceManager->FindUsableEffectId (it->type, id, -1);
        }
        juce::PopupMenu sub;
        for (const auto& uuid : it->entries)
        {
            auto* entry = c.blockLibrary->FindEntryByUuid (uuid);
            if (entry == nullptr)
                continue;
            const auto& icons = LibraryIcons (c, local);
            juce::PopupMenu::Item item (entry->name);
            item.itemID = Cmd::WithArgument (Cmd::insertLibraryBlock, (int) entry->entryNumber);
            item.image = AsDrawable (entry->singleChannel ? icons.channel : icons.block);
            // When no further instance fits, entries of the selected block's type can still be
            // chosen.
            item.isEnabled = libraryInsertAllowed && (canPlace || it->type == selectedType);
            sub.addItem (std::move (item));
        }
        recall.addSubMenu (typeName, sub, true, AsDrawable (it->icon));
    }
    menu->addSubMenu ("Recall", recall);
    return menu;
}

void BuildRecentPresetsMenu (juce::PopupMenu& menu, const std::vector<RECENT_PRESET_ROW>& rows)
{
    if (rows.empty())
    {
        // The placeholder borrows the clear command's id, but is disabled and so cannot be picked.
        menu.addItem (Cmd::clearRecentPresets, "<Empty>", false);
        return;
    }
    for (const auto& row : rows)
        menu.addItem (Cmd::WithArgument (Cmd::recentPreset, row.preset), row.text, true);
    menu.addSeparator();
    menu.addItem (Cmd::clearRecentPresets, "Clear", true);
}

// Undoes the packing of BuildRecentPresetsMenu: Clear is compared as a whole result, while a
// preset row is split into its command and its preset argument.
bool PerformRecentPresetsChoice (OstraDeviceManager& deviceManager, int result)
{
    if (result == Cmd::clearRecentPresets)
        deviceManager.recentPresets.presets.clear();
    else if (Cmd::IdOf (result) == Cmd::recentPreset)
        deviceManager.ChangePreset (Cmd::ArgumentOf (result), true);
    else
        return false;
    return true;
}
