// The amp channel jobs: the update that reads a page's values, resets the amp
// and writes them back (7), and the soft reset of the edited model (8).
#include "ManageTestSupport.h"

#include "device/DeviceManagerThreadOwner.h"
#include "model/LayoutNameTables.h"

using namespace managetest;

namespace
{
using Request = std::array<uint32_t, 4>;

// These ids have to equal what the layout code gives names such as DISTORT_DRIVE, because the page
// tests compare them with the m_parameterId of a parsed control.
constexpr uint32_t kDrive = 7, kBass = 8, kMid = 9, kTreble = 10, kMaster = 11, kHp = 12, kLp = 13;
constexpr uint32_t kLeak = 15, kModel = 6;

// The table ends with a row whose id is -1, and an unknown name gives -1 as well. The names passed
// in must therefore be spelt as in the table, or the test asks about -1 instead of a type.
int32_t TypeId (const char* name)
{
    for (auto* row = kControlTypeNames; row->id != -1; ++row)
        if (juce::String (row->text) == name)
            return row->id;
    return -1;
}

/** The parameter of a page's first control with one. */
int32_t FirstParameter (const EffectPage* page)
{
    if (page == nullptr)
        return -1;
    // The lists are searched in the order page's own controls, rows, mixer, which is also the
    // order in which the update job is expected to read them. A control on the page itself
    // therefore wins over one in a row.
    for (auto* list : { &page->m_pageControls, &page->m_parameterControls, &page->m_mixerControls })
        for (auto& c : *list)
            if (c->m_hasParameter)
                return c->m_parameterId;
    return -1;
}

class ManageAmp : public ManageFixture
{
protected:
    /** Four amp channels, each with amp model 7 and values on and off the page. */
    void SeedAmp (int currentChannel = 2)
    {
        // Channel A's values go straight into the live parameters and the other three into
        // otherChannels, so the state describes a unit standing on channel A. channels[58] has to
        // say 0 before SelectChannel runs, as that call then moves the unit from there to the
        // requested channel.
        State ([currentChannel] (tk7sim::UnitState& s) {
            s.plainParameterValues = true; // the job's reads and write-backs, not the unit's units
            for (uint32_t k = 0; k < 4; ++k)
            {
                // Treble and high-pass differ by channel so that a mix-up shows: channel B (k = 1)
                // gets 0.2 and 4.0. Master is 2.7, not a whole number, to show what becomes of a
                // fraction in an index value. Bass is not on the page chosen for model 7 on
                // firmware 12, so it stands for what a reset loses.
                std::map<uint32_t, float> v { { kModel, 7.0f }, { kTreble, 0.1f * (float) (k + 1) }, { kMaster, 2.7f },
                                              { kHp, 3.0f + (float) k }, { kLp, 4.0f }, { kBass, 0.9f } };
                if (k == 0)
                    for (auto& [p, x] : v)
                        s.parameters[{ 58, p }] = x;
                else
                    s.otherChannels[{ 58, k }] = v;
            }
            s.channels[58] = 0;
            tk7sim::SelectChannel (s, 58, (uint32_t) currentChannel);
        });
    }

    /** The values of a stored preset's amp channel. */
    std::map<uint32_t, float> StoredChannel (int preset, uint32_t channel)
    {
        // The preset is unpacked into a scratch state, so looking at it does not disturb the unit
        // under test. Selecting the channel there brings its values into parameters, where those
        // of block 58 are picked out. A preset that was never stored gives an empty map, on which
        // at() throws and count() gives 0.
        return State ([&] (tk7sim::UnitState& s) {
            std::map<uint32_t, float> out;
            auto it = s.storedPresets.find (preset);
            if (it == s.storedPresets.end())
                return out;
            tk7sim::UnitState copy;
            tk7sim::LoadPresetContent (copy, it->second);
            tk7sim::SelectChannel (copy, 58, channel);
            for (auto& [key, value] : copy.parameters)
                if (key.first == 58)
                    out[key.second] = value;
            return out;
        });
    }

    /** The requests of one sub-function, in order. */
    std::vector<Request> Of (uint32_t subFunction)
    {
        // A request is four words: sub-function, block, parameter, value. Filtering keeps the
        // sending order, so back() is the last request of its kind.
        std::vector<Request> out;
        for (auto& r : Requests())
            if (r[0] == subFunction)
                out.push_back (r);
        return out;
    }
};
} // namespace

//==============================================================================
TEST (AmpPageChoice, TheVariantOfTheModelThenTheFirstPageThatAdmitsModelAndFirmware)
{
    const auto layouts = AmpLayouts();
    // Both variants here list a model, so there is no variant without models to fall back on.
    // Model 2 finds the second variant, while model 9 finds none and has to take the first.
    const auto noEmptyVariant = AmpLayouts ("<EffectLayouts><EditorControls name=\"Amp\"><EffectVariants>"
                                            "<EffectVariant name=\"One\" value=\"1\"><Page pageNum=\"0\" layout=\"LAYOUT_MIXER0\"><Parameters><Row>"
                                            "<EditorControl type=\"knob\" parameterName=\"DISTORT_DRIVE\"/></Row></Parameters></Page></EffectVariant>"
                                            "<EffectVariant name=\"Two\" value=\"2\"><Page pageNum=\"0\" layout=\"LAYOUT_MIXER0\"><Parameters><Row>"
                                            "<EditorControl type=\"knob\" parameterName=\"DISTORT_BASS\"/></Row></Parameters></Page></EffectVariant>"
                                            "</EffectVariants></EditorControls></EffectLayouts>");
    // The only page carries number 2, so a variant is found but no page 0 in it, and the choice
    // must end without a page.
    const auto noPageZero = AmpLayouts ("<EffectLayouts><EditorControls name=\"Amp\"><EffectVariants><EffectVariant>"
                                        "<Page pageNum=\"2\" layout=\"LAYOUT_MIXER0\"/></EffectVariant></EffectVariants>"
                                        "</EditorControls></EffectLayouts>");
    const auto empty = layouttest::MakeManager();

    struct Case
    {
        const EffectLayoutManager* layouts;
        int32_t model;
        uint32_t major, minor;
        int32_t firstParameter; // -1: no page
    };
    // Major and minor count together as one version: 12.99 is still below 13.00 and gets the same
    // page as 12.00. The model 5 + 65536 is 65541, whose low 16 bits are 5, so it must reach the
    // same page as model 5.
    const Case cases[] = {
        { layouts.get(), 3, 12, 0, kDrive },      // the variant that lists the model
        { layouts.get(), 7, 12, 0, kMaster },     // none lists it: the one without models; pages for 13 and < 12 pass
        { layouts.get(), 7, 13, 0, kBass },       // a lower bound of 13.00 admits 13.00
        { layouts.get(), 7, 12, 99, kMaster },
        { layouts.get(), 7, 11, 99, kLeak },      // an upper bound of 12.00 admits 11.99
        { layouts.get(), 5, 12, 0, kMid },        // a page selecting its model
        { layouts.get(), 5 + 65536, 12, 0, kMid }, // compared as a 16-bit value
        { noEmptyVariant.get(), 2, 12, 0, kBass },
        { noEmptyVariant.get(), 9, 12, 0, kDrive }, // neither: the first variant
        { noPageZero.get(), 7, 12, 0, -1 },
        { empty.get(), 7, 12, 0, -1 },
        { nullptr, 7, 12, 0, -1 },
    };
    for (auto& c : cases)
        EXPECT_EQ (FirstParameter (KorManageThread::ChooseAmpPage (c.layouts, c.model, c.major, c.minor)),
                   c.firstParameter)
            << c.model << " on " << c.major << "." << c.minor;
}

TEST (AmpPageChoice, ControlTypesReadByIndexGoByTheirNames)
{
    // Names that look alike fall on opposite sides: dropdown1p5 is read by index and dropdown1 is
    // not, dropdownLeftLabelShort is and dropdownLeftLabel is not. A test on a common prefix would
    // therefore get some of them wrong.
    for (auto* name : { "hslider", "toggleHorz", "dropdown1p5", "dropdownMini", "dropdownPerform", "dropdownLeftLabelShort" })
        EXPECT_TRUE (KorManageThread::IsIndexControlType (TypeId (name))) << name;
    // btnSquare is not an index type here although its value goes back with 9 like one. This
    // answer settles how a control is read (27 or 26), not how it is written.
    for (auto* name : { "knob", "btnSquare", "dropdown1", "dropdownLeftLabel", "dropdownLeftLabelLong", "toggle" })
        EXPECT_FALSE (KorManageThread::IsIndexControlType (TypeId (name))) << name;
}

//==============================================================================
TEST_F (ManageAmp, EveryChannelIsReadResetRestoredAndThePresetStored)
{
    // The offset is added to the location for the progress text only. With 0, location 7 shows as
    // "Preset 7", and the requests carry 7 either way.
    config.m_presetNumberOffset = 0;
    SeedAmp (2);
    Make (MANAGE_JOB_UPDATE_AMP_CHANNELS);
    thread->AddLocation (0, 7);
    WatchProgress();
    Run();

    EXPECT_EQ (DoneFlags(), std::vector<bool> { true });
    // Channel A: select, model, the page's controls in order (own, rows, mixer), reset, write back.
    const std::vector<Request> channelA {
        { 22, 58, 0, 0 },     { 27, 58, kModel, 0 }, { 26, 58, kMaster, 0 }, { 26, 58, kTreble, 0 },
        { 26, 58, kHp, 0 },   { 27, 58, kLp, 0 },    { 52, 58, 0, 0 },
        { 9, 58, kMaster, tk7sim::FloatBits (2.0f) }, { 82, 58, kTreble, tk7sim::FloatBits (0.1f) },
        { 82, 58, kHp, tk7sim::FloatBits (3.0f) },   { 9, 58, kLp, tk7sim::FloatBits (4.0f) },
    };
    auto requests = Requests();
    // The loop below reads requests[2 + i] for 11 entries, so at least 13 requests must exist
    // before it runs. The first two select the preset and ask for the amp's block record.
    ASSERT_GE (requests.size(), 2 + channelA.size());
    EXPECT_EQ (requests[0], (Request { 39, 0, 0, 7 }));
    EXPECT_EQ (requests[1][0], 1u);
    for (size_t i = 0; i < channelA.size(); ++i)
    {
        auto r = requests[2 + i];
        if (r[0] == 26 || r[0] == 27 || r[0] == 52)
            r[3] = 0; // reads carry whatever value the record held
        EXPECT_EQ (r, channelA[i]) << i;
    }
    // One reset for each of the four channels. The job then selects channel C again, because
    // SeedAmp (2) left the unit there and the preset is stored with its current channel.
    EXPECT_EQ (Of (52).size(), 4u);
    EXPECT_EQ (Of (22).back(), (Request { 22, 58, 0, 2 })); // the channel that was current
    EXPECT_EQ (requests.back(), (Request { 38, 0, 0, 7 }));

    // Page values survive the reset; what the page does not show takes the default.
    const auto b = StoredChannel (7, 1);
    // Channel B was seeded with treble 0.1 * 2 = 0.2 and high-pass 3 + 1 = 4. Master went in as
    // 2.7 and returns as 2.0, since it is written back as an index with its fraction cut off,
    // where rounding would give 3. Bass has no entry after the reset, which is how the simulated
    // unit shows a default.
    EXPECT_FLOAT_EQ (b.at (kTreble), 0.2f);
    EXPECT_FLOAT_EQ (b.at (kHp), 4.0f);
    EXPECT_FLOAT_EQ (b.at (kMaster), 2.0f);
    EXPECT_EQ (b.count (kBass), 0u);

    std::vector<juce::String> texts;
    for (auto& s : seen_)
        if (s.subFunction == 22)
        {
            texts.push_back (s.text);
            // Progress is (index + 1) / (count + 1), so a single preset stands at 1 / 2
            // throughout.
            EXPECT_DOUBLE_EQ (s.fraction, 0.5);
        }
    // There are five selections for four channels. The fifth puts the unit back on channel C, but
    // no new text is set for it, so the one for channel D is still showing.
    EXPECT_EQ (texts, (std::vector<juce::String> { "Preset 7: Updating AMP1 channel A", "Preset 7: Updating AMP1 channel B",
                                                   "Preset 7: Updating AMP1 channel C", "Preset 7: Updating AMP1 channel D",
                                                   "Preset 7: Updating AMP1 channel D" }));
}

TEST_F (ManageAmp, AFailedChannelIsLeftAsItWasAndAFailedWriteStoresNothing)
{
    // The expected numbers follow from where channel B fails. Before its reset, B is skipped and
    // three resets go out. At or after its reset, four do, as channels C and D are still worked
    // on. Only a failed write-back prevents the store: by then B has lost its old values, and
    // storing would make that permanent.
    struct Case
    {
        const char* what;
        uint32_t failing;   // sub-function that fails once channel B is selected
        bool silent;
        size_t resets;      // 52s sent
        bool stored;
    };
    const Case cases[] = {
        { "a control of channel B cannot be read", 26, false, 3, true },
        { "a control of channel B does not answer", 27, true, 3, true },
        { "the reset of channel B is refused", 52, false, 4, true },
        { "a value of channel B does not go back", 82, false, 4, false },
        { "channel B cannot be selected", 22, false, 3, true },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh state drops the hook and the faults left by the previous case. It also puts
        // logGeneric back to its default, so that has to be set again before anything is counted.
        State ([] (tk7sim::UnitState& s) {
            s = tk7sim::UnitState();
            s.logGeneric = true;
        });
        SeedAmp (0);
        Make (MANAGE_JOB_UPDATE_AMP_CHANNELS);
        thread->AddLocation (0, 7);
        // Fail the first request of the kind once channel B is selected.
        unit.WithState ([&c] (tk7sim::UnitState& s) {
            // The hook runs after a request has been handled and arms one failure for the next
            // request of the chosen kind. The armed flag lives in the closure and lets this happen
            // once per case, so channels C and D meet no fault.
            s.afterGeneric = [&c, &s, armed = true] (const tk7sim::Generic& q) mutable {
                const bool selectsA = q.subFunction == 22 && q.value == 0;
                const bool selectsB = q.subFunction == 22 && q.value == 1;
                // When the selection itself is to fail, the fault must be in place before B is
                // selected, so it is armed on the selection of A. The other kinds are armed on the
                // selection of B, which spares the requests already made for A.
                if (armed && ((c.failing == 22 && selectsA) || (c.failing != 22 && selectsB)))
                {
                    armed = false;
                    (c.silent ? s.silentNext : s.failNext)[c.failing] = 1;
                }
            };
        });
        Run();
        // One failed channel is enough to leave the item not done, even in the cases where the
        // preset is stored with the other channels updated.
        EXPECT_EQ (DoneFlags(), std::vector<bool> { false });
        EXPECT_EQ (Of (52).size(), c.resets);
        EXPECT_EQ (Of (38).size(), c.stored ? 1u : 0u);
        if (c.stored)
        {
            // Channel B kept every value, the others were reworked.
            const auto b = StoredChannel (7, 1);
            // Bass is off the page, so it survives only on a channel that was never reset. Finding
            // 0.9 on B and no entry on C tells the skipped channel from a reworked one.
            EXPECT_FLOAT_EQ (b.at (kBass), 0.9f);
            EXPECT_EQ (StoredChannel (7, 2).count (kBass), 0u);
        }
    }
}

TEST_F (ManageAmp, ScaledValuesComeBackInTheUnitsTheUnitKeeps)
{
    // The unit keeps levels in dB, cuts in kHz and tone controls from 0 to 1.
    // Knobs and value drop-downs are read as fractions of their range (26) and
    // go back as fractions (82); index drop-downs and buttons go back in the
    // unit's own units (9), which their index is. Any other pairing moves the
    // scaled values, and on firmware before 12 a level written with 9 is a gain.
    layouts = AmpLayouts ("<EffectLayouts><EditorControls name=\"Amp\"><EffectVariants><EffectVariant>"
                          "<Page pageNum=\"0\" layout=\"LAYOUT_MIXER0\">"
                          "<EditorControl type=\"btnSquare\" parameterName=\"DISTORT_BRIGHT\"/>"
                          "<Parameters><Row><EditorControl type=\"knob\" parameterName=\"DISTORT_DRIVE\"/>"
                          "<EditorControl type=\"knob\" parameterName=\"DISTORT_LEVEL\"/>"
                          "<EditorControl type=\"dropdown1\" parameterName=\"DISTORT_HPFREQ\"/>"
                          "<EditorControl type=\"dropdown1p5\" parameterName=\"DISTORT_TONELOC\"/></Row></Parameters>"
                          "</Page></EffectVariant></EffectVariants></EditorControls></EffectLayouts>");
    constexpr uint32_t kLevel = 1, kLowCut = 12, kToneLocation = 20, kBright = 41;
    const std::map<uint32_t, float> seeded { { kModel, 7.0f }, { kDrive, 0.62f }, { kLevel, -12.5f },
                                             { kLowCut, 0.35f }, { kToneLocation, 2.0f }, { kBright, 1.0f } };
    for (const uint8_t firmware : { 9, 12 })
    {
        SCOPED_TRACE (testing::Message() << "firmware " << (int) firmware);
        // SeedAmp is not used here because it turns plainParameterValues on. With that left at its
        // default, the simulated unit converts between fractions and its own units, which is what
        // this test is about.
        State ([&] (tk7sim::UnitState& s) {
            s = tk7sim::UnitState();
            s.logGeneric = true;
            s.firmwareMajor = firmware;
            for (auto& [p, v] : seeded)
                s.parameters[{ 58, p }] = v;
            s.channels[58] = 0;
        });
        DEVICE_INFO identity = UnitIdentity();
        // The firmware is set twice on purpose: the job goes by the identity, the simulated unit
        // by its state. If the two differed, the job would be tested against a unit that behaves
        // differently.
        identity.firmwareMajor = firmware;
        Make (MANAGE_JOB_UPDATE_AMP_CHANNELS, identity);
        thread->AddLocation (0, 7);
        Run();
        EXPECT_EQ (DoneFlags(), std::vector<bool> { true });
        // Each control went out as the pairing says, on every channel.
        const auto channels = Of (52).size();
        // With no resets, the products below would all be 0 and prove nothing. Of the five
        // controls, four are read with 26 and the index drop-down with 27. The two knobs and
        // dropdown1 go back with 82, the button and dropdown1p5 with 9.
        ASSERT_GT (channels, 0u);
        EXPECT_EQ (Of (26).size(), 4 * channels);
        EXPECT_EQ (Of (82).size(), 3 * channels);
        EXPECT_EQ (Of (9).size(), 2 * channels);
        // Every value of the page comes back as it was (the amp model is not on it, and the
        // reset gave it its default).
        const auto stored = StoredChannel (7, 0);
        for (auto& [p, v] : seeded)
        {
            if (p == kModel)
                continue;
            ASSERT_EQ (stored.count (p), 1u) << "parameter " << p;
            // The tolerance is relative above 1 and absolute below it: the level of -12.5 may be
            // off by 0.00125, the cut of 0.35 by 0.0001. This leaves room for the trip to a
            // fraction and back.
            EXPECT_NEAR (stored.at (p), v, 1.0e-4f * std::max (1.0f, std::abs (v))) << "parameter " << p;
        }
    }
}

TEST_F (ManageAmp, AStopWhileValuesGoBackEndsWithoutRestoringOrStoring)
{
    SeedAmp (2);
    Make (MANAGE_JOB_UPDATE_AMP_CHANNELS);
    thread->AddLocation (0, 7);
    thread->AddLocation (1, 8);
    unit.WithState ([this] (tk7sim::UnitState& s) {
        // Stop comes from inside the unit's handling of the first value written back. Master is
        // first on the page and goes out with 9, so exactly one 9 and no 82 may be seen. The
        // single 22 shows that the old channel is not selected again, and the single 39 that the
        // second preset is not begun.
        s.afterGeneric = [this] (const tk7sim::Generic& q) {
            if (q.subFunction == GENERIC_SET_PARAM)
                thread->Stop();
        };
    });
    Run();
    EXPECT_EQ (DoneFlags(), (std::vector<bool> { false, false }));
    EXPECT_EQ (Of (9).size(), 1u);
    EXPECT_EQ (Of (82).size(), 0u);
    EXPECT_EQ (Of (22).size(), 1u);
    EXPECT_TRUE (Of (38).empty());
    EXPECT_EQ (Of (39).size(), 1u);
}

TEST_F (ManageAmp, APresetWithoutItsAmpRecordIsLeftAlone)
{
    // The count of 1 makes just the first block query fail. The second preset then gets its record
    // and completes, so the failure has to stay with its own item.
    State ([] (tk7sim::UnitState& s) { s.failNext[GENERIC_GET_BLOCK_INFO] = 1; });
    Make (MANAGE_JOB_UPDATE_AMP_CHANNELS);
    thread->AddLocation (0, 7);
    thread->AddLocation (1, 8);
    Run();
    EXPECT_EQ (DoneFlags(), (std::vector<bool> { false, true }));
    EXPECT_EQ (Of (1).size(), 2u); // asked once for the first preset
    EXPECT_EQ (Of (38), (std::vector<Request> { { 38, 0, 0, 8 } }));
}

//==============================================================================
TEST_F (ManageAmp, TheSoftResetResetsEveryChannelRestoresAndStores)
{
    // With an offset of 1, location 0 is announced as "Preset 1" while the requests still carry 0.
    config.m_presetNumberOffset = 1;
    SeedAmp (3);
    Make (MANAGE_JOB_SOFT_RESET_AMP_CHANNELS);
    for (int i = 0; i < 5; ++i)
        thread->AddLocation (i, i);
    WatchProgress();
    Run();

    EXPECT_EQ (DoneFlags(), std::vector<bool> (5, true));
    // Twelve requests make up one preset. SeedAmp (3) leaves the unit on channel D, and the job
    // selects D once more at the end although the loop has just finished there: going back to the
    // old channel does not depend on where the loop stopped.
    const std::vector<Request> first { { 39, 0, 0, 0 },  { 1, 58, 0, 0 }, { 22, 58, 0, 0 }, { 165, 58, 16301, 0 },
                                       { 22, 58, 0, 1 }, { 165, 58, 16301, 0 }, { 22, 58, 0, 2 }, { 165, 58, 16301, 0 },
                                       { 22, 58, 0, 3 }, { 165, 58, 16301, 0 }, { 22, 58, 0, 3 }, { 38, 0, 0, 0 } };
    const auto requests = Requests();
    ASSERT_EQ (requests.size(), 5 * first.size());
    for (size_t i = 0; i < first.size(); ++i)
    {
        auto r = requests[i];
        if (r[0] == 1)
            r[3] = 0;
        EXPECT_EQ (r, first[i]) << i;
    }
    std::vector<double> fractions;
    for (auto& s : seen_)
        if (s.subFunction == 165 && s.text.endsWith ("channel A"))
            fractions.push_back (s.fraction);
    // Five presets give (index + 1) / 6, so progress starts above 0 and ends below 1. Exact
    // comparison of the doubles works because both sides come from the same division.
    EXPECT_EQ (fractions, (std::vector<double> { 1 / 6.0, 2 / 6.0, 3 / 6.0, 4 / 6.0, 5 / 6.0 }));
    EXPECT_EQ (seen_[3].text, "Preset 1: Soft Reset of AMP1 channel A");
    // Five presets with four channels each make 20 resets that the unit carried out, as opposed to
    // requests it was merely sent.
    State ([] (tk7sim::UnitState& s) { EXPECT_EQ (s.softResets.size(), 20u); });
}

TEST_F (ManageAmp, ARefusedSoftResetLeavesThePresetNotDone)
{
    struct Case
    {
        const char* what;
        uint8_t firmware;
        std::function<void (tk7sim::UnitState&)> fault;
        bool done;
        size_t stores;
    };
    // A refused reset still leads to a store request, but the item stays not done. The stores
    // column counts requests sent, so a refused store counts as 1, and it is 0 only where the
    // preset could not be selected.
    const Case cases[] = {
        { "firmware 9 does not know it", 9, [] (auto&) {}, false, 1 },
        { "one channel refuses", 12, [] (auto& s) { s.failNext[GENERIC_SOFT_RESET_CHANNEL] = 1; }, false, 1 },
        { "the store is refused", 12, [] (auto& s) { s.failNext[GENERIC_PRESET_SAVE] = 1; }, false, 1 },
        { "the preset cannot be selected", 12, [] (auto& s) { s.failNext[GENERIC_PRESET_CHANGE] = 1; }, false, 0 },
        { "firmware 12", 12, [] (auto&) {}, true, 1 },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        State ([&] (tk7sim::UnitState& s) {
            s = tk7sim::UnitState();
            s.logGeneric = true;
            s.firmwareMajor = c.firmware;
            c.fault (s);
        });
        Make (MANAGE_JOB_SOFT_RESET_AMP_CHANNELS);
        thread->AddLocation (0, 4);
        Run();
        EXPECT_EQ (DoneFlags(), std::vector<bool> { c.done });
        EXPECT_EQ (Of (38).size(), c.stores);
    }
}

TEST_F (ManageAmp, TheFactoryMakesTheEditedModelsThreadWithTheManagersObjects)
{
    // The factory takes the transport from the manager, so it has to be set before the call for
    // the thread to carry the same object.
    dm->transport = transport.get();
    auto made = MakeTK7KorManageThread (*dm, UnitIdentity());
    ASSERT_NE (dynamic_cast<TK7KorManageThread*> (made.get()), nullptr);
    EXPECT_EQ (made->getThreadName(), "KorManageThread");
    EXPECT_EQ (made->m_layoutManager, layouts.get());
    EXPECT_EQ (made->m_transport, transport.get());
    EXPECT_EQ (made->m_blockLibraryManager, &library);
    dm->transport = nullptr;
}
