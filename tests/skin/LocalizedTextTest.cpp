/*
 * Checks how a message id becomes text: the id gives a key through one table, and the text comes
 * from the open language file if it holds that key, otherwise from the built-in table. Most tests
 * write their language files into a temporary folder first and then build a Catalogue, because
 * setting it up already reads the file. Later changes on disk show only after another language is
 * chosen or the file is loaded explicitly.
 */
#include "skin/LocalizedText.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Writes a PROPERTIES root with one VALUE element for each pair, the key in "name" and the text in
// "val". The ASSERT leaves only this helper, so after a failed write the calling test is marked
// failed but runs on.
void WriteLanguageFile (const juce::File& file, std::initializer_list<std::pair<const char*, const char*>> values)
{
    juce::XmlElement root ("PROPERTIES");
    for (auto& [key, value] : values)
    {
        auto* e = root.createNewChildElement ("VALUE");
        e->setAttribute ("name", key);
        e->setAttribute ("val", value);
    }
    ASSERT_TRUE (root.writeTo (file));
}

/** The catalogue as the application sets it up, with its files in a folder of the test's own. */
struct Catalogue
{
    explicit Catalogue (const juce::File& folder)
    {
        // The folder comes before the language, since choosing a language opens its file in that
        // folder.
        text.SetLanguageFolder (folder);
        text.SetLanguage (1);
        text.SetTables (kMessageKeyTable, kMessageTextTable);
    }
    LocalizedText text;
};
} // namespace

TEST (LocalizedText, EveryIdHasAKeyAndItsEnglishText)
{
    tk7test::TempFolder folder;
    Catalogue catalogue (folder.dir);

    // The set drops duplicates, so its size also proves that no two ids share a key: one shared
    // key among 131 ids would leave 130.
    std::set<juce::String> keys;
    for (int id = 0; id < LocalizedText::messageCount; ++id)
    {
        SCOPED_TRACE (id);
        keys.insert (LookupIdString (kMessageKeyTable, id));
        EXPECT_TRUE (catalogue.text.GetText (id).isNotEmpty());
    }
    EXPECT_EQ (keys.size(), 131u);
    EXPECT_EQ (keys.count (""), 0u);

    struct Spot
    {
        int id;
        const char* key;
        const char* text;
    };
    // The rows include the first and last ids, so a table shifted by an entry shows up here
    // although the count above would still be right. Placeholders come back unfilled; replacing
    // "<name>" does not touch "<name2>", because the closing bracket is part of the match.
    const Spot spots[] = {
        { 0, "PROMPT_BYPASS_MODE_TITLE", "Bypass/Engage" },
        { 4, "PROMPT_REPLACE_PRESET_TITLE", "Confirm Save To" },
        { 5, "PROMPT_REPLACE_PRESET", "Are you sure you want to replace preset (<number>) \"<name>\" with \"<name2>\"?" },
        { 7, "PROMPT_NO", "No" },
        { 31, "PROMPT_FILE_IMPORT_WARN_WRONG_MODEL",
          "Unable to import.\nThe selected file contains data for the <ORNMODEL> and is not compatible with this firmware." },
        { 92, "PREFS_CHECK_DEFAULT_ALL_BANKS", "Default to <All Banks> when launching the Cabinet Picker." },
        { 113, "BROWSER_CHECK_RECURSIVE", "Include sub-folders when scanning" },
        { 122, "CPU_METER_WARNING_DESCRIPTION",
          "CPU usage for this preset is approaching the limit of 85%. When CPU usage is high, your connected unit or "
          "this editor may become sluggish or even unpredictable. The CPU% meter itself may be slow to update until "
          "you reduce CPU levels.  See your owner's manual for more information on Preset CPU Limits." },
        { 130, "PROMPT_NAM_DROP_BUSY",
          "The NAM model was not sent because another transfer to the TK7 is in progress.\nPlease wait for it to "
          "finish, then drop the file again." },
    };
    for (auto& s : spots)
    {
        SCOPED_TRACE (s.id);
        EXPECT_EQ (LookupIdString (kMessageKeyTable, s.id), s.key);
        EXPECT_EQ (catalogue.text.GetText (s.id), s.text);
    }

    // The save-to confirmation as its caller fills it.
    EXPECT_EQ (catalogue.text.GetText (5).replace ("<number>", "12").replace ("<name>", "Old").replace ("<name2>", "New"),
               "Are you sure you want to replace preset (12) \"Old\" with \"New\"?");
}

TEST (LocalizedText, TextIsLeftAsGivenWithoutTablesFileOrId)
{
    tk7test::TempFolder folder;

    LocalizedText bare;
    // A recognisable starting value, reused throughout the test, makes a write by any of the
    // failing lookups visible.
    juce::String text ("kept");
    bare.SetTables (kMessageKeyTable, kMessageTextTable);
    bare.GetText (7, text); // no language file opened yet
    EXPECT_EQ (text, "kept");

    Catalogue catalogue (folder.dir);
    // One below the first id, one past the last (130), and one far outside.
    for (int id : { -1, 131, 100000 })
    {
        catalogue.text.GetText (id, text);
        EXPECT_EQ (text, "kept") << id;
    }

    // Here the language is set but no tables are, so the id cannot be turned into a key.
    LocalizedText noTables;
    noTables.SetLanguageFolder (folder.dir);
    noTables.SetLanguage (1);
    noTables.GetText (7, text);
    EXPECT_EQ (text, "kept");
}

TEST (LocalizedText, LanguageFileReplacesTheKeysItHolds)
{
    tk7test::TempFolder folder;
    // The four entries are a plain replacement, an empty value, a key in the wrong case and a key
    // no message has.
    WriteLanguageFile (folder.dir.getChildFile ("english.laxml"),
                       { { "PROMPT_NO", "Nein" }, { "PROMPT_YES", "" }, { "prompt_ok", "Gut" }, { "UNKNOWN_KEY", "x" } });
    Catalogue catalogue (folder.dir);

    EXPECT_EQ (catalogue.text.GetText (7), "Nein");
    EXPECT_EQ (catalogue.text.GetText (6), "");   // the file's empty value wins
    EXPECT_EQ (catalogue.text.GetText (8), "OK"); // keys are case-sensitive
    // This key is not in the file, so the built-in text still applies beside the replaced ones.
    EXPECT_EQ (catalogue.text.GetText (9), "Communication lost.");
}

TEST (LocalizedText, UnreadableLanguageFileGivesTheBuiltInTexts)
{
    tk7test::TempFolder folder;
    // The XML stops inside an attribute. The whole file is then ignored, including the PROMPT_NO
    // entry that had begun.
    ASSERT_TRUE (folder.dir.getChildFile ("english.laxml").replaceWithText ("<PROPERTIES><VALUE name=\"PROMPT_NO\" va"));
    Catalogue catalogue (folder.dir);
    EXPECT_EQ (catalogue.text.GetText (7), "No");
}

TEST (LocalizedText, OtherLanguagesUseTheDefaultFile)
{
    tk7test::TempFolder folder;
    // Both files hold the same key, so the returned text tells which file was read.
    WriteLanguageFile (folder.dir.getChildFile ("english.laxml"), { { "PROMPT_NO", "english file" } });
    WriteLanguageFile (folder.dir.getChildFile ("default.laxml"), { { "PROMPT_NO", "default file" } });
    Catalogue catalogue (folder.dir);
    EXPECT_EQ (catalogue.text.GetText (7), "english file");

    catalogue.text.SetLanguage (2);
    EXPECT_EQ (catalogue.text.m_language, 2);
    EXPECT_EQ (catalogue.text.GetText (7), "default file");

    // The same language again does not reopen the file.
    WriteLanguageFile (folder.dir.getChildFile ("default.laxml"), { { "PROMPT_NO", "changed" } });
    catalogue.text.SetLanguage (2);
    EXPECT_EQ (catalogue.text.GetText (7), "default file");
    // An explicit load reads the file again although the language has not changed.
    catalogue.text.LoadLanguageFile();
    EXPECT_EQ (catalogue.text.GetText (7), "changed");
}

TEST (LocalizedText, MissingLanguageFolderIsCreated)
{
    tk7test::TempFolder folder;
    // Neither "bin" nor "languages" exists yet, so the parent has to be created as well.
    auto languages = folder.dir.getChildFile ("bin/languages");
    Catalogue catalogue (languages);
    EXPECT_TRUE (languages.isDirectory());
    EXPECT_EQ (catalogue.text.GetText (7), "No");
    EXPECT_FALSE (languages.getChildFile ("english.laxml").exists()); // reading writes nothing
}
