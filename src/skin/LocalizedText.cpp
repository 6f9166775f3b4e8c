#include "skin/LocalizedText.h"

#include "skin/ProductName.h"
#include "skin/XmlReader.h"

const ID_STRING kLanguageFileNameTable[] =
{
    { 1, "english.laxml" },
    { -1, nullptr }
};

LocalizedText::LocalizedText (const juce::String& applicationName, const juce::String& fileSuffix)
{
    // The file is opened by its path, so of these only the key case rule and
    // the format take effect.
    m_options.applicationName = applicationName;
    m_options.filenameSuffix = fileSuffix;
    m_options.folderName = juce::String (kMakerName) + juce::File::getSeparatorString() + applicationName;
    m_options.osxLibrarySubFolder = "Application Support";
    m_options.commonToAllUsers = false;
    m_options.ignoreCaseOfKeyNames = false;
    m_options.doNotSave = false;
    m_options.millisecondsBeforeSaving = 3000;
    m_options.storageFormat = juce::PropertiesFile::storeAsXML;
}

LocalizedText::~LocalizedText() = default;

void LocalizedText::GetText (int id, juce::String& text) const
{
    if (m_keyTable == nullptr || m_textTable == nullptr || m_languageFile == nullptr)
        return;

    auto key = LookupIdString (m_keyTable, id);
    auto defaultText = LookupIdString (m_textTable, id);
    if (key.isEmpty() || defaultText.isEmpty())
        return;

    text = m_languageFile->getValue (key, defaultText);
}

juce::String LocalizedText::GetText (int id) const
{
    juce::String text;
    GetText (id, text);
    return text;
}

juce::File LocalizedText::GetLanguageFolder() const
{
    if (m_languageFolder != juce::File())
        return m_languageFolder;

    auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    return folder.getFullPathName().isNotEmpty() ? folder : juce::File::getCurrentWorkingDirectory();
}

void LocalizedText::SetLanguageFolder (const juce::File& folder)
{
    m_languageFolder = folder;
}

void LocalizedText::LoadLanguageFile()
{
    auto folder = GetLanguageFolder();

    auto name = LookupIdString (kLanguageFileNameTable, m_language);
    if (name.isEmpty())
        name = "default.laxml";

    if (! folder.isDirectory())
        folder.createDirectory();

    // The file is read with the outside-XML reader; the framework's file
    // object is made without a path, so its own parser never sees the file
    // (and nothing is ever written beside the executable). A missing or
    // unreadable file gives an empty set of values: every message then shows
    // its built-in text.
    m_languageFile = std::make_unique<juce::PropertiesFile> (juce::File(), m_options);

    std::vector<std::pair<juce::String, juce::String>> values;
    auto file = folder.getChildFile (name);

    if (file.existsAsFile() && XmlReader::ReadPropertiesFile (file, values).isEmpty())
        for (auto& [key, value] : values)
            m_languageFile->getAllProperties().set (key, value);
}

void LocalizedText::SetLanguage (int language)
{
    if (language == m_language)
        return;

    if (m_languageFile != nullptr)
    {
        m_languageFile->saveIfNeeded();
        m_languageFile.reset();
    }

    m_language = language;
    LoadLanguageFile();
}

void LocalizedText::SetTables (const ID_STRING* keyTable, const ID_STRING* textTable)
{
    m_keyTable = keyTable;
    m_textTable = textTable;
}
