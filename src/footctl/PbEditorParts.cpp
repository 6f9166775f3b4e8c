/*
 * Builds, fills and reads the controls of a foot-switch editor, and sends their values to the
 * unit. Skin elements become swatches and drop-downs stored in structures the caller owns; the
 * fill functions then load the lists from the device's record tables for the current category,
 * function and values. ChosenValue and SetSubFunction read a user's choice in the form that Write
 * takes, while Request starts a read and marks its tracker pending. The functions keep no state of
 * their own between calls.
 */
#include "footctl/PbEditorParts.h"

#include "device/OstraDeviceManager.h"
#include "link/GenericRequest.h"
#include "panels/PanelControls.h"
#include "skin/SkinParsers.h"
#include "widgets/KorFxReadout.h"

namespace pbparts
{
namespace
{
constexpr int kCustomTextTyped = 10;
} // namespace

std::unique_ptr<ORNPaintedButton> CreatePaintedButton (SkinManager* skin, const juce::XmlElement* e, juce::Point<int> origin,
                                                       bool focusOutline)
{
    PAINTED_BUTTON_PROPERTIES p;
    ORNPaintedButton::ReadProperties (skin, e, &p);
    // An invalid skin description gives an empty pointer, so the caller must test the result
    // before adding it to a parent.
    if (! p.valid)
        return {};
    // The skin's bounds are relative to the editor's origin.
    p.bounds.translate (origin.x, origin.y);
    auto button = ORNPaintedButton::Create (p);
    button->setName (e->getStringAttribute ("name"));
    button->setWantsKeyboardFocus (true);
    button->setHasFocusOutline (focusOutline);
    return button;
}

std::unique_ptr<ORNPaintedButton> CreateColourSwatch (const PAINTED_BUTTON_PROPERTIES& style, const juce::XmlElement& e,
                                                      juce::Point<int> origin, juce::ChangeListener* listener)
{
    auto p = style;
    const auto at = ParseRectangle (e.getStringAttribute ("bounds"));
    // Only the position comes from the element; width and height stay those of the shared style.
    p.bounds.setPosition (origin.x + at.getX(), origin.y + at.getY());
    const auto fill = ColourFromSkinName (e.getStringAttribute ("fillColor"));
    // The fill is the same for the normal, over and pressed states, with gradients off, so the
    // swatch shows its plain colour whatever the mouse does.
    p.fillNormalColor1 = p.fillNormalColor2 = p.fillOverColor1 = p.fillOverColor2 = fill;
    p.fillDownColor1 = p.fillDownColor2 = fill;
    p.fillNormalGradient = p.fillOverGradient = p.fillDownGradient = false;
    p.overColoursGiven = true;
    auto swatch = ORNPaintedButton::Create (p);
    swatch->setName (e.getStringAttribute ("name"));
    swatch->setTooltip (e.getStringAttribute ("name"));
    swatch->setWantsKeyboardFocus (true);
    swatch->setHasFocusOutline (true);
    swatch->addChangeListener (listener);
    return swatch;
}

void CreateColourSwatches (const juce::XmlElement& section, const PAINTED_BUTTON_PROPERTIES& style, juce::Point<int> origin,
                           juce::ChangeListener* listener, SWATCHES& swatches, juce::Component& parent)
{
    size_t n = 0;
    for (auto* e : section.getChildWithTagNameIterator ("Widget-color"))
    {
        // Surplus elements are ignored once the array is full, and an invalid style creates
        // nothing.
        if (n >= swatches.size() || ! style.valid)
            break;
        auto swatch = CreateColourSwatch (style, *e, origin, listener);
        parent.addAndMakeVisible (*swatch);
        // Slots fill in document order, and ColourValue derives the colour number from that order,
        // so reordering the skin elements changes what a swatch stands for.
        swatches[n++] = std::move (swatch);
    }
}

int ColourValue (const juce::Button* button, const juce::Button* off, const juce::Button* byDefault, const SWATCHES& swatches)
{
    // Tested first because a null button would otherwise match a missing default button, a missing
    // off button or an empty swatch slot.
    if (button == nullptr)
        return -1;
    if (button == byDefault)
        return FS_COLOR_DEFAULT;
    if (button == off)
        return FS_COLOR_OFF;
    for (size_t i = 0; i < swatches.size(); ++i)
        if (button == swatches[i].get())
            return (int) i + 1;
    return -1;
}

void AddFunctionFocusOrder (juce::Array<juce::Component*>& order, const SWATCHES& swatches, juce::Component* off,
                            juce::Component* byDefault, const SIDE_BUTTONS& tapButtons, const FUNCTION_CONTROLS& tap,
                            const SIDE_BUTTONS& holdButtons, const FUNCTION_CONTROLS& hold, juce::Component* layoutLinks)
{
    // Missing controls are left out here, and NumberFocusOrder relies on that, as it uses each
    // pointer without a test.
    auto add = [&order] (juce::Component* c) {
        if (c != nullptr)
            order.add (c);
    };
    for (auto& s : swatches)
        add (s.get());
    add (off);
    add (byDefault);
    // The whole tap group comes before the hold group, with the same sequence inside both.
    for (bool isHold : { false, true })
    {
        const auto& buttons = isHold ? holdButtons : tapButtons;
        const auto& c = isHold ? hold : tap;
        add (buttons.copy);
        add (buttons.paste);
        add (buttons.clear);
        add (c.category.get());
        add (c.function.get());
        for (auto& v : c.values)
            add (v.get());
        add (buttons.perPresetEdit);
        add (c.display.get());
        add (c.custom.get());
    }
    add (layoutLinks);
}

void NumberFocusOrder (const juce::Array<juce::Component*>& order)
{
    // Starts at 1 because JUCE treats 0 as having no explicit order.
    int n = 1;
    for (auto* c : order)
        c->setExplicitFocusOrder (n++);
}

void CreateFunctionDropDowns (const juce::XmlElement& section, const DROPDOWN_PROPERTIES& style, juce::Point<int> origin,
                              juce::ChangeListener* listener, PbSwitchEditor::FUNCTION_CONTROLS& tap,
                              PbSwitchEditor::FUNCTION_CONTROLS& hold, juce::Component& parent)
{
    for (auto* e : section.getChildWithTagNameIterator ("Widget-dd"))
    {
        const auto name = e->getStringAttribute ("name");
        const auto at = ParseRectangle (e->getStringAttribute ("bounds"));
        auto dd = Z7DropDownCtrl::Create (style);
        dd->setTopLeftPosition (origin.x + at.getX(), origin.y + at.getY());
        // The caption is set only when it differs from the one the style already gave.
        if (const auto caption = e->getStringAttribute ("label"); caption != dd->GetParamName())
            dd->SetParamName (caption);
        dd->setName (name);
        dd->setHasFocusOutline (true);
        dd->addChangeListener (listener);

        const bool isHold = name.startsWith ("ddHold");
        if (! isHold && ! name.startsWith ("ddTap"))
            continue; // an unexpected name is dropped at once
        auto& controls = isHold ? hold : tap;
        // What remains after the prefix picks the slot: "ddHoldCategory" leaves "Category" and
        // goes to the hold controls.
        const auto part = name.fromFirstOccurrenceOf (isHold ? "ddHold" : "ddTap", false, false);
        std::unique_ptr<Z7DropDownCtrl>* slot = nullptr;
        bool visible = true;
        if (part == "Category")
            slot = &controls.category;
        else if (part == "Function")
            slot = &controls.function;
        else if (part == "Display")
            slot = &controls.display;
        else if (part == "Custom")
        {
            slot = &controls.custom;
            MakeCustomTextField (*dd);
        }
        else if (part.startsWith ("Value"))
        {
            const int k = part.getTrailingIntValue() - 1;
            // The number is rebuilt and compared so that only the exact spelling counts: "Value2"
            // goes to index 1, while "Value02" and a bare "Value" are dropped.
            if (juce::isPositiveAndBelow (k, kPbValueCount) && part == "Value" + juce::String (k + 1))
                slot = &controls.values[(size_t) k];
            // Value fields start hidden; ShowValueCaptions reveals those that have a caption for
            // the chosen function.
            visible = false;
        }
        if (slot == nullptr)
            continue;
        // The parent only displays the drop-down. Ownership passes to the slot below, and a later
        // element with the same name replaces the earlier one.
        parent.addChildComponent (*dd);
        dd->setVisible (visible);
        *slot = std::move (dd);
    }
}

void MakeCustomTextField (Z7DropDownCtrl& dd)
{
    dd.CancelEdit();
    // Switches ShowSelected and ChosenValue from the item list to the numeric fields.
    dd.m_numericMode = 1;
    dd.m_notifySynchronously = true;
    dd.m_disabledText = "  ";
    if (dd.m_valueLabel != nullptr)
    {
        // In JUCE's order these mean no editing on a single click, editing on a double click, and
        // typed text kept when focus is lost.
        dd.m_valueLabel->setEditable (false, true, false);
        SetLabelInputRestriction (dd.m_valueLabel.get(), kCustomTextTyped, READOUT_PROPERTIES::PrintableAscii());
    }
}

void ShowSelected (Z7DropDownCtrl* dd, int32_t value)
{
    if (dd == nullptr)
        return;
    if (dd->m_numericMode != 0)
    {
        // The number and its text are both stored, because ChosenValue later returns the number
        // while the display takes the text.
        dd->m_numericValue = value;
        dd->m_numericText = juce::String (value);
        dd->UpdateDisplayedText (dd->m_numericText);
    }
    else
        dd->SetSelectedId (value, false);
}

bool FillFunctionLists (OstraDeviceManager* manager, const FUNCTION_FIELD_STATES& states, FUNCTION_CONTROLS& controls,
                        std::optional<int> bankSize, const LIST_FILLERS& fill)
{
    const int c = states.category.current, f = states.function.current;
    // False means that nothing was filled: the category is out of range, or the manager or its
    // table is missing.
    if (! juce::isPositiveAndBelow (c, kPbCategoryCount) || manager == nullptr)
        return false;
    const auto* table = manager->GetRecordTable (c);
    if (table == nullptr)
        return false;
    fill.table (controls.function.get(), table->functionNames, (int) table->functionCount, 0, f);
    // With no valid function there are no parameters to list, so the function list alone is filled
    // and the call still counts as done.
    if (! juce::isPositiveAndBelow (f, (int) table->functionCount))
        return true;
    const auto& info = table->functions[f];
    fill.table (controls.display.get(), info.displayModes, (int) info.displayModeCount, 0, states.display.current);
    // Bounded by both the number of fields and the function's own parameters; value lists beyond
    // that are left untouched.
    for (int k = 0; k < kPbValueCount && k < info.paramCount; ++k)
    {
        auto* dd = controls.values[(size_t) k].get();
        const auto& range = info.params[k];
        const int current = states.values[(size_t) k].current;
        // Both ends are included, so a range from 1 to 8 has 8 names.
        const int names = range.maximum - range.minimum + 1;
        switch (GetPbValueListKind (c, f, k))
        {
            case PB_VALUES_PRESETS:
                fill.presets (dd, current);
                break;
            case PB_VALUES_BANK_POSITIONS:
            {
                // Up to the bank size, never more entries than the field names.
                const int count = bankSize.has_value() ? *bankSize - range.minimum + 1 : names;
                fill.table (dd, range.names, juce::jlimit (0, names, count), range.minimum, current);
                break;
            }
            default:
                fill.table (dd, range.names, names, range.minimum, current);
                break;
        }
        if (fill.valueFilled)
            fill.valueFilled (dd, current);
    }
    return true;
}

bool FillChannelLists (OstraDeviceManager* manager, const FUNCTION_FIELD_STATES& states, FUNCTION_CONTROLS& controls,
                       const LIST_FILLERS& fill)
{
    const int f = states.function.current;
    // The table is fixed to the effect category, and states.category is not consulted, so the
    // caller must know that this category is current.
    const auto* table = manager != nullptr ? manager->GetRecordTable (kPbEffectCategory) : nullptr;
    if (table == nullptr || ! juce::isPositiveAndBelow (f, (int) table->functionCount))
        return false;
    const auto& info = table->functions[f];
    // The channel count follows from the effect in value 0, which is why the loop starts at 1 and
    // leaves that list alone.
    const int channels = GetPbEffectChannelCount (states.values[0].current);
    for (int k = 1; k < kPbValueCount && k < info.paramCount; ++k)
    {
        int first = 0, count = 0;
        // Fields without a channel range keep the list they have.
        if (! GetPbChannelFieldRange (f, k, channels, first, count))
            continue;
        const auto& range = info.params[k];
        // The name table begins at the range's minimum, so the pointer moves on by the difference:
        // first 3 with minimum 1 skips two names. A null table must stay null and not be offset.
        const auto* names = range.names != nullptr ? range.names + (first - range.minimum) : nullptr;
        auto* dd = controls.values[(size_t) k].get();
        const int current = states.values[(size_t) k].current;
        fill.table (dd, names, count, first, current);
        if (fill.valueFilled)
            fill.valueFilled (dd, current);
    }
    return true;
}

void ShowValueCaptions (OstraDeviceManager* manager, const FUNCTION_FIELD_STATES& states, FUNCTION_CONTROLS& controls)
{
    for (int k = 0; k < kPbValueCount; ++k)
    {
        auto* dd = controls.values[(size_t) k].get();
        if (dd == nullptr)
            continue;
        // Declared inside the loop so that one field's caption cannot carry over to the next.
        juce::String caption;
        if (manager != nullptr)
            manager->GetLabelText (states.category.current, states.function.current, k, caption);
        // An empty caption hides the field, so without a manager the value fields all disappear. A
        // hidden field keeps its former caption until it gets a new one.
        dd->setVisible (caption.isNotEmpty());
        if (caption.isNotEmpty() && caption != dd->GetParamName())
            dd->SetParamName (caption);
    }
}

void ShowDisplayChoice (FUNCTION_CONTROLS& controls, int32_t display)
{
    auto* dd = controls.display.get();
    // Must come first, because the text tested below is read from the item this call selects.
    ShowSelected (dd, display);
    auto* custom = controls.custom.get();
    if (custom == nullptr)
        return;
    juce::String shown;
    if (dd != nullptr)
        if (auto* item = dd->m_items[dd->m_selectedIndex])
            shown = item->text;
    // The decision rests on the item's text, not its id, so the custom field is enabled only while
    // the display list shows kCustomOption. Otherwise the tooltip explains the disabled field.
    const bool on = shown == kCustomOption;
    custom->setEnabled (on);
    custom->setTooltip (on ? juce::String() : juce::String (kCustomTooltip));
}

int ChosenValue (const Z7DropDownCtrl& dd)
{
    if (dd.m_numericMode != 0)
        return dd.m_numericValue;
    // Reads the chosen index, not the selected one that ShowDisplayChoice uses. With no such item
    // the result is 0, which a caller cannot tell from an item whose id is 0.
    if (const auto* chosen = dd.m_items[dd.m_chosenIndex])
        return chosen->id;
    return 0;
}

int SetSubFunction (const Z7DropDownCtrl& dd)
{
    // Zero is a valid message code; only a negative one falls back to the plain set.
    return dd.m_messageCode >= 0 ? dd.m_messageCode : GENERIC_SET_PARAM;
}

void Request (Z7ComponentComm& comm, REFRESH_TRACKER& state, uint16_t effectId, int paramId, bool withText)
{
    if (withText)
        comm.RequestParamValue (effectId, (uint16_t) paramId);
    else
        comm.RequestParamIndex (effectId, (uint16_t) paramId);
    // Marks the value as awaited, with the time taken from the same comm object that sent the
    // request.
    state.pending = true;
    state.requestTime = comm.Now();
}

void Write (Z7ComponentComm& comm, uint16_t effectId, int paramId, float value, bool coalesce, int subFunction)
{
    PARAM_SET write;
    write.effectId = effectId;
    // The wire structure holds 16 bits, so a larger id would be cut.
    write.paramId = (uint16_t) paramId;
    write.subFunction = subFunction;
    write.value = value;
    comm.SetParameter (write, coalesce, nullptr);
}

bool SendGesture (Z7ComponentComm& comm, const ORNEffectParam& control, int reason)
{
    PARAM_SET write;
    write.effectId = control.m_effectId;
    write.paramId = control.m_paramId;
    write.value = 0.0f;
    // StepSubFunction gives 0 for a reason that is not a step. Steps may be coalesced, whereas the
    // double click below goes out on its own.
    if (const int step = panelcontrols::StepSubFunction (reason); step != 0)
    {
        write.subFunction = step;
        comm.SetParameter (write, true, nullptr);
        return true;
    }
    if (reason != kNotifyDoubleClick)
        return false;
    write.subFunction = GENERIC_SET_PARAM_DOUBLE_CLICK;
    comm.SetParameter (write, false, nullptr);
    return true;
}

void SelectSwitchSoon (juce::Button* button)
{
    if (button == nullptr)
        return;
    // The selection happens after the current event has finished. The button may be deleted or
    // disabled by then, so the message holds a SafePointer and checks both when it runs.
    juce::MessageManager::callAsync ([target = juce::Component::SafePointer<juce::Button> (button)] {
        if (target == nullptr || ! target->isEnabled())
            return;
        // Setting a toggle to the state it already has notifies nobody. Turning it off silently
        // first makes the second call a real change, so listeners are told even if the switch was
        // already selected.
        target->setToggleState (false, juce::dontSendNotification);
        target->setToggleState (true, juce::sendNotificationSync);
    });
}
} // namespace pbparts
