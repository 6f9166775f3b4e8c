// The manager thread's item loop and its write jobs (presets, user cabs, NAM
// models) against the simulated unit on its loopback port.
#include "ManageTestSupport.h"

#include "device/IrNamConversion.h"
#include "media/NamSysex.h"
#include "support/FamilyPresets.h"
#include "support/InstalledIrNamConversion.h"

using namespace managetest;

namespace
{
using Request = std::array<uint32_t, 4>;

// Gives the encoded bytes of a preset whose only varying part is its name. The tests wrap the
// result in a dump for the job, then compare the same bytes with what the unit stored, so two
// calls with one name must give equal blocks.
std::vector<uint8_t> PresetBlock (const std::string& name)
{
    auto p = tk7test::FamilyPreset (17, name, 327);
    p.grid[0] = tk7test::Cell (58);
    return tk7sim::EncodeSimPreset (p);
}

// Splits 16-bit words into bytes, low byte first, so that 0x1234 becomes 0x34, 0x12. This puts the
// unit's stored preset words in the form PresetBlock returns, and the two can be compared
// directly.
std::vector<uint8_t> WordBytes (const std::vector<uint16_t>& words)
{
    std::vector<uint8_t> b;
    for (auto w : words)
        b.push_back ((uint8_t) w), b.push_back ((uint8_t) (w >> 8));
    return b;
}

// Makes a writable cab image carrying the given name. The samples come from the same synthetic cab
// whatever slot the test aims at; the destination is set by the item's location, not by this
// block.
juce::MemoryBlock CabBlock (const std::string& name)
{
    auto words = tk7sim::SyntheticCab (CabIdOf (CabBankUser, 0));
    tk7sim::SetCabHeaderName (words, name);
    // MemoryBlock takes its size in bytes, hence four for each word. It copies the data, so the
    // local vector may go out of scope.
    return juce::MemoryBlock (words.data(), words.size() * 4);
}

// Builds a model and returns its sysex messages joined into one stream. Callers here leave bank
// and slot at 0, so a model that turns up in another slot shows that the item's location decided
// where it went.
juce::MemoryBlock NamStream (const juce::String& name, int bank = 0, int slot = 0)
{
    auto model = std::make_unique<NAM_MODEL>();
    // JUCE counts the terminating zero in this limit, so at most 30 bytes of text are copied.
    name.copyToUTF8 (model->metadata.texts[0], 31);
    for (int i = 0; i < NAM_MODEL::smallWeightCount; ++i)
        model->smallWeights[i] = (float) i * 0.001f;
    model->valid = 1;
    juce::OwnedArray<juce::MemoryBlock> messages;
    BuildNamSysex (*model, (uint8_t) bank, (uint16_t) slot, tk7sim::unitModel, messages);
    juce::MemoryBlock stream;
    // The messages are appended in order with nothing between them; the job gets one block and has
    // to find the message borders itself.
    for (auto* m : messages)
        stream.append (m->getData(), m->getSize());
    return stream;
}

// Reads a name back out of a stored NAM block, which packs four characters into each 32-bit word,
// low byte first. It ends at the first zero or after 31 characters, so a name that fills the field
// needs no terminator.
std::string NamBlockName (const std::vector<uint32_t>& words)
{
    std::string name;
    for (size_t i = 0; i < 31; ++i)
    {
        // Character 6, for example, is in words[1] and is shifted down by 16 bits.
        const auto c = (char) ((words[i / 4] >> (8 * (i % 4))) & 0xFF);
        if (c == 0)
            break;
        name.push_back (c);
    }
    return name;
}

/** The edited model's thread, which tells when the job found itself paused:
    its own look at the pause flag, from the job, answered "paused". */
class HeldThread : public TK7KorManageThread
{
public:
    using TK7KorManageThread::TK7KorManageThread;

    // Passes the base class's answer on unchanged, so the job behaves as it would without this
    // override.
    bool IsPaused() const override
    {
        const bool paused = TK7KorManageThread::IsPaused();
        // The flag can also be read from the test's thread. Signalling there would report the job
        // as held while it was still working, so only a look from the job's own thread counts.
        if (paused && juce::Thread::getCurrentThread() == this)
            held.signal();
        return paused;
    }

    /** True once the job has looked at the pause flag and found it set, within the limit. */
    bool WaitUntilHeld (int limitMs = 5000) { return held.wait (limitMs); }

    // Mutable because the const IsPaused signals it. As it stays set, a wait that begins after the
    // job was held returns at once; it also means that only the first hold can be waited for
    // unless the event is reset.
    mutable juce::WaitableEvent held { true }; // stays set once signalled, until reset
};

class ManageLoop : public ManageFixture
{
protected:
    /** A thread for the job that tells when it is held by a pause. */
    HeldThread& MakeHeld (int32_t job)
    {
        // Takes the place of the fixture's Make when a test needs to know that the job is held.
        // The fixture's thread member owns the object, so the returned reference lasts until that
        // member is replaced.
        auto made = std::make_unique<HeldThread> (ThreadContext(), UnitIdentity());
        // Taken before the move, which leaves made empty.
        auto& held = *made;
        thread = std::move (made);
        thread->m_requestTimeoutMs = 300;
        thread->m_longRequestTimeoutMs = 1500;
        thread->SetJobNumber (job);
        return held;
    }

    /** The user bank's slots are known by the names "User 0" to "User 15". */
    void NameUserCabSlots()
    {
        // The names count from 0 while the progress texts count from 1: slot 5 is "User 5" here
        // but "U:0006" in the text.
        for (int n = 0; n < 16; ++n)
        {
            effects.AddParamValueName (62, 0xFFF3, "User " + juce::String (n));
            effects.AddCabinetParamValue (0xFFF3, 0);
        }
    }
    /** The job pauses as the unit names a written cab. */
    void PauseAtCabNameRead()
    {
        // The hook stays installed and pauses at each later cab name read too, so a job resumed
        // with more cabs to write would be held again. It looks up the thread member when it runs,
        // so the thread may be made before or after this call.
        unit.WithState ([this] (tk7sim::UnitState& s) {
            s.afterGeneric = [this] (const tk7sim::Generic& q) {
                if (q.subFunction == GENERIC_GET_CAB_NAME)
                    thread->SetPaused (true);
            };
        });
    }
};
} // namespace

//==============================================================================
TEST_F (ManageLoop, AThreadWithoutATransportRunsNothing)
{
    DeviceThreadContext context;
    context.deviceManager = dm.get();
    thread = std::make_unique<KorManageThread> (context, UnitIdentity());
    thread->SetJobNumber (MANAGE_JOB_WRITE_PRESETS);
    thread->AddItem (0, 5, juce::MemoryBlock (10, true), true, "X");
    Run();
    // Values GetProgress would not give here, so the checks prove that it writes both outputs even
    // when the job did nothing.
    double fraction = -1.0;
    juce::String text = "unchanged";
    thread->GetProgress (fraction, text);
    EXPECT_EQ (fraction, 0.0);
    EXPECT_TRUE (text.isEmpty());
    EXPECT_EQ (DoneFlags(), std::vector<bool> { false });
    // A missing transport has its own result, distinct from the JOB_RESULT_FAILED of a job whose
    // items failed.
    EXPECT_EQ (thread->GetJobResult(), JOB_RESULT_NO_TRANSPORT);
    EXPECT_TRUE (Requests().empty());
}

TEST_F (ManageLoop, AStopWhilePausedEndsTheJobAndTheItemsCannotChangeWhileItRuns)
{
    auto& held = MakeHeld (MANAGE_JOB_EXPORT_PRESETS);
    thread->AddLocation (0, 3);
    thread->AddLocation (1, 4);
    // Paused before the start, so the job cannot reach its first item in the time the test needs
    // to try its changes.
    thread->SetPaused (true);
    ASSERT_TRUE (thread->Start());

    // Both calls are ignored while the job runs: the count stays at 2, neither growing to 3 nor
    // falling to 0.
    thread->AddLocation (2, 5);
    thread->ClearItems();
    EXPECT_EQ (thread->GetItemCount(), 2);
    EXPECT_EQ (thread->GetItem (0), nullptr); // the items are the job's while it runs
    // Held before its first item: nothing has been asked of the unit.
    ASSERT_TRUE (held.WaitUntilHeld());
    EXPECT_TRUE (thread->isThreadRunning());
    EXPECT_EQ (unit.ReceivedCount (0x03), 0);

    // No resume comes first. A stop must wake a paused job by itself, or the wait below would run
    // out.
    thread->Stop();
    ASSERT_TRUE (Ends (*thread, 2000));
    EXPECT_EQ (DoneFlags(), (std::vector<bool> { false, false }));
    EXPECT_EQ (unit.ReceivedCount (0x03), 0);
    EXPECT_EQ (thread->GetJobResult(), JOB_RESULT_STOPPED);
}

TEST_F (ManageLoop, AStopEndsTheJobAfterTheRequestInHand)
{
    Make (MANAGE_JOB_UPDATE_AMP_CHANNELS);
    // Replaces the timeout Make left, and has to be set before the start. With the unit silent,
    // the job stays in its first request long enough for the stop to arrive there.
    thread->m_requestTimeoutMs = 1000;
    // The unit leaves one preset change unanswered.
    State ([] (tk7sim::UnitState& s) { s.silentNext[GENERIC_PRESET_CHANGE] = 1; });
    thread->AddLocation (0, 3);
    thread->AddLocation (1, 4);
    ASSERT_TRUE (thread->Start());
    // Stopping before the request had reached the unit could end the job with none sent, and the
    // count of one below would fail.
    ASSERT_TRUE (Eventually ([this] { return Requests().size() == 1; }));

    thread->Stop();
    // The request in hand is not cut short, so this limit has to be longer than the 1000 ms
    // request timeout.
    ASSERT_TRUE (Ends (*thread, 5000));
    EXPECT_EQ (Requests().size(), 1u); // the second preset is never asked for
    EXPECT_EQ (DoneFlags(), (std::vector<bool> { false, false }));
    EXPECT_EQ (thread->GetJobResult(), JOB_RESULT_STOPPED);
}

TEST_F (ManageLoop, ThePauseAfterTheCabJobsLastItemHoldsTheEndUntilResumed)
{
    // Has to outlive the job that uses it, so it is declared first and kept to the end of the
    // test.
    tk7test::InstalledIrNamConversion conversion;
    auto& held = MakeHeld (MANAGE_JOB_WRITE_CABS);
    thread->AddItem (0, CabIdOf (CabBankUser, 5), CabBlock ("Paused Cab"), false, {});
    // Paused as the unit names the written cab: the last step of the last item.
    PauseAtCabNameRead();
    ASSERT_TRUE (thread->Start());
    // The pause is set during the item's name read, yet the item still completes. The job looks at
    // the flag again afterwards, and that look is what WaitUntilHeld reports.
    ASSERT_TRUE (Eventually ([this] { return thread->IsItemDone (0); }));
    ASSERT_TRUE (held.WaitUntilHeld());
    EXPECT_TRUE (thread->isThreadRunning());
    EXPECT_EQ (thread->GetJobResult(), JOB_RESULT_NONE); // the end waits for the resume

    thread->SetPaused (false);
    EXPECT_TRUE (Ends (*thread, 2000));
}

TEST_F (ManageLoop, AModelWithoutGenericSubFunctionsGetsZeroInEveryRequest)
{
    DEVICE_INFO other = UnitIdentity();
    other.modelId = 20;
    // The simulated unit and the identity given to the thread are changed together, so both sides
    // speak of model 20.
    State ([] (tk7sim::UnitState& s) { s.model = 20; });
    Make (MANAGE_JOB_UPDATE_AMP_CHANNELS, other);
    thread->AddLocation (0, 3);
    Run();
    // Without this, the loop below would pass on an empty log.
    ASSERT_FALSE (Requests().empty());
    for (auto& r : Requests())
        EXPECT_EQ (r[0], 0u);
    // Requests went out, but with 0 in place of the sub-function the item does not count as done.
    EXPECT_EQ (DoneFlags(), std::vector<bool> { false });
}

TEST_F (ManageLoop, AnUnknownJobAndTheFamilysSoftResetDoNothing)
{
    // A new thread is made for each job number, while the unit's log runs on across all three; the
    // single check after the loop therefore covers them all.
    for (const int32_t job : { 0, 10, (int32_t) MANAGE_JOB_SOFT_RESET_AMP_CHANNELS })
    {
        DeviceThreadContext context;
        context.transport = transport.get();
        thread = std::make_unique<KorManageThread> (context, UnitIdentity());
        thread->SetJobNumber (job);
        thread->AddLocation (0, 1);
        Run();
        EXPECT_EQ (DoneFlags(), std::vector<bool> { false }) << job;
    }
    EXPECT_TRUE (Requests().empty());
}

//==============================================================================
TEST_F (ManageLoop, PresetsAreWrittenRenamedStoredAndNamedInOrder)
{
    // Gives the list eight placeholder names, "P0" to "P7", so the later lookups show which
    // entries were replaced.
    for (int n = 0; n < 8; ++n)
        effects.AddParamValueName (1, 0xFFFF, "P" + juce::String (n));
    // Shifts only the number shown: preset 5 reads "Writing preset 6", while the requests still
    // carry 5.
    config.m_presetNumberOffset = 1;
    const auto crunch = PresetBlock ("Crunch");
    const auto lead = PresetBlock ("Lead");
    Make (MANAGE_JOB_WRITE_PRESETS);
    // The three items cover a dump with a rename, a rename with no dump, and a dump whose new name
    // must be ignored because its rename flag is false.
    thread->AddItem (0, 5, tk7test::DumpOf (crunch, 17, 0, 9), true, juce::String::fromUTF8 ("Crunch \xc3\xa9"));
    thread->AddItem (1, 6, {}, true, "Renamed Only");
    thread->AddItem (2, 7, tk7test::DumpOf (lead, 17, 0, 9), false, "ignored");
    WatchProgress();
    Run();

    EXPECT_EQ (DoneFlags(), (std::vector<bool> { true, true, true }));
    // The requests run 39 (preset change), 40 (rename), 38 (store) and 42, which follows a
    // successful store. The third item has no rename, so its group lacks 40 and the total is 4 + 4
    // + 3 = 11.
    const std::vector<uint32_t> order { 39, 40, 38, 42, 39, 40, 38, 42, 39, 38, 42 };
    EXPECT_EQ (SubFunctions(), order);
    const auto requests = Requests();
    // Index 1 is the rename and is left out; its data is checked below instead.
    for (size_t i : { 0u, 2u, 3u })
        EXPECT_EQ (requests[i][3], 5u) << i;
    // Index 8 is the first request of the third item, after two groups of four.
    EXPECT_EQ (requests[8][3], 7u);

    State ([&] (tk7sim::UnitState& s) {
        const auto& named = s.genericLog[1].data;
        // The name is padded with spaces to 32 characters, here 8 + 24. The accented letter is
        // U+00E9, and 0xE9 without its top bit is 0x69, "i". One character comes out, not one for
        // each of its two UTF-8 bytes.
        EXPECT_EQ (std::string (named.begin(), named.end()), "Crunch i" + std::string (24, ' '));
        EXPECT_EQ (WordBytes (s.presetData[5]), crunch);
        EXPECT_EQ (WordBytes (s.presetData[7]), lead);
        // Preset 6 is missing because its item had no dump: it was renamed and stored without new
        // data.
        EXPECT_EQ (s.writtenPresets, (std::vector<int> { 5, 7 }));
        EXPECT_EQ (s.presetNames[5], "Crunch i");
        EXPECT_EQ (s.presetNames[6], "Renamed Only");
        EXPECT_EQ (s.presetNames[7], "Lead");
    });

    // The preset-name list takes the names the unit reports.
    auto* names = effects.FindParamDefinition (1, 0xFFFF);
    ASSERT_NE (names, nullptr);
    juce::String listed;
    ASSERT_TRUE (names->GetValueName (5, listed));
    EXPECT_EQ (listed, "Crunch i");
    ASSERT_TRUE (names->GetValueName (7, listed));
    EXPECT_EQ (listed, "Lead");

    // Texts and fractions: six steps per item, the shown number one up.
    ASSERT_EQ (seen_.size(), order.size());
    EXPECT_EQ (seen_[0].text, "Writing preset 6");
    EXPECT_DOUBLE_EQ (seen_[0].fraction, 1.0 / 18.0);   // the dump aimed at the edit buffer
    EXPECT_DOUBLE_EQ (seen_[2].fraction, 4.0 / 18.0);   // renamed
    EXPECT_EQ (seen_[8].text, "Writing preset 8");
    // The third item's first request: twelve steps of the two earlier items plus one of its own.
    EXPECT_DOUBLE_EQ (seen_[8].fraction, 13.0 / 18.0);
    double fraction = 0;
    juce::String text;
    thread->GetProgress (fraction, text);
    EXPECT_DOUBLE_EQ (fraction, 1.0);
}

TEST_F (ManageLoop, APresetFailsWhenAStepThatCountsFails)
{
    struct Case
    {
        const char* what;
        std::function<void (tk7sim::UnitState&)> fault;
        int model;                       // of the dump
        std::vector<uint32_t> requests;  // what the unit then receives
        bool stored;
    };
    // The request lists show how far an item gets, since the first failed step ends it. A refused
    // stream still shows 39 because the preset change has gone out by then, and a refused store is
    // never followed by 42.
    const Case cases[] = {
        { "the store is refused", [] (auto& s) { s.failNext[GENERIC_PRESET_SAVE] = 1; }, 17, { 39, 40, 38 }, false },
        { "the store does not come", [] (auto& s) { s.silentNext[GENERIC_PRESET_SAVE] = 1; }, 17, { 39, 40, 38 }, false },
        { "the preset change fails", [] (auto& s) { s.failNext[GENERIC_PRESET_CHANGE] = 1; }, 17, { 39 }, false },
        { "the stream is refused", [] (auto& s) { s.streamResult = 0x26; }, 17, { 39 }, false },
        { "a model the unit does not take", [] (auto&) {}, 5, {}, false },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        State ([&] (tk7sim::UnitState& s) {
            // Faults, logs and stored presets would otherwise carry over between cases. Logging is
            // part of the state that is reset, so it must be switched on again before the fault is
            // set.
            s = tk7sim::UnitState();
            s.logGeneric = true;
            c.fault (s);
        });
        auto block = PresetBlock ("Refused");
        auto dump = tk7test::DumpOf (block, 17, 0, 9);
        // Byte 4 of the dump holds the model. The dump is built for model 17 and patched here, so
        // in the last case nothing but the model is wrong.
        static_cast<juce::uint8*> (dump.getData())[4] = (juce::uint8) c.model;
        Make (MANAGE_JOB_WRITE_PRESETS);
        thread->AddItem (0, 4, dump, true, "Refused");
        Run();
        EXPECT_EQ (DoneFlags(), std::vector<bool> { false });
        EXPECT_EQ (thread->GetJobResult(), JOB_RESULT_FAILED);
        EXPECT_EQ (SubFunctions(), c.requests);
        State ([&] (tk7sim::UnitState& s) {
            EXPECT_EQ (s.writtenPresets.empty(), ! c.stored);
            // The wrong model is found before anything is sent: neither a request nor a stream
            // reaches the unit.
            if (c.model != 17)
            {
                EXPECT_TRUE (s.streamLog.empty());
            }
        });
    }
}

//==============================================================================
TEST_F (ManageLoop, CabsAreWrittenAndTheirNamesReadBack)
{
    tk7test::InstalledIrNamConversion conversion;
    NameUserCabSlots();
    Make (MANAGE_JOB_WRITE_CABS);
    thread->AddItem (0, CabIdOf (CabBankUser, 5), CabBlock ("Green 412"), false, {});
    thread->AddItem (1, CabIdOf (CabBankScratchpad, 2), CabBlock ("Pad Room"), false, {});
    WatchProgress();
    Run();

    EXPECT_EQ (DoneFlags(), (std::vector<bool> { true, true }));
    // The last word is the cab's id: 2048 + 5 for the user slot and 4096 + 2 for the scratchpad
    // slot. Each cab causes one request, the name read that follows its write.
    EXPECT_EQ (Requests(), (std::vector<Request> { { 75, 0, 0, 2053 }, { 75, 0, 0, 4098 } }));
    ASSERT_EQ (seen_.size(), 2u);
    EXPECT_EQ (seen_[0].text, "Writing cab U:0006");
    // Two cabs of three steps make six. The name read comes when two steps of the first cab are
    // behind it.
    EXPECT_DOUBLE_EQ (seen_[0].fraction, 2.0 / 6.0);
    EXPECT_EQ (seen_[1].text, "Writing cab S:0003");
    State ([&] (tk7sim::UnitState& s) {
        const auto block = CabBlock ("Green 412");
        ASSERT_EQ (s.cabData.count (2053), 1u);
        EXPECT_EQ (std::memcmp (s.cabData[2053].data(), block.getData(), block.getSize()), 0);
    });
    juce::String name;
    int32_t format = -1;
    ASSERT_TRUE (dm->GetCabName (CabBankUser, 5, name, format));
    EXPECT_EQ (name.trim(), "Green 412");
}

TEST_F (ManageLoop, ACabNotYetWrittenKeepsItsSlotNameThroughAPauseAndAStop)
{
    // The next cab's stream is made ready while the unit names the one just
    // written; its slot's name follows only once it is written.
    tk7test::InstalledIrNamConversion conversion;
    NameUserCabSlots();
    auto& held = MakeHeld (MANAGE_JOB_WRITE_CABS);
    thread->AddItem (0, CabIdOf (CabBankUser, 5), CabBlock ("Green 412"), false, {});
    thread->AddItem (1, CabIdOf (CabBankUser, 6), CabBlock ("Blue 212"), false, {});
    const auto slotName = [this] (int slot) {
        juce::String name;
        int32_t format = -1;
        dm->GetCabName (CabBankUser, slot, name, format);
        return name.trim();
    };
    // Read after the slots were named and before the start, so it is the name that has to survive.
    const auto before = slotName (6);
    PauseAtCabNameRead();
    ASSERT_TRUE (thread->Start());
    ASSERT_TRUE (Eventually ([this] { return thread->IsItemDone (0); }));
    // The first cab is finished and the second not begun, which is the only moment at which a name
    // set too early could be seen.
    ASSERT_TRUE (held.WaitUntilHeld()); // paused after the first cab
    EXPECT_EQ (slotName (6), before);
    State ([] (tk7sim::UnitState& s) { EXPECT_EQ (s.cabData.count (CabIdOf (CabBankUser, 6)), 0u); });

    thread->Stop();
    ASSERT_TRUE (Ends (*thread, 2000));
    EXPECT_EQ (DoneFlags(), (std::vector<bool> { true, false }));
    EXPECT_EQ (slotName (5), "Green 412");
    EXPECT_EQ (slotName (6), before);
    // Guards the comparisons above: they would prove nothing if the slot had carried the new name
    // from the start.
    EXPECT_NE (before, "Blue 212");
    State ([] (tk7sim::UnitState& s) { EXPECT_EQ (s.cabData.count (CabIdOf (CabBankUser, 6)), 0u); });
}

TEST_F (ManageLoop, AFullLengthCabGoesOutInTheBankedForm)
{
    tk7test::InstalledIrNamConversion conversion;
    std::vector<uint32_t> words (65536, 0);
    // The first eight words are the header and are left alone. The rest is a decay that falls to
    // about 0.37 at word 3000, so the words differ along the block and a misplaced part would show
    // in the comparison.
    for (size_t i = 8; i < words.size(); ++i)
        words[i] = tk7sim::FloatBits (std::exp (-(float) i / 3000.0f));
    tk7sim::SetCabHeaderName (words, "Long Room");
    // Replaces only the top byte of the last header word and keeps the lower three as they stand
    // after the name was set.
    words[7] = (words[7] & 0x00FFFFFFu) | (0xB0u << 24);
    Make (MANAGE_JOB_WRITE_CABS);
    thread->AddItem (0, CabIdOf (CabBankUser, 3), juce::MemoryBlock (words.data(), words.size() * 4), false, {});
    Run();

    EXPECT_EQ (DoneFlags(), std::vector<bool> { true });
    // The whole cab arrives as one 0x5A message, and 0x7A is not used at all.
    EXPECT_EQ (unit.ReceivedCount (0x5A), 1);
    EXPECT_EQ (unit.ReceivedCount (0x7A), 0);
    State ([&] (tk7sim::UnitState& s) { EXPECT_EQ (s.cabData[CabIdOf (CabBankUser, 3)], words); });
}

TEST_F (ManageLoop, ACabTheDeviceManagerRefusesSendsNothing)
{
    tk7test::InstalledIrNamConversion conversion;
    Make (MANAGE_JOB_WRITE_CABS);
    thread->AddItem (0, CabIdOf (CabBankUser, 1), {}, false, {});                        // no data
    thread->AddItem (1, CabIdOf (CabBankUser, 2), juce::MemoryBlock (100, true), false, {}); // too short
    thread->AddItem (2, CabIdOf (CabBankFactory1, 3), CabBlock ("Factory"), false, {});   // not writable
    thread->AddItem (3, CabIdOf (CabBankUser, 4), CabBlock ("Fine"), false, {});
    Run();
    // A refused item does not end the job: the fourth cab is still written. One failure is enough
    // to make the overall result JOB_RESULT_FAILED.
    EXPECT_EQ (DoneFlags(), (std::vector<bool> { false, false, false, true }));
    EXPECT_EQ (thread->GetJobResult(), JOB_RESULT_FAILED);
    // The one name read belongs to the cab that was written; the refused ones cause no request.
    EXPECT_EQ (SubFunctions(), std::vector<uint32_t> { 75 });
    State ([] (tk7sim::UnitState& s) { EXPECT_EQ (s.cabData.size(), 1u); });
}

//==============================================================================
TEST_F (ManageLoop, NamModelsAreWrittenWithTheirNewNames)
{
    tk7test::InstalledIrNamConversion conversion;
    // Gives the list entries 0 and 1 only. Of the locations written here, 1 lies inside it, while
    // 1030 and 1031 lie beyond its end and must still be written.
    dm->namModels.resize (2);
    struct Case
    {
        int32_t location;
        bool rename;
        const char* name;     // UTF-8
        const char* stored;   // the name the unit keeps
        const char* text;
    };
    // The names cover a character that is replaced by a single "?" although it takes two UTF-8
    // bytes, a name cut to 31 characters, and a false rename flag that keeps the stream's own
    // name.
    const Case cases[] = {
        { 1030, true, "Cr\xc3\xa8me Amp", "Cr?me Amp", "Writing NAM model 1031" },
        { 1, true, "A name of forty characters, much too long", "A name of forty characters, muc", "Writing NAM model 2" },
        { 1031, false, "ignored", "Original", "Writing NAM model 1032" },
    };
    Make (MANAGE_JOB_WRITE_NAM_MODELS);
    // All the streams are built for bank 0, slot 0, so the three models can end up apart only
    // through their items' locations.
    for (auto& c : cases)
        thread->AddItem (0, c.location, NamStream ("Original"), c.rename, juce::String::fromUTF8 (c.name));
    thread->AddItem (1, 2, juce::MemoryBlock (50, true), false, {}); // not a NAM stream: nothing sent
    WatchProgress();
    Run();

    EXPECT_EQ (DoneFlags(), (std::vector<bool> { true, true, true, false }));
    EXPECT_EQ (Requests(), (std::vector<Request> { { 166, 0, 0, 1030 }, { 166, 0, 0, 1 }, { 166, 0, 0, 1031 } }));
    // The cases, the items and the progress samples share an index, because each model written
    // causes one request.
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        EXPECT_EQ (seen_[i].text, c.text);
        State ([&] (tk7sim::UnitState& s) {
            // The unit files models by bank and slot, 1024 slots to a bank: location 1030 is bank
            // 1, slot 6.
            auto it = s.namBlocks.find ({ c.location / 1024, c.location % 1024 });
            ASSERT_NE (it, s.namBlocks.end()) << c.location;
            EXPECT_EQ (NamBlockName (it->second), c.stored);
        });
    }
    // The NAM list takes what the unit reports for slot 1.
    EXPECT_STREQ (dm->namModels[1].texts[0], cases[1].stored);
    State ([] (tk7sim::UnitState& s) { EXPECT_EQ (s.namBlocks.size(), 3u); });
}

TEST_F (ManageLoop, TheWindowTakesEachItemDoneOnceInTheOrderItWasDoneAndAgainAfterARestart)
{
    auto refused = tk7test::DumpOf (PresetBlock ("Refused"), 17, 0, 9);
    static_cast<juce::uint8*> (refused.getData())[4] = 5; // a model the unit does not take
    Make (MANAGE_JOB_WRITE_PRESETS);
    // The first argument is the row handed back by TakeNewlyDone. The rows 9, 2 and 4 are out of
    // order, so a sorted result would be noticed.
    thread->AddItem (9, 5, tk7test::DumpOf (PresetBlock ("First"), 17, 0, 9), false, {});
    thread->AddItem (2, 6, refused, false, {});
    thread->AddItem (4, 7, tk7test::DumpOf (PresetBlock ("Third"), 17, 0, 9), false, {});
    // The stray 77 shows that TakeNewlyDone replaces what the vector held and does not append to
    // it.
    std::vector<int32_t> rows { 77 };
    thread->TakeNewlyDone (rows);
    EXPECT_TRUE (rows.empty());

    Run();
    thread->TakeNewlyDone (rows);
    EXPECT_EQ (rows, (std::vector<int32_t> { 9, 4 })); // the refused item is never done
    // Taking the rows uses them up, so a second call without new work gives an empty list.
    thread->TakeNewlyDone (rows);
    EXPECT_TRUE (rows.empty());

    // The items are still in place after a run. Running again does them afresh and reports them
    // afresh, though they were taken before.
    Run();
    thread->TakeNewlyDone (rows);
    EXPECT_EQ (rows, (std::vector<int32_t> { 9, 4 }));

    Run();
    thread->ClearItems(); // the done items go with the items, untaken
    thread->TakeNewlyDone (rows);
    EXPECT_TRUE (rows.empty());
}
