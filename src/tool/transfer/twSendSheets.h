#pragma once
// The device's send questions as sheets over the tool window: the bank-file
// sheet (with an optional bank choice and the overwrite warning), the cab-file
// sheet (user cab location or scratchpad slot) and the system-file sheet. The
// tool window installs them while it exists.
#include "tool/transfer/twSendDialogs.h"

class twSendSheets : public twSendDialogs
{
public:
    int DisplayDialogBank (juce::uint8 model, twDevice::FILE_TYPE kind, const juce::String& fileName,
                           const juce::String& warning, const juce::StringArray& banks, int& bank) override;
    int DisplayDialogCabFile (juce::uint8 model, twDevice::FILE_TYPE kind, const juce::String& fileName, int userSlots,
                              const juce::StringArray& banks, int scratchpadSlots, twDevice::DLG_CAB_DATA& choice) override;
    int DisplayDialogSystem (juce::uint8 model, const juce::String& fileName) override;
    void ShowMessage (juce::MessageBoxIconType icon, const juce::String& text) override;

    /** The number read after "overwrite " in a warning (blanks and one sign
        taken, digits up to the first other character); 0 when none. */
    static int OverwriteCount (const juce::String& warning, bool& found);
    /** "Slot 0007" for slot 7 of 1024. */
    static juce::String SlotText (int slot, int userSlots);
};
