#pragma once
// The questions a device asks before a send (which bank, which cab location,
// whether to restore the system settings) and its messages. The tool window
// installs the sheet-based one while it is up; with none installed there is
// no window to ask over, so every question counts as cancelled and messages
// fall back to the dialog service.
#include "tool/transfer/twDevice.h"

class twSendDialogs
{
public:
    virtual ~twSendDialogs() = default;

    virtual int DisplayDialogBank (juce::uint8 model, twDevice::FILE_TYPE kind, const juce::String& fileName,
                                   const juce::String& warning, const juce::StringArray& banks, int& bank) = 0;
    virtual int DisplayDialogCabFile (juce::uint8 model, twDevice::FILE_TYPE kind, const juce::String& fileName,
                                      int userSlots, const juce::StringArray& banks, int scratchpadSlots,
                                      twDevice::DLG_CAB_DATA& choice) = 0;
    virtual int DisplayDialogSystem (juce::uint8 model, const juce::String& fileName) = 0;
    virtual void ShowMessage (juce::MessageBoxIconType icon, const juce::String& text) = 0;

    /** The installed dialogs, or none. */
    static twSendDialogs* Get();
    /** Installs (not owned); null removes. */
    static void Install (twSendDialogs* dialogs);
};
