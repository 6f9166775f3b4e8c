#pragma once
// The effect-page layout manager: the name registries, the merged page model of
// the layout XML files and the page geometry records, with the loader that reads
// the files. The device-specific lookups (effect type of an id, parameter id of
// a name, the reading of one control element) are virtual and supplied by the
// concrete manager of the edited device.
#include "model/LayoutRecords.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ID_STRING;

/** One registry row: a name of the layout files and the id it stands for. */
struct LAYOUT_NAME_ID
{
    std::string name;
    int32_t id = 0;

    /** Makes room for capacity rows; existing rows keep their order. */
    static void ResizeRegistry (std::vector<LAYOUT_NAME_ID>& registry, int32_t capacity);
};

using LayoutRegistry = std::vector<LAYOUT_NAME_ID>;

/** The three layout files, in the order they are loaded at start-up. */
extern const char* const kLayoutFileNames[3];

/** Reads one layout file from the archive and checks its header. Returns the parsed
    root, or null when the entry is missing or unreadable, the text is not XML (both
    silently), or a header or coordinate check fails (with a warning naming the file,
    shown through the dialog service). */
std::unique_ptr<juce::XmlElement> LoadLayoutXml (const juce::ZipFile& archive, const juce::String& fileName);

/** Every page coordinate a layout file gives (positions, offsets, spacings,
    placements and the table positions computed from them) lies within
    -kLayoutCoordinateLimit to kLayoutCoordinateLimit: far beyond any page, and
    far from where the position arithmetic could overflow. */
constexpr int32_t kLayoutCoordinateLimit = 10000;

/** The coordinate check on a parsed root: empty when every number is in range,
    else the error text naming the first one that is not. */
juce::String CheckLayoutCoordinates (const juce::XmlElement& root);

/** The header checks on an already parsed root: empty when it passes, else the error
    text ("Invalid application name." and the like). */
juce::String CheckLayoutXmlHeader (const juce::XmlElement& root);

class EffectLayoutManager
{
public:
    /** Bit 48 of a modifier assignment marks the entry as set. */
    static constexpr uint64_t kModifierAssigned = uint64_t (1) << 48;

    EffectLayoutManager() = default;
    virtual ~EffectLayoutManager() = default;

    // Device-specific operations.
    virtual int32_t GetEffectType (uint16_t effectId) const = 0;
    virtual int32_t LookupParamId (int32_t type, const juce::String& parameterName) const = 0;
    virtual std::unique_ptr<EditorControl> CreateEditorControl (int32_t type, const juce::XmlElement* element) const = 0;

    // Registries, filled before the first file is loaded.
    void RegisterBlockName (const char* name, int32_t id);
    void RegisterEffectIdName (const char* name, int32_t id);
    void RegisterLayoutName (const char* name, int32_t id);
    /** Appends every row of an id-to-name table (ended by id -1) to a registry. */
    static void RegisterTable (LayoutRegistry& registry, const ID_STRING* table);

    /** Id of the first row whose name equals the text exactly; -1 when none. */
    static int32_t LookupName (const LayoutRegistry& registry, const juce::String& name);

    LayoutRegistry& BlockNames() noexcept
    {
        m_layoutByType.clear(); // the registry may change: look up the slow way until the next load
        return m_blockNames;
    }
    LayoutRegistry& EffectIdNames() noexcept { return m_effectIdNames; }
    LayoutRegistry& LayoutNames() noexcept { return m_layoutNames; }
    const LayoutRegistry& BlockNames() const noexcept { return m_blockNames; }
    const LayoutRegistry& EffectIdNames() const noexcept { return m_effectIdNames; }
    const LayoutRegistry& LayoutNames() const noexcept { return m_layoutNames; }

    /** Merges one parsed layout file into the model. */
    void LoadLayouts (const juce::XmlElement& root);

    /** The layout of a type; a type without its own layout gets the layout whose name
        the block-name registry gives it (types sharing a block name share a layout). */
    EFFECT_LAYOUT* GetEffectLayout (int32_t type) const;

    /** The first variant for an empty name, else the first whose name matches without
        regard to case; null when there is none. */
    static EffectVariant* FindVariant (const EFFECT_LAYOUT& layout, const juce::String& name);

    const std::vector<std::unique_ptr<EFFECT_LAYOUT>>& GetLayouts() const noexcept { return m_layouts; }

    /** Modifier assignments: bits 0-31 the effect type, 32-47 the parameter, bit 48 set. */
    const std::vector<uint64_t>& GetModifierAssignments() const noexcept { return m_modifierAssignments; }
    bool HasModifierAssignment (int32_t type, int32_t parameterId) const;

    /** Page geometry: the first record of a layout id wins; returns false (and drops the
        record) when one with that id is already held. */
    bool AddPageLayout (std::unique_ptr<PageLayout> pageLayout);
    PageLayout* FindPageLayout (int32_t layoutId) const;
    const std::vector<std::unique_ptr<PageLayout>>& GetPageLayouts() const noexcept { return m_pageLayouts; }

    /** Takes over what another manager of the same device loaded (its registries, layouts
        and modifier assignments) in place of this one's own; the page layouts stay. A
        manager filled away from the message thread hands its work over so. */
    void TakeLoaded (EffectLayoutManager& other);

protected:
    std::unique_ptr<EffectPage> ParsePage (int32_t type, const juce::XmlElement& element, int32_t pagesSoFar) const;
    std::unique_ptr<ControlTable> ParseControlTable (int32_t type, const juce::XmlElement& element) const;
    void ParseControls (int32_t type, int32_t row, const juce::XmlElement& element, EditorControlList& list) const;

private:
    std::unique_ptr<EffectVariant> ParseVariant (int32_t type, const juce::XmlElement& element) const;
    void ParseRows (int32_t type, const juce::XmlElement& area, EditorControlList& rows, EffectPage& page) const;
    /** Effect-id override of a page or table; updates the type its names resolve in. */
    bool ReadEffectName (const juce::XmlElement& element, int32_t& type, uint16_t& effectId) const;

    LayoutRegistry m_blockNames;
    LayoutRegistry m_effectIdNames;
    LayoutRegistry m_layoutNames;
    std::vector<std::unique_ptr<EFFECT_LAYOUT>> m_layouts;
    std::vector<uint64_t> m_modifierAssignments;
    std::vector<std::unique_ptr<PageLayout>> m_pageLayouts;
    // Every type's layout as the lookup finds it, made by each load: the editor
    // asks on every change of block. Empty while the registries may change.
    std::vector<EFFECT_LAYOUT*> m_layoutByType;

    EFFECT_LAYOUT* FindEffectLayout (int32_t type) const;
    void IndexLayouts();

    JUCE_DECLARE_NON_COPYABLE (EffectLayoutManager)
};

/** The three start-up layout files read and checked, in their fixed order: a document
    for each that passed, or the reason it failed its checks (empty for one that did not
    parse, which is not reported). Touches no window: any thread may read them. */
struct StartupLayoutFiles
{
    std::unique_ptr<juce::XmlElement> roots[3];
    juce::String errors[3];
};
StartupLayoutFiles ReadStartupLayoutFiles (const juce::ZipFile& archive);

/** Start-up: fills the manager's three registries from the device's tables and loads
    the three layout files from the embedded archive, in their fixed order. */
void LoadStartupLayouts (EffectLayoutManager& manager, const juce::ZipFile& archive);
/** The same with the files read beforehand: their failures are reported here, in order. */
void LoadStartupLayouts (EffectLayoutManager& manager, StartupLayoutFiles files);

/** The failures of a start-up load, in the files' order, not yet reported. */
struct StartupLayoutFailures
{
    juce::StringArray fileNames, errors;
};
/** LoadStartupLayouts without the reporting, which ReportStartupLayoutFailures does
    later: touches no window, so a manager of its own may be filled on any thread. */
StartupLayoutFailures LoadStartupLayoutsUnreported (EffectLayoutManager& manager, StartupLayoutFiles files);
void ReportStartupLayoutFailures (const StartupLayoutFailures& failures);
