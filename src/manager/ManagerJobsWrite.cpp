// The manager's write jobs: presets (1), user cabs (2) and NAM models (3) go
// into the unit's slots, and the name lists follow what the unit then holds.
#include "manager/KorManageThread.h"

#include "device/CabBanks.h"
#include "device/IrNamConversion.h"
#include "device/OstraDeviceManager.h"
#include "link/GenericRequest.h"
#include "media/NamSysex.h"
#include "model/EffectManager.h"
#include "model/EffectTypes.h"
#include "skin/OrnUtilities.h"

#include <cstring>

namespace
{
constexpr int kPresetUnits = 6;
constexpr int kSlotUnits = 3;
constexpr uint16_t kPresetNameEffect = 1;
constexpr uint16_t kPresetNameParam = 0xFFFF; // the preset-name list of effect 1
constexpr int kNamNameLength = 31;            // characters of a NAM model's name field, with its end
constexpr int kNamMetadataSize = (int) sizeof (ORN_NAM::NAM_METADATA);

/** The edit buffer: a preset stream addressed there becomes the current preset. */
constexpr uint16_t kEditBufferBank = 127;
constexpr uint16_t kEditBufferSlot = 127;

/** A NAM model's name field from a typed name: at most 31 characters, those
    outside 1 to 127 as "?". */
void SetNamName (ORN_NAM::NAM_METADATA& metadata, const juce::String& name)
{
    auto& field = metadata.texts[0];
    std::memset (field, 0, sizeof (field));
    auto p = name.getCharPointer();
    for (int i = 0; i < kNamNameLength && ! p.isEmpty(); ++i)
    {
        const auto c = p.getAndAdvance();
        field[i] = (char) (c >= 1 && c <= 127 ? c : '?');
    }
}
/** An item's bytes made ready while the unit answers the item before it, so
    the thread has them at hand when that answer comes. `make` fills the
    block and says whether the item can be sent. */
class PreparedNext
{
public:
    /** The bytes of item `index` into `into`: those made ready, or made now. */
    template <typename Make>
    bool Take (int index, juce::MemoryBlock& into, Make&& make)
    {
        const bool ready = index == m_index;
        m_index = -1;
        if (! ready)
            return make (into);
        into.swapWith (m_bytes);
        return m_ok;
    }

    template <typename Make>
    void Prepare (int index, Make&& make)
    {
        m_ok = make (m_bytes);
        m_index = index;
    }

private:
    juce::MemoryBlock m_bytes;
    int m_index = -1;
    bool m_ok = false;
};
} // namespace

//==============================================================================
void KorManageThread::RunWritePresets()
{
    const int count = GetItemCount();
    const double total = (double) (kPresetUnits * juce::jmax (1, count));
    int units = 0;

    // A rename alone carries no data: nothing is sent, the name and the store
    // still are. A dump of a model the unit does not take, or one that cannot
    // be aimed at the edit buffer, is not sent at all: it would reach a preset
    // as another model's data.
    const auto prepare = [this] (const MANAGE_ITEM& item, juce::MemoryBlock& data) {
        if (item.data.isEmpty())
        {
            data.reset();
            return true;
        }
        data = item.data;
        return m_deviceManager != nullptr && m_deviceManager->AcceptForeignPreset (data)
               && m_deviceManager->RetargetPresetDump (kEditBufferBank, kEditBufferSlot, data);
    };
    // The next preset's dump is made ready while the unit answers this one's name read.
    juce::MemoryBlock data;
    PreparedNext next;

    ForEachItem ([&] (int index, int, MANAGE_ITEM& item) {
        const int32_t location = item.slotNumber;
        const auto text = "Writing preset " + juce::String (ShownPreset (location));
        auto step = [&] (int done) { SetProgress ((units + done) / total, text); };
        step (0);

        bool ok = next.Take (index, data, [&] (juce::MemoryBlock& into) { return prepare (item, into); });
        const bool renameOnly = item.data.isEmpty();
        step (1);

        ok = ok && ! threadShouldExit() && ChangePreset (location);
        step (2);
        ok = ok && ! threadShouldExit() && (renameOnly || SendSysexStream (data));
        step (3);

        if (ok && item.rename && ! threadShouldExit())
        {
            juce::uint8 field[kPaddedNameLength];
            PadRight (item.name, field);
            ExchangeOk (GENERIC_SET_PRESET_NAME, 0, 0, 0, field, kPaddedNameLength);
        }
        step (4);

        // The store must be one the unit accepted: a refused store left as
        // saved would lose the user's change.
        ok = ok && ! threadShouldExit() && ExchangeLong (GENERIC_PRESET_SAVE, (juce::uint32) location, nullptr)
             && m_genericRecord->reply.status == 0;
        step (5);

        const auto prepareNext = [&] {
            if (const auto* following = ItemAt (index + 1); following != nullptr && ! threadShouldExit())
                next.Prepare (index + 1, [&] (juce::MemoryBlock& into) { return prepare (*following, into); });
        };
        juce::MidiMessage reply;
        int wait = 0;
        if (ok && ! threadShouldExit()
            && Exchange (m_codec.GateSubFunction (GENERIC_GET_PRESET_NAME), 0, 0, (juce::uint32) location, nullptr, 0,
                         wait, &reply, prepareNext))
        {
            juce::uint32 number = 0;
            juce::String name;
            if (ParseGenericBlockReply (m_codec, reply, number, name) == 0 && m_effectManager != nullptr
                && m_deviceManager != nullptr)
            {
                const juce::ScopedLock nl (m_deviceManager->presetNameLock);
                const juce::ScopedLock dl (m_effectManager->GetDefinitionsLock());
                if (auto* names = m_effectManager->FindParamDefinition (kPresetNameEffect, kPresetNameParam))
                    if ((int) number < names->GetValueNameCount())
                        names->SetValueName ((int32_t) number, name);
            }
        }

        units += kPresetUnits;
        SetProgress (units / total, text);
        if (ok)
            MarkDone (item);
    });
}

//==============================================================================
void KorManageThread::RunWriteCabs()
{
    const int count = GetItemCount();
    const double total = (double) (kSlotUnits * juce::jmax (1, count));
    int units = 0;

    // A block the device manager refuses (missing, short, a slot that takes
    // none) gives no stream: nothing is sent and the slot is not saved. The
    // stream is built without the slot's name, which follows only when the
    // cab's turn comes: the next cab's is built while the unit answers this
    // one's name read, and a stop or pause then must not have renamed it.
    const auto build = [this] (const MANAGE_ITEM& item, juce::MemoryBlock& stream) {
        stream.reset();
        return m_deviceManager != nullptr
               && m_deviceManager->WriteUserCab (LocationBank (item.slotNumber), LocationSlot (item.slotNumber),
                                                 item.data, false, stream);
    };
    juce::MemoryBlock stream;
    PreparedNext next;

    ForEachItem (
        [&] (int index, int, MANAGE_ITEM& item) {
            const int32_t location = item.slotNumber;
            const int32_t bank = LocationBank (location), slot = LocationSlot (location);
            juce::String where;
            FormatCabLocation (bank, slot, where);
            const auto text = "Writing cab " + where;
            auto step = [&] (int done) { SetProgress ((units + done) / total, text); };
            step (0);

            const bool built = next.Take (index, stream, [&] (juce::MemoryBlock& into) { return build (item, into); });
            if (built)
                m_deviceManager->NameUserCab (bank, slot, item.data);
            bool ok = built && ! stream.isEmpty();
            step (1);
            ok = ok && ! threadShouldExit() && SendSysexStream (stream);
            step (2);

            const auto buildNext = [&] {
                if (const auto* following = ItemAt (index + 1); following != nullptr && ! threadShouldExit())
                    next.Prepare (index + 1, [&] (juce::MemoryBlock& into) { return build (*following, into); });
            };
            juce::MidiMessage reply;
            int wait = 0;
            if (ok && ! threadShouldExit()
                && Exchange (m_codec.GateSubFunction (GENERIC_GET_CAB_NAME), 0, 0, (juce::uint32) location, nullptr,
                             0, wait, &reply, buildNext))
            {
                juce::String name;
                juce::uint32 flags = 0;
                if (ParseGenericNameReply (m_codec, reply, name, flags) == 0)
                    m_deviceManager->SetCabName (bank, slot, name, m_deviceManager->BankFromFlags ((int32_t) flags));
            }

            units += kSlotUnits;
            SetProgress (units / total, text);
            if (ok)
                MarkDone (item);
        },
        true); // the pause wait comes after each cab, the last one too
}

//==============================================================================
void KorManageThread::RunWriteNamModels()
{
    const int count = GetItemCount();
    const double total = (double) (kSlotUnits * juce::jmax (1, count));
    int units = 0;
    auto model = std::make_unique<NAM_MODEL>();

    ForEachItem ([&] (int, int, MANAGE_ITEM& item) {
        const int32_t location = item.slotNumber;
        const int32_t bank = LocationBank (location), slot = LocationSlot (location);
        const auto text = "Writing NAM model " + juce::String (location + 1);
        auto step = [&] (int done) { SetProgress ((units + done) / total, text); };
        step (0);

        model->Clear();
        uint8_t parsedBank = 0;
        uint16_t parsedSlot = 0;
        bool ok = ParseNamSysex (item.data.getData(), item.data.getSize(), *model, parsedBank, parsedSlot);
        juce::MemoryBlock stream;
        if (ok)
        {
            if (item.rename)
                SetNamName (model->metadata, item.name);
            juce::OwnedArray<juce::MemoryBlock> messages;
            BuildNamSysex (*model, (uint8_t) bank, (uint16_t) slot, m_modelId, messages);
            for (auto* message : messages)
                stream.append (message->getData(), message->getSize());
        }
        step (1);
        ok = ok && ! threadShouldExit() && SendSysexStream (stream);
        step (2);

        if (ok && ! threadShouldExit())
        {
            int wait = 0;
            const auto subFunction = (juce::uint32) GetModelSubFunction (SUBFUNCTION_NAM_NAME_READ, m_modelId);
            const auto& reply = m_genericRecord->reply;
            if (Exchange (subFunction, 0, 0, (juce::uint32) location, nullptr, 0, wait) && reply.status == 0
                && m_deviceManager != nullptr)
            {
                ORN_NAM::NAM_METADATA entry;
                entry.Clear();
                if (reply.dataLength == kNamMetadataSize)
                    std::memcpy (&entry, reply.data, sizeof (entry));
                m_deviceManager->ReplaceNamModel (location, entry);
            }
        }

        units += kSlotUnits;
        SetProgress (units / total, text);
        if (ok)
            MarkDone (item);
    });
}
