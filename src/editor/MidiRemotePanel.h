#pragma once
// The Global block's MIDI remote-control setup: six scrolling tabs whose
// controls are generated from the unit's block list and fixed parameter-id
// rules instead of a page layout. The panel does not talk to the unit; the
// editor refreshes, applies and sends its controls with its own.
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class OstraControlManager;
class OstraDeviceManager;
class EffectLayoutManager;
class ORNEffectParam;
class PickerWindow;
class Z7EditorControl;

class MidiRemotePanel : public juce::TabbedComponent
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The shown tab changed: its controls want fresh values. */
        virtual void TabChanged() = 0;
    };

    enum PageIndex
    {
        pageBypass = 0,
        pageChannel = 1,
        pageExternal = 2,
        pageLooper = 3,
        pageOther = 4,
        pageMapping = 5,
        pageCount = 6
    };

    /** One tab: its content ("paramView"), the viewport that shows it and its controls. */
    struct Page
    {
        juce::Component* content = nullptr; // owned by the viewport
        std::unique_ptr<juce::Viewport> viewport;
        std::vector<std::unique_ptr<ORNEffectParam>> controls;
    };

    /** The pointers are borrowed; the change listener (the editor) may be null. */
    MidiRemotePanel (OstraControlManager* controlManager, EffectLayoutManager* layoutManager,
                     OstraDeviceManager* deviceManager, PickerWindow* picker, juce::ChangeListener* changeListener);
    ~MidiRemotePanel() override;

    /** Makes the tab of a page; indexes outside 0..5 do nothing. */
    void PreparePage (int index, const juce::String& title);
    /** Builds the controls of all six pages. */
    void PopulateControls();
    /** Creates one control from the template on a page; none when the factory refuses. */
    ORNEffectParam* AddControl (const Z7EditorControl& entry, Page& page);

    void currentTabChanged (int newIndex, const juce::String& name) override;

    void AddListener (Listener* listener) { m_listeners.add (listener); }
    void RemoveListener (Listener* listener) { m_listeners.remove (listener); }

    /** The builder's whole construction: bounds, the six tabs and their controls. */
    static std::unique_ptr<MidiRemotePanel> Build (OstraControlManager* controlManager, EffectLayoutManager* layoutManager,
                                                   OstraDeviceManager* deviceManager, PickerWindow* picker,
                                                   juce::ChangeListener* changeListener);

    /** The tab titles, in tab order. */
    static const char* const tabTitles[pageCount];

    /** Natural order of names: runs of digits compare by value. */
    static int CompareNatural (const juce::String& a, const juce::String& b);

    const Page& GetPage (int index) const { return m_pages[(size_t) juce::jlimit (0, pageCount - 1, index)]; }

private:
    void PopulateBlockPages();
    void PopulateMappingPage();
    void PopulateExternalPage();
    void PopulateLooperPage();
    void PopulateOtherPage();
    /** A row of type `type` bound to `paramId` (-1: no parameter) at x, y. */
    ORNEffectParam* AddRow (Page& page, int type, const juce::String& name, int paramId, int x, int y, int pixelWidth = 0);
    /** Switches a drop-down to typed numbers. */
    static void MakeNumericEntry (ORNEffectParam* control);
    bool BlockExists (uint16_t effectId) const;

    OstraControlManager* m_controlManager = nullptr;
    OstraDeviceManager* m_deviceManager = nullptr;
    PickerWindow* m_picker = nullptr;
    juce::ChangeListener* m_changeListener = nullptr;
    juce::ListenerList<Listener> m_listeners;
    std::array<Page, pageCount> m_pages;

    JUCE_DECLARE_NON_COPYABLE (MidiRemotePanel)
};
