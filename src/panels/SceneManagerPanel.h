#pragma once
// The scene manager: the eight scenes of the current preset as eight rows,
// each with its number, its editable name and, for four blocks chosen as
// columns, the block's bypass state and channel in that scene. Each row asks
// the unit itself for its cells; the panel follows the polled status for the
// current scene, the names and the blocks of the grid. The row, column and
// name-column menus copy and swap scenes and set blocks in several scenes.
#include "controls/widgets/Z7DropDownCtrl.h"
#include "device/DeviceRecords.h"
#include "panels/PanelServices.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNResizableComponent.h"
#include "widgets/RectShape.h"
#include "skin/TickWake.h"

#include <array>
#include <functional>
#include <memory>

class SceneManagerPanel;

/** One row's bypass button: a painted button with the mark that shows a
    modifier driving the block's bypass parameter. */
class SceneBypassButton : public ORNPaintedButton
{
public:
    void paintButton (juce::Graphics& g, bool over, bool down) override;

    /** The mark: its place in the button, its colour, and whether the
        parameter can take a modifier at all (no mark otherwise). */
    juce::Rectangle<float> m_markBounds { 64.0f, 4.0f, 6.0f, 6.0f };
    juce::Colour m_markColour { 0xFFFFBC00 };
    bool m_canTakeModifier = false;
};

/** One scene row. */
class SceneControl : public juce::Component, public juce::ChangeListener, public juce::Label::Listener, public Z7ComponentComm
{
public:
    /** A request in flight for one cell of a column, and the last value received. */
    struct FIELD_STATE
    {
        bool inFlight = false;
        juce::uint32 sentAt = 0;
        int32_t value = 0;
        static constexpr juce::uint32 lifetimeMs = 3000;
    };
    struct COLUMN
    {
        int32_t effectId = 0;
        int32_t bypassParamId = 0xFFFF; // -1: the block type has none
        int32_t channelCount = 0;       // 0: not known yet
        FIELD_STATE bypass, modifier, channel;
    };

    SceneControl (const PANEL_SERVICES& services, SceneManagerPanel& owner);
    ~SceneControl() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void labelTextChanged (juce::Label* label) override;
    void OnSceneChannel (juce::uint32 effectId, int32_t value) override;
    void OnSceneBypass (juce::uint32 effectId, int32_t value) override;
    void OnModifierId (juce::uint32 effectId, juce::uint32 paramId, int32_t value) override;
    void paint (juce::Graphics& g) override;

    /** The bypass modifier state of a block, in every column that shows it. */
    void TakeModifierState (juce::uint32 effectId, int32_t value);
    void SetBlockColumn (int column, int effectId);
    void FillChannelList (int column);
    /** The row's poll of its cells, then its reply pump. */
    void RefreshFromDevice (bool statusValid);
    void SetBypassInScene (int scene, int effectId, int state);
    void SetChannelInScene (int scene, int effectId, int channel);
    void OnBypassClicked (int column);
    void EditBypassModifier (int column);
    void ShowRowMenu();

    /** The sub-function of the unit's model family, 0 for another model. */
    int FamilySubFunction (int subFunction) const;

    int m_sceneIndex = 255;
    bool m_currentScene = false;
    std::array<COLUMN, 4> m_columns;
    juce::uint32 m_lastPoll = 0;

    std::unique_ptr<ORNPaintedButton> btnScene;
    std::unique_ptr<ORNLabelComponent> labelSceneArrow;
    std::unique_ptr<ORNLabelComponent> labelName;
    std::array<std::unique_ptr<SceneBypassButton>, 4> btnBypass;
    std::array<std::unique_ptr<Z7DropDownCtrl>, 4> ddChannel;

private:
    friend class SceneManagerPanel;
    void BuildChildren (const juce::XmlElement& rowElement);
    bool Due (const FIELD_STATE& field, juce::uint32 now) const;
    void SendCellRequest (int subFunction, int effectId, int paramId, bool withScene);
    void SendSceneEdit (int immediate, int addressed, int scene, int effectId, int value);

    PANEL_SERVICES m_services;
    SceneManagerPanel& m_owner;
};

class SceneManagerPanel : public juce::Component,
                          public juce::ChangeListener,
                          public juce::Button::Listener,
                          public ORNResizableComponent,
                          public Z7ComponentComm
{
public:
    explicit SceneManagerPanel (const PANEL_SERVICES& services);
    /** Lets the main window's tick skip this panel while it is hidden with nothing to do. */
    TickWake m_tickWake { *this };
    ~SceneManagerPanel() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;
    void ApplyScale (bool setTransform) override;
    void paint (juce::Graphics& g) override;

    /** What the show command does once the gate has passed: takes the grid
        (for tracking) and the unit's model id, sets every request model byte
        and shows the panel. */
    void Show (GridUnitContent* grid, uint8_t modelId);
    /** What the show command does after clearing the stage: the firmware gate
        (its message in a "Scene Manager" notice when it refuses), then Show
        with the connected unit's model id. False when refused. */
    bool OpenFromCommand (GridUnitContent* grid);

    void InitializeSkinComponents();
    /** The per-tick refresh while connected (n: the transport's queued requests). */
    void Update (int queuedRequests);
    /** Hidden with nothing outstanding: the main window's tick may skip it until its wake rises. */
    bool CanRest() const;
    void UpdateBlockColumn (int column, int wantedId, int defaultId);
    void SetColumnBlock (int column, int effectId);
    void ResetColumns();
    void ShowColumnMenu (int column);
    void ClearAllNames();
    /** Switches the character mask of the eight rows' scene names. */
    void SetNameMasking (bool masked);

    /** Whether the block can be bypassed on the connected unit. */
    bool IsBypassable (int effectId) const;

    PANEL_SERVICES m_services;
    bool m_statusValid = false;
    DEVICE_STATUS m_status {};
    bool m_gridChanged = true;
    bool m_tracking = false;
    uint8_t m_modelId = 0;
    /** The grid's selected block, for tracking; none without a grid. */
    std::function<uint16_t()> selectedGridBlock;

    std::array<std::unique_ptr<SceneControl>, 8> m_rows;
    RECT_SHAPE fieldGrid;
    std::unique_ptr<ORNLabelComponent> labelSceneNum, labelSceneName, labelSceneNameArrow;
    std::unique_ptr<ORNPaintedButton> btnTracking, btnReset;
    std::unique_ptr<ORNDrawableButton> btnClose;
    std::array<std::unique_ptr<Z7DropDownCtrl>, 4> ddBlock;
    std::array<std::unique_ptr<ORNLabelComponent>, 4> labelArrow;

    static constexpr int kDefaultColumnIds[4] = { 58, 62, 118, 70 }; // Amp 1, Cab 1, Drive 1, Delay 1

    // Row styles, read from the SceneControl element.
    juce::Rectangle<int> m_rowSize { 0, 0, 1212, 37 };

private:
    friend class SceneControl;
    void RebuildBlockLists();
    int ColumnOf (const juce::ChangeBroadcaster* source, const std::array<std::unique_ptr<ORNLabelComponent>, 4>& list) const;

    DROPDOWN_PROPERTIES m_blockStyle;
};
