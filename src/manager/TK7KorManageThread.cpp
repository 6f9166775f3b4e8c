/*
 * Soft-resets the amp channels of each preset in a batch job and stores the result on the unit.
 * RunAmpSoftReset passes each item of the job to SoftResetPreset, which selects the preset, steps
 * through its amp channels, returns to the channel that was current and stores. Exit requests are
 * checked between the device calls, and an interrupted preset is not marked done.
 */
#include "manager/TK7KorManageThread.h"

#include "device/DeviceManagerThreadOwner.h"
#include "link/GenericRequest.h"

namespace
{
/** The parameter the soft reset names, as the unit expects it. */
constexpr juce::int32 kSoftResetParam = 16301;

juce::String ChannelText (int32_t shownPreset, int32_t channel)
{
    // Channel 0 reads as A, channel 3 as D.
    return "Preset " + juce::String (shownPreset) + ": Soft Reset of AMP1 channel "
           + juce::String::charToString ((juce::juce_wchar) ('A' + channel));
}
} // namespace

TK7KorManageThread::TK7KorManageThread (const DeviceThreadContext& context, const DEVICE_INFO& identity)
    : KorManageThread (context, identity)
{
}

TK7KorManageThread::~TK7KorManageThread()
{
    StopJob (-1); // before this class's part of the object goes
}

void TK7KorManageThread::RunAmpSoftReset()
{
    ForEachItem ([this] (int i, int count, MANAGE_ITEM& item) {
        if (SoftResetPreset (i, count, item.slotNumber) && ! threadShouldExit())
            MarkDone (item);
    });
}

bool TK7KorManageThread::SoftResetPreset (int index, int count, int32_t preset)
{
    if (! ChangePreset (preset) || threadShouldExit())
        return false;
    BLOCK_INFO info {};
    if (! GetBlockInfo (kManagedAmpEffectId, info))
        return false;

    const auto shown = ShownPreset (preset);
    bool everyChannel = true;
    for (int32_t channel = 0; channel < info.channelCount && ! threadShouldExit(); ++channel)
    {
        SetProgress (BatchFraction (index, count), ChannelText (shown, channel));
        // A reset the unit refuses (older firmware) is not a reset.
        const bool reset = SetAmpChannel (channel) && ! threadShouldExit()
                           && ExchangeOk (GENERIC_SOFT_RESET_CHANNEL, kManagedAmpEffectId, kSoftResetParam, 0);
        // One failed channel makes the result false for good, but the loop goes on with the rest.
        everyChannel = everyChannel && reset;
    }
    // Leaving here keeps a partly reset preset from being stored.
    if (threadShouldExit())
        return false;
    // info was read before the loop changed channels, so info.channel is the one to return to.
    if (! SetAmpChannel (info.channel) || threadShouldExit() || ! StorePreset (preset))
        return false;
    return everyChannel;
}

std::unique_ptr<KorManageThread> MakeTK7KorManageThread (OstraDeviceManager& manager, const DEVICE_INFO& identity)
{
    return std::make_unique<TK7KorManageThread> (MakeDeviceThreadContext (manager), identity);
}
