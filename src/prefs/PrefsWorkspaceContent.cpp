/*
 * Shows four folder settings in read-only text boxes, with buttons that change three of them and
 * open the fourth. Tables map skin element names to the page's members, so one lookup builds
 * whichever widgets the skin supplies. A click arrives as a change message; the handler matches
 * its source to a button and hands BrowseFor a reference to the setting itself. The chosen path is
 * thus written straight into the configuration, and LoadSettings then copies all four settings
 * back into the boxes.
 */
#include "prefs/PrefsWorkspaceContent.h"

#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "skin/DesktopOpener.h"
#include "skin/DialogService.h"
#include "skin/LocalizedText.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"

namespace
{
using Page = PrefsWorkspaceContent;

// Each pair joins an element name to the member that owns the widget. A new widget needs a member
// and a row in one of the three tables, under a name used in none of them, as BuildWidget stops at
// the first match.
const std::pair<const char*, std::unique_ptr<ORNLabelComponent> Page::*> kLabels[] = {
    { "snapshotsLabel", &Page::m_snapshotsLabel }, { "blockLibLabel", &Page::m_blockLibLabel },
    { "blockLibNotes", &Page::m_blockLibNotes },   { "templatesLabel", &Page::m_templatesLabel },
    { "templatesNotes", &Page::m_templatesNotes }, { "settingsLabel", &Page::m_settingsLabel },
    { "settingsNotes", &Page::m_settingsNotes },
};

const std::pair<const char*, std::unique_ptr<ORNPaintedButton> Page::*> kButtons[] = {
    { "snapshotsBrowse", &Page::m_snapshotsBrowse }, { "blockLibBrowse", &Page::m_blockLibBrowse },
    { "templatesBrowse", &Page::m_templatesBrowse }, { "settingsShow", &Page::m_settingsShow },
};

const std::pair<const char*, std::unique_ptr<juce::TextEditor> Page::*> kTextBoxes[] = {
    { "snapshotEditBox", &Page::m_snapshotEditBox }, { "blockLibEditBox", &Page::m_blockLibEditBox },
    { "templatesEditBox", &Page::m_templatesEditBox }, { "settingsEditBox", &Page::m_settingsEditBox },
};

// The chooser titles' message ids, and the title without a message catalogue.
constexpr int kSnapshotsTitle = 51, kLibraryTitle = 52, kTemplatesTitle = 53;
const char* const kDefaultTitle = "Choose Directory";

juce::File FolderOf (const juce::String& path)
{
    // juce::File expects an absolute path, so an empty or relative setting such as "Snapshots"
    // becomes an empty File instead.
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

void SetBoxText (juce::TextEditor* box, const juce::String& text)
{
    if (box != nullptr)
        box->setText (text, false);
}
} // namespace

PrefsWorkspaceContent::PrefsWorkspaceContent (const juce::String& name, PreferencesDialog* dialog)
    : PreferencesCategory (name, dialog)
{
    ForEachWidget (FindSection ("PreferencesWorkspace"),
                   [this] (const juce::XmlElement& element, const juce::String& widget) { BuildWidget (element, widget); });
}

// Defaulted here because destroying the unique_ptr members needs the complete widget types, which
// the header only declares.
PrefsWorkspaceContent::~PrefsWorkspaceContent() = default;

void PrefsWorkspaceContent::BuildWidget (const juce::XmlElement& element, const juce::String& name)
{
    for (auto& [widget, slot] : kLabels)
        if (name == widget)
            return Place (this->*slot, BuildLabel (element, true));
    for (auto& [widget, slot] : kButtons)
        if (name == widget)
            return Place (this->*slot, BuildPaintedButton (element, this));
    for (auto& [widget, slot] : kTextBoxes)
        if (name == widget)
            return Place (this->*slot, CreateTextBox (&element, name));
}

std::unique_ptr<juce::TextEditor> PrefsWorkspaceContent::CreateTextBox (const juce::XmlElement* element, const juce::String& name) const
{
    auto* skin = m_services.skinManager;
    if (element == nullptr || skin == nullptr)
        return nullptr;
    namespace A = SkinAttributes;
    auto box = std::make_unique<juce::TextEditor> (name);
    box->setMultiLine (false);
    box->setReadOnly (true);
    box->setCaretVisible (false);
    box->setBounds (ParseRectangle (element->getStringAttribute ("bounds")));
    const std::pair<const char*, int> colours[] = {
        { "colorBackground", juce::TextEditor::backgroundColourId },
        { "colorText", juce::TextEditor::textColourId },
        { "colorHighlight", juce::TextEditor::highlightColourId },
        { "colorHighlightText", juce::TextEditor::highlightedTextColourId },
        { "colorBoxOutline", juce::TextEditor::outlineColourId },
        { "colorFocusOutline", juce::TextEditor::focusedOutlineColourId },
        { "colorBoxShadow", juce::TextEditor::shadowColourId },
    };
    // A colour the skin leaves out is not set, so the box keeps that of its look-and-feel.
    for (auto& [attribute, colourId] : colours)
        if (element->getStringAttribute (attribute).isNotEmpty())
            box->setColour (colourId, A::Colour (*element, attribute));
    juce::Font font;
    if (const auto face = element->getStringAttribute ("font"); face.isNotEmpty())
        font = A::Font (*skin, face, font);
    // The height comes from fontSize, whatever the face. Font and colours are set while the box is
    // still empty, because a TextEditor uses them for text added later, here by LoadSettings.
    box->setFont (font.withHeight ((float) A::Real (*element, "fontSize", 0.0)));
    return box;
}

bool PrefsWorkspaceContent::ChooseDirectory (const juce::String& title, const juce::String& start, juce::String& chosen)
{
    // BrowseFor passes the same string as start and chosen, which works because start is used up
    // before chosen is written.
    const auto folder = DialogService::Get().ChooseFolder (title, FolderOf (start));
    if (folder == juce::File())
        return false;
    chosen = folder.getFullPathName();
    return true;
}

//==============================================================================
void PrefsWorkspaceContent::LoadSettings()
{
    auto* config = m_services.configuration;
    if (config == nullptr)
        return;
    SetBoxText (m_snapshotEditBox.get(), config->m_snapshotsFolder);
    SetBoxText (m_blockLibEditBox.get(), config->m_blockLibraryFolder);
    SetBoxText (m_templatesEditBox.get(), config->m_templatesFolder);
    SetBoxText (m_settingsEditBox.get(), config->m_effectDefinitionsFolder);
}

void PrefsWorkspaceContent::EnableControls (bool enabled)
{
    for (auto* button : { m_snapshotsBrowse.get(), m_blockLibBrowse.get(), m_templatesBrowse.get(), m_settingsShow.get() })
        if (button != nullptr)
            button->setEnabled (enabled);
}

bool PrefsWorkspaceContent::BrowseFor (int titleId, juce::String& folder)
{
    if (m_services.configuration == nullptr)
        return false;
    const auto title = m_services.localizedText != nullptr ? m_services.localizedText->GetText (titleId)
                                                           : juce::String (kDefaultTitle);
    // The folder is a member of the configuration, so this call already stores the choice.
    // Confirming the folder that was set before also gives true: the result says that one was
    // picked, not that it differs.
    if (! ChooseDirectory (title, folder, folder))
        return false;
    LoadSettings();
    return true;
}

void PrefsWorkspaceContent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto clicked = [source] (const std::unique_ptr<ORNPaintedButton>& button) {
        // Only an activation counts as a click; a message with another reason is ignored. The null
        // test covers a button that was not built.
        return button != nullptr && source == static_cast<juce::ChangeBroadcaster*> (button.get())
               && button->GetNotifyReason() == kNotifyActivated;
    };
    auto* config = m_services.configuration;
    if (source == nullptr || config == nullptr)
        return;

    if (clicked (m_snapshotsBrowse))
    {
        BrowseFor (kSnapshotsTitle, config->m_snapshotsFolder);
    }
    else if (clicked (m_blockLibBrowse))
    {
        // A new library folder: the library is read again from it.
        auto* dm = m_services.deviceManager;
        // BrowseFor stands first because the folder can be changed even without a device manager,
        // and the flag is then read after the chooser has closed. A load that is already active is
        // not pushed again.
        if (BrowseFor (kLibraryTitle, config->m_blockLibraryFolder) && dm != nullptr && ! dm->opLibraryLoad.active)
            dm->PushOperation (&dm->opLibraryLoad);
    }
    else if (clicked (m_templatesBrowse))
    {
        BrowseFor (kTemplatesTitle, config->m_templatesFolder);
    }
    else if (clicked (m_settingsShow))
    {
        // Nothing opens when the setting is not an existing directory, for example when it names a
        // file.
        if (const auto folder = FolderOf (config->m_effectDefinitionsFolder); folder.isDirectory())
            DesktopOpener::OpenFile (folder);
    }
}
