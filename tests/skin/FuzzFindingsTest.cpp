// Inputs that once broke a reader of outside bytes (tests/fixtures/fuzz/, also
// the regression inputs of the fuzz targets of the same names): each now gets
// its reader's error or defaults at once.
#include "skin/GlobalConfiguration.h"
#include "skin/LocalizedText.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "skin/XmlReader.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The argument is a folder name as well as a target name, so renaming either one means changing
// both.
juce::File Findings (const char* target)
{
    return tk7test::sourceDir().getChildFile ("tests/fixtures/fuzz").getChildFile (target);
}

// A failed read is recorded as a test failure, but the block is still returned, so the caller goes
// on with whatever was read, possibly nothing.
juce::MemoryBlock Bytes (const juce::File& file)
{
    juce::MemoryBlock data;
    EXPECT_TRUE (file.loadFileAsData (data)) << file.getFullPathName();
    return data;
}

// Sorting gives the files the same order on every run. An empty folder counts as a failure,
// because the loops over the result would otherwise pass without having checked one input.
juce::Array<juce::File> FilesOf (const char* target)
{
    auto files = Findings (target).findChildFiles (juce::File::findFiles, false);
    files.sort();
    EXPECT_FALSE (files.isEmpty()) << target;
    return files;
}

// Keeps each warning as "title|message" instead of showing it, so a test can count the reports and
// match the title and the text in one comparison.
class RecordingConfiguration : public GlobalConfiguration
{
public:
    RecordingConfiguration() : GlobalConfiguration ("TK7", "TK7", "color-assignments_neo.dat") {}
    void ShowWarning (const juce::String& title, const juce::String& message) override { warnings.add (title + "|" + message); }
    juce::StringArray warnings;
};

// The path is worked out from the home directory of the user running the tests. The settings test
// deletes the parent of this folder before each input and again at its end, so nothing stored
// there survives a run.
juce::File SettingsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/Kelvane Audio/TK7-Raze");
}
} // namespace

TEST (FuzzFindings, TheReaderRefusesDeclarationsInstructionsAndCutReferences)
{
    // Each pair holds an input file and a fragment of the error it must give. The match is by
    // containment, so the reader may add a position or other detail around the fragment.
    const std::pair<const char*, const char*> expected[] = {
        { "xml-crash-minimal.xml", "unclosed token" },
        { "xml-entity-recursion.xml", "a document type declaration is not accepted" },
        { "xml-hang-minimal.xml", "a processing instruction is not accepted" },
    };

    for (auto& [name, error] : expected)
    {
        auto result = XmlReader::Read (Bytes (Findings ("xml").getChildFile (name)));
        EXPECT_FALSE (result.ok()) << name;
        EXPECT_TRUE (result.error.contains (error)) << name << ": " << result.error;
    }
}

TEST (FuzzFindings, DamagedSettingsFilesGiveDefaultsAreKeptAsBackupAndAreReportedOnce)
{
    for (auto& finding : FilesOf ("settings"))
    {
        // Without this the backup left by the previous input would still be there and could be
        // mistaken for the one this input has to produce.
        SettingsFolder().getParentDirectory().deleteRecursively();
        SettingsFolder().createDirectory();
        const auto settings = SettingsFolder().getChildFile ("TK7-Raze.settings");
        const auto damaged = Bytes (finding);
        ASSERT_TRUE (settings.replaceWithData (damaged.getData(), damaged.getSize()));

        {
            // The store lives in its own block because Save does not write the settings at once;
            // its destruction puts them on disk before the second store reads them.
            RecordingConfiguration config;
            config.Load();
            // 3 is the value Load gives when nothing is stored, while a freshly built store holds
            // 1, so this also shows that Load ran on to its defaults.
            EXPECT_EQ (config.m_mouseScrolling, 3) << finding.getFileName();
            ASSERT_EQ (config.warnings.size(), 1) << finding.getFileName();
            EXPECT_TRUE (config.warnings[0].startsWith ("TK7-Raze|The settings file could not be read (XML: "))
                << config.warnings[0];
            EXPECT_TRUE (config.warnings[0].endsWith ("the damaged file is kept as TK7-Raze.settings.bak."));
            EXPECT_TRUE (config.GetSettingsReadError().isNotEmpty());
            config.m_knobTracking = 2;
            config.Save();
        }

        // The backup is compared byte for byte after the new settings were written, so the user's
        // damaged data is still whole at that point.
        EXPECT_EQ (Bytes (SettingsFolder().getChildFile ("TK7-Raze.settings.bak")), damaged) << finding.getFileName();

        RecordingConfiguration again;
        again.Load();
        EXPECT_EQ (again.m_knobTracking, 2) << finding.getFileName();
        // The file is well formed again after the save, so the second store has nothing to report.
        EXPECT_TRUE (again.warnings.isEmpty());
        EXPECT_FALSE (SettingsFolder().getChildFile ("TK7-Raze.settings.opening").exists());
    }
    SettingsFolder().getParentDirectory().deleteRecursively();
}

TEST (FuzzFindings, DamagedLanguageFilesGiveTheBuiltInTexts)
{
    tk7test::TempFolder folder;
    for (auto& finding : FilesOf ("settings"))
    {
        // The settings inputs serve as language files here. Each copy replaces the one before it,
        // so the folder holds a single damaged file in every round.
        ASSERT_TRUE (finding.copyFileTo (folder.dir.getChildFile ("default.laxml")));
        LocalizedText catalogue;
        catalogue.SetLanguageFolder (folder.dir);
        // The expected "No" for text 7 can come only from these tables, since the file in the
        // folder is unreadable.
        catalogue.SetTables (kMessageKeyTable, kMessageTextTable);
        catalogue.SetLanguage (2);
        EXPECT_EQ (catalogue.GetText (7), "No") << finding.getFileName();
    }
}

TEST (FuzzFindings, DamagedSkinDocumentsEntriesAndArchivesAreRefused)
{
    for (auto& finding : FilesOf ("skin_xml"))
    {
        SkinManager skin;
        EXPECT_EQ (skin.LoadFromXmlText (Bytes (finding)), "Not a valid Skin file") << finding.getFileName();
    }

    // An entry reproducer's first byte chose the entry's kind for the fuzz target (0: SVG).
    for (auto& finding : FilesOf ("skin_entry"))
    {
        auto bytes = Bytes (finding);
        ASSERT_EQ (bytes[0], 0);
        juce::ZipFile::Builder builder;
        // The kind byte is left out and the remaining bytes become the entry, stored uncompressed
        // at level 0. The stream takes its own copy of them and passes to the builder.
        builder.addEntry (new juce::MemoryInputStream (static_cast<const char*> (bytes.getData()) + 1, bytes.getSize() - 1, true),
                          0, "picture.svg", juce::Time());
        juce::MemoryOutputStream zip;
        builder.writeToStream (zip, nullptr);
        juce::ZipFile archive (new juce::MemoryInputStream (zip.getMemoryBlock(), true), true);

        SkinManager skin;
        // The archive around the entry is sound, so loading it succeeds. The damage shows only
        // when the picture is asked for, and then as a null drawable rather than an error text.
        EXPECT_EQ (skin.LoadArchive (archive), "");
        EXPECT_EQ (skin.GetDrawable ("picture.svg", false), nullptr) << finding.getFileName();
    }

    for (auto& finding : FilesOf ("skin_archive"))
    {
        juce::ZipFile archive (new juce::MemoryInputStream (Bytes (finding), true), true);
        SkinManager skin;
        EXPECT_EQ (ResourceArchive::LoadSkin (&skin, archive), "Not a valid Skin file") << finding.getFileName();
    }
}
