#include "footctl/PbSwitchEditor.h"

#include "footctl/PbEditorParts.h"

#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

// The editor's construction: every widget from the skin's "PbSwitchEditor"
// and "PbFootSwitch" sections, wired to the editor and placed at design size.

namespace
{
constexpr int kDesignX = 0, kDesignY = 147, kDesignWidth = 1280, kDesignHeight = 789;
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

PbSwitchEditor::~PbSwitchEditor()
{
    if (m_listening && deviceManager != nullptr)
        deviceManager->removeChangeListener (this);
    for (auto& f : m_footswitches)
        if (f != nullptr)
            f->removeMouseListener (this);
}

//==============================================================================
void PbSwitchEditor::InitializeSkinComponents()
{
    auto* skin = m_services.skin;
    if (skin == nullptr || skin->GetSkinRoot() == nullptr)
        return;
    auto* root = skin->GetSkinRoot();

    auto label = [this, skin] (const juce::XmlElement* e, std::unique_ptr<ORNLabelComponent>& slot, bool fit,
                               juce::Point<int> origin, bool visible) {
        WIDGET_PROPERTIES p;
        ORNLabelComponent::ReadProperties (skin, e, &p);
        p.bounds.translate (origin.x, origin.y);
        slot = ORNLabelComponent::Create (p);
        slot->setName (e->getStringAttribute ("name"));
        if (fit)
            slot->FitWidthToText();
        AddWidget (*this, *slot, visible);
    };
    auto painted = [this, skin] (const juce::XmlElement* e, std::unique_ptr<ORNPaintedButton>& slot,
                                 juce::Point<int> origin, bool visible) {
        slot = pbparts::CreatePaintedButton (skin, e, origin, true);
        if (slot == nullptr)
            return;
        slot->addChangeListener (this);
        AddWidget (*this, *slot, visible);
    };
    auto drawable = [this, skin] (const juce::XmlElement* e, std::unique_ptr<ORNDrawableButton>& slot) {
        DRAWABLE_BUTTON_PROPERTIES p;
        ORNDrawableButton::ReadProperties (skin, e, &p);
        slot = ORNDrawableButton::Create (p);
        slot->setName (e->getStringAttribute ("name"));
        slot->setWantsKeyboardFocus (false);
        slot->setHasFocusOutline (true);
        slot->addListener (this);
        AddWidget (*this, *slot, true);
    };
    auto readout = [this, skin] (const juce::XmlElement* e, std::unique_ptr<KorFxReadout>& slot, int maxLength,
                                 const juce::String& allowed) {
        READOUT_PROPERTIES p;
        KorFxReadout::ReadProperties (skin, e, &p);
        slot = KorFxReadout::Create (p);
        slot->setName (e->getStringAttribute ("name"));
        slot->SetInputRestrictions (maxLength, allowed);
        slot->m_wheelStepping = true;
        slot->addChangeListener (this);
        AddWidget (*this, *slot, true);
    };

    if (auto* section = root->getChildByName ("PbSwitchEditor"))
    {
        for (auto* e : section->getChildWithTagNameIterator ("Widget-Layout"))
        {
            const auto name = e->getStringAttribute ("name");
            if (name == "fieldBackground")
                ReadRectShapeProperties (e, &m_layoutsField);
            else if (name == "fieldLayoutName")
                ReadRectShapeProperties (e, &m_layoutNameField);
            else if (name == "labelTitle")
                label (e, labelLayoutTitle, true, {}, true);
            else if (name == "btnEditMenu")
                drawable (e, btnLayoutEditMenu);
            else if (name == "btnLayoutMenu")
                drawable (e, btnLayoutMenu);
            else if (name == "editLayoutNumber")
                readout (e, editLayoutNumber, kLayoutNumberCharacters, "123456789");
            else if (name == "editLayoutName")
                readout (e, editLayoutName, PbLayoutFile::kLayoutNameCharacters, PrintableAscii());
            else if (name == "btnLayoutUp")
                drawable (e, btnLayoutUp);
            else if (name == "btnLayoutDown")
                drawable (e, btnLayoutDown);
            else if (name == "btnLayout")
            {
                PAINTED_BUTTON_PROPERTIES p;
                ORNPaintedButton::ReadProperties (skin, e, &p);
                CreateLayoutButtons (p);
            }
            else if (name == "btnLayoutMaster")
                painted (e, btnLayoutMaster, {}, true);
            else if (name == "labelShowEdits")
                label (e, labelShowEdits, true, {}, true);
            else if (name.startsWith ("btnShowEdits") && name != "btnShowEditsHelp")
            {
                const int d = name.getTrailingIntValue() - 1;
                if (juce::isPositiveAndBelow (d, kPbFollowTargetCount))
                {
                    painted (e, btnShowEdits[(size_t) d], {}, true);
                    if (btnShowEdits[(size_t) d] != nullptr)
                        btnShowEdits[(size_t) d]->setClickingTogglesState (true);
                }
            }
            else if (name == "btnShowEditsHelp")
                drawable (e, btnShowEditsHelp);
            else if (name == "labelEzMode")
                label (e, labelEzMode, false, {}, false);
            else if (name == "labelEzModeHelp")
                label (e, labelEzModeHelp, false, {}, false);
            else if (name == "btnEZMode")
                painted (e, btnEZMode, {}, true);
            else if (name == "btnDevices")
                painted (e, btnDevices, {}, true);
            else if (name == "btnCsMidi")
                painted (e, btnCsMidi, {}, true);
            else if (name == "btnFSConfig")
                painted (e, btnFSConfig, {}, true);
        }

        for (auto* e : section->getChildWithTagNameIterator ("Widget-Switches"))
        {
            const auto name = e->getStringAttribute ("name");
            if (name == "fieldBackground")
                ReadRectShapeProperties (e, &m_switchesField);
            else if (name == "labelTitle")
                label (e, labelSwitchesTitle, true, {}, true);
            else if (name == "btnEditMenu")
                drawable (e, btnSwitchEditMenu);
            else if (name == "labelShowCount")
                label (e, labelShowCount, true, {}, true);
            else if (name == "labelShowView")
                label (e, labelShowView, true, {}, true);
            else if (name == "labelShowFunction")
                label (e, labelShowFunction, true, {}, true);
            else if (name == "ddShowAs")
            {
                DROPDOWN_PROPERTIES p;
                DropDownCtrl::ReadProperties (skin, e, &p);
                ddShowAs = Z7DropDownCtrl::Create (p);
                ddShowAs->setName (name);
                ddShowAs->setHasFocusOutline (true);
                ddShowAs->addChangeListener (this);
                ddShowAs->AddItem ("1", "PB-4", PbSwitchRules::SHOW_6);
                ddShowAs->AddItem ("2", "PB-10", PbSwitchRules::SHOW_12);
                AddWidget (*this, *ddShowAs, true);
            }
            else if (name == "btnShow3")
                painted (e, btnShow3, {}, true);
            else if (name == "btnShow6")
                painted (e, btnShow6, {}, true);
            else if (name == "btnShow12")
                painted (e, btnShow12, {}, true);
            else if (name == "btnShowAsHelp")
                drawable (e, btnShowAsHelp);
            else if (name.startsWith ("btnView"))
            {
                const int v = name.getTrailingIntValue() - 1;
                if (juce::isPositiveAndBelow (v, kPbViewCount))
                    painted (e, btnView[(size_t) v], {}, true);
            }
            else if (name == "btnFunctionLcd")
                painted (e, btnFunctionLcd, {}, true);
            else if (name == "btnFunctionFuncs")
                painted (e, btnFunctionFuncs, {}, true);
        }

        for (auto* e : section->getChildWithTagNameIterator ("Widget-Functions"))
        {
            const auto name = e->getStringAttribute ("name");
            const auto origin = m_functionsOrigin;
            if (name == "fieldBackground")
            {
                ReadRectShapeProperties (e, &m_functionsField);
                m_functionsOrigin = { (int) m_functionsField.bounds.getX(), (int) m_functionsField.bounds.getY() };
            }
            else if (name == "labelTitle")
                label (e, labelFunctionsTitle, true, origin, true);
            else if (name == "labelColor")
                label (e, labelColor, true, origin, true);
            else if (name == "labelTap")
                label (e, labelTap, true, origin, true);
            else if (name == "labelHold")
                label (e, labelHold, true, origin, true);
            else if (name == "labelLayoutLinks")
                label (e, labelLayoutLinks, true, origin, true);
            else if (name == "labelLayoutLinksHelp")
                label (e, labelLayoutLinksHelp, false, origin, true);
            else if (name == "labelOverride")
                label (e, labelOverride, true, origin, true);
            else if (name == "labelOverrideHelp")
                label (e, labelOverrideHelp, false, origin, true);
            else if (name == "btnLayoutLinks")
                painted (e, btnLayoutLinks, origin, true);
            else if (name == "btnOverrideEdit")
                painted (e, btnOverrideEdit, origin, true);
            else if (name == "btnOverrideClear")
                painted (e, btnOverrideClear, origin, true);
            else if (name == "btnTapCopy")
                painted (e, btnTapCopy, origin, true);
            else if (name == "btnTapPaste")
                painted (e, btnTapPaste, origin, true);
            else if (name == "btnTapClear")
                painted (e, btnTapClear, origin, true);
            else if (name == "btnHoldCopy")
                painted (e, btnHoldCopy, origin, true);
            else if (name == "btnHoldPaste")
                painted (e, btnHoldPaste, origin, true);
            else if (name == "btnHoldClear")
                painted (e, btnHoldClear, origin, true);
            else if (name == "btnTapPPEdit")
                painted (e, btnTapPPEdit, origin, false);
            else if (name == "btnHoldPPEdit")
                painted (e, btnHoldPPEdit, origin, false);
            else if (name == "btnColorOff")
            {
                painted (e, btnColorOff, origin, true);
                m_offImage = e->getStringAttribute ("imageNormal");
            }
            else if (name == "btnColorDefault")
                painted (e, btnColorDefault, origin, true);
            else if (name == "ddOverride")
            {
                DROPDOWN_PROPERTIES p;
                DropDownCtrl::ReadProperties (skin, e, &p);
                ddOverride = Z7DropDownCtrl::Create (p);
                const auto at = ParseRectangle (e->getStringAttribute ("bounds"));
                ddOverride->setTopLeftPosition (origin.x + at.getX(), origin.y + at.getY());
                ddOverride->setName (name);
                ddOverride->SetParamName (e->getStringAttribute ("label"));
                ddOverride->setHasFocusOutline (true);
                ddOverride->addChangeListener (this);
                static const char* const kOverrideNames[kPbPresetSwitchCount + 1] = {
                    "None",    "PP# 1",  "PP# 2",  "PP# 3",  "PP# 4",  "PP# 5",  "PP# 6",  "PP# 7",  "PP# 8",
                    "PP# 9",   "PP# 10", "PP# 11", "PP# 12", "PP# 13", "PP# 14", "PP# 15", "PP# 16", "PP# 17",
                    "PP# 18",  "PP# 19", "PP# 20", "PP# 21", "PP# 22", "PP# 23", "PP# 24",
                };
                AddWidget (*this, *ddOverride, true);
                FillValueDropdown (ddOverride.get(), kOverrideNames, kPbPresetSwitchCount + 1, -1, -2);
            }
            else if (name == "color-selection")
            {
                m_selectionImage = e->getStringAttribute ("image");
                m_selectionPlacement = ParseRectangleFloat (e->getStringAttribute ("placement"));
            }
            else if (name == "color_btn_props")
            {
                PAINTED_BUTTON_PROPERTIES p;
                ORNPaintedButton::ReadProperties (skin, e, &p);
                CreateColourButtons (*section, p);
            }
            else if (name == "dropdown_props")
            {
                DROPDOWN_PROPERTIES p;
                DropDownCtrl::ReadProperties (skin, e, &p);
                CreateFunctionDropDowns (*section, p);
            }
            else if (name == "labelPPOverlay")
                label (e, labelPPOverlay, false, origin, false);
            else if (name == "btnPPOverlayDismiss")
            {
                btnPPOverlayDismiss = pbparts::CreatePaintedButton (skin, e, {}, true);
                if (btnPPOverlayDismiss == nullptr)
                    continue;
                btnPPOverlayDismiss->addChangeListener (this);
                if (labelPPOverlay != nullptr)
                {
                    // The overlay is a label: let it pass clicks on to the button.
                    labelPPOverlay->setInterceptsMouseClicks (true, true);
                    labelPPOverlay->addAndMakeVisible (*btnPPOverlayDismiss);
                }
            }
        }

        for (auto* e : section->getChildWithTagNameIterator ("Widget-ring"))
            m_ringImageNames.add (e->getStringAttribute ("image"));
    }

    auto* footElement = root->getChildByName ("PbFootSwitch");
    if (footElement == nullptr)
        return;
    FOOTSWITCH_PROPERTIES style;
    style.Read (skin, *footElement);
    const int x0 = (int) m_switchesField.bounds.getX(), y0 = (int) m_switchesField.bounds.getY();
    for (int k = 0; k < kPbLayoutSwitchCount; ++k)
    {
        auto button = std::make_unique<FootswitchCtrl> ("footswitch", m_services.imageDepot);
        button->SetProperties (style);
        button->setClickingTogglesState (true);
        button->setRadioGroupId (kFootswitchRadioGroup);
        button->setTriggeredOnMouseDown (true);
        button->setHasFocusOutline (true);
        button->setBounds (style.bounds);
        const int column = k % 6;
        button->setTopLeftPosition (x0 + kSlotX + kSlotPitch * column, y0 + (k < 6 ? kLowerRowY : kUpperRowY));
        button->addListener (this);
        button->SetDragListener (this);
        button->addMouseListener (this, true);
        button->modifiers = [this] { return m_modifiers(); };
        AddWidget (*this, *button, true);
        m_footswitches[(size_t) k] = std::move (button);
    }
}

void PbSwitchEditor::CreateLayoutButtons (const PAINTED_BUTTON_PROPERTIES& style)
{
    if (! style.valid)
        return;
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

FootswitchCtrl* PbSwitchEditor::FindFootswitch (int sw) const
{
    for (auto& f : m_footswitches)
        if (f != nullptr && f->GetSwitchIndex() == sw)
            return f.get();
    return nullptr;
}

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
    for (juce::Component* c : std::initializer_list<juce::Component*> { btnShowEditsHelp.get(), btnEZMode.get(), btnDevices.get(),
                                                                         btnCsMidi.get(), btnFSConfig.get(), btnShow3.get(),
                                                                         btnShow6.get(), btnShow12.get(), ddShowAs.get(),
                                                                         btnShowAsHelp.get(), btnFunctionLcd.get(),
                                                                         btnFunctionFuncs.get() })
        add (c);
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
    g.fillAll (juce::Colour (0xFF2A2A2A));
    // The fields are in editor coordinates; the editor stands at its design y.
    for (auto* field : { &m_layoutsField, &m_switchesField, &m_functionsField, &m_layoutNameField })
        DrawRectShape (g, *field);
}
