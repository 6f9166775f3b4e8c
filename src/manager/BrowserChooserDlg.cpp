/*
 * Shows a panel over the main window, runs a scan on a worker thread and holds the found entries
 * until the owner collects them. StartScan sets the texts and tick boxes, then either goes into
 * BeginScan or waits for Browse. BeginScan passes paths and options to the worker and starts both
 * the thread and a timer. The timer polls the worker and, once the thread has ended, moves its
 * entries into m_results and enables OK. Leaving the dialog stores a result code and then sends a
 * change message, so a listener reads the outcome after that message.
 */
#include "manager/BrowserChooserDlg.h"

#include "skin/DialogService.h"
#include "skin/GlobalConfiguration.h"
#include "skin/LocalizedText.h"
#include "skin/OrnUtilities.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "widgets/ORNCheckBox.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/ORNProgressBar.h"
#include "widgets/WidgetProperties.h"

#include <cmath>

namespace
{
constexpr const char* kSectionName = "BrowserDialog";
constexpr int kPresetTitleText = 107, kPresetDescriptionText = 108;
constexpr int kCabTitleText = 109, kCabDescriptionText = 110;
constexpr int kRecursiveText = 113, kBankFilesText = 114;
constexpr int kCheckBoxTextPadding = 12; // beside the tick box, which is as wide as the box is high

// A widget exists only if the skin names it, so a null pointer is skipped here instead of at each
// caller.
void EnableIf (juce::Component* c, bool enable)
{
    if (c != nullptr)
        c->setEnabled (enable);
}

juce::String CountText (int32_t mode, int count)
{
    // The mode picks the noun, so 12 in preset mode gives "12 Presets Found". A mode not listed
    // gives an empty text, which blanks the count label.
    switch (mode)
    {
        case BrowserModePresets: return juce::String (count) + " Presets Found";
        case BrowserModeUserCabs: return juce::String (count) + " User Cabs Found";
        case BrowserModeLongCabs: return juce::String (count) + " Longform(tm) IRs Found";
        case BrowserModeNamModels: return juce::String (count) + " NAM Models Found";
        default: return {};
    }
}
} // namespace

BrowserChooserDlg::BrowserChooserDlg (LocalizedText* texts, GlobalConfiguration* settings, SkinManager* skin)
    : m_texts (texts), m_settings (settings), m_skin (skin)
{
    setComponentID ("BrowserChooserDlg");
    InitializeSkinComponents();
    // Must follow the skin reading, which fills m_ownBounds. Without a skin or its section the
    // bounds stay empty and there are no children.
    setBounds (m_ownBounds);
    setVisible (false);
}

BrowserChooserDlg::~BrowserChooserDlg()
{
    // Stopped first, so that no further tick reads the worker or the widgets while they are being
    // torn down.
    stopTimer();
    // Asked to stop and joined, never killed; then the entries go.
    m_worker.signalThreadShouldExit();
    // -1 waits without a limit. The thread runs inside m_worker, which is a member and must not be
    // destroyed while it is still working.
    m_worker.waitForThreadToExit (-1);
    m_cancelled = true;
    m_results.clear();
}

//==============================================================================
void BrowserChooserDlg::InitializeSkinComponents()
{
    if (m_skin == nullptr)
        return;
    auto* section = m_skin->FindSection (kSectionName);
    if (section == nullptr)
        return;
    using namespace SkinAttributes;
    const auto& s = *section;
    m_ownBounds = ParseRectangle (s.getStringAttribute ("backgroudBounds"));
    m_boxBounds = ParseRectangle (s.getStringAttribute ("dlgBounds"));
    m_backgroundColour = SkinAttributes::Colour (s, "backgroundColor").getARGB();
    m_boxColour = SkinAttributes::Colour (s, "dlgColor").getARGB();
    juce::Point<int> origin;
    // A box placed at 0,0 means "centre me". Any other position is used as it stands and leaves
    // origin at 0,0.
    if (m_boxBounds.getX() == 0 && m_boxBounds.getY() == 0)
    {
        // With own bounds of 1000 x 600 and a box of 400 x 200 the origin is 300,200. Halves are
        // rounded away from zero: a width of 1001 gives 300.5 and so 301.
        origin = { (int) std::lround (m_ownBounds.getWidth() / 2.0 - m_boxBounds.getWidth() / 2.0),
                   (int) std::lround (m_ownBounds.getHeight() / 2.0 - m_boxBounds.getHeight() / 2.0) };
        m_boxBounds.setPosition (origin);
    }

    // Captures origin by value, so it has to be defined after the centring above. It moves a child
    // by the same offset as the box, which keeps the skin's layout relative to the box.
    auto place = [this, origin] (juce::Component& c) {
        c.setTopLeftPosition (c.getPosition() + origin);
        addAndMakeVisible (c);
    };
    auto label = [&] (const juce::XmlElement* e) {
        WIDGET_PROPERTIES p;
        ORNLabelComponent::ReadProperties (m_skin, e, &p);
        auto l = ORNLabelComponent::Create (p);
        place (*l);
        return l;
    };
    // Painted buttons report through change messages and the tick boxes through
    // juce::Button::Listener, so clicks arrive in two different callbacks.
    auto painted = [&] (const juce::XmlElement* e) {
        auto b = CreateSkinPaintedButton (m_skin, e);
        if (b != nullptr)
        {
            b->setWantsKeyboardFocus (true);
            b->addChangeListener (this);
            place (*b);
        }
        return b;
    };
    auto checkBox = [&] (const juce::XmlElement* e) {
        auto b = ORNCheckBox::CreateFromSkin (m_skin, e);
        if (b != nullptr)
        {
            b->addListener (this);
            place (*b);
        }
        return b;
    };

    // Widgets are matched by name and unknown names are ignored. Their order in the skin is also
    // the stacking order, since a child added later lies in front.
    for (auto* e : s.getChildWithTagNameIterator ("Widget"))
    {
        const auto name = e->getStringAttribute ("name");
        if (name == "labelTitle")
            m_labelTitle = label (e);
        else if (name == "labelDescription")
            m_labelDescription = label (e);
        else if (name == "labelDirectory")
        {
            m_labelDirectory = label (e);
            // A scale of 1 stops the label from squeezing a long path to fit; the tooltip set in
            // BeginScan shows it in full.
            m_labelDirectory->setMinimumHorizontalScale (1.0f);
        }
        else if (name == "btnBrowse")
            m_btnBrowse = painted (e);
        else if (name == "btnCancel")
            m_btnCancel = painted (e);
        else if (name == "btnClose")
            m_btnClose = painted (e);
        else if (name == "swatchProgress")
        {
            m_swatchProgress = label (e);
            // Clicks pass through the swatch to whatever lies behind it.
            m_swatchProgress->setInterceptsMouseClicks (false, false);
        }
        else if (name == "progressLabel")
            m_progressLabel = label (e);
        else if (name == "progressBar")
        {
            m_progressBar = std::make_unique<ORNProgressBar>();
            m_progressBar->setColour (juce::ProgressBar::foregroundColourId, SkinAttributes::Colour (*e, "foregroundColor"));
            m_progressBar->setColour (juce::ProgressBar::backgroundColourId, SkinAttributes::Colour (*e, "backgroundColor"));
            m_progressBarBounds = { Int (*e, "positionX"), Int (*e, "positionY"), Int (*e, "width"), Int (*e, "height") };
            m_progressBar->setBounds (m_progressBarBounds);
            m_progressBar->SetProgressValue (1.0);
            place (*m_progressBar);
            // Read back after place has moved the bar, so the member holds the position on the
            // dialog, not the one from the skin.
            m_progressBarBounds = m_progressBar->getBounds();
        }
        else if (name == "checkRecursive")
            m_checkRecursive = checkBox (e);
        else if (name == "checkBankFiles")
            m_checkBankFiles = checkBox (e);
    }
}

// Both outputs are cleared first, so a mode without its own texts, such as NAM models, gives empty
// strings instead of leftovers. Both cab modes share one pair of texts.
void BrowserChooserDlg::GetModeTexts (int32_t mode, juce::String& title, juce::String& description)
{
    title.clear();
    description.clear();
    if (m_texts == nullptr)
        return;
    if (mode == BrowserModePresets)
    {
        m_texts->GetText (kPresetTitleText, title);
        m_texts->GetText (kPresetDescriptionText, description);
    }
    else if (mode == BrowserModeUserCabs || mode == BrowserModeLongCabs)
    {
        m_texts->GetText (kCabTitleText, title);
        m_texts->GetText (kCabDescriptionText, description);
    }
}

void BrowserChooserDlg::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
}

//==============================================================================
void BrowserChooserDlg::StartScan (const DEVICE_INFO& device, uint8_t modelId, int32_t mode,
                                   const juce::StringArray& paths, bool recursive, bool append)
{
    // Stored before anything else, because BeginScan, the timer and Browse read these members
    // later, not the arguments.
    m_mode = mode;
    m_device = device;
    m_modelId = modelId;
    m_recursive = recursive;
    m_append = append;

    juce::String title, description;
    GetModeTexts (mode, title, description);
    if (m_labelTitle != nullptr)
        m_labelTitle->setText (title, juce::dontSendNotification);
    if (m_labelDescription != nullptr)
        m_labelDescription->setText (description, juce::dontSendNotification);

    // Fits a tick box to its text and sets its state. The resize is skipped without a text table,
    // but the state is still set.
    auto setBox = [this] (ORNCheckBox* box, int textId, bool state) {
        if (box == nullptr)
            return;
        if (m_texts != nullptr)
        {
            const auto text = m_texts->GetText (textId);
            box->setButtonText (text);
            const auto font = box->m_style.font.withHeight ((float) box->m_style.fontSize);
            // A text 90 pixels wide in a box 20 high gives 90 + 20 + 12 = 122. The height, and
            // with it the tick box, stays the same.
            box->setSize (font.getStringWidth (text) + box->getHeight() + kCheckBoxTextPadding,
                          box->getHeight());
        }
        box->setToggleState (state, juce::dontSendNotification);
    };
    setBox (m_checkRecursive.get(), kRecursiveText, m_recursive);
    setBox (m_checkBankFiles.get(), kBankFilesText, m_bankFiles);

    juce::Component* focus = nullptr;
    // A scan that is already running is left alone: worker, bar and buttons keep their state, and
    // the focus is not moved.
    if (! IsScanning())
    {
        m_worker.SetMode (mode);
        m_worker.SetModelId (modelId);
        if (m_progressLabel != nullptr)
            m_progressLabel->setText ({}, juce::dontSendNotification);
        SetBarText ({});
        if (m_progressBar != nullptr)
            m_progressBar->SetProgressValue (0.0);
        if (! paths.isEmpty())
        {
            BeginScan (paths);
            focus = m_btnCancel.get();
        }
        else
        {
            if (m_labelDirectory != nullptr)
            {
                m_labelDirectory->setText ({}, juce::dontSendNotification);
                m_labelDirectory->setTooltip ({});
            }
            // Nothing to scan yet: the user can browse, cancel or change the tick boxes, but OK
            // stays off until a scan has ended.
            EnableControls (true, true, false, true);
            focus = m_btnBrowse.get();
        }
    }
    setWantsKeyboardFocus (true);
    setVisible (true);
    toFront (false);
    // Comes after setVisible, because FocusLater does nothing while the dialog is not showing.
    FocusLater (focus);
}

// Does nothing while a scan runs or without paths, so paths[0] below is valid. With several paths
// the label shows just the first.
void BrowserChooserDlg::BeginScan (const juce::StringArray& paths)
{
    if (IsScanning() || paths.isEmpty())
        return;
    m_cancelled = false;
    if (m_labelDirectory != nullptr)
    {
        m_labelDirectory->setText (paths[0], juce::dontSendNotification);
        m_labelDirectory->setTooltip (paths[0]);
    }
    SetBarText ("Scanning...");
    // The tick boxes are locked as well, since the worker gets their values once, just below.
    EnableControls (false, true, false, false);
    if (m_settings != nullptr)
        m_worker.SetStereoChoice (m_settings->m_wavImportFormat);
    m_worker.SetPaths (paths, m_recursive, m_bankFiles);
    // The worker gets its options and paths before the thread starts, so run-time code on the
    // other thread finds them complete.
    m_worker.startThread();
    startTimer (kProgressPeriodMs);
}

void BrowserChooserDlg::timerCallback()
{
    // Adds what the worker still holds to what has already been taken over.
    const int count = m_worker.GetResultCount() + m_results.size();
    if (m_progressLabel != nullptr)
        m_progressLabel->setText (CountText (m_mode, count), juce::dontSendNotification);

    if (IsScanning())
    {
        // The bar does not measure progress: it is full while the worker runs and goes to 0 when
        // the worker has ended.
        if (m_progressBar != nullptr)
            m_progressBar->SetProgressValue (1.0);
        const auto text = m_worker.GetProgressText();
        if (text.isNotEmpty())
            SetBarText (text);
        return;
    }

    // Reached once per scan, on the first tick after the thread has ended, whether it finished or
    // was cancelled. OK is enabled before the focus moves, because FocusLater refuses a disabled
    // target.
    stopTimer();
    if (m_progressBar != nullptr)
        m_progressBar->SetProgressValue (0.0);
    SetBarText (m_cancelled ? "Scan Canceled." : "Scan Complete.");
    EnableControls (true, true, true, true);
    FocusLater (m_btnClose.get());
    // Taken only after the thread has ended, so the worker is no longer adding entries.
    m_worker.TakeResults (m_results);
    m_worker.ClearProgressText();
}

void BrowserChooserDlg::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The buttons also send change messages for other reasons; only kNotifyActivated counts as a
    // click. The cast compares addresses of the same base class.
    auto isClick = [source] (const std::unique_ptr<ORNPaintedButton>& b) {
        return b != nullptr && source == static_cast<juce::ChangeBroadcaster*> (b.get())
               && b->GetNotifyReason() == kNotifyActivated;
    };
    if (isClick (m_btnClose))
        Accept();
    else if (isClick (m_btnCancel))
        Cancel();
    else if (isClick (m_btnBrowse))
        Browse();
}

// Just stores the new state; it takes effect with the next BeginScan. StartScan sets the boxes
// without notification, so it does not come through here.
void BrowserChooserDlg::buttonClicked (juce::Button* button)
{
    if (button == m_checkRecursive.get())
        m_recursive = button->getToggleState();
    else if (button == m_checkBankFiles.get())
        m_bankFiles = button->getToggleState();
}

void BrowserChooserDlg::Accept()
{
    setWantsKeyboardFocus (false);
    setVisible (false);
    // Set before the message goes out, so a listener finds the final value. m_results is kept,
    // because the listener takes the entries from it.
    SetResult (resultAccepted);
    sendChangeMessage();
}

// Has two stages. During a scan it only asks the worker to stop, and the dialog stays open with
// the partial results; with no scan running it drops the entries and closes. Pressing Escape
// twice, with the worker ending in between, does both.
void BrowserChooserDlg::Cancel()
{
    if (IsScanning())
    {
        // Asked to stop without waiting: the timer sees the worker end and
        // keeps what it found so far.
        m_worker.signalThreadShouldExit();
        m_cancelled = true;
        return;
    }
    setWantsKeyboardFocus (false);
    setVisible (false);
    ClearResults();
    SetResult (resultClosed);
    sendChangeMessage();
}

void BrowserChooserDlg::Close()
{
    setWantsKeyboardFocus (false);
    setVisible (false);
    ClearResults();
    SetResult (resultClosed);
    sendChangeMessage();
}

void BrowserChooserDlg::Browse()
{
    juce::String title, description;
    GetModeTexts (m_mode, title, description);
    juce::String start = m_settings != nullptr ? m_settings->m_lastImportFolder : juce::String();
    GetExistingFolderOrDocuments (start);
    const juce::File chosen = DialogService::Get().ChooseFolder (description, juce::File (start));
    // An empty File means the chooser was dismissed; the old results and the remembered folder
    // stay as they were.
    if (chosen == juce::File())
        return;
    if (m_settings != nullptr)
        m_settings->m_lastImportFolder = chosen.getFullPathName();
    // Focus leaves the Browse button before BeginScan disables it.
    FocusLater (m_btnCancel.get());
    // Entries of an earlier scan go first; otherwise they would be included in the new count.
    ClearResults();
    BeginScan ({ chosen.getFullPathName() });
}

int BrowserChooserDlg::GetResult() const
{
    const juce::ScopedLock lock (m_resultLock);
    return m_result;
}

void BrowserChooserDlg::SetResult (int result)
{
    const juce::ScopedLock lock (m_resultLock);
    m_result = result;
}

void BrowserChooserDlg::ClearResults()
{
    m_results.clear();
}

//==============================================================================
void BrowserChooserDlg::EnableControls (bool browse, bool cancel, bool ok, bool checks)
{
    EnableIf (m_btnBrowse.get(), browse);
    EnableIf (m_btnCancel.get(), cancel);
    EnableIf (m_btnClose.get(), ok);
    EnableIf (m_checkRecursive.get(), checks);
    EnableIf (m_checkBankFiles.get(), checks);
}

void BrowserChooserDlg::SetBarText (const juce::String& text)
{
    if (m_progressBar != nullptr)
        m_progressBar->SetDisplayText (text);
}

// Moves the focus at once, and only to a target that is enabled and wants the keyboard. Callers
// must therefore enable a button and show the dialog first.
void BrowserChooserDlg::FocusLater (juce::Component* target)
{
    if (target == nullptr || ! isShowing())
        return;
    if (target->isEnabled() && target->getWantsKeyboardFocus())
        target->grabKeyboardFocus();
}

// Fills the whole component and then draws the box on it; the children paint themselves on top.
void BrowserChooserDlg::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (m_backgroundColour));
    g.setColour (juce::Colour (m_boxColour));
    g.fillRoundedRectangle (m_boxBounds.toFloat(), m_boxCornerRadius);
}

bool BrowserChooserDlg::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        Cancel();
        return true;
    }
    return false;
}

// The dialog passes its focus on to a button: Cancel during a scan, otherwise OK if enabled, then
// Browse if enabled, and Cancel as the last choice.
void BrowserChooserDlg::focusGained (FocusChangeType)
{
    juce::Component* target = m_btnCancel.get();
    if (! IsScanning())
    {
        if (m_btnClose != nullptr && m_btnClose->isEnabled())
            target = m_btnClose.get();
        else if (m_btnBrowse != nullptr && m_btnBrowse->isEnabled())
            target = m_btnBrowse.get();
    }
    FocusLater (target);
}
