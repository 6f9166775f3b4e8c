/*
 * Stores what a device reports about effect parameters: definitions shared by all ids of an effect
 * type, and last values kept per effect id and channel. An incoming definition block is decoded
 * and range-checked in local variables, then written under the definitions lock into the record
 * found or created for the type that FindEffectIdType gives. Lookups turn the effect id into a
 * type the same way, and the derived class first folds repeated parameter ids onto the first id of
 * their range. Where both are needed, the definitions lock is taken before a record's own name or
 * integer lock.
 */
#include "model/EffectManager.h"

#include "model/EffectTypes.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstring>

// The kind is a 4-bit number: flags of 0xA0 give kind 10, a list kind. SanitizeDefinition clips a
// range to a number of entries only for the kinds accepted here.
bool IsListDisplayKind (int kind)
{
    return kind == 1 || kind == 2 || kind == 10 || kind == 11 || kind == 12;
}

//==============================================================================
bool PARAM_DEFINITION::GetValueName (int32_t index, juce::String& out) const
{
    const juce::ScopedLock sl (nameLock);
    // The bounds are tested under the same lock as the read, since another thread may clear the
    // list. On false, out keeps its text, which GetParamValue relies on.
    if (index < 0 || index >= valueNames.size())
        return false;
    out = valueNames[index];
    return true;
}

// An index outside the list is dropped before the changed flag is set, so a refused write does not
// count as an edit.
void PARAM_DEFINITION::SetValueName (int32_t index, const juce::String& text)
{
    {
        const juce::ScopedLock sl (nameLock);
        if (index < 0 || index >= valueNames.size())
            return;
        valueNames.set (index, text);
    }
    changed = true;
}

void PARAM_DEFINITION::AddValueName (const juce::String& text)
{
    {
        const juce::ScopedLock sl (nameLock);
        valueNames.add (text);
    }
    changed = true;
}

void PARAM_DEFINITION::ClearValueNames()
{
    {
        const juce::ScopedLock sl (nameLock);
        valueNames.clear();
    }
    changed = true;
}

int PARAM_DEFINITION::GetValueNameCount() const
{
    const juce::ScopedLock sl (nameLock);
    return valueNames.size();
}

juce::StringArray PARAM_DEFINITION::GetValueNames() const
{
    const juce::ScopedLock sl (nameLock);
    return valueNames;
}

void PARAM_DEFINITION::AddInteger (int32_t value)
{
    {
        const juce::ScopedLock sl (integerLock);
        integers.add (value);
    }
    changed = true;
}

void PARAM_DEFINITION::ClearIntegers()
{
    {
        const juce::ScopedLock sl (integerLock);
        integers.clear();
    }
    changed = true;
}

juce::Array<int32_t> PARAM_DEFINITION::GetIntegers() const
{
    const juce::ScopedLock sl (integerLock);
    return integers;
}

//==============================================================================
PARAM_DEFINITION* EFFECT_DEFINITION::AddParam (uint16_t paramId)
{
    // Each record has its own heap block, so pointers handed out earlier survive growth of the
    // vector. Duplicates are not checked here; FindOrAddParam searches first.
    params.push_back (std::make_unique<PARAM_DEFINITION> (paramId));
    return params.back().get();
}

// Although const, this writes the mutable record of recent finds, so even a plain lookup needs the
// definitions lock.
PARAM_DEFINITION* EFFECT_DEFINITION::FindParam (uint16_t paramId) const
{
    // A remembered place is taken only while it still holds the parameter
    // (a list holds each parameter once) in the list it was found in:
    // appending keeps every earlier place, and a list moved in or grown has
    // another buffer.
    const void* list = params.data();
    for (const auto& f : m_found)
        if (f.list == list && f.id == paramId && f.index < params.size() && params[f.index]->paramId == paramId)
            return params[f.index].get();
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i]->paramId == paramId)
        {
            // The slots are refilled in turn: after slot 3, (3 + 1) % 4 leads back to slot 0. A
            // failed search is not remembered.
            m_found[m_nextFound] = { list, i, paramId };
            m_nextFound = (m_nextFound + 1) % m_found.size();
            return params[i].get();
        }
    return nullptr;
}

void EFFECT_DEFINITION::Clear()
{
    params.clear();
    m_found = {}; // the buffer stays, with other parameters to come
}

//==============================================================================
void PARAM_VALUE::SetText (const char* source, size_t length)
{
    // Clearing first and copying at most 31 bytes keeps the last byte 0: a length of 40 copies 31.
    // A null source leaves the text empty.
    std::memset (text, 0, sizeof (text));
    if (source != nullptr)
        std::memcpy (text, source, juce::jmin (length, sizeof (text) - 1));
}

//==============================================================================
EffectManager::EffectManager()
{
    // The records get ids 3 to 34, so the one for modifier id n sits at index n - 3.
    for (int i = 0; i < m_modifierCount; ++i)
    {
        auto modifier = std::make_unique<MODIFIER_DATA>();
        modifier->modifierId = (uint16_t) (m_modifierBaseId + i);
        m_modifiers.push_back (std::move (modifier));
    }
}

EffectManager::~EffectManager() = default;

void EffectManager::SetFirmwareVersion (uint32_t major, uint32_t minor)
{
    m_firmwareMajor = major;
    m_firmwareMinor = minor;
}

void EffectManager::SetDeviceIdentity (const uint8_t* nameField32)
{
    if (nameField32 != nullptr)
        std::memcpy (m_deviceIdentity.data(), nameField32, m_deviceIdentity.size());
    else
        m_deviceIdentity.fill (0);
}

EFFECT_DEFINITION* EffectManager::AddEffectDefinition (int32_t type)
{
    const juce::ScopedLock sl (m_definitionsLock);
    m_definitions.push_back (std::make_unique<EFFECT_DEFINITION> (type));
    return m_definitions.back().get();
}

void EffectManager::ReplaceDefinitions (std::vector<std::unique_ptr<EFFECT_DEFINITION>> newDefinitions)
{
    // Declared outside the locked block, so the old records are not destroyed while readers wait
    // for the lock. It is shared because callAsync needs a function that can be copied.
    auto retired = std::make_shared<std::vector<std::unique_ptr<EFFECT_DEFINITION>>>();
    {
        const juce::ScopedLock sl (m_definitionsLock);
        std::swap (*retired, m_definitions);
        m_definitions = std::move (newDefinitions);
        m_incomplete = false;
    }

    // A message-thread caller may be between a lookup and the use of its
    // pointer; freeing on the message thread waits until it has returned.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (retired->empty() || mm == nullptr || mm->isThisTheMessageThread())
        return;
    // The posted callback holds a share, so the old records live at least until the message loop
    // runs it. If posting fails, they are released here.
    if (! juce::MessageManager::callAsync ([retired]() mutable { retired.reset(); }))
        retired.reset();
}

void EffectManager::ClearDefinitions()
{
    ReplaceDefinitions ({});
}

PARAM_DEFINITION* EffectManager::FindParamOfType (int32_t type, uint16_t paramId) const
{
    const juce::ScopedLock sl (m_definitionsLock);
    for (auto& definition : m_definitions)
        if (definition->effectType == type)
            return definition->FindParam (paramId);
    return nullptr;
}

// AddEffectDefinition takes the same lock again, which works because a CriticalSection is
// re-entrant. The caller's own hold on the lock is what protects the returned pointer after this
// function ends.
PARAM_DEFINITION* EffectManager::FindOrAddParam (int32_t type, uint16_t paramId)
{
    const juce::ScopedLock sl (m_definitionsLock);
    EFFECT_DEFINITION* definition = nullptr;
    for (auto& candidate : m_definitions)
    {
        if (candidate->effectType == type)
        {
            definition = candidate.get();
            break;
        }
    }
    if (definition == nullptr)
        definition = AddEffectDefinition (type);
    if (auto* param = definition->FindParam (paramId))
        return param;
    return definition->AddParam (paramId);
}

// Ids of one type share a record: 58 and 61 both lead to type 10. An id absent from the map, such
// as 202, gives type -1 and so null.
PARAM_DEFINITION* EffectManager::FindParamDefinition (uint16_t effectId, uint16_t paramId)
{
    if (effectId == 0 || effectId > 1023)
        return nullptr;
    auto type = FindEffectIdType (effectId);
    if (type < 1 || type > 60 || type == 6)
        return nullptr;
    return FindParamOfType (type, paramId);
}

void EffectManager::AddParamValueName (uint16_t effectId, uint16_t paramId, const juce::String& text)
{
    auto type = FindEffectIdType (effectId);
    if (type < 1 || type > 60)
        return;
    // Held from lookup to append, so the record cannot be retired in between. Names are appended
    // in call order, and that position is the index GetValueName takes.
    const juce::ScopedLock sl (m_definitionsLock);
    FindOrAddParam (type, paramId)->AddValueName (text);
}

void EffectManager::AddCabinetParamValue (uint16_t paramId, int32_t value)
{
    const juce::ScopedLock sl (m_definitionsLock);
    // Id 62 maps to type 11, so the value joins the record shared by ids 62 to 65.
    FindOrAddParam (FindEffectIdType (62), paramId)->AddInteger (value);
}

void EffectManager::SetParamValue (int32_t channel, const PARAM_VALUE& value)
{
    if (value.effectId == 0 || (value.effectId >= 1024 && value.effectId <= 1087))
        return;

    const juce::ScopedLock sl (m_valuesLock);
    EFFECT_VALUES* store = nullptr;
    for (auto& candidate : m_valueStores)
    {
        if (candidate->effectId == value.effectId)
        {
            store = candidate.get();
            break;
        }
    }
    if (store == nullptr)
    {
        m_valueStores.push_back (std::make_unique<EFFECT_VALUES>());
        store = m_valueStores.back().get();
        store->effectId = value.effectId;
    }
    if (channel < 0 || channel > 3)
        return;

    // The caller's text may fill all 32 bytes, so the copy is terminated by force. A record with
    // the same id is replaced whole, display text included, so a channel holds each parameter
    // once.
    auto copy = value;
    copy.text[sizeof (copy.text) - 1] = 0;
    auto& list = store->channels[(size_t) channel];
    for (auto& existing : list)
    {
        if (existing.paramId == value.paramId)
        {
            existing = copy;
            return;
        }
    }
    list.push_back (copy);
}

bool EffectManager::GetParamValue (uint16_t effectId, uint16_t paramId, int32_t channel, PARAM_VALUE& out) const
{
    if (channel < 0 || channel > 3)
        return false;
    {
        const juce::ScopedLock sl (m_valuesLock);
        const PARAM_VALUE* found = nullptr;
        for (auto& store : m_valueStores)
        {
            if (store->effectId != effectId)
                continue;
            for (auto& record : store->channels[(size_t) channel])
            {
                if (record.paramId == paramId)
                {
                    found = &record;
                    break;
                }
            }
            break;
        }
        if (found == nullptr)
            return false;
        // Copied while still locked, because found points into a vector that SetParamValue may
        // grow and move.
        out = *found;
    }

    // The values lock is released by now, so this function never holds both locks. The name found
    // goes into the caller's copy only, not into the store.
    if (out.displayText.isEmpty())
    {
        auto type = FindEffectIdType (effectId);
        if (type < 0)
            type = 0;
        const juce::ScopedLock sl (m_definitionsLock);
        if (auto* definition = FindParamOfType (type, paramId))
            definition->GetValueName (out.valueIndex, out.displayText);
    }
    return true;
}

bool EffectManager::CopyParamDefinition (uint16_t effectId, uint16_t paramId, PARAM_DEFINITION_SNAPSHOT& out)
{
    // Locked before the lookup so the record stays alive while it is copied. The lookup is
    // virtual, so the copied id may be a folded one: effect 1, parameter 6990 gives 6986.
    const juce::ScopedLock sl (m_definitionsLock);
    auto* definition = FindParamDefinition (effectId, paramId);
    if (definition == nullptr)
        return false;
    out.paramId = definition->paramId;
    out.flags = definition->flags;
    out.minimum = definition->minimum;
    out.maximum = definition->maximum;
    out.displayScale = definition->displayScale;
    out.fourthValue = definition->fourthValue;
    out.attributes = definition->attributes;
    out.valueNames = definition->GetValueNames();
    out.integers = definition->GetIntegers();
    return true;
}

bool EffectManager::HasChangedDefinitions() const
{
    const juce::ScopedLock sl (m_definitionsLock);
    for (auto& definition : m_definitions)
        for (auto& param : definition->params)
            if (param->changed)
                return true;
    return false;
}

void EffectManager::ClearChangedFlags()
{
    const juce::ScopedLock sl (m_definitionsLock);
    for (auto& definition : m_definitions)
        for (auto& param : definition->params)
            param->changed = false;
}

int EffectManager::GetDefinitionCount() const
{
    const juce::ScopedLock sl (m_definitionsLock);
    return (int) m_definitions.size();
}

int EffectManager::GetValueStoreCount() const
{
    const juce::ScopedLock sl (m_valuesLock);
    return (int) m_valueStores.size();
}

bool EffectManager::SanitizeDefinition (uint32_t flags, float& minimum, float& maximum, float& displayScale, float& fourthValue)
{
    // A corrupt or hostile reply must not steer later loops over the range:
    // non-finite or absurd ends are refused, list ranges are clipped.
    auto sane = [] (float v) { return std::isfinite (v) && std::abs (v) <= kMaxRangeMagnitude; };
    if (! sane (minimum) || ! sane (maximum))
        return false;
    if (! std::isfinite (displayScale))
        displayScale = 0.0f;
    if (! std::isfinite (fourthValue))
        fourthValue = 0.0f;

    if (IsListDisplayKind ((int) ((flags >> 4) & 0x0F)))
    {
        // A list keeps at most 16384 whole steps: ends of 0 and 100000 give a maximum of 0 + 16384
        // - 1 = 16383.
        auto limit = (float) kMaxListEntries;
        minimum = juce::jlimit (-limit, limit, minimum);
        maximum = juce::jmax (-limit, maximum);
        if (std::trunc (maximum) - std::trunc (minimum) >= limit)
            maximum = std::trunc (minimum) + limit - 1.0f;
    }
    return true;
}

//==============================================================================
namespace
{
uint32_t ReadUint32 (const uint8_t* p) { return juce::ByteOrder::littleEndianInt (p); }
uint16_t ReadUint16 (const uint8_t* p) { return juce::ByteOrder::littleEndianShort (p); }
float ReadFloat (const uint8_t* p)
{
    auto bits = ReadUint32 (p);
    float value;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}
} // namespace

bool TK7EffectManager::SetParamDefinition (uint16_t effectId, uint16_t paramId, const juce::MemoryBlock& data)
{
    auto size = data.getSize();
    if (size != 32 && size != 36)
        return false;

    auto* bytes = static_cast<const uint8_t*> (data.getData());
    // The scale and attributes sit at 16 and 28 in the short layout, at 20 and 32 in the long one.
    // The size check above keeps these reads inside the block.
    auto shift = size == 36 ? 4u : 0u;  // the longer layout has four unread bytes at 16
    auto flags = ReadUint32 (bytes + 4);
    auto minimum = ReadFloat (bytes + 8);
    auto maximum = ReadFloat (bytes + 12);
    auto displayScale = ReadFloat (bytes + 16 + shift);
    auto fourthValue = ReadFloat (bytes + 20 + shift);
    auto hasNames = ReadUint32 (bytes + 24 + shift) != 0;
    auto attributes = ReadUint16 (bytes + 28 + shift);
    if (hasNames)
        attributes = (uint16_t) (attributes | 0x8000);

    auto type = FindEffectIdType (effectId);
    // Set before the range check, so whatever maximum arrived for this parameter, even a
    // non-finite one, cannot cause a refusal.
    if (type == 3 && paramId == 17)
        maximum = 4.0f;
    if (type < 1 || type > 60)
        return false;
    if (! SanitizeDefinition (flags, minimum, maximum, displayScale, fourthValue))
        return false;

    // Held until the last field is written, so CopyParamDefinition cannot see a mix of old and new
    // numbers. A repeated definition overwrites the numbers and keeps the names and integers
    // already gathered.
    const juce::ScopedLock sl (GetDefinitionsLock());
    auto* param = FindOrAddParam (type, paramId);
    param->flags = flags;
    param->minimum = minimum;
    param->maximum = maximum;
    param->displayScale = displayScale;
    param->fourthValue = fourthValue;
    param->attributes = attributes;
    param->changed = true;
    return true;
}

// Both range ends are included: for effect 1, 7009 becomes 6986 while 7010 stays 7010; for effect
// 200, 230 becomes 216. The ranges of one effect do not overlap, so their order is free, and
// folding twice changes nothing.
uint16_t TK7EffectManager::FoldParamId (uint16_t effectId, uint16_t p)
{
    struct FOLD { uint16_t effectId, first, last; };
    static constexpr FOLD folds[] = {
        { 1, 6979, 6984 },  { 1, 6986, 7009 }, { 1, 7010, 7033 },
        { 200, 0, 23 },     { 200, 216, 239 },
        { 199, 0, 107 },    { 199, 972, 1079 },
    };
    for (auto& fold : folds)
        if (effectId == fold.effectId && p >= fold.first && p <= fold.last)
            return fold.first;
    return p;
}

// The qualified call picks the base lookup; an unqualified one would enter this override again
// without end.
PARAM_DEFINITION* TK7EffectManager::FindParamDefinition (uint16_t effectId, uint16_t paramId)
{
    return EffectManager::FindParamDefinition (effectId, FoldParamId (effectId, paramId));
}
