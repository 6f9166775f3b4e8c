#pragma once
// The "Available Devices" picker: a dialog drawn over the main window that
// runs the discovery thread, lists every unit found with its name, model,
// firmware and port pair, and hands the pair the user chose to its listeners.
#include "link/DeviceEnumeratorThread.h"
#include "widgets/ORNResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SkinManager;

class DeviceEnumerator : public juce::Component,
                         public ORNResizableComponent,
                         public juce::Timer,
                         public juce::ChangeBroadcaster
{
public:
    enum Result
    {
        resultNone = 0,
        resultShown = 1,
        resultConnect = 2,
        resultCancelled = 3
    };

    explicit DeviceEnumerator (SkinManager* skin);
    ~DeviceEnumerator() override;

    void ApplyScale (bool setTransform) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void timerCallback() override;

    /** A new, not started probing thread; null when none can be made. */
    virtual DeviceEnumeratorThread* CreateThread();

    /** What the opening command does: filters from the default port names,
        the transport disconnected, the picker shown and a scan started. */
    void Open (const juce::String& inputFilter, const juce::String& outputFilter, MidiProcessing* transport);

    /** The button handlers, by the buttons' skin names. */
    void ButtonClicked (const juce::String& name);

    void GetSelection (juce::String& inputName, int32_t& inputIndex, juce::String& outputName,
                       int32_t& outputIndex) const;
    int32_t GetResult() const;
    void SetResult (int32_t result);

    static void GetDeviceRowText (const FOUND_DEVICE& device, juce::String& out);

    class DeviceLBModel : public juce::ListBoxModel
    {
    public:
        explicit DeviceLBModel (DeviceEnumerator& owner) : picker (owner) {}
        int getNumRows() override { return rows.size(); }
        void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
        void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
        void returnKeyPressed (int lastRowSelected) override;

        juce::OwnedArray<FOUND_DEVICE> rows;
        juce::Font font { 18.0f };

    private:
        DeviceEnumerator& picker;
    };

    // Look, from the skin.
    juce::Colour m_backgroundColour { 0xff000000 }, m_dialogColour { 0xff808080 }, m_titlebarColour;
    juce::Rectangle<int> m_backgroundBounds, m_dialogBounds, m_bodyRect;
    int m_titlebarHeight = 0;
    float m_cornerRadius = 6.0f;

    FOUND_DEVICE m_filter, m_selection;
    bool m_showTest = true;
    std::unique_ptr<DeviceEnumeratorThread> m_thread;
    DeviceLBModel m_model { *this };

    std::unique_ptr<juce::Label> m_title, m_description;
    std::unique_ptr<juce::ListBox> m_list;
    std::unique_ptr<juce::TextButton> m_scan, m_test, m_cancel, m_connect;
    std::unique_ptr<juce::ProgressBar> m_progressBar;
    double m_progress = 0.0;

    /** The transport the probing threads use; the process-wide one when null. */
    MidiProcessing* m_transport = nullptr;

private:
    int32_t m_result = resultNone;
    mutable juce::CriticalSection m_resultLock;
};

/** The family's picker: its probing thread asks each unit its name. */
class OstraDeviceEnumerator : public DeviceEnumerator
{
public:
    using DeviceEnumerator::DeviceEnumerator;
    DeviceEnumeratorThread* CreateThread() override;
};
