/*
 * Holds what a device object does whatever the concrete unit: it keeps the unit's identity, counts
 * replies by function id, words the result sheets and passes on the questions asked before a send.
 * The sheet texts are chosen by fileKind and name the unit through modelId, so SetDeviceInfo has
 * to run before a text can carry the right name. A text getter that returns false leaves its
 * output string as it was. Questions and messages go to whichever twSendDialogs is installed at
 * the moment of the call.
 */
#include "tool/transfer/twDevice.h"

#include "skin/DialogService.h"
#include "skin/OrnUtilities.h"
#include "tool/panels/twMultiFirmwarePanel.h"
#include "tool/transfer/twSendDialogs.h"

twDevice::twDevice() : multiFirmwarePanel (std::make_unique<twMultiFirmwarePanel>())
{
    multiFirmwarePanel->setBounds (twPanel::kX, twPanel::kY, twPanel::kWidth, twPanel::kHeight);
}
// Defaulted here and not in the header, because the header only forward-declares
// twMultiFirmwarePanel and the unique_ptr needs the complete type to delete it.
twDevice::~twDevice() = default;

void twDevice::SetDeviceInfo (juce::uint8 model, const DEVICE_INFO& info, const SYSTEM_INFO& system)
{
    modelId = model;
    deviceInfo = info;
    systemInfo = system;
}

bool twDevice::ContainsModel (juce::uint8 model) const
{
    for (const auto& c : supportedDevices)
        if (c.modelId == model)
            return true;
    return false;
}

juce::String twDevice::GetShortModelName (juce::uint8 model, const juce::String& tableName)
{
    // The leading :: picks the free function; without it the static member would call itself
    // without end.
    return ::GetShortModelName (model, tableName);
}

juce::String twDevice::GetDeviceName() const
{
    return LookupIdString (MODEL_NAME_TABLE, modelId);
}

void twDevice::AddCounter (juce::uint8 functionId)
{
    // Adding an id that is already listed keeps its entry and its count, so this does not reset a
    // counter.
    if (FindCounter (functionId) == nullptr)
        messageCounters.add ({ functionId, 0 });
}

// The pointer leads into messageCounters. A later AddCounter may move the array's storage, so look
// the counter up again and don't keep the pointer.
twDevice::MESSAGE_COUNTER* twDevice::FindCounter (juce::uint8 functionId)
{
    for (auto& c : messageCounters)
        if (c.functionId == functionId)
            return &c;
    return nullptr;
}

// Shared opening of the complete text and both install texts; transferDetail, when set, follows on
// the next line of the same block.
juce::String twDevice::CompletedParagraphs() const
{
    juce::String text = "[[heading]]TRANSFER COMPLETE\n\n{{The file was sent successfully}}";
    if (transferDetail.isNotEmpty())
        text << "\n" << transferDetail;
    return text;
}

bool twDevice::GetCompleteText (juce::String& out)
{
    const int kind = fileKind;
    // Kinds without a file to report on get no complete text, and neither do FT_FIRMWARE,
    // FT_VARIOBOX and FT_PRESETS_AND_CABS. A new kind numbered above FT_NAM_BANK is refused until
    // this bound moves.
    if (kind < FT_NONE || kind > FT_NAM_BANK || kind == FT_NONE || kind == FT_REJECTED || kind == FT_WRONG_MODEL
        || kind == FT_FIRMWARE || kind == FT_VARIOBOX || kind == FT_PRESETS_AND_CABS)
        return false;
    const auto shortName = GetShortName();
    juce::String action;
    switch (kind)
    {
        case FT_PRESET: action = "Save the preset on your " + shortName + " if you want to keep it."; break;
        case FT_SYSTEM: action = "Reboot your " + shortName + " to apply the restored settings."; break;
        case FT_DATA_UPDATE: case FT_OTHER_UPDATE: case FT_OTHER_UPDATE_2:
            action = "Reboot your " + shortName + " to apply the changes."; break;
        case FT_FOOT_CONTROLLER_FIRMWARE: action = "Reboot the connected foot controller."; break;
        // Cab, NAM and bank kinds land here and show the completed paragraphs without an action.
        default: break;
    }
    out = CompletedParagraphs();
    if (action.isNotEmpty())
        out << "\n\n[[action]]" << action;
    return true;
}

bool twDevice::GetCancelledText (juce::String& out)
{
    const int kind = fileKind;
    // Starting at FT_PRESET shuts out none, rejected and wrong model. FT_PRESETS_AND_CABS passes
    // here, although GetCompleteText refuses it.
    if (kind < FT_PRESET || kind > FT_NAM_BANK)
        return false;
    const auto shortName = GetShortName();
    juce::String action;
    switch (kind)
    {
        case FT_PRESET_BANK: case FT_ALL_PRESET_BANKS: case FT_FACTORY_PRESET_BANKS:
            action = "Some presets on your " + shortName + " have already been overwritten."; break;
        case FT_CAB_BANK: case FT_ALL_CAB_BANKS:
            action = "Some cabs on your " + shortName + " have already been overwritten."; break;
        case FT_SYSTEM: action = "Reboot your " + shortName + " before restoring the system file again."; break;
        case FT_FOOT_CONTROLLER_FIRMWARE: action = "Reboot the connected foot controller before trying the update again."; break;
        case FT_NAM_BANK: action = "Some NAM models on your " + shortName + " have already been overwritten."; break;
        case FT_FIRMWARE: case FT_DATA_UPDATE: case FT_VARIOBOX: case FT_OTHER_UPDATE: case FT_OTHER_UPDATE_2:
            action = "Reboot your " + shortName + " before trying the update again."; break;
        // FT_PRESET, FT_CAB, FT_NAM_MODEL and FT_PRESETS_AND_CABS have no action, so their sheet
        // is the heading alone.
        default: break;
    }
    out = "[[heading]]TRANSFER CANCELLED";
    if (action.isNotEmpty())
        out << "\n\n[[action]]" << action;
    return true;
}

// The last step depends on the model: ids 2 and 4 are told to reboot the device, while the TK7
// (17) is told to follow its screen.
void twDevice::MakeContinueInstallText (juce::String& out) const
{
    const auto shortName = GetShortName();
    out = CompletedParagraphs() + "\n\nYour " + shortName + " will continue the installation.\n\n[[action]]When your "
          + shortName + " shows UPDATE COMPLETE,\n"
          + ((modelId == 2 || modelId == 4) ? "reboot the device." : "follow the on-screen instructions.");
}

void twDevice::MakeRebootInstallText (juce::String& out) const
{
    // The ellipsis is built from its code point because juce::String expects plain ASCII in a char
    // literal.
    out = CompletedParagraphs() + "\n\n[[action]]When Programming" + juce::String::charToString ((juce::juce_wchar) 0x2026)
          + " disappears from its screen, reboot your " + GetShortName() + ".";
}

void twDevice::GetInstallText (juce::String& out)
{
    const int kind = fileKind;
    // FT_DATA_UPDATE and all kinds not named here take the reboot wording, so this method always
    // fills its output.
    if (kind == FT_FIRMWARE || kind == FT_VARIOBOX || kind == FT_OTHER_UPDATE || kind == FT_OTHER_UPDATE_2)
        MakeContinueInstallText (out);
    else
        MakeRebootInstallText (out);
}

//==============================================================================
namespace
{
// Not owned: whoever installs dialogs must install null before destroying them, or Get hands out a
// dangling pointer.
twSendDialogs* installedSendDialogs = nullptr;
}

twSendDialogs* twSendDialogs::Get() { return installedSendDialogs; }
void twSendDialogs::Install (twSendDialogs* dialogs) { installedSendDialogs = dialogs; }

int twDevice::DisplayDialogBank (juce::uint8 model, FILE_TYPE kind, const juce::String& fileName,
                                 const juce::String& warning, const juce::StringArray& banks, int& bank)
{
    // Without installed dialogs the answer is 0 and bank keeps the caller's value.
    auto* d = twSendDialogs::Get();
    return d != nullptr ? d->DisplayDialogBank (model, kind, fileName, warning, banks, bank) : 0;
}

int twDevice::DisplayDialogCabFile (juce::uint8 model, FILE_TYPE kind, const juce::String& fileName, int userSlots,
                                    const juce::StringArray& banks, int scratchpad, DLG_CAB_DATA& choice)
{
    auto* d = twSendDialogs::Get();
    return d != nullptr ? d->DisplayDialogCabFile (model, kind, fileName, userSlots, banks, scratchpad, choice) : 0;
}

int twDevice::DisplayDialogSystem (const juce::String& fileName)
{
    auto* d = twSendDialogs::Get();
    // Takes the stored modelId, unlike the bank and cab questions, whose model comes from the
    // caller.
    return d != nullptr ? d->DisplayDialogSystem (modelId, fileName) : 0;
}

void twDevice::ShowMessage (juce::MessageBoxIconType icon, const juce::String& text)
{
    if (auto* d = twSendDialogs::Get())
        d->ShowMessage (icon, text);
    else
        DialogService::Get().ShowAlertAsync (icon, "TK7-Raze", text);
}

void twDevice::CreatePanels (SkinManager* skin)
{
    if (multiFirmwarePanel != nullptr)
        multiFirmwarePanel->InitializeSkin (skin);
}

twMultiFirmwarePanel* twDevice::GetMultiFirmwarePanel() { return multiFirmwarePanel.get(); }
