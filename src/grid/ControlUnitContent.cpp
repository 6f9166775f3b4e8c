/*
 * Builds the control bar from the skin's XML, turns clicks and typed values into commands or
 * device operations, and shows the unit's preset, scene, tempo, CPU load and amplifier models.
 * InitializeSkinComponents creates the widgets through name tables, and a widget the skin leaves
 * out stays null, which the later code has to allow for. Widget notices and device events enter
 * through changeListenerCallback or buttonClicked, while TK7ControlUnitContent adds a periodic
 * UpdateFromDevice that copies the status under a lock, refreshes the display, sends queries and
 * handles replies. The display methods remember what they last showed and return early when
 * nothing differs, so code that alters a widget directly must also invalidate that record.
 */
#include "grid/ControlUnitContent.h"

#include "controls/OstraControlManager.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "device/PresetBundle.h"
#include "grid/BlockMenus.h"
#include "link/MidiProcessing.h"
#include "model/EffectManager.h"
#include "model/EffectTypes.h"
#include "skin/DialogService.h"
#include "skin/LocalizedText.h"
#include "skin/OrnUtilities.h"
#include "skin/ProductName.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "widgets/CommandIds.h"
#include "widgets/CommandTable.h"
#include "widgets/KorFxReadout.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNLedComponent.h"
#include "widgets/ORNMeter.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/WidgetProperties.h"
#include "device/PresetNumbers.h"

#include <cstring>

namespace
{
const juce::String appTitle { kProductName };

/** A menu of the bar built from one of the command tables. */
juce::PopupMenu BuildTableMenu (GridMenuTable which, ControlUnitHost* host)
{
    // A null host yields an empty menu rather than an error, so the methods that show these menus
    // do not check the host first.
    juce::PopupMenu menu;
    if (host != nullptr)
        BuildPopupMenuFromTable (menu, host->GetCommandTable (which), host->GetCommandManager());
    return menu;
}

// Turns a fixed-size byte field into a string by taking each byte as the code point of the same
// number, so 0xE9 becomes é. It stops at the first zero byte or at the given length, whichever
// comes first, so a 32-byte name that fills its field needs no terminator.
juce::String Latin1 (const uint8_t* bytes, int length)
{
    juce::String s;
    for (int i = 0; i < length && bytes[i] != 0; ++i)
        s << juce::String::charToString ((juce::juce_wchar) bytes[i]);
    return s;
}

// The bar's widgets exist only when the skin describes them, so this and the helpers below accept
// a missing widget and do nothing for it.
template <typename T>
void SetEnabledIf (const std::unique_ptr<T>& c, bool enabled)
{
    if (c != nullptr)
        c->setEnabled (enabled);
}

// Compares before setting, because the display methods run on each update and an unchanged widget
// should not be touched.
template <typename T>
void SetVisibleIf (const std::unique_ptr<T>& c, bool visible)
{
    if (c != nullptr && c->isVisible() != visible)
        c->setVisible (visible);
}

// Sends no notification: the toggle here shows the unit's state, and a notice would come back
// through changeListenerCallback as if the user had clicked.
void SetToggle (ORNPaintedButton* b, bool on)
{
    if (b != nullptr && b->getToggleState() != on)
        b->setToggleState (on, juce::dontSendNotification);
}

void SetLabelText (ORNLabelComponent* l, const juce::String& text)
{
    if (l != nullptr && l->getText() != text)
        l->setText (text, juce::dontSendNotification);
}

void SetReadout (KorFxReadout* r, const juce::String& text)
{
    if (r != nullptr && r->GetShownText() != text)
        r->SetValueText (text);
}

// The light's enabled flag is its on and off state, so on means enabled here and has nothing to do
// with accepting input.
void SetLed (ORNLedComponent* led, bool on)
{
    if (led != nullptr && led->isEnabled() != on)
        led->setEnabled (on);
}
} // namespace

//==============================================================================
ControlUnitContent::ControlUnitContent (const CONTROL_UNIT_SERVICES& s, const ComponentCommContext& comm)
    : Z7ComponentComm (comm), services (s)
{
    // The row order must match the watch indices. OnParamValue and OnParamIndex record answers by
    // index, and RunQueries asks for a value up to watchTempo and for an index after it.
    const std::pair<uint16_t, uint16_t> ids[watchCount] = { { 58, 6 }, { 59, 6 }, { 2, 32 }, { 1, 72 }, { 1, 67 } };
    for (int i = 0; i < watchCount; ++i)
    {
        watched[(size_t) i].effectId = ids[i].first;
        watched[(size_t) i].paramId = ids[i].second;
        watched[(size_t) i].tracker.timeoutMs = 3000;
    }
    // The argument is the fade-out time in milliseconds. The bar owns this one bubble and reuses
    // it for each message.
    bubble = std::make_unique<juce::BubbleMessageComponent> (500);
}

ControlUnitContent::~ControlUnitContent()
{
    // A broadcaster keeps plain pointers to its listeners, so the bar must be taken off before it
    // is gone. The registration itself is made in the TK7ControlUnitContent constructor.
    if (deviceManager != nullptr)
        deviceManager->removeChangeListener (this);
    CancelRequests();
}

// Looks up a text by number and falls back to the given English words when there is no text table
// or its entry is empty.
juce::String ControlUnitContent::Text (int id, const char* fallback) const
{
    if (services.texts != nullptr)
    {
        auto t = services.texts->GetText (id);
        if (t.isNotEmpty())
            return t;
    }
    return fallback;
}

void ControlUnitContent::ShowWarning (const juce::String& text)
{
    DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, appTitle, text);
}

// Collects the buttons that are disabled together while the unit is busy or a field is being
// edited. The logo button is not among them, so the about box stays reachable. The list holds
// plain pointers, so it has to be taken again whenever the buttons are rebuilt.
static juce::Array<juce::Component*> ListGuardedButtons (const ControlUnitContent& bar)
{
    const auto& b = bar;
    juce::Array<juce::Component*> list;
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             b.btnTuner.get(), b.btnTap.get(), b.btnSnapshot.get(), b.btnSave.get(), b.btnControllers.get(),
             b.btnQuickBuild.get(), b.btnBlockInfo.get(), b.btnSetup.get(), b.btnPerform.get(), b.btnSceneManager.get(),
             b.btnPbMasking.get(), b.btnFootControl.get(), b.btnPerPresetPb.get(), b.btnSetlists.get(), b.btnCpuInfo.get(),
             b.btnPresetPicker.get(), b.btnScenePicker.get(), b.btnPresetUp.get(), b.btnPresetDown.get(),
             b.btnSceneUp.get(), b.btnSceneDown.get() })
        if (c != nullptr)
            list.add (c);
    for (auto& s : b.sceneButtons)
        if (s != nullptr)
            list.add (s.get());
    return list;
}

//==============================================================================
void ControlUnitContent::InitializeSkinComponents()
{
    auto* section = services.skin != nullptr ? services.skin->FindSection ("ControlUnitSkin") : nullptr;
    // Widgets are built in the order in which the skin lists them. That matters for btnScene:
    // BuildSceneButtons uses the spacing read from slotSceneButton, so slotSceneButton has to come
    // first.
    if (section != nullptr)
        for (auto* e : section->getChildWithTagNameIterator ("Widget"))
            BuildWidget (*e);

    // Runs after the walk, because it can set tooltips only on widgets that exist by now.
    TakeTooltipsFromCommands();
    backgroundCache = {}; // the artwork may have changed
    beatLedUnknown = true; // a new light shows nothing yet
    guardedButtons = ListGuardedButtons (*this);
    shownButtons = {}; // new buttons show nothing yet
    // A guarded button must look disabled, so that a click that does nothing
    // during a read of the unit is not a mystery.
    // A skin's own enabled and disabled alpha is kept; the framework dims the drawable buttons itself.
    for (auto* c : guardedButtons)
        if (auto* painted = dynamic_cast<ORNPaintedButton*> (c); painted != nullptr && ! painted->m_useAlpha)
        {
            painted->m_useAlpha = true;
            painted->m_enabledAlpha = 1.0f;
            painted->m_disabledAlpha = kGuardedDisabledAlpha;
            painted->setAlpha (painted->isEnabled() ? 1.0f : kGuardedDisabledAlpha);
        }

    if (labelSnapshotArrow != nullptr && btnSnapshot != nullptr)
        labelSnapshotArrow->toBehind (btnSnapshot.get());
    if (ledSave != nullptr && btnSave != nullptr)
    {
        btnSave->addAndMakeVisible (*ledSave);
        // The light now lies over the save button. Letting clicks through means a click on the
        // light still reaches the button.
        ledSave->setInterceptsMouseClicks (false, false);
    }
    // Until a status arrives nothing is known to be edited.
    SetVisibleIf (labelEdited, false);
    SetLed (ledSave.get(), false);

    setBounds (0, 0, designWidth, designHeight);
    addChildComponent (*bubble);
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    // These calls put the display into its state without a unit: no load, an empty device label
    // and no lit panel button.
    SetCpuUsage (0.0f);
    UpdateConnectionLabel (true, {});
    UpdatePanelButtons();
    // The bar starts disabled. It becomes usable when OnDeviceEvent receives an event that enables
    // it, or when a pause notice finds communication running.
    SetControlsEnabled (false);
}

namespace
{
using Bar = ControlUnitContent;

/** The bar's named widgets of one kind, each with its member and what sets it apart. */
struct PaintedButtonRow
{
    const char* name;
    // A pointer to member lets one build function fill the right field of the bar for each row of
    // the table.
    std::unique_ptr<ORNPaintedButton> Bar::*member;
    // When set, the button flips its own state on a click. The other painted buttons that show a
    // state get it from UpdateSceneButtons or UpdatePanelButtons.
    bool toggles = false;
};

struct DrawableButtonRow
{
    const char* name;
    std::unique_ptr<ORNDrawableButton> Bar::*member;
};

// The values are single bits, so a row can combine them with the or operator. BuildLabel tests
// each bit on its own.
enum LabelOption
{
    labelPlain = 0,
    labelClickable = 1,     // tells the bar of a click
    labelMenuArrow = 2,     // shows the menu arrow, over its button
    labelAmpInfo = 4,       // opens the amplifier's information
    labelBuffered = 8,      // keeps its text's rendering
};

struct LabelRow
{
    const char* name;
    std::unique_ptr<ORNLabelComponent> Bar::*member;
    int options;
};

struct ReadoutRow
{
    const char* name;
    std::unique_ptr<KorFxReadout> Bar::*member;
    // The most characters the field accepts while typing. The allowed characters below restrict
    // what they may be.
    int maxLength;
    const char* allowed;  // none: printable ASCII
    bool wheelStepping = false;
    bool numericEntry = false;
};

struct RoundRectRow
{
    const char* name;
    ROUND_RECT Bar::*member;
};

struct RectShapeRow
{
    const char* name;
    RECT_SHAPE Bar::*member;
};

// The names must equal the skin's name attributes exactly, since BuildWidget finds a row by
// comparing them. btnPbMasking alone flips itself, because OnPaintedButton reads its new state
// after the click to switch the masking.
const PaintedButtonRow kPaintedButtons[] = {
    { "btnTuner", &Bar::btnTuner },
    { "btnTap", &Bar::btnTap },
    { "btnSnapshot", &Bar::btnSnapshot },
    { "btnSave", &Bar::btnSave },
    { "btnControllers", &Bar::btnControllers },
    { "btnQuickBuild", &Bar::btnQuickBuild },
    { "btnBlockInfo", &Bar::btnBlockInfo },
    { "btnSetup", &Bar::btnSetup },
    { "btnPerform", &Bar::btnPerform },
    { "btnSceneManager", &Bar::btnSceneManager },
    { "btnFootControl", &Bar::btnFootControl },
    { "btnPerPresetPb", &Bar::btnPerPresetPb },
    { "btnSetlists", &Bar::btnSetlists },
    { "btnCpuInfo", &Bar::btnCpuInfo },
    { "btnPbMasking", &Bar::btnPbMasking, true },
};

// These buttons report through buttonClicked, while the painted ones above report through
// changeListenerCallback. A button moved between the two tables needs its handling moved as well.
const DrawableButtonRow kDrawableButtons[] = {
    { "btnPresetUp", &Bar::btnPresetUp },
    { "btnPresetDown", &Bar::btnPresetDown },
    { "btnSceneUp", &Bar::btnSceneUp },
    { "btnSceneDown", &Bar::btnSceneDown },
    { "btnPresetPicker", &Bar::btnPresetPicker },
    { "btnScenePicker", &Bar::btnScenePicker },
    { "btnLogo", &Bar::btnLogo },
};

const LabelRow kLabels[] = {
    { "labelLogo", &Bar::labelLogo, labelClickable },
    { "labelSnapshotArrow", &Bar::labelSnapshotArrow, labelClickable | labelMenuArrow },
    { "labelInfoAmp1", &Bar::labelInfoAmp1, labelClickable | labelAmpInfo },
    { "labelInfoAmp2", &Bar::labelInfoAmp2, labelClickable | labelAmpInfo },
    { "labelConnectedStatus", &Bar::labelConnectedStatus, labelPlain },
    { "labelConnectedDevice", &Bar::labelConnectedDevice, labelPlain },
    { "labelSceneSelect", &Bar::labelSceneSelect, labelPlain },
    { "labelEdited", &Bar::labelEdited, labelPlain },
    // The beat light sits inside this label's box: keeping the text's rendering
    // spares laying the text out again at each of the light's blinks.
    { "labelCpu", &Bar::labelCpu, labelBuffered },
    { "labelCpuWarning", &Bar::labelCpuWarning, labelPlain },
    { "labelCpuOverload", &Bar::labelCpuOverload, labelPlain },
};

// The two name fields stop at 31 characters, one short of the 32-byte names in the status. The
// scene number accepts the letter s as well as digits, because the field itself shows scenes in
// the form S01.
const ReadoutRow kReadouts[] = {
    { "editPresetNumber", &Bar::editPresetNumber, 4, "0123456789", true },
    { "editPresetName", &Bar::editPresetName, 31, nullptr },
    { "editSceneNumber", &Bar::editSceneNumber, 3, "sS012345678", true },
    { "editSceneName", &Bar::editSceneName, 31, nullptr },
    { "editTempo", &Bar::editTempo, 3, "0123456789", false, true },
};

const RoundRectRow kRoundRects[] = {
    { "slotSceneButton", &Bar::slotSceneButton },
    { "slotSnapshot", &Bar::slotSnapshot },
    { "slotSave", &Bar::slotSave },
    { "slotDivider", &Bar::slotDivider },
};

const RectShapeRow kRectShapes[] = {
    { "fieldPreset", &Bar::fieldPreset },
    { "fieldScene", &Bar::fieldScene },
    { "fieldInfo", &Bar::fieldInfo },
};

// Finds the row with the given name by linear search, the array size being deduced from the table.
// Null means the name is not in this table, and BuildWidget then tries the next one.
template <typename Row, size_t count>
const Row* FindRow (const Row (&rows)[count], const juce::String& name)
{
    for (const auto& row : rows)
        if (name == row.name)
            return &row;
    return nullptr;
}

// The bar's member owns the new button, and the returned pointer only lets BuildWidget add it as a
// child. Building the same name again replaces and deletes the earlier button.
juce::Component* BuildPaintedButton (Bar& bar, const juce::XmlElement& e, const PaintedButtonRow& row)
{
    PAINTED_BUTTON_PROPERTIES p;
    ORNPaintedButton::ReadProperties (bar.services.skin, &e, &p);
    auto& slot = bar.*row.member;
    slot = ORNPaintedButton::Create (p);
    slot->setName (row.name);
    // Clicks come back as change messages, which changeListenerCallback hands to OnPaintedButton
    // together with the button's notify reason.
    slot->addChangeListener (&bar);
    if (row.toggles)
    {
        slot->setToggleable (true);
        slot->setClickingTogglesState (true);
    }
    return slot.get();
}

juce::Component* BuildDrawableButton (Bar& bar, const juce::XmlElement& e, const DrawableButtonRow& row)
{
    DRAWABLE_BUTTON_PROPERTIES p;
    ORNDrawableButton::ReadProperties (bar.services.skin, &e, &p);
    auto& slot = bar.*row.member;
    slot = ORNDrawableButton::Create (p);
    slot->setName (row.name);
    slot->setWantsKeyboardFocus (false);
    slot->addListener (&bar);
    return slot.get();
}

juce::Component* BuildLabel (Bar& bar, const juce::XmlElement& e, const LabelRow& row)
{
    WIDGET_PROPERTIES p;
    ORNLabelComponent::ReadProperties (bar.services.skin, &e, &p);
    auto& slot = bar.*row.member;
    slot = ORNLabelComponent::Create (p);
    // The name is set from the table row, so it stays the same whatever other properties the skin
    // gives the label.
    slot->setName (row.name);
    if (e.hasAttribute ("bgFieldColor")) // the badge colour of the CPU state labels
        slot->setColour (juce::Label::backgroundColourId, SkinAttributes::Colour (e, "bgFieldColor"));
    if ((row.options & labelClickable) != 0)
    {
        // Without this flag and the listener the label stays silent. With them a click reaches
        // OnLabel, which acts on the kNotifyFocus reason.
        slot->m_notifyListeners = true;
        slot->addChangeListener (&bar);
    }
    if ((row.options & labelMenuArrow) != 0)
    {
        slot->setText (juce::String::charToString ((juce::juce_wchar) 0xC9), juce::dontSendNotification);
        slot->setAlwaysOnTop (true);
    }
    if ((row.options & labelAmpInfo) != 0)
    {
        // Both amplifier labels get the same component name below, so the name can't tell them
        // apart. Their own row name is kept as the component ID.
        slot->setComponentID (row.name);
        slot->setName ("AmpInfoPopopLauncher");
    }
    if ((row.options & labelBuffered) != 0)
        slot->setBufferedToImage (true);
    return slot.get();
}

juce::Component* BuildReadout (Bar& bar, const juce::XmlElement& e, const ReadoutRow& row)
{
    READOUT_PROPERTIES p;
    KorFxReadout::ReadProperties (bar.services.skin, &e, &p);
    auto& slot = bar.*row.member;
    slot = KorFxReadout::Create (p);
    slot->setName (row.name);
    // A row without a character list falls back to printable ASCII, which is what the two name
    // fields use.
    slot->SetInputRestrictions (row.maxLength, row.allowed != nullptr ? juce::String (row.allowed)
                                                                      : READOUT_PROPERTIES::PrintableAscii());
    slot->addChangeListener (&bar);
    // Marks the editing state as unknown, so that the next ApplyEditingGuard asks the fields
    // again. Capturing the bar by plain pointer is sound because the bar owns the readout and so
    // outlives this callback.
    slot->onEditingChanged = [b = &bar] { b->fieldsEditing = -1; };
    bar.fieldsEditing = -1;
    if (row.wheelStepping)
        slot->m_wheelStepping = true;
    if (row.numericEntry)
        slot->m_numericEntry = true;
    return slot.get();
}

/** The element's vector drawing placed at its position; false when the skin has none. */
bool LoadImage (SkinManager* skin, const juce::XmlElement& e, std::unique_ptr<juce::Drawable>& slot)
{
    // When the skin gives no drawing, the slot keeps what it held before, and BuildOtherWidget
    // adds nothing to the bar.
    auto drawing = OstraControlManager::CreateSkinImage (skin, &e);
    if (drawing == nullptr)
        return false;
    slot = std::move (drawing);
    return true;
}

/** The snapshot bubble's font, colours and show time. */
void ReadBubbleStyle (Bar& bar, const juce::XmlElement& e)
{
    auto* skin = bar.services.skin;
    float height = (float) e.getDoubleAttribute ("fontSize", 15.0);
    if (skin != nullptr && e.hasAttribute ("font"))
        if (auto face = skin->GetFont (e.getStringAttribute ("font")))
            bar.bubbleFont = juce::Font (face);
    // Height and weight are set after the face, because a font made from a typeface starts with
    // its own default height and would discard a height set earlier.
    bar.bubbleFont.setHeight (height);
    bar.bubbleFont.setBold (e.getIntAttribute ("fontBold") != 0);
    // The current colours are passed as defaults, so an attribute missing from the skin leaves
    // them as they were.
    bar.bubbleTextColour = SkinAttributes::Colour (e, "fontColor", bar.bubbleTextColour);
    bar.bubbleBackground = SkinAttributes::Colour (e, "backgroundColor", bar.bubbleBackground);
    // A time of 0 means no time limit for the JUCE bubble: it then stays until a mouse click
    // removes it.
    bar.bubbleTimeMs = e.getIntAttribute ("bubblePopTime", 0);
}
} // namespace

// Looks the name up in each table in turn and builds the first match. The round rectangles and
// rectangle shapes make no component: their properties are read into the bar's fields, and
// PaintBackground draws them later.
void ControlUnitContent::BuildWidget (const juce::XmlElement& e)
{
    const auto name = e.getStringAttribute ("name");
    juce::Component* made = nullptr;
    if (auto* painted = FindRow (kPaintedButtons, name))
        made = BuildPaintedButton (*this, e, *painted);
    else if (auto* drawable = FindRow (kDrawableButtons, name))
        made = BuildDrawableButton (*this, e, *drawable);
    else if (auto* label = FindRow (kLabels, name))
        made = BuildLabel (*this, e, *label);
    else if (auto* readout = FindRow (kReadouts, name))
        made = BuildReadout (*this, e, *readout);
    else if (auto* roundRect = FindRow (kRoundRects, name))
        ReadRoundRectProperties (&e, &(this->*roundRect->member));
    else if (auto* rectShape = FindRow (kRectShapes, name))
        ReadRectShapeProperties (&e, &(this->*rectShape->member));
    else
        made = BuildOtherWidget (e, name);

    // Null covers the shapes, unknown names and widgets that are added to the bar elsewhere, such
    // as the scene buttons.
    if (made != nullptr)
        addAndMakeVisible (made);
}

// Handles the names that need their own steps and returns a component only when BuildWidget is to
// add it to the bar. The others are stored in members or add themselves.
juce::Component* ControlUnitContent::BuildOtherWidget (const juce::XmlElement& e, const juce::String& name)
{
    auto* skin = services.skin;
    if (name == "btnScene")
        BuildSceneButtons (e);
    else if (name == "ledTempo" || name == "ledSave")
    {
        auto& slot = name == "ledTempo" ? ledTempo : ledSave;
        slot = ORNLedComponent::CreateFromSkin (skin, &e, name);
        if (slot != nullptr)
            slot->setEnabled (false);
        // The save light is placed inside the save button after the walk.
        if (slot != nullptr && name == "ledTempo")
            return slot.get();
    }
    else if (name == "meterCpu")
    {
        METER_STYLE style;
        ORNMeter::ReadProperties (&e, style);
        meterCpu = ORNMeter::Create (style);
        meterCpu->setName (name);
        return meterCpu.get();
    }
    else if (name == "svgBackground")
    {
        // Painted by the bar, where its placement puts it.
        LoadImage (skin, e, svgBackground);
    }
    else if (name == "svgConnected" || name == "svgDisonnected" || name == "svgInfo")
    {
        // The spelling svgDisonnected is the key expected in the skin, so correcting it here alone
        // would lose the picture.
        auto& slot = name == "svgConnected" ? svgConnected : name == "svgInfo" ? svgInfo : svgDisonnected;
        if (LoadImage (skin, e, slot))
            return slot.get();
    }
    else if (name == "snapshotBubble")
        ReadBubbleStyle (*this, e);
    else if (name == "fileDropTarget")
        dropColour = SkinAttributes::Colour (e, "color", dropColour);
    // svgPause and unknown names make nothing.
    return nullptr;
}

// Makes all eight scene buttons from the one skin element, which describes the first of them. The
// others are copies shifted on a grid of four columns and two rows.
void ControlUnitContent::BuildSceneButtons (const juce::XmlElement& e)
{
    PAINTED_BUTTON_PROPERTIES p;
    ORNPaintedButton::ReadProperties (services.skin, &e, &p);
    sceneButtonOrigin = p.bounds;
    for (int n = 1; n <= 8; ++n)
    {
        auto props = p;
        const int index = n - 1;
        // The remainder picks the column and the quotient the row. Button 6 has index 5, so it
        // moves by one deltaX and one deltaY from the first button.
        props.bounds = p.bounds.translated ((index % 4) * slotSceneButton.deltaX, (index / 4) * slotSceneButton.deltaY);
        props.labelText = juce::String::formatted ("%d", n);
        auto& b = sceneButtons[(size_t) index];
        b = ORNPaintedButton::Create (props);
        b->setName ("btnScene" + juce::String (n));
        // The button shows just a digit, so the title gives screen readers a full name such as
        // Scene 6.
        b->setTitle (juce::String::formatted ("Scene %d", n));
        b->addChangeListener (this);
        addAndMakeVisible (*b);
    }
    UpdateSceneButtons();
}

void ControlUnitContent::TakeTooltipsFromCommands()
{
    if (services.host == nullptr)
        return;
    auto take = [this] (juce::SettableTooltipClient* c, int command) {
        if (c == nullptr)
            return;
        // An empty command tooltip is skipped, so a tooltip the widget already has is not wiped.
        const auto tip = services.host->GetCommandTooltip (command);
        if (tip.isNotEmpty())
            c->setTooltip (tip);
    };
    take (btnTuner.get(), Cmd::tuner);
    take (btnSnapshot.get(), Cmd::saveSnapshot);
    take (btnSave.get(), Cmd::savePreset);
    take (btnQuickBuild.get(), Cmd::quickBuild);
    take (btnBlockInfo.get(), Cmd::blockInformation);
    take (btnPresetUp.get(), Cmd::nextPreset);
    take (btnPresetDown.get(), Cmd::previousPreset);
    take (editPresetNumber.get(), Cmd::editPresetNumber);
    take (editPresetName.get(), Cmd::renamePreset);
    take (editSceneNumber.get(), Cmd::editSceneNumber);
    take (editSceneName.get(), Cmd::renameScene);
}

//==============================================================================
void ControlUnitContent::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
}

void ControlUnitContent::PerformCommand (int commandId)
{
    if (services.host != nullptr)
        services.host->PerformCommand (commandId);
}

void ControlUnitContent::SetConnected (bool isConnected)
{
    // Connecting changes only this flag, the two pictures and the status text. The controls stay
    // as they are until a device event enables them.
    connected = isConnected;
    if (! isConnected)
    {
        // The identity, the status and the amplifier data are dropped before the display methods
        // below run, because those methods read them. In the other order the bar would go on
        // showing the values of a unit that is gone.
        CancelRequests();
        unitName.clear();
        identityValid = false;
        statusValid = false;
        for (auto& a : amps)
            a.Clear();
        SetCpuUsage (0.0f);
        UpdateConnectionLabel (true, {});
        UpdatePresetAndSceneNames();
        UpdateSceneButtons();
        UpdatePanelButtons();
        UpdateAmpInfoLabels();
        SetControlsEnabled (false);
    }
    SetVisibleIf (svgConnected, isConnected);
    SetVisibleIf (svgDisonnected, ! isConnected);
    SetLabelText (labelConnectedStatus.get(), isConnected ? "Connected!" : "Disconnected!");
}

void ControlUnitContent::OnPauseNotice (int notice)
{
    // Other notices are ignored. The notice says only that something changed, so the pause state
    // itself is read from the transport, and a bar without a transport counts as not paused.
    if (notice == 1)
        SetControlsEnabled (transport == nullptr || ! transport->IsCommPaused());
}

// Switches the guarded buttons, the text fields and the two amplifier labels together.
// ApplyEditingGuard later works on the guarded buttons alone and leaves the fields and labels to
// this method.
void ControlUnitContent::SetControlsEnabled (bool enable)
{
    for (auto* c : GuardedButtons())
        c->setEnabled (enable);
    // The guard's last result has just been overwritten. The value -1 matches neither 0 nor 1, so
    // the next ApplyEditingGuard applies its state again instead of believing it still holds.
    shownButtons.guard = -1;
    SetEnabledIf (editPresetNumber, enable);
    SetEnabledIf (editPresetName, enable);
    SetEnabledIf (editSceneNumber, enable);
    SetEnabledIf (editSceneName, enable);
    SetEnabledIf (editTempo, enable);
    SetEnabledIf (labelInfoAmp1, enable);
    SetEnabledIf (labelInfoAmp2, enable);
    if (services.host != nullptr)
        services.host->ClearCachedMenus();
    // ApplyEditingGuard returns at once while this is false, so a closing editor can't enable
    // buttons that were disabled here.
    controlsEnabled = enable;
}


std::array<KorFxReadout*, 5> ControlUnitContent::TextFields() const
{
    // The array can hold null for fields missing from the skin, so its users test each entry.
    return { editPresetNumber.get(), editPresetName.get(), editSceneNumber.get(), editSceneName.get(), editTempo.get() };
}

bool ControlUnitContent::IsAnyFieldEditing() const
{
    for (auto* r : TextFields())
        if (r != nullptr && r->IsEditingText())
            return true;
    return false;
}

void ControlUnitContent::EndFieldEditing()
{
    for (auto* r : TextFields())
        if (r != nullptr && r->IsEditingText())
            r->HideEditor();
}

//==============================================================================
void ControlUnitContent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // A change message carries no data, so the cause has to be read from its source: an event code
    // from the device manager, a notice from the host, or a notify reason from a widget. JUCE may
    // merge several messages sent close together into one call, in which case only the latest
    // reason is seen.
    if (deviceManager != nullptr && source == deviceManager)
    {
        OnDeviceEvent (deviceManager->GetEvent());
        return;
    }

    if (source != nullptr && source == pauseNoticeSource)
    {
        OnPauseNotice (services.host != nullptr ? services.host->GetPauseNotice() : 0);
        return;
    }

    // The bar's own widgets reach it through ORNEffectParam, which carries the notify reason. A
    // source of another kind is ignored.
    auto* param = dynamic_cast<ORNEffectParam*> (source);
    if (param == nullptr)
        return;
    const int reason = param->GetNotifyReason();

    if (auto* b = dynamic_cast<ORNPaintedButton*> (source))
        OnPaintedButton (b, reason);
    else if (auto* r = dynamic_cast<KorFxReadout*> (source))
        OnReadout (r, reason);
    else if (auto* l = dynamic_cast<ORNLabelComponent*> (source))
        OnLabel (l, reason);
}

// Maps an event code to an action and carries it out. The cases that finish a read enable the
// controls before any file chooser or dialog opens, because a chooser waits for its answer and the
// bar would stay disabled for that whole time.
void ControlUnitContent::OnDeviceEvent (int32_t code)
{
    using A = CONTROL_UNIT_EVENT_ACTION;
    switch (GetControlUnitEventAction (code))
    {
        case A::nothing: break;
        case A::disable: SetControlsEnabled (false); break;
        case A::enable: SetControlsEnabled (true); break;
        case A::identified:
            // The identity is taken over first, so the preset number field has its range before
            // the user can type in it.
            OnDeviceIdentified();
            SetControlsEnabled (true);
            break;
        case A::deviceName: UpdateConnectionLabel (false, {}); break;
        case A::initialized:
            if (services.host != nullptr)
                services.host->RefreshAmpInfoPopup();
            // Decides whether a second amplifier is looked for in the grid, asked about in
            // RunQueries and shown in its label.
            twoAmps = deviceManager != nullptr && deviceManager->effectsAvailable[59] != 0;
            if (services.host != nullptr)
                services.host->ClearCachedMenus();
            SetControlsEnabled (true);
            break;
        case A::definitionsLoaded:
            if (services.host != nullptr)
                services.host->RefreshAmpInfoPopup();
            SetControlsEnabled (true);
            break;
        case A::presetSaved:
            ShowBubble (btnSave.get(), Text (42, "Preset saved."));
            SetControlsEnabled (true);
            break;
        case A::snapshotRead:
            SetControlsEnabled (true);
            // Uses the preset dump that the device manager holds at this event, so it belongs here
            // and not at the click that asked for the snapshot.
            WriteSnapshot();
            break;
        case A::exportRead:
            SetControlsEnabled (true);
            SavePresetAs (false);
            break;
        case A::templateRead:
            SetControlsEnabled (true);
            SavePresetAs (true);
            break;
        case A::statusStale:
            // Clearing the flag makes the next UpdateFromDevice treat its status as new: it then
            // asks again for the amplifier blocks and the tempo, even if the preset and the scene
            // are the same.
            statusValid = false;
            for (auto& a : amps)
                a.Clear();
            SetControlsEnabled (true);
            break;
        case A::bundleRead:
            SetControlsEnabled (true);
            ShowBundleExport();
            break;
    }
}

void ControlUnitContent::OnPaintedButton (ORNPaintedButton* b, int reason)
{
    if (b == btnSave.get() && reason == kNotifyContextMenu)
    {
        // Remembers which secondary press opened the menu, so that the click made by the release
        // of that press is recognised below.
        saveMenuPress = b->m_popupPresses;
        return ShowSaveMenu();
    }
    if (reason != kNotifyActivated)
        return;
    // A secondary click on Save asks for its menu, never for a save: the
    // click its release makes is its menu when the press's own notice was
    // folded into it, and nothing when that notice opened the menu already.
    if (b == btnSave.get() && b->m_popupPressClicked != 0)
    {
        // Say the third secondary press opened the menu, leaving saveMenuPress at 3. Its release
        // then reports 3 and is ignored. If the notice of that press was merged away,
        // saveMenuPress still holds an older number, the two differ, and the menu opens now.
        if (b->m_popupPressClicked != saveMenuPress)
        {
            saveMenuPress = b->m_popupPressClicked;
            ShowSaveMenu();
        }
        return;
    }

    // Buttons whose click is nothing but a command. The table is filled on each call because the
    // members may have been rebuilt, and entries for missing buttons are null and skipped.
    const std::pair<ORNPaintedButton*, int> commands[] = {
        { btnTuner.get(), Cmd::tuner },
        { btnSave.get(), Cmd::savePreset },
        { btnSnapshot.get(), Cmd::saveSnapshot },
        { btnControllers.get(), Cmd::controllersPanel },
        { btnQuickBuild.get(), Cmd::quickBuild },
        { btnBlockInfo.get(), Cmd::blockInformation },
        { btnSetup.get(), Cmd::setupPanel },
        { btnPerform.get(), Cmd::performControls },
        { btnFootControl.get(), Cmd::pbRaze },
        { btnSceneManager.get(), Cmd::sceneManager },
        { btnPerPresetPb.get(), Cmd::pbPerPreset },
        { btnSetlists.get(), Cmd::pbSetsSongs },
    };
    for (auto& [button, command] : commands)
        if (button != nullptr && button == b)
            return PerformCommand (command);

    // Relies on the eight scene commands having consecutive numbers: button 3 sends selectScene1
    // plus 2.
    for (int n = 1; n <= 8; ++n)
        if (sceneButtons[(size_t) n - 1].get() == b)
            return PerformCommand (Cmd::selectScene1 + n - 1);

    // These three are handled by the bar itself. The masking button has already flipped when its
    // notice arrives, so its toggle state is the new setting.
    if (b == btnTap.get())
        OnTap();
    else if (b == btnPbMasking.get())
        ApplyNameMasking (b->getToggleState());
    else if (b == btnCpuInfo.get())
        ShowCpuInfo();
}

// Sends a typed value to the unit. The field chosen decides the operation, and the display is not
// changed to match here: the value the unit reports later settles what is shown.
void ControlUnitContent::OnReadout (KorFxReadout* r, int reason)
{
    if (reason != kNotifyValueTyped || deviceManager == nullptr)
        return;
    // The field now shows what was typed; the next display update puts the
    // unit's value back whether or not the status changes.
    shownNames.offset = -1;

    juce::String text;
    r->GetDisplayText (text);
    // The typed preset number is the displayed one, which includes this offset, so the offset goes
    // along for the conversion back to the unit's numbering.
    const int offset = FirstPresetNumber (configuration);

    if (r == editPresetNumber.get())
    {
        deviceManager->ChangePreset (PresetFromTypedNumber (text, offset), true);
    }
    else if (r == editPresetName.get())
    {
        deviceManager->SetPresetName (text);
    }
    else if (r == editSceneName.get())
    {
        deviceManager->SetSceneName (status.scene, text);
    }
    else if (r == editSceneNumber.get())
    {
        int32_t scene = 0;
        // Scenes are numbered 0 to 7 inside the program and shown one higher. A number that can't
        // be parsed or lies outside this range never reaches the unit.
        if (ParseChannelNumber (text, scene) && juce::isPositiveAndBelow (scene, 8))
        {
            // A scene change still under way is not overwritten, and the new one is dropped. The
            // invalidated record above makes the next update put the real scene back in the field.
            if (! deviceManager->opChangeScene.active)
            {
                deviceManager->PushOperation (&deviceManager->opChangeScene);
                deviceManager->opChangeScene.intArgument = scene;
            }
        }
        else
        {
            // Takes effect at once because the offset in the record was set to -1 above. Otherwise
            // the method would find nothing changed and leave the wrong text standing.
            UpdatePresetAndSceneNames(); // what was typed is not a scene: show the real one again
        }
    }
    else if (r == editTempo.get())
    {
        SetParameter ({ 2, 32, 9, (float) text.trim().getIntValue() }, false, nullptr);
    }
}

void ControlUnitContent::OnLabel (ORNLabelComponent* l, int reason)
{
    if (reason != kNotifyFocus)
        return;
    if (l == labelLogo.get())
        PerformCommand (Cmd::about);
    else if (l == labelSnapshotArrow.get())
        ShowSnapshotMenu();
    else if (l == labelInfoAmp1.get() || l == labelInfoAmp2.get())
    {
        // Both labels open and close the same popup. While it is visible ApplyEditingGuard
        // disables the guarded buttons, but the labels are not among them, so a second click can
        // still close it.
        if (services.host != nullptr)
            services.host->SetAmpInfoPopupVisible (! services.host->IsAmpInfoPopupVisible());
    }
}

// Receives the clicks of the drawable buttons. The preset arrows go through the host's commands,
// while the scene arrows act on the device manager directly.
void ControlUnitContent::buttonClicked (juce::Button* b)
{
    if (b == nullptr)
        return;
    if (b == btnPresetUp.get())
        PerformCommand (Cmd::nextPreset);
    else if (b == btnPresetDown.get())
        PerformCommand (Cmd::previousPreset);
    else if (b == btnSceneUp.get())
        StepSceneBy (true);
    else if (b == btnSceneDown.get())
        StepSceneBy (false);
    else if (b == btnPresetPicker.get())
    {
        // A click with the command key, which is Ctrl on Windows and Linux, opens the recent
        // presets instead of the full list.
        if (juce::ModifierKeys::currentModifiers.isCommandDown())
            ShowRecentPresetsMenu();
        else
            PerformCommand (Cmd::showPresetList);
    }
    else if (b == btnScenePicker.get())
        ShowSceneMenu();
    else if (b == btnLogo.get())
        PerformCommand (Cmd::about);
}

// Needs a valid status, since the step starts from the scene the unit last reported. While a
// change is under way further clicks are dropped, because that scene is out of date until the
// change is done.
void ControlUnitContent::StepSceneBy (bool next)
{
    if (! statusValid || deviceManager == nullptr || deviceManager->opChangeScene.active)
        return;
    deviceManager->PushOperation (&deviceManager->opChangeScene);
    deviceManager->opChangeScene.intArgument = StepScene (status.scene, next);
}

// Turns taps into a tempo request. The limits of the parameter are rounded inward, the minimum up
// and the maximum down, so that a range of 20.5 to 250.5 would allow whole tempos from 21 to 250.
void ControlUnitContent::OnTap()
{
    int tempo = 0;
    // The tap is recorded first, before the other tests, so it counts towards the timing even when
    // no request can be sent. The tempo is used only when Tap returns true.
    if (! tap.Tap (hiResClock(), tempo) || deviceManager == nullptr || deviceManager->opSetTempo.active)
        return;

    // Taps a few milliseconds apart would ask for an absurd tempo: keep to the
    // range the unit gives the tempo parameter, when it is known.
    if (effectManager != nullptr)
        if (auto* def = effectManager->FindParamDefinition (2, 32); def != nullptr && def->maximum > def->minimum)
            tempo = ClampTempo (tempo, (int) std::ceil (def->minimum), (int) std::floor (def->maximum));

    deviceManager->PushOperation (&deviceManager->opSetTempo);
    deviceManager->opSetTempo.tempo = (float) tempo;
}

void ControlUnitContent::ApplyNameMasking (bool masked)
{
    for (auto* r : { editPresetName.get(), editSceneName.get() })
        if (r != nullptr)
        {
            // Setting the flag alone draws nothing, hence the repaint that follows.
            r->m_useCharMask = masked;
            r->repaint();
        }
    if (services.host != nullptr)
        services.host->SetNameMasking (masked);
}

//==============================================================================
void ControlUnitContent::RunMenuResult (const juce::PopupMenu& menu, int result)
{
    // A command item was handed to the command manager by the menu itself;
    // only a plain item (a snapshot entry, or any item of a menu built
    // without a command manager) is left to run here.
    if (result <= 0 || FindMenuItem (menu, result) == nullptr || IsRunByMenu (menu, result))
        return;
    // A snapshot entry's result is tested through IdOf, since it holds more than the bare command
    // number. Any other result of 0x10000 or above is not a plain command and is dropped.
    if (Cmd::IdOf (result) == Cmd::loadSnapshot || result < 0x10000)
        PerformCommand (result);
}

void ControlUnitContent::ShowSceneMenu()
{
    auto menu = BuildTableMenu (GridMenuTable::sceneMenu, services.host);
    const int result = DialogService::Get().ShowMenu (menu, juce::PopupMenu::Options().withTargetComponent (btnScenePicker.get()));
    RunMenuResult (menu, result);
    if (btnScenePicker != nullptr)
    {
        // clears the pressed and hover look left by the menu
        const bool enabled = btnScenePicker->isEnabled();
        // setEnabled does nothing when the state stays the same, so the button is switched to the
        // opposite state and back to the one it had.
        btnScenePicker->setEnabled (! enabled);
        btnScenePicker->setEnabled (enabled);
    }
}

void ControlUnitContent::ShowSaveMenu()
{
    auto menu = BuildTableMenu (GridMenuTable::saveMenu, services.host);
    RunMenuResult (menu, DialogService::Get().ShowMenu (menu, juce::PopupMenu::Options().withTargetComponent (btnSave.get())));
}

// The result is a choice among the rows and not a command number, so it goes to
// PerformRecentPresetsChoice rather than to RunMenuResult.
void ControlUnitContent::ShowRecentPresetsMenu()
{
    if (deviceManager == nullptr)
        return;
    juce::PopupMenu menu;
    BuildRecentPresetsMenu (menu, deviceManager->GetRecentPresetRows());
    const int result = DialogService::Get().ShowMenu (menu, juce::PopupMenu::Options().withTargetComponent (btnPresetPicker.get()));
    PerformRecentPresetsChoice (*deviceManager, result);
}

void ControlUnitContent::ShowSnapshotMenu()
{
    auto menu = BuildTableMenu (GridMenuTable::snapshotMenu, services.host);
    if (services.snapshots != nullptr)
    {
        juce::PopupMenu load;
        // The snapshot entries are added as plain items, so the menu can't work out by itself
        // whether they are enabled, and RunMenuResult has to run the chosen one. Without a host
        // they are shown enabled.
        const bool enabled = services.host == nullptr || services.host->IsCommandEnabled (Cmd::loadSnapshot);
        for (auto& [id, text] : GetSnapshotMenuItems (*services.snapshots))
            load.addItem (id, text, enabled, false);
        menu.addSubMenu ("Load Snapshot", load);
    }
    const int result = DialogService::Get().ShowMenu (menu, juce::PopupMenu::Options().withTargetComponent (labelSnapshotArrow.get()));
    RunMenuResult (menu, result);
}

//==============================================================================
bool ControlUnitContent::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Several files at once are refused, because the drop imports exactly one.
    return files.size() == 1 && connected;
}

void ControlUnitContent::fileDragEnter (const juce::StringArray&, int, int)
{
    if (! connected)
        return;
    const auto a = fieldPreset.bounds.toNearestInt(), b = fieldScene.bounds.toNearestInt();
    // Spans the preset and scene fields. When the skin defines just one of them, that one is
    // outlined alone.
    dragRect = a.isEmpty() ? b : b.isEmpty() ? a : a.getUnion (b);
    dragOver = true;
    SetFieldsEnabled (false);
    repaint();
}

void ControlUnitContent::fileDragExit (const juce::StringArray&)
{
    dragOver = false;
    SetFieldsEnabled (true);
    repaint();
}

void ControlUnitContent::filesDropped (const juce::StringArray& files, int, int)
{
    if (! connected || files.size() != 1)
        return;
    if (services.host != nullptr)
        services.host->ImportFile (files[0], true);
    // JUCE sends no exit call after a drop, so the outline and the disabled fields are put back
    // here.
    fileDragExit (files);
}

void ControlUnitContent::SetFieldsEnabled (bool enabled)
{
    for (auto* r : { editPresetNumber.get(), editPresetName.get(), editSceneNumber.get(), editSceneName.get(), editTempo.get() })
        if (r != nullptr)
            r->setEnabled (enabled);
}

//==============================================================================
void ControlUnitContent::ShowBubble (juce::Component* target, const juce::String& text)
{
    // Recorded even when the bubble can't be shown, so the last message can be read independently
    // of the screen.
    lastBubbleText = text;
    if (target == nullptr || bubble == nullptr || ! isShowing())
        return;
    juce::AttributedString s;
    s.append (text, bubbleFont, bubbleTextColour);
    s.setJustification (juce::Justification::centred);
    bubble->setColour (juce::BubbleComponent::backgroundColourId, bubbleBackground);
    // The first flag lets a mouse click remove the bubble. The second must stay false: it would
    // make the bubble delete itself, while the bar owns it and shows it again later.
    bubble->showAt (target, s, bubbleTimeMs, true, false);
}

// Draws in layers, first the artwork, then the fields, the scene wells and the remaining slots.
// paint calls this just when it remakes its cached image, so a change to the skin data shows only
// after backgroundCache is reset.
void ControlUnitContent::PaintBackground (juce::Graphics& g) const
{
    if (svgBackground != nullptr)
        svgBackground->draw (g, getAlpha());

    for (auto* f : { &fieldPreset, &fieldScene, &fieldInfo })
        if (! f->bounds.isEmpty())
            DrawRectShape (g, *f);

    if (! sceneButtonOrigin.isEmpty() || ! slotSceneButton.bounds.isEmpty())
        for (int i = 0; i < 8; ++i)
        {
            // Uses the same column and row formula as BuildSceneButtons, so each well lies under
            // its button. Change both together.
            ROUND_RECT well = slotSceneButton;
            well.bounds = slotSceneButton.bounds.translated ((float) ((i % 4) * slotSceneButton.deltaX),
                                                             (float) ((i / 4) * slotSceneButton.deltaY));
            DrawRoundRect (g, well);
        }
    for (auto* r : { &slotSnapshot, &slotSave, &slotDivider })
        if (! r->bounds.isEmpty())
            DrawRoundRect (g, *r);
}

void ControlUnitContent::alphaChanged()
{
    // Seen through, the bar lets its parents show under the light, so the
    // light gives the area back before the repaint that follows.
    if (ledTempo != nullptr && getAlpha() < 1.0f)
        ledTempo->SetBackdrop ({}, 1.0f);
    juce::Component::alphaChanged();
}

void ControlUnitContent::GiveBeatLightItsBackdrop (bool backgroundRemade)
{
    // The light blinks with the tempo: holding the background under it, it
    // repaints alone instead of the bar and the window beneath it.
    if (ledTempo == nullptr)
        return;
    // Hands the light the piece of cached background lying under it, or takes the piece away when
    // it can't be used.
    const auto area = ledTempo->getBounds();
    // Nothing is done while the image, the light's place and its holding of a backdrop are as this
    // method left them. After alphaChanged has taken the backdrop away, the light holds none while
    // ledBackdropHeld is still true, and the difference brings the code back here.
    if (! backgroundRemade && area == ledBackdropArea && ledTempo->HasBackdrop() == ledBackdropHeld)
        return;
    ledBackdropArea = area;
    const auto& cache = backgroundCache;
    // Converts the light's area to image pixels, rounded outward so that partly covered pixels are
    // included. At scale 1.5 a light from x 11 to 16 covers 16.5 to 24 and so takes pixels 16 to
    // 24.
    const auto pixels = (area.toFloat() * cache.scale).getSmallestIntegerContainer();
    // The piece stands in for the real background only if the light is a direct child without a
    // transform, the bar is opaque and the area lies wholly inside the image. In any other case an
    // empty image clears the backdrop.
    const bool plain = ledTempo->getParentComponent() == this && ! ledTempo->isTransformed() && getAlpha() == 1.0f
                       && cache.image.getBounds().contains (pixels) && ! pixels.isEmpty();
    // A clipped image refers to the pixels of the image it came from. When paint makes a new
    // cache, the light would go on holding the old picture, which is why a remade background
    // always passes the test above.
    ledTempo->SetBackdrop (plain ? cache.image.getClippedImage (pixels) : juce::Image(), cache.scale);
    ledBackdropHeld = ledTempo->HasBackdrop();
}

void ControlUnitContent::paint (juce::Graphics& g)
{
    // The background is skin data that never changes while the bar shows: it
    // is drawn once, at the display's scale, so the beat light's blinks and
    // the readouts' updates copy it instead of drawing the artwork again.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // The cache is measured in physical pixels, and at least one each way so that the image is
    // valid. A bar 800 wide at scale 1.25 gets an image 1000 pixels wide.
    const int w = juce::jmax (1, juce::roundToInt ((float) getWidth() * scale));
    const int h = juce::jmax (1, juce::roundToInt ((float) getHeight() * scale));
    auto& cache = backgroundCache;
    bool remade = false;
    // The image is reused while size, scale and alpha are the same. Alpha belongs to the test
    // because PaintBackground draws the artwork with it.
    if (! cache.image.isValid() || cache.image.getWidth() != w || cache.image.getHeight() != h || cache.scale != scale
        || cache.alpha != getAlpha())
    {
        // The last argument clears the image, so places the artwork does not cover stay
        // transparent.
        cache.image = juce::Image (juce::Image::ARGB, w, h, true);
        cache.scale = scale;
        cache.alpha = getAlpha();
        juce::Graphics ig (cache.image);
        ig.addTransform (juce::AffineTransform::scale (scale));
        PaintBackground (ig);
        remade = true;
    }
    // Has to follow the cache test, since the light's backdrop is cut from the image that is
    // current now.
    GiveBeatLightItsBackdrop (remade);
    // At scale 1 the pixels are copied straight. Otherwise the image is drawn at the inverse
    // scale, so that at scale 2 a 1600-pixel image fills a bar 800 wide and each image pixel meets
    // one screen pixel.
    if (scale == 1.0f)
        g.drawImageAt (cache.image, 0, 0);
    else
        g.drawImageTransformed (cache.image, juce::AffineTransform::scale (1.0f / scale));

    if (dragOver)
    {
        // The outline is drawn over the copied background and not into the cache, because it comes
        // and goes with the drag.
        juce::Path outline;
        outline.addRectangle (dragRect.expanded (2).toFloat());
        const float dashes[] = { 3.0f, 3.0f };
        juce::Path dashed;
        juce::PathStrokeType (0.5f).createDashedStroke (dashed, outline, dashes, 2);
        g.setColour (dropColour);
        g.fillPath (dashed);
    }
}

//==============================================================================
juce::String ControlUnitContent::GetPresetName() const
{
    // Empty without a valid status, a case for which WriteSnapshot has a substitute name.
    return statusValid ? Latin1 (status.presetName, 32) : juce::String();
}

void ControlUnitContent::UpdatePresetAndSceneNames()
{
    // The offset is part of the comparison because it changes the number shown even when the
    // preset is the same.
    const int32_t offset = FirstPresetNumber (configuration);
    const int32_t s0 = statusValid ? status.scene : -1;
    // Guards the index into the eight scene names, both in the comparison and in the copy. An
    // out-of-range scene is shown without a name.
    const bool sceneInRange = s0 >= 0 && s0 <= 7;
    // Without a valid status the validity flag and the offset alone decide, as the other recorded
    // values have no meaning then. OnReadout sets the recorded offset to -1 to make this test fail
    // on purpose.
    if (shownNames.valid == statusValid && shownNames.offset == offset
        && (! statusValid
            || (shownNames.presetNumber == status.presetNumber && shownNames.scene == s0
                && shownNames.edited == status.presetEdited
                && std::memcmp (shownNames.presetName, status.presetName, 32) == 0
                && (! sceneInRange || std::memcmp (shownNames.sceneName, status.sceneNames[s0], 32) == 0))))
        return; // nothing changed since the last display
    shownNames.valid = statusValid;
    shownNames.offset = offset;
    if (statusValid)
    {
        shownNames.presetNumber = status.presetNumber;
        shownNames.scene = s0;
        shownNames.edited = status.presetEdited;
        std::memcpy (shownNames.presetName, status.presetName, 32);
        if (sceneInRange)
            std::memcpy (shownNames.sceneName, status.sceneNames[s0], 32);
    }

    juce::String presetName, sceneName;
    int s = -1;
    bool edited = false;
    if (statusValid)
    {
        presetName = Latin1 (status.presetName, 32);
        s = status.scene;
        if (s >= 0 && s <= 7)
            sceneName = Latin1 (status.sceneNames[s], 32);
        edited = status.presetEdited != 0;
    }
    UpdatePresetNumber();
    SetReadout (editPresetName.get(), presetName);
    SetReadout (editSceneName.get(), sceneName);
    // Shows the scene one higher than it is stored: scene 2 becomes S03. A negative scene empties
    // the field.
    SetReadout (editSceneNumber.get(), s >= 0 ? juce::String::formatted ("S%02d", s + 1) : juce::String());
    SetVisibleIf (labelEdited, edited);
    SetLed (ledSave.get(), edited);
}

void ControlUnitContent::UpdatePresetNumber()
{
    const int offset = FirstPresetNumber (configuration);
    // Adds the offset and pads to three digits, so preset 7 with an offset of 1 shows as 008.
    // Numbers of 1000 and above simply take four digits.
    SetReadout (editPresetNumber.get(), statusValid ? juce::String::formatted ("%03d", status.presetNumber + offset) : juce::String());
}

void ControlUnitContent::UpdateSceneButtons()
{
    // The value -1 matches no button, so losing the status turns all eight off.
    const int32_t scene = statusValid ? status.scene : -1;
    if (shownButtons.scenesValid && shownButtons.scene == scene)
        return;
    shownButtons.scenesValid = true;
    shownButtons.scene = scene;
    for (int n = 0; n < 8; ++n)
        SetToggle (sceneButtons[(size_t) n].get(), scene == n);
}

void ControlUnitContent::UpdatePanelButtons()
{
    // Without a host an empty set of panels is used, which leaves the panel buttons unlit.
    const auto p = services.host != nullptr ? services.host->GetPanels() : CONTROL_UNIT_PANELS {};
    if (shownButtons.panelsValid && shownButtons.panels == p)
        return;
    shownButtons.panelsValid = true;
    shownButtons.panels = p;
    ORNPaintedButton* on = nullptr;
    // The first match wins, so at most one of the eight buttons below is lit. The open panels are
    // tested before the block in the editor: with the scene manager open and block 1 being edited,
    // btnSceneManager lights and btnSetup does not.
    if (p.quickBuild) on = btnQuickBuild.get();
    else if (p.performance) on = btnPerform.get();
    else if (p.switchEditor) on = btnFootControl.get();
    else if (p.perPresetSwitchEditor) on = btnPerPresetPb.get();
    else if (p.sceneManager) on = btnSceneManager.get();
    else if (p.songs) on = btnSetlists.get();
    else if (p.editorBlockId == 201) on = btnPerform.get();
    else if (p.editorBlockId == 2) on = btnControllers.get();
    else if (p.editorBlockId == 1) on = btnSetup.get();

    for (auto* b : { btnQuickBuild.get(), btnPerform.get(), btnFootControl.get(), btnPerPresetPb.get(),
                     btnSceneManager.get(), btnSetlists.get(), btnControllers.get(), btnSetup.get() })
        SetToggle (b, b != nullptr && b == on);
    // Block information is a mode that can be on along with any panel, so its button is set apart
    // from the choice above.
    SetToggle (btnBlockInfo.get(), p.blockInfoMode);
}

void ControlUnitContent::SetCpuUsage (float percent)
{
    const float fraction = percent / 100.0f;
    const bool overloaded = IsCpuOverload();
    // The warning test takes a fraction, so 85 percent is passed as 0.85. A value that is not a
    // number raises no warning.
    const bool warned = ! std::isnan (fraction) && IsCpuWarning (fraction);
    // NaN never equals itself, so without the second test an unknown load would redraw the labels
    // on every update.
    const bool samePercent = shownCpu.percent == percent || (std::isnan (percent) && std::isnan (shownCpu.percent));
    if (shownCpu.valid && samePercent && shownCpu.overload == overloaded && shownCpu.warning == warned)
        return;
    shownCpu = { true, percent, overloaded, warned };

    auto d = GetCpuDisplay (percent, 2.0f, IsCpuOverload());
    // Without an overload the warning test decides alone, replacing the flags from GetCpuDisplay:
    // either the meter shows, or the warning label and the info button take its place. With an
    // overload the flags from GetCpuDisplay stand.
    if (! IsCpuOverload())
    {
        const bool w = ! std::isnan (fraction) && IsCpuWarning (fraction);
        d.meterVisible = ! w;
        d.infoVisible = d.warningVisible = w;
    }
    SetLabelText (labelCpu.get(), d.text);
    SetVisibleIf (meterCpu, d.meterVisible);
    SetVisibleIf (btnCpuInfo, d.infoVisible);
    SetVisibleIf (labelCpuWarning, d.warningVisible);
    SetVisibleIf (labelCpuOverload, d.overloadVisible);
    if (meterCpu != nullptr && meterCpu->GetLevel() != d.level)
        meterCpu->SetLevelFraction (d.level);
}

void ControlUnitContent::UpdateAmpInfoLabels()
{
    const std::array<int, 2> cells { amps[0].cell, amps[1].cell }, channels { amps[0].channel, amps[1].channel };
    // The model names are not part of this comparison. OnParamValue clears the valid flag when a
    // name changes, and code that sets a name elsewhere has to do the same.
    if (shownAmps.valid && shownAmps.cell == cells && shownAmps.channel == channels && shownAmps.twoAmps == twoAmps)
        return;
    shownAmps = { true, cells, channels, twoAmps };
    SetLabelText (labelInfoAmp1.get(), FormatAmpLabel (1, amps[0].cell, amps[0].channel, amps[0].modelName));
    // A unit without a second amplifier gets an empty second label, whatever amps[1] still holds.
    SetLabelText (labelInfoAmp2.get(), twoAmps ? FormatAmpLabel (2, amps[1].cell, amps[1].channel, amps[1].modelName)
                                               : juce::String());
}

// Either shows the given text as it is, where an empty one clears the label, or composes the line
// from the identity, such as Stage: Model FW: 2.01. Without a valid identity the composed text is
// empty, and without a name the line starts at the model.
void ControlUnitContent::UpdateConnectionLabel (bool useGiven, const juce::String& text)
{
    juce::String shown;
    if (useGiven)
        shown = text;
    else if (identityValid)
    {
        const auto name = deviceManager != nullptr ? deviceManager->deviceName : unitName;
        unitName = name;
        juce::String model, firmware;
        if (GetDeviceDisplayName (deviceInfo, model, firmware) && model.isNotEmpty())
            shown = (name.isNotEmpty() ? name + ": " : juce::String()) + model + " FW: " + firmware;
    }
    SetLabelText (labelConnectedDevice.get(), shown);
}

// Takes over the identity and what follows from it: the connection label, the meter's clip point
// and the highest preset number. The derived class extends this and relies on deviceInfo and the
// codec's model being set when it returns.
void ControlUnitContent::OnDeviceIdentified()
{
    if (deviceManager != nullptr)
    {
        identityValid = deviceManager->identified;
        deviceInfo = deviceManager->deviceInfo;
        reportedPresetCount = 0; // the device manager keeps no reported count yet; only models without a fixed count need it
    }
    if (identityValid)
        codec.m_modelId = deviceInfo.modelId;
    UpdateConnectionLabel (false, {});
    UpdateCpuMeterClip();

    // The bit 0x40 is cleared from the major version before the lookup, so 0x46 counts as 6.
    const int count = PRESET_COUNT_BY_MODEL (deviceInfo.modelId, (int) (deviceInfo.firmwareMajor & ~0x40u),
                                              (int) deviceInfo.firmwareMinor, reportedPresetCount);
    // Presets count from 0, so 512 presets give a highest number of 511. The value -1 marks a unit
    // not yet identified, and OnParamIndex checks for it before adjusting the range.
    highestPreset = identityValid ? count - 1 : -1;
    ApplyPresetNumberRange();
}

// Limits the field to displayed numbers, which include the offset: a highest preset of 511 with an
// offset of 1 allows 1 to 512. It must run again whenever the preset count or the offset changes.
void ControlUnitContent::ApplyPresetNumberRange()
{
    if (editPresetNumber == nullptr)
        return;
    const int offset = FirstPresetNumber (configuration);
    editPresetNumber->m_validateNumber = true;
    editPresetNumber->m_allowPoint = false;
    editPresetNumber->m_allowSign = false;
    editPresetNumber->m_clampToRange = true;
    editPresetNumber->m_clampMin = (float) offset;
    editPresetNumber->m_clampMax = (float) (highestPreset + offset);
}

// Sorts value answers: the two amplifier models and the tempo update the bar itself, and the rest
// go to the effect manager.
void ControlUnitContent::OnParamValue (const PARAM_VALUE& v)
{
    auto record = [this] (int index, const PARAM_VALUE& value) {
        watched[(size_t) index].Record ((int32_t) value.valueIndex, value.displayText);
    };
    if (v.effectId == 58 && v.paramId == 6)
    {
        if (amps[0].modelName != v.displayText) // polled again and again: redrawn only on a change
        {
            amps[0].modelName = v.displayText;
            shownAmps.valid = false;
        }
        record (watchAmp1, v);
    }
    else if (v.effectId == 59 && v.paramId == 6)
    {
        if (amps[1].modelName != v.displayText) // polled again and again: redrawn only on a change
        {
            amps[1].modelName = v.displayText;
            shownAmps.valid = false;
        }
        record (watchAmp2, v);
    }
    else if (v.effectId == 2 && v.paramId == 32)
    {
        SetReadout (editTempo.get(), v.displayText);
        // The period for the beat light is worked out from the rounded tempo, and only when that
        // tempo changes. A value of 119.6 becomes 120 and gives 60000 / 120 = 500 ms.
        const int tempo = (int) std::lround (v.value);
        if (tempo != lastTempo)
        {
            lastTempo = tempo;
            // A tempo of 0 keeps the previous period, which also avoids dividing by zero.
            if (tempo > 0)
                beatPeriod = (juce::uint32) (60000 / tempo);
        }
        watched[watchTempo].Record (tempo, v.displayText);
    }
    else if (effectManager != nullptr)
    {
        // Values are stored for the block's current channel. When it can't be found out, channel 0
        // is used.
        int32_t channel = 0;
        if (deviceManager == nullptr || ! deviceManager->GetBlockChannel (v.effectId, channel))
            channel = 0;
        effectManager->SetParamValue (channel, v);
    }
}

void ControlUnitContent::OnParamIndex (const PARAM_VALUE& v)
{
    // The two indices asked for in RunQueries both belong to effect 1, so answers for other
    // effects are ignored.
    if (v.effectId != 1)
        return;
    if (v.paramId == 72)
    {
        // Limits before narrowing to 16 bits. A plain cast would wrap 70000 to 4464 and -1 to
        // 65535, where this gives 65535 and 0.
        const auto offset = (uint16_t) juce::jlimit (0, 0xFFFF, (int) v.valueIndex);
        if (configuration != nullptr && configuration->m_presetNumberOffset != offset)
        {
            configuration->m_presetNumberOffset = offset;
            // The offset's answer comes after the identification that set the
            // range: the range follows it, or the last preset cannot be typed.
            if (highestPreset >= 0)
                ApplyPresetNumberRange();
        }
        watched[watchDisplayOffset].Record (v.valueIndex, {});
    }
    else if (v.paramId == 67)
    {
        if (configuration != nullptr)
            configuration->m_footControllerBankSize = (uint16_t) juce::jlimit (0, 0xFFFF, (int) v.valueIndex);
        watched[watchBankSize].Record (v.valueIndex, {});
    }
}

//==============================================================================
void ControlUnitContent::WriteSnapshot()
{
    // Writes the last preset dump to a new file in the snapshots folder, never over an existing
    // one, since the file name is made unique first.
    const auto success = Text (41, "Snapshot saved.");
    const juce::MemoryBlock dump = deviceManager != nullptr ? deviceManager->lastPresetDump : juce::MemoryBlock();
    const juce::String folder = configuration != nullptr ? configuration->m_snapshotsFolder : juce::String();

    // The preset name may be empty, or have nothing left that a file name can use, and a file
    // still needs a name.
    auto base = LegalPresetFileName (GetPresetName());
    if (base.isEmpty())
        base = "unnamed";

    // Without a snapshots folder the name would land in whatever folder the
    // process runs in: that counts as no name at all.
    juce::String path;
    if (! juce::File::isAbsolutePath (folder) || ! MakeUniqueFileName (folder, base, ".syx", true, path))
    {
        ShowWarning ("Unable to generate unique name for snapshot.  Please try again.");
        return;
    }
    const auto error = WriteFileData (juce::File (path), dump);
    // WriteFileData reports success with an empty string. The bubble and the list entry follow
    // only then.
    if (error.isNotEmpty())
    {
        ShowWarning (error);
        return;
    }
    ShowBubble (btnSnapshot.get(), success);
    if (services.snapshots != nullptr)
    {
        const juce::File file (path);
        // The new file goes to the front of the list from which ShowSnapshotMenu builds its
        // entries.
        services.snapshots->pairs.insert (services.snapshots->pairs.begin(), { file.getFileNameWithoutExtension(), file.getFullPathName() });
    }
}

void ControlUnitContent::SavePresetAs (bool asTemplate)
{
    const auto title = asTemplate ? Text (38, "Save as Template") : Text (37, "Export Preset");
    // Copied before the chooser opens, so the file gets the preset that was read for this save
    // even if the device manager's dump is replaced while the dialog is open.
    const juce::MemoryBlock dump = deviceManager != nullptr ? deviceManager->lastPresetDump : juce::MemoryBlock();
    const auto name = LegalPresetFileName (GetPresetName());

    juce::String folder;
    if (configuration != nullptr)
    {
        // A reference, so when the stored folder is missing or not absolute, the replacement found
        // for it is also kept in the configuration.
        auto& setting = asTemplate ? configuration->m_templatesFolder : configuration->m_lastFileFolder;
        if (! juce::File::isAbsolutePath (setting) || ! juce::File (setting).isDirectory())
            GetExistingFolderOrDocuments (setting);
        folder = setting;
    }
    const juce::File initial (folder + juce::File::getSeparatorString() + name);

    juce::File chosen;
    if (! DialogService::Get().ChooseFileToSave (title, initial, "*.syx", chosen))
        return;

    // The chooser asked about the name the user typed; the extension added now
    // can point at another file that exists, which must not be replaced unasked.
    const auto path = WithSysexExtension (chosen.getFullPathName());
    // Typing Lead gives Lead.syx, a file the chooser did not ask about. Typing Lead.syx leaves the
    // path as it was, and no second question follows.
    if (path != chosen.getFullPathName() && juce::File (path).existsAsFile()
        && ! DialogService::Get().AskOkCancel (juce::MessageBoxIconType::WarningIcon, appTitle,
                                               juce::File (path).getFileName() + " already exists.\nDo you want to replace it?"))
        return;

    const auto error = WriteFileData (juce::File (path), dump);
    if (error.isNotEmpty())
    {
        ShowWarning (error);
        return;
    }
    // Both kinds of save update this folder. The templates folder is not moved by choosing another
    // place for one template.
    if (configuration != nullptr)
        configuration->m_lastFileFolder = juce::File (path).getParentDirectory().getFullPathName();
}

void ControlUnitContent::ShowBundleExport()
{
    auto* dialog = services.host != nullptr ? services.host->GetBundleExportDialog() : nullptr;
    if (dialog == nullptr)
        return;

    const int offset = FirstPresetNumber (configuration);
    const bool nam = deviceManager != nullptr && deviceManager->SupportsNamModels();
    const auto section = ChooseBundleExportSection (nam, services.skin != nullptr ? services.skin->GetSkinRoot() : nullptr);
    // The rebuild must come before the view is filled, because the row layout and the label
    // questions further down are put to the section now in the dialog.
    if (section != dialog->GetSection())
        dialog->Rebuild (section);

    auto& bundle = dialog->GetBundle();
    // The dialog keeps its own copy of the bundle. Clearing it first means nothing from an earlier
    // export remains when the device manager has no bundle.
    bundle.Clear();
    bool haveBundle = false;
    if (deviceManager != nullptr && deviceManager->bundle != nullptr)
    {
        bundle = *deviceManager->bundle;
        haveBundle = true;
    }
    juce::Array<int32_t> cells;
    if (deviceManager != nullptr)
        deviceManager->GetGridCells (cells);

    // A null bundle tells the view that there is none, as opposed to passing the dialog's cleared
    // one.
    const auto view = FillBundleExportView (dialog->GetRowLayout(), haveBundle ? &bundle : nullptr, cells,
                                            dialog->HasChannelLabels(), dialog->HasLockedLabels(), offset);
    dialog->Apply (view);
    dialog->ShowAndFocus();
}

//==============================================================================
TK7ControlUnitContent::TK7ControlUnitContent (const CONTROL_UNIT_SERVICES& s, const ComponentCommContext& comm)
    : ControlUnitContent (s, comm)
{
    InitializeSkinComponents();
    if (services.host != nullptr)
        menuBarModel = services.host->CreateMenuBarModel();
    if (menuBarModel != nullptr)
    {
        // The host needs no test here, because the model can only have come from it.
        services.host->ClearCachedMenus();
        if (auto* commands = services.host->GetCommandManager())
            menuBarModel->setApplicationCommandManagerToWatch (commands);
        juce::Rectangle<int> bounds;
        services.host->GetMenuBarBounds (bounds);
        menuBar = std::make_unique<juce::MenuBarComponent> (menuBarModel.get());
        menuBar->setBounds (bounds);
        addAndMakeVisible (*menuBar);
    }
    // A starting value, replaced in OnDeviceIdentified by the default for the firmware and later
    // by the unit's own answer if it is usable.
    cpuThreshold = 0.8f;
    // These are the effects named in the watched table, where effect 1 occurs twice and shares one
    // entry. RunQueries looks them up by this id, so an effect added to the table needs its id
    // here too.
    for (int16_t id : { 58, 59, 2, 1 })
        watchCounter.Add (id);
    // Registered last, when the widgets and the menu bar that device events act on already exist.
    // The base destructor undoes it.
    if (deviceManager != nullptr)
        deviceManager->addChangeListener (this);
}

TK7ControlUnitContent::~TK7ControlUnitContent()
{
    // The component lets go of the model before either is deleted.
    if (menuBar != nullptr)
        menuBar->setModel (nullptr);
    menuBar.reset();
    menuBarModel.reset();
}

// Sends a request identified by its sub-function number. Nothing is returned here: the answer
// arrives later in HandleParamReply, which recognises it by the same number.
void TK7ControlUnitContent::SendGenericQuery (juce::uint32 subFunction)
{
    GENERIC_REQUEST::REQUEST_HALF request;
    request.subFunction = subFunction;
    juce::MidiMessage m;
    codec.BuildGenericRequest (&m, &request);
    SendRequest (m);
}

// A period of 0 means not to ask at all, which RunQueries tests before comparing times.
// GetValuePeriod follows the same rule.
juce::uint32 TK7ControlUnitContent::GetStatusPeriod() const
{
    if (transport != nullptr && transport->IsCommPaused())
        return 0;
    return 750;
}

juce::uint32 TK7ControlUnitContent::GetValuePeriod() const
{
    if (transport != nullptr && transport->IsCommPaused())
        return 0;
    // The refresh rate counts steps of 100 ms, so 3 gives 300 ms. A rate of 0 or less is raised to
    // 1, since a period of 0 would stop the queries.
    return (juce::uint32) (100 * juce::jmax (1, configuration != nullptr ? configuration->m_refreshRate : 1));
}

// The bar's periodic update. It copies the status, works out what changed, refreshes the display,
// sends due queries and handles the replies, in that order.
void TK7ControlUnitContent::UpdateFromDevice()
{
    const juce::uint32 now = Now();
    const bool tunerVisible = services.host != nullptr && services.host->IsTunerVisible();

    bool valid = false;
    DEVICE_STATUS copy {};
    if (deviceManager != nullptr)
    {
        // The lock covers just the copy. The rest of the update works on the local copy, so the
        // display never mixes two statuses and the lock is not held during drawing or requests.
        const juce::ScopedLock sl (deviceManager->statusLock);
        valid = deviceManager->statusValid;
        if (valid)
            copy = deviceManager->status;
    }

    if (valid)
    {
        // A cell's low 16 bits hold the effect id, so a cell of 0x0001003A matches 58. The first
        // of the 48 cells that matches is returned, or -1 when the effect is not in the grid.
        auto findCell = [&copy] (uint32_t id) {
            for (int c = 0; c < 48; ++c)
                if ((copy.cells[c] & 0xFFFFu) == id)
                    return c;
            return -1;
        };
        const int cell1 = findCell (58);
        const int cell2 = twoAmps ? findCell (59) : -1;

        // True for the first valid status and after a change of preset, scene or amplifier
        // position, when the values shown for the amplifiers and the tempo may be out of date.
        if (! statusValid || copy.presetNumber != status.presetNumber || copy.scene != status.scene
            || cell1 != amps[0].cell || cell2 != amps[1].cell)
        {
            if (deviceManager != nullptr)
            {
                if (cell1 >= 0)
                    deviceManager->RequestBlockValues (58);
                if (cell2 >= 0)
                    deviceManager->RequestBlockValues (59);
            }
            SetParameter ({ 2, 32, 0, 0.0f }, false, nullptr);
            for (int16_t id : { 58, 59, 2 })
                if (auto* entry = watchCounter.FindEntry (id))
                    entry->seen = entry->current - 1;
        }

        statusValid = true;
        amps[0].cell = cell1;
        amps[1].cell = cell2;
        // Has to stay after the comparison above, which needs the previous preset and scene.
        status = copy;
        for (int a = 0; a < 2; ++a)
        {
            int32_t channel = 0;
            // The channel is changed only when the block is in the grid and its channel is known.
            // Otherwise the former one is kept.
            if (amps[(size_t) a].cell >= 0 && deviceManager != nullptr
                && deviceManager->GetBlockChannel ((uint16_t) (58 + a), channel))
                amps[(size_t) a].channel = channel;
        }
    }
    else if (statusValid)
    {
        // Runs once when the status is lost. The display methods below then show empty fields.
        statusValid = false;
        for (auto& a : amps)
            a.Clear();
        status = {};
    }

    // Called on each update, but these methods compare with what they last showed, so an unchanged
    // status costs little.
    UpdatePresetAndSceneNames();
    UpdateSceneButtons();
    UpdatePanelButtons();
    SetCpuUsage (statusValid ? status.cpuLoad : 0.0f);
    UpdateBeatLed (now);
    UpdateAmpInfoLabels();
    ApplyEditingGuard();

    // No new questions are sent while the tuner shows or the status is missing. Replies are
    // handled below all the same, so answers to earlier requests are not left waiting.
    if (! tunerVisible && statusValid)
        RunQueries (now);

    ProcessReplies();
}

void TK7ControlUnitContent::UpdateBeatLed (juce::uint32 now)
{
    // The light is touched only when it turns on or off: between blinks the
    // tick leaves it alone.
    bool on = beatLedOn;
    // The light is on for the first 100 ms of each beat: at 120 beats a minute it turns on, goes
    // off after 100 ms and comes on again at 500 ms. The times are unsigned, so the differences
    // stay right when the millisecond counter wraps to 0.
    if (now - lastBeatFlash >= beatPeriod)
    {
        on = true;
        lastBeatFlash = now;
    }
    else if (now - lastBeatFlash >= 100)
    {
        on = false;
    }
    // beatLedUnknown forces one setting after the light has been rebuilt, as the new light may not
    // match what beatLedOn remembers.
    if (on != beatLedOn || beatLedUnknown)
    {
        SetLed (ledTempo.get(), on);
        beatLedOn = on;
        beatLedUnknown = false;
    }
}

// Disables the guarded buttons while the amplifier popup is visible or a text field is being
// edited, and enables them again afterwards. It stays out of the way while the controls as a whole
// are disabled.
void TK7ControlUnitContent::ApplyEditingGuard()
{
    if (! controlsEnabled)
        return;
    const bool popup = services.host != nullptr && services.host->IsAmpInfoPopupVisible();
    // The fields say when an editor opens or closes; only then are they asked.
    if (fieldsEditing < 0)
        fieldsEditing = IsAnyFieldEditing() ? 1 : 0;
    const bool enable = ! popup && fieldsEditing == 0;
    // The recorded guard is 0 or 1 once applied and -1 after SetControlsEnabled, so this returns
    // early only if the buttons already stand as wanted.
    if (shownButtons.guard == (enable ? 1 : 0))
        return;
    shownButtons.guard = enable ? 1 : 0;
    for (auto* c : GuardedButtons())
        if (c->isEnabled() != enable)
            c->setEnabled (enable);
}

// Sends the queries that are due. The overload state and the watched parameters run on separate
// timers, and neither waits for the other.
void TK7ControlUnitContent::RunQueries (juce::uint32 now)
{
    const auto statusPeriod = GetStatusPeriod();
    if (statusPeriod != 0 && now - lastOverloadQuery > statusPeriod)
    {
        lastOverloadQuery = now;
        // At most one overload query is under way. One that gets no usable answer is given up
        // after its timeout, so a lost reply delays the next query but does not stop them for
        // good.
        if (overload.pending && now - overload.requestTime > overload.timeoutMs)
            overload.pending = false;
        if (! overload.pending)
        {
            overload.pending = true;
            overload.requestTime = now;
            SendGenericQuery (155);
        }
    }

    const auto valuePeriod = GetValuePeriod();
    if (valuePeriod != 0 && now - lastWatchedRefresh > valuePeriod)
    {
        lastWatchedRefresh = now;
        for (int i = 0; i < watchCount; ++i)
        {
            auto& w = watched[(size_t) i];
            // Without a second amplifier its model is not asked for.
            if (i == watchAmp2 && ! twoAmps)
                continue;
            if (! watchCounter.CheckPending ((int16_t) w.effectId, &w.tracker))
                continue;
            w.tracker.pending = true;
            w.tracker.requestTime = now;
            // The amplifier models and the tempo are wanted as display values, which arrive in
            // OnParamValue. The remaining two are wanted as indices, which arrive in OnParamIndex.
            if (i <= watchTempo)
                RequestParamValue (w.effectId, w.paramId);
            else
                RequestParamIndex (w.effectId, w.paramId);
        }
        // Comes after the loop and not inside it: effect 1 is watched for two parameters through
        // one entry, and both must be checked before that entry is marked as seen.
        watchCounter.MarkAllSeen();
        RefreshWatchedParams();
    }
}

void TK7ControlUnitContent::HandleParamReply (DeviceMessage* request)
{
    juce::MidiMessage reply;
    if (request != nullptr && request->GetReply (reply, 0) && reply.isSysEx())
    {
        const auto* bytes = reply.getRawData();
        const int size = reply.getRawDataSize();
        // The size test comes first, so that the bytes read here and below exist.
        if (size >= 9 && bytes[5] == 0x01)
        {
            // MIDI data bytes carry 7 bits, low part first: 0x1B followed by 0x01 gives 27 + 128 =
            // 155.
            const int sub = ((bytes[7] & 0x7F) << 7) | (bytes[6] & 0x7F);
            if (sub == 155 || sub == 160)
            {
                ParseGenericReply (reply, genericRecord->reply);
                // A reply with another status changes nothing. For the overload query, pending
                // then stays set until its timeout in RunQueries.
                if (genericRecord->reply.status == 0)
                {
                    if (sub == 155)
                    {
                        overload.previous = overload.value;
                        overload.value = (int32_t) genericRecord->reply.value;
                        ++overload.counter;
                        overload.pending = false;
                    }
                    else
                    {
                        // The current threshold goes along as the value to keep when the reply
                        // holds no usable one.
                        cpuThreshold = ThresholdFromReply (genericRecord->reply.value, cpuThreshold);
                        UpdateCpuMeterClip();
                    }
                }
            }
        }
    }
    // The base class receives each reply, including those already handled above.
    Z7ComponentComm::HandleParamReply (request);
}

void TK7ControlUnitContent::OnDeviceIdentified()
{
    // The base runs first because it fills in deviceInfo and the codec's model id, both used
    // below.
    ControlUnitContent::OnDeviceIdentified();
    if (deviceManager == nullptr)
        return;
    // The default stays in force until the unit's own threshold arrives, and
    // whenever the unit's answer cannot be used.
    cpuThreshold = DefaultCpuThreshold (deviceInfo.firmwareMajor);
    if (deviceManager->SupportsFw601())
    {
        SendGenericQuery (codec.m_modelId == 17 ? 160 : 0);
        thresholdRequested = true;
    }
    // The base method has already set the clip level, but with the threshold from before. This
    // repeats it with the new one.
    UpdateCpuMeterClip();
}

void TK7ControlUnitContent::UpdateCpuMeterClip()
{
    if (meterCpu == nullptr)
        return;
    // The meter works with fractions from 0 to 1, so a threshold of 1.2 clips at 1.0.
    meterCpu->SetClipLevel (juce::jlimit (0.0f, 1.0f, cpuThreshold));
}

void TK7ControlUnitContent::ShowCpuInfo()
{
    if (services.texts == nullptr)
        return;
    // The last overload reply picks the texts: 123 and 124 when it was non-zero, 121 and 122 when
    // it was 0.
    const bool over = overload.value != 0;
    const auto title = services.texts->GetText (over ? 123 : 121);
    const auto text = services.texts->GetText (over ? 124 : 122);
    DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::InfoIcon, title, text);
}
