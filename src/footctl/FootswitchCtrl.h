#pragma once
// The on-screen picture of one footswitch in the switch-layout editor: the
// switch's two mini-display texts (LCD view) or its tap and hold category and
// function names (function view), its LED ring, its number and, when a
// per-preset switch overrides it, an override note. It is a toggle button of
// one radio group that selects on mouse-down, blinks its border while the unit
// drives the selection (EZ mode) and reports a drag of one footswitch onto
// another, with the move, copy or swap mode of the keys held, to its listener.
// The button knows nothing of layouts or the unit: the editor sets every text.
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNResizableComponent.h"
#include "widgets/RectShape.h"
#include "widgets/WidgetProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class ImageDepot;
class SkinManager;

/** One LCD text field: its background shape and the label on it. */
struct LCD_FIELD_PROPERTIES
{
    RECT_SHAPE shape;
    WIDGET_PROPERTIES label;
};

/** What both footswitch buttons' styles give the button itself: its bounds,
    its border in the three states and its fill. */
struct FOOTSWITCH_FRAME_PROPERTIES
{
    juce::Rectangle<int> bounds;
    int32_t borderWidth = 0;
    juce::Colour borderColour;
    int32_t borderWidthOver = 0;
    juce::Colour borderColourOver;
    int32_t borderWidthDown = 0;
    juce::Colour borderColourDown;
    float borderRadius = 0.0f;
    juce::Colour fillColour;

    /** Reads the element's bounds, borders and fill; the radius is each style's to read. */
    void ReadFrame (const juce::XmlElement& element);
};

/** The style of the footswitch buttons (skin element "PbFootSwitch"). */
struct FOOTSWITCH_PROPERTIES : FOOTSWITCH_FRAME_PROPERTIES
{
    juce::Rectangle<int> ledRingLcd;
    juce::Rectangle<int> ledRingFunction;
    LCD_FIELD_PROPERTIES tapField;
    LCD_FIELD_PROPERTIES holdField;
    WIDGET_PROPERTIES tagTap, tagHold;
    WIDGET_PROPERTIES labelTapCategory, labelTapFunction, labelHoldCategory, labelHoldFunction;
    WIDGET_PROPERTIES labelOverride, labelIndex;

    /** Reads the "PbFootSwitch" element into this record (from the defaults). */
    void Read (const SkinManager* skin, const juce::XmlElement& element);
};

/** A footswitch's body: the rounded fill and, inset by half its width, the border of the state. */
void PaintFootswitchFrame (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour fill, float radius, int32_t borderWidth,
                           juce::Colour border);

/** Drop modes of a footswitch dropped onto another. */
enum FOOTSWITCH_DROP_MODE : int32_t
{
    DROP_NONE = 0,
    DROP_MOVE = 1,
    DROP_COPY = 2,
    DROP_SWAP = 3
};

/** Command alone moves, shift alone copies, anything else swaps. */
FOOTSWITCH_DROP_MODE DropModeFromModifiers (const juce::ModifierKeys& keys) noexcept;

class FootswitchCtrl : public juce::Button,
                       public juce::Timer,
                       public juce::DragAndDropTarget,
                       public ORNResizableComponent
{
public:
    /** Told when a footswitch drag ends on another footswitch. */
    struct DragListener
    {
        virtual ~DragListener() = default;
        /** `source` is null when the drag did not come from a footswitch. */
        virtual void footswitchDropped (FootswitchCtrl* source, FootswitchCtrl* target, int dropMode) {}
    };

    static constexpr const char* kDragDescription = "DRAG_STR_PB_SWITCH";
    static constexpr int kBlinkPeriodMs = 100;

    /** The image depot (drag cursors) may be null. */
    explicit FootswitchCtrl (const juce::String& name, ImageDepot* imageDepot = nullptr);
    ~FootswitchCtrl() override;

    /** Takes the style and (re)creates the ten labels; call once, in LCD view. */
    void SetProperties (const FOOTSWITCH_PROPERTIES& style);
    void SetSwitchIndex (int index);
    int GetSwitchIndex() const noexcept { return switchIndex; }
    void SetViewMode (bool lcdView);
    bool IsLcdView() const noexcept { return lcdView; }
    void SetBlinking (bool on);
    bool IsBlinking() const noexcept { return blinking; }
    bool GetBlinkPhase() const noexcept { return blinkPhase; }
    /** Nothing for a null drawable or the name already shown. */
    void SetRingImage (const juce::String& name, const juce::Drawable* drawable);
    const juce::String& GetRingImageName() const noexcept { return ringImageName; }

    void SetDragListener (DragListener* listener) noexcept { dragListener = listener; }

    /** The border a paint would draw now: width and colour. */
    std::pair<int32_t, juce::Colour> ChooseBorder (bool highlighted, bool down) const;

    // The labels; the editor fills the texts (without notification).
    std::unique_ptr<ORNLabelComponent> tagTap, tagHold, labelTapCategory, labelTapFunction, labelHoldCategory,
        labelHoldFunction, labelOverride, labelTap, labelHold, labelIndex;

    /** The keys a drop reads; tests put their own in. */
    std::function<juce::ModifierKeys()> modifiers = [] { return juce::ModifierKeys::getCurrentModifiersRealtime(); };

    FOOTSWITCH_DROP_MODE GetLastDropMode() const noexcept { return lastDropMode; }

    // juce::Button / Component
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void timerCallback() override;

    // juce::DragAndDropTarget
    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    void ApplyScale (bool setTransform) override;

private:
    void CreateLabel (std::unique_ptr<ORNLabelComponent>& slot, const WIDGET_PROPERTIES& style, bool visible);
    void SetCursorForMode (FOOTSWITCH_DROP_MODE mode);

    ImageDepot* imageDepot = nullptr;
    DragListener* dragListener = nullptr;
    FOOTSWITCH_PROPERTIES style;
    uint16_t switchIndex = 0;
    bool lcdView = true;
    bool blinking = false;
    bool blinkPhase = false;
    int tickCounter = 0;
    int cycleCounter = 0;
    juce::String ringImageName;
    std::unique_ptr<juce::Drawable> ringDrawable;
    FOOTSWITCH_DROP_MODE lastDropMode = DROP_NONE;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FootswitchCtrl)
};
