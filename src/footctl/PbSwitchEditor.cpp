/*
 * Builds the switch editor's widgets by walking the skin's elements in document order. Each
 * group's elements are first looked up in a table of rows; names not found there are handled one
 * by one in the matching Create method, either because they are numbered or because they need more
 * than a plain widget. Later steps depend on earlier ones: the switches field places the
 * footswitches, and the functions field sets the origin for the function widgets. The constructor
 * then numbers the focus order and selects the starting layout and display, and paint draws the
 * fields behind the widgets.
 */
#include "footctl/PbSwitchEditor.h"

#include "footctl/PbEditorParts.h"
#include "footctl/PbSkinRows.h"

#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

// The editor's construction: every widget from the skin's "PbSwitchEditor"
// and "PbFootSwitch" sections, wired to the editor and placed at design size.

namespace
{
constexpr int kDesignX = 0, kDesignY = 147, kDesignWidth = 1280, kDesignHeight = 789;
// Measured from the corner of the switches field: the first column starts 200 to the right, each
// further one 150 on, and the two rows lie 119 and 7 below the top.
constexpr int kSlotPitch = 150, kSlotX = 200, kLowerRowY = 119, kUpperRowY = 7;
constexpr int kLayoutButtonPitch = 29;
constexpr int kLayoutNumberCharacters = 3;

juce::String PrintableAscii() { return READOUT_PROPERTIES::PrintableAscii(); }

template <typename Widget>
void AddWidget (juce::Component& parent, Widget& widget, bool visible)
{
    parent.addChildComponent (widget);
    widget.setVisible (visible);
}
} // namespace

// The widgets are made first, because the focus order and the starting selections that follow work
// on them. Without a configuration the display setting falls back to 0.
PbSwitchEditor::PbSwitchEditor (const PANEL_SERVICES& services) : Z7ComponentComm (services.comm), m_services (services)
{
    wakeOnRequest = &m_tickWake;
    m_scaleFactor = 1.0;
    for (int16_t id : { (int16_t) kPbGlobalEffectId, (int16_t) kFootControllerEffectId, (int16_t) kPresetPbEffectId })
        watchCounter.Add (id);

    InitializeSkinComponents();
    ApplyFocusOrder();

    SelectLayout (0, true);
    SetSwitchLabelMode (0);
    const int setting = configuration != nullptr ? configuration->m_pbDevice : 0;
    SetShowCount (PbSwitchRules::ShowModeFromSetting (setting));

    pbparts::SelectSwitchSoon (m_footswitches[0].get());

    m_designBounds = {};
    setBounds (kDesignX, kDesignY, kDesignWidth, kDesignHeight);
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
}

// JUCE keeps plain pointers to listeners, so the editor takes itself off the device manager, which
// it does not own, before it goes. The footswitches are still alive here, as members are destroyed
// after this body has run.
PbSwitchEditor::~PbSwitchEditor()
{
    if (m_listening && deviceManager != nullptr)
        deviceManager->removeChangeListener (this);
    for (auto& f : m_footswitches)
        if (f != nullptr)
            f->removeMouseListener (this);
}

//==============================================================================
namespace
{
using SkinRow = pbparts::SKIN_ROW<PbSwitchEditor>;
using pbparts::kFitText;
using pbparts::kHidden;

// Rows for the "Widget-Layout" elements. A name must match exactly and is looked up in this table
// alone, so "fieldBackground" and "labelTitle" can stand in the other tables for other members.
// Rows without options are shown as the skin gives them; kHidden rows are created but start
// invisible.
const SkinRow kLayoutRows[] = {
    { "fieldBackground", &PbSwitchEditor::m_layoutsField },
    { "fieldLayoutName", &PbSwitchEditor::m_layoutNameField },
    { "labelTitle", &PbSwitchEditor::labelLayoutTitle, kFitText },
    { "btnEditMenu", &PbSwitchEditor::btnLayoutEditMenu },
    { "btnLayoutMenu", &PbSwitchEditor::btnLayoutMenu },
    { "btnLayoutUp", &PbSwitchEditor::btnLayoutUp },
    { "btnLayoutDown", &PbSwitchEditor::btnLayoutDown },
    { "btnLayoutMaster", &PbSwitchEditor::btnLayoutMaster },
    { "labelShowEdits", &PbSwitchEditor::labelShowEdits, kFitText },
    { "btnShowEditsHelp", &PbSwitchEditor::btnShowEditsHelp },
    { "labelEzMode", &PbSwitchEditor::labelEzMode, kHidden },
    { "labelEzModeHelp", &PbSwitchEditor::labelEzModeHelp, kHidden },
    { "btnEZMode", &PbSwitchEditor::btnEZMode },
    { "btnDevices", &PbSwitchEditor::btnDevices },
    { "btnCsMidi", &PbSwitchEditor::btnCsMidi },
    { "btnFSConfig", &PbSwitchEditor::btnFSConfig },
};

// Rows for the "Widget-Switches" elements. The field in the first row also serves as the reference
// from which CreateFootswitches places its buttons.
const SkinRow kSwitchesRows[] = {
    { "fieldBackground", &PbSwitchEditor::m_switchesField },
    { "labelTitle", &PbSwitchEditor::labelSwitchesTitle, kFitText },
    { "btnEditMenu", &PbSwitchEditor::btnSwitchEditMenu },
    { "labelShowCount", &PbSwitchEditor::labelShowCount, kFitText },
    { "labelShowView", &PbSwitchEditor::labelShowView, kFitText },
    { "labelShowFunction", &PbSwitchEditor::labelShowFunction, kFitText },
    { "btnShow3", &PbSwitchEditor::btnShow3 },
    { "btnShow6", &PbSwitchEditor::btnShow6 },
    { "btnShow12", &PbSwitchEditor::btnShow12 },
    { "btnShowAsHelp", &PbSwitchEditor::btnShowAsHelp },
    { "btnFunctionLcd", &PbSwitchEditor::btnFunctionLcd },
    { "btnFunctionFuncs", &PbSwitchEditor::btnFunctionFuncs },
};

/** Placed from the functions field's corner. */
const SkinRow kFunctionsRows[] = {
    { "labelTitle", &PbSwitchEditor::labelFunctionsTitle, kFitText },
    { "labelColor", &PbSwitchEditor::labelColor, kFitText },
    { "labelTap", &PbSwitchEditor::labelTap, kFitText },
    { "labelHold", &PbSwitchEditor::labelHold, kFitText },
    { "labelLayoutLinks", &PbSwitchEditor::labelLayoutLinks, kFitText },
    { "labelLayoutLinksHelp", &PbSwitchEditor::labelLayoutLinksHelp },
    { "labelOverride", &PbSwitchEditor::labelOverride, kFitText },
    { "labelOverrideHelp", &PbSwitchEditor::labelOverrideHelp },
    { "btnLayoutLinks", &PbSwitchEditor::btnLayoutLinks },
    { "btnOverrideEdit", &PbSwitchEditor::btnOverrideEdit },
    { "btnOverrideClear", &PbSwitchEditor::btnOverrideClear },
    { "btnTapCopy", &PbSwitchEditor::btnTapCopy },
    { "btnTapPaste", &PbSwitchEditor::btnTapPaste },
    { "btnTapClear", &PbSwitchEditor::btnTapClear },
    { "btnHoldCopy", &PbSwitchEditor::btnHoldCopy },
    { "btnHoldPaste", &PbSwitchEditor::btnHoldPaste },
    { "btnHoldClear", &PbSwitchEditor::btnHoldClear },
    { "btnTapPPEdit", &PbSwitchEditor::btnTapPPEdit, kHidden },
    { "btnHoldPPEdit", &PbSwitchEditor::btnHoldPPEdit, kHidden },
    { "btnColorDefault", &PbSwitchEditor::btnColorDefault },
    { "labelPPOverlay", &PbSwitchEditor::labelPPOverlay, kHidden },
};
} // namespace

// The footswitches are made last, since their position comes from m_switchesField, which is filled
// while the "Widget-Switches" elements are read. Without a skin the method returns early and the
// widget members stay null.
void PbSwitchEditor::InitializeSkinComponents()
{
    auto* skin = m_services.skin;
    if (skin == nullptr || skin->GetSkinRoot() == nullptr)
        return;
    auto* root = skin->GetSkinRoot();

    if (auto* section = root->getChildByName ("PbSwitchEditor"))
    {
        for (auto* e : section->getChildWithTagNameIterator ("Widget-Layout"))
            CreateLayoutWidget (*e);
        for (auto* e : section->getChildWithTagNameIterator ("Widget-Switches"))
            CreateSwitchesWidget (*e);
        for (auto* e : section->getChildWithTagNameIterator ("Widget-Functions"))
            CreateFunctionsWidget (*section, *e);
        // Names are appended in document order, so an image's index is its position among the ring
        // elements in the skin.
        for (auto* e : section->getChildWithTagNameIterator ("Widget-ring"))
            m_ringImageNames.add (e->getStringAttribute ("image"));
    }

    if (auto* footElement = root->getChildByName ("PbFootSwitch"))
        CreateFootswitches (*footElement);
}

// The editor is the parent and also receives both the change messages and the clicks; only the
// origin differs between groups.
pbparts::ROW_PLACE PbSwitchEditor::RowPlace (juce::Point<int> origin)
{
    return { m_services.skin, this, origin, this, this };
}

void PbSwitchEditor::CreateLayoutWidget (const juce::XmlElement& e)
{
    // Layout elements carry editor coordinates, so they are not moved.
    const auto place = RowPlace ({});
    // The table goes first, so "btnShowEditsHelp" is taken there and does not reach the
    // "btnShowEdits" prefix test below.
    if (pbparts::AddSkinRow (*this, kLayoutRows, place, e))
        return;
    const auto name = e.getStringAttribute ("name");
    // The number field accepts the digits 1 to 9, so a 0 cannot be typed. The name field stops at
    // kLayoutNameCharacters, one less than the stored name length.
    if (name == "editLayoutNumber")
        CreateLayoutReadout (e, editLayoutNumber, kLayoutNumberCharacters, "123456789", true);
    else if (name == "editLayoutName")
        CreateLayoutReadout (e, editLayoutName, PbLayoutFile::kLayoutNameCharacters, PrintableAscii(), false);
    else if (name == "btnLayout")
    {
        PAINTED_BUTTON_PROPERTIES p;
        ORNPaintedButton::ReadProperties (m_services.skin, &e, &p);
        CreateLayoutButtons (p);
    }
    else if (name.startsWith ("btnShowEdits"))
    {
        // "btnShowEdits1" gives index 0. A name without a trailing number reads as 0, becomes -1
        // and is refused by the range check, as is a number above kPbFollowTargetCount.
        const int d = name.getTrailingIntValue() - 1;
        if (juce::isPositiveAndBelow (d, kPbFollowTargetCount))
        {
            auto& button = btnShowEdits[(size_t) d];
            pbparts::AddRowWidget (place, e, button, pbparts::kShown);
            // The button can be missing when the skin gives no valid one, hence the test. Toggling
            // lets each of these buttons stay on or off by itself.
            if (button != nullptr)
                button->setClickingTogglesState (true);
        }
    }
}

void PbSwitchEditor::CreateLayoutReadout (const juce::XmlElement& e, std::unique_ptr<KorFxReadout>& slot, int maxLength,
                                          const juce::String& allowed, bool wheelStepping)
{
    READOUT_PROPERTIES p;
    KorFxReadout::ReadProperties (m_services.skin, &e, &p);
    slot = KorFxReadout::Create (p);
    slot->setName (e.getStringAttribute ("name"));
    slot->SetInputRestrictions (maxLength, allowed);
    // Only the number steps under the wheel: a name of digits stays as typed.
    slot->m_wheelStepping = wheelStepping;
    slot->addChangeListener (this);
    AddWidget (*this, *slot, true);
}

void PbSwitchEditor::CreateSwitchesWidget (const juce::XmlElement& e)
{
    const auto place = RowPlace ({});
    if (pbparts::AddSkinRow (*this, kSwitchesRows, place, e))
        return;
    const auto name = e.getStringAttribute ("name");
    if (name == "ddShowAs")
    {
        DROPDOWN_PROPERTIES p;
        DropDownCtrl::ReadProperties (m_services.skin, &e, &p);
        ddShowAs = Z7DropDownCtrl::Create (p);
        ddShowAs->setName (name);
        ddShowAs->setHasFocusOutline (true);
        ddShowAs->addChangeListener (this);
        // The item ids are the show modes themselves, not positions in the list.
        ddShowAs->AddItem ("1", "PB-4", PbSwitchRules::SHOW_6);
        ddShowAs->AddItem ("2", "PB-10", PbSwitchRules::SHOW_12);
        AddWidget (*this, *ddShowAs, true);
    }
    else if (name.startsWith ("btnView"))
    {
        // Numbered from 1 in the skin and from 0 in the array: "btnView2" fills btnView[1].
        // Numbers outside 1 to kPbViewCount are ignored.
        const int v = name.getTrailingIntValue() - 1;
        if (juce::isPositiveAndBelow (v, kPbViewCount))
            pbparts::AddRowWidget (place, e, btnView[(size_t) v], pbparts::kShown);
    }
}

// Positions in this group are relative to the functions field, so the skin must list
// "fieldBackground" before the elements that are placed from it. An element read earlier would be
// moved by whatever m_functionsOrigin held before.
void PbSwitchEditor::CreateFunctionsWidget (const juce::XmlElement& section, const juce::XmlElement& e)
{
    auto* skin = m_services.skin;
    const auto origin = m_functionsOrigin;
    const auto place = RowPlace (origin);
    if (pbparts::AddSkinRow (*this, kFunctionsRows, place, e))
        return;
    const auto name = e.getStringAttribute ("name");
    if (name == "fieldBackground")
    {
        // Not a table row, because reading the field must also set the origin for the elements
        // that follow. The casts drop fractions: a corner at 10.6 gives 10.
        ReadRectShapeProperties (&e, &m_functionsField);
        m_functionsOrigin = { (int) m_functionsField.bounds.getX(), (int) m_functionsField.bounds.getY() };
    }
    else if (name == "btnColorOff")
    {
        // Also kept out of the table: besides the button, its normal image name is remembered in
        // m_offImage.
        pbparts::AddRowWidget (place, e, btnColorOff, pbparts::kShown);
        m_offImage = e.getStringAttribute ("imageNormal");
    }
    else if (name == "ddOverride")
        CreateOverrideDropDown (e, origin);
    else if (name == "color-selection")
    {
        m_selectionImage = e.getStringAttribute ("image");
        m_selectionPlacement = ParseRectangleFloat (e.getStringAttribute ("placement"));
    }
    else if (name == "color_btn_props")
    {
        // This element and "dropdown_props" hold only a shared style; the buttons and drop-downs
        // themselves are created from the whole section, which is why it is passed along.
        PAINTED_BUTTON_PROPERTIES p;
        ORNPaintedButton::ReadProperties (skin, &e, &p);
        CreateColourButtons (section, p);
    }
    else if (name == "dropdown_props")
    {
        DROPDOWN_PROPERTIES p;
        DropDownCtrl::ReadProperties (skin, &e, &p);
        CreateFunctionDropDowns (section, p);
    }
    else if (name == "btnPPOverlayDismiss")
        CreateOverlayDismiss (e);
}

void PbSwitchEditor::CreateOverrideDropDown (const juce::XmlElement& e, juce::Point<int> origin)
{
    DROPDOWN_PROPERTIES p;
    DropDownCtrl::ReadProperties (m_services.skin, &e, &p);
    ddOverride = Z7DropDownCtrl::Create (p);
    // The element supplies only the corner, relative to the functions field; the size comes from
    // the drop-down's properties.
    const auto at = ParseRectangle (e.getStringAttribute ("bounds"));
    ddOverride->setTopLeftPosition (origin.x + at.getX(), origin.y + at.getY());
    ddOverride->setName (e.getStringAttribute ("name"));
    ddOverride->SetParamName (e.getStringAttribute ("label"));
    ddOverride->setHasFocusOutline (true);
    ddOverride->addChangeListener (this);
    // "None" plus one name for each per-preset switch. The array is sized by kPbPresetSwitchCount,
    // so if that constant grew without new names here, the extra entries would be null pointers
    // passed on as names.
    static const char* const kOverrideNames[kPbPresetSwitchCount + 1] = {
        "None",   "PP# 1",  "PP# 2",  "PP# 3",  "PP# 4",  "PP# 5",  "PP# 6",  "PP# 7",  "PP# 8",
        "PP# 9",  "PP# 10", "PP# 11", "PP# 12", "PP# 13", "PP# 14", "PP# 15", "PP# 16", "PP# 17",
        "PP# 18", "PP# 19", "PP# 20", "PP# 21", "PP# 22", "PP# 23", "PP# 24",
    };
    AddWidget (*this, *ddOverride, true);
    FillValueDropdown (ddOverride.get(), kOverrideNames, kPbPresetSwitchCount + 1, -1, -2);
}

void PbSwitchEditor::CreateOverlayDismiss (const juce::XmlElement& e)
{
    // Created without an origin because it becomes a child of the overlay label, so its position
    // counts from the label's corner. It is also hidden and shown with that label.
    btnPPOverlayDismiss = pbparts::CreatePaintedButton (m_services.skin, &e, {}, true);
    if (btnPPOverlayDismiss == nullptr)
        return;
    btnPPOverlayDismiss->addChangeListener (this);
    // The label comes from a table row, so the skin must list "labelPPOverlay" before this button;
    // otherwise the button is created here but gets no parent.
    if (labelPPOverlay != nullptr)
    {
        // The overlay is a label: let it pass clicks on to the button.
        labelPPOverlay->setInterceptsMouseClicks (true, true);
        labelPPOverlay->addAndMakeVisible (*btnPPOverlayDismiss);
    }
}

void PbSwitchEditor::CreateFootswitches (const juce::XmlElement& footElement)
{
    FOOTSWITCH_PROPERTIES style;
    style.Read (m_services.skin, footElement);
    const int x0 = (int) m_switchesField.bounds.getX(), y0 = (int) m_switchesField.bounds.getY();
    for (int k = 0; k < kPbLayoutSwitchCount; ++k)
    {
        auto button = std::make_unique<FootswitchCtrl> ("footswitch", m_services.imageDepot);
        button->SetProperties (style);
        // Toggling and the shared radio group together keep at most one footswitch down;
        // triggering on mouse down makes the selection change at the press and not at the release.
        button->setClickingTogglesState (true);
        button->setRadioGroupId (kFootswitchRadioGroup);
        button->setTriggeredOnMouseDown (true);
        button->setHasFocusOutline (true);
        // The style's bounds give the size; the position is replaced just below.
        button->setBounds (style.bounds);
        // Switches 0 to 5 form the lower row and 6 to 11 the upper. Switch 0 stands at x0 + 200,
        // y0 + 119; switch 7 has column 1 and stands at x0 + 350, y0 + 7.
        const int column = k % 6;
        button->setTopLeftPosition (x0 + kSlotX + kSlotPitch * column, y0 + (k < 6 ? kLowerRowY : kUpperRowY));
        button->addListener (this);
        button->SetDragListener (this);
        // With true, mouse events from components nested in the button arrive too. The destructor
        // removes this listener again.
        button->addMouseListener (this, true);
        // m_modifiers is called at the time of use, not copied, so a later change to it reaches
        // the existing buttons. Capturing the editor is fine because it owns the buttons.
        button->modifiers = [this] { return m_modifiers(); };
        AddWidget (*this, *button, true);
        m_footswitches[(size_t) k] = std::move (button);
    }
}

void PbSwitchEditor::CreateLayoutButtons (const PAINTED_BUTTON_PROPERTIES& style)
{
    // With an invalid style no button is made and the btnLayout entries stay null; GetFocusOrder
    // skips them.
    if (! style.valid)
        return;
    // Counts the eight buttons row by row. Name and label use n + 1, and n advances only when the
    // button is stored: the button in row 1, column 1 is named "btnLayout6", sits 29 right of and
    // 29 below the first, and goes into btnLayout[5].
    int n = 0;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column)
        {
            auto p = style;
            p.bounds.setPosition (style.bounds.getX() + kLayoutButtonPitch * column,
                                  style.bounds.getY() + kLayoutButtonPitch * row);
            auto button = ORNPaintedButton::Create (p);
            button->setName ("btnLayout" + juce::String (n + 1));
            button->SetParamName (juce::String (n + 1));
            button->setWantsKeyboardFocus (true);
            button->setHasFocusOutline (true);
            button->addChangeListener (this);
            AddWidget (*this, *button, true);
            btnLayout[(size_t) n++] = std::move (button);
        }
}

void PbSwitchEditor::CreateFunctionDropDowns (const juce::XmlElement& section, const DROPDOWN_PROPERTIES& style)
{
    // Uses the stored origin, so the functions field must have been read by now; the same holds
    // for the colour swatches below.
    pbparts::CreateFunctionDropDowns (section, style, m_functionsOrigin, this, m_tapControls, m_holdControls, *this);
}

void PbSwitchEditor::CreateColourButtons (const juce::XmlElement& section, const PAINTED_BUTTON_PROPERTIES& style)
{
    pbparts::CreateColourSwatches (section, style, m_functionsOrigin, this, m_swatches, *this);
}

int PbSwitchEditor::GetColourValue (const juce::Button* button) const
{
    return pbparts::ColourValue (button, btnColorOff.get(), btnColorDefault.get(), m_swatches);
}

// Searches by the index the control itself reports, which need not be its place in m_footswitches.
// Gives null when no footswitch reports `sw`; the editor keeps ownership.
FootswitchCtrl* PbSwitchEditor::FindFootswitch (int sw) const
{
    for (auto& f : m_footswitches)
        if (f != nullptr && f->GetSwitchIndex() == sw)
            return f.get();
    return nullptr;
}

// The sequence in which the Tab key visits the widgets: layouts, display choices, footswitches,
// function controls and then the override. Widgets the skin did not supply are left out, so the
// list has no null entries from them.
juce::Array<juce::Component*> PbSwitchEditor::GetFocusOrder() const
{
    juce::Array<juce::Component*> order;
    auto add = [&order] (juce::Component* c) {
        if (c != nullptr)
            order.add (c);
    };
    for (auto& b : btnLayout)
        add (b.get());
    add (btnLayoutMaster.get());
    for (auto& b : btnShowEdits)
        add (b.get());
    // The type is spelled out because the pointers are to different widget classes, from which a
    // braced list could not deduce a common one.
    for (juce::Component* c : std::initializer_list<juce::Component*> { btnShowEditsHelp.get(), btnEZMode.get(), btnDevices.get(),
                                                                         btnCsMidi.get(), btnFSConfig.get(), btnShow3.get(),
                                                                         btnShow6.get(), btnShow12.get(), ddShowAs.get(),
                                                                         btnShowAsHelp.get(), btnFunctionLcd.get(),
                                                                         btnFunctionFuncs.get() })
        add (c);
    // The upper row stands above the lower one on screen, so switches 6 to 11 come before 0 to 5.
    for (int k = 6; k < 12; ++k)
        add (m_footswitches[(size_t) k].get());
    for (int k = 0; k < 6; ++k)
        add (m_footswitches[(size_t) k].get());
    pbparts::AddFunctionFocusOrder (order, m_swatches, btnColorOff.get(), btnColorDefault.get(),
                                    { btnTapCopy.get(), btnTapPaste.get(), btnTapClear.get(), btnTapPPEdit.get() },
                                    m_tapControls,
                                    { btnHoldCopy.get(), btnHoldPaste.get(), btnHoldClear.get(), btnHoldPPEdit.get() },
                                    m_holdControls, btnLayoutLinks.get());
    add (ddOverride.get());
    add (btnOverrideEdit.get());
    add (btnOverrideClear.get());
    return order;
}

void PbSwitchEditor::ApplyFocusOrder()
{
    pbparts::NumberFocusOrder (GetFocusOrder());
}

void PbSwitchEditor::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
}

void PbSwitchEditor::paint (juce::Graphics& g)
{
    // The background is filled first, as it would cover the fields. The fields follow in list
    // order, so the layout name field is drawn over the layouts field where they overlap.
    g.fillAll (juce::Colour (0xFF2A2A2A));
    // The fields are in editor coordinates; the editor stands at its design y.
    for (auto* field : { &m_layoutsField, &m_switchesField, &m_functionsField, &m_layoutNameField })
        DrawRectShape (g, *field);
}
