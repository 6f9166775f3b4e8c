#pragma once
// The tool's device object: everything the tool window does that depends on
// the kind of unit goes through it (ports and queries the connection needs,
// what kind of file it was given, how a send is confirmed and prepared, the
// texts of the result sheets). TK7Device is the concrete one.
#include "link/DeviceIdentity.h"
#include "link/DeviceMessage.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SkinManager;
class TK7BackupDialog;
class twMultiFirmwarePanel;

/** Model id of "no device" in the device list and for an unknown header. */
constexpr juce::uint8 kNoDeviceModelId = 254;
/** The TK7's model id. */
constexpr juce::uint8 kTK7ModelId = 17;
/** The request of a system backup (answered with the unit's settings). */
constexpr int kSystemBackupFunction = 0x43;

/** One entry of the tool's device list. */
struct DEVICE_CHOICE
{
    juce::uint8 modelId = kNoDeviceModelId;
    juce::String name, inputName, outputName;
    juce::uint8 showBufferDelay = 0;
    juce::int32 defaultBufferDelay = 0;
    juce::uint8 legacy = 0;
};

/** What a confirmed send hands to the sender. A message of only F0 F7 stands
    for no message. */
struct SEND_REQUEST
{
    juce::MemoryBlock data;
    bool waitForAcks = true;
    juce::MidiMessage leadMessage = NoMessage();
    bool leadExpectsReply = true;
    juce::int32 leadWaitMs = 0;
    juce::MidiMessage preMessage = NoMessage();
    bool deviceFlag = true; // set by the device; the send path does not read it
    /** Bits 0-7 a function id (0: the default for all others), bits 32-63 ms. */
    juce::Array<juce::int64> timeouts;

    void AddTimeout (int functionId, int ms) { timeouts.add (((juce::int64) ms << 32) | (functionId & 0xFF)); }
    static juce::MidiMessage NoMessage() { const juce::uint8 b[] = { 0xF0, 0xF7 }; return juce::MidiMessage (b, 2); }
    /** True for a real message: starts with F0 and is not just F0 F7. */
    static bool IsMessage (const juce::MidiMessage& m) { return m.getRawDataSize() != 2 && m.getRawDataSize() > 0 && m.getRawData()[0] == 0xF0; }
};

class twDevice
{
public:
    enum FILE_TYPE : int
    {
        FT_NONE = 0,
        FT_REJECTED = 1,
        FT_WRONG_MODEL = 2,
        FT_PRESET = 3,
        FT_PRESET_BANK = 4,
        FT_ALL_PRESET_BANKS = 5,
        FT_FACTORY_PRESET_BANKS = 6,
        FT_CAB = 7,
        FT_CAB_BANK = 8,
        FT_ALL_CAB_BANKS = 9,
        FT_SYSTEM = 10,
        FT_FIRMWARE = 11,
        FT_DATA_UPDATE = 12,
        FT_FOOT_CONTROLLER_FIRMWARE = 13,
        FT_VARIOBOX = 14,
        FT_OTHER_UPDATE = 15,
        FT_OTHER_UPDATE_2 = 16,
        FT_PRESETS_AND_CABS = 17,
        FT_NAM_MODEL = 18,
        FT_NAM_BANK = 19
    };

    /** The choice kept between cab-file dialogs. */
    struct DLG_CAB_DATA
    {
        juce::int32 bank = 0;
        juce::int32 slot = 0; // user: 1-based slot; scratchpad: 0-based slot
        bool user = false;
    };

    struct MESSAGE_COUNTER
    {
        juce::uint8 functionId = 0;
        juce::int32 count = 0;
    };

    twDevice();
    virtual ~twDevice();

    virtual void CreatePanels (SkinManager* skin);
    virtual bool UsesInputPort() const { return usesInputPort; }
    virtual bool UsesOutputPort() const { return usesOutputPort; }
    virtual bool NeedsDeviceInfo() const { return needsDeviceInfo; }
    virtual bool NeedsSystemInfo() const { return needsSystemInfo; }
    virtual bool ChecksFirmwareFeed() const { return checksFirmwareFeed; }
    virtual bool UsesSerialPorts() const { return usesSerialPorts; }
    virtual juce::uint32 GetSerialBaudRate() const { return serialBaudRate; }
    virtual juce::uint32 GetInstallWaitMs() const { return installWaitMs; }
    virtual void GetPostTransferMessage (int, juce::MidiMessage& out) { out = SEND_REQUEST::NoMessage(); }
    virtual void GetPostIdentifyMessage (const DEVICE_INFO&, juce::MidiMessage& out) { out = SEND_REQUEST::NoMessage(); }
    virtual void OnOtherReply (DeviceMessage*) {}
    virtual void SetDeviceInfo (juce::uint8 model, const DEVICE_INFO& info, const SYSTEM_INFO& system);
    virtual FILE_TYPE ValidateFile (const juce::MemoryBlock& data, juce::String& message) = 0;
    virtual bool ConfirmSendFile (const juce::String& fileName, const juce::MemoryBlock& data, SEND_REQUEST& request) = 0;
    virtual bool GetCompleteText (juce::String& out);
    virtual bool GetCancelledText (juce::String& out);
    virtual void GetInstallText (juce::String& out);
    virtual TK7BackupDialog* GetBackupPanel() { return nullptr; }
    /** Turns the backup chooser's choice into the steps of a backup. */
    virtual void StartBackup() {}
    /** The next request of the backup (the caller owns it), or none when the
        backup is complete. `itemDone`: the replies collected so far make one
        file, named `fileName`, or after its content with `namePrefix` when
        that is empty. A negative `progress` asks for the reply count. */
    virtual DeviceMessage* NextBackupStep (juce::String& namePrefix, juce::String& fileName, juce::String& stepText,
                                           double& progress, bool& itemDone)
    {
        return nullptr;
    }
    virtual twMultiFirmwarePanel* GetMultiFirmwarePanel();
    virtual juce::String GetResultText (int code) { return GetResultCodeText (code); }

    /** The bank-file sheet: 0 cancelled, else confirmed with `bank` set. */
    virtual int DisplayDialogBank (juce::uint8 model, FILE_TYPE kind, const juce::String& fileName,
                                   const juce::String& warning, const juce::StringArray& banks, int& bank);
    /** The cab-file sheet: 0 cancelled, else confirmed with `choice` set. */
    virtual int DisplayDialogCabFile (juce::uint8 model, FILE_TYPE kind, const juce::String& fileName, int userSlots,
                                      const juce::StringArray& banks, int scratchpadSlots, DLG_CAB_DATA& choice);

    /** The system-file sheet: 0 cancelled. */
    virtual int DisplayDialogSystem (const juce::String& fileName);
    /** A message over the tool window (title "TK7-Raze"). */
    virtual void ShowMessage (juce::MessageBoxIconType icon, const juce::String& text);

    bool ContainsModel (juce::uint8 model) const;
    /** The name used in the tool's sentences. */
    static juce::String GetShortModelName (juce::uint8 model, const juce::String& tableName);
    void MakeContinueInstallText (juce::String& out) const;
    void MakeRebootInstallText (juce::String& out) const;

    const juce::Array<DEVICE_CHOICE>& GetDeviceChoices() const noexcept { return supportedDevices; }
    FILE_TYPE GetFileKind() const noexcept { return fileKind; }
    void SetTransferDetail (const juce::String& detail) { transferDetail = detail; }
    juce::uint8 GetModelId() const noexcept { return modelId; }

protected:
    /** The model-name table's name of the device's model. */
    juce::String GetDeviceName() const;
    juce::String GetShortName() const { return GetShortModelName (modelId, GetDeviceName()); }
    juce::String CompletedParagraphs() const;
    void AddCounter (juce::uint8 functionId);
    MESSAGE_COUNTER* FindCounter (juce::uint8 functionId);

    bool usesInputPort = false, usesOutputPort = false, usesSerialPorts = false;
    juce::uint32 serialBaudRate = 9600;
    bool needsDeviceInfo = false, needsSystemInfo = false, checksFirmwareFeed = false;
    juce::uint32 installWaitMs = 0;
    juce::Array<DEVICE_CHOICE> supportedDevices;
    juce::uint8 modelId = 0;
    DEVICE_INFO deviceInfo {};
    SYSTEM_INFO systemInfo {};
    FILE_TYPE fileKind = FT_NONE;
    juce::Array<MESSAGE_COUNTER> messageCounters;
    juce::String transferDetail;
    std::unique_ptr<twMultiFirmwarePanel> multiFirmwarePanel;

private:
    JUCE_DECLARE_NON_COPYABLE (twDevice)
};
