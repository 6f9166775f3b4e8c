#pragma once
// What the unit has told the editor about its effects: the definition of
// every parameter of every effect type, the last known value of every
// parameter per effect id and channel, and the modifier records; the
// definitions are also kept in a cache file per model and firmware.
//
// Threads: the definition jobs fill the definitions on a worker thread while
// the message thread looks them up. One recursive lock (GetDefinitionsLock)
// guards both container levels, so find-or-create is atomic and lookups never
// see a half-grown list. Each definition's value names and integer list keep
// their own locks. Definitions removed by ClearDefinitions on another thread
// are freed on the message thread, so a pointer the message thread got from
// FindParamDefinition stays valid until the end of its current callback.
// Worker threads take copies (CopyParamDefinition) instead of pointers.
#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class EffectLayoutManager;

/** Display kinds (bits 4-7 of the flags) whose value is an index with optional names. */
bool IsListDisplayKind (int kind);

struct PARAM_DEFINITION
{
    explicit PARAM_DEFINITION (uint16_t id) : paramId (id) {}

    uint16_t paramId;
    uint32_t flags = 0;        // bits 4-7: display kind
    float minimum = 0.0f;
    float maximum = 0.0f;
    float displayScale = 0.0f; // 0 = none
    float fourthValue = 0.0f;
    uint16_t attributes = 0;   // bit 15: the unit has value names; bit 0: takes a modifier

    juce::StringArray valueNames;      // guarded by nameLock
    juce::CriticalSection nameLock;
    juce::Array<int32_t> integers;     // guarded by integerLock
    juce::CriticalSection integerLock;
    std::atomic<bool> changed { true };

    int GetDisplayKind() const { return (int) ((flags >> 4) & 0x0F); }
    bool HasValueNames() const { return (attributes & 0x8000) != 0; }
    bool CanTakeModifier() const { return (attributes & 0x0001) != 0; }

    bool GetValueName (int32_t index, juce::String& out) const;
    void SetValueName (int32_t index, const juce::String& text);
    void AddValueName (const juce::String& text);
    void ClearValueNames();
    int GetValueNameCount() const;
    juce::StringArray GetValueNames() const;

    void AddInteger (int32_t value);
    void ClearIntegers();
    juce::Array<int32_t> GetIntegers() const;

    JUCE_DECLARE_NON_COPYABLE (PARAM_DEFINITION)
};

/** A consistent copy of one definition, for readers on any thread. */
struct PARAM_DEFINITION_SNAPSHOT
{
    uint16_t paramId = 0;
    uint32_t flags = 0;
    float minimum = 0.0f;
    float maximum = 0.0f;
    float displayScale = 0.0f;
    float fourthValue = 0.0f;
    uint16_t attributes = 0;
    juce::StringArray valueNames;
    juce::Array<int32_t> integers;

    int GetDisplayKind() const { return (int) ((flags >> 4) & 0x0F); }
};

/** The definitions of one effect type, shared by all its instances. */
struct EFFECT_DEFINITION
{
    explicit EFFECT_DEFINITION (int32_t type) : effectType (type) {}

    /** Appends a new definition (numbers 0, lists empty, changed). Callers of a
        stored definition hold the effect manager's definitions lock. */
    PARAM_DEFINITION* AddParam (uint16_t paramId);
    PARAM_DEFINITION* FindParam (uint16_t paramId) const;
    void Clear();

    int32_t effectType;
    std::vector<std::unique_ptr<PARAM_DEFINITION>> params;

private:
    /** The last parameters found and where: the tick asks for the same few
        again and again, and a search walks every parameter's record. Guarded
        like the list (by the definitions lock). */
    struct FoundParam
    {
        const void* list = nullptr;
        size_t index = 0;
        uint16_t id = 0;
    };
    mutable std::array<FoundParam, 4> m_found {};
    mutable size_t m_nextFound = 0;

    JUCE_DECLARE_NON_COPYABLE (EFFECT_DEFINITION)
};

/** The last known value of one parameter. */
struct PARAM_VALUE
{
    uint16_t effectId = 0;
    uint16_t paramId = 0;
    char text[32] = {};  // the unit's 8-bit text; the last byte is always 0
    juce::String displayText;
    uint16_t extra16 = 0;
    uint8_t extra8 = 0;
    uint32_t extra32 = 0;
    float value = 0.0f;      // normalised
    int32_t valueIndex = 0;  // list index of list kinds

    void SetText (const char* source, size_t length);
};

struct EFFECT_VALUES
{
    uint16_t effectId = 0;
    std::array<std::vector<PARAM_VALUE>, 4> channels;
};

struct MODIFIER_ENTRY
{
    uint16_t effectId = 0;
    uint16_t paramId = 0;
    uint16_t modifierParamId = 0;
    uint16_t value = 0;
    juce::String text;
};

struct MODIFIER_DATA
{
    uint16_t modifierId = 0;
    uint16_t targetEffectId = 0;
    uint16_t targetParamId = 0;
    std::array<MODIFIER_ENTRY, 25> entries;  // the source id is entries[0].value
};

struct MODIFIER_SOURCE_NAME
{
    uint32_t sourceId = 0;
    juce::String name;
};

/** The content of a definitions cache file, read or to be written. */
struct DEFINITIONS_CACHE
{
    uint32_t firmwareMajor = 0;
    uint32_t firmwareMinor = 0;
    uint16_t version = 0;
    bool hasIdentity = false;
    std::array<uint8_t, 32> identity {};
    std::vector<std::unique_ptr<EFFECT_DEFINITION>> types;
};

/** Plain cache file name: effectDefinitions_11.cache for model 0x11. */
void GetDefinitionsCacheName (uint8_t modelId, juce::String& out);
/** Versioned name: effectDefinitions_11_5p4.cache (the major as reported, beta bit included). */
void GetDefinitionsCacheNameVersioned (uint8_t modelId, uint32_t major, uint32_t minor, juce::String& out);

class EffectManager
{
public:
    static constexpr int kDefinitionsCacheVersion = 4;
    /** Largest index span of a list parameter; wider ranges from the unit are clipped. */
    static constexpr int kMaxListEntries = 16384;
    /** Largest magnitude of a range end that is taken from the unit. */
    static constexpr float kMaxRangeMagnitude = 1.0e9f;

    EffectManager();
    virtual ~EffectManager();

    virtual bool SetParamDefinition (uint16_t effectId, uint16_t paramId, const juce::MemoryBlock& data) = 0;
    virtual PARAM_DEFINITION* FindParamDefinition (uint16_t effectId, uint16_t paramId);
    /** The one-line label of a modifier block (effect ids 3 to 34): its two-digit number,
        its source ("Not Used" without one) and, when it drives a parameter, the target
        block's name with the parameter's display name: "01 : source : Amp (Gain)".
        Always true (defined with the layouts). */
    virtual bool GetModifierLabel (uint16_t modifierId, EffectLayoutManager* layouts, juce::String& out);
    virtual bool QueryFeature() = 0;
    virtual bool ExportModifiersCsv (const juce::String& filePath) = 0;

    EFFECT_DEFINITION* AddEffectDefinition (int32_t type);
    void ClearDefinitions();
    void AddParamValueName (uint16_t effectId, uint16_t paramId, const juce::String& text);
    void AddCabinetParamValue (uint16_t paramId, int32_t value);

    /** Stores a value record; shunts and effect id 0 are ignored. */
    void SetParamValue (int32_t channel, const PARAM_VALUE& value);
    /** Copies the stored record; an empty display text is filled from the value names. */
    bool GetParamValue (uint16_t effectId, uint16_t paramId, int32_t channel, PARAM_VALUE& out) const;

    /** The display name of a parameter from the effect-page layouts (defined with the layouts). */
    void GetParamDisplayName (uint16_t effectId, uint16_t paramId, bool useLongLabel,
                              EffectLayoutManager* layouts, juce::String& out);

    /** Writes the definitions cache file into the folder (temporary file, then
        rename); a set marked incomplete is not written. */
    void WriteDefinitionsCache (const juce::String& folder, uint8_t modelId, uint32_t deviceMajor, uint32_t deviceMinor);

    /** Loads the cache file of an identified unit. A missing, truncated, corrupt
        or unsupported file changes nothing; then the firmware and (below 10.01,
        when editorRefreshParam is false) identity checks clear definitions that
        belong to another unit. True when definitions from the file are in place. */
    bool ReadDefinitionsCache (const juce::String& folder, uint8_t modelId, uint32_t unitMajor, uint32_t unitMinor,
                               const uint8_t* unitNameField32, bool editorRefreshParam);

    /** The cache file's bytes for the current definitions (format version 4). */
    juce::MemoryBlock BuildDefinitionsCacheData() const;
    /** Parses cache file bytes of format version 1 to 4; false for anything short, corrupt or unknown. */
    static bool ParseDefinitionsCacheData (const void* data, size_t size, DEFINITIONS_CACHE& out);

    /** A copy of a definition (through FindParamDefinition) taken under the locks. */
    bool CopyParamDefinition (uint16_t effectId, uint16_t paramId, PARAM_DEFINITION_SNAPSHOT& out);
    bool HasChangedDefinitions() const;
    void ClearChangedFlags();
    /** Marks the set as holding gaps (a definition or value name the unit never
        gave): such a set is never written to the cache, whatever changes later,
        until it is replaced whole (ClearDefinitions, a cache load). */
    void MarkIncomplete() { m_incomplete = true; }
    bool IsIncomplete() const { return m_incomplete; }
    int GetDefinitionCount() const;
    int GetValueStoreCount() const;
    const juce::CriticalSection& GetDefinitionsLock() const { return m_definitionsLock; }

    uint32_t GetFirmwareMajor() const { return m_firmwareMajor; }
    uint32_t GetFirmwareMinor() const { return m_firmwareMinor; }
    void SetFirmwareVersion (uint32_t major, uint32_t minor);
    const std::array<uint8_t, 32>& GetDeviceIdentity() const { return m_deviceIdentity; }
    void SetDeviceIdentity (const uint8_t* nameField32);

    int32_t GetModifierBaseId() const { return m_modifierBaseId; }
    int32_t GetModifierCount() const { return m_modifierCount; }
    std::vector<std::unique_ptr<MODIFIER_DATA>>& GetModifiers() { return m_modifiers; }
    juce::OwnedArray<MODIFIER_SOURCE_NAME>& GetModifierSourceNames() { return m_modifierSourceNames; }

protected:
    /** Checks and mends the numbers of a definition from outside; false refuses it. */
    static bool SanitizeDefinition (uint32_t flags, float& minimum, float& maximum, float& displayScale, float& fourthValue);
    /** The definition of a type and parameter, created when missing; needs the definitions lock. */
    PARAM_DEFINITION* FindOrAddParam (int32_t type, uint16_t paramId);
    /** The stored definition of a type and parameter, without folding. */
    PARAM_DEFINITION* FindParamOfType (int32_t type, uint16_t paramId) const;
    /** Swaps in a new definitions list; the old one is freed where no reader can hold it. */
    void ReplaceDefinitions (std::vector<std::unique_ptr<EFFECT_DEFINITION>> newDefinitions);

private:
    uint32_t m_firmwareMajor = 0;
    uint32_t m_firmwareMinor = 0;
    std::array<uint8_t, 32> m_deviceIdentity {};
    std::atomic<bool> m_incomplete { false };
    int32_t m_modifierBaseId = 3;
    int32_t m_modifierCount = 32;
    std::vector<std::unique_ptr<EFFECT_DEFINITION>> m_definitions;
    std::vector<std::unique_ptr<EFFECT_VALUES>> m_valueStores;
    std::vector<std::unique_ptr<MODIFIER_DATA>> m_modifiers;
    juce::OwnedArray<MODIFIER_SOURCE_NAME> m_modifierSourceNames;

    juce::CriticalSection m_definitionsLock;
    juce::CriticalSection m_valuesLock;

    JUCE_DECLARE_NON_COPYABLE (EffectManager)
};

/** The edited device's effect manager: its definition parser and folded lookups. */
class TK7EffectManager : public EffectManager
{
public:
    bool SetParamDefinition (uint16_t effectId, uint16_t paramId, const juce::MemoryBlock& data) override;
    PARAM_DEFINITION* FindParamDefinition (uint16_t effectId, uint16_t paramId) override;
    bool QueryFeature() override { return false; }
    bool ExportModifiersCsv (const juce::String&) override { return false; }

    /** The parameter id whose definition a repeated parameter shares. */
    static uint16_t FoldParamId (uint16_t effectId, uint16_t paramId);
};
