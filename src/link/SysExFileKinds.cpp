/*
 * Tells what a SysEx file holds and takes preset-with-cabs files and transfer headers apart. For
 * classification the file is cut into messages, the tally counts them by function byte, and
 * ordered rules turn the counts into a kind, so message order within the file plays no part. The
 * preset-with-cabs reader does depend on order, since each header opens a part that the following
 * messages join. The flag and size parsers each handle a single message and leave their outputs
 * alone when its function does not fit.
 */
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

/** A preset header in a bank that only a system backup uses. */
bool isBackupBank (int modelId, int bank) noexcept
{
    return ((modelId == 6 || modelId == 7) && bank == 6) || (modelId == 3 && bank == 3);
}
} // namespace

//==============================================================================
void SysExKindTally::Add (const juce::uint8* m, int size) noexcept
{
    // Byte 4 is the model and byte 5 the function. Neither read is checked here, so the caller
    // must drop short messages first, as ClassifySysExFile does.
    switch (m[5])
    {
        case PresetWithCabsFunction:  ++markers; break;
        case PresetTrailerFunction:   ++trailers; break;
        case CabHeaderFunction:
        case HiResCabHeaderFunction:  ++cabHeaders; break;
        case CabTrailerFunction:
        case HiResCabTrailerFunction: ++cabTrailers; break;
        case NamHeaderFunction:       ++namHeaders; break;
        case NamEndFunction:          ++namEnds; break;
        case varioboxFunction:        ++variobox; break;
        case firmwareDataFunction:    ++firmware; break;
        case firmwareEndFunction:     ++firmwareEnds; break;
        case TransferSizeFunctionOlder: backup = true; break;
        case PresetHeaderFunction:
        {
            PRESET_HEADER header;
            ParsePresetHeader (m, size, header);
            ++presets;
            // Once set, the backup mark stays: a later preset from an ordinary bank must not clear
            // it.
            backup = backup || isBackupBank (m[4], header.bank);
            break;
        }
        default: break;
    }
}

int SysExKindTally::Decide() const noexcept
{
    const int P = presets, T = trailers, CH = cabHeaders, CT = cabTrailers, M = markers;
    const int NH = namHeaders, NE = namEnds;

    // Tested first because a backup also holds presets, and their counts could match a preset rule
    // below.
    if (backup)
        return SysExFileSystemBackup;
    // The marker rules come before the plain ones and ignore the cab counts. One marker, one
    // preset with its trailer and two cabs is a preset with cabs; without the marker the same file
    // matches no rule and is unknown.
    if (M == 1 && P == 1 && T == 1)
        return SysExFilePresetWithCabs;
    if (M >= 2 && P >= 1 && T >= 1 && P == T)
        return SysExFilePresetWithCabsBank;
    if (P == 1 && T == 1 && CH == 0 && CT == 0)
        return SysExFilePreset;
    // A single preset has returned above, so this means two or more. Headers and trailers must
    // balance: three headers with two trailers end as unknown.
    if (P >= 1 && T >= 1 && P == T && CH == 0 && CT == 0)
        return SysExFilePresetBank;
    if (P == 0 && T == 0 && CH == 1 && CT == 1)
        return SysExFileCab;
    // One header with one trailer was taken by the rule above, so equal counts here mean at least
    // two cabs.
    if (P == 0 && T == 0 && CH >= 1 && CT >= 1 && CH == CT)
        return SysExFileCabBank;
    if (P == 0 && firmware == 1 && firmwareEnds == 1 && CH == 0)
        return SysExFileFirmware;
    if (NH == 1 && NE == 1 && firmware == 0 && P == 0 && CH == 0)
        return SysExFileNamModel;
    if (NH >= 2 && NE >= 2 && NH == NE && CH == 0 && P == 0 && CT == 0 && T == 0)
        return SysExFileNamModelBank;
    // Other messages may stand beside the variobox ones only if they are not presets, cab headers,
    // NAM headers or firmware data.
    if (CH == 0 && NH == 0 && firmware == 0 && P == 0 && variobox >= 1)
        return SysExFileVariobox;
    return SysExFileUnknown;
}

bool BeginsWithSysExFileHeader (const void* bytes, size_t length) noexcept
{
    auto* data = static_cast<const juce::uint8*> (bytes);
    // The length is tested before any byte is read, so null, empty or short input returns false
    // without touching memory.
    return data != nullptr && length >= (size_t) kSysExHeaderSize && data[0] == kSysExStart
        && std::memcmp (data + 1, kManufacturerId, sizeof (kManufacturerId)) == 0;
}

int ClassifySysExFile (const void* bytes, size_t length)
{
    if (! BeginsWithSysExFileHeader (bytes, length))
        return SysExFileUnknown;

    const int model = static_cast<const juce::uint8*> (bytes)[4];

    // Walking the messages of every model of the family (not only the first message's)
    // keeps a message of another model from being taken as part of its neighbour, and
    // lets a file that mixes models be refused: nothing could send it whole.
    SysExMessageReader reader (bytes, length, kSelectAnyModel);

    SysExKindTally tally;
    // Overwritten, not accumulated, for each message counted, so after the loop it describes the
    // last of them.
    bool lastMessageWhole = true;
    const juce::uint8* m = nullptr;
    size_t messageSize = 0;
    while (reader.Next (m, messageSize))
    {
        // Add takes an int, so a larger size is capped; a plain cast could turn it negative and
        // the message would be skipped as too short.
        const int size = (int) juce::jmin (messageSize, (size_t) std::numeric_limits<int>::max());
        if (size < kSysExHeaderSize)
            continue;
        if (m[4] != model)
            return SysExFileUnknown;

        // Only the last message can lack its F7: every other one ends at an F7
        // by the way messages are cut.
        lastMessageWhole = m[messageSize - 1] == kSysExEnd
                        || std::memchr (m + 1, kSysExEnd, messageSize - 1) != nullptr;
        tally.Add (m, size);
    }

    // A file cut off inside its last message (no F7 in it) is not one the unit could take.
    if (! lastMessageWhole)
        return SysExFileUnknown;

    return tally.Decide();
}

// A marker, preset header, data, trailer, cab header, data and trailer give two blocks of three
// messages each; the marker goes only into flagsAndValue. Those two bytes keep the caller's values
// when no marker occurs, and may already be overwritten when a later message makes the read fail.
bool ReadPresetWithCabsFile (const juce::MemoryBlock& file, int modelId, uint8_t flagsAndValue[2],
                             juce::OwnedArray<juce::MemoryBlock>& parts)
{
    parts.clear();
    // A model is one SysEx data byte, which has seven bits, so no message could carry a value
    // outside this range.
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
        // Null until the first header has opened a part. The array owns the blocks, so the pointer
        // is fetched anew for each message.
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
                // Parsing serves only as a check here: the number and size are dropped and the
                // message is stored as it came.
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
                // Data before any header fails the file. The decoded words are discarded, since
                // the part keeps the raw messages.
                ok = newest != nullptr
                  && (function == PresetDataFunction ? ParsePresetData (message, count, words)
                                                     : ParseCabData (message, count, words));
                if (ok)
                    newest->append (bytes, length);
                break;
            }

            case PresetTrailerFunction:
            case CabTrailerFunction:
                // A trailer is appended without closing the part; the next header is what starts a
                // new one.
                ok = newest != nullptr;
                if (ok)
                    newest->append (bytes, length);
                break;

            // One message with another function rejects the whole file. That includes the hi-res
            // cab messages, which the tally counts as cabs but this reader does not accept.
            default:
                ok = false;
                break;
        }
    }

    // Parts gathered before the failure are released, so a caller cannot take half a file for a
    // complete one.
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
    // Function and model family must agree: 0x61 from a model of 0x10 or above is refused, as is
    // 0x51 from one below. The model byte is read only once hasFunction has accepted the message.
    const bool known = (hasFunction (data, n, TransferSizeFunctionOlder) && ! IsNewerFamilyModel (data[4]))
                    || (hasFunction (data, n, TransferSizeFunctionNewer) && IsNewerFamilyModel (data[4]));
    if (! known)
        return false;

    // Three septets from byte 6 occupy bytes 6 to 8, hence the nine-byte minimum; the largest
    // value, 2097151, fits an int.
    size = (int) ReadSeptets (data, n, 6, 3);
    return true;
}

bool ParseTransferHeader67 (const juce::MidiMessage& message, TRANSFER_HEADER& header)
{
    const auto* data = message.getRawData();
    const int n = message.getRawDataSize();
    if (! hasFunction (data, n, TransferHeader67Function))
        return false;

    // With bytes 6 to 8 holding 1, 2 and 3, the newer form gives 16384 + 2 + 384 = 16770. A short
    // message gives 0 rather than a size built from some of the septets. The id is not written, so
    // it keeps what the caller had in it.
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
        // Two septets, bytes 7 and 8, so the older form cannot express a size above 16383.
        header.size = (int) ReadSeptets (data, n, 7, 2);
    }
    return true;
}
