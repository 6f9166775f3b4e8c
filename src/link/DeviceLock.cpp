#include "link/DeviceLock.h"

#include "skin/DialogService.h"
#include "skin/ProductName.h"

#include <juce_cryptography/juce_cryptography.h>

namespace
{
juce::String LockPortName (const juce::String& portName)
{
    return portName.trim().replace (" ", "-");
}
} // namespace

juce::String BuildDeviceLockName (uint16_t modelId, const juce::String& inputPortName,
                                  const juce::String& outputPortName)
{
    return juce::String::formatted ("ORN.%X.", (unsigned) modelId) + LockPortName (inputPortName) + "."
           + LockPortName (outputPortName);
}

juce::String GetDeviceLockFileName (uint16_t modelId, const juce::String& inputPortName,
                                    const juce::String& outputPortName)
{
    auto name = BuildDeviceLockName (modelId, inputPortName, outputPortName);
    return "ORN." + juce::SHA256 (name.toUTF8()).toHexString();
}

bool AcquireDeviceLock (DeviceLockHolder& holder, uint16_t modelId, const juce::String& inputPortName,
                        const juce::String& outputPortName, bool showMessage)
{
    if (holder != nullptr)
    {
        holder->exit();
        holder.reset();
    }

    holder = std::make_unique<juce::InterProcessLock> (GetDeviceLockFileName (modelId, inputPortName, outputPortName));
    if (holder->enter (0))
        return true;

    holder.reset();
    if (showMessage)
    {
        DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::InfoIcon, kProductName,
                                             juce::String ("The device you selected is in use by another ") + kMakerName
                                                 + " application.\n\nPlease quit that application before continuing with "
                                                 + kProductName + ".");
    }
    return false;
}
