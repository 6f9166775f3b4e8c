/*
 * Loads the layout XML files of the archive into the effect layout manager and answers lookups on
 * the result. Each file is parsed, then its header and coordinates are checked, and only then does
 * LoadLayouts turn it into layouts, variants, pages and controls. Names in the XML become ids
 * through the registries, so these must be filled before the first load. Files load in a fixed
 * order, and what an earlier one defined is kept. The index by type holds plain pointers into the
 * owned layouts, so it is cleared or rebuilt when they change.
 */
#include "model/LayoutManager.h"

#include "model/LayoutNameTables.h"
#include "model/LayoutXmlHelpers.h"
#include "skin/DialogService.h"
#include "skin/OrnUtilities.h"
#include "skin/ProductName.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinParsers.h"
#include "skin/XmlReader.h"

#include <cmath>

using namespace LayoutXml;

// The position in this array is also the index into the roots and errors of StartupLayoutFiles,
// and it sets the load order. Since the first variant of a name wins, reordering the files changes
// which definitions are used.
const char* const kLayoutFileNames[3] = { "__block_layout.xml", "__amp_layout.xml", "__amp_layout_v08p00.xml" };

//==============================================================================
namespace
{
void ReportLayoutError (const juce::String& fileName, const juce::String& error)
{
    DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, kProductName,
                                         "There was an error while trying to load the effect layouts: " + fileName + ": " + error);
}

// Clamps to the 32-bit range instead of wrapping, so a sum that is too large stays at the edge it
// passed.
int32_t Saturated (juce::int64 value)
{
    return (int32_t) juce::jlimit ((juce::int64) std::numeric_limits<int32_t>::min(),
                                   (juce::int64) std::numeric_limits<int32_t>::max(), value);
}

juce::MemoryBlock ReadArchiveEntry (const juce::ZipFile& archive, const juce::String& fileName)
{
    // ReadEntry takes a non-const archive, hence the cast; callers here can keep passing a const
    // one.
    return ResourceArchive::ReadEntry (const_cast<juce::ZipFile&> (archive), fileName);
}

bool InCoordinateRange (juce::int64 value)
{
    return value >= -kLayoutCoordinateLimit && value <= kLayoutCoordinateLimit;
}

juce::String OutOfRange (const juce::XmlElement& element, const char* attribute)
{
    // The quoted value is cut to 40 characters so that a long attribute can't flood the message.
    return "Position out of range: " + element.getTagName() + " " + attribute + "=\""
           + element.getStringAttribute (attribute).substring (0, 40) + "\".";
}

/** Whether one attribute, when it is a coordinate attribute that
    CheckElementCoordinates reads, holds numbers in range. */
bool CoordinateAttributeWithin (const juce::String& name, const juce::String& value)
{
    // This list and the ones below must name the same attributes as the second pass in
    // CheckElementCoordinates. An attribute tested only here would fail the first pass, and the
    // element would still come back without an error.
    for (auto* attribute : { "vSpacing", "offsetX", "offsetY", "col", "sectionLabel_pixel_count", "seperator_height" })
        if (name == attribute)
            return InCoordinateRange (ReadInt (value));

    if (name == "position" || name == "positionExact")
    {
        auto r = ParseRectangle (value);
        for (auto v : { r.getX(), r.getY(), r.getWidth(), r.getHeight() })
            if (! InCoordinateRange (v))
                return false;
        return true;
    }

    // These attributes are later parsed as floating-point values, so their fields are checked in
    // the text and not through the integer rectangle.
    if (name == "placement" || name == "radius" || name == "strokeWidth")
        return RectangleFieldsWithin (value, kLayoutCoordinateLimit);

    return true;
}

/** The coordinate attributes of one element: every number each one holds. */
juce::String CheckElementCoordinates (const juce::XmlElement& element)
{
    // One pass over the attributes the element has, instead of a search for
    // each of the eleven; only an element that fails it is checked again in
    // the order below, which names the first attribute out of range.
    bool within = true;
    // Stops at the first attribute that fails; which one it was doesn't matter yet.
    for (int i = 0; i < element.getNumAttributes() && within; ++i)
        within = CoordinateAttributeWithin (element.getAttributeName (i), element.getAttributeValue (i));
    if (within)
        return {};

    for (auto* attribute : { "vSpacing", "offsetX", "offsetY", "col", "sectionLabel_pixel_count", "seperator_height" })
        if (element.hasAttribute (attribute) && ! InCoordinateRange (ReadInt (element.getStringAttribute (attribute))))
            return OutOfRange (element, attribute);

    for (auto* attribute : { "position", "positionExact" })
    {
        if (! element.hasAttribute (attribute))
            continue;

        auto r = ParseRectangle (element.getStringAttribute (attribute));
        for (auto v : { r.getX(), r.getY(), r.getWidth(), r.getHeight() })
            if (! InCoordinateRange (v))
                return OutOfRange (element, attribute);
    }

    for (auto* attribute : { "placement", "radius", "strokeWidth" })
    {
        if (! element.hasAttribute (attribute))
            continue;

        if (! RectangleFieldsWithin (element.getStringAttribute (attribute), kLayoutCoordinateLimit))
            return OutOfRange (element, attribute);
    }

    return {};
}

/** The positions a table computes for its controls, counted as if every
    control took a row of its own (the most rows the table can give). */
juce::String CheckTablePositions (const juce::XmlElement& table)
{
    // Widened to 64 bits before multiplying, so that the check itself can't overflow on the values
    // it is meant to refuse.
    auto spacing = (juce::int64) ReadInt (table.getStringAttribute ("vSpacing"));
    auto position = ParseRectangle (table.getStringAttribute ("position"));
    juce::int64 row = 0;

    for (auto* control : Children (table, "EditorControl"))
    {
        // A control with an exact position takes no row, just as in ParseControlTable; its own
        // attribute is tested by CheckElementCoordinates.
        if (control->hasAttribute ("positionExact"))
            continue;

        auto x = position.getX() + (juce::int64) ReadInt (control->getStringAttribute ("offsetX"));
        auto y = row++ * spacing + position.getY() + (juce::int64) ReadInt (control->getStringAttribute ("offsetY"));

        // The row was already advanced above, so row - 1 is the one just tested.
        if (! InCoordinateRange (x) || ! InCoordinateRange (y))
            return "Position out of range: row " + juce::String (row - 1) + " of a Table at "
                   + table.getStringAttribute ("position").substring (0, 40) + ".";
    }

    return {};
}

// Walks the tree depth first, parent before children, and returns the first error found. A table's
// own attributes are tested before the positions computed from them.
juce::String CheckCoordinatesBelow (const juce::XmlElement& element)
{
    auto error = CheckElementCoordinates (element);

    if (error.isEmpty() && TagIs (element, "Table"))
        error = CheckTablePositions (element);

    for (auto* child : element.getChildIterator())
    {
        if (error.isNotEmpty())
            break;

        error = CheckCoordinatesBelow (*child);
    }

    return error;
}
} // namespace

juce::String CheckLayoutCoordinates (const juce::XmlElement& root)
{
    return CheckCoordinatesBelow (root);
}

// Returns the reason for refusing the file, or an empty string when the header is accepted.
juce::String CheckLayoutXmlHeader (const juce::XmlElement& root)
{
    if (root.getStringAttribute ("name") != kProductName)
        return "Invalid application name.";

    if (! root.hasAttribute ("version") || ReadInt (root.getStringAttribute ("version")) != 1)
        return "Invalid application version.";

    // Each Device element must match, so a single foreign one refuses the whole file. A file with
    // no Device element passes.
    for (auto* device : Children (root, "Device"))
    {
        if (ReadInt (device->getStringAttribute ("model")) != 17)
            return "Invalid firmware model.";

        if (! device->hasAttribute ("majorVersion") || ReadInt (device->getStringAttribute ("majorVersion")) != 1)
            return "Invalid firmware version.";
    }

    return {};
}

namespace
{
/** A layout file read and checked; null with the reason in `error` when it
    failed its checks, null with no reason when it did not parse. */
std::unique_ptr<juce::XmlElement> ReadLayoutXml (const juce::ZipFile& archive, const juce::String& fileName,
                                                 juce::String& error)
{
    // A file that doesn't parse returns null and leaves the error untouched, which is how callers
    // tell it from a refused one.
    auto root = XmlReader::Read (ReadArchiveEntry (archive, fileName)).root;
    if (root == nullptr)
        return nullptr;

    error = CheckLayoutXmlHeader (*root);
    if (error.isEmpty())
        error = CheckLayoutCoordinates (*root);
    return error.isEmpty() ? std::move (root) : nullptr;
}
} // namespace

std::unique_ptr<juce::XmlElement> LoadLayoutXml (const juce::ZipFile& archive, const juce::String& fileName)
{
    juce::String error;
    auto root = ReadLayoutXml (archive, fileName, error);
    // Only a refused file is reported. One that didn't parse gives null without a message, so
    // callers must test the result either way.
    if (error.isNotEmpty())
        ReportLayoutError (fileName, error);
    return root;
}

// Shows no message and touches no manager: each failure is kept in errors at the file's index, for
// LoadStartupLayoutsUnreported to collect.
StartupLayoutFiles ReadStartupLayoutFiles (const juce::ZipFile& archive)
{
    StartupLayoutFiles files;
    for (int i = 0; i < 3; ++i)
        files.roots[i] = ReadLayoutXml (archive, kLayoutFileNames[i], files.errors[i]);
    return files;
}

//==============================================================================
void LAYOUT_NAME_ID::ResizeRegistry (std::vector<LAYOUT_NAME_ID>& registry, int32_t capacity)
{
    // Only reserves memory; the rows and their number stay as they are, and a capacity of zero or
    // less does nothing.
    if (capacity > 0)
        registry.reserve ((size_t) capacity);
}

void EffectLayoutManager::RegisterBlockName (const char* name, int32_t id)
{
    // FindEffectLayout also goes through the block names, so a new one can change its answer. With
    // the index empty, GetEffectLayout searches until IndexLayouts runs again. The other two
    // registries play no part in that lookup.
    m_layoutByType.clear();
    m_blockNames.push_back ({ name != nullptr ? name : "", id });
}

void EffectLayoutManager::RegisterEffectIdName (const char* name, int32_t id)
{
    m_effectIdNames.push_back ({ name != nullptr ? name : "", id });
}

void EffectLayoutManager::RegisterLayoutName (const char* name, int32_t id)
{
    m_layoutNames.push_back ({ name != nullptr ? name : "", id });
}

void EffectLayoutManager::RegisterTable (LayoutRegistry& registry, const ID_STRING* table)
{
    if (table == nullptr)
        return;

    // The table must end with id -1, as nothing else stops the count.
    int32_t rows = 0;
    while (table[rows].id != -1)
        ++rows;

    // Reserves room for the old and new rows together, so that the loop below doesn't reallocate.
    LAYOUT_NAME_ID::ResizeRegistry (registry, (int32_t) registry.size() + rows);

    for (auto* row = table; row->id != -1; ++row)
        registry.push_back ({ row->text != nullptr ? row->text : "", row->id });
}

// Exact, case-sensitive comparison; of several rows with the same name the first wins. The result
// -1 means unknown, which is also why no row may use it as its id.
int32_t EffectLayoutManager::LookupName (const LayoutRegistry& registry, const juce::String& name)
{
    auto utf8 = name.toStdString();

    for (auto& row : registry)
        if (row.name == utf8)
            return row.id;

    return -1;
}

//==============================================================================
EFFECT_LAYOUT* EffectLayoutManager::GetEffectLayout (int32_t type) const
{
    // Inside the index a null entry is a final answer: the type has no layout. Only types beyond
    // its end, or all of them while it is empty, are searched for.
    if (type >= 0 && (size_t) type < m_layoutByType.size())
        return m_layoutByType[(size_t) type];
    return FindEffectLayout (type);
}

// Replaces this manager's registries, layouts and modifier assignments with those of the other;
// page layouts are not moved. Layouts held here before are destroyed, so pointers obtained from
// them must not be used afterwards.
void EffectLayoutManager::TakeLoaded (EffectLayoutManager& other)
{
    m_blockNames = std::move (other.m_blockNames);
    m_effectIdNames = std::move (other.m_effectIdNames);
    m_layoutNames = std::move (other.m_layoutNames);
    m_layouts = std::move (other.m_layouts);
    m_modifierAssignments = std::move (other.m_modifierAssignments);
    // The other index still points at layouts that now belong to this manager.
    other.m_layoutByType.clear();
    // Must come after the moves, since the index is built from the new layouts and names.
    IndexLayouts();
}

void EffectLayoutManager::IndexLayouts()
{
    // Bounds the index, so one very large id can't make it huge. Types from 1024 up still work
    // through the search in GetEffectLayout.
    constexpr int32_t kMostIndexedTypes = 1024;
    int32_t count = 0;
    for (auto& layout : m_layouts)
        count = juce::jmax (count, layout->m_effectType + 1);
    // Block names count too, because a type without a layout of its own may reach one by name. A
    // highest id of 58 gives 59 entries.
    for (auto& row : m_blockNames)
        count = juce::jmax (count, row.id + 1);
    count = juce::jlimit (0, kMostIndexedTypes, count);
    m_layoutByType.clear();
    for (int32_t type = 0; type < count; ++type)
        m_layoutByType.push_back (FindEffectLayout (type));
}

// Looks for a layout made for the type, then for one that carries the type's block name. If a name
// is registered for ids 5 and 9, LoadLayouts files its layout under 5, the first match, and type 9
// finds the same layout through the name.
EFFECT_LAYOUT* EffectLayoutManager::FindEffectLayout (int32_t type) const
{
    for (auto& layout : m_layouts)
        if (layout->m_effectType == type)
            return layout.get();

    for (auto& row : m_blockNames)
    {
        if (row.id != type)
            continue;

        auto name = juce::String::fromUTF8 (row.name.c_str());

        for (auto& layout : m_layouts)
            if (layout->m_name == name)
                return layout.get();

        // Only the first name registered for the type is tried.
        break;
    }

    return nullptr;
}

// An empty name selects the first variant, which makes it the default. Other names are compared
// without regard to case, and null means that none matches.
EffectVariant* EffectLayoutManager::FindVariant (const EFFECT_LAYOUT& layout, const juce::String& name)
{
    if (layout.m_variants.empty())
        return nullptr;

    if (name.isEmpty())
        return layout.m_variants.front().get();

    for (auto& variant : layout.m_variants)
        if (variant->m_name.equalsIgnoreCase (name))
            return variant.get();

    return nullptr;
}

bool EffectLayoutManager::HasModifierAssignment (int32_t type, int32_t parameterId) const
{
    // Packs the pair into one number: type in the low 32 bits, parameter id in the 16 bits above,
    // plus the assigned flag. Type 10 with parameter 3 gives 0x30000000A before the flag. The cast
    // to uint32_t keeps a negative type from spilling into the upper half. LoadLayouts must pack
    // its entries the same way.
    auto entry = (uint64_t) (uint32_t) type | ((uint64_t) (uint16_t) parameterId << 32) | kModifierAssigned;
    return std::find (m_modifierAssignments.begin(), m_modifierAssignments.end(), entry) != m_modifierAssignments.end();
}

// Layout ids are unique here. A refused page layout is destroyed on return, because the caller has
// already given up ownership.
bool EffectLayoutManager::AddPageLayout (std::unique_ptr<PageLayout> pageLayout)
{
    if (pageLayout == nullptr || FindPageLayout (pageLayout->m_layoutId) != nullptr)
        return false;

    m_pageLayouts.push_back (std::move (pageLayout));
    return true;
}

PageLayout* EffectLayoutManager::FindPageLayout (int32_t layoutId) const
{
    for (auto& pageLayout : m_pageLayouts)
        if (pageLayout->m_layoutId == layoutId)
            return pageLayout.get();

    return nullptr;
}

//==============================================================================
void EffectLayoutManager::LoadLayouts (const juce::XmlElement& root)
{
    m_layoutByType.clear(); // the lookups below see the layouts this load adds
    if (auto* layouts = FirstChild (root, "EffectLayouts"))
    {
        for (auto* controls : Children (*layouts, "EditorControls"))
        {
            auto name = controls->getStringAttribute ("name");
            auto type = LookupName (m_blockNames, name);
            // A block name missing from the registry skips the whole element, and the rest of the
            // file still loads.
            if (type == -1)
                continue;

            // A layout made by an earlier file is extended rather than replaced.
            auto* layout = GetEffectLayout (type);
            if (layout == nullptr)
            {
                auto created = std::make_unique<EFFECT_LAYOUT>();
                created->m_effectType = type;
                created->m_name = name;
                layout = created.get();
                // The move hands over ownership but leaves the object where it is, so the plain
                // pointer taken above stays valid.
                m_layouts.push_back (std::move (created));
            }

            for (auto* variants : Children (*controls, "EffectVariants"))
            {
                for (auto* variantElement : Children (*variants, "EffectVariant"))
                {
                    // Parameter names are resolved for the layout's own type, which can differ
                    // from the one looked up when the layout was found by name. An unnamed variant
                    // is kept only as the first of its layout.
                    auto variant = ParseVariant (layout->m_effectType, *variantElement);

                    // A variant of an earlier file wins over a later one of the same name.
                    bool taken = variant->m_name.isEmpty() ? ! layout->m_variants.empty()
                                                           : FindVariant (*layout, variant->m_name) != nullptr;
                    if (! taken)
                        layout->m_variants.push_back (std::move (variant));
                }
            }

            for (auto& parameterName : SplitList (controls->getStringAttribute ("parameters"), ",; "))
            {
                auto id = LookupParamId (layout->m_effectType, parameterName);
                // Unknown names are dropped, but repeated ones are not filtered out.
                if (id != -1)
                    layout->m_parameterIds.push_back ((int16_t) id);
            }
        }
    }

    if (auto* assignments = FirstChild (root, "ModifierAssignment"))
    {
        for (auto* parameter : Children (*assignments, "EffectParameter"))
        {
            // Here the "id" attribute holds a block name, not a number.
            auto type = LookupName (m_blockNames, parameter->getStringAttribute ("id"));
            if (type == -1)
                continue;

            auto id = LookupParamId (type, parameter->getStringAttribute ("name"));
            // Assignments from several files add up, and a pair that is already present is
            // skipped.
            if (id == -1 || HasModifierAssignment (type, id))
                continue;

            m_modifierAssignments.push_back ((uint64_t) (uint32_t) type | ((uint64_t) (uint16_t) id << 32) | kModifierAssigned);
        }
    }
    // Rebuilt after each file, so lookups are fast again and include the layouts just added.
    IndexLayouts();
}

std::unique_ptr<EffectVariant> EffectLayoutManager::ParseVariant (int32_t type, const juce::XmlElement& element) const
{
    auto variant = std::make_unique<EffectVariant>();
    variant->m_name = element.getStringAttribute ("name");

    for (auto value : ReadNumberList (element.getStringAttribute ("value")))
        AppendOnce (variant->m_values, value);

    ReadFirmwareBounds (element, *variant);
    // Controls placed directly in the variant, outside a page, all default to row 0.
    ParseControls (type, 0, element, variant->m_controls);

    int32_t pages = 0;
    for (auto* pageElement : Children (element, "Page"))
    {
        // The count so far serves as the page number when the element gives none: the first page
        // is 0, the second 1.
        variant->m_pages.push_back (ParsePage (type, *pageElement, pages));
        ++pages;
    }

    return variant;
}

// On success both outputs change: the effect id, and the type against which the following
// parameter names are resolved. On failure neither is touched, so the enclosing type stays in
// force.
bool EffectLayoutManager::ReadEffectName (const juce::XmlElement& element, int32_t& type, uint16_t& effectId) const
{
    if (! element.hasAttribute ("effectName"))
        return false;

    auto id = LookupName (m_effectIdNames, element.getStringAttribute ("effectName"));
    if (id == -1)
        return false;

    effectId = (uint16_t) id;
    type = GetEffectType ((uint16_t) id);
    return true;
}

std::unique_ptr<EffectPage> EffectLayoutManager::ParsePage (int32_t type, const juce::XmlElement& element, int32_t pagesSoFar) const
{
    auto page = std::make_unique<EffectPage>();

    page->m_name = element.getStringAttribute ("name");
    page->m_pageNumber = element.hasAttribute ("pageNum") ? ReadInt (element.getStringAttribute ("pageNum")) : pagesSoFar;
    page->m_typeText = element.getStringAttribute ("typeContains");

    // Must run before the first LookupParamId. The type is this function's own copy, so a switch
    // to another effect ends with this page.
    ReadEffectName (element, type, page->m_effectId);

    if (element.hasAttribute ("parameterName"))
    {
        auto id = LookupParamId (type, element.getStringAttribute ("parameterName"));
        if (id != -1)
            page->m_selectingParamId = id;
    }

    for (auto value : ReadNumberList (element.getStringAttribute ("value"), ", "))
        AppendOnce (page->m_selectingValues, value);

    auto layoutId = LookupName (m_layoutNames, element.getStringAttribute ("layout"));
    if (layoutId == -1)
        return page;   // an unknown page layout leaves an empty page

    page->m_layoutId = layoutId;

    // Captures the type by value, so it has to be created after ReadEffectName may have changed
    // it.
    auto lookUp = [this, type] (const juce::String& name) { return LookupParamId (type, name); };

    for (auto* imageElement : Children (element, "Image"))
    {
        auto image = std::make_unique<EditorImage>();
        image->m_imageName = imageElement->getStringAttribute ("image");
        image->m_placement = ParseRectangleFloat (imageElement->getStringAttribute ("placement"));
        ReadControllingParam (*imageElement, lookUp, *image);
        page->m_images.push_back (std::move (image));
    }

    for (auto* fieldElement : Children (element, "Field"))
    {
        auto field = std::make_unique<EditorField>();
        field->m_placement = ParseRectangleFloat (fieldElement->getStringAttribute ("placement"));
        // The colour is written in hexadecimal, eight digits at most.
        field->m_strokeColour = (uint32_t) fieldElement->getStringAttribute ("strokeColor").getHexValue32();
        field->m_strokeWidth = (float) fieldElement->getStringAttribute ("strokeWidth").getDoubleValue();
        field->m_radius = (float) fieldElement->getStringAttribute ("radius").getDoubleValue();
        ReadControllingParam (*fieldElement, lookUp, *field);
        page->m_fields.push_back (std::move (field));
    }

    ParseControls (type, 0, element, page->m_pageControls);

    // Row numbers start again at 0 in each Parameters element, while the controls all go into one
    // list.
    for (auto* parameters : Children (element, "Parameters"))
        ParseRows (type, *parameters, page->m_parameterControls, *page);

    // Only the first Mixer element is read.
    if (auto* mixer = FirstChild (element, "Mixer"))
        ParseRows (type, *mixer, page->m_mixerControls, *page);

    // Kept in eight bits, so only 0 to 255 come through unchanged.
    page->m_graphIndex = (uint8_t) ReadInt (element.getStringAttribute ("graphIndex"));
    ReadFirmwareBounds (element, *page);

    if (element.hasAttribute ("show_block_library"))
        page->m_showBlockLibrary = ReadYesNo (element.getStringAttribute ("show_block_library"));

    return page;
}

// Rows fill the given list, but tables go to the page itself, whichever area they stand in. All
// rows are read before any table, regardless of their order in the file.
void EffectLayoutManager::ParseRows (int32_t type, const juce::XmlElement& area, EditorControlList& rows, EffectPage& page) const
{
    int32_t rowNumber = 0;
    for (auto* row : Children (area, "Row"))
        ParseControls (type, rowNumber++, *row, rows);

    for (auto* table : Children (area, "Table"))
        page.m_tables.push_back (ParseControlTable (type, *table));
}

std::unique_ptr<ControlTable> EffectLayoutManager::ParseControlTable (int32_t type, const juce::XmlElement& element) const
{
    auto table = std::make_unique<ControlTable>();

    auto spacing = ReadInt (element.getStringAttribute ("vSpacing"));
    auto position = ParseRectangle (element.getStringAttribute ("position"));

    // As for a page, this comes before the parameter lookups, and the new type holds for this
    // table only.
    ReadEffectName (element, type, table->m_effectId);

    if (element.hasAttribute ("parameterName"))
    {
        auto id = LookupParamId (type, element.getStringAttribute ("parameterName"));
        if (id != -1)
            table->m_selectingParamId = (int16_t) id;
    }

    for (auto value : ReadNumberList (element.getStringAttribute ("value"), ", "))
        AppendOnce (table->m_selectingValues, value);

    int32_t nextRow = 0;
    for (auto* child : Children (element, "EditorControl"))
    {
        auto control = CreateEditorControl (type, child);
        if (control == nullptr)
            continue;

        // A control with an exact position is kept as it is and uses up no row.
        if (! control->m_hasExactPosition)
        {
            // A row given in the file is respected and doesn't advance the counter, so the next
            // control without one continues from the last automatic row.
            if (control->m_row == -1)
                control->m_row = nextRow++;

            control->m_column = 0;
            // Wide arithmetic: a file that reached here unchecked cannot overflow it.
            control->m_exactX = Saturated ((juce::int64) position.getX() + (control->m_hasOffsetX ? control->m_offsetX : 0));
            // With spacing 40, a table at y 100 and an offset of 5, row 2 lands at 2 * 40 + 100 +
            // 5 = 185.
            control->m_exactY = Saturated ((juce::int64) control->m_row * spacing + position.getY()
                                           + (control->m_hasOffsetY ? control->m_offsetY : 0));
            // From here on the control counts as exactly placed, like one that gave its own
            // position.
            control->m_hasExactPosition = true;
        }

        table->m_controls.push_back (std::move (control));
    }

    return table;
}

void EffectLayoutManager::ParseControls (int32_t type, int32_t row, const juce::XmlElement& element, EditorControlList& list) const
{
    int32_t nextColumn = 0;
    int32_t carriedOffsetX = 0;

    for (auto* child : Children (element, "EditorControl"))
    {
        auto control = CreateEditorControl (type, child);
        // Skipped before a column is handed out, so it leaves no gap in the row.
        if (control == nullptr)
            continue;

        if (control->m_row == -1)
            control->m_row = row;

        // Only controls without a column of their own advance the counter.
        if (control->m_column == -1)
            control->m_column = nextColumn++;

        // A horizontal offset holds for the rest of the row until another one is given.
        if (control->m_hasOffsetX)
        {
            // An explicit 0 ends the carry: offsets 10, none, 0, none come out as 10, 10, 0, none.
            carriedOffsetX = control->m_offsetX;
        }
        else if (carriedOffsetX != 0)
        {
            control->m_hasOffsetX = true;
            control->m_offsetX = carriedOffsetX;
        }

        list.push_back (std::move (control));
    }
}

//==============================================================================
void LoadStartupLayouts (EffectLayoutManager& manager, const juce::ZipFile& archive)
{
    LoadStartupLayouts (manager, ReadStartupLayoutFiles (archive));
}

void LoadStartupLayouts (EffectLayoutManager& manager, StartupLayoutFiles files)
{
    // The reports are shown asynchronously, so reporting them after the loads
    // shows the same messages in the same order.
    ReportStartupLayoutFailures (LoadStartupLayoutsUnreported (manager, std::move (files)));
}

// Fills the name registries, loads the files that passed their checks and returns the refused ones
// without showing anything, so the caller decides when to report.
StartupLayoutFailures LoadStartupLayoutsUnreported (EffectLayoutManager& manager, StartupLayoutFiles files)
{
    // The names must be in place before LoadLayouts, which skips blocks it can't look up and
    // leaves pages with an unknown layout empty.
    EffectLayoutManager::RegisterTable (manager.BlockNames(), kLayoutBlockNames);
    EffectLayoutManager::RegisterTable (manager.EffectIdNames(), kEffectIdNames);

    for (auto* row = kPageLayoutNames; row->id != -1; ++row)
        manager.RegisterLayoutName (row->text, row->id);

    StartupLayoutFailures failures;
    for (int i = 0; i < 3; ++i)
    {
        // A file with neither an error nor a root didn't parse; it is passed over, and the
        // remaining files still load.
        if (files.errors[i].isNotEmpty())
        {
            failures.fileNames.add (kLayoutFileNames[i]);
            failures.errors.add (files.errors[i]);
        }
        else if (files.roots[i] != nullptr)
        {
            manager.LoadLayouts (*files.roots[i]);
        }
    }
    return failures;
}

// The two lists run in parallel: entry i of errors belongs to entry i of fileNames.
void ReportStartupLayoutFailures (const StartupLayoutFailures& failures)
{
    for (int i = 0; i < failures.fileNames.size(); ++i)
        ReportLayoutError (failures.fileNames[i], failures.errors[i]);
}
