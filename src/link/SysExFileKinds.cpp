#include "link/SysExFileKinds.h"

#include "link/CabTransfer.h"
#include "link/PresetDump.h"
#include "link/TransferWords.h"

#include <cstring>
#include <limits>

using namespace transferwords;

namespace
{
constexpr int firmwareDataFunction = 0x7D;
constexpr int firmwareEndFunction = 0x7F;
constexpr int varioboxFunction = 0x5D;

/** Message counts by function, as the classification rules name them. */
struct KindCounts
{
    int markers = 0;      // M, 0x46
    int presets = 0;      // P, 0x77
    int trailers = 0;     // T, 0x79
    int cabHeaders = 0;   // CH, 0x7A and 0x5A
    int cabTrailers = 0;  // CT, 0x7C and 0x5C
    int namHeaders = 0;   // NH, 0x54
    int namEnds = 0;      // NE, 0x56
    int variobox = 0;     // 0x5D
    int firmware = 0;     // 0x7D
    int firmwareEnds = 0; // 0x7F
    bool backup = false;
};

/** A preset header in a bank that only a system backup uses. */
bool isBackupBank (int modelId, int bank) noexcept
{
    return ((modelId == 6 || modelId == 7) && bank == 6) || (modelId == 3 && bank == 3);
}

int decideKind (const KindCounts& c)
{
    const int P = c.presets, T = c.trailers, CH = c.cabHeaders, CT = c.cabTrailers, M = c.markers;
    const int NH = c.namHeaders, NE = c.namEnds;

    if (c.backup)
        return SysExFileSystemBackup;
    if (M == 1 && P == 1 && T == 1)
        return SysExFilePresetWithCabs;
    if (M >= 2 && P >= 1 && T >= 1 && P == T)
        return SysExFilePresetWithCabsBank;
    if (P == 1 && T == 1 && CH == 0 && CT == 0)
        return SysExFilePreset;
    if (P >= 1 && T >= 1 && P == T && CH == 0 && CT == 0)
        return SysExFilePresetBank;
    if (P == 0 && T == 0 && CH == 1 && CT == 1)
        return SysExFileCab;
    if (P == 0 && T == 0 && CH >= 1 && CT >= 1 && CH == CT)
        return SysExFileCabBank;
    if (P == 0 && c.firmware == 1 && c.firmwareEnds == 1 && CH == 0)
        return SysExFileFirmware;
    if (NH == 1 && NE == 1 && c.firmware == 0 && P == 0 && CH == 0)
        return SysExFileNamModel;
    if (NH >= 2 && NE >= 2 && NH == NE && CH == 0 && P == 0 && CT == 0 && T == 0)
        return SysExFileNamModelBank;
    if (CH == 0 && NH == 0 && c.firmware == 0 && P == 0 && c.variobox >= 1)
        return SysExFileVariobox;
    return SysExFileUnknown;
}
} // namespace

//==============================================================================
int ClassifySysExFile (const void* bytes, size_t length)
{
    auto* data = static_cast<const juce::uint8*> (bytes);
    if (data == nullptr || length < (size_t) kSysExHeaderSize || data[0] != kSysExStart
        || std::memcmp (data + 1, kManufacturerId, sizeof (kManufacturerId)) != 0)
        return SysExFileUnknown;

    const int model = data[4];

    // Walking the messages of every model of the family (not only the first message's)
    // keeps a message of another model from being taken as part of its neighbour, and
    // lets a file that mixes models be refused: nothing could send it whole.
    SysExMessageReader reader (bytes, length, kSelectAnyModel);

    KindCounts c;
    bool lastMessageWhole = true;
    const juce::uint8* m = nullptr;
    size_t messageSize = 0;
    while (reader.Next (m, messageSize))
    {
        const int size = (int) juce::jmin (messageSize, (size_t) std::numeric_limits<int>::max());
        if (size < kSysExHeaderSize)
            continue;
        if (m[4] != model)
            return SysExFileUnknown;

        // Only the last message can lack its F7: every other one ends at an F7
        // by the way messages are cut.
        lastMessageWhole = m[messageSize - 1] == kSysExEnd
                        || std::memchr (m + 1, kSysExEnd, messageSize - 1) != nullptr;

        bool stop = false;
        switch (m[5])
        {
            case PresetWithCabsFunction:  ++c.markers; break;
            case PresetTrailerFunction:   ++c.trailers; break;
            case CabHeaderFunction:
            case HiResCabHeaderFunction:  ++c.cabHeaders; break;
            case CabTrailerFunction:
            case HiResCabTrailerFunction: ++c.cabTrailers; break;
            case NamHeaderFunction:       ++c.namHeaders; break;
            case NamEndFunction:          ++c.namEnds; break;
            case varioboxFunction:        ++c.variobox; break;
            case firmwareDataFunction:    ++c.firmware; break;
            case firmwareEndFunction:     ++c.firmwareEnds; break;
            case TransferSizeFunctionOlder: c.backup = true; break;
            case PresetHeaderFunction:
            {
                PRESET_HEADER header;
                if (! ParsePresetHeader (m, size, header))
                {
                    stop = true;
                    break;
                }
                ++c.presets;
                c.backup = c.backup || isBackupBank (model, header.bank);
                break;
            }
            default: break;
        }
        if (stop)
            break;
    }

    // A file cut off inside its last message (no F7 in it) is not one the unit could take.
    if (! lastMessageWhole)
        return SysExFileUnknown;

    return decideKind (c);
}

bool ReadPresetWithCabsFile (const juce::MemoryBlock& file, int modelId, uint8_t flagsAndValue[2],
                             juce::OwnedArray<juce::MemoryBlock>& parts)
{
    parts.clear();
    if (modelId < 0 || modelId > 0x7F)
        return false;

    SysExMessageReader reader (file.getData(), file.getSize(), modelId);

    const juce::uint8* bytes = nullptr;
    size_t length = 0;
    bool ok = true;
    while (ok && reader.Next (bytes, length))
    {
        if (length > (size_t) std::numeric_limits<int>::max())
        {
            ok = false;
            break;
        }
        const juce::MidiMessage message (bytes, (int) length);
        const int function = functionOf (message.getRawData(), message.getRawDataSize());
        juce::MemoryBlock* newest = parts.getLast();

        switch (function)
        {
            case PresetWithCabsFunction:
                ok = ParsePresetWithCabsFlags (message, flagsAndValue);
                break;

            case PresetHeaderFunction:
            case CabHeaderFunction:
            {
                PRESET_HEADER presetHeader;
                int number = 0, size = 0;
                ok = function == PresetHeaderFunction ? ParsePresetHeader (message, presetHeader)
                                                      : ParseCabHeader (message, number, size);
                if (ok)
                    parts.add (new juce::MemoryBlock())->append (bytes, length);
                break;
            }

            case PresetDataFunction:
            case CabDataFunction:
            {
                int count = 0;
                juce::MemoryBlock words;
                ok = newest != nullptr
                  && (function == PresetDataFunction ? ParsePresetData (message, count, words)
                                                     : ParseCabData (message, count, words));
                if (ok)
                    newest->append (bytes, length);
                break;
            }

            case PresetTrailerFunction:
            case CabTrailerFunction:
                ok = newest != nullptr;
                if (ok)
                    newest->append (bytes, length);
                break;

            default:
                ok = false;
                break;
        }
    }

    if (! ok)
        parts.clear();
    return ok;
}

bool ParsePresetWithCabsFlags (const juce::MidiMessage& message, uint8_t flagsAndValue[2])
{
    if (flagsAndValue == nullptr || ! hasFunction (message, PresetWithCabsFunction))
        return false;

    flagsAndValue[0] = (uint8_t) ReadSeptets (&message, 6, 1);
    flagsAndValue[1] = (uint8_t) ReadSeptets (&message, 7, 1);
    return true;
}

bool ParseTransferSize (const juce::MidiMessage& message, int& size)
{
    const auto* data = message.getRawData();
    const int n = message.getRawDataSize();
    const bool known = (hasFunction (data, n, TransferSizeFunctionOlder) && ! IsNewerFamilyModel (data[4]))
                    || (hasFunction (data, n, TransferSizeFunctionNewer) && IsNewerFamilyModel (data[4]));
    if (! known)
        return false;

    size = (int) ReadSeptets (data, n, 6, 3);
    return true;
}

bool ParseTransferHeader67 (const juce::MidiMessage& message, TRANSFER_HEADER& header)
{
    const auto* data = message.getRawData();
    const int n = message.getRawDataSize();
    if (! hasFunction (data, n, TransferHeader67Function))
        return false;

    if (IsNewerFamilyModel (data[4]))
    {
        // Septets stored as bits 14-20, then 0-6, then 7-13.
        header.size = n < 9 ? 0
                            : (int) ((ReadSeptets (data, n, 6, 1) << 14) | ReadSeptets (data, n, 7, 1)
                                     | (ReadSeptets (data, n, 8, 1) << 7));
    }
    else
    {
        header.id = (int) ReadSeptets (data, n, 6, 1);
        header.size = (int) ReadSeptets (data, n, 7, 2);
    }
    return true;
}
