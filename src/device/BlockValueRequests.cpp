#include "device/OstraDeviceManager.h"

void OstraDeviceManager::RequestBlockValues (uint16_t effectId)
{
    if (effectId == 1 || ! identified || ! IsConnected())
        return;
    {
        const juce::ScopedLock sl (statusLock);
        if (! statusValid)
            return;
    }

    // The request for all of a block's values changed twice with the firmware.
    uint32_t subFunction = 86;
    int32_t paramId = 16301;
    if (! IsFirmwareAtLeast (1, 4))
        subFunction = 0;
    else if (! IsFirmwareAtLeast (5, 4))
        paramId = 10001;

    juce::MidiMessage message;
    BuildGenericMessage (message, subFunction, effectId, paramId, 0);
    SendRequest (message, 0, 3000);
}
