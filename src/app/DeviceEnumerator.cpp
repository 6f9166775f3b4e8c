/*
 * Lets the user search for connected units and choose one, in a dialog laid out from the skin.
 * Open disconnects the transport and starts a scan on a worker thread; a timer then follows its
 * progress and, once the thread has stopped, copies what it found into the list. Buttons, keys and
 * double clicks all end up in ButtonClicked, which goes by the button's name. Connect and Cancel
 * hide the dialog and store a result, and each stored result is announced by a change message.
 * Listeners then read GetResult and, after a connect, GetSelection.
 */
#include "app/DeviceEnumerator.h"

#include "link/MidiProcessing.h"
#include "skin/DialogService.h"
#include "skin/ProductName.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

#include <cmath>

namespace
{
juce::Colour HexColour (const juce::XmlElement& e, const char* name, juce::Colour fallback)
{
    if (! e.hasAttribute (name))
        return fallback;
    // The digits are read as alpha, red, green, blue: "ff3d3d3d" is an opaque dark grey, while
    // "3d3d3d" without the alpha pair is fully transparent.
    return juce::Colour ((juce::uint32) e.getStringAttribute (name).getHexValue64());
}

int CentreOffset (int outer, int inner)
{
    // A half is rounded to the even neighbour in the default rounding mode: 101 and 50 give 25.5
    // and so 26, 103 and 50 give 26.5 and also 26. An inner size larger than the outer gives a
    // negative offset.
    return (int) std::nearbyint (outer / 2.0 - inner / 2.0);
}

juce::Font SkinFont (SkinManager& skin, const juce::XmlElement& widget, float fallbackHeight)
{
    juce::Font font (fallbackHeight);
    if (auto face = skin.GetFont (widget.getStringAttribute ("font")))
        font = juce::Font (face);
    // The height is applied last, because a face found in the skin replaces the whole font and the
    // height with it.
    return font.withHeight ((float) widget.getDoubleAttribute ("fontSize", fallbackHeight));
}
} // namespace

DeviceEnumerator::DeviceEnumerator (SkinManager* skin)
{
    m_filter.inputIndex = m_filter.outputIndex = -1;
    auto* section = skin != nullptr ? skin->FindSection ("DeviceEnumerator") : nullptr;
    // Without a skin section the dialog has no child components, which is why the other methods
    // test the list, the buttons and the progress bar for null.
    if (section == nullptr)
        return;

    m_backgroundBounds = ParseRectangle (section->getStringAttribute ("backgroudBounds"));
    m_dialogBounds = ParseRectangle (section->getStringAttribute ("dlgBounds"));
    // A position of 0, 0 means centred: a 400 x 200 dialog on a 1000 x 600 background moves to
    // 300, 200.
    if (m_dialogBounds.getX() == 0 && m_dialogBounds.getY() == 0)
        m_dialogBounds.setPosition (CentreOffset (m_backgroundBounds.getWidth(), m_dialogBounds.getWidth()),
                                    CentreOffset (m_backgroundBounds.getHeight(), m_dialogBounds.getHeight()));
    m_titlebarHeight = section->getIntAttribute ("titlebarHeight");
    m_cornerRadius = (float) section->getDoubleAttribute ("dlgCornerRadius", 6.0);
    m_backgroundColour = HexColour (*section, "backgroundColor", m_backgroundColour);
    m_titlebarColour = HexColour (*section, "titlebarColor", m_titlebarColour);
    m_dialogColour = HexColour (*section, "dlgColor", m_dialogColour);
    const auto d = m_dialogBounds;
    // The body leaves a one-pixel border at the left, right and bottom and overlaps the title bar
    // by one pixel. A 400 x 200 dialog at 300, 200 with a title bar of 30 gives 301, 229, 398 x
    // 170.
    m_bodyRect = { d.getX() + 1, d.getY() + m_titlebarHeight - 1, d.getWidth() - 2, d.getHeight() - m_titlebarHeight };

    // Widget bounds are relative to the dialog, and adding its origin converts them to this
    // component's coordinates: 10, 40 in a dialog at 300, 200 becomes 310, 240.
    const auto origin = d.getPosition();
    for (auto* widget : section->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = widget->getStringAttribute ("name");
        const auto bounds = ParseRectangle (widget->getStringAttribute ("bounds")) + origin;
        // Widgets left in this pointer are positioned and shown by the common step at the end of
        // the loop. The title and the progress bar do this themselves and skip it.
        juce::Component* placed = nullptr;

        if (name == "labelTitle" || name == "labelDescription")
        {
            auto label = std::make_unique<juce::Label> (name, widget->getStringAttribute ("text"));
            label->setFont (SkinFont (*skin, *widget, 14.0f));
            label->setColour (juce::Label::textColourId, HexColour (*widget, "fontColor", juce::Colours::black));
            label->setJustificationType (JustificationFromSkinName (widget->getStringAttribute ("justification", "left")));
            label->setInterceptsMouseClicks (false, false);
            if (name == "labelTitle")
            {
                // The title ignores its bounds from the skin and fills the title bar.
                label->setBounds (d.getX(), d.getY(), d.getWidth(), m_titlebarHeight);
                addAndMakeVisible (*label);
                m_title = std::move (label);
                continue;
            }
            placed = label.get();
            m_description = std::move (label);
        }
        else if (name == "listbox")
        {
            m_list = std::make_unique<juce::ListBox> (name, &m_model);
            if (auto face = skin->GetFont (widget->getStringAttribute ("font")))
                m_model.font = juce::Font (face).withHeight (18.0f);
            m_list->setOutlineThickness (1);
            m_list->setColour (juce::ListBox::outlineColourId, juce::Colour (0xff8a8a8a));
            m_list->setColour (juce::ListBox::backgroundColourId,
                               ColourFromSkinName (widget->getStringAttribute ("backgroundColor", "white")));
            m_list->setRowHeight (24);
            placed = m_list.get();
        }
        else if (name == "btnScan" || name == "btnPing" || name == "btnCancel" || name == "btnConnect")
        {
            auto button = std::make_unique<juce::TextButton> (widget->getStringAttribute ("text"));
            button->setName (name);
            button->setTooltip (widget->getStringAttribute ("tooltip"));
            button->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff3d3d3d));
            button->setColour (juce::TextButton::textColourOffId, juce::Colour (0xffffffff));
            // The name is captured by value, since the local string no longer exists when the
            // button is clicked.
            button->onClick = [this, name] { ButtonClicked (name); };
            placed = button.get();
            auto& slot = name == "btnScan" ? m_scan : name == "btnPing" ? m_test : name == "btnCancel" ? m_cancel : m_connect;
            slot = std::move (button);
        }
        else if (name == "progressBar")
        {
            // The bar keeps a reference to m_progress and polls it, so the timer only has to
            // change the number.
            m_progressBar = std::make_unique<juce::ProgressBar> (m_progress);
            m_progressBar->setColour (juce::ProgressBar::backgroundColourId, juce::Colour (0xff222222));
            m_progressBar->setColour (juce::ProgressBar::foregroundColourId, juce::Colour (0x22909090));
            m_progressBar->setPercentageDisplay (false);
            m_progressBar->setBounds (bounds);
            addChildComponent (*m_progressBar);
            continue;
        }
        if (placed != nullptr)
        {
            placed->setBounds (bounds);
            addAndMakeVisible (*placed);
        }
    }
    setBounds (m_backgroundBounds);
    m_designBounds = m_backgroundBounds;
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
}

DeviceEnumerator::~DeviceEnumerator()
{
    stopTimer();
    if (m_thread != nullptr)
        m_thread->stopThread (4000);
    // The list holds a raw pointer to the model, so it is detached before the members are
    // destroyed.
    if (m_list != nullptr)
        m_list->setModel (nullptr);
}

void DeviceEnumerator::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
}

DeviceEnumeratorThread* DeviceEnumerator::CreateThread()
{
    auto* thread = new DeviceEnumeratorThread();
    // The thread takes the transport as it is now; one set later does not reach a thread that
    // already exists. The caller becomes the owner.
    thread->transportOverride = m_transport;
    return thread;
}

DeviceEnumeratorThread* OstraDeviceEnumerator::CreateThread()
{
    auto* thread = new OstraDeviceEnumeratorThread();
    thread->transportOverride = m_transport;
    return thread;
}

int32_t DeviceEnumerator::GetResult() const
{
    const juce::ScopedLock sl (m_resultLock);
    return m_result;
}

void DeviceEnumerator::SetResult (int32_t result)
{
    {
        // The lock covers just the assignment and is released before the listeners are notified.
        const juce::ScopedLock sl (m_resultLock);
        m_result = result;
    }
    sendChangeMessage();
}

void DeviceEnumerator::GetSelection (juce::String& inputName, int32_t& inputIndex, juce::String& outputName,
                                     int32_t& outputIndex) const
{
    inputName = m_selection.inputName;
    inputIndex = m_selection.inputIndex;
    outputName = m_selection.outputName;
    outputIndex = m_selection.outputIndex;
}

void DeviceEnumerator::Open (const juce::String& inputFilter, const juce::String& outputFilter, MidiProcessing* transport)
{
    m_filter.inputName = inputFilter;
    m_filter.outputName = outputFilter;
    m_selection = {};
    // The ports are let go before the scan, because on some systems a MIDI port can be open only
    // once.
    if (transport != nullptr)
        transport->Disconnect();
    m_progress = 0.0;
    if (m_progressBar != nullptr)
        m_progressBar->setVisible (false);
    setVisible (true);
    setWantsKeyboardFocus (true);
    toFront (false);
    // Goes through the button handler, so that opening, the Scan button and the Return key start a
    // scan in the same way.
    ButtonClicked ("btnScan");
    SetResult (resultShown);
}

void DeviceEnumerator::ButtonClicked (const juce::String& name)
{
    if (name == "btnCancel")
    {
        setVisible (false);
        setWantsKeyboardFocus (false);
        SetResult (resultCancelled);
        return;
    }
    if (name == "btnConnect")
    {
        // Without a list the row is -1, the same as no selection, and leads to the same message.
        const int row = m_list != nullptr ? m_list->getSelectedRow (0) : -1;
        if (row < 0)
        {
            DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, kProductName,
                                                 "Please select a device.");
            return;
        }
        if (row >= m_model.rows.size())
            return;
        // The row is copied, as the next scan clears the rows, and it is stored before the result,
        // because listeners read the selection once they hear of the result.
        m_selection = *m_model.rows[row];
        setVisible (false);
        setWantsKeyboardFocus (false);
        SetResult (resultConnect);
        return;
    }

    if (m_thread == nullptr)
        m_thread.reset (CreateThread());
    // Only a scan or a test gets this far. While one is running a further request is dropped, so
    // two never run at once.
    if (m_thread == nullptr || m_thread->isThreadRunning())
        return;

    if (name == "btnScan")
    {
        startTimer (100);
        m_model.rows.clear();
        if (m_list != nullptr)
            m_list->updateContent();
        if (m_progressBar != nullptr)
            m_progressBar->setVisible (true);
        // The test button stays hidden during the scan and comes back in timerCallback if
        // m_showTest allows it.
        if (m_test != nullptr)
            m_test->setVisible (false);
        m_thread->Start (DeviceEnumeratorThread::scanMode, m_filter.inputName, m_filter.outputName);
    }
    else if (name == "btnPing")
    {
        const int row = m_list != nullptr ? m_list->getSelectedRow (0) : -1;
        if (row < 0 || row >= m_model.rows.size())
            return;
        const auto chosen = *m_model.rows[row];
        m_thread.reset (CreateThread());
        if (m_thread != nullptr)
            m_thread->Start (DeviceEnumeratorThread::testMode, chosen.inputName, chosen.outputName);
    }
}

void DeviceEnumerator::timerCallback()
{
    if (m_thread == nullptr)
        return;
    if (m_thread->GetMode() == DeviceEnumeratorThread::testMode)
    {
        if (! m_thread->isThreadRunning())
        {
            stopTimer();
            m_thread.reset();
        }
        return;
    }
    // During the scan only the progress is taken over. The found devices are read after the thread
    // has stopped, so both sides never use that list at the same time.
    if (m_thread->isThreadRunning())
    {
        m_progress = m_thread->GetProgress();
        return;
    }

    stopTimer();
    int widest = 0;
    for (auto* device : m_thread->found)
    {
        // Copied, because the thread is deleted below and the rows have to outlast it.
        m_model.rows.add (new FOUND_DEVICE (*device));
        juce::String text;
        GetDeviceRowText (*device, text);
        widest = juce::jmax (widest, (int) std::ceil (m_model.font.getStringWidthFloat (text)));
    }
    if (m_list != nullptr)
    {
        // Text is drawn 4 pixels from the left, so 10 extra pixels leave 6 on the right: a widest
        // text of 210.2 counts as 211 and gives 221.
        m_list->setMinimumContentWidth (widest + 10);
        m_list->updateContent();
        // This has to follow updateContent, as the list accepts only rows it has counted. With a
        // device found, Connect works at once; with none, nothing is selected.
        m_list->selectRow (0);
        // A scan can end after the dialog was cancelled, and then the focus must stay where it is.
        if (isShowing())
            m_list->grabKeyboardFocus();
    }
    m_thread.reset();
    m_progress = 0.0;
    if (m_progressBar != nullptr)
        m_progressBar->setVisible (false);
    if (m_test != nullptr)
        m_test->setVisible (m_showTest);
}

bool DeviceEnumerator::keyPressed (const juce::KeyPress& key)
{
    // Return gets here only if the list has not used it: with the focus in the list and a row
    // selected, it connects instead.
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        ButtonClicked ("btnScan");
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        ButtonClicked ("btnCancel");
        return true;
    }
    return false;
}

void DeviceEnumerator::paint (juce::Graphics& g)
{
    g.fillAll (m_backgroundColour);
    g.setColour (m_titlebarColour);
    // The title colour fills the whole dialog first, and the body then covers all but the title
    // bar and the thin border.
    g.fillRoundedRectangle (m_dialogBounds.toFloat(), m_cornerRadius);
    g.setColour (m_dialogColour);
    g.fillRoundedRectangle (m_bodyRect.toFloat(), m_cornerRadius);
    // Filling the upper part of the body again with square corners lets it meet the title bar in a
    // straight line, so that only its lower corners stay round.
    g.fillRect (m_bodyRect.withHeight (juce::jmin (100, m_bodyRect.getHeight())));
}

void DeviceEnumerator::GetDeviceRowText (const FOUND_DEVICE& device, juce::String& out)
{
    juce::String model, firmware;
    GetDeviceDisplayName (device.info, model, firmware);
    out = {};
    // The name prefix is left out when empty. Name "Stage", model "M", firmware "1.2" and ports
    // "In" and "Out" give "Stage - M (1.2) Ports[ In, Out ]".
    if (device.name.isNotEmpty())
        out << device.name << " - ";
    out << model << " (" << firmware << ") " << "Ports[ " << device.inputName << ", " << device.outputName << " ]";
}

//==============================================================================
void DeviceEnumerator::DeviceLBModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    // JUCE may ask for a row past the end of the data, for instance to paint the empty space below
    // the last one.
    if (row < 0 || row >= rows.size())
        return;
    if (selected)
        g.fillAll (juce::Colour (0xffadd8e6));
    juce::String text;
    GetDeviceRowText (*rows[row], text);
    g.setColour (juce::Colours::black);
    g.setFont (font);
    g.drawText (text, 4, 0, width - 4, height, juce::Justification::centredLeft, true);
}

void DeviceEnumerator::DeviceLBModel::listBoxItemDoubleClicked (int, const juce::MouseEvent&)
{
    // Connect reads the list's own selection, so the row number passed here is not needed; the
    // same holds for the Return key below.
    picker.ButtonClicked ("btnConnect");
}

void DeviceEnumerator::DeviceLBModel::returnKeyPressed (int)
{
    picker.ButtonClicked ("btnConnect");
}
