// Block jobs: a block's channel or bypass in every scene (7, 8), bypass of
// every block (9), block copy and paste with their modifiers (13, 14),
// channel paste and copy to all channels (15, 16) and grid connections (17).
#include "device/CableWord.h"
#include "device/JobsInternal.h"

#include "link/BlockDataTransfer.h"
#include "model/EffectManager.h"
#include "model/EffectTypes.h"
#include "device/PollingRecords.h"

#include <cstring>

namespace
{
// These are 64 ids. ReadBlock goes further and treats every id above 1023 as having nothing to
// read.
bool IsShunt (int id) noexcept { return id >= 1024 && id <= 1087; }

juce::String InstanceName (int effectId)
{
    juce::String name;
    GetEffectInstanceName (effectId, name);
    return name;
}

/** Stream of a block's words: header, data messages of at most 256 words, end. */
juce::MemoryBlock BlockStream (uint16_t blockId, const juce::Array<uint32_t>& words, int modelId)
{
    juce::MemoryBlock stream;
    BuildBlockDataStream (stream, blockId, words, modelId);
    return stream;
}

/** The grid's effect ids in cell order, from the working status (empty unless valid). */
juce::Array<int> GridEffectIds (DeviceManagerThread& t)
{
    juce::Array<int> ids;
    // The ids are copied out under the lock, so callers can run their slow exchanges over the list
    // without holding it.
    const juce::ScopedLock sl (t.m_statusLock);
    if (t.m_statusValid)
        for (int cell = 0; cell < kGridCellCount; ++cell)
            ids.add (GetCellEffectId (t.m_status, cell));
    return ids;
}
} // namespace

//==============================================================================
bool DeviceManagerThread::CopyBlock (BLOCK_DATA& record, uint16_t effectId)
{
    if (effectId <= 1023)
        SetProgressText ("Copying block: " + InstanceName (effectId));
    return ReadBlock (record, effectId);
}

bool DeviceManagerThread::ReadBlock (BLOCK_DATA& record, uint16_t effectId)
{
    // Success with an untouched record, so such an id does not count as a failed copy.
    if (effectId > 1023)
        return true; // shunts carry nothing
    // A negative type, for an id that has none, is stored as 0.
    record.effectType = juce::jmax (0, (int) FindEffectIdType (effectId));
    record.effectId = effectId;

    BLOCK_INFO info {};
    if (! GetBlockInfo (effectId, info))
        return false;
    // The count comes from the unit and bounds the loop below, so a reported 20000 is cut to
    // 16384.
    const int count = juce::jlimit (0, kMaxParamCount, (int) info.paramCount);

    // A failed read lowers this flag but does not end the work: the record keeps whatever else
    // could be read, and the caller learns from the result that it has gaps.
    bool complete = true;
    BLOCK_DUMP dump;
    juce::MemoryBlock raw;
    if (ReadBlockData (effectId, dump, &raw))
        record.SetSingleChannel (raw);
    else
        complete = false;

    for (int i = 0; i < count && ! threadShouldExit(); ++i)
    {
        bool modifiable = false;
        if (m_effectManager != nullptr)
        {
            // The definition is used only while the lock is held. The answer is taken out as a
            // bool, so the lock is free again before the exchanges with the unit below.
            const juce::ScopedLock sl (m_effectManager->GetDefinitionsLock());
            auto* definition = m_effectManager->FindParamDefinition (effectId, (uint16_t) i);
            modifiable = definition != nullptr && definition->CanTakeModifier();
        }
        if (! modifiable)
            continue;

        int32_t modifier = 0;
        if (! ReadModifierId (effectId, (uint16_t) i, modifier))
            complete = false;
        // 0 means that no modifier is attached. Any other value is itself a block id, and the
        // modifier's data is read like that of an ordinary block and kept under the parameter's
        // index.
        if (modifier == 0)
            continue;
        BLOCK_DUMP modifierDump;
        juce::MemoryBlock modifierRaw;
        if (ReadBlockData ((uint16_t) modifier, modifierDump, &modifierRaw))
            record.AddParamBlock (i, modifierRaw);
        else
            complete = false;
    }
    return complete && ! threadShouldExit();
}

bool DeviceManagerThread::CopyAllBlocks()
{
    SetProgressText ({});
    // The grid ids below come from the working status, so it is requested first.
    if (! RequestStatus (false))
        return false;

    bool complete = true;
    auto copyInto = [this, &complete] (int id) {
        auto* record = m_copiedBlocks.add (new BLOCK_DATA());
        // CopyBlock stands on the left of && so that it still runs after an earlier block has
        // failed. The record joins the list before it is read, so a failed block leaves an
        // incomplete entry there.
        complete = CopyBlock (*record, (uint16_t) id) && complete;
    };

    for (int id : GridEffectIds (*this))
    {
        if (threadShouldExit())
            return false;
        // An id of 0 is a cell without a block.
        if (id != 0 && ! IsShunt (id))
            copyInto (id);
    }
    // These two ids are copied whatever the grid holds.
    for (int id : { 2, 201 })
    {
        if (threadShouldExit())
            return false;
        copyInto (id);
    }
    return complete;
}

bool DeviceManagerThread::PasteBlocks (uint16_t destination)
{
    bool complete = true;
    for (auto* record : m_copiedBlocks)
    {
        if (threadShouldExit())
            return false;
        SetProgressText ("Pasting block: " + InstanceName (destination));

        // A copy whose dump could not be read holds nothing to write; sending
        // it would leave the unit's block empty.
        if (record == nullptr || record->channelData.empty() || record->channelData[0].getSize() <= 5)
        {
            complete = false;
            continue;
        }
        // The header is changed in a working copy, so the record keeps its own block id and can be
        // pasted again.
        juce::MemoryBlock copy (record->channelData[0]);
        auto* bytes = static_cast<juce::uint8*> (copy.getData());
        // Reading byte 5 relies on the size test above, which lets through only dumps of at least
        // 6 bytes.
        if (bytes[5] == BlockDataHeaderFunction)
        {
            size_t end = 0;
            // The stream holds several messages in a row, and the first 0xF7 closes the header. If
            // it is at index 12, the first 13 bytes are parsed as the header message.
            while (end < copy.getSize() && bytes[end] != 0xF7)
                ++end;
            BLOCK_DATA_HEADER header;
            juce::MidiMessage rebuilt;
            if (end < copy.getSize()
                && ParseBlockDataHeader (juce::MidiMessage (bytes, (int) end + 1), header))
            {
                // Only the block id changes; the other header fields go back as they were parsed.
                // The result is written over the old header in place, and the data messages behind
                // it are not touched.
                header.blockId = destination;
                if (BuildBlockDataHeader (&rebuilt, &header, m_modelId))
                    std::memcpy (bytes, rebuilt.getRawData(),
                                 (size_t) juce::jmin ((int) copy.getSize(), rebuilt.getRawDataSize()));
            }
        }

        const bool sent = SendSysexStream (copy);
        SetProgressText ("Assigning modifiers...");
        // Modifiers are assigned only after the block's data went out. A failed send skips them,
        // and the loop carries on with the next record.
        if (sent)
            complete = AssignModifiers (*record, destination) && complete;
        else
            complete = false;
    }
    return complete && ! threadShouldExit();
}

bool DeviceManagerThread::PasteChannel (const BLOCK_DATA& record, uint16_t destination, int32_t channel)
{
    // A negative channel fills every channel of the destination from the record's channel;
    // otherwise only the given one is replaced. Either way the whole block is sent back.
    BLOCK_DUMP source;
    if (record.channelData.empty()
        || ! ParseBlockDataStream (record.channelData[0].getData(), record.channelData[0].getSize(), source))
        return false;

    // The destination's present words are read first, because the channels that are not replaced
    // must go back unchanged.
    BLOCK_DUMP target;
    if (threadShouldExit() || ! ReadBlockData (destination, target))
        return false;
    BLOCK_INFO info {};
    if (threadShouldExit() || ! GetBlockInfo (destination, info))
        return false;

    const int c = juce::jlimit (0, kMaxBlockChannels, (int) info.channelCount);
    const int p = juce::jlimit (0, kMaxParamCount, (int) info.paramCount);
    const int sourceWords = source.words.size();
    // g is the number of words in one source channel: 400 words over 4 channels give 100. The
    // channel count is the destination's, so the split is right only if the source block has as
    // many channels. A count of 0 gives 0 and is refused below.
    const int g = c > 0 ? sourceWords / c : 0;
    // An empty source, or one shorter than a channel, would wipe the
    // destination's data: nothing is written.
    if (g < 1)
        return false;

    // With g at 100, channel 2 starts at word 200. Channel 4 would start at 400, past the end of
    // 400 words, and is refused.
    const int first = record.channel * g;
    if (first < 0 || first >= sourceWords)
        return false;
    auto& words = target.words;
    if (channel < 0)
    {
        // The destination's words are dropped and rebuilt as c copies of the same channel, so 4
        // channels of 100 words make 400 again.
        words.clearQuick();
        for (int k = 0; k < c; ++k)
            for (int i = 0; i < g && first + i < sourceWords; ++i)
                words.add (source.words[first + i]);
    }
    else
    {
        // The shorter of the two lengths is copied, so destination words beyond it keep their
        // values. With p and g both 100, pasting source channel 2 into channel 1 moves words 200
        // to 299 onto 100 to 199.
        const int n = juce::jmin (p, g);
        for (int i = 0; i < n; ++i)
        {
            const int from = first + i, to = channel * p + i;
            if (from < 0 || from >= sourceWords || to < 0 || to >= words.size())
                break;
            words.set (to, source.words[from]);
        }
    }

    if (! SendSysexStream (BlockStream (destination, words, m_modelId)))
        return false;
    // The modifiers follow the data, and a stop request between the two makes the paste report
    // failure.
    return ! threadShouldExit() && AssignModifiers (record, destination);
}

bool DeviceManagerThread::AssignModifiers (const BLOCK_DATA& record, uint16_t destination)
{
    bool complete = true;
    for (auto& param : record.paramBlocks)
    {
        if (threadShouldExit())
            return false;
        int32_t modifier = 0;
        // A modifier already attached to the parameter is reused and gets new contents; a new one
        // is attached only where none was found.
        if (! ReadModifierId (destination, param.paramId, modifier) || modifier == 0)
        {
            if (! ExchangeOk (GENERIC_ATTACH_MODIFIER, destination, param.paramId))
            {
                complete = false;
                continue;
            }
            // The new modifier's id arrives as the value of the attach reply. It has to be taken
            // before the next exchange, which uses the same record.
            modifier = (int32_t) m_genericRecord->reply.value;
        }

        BLOCK_DUMP dump;
        if (! ParseBlockDataStream (param.data.getData(), param.data.getSize(), dump))
        {
            complete = false;
            continue;
        }
        // The copied dump still names the source block in its ninth word. A dump of 8 words or
        // fewer has no such word and is sent unchanged.
        if (dump.words.size() > 8)
            dump.words.set (8, destination); // the block the modifier acts on
        // The send comes before && complete, so one failed modifier does not keep the later ones
        // from being written.
        complete = SendSysexStream (BlockStream ((uint16_t) modifier, dump.words, m_modelId)) && complete;
    }
    return complete;
}

//==============================================================================
namespace jobs
{
namespace
{
/** Jobs 7 and 8: low half effect id, high half the value to set in every scene. */
bool SetInAllScenes (DeviceManagerThread& t, int setSubFunction, juce::uint32 argument)
{
    if (t.threadShouldExit())
        return false;
    bool ok = t.ExchangeOk (GENERIC_GET_CURRENT_SCENE, 0, 0);
    // The scene is saved now because the exchanges in the loop reuse the reply record. It is used
    // at the end only if the first request succeeded.
    const auto scene = t.m_genericRecord->reply.value;

    for (int s = 0; s < 8 && ok && ! t.threadShouldExit(); ++s)
    {
        // The setting is applied to the current scene, so each of the 8 scenes is selected before
        // its value is sent. An argument of 0x00010025 sets value 1 on effect 37 in each.
        ok = t.ExchangeOk (GENERIC_SCENE_CHANGE, 0, 1, (juce::uint32) s);
        if (ok && ! t.threadShouldExit())
            ok = t.ExchangeOk (setSubFunction, Low (argument), 0, High (argument));
    }
    // Returns the unit to the scene it was in before the loop.
    if (ok && ! t.threadShouldExit())
        ok = t.ExchangeOk (GENERIC_SCENE_CHANGE, 0, 1, scene);
    return ok;
}

bool ChannelInAllScenes (DeviceManagerThread& t, juce::uint32 argument)
{
    return SetInAllScenes (t, GENERIC_SET_CHANNEL, argument);
}

bool BypassInAllScenes (DeviceManagerThread& t, juce::uint32 argument)
{
    return SetInAllScenes (t, GENERIC_SET_BYPASS, argument);
}

/** Job 9: the argument is the bypass state. */
bool BypassAllBlocks (DeviceManagerThread& t, juce::uint32 argument)
{
    if (! t.RequestStatus (false))
        return false;
    bool ok = true;
    for (int id : GridEffectIds (t))
    {
        if (! ok || t.threadShouldExit())
            break;
        // The range leaves out empty cells (id 0) and shunts, which lie above 1023. The first
        // request that fails ends the loop, and blocks already set keep their new state.
        if (id >= 37 && id <= 209)
            ok = t.ExchangeOk (GENERIC_SET_BYPASS, (juce::uint32) id, 0, argument);
    }
    return ok;
}

/** Job 13: the dispatcher has emptied the list and, for one block, added its record. */
bool CopyBlocks (DeviceManagerThread& t, juce::uint32 argument)
{
    if (argument == 0)
        return t.CopyAllBlocks();
    if (t.m_copiedBlocks.isEmpty())
        return false;
    // The record at index 0 was added before the job ran, so it is filled in place here rather
    // than created.
    return t.CopyBlock (*t.m_copiedBlocks[0], Low (argument));
}

bool PasteCopiedBlocks (DeviceManagerThread& t, juce::uint32 argument)
{
    return t.PasteBlocks (Low (argument));
}

/** Job 15: the dispatcher runs it only with a copied block. */
bool PasteCopiedChannel (DeviceManagerThread& t, juce::uint32 argument)
{
    auto* record = t.m_copiedBlocks.getFirst();
    // The low half is the destination block and the high half the channel to replace; an empty
    // list gives a null record and the job fails.
    return record != nullptr && t.PasteChannel (*record, Low (argument), High (argument));
}

/** Job 16: low half effect id, high half the channel copied to every channel. */
bool CopyChannelToAll (DeviceManagerThread& t, juce::uint32 argument)
{
    // A local record is used, so the blocks in m_copiedBlocks stay available for a later paste.
    BLOCK_DATA record;
    record.singleChannel = true;
    record.channel = High (argument);
    t.CopyBlock (record, Low (argument));
    // The block is both source and destination, and -1 selects the branch that repeats
    // record.channel over all channels.
    return t.PasteChannel (record, Low (argument), -1);
}

/** Job 17: each entry a packed CableWord, its two cells sent with its action as the value. */
bool SendConnections (DeviceManagerThread& t, juce::uint32)
{
    bool ok = true;
    for (auto entry : t.m_connectionList)
    {
        if (t.threadShouldExit())
            return false;
        const auto cable = CableWord::FromPacked (entry);
        const juce::uint8 cells[2] = { cable.from, cable.to };
        // The request is made before ok is looked at, so a cable that fails does not hold back the
        // rest; the job still reports the failure at the end.
        ok = WaitedRequest (t, GENERIC_GRID_CONNECT, 0, 0, cable.action, cells, 2) && ok;
    }
    return ok;
}
} // namespace

void RegisterBlockJobs()
{
    OfferJob (DEVICE_JOB_CHANNEL_ALL_SCENES, ChannelInAllScenes);
    OfferJob (DEVICE_JOB_BYPASS_ALL_SCENES, BypassInAllScenes);
    OfferJob (DEVICE_JOB_BYPASS_ALL, BypassAllBlocks);
    OfferJob (DEVICE_JOB_BLOCK_COPY, CopyBlocks);
    OfferJob (DEVICE_JOB_BLOCK_PASTE, PasteCopiedBlocks);
    OfferJob (DEVICE_JOB_CHANNEL_PASTE, PasteCopiedChannel);
    OfferJob (DEVICE_JOB_CHANNEL_COPY_TO_ALL, CopyChannelToAll);
    OfferJob (DEVICE_JOB_BLOCK_CONNECT, SendConnections);
}
} // namespace jobs
