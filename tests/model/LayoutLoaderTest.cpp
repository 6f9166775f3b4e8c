// Loading and merging layout files.
#include "LayoutTestHelpers.h"
#include "support/TestSupport.h"

#include <limits>
#include <thread>

namespace
{
using namespace layouttest;

// The full alert text is this prefix, the file name, a colon with a space, and then the reason.
// The tests below build their expected texts in that order.
const char* const kPrefix = "There was an error while trying to load the effect layouts: ";

// One row of the header table: the complete text of a layout file and the reason expected in the
// alert.
struct HeaderCase
{
    const char* root;
    const char* error;   // empty: the file loads
};

class LayoutHeader : public ::testing::TestWithParam<HeaderCase> {};

// Runs once per HeaderCase. A good header must give a root element and no alert; a bad one must
// give null and exactly one alert with the expected title, icon and text.
TEST_P (LayoutHeader, BadHeadersAreReportedAndLoadNothing)
{
    // The recorder has to exist before the load, since it collects the alerts raised during it.
    AlertRecorder alerts;
    auto archive = MakeArchive ({ { "__block_layout.xml", GetParam().root } });
    auto root = LoadLayoutXml (*archive, "__block_layout.xml");

    if (juce::String (GetParam().error).isEmpty())
    {
        EXPECT_NE (root, nullptr);
        EXPECT_TRUE (alerts.Texts().isEmpty());
        return;
    }

    EXPECT_EQ (root, nullptr);
    // This is an ASSERT because the lines below index the first alert; with an empty list they
    // would read past its end.
    ASSERT_EQ (alerts.Texts().size(), 1);
    EXPECT_EQ (alerts.Titles()[0], "TK7-Raze");
    EXPECT_EQ (alerts.alerts[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (alerts.Texts()[0], juce::String (kPrefix) + "__block_layout.xml: " + GetParam().error);
}

// Element names match in any case ("config", "DEVICE"), but the application name must match
// exactly, so "tk7-raze" is refused. A Device element may be absent. Where several are present,
// one wrong Device is enough to refuse the file, as the last row shows with a good one before it.
INSTANTIATE_TEST_SUITE_P (Checks, LayoutHeader, ::testing::Values (
    HeaderCase { "<CONFIG name=\"TK7-Raze\" version=\"1\"/>", "" },
    HeaderCase { "<CONFIG name=\"TK7-Raze\" version=\"1\"><Device model=\"17\" majorVersion=\"1\"/></CONFIG>", "" },
    HeaderCase { "<config name=\"TK7-Raze\" version=\"1\"><DEVICE model=\"17\" majorVersion=\"1\"/></config>", "" },
    HeaderCase { "<CONFIG name=\"Other\" version=\"1\"/>", "Invalid application name." },
    HeaderCase { "<CONFIG name=\"tk7-raze\" version=\"1\"/>", "Invalid application name." },
    HeaderCase { "<CONFIG version=\"1\"/>", "Invalid application name." },
    HeaderCase { "<CONFIG name=\"TK7-Raze\"/>", "Invalid application version." },
    HeaderCase { "<CONFIG name=\"TK7-Raze\" version=\"2\"/>", "Invalid application version." },
    HeaderCase { "<CONFIG name=\"TK7-Raze\" version=\"one\"/>", "Invalid application version." },
    HeaderCase { "<CONFIG name=\"TK7-Raze\" version=\"1\"><Device model=\"16\" majorVersion=\"1\"/></CONFIG>", "Invalid firmware model." },
    HeaderCase { "<CONFIG name=\"TK7-Raze\" version=\"1\"><Device majorVersion=\"1\"/></CONFIG>", "Invalid firmware model." },
    HeaderCase { "<CONFIG name=\"TK7-Raze\" version=\"1\"><Device model=\"17\"/></CONFIG>", "Invalid firmware version." },
    HeaderCase { "<CONFIG name=\"TK7-Raze\" version=\"1\"><Device model=\"17\" majorVersion=\"x1\"/></CONFIG>", "Invalid firmware version." },
    HeaderCase { "<CONFIG name=\"TK7-Raze\" version=\"1\"><Device model=\"17\" majorVersion=\"1\"/>"
                 "<Device model=\"16\" majorVersion=\"1\"/></CONFIG>", "Invalid firmware model." }));

TEST (LayoutFile, MissingOrMalformedFilesAreSkippedSilently)
{
    AlertRecorder alerts;
    // Three of these files are not well-formed: one is cut off inside a tag, one uses an
    // undeclared entity and one closes the wrong element. The remaining file is good but lies in a
    // subfolder.
    auto archive = MakeArchive ({ { "__block_layout.xml", "<CONFIG name=\"TK7-Raze\" version=\"1\"><Device" },
                                  { "sub/__amp_layout.xml", LayoutFile ("") },
                                  { "entity.xml", "<CONFIG name=\"TK7-Raze\" version=\"1\"><EffectLayouts>&bogus;</EffectLayouts></CONFIG>" },
                                  { "unclosed.xml", "<CONFIG name=\"TK7-Raze\" version=\"1\"><EffectLayouts><EditorControls name=\"Amp\"></CONFIG>" } });

    EXPECT_EQ (LoadLayoutXml (*archive, "__block_layout.xml"), nullptr);
    EXPECT_EQ (LoadLayoutXml (*archive, "entity.xml"), nullptr);
    EXPECT_EQ (LoadLayoutXml (*archive, "unclosed.xml"), nullptr);
    EXPECT_EQ (LoadLayoutXml (*archive, "__amp_layout.xml"), nullptr);   // names match exactly, path included
    EXPECT_NE (LoadLayoutXml (*archive, "sub/__amp_layout.xml"), nullptr);
    // None of the four failures may raise an alert. Alerts belong to files that parse but carry a
    // wrong header or an out-of-range position.
    EXPECT_TRUE (alerts.Texts().isEmpty());
}

TEST (LayoutFile, StartupSkipsABadFileAndKeepsTheOthers)
{
    AlertRecorder alerts;
    auto good = LayoutFile ("<EffectLayouts><EditorControls name=\"Compressor\"><EffectVariants>"
                            "<EffectVariant name=\"A\"/></EffectVariants></EditorControls></EffectLayouts>");
    // This file is well-formed and fails only on the device model, so its Reverb layout would show
    // up at type 12 if any part of the file were used.
    auto bad = juce::String ("<CONFIG name=\"TK7-Raze\" version=\"1\"><Device model=\"16\" majorVersion=\"1\"/>"
                             "<EffectLayouts><EditorControls name=\"Reverb\"/></EffectLayouts></CONFIG>");
    auto archive = MakeArchive ({ { "__block_layout.xml", good }, { "__amp_layout.xml", bad } });

    TK7EffectLayoutManager manager;
    LoadStartupLayouts (manager, *archive);

    EXPECT_NE (manager.GetEffectLayout (7), nullptr);
    EXPECT_EQ (manager.GetEffectLayout (12), nullptr);
    // The name tables are filled whether or not a file fails; 58 block names are present although
    // one of the two files was refused.
    EXPECT_EQ (manager.BlockNames().size(), 58u);
    EXPECT_EQ (manager.EffectIdNames().size(), 202u);
    EXPECT_EQ (manager.LayoutNames().size(), 14u);
    EXPECT_EQ (alerts.Texts(), juce::StringArray (juce::String (kPrefix) + "__amp_layout.xml: Invalid firmware model."));
}

TEST (LayoutFile, AManagerLoadedOnAnotherThreadHandsOverItsLayoutsAndFailures)
{
    AlertRecorder alerts;
    auto good = juce::String ("<CONFIG name=\"TK7-Raze\" version=\"1\"><Device model=\"17\" majorVersion=\"1\"/>"
                              "<ModifierAssignment><EffectParameter id=\"Compressor\" name=\"COMP_RATIO\"/>"
                              "</ModifierAssignment><EffectLayouts><EditorControls name=\"Compressor\"><EffectVariants>"
                              "<EffectVariant name=\"A\"/></EffectVariants></EditorControls></EffectLayouts></CONFIG>");
    auto bad = juce::String ("<CONFIG name=\"TK7-Raze\" version=\"1\"><Device model=\"16\" majorVersion=\"1\"/>"
                             "<EffectLayouts><EditorControls name=\"Reverb\"/></EffectLayouts></CONFIG>");
    auto archive = MakeArchive ({ { "__block_layout.xml", good }, { "__amp_layout.xml", bad } });

    // Only the loader thread touches the staged manager and the failure list until the join. After
    // the join this thread can read both without a lock.
    TK7EffectLayoutManager staged;
    StartupLayoutFailures failures;
    // The lambda captures by reference, so archive, staged and failures must outlive the thread.
    // The join below guarantees that. Reading the files from the archive also happens on the
    // loader thread.
    std::thread loader ([&] { failures = LoadStartupLayoutsUnreported (staged, ReadStartupLayoutFiles (*archive)); });
    loader.join();
    EXPECT_TRUE (alerts.Texts().isEmpty()); // nothing is shown from the loading thread

    TK7EffectLayoutManager manager;
    // The target manager is empty up to this point. Layouts, modifier assignments and the three
    // name tables must all answer from it afterwards, so leaving one of them out of the handover
    // fails a check below.
    manager.TakeLoaded (staged);
    // Failures are kept as data during the load and become alerts here, on the calling thread. The
    // text is the same as with the direct startup load.
    ReportStartupLayoutFailures (failures);

    ASSERT_NE (manager.GetEffectLayout (7), nullptr);
    EXPECT_EQ (manager.GetEffectLayout (7)->m_variants.size(), 1u);
    EXPECT_EQ (manager.GetEffectLayout (12), nullptr);
    // COMP_RATIO of the compressor is parameter 1 of type 7. The assignment comes from the good
    // file and has to cross over with the layouts.
    EXPECT_TRUE (manager.HasModifierAssignment (7, 1));
    EXPECT_EQ (manager.BlockNames().size(), 58u);
    EXPECT_EQ (manager.EffectIdNames().size(), 202u);
    EXPECT_EQ (manager.LayoutNames().size(), 14u);
    EXPECT_EQ (alerts.Texts(), juce::StringArray (juce::String (kPrefix) + "__amp_layout.xml: Invalid firmware model."));
}

//==============================================================================
class LayoutMerge : public ::testing::Test
{
protected:
    // Merges one more layout document into the same manager. Tests call it several times to stand
    // for several files, and the order of the calls decides which variant wins.
    void Load (const juce::String& body)
    {
        auto root = Parse (LayoutFile (body));
        manager->LoadLayouts (*root);
    }

    std::unique_ptr<TK7EffectLayoutManager> manager = MakeManager();
};

TEST_F (LayoutMerge, EarlierVariantsWinAndParameterListsAccumulate)
{
    // The parameter list may be separated by semicolons or spaces. NOPE does not resolve, so this
    // file contributes ids 6 and 7.
    Load ("<EffectLayouts><EditorControls name=\"Amp\" parameters=\"DISTORT_TYPE;DISTORT_DRIVE NOPE\"><EffectVariants>"
          "<EffectVariant name=\"Amp GTE 1.00 and LT 8.00\" version_gtet=\"1,00\" version_lt=\"8,00\"/>"
          "</EffectVariants></EditorControls></EffectLayouts>");
    // The first variant differs from the loaded one only in letter case, so it counts as the same
    // variant and is dropped together with its value. The second is new and is appended.
    Load ("<EffectLayouts><EditorControls name=\"Amp\" parameters=\"DISTORT_TYPE\"><EffectVariants>"
          "<EffectVariant name=\"amp gte 1.00 AND lt 8.00\" value=\"1\"/>"
          "<EffectVariant name=\"Amp GTE 8.00\" version_gtet=\"8,00\"/>"
          "</EffectVariants></EditorControls></EffectLayouts>");

    auto* amp = manager->GetEffectLayout (10);
    ASSERT_NE (amp, nullptr);
    ASSERT_EQ (amp->m_variants.size(), 2u);
    EXPECT_EQ (amp->m_variants[0]->m_name, "Amp GTE 1.00 and LT 8.00");
    // An empty list shows that the later duplicate's value="1" was not merged into the variant
    // already held.
    EXPECT_TRUE (amp->m_variants[0]->m_values.empty());
    // The lower bound is included and the upper one excluded: 7.99 is still below 8.00, while 8.00
    // itself belongs to the next variant.
    EXPECT_TRUE (amp->m_variants[0]->IsValidFor (7, 99));
    EXPECT_FALSE (amp->m_variants[0]->IsValidFor (8, 0));
    EXPECT_EQ (amp->m_variants[1]->m_name, "Amp GTE 8.00");
    // The second file appends its 6 without looking for duplicates, so the list is 6, 7 and then 6
    // again.
    EXPECT_EQ (amp->m_parameterIds, (std::vector<int16_t> { 6, 7, 6 }));

    // An empty name means the first variant. A name that matches nothing gives null, so the two
    // cases stay distinguishable for the caller.
    EXPECT_EQ (EffectLayoutManager::FindVariant (*amp, ""), amp->m_variants[0].get());
    EXPECT_EQ (EffectLayoutManager::FindVariant (*amp, "amp gte 8.00"), amp->m_variants[1].get());
    EXPECT_EQ (EffectLayoutManager::FindVariant (*amp, "Amp GTE 9.00"), nullptr);
}

TEST_F (LayoutMerge, UnnamedVariantOnlyWhenTheLayoutHasNone)
{
    Load ("<EffectLayouts><EditorControls name=\"Chorus\"><EffectVariants><EffectVariant/><EffectVariant/>"
          "<EffectVariant name=\"Named\"/></EffectVariants><EffectVariants><EffectVariant name=\"Second\"/>"
          "</EffectVariants></EditorControls><EditorControls name=\"NoSuchBlock\"><EffectVariants><EffectVariant/>"
          "</EffectVariants></EditorControls></EffectLayouts>");

    auto* chorus = manager->GetEffectLayout (16);
    ASSERT_NE (chorus, nullptr);
    // Five variants are offered and three unnamed or named ones remain accounted for as follows:
    // the first unnamed one enters an empty layout, the second unnamed one is dropped, and "Named"
    // and "Second" are added. The second EffectVariants element is read like the first.
    ASSERT_EQ (chorus->m_variants.size(), 3u);
    EXPECT_EQ (chorus->m_variants[0]->m_name, "");
    EXPECT_EQ (chorus->m_variants[1]->m_name, "Named");
    EXPECT_EQ (chorus->m_variants[2]->m_name, "Second");
    // A block name missing from the table creates no layout at all, so Chorus is the only one.
    EXPECT_EQ (manager->GetLayouts().size(), 1u);
}

TEST_F (LayoutMerge, SharedBlockNamesShareTheLayout)
{
    Load ("<EffectLayouts><EditorControls name=\"Input\"><EffectVariants><EffectVariant name=\"In\"/>"
          "</EffectVariants></EditorControls></EffectLayouts>");

    auto* input = manager->GetEffectLayout (42);
    ASSERT_NE (input, nullptr);
    // The layout carries the first type registered under the name. Types 44 and 45 reach the same
    // object, so code holding it cannot tell from m_effectType which of the three was asked for.
    EXPECT_EQ (input->m_effectType, 42);
    EXPECT_EQ (manager->GetEffectLayout (44), input);
    EXPECT_EQ (manager->GetEffectLayout (45), input);
    EXPECT_EQ (manager->GetEffectLayout (41), nullptr);   // "Input1/Instr" is a name of its own
    EXPECT_EQ (manager->GetEffectLayout (99), nullptr);
}

TEST_F (LayoutMerge, LookupsFollowLaterLoadsAndNamesRegisteredAfterALoad)
{
    Load ("<EffectLayouts><EditorControls name=\"Input\"><EffectVariants><EffectVariant name=\"In\"/>"
          "</EffectVariants></EditorControls></EffectLayouts>");
    auto* input = manager->GetEffectLayout (42);
    ASSERT_NE (input, nullptr);
    // This miss is asked for on purpose before Chorus is loaded. If a lookup remembered the
    // failure, the same question after the next load would still give null.
    EXPECT_EQ (manager->GetEffectLayout (16), nullptr);

    // A later file adds a layout and merges into one already held.
    Load ("<EffectLayouts><EditorControls name=\"Chorus\"><EffectVariants><EffectVariant name=\"C\"/>"
          "</EffectVariants></EditorControls><EditorControls name=\"Input\"><EffectVariants>"
          "<EffectVariant name=\"In 2\"/></EffectVariants></EditorControls></EffectLayouts>");
    EXPECT_NE (manager->GetEffectLayout (16), nullptr);
    // Merging has to extend the existing layout in place. The pointer taken before the second load
    // must stay valid and must see the new variant.
    EXPECT_EQ (manager->GetEffectLayout (42), input);
    EXPECT_EQ (input->m_variants.size(), 2u);
    EXPECT_EQ (manager->GetLayouts().size(), 2u);

    // A type given a block name after the loads finds that name's layout.
    EXPECT_EQ (manager->GetEffectLayout (77), nullptr);
    // Type 77 was looked up just before and gave null. Registering the name must make that earlier
    // answer obsolete without another load.
    manager->RegisterBlockName ("Input", 77);
    EXPECT_EQ (manager->GetEffectLayout (77), input);
    // A negative type must give null and not be used as an index.
    EXPECT_EQ (manager->GetEffectLayout (-1), nullptr);
}

TEST_F (LayoutMerge, VariantAndPageValuesAreKeptOnce)
{
    Load ("<EffectLayouts><EditorControls name=\"Drive\"><EffectVariants>"
          "<EffectVariant name=\"V\" value=\"0,9, 10 ,11,,x\"><Page layout=\"LAYOUT_MIXER0\" value=\"3 3,4\"/></EffectVariant>"
          "<EffectVariant name=\"W\" value=\"3,3\"/></EffectVariants></EditorControls></EffectLayouts>");

    auto* drive = manager->GetEffectLayout (25);
    ASSERT_NE (drive, nullptr);
    // Six pieces give four numbers. Spaces around 10 are ignored, and neither the empty piece nor
    // "x" adds an entry.
    EXPECT_EQ (drive->m_variants[0]->m_values, (std::vector<int32_t> { 0, 9, 10, 11 }));
    EXPECT_EQ (drive->m_variants[1]->m_values, (std::vector<int32_t> { 3 }));
    // Page values are split at spaces as well as commas, so "3 3,4" has three pieces, of which the
    // repeated 3 is dropped.
    EXPECT_EQ (drive->m_variants[0]->m_pages[0]->m_selectingValues, (std::vector<int16_t> { 3, 4 }));
}

TEST_F (LayoutMerge, PageAttributesAndAreas)
{
    // One variant with three pages. The first uses nearly every page attribute and area, in mixed
    // letter case; the second shows defaults and an explicit page number; the third has a layout
    // name that does not resolve.
    Load ("<EffectLayouts><EditorControls name=\"GraphicEQ\"><EffectVariants><EffectVariant name=\"V\">"
          "<EditorControl name=\"Own\" type=\"sectionLabel\"/>"
          "<Page name=\"First\" layout=\"LAYOUT_GEQ\" typeContains=\"Para\" parameterName=\"GEQ_TYPE\" graphIndex=\"258\""
          "      version_gtet=\"2,1\" show_block_library=\" no\">"
          "  <EditorControl name=\"Zero\" type=\"btnRectangle\" parameterName=\"GEQ_ZEROEQ\"/>"
          "  <Image image=\"eq.png\" placement=\"1.5,2,30,40\" controllingParamName=\"GEQ_TYPE\" controllingParamValue=\"1,1\""
          "         controllingParamStrValue=\"Band,Wide\"/>"
          "  <Field placement=\"0,0,10,10\" strokeColor=\"0xFF808080\" strokeWidth=\"1.5\" radius=\"4\" controllingParamName=\"NOPE\""
          "         controllingParamValue=\"2\"/>"
          "  <parameters><ROW><EditorControl type=\"knob\" parameterName=\"GEQ_GAIN1\"/><EditorControl type=\"knob\" parameterName=\"GEQ_GAIN2\" col=\"5\"/>"
          "    <EditorControl type=\"knob\" parameterName=\"GEQ_GAIN3\"/></ROW>"
          "    <Row><EditorControl type=\"knob\" parameterName=\"NOPE\"/><EditorControl type=\"knob\" parameterName=\"GEQ_GAIN4\"/></Row></parameters>"
          "  <Parameters><Row><EditorControl type=\"knob\" parameterName=\"GEQ_GAIN5\"/></Row></Parameters>"
          "  <Mixer><Row><EditorControl type=\"knob\" parameterName=\"GEQ_MIX\"/></Row></Mixer>"
          "  <Mixer><Row><EditorControl type=\"knob\" parameterName=\"GEQ_LEVEL\"/></Row></Mixer>"
          "</Page>"
          "<Page name=\"Second\" pageNum=\"7\" layout=\"LAYOUT_GEQ\"/>"
          "<Page name=\"Unknown\" layout=\"LAYOUT_NONE\" version_gtet=\"9,0\" graphIndex=\"2\">"
          "  <Parameters><Row><EditorControl type=\"knob\" parameterName=\"GEQ_GAIN1\"/></Row></Parameters></Page>"
          "</EffectVariant></EffectVariants></EditorControls></EffectLayouts>");

    auto* geq = manager->GetEffectLayout (8);
    ASSERT_NE (geq, nullptr);
    auto& variant = *geq->m_variants[0];
    // A control placed directly under the variant belongs to the variant and not to any of its
    // pages.
    ASSERT_EQ (variant.m_controls.size(), 1u);
    ASSERT_EQ (variant.m_pages.size(), 3u);

    auto& first = *variant.m_pages[0];
    EXPECT_EQ (first.m_name, "First");
    // Without pageNum a page takes its position in the variant, counted from 0. The explicit 7 of
    // the second page does not shift the third, which is still 2.
    EXPECT_EQ (first.m_pageNumber, 0);
    EXPECT_EQ (first.m_layoutId, 7);
    EXPECT_EQ (first.m_typeText, "Para");
    EXPECT_EQ (first.m_selectingParamId, 15);
    // 258 is 256 + 2, so the low byte leaves 2.
    EXPECT_EQ (first.m_graphIndex, 2);   // kept in 8 bits
    EXPECT_TRUE (first.IsValidFor (2, 1));
    EXPECT_FALSE (first.IsValidFor (2, 0));
    // The value is " no" with a leading space, which must still read as false. The second page has
    // no such attribute and shows that the default is true.
    EXPECT_FALSE (first.m_showBlockLibrary);

    ASSERT_EQ (first.m_pageControls.size(), 1u);
    EXPECT_EQ (first.m_pageControls[0]->m_row, 0);

    // Rows number from 0 within each Parameters element; columns run unless given.
    ASSERT_EQ (first.m_parameterControls.size(), 5u);
    auto rc = [&first] (size_t i) { return std::make_pair (first.m_parameterControls[i]->m_row, first.m_parameterControls[i]->m_column); };
    EXPECT_EQ (rc (0), std::make_pair (0, 0));
    // The explicit column 5 does not move the running count, so the next control gets column 1 and
    // not 6.
    EXPECT_EQ (rc (1), std::make_pair (0, 5));
    EXPECT_EQ (rc (2), std::make_pair (0, 1));
    // The unknown NOPE control before this one is dropped and uses up no column, so GEQ_GAIN4
    // starts its row at 0.
    EXPECT_EQ (rc (3), std::make_pair (1, 0));
    EXPECT_EQ (rc (4), std::make_pair (0, 0));
    EXPECT_EQ (first.m_parameterControls[4]->m_parameterId, 4);

    // Only the first Mixer counts.
    ASSERT_EQ (first.m_mixerControls.size(), 1u);
    // Id 10 is GEQ_MIX from the first Mixer; GEQ_LEVEL from the second must not appear.
    EXPECT_EQ (first.m_mixerControls[0]->m_parameterId, 10);

    ASSERT_EQ (first.m_images.size(), 1u);
    auto& image = *first.m_images[0];
    EXPECT_EQ (image.m_imageName, "eq.png");
    // The four placement numbers are x, y, width and height, and fractions are kept.
    EXPECT_EQ (image.m_placement, juce::Rectangle<float> (1.5f, 2.0f, 30.0f, 40.0f));
    EXPECT_TRUE (image.m_hasControllingParam);
    EXPECT_EQ (image.m_controllingParamId, 15);
    // A controlling list keeps its duplicates, here 1 twice, unlike the page's own value list.
    EXPECT_EQ (image.m_controllingValues, (std::vector<int16_t> { 1, 1 }));
    EXPECT_EQ (image.m_controllingTexts, juce::StringArray ({ "Band", "Wide" }));

    ASSERT_EQ (first.m_fields.size(), 1u);
    auto& field = *first.m_fields[0];
    // The 0x prefix is accepted for a colour; other tests give the digits without it.
    EXPECT_EQ (field.m_strokeColour, 0xFF808080u);
    EXPECT_FLOAT_EQ (field.m_strokeWidth, 1.5f);
    EXPECT_FLOAT_EQ (field.m_radius, 4.0f);
    // The field stays although its controlling name is unknown. Only the condition is dropped, and
    // its value 2 with it.
    EXPECT_FALSE (field.m_hasControllingParam);
    EXPECT_TRUE (field.m_controllingValues.empty());

    EXPECT_EQ (variant.m_pages[1]->m_pageNumber, 7);
    EXPECT_TRUE (variant.m_pages[1]->m_showBlockLibrary);

    // A page whose layout is unknown keeps what it read before the layout and nothing after.
    auto& unknown = *variant.m_pages[2];
    // The reading order shows in these checks: the page number is set before the layout name is
    // resolved, while the version limit, the graph index and the areas come after it and keep
    // their defaults.
    EXPECT_EQ (unknown.m_pageNumber, 2);
    EXPECT_EQ (unknown.m_layoutId, 0);
    EXPECT_TRUE (unknown.m_parameterControls.empty());
    EXPECT_EQ (unknown.m_flags, 0u);
    EXPECT_EQ (unknown.m_graphIndex, 0);
}

TEST_F (LayoutMerge, OffsetXCarriesThroughTheRow)
{
    // Five controls in two rows: offset 60, none, an explicit 0, none, and then a new row without
    // an offset.
    Load ("<EffectLayouts><EditorControls name=\"Global\"><EffectVariants><EffectVariant><Page layout=\"LAYOUT_MIXER0\">"
          "<Parameters><Row>"
          "<EditorControl type=\"knob\" parameterName=\"GLOBAL_OFFSET1\" offsetX=\"60\"/>"
          "<EditorControl type=\"knob\" parameterName=\"GLOBAL_OFFSET2\"/>"
          "<EditorControl type=\"knob\" parameterName=\"GLOBAL_OFFSET3\" offsetX=\"0\"/>"
          "<EditorControl type=\"knob\" parameterName=\"GLOBAL_OFFSET4\"/>"
          "</Row><Row><EditorControl type=\"knob\" parameterName=\"GLOBAL_OFFSET5\"/></Row></Parameters>"
          "</Page></EffectVariant></EffectVariants></EditorControls></EffectLayouts>");

    auto& controls = manager->GetEffectLayout (1)->m_variants[0]->m_pages[0]->m_parameterControls;
    ASSERT_EQ (controls.size(), 5u);
    // The second control has no offsetX of its own. It takes over 60 from its left neighbour and
    // is marked as if the attribute had been given.
    EXPECT_TRUE (controls[1]->m_hasOffsetX);
    EXPECT_EQ (controls[1]->m_offsetX, 60);
    // The explicit 0 on the third control is the way to stop the carry. A carried 0 sets no flag,
    // so the fourth control looks like one without any offset.
    EXPECT_FALSE (controls[3]->m_hasOffsetX);   // the carried value became 0
    EXPECT_FALSE (controls[4]->m_hasOffsetX);   // a new row starts afresh
}

TEST_F (LayoutMerge, TablesPlaceTheirControls)
{
    // A table places its controls by itself: x is the table's x plus offsetX, and y is the table's
    // y plus row times vSpacing plus offsetY.
    Load ("<EffectLayouts><EditorControls name=\"MidiBlock\"><EffectVariants><EffectVariant><Page layout=\"LAYOUT_MIXER0\">"
          "<Parameters><Table position=\"465,370\" vSpacing=\"40\" effectName=\"ID_GLOBAL\" parameterName=\"GLOBAL_MIDI_CHAN\" value=\"1, 2 2\">"
          "<EditorControl name=\"1\" type=\"dropdown1\" parameterName=\"GLOBAL_MIDI_THRU\"/>"
          "<EditorControl name=\"2\" type=\"dropdown1\" parameterName=\"GLOBAL_PC_OFFSET\" offsetX=\"5\" offsetY=\"-3\"/>"
          "<EditorControl name=\"3\" type=\"dropdown1\" parameterName=\"GLOBAL_MIDI_MAPPING\"/>"
          "<EditorControl name=\"fixed\" type=\"dropdown1\" parameterName=\"GLOBAL_MIDI_CHAN\" positionExact=\"9,8\"/>"
          "<EditorControl name=\"4\" type=\"dropdown1\" parameterName=\"MIDIBLOCK_SEND_MSG\"/>"
          "</Table></Parameters></Page></EffectVariant></EffectVariants></EditorControls></EffectLayouts>");

    auto& page = *manager->GetEffectLayout (53)->m_variants[0]->m_pages[0];
    ASSERT_EQ (page.m_tables.size(), 1u);
    auto& table = *page.m_tables[0];
    EXPECT_EQ (table.m_effectId, 1);
    EXPECT_EQ (table.m_selectingParamId, 68);
    // The list "1, 2 2" mixes separators and repeats a number; as with page values, each number is
    // kept once.
    EXPECT_EQ (table.m_selectingValues, (std::vector<int16_t> { 1, 2 }));

    // The names resolve in the global block's table, so the MIDI block's name is dropped.
    ASSERT_EQ (table.m_controls.size(), 4u);
    auto pos = [&table] (size_t i) { return juce::Point<int> (table.m_controls[i]->m_exactX, table.m_controls[i]->m_exactY); };
    EXPECT_EQ (pos (0), juce::Point<int> (465, 370));
    // Row 1 with both offsets: x is 465 + 5 = 470 and y is 370 + 40 - 3 = 407.
    EXPECT_EQ (pos (1), juce::Point<int> (470, 407));
    // Row 2 gives y = 370 + 2 * 40 = 450. The offsets of the row above are not carried on, in
    // contrast to offsetX in a Row.
    EXPECT_EQ (pos (2), juce::Point<int> (465, 450));
    EXPECT_EQ (pos (3), juce::Point<int> (9, 8));
    EXPECT_EQ (table.m_controls[2]->m_row, 2);
    // A control with its own positionExact keeps it and has no table row, so its row stays at -1.
    EXPECT_EQ (table.m_controls[3]->m_row, -1);
    // Computed positions are marked as exact too, so a table's controls can be placed from
    // m_exactX and m_exactY alone.
    for (auto& control : table.m_controls)
        EXPECT_TRUE (control->m_hasExactPosition);
    // Controls of a table are held by the table only. Adding them to the page's parameter controls
    // as well would list them twice.
    EXPECT_TRUE (page.m_parameterControls.empty());
}

TEST_F (LayoutMerge, PageEffectNameSwitchesTheTableOfItsNames)
{
    // Both pages sit in the Output layout. The first names an amplifier effect and the second an
    // effect that does not exist.
    Load ("<EffectLayouts><EditorControls name=\"Output\"><EffectVariants><EffectVariant>"
          "<Page layout=\"LAYOUT_MIXER0\" effectName=\"ID_DISTORT1\" parameterName=\"DISTORT_TYPE\">"
          "<Parameters><Row><EditorControl type=\"knob\" parameterName=\"DISTORT_DRIVE\"/>"
          "<EditorControl type=\"knob\" parameterName=\"OUTPUT_LEVEL\"/></Row></Parameters></Page>"
          "<Page layout=\"LAYOUT_MIXER0\" effectName=\"ID_NOSUCH\" parameterName=\"OUTPUT_LEVEL\"/>"
          "</EffectVariant></EffectVariants></EditorControls></EffectLayouts>");

    auto& pages = manager->GetEffectLayout (46)->m_variants[0]->m_pages;
    EXPECT_EQ (pages[0]->m_effectId, 58);
    EXPECT_EQ (pages[0]->m_selectingParamId, 6);
    // OUTPUT_LEVEL is a valid name of the surrounding block, but the page now resolves names in
    // the amplifier's table, so that knob is dropped.
    ASSERT_EQ (pages[0]->m_parameterControls.size(), 1u);
    EXPECT_EQ (pages[0]->m_parameterControls[0]->m_parameterId, 7);
    EXPECT_EQ (pages[1]->m_effectId, 0);
    // An unknown effect name leaves effect id 0 and does not switch the table: OUTPUT_LEVEL still
    // resolves, to 12.
    EXPECT_EQ (pages[1]->m_selectingParamId, 12);
}

TEST_F (LayoutMerge, ModifierAssignmentsAreKeptOnce)
{
    // A document without assignments comes first, to show that it does not keep a later one from
    // supplying them.
    Load ("<EffectLayouts/>");
    auto root = Parse ("<CONFIG name=\"TK7-Raze\" version=\"1\"><ModifierAssignment>"
                       "<EffectParameter id=\"Compressor\" name=\"COMP_RATIO\"/>"
                       "<EffectParameter id=\"Compressor\" name=\"COMP_RATIO\"/>"
                       "<EffectParameter id=\"Amp\" name=\"DISTORT_DRIVE\"/>"
                       "<EffectParameter id=\"Amp\" name=\"NOPE\"/>"
                       "<EffectParameter id=\"Nothing\" name=\"COMP_RATIO\"/>"
                       "</ModifierAssignment><ModifierAssignment><EffectParameter id=\"Reverb\" name=\"REVERB_TIME\"/>"
                       "</ModifierAssignment></CONFIG>");
    manager->LoadLayouts (*root);

    auto& entries = manager->GetModifierAssignments();
    // Five entries in the first element give two: the repeated compressor line counts once, and
    // the unknown parameter and the unknown block are skipped.
    ASSERT_EQ (entries.size(), 2u);
    // An assignment is packed into 64 bits: the effect type in the low part, the parameter id from
    // bit 32 up, and the kModifierAssigned flag. Here that is type 7 with parameter 1.
    EXPECT_EQ (entries[0], (uint64_t) 7 | ((uint64_t) 1 << 32) | EffectLayoutManager::kModifierAssigned);
    EXPECT_TRUE (manager->HasModifierAssignment (10, 7));
    // The reverb entry stands in a second ModifierAssignment element of the same document, and
    // only the first such element is read.
    EXPECT_FALSE (manager->HasModifierAssignment (12, 1));
}

TEST (PageLayouts, FirstRecordOfAnIdWins)
{
    TK7EffectLayoutManager manager;
    // Builds a record with just an id and one coordinate. The coordinate serves to tell two
    // records of the same id apart.
    auto make = [] (int id, int x)
    {
        auto record = std::make_unique<PageLayout>();
        record->m_layoutId = id;
        record->m_parametersX = x;
        return record;
    };

    EXPECT_TRUE (manager.AddPageLayout (make (3, 305)));
    // The return value reports the refused duplicate, and the record already held keeps its 305
    // instead of taking 999.
    EXPECT_FALSE (manager.AddPageLayout (make (3, 999)));
    EXPECT_TRUE (manager.AddPageLayout (make (13, 10)));
    EXPECT_EQ (manager.FindPageLayout (3)->m_parametersX, 305);
    EXPECT_EQ (manager.FindPageLayout (13)->m_parametersX, 10);
    // An id that was never added gives null, although it lies between two ids that were.
    EXPECT_EQ (manager.FindPageLayout (4), nullptr);
    EXPECT_EQ (manager.GetPageLayouts().size(), 2u);
}

TEST (Registries, LookupIsExactAndFirstRowWins)
{
    LayoutRegistry registry;
    LAYOUT_NAME_ID::ResizeRegistry (registry, 4);
    registry.push_back ({ "Input", 42 });
    registry.push_back ({ "Input", 43 });
    registry.push_back ({ "Input1/Instr", 41 });

    // Two rows share this name, and the first one registered decides: 42, not 43.
    EXPECT_EQ (EffectLayoutManager::LookupName (registry, "Input"), 42);
    EXPECT_EQ (EffectLayoutManager::LookupName (registry, "input"), -1);
    EXPECT_EQ (EffectLayoutManager::LookupName (registry, "Input1/Instr"), 41);
    // An empty name matches no row and gives -1, the same answer as an unknown name.
    EXPECT_EQ (EffectLayoutManager::LookupName (registry, ""), -1);
}
} // namespace

namespace
{
// Wraps a fragment in a complete layout file, as the content of a Parameters element on a
// compressor page. The header is valid, so a refusal must come from the fragment.
juce::String TableFile (const juce::String& table)
{
    return LayoutFile ("<EffectLayouts><EditorControls name=\"Compressor\"><EffectVariants><EffectVariant>"
                       "<Page layout=\"LAYOUT_MIXER1\"><Parameters>" + table + "</Parameters></Page>"
                       "</EffectVariant></EffectVariants></EditorControls></EffectLayouts>");
}

// Reads a shared fixture from the source tree. JUCE returns an empty string for a file it cannot
// read, and the tests below then fail because the expected alert or root element is absent.
juce::String FixtureText (const char* name)
{
    return tk7test::sourceDir().getChildFile ("tests/fixtures/fuzz/layout_xml").getChildFile (name).loadFileAsString();
}
} // namespace

TEST (LayoutFile, CoordinatesOutsideThePageRangeRefuseTheFile)
{
    struct Case { juce::String file; const char* error; };
    // Coordinates may run from -10000 to 10000, so the first row passes at the very edge. The
    // table at 0,9001 has legal attributes, but its row 2 lands at 9001 + 2 * 500 = 10001, so
    // computed positions are checked as well. Other rows hold numbers too large for 32 bits or,
    // with 1e39, for a float.
    const Case cases[] = {
        { TableFile ("<Table position=\"465,370\" vSpacing=\"40\"><EditorControl type=\"spacer\" offsetX=\"-10000\"/></Table>"), "" },
        { TableFile ("<Table position=\"0,9001\" vSpacing=\"500\"><EditorControl type=\"spacer\"/><EditorControl type=\"spacer\"/>"
                     "<EditorControl type=\"spacer\"/></Table>"), "Position out of range: row 2 of a Table at 0,9001." },
        { TableFile ("<Table position=\"10001,0\"/>"), "Position out of range: Table position=\"10001,0\"." },
        { TableFile ("<Table vSpacing=\"-10001\"/>"), "Position out of range: Table vSpacing=\"-10001\"." },
        { TableFile ("<Row><EditorControl type=\"spacer\" offsetY=\"99999999999\"/></Row>"),
          "Position out of range: EditorControl offsetY=\"99999999999\"." },
        { TableFile ("<Row><EditorControl type=\"spacer\" positionExact=\"5,-20000\"/></Row>"),
          "Position out of range: EditorControl positionExact=\"5,-20000\"." },
        { TableFile ("<Row><EditorControl type=\"spacer\" col=\"2147483647\"/></Row>"),
          "Position out of range: EditorControl col=\"2147483647\"." },
        { LayoutFile ("<EffectLayouts><EditorControls name=\"Compressor\"><EffectVariants><EffectVariant>"
                      "<Page layout=\"LAYOUT_MIXER1\"><Image image=\"a.png\" placement=\"0,0,1e39,4\"/></Page>"
                      "</EffectVariant></EffectVariants></EditorControls></EffectLayouts>"),
          "Position out of range: Image placement=\"0,0,1e39,4\"." },
        { FixtureText ("layout_table_position_overflow.xml"), "Position out of range: Table position=\"0,2147483647\"." },
        { FixtureText ("layout_table_offsetx_overflow.xml"), "Position out of range: Table position=\"2147483647\"." },
    };

    for (auto& c : cases)
    {
        // A new recorder for each case keeps the alert count per file; one shared by the loop
        // would add up the alerts of earlier cases.
        AlertRecorder alerts;
        auto archive = MakeArchive ({ { "__block_layout.xml", c.file } });
        auto root = LoadLayoutXml (*archive, "__block_layout.xml");

        if (juce::String (c.error).isEmpty())
        {
            EXPECT_NE (root, nullptr) << c.file;
            EXPECT_TRUE (alerts.Texts().isEmpty());
            continue;
        }

        EXPECT_EQ (root, nullptr) << c.file;
        ASSERT_EQ (alerts.Texts().size(), 1) << c.file;
        // Only the start of the text is compared, so anything that follows the reason in the alert
        // does not matter to this test.
        EXPECT_TRUE (alerts.Texts()[0].startsWith (juce::String (kPrefix) + "__block_layout.xml: " + c.error))
            << alerts.Texts()[0];
    }
}

TEST (LayoutFile, TablePositionsOfAnUncheckedTreeSaturateInsteadOfOverflowing)
{
    for (auto* name : { "layout_table_position_overflow.xml", "layout_table_offsetx_overflow.xml" })
    {
        // Parsing the text directly bypasses LoadLayoutXml, which refuses both fixtures. The
        // manager thus meets coordinates near the 32-bit limit and has to cope with them by
        // itself.
        auto root = Parse (FixtureText (name));
        ASSERT_NE (root, nullptr);
        auto manager = MakeManager();
        manager->LoadLayouts (*root);

        auto* layout = manager->GetEffectLayout (7);
        ASSERT_NE (layout, nullptr) << name;
        // The at() calls throw if a variant, page or table is missing, so a changed fixture ends
        // in a clear test failure and not in an out-of-bounds read.
        auto& table = *layout->m_variants.at (0)->m_pages.at (0)->m_tables.at (0);
        ASSERT_EQ (table.m_controls.size(), 1u);
        auto& control = *table.m_controls[0];
        // One fixture overflows in y and the other in x, so either axis may hold the limit. Signed
        // overflow is undefined in C++; the sum has to stop at 2147483647 instead of wrapping to a
        // negative position.
        EXPECT_TRUE (control.m_exactX == std::numeric_limits<int32_t>::max() || control.m_exactY == std::numeric_limits<int32_t>::max())
            << name << ": " << control.m_exactX << "," << control.m_exactY;
    }
}
