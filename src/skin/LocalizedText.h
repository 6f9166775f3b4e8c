#pragma once
// The message catalogue: every message the system shows by number, with a
// built-in English text per id, which a language file beside the executable
// may replace key by key.
#include "skin/OrnUtilities.h"
#include "skin/ProductName.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/** Keys and built-in English texts of the catalogue's 131 messages (ids 0 to 130). */
extern const ID_STRING kMessageKeyTable[];
extern const ID_STRING kMessageTextTable[];
/** Language file names by language; languages without a row use "default.laxml". */
extern const ID_STRING kLanguageFileNameTable[];

class LocalizedText
{
public:
    static constexpr int messageCount = 131;

    LocalizedText (const juce::String& applicationName = kProductName, const juce::String& fileSuffix = ".laxml");
    ~LocalizedText();

    /** Fills text with the message of the id: the language file's value for
        its key, else the built-in text. The text is left as it was for an id
        the tables do not hold, or before the tables and a language file are set.
        Placeholders such as "<name>" are for the caller to replace. */
    void GetText (int id, juce::String& text) const;
    juce::String GetText (int id) const;

    /** Opens the language file of the current language in the language folder. */
    void LoadLanguageFile();

    /** Switches to another language and opens its file; the same language changes nothing. */
    void SetLanguage (int language);

    void SetTables (const ID_STRING* keyTable, const ID_STRING* textTable);

    /** The folder of the language files: the running executable's folder
        unless one was set (tests and portable installs set their own). */
    juce::File GetLanguageFolder() const;
    void SetLanguageFolder (const juce::File& folder);

    int m_language = 0;
    std::unique_ptr<juce::PropertiesFile> m_languageFile;
    juce::PropertiesFile::Options m_options;
    const ID_STRING* m_keyTable = nullptr;
    const ID_STRING* m_textTable = nullptr;

private:
    juce::File m_languageFolder;

    JUCE_DECLARE_NON_COPYABLE (LocalizedText)
};
