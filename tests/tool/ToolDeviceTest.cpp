// The TK7 device object: what it makes of a file, what each confirmed send
// puts on the wire, and the texts of the ends.
#include "ToolSendSupport.h"

#include "link/CabTransfer.h"
#include "sim/DumpBuilders.h"
#include "tool/transfer/TK7Device.h"

#include <gtest/gtest.h>

using namespace tooltest;

namespace
{
// The struct is value-initialised, so what is not set here stays zero. The major number is stored
// as given: the 0x47 of the beta case reaches the device as 0x47 and not as a plain 7.
DEVICE_INFO Firmware (int major, int minor, juce::uint8 model = 17)
{
    DEVICE_INFO info {};
    info.firmwareMajor = (juce::uint32) major;
    info.firmwareMinor = (juce::uint32) minor;
    info.modelId = model;
    return info;
}

// The device takes its number of user cab slots from values[2], so this one entry sets how large a
// cab bank the unit can hold. The entry has 16 bits; the counts used here, up to 1024, fit.
SYSTEM_INFO Slots (int userCabs)
{
    SYSTEM_INFO s {};
    s.values[2] = (juce::uint16) userCabs;
    return s;
}

// One cab dump is built and then repeated byte for byte, so the headers of a bank all carry the
// same cab number. Tests that look at the numbers sent can therefore tell that the device assigned
// them.
Bytes CabFile (int cabs, juce::uint8 model = 17)
{
    juce::MemoryBlock words (2048 * 4, true);
    // Eight characters are copied without their terminator; the zero fill of the block ends the
    // name.
    std::memcpy (words.getData(), "Test Cab", 8);
    juce::MemoryBlock one;
    sim::BuildCabDumpStream (one, 2048, words, model);
    Bytes out;
    out.reserve (one.getSize() * (size_t) cabs);
    for (int c = 0; c < cabs; ++c)
        out.insert (out.end(), static_cast<const uint8_t*> (one.getData()), static_cast<const uint8_t*> (one.getData()) + one.getSize());
    return out;
}

// A device that already knows its unit, a model 17, before the first file is judged. It remembers
// the kind of the file last validated: ConfirmSendFile and the end texts are not told the kind, so
// Validate has to come before them. The message of the last validation stays here for the test to
// read.
struct Device
{
    Device (int major = 12, int minor = 0, int userCabs = 1024) { device.SetDeviceInfo (17, Firmware (major, minor), Slots (userCabs)); }
    twDevice::FILE_TYPE Validate (const Bytes& b) { return device.ValidateFile (Block (b), message); }
    TK7Device device;
    juce::String message;
};
} // namespace

TEST (TK7DeviceValidation, KindsAndRefusals)
{
    // A frame with a two-byte payload, for cases in which the function byte alone should decide
    // the kind.
    const auto withFunction = [] (uint8_t fn, uint8_t model = 17) { return tk7sim::Frame (model, fn, { 1, 2 }); };
    Bytes presetAndCab = PresetFile (1);
    Append (presetAndCab, CabFile (1));
    // Two presets alone would be a preset bank, so a refusal here can only come from the 0x46
    // message behind them.
    Bytes refusedMix = PresetFile (2);
    Append (refusedMix, withFunction (0x46));

    struct Case
    {
        const char* what;
        Bytes file;
        int major;
        twDevice::FILE_TYPE kind;
        const char* messageStart;
    };
    // The counts sit on both sides of each limit: 1, 128 and 129 presets, 1024 and 1025 cabs. The
    // order of the checks shows too: a cab among presets makes the file a cab file, and another
    // model's cab is accepted where another model's presets or firmware are refused.
    const std::vector<Case> cases {
        { "one preset", PresetFile (1), 12, twDevice::FT_PRESET, "" },
        { "128 presets", PresetFile (128), 12, twDevice::FT_PRESET_BANK, "" },
        { "129 presets", PresetFile (129), 12, twDevice::FT_ALL_PRESET_BANKS, "" },
        { "a preset bank of another model", PresetFile (2, 16), 12, twDevice::FT_WRONG_MODEL,
          "The selected file is for the Orbis Neo and is not valid for the TK7." },
        { "presets with a cab", presetAndCab, 12, twDevice::FT_CAB, "" },
        { "a cab of another model (converted later)", CabFile (1, 16), 12, twDevice::FT_CAB, "" },
        { "1024 cabs", CabFile (1024), 12, twDevice::FT_CAB_BANK, "" },
        { "1025 cabs", CabFile (1025), 12, twDevice::FT_REJECTED,
          "The TK7 does not support Cab bank files with more than 1024 cabs." },
        { "a 0x46 message", refusedMix, 12, twDevice::FT_REJECTED,
          "The selected file is not supported by Tidewell. Please use Kor-Raze to transfer this file." },
        { "a system file", withFunction (0x51), 12, twDevice::FT_SYSTEM, "" },
        { "Variobox on firmware 6", tk7sim::BuildUpdateImageFile (17, 0x5D, 7, 0, tk7sim::MakeImage (10, 1)), 6,
          twDevice::FT_REJECTED, "The connected TK7 version does not support Variobox(tm) files. Please install firmware 7.00 or greater." },
        { "Variobox on beta 7 (0x47)", tk7sim::BuildUpdateImageFile (17, 0x5D, 7, 0, tk7sim::MakeImage (10, 1)), 0x47,
          twDevice::FT_VARIOBOX, "" },
        { "firmware", tk7sim::BuildUpdateImageFile (17, 0x7D, 13, 0, tk7sim::MakeImage (600, 2)), 12, twDevice::FT_FIRMWARE, "" },
        { "firmware of another model", tk7sim::BuildUpdateImageFile (16, 0x7D, 13, 0, tk7sim::MakeImage (600, 2)), 12,
          twDevice::FT_WRONG_MODEL, "The selected file is for the Orbis Neo" },
        { "a data update", tk7sim::BuildUpdateImageFile (17, 0x6D, 1, 0, tk7sim::MakeImage (300, 3)), 12, twDevice::FT_DATA_UPDATE, "" },
        { "foot-controller firmware of another address", tk7sim::BuildFootControllerFile (3, tk7sim::MakeImage (300, 4)), 12,
          twDevice::FT_FOOT_CONTROLLER_FIRMWARE, "" },
        { "no family header", Bytes { 0xF0, 0x41, 0x10, 0x00, 0x12, 0x34, 0xF7 }, 12, twDevice::FT_NONE, "" },
        { "family messages of no known kind", withFunction (0x20), 12, twDevice::FT_NONE, "" },
    };
    for (const auto& c : cases)
    {
        // A new device for each case, so that neither a kind nor a message left by the case before
        // can satisfy the checks.
        Device d (c.major);
        EXPECT_EQ (d.Validate (c.file), c.kind) << c.what;
        EXPECT_TRUE (d.message.startsWith (c.messageStart)) << c.what << ": " << d.message;
        // An empty start matches every text, so the line above would accept a stray message on a
        // valid file. This one demands that a message is there exactly when the case names one.
        EXPECT_EQ (d.message.isEmpty(), juce::String (c.messageStart).isEmpty()) << c.what;
        // The remembered kind has to follow the returned one for refused files as well.
        EXPECT_EQ (d.device.GetFileKind(), c.kind) << c.what;
    }
}

// A whole image is split into its messages, damaged in one way per case and joined again. Each
// damage is made so that the other checks still find nothing to object to, and the text then shows
// which check refused the file.
TEST (TK7DeviceValidation, AnUpdateIsRefusedUnlessEveryMessageOfItIsWhole)
{
    const auto image = tk7sim::BuildUpdateImageFile (17, 0x7D, 13, 0, tk7sim::MakeImage (900, 5));
    const auto messages = Messages (image.data(), image.size());
    // The edits below touch messages 0, 1 and 2 and take away the last one. With four or more,
    // message 2 is neither the header nor the end.
    ASSERT_GE (messages.size(), 4u);
    const auto join = [] (const std::vector<Bytes>& list) {
        Bytes b;
        for (const auto& m : list)
            Append (b, m);
        return b;
    };
    auto badChecksum = messages;
    // Flipping the lowest bit leaves the top bit clear, so the byte remains SysEx data and the
    // message keeps its bounds. Just the checksum no longer fits.
    badChecksum[2][10] ^= 0x01;
    auto otherModel = messages;
    // Byte 4 holds the model. The checksum, second to last before the F7, is computed again over
    // all bytes in front of it; otherwise this case would be refused for its checksum and say
    // nothing about mixed models.
    otherModel[1][4] = 16;
    otherModel[1][otherModel[1].size() - 2] = ComputeSysExChecksum (otherModel[1].data(), otherModel[1].size() - 2);
    auto noEnd = messages;
    noEnd.pop_back();
    auto noHeader = messages;
    std::swap (noHeader[0], noHeader[1]); // the header no longer first
    auto foreign = messages;
    // Inserted behind the header and the message after it, so the file still begins and ends as an
    // update should and the foreign message lies inside.
    foreign.insert (foreign.begin() + 2, tk7sim::Frame (17, 0x77, { 0, 0, 0, 0, 0 }));
    Bytes cutOff = image;
    // Three bytes less takes the last message's F7 and checksum and one byte before them: the data
    // stops in the middle of a message.
    cutOff.resize (image.size() - 3);
    Bytes brokenOff = join (messages);
    // The header is first in the joined bytes, so its size less one is the offset of its F7.
    // Without it the next F0 arrives while the header is still open, which is reported differently
    // from data that simply stops.
    brokenOff.erase (brokenOff.begin() + (long) messages[0].size() - 1); // the header's F7 gone

    struct Case
    {
        const char* what;
        Bytes file;
        const char* fault;
    };
    const std::vector<Case> cases {
        { "cut off", cutOff, "cut off" },
        { "a broken message", brokenOff, "broken off" },
        { "a bad checksum", join (badChecksum), "checksum" },
        { "a message for another model", join (otherModel), "different models" },
        { "no end", join (noEnd), "does not end" },
        { "no header", join (noHeader), "does not begin" },
        { "other data inside", join (foreign), "mixes other data" },
    };
    for (const auto& c : cases)
    {
        Device d;
        EXPECT_EQ (d.Validate (c.file), twDevice::FT_REJECTED) << c.what;
        EXPECT_TRUE (d.message.startsWith ("The selected file cannot be sent.")) << c.what;
        EXPECT_TRUE (d.message.contains (c.fault)) << c.what << ": " << d.message;
    }
    // The counter-check: the same image undamaged is accepted, so the refusals above are due to
    // the damage.
    Device whole;
    EXPECT_EQ (whole.Validate (image), twDevice::FT_FIRMWARE);
}

// The scripted dialogs answer in the player's place and are shared by all blocks of this test.
// What one block sets or causes to be recorded is still there in the next, so the blocks depend on
// their order.
TEST (TK7DeviceConfirmation, WhatEachKindSends)
{
    ScriptedSendDialogs dialogs;
    // A single preset goes to the current preset: location byte 7F, checksum
    // valid again, the rest unchanged.
    {
        Device d;
        const auto file = PresetFile (1, 17, 300);
        ASSERT_EQ (d.Validate (file), twDevice::FT_PRESET);
        SEND_REQUEST r;
        ASSERT_TRUE (d.device.ConfirmSendFile ("one.syx", Block (file), r));
        const auto* b = static_cast<const uint8_t*> (r.data.getData());
        EXPECT_EQ (b[6], 0x7F);
        // The first 13 bytes are the preset header message. Its location byte has changed, so its
        // checksum must have been computed anew; from byte 13 on the file must be identical.
        EXPECT_TRUE (SysExChecksumMatches (b, 13));
        EXPECT_EQ (0, std::memcmp (b + 13, file.data() + 13, file.size() - 13));
        // One entry holds two values: the wait in the upper 32 bits and the function byte of the
        // message it applies to in the lower. The cast comes before the shift, as 10000 shifted by
        // 32 does not fit an int.
        EXPECT_EQ (r.timeouts, juce::Array<juce::int64> ({ (juce::int64) 10000 << 32 | 0x79 }));
        EXPECT_FALSE (r.leadExpectsReply);
    }
    // A bank to bank C: headers for presets 256 on, each keeping its word count.
    {
        Device d;
        // Banks count from zero, so 2 is bank C and its first preset is 2 * 128 = 256.
        dialogs.chosenBank = 2;
        const auto file = PresetFile (3, 17, 0, 777);
        ASSERT_EQ (d.Validate (file), twDevice::FT_PRESET_BANK);
        SEND_REQUEST r;
        ASSERT_TRUE (d.device.ConfirmSendFile ("bank.syx", Block (file), r));
        // Exactly one, which also shows that the single preset of the block above went out without
        // a bank dialog.
        ASSERT_EQ (dialogs.bankDialogs.size(), 1u);
        EXPECT_EQ (dialogs.bankDialogs[0].warning,
                   "Warning!\n\nIf you continue, you will permanently overwrite 3 presets in your TK7.");
        EXPECT_EQ (dialogs.bankDialogs[0].banks[2], "Bank C (Presets 256 - 383)");
        EXPECT_EQ (r.data.getSize(), file.size());
        int n = 256;
        for (const auto& m : Messages (r.data.getData(), r.data.getSize()))
        {
            PRESET_HEADER h;
            if (m[5] != PresetHeaderFunction)
                continue;
            ASSERT_TRUE (ParsePresetHeader (m.data(), (int) m.size(), h));
            // Bank and slot are put together to one running number: bank 2, slot 0 gives 256, and
            // the three headers must give 256, 257 and 258 in file order.
            EXPECT_EQ (h.bank * 128 + h.slot, n++);
            EXPECT_EQ (h.wordCount, 777);
            EXPECT_TRUE (SysExChecksumMatches (m.data(), (int) m.size()));
        }
        // Had the loop met no header, none of its checks would have run. The final count proves
        // that three were seen.
        EXPECT_EQ (n, 259);
    }
    // Declined: nothing to send.
    {
        Device d;
        dialogs.confirm = false;
        const auto file = PresetFile (2);
        d.Validate (file);
        SEND_REQUEST r;
        EXPECT_FALSE (d.device.ConfirmSendFile ("bank.syx", Block (file), r));
        EXPECT_TRUE (r.data.isEmpty());
        // Put back for the blocks below, which use the same dialogs and expect a yes.
        dialogs.confirm = true;
    }
    // Foot-controller firmware: every message readdressed to the unit with a
    // valid checksum, behind the unanswered lead 04 04 00 00.
    {
        Device d;
        // Built for address 3 while the unit is model 17, so a file passed on unchanged would fail
        // the checks below.
        const auto file = tk7sim::BuildFootControllerFile (3, tk7sim::MakeImage (600, 9));
        ASSERT_EQ (d.Validate (file), twDevice::FT_FOOT_CONTROLLER_FIRMWARE);
        SEND_REQUEST r;
        ASSERT_TRUE (d.device.ConfirmSendFile ("fc.syx", Block (file), r));
        const auto sent = Messages (r.data.getData(), r.data.getSize());
        // Readdressing may change bytes but must neither drop, add nor join messages.
        ASSERT_EQ (sent.size(), Messages (file.data(), file.size()).size());
        for (const auto& m : sent)
        {
            EXPECT_EQ (m[4], 17);
            EXPECT_TRUE (SysExChecksumMatches (m.data(), (int) m.size()));
        }
        // The raw data of the lead runs from F0 to F7, so the comparison covers its framing, model
        // and checksum as well as the four payload bytes.
        const Bytes lead (r.leadMessage.getRawData(), r.leadMessage.getRawData() + r.leadMessage.getRawDataSize());
        EXPECT_EQ (lead, tk7sim::Frame (17, 0x04, { 0x04, 0x04, 0x00, 0x00 }));
        EXPECT_FALSE (r.leadExpectsReply);
        EXPECT_EQ (r.leadWaitMs, 3000);
    }
    // Firmware goes unchanged, with the end message's long time-out.
    {
        Device d;
        const auto file = tk7sim::BuildUpdateImageFile (17, 0x7D, 13, 0, tk7sim::MakeImage (600, 2));
        d.Validate (file);
        SEND_REQUEST r;
        ASSERT_TRUE (d.device.ConfirmSendFile ("fw.syx", Block (file), r));
        // Compared as whole blocks: in contrast to the foot-controller file, not one byte may
        // differ.
        EXPECT_EQ (Block (file), r.data);
        EXPECT_EQ (r.timeouts, juce::Array<juce::int64> ({ (juce::int64) 120000 << 32 | 0x7F }));
    }
}

TEST (TK7DeviceConfirmation, CabsGoWhereTheWarningSays)
{
    ScriptedSendDialogs dialogs;
    // A single cab to user slot 7 is addressed as 2048 + 6.
    {
        Device d;
        const auto file = CabFile (1);
        ASSERT_EQ (d.Validate (file), twDevice::FT_CAB);
        SEND_REQUEST r;
        ASSERT_TRUE (d.device.ConfirmSendFile ("cab.syx", Block (file), r));
        int number = 0, size = 0;
        const auto sent = Messages (r.data.getData(), r.data.getSize());
        ASSERT_FALSE (sent.empty());
        // The converted cab's header comes first. The player's slot 7 counts from one and the
        // number on the wire from zero, hence 2048 + 6 = 2054.
        ASSERT_TRUE (ParseCabHeader (juce::MidiMessage (sent[0].data(), (int) sent[0].size()), number, size));
        EXPECT_EQ (number, 2048 + 6);
    }
    // A cab that cannot be converted says so and sends nothing.
    {
        Device d;
        auto file = CabFile (1);
        file.resize (40); // the header alone, then nothing
        file.push_back (0xF7);
        // The kind is settled by the header, so the stump still counts as a cab. That its data is
        // absent comes out when ConfirmSendFile converts it.
        ASSERT_EQ (d.Validate (file), twDevice::FT_CAB);
        SEND_REQUEST r;
        EXPECT_FALSE (d.device.ConfirmSendFile ("cab.syx", Block (file), r));
        EXPECT_TRUE (r.data.isEmpty());
        ASSERT_EQ (dialogs.messages.size(), 1);
        EXPECT_TRUE (dialogs.messages[0].startsWith ("The cab could not be converted for the TK7."));
    }
    // A bank of five cabs with bytes before the first header, on a unit of
    // three user slots: the warning promises three, three go, to slots 0-2.
    {
        Device d (12, 0, 3);
        // A complete message of function 0x20, which is no cab. The conversion has to find the
        // first cab header behind it and cannot count on one at offset 0.
        Bytes file { 0xF0, 0x00, 0x01, 0x74, 17, 0x20, 0x00, 0x00, 0xF7 };
        Append (file, CabFile (5));
        ASSERT_EQ (d.Validate (file), twDevice::FT_CAB_BANK);
        SEND_REQUEST r;
        ASSERT_TRUE (d.device.ConfirmSendFile ("cabs.syx", Block (file), r));
        // The smaller of the cabs in the file and the slots of the unit: five against three gives
        // three. A warning that said five would promise more than is sent.
        EXPECT_TRUE (dialogs.bankDialogs.back().warning.contains ("overwrite 3 cabs"));
        std::vector<int> numbers;
        for (const auto& m : Messages (r.data.getData(), r.data.getSize()))
        {
            int number = 0, size = 0;
            // The function byte is tested first, so the parser sees header messages alone and the
            // cab data between them is passed over.
            if (m[5] == CabHeaderFunction && ParseCabHeader (juce::MidiMessage (m.data(), (int) m.size()), number, size))
                numbers.push_back (number);
        }
        // The five headers in the file are alike, so these rising numbers come from the device.
        // The last two cabs are left out and do not wrap round to slot 0.
        EXPECT_EQ (numbers, (std::vector<int> { 2048, 2049, 2050 }));
        EXPECT_EQ (dialogs.messages.size(), 1); // only the earlier cab's, no conversion failure here
    }
}

// The texts depend on the kind last validated, so this test switches from a preset to firmware on
// one device and asks again.
TEST (TK7DeviceTexts, EndsAndCodes)
{
    Device d;
    // Set before Validate on purpose or not, the name must survive the validation, as the complete
    // text below shows it.
    d.device.SetTransferDetail ("bank.syx");
    d.Validate (PresetFile (1));
    juce::String text;
    ASSERT_TRUE (d.device.GetCompleteText (text));
    // The [[...]] and {{...}} marks are part of the returned string; the device does not resolve
    // them.
    EXPECT_EQ (text, "[[heading]]TRANSFER COMPLETE\n\n{{The file was sent successfully}}\nbank.syx\n\n[[action]]"
                     "Save the preset on your TK7 if you want to keep it.");
    ASSERT_TRUE (d.device.GetCancelledText (text));
    EXPECT_EQ (text, "[[heading]]TRANSFER CANCELLED");

    d.Validate (tk7sim::BuildUpdateImageFile (17, 0x7D, 13, 0, tk7sim::MakeImage (600, 2)));
    // A value of its own shows that a false return leaves the caller's text alone. After firmware
    // there is no complete text; the install text takes its place.
    juce::String untouched = "x";
    EXPECT_FALSE (d.device.GetCompleteText (untouched));
    EXPECT_EQ (untouched, "x");
    d.device.GetInstallText (text);
    EXPECT_TRUE (text.endsWith ("When your TK7 shows UPDATE COMPLETE,\nfollow the on-screen instructions."));
    ASSERT_TRUE (d.device.GetCancelledText (text));
    // The same call gave a bare heading for the preset. A broken-off update adds what the player
    // has to do.
    EXPECT_TRUE (text.endsWith ("[[action]]Reboot your TK7 before trying the update again."));

    EXPECT_EQ (d.device.GetResultText (26), "Command not supported");
    EXPECT_EQ (d.device.GetResultText (19), "Bad image checksum");
    // A code without a text of its own falls back to one that shows the number, and a negative
    // code is handled the same way.
    EXPECT_EQ (d.device.GetResultText (31), "Unkown error 31");
    EXPECT_EQ (d.device.GetResultText (-1), "Unkown error -1");
}

TEST (TK7DeviceInfo, CabBankNameFollowsTheUnitsSlotCount)
{
    // Both units report 512 slots and differ in the minor firmware number alone: 11 with minor 1
    // is named by its 512, 11 with minor 0 as 1-1024.
    for (auto [minor, expected] : { std::pair { 0, "User Bank (1-1024)" }, std::pair { 1, "User Bank (1-512)" } })
    {
        TK7Device device;
        device.SetDeviceInfo (17, Firmware (11, minor), Slots (512));
        EXPECT_EQ (device.GetCabBankFileNames(), juce::StringArray (expected));
    }
}

TEST (TK7DeviceConfirmation, ACabBankWithNowhereToGoSaysNothingIsSent)
{
    // A cab bank the unit has no user slot for, or whose cabs all fail to
    // convert: the player hears why, and no request goes out.
    auto unconvertible = CabFile (2);
    {
        // Both cabs cut after their headers.
        const auto one = CabFile (1);
        // Forty bytes keep the header and lose the cab data, and the F7 closes the message again.
        // Two of these make a file that still validates as a cab bank, so the failure is left to
        // the conversion.
        Bytes cut (one.begin(), one.begin() + 40);
        cut.push_back (0xF7);
        unconvertible = cut;
        Append (unconvertible, cut);
    }
    const struct
    {
        const char* what;
        bool systemInfoKnown;
        int userSlots;
        Bytes file;
        const char* said;
        // Tells when the refusal comes. Without a slot there is nothing to ask and no bank dialog
        // opens; a failed conversion is found after the player has chosen a bank and confirmed.
        bool bankAsked;
    } cases[] = {
        { "a unit reporting no user cab slots", true, 0, CabFile (3), "Nothing to send.", false },
        { "a unit whose slot count is unknown", false, 0, CabFile (3), "Nothing to send.", false },
        { "cabs that cannot be converted", true, 1024, unconvertible, "Nothing was sent.", true },
    };
    for (const auto& c : cases)
    {
        // New dialogs for each case, since the checks below count what was recorded from zero.
        ScriptedSendDialogs dialogs;
        TK7Device device;
        device.SetDeviceInfo (17, Firmware (12, 0), c.systemInfoKnown ? Slots (c.userSlots) : SYSTEM_INFO {});
        juce::String message;
        ASSERT_EQ (device.ValidateFile (Block (c.file), message), twDevice::FT_CAB_BANK) << c.what;
        SEND_REQUEST r;
        EXPECT_FALSE (device.ConfirmSendFile ("cabs.syx", Block (c.file), r)) << c.what;
        EXPECT_TRUE (r.data.isEmpty()) << c.what;
        ASSERT_EQ (dialogs.messages.size(), 1) << c.what;
        EXPECT_TRUE (dialogs.messages[0].contains (c.said)) << c.what << ": " << dialogs.messages[0];
        EXPECT_EQ (dialogs.bankDialogs.size(), c.bankAsked ? 1u : 0u) << c.what;
    }
}
