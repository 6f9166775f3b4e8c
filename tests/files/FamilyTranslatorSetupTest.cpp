// The start-up wiring of the family translator and the block library's adapter.
#include "device/OstraDeviceManager.h"
#include "files/FamilyTranslatorSetup.h"
#include "files/PresetCabBundleThread.h"
#include "model/BlockLibraryTK7.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tk7test;

TEST (FamilyTranslatorSetup, InstallsTheSharedTranslatorAndTheLibrarysFactory)
{
    // Declared first and so destroyed last, after the translator whose log file lies in this
    // folder.
    TempFolder temp;
    OstraDeviceContext context;
    TK7BlockLibraryManager library;
    auto shared = InstallFamilyTranslator (context, &library, temp.dir);
    ASSERT_NE (shared, nullptr);
    // The context holds a plain pointer to the object the returned handle owns, so the handle has
    // to be kept for as long as the context uses the translator.
    EXPECT_EQ (context.presetTranslator, shared.get());
    EXPECT_EQ (shared->GetLogFile(), temp.dir.getChildFile ("preset_translator.log"));

    OstraDeviceContext withoutLibrary;
    EXPECT_NE (InstallFamilyTranslator (withoutLibrary, nullptr, {}), nullptr);
    EXPECT_NE (withoutLibrary.presetTranslator, nullptr);
}

TEST (FamilyTranslatorSetup, RegistersTheBundleThreadWithTheBundleSteps)
{
    // The maker is registered process-wide. Clearing it before the install keeps one left by an
    // earlier test from making this pass.
    SetPresetBundleThreadMaker (nullptr);
    OstraDeviceContext context;
    auto shared = InstallFamilyTranslator (context, nullptr, {});
    TK7DeviceManager dm (context);
    auto thread = CreatePresetBundleThread (dm, dm.deviceInfo);
    ASSERT_NE (thread, nullptr);
    EXPECT_NE (dynamic_cast<PresetCabBundleThread*> (thread.get()), nullptr);
    EXPECT_EQ (thread->getThreadName(), "PresetCabBundleThread");
}

TEST (FamilyTranslatorSetup, TheAdapterNeverWritesPastTheTargetCountAndReportsApproximationsOnce)
{
    TempFolder temp;
    auto translator = MakeFamilyTranslatorFactory() (temp.dir.getFullPathName());
    ASSERT_NE (translator, nullptr);
    // The number returned is the channel count, not the type index: block 58 gives 4 here, while
    // its type index is 10.
    EXPECT_EQ (translator->GetEffectTypeForModel (16, 58), 4);
    EXPECT_EQ (translator->GetEffectTypeForModel (17, 1030), 0);
    EXPECT_EQ (translator->GetPresetVersion (14, 0, 17), 327);

    // Flagship Amp 1 into a target cut at 100 values: the map reaches 141.
    std::vector<uint16_t> source (142);
    // Values are index plus one, so each is unique and nonzero and shows where it came from: 22
    // can only be from index 21.
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = (uint16_t) (i + 1);
    // The same block is translated twice with one adapter, so the single log line counted below
    // proves that the adapter remembers what it has reported.
    for (int channel = 0; channel < 2; ++channel)
    {
        // The buffer has ten entries more than the count passed in. They keep 0xABCD, which no
        // source value equals, so any write past 100 shows.
        std::vector<uint16_t> target (110, 0xABCD);
        std::fill (target.begin(), target.begin() + 100, 0);
        EXPECT_TRUE (translator->TranslateBlockParams (17, 16, 327, 328, 58, 142, source.data(), target.data(), 100));
        EXPECT_EQ (target[1], 22); // the flagship's 21
        for (size_t i = 100; i < target.size(); ++i)
            ASSERT_EQ (target[i], 0xABCD) << i;
    }
    // Ends the adapter's use of the log before the file is read back.
    translator.reset();

    juce::StringArray lines;
    lines.addLines (temp.dir.getChildFile ("preset_translator.log").loadFileAsString());
    int count = 0;
    for (auto& l : lines)
        count += l == "- Approximating Amp 1: parameter map not supplied." ? 1 : 0;
    EXPECT_EQ (count, 1);

    // A block of a type with a known map writes no log; without a folder nothing is written.
    TempFolder quiet;
    auto plain = MakeFamilyTranslatorFactory() (quiet.dir.getFullPathName());
    // Models 16 and 17 number this block's parameters alike, so the values must arrive unchanged.
    std::vector<uint16_t> chorus (32, 5), out (32, 0);
    plain->TranslateBlockParams (17, 16, 327, 328, 78, 32, chorus.data(), out.data(), 32);
    EXPECT_EQ (out, chorus);
    EXPECT_FALSE (quiet.dir.getChildFile ("preset_translator.log").exists());
    auto nowhere = MakeFamilyTranslatorFactory() ({});
    EXPECT_TRUE (nowhere->TranslateBlockParams (17, 16, 327, 328, 58, 142, source.data(), out.data(), 32));
}

TEST (FamilyTranslatorSetup, ABlockOfTheUnitsOwnOlderFirmwareGetsItsRescale)
{
    // Gate / Expander 1 saved on firmware 12.0 (version 323) for a unit on 13.0 (326):
    // parameter 1 changed its scale in between.
    auto translator = MakeFamilyTranslatorFactory() ({});
    const auto from = translator->GetPresetVersion (12, 0, 17), to = translator->GetPresetVersion (13, 0, 17);
    ASSERT_EQ (from, 323);
    ASSERT_EQ (to, 326);
    std::vector<uint16_t> source (19, 0), target (19, 0);
    // A marker in a parameter without a scale change, to show that the rescale leaves its
    // neighbours alone.
    source[4] = 1234;
    // The target version comes before the source version, hence "to" ahead of "from".
    translator->TranslateBlockParams (17, 17, to, from, 146, 19, source.data(), target.data(), 19);
    // The source value was 0, so the rescale moves even a zero.
    EXPECT_EQ (target[1], 16384);
    EXPECT_EQ (target[4], 1234);
    // Clears the 16384 from the first call, which would otherwise hide what the second one writes.
    std::fill (target.begin(), target.end(), 0);
    translator->TranslateBlockParams (17, 17, to, to, 146, 19, source.data(), target.data(), 19);
    EXPECT_EQ (target[1], 0); // same version: nothing to rescale
}
