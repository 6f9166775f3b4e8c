#include "footctl/PPSwitchEditor.h"

#include "controls/OstraControlManager.h"
#include "footctl/PbEditorParts.h"
#include "footctl/PbSkinRows.h"
#include "controls/picker/PickerWindow.h"
#include "device/OstraDeviceManager.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

// The editor's construction: both pages from the skin's "PPSwitchEditor" and
// "PerPresetFootSwitch" sections, wired to the editor and placed at design size.

namespace
{
constexpr int kDesignX = 0, kDesignY = 147, kDesignWidth = 1280, kDesignHeight = 789;
constexpr int kSwitchPitchX = 209, kSwitchInsetX = 8, kSwitchColumns = 6;
constexpr int kSwitchRowY[] = { 8, 87, 166, 245 };

const char* const kOverrideNames[kPbPresetSwitchCount + 1] = {
    "None",   "PP# 1",  "PP# 2",  "PP# 3",  "PP# 4",  "PP# 5",  "PP# 6",  "PP# 7",  "PP# 8",
    "PP# 9",  "PP# 10", "PP# 11", "PP# 12", "PP# 13", "PP# 14", "PP# 15", "PP# 16", "PP# 17",
    "PP# 18", "PP# 19", "PP# 20", "PP# 21", "PP# 22", "PP# 23", "PP# 24",
};

juce::Point<int> RoundedOrigin (const RECT_SHAPE& shape, int containerY)
{
    return { juce::roundToInt (shape.bounds.getX()), juce::roundToInt (shape.bounds.getY()) - containerY };
}

/** "offset" and "y" of the first element with the tag: the first row's place and the row pitch. */
void ReadRowStep (const juce::XmlElement& section, const char* tag, juce::Point<int>& offset, double& pitch)
{
    offset = {};
    pitch = 0.0;
    if (auto* e = section.getChildByName (tag))
    {
        const auto parts = juce::StringArray::fromTokens (e->getStringAttribute ("offset"), ",", "");
        if (parts.size() >= 2)
            offset = { parts[0].trim().getIntValue(), parts[1].trim().getIntValue() };
        pitch = e->getDoubleAttribute ("y");
    }
}
} // namespace

PPSwitchEditor::PPSwitchEditor (const PANEL_SERVICES& services) : Z7ComponentComm (services.comm), m_services (services)
{
    wakeOnRequest = &m_tickWake;
    m_scaleFactor = 1.0;
    for (int16_t id : { (int16_t) kPbGlobalEffectId, (int16_t) kFootControllerEffectId, (int16_t) kPresetPbEffectId })
        watchCounter.Add (id);

    parentOverrides = std::make_unique<juce::Component> ("parentOverrides");
    parentDefinitions = std::make_unique<juce::Component> ("parentDefinitions");
    addChildComponent (*parentOverrides);
    addChildComponent (*parentDefinitions);

    m_designBounds = {};
    setBounds (kDesignX, kDesignY, kDesignWidth, kDesignHeight);
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);

    InitializeSkinComponents();
    ApplyFocusOrder();

    for (int t = 0; t < (int) m_tabs.size(); ++t)
        if (auto* tab = m_tabs[(size_t) t].get())
        {
            tab->m_selected = t == PAGE_DEFINITIONS;
            tab->UpdateStateColours();
        }
    if (auto* tab = m_tabs[PAGE_DEFINITIONS].get())
    {
        m_tabStroke.bounds.setX ((float) tab->getX());
        m_tabFill.bounds.setX ((float) tab->getX() + 1.0f);
    }
    parentDefinitions->setVisible (true);
    parentOverrides->setVisible (false);
    m_page = PAGE_DEFINITIONS;
    m_pageChanged = true;
    repaint();

    pbparts::SelectSwitchSoon (m_footswitches[0].get());
}

PPSwitchEditor::~PPSwitchEditor()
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
using SkinRow = pbparts::SKIN_ROW<PPSwitchEditor>;
using pbparts::kFitText;

/** The definitions page's function area, placed from its field's corner. */
const SkinRow kFunctionsRows[] = {
    { "labelTitle", &PPSwitchEditor::labelTitle, kFitText },
    { "labelColor", &PPSwitchEditor::labelColor, kFitText },
    { "labelTap", &PPSwitchEditor::labelTap, kFitText },
    { "labelHold", &PPSwitchEditor::labelHold, kFitText },
    { "labelLayoutLinks", &PPSwitchEditor::labelLayoutLinks, kFitText },
    { "labelLayoutLinksHelp", &PPSwitchEditor::labelLayoutLinksHelp },
    { "labelHelp", &PPSwitchEditor::labelHelp },
    { "btnTapClear", &PPSwitchEditor::btnTapClear },
    { "btnTapCopy", &PPSwitchEditor::btnTapCopy },
    { "btnTapPaste", &PPSwitchEditor::btnTapPaste },
    { "btnHoldClear", &PPSwitchEditor::btnHoldClear },
    { "btnHoldCopy", &PPSwitchEditor::btnHoldCopy },
    { "btnHoldPaste", &PPSwitchEditor::btnHoldPaste },
    { "btnLayoutLinks", &PPSwitchEditor::btnLayoutLinks },
    { "btnColorOff", &PPSwitchEditor::btnColorOff },
    { "btnColorDefault", &PPSwitchEditor::btnColorDefault },
};

WIDGET_PROPERTIES ReadLabel (SkinManager* skin, const juce::XmlElement& e)
{
    WIDGET_PROPERTIES p;
    ORNLabelComponent::ReadProperties (skin, &e, &p);
    return p;
}

void Place (juce::Component& parent, juce::Component& widget, bool visible)
{
    parent.addChildComponent (widget);
    widget.setVisible (visible);
}
} // namespace

void PPSwitchEditor::InitializeSkinComponents()
{
    auto* skin = m_services.skin;
    if (skin == nullptr || parentOverrides == nullptr || parentDefinitions == nullptr || skin->GetSkinRoot() == nullptr)
        return;
    auto* root = skin->GetSkinRoot();

    if (auto* section = root->getChildByName ("PPSwitchEditor"))
    {
        CreatePageWidgets (*section);
        // The Overrides page, in document order: a row kind needs the headers made before it.
        for (auto* e : section->getChildWithTagNameIterator ("Widget-Overrides"))
            CreateOverridesWidget (*section, *e);
        ReadSwitchesField (*section);
        for (auto* e : section->getChildWithTagNameIterator ("Widget-Functions"))
            CreateFunctionsWidget (*section, *e);
        for (auto* e : section->getChildWithTagNameIterator ("Widget-ring"))
            m_ringImageNames.add (e->getStringAttribute ("image"));
    }

    if (auto* footElement = root->getChildByName ("PerPresetFootSwitch"))
        CreateFootswitches (*footElement);
}

void PPSwitchEditor::CreatePageWidgets (const juce::XmlElement& section)
{
    // Tabs, their highlight and the two page containers.
    int tabs = 0;
    for (auto* e : section.getChildWithTagNameIterator ("Widget-Page"))
    {
        const auto name = e->getStringAttribute ("name");
        if (name == "button")
        {
            if (tabs >= (int) m_tabs.size())
                continue;
            auto tab = ORNLabelComponent::Create (ReadLabel (m_services.skin, *e));
            tab->setName (tabs == 0 ? "tabOverrides" : "tabDefinitions");
            tab->m_notifyListeners = true;
            tab->m_notifySynchronously = false;
            tab->addChangeListener (this);
            Place (*this, *tab, true);
            m_tabs[(size_t) tabs++] = std::move (tab);
        }
        else if (name == "background_page_stroke")
            ReadRectShapeProperties (e, &m_tabStroke);
        else if (name == "background_page_fill")
            ReadRectShapeProperties (e, &m_tabFill);
        else if (name == "parentOverrides" || name == "parentDefinitions")
        {
            const auto at = ParseRectangle (e->getStringAttribute ("bounds"));
            auto& container = name == "parentOverrides" ? parentOverrides : parentDefinitions;
            container->setBounds (at.getX(), at.getY(), getWidth(), getHeight() - at.getY());
        }
    }
}

void PPSwitchEditor::CreateOverridesWidget (const juce::XmlElement& section, const juce::XmlElement& e)
{
    const auto name = e.getStringAttribute ("name");
    if (name == "background_field_stroke")
    {
        ReadRectShapeProperties (&e, &m_overridesStroke);
        m_overridesOrigin = RoundedOrigin (m_overridesStroke, parentOverrides->getY());
    }
    else if (name == "background_field_fill")
        ReadRectShapeProperties (&e, &m_overridesFill);
    else if (name == "labelLayoutHeader")
        CreateLayoutHeaders (section, e);
    else if (name == "labelLayoutNumber" || name == "labelLayoutType" || name == "ddLayoutPp"
             || name == "labelLayoutPpEdit")
        CreateOverrideCells (section, e, name);
    else if (name == "btnCopyAll" || name == "btnPasteAll" || name == "btnClearAll")
    {
        auto& slot = name == "btnCopyAll" ? btnCopyAll : name == "btnPasteAll" ? btnPasteAll : btnClearAll;
        slot = pbparts::CreatePaintedButton (m_services.skin, &e, {}, false);
        if (slot != nullptr)
        {
            Place (*parentOverrides, *slot, true);
            slot->addListener (this);
        }
    }
}

void PPSwitchEditor::CreateLayoutHeaders (const juce::XmlElement& section, const juce::XmlElement& e)
{
    const auto style = ReadLabel (m_services.skin, e);
    int n = 0;
    for (auto* h : section.getChildWithTagNameIterator ("Widget-Overrides-Header"))
    {
        if (n >= kPbLayoutCount)
            break;
        const auto at = ParseRectangle (h->getStringAttribute ("bounds"));
        auto p = style;
        p.bounds.setPosition (m_overridesOrigin.x + at.getX(), m_overridesOrigin.y + at.getY());
        auto header = ORNLabelComponent::Create (p);
        header->setName ("labelLayoutHeader");
        header->setText (juce::String::formatted ("LAYOUT %d", n + 1), juce::dontSendNotification);
        Place (*parentOverrides, *header, true);
        m_layoutHeaders[(size_t) n++] = std::move (header);
    }
}

void PPSwitchEditor::CreateOverrideCells (const juce::XmlElement& section, const juce::XmlElement& e,
                                          const juce::String& name)
{
    const char* tag = name == "labelLayoutNumber" ? "Widget-Overrides-Number"
                      : name == "labelLayoutType" ? "Widget-Overrides-Type"
                      : name == "ddLayoutPp"      ? "Widget-Overrides-PP"
                                                  : "Widget-Overrides-PP-Raze";
    juce::Point<int> offset;
    double pitch = 0.0;
    ReadRowStep (section, tag, offset, pitch);
    WIDGET_PROPERTIES labelStyle;
    DROPDOWN_PROPERTIES dropStyle;
    const bool dropDown = name == "ddLayoutPp";
    if (dropDown)
        DropDownCtrl::ReadProperties (m_services.skin, &e, &dropStyle);
    else
        labelStyle = ReadLabel (m_services.skin, e);

    OVERRIDE_CHOICES choices;
    // A layout without a header continues where the previous one's rows ended.
    double x = 0.0, y = 0.0;
    for (int L = 0; L < kPbLayoutCount; ++L)
    {
        if (auto* header = m_layoutHeaders[(size_t) L].get())
        {
            x = header->getX() + offset.x;
            y = header->getY() + offset.y;
        }
        for (int S = 0; S < kPbLayoutSwitchCount; ++S, y += pitch)
        {
            const juce::Point<int> at (juce::roundToInt (x), juce::roundToInt (y));
            if (dropDown)
                CreateOverrideDropDown (dropStyle, at, L, S, choices);
            else
                CreateOverrideLabel (labelStyle, name, at, L, S);
        }
    }
}

void PPSwitchEditor::CreateOverrideDropDown (const DROPDOWN_PROPERTIES& style, juce::Point<int> at, int L, int S,
                                             OVERRIDE_CHOICES& choices)
{
    auto dd = Z7DropDownCtrl::Create (style);
    dd->setTopLeftPosition (at);
    dd->setName ("ddLayoutPp");
    dd->m_effectId = kPresetPbEffectId;
    dd->m_paramId = (uint16_t) (PP_PARAM_OVERRIDE + kPbLayoutSwitchCount * L + S);
    dd->addChangeListener (this);
    Place (*parentOverrides, *dd, true);
    if (choices.items.isEmpty())
    {
        FillDropDownFromTable (dd.get(), kOverrideNames, kPbPresetSwitchCount + 1, -1, -1);
        for (auto* item : dd->m_items)
            choices.items.add (item);
        choices.tooltip = dd->getTooltip();
    }
    else
    {
        // The same 25 choices: copied from the first, not built again.
        dd->SetPickerItemList (nullptr, choices.items, -1);
        dd->setTooltip (choices.tooltip);
    }
    m_overrideDropDowns[(size_t) L][(size_t) S] = std::move (dd);
}

void PPSwitchEditor::CreateOverrideLabel (const WIDGET_PROPERTIES& style, const juce::String& name, juce::Point<int> at,
                                          int L, int S)
{
    auto p = style;
    p.bounds.setPosition (at);
    auto label = ORNLabelComponent::Create (p);
    label->setName (name);
    auto& cells = name == "labelLayoutNumber" ? m_numberLabels
                  : name == "labelLayoutType" ? m_typeLabels
                                              : m_editLabels;
    bool visible = true;
    if (name == "labelLayoutNumber")
        label->setText (juce::String (S + 1), juce::dontSendNotification);
    else if (name == "labelLayoutType")
        label->setText ({}, juce::dontSendNotification);
    else
    {
        label->m_notifyListeners = true;
        label->addChangeListener (this);
        visible = false;
    }
    Place (*parentOverrides, *label, visible);
    cells[(size_t) L][(size_t) S] = std::move (label);
}

void PPSwitchEditor::ReadSwitchesField (const juce::XmlElement& section)
{
    const int dy = parentDefinitions->getY();
    for (auto* e : section.getChildWithTagNameIterator ("Widget-Switches"))
    {
        const auto name = e->getStringAttribute ("name");
        if (name == "background_field_stroke")
        {
            ReadRectShapeProperties (e, &m_switchesStroke);
            m_switchArea = m_switchesStroke.bounds.toNearestInt().translated (0, -dy);
        }
        else if (name == "background_field_fill")
            ReadRectShapeProperties (e, &m_switchesFill);
    }
}

void PPSwitchEditor::CreateFunctionsWidget (const juce::XmlElement& section, const juce::XmlElement& e)
{
    auto* skin = m_services.skin;
    const auto origin = m_functionsOrigin;
    if (pbparts::AddSkinRow (*this, kFunctionsRows, { skin, parentDefinitions.get(), origin, this, this }, e))
        return;
    const auto name = e.getStringAttribute ("name");
    if (name == "fieldBackground")
    {
        ReadRectShapeProperties (&e, &m_functionsField);
        m_functionsOrigin = RoundedOrigin (m_functionsField, parentDefinitions->getY());
    }
    else if (name == "color_btn_props")
    {
        PAINTED_BUTTON_PROPERTIES p;
        ORNPaintedButton::ReadProperties (skin, &e, &p);
        CreateColourButtons (section, p);
    }
    else if (name == "color-selection")
    {
        m_selectionImage = e.getStringAttribute ("image");
        m_selectionPlacement = ParseRectangleFloat (e.getStringAttribute ("placement"));
    }
    else if (name == "dropdown_props")
    {
        DROPDOWN_PROPERTIES style;
        DropDownCtrl::ReadProperties (skin, &e, &style);
        pbparts::CreateFunctionDropDowns (section, style, origin, this, m_tapControls, m_holdControls,
                                          *parentDefinitions);
    }
}

void PPSwitchEditor::CreateFootswitches (const juce::XmlElement& footElement)
{
    PP_FOOTSWITCH_PROPERTIES style;
    style.Read (m_services.skin, footElement);
    for (int i = 0; i < kPbPresetSwitchCount; ++i)
    {
        const int row = i / kSwitchColumns, column = i % kSwitchColumns;
        auto button = std::make_unique<PPFootSwitchCtrl>();
        button->SetProperties (style);
        button->SetSwitchIndex ((uint16_t) i);
        button->setClickingTogglesState (true);
        button->setRadioGroupId (kFootswitchRadioGroup);
        button->setTriggeredOnMouseDown (true);
        button->setHasFocusOutline (true);
        button->setBounds (style.bounds);
        button->setTopLeftPosition (m_switchArea.getX() + kSwitchInsetX + kSwitchPitchX * column,
                                    m_switchArea.getY() + kSwitchRowY[row]);
        button->addListener (this);
        button->addMouseListener (this, true);
        Place (*parentDefinitions, *button, true);
        m_footswitches[(size_t) i] = std::move (button);
    }
}

void PPSwitchEditor::CreateColourButtons (const juce::XmlElement& section, const PAINTED_BUTTON_PROPERTIES& style)
{
    pbparts::CreateColourSwatches (section, style, m_functionsOrigin, this, m_swatches, *parentDefinitions);
}

void PPSwitchEditor::FillDropDownFromParam (Z7DropDownCtrl* dd, uint16_t paramId)
{
    if (dd == nullptr || m_services.controlManager == nullptr)
        return;
    juce::StringArray names, texts;
    juce::Array<int32_t> ids;
    juce::Array<bool> flags;
    m_services.controlManager->GetParameterValueList (kPresetPbEffectId, paramId, names, texts, ids, flags);
    if (dd->m_pickerOpen)
    {
        dd->ClosePicker();
        dd->grabKeyboardFocus();
    }
    dd->m_picker = nullptr;
    dd->SetItems (names, texts, ids, flags, -1);
}

//==============================================================================
int PPSwitchEditor::GetColourValue (const juce::Button* button) const
{
    return pbparts::ColourValue (button, btnColorOff.get(), btnColorDefault.get(), m_swatches);
}

juce::Array<juce::Component*> PPSwitchEditor::GetFocusOrder() const
{
    juce::Array<juce::Component*> order;
    for (auto& f : m_footswitches)
        if (f != nullptr)
            order.add (f.get());
    pbparts::AddFunctionFocusOrder (order, m_swatches, btnColorOff.get(), btnColorDefault.get(),
                                    { btnTapCopy.get(), btnTapPaste.get(), btnTapClear.get() }, m_tapControls,
                                    { btnHoldCopy.get(), btnHoldPaste.get(), btnHoldClear.get() }, m_holdControls,
                                    btnLayoutLinks.get());
    return order;
}

void PPSwitchEditor::ApplyFocusOrder()
{
    pbparts::NumberFocusOrder (GetFocusOrder());
}

void PPSwitchEditor::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
}

void PPSwitchEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF2A2A2A));
    if (m_page == PAGE_OVERRIDES)
        for (auto* shape : { &m_overridesStroke, &m_tabStroke, &m_overridesFill, &m_tabFill })
            DrawRectShape (g, *shape);
    else if (m_page == PAGE_DEFINITIONS)
        for (auto* shape : { &m_switchesStroke, &m_tabStroke, &m_switchesFill, &m_tabFill, &m_functionsField })
            DrawRectShape (g, *shape);
}
