// The reply pump: finished requests leave the outstanding queue one per call,
// in the order they were sent, each to the handler of its function.
#include "device/DeviceManagerTestSupport.h"
#include "model/EffectManager.h"
#include "ReplyTestHelpers.h"

#include <gtest/gtest.h>

using tk7sim::Bytes;

namespace
{
const Bytes ack = tk7sim::Frame (0x11, 0x64, { 0x00, 0x00 });
// Five values, each in two septets with the low one first: 16, 0 is 16, and 0, 8 is 0 + 8 * 128 =
// 1024.
const Bytes sysInfo = tk7sim::Frame (0x11, 0x47, { 1, 0, 2, 0, 16, 0, 4, 0, 0, 8 });
} // namespace

// Four requests wait, and each call of ProcessReplies should take just one. The checks between the
// calls rely on that: after the first call the model is known, but the system information is not
// yet.
TEST (ReplyPump, EachFinishedRequestGoesToTheHandlerOfItsFunction)
{
    DeviceManagerFixture f (false);
    auto& dm = *f.dm;
    // A request message that is not ours to read counts as function 0.
    dm.outstandingRequests.push_back (EndedRequest ({ 0x90, 0x40, 0x7F }, { ack }));
    dm.outstandingRequests.push_back (EndedRequest (tk7sim::Frame (0x11, 0x47, {}), { sysInfo }));
    dm.outstandingRequests.push_back (EndedRequest (tk7sim::Frame (0x11, 0x08, {}),
                                             { tk7sim::Frame (0x11, 0x08, { 5, 4, 0, 0 }) }));
    // Even without a handler the request has to leave the queue, or it would hold up whatever is
    // sent after it.
    dm.outstandingRequests.push_back (EndedRequest (tk7sim::Frame (0x11, 0x22, {}), { ack })); // no handler

    dm.ProcessReplies();
    EXPECT_TRUE (dm.modelKnown);
    EXPECT_FALSE (dm.sysInfoValid);
    dm.ProcessReplies();
    EXPECT_TRUE (dm.sysInfoValid);
    EXPECT_EQ (dm.sysInfo.values[2], 16);
    EXPECT_EQ (dm.sysInfo.values[4], 1024);
    EXPECT_FALSE (dm.identified);
    dm.ProcessReplies();
    EXPECT_TRUE (dm.identified);
    EXPECT_EQ (dm.deviceInfo.firmwareMinor, 4u);
    dm.ProcessReplies();
    EXPECT_TRUE (dm.outstandingRequests.empty());
    dm.ProcessReplies(); // nothing left: nothing happens
}

TEST (ReplyPump, APendingRequestHoldsBackTheOnesSentAfterIt)
{
    DeviceManagerFixture f (false);
    auto& dm = *f.dm;
    // Pending, with one reply expected and none received. REQUEST_KEEP leaves the object to its
    // requester, so this pointer may still be used after the pump has let go of it.
    auto* first = EndedRequest (tk7sim::Frame (0x11, 0x08, {}), {}, REQUEST_KEEP, MESSAGE_PENDING, 1);
    dm.outstandingRequests.push_back (first);
    dm.outstandingRequests.push_back (EndedRequest (tk7sim::Frame (0x11, 0x47, {}), { sysInfo }));

    dm.ProcessReplies();
    dm.ProcessReplies();
    EXPECT_EQ (dm.outstandingRequests.size(), 2u);
    EXPECT_FALSE (dm.sysInfoValid);

    // A dropped request no longer blocks the queue, but it takes up a call of its own: the system
    // information behind it is read by the call after that.
    first->SetState (MESSAGE_DROPPED);
    dm.ProcessReplies();
    EXPECT_EQ (dm.outstandingRequests.size(), 1u);
    EXPECT_FALSE (dm.sysInfoValid);
    EXPECT_EQ (first->m_ownerFlags, REQUEST_KEEP | REQUEST_HANDLED); // kept for its requester
    // Deleted only now that the queue has given it up and its flags have been read.
    delete first;
    dm.ProcessReplies();
    EXPECT_TRUE (dm.sysInfoValid);
}

TEST (ReplyPump, ATimeOutIsShownOnlyForARequestThatAsksForIt)
{
    // The alert depends on REQUEST_ALERT_ON_TIMEOUT alone. The third combination shows that
    // REQUEST_KEEP decides only who deletes the request.
    for (int flags : { (int) REQUEST_ALERT_ON_TIMEOUT, 0, REQUEST_ALERT_ON_TIMEOUT | REQUEST_KEEP })
    {
        DeviceManagerFixture f (false);
        // A preset dump that stopped after two of its seven messages.
        auto* dump = EndedRequest (tk7sim::Frame (0x11, 0x03, { 0, 3, 1 }),
                            { tk7sim::Frame (0x11, 0x77, { 0, 3, 0, 0x30, 0 }), tk7sim::Frame (0x11, 0x78, { 0, 0 }) },
                            flags, MESSAGE_TIMED_OUT, 7);
        f.dm->outstandingRequests.push_back (dump);
        f.dm->ProcessReplies();

        EXPECT_TRUE (f.dm->outstandingRequests.empty());
        if ((flags & REQUEST_ALERT_ON_TIMEOUT) != 0)
        {
            ASSERT_EQ (f.dialogs.alerts.size(), 1u);
            EXPECT_EQ (f.dialogs.alerts[0].icon, juce::MessageBoxIconType::WarningIcon);
            // The opCode is the function of the request, 0x03, not that of the replies, 0x77 and
            // 0x78. It is printed in hex without a leading zero, and the whole text goes into the
            // title.
            EXPECT_EQ (f.dialogs.alerts[0].title, "DeviceManager: Message timed out for opCode: 0x3. Recvd 2, expected 7.");
            EXPECT_EQ (f.dialogs.alerts[0].message, "");
        }
        else
        {
            EXPECT_TRUE (f.dialogs.alerts.empty());
        }
        if ((flags & REQUEST_KEEP) != 0)
            delete dump;
    }
    EXPECT_EQ (OstraDeviceManager::FormatRequestTimeout (0x7A, 0, 10),
               "DeviceManager: Message timed out for opCode: 0x7A. Recvd 0, expected 10.");
}

TEST (ReplyPump, AnUnreadableSystemInformationReplyClearsWhatWasKnown)
{
    DeviceManagerFixture f (false);
    auto& dm = *f.dm;
    std::unique_ptr<DeviceMessage> good (EndedRequest (tk7sim::Frame (0x11, 0x47, {}), { sysInfo }));
    EXPECT_TRUE (dm.HandleSysInfoReply (good.get()));
    EXPECT_TRUE (dm.sysInfoValid);

    // An acknowledgement in place of the data resets both the flag and the values, so the 16 at
    // index 2 becomes 0.
    std::unique_ptr<DeviceMessage> refused (EndedRequest (tk7sim::Frame (0x11, 0x47, {}), { ack }));
    EXPECT_FALSE (dm.HandleSysInfoReply (refused.get()));
    EXPECT_FALSE (dm.sysInfoValid);
    EXPECT_EQ (dm.sysInfo.values[2], 0);

    // Ended as complete, yet with no reply to read; the last check goes further and passes no
    // request at all.
    std::unique_ptr<DeviceMessage> silent (EndedRequest (tk7sim::Frame (0x11, 0x47, {}), {}, 0, MESSAGE_COMPLETE, 0));
    EXPECT_FALSE (dm.HandleSysInfoReply (silent.get()));
    EXPECT_FALSE (dm.HandleSysInfoReply (nullptr));
}

TEST (ReplyPump, GenericRepliesGoByTheirSubFunction)
{
    TK7EffectManager effects;
    TK7GlobalConfiguration config;
    OstraDeviceContext context;
    context.effectManager = &effects;
    context.configuration = &config;
    TK7DeviceManager dm (context);
    dm.statusValid = true;
    dm.blocks[9].effectId = 82;
    dm.blocks[9].channel = 3;
    dm.fixedBlocks[1].channel = 1; // effect 199

    // The request is generic with its numbers at zero, so the choice of handler has to come from
    // the sub-function of the reply.
    auto handle = [&] (const Bytes& reply) {
        std::unique_ptr<DeviceMessage> m (EndedRequest (GenericReply (0, 0, 0, 0), { reply }));
        return dm.HandleParamReply (m.get());
    };

    // Parameter values: under the channel of the block holding the effect.
    EXPECT_TRUE (handle (GenericReply (9, 82, 12, tk7sim::FloatBits (0.75f), tk7sim::TextBlock ("75 %", 5))));
    // Here 82 is the sub-function, whereas in the call before it was the effect. The effect is
    // 199, whose channel comes from fixedBlocks and not from blocks.
    EXPECT_TRUE (handle (GenericReply (82, 199, 4, tk7sim::FloatBits (0.25f), tk7sim::TextBlock ("Tap", 4))));
    PARAM_VALUE value;
    ASSERT_TRUE (effects.GetParamValue (82, 12, 3, value));
    EXPECT_FLOAT_EQ (value.value, 0.75f);
    EXPECT_EQ (value.displayText, "75 %");
    ASSERT_TRUE (effects.GetParamValue (199, 4, 1, value));
    EXPECT_EQ (value.displayText, "Tap");

    // Insert: the first error status stays.
    EXPECT_TRUE (handle (GenericReply (50, 82, 0, 0, {}, 0)));
    EXPECT_EQ (dm.insertErrorStatus, 0);
    EXPECT_TRUE (handle (GenericReply (50, 82, 0, 0, {}, 6)));
    // Status 9 arrives after 6 and must not replace it, while the 0 before them did not count as
    // an error.
    EXPECT_TRUE (handle (GenericReply (50, 82, 0, 0, {}, 9)));
    EXPECT_EQ (dm.insertErrorStatus, 6);

    // A preset change brings the next status intake forward.
    dm.lastStatusIntake = 12345;
    EXPECT_TRUE (handle (GenericReply (39, 0, 0, 5)));
    EXPECT_EQ (dm.lastStatusIntake, 0u);

    // The name read, and a sub-function without a handler.
    EXPECT_TRUE (handle (GenericReply (26, 1, 1334, 0, tk7sim::TextBlock ("Rig", 4))));
    EXPECT_EQ (dm.deviceName, "Rig");
    // A sub-function without a handler still returns true, since the message itself was a readable
    // generic reply.
    EXPECT_TRUE (handle (GenericReply (160, 0, 0, 0)));

    // Not a generic reply at all.
    EXPECT_FALSE (handle (tk7sim::Frame (0x11, 0x47, { 1, 0 })));
    // Breaks off after a single payload byte, too short for a generic reply.
    EXPECT_FALSE (handle ({ 0xF0, 0x00, 0x01, 0x74, 0x11, 0x01, 0x09, 0xF7 }));
    EXPECT_FALSE (dm.HandleParamReply (nullptr));
}

TEST (ReplyPump, TheDefaultEffectsPoolHasTheFirstBlockOfEachType)
{
    DeviceManagerFixture f (false);
    auto& flags = f.dm->effectsAvailable;
    f.dm->MarkAllEffectsAvailable();
    for (int id : { 0, 38, 42, 43, 46, 58, 110, 114, 119, 126, 130, 166, 190, 192 })
        EXPECT_EQ (flags[(size_t) id], 1) << id;
    // These ids lie among and after the marked ones, such as 59 next to 58, so marking everything
    // would not pass.
    for (int id : { 39, 40, 41, 44, 45, 48, 59, 111, 120, 131, 167, 193, 202, 203, 209 })
        EXPECT_EQ (flags[(size_t) id], 0) << id;
}
