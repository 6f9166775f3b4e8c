/*
 * Saves the note shifts of the scale on show as a small XML document and loads them back. An
 * export collects the page's shift texts through the host's callbacks, builds the document and
 * writes it; an import parses a chosen file and sends its values out through the host. The
 * document stores values without parameter ids, so the order of the page's controls is what ties a
 * value to its note in both directions.
 */
#include "editor/GlobalScaleFile.h"

#include "skin/DialogService.h"
#include "skin/GlobalConfiguration.h"
#include "skin/OrnUtilities.h"
#include "skin/ProductName.h"
#include "skin/XmlReader.h"

namespace GlobalScale
{
namespace
{
constexpr const char* kPattern = "*.glblscale";
// A scale file holds a dozen short elements; anything much larger is not one.
constexpr size_t kMaxFileBytes = 1024 * 1024;
} // namespace

const char* const extension = ".glblscale";

// Builds the XML in memory, one "param" child per text in list order. The texts go in unparsed, so
// a file keeps whatever the controls displayed; numbers are only extracted on import.
juce::String BuildDocument (int deviceId, int major, int minor, const juce::StringArray& texts)
{
    juce::XmlElement root ("Global-Scale");
    root.setAttribute ("version", 1);
    root.setAttribute ("deviceId", deviceId);
    root.setAttribute ("deviceMajor", major);
    root.setAttribute ("deviceMinor", minor);
    for (const auto& text : texts)
        root.createNewChildElement ("param")->setAttribute ("value", text);

    juce::XmlElement::TextFormat format;
    format.newLineChars = "\r\n";
    format.lineWrapLength = 60;
    return root.toString (format);
}

juce::String WriteFile (const juce::File& file, int deviceId, int major, int minor, const juce::StringArray& texts)
{
    const auto text = BuildDocument (deviceId, major, minor, texts);
    // The size is the UTF-8 byte count without the terminating zero, so no stray null byte ends
    // the file.
    const juce::MemoryBlock data (text.toRawUTF8(), text.getNumBytesAsUTF8());
    return WriteFileData (file, data);
}

juce::String ReadFile (const juce::File& file, juce::StringArray& texts)
{
    // Cleared before any check, so a failed read never leaves the caller with values from an
    // earlier file.
    texts.clear();
    if (file == juce::File() || ! file.existsAsFile())
        return "Unable to open file.";
    XmlReader::Limits limits;
    limits.maxDocumentBytes = kMaxFileBytes;
    const auto read = XmlReader::ReadFile (file, limits);
    if (! read.ok())
        return "Unable to open file.";
    const auto& root = *read.root;
    // Only the version decides acceptance. The device id and firmware attributes that an export
    // writes are not compared here.
    if (! root.hasAttribute ("version") || root.getIntAttribute ("version") != 1)
        return "Bad file version.";
    for (auto* child : root.getChildWithTagNameIterator ("param"))
        texts.add (child->getStringAttribute ("value"));
    return {};
}

// Skips leading white space, takes one optional sign and stops at the first non-digit: " -12.5"
// gives -12, "+7 st" gives 7, and "st 7" gives 0.
int LeadingInteger (const juce::String& text)
{
    // The trimmed copy must outlive the pointer that walks it.
    const auto trimmed = text.trimStart();
    auto p = trimmed.getCharPointer();
    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }
    if (! juce::CharacterFunctions::isDigit (*p))
        return 0;
    long long value = 0;
    // The bound ends the loop after at most nine significant digits, so the result is at most
    // 999999999 and fits an int; further digits are ignored.
    while (juce::CharacterFunctions::isDigit (*p) && value < 100000000LL)
        value = value * 10 + (*p++ - '0');
    return (int) (negative ? -value : value);
}

void ShowContextMenu (Host& host, juce::Component* at)
{
    juce::PopupMenu menu;
    menu.addItem (1, "Export..");
    menu.addItem (2, "Import..");
    auto options = juce::PopupMenu::Options();
    if (at != nullptr)
        options = options.withTargetComponent (at);
    // Any result other than 1 or 2, such as a dismissed menu, does nothing.
    const int chosen = DialogService::Get().ShowMenu (menu, options);
    if (chosen == 1)
        ImportExport (host, true);
    else if (chosen == 2)
        ImportExport (host, false);
}

void ImportExport (Host& host, bool doExport)
{
    auto& dialogs = DialogService::Get();
    juce::Array<int> ids;
    juce::StringArray texts;
    // Both lists are filled in parallel: texts[i] belongs to ids[i]. Without the callback they
    // stay empty, so an export has no values and an import sends nothing.
    if (host.getPageControls)
        host.getPageControls (ids, texts);

    if (doExport)
    {
        juce::StringArray values;
        for (int i = 0; i < ids.size(); ++i)
            if (IsShiftParam (ids[i]))
                values.add (texts[i]);

        juce::String folder = host.configuration != nullptr ? host.configuration->m_lastFileFolder : juce::String();
        GetExistingFolderOrDocuments (folder);
        // The scale index counts from 0 but the suggested name from 1: index 0 gives
        // "global-scale-01".
        const int scale = host.getShownScale ? host.getShownScale() : 0;
        juce::String initial;
        MakeUniqueFileName (folder, juce::String::formatted ("global-scale-%02d", scale + 1), extension, false, initial);

        juce::File chosen;
        if (! dialogs.ChooseFileToSave ("Export Global Scale", juce::File (initial), kPattern, chosen))
            return;
        // Stored before the write, so the folder is remembered even if the replacement is declined
        // or the write fails.
        if (host.configuration != nullptr)
            host.configuration->m_lastFileFolder = chosen.getParentDirectory().getFullPathName();
        if (! chosen.getFileName().endsWithIgnoreCase (extension))
        {
            // The name typed without the extension may be taken with it.
            chosen = chosen.getSiblingFile (chosen.getFileName() + extension);
            if (chosen.exists()
                && ! dialogs.AskOkCancel (juce::MessageBoxIconType::WarningIcon, kProductName,
                                          "The file \"" + chosen.getFileName()
                                              + "\" already exists.\nDo you want to replace it?"))
                return;
        }
        if (WriteFile (chosen, host.deviceId, host.firmwareMajor, host.firmwareMinor, values).isNotEmpty())
            dialogs.ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, kProductName, "Unable to create file.");
        return;
    }

    juce::String folder = host.configuration != nullptr ? host.configuration->m_lastImportFolder : juce::String();
    GetExistingFolderOrDocuments (folder);
    juce::File chosen;
    if (! dialogs.ChooseFileToOpen ("Import Global Scale", juce::File (folder), kPattern, chosen))
        return;
    if (host.configuration != nullptr)
        host.configuration->m_lastImportFolder = chosen.getParentDirectory().getFullPathName();

    juce::StringArray values;
    const auto error = ReadFile (chosen, values);
    if (error.isNotEmpty())
    {
        dialogs.ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, kProductName, error);
        return;
    }
    // Values are matched by position among the shift controls; other controls use up none. With 12
    // shift controls and 10 values, the last two keep their setting, and surplus values are
    // dropped.
    int next = 0;
    for (int i = 0; i < ids.size() && next < values.size(); ++i)
        if (IsShiftParam (ids[i]) && host.sendValue)
            host.sendValue (ids[i], (float) LeadingInteger (values[next++]));
}
} // namespace GlobalScale
