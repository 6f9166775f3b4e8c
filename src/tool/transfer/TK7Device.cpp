/*
 * Sorts a loaded file into a kind by counting the function ids of its messages, then turns an
 * accepted file into the bytes and time-outs of a send request. ValidateFile has to run first: it
 * stores the kind in fileKind and leaves the message counts behind, and ConfirmSendFile and
 * GetInstallText work from these without looking at the file again. What the connected unit can
 * take (Variobox files, number of user cab slots) comes from SetDeviceInfo, so that call has to
 * come before a file is judged or confirmed. Helpers that read byte 4 of the data as the model
 * rely on ValidateFile having refused anything shorter than six bytes.
 */
#include "tool/transfer/TK7Device.h"

#include "link/CabTransfer.h"
#include "link/PresetDump.h"
#include "link/SysExFileKinds.h"
#include "link/SysExFraming.h"
#include "media/IrSysex.h"
#include "tool/core/UpdateStreamCheck.h"

namespace
{
// Function ids the validation counts.
enum : juce::uint8
{
    // Each id here also needs a counter from the constructor's list. CountOf answers 0 for an id
    // without one, so its branch in ValidateFile would never be taken.
    fnPresetHeader = PresetHeaderFunction,
    fnCabHeader = CabHeaderFunction,
    fnFirmware = 0x7D,
    fnSystem = TransferSizeFunctionNewer,
    fnDataUpdate = 0x6D,
    fnFootController = 0x04,
    fnNotTransferred = PresetWithCabsFunction,
    fnVariobox = 0x5D
};
// The end ids below are not counted by ValidateFile. They only name the message a time-out is
// attached to in ConfirmSendFile.
constexpr int presetTrailerFunction = PresetTrailerFunction;
constexpr int firmwareEndFunction = 0x7F;
constexpr int dataUpdateEndFunction = 0x6F;
constexpr int varioboxEndFunction = 0x5F;
constexpr juce::uint8 currentPresetLocation = 0x7F;
/** Firmware from which the unit tells its own user cab count. */
constexpr juce::uint32 cabCountFirmwareMajor = 11;
// The refusal text in ValidateFile spells this out as 7.00, so the two have to change together.
constexpr juce::uint32 varioboxFirmwareMajor = 7;

juce::String OverwriteWarning (int count, const juce::String& what, const juce::String& device)
{
    return "Warning!\n\nIf you continue, you will permanently overwrite " + juce::String (count) + " " + what
           + " in your " + device + ".";
}
} // namespace

TK7Device::TK7Device()
{
    usesInputPort = usesOutputPort = usesSerialPorts = true;
    needsDeviceInfo = needsSystemInfo = checksFirmwareFeed = true;
    // Adds the model only if the list does not hold it yet, which keeps it from appearing twice.
    if (! ContainsModel (kTK7ModelId))
        supportedDevices.add ({ kTK7ModelId, "TK7", "TK7", "TK7", 0, 0, 0 });
    for (auto id : { fnPresetHeader, fnCabHeader, fnFirmware, fnSystem, fnDataUpdate, fnFootController,
                     fnNotTransferred, fnVariobox })
        AddCounter (id);
    // Gives four names with running preset numbers: b = 1 makes "Bank B (Presets 128 - 255)" and b
    // = 3 ends at 511.
    for (int b = 0; b < 4; ++b)
        presetBankNames.add (juce::String::formatted ("Bank %c (Presets %03d - %03d)", 'A' + b, b * presetsPerBank,
                                                      b * presetsPerBank + presetsPerBank - 1));
    cabBankNames.add ("User");
    // Stands until SetDeviceInfo meets a firmware that reports its own count and replaces the
    // name.
    cabBankFileNames.add ("User Bank (1-1024)");
}

TK7Device::~TK7Device() = default;

void TK7Device::CreatePanels (SkinManager* skin)
{
    twDevice::CreatePanels (skin);
    backupPanel = std::make_unique<TK7BackupDialog>();
    backupPanel->InitializeSkinComponents (skin);
}

void TK7Device::SetDeviceInfo (juce::uint8 model, const DEVICE_INFO& info, const SYSTEM_INFO& system)
{
    twDevice::SetDeviceInfo (model, info, system);
    // The beta bit is masked out before comparing, so a beta of major version 7 counts as 7 and
    // not as a much larger number.
    const auto major = info.firmwareMajor & ~kBetaFirmwareBit;
    varioboxSupported = major >= varioboxFirmwareMajor && info.modelId == kTK7ModelId;
    // Version 11.0 does not pass this test and keeps the present name, while 11.1 and 12.0 take
    // the count from the unit.
    if (major > cabCountFirmwareMajor || (major == cabCountFirmwareMajor && info.firmwareMinor != 0))
    {
        cabBankFileNames.clear();
        cabBankFileNames.add (juce::String::formatted ("User Bank (1-%d)", (int) system.values[2]));
    }
}

int TK7Device::CountOf (juce::uint8 functionId)
{
    auto* c = FindCounter (functionId);
    return c != nullptr ? c->count : 0;
}

// An empty result means no fault. Kinds without a stream shape, such as presets and cabs, get it
// without being looked at.
juce::String TK7Device::UpdateStreamFault (const juce::MemoryBlock& data, FILE_TYPE kind) const
{
    const UPDATE_STREAM_SHAPE* shape = nullptr;
    switch (kind)
    {
        case FT_FIRMWARE: shape = &UPDATE_STREAM_SHAPE::firmware; break;
        case FT_DATA_UPDATE: shape = &UPDATE_STREAM_SHAPE::dataUpdate; break;
        case FT_VARIOBOX: shape = &UPDATE_STREAM_SHAPE::variobox; break;
        case FT_FOOT_CONTROLLER_FIRMWARE: shape = &UPDATE_STREAM_SHAPE::footController; break;
        default: return {};
    }
    // The model passed is the file's own, not the unit's, because foot-controller firmware gets
    // here without a model check and may carry another id.
    return CheckUpdateStream (data.getData(), data.getSize(), *shape, static_cast<const juce::uint8*> (data.getData())[4]);
}

// The tests run in order and the first match decides, so a file of mixed content gets the kind
// that is tested first. Each return also stores its result in fileKind. The message stays empty
// for FT_NONE and says why when a file is refused.
twDevice::FILE_TYPE TK7Device::ValidateFile (const juce::MemoryBlock& data, juce::String& message)
{
    message.clear();
    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    // The size is tested first because the manufacturer id, the model in byte 4 and the function
    // in byte 5 are read without further checks.
    if (data.getSize() < 6 || bytes[0] != kSysExStart || std::memcmp (bytes + 1, kManufacturerId, 3) != 0)
        return fileKind = FT_NONE;
    const juce::uint8 fileModel = bytes[4];

    // The counters live as long as the device object, so the counts of the previous file have to
    // go first.
    for (auto& c : messageCounters)
        c.count = 0;
    SysExMessageReader reader (data.getData(), data.getSize(), kSelectAnyModel);
    const juce::uint8* m = nullptr;
    size_t size = 0;
    // A message of fewer than six bytes has no function id in byte 5 and is not counted.
    while (reader.Next (m, size))
        if (size >= 6)
            if (auto* c = FindCounter (m[5]))
                ++c->count;

    const auto deviceName = GetDeviceName();
    // One such message refuses the whole file. The test comes before the cab tests, which would
    // otherwise accept a file that also holds cab headers.
    if (CountOf (fnNotTransferred) > 0)
    {
        message = "The selected file is not supported by Tidewell. Please use Kor-Raze to transfer this file.";
        return fileKind = FT_REJECTED;
    }
    // Cab files return before the model check further down, so a cab made for another model is
    // accepted here. RetargetIrSysex later converts it with the connected unit's device info.
    const int cabs = CountOf (fnCabHeader);
    if (cabs == 1)
        return fileKind = FT_CAB;
    if (cabs >= 2 && cabs <= maxCabsInBank)
        return fileKind = FT_CAB_BANK;
    if (cabs > maxCabsInBank)
    {
        message = "The " + deviceName + " does not support Cab bank files with more than " + juce::String (maxCabsInBank)
                  + " cabs.";
        return fileKind = FT_REJECTED;
    }

    // From here the order matters too: a file with one system message and 128 preset headers is a
    // system file, not a preset bank.
    FILE_TYPE kind = FT_NONE;
    bool modelCheck = true;
    if (CountOf (fnVariobox) > 0)
    {
        if (! varioboxSupported)
        {
            message = "The connected " + deviceName
                      + " version does not support Variobox(tm) files. Please install firmware 7.00 or greater.";
            return fileKind = FT_REJECTED;
        }
        kind = FT_VARIOBOX;
    }
    else if (CountOf (fnSystem) > 0)
        kind = FT_SYSTEM;
    else if (CountOf (fnFirmware) > 0)
        kind = FT_FIRMWARE;
    else if (CountOf (fnDataUpdate) > 0)
        kind = FT_DATA_UPDATE;
    else if (CountOf (fnFootController) > 0)
    {
        kind = FT_FOOT_CONTROLLER_FIRMWARE;
        // No model check is needed, since ReaddressFootControllerFirmware writes the unit's own
        // model id into the messages it sends.
        modelCheck = false;
    }
    else
    {
        const int presets = CountOf (fnPresetHeader);
        // One header is a preset, 2 to 128 are a bank, and 129 or more are all banks. With none
        // the kind is FT_NONE, yet the model check still follows, so an unknown file from another
        // model ends as FT_WRONG_MODEL.
        kind = presets == 0 ? FT_NONE : presets == 1 ? FT_PRESET : presets <= presetsPerBank ? FT_PRESET_BANK
                                                                                           : FT_ALL_PRESET_BANKS;
    }

    if (modelCheck && ! ContainsModel (fileModel))
    {
        message = "The selected file is for the " + LookupIdString (MODEL_NAME_TABLE, fileModel)
                  + " and is not valid for the " + deviceName + ".";
        return fileKind = FT_WRONG_MODEL;
    }
    // Counting ids tells the kind, not whether the stream is whole: an update
    // is sent only when every message of it is.
    const auto fault = UpdateStreamFault (data, kind);
    if (fault.isNotEmpty())
    {
        message = fault;
        return fileKind = FT_REJECTED;
    }
    return fileKind = kind;
}

// Rewrites the leading header in place. The checksum sits at index 10, or 11 for the newer family,
// and covers all bytes before it, so it has to be computed after byte 6 is set. The end byte
// follows it.
void TK7Device::PointAtCurrentPreset (juce::MemoryBlock& data) const
{
    const auto model = static_cast<const juce::uint8*> (data.getData())[4];
    const size_t checked = IsNewerFamilyModel (model) ? 11 : 10;
    if (data.getSize() < checked + 2)
        data.setSize (checked + 2, true);
    // Fetched only after setSize, which may move the block and leave an earlier pointer dangling.
    auto* b = static_cast<juce::uint8*> (data.getData());
    b[6] = currentPresetLocation;
    b[checked] = ComputeSysExChecksum (b, checked);
    b[checked + 1] = kSysExEnd;
}

// The model is part of the search pattern, so it has to be the file's own id; headers with another
// id are not found and keep their location.
void TK7Device::RenumberPresetBank (juce::uint8 model, const juce::MemoryBlock& source, int firstPreset,
                                    juce::MemoryBlock& out)
{
    out = source;
    const juce::uint8 pattern[kSysExHeaderSize] = { kSysExStart, kManufacturerId[0], kManufacturerId[1],
                                                     kManufacturerId[2], model, (juce::uint8) PresetHeaderFunction };
    auto* bytes = static_cast<juce::uint8*> (out.getData());
    const int size = (int) out.getSize();
    int number = firstPreset;
    for (int pos = 0; pos <= size - kSysExHeaderSize;)
    {
        const int found = KmpFind (bytes + pos, size - pos, pattern, kSysExHeaderSize);
        if (found < 0)
            break;
        // KmpFind counts from the place where the search began, so pos is added to get the index
        // in the whole buffer.
        const int at = pos + found;
        PRESET_HEADER header;
        if (ParsePresetHeader (bytes + at, size - at, header))
        {
            // Preset number 130 becomes bank 1, slot 2 (130 / 128 and 130 % 128).
            header.bank = (juce::uint16) (number / presetsPerBank);
            header.slot = (juce::uint16) (number % presetsPerBank);
            juce::MidiMessage rebuilt;
            if (BuildPresetContainer (&rebuilt, &header, model) && at + rebuilt.getRawDataSize() <= size)
                std::memcpy (bytes + at, rebuilt.getRawData(), (size_t) rebuilt.getRawDataSize());
        }
        // A header that could not be parsed or rewritten still uses up its number, so those after
        // it keep their places: with firstPreset 128 the third header gets 130 even if the second
        // was left alone.
        ++number;
        pos = at + kSysExHeaderSize;
    }
}

bool TK7Device::ConfirmCab (const juce::String& fileName, const juce::MemoryBlock& data, SEND_REQUEST& request)
{
    if (DisplayDialogCabFile (modelId, fileKind, fileName, UserCabSlots(), cabBankNames, scratchpadSlots, cabChoice) == 0)
        return false;
    const bool user = cabChoice.user;
    // User slots are chosen counting from 1 and sent counting from 0: bank 1, slot 5 gives 5 +
    // 1024 - 1 = 1028. A scratchpad slot is passed on as it is.
    const int slot = user ? cabChoice.slot + cabChoice.bank * cabSlotsPerBank - 1 : cabChoice.slot;
    if (! RetargetIrSysex (data.getData(), data.getSize(), user ? 2 : 1, (juce::uint16) slot, deviceInfo, systemInfo,
                           request.data)
        || request.data.isEmpty())
    {
        // Nothing would go out: say so rather than end quietly.
        request.data.reset();
        ShowMessage (juce::MessageBoxIconType::WarningIcon,
                     "The cab could not be converted for the " + GetDeviceName() + ". Nothing was sent.");
        return false;
    }
    request.AddTimeout (CabTrailerFunction, presetTimeoutMs);
    return true;
}

bool TK7Device::ConfirmCabBank (const juce::String& fileName, const juce::MemoryBlock& data, SEND_REQUEST& request)
{
    const auto fileModel = static_cast<const juce::uint8*> (data.getData())[4];
    juce::OwnedArray<juce::MemoryBlock> pieces;
    SysExSplitMessages (data.getData(), data.getSize(), CabHeaderFunction, fileModel, pieces);
    // Only pieces that begin with a cab header are cabs; bytes before the
    // first header would otherwise push every cab one slot along.
    juce::Array<const juce::MemoryBlock*> cabs;
    for (auto* p : pieces)
        if (p->getSize() > (size_t) kSysExHeaderSize && static_cast<const juce::uint8*> (p->getData())[0] == kSysExStart
            && static_cast<const juce::uint8*> (p->getData())[5] == CabHeaderFunction)
            cabs.add (p);
    // Cabs beyond the unit's slots are left out: a file of 1000 on a unit with 512 slots sends the
    // first 512.
    const int count = juce::jmin (cabs.size(), UserCabSlots());
    if (count <= 0)
    {
        // No slot to put a cab in (an unknown count reads as 0): asking which
        // bank to overwrite would promise a send that never comes.
        ShowMessage (juce::MessageBoxIconType::InfoIcon,
                     "Nothing to send.\n\n" + juce::String (cabs.isEmpty() ? "The file holds no cab." : "The " + GetDeviceName() + " has not reported any user cab slots."));
        return false;
    }
    int bank = 0;
    if (DisplayDialogBank (modelId, fileKind, fileName, OverwriteWarning (count, "cabs", GetDeviceName()),
                           cabBankFileNames, bank) == 0)
        return false;
    // The warning promised `count` cabs: the rest have no slot on this unit.
    int failed = 0;
    // The slot follows k and not the number converted so far, so a cab that fails leaves its slot
    // out and does not shift the later ones. The mask keeps the bank at 63 or less, and 63 * 1024
    // + 1023 = 65535 is the largest number that fits the 16-bit slot.
    for (int k = 0; k < count; ++k)
    {
        juce::MemoryBlock converted;
        if (RetargetIrSysex (cabs[k]->getData(), cabs[k]->getSize(), 2,
                             (juce::uint16) ((bank & 0x3F) * cabSlotsPerBank + k), deviceInfo, systemInfo, converted))
            request.data.append (converted.getData(), converted.getSize());
        else
            ++failed;
    }
    // Some failures do not stop the send: the converted cabs still go out after this warning. Only
    // when none is left does the method return false.
    if (failed > 0)
        ShowMessage (juce::MessageBoxIconType::WarningIcon,
                     "An error occurred while processing the cab bank.\n\n" + juce::String (failed) + " of "
                         + juce::String (count) + " IRs could not be converted."
                         + (request.data.isEmpty() ? "\nNothing was sent." : ""));
    if (request.data.isEmpty())
        return false;
    request.AddTimeout (CabTrailerFunction, presetTimeoutMs);
    return true;
}

void TK7Device::ReaddressFootControllerFirmware (const juce::MemoryBlock& data, SEND_REQUEST& request) const
{
    SysExMessageReader reader (data.getData(), data.getSize(), kSelectAnySysEx);
    const juce::uint8* m = nullptr;
    size_t size = 0;
    while (reader.Next (m, size))
    {
        // The model is byte 4, so a shorter message cannot be readdressed and is dropped from the
        // stream.
        if (size < 5)
            continue;
        juce::MemoryBlock copy (m, size);
        auto* b = static_cast<juce::uint8*> (copy.getData());
        if (b[4] != modelId && size >= 2)
        {
            b[4] = modelId;
            // The checksum is the byte before the end byte and covers the model, so changing the
            // model alone would leave it wrong. Messages that already carry the unit's id are
            // copied untouched.
            b[size - 2] = ComputeSysExChecksum (b, size - 2);
        }
        request.data.append (b, size);
    }
    const juce::uint8 payload[] = { 0x04, 0x04, 0x00, 0x00 };
    BuildSysEx (request.leadMessage, fnFootController, payload, 4, modelId);
    // With no reply to wait for, a fixed pause of 3000 ms is set for the lead message instead.
    request.leadExpectsReply = false;
    request.leadWaitMs = footControllerLeadWaitMs;
}

// Returns false when the user cancels or nothing can be sent. The data has to be the block last
// given to ValidateFile, since fileKind and the preset count describe that one.
bool TK7Device::ConfirmSendFile (const juce::String& fileName, const juce::MemoryBlock& data, SEND_REQUEST& request)
{
    // Starts from an empty request so that no data or time-out of an earlier send remains.
    // ConfirmCabBank and the foot-controller path append to the data and depend on this.
    request = SEND_REQUEST();
    request.leadExpectsReply = false;
    const auto deviceName = GetDeviceName();
    switch (fileKind)
    {
        case FT_PRESET:
            request.data = data;
            PointAtCurrentPreset (request.data);
            request.AddTimeout (presetTrailerFunction, presetTimeoutMs);
            return true;
        case FT_PRESET_BANK:
        case FT_ALL_PRESET_BANKS:
        {
            // A file of all banks offers no bank to choose and is numbered from 0. A single bank
            // starts at the chosen one, so bank 2 begins at preset 256.
            const bool all = fileKind == FT_ALL_PRESET_BANKS;
            int bank = 0;
            if (DisplayDialogBank (modelId, fileKind, fileName, OverwriteWarning (CountOf (fnPresetHeader), "presets", deviceName),
                                   all ? juce::StringArray() : presetBankNames, bank) == 0)
                return false;
            RenumberPresetBank (static_cast<const juce::uint8*> (data.getData())[4], data,
                                all ? 0 : bank * presetsPerBank, request.data);
            request.AddTimeout (presetTrailerFunction, presetTimeoutMs);
            return true;
        }
        case FT_CAB: return ConfirmCab (fileName, data, request);
        case FT_CAB_BANK: return ConfirmCabBank (fileName, data, request);
        case FT_SYSTEM:
            if (DisplayDialogSystem (fileName) == 0)
                return false;
            request.data = data;
            return true;
        // The update kinds go out byte for byte, as ValidateFile has already checked their
        // streams. Their end message gets 120 seconds, against 10 for a preset or cab trailer.
        case FT_FIRMWARE:
            request.data = data;
            request.AddTimeout (firmwareEndFunction, updateTimeoutMs);
            return true;
        case FT_DATA_UPDATE:
            request.data = data;
            request.AddTimeout (dataUpdateEndFunction, updateTimeoutMs);
            return true;
        case FT_VARIOBOX:
            request.data = data;
            request.AddTimeout (varioboxEndFunction, updateTimeoutMs);
            return true;
        case FT_FOOT_CONTROLLER_FIRMWARE:
            ReaddressFootControllerFirmware (data, request);
            return true;
        // Refused, wrong-model and unknown files end here, so a file that failed validation is not
        // sent.
        default:
            return false;
    }
}

void TK7Device::GetInstallText (juce::String& out)
{
    if (fileKind == FT_FIRMWARE || fileKind == FT_VARIOBOX)
        MakeContinueInstallText (out);
    else
        MakeRebootInstallText (out);
}
