#pragma once
// The control bar above the routing grid: the unit's connection, the current
// preset and scene with their names, tempo and beat, CPU load, the two amps,
// and the buttons that open the main panels. Clicks, typed values, menus and a
// dropped file become commands of the command target or device operations;
// the device manager's operation events enable and disable it. The concrete
// unit's bar, TK7ControlUnitContent, follows the unit once per tick.
#include "device/DeviceRecords.h"
#include "device/Z7ComponentComm.h"
#include "grid/ControlUnitHost.h"
#include "grid/ControlUnitRules.h"
#include "link/DeviceIdentity.h"
#include "model/ORNEffectParam.h"
#include "widgets/ORNResizableComponent.h"
#include "widgets/RectShape.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <array>
#include <functional>
#include <memory>

class KorFxReadout;
class ORNDrawableButton;
class ORNLabelComponent;
class ORNLedComponent;
class ORNMeter;
class ORNPaintedButton;

/** A value the bar asks the unit for itself, with the watch counter's pacing. */
struct WATCHED_VALUE
{
    uint16_t effectId = 0;
    uint16_t paramId = 0;
    REFRESH_TRACKER tracker;  // pending flag, request time, 3000 ms time-out
    int32_t value = 0;
    int32_t previous = 0;
    int32_t counter = 0;
    juce::String text;

    void Record (int32_t newValue, const juce::String& newText)
    {
        previous = value;
        value = newValue;
        text = newText;
        ++counter;
        tracker.pending = false;
    }
};

/** The overload query: at most one outstanding. */
struct OVERLOAD_QUERY
{
    bool pending = false;
    juce::uint32 requestTime = 0;
    int32_t counter = 0;
    int32_t previous = 0;
    juce::uint32 timeoutMs = 3000;
    int32_t value = 0;
};

struct AMP_RECORD
{
    int cell = -1;
    int channel = -1;
    juce::String modelName;

    void Clear()
    {
        cell = channel = -1;
        modelName.clear();
    }
};

class ControlUnitContent : public juce::Component,
                           public juce::Button::Listener,
                           public juce::ChangeListener,
                           public juce::FileDragAndDropTarget,
                           public ORNResizableComponent,
                           public Z7ComponentComm
{
public:
    static constexpr int designWidth = 1280;
    static constexpr int designHeight = 147;
    /** The opacity of a guarded button while the bar is disabled (as the framework dims a drawable button). */
    static constexpr float kGuardedDisabledAlpha = 0.4f;

    ControlUnitContent (const CONTROL_UNIT_SERVICES& services, const ComponentCommContext& comm);
    ~ControlUnitContent() override;

    /** Builds the widgets from the skin section and sets the starting state. */
    void InitializeSkinComponents();

    //==============================================================================
    virtual void UpdateFromDevice() = 0;
    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void ApplyScale (bool setTransform) override;
    void OnParamValue (const PARAM_VALUE&) override;
    void OnParamIndex (const PARAM_VALUE&) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray&, int, int) override {}
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    virtual bool IsCpuWarning (float /*fraction*/) { return false; }
    virtual bool IsCpuOverload() { return false; }
    virtual void OnDeviceIdentified();
    /** The preset-number field's range, [offset, highest + offset], from the
        unit's preset count and the configuration's display offset. */
    void ApplyPresetNumberRange();
    virtual void ShowCpuInfo() = 0;
    virtual void UpdatePresetNumber();
    virtual void UpdateCpuMeterClip() {}

    //==============================================================================
    /** The main window's connection change. Lost: cancels the bar's requests and
        clears what it shows about the unit. */
    void SetConnected (bool isConnected);
    /** The main window's pause notice: 1 enables the bar unless communication is paused. */
    void OnPauseNotice (int notice);

    void SetControlsEnabled (bool enable);
    void SetCpuUsage (float percent);
    void UpdateConnectionLabel (bool useGiven, const juce::String& text);
    void UpdatePresetAndSceneNames();
    void UpdateSceneButtons();
    void UpdatePanelButtons();
    void UpdateAmpInfoLabels();

    /** Completions of the operations that read the current preset. */
    void WriteSnapshot();
    void SavePresetAs (bool asTemplate);
    void ShowBundleExport();
    void ShowSnapshotMenu();

    /** Shows a bubble message pointing at a widget for the style's show time. */
    void ShowBubble (juce::Component* target, const juce::String& text);

    void paint (juce::Graphics&) override;
    void alphaChanged() override;
    /** The bar's artwork under its widgets: the skin's background, fields and wells. */
    void PaintBackground (juce::Graphics&) const;

    //==============================================================================
    /** The clock of tap tempo and the beat LED; tests replace it. */
    std::function<double()> hiResClock { [] { return juce::Time::getMillisecondCounterHiRes(); } };

    /** The preset name used for file names. */
    juce::String GetPresetName() const;

    // Services
    CONTROL_UNIT_SERVICES services;
    juce::Component* mainWindow = nullptr;
    /** The main window's broadcaster of its pause notice; read through the host. */
    juce::ChangeBroadcaster* pauseNoticeSource = nullptr;

    bool connected = false;
    bool controlsEnabled = false;
    bool twoAmps = false;

    bool statusValid = false;
    DEVICE_STATUS status {};

    bool identityValid = false;
    DEVICE_INFO deviceInfo {};
    int reportedPresetCount = 0;
    juce::String unitName;
    int highestPreset = -1;

    std::array<AMP_RECORD, 2> amps;

    TAP_TEMPO tap;
    int lastTempo = 0;
    juce::uint32 beatPeriod = 0;
    juce::uint32 lastBeatFlash = 0;
    /** What the beat light shows, so that it is set only when that changes. */
    bool beatLedOn = false, beatLedUnknown = true;

    juce::Font bubbleFont { 15.0f };
    juce::Colour bubbleTextColour { juce::Colours::white };
    juce::Colour bubbleBackground { juce::Colours::black };
    int bubbleTimeMs = 2000;
    std::unique_ptr<juce::BubbleMessageComponent> bubble;
    juce::String lastBubbleText; // what the bubble showed last, for tests and accessibility

    /** The secondary press of Save whose menu was shown last (the button's count). */
    int saveMenuPress = 0;
    bool dragOver = false;
    juce::Rectangle<int> dragRect;
    juce::Colour dropColour { juce::Colours::white };

    enum WatchedIndex { watchAmp1 = 0, watchAmp2, watchTempo, watchDisplayOffset, watchBankSize, watchCount };
    std::array<WATCHED_VALUE, watchCount> watched;

    //==============================================================================
    // Widgets (each may be absent)
    std::unique_ptr<juce::Drawable> svgBackground, svgConnected, svgDisonnected, svgInfo;
    /** The artwork as last drawn, with the scale and alpha it was drawn at. */
    struct BackgroundCache
    {
        juce::Image image;
        float scale = 0.0f, alpha = -1.0f;
    } backgroundCache;
    /** Where the beat light stood when it was last given the background under it. */
    juce::Rectangle<int> ledBackdropArea;
    bool ledBackdropHeld = false; ///< whether the light took it (a backdrop with see-through pixels is refused)
    /** Hands the beat light the cached background under it when that or the
        light's place changed; in the bar's paint, after the cache is whole. */
    void GiveBeatLightItsBackdrop (bool backgroundRemade);
    std::unique_ptr<ORNLabelComponent> labelConnectedStatus, labelConnectedDevice, labelSceneSelect, labelEdited, labelCpu,
        labelCpuWarning, labelCpuOverload, labelLogo, labelSnapshotArrow, labelInfoAmp1, labelInfoAmp2;
    std::unique_ptr<ORNPaintedButton> btnTuner, btnTap, btnSnapshot, btnSave, btnControllers, btnQuickBuild, btnBlockInfo,
        btnSetup, btnPerform, btnSceneManager, btnFootControl, btnPerPresetPb, btnSetlists, btnPbMasking, btnCpuInfo;
    std::array<std::unique_ptr<ORNPaintedButton>, 8> sceneButtons;
    std::unique_ptr<ORNDrawableButton> btnPresetUp, btnPresetDown, btnSceneUp, btnSceneDown, btnPresetPicker,
        btnScenePicker, btnLogo;
    std::unique_ptr<KorFxReadout> editPresetNumber, editPresetName, editSceneNumber, editSceneName, editTempo;
    std::unique_ptr<ORNMeter> meterCpu;
    std::unique_ptr<ORNLedComponent> ledTempo, ledSave;
    ROUND_RECT slotSceneButton, slotSnapshot, slotSave, slotDivider;
    RECT_SHAPE fieldPreset, fieldScene, fieldInfo;
    juce::Rectangle<int> sceneButtonOrigin; // the template's first place

    /** The buttons that enabling and the per-tick editing guard switch. */
    const juce::Array<juce::Component*>& GuardedButtons() const { return guardedButtons; }
    /** Whether one of the five text fields has its editor open. */
    bool IsAnyFieldEditing() const;
    /** Whether a text field's editor is open: -1 when a field's editor opened
        or closed since it was last asked. */
    int fieldsEditing = -1;
    /** Closes every open field editor, discarding what was typed. */
    void EndFieldEditing();
    /** The five text fields, in the bar's order. */
    std::array<KorFxReadout*, 5> TextFields() const;

protected:
    // What the display updates showed last, so that an unchanged tick formats
    // no text and repaints nothing.
    struct SHOWN_NAMES
    {
        bool valid = false;
        int32_t presetNumber = -1, scene = -1, edited = 0, offset = -1;
        uint8_t presetName[32] {};
        uint8_t sceneName[32] {};
    } shownNames;
    struct SHOWN_CPU
    {
        bool valid = false;
        float percent = 0.0f;
        bool overload = false, warning = false;
    } shownCpu;
    struct SHOWN_AMPS
    {
        bool valid = false;
        std::array<int, 2> cell {}, channel {};
        bool twoAmps = false;
    } shownAmps;
    // The buttons' states the bar set last: a tick that changes none of them
    // reads none (a button's toggle state is the bar's alone to set).
    struct SHOWN_BUTTONS
    {
        bool scenesValid = false;
        int32_t scene = -1; // the lit scene button, -1 none
        bool panelsValid = false;
        CONTROL_UNIT_PANELS panels;
        int guard = -1; // the editing guard's enabling applied last, -1 none since the bar enabled its buttons
    } shownButtons;
    juce::Array<juce::Component*> guardedButtons;

    void PerformCommand (int commandId);
    void OnPaintedButton (ORNPaintedButton* button, int reason);
    void OnReadout (KorFxReadout* readout, int reason);
    void OnLabel (ORNLabelComponent* label, int reason);
    void OnDeviceEvent (int32_t code);
    void OnTap();
    void StepSceneBy (bool next);
    void ShowSceneMenu();
    void ShowSaveMenu();
    void ShowRecentPresetsMenu();
    void ApplyNameMasking (bool masked);
    void SetFieldsEnabled (bool enabled);
    /** Performs a menu's result that the menu has not run itself. */
    void RunMenuResult (const juce::PopupMenu& menu, int result);
    juce::String Text (int id, const char* fallback) const;
    void ShowWarning (const juce::String& text);
    void BuildWidget (const juce::XmlElement& element);
    /** The widgets and skin records that no table of BuildWidget lists; the widget to show, or none. */
    juce::Component* BuildOtherWidget (const juce::XmlElement& element, const juce::String& name);
    void BuildSceneButtons (const juce::XmlElement& element);

public:
    /** The command buttons' tooltips from their commands (with their keys); the
        skin's stay where a command gives none. */
    void TakeTooltipsFromCommands();

protected:

    JUCE_DECLARE_NON_COPYABLE (ControlUnitContent)
};

class TK7ControlUnitContent : public ControlUnitContent
{
public:
    TK7ControlUnitContent (const CONTROL_UNIT_SERVICES& services, const ComponentCommContext& comm);
    ~TK7ControlUnitContent() override;

    void UpdateFromDevice() override;
    bool IsCpuWarning (float fraction) override { return cpuThreshold <= fraction; }
    bool IsCpuOverload() override { return overload.value != 0; }
    void OnDeviceIdentified() override;
    void ShowCpuInfo() override;
    void UpdateCpuMeterClip() override;
    void HandleParamReply (DeviceMessage* request) override;

    /** The status period (750 ms) and the value period (100 ms per refresh-rate
        step); both 0 while communication is paused. */
    juce::uint32 GetStatusPeriod() const;
    juce::uint32 GetValuePeriod() const;

    OVERLOAD_QUERY overload;
    float cpuThreshold = 0.8f;
    /** The application's menu bar (Preset, Block, Tools, Settings, Help) in the bar's top row. */
    std::unique_ptr<juce::MenuBarModel> menuBarModel;
    std::unique_ptr<juce::MenuBarComponent> menuBar;
    juce::uint32 lastOverloadQuery = 0;
    juce::uint32 lastWatchedRefresh = 0;
    bool thresholdRequested = false;

private:
    void RunQueries (juce::uint32 now);
    void SendGenericQuery (juce::uint32 subFunction);
    void UpdateBeatLed (juce::uint32 now);
    void ApplyEditingGuard();

    JUCE_DECLARE_NON_COPYABLE (TK7ControlUnitContent)
};
