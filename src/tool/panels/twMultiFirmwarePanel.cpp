#include "tool/panels/twMultiFirmwarePanel.h"

#include "link/SysExMultiMsgTimer.h"
#include "skin/DesktopOpener.h"
#include "skin/DialogService.h"
#include "skin/OrnUtilities.h"
#include "skin/ProductName.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "tool/panels/TidewellHost.h"
#include "tool/core/twFirmwareArchive.h"
#include "tool/panels/twSheet.h"
#include "tool/panels/twSkinnedButtons.h"

namespace
{
constexpr juce::uint8 kNoModelId = 254;
constexpr int kInfoX = 246, kInfoY = 15;
constexpr int kButtonFaceX = 276, kButtonFaceY = 11;
constexpr int kBarX = 366, kBarY = 11, kBarWidth = 194, kBarHeight = 26;
constexpr int kNameX = 57, kNameWidth = 214;
constexpr int kNameRight = 270;
constexpr float kInfoFontHeight = 14.1f;
constexpr float kNumberFontHeight = 15.2f;
constexpr float kStatusFontHeight = 17.6f;
constexpr double kDoneProgress = 0.9999;
constexpr const char* kBarColour = "ff2a8362";
const juce::String kDash (juce::CharPointer_UTF8 (" \xe2\x80\x94 "));

twMultiFirmwarePanel::ModifierSource& ModifierSlot()
{
    static twMultiFirmwarePanel::ModifierSource source;
    return source;
}

juce::ModifierKeys HeldModifiers()
{
    const auto& source = ModifierSlot();
    return source ? source() : juce::ModifierKeys::getCurrentModifiersRealtime();
}

int RowTop (int index)
{
    return twMultiFirmwarePanel::kFirstRowY + twMultiFirmwarePanel::kRowPitch * index;
}

/** Sets what a row's bar shows, repainting only on a change. */
void ShowOnBar (ORNProgressBar& bar, double value, bool percentage, const juce::String& text)
{
    // The framework bar does not tell whether it shows the percentage.
    auto& properties = bar.getProperties();
    const bool shown = properties.getWithDefault ("twPercentage", true);
    if (bar.m_progress == value && shown == percentage && (percentage || bar.m_displayText == text))
        return;
    properties.set ("twPercentage", percentage);
    bar.m_progress = value;
    if (percentage)
    {
        bar.m_displayText.clear();
        bar.setPercentageDisplay (true);
    }
    else
    {
        bar.SetDisplayText (text);
    }
    bar.repaint();
}
} // namespace

//==============================================================================
twMultiFirmwarePanel::FileComponent::FileComponent (const FIRMWARE_ZIP_ASSET& asset)
    : m_fileName (asset.fileName), m_displayName (asset.name), m_description (asset.description),
      m_notesEntry (asset.releaseNotes)
{
    SplitNameAndVersion (m_displayName, m_name, m_version);
    setInterceptsMouseClicks (false, true);
}

twMultiFirmwarePanel::FileComponent::~FileComponent() = default;

void twMultiFirmwarePanel::FileComponent::SplitNameAndVersion (const juce::String& displayName, juce::String& name,
                                                               juce::String& version)
{
    const auto trimmed = displayName.trim();
    const int space = trimmed.lastIndexOfChar (' ');
    if (space >= 1)
    {
        const auto last = trimmed.substring (space + 1);
        if (last.containsOnly ("0123456789.") && last.containsAnyOf ("0123456789"))
        {
            name = trimmed.substring (0, space).trimEnd();
            version = last;
            return;
        }
    }
    name = trimmed;
    version.clear();
}

//==============================================================================
twMultiFirmwarePanel::twMultiFirmwarePanel()
{
    m_unit.modelId = kNoModelId;
    setWantsKeyboardFocus (true);
}

twMultiFirmwarePanel::~twMultiFirmwarePanel()
{
    m_rows.clear();
    m_close.reset();
}

void twMultiFirmwarePanel::SetModifierSource (ModifierSource source)
{
    ModifierSlot() = std::move (source);
}

void twMultiFirmwarePanel::InitializeSkin (SkinManager* skin)
{
    m_skin = skin;
    if (skin == nullptr)
        return;
    if (auto* fonts = skin->FindSection ("FontsSkin", false))
    {
        m_typefaces[0] = skin->GetFont (fonts->getStringAttribute ("regular"));
        m_typefaces[1] = skin->GetFont (fonts->getStringAttribute ("bold"));
    }
    auto* section = skin->FindSection ("twMultiFirmwarePanel", false);
    if (section == nullptr)
        return;

    // In document order: a later Widget of a name replaces an earlier one.
    for (auto* widget : section->getChildIterator())
    {
        if (! SkinAttributes::IsWidget (*widget))
            continue;
        const auto name = widget->getStringAttribute ("name");
        if (name == "btnClose")
        {
            m_close = twCreateSkinnedButton (skin, widget);
            m_close->setWantsKeyboardFocus (false);
            m_close->addListener (this);
            addAndMakeVisible (m_close.get());
        }
        else if (name == "btnBegin")
            m_beginTemplate = std::make_unique<juce::XmlElement> (*widget);
        else if (name == "btnCancel")
            m_cancelTemplate = std::make_unique<juce::XmlElement> (*widget);
        else if (name == "checkDone" && widget->getStringAttribute ("image").isNotEmpty())
            m_doneMark = skin->GetDrawable (widget->getStringAttribute ("image"), false);
    }
}

juce::Font twMultiFirmwarePanel::GetFont (int typefaceIndex, float height) const
{
    return twPanelStyle::FontOf (m_typefaces[typefaceIndex == 1 ? 1 : 0], height);
}

juce::String twMultiFirmwarePanel::GetDeviceName() const
{
    const auto name = GetShortModelName (m_release.modelId, m_release.productName.trim());
    return name.isEmpty() ? juce::String ("device") : name;
}

juce::String twMultiFirmwarePanel::TrimmedProductOrDevice() const
{
    const auto product = m_release.productName.trim();
    return product.isEmpty() ? juce::String ("device") : product;
}

juce::String twMultiFirmwarePanel::MakeSummary() const
{
    const int files = (int) m_release.zipAssets.size();
    return GetDeviceName()
           + juce::String::formatted (" firmware %d.%02d contains %d ", (int) m_release.major, (int) m_release.minor, files)
           + (files == 1 ? "file." : "files. Install them in order.");
}

void twMultiFirmwarePanel::Fill (SysExMultiMsgTimer* transport, const juce::MemoryBlock& archive,
                                 const FIRMWARE_RELEASE_INFO& release, const DEVICE_INFO& unit)
{
    m_sendProgress = nullptr;
    if (transport != nullptr)
        m_sendProgress = [transport] { return transport->GetProgress(); };
    if (archive.isEmpty())
        m_archive.reset(); // the framework's copy of an empty block passes a null pointer on
    else
        m_archive = archive;
    m_release = release;
    m_unit = unit;
    m_unitSystemValid = false;
    m_currentIndex = -1;
    m_programmingIndex = -1;
    m_summary = MakeSummary();
    BuildRows();
    UpdateStatusLine();
    repaint();
}

void twMultiFirmwarePanel::BuildRows()
{
    m_rows.clear();
    for (int i = 0; i < (int) m_release.zipAssets.size(); ++i)
    {
        auto* row = m_rows.add (new FileComponent (m_release.zipAssets[(size_t) i]));
        row->setBounds (kRowX, RowTop (i), kRowWidth, kRowPitch);
        addAndMakeVisible (row);

        row->m_info = std::make_unique<twInfoButton> (GetFont (1, kInfoFontHeight));
        row->m_info->setBounds (kInfoX, kInfoY, twInfoButton::kSize, twInfoButton::kSize);
        row->m_info->setWantsKeyboardFocus (false);
        row->m_info->addListener (this);
        row->m_info->getProperties().set ("index", i);
        row->addAndMakeVisible (row->m_info.get());

        for (auto [element, slot, id] : { std::tuple { m_beginTemplate.get(), &row->m_begin, 0 },
                                          std::tuple { m_cancelTemplate.get(), &row->m_cancel, 1 } })
        {
            if (element == nullptr)
                continue;
            *slot = twCreateSkinnedButton (m_skin, element);
            auto& button = **slot;
            button.setWantsKeyboardFocus (false);
            button.setTopLeftPosition (button.getPosition().translated (kButtonFaceX, kButtonFaceY));
            button.addListener (this);
            button.getProperties().set ("index", i);
            button.getProperties().set ("id", id);
            row->addChildComponent (button);
            button.setVisible (id == 0);
        }

        row->m_bar = std::make_unique<ORNProgressBar>();
        row->m_bar->m_progress = 0.0;
        row->m_bar->setBounds (kBarX, kBarY, kBarWidth, kBarHeight);
        row->m_bar->setColour (juce::ProgressBar::backgroundColourId, juce::Colours::transparentBlack);
        row->m_bar->setColour (juce::ProgressBar::foregroundColourId, ColourFromSkinName (kBarColour));
        row->addAndMakeVisible (row->m_bar.get());
    }
}

bool twMultiFirmwarePanel::ExtractEntry (const juce::String& entryName, juce::MemoryBlock& block) const
{
    return twFirmwareArchive::ExtractEntry (m_archive, entryName, block);
}

bool twMultiFirmwarePanel::ExtractCheckedOrTell (const juce::String& entryName, juce::MemoryBlock& block,
                                                 const juce::String& action)
{
    const auto failure = twFirmwareArchive::ExtractChecked (m_archive, entryName, block);
    if (failure.isEmpty())
        return true;
    twSheet::ShowMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, kProductName,
                                  "The file \"" + entryName + "\" of the firmware archive cannot be used.\n" + failure
                                      + "\n\n" + action,
                                  {}, this);
    return false;
}

void twMultiFirmwarePanel::BeginFile (FileComponent& row, int index)
{
    juce::MemoryBlock data;
    if (! ExtractCheckedOrTell (row.m_fileName, data, "Nothing was sent. Please download the firmware again."))
        return;
    if (m_listener == nullptr)
        return;
    m_currentIndex = index;
    m_programmingIndex = -1;
    m_listener->panelSendData (data);
    // The window may ask before it sends (a sheet with its own loop, in which
    // the ticks, seeing no send yet, let go of the row): the send that starts
    // now is this row's.
    m_currentIndex = index;
}

void twMultiFirmwarePanel::SetUnitIdentity (const DEVICE_INFO& unit, const SYSTEM_INFO* system, bool connected)
{
    m_unit = unit;
    m_unitSystemValid = system != nullptr;
    m_unitSystem = system != nullptr ? *system : SYSTEM_INFO {};
    m_connected = connected;
    UpdateStatusLine();
}

//==============================================================================
void twMultiFirmwarePanel::UpdateState (bool connected, bool sending, bool programming)
{
    m_connected = connected;
    m_sending = sending;
    m_programming = programming;

    if (m_programmingIndex >= 0 && ! sending && ! programming)
    {
        if (auto* row = m_rows[m_programmingIndex])
        {
            row->m_done = true;
            repaint();
        }
        m_programmingIndex = -1;
    }

    if (isVisible())
    {
        int firstPending = -1;
        for (int i = 0; i < m_rows.size(); ++i)
            if (! m_rows[i]->m_done)
            {
                firstPending = i;
                break;
            }
        const bool beginAllowed = connected && ! sending && ! programming;
        const auto mods = HeldModifiers();
        const bool anyOrder = mods.isShiftDown() && mods.isCommandDown();

        for (int l = 0; l < m_rows.size(); ++l)
        {
            auto& row = *m_rows[l];
            const bool sendingRow = sending && l == m_currentIndex;
            const bool programmingRow = programming && l == m_programmingIndex;

            if (row.m_begin != nullptr)
            {
                const juce::String label (row.m_done ? kDoneText : kBeginText);
                if (row.m_begin->m_normal.label.text != label)
                {
                    row.m_begin->SetText (label);
                    row.m_begin->repaint();
                }
                row.m_begin->setEnabled (beginAllowed && (l == firstPending || (anyOrder && ! row.m_done)));
                row.m_begin->setVisible (! sendingRow);
            }
            if (row.m_cancel != nullptr)
            {
                row.m_cancel->setEnabled (sendingRow);
                row.m_cancel->setVisible (sendingRow);
            }
            if (sendingRow && m_sendProgress)
                ShowOnBar (*row.m_bar, m_sendProgress(), true, {});
            else if (programmingRow)
                ShowOnBar (*row.m_bar, 1.0, false, {});
            else if (row.m_done)
                ShowOnBar (*row.m_bar, kDoneProgress, false, "100%");
            else
                ShowOnBar (*row.m_bar, 0.0, true, {});
        }
        UpdateStatusLine();
    }

    if (! sending)
        m_currentIndex = -1;
}

void twMultiFirmwarePanel::UpdateStatusLine()
{
    juce::String text;
    if (m_programmingIndex >= 0 && m_programming)
        text = MakeProgrammingText (GetDeviceName());
    else if (m_connected)
    {
        juce::String name, firmware;
        GetDeviceDisplayName (m_unit, name, firmware, m_unitSystemValid ? &m_unitSystem : nullptr);
        text = "Connected" + kDash + GetDeviceName() + " firmware " + firmware;
    }
    else if (m_release.productName.trim().isEmpty())
        text = "Not connected";
    else
        text = "Not connected" + kDash + GetDeviceName();

    if (text == m_status)
        return;
    m_status = text;
    repaint (juce::Rectangle<int>::leftTopRightBottom (25, 418, juce::jmin (getWidth(), 585), juce::jmin (getHeight(), 440)));
}

//==============================================================================
void twMultiFirmwarePanel::paint (juce::Graphics& g)
{
    using namespace twPanelStyle;
    const auto regular = GetFont (0, kTextHeight);

    g.setColour (juce::Colour (kTextColour));
    g.setFont (GetFont (1, kHeadingHeight));
    g.drawText (kHeading, 25, 20, 560, 22, juce::Justification::centredLeft, false);
    g.setFont (regular);
    g.drawText (m_summary, 25, 58, 560, 22, juce::Justification::centredLeft, false);
    g.setColour (juce::Colour (kGreyColour));
    g.drawText (kInfoLine, 25, 90, 560, 20, juce::Justification::centredLeft, false);
    g.drawText (kKeepOpenLine, 25, 110, 560, 20, juce::Justification::centredLeft, false);

    g.setColour (juce::Colour (kDividerColour));
    for (int n = 0; n <= m_rows.size(); ++n)
        g.fillRect (kRowX, RowTop (n), kRowWidth, 1);

    const auto number = GetFont (1, kNumberFontHeight);
    for (int i = 0; i < m_rows.size(); ++i)
    {
        const auto& row = *m_rows[i];
        const int t = RowTop (i);
        if (row.m_done && m_doneMark != nullptr)
        {
            m_doneMark->drawWithin (g, { 30.0f, (float) t + 18, 11.0f, 12.0f }, juce::RectanglePlacement::stretchToFit, 1.0f);
        }
        else
        {
            g.setColour (juce::Colour (kTextColour));
            g.fillEllipse (25.0f, (float) t + 13, 22.0f, 22.0f);
            g.setColour (juce::Colour (0xFF1D1D1D));
            g.setFont (number);
            g.drawText (juce::String (i + 1), 25, t + 13, 22, 22, juce::Justification::centred, false);
        }

        g.setFont (regular);
        g.setColour (juce::Colour (kTextColour));
        g.drawText (row.m_name, kNameX, t + 11, kNameWidth, 26, juce::Justification::centredLeft, true);
        if (row.m_version.isNotEmpty())
        {
            const int w = juce::roundToInt (regular.getStringWidthFloat (row.m_name + " "));
            g.setColour (juce::Colour (kVersionColour));
            g.drawText (row.m_version, kNameX + w, t + 11, juce::jmax (0, kNameWidth - w), 26,
                        juce::Justification::centredLeft, true);
        }
        g.setColour (juce::Colour (kWellColour));
        g.fillRoundedRectangle (391.0f, (float) t + 11, 194.0f, 26.0f, 3.0f);
    }

    g.setColour (juce::Colour (kGreyColour));
    g.setFont (GetFont (0, kStatusFontHeight));
    g.drawText (m_status, 25, 418, 560, 22, juce::Justification::centred, false);
}

bool twMultiFirmwarePanel::keyPressed (const juce::KeyPress& key)
{
    if ((key == juce::KeyPress::escapeKey || key == juce::KeyPress::returnKey) && m_close != nullptr)
    {
        m_close->triggerClick();
        return true;
    }
    return false;
}

bool twMultiFirmwarePanel::CanOkay()
{
    if (! m_sending)
        return true;
    twSheet::ShowMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, kProductName,
                                  "A file is currently being sent to the " + TrimmedProductOrDevice() + ".\n"
                                      + "Please cancel the transmission before closing the panel.",
                                  {}, this);
    return false;
}

void twMultiFirmwarePanel::buttonClicked (juce::Button* button)
{
    if (button == m_close.get())
    {
        if (CanOkay() && m_listener != nullptr)
            m_listener->panelOkay();
        return;
    }

    const auto& properties = button->getProperties();
    const int index = properties.getWithDefault ("index", -1);
    const int id = properties.getWithDefault ("id", -1);
    auto* row = m_rows[index];
    if (row == nullptr)
        return;

    if (button == row->m_info.get())
        ShowInfo (*row);
    else if (id == 1)
    {
        if (m_listener != nullptr)
            m_listener->panelCancelTransfer();
    }
    else if (id == 0 && m_listener != nullptr)
        BeginFile (*row, index);
}

void twMultiFirmwarePanel::ShowInfo (FileComponent& row)
{
    if (row.m_notesEntry.isEmpty())
    {
        twSheet::ShowMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, kProductName, row.m_description, {}, nullptr);
        return;
    }
    if (! twSheet::ShowOkCancelBox (juce::MessageBoxIconType::InfoIcon, kProductName, row.m_description, "Notes",
                                    "Close", this))
        return;

    juce::MemoryBlock notes;
    if (! ExtractCheckedOrTell (row.m_notesEntry, notes, "The notes were not opened."))
        return;
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile (juce::String (kProductName) + "-notes", ".pdf", false);
    if (WriteFileData (file, notes).isEmpty() && file.existsAsFile())
        DesktopOpener::OpenFile (file);
}

void twMultiFirmwarePanel::SaveFile (FileComponent& row)
{
    juce::MemoryBlock data;
    if (! ExtractCheckedOrTell (row.m_fileName, data, "Nothing was saved."))
        return;

    const auto leaf = juce::File::createLegalFileName (row.m_fileName.fromLastOccurrenceOf ("/", false, false));
    const auto initial = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile (leaf);
    juce::File target;
    if (! DialogService::Get().ChooseFileToSave ("Save File", initial, "*" + initial.getFileExtension(), target))
        return;
    if (WriteFileData (target, data).isNotEmpty())
        twSheet::ShowMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, kProductName,
                                      "Unable to save the file:\n" + target.getFullPathName(), {}, this);
}

void twMultiFirmwarePanel::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isShiftDown())
        return;
    for (int i = 0; i < m_rows.size(); ++i)
    {
        const int t = RowTop (i);
        if (e.x >= kNameX && e.x <= kNameRight && e.y >= t + 11 && e.y <= t + 36)
        {
            SaveFile (*m_rows[i]);
            return;
        }
    }
}
