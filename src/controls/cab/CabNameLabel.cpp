/*
 * Shows the name of one cab slot and lets the user import a file into it or export it. Imports
 * come from the context menu or a file drop and meet in ImportCabFile, which converts the file and
 * queues it to the device. An export runs in two halves: the menu starts it and registers the
 * label as a listener, and the device's change message later leads to saving the file. The pending
 * export is remembered in m_exportCabId, where -1 means none.
 */
#include "controls/cab/CabNameLabel.h"

#include "controls/widgets/Z7ReadoutCtrl.h"
#include "device/CabBanks.h"
#include "device/DeviceEvents.h"
#include "device/OstraDeviceManager.h"
#include "media/IrSysex.h"
#include "skin/DialogService.h"
#include "skin/GlobalConfiguration.h"
#include "skin/LocalizedText.h"
#include "skin/OrnUtilities.h"
#include "skin/ProductName.h"
#include "widgets/WidgetProperties.h"

const char* const CabNameLabel::kMessageNotWritable = "To import a Cab IR, please select a User or Scratchpad bank.";
const char* const CabNameLabel::kMessageNeedsLongformBank =
    "Unable to import.\nPlease select a Longform User or Scratchpad bank when importing a Longform IR.";
const char* const CabNameLabel::kMessageNeedsStandardBank =
    "Unable to import.\nPlease select a non-Longform bank when importing a standard resolution or Finepoint IR.";
const char* const CabNameLabel::kMessageNotCabFile = "Unable to import.\nNot a valid Cab IR file.";
const char* const CabNameLabel::kMessageQueueRefused =
    "Unable to import.\nThe cab could not be written to this slot, or another cab import is still in progress.";
const char* const CabNameLabel::kMessageExportFailed = "Unable to export.\nThe cab could not be read from the unit.";

namespace
{
} // namespace

CabNameLabel::CabNameLabel (const CAB_LABEL_SERVICES& services) : m_services (services) {}

CabNameLabel::~CabNameLabel()
{
    // The device manager may still hold this label as a listener; without this it would call into
    // a destroyed object.
    StopListening();
}

std::unique_ptr<CabNameLabel> CabNameLabel::Create (const WIDGET_PROPERTIES& p, const CAB_LABEL_SERVICES& services)
{
    // Invalid properties give no label at all, so callers must expect null.
    if (! p.valid)
        return nullptr;
    auto label = std::make_unique<CabNameLabel> (services);
    label->setBounds (p.bounds);
    label->setName (p.text);
    label->setText (p.text, juce::dontSendNotification);
    label->setFont (p.font);
    label->setColour (juce::Label::textColourId, p.textColour);
    label->setJustificationType (p.justification);
    label->setMinimumHorizontalScale ((float) p.minHorzScale);
    label->m_maxLineCount = p.maxLineCount;
    // A negative size means none was given, and the label keeps its default border.
    if (p.borderSize >= 0)
        label->setBorderSize (juce::BorderSize<int> (p.borderSize));
    if (p.hasBackgroundColour)
        label->setColour (juce::Label::backgroundColourId, p.backgroundColour);
    label->ApplyStateColours (p);
    label->setWantsKeyboardFocus (true);
    return label;
}

void CabNameLabel::Alert (const juce::String& message) const
{
    DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, kProductName, message);
}

void CabNameLabel::UpdateCabName()
{
    auto* dm = m_services.deviceManager;
    if (dm == nullptr)
        return;
    juce::String name;
    // Starts at a value that matches none of the type tests below.
    int32_t type = 255;
    if (! dm->GetCabName (m_bank, m_cabNumber, name, type))
        return;
    name = name.trim();
    // Without colouring by resolution the text is white. Otherwise type 0 is green and all other
    // types are purple.
    const juce::Colour colour = ! m_colourByResolution ? juce::Colour (0xFFFFFFFF)
                                : type == 0            ? juce::Colour (0xFF008000)
                                                       : juce::Colour (0xFF9361E6);
    setColour (juce::Label::textColourId, colour);
    setText (name, juce::dontSendNotification);
    // Types other than 1 and 2 clear the tooltip, so none is left over from the previous cab.
    setTooltip (type == 2 ? "Longform (tm)" : type == 1 ? "Finepoint (tm)" : "");
}

//==============================================================================
void CabNameLabel::mouseDown (const juce::MouseEvent& e)
{
    auto* dm = m_services.deviceManager;
    // The menu opens only for a popup click on an enabled label with a device; other clicks go
    // straight to the base class.
    if (! IsEnabledWithAncestors (*this) || dm == nullptr || ! e.mods.isPopupMenu())
    {
        ORNLabelComponent::mouseDown (e);
        return;
    }

    const bool enabled = dm->IsUserCabBank (m_bank);
    juce::PopupMenu menu;
    menu.addItem (1, "Import Cab...", enabled);
    menu.addItem (2, "Export Cab...", enabled);
    // The menu and the file dialog wait for the user, and the label can be deleted meanwhile.
    // After each of them self must be tested before a member is touched.
    juce::Component::SafePointer<CabNameLabel> self (this);
    const int result = DialogService::Get().ShowMenu (menu, juce::PopupMenu::Options().withMousePosition());
    if (self == nullptr)
        return;

    if (result == 2)
    {
        // Registered before the export starts, so its end cannot be missed. If the start fails,
        // StopListening takes the registration back.
        dm->addChangeListener (this);
        if (dm->ExportUserCab (m_bank, m_cabNumber))
            m_exportCabId = dm->opExportUserCab.intArgument;
        else
            StopListening();
    }
    else if (result == 1)
    {
        juce::String folder;
        if (auto* config = m_services.configuration)
            folder = config->m_lastImportFolder;
        GetExistingFolderOrDocuments (folder);
        const juce::String title = m_services.texts != nullptr ? m_services.texts->GetText (24)
                                                                : juce::String ("Import User Cab");
        juce::File chosen;
        if (DialogService::Get().ChooseFileToOpen (title, juce::File (folder), "*.syx", chosen) && self != nullptr)
        {
            // Remembered before the import runs, so the folder is kept even when the file turns
            // out to be unusable.
            if (auto* config = m_services.configuration)
                config->m_lastImportFolder = chosen.getParentDirectory().getFullPathName();
            ImportCabFile (chosen.getFullPathName());
        }
    }
    if (self != nullptr)
        ORNLabelComponent::mouseDown (e);
}

// Works in a fixed order: settings, bank check, loading by file extension, resolution check,
// conversion, queueing. Each failure shows one message and returns, so nothing reaches the device
// unless all earlier steps succeeded.
void CabNameLabel::ImportCabFile (const juce::String& path)
{
    auto* dm = m_services.deviceManager;
    int processing = 1, format = 1;
    if (auto* config = m_services.configuration)
    {
        // The JUCE helper also accepts 0, hence the extra lower test. Anything outside 1..3
        // becomes 1.
        processing = juce::isPositiveAndNotGreaterThan (config->m_irProcessingMode, 3) && config->m_irProcessingMode >= 1
                         ? config->m_irProcessingMode : 1;
        format = config->m_irOutputFormat == 1 ? 1 : 2;
    }
    if (dm == nullptr || ! dm->IsWritableCabBank (m_bank))
    {
        Alert (kMessageNotWritable);
        return;
    }

    // The converter is a member and keeps its items between imports; clearing it leaves the new
    // file as its only item.
    m_converter.ClearItems();
    m_converter.sourcePaths.clear();
    m_converter.sourcePaths.add (path);
    auto* item = m_converter.items.add (new IR_ITEM());
    item->sourcePath = path;
    // JUCE expects an absolute path when building a File. An empty or relative path becomes the
    // empty File and is handled like a missing one.
    const juce::File file = path.isNotEmpty() && juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    const auto extension = file.getFileExtension().toLowerCase();
    if (file == juce::File() || ! file.existsAsFile())
    {
        item->errorCode = 1;
    }
    else if (file.getSize() > kMaxImportBytes)
    {
        item->errorCode = IrErrorUnreadable; // an IR file is never this large; not read at all
    }
    else if (extension == ".syx")
    {
        item->sourceKind = IrSourceSysex;
        juce::MemoryBlock bytes;
        if (file.loadFileAsData (bytes))
            m_converter.LoadSysexIr (bytes, item);
    }
    else if (extension == ".ir")
    {
        item->sourceKind = IrSourceRawFile;
        juce::MemoryBlock bytes;
        int32_t count = 0;
        uint8_t skip = 0;
        juce::String name;
        if (file.loadFileAsData (bytes) && LoadIrFile (bytes, item->firstSamples, count, skip, name))
        {
            item->status = 1;
            item->channelCount = 1;
            item->length = count;
            item->skipProcessing = skip;
            item->name = name;
        }
        else
        {
            // Length is kept on failure too, because the resolution check below still uses it.
            // Status is not set to 1 here, which is what stops the conversion later.
            item->length = count;
            item->name = name;
        }
    }
    else if (extension == ".wav")
    {
        item->sourceKind = IrSourceWavFile;
        m_converter.LoadWavFile (file, item);
    }
    else
    {
        item->errorCode = 2;
    }

    bool longform = false;
    if (item->sourceKind == IrSourceSysex || item->sourceKind == IrSourceRawFile)
    {
        // For these two kinds the file itself decides: 65536 samples means longform, any other
        // length means standard.
        longform = item->length == 65536;
    }
    else if (item->sourceKind == IrSourceWavFile)
    {
        item->channelChoice = 1;
        // A WAV file does not decide by its length. It is longform only if the bank can take
        // longform cabs and m_altValue is 6 or 7.
        longform = (dm->IsLongIrBank (m_bank) || (dm->IsScratchpadBank (m_bank) && dm->SupportsLongformCabs()))
                   && (m_altValue == 6 || m_altValue == 7);
    }

    // Filled with the banks that accept the resolution just found; the label's own bank must be
    // among them.
    juce::Array<int32_t> banks;
    if (longform)
    {
        dm->AddCabBanks (false, true, true, banks);
        if (! banks.contains (m_bank))
        {
            Alert (kMessageNeedsLongformBank);
            return;
        }
        // Longform overrides the configuration: processing 3 is lowered to 2 and the format is
        // always 3.
        if (processing == 3)
            processing = 2;
        format = 3;
    }
    else
    {
        dm->AddCabBanks (true, false, true, banks);
        if (! banks.contains (m_bank))
        {
            Alert (kMessageNeedsStandardBank);
            return;
        }
    }

    juce::MemoryBlock block;
    // An item marked IrErrorFinepoint is still passed to the converter although its status may not
    // be 1. For other failed items ConvertIr is not called.
    const bool usable = item->status == 1 || item->errorCode == IrErrorFinepoint;
    if (! usable || ! m_converter.ConvertIr (item, processing, format, block))
    {
        Alert (kMessageNotCabFile);
        return;
    }
    // A refused queue (an import still running, a block the slot cannot take)
    // is said, so that a drop is never silently lost.
    if (! dm->QueueImportUserCab (m_bank, m_cabNumber, block))
        Alert (kMessageQueueRefused);
}

// Can be called at any time, also when nothing is pending, since JUCE ignores the removal of a
// listener that is not registered. Resetting the id makes a late completion event harmless to this
// label.
void CabNameLabel::StopListening()
{
    m_exportCabId = -1;
    if (auto* dm = m_services.deviceManager)
        dm->removeChangeListener (this);
}

void CabNameLabel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto* dm = m_services.deviceManager;
    if (dm == nullptr)
        return;
    const int32_t event = dm->GetEvent();
    // Change messages arrive for all kinds of device events, so the event and the id must both
    // match. Another label's export therefore does not open a save dialog here.
    if (event == DeviceEvent::exportUserCabDone && m_exportCabId >= 0 && dm->opExportUserCab.intArgument == m_exportCabId)
    {
        SaveExportedCab();
        return;
    }
    // The export ended some other way (cancelled, timed out): stop waiting for it.
    if (! dm->opExportUserCab.active)
        StopListening();
}

void CabNameLabel::SaveExportedCab()
{
    auto* dm = m_services.deviceManager;
    if (dm == nullptr)
        return;
    juce::String folder;
    if (auto* config = m_services.configuration)
        folder = config->m_lastFileFolder;
    GetExistingFolderOrDocuments (folder);
    // Must come before the alert and the save dialog: a change message arriving while one is open
    // would otherwise start a second save.
    StopListening();

    const juce::MemoryBlock bytes (dm->lastCabDump);
    juce::MemoryBlock block;
    if (bytes.isEmpty() || ! ParseIrSysex (bytes.getData(), bytes.getSize(), block))
    {
        // A partial or stale dump must not be saved as if it were the cab.
        Alert (kMessageExportFailed);
        return;
    }
    juce::String name;
    GetIrHeaderName (block.getData(), block.getSize(), name);
    // The name comes from the unit: keep it a plain file name inside the folder.
    name = juce::File::createLegalFileName (name.trim()).trimCharactersAtStart (".").trim();
    // With no usable name the dialog opens on the folder alone.
    const juce::File start = name.isEmpty() ? juce::File (folder) : juce::File (folder).getChildFile (name);

    juce::Component::SafePointer<CabNameLabel> self (this);
    juce::File chosen;
    if (! DialogService::Get().ChooseFileToSave ("Export Cab", start, "*.syx", chosen) || self == nullptr)
        return;
    if (auto* config = m_services.configuration)
        config->m_lastFileFolder = chosen.getParentDirectory().getFullPathName();
    // The extension is appended, not exchanged, so "Cab.v2" becomes "Cab.v2.syx" and loses
    // nothing. ".SYX" is accepted as it is.
    if (! chosen.getFileExtension().equalsIgnoreCase (".syx"))
        chosen = chosen.getSiblingFile (chosen.getFileName() + ".syx");
    const auto status = dm->WriteExportedUserCab (chosen);
    // An empty status means the file was written; any other text is the message to show.
    if (status.isNotEmpty())
        Alert (status);
}

//==============================================================================
void CabNameLabel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    NotifyWheelStep (*this, *this, e, wheel);
    // The JUCE base version passes the wheel on to the parent, so a surrounding view can still
    // scroll.
    juce::Component::mouseWheelMove (e, wheel);
}

bool CabNameLabel::keyPressed (const juce::KeyPress& key)
{
    // Returning false lets JUCE offer the key to the parent component.
    if (! IsEnabledWithAncestors (*this))
        return false;
    return NotifyKeyStep (*this, key);
}

void CabNameLabel::focusGained (FocusChangeType cause)
{
    // Focus set directly by code sends no notification; only a click or the Tab key does.
    if (cause == focusChangedByMouseClick || cause == focusChangedByTabKey)
        NotifyListeners (kNotifyFocus, false, 0);
    ORNLabelComponent::focusGained (cause);
}

void CabNameLabel::paint (juce::Graphics& g)
{
    // The label is painted first so that the drop outline lies on top of it.
    ORNLabelComponent::paint (g);
    if (m_dragHover)
    {
        const auto r = getLocalBounds().reduced (1);
        DrawDashedRectangle (g, { r.getX(), r.getY(), juce::jmax (0, r.getWidth()), juce::jmax (0, r.getHeight()) },
                             m_dragOutlineColour, 0.5f);
    }
}

bool CabNameLabel::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Only the number of files is tested here. An unsuitable file is still accepted as a drop and
    // is turned down with a message by ImportCabFile.
    return files.size() == 1;
}

void CabNameLabel::fileDragEnter (const juce::StringArray&, int, int)
{
    m_dragHover = true;
    repaint();
}

void CabNameLabel::fileDragExit (const juce::StringArray&)
{
    m_dragHover = false;
    repaint();
}

void CabNameLabel::filesDropped (const juce::StringArray& files, int, int)
{
    // The import can show messages, so the label is tested again before its hover state is
    // changed.
    juce::Component::SafePointer<CabNameLabel> self (this);
    if (files.size() == 1)
        ImportCabFile (files[0]);
    if (self == nullptr)
        return;
    // A drop has to end the hover state itself, or the dashed outline would stay on the label.
    m_dragHover = false;
    repaint();
}
