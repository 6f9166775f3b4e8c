// The definitions cache file: one binary file per model and firmware version,
// little-endian, no padding. Version 1 has no identity block and no attribute
// word or integer list per parameter; 2 adds the attribute word, 3 the
// integer list, 4 the identity block in the header.
#include "skin/DialogService.h"
#include "model/EffectManager.h"
#include "skin/OrnUtilities.h"

#include <cstring>

namespace
{
constexpr uint32_t kMaxValueNameBytes = 65536;
constexpr int64_t kMaxCacheFileBytes = 64 * 1024 * 1024;

/** Reads little-endian fields and refuses to run past the end. */
class CacheReader
{
public:
    CacheReader (const void* data, size_t size) : p (static_cast<const uint8_t*> (data)), remaining (size) {}

    bool Bytes (void* out, size_t n)
    {
        if (p == nullptr || n > remaining)
            return false;
        std::memcpy (out, p, n);
        p += n;
        remaining -= n;
        return true;
    }
    bool U16 (uint16_t& v)
    {
        uint8_t b[2];
        if (! Bytes (b, 2))
            return false;
        v = juce::ByteOrder::littleEndianShort (b);
        return true;
    }
    bool U32 (uint32_t& v)
    {
        uint8_t b[4];
        if (! Bytes (b, 4))
            return false;
        v = juce::ByteOrder::littleEndianInt (b);
        return true;
    }
    bool I32 (int32_t& v)
    {
        uint32_t u;
        if (! U32 (u))
            return false;
        v = (int32_t) u;
        return true;
    }
    bool F32 (float& v)
    {
        uint32_t u;
        if (! U32 (u))
            return false;
        std::memcpy (&v, &u, sizeof (v));
        return true;
    }
    bool Utf8 (juce::String& out)
    {
        uint32_t length;
        if (! U32 (length) || length > kMaxValueNameBytes || length > remaining)
            return false;
        auto* text = reinterpret_cast<const char*> (p);
        if (! juce::CharPointer_UTF8::isValidString (text, (int) length))
            return false;
        out = juce::String::fromUTF8 (text, (int) length);
        p += length;
        remaining -= length;
        return true;
    }

private:
    const uint8_t* p;
    size_t remaining;
};

void WriteFloat (juce::OutputStream& out, float value)
{
    uint32_t bits;
    std::memcpy (&bits, &value, sizeof (bits));
    out.writeInt ((int) bits);
}
} // namespace

void GetDefinitionsCacheName (uint8_t modelId, juce::String& out)
{
    out = "effectDefinitions" + juce::String::formatted ("_%.2x", (unsigned) modelId) + ".cache";
}

void GetDefinitionsCacheNameVersioned (uint8_t modelId, uint32_t major, uint32_t minor, juce::String& out)
{
    out = "effectDefinitions" + juce::String::formatted ("_%.2x", (unsigned) modelId)
          + juce::String::formatted ("_%up%u", (unsigned) major, (unsigned) minor) + ".cache";
}

juce::MemoryBlock EffectManager::BuildDefinitionsCacheData() const
{
    juce::MemoryOutputStream out;
    out.writeInt ((int) m_firmwareMajor);
    out.writeInt ((int) m_firmwareMinor);
    out.writeShort ((short) kDefinitionsCacheVersion);
    out.write (m_deviceIdentity.data(), m_deviceIdentity.size());

    const juce::ScopedLock sl (m_definitionsLock);
    out.writeInt ((int) m_definitions.size());
    for (auto& definition : m_definitions)
    {
        out.writeInt (definition->effectType);
        out.writeInt ((int) definition->params.size());
        for (auto& param : definition->params)
        {
            out.writeShort ((short) param->paramId);
            out.writeInt ((int) param->flags);
            WriteFloat (out, param->minimum);
            WriteFloat (out, param->maximum);
            WriteFloat (out, param->displayScale);
            WriteFloat (out, param->fourthValue);
            {
                const juce::ScopedLock names (param->nameLock);
                out.writeInt (param->valueNames.size());
                for (auto& name : param->valueNames)
                {
                    auto utf8 = name.toUTF8();
                    auto bytes = utf8.sizeInBytes() - 1;
                    out.writeInt ((int) bytes);
                    out.write (utf8.getAddress(), bytes);
                }
            }
            out.writeShort ((short) param->attributes);
            {
                const juce::ScopedLock ints (param->integerLock);
                out.writeInt (param->integers.size());
                for (auto value : param->integers)
                    out.writeInt (value);
            }
        }
    }
    return out.getMemoryBlock();
}

bool EffectManager::ParseDefinitionsCacheData (const void* data, size_t size, DEFINITIONS_CACHE& out)
{
    CacheReader in (data, size);
    DEFINITIONS_CACHE cache;
    if (! in.U32 (cache.firmwareMajor) || ! in.U32 (cache.firmwareMinor) || ! in.U16 (cache.version))
        return false;
    if (cache.version < 1 || cache.version > 4)
        return false;
    if (cache.version >= 4)
    {
        if (! in.Bytes (cache.identity.data(), cache.identity.size()))
            return false;
        cache.hasIdentity = true;
    }

    // Counts come from the file: every record is read field by field, so a
    // count larger than the data ends in a short read, never in an allocation.
    uint32_t typeCount;
    if (! in.U32 (typeCount))
        return false;
    for (uint32_t t = 0; t < typeCount; ++t)
    {
        int32_t type;
        uint32_t paramCount;
        if (! in.I32 (type) || ! in.U32 (paramCount))
            return false;
        auto definition = std::make_unique<EFFECT_DEFINITION> (type);
        for (uint32_t k = 0; k < paramCount; ++k)
        {
            uint16_t paramId;
            if (! in.U16 (paramId))
                return false;
            auto param = std::make_unique<PARAM_DEFINITION> (paramId);
            uint32_t nameCount;
            if (! in.U32 (param->flags) || ! in.F32 (param->minimum) || ! in.F32 (param->maximum)
                || ! in.F32 (param->displayScale) || ! in.F32 (param->fourthValue) || ! in.U32 (nameCount))
                return false;
            for (uint32_t n = 0; n < nameCount; ++n)
            {
                juce::String name;
                if (! in.Utf8 (name))
                    return false;
                param->valueNames.add (name);
            }
            if (cache.version >= 2 && ! in.U16 (param->attributes))
                return false;
            if (cache.version >= 3)
            {
                uint32_t intCount;
                if (! in.U32 (intCount))
                    return false;
                for (uint32_t n = 0; n < intCount; ++n)
                {
                    int32_t value;
                    if (! in.I32 (value))
                        return false;
                    param->integers.add (value);
                }
            }
            // The file is trusted no more than the unit: the same range rules apply.
            if (! SanitizeDefinition (param->flags, param->minimum, param->maximum, param->displayScale, param->fourthValue))
                return false;
            param->changed = false;
            definition->params.push_back (std::move (param));
        }
        cache.types.push_back (std::move (definition));
    }
    out = std::move (cache);
    return true;
}

void EffectManager::WriteDefinitionsCache (const juce::String& folder, uint8_t modelId, uint32_t deviceMajor, uint32_t deviceMinor)
{
    // A set with gaps would hold them for good: the next connection would take
    // the file and never ask the unit again.
    if (m_incomplete)
        return;
    auto folderPath = folder;
    if (! folderPath.endsWith (juce::File::getSeparatorString()))
        folderPath << juce::File::getSeparatorString();
    juce::File directory (folderPath);
    if (! directory.isDirectory())
    {
        auto result = directory.createDirectory();
        if (result.failed())
        {
            DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, "Effect Definitions",
                                                 "Unable to create default directory: " + folderPath + "\n"
                                                     + result.getErrorMessage());
            return;
        }
    }

    juce::String name;
    if (deviceMajor != 0 || deviceMinor != 0)
        GetDefinitionsCacheNameVersioned (modelId, m_firmwareMajor, m_firmwareMinor, name);
    else
        GetDefinitionsCacheName (modelId, name);

    // The old file stays until the new one is complete; a failed write leaves
    // it as it was instead of leaving a shortened file behind.
    WriteFileData (directory.getChildFile (name), BuildDefinitionsCacheData());
}

bool EffectManager::ReadDefinitionsCache (const juce::String& folder, uint8_t modelId, uint32_t unitMajor, uint32_t unitMinor,
                                          const uint8_t* unitNameField32, bool editorRefreshParam)
{
    juce::String name;
    if (unitMajor != 0 || unitMinor != 0)
        GetDefinitionsCacheNameVersioned (modelId, unitMajor, unitMinor, name);
    else
        GetDefinitionsCacheName (modelId, name);

    std::array<uint8_t, 32> unitName {};
    if (unitNameField32 != nullptr)
        std::memcpy (unitName.data(), unitNameField32, unitName.size());

    // The file is taken whole or not at all, and only when it belongs to this
    // unit: a short, corrupt or foreign file leaves the definitions as they are.
    auto file = juce::File (folder).getChildFile (name);
    bool loaded = false;
    if (file.existsAsFile() && file.getSize() <= kMaxCacheFileBytes)
    {
        juce::MemoryBlock data;
        DEFINITIONS_CACHE cache;
        if (file.loadFileAsData (data) && ParseDefinitionsCacheData (data.getData(), data.getSize(), cache))
        {
            auto identity = cache.hasIdentity ? cache.identity : m_deviceIdentity;
            bool matches = cache.firmwareMajor == unitMajor && cache.firmwareMinor == unitMinor
                           && (editorRefreshParam || identity == unitName);
            if (matches)
            {
                m_firmwareMajor = cache.firmwareMajor;
                m_firmwareMinor = cache.firmwareMinor;
                m_deviceIdentity = identity;
                ReplaceDefinitions (std::move (cache.types));
                loaded = true;
            }
        }
    }

    if (m_firmwareMajor != unitMajor || m_firmwareMinor != unitMinor)
    {
        m_firmwareMajor = unitMajor;
        m_firmwareMinor = unitMinor;
        ClearDefinitions();
        loaded = false;
    }

    if (! editorRefreshParam && m_deviceIdentity != unitName)
    {
        m_deviceIdentity = unitName;
        ClearDefinitions();
        loaded = false;
    }
    return loaded;
}
