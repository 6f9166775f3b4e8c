/*
 * Runs an overlay that edits the layout and view links of one foot switch. The constructor builds
 * the drop-downs from the skin once and leaves the dialog hidden; ShowForSwitch then gives them
 * the effect and parameter ids of the chosen switch and shows it. From then on RefreshValues
 * requests the values of the bound drop-downs, and OnParamIndex puts each reply into the drop-down
 * with the same ids. That id pair is the state these methods share: parameter id 0xFFFF marks a
 * drop-down without a binding, which polling and replies both skip.
 */
#include "footctl/PbLayoutLinksDlg.h"

#include "device/OstraDeviceManager.h"
#include "panels/PanelControls.h"
#include "skin/OrnUtilities.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

namespace
{
constexpr const char* kSection = "PbLayoutLinksDlg";
constexpr const char* kMenuTip = "Click to show menu.";

/** "ddTapLayout3" with prefix "ddTapLayout" gives slot 2; -1 for another name. */
int SlotOf (const juce::String& name, const juce::String& prefix)
{
    if (! name.startsWith (prefix))
        return -1;
    // getIntValue reads leading digits and ignores what follows, so the number is turned back into
    // text and compared: "3x" and "03" both read as 3 but are refused. A 5 fails the range check,
    // as kDevices is 4.
    const int n = name.substring (prefix.length()).getIntValue();
    return n >= 1 && n <= PbLayoutLinksDlg::kDevices && name.substring (prefix.length()) == juce::String (n) ? n - 1 : -1;
}
} // namespace

PbLayoutLinksDlg::PbLayoutLinksDlg (const PANEL_SERVICES& services) : PbOverlayDialog (services.comm), m_services (services)
{
    m_scaleFactor = 1.0;
    setName (kSection);
    // The bounds are set before they are copied, so m_designBounds holds the unscaled size that
    // goes with the scale factor 1.0.
    setBounds (0, 0, PbDialogFrame::kDesignWidth, PbDialogFrame::kDesignHeight);
    m_designBounds = getBounds();
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    // Building comes before ApplyFocusOrder, which numbers just the drop-downs that exist by then.
    InitializeSkinComponents();
    ApplyFocusOrder();
    setVisible (false);
}

PbLayoutLinksDlg::~PbLayoutLinksDlg() = default;

// Without a skin or its section nothing is built and the slots stay null, which is why the other
// methods test a drop-down before using it. A slot also stays null when the skin names no element
// for it.
void PbLayoutLinksDlg::InitializeSkinComponents()
{
    auto* skin = m_services.skin;
    auto* section = skin != nullptr ? skin->FindSection (kSection) : nullptr;
    if (section == nullptr)
        return;
    // The frame is built first because its content area supplies the origin: label and drop-down
    // positions in the skin are relative to it.
    m_frame.Build (skin, *section, *this, this);
    const auto origin = m_frame.content.getPosition();

    // Both styles are collected in a full pass over the "Widget" elements before any drop-down is
    // made, so the order of the two kinds of element in the skin does not matter.
    DROPDOWN_PROPERTIES layoutStyle, viewStyle;
    for (auto* e : section->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = e->getStringAttribute ("name");
        std::unique_ptr<ORNLabelComponent>* slot = name == "labelDescription" ? &labelDescription
                                                 : name == "labelTap"         ? &labelTap
                                                 : name == "labelHold"        ? &labelHold
                                                 : name == "labelTapView"     ? &labelTapView
                                                 : name == "labelHoldView"    ? &labelHoldView
                                                                              : nullptr;
        if (slot != nullptr)
        {
            WIDGET_PROPERTIES p;
            ORNLabelComponent::ReadProperties (skin, e, &p);
            p.bounds.translate (origin.x, origin.y);
            *slot = ORNLabelComponent::Create (p);
            (*slot)->setName (name);
            (*slot)->setWantsKeyboardFocus (false);
            addAndMakeVisible (**slot);
        }
        else if (name == "dd_props_layout")
            DropDownCtrl::ReadProperties (skin, e, &layoutStyle);
        else if (name == "dd_props_view")
            DropDownCtrl::ReadProperties (skin, e, &viewStyle);
    }

    auto build = [this, section, origin] (const char* tag, const DROPDOWN_PROPERTIES& style, const char* tapPrefix,
                                          const char* holdPrefix, auto& tapSlots, auto& holdSlots) {
        for (auto* e : section->getChildWithTagNameIterator (tag))
        {
            const auto name = e->getStringAttribute ("name");
            // The two prefixes differ, so at most one of the results is 0 or more; that one later
            // picks the array the drop-down goes into. Elements with other names are skipped.
            const int tap = SlotOf (name, tapPrefix), hold = SlotOf (name, holdPrefix);
            if (tap < 0 && hold < 0)
                continue;
            auto dd = Z7DropDownCtrl::Create (style);
            // Just the corner of the element's bounds is used; the size comes from the shared
            // style.
            const auto at = ParseRectangle (e->getStringAttribute ("bounds"));
            dd->setTopLeftPosition (origin.x + at.getX(), origin.y + at.getY());
            dd->SetParamName (e->getStringAttribute ("label"));
            dd->setName (name);
            dd->setHasFocusOutline (true);
            dd->addChangeListener (this);
            addAndMakeVisible (*dd);
            (tap >= 0 ? tapSlots[(size_t) tap] : holdSlots[(size_t) hold]) = std::move (dd);
        }
    };
    build ("Widget-layout", layoutStyle, "ddTapLayout", "ddHoldLayout", ddTapLayout, ddHoldLayout);
    build ("Widget-view", viewStyle, "ddTapView", "ddHoldView", ddTapView, ddHoldView);

    // Layout ids run from 0 to 9, and the text list starts with "--" so that position and id
    // agree: id 0 shows "--", id 3 "Layout 3". View ids run from 1 to 4 and have no such entry.
    juce::StringArray layoutNames, layoutTexts { "--" }, viewNames, viewTexts;
    juce::Array<int32_t> layoutIds, viewIds;
    FillNumberList (1, kLayoutChoices, {}, {}, layoutNames);
    for (int id = 0; id < kLayoutChoices; ++id)
    {
        layoutIds.add (id);
        if (id > 0)
            layoutTexts.add ("Layout " + juce::String (id));
    }
    FillNumberList (1, kViewChoices, {}, {}, viewNames);
    for (int id = 1; id <= kViewChoices; ++id)
    {
        viewIds.add (id);
        viewTexts.add (juce::String::formatted ("View %d", id));
    }
    for (auto* dd : AllDropDowns())
        if (dd != nullptr)
        {
            const bool view = dd->getName().contains ("View");
            dd->SetPickerItems (nullptr, view ? viewNames : layoutNames, view ? viewTexts : layoutTexts, view ? viewIds : layoutIds,
                                {}, 0);
            dd->setTooltip (kMenuTip);
        }
}

// Gives the slots group by group, null entries included, so callers must test each pointer. The
// dialog keeps ownership.
juce::Array<Z7DropDownCtrl*> PbLayoutLinksDlg::AllDropDowns() const
{
    juce::Array<Z7DropDownCtrl*> all;
    for (auto* group : { &ddTapLayout, &ddHoldLayout, &ddTapView, &ddHoldView })
        for (auto& dd : *group)
            all.add (dd.get());
    return all;
}

void PbLayoutLinksDlg::ApplyFocusOrder()
{
    // Numbers start at 1 because JUCE takes 0 as no explicit order. The order is all tap pairs,
    // then all hold pairs, layout before view; with every slot filled, the first hold layout gets
    // 9. Empty slots use up no number.
    int order = 1;
    for (bool hold : { false, true })
        for (int n = 0; n < kDevices; ++n)
            for (auto* dd : { (hold ? ddHoldLayout : ddTapLayout)[(size_t) n].get(), (hold ? ddHoldView : ddTapView)[(size_t) n].get() })
                if (dd != nullptr)
                    dd->setExplicitFocusOrder (order++);
}

void PbLayoutLinksDlg::ShowForSwitch (uint8_t modelByte, int layout, int sw)
{
    codec.m_modelId = modelByte;
    // Back to its starting value, so the first poll for this switch is not timed from the last
    // poll for the previous one.
    m_lastRefresh = 0;
    juce::String message;
    const bool viewLinks = deviceManager != nullptr && deviceManager->CheckLayoutViewLinks (message);

    PB_FUNCTION_MAP tap, hold;
    const bool perPreset = layout < 0;
    // Both functions of the switch must map; if either lookup fails, every drop-down below ends up
    // unbound and disabled.
    const bool mapped = perPreset ? GetPresetSwitchMap (sw, false, tap) && GetPresetSwitchMap (sw, true, hold)
                                  : GetLayoutSwitchMap (layout, sw, false, tap) && GetLayoutSwitchMap (layout, sw, true, hold);
    auto bind = [] (Z7DropDownCtrl* dd, uint16_t effectId, int32_t paramId) {
        if (dd == nullptr)
            return;
        // A negative id means no binding. It becomes effect 0 with parameter 0xFFFF, the mark that
        // RefreshValues and OnParamIndex test.
        dd->m_effectId = paramId >= 0 ? effectId : 0;
        dd->m_paramId = paramId >= 0 ? (uint16_t) paramId : 0xFFFF;
        // A request still outstanding for the previous switch must not hold back the first request
        // for the new one.
        dd->m_valueRefresh.pending = false;
    };
    for (int n = 0; n < kDevices; ++n)
    {
        // The unit has no ids of a fourth device: its drop-downs stay unbound and disabled.
        const bool linked = mapped && n < kPbLinkCount;
        for (auto* dd : { ddTapLayout[(size_t) n].get(), ddHoldLayout[(size_t) n].get() })
            if (dd != nullptr)
                dd->setEnabled (linked);
        // The link arrays are indexed only when `linked` holds, which keeps n below kPbLinkCount.
        bind (ddTapLayout[(size_t) n].get(), tap.effectId, linked ? tap.layoutLinks[n] : -1);
        bind (ddHoldLayout[(size_t) n].get(), hold.effectId, linked ? hold.layoutLinks[n] : -1);
        for (auto [dd, id] : { std::make_pair (ddTapView[(size_t) n].get(), linked ? tap.viewLinks[n] : -1),
                               std::make_pair (ddHoldView[(size_t) n].get(), linked ? hold.viewLinks[n] : -1) })
        {
            if (dd == nullptr)
                continue;
            if (viewLinks && linked)
            {
                bind (dd, tap.effectId, id);
                dd->setEnabled (true);
                dd->setTooltip (kMenuTip);
            }
            else
            {
                // The tooltip carries the text from CheckLayoutViewLinks, and "--" replaces a
                // value left over from an earlier switch.
                dd->setTooltip (message);
                dd->UpdateDisplayedText ("--");
                bind (dd, 0, -1);
                dd->setEnabled (false);
            }
        }
    }

    // Layout and switch are counted from 0 but shown from 1: layout 0, switch 4 reads "Layout 1
    // Switch 5".
    if (auto* title = m_frame.labelTitle.get())
        title->setText (perPreset ? juce::String::formatted ("Layout Links : Per-Preset Switch %d", sw + 1)
                                  : juce::String::formatted ("Layout Links : Layout %d Switch %d", layout + 1, sw + 1),
                        juce::dontSendNotification);
    // The dialog is shown before the focus is taken, since JUCE gives keyboard focus only to a
    // component that is showing.
    setVisible (true);
    toFront (false);
    if (auto* first = ddTapLayout[0].get())
        first->grabKeyboardFocus();
}

void PbLayoutLinksDlg::SendControlValue (ORNEffectParam& control)
{
    SetParameter (panelcontrols::ValueWrite (control, false), true, nullptr);
}

void PbLayoutLinksDlg::SendControlValueAsInt (ORNEffectParam& control)
{
    panelcontrols::SendTypedValue (*this, control);
}

void PbLayoutLinksDlg::RefreshValues (juce::uint32 now)
{
    if (! isVisible() || ! PbDialogFrame::RefreshDue (configuration, now, m_lastRefresh))
        return;
    for (auto* dd : AllDropDowns())
    {
        if (dd == nullptr || dd->m_paramId == 0xFFFF || ! panelcontrols::RequestDue (dd->m_valueRefresh, now))
            continue;
        RequestParamIndex (dd->m_effectId, dd->m_paramId);
        dd->m_valueRefresh.pending = true;
        dd->m_valueRefresh.requestTime = now;
    }
    m_lastRefresh = now;
}

void PbLayoutLinksDlg::OnParamIndex (const PARAM_VALUE& reply)
{
    // Unbound drop-downs are ruled out first, so a reply cannot match them by their 0xFFFF mark. A
    // late reply for an earlier switch finds no drop-down unless its ids are bound again.
    for (auto* dd : AllDropDowns())
        if (dd != nullptr && dd->m_paramId != 0xFFFF && dd->m_paramId == reply.paramId && dd->m_effectId == reply.effectId)
        {
            dd->m_valueRefresh.pending = false;
            dd->SetSelectedId (SignExtend16 ((uint32_t) reply.valueIndex), false);
            return;
        }
}

