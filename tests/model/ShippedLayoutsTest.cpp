// The three layout files the editor ships, read from the source tree.
#include "LayoutTestHelpers.h"

#include "support/TestSupport.h"

namespace
{
using namespace layouttest;

// Each test gets a fresh fixture, so the layouts are read and loaded again for every TEST_F and no
// test sees state left by another.
class ShippedLayouts : public ::testing::Test
{
protected:
    static juce::File Folder() { return tk7test::sourceDir().getChildFile ("resources/app"); }

    // Packs the files into an archive keyed by bare file name, so the tests go through the same
    // LoadStartupLayouts call that the embedded archive test uses. The manager already exists
    // here, because its member initialiser runs before SetUp.
    void SetUp() override
    {
        std::map<juce::String, juce::String> entries;
        for (auto* name : kLayoutFileNames)
        {
            auto file = Folder().getChildFile (name);
            // A fatal failure here leaves SetUp early with archive still null. GoogleTest then
            // skips the test body, so no test runs against a half-filled manager.
            ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();
            entries[name] = file.loadFileAsString();
        }
        archive = MakeArchive (entries);
        LoadStartupLayouts (*manager, *archive);
    }

    // Counts the element itself as well as all its descendants, at any depth. A matching element
    // that holds two matching children gives 3.
    static int CountElements (const juce::XmlElement& element, const char* tag)
    {
        int n = LayoutXml::TagIs (element, tag) ? 1 : 0;
        for (auto* child : element.getChildIterator())
            n += CountElements (*child, tag);
        return n;
    }

    // Adds the three control lists of the page to the controls nested in its tables. Controls
    // attached directly to a variant are not part of a page, so callers that need a full total add
    // those separately.
    static int CountControls (const EffectPage& page)
    {
        auto n = (int) (page.m_pageControls.size() + page.m_parameterControls.size() + page.m_mixerControls.size());
        for (auto& table : page.m_tables)
            n += (int) table->m_controls.size();
        return n;
    }

    // Walks from layout to variant to page and returns the first page with that exact name, or
    // null as soon as one step finds nothing. The manager's layouts keep ownership, so the pointer
    // must not outlive them.
    const EffectPage* FindPage (int type, const juce::String& variant, const juce::String& name) const
    {
        auto* layout = manager->GetEffectLayout (type);
        if (layout == nullptr)
            return nullptr;
        auto* v = EffectLayoutManager::FindVariant (*layout, variant);
        if (v == nullptr)
            return nullptr;
        for (auto& page : v->m_pages)
            if (page->m_name == name)
                return page.get();
        return nullptr;
    }

    // Declared before the manager so that it is constructed first and destroyed last. It is not
    // handed to the loader, so it has to be in place before SetUp loads anything.
    AlertRecorder alerts;
    std::unique_ptr<TK7EffectLayoutManager> manager = std::make_unique<TK7EffectLayoutManager>();
    std::unique_ptr<juce::ZipFile> archive;
};

TEST_F (ShippedLayouts, LoadWithoutWarningsAndDropNoControl)
{
    EXPECT_TRUE (alerts.Texts().isEmpty()) << alerts.Texts().joinIntoString ("\n");

    // A control whose type or parameter names do not resolve would be dropped: every
    // control element of the files must have become a record.
    int elements = 0;
    for (auto* name : kLayoutFileNames)
    {
        auto root = juce::parseXML (Folder().getChildFile (name));
        ASSERT_NE (root, nullptr) << name;
        EXPECT_TRUE (CheckLayoutXmlHeader (*root).isEmpty()) << name;
        elements += CountElements (*root, "EditorControl");
    }

    // The second count comes from the loaded model. It visits every place a control can land: the
    // variant itself, then the lists and tables of each page.
    int records = 0;
    for (auto& layout : manager->GetLayouts())
        for (auto& variant : layout->m_variants)
        {
            records += (int) variant->m_controls.size();
            for (auto& page : variant->m_pages)
                records += CountControls (*page);
        }

    // Equality works in both directions: a dropped control makes records too small, and one stored
    // twice makes it too large.
    EXPECT_EQ (records, elements);
}

TEST_F (ShippedLayouts, EveryPageIsUsableByTheEditor)
{
    for (auto& layout : manager->GetLayouts())
        for (auto& variant : layout->m_variants)
            for (auto& page : variant->m_pages)
            {
                auto where = layout->m_name + " / " + variant->m_name + " / " + page->m_name;
                EXPECT_GT (page->m_layoutId, 0) << where;
                EXPECT_GE (page->m_pageNumber, 0) << where;
                EXPECT_LE (page->m_pageNumber, 9) << where;
                // Table controls count too, so a page whose only controls sit in a table passes.
                EXPECT_GT (CountControls (*page), 0) << where;

                for (auto* list : { &page->m_pageControls, &page->m_parameterControls, &page->m_mixerControls })
                    for (auto& control : *list)
                        if (control->m_hasParameter)
                        {
                            // The id must be one the block's table names (offsets address blocks of ids).
                            auto type = control->m_hasEffectId ? manager->GetEffectType (control->m_effectId) : layout->m_effectType;
                            // Types 44 and 45 are looked up in the table of type 42. A control
                            // without its own effect id on a type 45 layout is therefore checked
                            // against table 42, while one with an effect id uses the type that id
                            // maps to.
                            auto* table = FindParamNameTable (type == 44 || type == 45 ? 42 : type);
                            ASSERT_NE (table, nullptr) << where;
                            bool known = false;
                            // The rows carry no count and end at a row with id -1, so the null
                            // check above must come first. The end row is never compared, which
                            // means a parameter id of -1 counts as unknown.
                            for (auto* row = table->rows; row->id != -1; ++row)
                                known = known || row->id == control->m_parameterId;
                            EXPECT_TRUE (known) << where << " " << control->m_label;
                        }
            }
}

TEST_F (ShippedLayouts, EveryBlockWithParametersHasALayout)
{
    // The list runs from 1 to 57 and leaves out 6 and 27. A new block type has to be added by hand
    // to be covered.
    for (int type : { 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
                      28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49,
                      50, 51, 52, 53, 54, 55, 56, 57 })
    {
        auto* layout = manager->GetEffectLayout (type);
        ASSERT_NE (layout, nullptr) << "type " << type;
        // Must be fatal, because the next line indexes the first variant.
        ASSERT_FALSE (layout->m_variants.empty()) << "type " << type;
        EXPECT_FALSE (layout->m_variants[0]->m_pages.empty()) << "type " << type;
    }
}

TEST_F (ShippedLayouts, AmpVariantsComeFromTheTwoAmpFiles)
{
    auto* amp = manager->GetEffectLayout (10);
    ASSERT_NE (amp, nullptr);
    ASSERT_EQ (amp->m_variants.size(), 2u);
    EXPECT_EQ (amp->m_variants[0]->m_name, "Amp GTE 1.00 and LT 8.00");
    EXPECT_EQ (amp->m_variants[1]->m_name, "Amp GTE 8.00");
    // The arguments are major and minor version. 7.99 and 8.00 lie on either side of the split, so
    // each must match exactly one variant, with no gap or overlap at the boundary.
    EXPECT_TRUE (amp->m_variants[0]->IsValidFor (7, 99));
    EXPECT_FALSE (amp->m_variants[0]->IsValidFor (8, 0));
    EXPECT_FALSE (amp->m_variants[1]->IsValidFor (7, 99));
    EXPECT_TRUE (amp->m_variants[1]->IsValidFor (8, 0));
}

TEST_F (ShippedLayouts, HandPlacedPagesKeepTheirControls)
{
    auto* modifier = FindPage (3, "Modifier", "Modifier");
    ASSERT_NE (modifier, nullptr);
    EXPECT_EQ (modifier->m_layoutId, 13);
    ASSERT_EQ (modifier->m_parameterControls.size(), 23u);
    // Controls are addressed by position, so inserting or reordering controls in the layout file
    // shifts these indices. The size check above keeps the index in range.
    auto& damping = *modifier->m_parameterControls[12];
    EXPECT_EQ (damping.m_label, "Damping");
    EXPECT_EQ (damping.m_parameterId, 24);
    EXPECT_EQ (damping.m_controlType, 43);
    // This control has a version limit of its own: it is refused at 4.99 and accepted from 5.00.
    EXPECT_FALSE (damping.IsValidFor (4, 99));
    EXPECT_TRUE (damping.IsValidFor (5, 0));

    auto* sequencer = FindPage (2, "", "Sequencer");
    ASSERT_NE (sequencer, nullptr);
    EXPECT_EQ (sequencer->m_pageNumber, 4);
    EXPECT_EQ (sequencer->m_layoutId, 14);
    ASSERT_EQ (sequencer->m_parameterControls.size(), 44u);
    EXPECT_EQ (sequencer->m_parameterControls[31]->m_parameterId, 69);
    EXPECT_EQ (sequencer->m_parameterControls[31]->m_column, 31);
    EXPECT_EQ (sequencer->m_parameterControls[31]->m_controlType, 13);

    auto* tuner = FindPage (4, "", "Tuner");
    ASSERT_NE (tuner, nullptr);
    ASSERT_EQ (tuner->m_parameterControls.size(), 15u);
    // This control sits on a page of type 4 but carries effect id 1, so its parameter id 8 is read
    // against that effect and not against the page's own type.
    auto& useOffsets = *tuner->m_parameterControls[8];
    EXPECT_EQ (useOffsets.m_label, "Use\nOffsets");
    EXPECT_EQ (useOffsets.m_effectId, 1);
    EXPECT_EQ (useOffsets.m_parameterId, 8);

    auto* leveling = FindPage (46, "LevelingPanel", "Config");
    ASSERT_NE (leveling, nullptr);
    EXPECT_EQ (leveling->m_parameterControls[1]->m_effectId, 58);

    // The editor picks the output block's main variant, not the leveling panel's.
    EXPECT_NE (manager->GetEffectLayout (46)->m_variants[0]->m_name, "LevelingPanel");

    auto* footController = manager->GetEffectLayout (56);
    ASSERT_NE (footController, nullptr);
    EXPECT_NE (EffectLayoutManager::FindVariant (*footController, "Devices"), nullptr);
    EXPECT_NE (EffectLayoutManager::FindVariant (*footController, "Config"), nullptr);
}
} // namespace

#include "skin/ResourceArchive.h"

namespace
{
// Uses no fixture and reads nothing from the source tree, so it checks the archive the program
// opens for itself. Files that are correct on disk but absent from that archive fail only here.
TEST (EmbeddedLayouts, TheEditorArchiveCarriesTheLayoutFiles)
{
    layouttest::AlertRecorder alerts;
    auto archive = ResourceArchive::OpenEditorArchive();
    ASSERT_NE (archive, nullptr);

    TK7EffectLayoutManager manager;
    LoadStartupLayouts (manager, *archive);

    EXPECT_TRUE (alerts.Texts().isEmpty()) << alerts.Texts().joinIntoString ("\n");
    EXPECT_NE (manager.GetEffectLayout (3), nullptr);
    auto* amp = manager.GetEffectLayout (10);
    ASSERT_NE (amp, nullptr);
    // Two variants show that the contents of both amp files arrived, since each file supplies one.
    EXPECT_EQ (amp->m_variants.size(), 2u);
}
} // namespace
