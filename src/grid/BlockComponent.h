#pragma once
// One square of the routing grid (and a quick-build tile): a toggle button
// that shows the block placed in its cell, its bypass state, its link to a
// global block and, on request, a short text about it; a drag source and a
// target of block drags and of dropped block-library files.
#include "device/DeviceRecords.h"
#include "grid/GridServices.h"
#include "widgets/ORNResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ImageDepot;
struct BLOCK_IMAGES;

/** One cell style, read from a skin BlockProperty element. */
struct BLOCK_PROPERTIES
{
    int borderWidth = 0;
    juce::Colour borderColor { 0u };
    int borderWidthOver = 0;
    juce::Colour borderColorOver { 0u };
    int borderWidthDown = 0;
    juce::Colour borderColorDown { 0u };
    int borderWidthBypassed = 0;
    juce::Colour borderColorBypassed { 0u };
    float borderRadius = 0.0f;
    juce::Colour fillColor { 0u };
    bool fontSet = false;
    juce::Font font;
    int fontSize = 0;
    juce::Colour fontColor { 0u };
};

/** Fills a style from one BlockProperty element; nothing without skin or element. */
void ReadBlockProperties (const SkinManager* skin, const juce::XmlElement* element, BLOCK_PROPERTIES& style);

/** The global-block badge: a ring, a filled disc and the block's number. */
class GlobalBlockLabel : public juce::Label
{
public:
    GlobalBlockLabel() = default;
    void paint (juce::Graphics& g) override;

    juce::Colour m_fillColor { 0xFF00FFFFu };
    juce::Colour m_ringColor { 0xFF000000u };
};

class BlockComponent : public juce::Button, public juce::DragAndDropTarget, public ORNResizableComponent
{
public:
    BlockComponent (int row, int column, juce::Rectangle<int> rectangle, ImageDepot* depot);
    ~BlockComponent() override = default;

    virtual void SetEffectId (uint16_t effectId);

    bool isInterestedInDragSource (const SourceDetails& details) override = 0;
    void itemDragEnter (const SourceDetails& details) override = 0;
    void itemDragMove (const SourceDetails& details) override = 0;
    void itemDragExit (const SourceDetails& details) override = 0;
    void itemDropped (const SourceDetails& details) override = 0;

    void ApplyScale (bool setTransform) override;

    virtual void ShowCellMenu() = 0;
    virtual void UpdateDragCursor() = 0;
    virtual void NotifyDragEntered() = 0;
    virtual void NotifyDragExited() = 0;
    virtual void NotifyDragStarted() = 0;

    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;

    void ApplyProperties (const BLOCK_PROPERTIES& emptyStyle, const BLOCK_PROPERTIES& effectStyle);
    void UpdateAccessibleText();
    /** The text UpdateAccessibleText sets as the accessibility title. */
    const juce::String& GetAccessibleText() const noexcept { return m_accessibleText; }

    int GetRow() const noexcept { return m_row; }
    int GetColumn() const noexcept { return m_column; }
    uint16_t GetEffectId() const noexcept { return m_effectId; }
    bool IsEngaged() const noexcept { return m_engaged; }
    int GetChannel() const noexcept { return m_channel; }
    bool IsChannelKnown() const noexcept { return m_channelKnown; }
    /** True while the cell holds a shunt. */
    bool IsShunt() const noexcept { return m_effectId >= 1024 && m_effectId <= 1087; }
    /** Whether the closest ancestor drag container or this cell is disabled. */
    bool IsEnabledWithParents() const;

    ImageDepot* m_imageDepot = nullptr;
    int m_row = 0, m_column = 0;
    juce::Rectangle<int> m_cellRect;
    BLOCK_PROPERTIES m_emptyStyle, m_effectStyle;
    uint16_t m_effectId = 0;
    bool m_engaged = false;
    bool m_showBypassOverlay = true;
    bool m_dragOver = false;
    bool m_dragging = false;
    bool m_gridHighlight = false;
    bool m_gridSelected = false;
    bool m_dimmed = false;
    bool m_channelKnown = false;
    int m_channel = 0;
    float m_opacities[2] { 1.0f, 0.4f };
    bool m_menuEnabled = true;
    juce::String m_dragDescription { "BlockComponent" };

protected:
    juce::String m_accessibleText;
};

class Z7BlockComponent : public BlockComponent, public juce::FileDragAndDropTarget
{
public:
    /** The grid's interface toward its cells. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual int GetDragTargetBlock() = 0;
        virtual void SetDragTargetBlock (int effectId) = 0;
        virtual bool IsJackCableTarget (int row, int column, bool inputSide) = 0;
        virtual void SelectCell (int row, int column, bool later) = 0;
        virtual void SelectBlock (int effectId, bool later) = 0;
        /** A cell that selects on click was turned on or off, by a click or by code. */
        virtual void CellToggled (Z7BlockComponent& cell, bool on) { juce::ignoreUnused (cell, on); }
    };

    /** `context` gives the device manager, the host (command target and
        menus) and the block library; null gives none of them. */
    Z7BlockComponent (juce::Point<int> position, juce::Rectangle<int> rectangle, ImageDepot* depot,
                      const GridContext* context = nullptr);
    ~Z7BlockComponent() override;

    void SetEffectId (uint16_t effectId) override;
    void SetEngaged (bool engaged, bool showBypassOverlay);
    void SetChannel (int channel);
    void SetDisplayMode (int mode);
    void SetBlockRecord (const BLOCK_INFO& record);
    void UpdateGlobalBadge();
    /** Clears the record copy and both drawables (the grid's rebuild). */
    void ClearBlockRecord();

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    void ShowCellMenu() override;
    void UpdateDragCursor() override;
    void NotifyDragEntered() override;
    void NotifyDragExited() override;
    void NotifyDragStarted() override;

    void mouseUp (const juce::MouseEvent& e) override;

    /** The grid's cells: a click turns the cell on and leaves a cell that is on
        on, as in a radio group, and the listener turns the others off. The grid
        keeps its one selection itself: a framework radio group type-checks every
        one of the grid's children each time a cell is turned on. */
    void SetSelectsOnClick();
    void clicked() override;
    void buttonStateChanged() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void paintButton (juce::Graphics& g, bool hovered, bool pressed) override;

    const BLOCK_INFO& GetBlockRecord() const noexcept { return m_blockInfo; }
    int GetDisplayMode() const noexcept { return m_displayMode; }
    bool HasIconDrawable() const noexcept { return m_iconDrawable != nullptr; }

    /** The platform command modifier as the drop logic reads it; a test may
        replace it. */
    std::function<bool()> isCommandDown;

    OstraDeviceManager* m_deviceManager = nullptr;
    GridHost* m_commandTarget = nullptr;
    BlockLibraryManager* m_blockLibrary = nullptr;
    Listener* m_listener = nullptr;
    int m_cursorMode = 0;
    std::unique_ptr<juce::Drawable> m_iconDrawable;
    std::unique_ptr<juce::Drawable> m_bypassDrawable;
    std::unique_ptr<GlobalBlockLabel> m_badge;
    BLOCK_INFO m_blockInfo {};
    int m_displayMode = 0;
    bool m_acceptsFileDrops = true;
    juce::StringArray m_acceptedDescriptions;

private:
    BLOCK_IMAGES* FindImages() const;
    bool CommandHeld() const;
    void SetDragOver (bool on);

    bool m_selectsOnClick = false;
    bool m_reportedOn = false;

    JUCE_DECLARE_NON_COPYABLE (Z7BlockComponent)
};

