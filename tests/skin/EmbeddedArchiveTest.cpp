// The archives the build embeds: they load as at start-up, and everything their
// skins name is in them.
#include "skin/ImageDepot.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"

#include "SkinFixtures.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Goes by the ending alone, in upper or lower case. A new kind of resource needs its ending added
// here before the tests below look at it.
bool namesResource (const juce::String& value)
{
    for (auto ext : { ".png", ".jpg", ".jpeg", ".gif", ".svg", ".stf", ".ttf", ".otf" })
        if (value.endsWithIgnoreCase (ext))
            return true;

    return false;
}

/** Every attribute of the skin whose value names a resource, as "element/attribute: value". */
void collectResourceNames (const juce::XmlElement& element, std::vector<std::pair<juce::String, juce::String>>& out)
{
    // An image attribute may list several names (commas or semicolons) that make one composite picture.
    for (int i = 0; i < element.getNumAttributes(); ++i)
        for (auto& name : juce::StringArray::fromTokens (element.getAttributeValue (i), ",;", {}))
            if (namesResource (name.trim()))
                out.emplace_back (element.getTagName() + "/" + element.getAttributeName (i), name.trim());

    // Depth first: an element's own names come before those of its children.
    for (auto* child : element.getChildIterator())
        collectResourceNames (*child, out);
}

// Picks attributes by name, since a colour that did not expand is empty and could not be
// recognised by its value. "color" counts anywhere and in any case, "Badge" at the end with its
// capital, and the five short names as whole names: "inkColor" is taken, "inkWidth" is not. Empty
// values are stored too, for the caller to find.
void collectColourAttributes (const juce::XmlElement& element, std::vector<std::pair<juce::String, juce::String>>& out)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        const auto name = element.getAttributeName (i);

        if (name.containsIgnoreCase ("color") || name.endsWith ("Badge")
            || juce::StringArray { "accent", "ink", "paper", "neutral", "ground" }.contains (name))
            out.emplace_back (element.getTagName() + "/" + name, element.getAttributeValue (i));
    }

    for (auto* child : element.getChildIterator())
        collectColourAttributes (*child, out);
}

struct ArchiveCase
{
    const char* what;
    // Called anew by each test that walks the table; the caller owns the archive it returns.
    std::unique_ptr<juce::ZipFile> (*open)();
    const char* archiveName;
};

const ArchiveCase archives[] = {
    { "editor", &ResourceArchive::OpenEditorArchive, "resources.zip" },
    { "firmware tool", &ResourceArchive::OpenToolArchive, "tool_resources.zip" },
};

TEST (EmbeddedArchives, LoadAsAtStartUpWithTheirFallbacks)
{
    for (auto& a : archives)
    {
        auto zip = a.open();
        // Ends the test at once, because zip is dereferenced from the next line on.
        ASSERT_NE (zip, nullptr) << a.what;
        ASSERT_GT (zip->getNumEntries(), 0) << a.what;

        SkinManager skin;
        // An empty string means success and anything else is the error text, so a failed
        // comparison prints the reason.
        EXPECT_EQ (ResourceArchive::LoadSkin (&skin, *zip), "") << a.what;
        EXPECT_TRUE (skin.IsLoaded()) << a.what;
        EXPECT_EQ (skin.GetArchiveName(), a.archiveName) << a.what;

        EXPECT_GE (zip->getIndexOfFileName (SkinManager::missingImageName), 0) << a.what;
        // The image cache belongs to the whole process and is keyed by hash code, so loading must
        // have stored the image under the hash of exactly this name.
        EXPECT_TRUE (juce::ImageCache::getFromHashCode (juce::String (SkinManager::missingImageName).hashCode64()).isValid());
        ASSERT_TRUE (skin.GetFontNames().contains (SkinManager::missingFontName)) << a.what;
        EXPECT_NE (skin.GetFont (SkinManager::missingFontName), nullptr) << a.what;
        EXPECT_GE (zip->getIndexOfFileName ("Fonts/DejaVu-copyright.txt"), 0) << a.what << ": the font licence travels along";
    }

    // The archive is a temporary that lives to the end of this statement. It is a good one, so the
    // error text comes from the null skin.
    EXPECT_EQ (ResourceArchive::LoadSkin (nullptr, *ResourceArchive::OpenEditorArchive()), "Unknown Error");
}

// Gathers the names from the loaded skin itself, so a new section or attribute is covered without
// a change here. Being in the archive is not enough: each resource must also load, and as
// something other than the fallback.
TEST (EmbeddedArchives, EveryResourceTheSkinNamesIsThere)
{
    for (auto& a : archives)
    {
        auto zip = a.open();
        SkinManager skin;
        ASSERT_EQ (ResourceArchive::LoadSkin (&skin, *zip), "") << a.what;

        std::vector<std::pair<juce::String, juce::String>> named;
        collectResourceNames (*skin.GetSkinRoot(), named);
        // Kept to recognise a lookup that fell back. juce::Image compares by shared pixel data,
        // not by content, so a real picture that merely looks like the fallback still counts as
        // different.
        const auto missingImage = skin.GetImage (SkinManager::missingImageName);
        const auto missingFont = skin.GetFont (SkinManager::missingFontName);

        for (auto& [where, name] : named)
        {
            SCOPED_TRACE (juce::String (a.what) + " " + where + " = " + name);
            // This search minds the case: "Knob.PNG" in the skin does not find "knob.png" in the
            // archive, although namesResource accepts both.
            EXPECT_GE (zip->getIndexOfFileName (name), 0) << "not in the archive";

            if (name.endsWithIgnoreCase (".svg"))
            {
                EXPECT_NE (skin.GetDrawable (name, false), nullptr);
            }
            else if (name.endsWithIgnoreCase (".stf") || name.endsWithIgnoreCase (".ttf") || name.endsWithIgnoreCase (".otf"))
            {
                // The skin may name the fallback font itself, and for that one name getting the
                // fallback is right.
                EXPECT_TRUE (skin.GetFontNames().contains (name) && skin.GetFont (name) != nullptr
                             && (name == SkinManager::missingFontName || skin.GetFont (name) != missingFont));
            }
            else
                EXPECT_TRUE (name == SkinManager::missingImageName || skin.GetImage (name) != missingImage);
        }

        // Colours come from the palette entities; one that did not expand is empty.
        std::vector<std::pair<juce::String, juce::String>> colours;
        collectColourAttributes (*skin.GetSkinRoot(), colours);

        for (auto& [where, value] : colours)
            EXPECT_TRUE (value.isNotEmpty()) << a.what << " " << where;
    }
}

TEST (EmbeddedArchives, EditorSkinHasItsRootAttributesAndSectionsInOrder)
{
    SkinManager skin;
    // The archive is gone after this statement, so everything below is read from what the skin
    // keeps of it.
    ASSERT_EQ (ResourceArchive::LoadSkin (&skin, *ResourceArchive::OpenEditorArchive()), "");
    auto* root = skin.GetSkinRoot();

    EXPECT_EQ (root->getTagName(), "SKIN");
    EXPECT_EQ (root->getStringAttribute ("name"), "TK7-Raze Default");
    EXPECT_EQ (root->getStringAttribute ("version"), "3.00");
    EXPECT_EQ (root->getStringAttribute ("skinEngineVersion"), "2.0");
    EXPECT_EQ (root->getStringAttribute ("skin"), "resources.zip");

    // Compared position by position: a section added to the skin, removed from it or moved has to
    // change here as well.
    const juce::StringArray expected = {
        "TitlebarSkin", "MenuBarSkin", "LR-MenuBarSkin", "PopupMenuSkin", "AlertWindowSkin", "TooltipSkin",
        "ScrollbarSkin", "TableHeaderSkin", "PauseModeBubbleMsgSkin", "ColorFilterMenu", "CabPickerIcons",
        "BlockLibraryMenu", "ParamValueBubble", "GenericDialog", "Kor-Manage-Dialog", "BrowserList", "BrowserDialog",
        "DeviceEnumerator", "CabEasySetupDialog", "SavePresetBundleDlg", "ModifierDialog", "LevelingPanel",
        "MetersPanel", "SequencerDialog", "PbDevicesDlg", "PbConfigDlg", "PbCsMidiDlg", "PbLayoutLinksDlg",
        "TunerDialog", "BlockLibraryNameDialog", "PauseCommunicationMode", "AutoUpdateSkin", "ControlUnitSkin",
        "GridUnitSkin", "EffectEditorSkin", "QuickBuildPanel", "SceneManagerPanel", "PerformCtrlsPanel",
        "PerformCtrl", "PbSwitchEditor", "PbFootSwitch", "PPSwitchEditor", "PerPresetFootSwitch", "AmpInfoPopup",
        "GenericControls", "PickerWindow", "PickerWindowKorChange", "PreferencesDialog", "PreferencesGeneral",
        "PreferencesCabImport", "PreferencesWorkspace", "PreferencesCache", "PreferencesPrompts", "KorChangeDlg",
        "KorChangeDetailsComponent", "PresetCabBundleExport", "PresetCabBundleImport", "SongSetListDlg",
        "SetListSongsPicker", "PageLayouts",
    };
    juce::StringArray sections;

    for (auto* section : root->getChildIterator())
        sections.add (section->getTagName());

    EXPECT_EQ (sections, expected);
}

/** The depot filled from the editor's skin as the routing grid fills it. */
struct EditorDepot
{
    // GoogleTest's ASSERT_ macros do not compile in a constructor, so the result of loading is
    // kept in a member for the test to check. Without the grid section the depot simply stays
    // empty, and the tests fail on its contents.
    EditorDepot()
    {
        zip = ResourceArchive::OpenEditorArchive();
        loaded = ResourceArchive::LoadSkin (&skin, *zip);
        auto* grid = skin.FindSection ("GridUnitSkin");

        if (grid == nullptr)
            return;

        if (auto* icons = grid->getChildByName ("BlockIcons"))
            depot.ReadBlockIcons (skin, *icons);

        if (auto* cursors = grid->getChildByName ("MouseCursors"))
            depot.ReadMouseCursors (skin, *cursors);

        // Comes last, after both sections have been read into the depot.
        depot.LoadImages();
    }

    // Members are destroyed in reverse order, so the depot and the skin go before the archive they
    // were filled from.
    std::unique_ptr<juce::ZipFile> zip;
    juce::String loaded;
    SkinManager skin;
    TK7ImageDepot depot;
};

TEST (EmbeddedArchives, TheDepotHasADistinctGraphicForEveryBlockType)
{
    EditorDepot d;
    ASSERT_EQ (d.loaded, "");
    // 47 types with effect ids and the five without, which are named after the loop.
    ASSERT_EQ (d.depot.m_blockImages.size(), 52);

    std::set<juce::String> names, withoutIds;
    std::set<juce::String> icons;
    std::set<juce::Drawable*> overlays;

    for (auto* record : d.depot.m_blockImages)
    {
        SCOPED_TRACE (record->name);
        EXPECT_TRUE (names.insert (record->name).second) << "one record per block type";

        if (record->effectIds.isEmpty())
        {
            // A type without ids still counts as a type, but none of its graphics are looked at.
            withoutIds.insert (record->name);
            continue;
        }

        // Records are compared by address, so an id listed under two types fails for at least one
        // of them.
        for (auto id : record->effectIds)
            EXPECT_EQ (d.depot.FindBlockImages (id), record) << "effect id " << id;

        ASSERT_TRUE (record->iconMenu.isValid());
        ASSERT_TRUE (record->bgNormal.isValid());
        ASSERT_NE (record->svgNormal, nullptr);
        ASSERT_NE (record->svgBypassed, nullptr);
        // Menu icons are compared by their pixels, so two files holding the same picture count as
        // shared; overlays are compared by object.
        EXPECT_TRUE (icons.insert (skintest::pixelsOf (record->iconMenu).toBase64Encoding()).second) << "menu icon shared with another type";
        EXPECT_TRUE (overlays.insert (record->svgNormal).second) << "overlay shared with another type";
        // Holds in both directions: "shunt" must have no background for the bypassed state, and
        // every other type that gets here must have one.
        EXPECT_EQ (record->bgBypassed.isValid(), record->name != "shunt");
    }

    // The five types the unit lists no ids for.
    EXPECT_EQ (withoutIds, (std::set<juce::String> { "Crossover", "IRPlayer", "RTA", "Vocoder", "Echoprint" }));

    // Ids that belong to no block type find nothing.
    for (int id : { 0, 3, 34, 35, 36, 134, 199, 200, 1088 })
        EXPECT_EQ (d.depot.FindBlockImages ((juce::uint16) id), nullptr) << "effect id " << id;
}

TEST (EmbeddedArchives, TheDepotHasAllFourDragCursors)
{
    EditorDepot d;

    // Casting the counter relies on the cursor kinds being numbered from 0 without gaps.
    for (int kind = 0; kind < ImageDepot::numCursorKinds; ++kind)
    {
        auto* source = d.depot.GetCursorSource ((ImageDepot::CursorKind) kind);
        ASSERT_NE (source, nullptr) << ImageDepot::GetCursorName ((ImageDepot::CursorKind) kind);
        EXPECT_TRUE (source->image.isValid());
        // The fallback is a valid image too, so the check above would not notice a cursor that had
        // been given it.
        EXPECT_NE (source->image, d.skin.GetImage (SkinManager::missingImageName));
    }
}
} // namespace
