#pragma once
// The one object that turns an entry of an effect-page layout into a working
// control: it keeps one style record per generic-control template of the
// skin (read once at start-up), and its factory creates the widget that the
// entry's control type names, places it on the page and binds it to one
// parameter of one block. The caller owns what the factory returns.
#include "controls/cab/CabNameLabel.h"
#include "controls/cab/CabNumReadout.h"
#include "controls/cab/VarioboxControl.h"
#include "controls/nam/NamMetadataPanels.h"
#include "controls/nam/NamModelDropdown.h"
#include "controls/widgets/AttributedLabel.h"
#include "controls/widgets/Z7DropDownCtrl.h"
#include "controls/widgets/Z7GraphCtrl.h"
#include "controls/widgets/Z7PaintedButton.h"
#include "controls/widgets/Z7MeterCtrl.h"
#include "controls/widgets/Z7ReadoutCtrl.h"
#include "controls/widgets/Z7RotaryKnob.h"
#include "controls/widgets/Z7SliderComponent.h"
#include "controls/widgets/Z7ToggleCtrl.h"
#include "model/LayoutRecords.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/ORNSliderBar.h"

#include <memory>

class SkinManager;
class EffectManager;
class EffectLayoutManager;
class OstraGlobalConfiguration;
class OstraDeviceManager;
class ImageDepot;
class LocalizedText;
class PickerWindow;
struct IR_TYPE_BADGE;

/** The six services the control manager borrows; any may be null. The
    singleton container fills it when it creates the control manager. */
struct CONTROL_MANAGER_CONTEXT
{
    SkinManager* skinManager = nullptr;
    EffectManager* effectManager = nullptr;
    EffectLayoutManager* layoutManager = nullptr;
    OstraGlobalConfiguration* configuration = nullptr;
    OstraDeviceManager* deviceManager = nullptr;
    ImageDepot* imageDepot = nullptr;
    /** The message catalogue (the cab import chooser's title); may be null. */
    const LocalizedText* texts = nullptr;
};

/** The resolution mark of one impulse-response type (0 standard, 1 Finepoint,
    2 Longform) as a cab list shows it. */
struct IR_TYPE_BADGE
{
    bool present = false;
    juce::String letter;
    juce::uint32 colour = 0;
    juce::String word;
    int32_t type = -1;
};

/** The record kind of a generic-control template. */
enum class TemplateKind
{
    knob, slider, toggle, paintedButton, bypassButton, dropDown, meter, label, graph,
    cabNumber, variobox, readoutCtrl, readout, expertSlider, namMetadataText, attributedLabel
};

/** One template of the store: its name, kind and the control type that uses it (-1: none). */
struct GENERIC_CONTROL_TEMPLATE
{
    const char* name;
    TemplateKind kind;
    int32_t controlType;
};

/** The control type of `dropdown1mhz`, whose record copies `dropdown1`'s. */
constexpr int32_t kDropDownMhzType = 37;

/** The 116 templates in the order the store holds them. */
extern const GENERIC_CONTROL_TEMPLATE kGenericControlTemplates[];
constexpr int kGenericControlTemplateCount = 116;

/** A {block type, parameter id} pair; a table ends with block type -1. */
struct BLOCK_PARAM_PAIR
{
    int32_t blockType;
    int32_t paramId;
};

/** Arc-origin overrides of the knobs: twelve o'clock for the fixed pairs and
    both centre lists, the clockwise end for the end list. */
extern const BLOCK_PARAM_PAIR kArcOriginFixedPairs[];
extern const BLOCK_PARAM_PAIR kArcOriginCentreList1[];
extern const BLOCK_PARAM_PAIR kArcOriginCentreList2[];
extern const BLOCK_PARAM_PAIR kArcOriginEndList[];

/** The control's component (every widget the factory builds is one). */
juce::Component* GetControlComponent (ORNEffectParam* control);

class OstraControlManager
{
public:
    explicit OstraControlManager (const CONTROL_MANAGER_CONTEXT& context);
    virtual ~OstraControlManager();

    /** Reads the skin's "GenericControls" templates into the store. */
    void LoadGenericControls (const SkinManager* skin);

    virtual std::unique_ptr<ORNEffectParam> CreateParameterCtrl (uint16_t effectId, const EditorControl* entry,
                                                                 const PageLayout* pageLayout, bool mixerArea,
                                                                 PickerWindow* picker);

    /** Fills the drop-down lists of one parameter; false when the parameter has none. */
    virtual bool GetParameterValueList (uint16_t effectId, uint16_t paramId, juce::StringArray& names,
                                        juce::StringArray& texts, juce::Array<int32_t>& ids, juce::Array<bool>& flags) = 0;

    /** The store's records, by template name (none for a name not of that kind). */
    const KNOB_PROPERTIES* FindKnobStyle (const juce::String& name) const;
    const SLIDER_PROPERTIES* FindSliderStyle (const juce::String& name) const;
    const TOGGLE_PROPERTIES* FindToggleStyle (const juce::String& name) const;
    const PAINTED_BUTTON_PROPERTIES* FindPaintedButtonStyle (const juce::String& name) const;
    const METER_PROPERTIES* FindMeterStyle (const juce::String& name) const;
    const WIDGET_PROPERTIES* FindLabelStyle (const juce::String& name) const;
    const READOUT_CTRL_PROPERTIES* FindReadoutCtrlStyle (const juce::String& name) const;
    const READOUT_PROPERTIES* FindReadoutStyle (const juce::String& name) const;
    const EXPERT_SLIDER_PROPERTIES* FindExpertSliderStyle (const juce::String& name) const;
    const DROPDOWN_PROPERTIES* FindDropDownStyle (const juce::String& name) const;

    const BYPASS_BUTTON_PROPERTIES* FindBypassButtonStyle (const juce::String& name) const;
    const GRAPH_PROPERTIES* FindGraphStyle (const juce::String& name) const;
    const CAB_NUMBER_PROPERTIES& GetCabNumberStyle() const;
    const VARIOBOX_PROPERTIES& GetVarioboxStyle() const;
    const NAM_METADATA_TEXT_PROPERTIES* FindNamMetadataTextStyle (const juce::String& name) const;
    const ATTRIBUTED_LABEL_PROPERTIES& GetAttributedLabelStyle() const;

    /** A new label showing the menu arrow, from the style or the labelMenuArrow template. */
    std::unique_ptr<ORNLabelComponent> CreateMenuArrowLabel (const WIDGET_PROPERTIES* style = nullptr) const;
    /** The element's "image" as a positioned vector drawing, or none. */
    static std::unique_ptr<juce::DrawableComposite> CreateSkinImage (const SkinManager* skin, const juce::XmlElement* element);
    /** The skin's badge of a resolution type; false (the record cleared) when it has none. */
    bool GetIrTypeBadge (int32_t type, IR_TYPE_BADGE& badge) const;
    /** Puts the type's badge, or else its icon, on a list item. */
    void ApplyIrTypeBadge (SLC_ITEM* item, int32_t type) const;

    /** The menu-arrow glyph: one character, U+00C9, an arrow in the symbol face. */
    static juce::String MenuArrowGlyph() { return juce::String::charToString ((juce::juce_wchar) 0x00C9); }

    /** The knob-contrast opacity: 0.5 for 1, 0.75 for 2, else 1.0. */
    static float KnobContrastOpacity (int setting);
    /** Twelve o'clock, the clockwise end or no override (-1) for a block type and parameter. */
    static int ArcOriginOverride (int32_t blockType, int32_t paramId);  // 0 centre, 1 end, -1 none

    CONTROL_MANAGER_CONTEXT m_services;

    struct Store;  // the template records, defined with the manager

    struct ControlPlan; // what an editor entry asks for, worked out by the steps below

protected:
    std::unique_ptr<Store> m_store;

    // The steps of CreateParameterCtrl.
    struct MadeWidget;
    /** The scene the unit reports (0 while unknown). */
    int32_t CurrentScene() const;
    /** Effect id, block type, parameter id and modifier parameter of the entry; false when it addresses none. */
    bool ResolveParameter (ControlPlan& plan, uint16_t effectId) const;
    /** The parameter definition's display kind, range and modifier flag. */
    void ReadDefinition (ControlPlan& plan) const;
    /** The widget of the entry's control type from its template; none without one. */
    MadeWidget CreateWidget (const ControlPlan& plan, PickerWindow* picker);

    /** Hands a confirmed NAM drop to the device manager's download queue. */
    struct NamDropSender : NamModelDropdown::Listener
    {
        OstraDeviceManager* deviceManager = nullptr;
        void namModelDropped (NamModelDropdown& dropDown) override;
    };
    NamDropSender m_namDropSender;
};

class TK7ControlManager : public OstraControlManager
{
public:
    explicit TK7ControlManager (const CONTROL_MANAGER_CONTEXT& context = {});
    ~TK7ControlManager() override;

    std::unique_ptr<ORNEffectParam> CreateParameterCtrl (uint16_t effectId, const EditorControl* entry,
                                                         const PageLayout* pageLayout, bool mixerArea,
                                                         PickerWindow* picker) override;

    bool GetParameterValueList (uint16_t effectId, uint16_t paramId, juce::StringArray& names, juce::StringArray& texts,
                                juce::Array<int32_t>& ids, juce::Array<bool>& flags) override;

    /** Longest list a drop-down is given; longer ranges from the unit stop there. */
    static constexpr int kMaxListEntries = 4096;
};

/** The 149 controller-source names ("CC #0" ... "PB 2 Sw 4"), id = position. */
juce::StringArray GetControllerSourceNames();
/** Block type and parameter ids of the tempo-division and quantize parameters. */
bool IsTempoParameter (int32_t blockType, int32_t paramId);
