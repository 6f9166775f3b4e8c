/*
 * Shows one control switch's commands at a time by pointing a fixed set of drop-downs at different
 * parameter ids. The constructor builds the widgets from the skin, and opening fills their lists
 * and binds them to the switch last reported. From then on a timed refresh requests values, and
 * each reply is matched to a drop-down by its current parameter id. A reply that changes the
 * switch number rebinds the enable and the table, so later requests and writes go to the new
 * switch. Edits and resets use the same bindings.
 */
#include "footctl/PbCsMidiDlg.h"

#include "controls/OstraControlManager.h"
#include "device/FootControllerMap.h"
#include "panels/PanelControls.h"
#include "skin/DialogService.h"
#include "skin/ProductName.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

namespace
{
constexpr const char* kSection = "PbCsMidiDlg";
constexpr const char* kMenuTip = "Click to show menu.";
const juce::Rectangle<int> kPanel { 365, 316, 550, 300 };
// Positions in the skin section are relative to this rectangle's top left corner, not to the
// dialog.
const juce::Rectangle<int> kContent { 366, 343, 548, 272 };
constexpr int kNumberCharacters = 3;
constexpr const char* kOffText = "--";

bool IsValueColumnParam (int id, int column)
{
    // Each column owns 24 consecutive ids, four rows for each of six switches. The channel column,
    // for example, runs from 7010 to 7033, and 7034 already belongs to the number column.
    return id >= PbCsMidiDlg::kColumnBase[column] && id < PbCsMidiDlg::kColumnBase[column] + PbCsMidiDlg::kSwitches * PbCsMidiDlg::kRows;
}
} // namespace

PbCsMidiDlg::PbCsMidiDlg (const PANEL_SERVICES& services) : PbOverlayDialog (services.comm), m_services (services)
{
    m_scaleFactor = 1.0;
    setName (kSection);
    setBounds (0, 0, PbDialogFrame::kDesignWidth, PbDialogFrame::kDesignHeight);
    m_designBounds = getBounds();
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    m_frame.SetPanel (kPanel, kContent);
    for (int16_t id : { (int16_t) kGlobalEffectId, (int16_t) kFootControllerEffectId, (int16_t) kPresetPbEffectId })
        watchCounter.Add (id);

    auto* skin = m_services.skin;
    if (auto* section = skin != nullptr ? skin->FindSection (kSection) : nullptr)
    {
        m_frame.Build (skin, *section, *this, this, false);
        const auto origin = kContent.getPosition();
        DROPDOWN_PROPERTIES ddStyle, tableStyle;
        WIDGET_PROPERTIES labelStyle;
        // This pass must come first: it collects the styles from which the later passes create the
        // drop-downs and labels, wherever the style elements stand in the section.
        for (auto* e : section->getChildWithTagNameIterator ("Widget"))
        {
            const auto name = e->getStringAttribute ("name");
            if (name == "btnReset")
            {
                PAINTED_BUTTON_PROPERTIES p;
                ORNPaintedButton::ReadProperties (skin, e, &p);
                if (! p.valid)
                    continue;
                p.bounds.translate (origin.x, origin.y);
                btnReset = ORNPaintedButton::Create (p);
                btnReset->setName (name);
                btnReset->setWantsKeyboardFocus (true);
                btnReset->setHasFocusOutline (true);
                btnReset->addChangeListener (this);
                addAndMakeVisible (*btnReset);
            }
            else if (name == "dropdown_props")
                DropDownCtrl::ReadProperties (skin, e, &ddStyle);
            else if (name == "label_props_table")
                ORNLabelComponent::ReadProperties (skin, e, &labelStyle);
            else if (name == "dropdown_props_table")
                DropDownCtrl::ReadProperties (skin, e, &tableStyle);
        }

        // Only the position is taken from the element's bounds; the size comes from the shared
        // style. An element at 10, 20 lands at 376, 363 in the dialog.
        auto place = [this, origin] (Z7DropDownCtrl& dd, const juce::XmlElement& e) {
            const auto at = ParseRectangle (e.getStringAttribute ("bounds"));
            dd.setTopLeftPosition (origin.x + at.getX(), origin.y + at.getY());
            if (const auto caption = e.getStringAttribute ("label"); caption.isNotEmpty() && caption != dd.GetParamName())
                dd.SetParamName (caption);
            dd.setName (e.getStringAttribute ("name"));
            dd.addChangeListener (this);
            dd.setHasFocusOutline (true);
            addAndMakeVisible (dd);
        };
        for (auto* e : section->getChildWithTagNameIterator ("Widget-dd"))
        {
            const auto name = e->getStringAttribute ("name");
            auto* slot = name == "ddControlSwitch" ? &ddControlSwitch : name == "ddEnable" ? &ddEnable : nullptr;
            if (slot == nullptr)
                continue;
            *slot = Z7DropDownCtrl::Create (ddStyle);
            place (**slot, *e);
        }
        int n = 0;
        for (auto* e : section->getChildWithTagNameIterator ("Widget-label"))
        {
            // Extra labels in the skin are ignored, as the array holds nine.
            if (n >= kTableLabels)
                break;
            auto p = labelStyle;
            const auto at = ParseRectangle (e->getStringAttribute ("bounds"));
            p.bounds.setPosition (origin.x + at.getX(), origin.y + at.getY());
            auto label = ORNLabelComponent::Create (p);
            label->setText (e->getStringAttribute ("label"), juce::dontSendNotification);
            label->FitWidthToText();
            addAndMakeVisible (*label);
            m_labels[(size_t) n++] = std::move (label);
        }
        n = 0;
        for (auto* e : section->getChildWithTagNameIterator ("Widget-dd-table"))
        {
            if (n >= kRows * kColumns)
                break;
            auto dd = Z7DropDownCtrl::Create (tableStyle);
            place (*dd, *e);
            dd->m_disabledText = kOffText;
            // Cells are assigned by their order in the skin, row by row, and not by name. The
            // eighth element (n = 7) becomes row 1, column 2, so reordering the elements would
            // attach them to other parameters.
            m_table[(size_t) (n / kColumns)][(size_t) (n % kColumns)] = std::move (dd);
            ++n;
        }
    }

    // Gives the enable and the table valid ids before the first opening. The selector is not part
    // of this; it gets its id in Open.
    SelectControlSwitch (0);
    int order = 1;
    for (auto* dd : AllDropDowns())
        if (dd != nullptr)
            dd->setExplicitFocusOrder (order++);
    setVisible (false);
}

PbCsMidiDlg::~PbCsMidiDlg() = default;

// Entries are null for widgets the skin did not supply, so callers have to check. The order also
// sets the keyboard focus order.
juce::Array<Z7DropDownCtrl*> PbCsMidiDlg::AllDropDowns() const
{
    juce::Array<Z7DropDownCtrl*> all { ddControlSwitch.get(), ddEnable.get() };
    for (auto& row : m_table)
        for (auto& dd : row)
            all.add (dd.get());
    return all;
}

// Rebinds the enable and the 20 cells without refilling their lists. A number outside 0 to 5
// leaves the present binding as it is.
void PbCsMidiDlg::SelectControlSwitch (int sw)
{
    if (! juce::isPositiveAndBelow (sw, kSwitches))
        return;
    auto bind = [] (Z7DropDownCtrl* dd, int paramId) {
        if (dd == nullptr)
            return;
        dd->m_effectId = kGlobalEffectId;
        dd->m_paramId = (uint16_t) paramId;
        // An outstanding request was made for the former id, so it no longer counts for this
        // drop-down.
        dd->m_valueRefresh.pending = false;
    };
    bind (ddEnable.get(), kEnableParam + sw);
    // For switch 2, row 1, the channel cell gets 7010 + 4 * 2 + 1 = 7019.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            bind (Cell (r, c), kColumnBase[c] + kRows * sw + r);
    watchCounter.ResetAll();
}

void PbCsMidiDlg::FillDropDown (Z7DropDownCtrl* dd, int paramId)
{
    if (dd == nullptr)
        return;
    juce::StringArray names, texts;
    juce::Array<int32_t> ids;
    juce::Array<bool> flags;
    // Without a control manager the lists stay empty, and the drop-down is filled with no items.
    if (m_services.controlManager != nullptr)
        m_services.controlManager->GetParameterValueList (kGlobalEffectId, (uint16_t) paramId, names, texts, ids, flags);
    const bool pickerOpen = dd->m_pickerOpen;
    dd->SetPickerItems (nullptr, names, texts, ids, flags, -1);
    if (pickerOpen)
        dd->grabKeyboardFocus();
}

void PbCsMidiDlg::Open (uint8_t modelByte)
{
    codec.m_modelId = modelByte;
    m_lastRefresh = 0;
    // Makes the first due refresh ask for the switch number even if the tracker reports no change.
    m_forceRefresh = true;
    if (ddControlSwitch != nullptr)
    {
        ddControlSwitch->m_effectId = kGlobalEffectId;
        ddControlSwitch->m_paramId = (uint16_t) kEditNumberParam;
        FillDropDown (ddControlSwitch.get(), kEditNumberParam);
    }
    FillDropDown (ddEnable.get(), kEnableParam);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
        {
            auto* dd = Cell (r, c);
            if (dd == nullptr)
                continue;
            if (c == columnType || c == columnChannel)
                dd->setTooltip (kMenuTip);
            else
            {
                dd->CancelEdit();
                dd->m_numericMode = 1;
                if (dd->m_valueLabel != nullptr)
                {
                    dd->m_valueLabel->setEditable (false, true, false);
                    // The minus sign is accepted in the on and off columns only, where "--" can be
                    // typed; three characters are enough for 127.
                    SetLabelInputRestriction (dd->m_valueLabel.get(), kNumberCharacters, c == columnNumber ? "0123456789" : "-0123456789");
                }
                dd->setTooltip (c == columnNumber ? "Click to enter value." : "Click to enter a value of 0-127 or \"--\" for OFF.");
            }
            // Every row gets the list of the column's first id, and switching later changes only
            // the ids. This relies on all 24 ids of a column sharing one list.
            FillDropDown (dd, kColumnBase[c]);
        }
    setVisible (true);
    // The dialog has to be showing before a child can take the keyboard focus.
    toFront (false);
    if (ddControlSwitch != nullptr)
        ddControlSwitch->grabKeyboardFocus();
    const int current = ddControlSwitch != nullptr ? ddControlSwitch->m_valueRefresh.current : 0;
    // Binds at once to the last number received, because a reply repeating that number does not
    // count as a change and would not rebind. A negative number falls back to the first switch.
    SelectControlSwitch (current < 0 ? 0 : current);
}

void PbCsMidiDlg::ApplyRowType (int row, int32_t type)
{
    // Starts after the type column, so the type can still be changed in a row set to none. Type 0
    // disables the other four cells, type 2 only the number.
    for (int c = columnChannel; c < kColumns; ++c)
        if (auto* dd = Cell (row, c))
            dd->setEnabled (type != kTypeNone && ! (c == columnNumber && type == kTypeWithoutNumber));
}

void PbCsMidiDlg::OnParamIndex (const PARAM_VALUE& reply)
{
    Z7DropDownCtrl* dd = nullptr;
    // Matching on current ids discards late replies for a switch no longer shown: after moving
    // from switch 0 to 1, a reply for 7010 finds no cell, since the channels are now 7014 to 7017.
    for (auto* candidate : AllDropDowns())
        if (candidate != nullptr && candidate->m_paramId != 0xFFFF && candidate->m_paramId == reply.paramId)
        {
            dd = candidate;
            break;
        }
    if (dd == nullptr || reply.effectId != kGlobalEffectId)
        return;
    const int32_t value = SignExtend16 ((uint32_t) reply.valueIndex);
    dd->m_valueRefresh.Receive (value);
    dd->SetSelectedId (value, false);

    const int id = reply.paramId;
    if (dd == ddControlSwitch.get())
    {
        // Rebinding on every reply would clear the pending marks and reset the tracker each time.
        if (dd->m_valueRefresh.Changed())
            SelectControlSwitch (value);
    }
    else if (IsValueColumnParam (id, columnType))
        ApplyRowType ((id - kColumnBase[columnType]) % kRows, value);
    else if ((IsValueColumnParam (id, columnChannel) || IsValueColumnParam (id, columnOn) || IsValueColumnParam (id, columnOff))
             && value >= kOffValue)
    {
        // Replaces the text for the id just selected, so this has to follow SetSelectedId. A
        // channel of 128 shows "--", while the number column is left alone.
        dd->SetSelectedText (kOffText);
        dd->UpdateDisplayedText (kOffText);
    }
}

void PbCsMidiDlg::RefreshValues (juce::uint32 now)
{
    if (! isVisible() || ! PbDialogFrame::RefreshDue (configuration, now, m_lastRefresh))
        return;
    auto request = [this, now] (Z7DropDownCtrl& dd) {
        RequestParamIndex (dd.m_effectId, dd.m_paramId);
        dd.m_valueRefresh.pending = true;
        dd.m_valueRefresh.requestTime = now;
    };
    if (auto* selector = ddControlSwitch.get(); selector != nullptr && (watchCounter.IsUpdateAllowed (selector) || m_forceRefresh))
    {
        // The forced request is spent after one pass, and later ones depend on the tracker.
        m_forceRefresh = false;
        if (selector->m_paramId != 0xFFFF)
            request (*selector);
    }
    for (auto* dd : AllDropDowns())
        if (dd != nullptr && dd != ddControlSwitch.get() && dd->m_paramId != 0xFFFF && watchCounter.IsUpdateAllowed (dd))
            request (*dd);
    // Marked only after every drop-down was checked; doing it earlier would hide a change from
    // those still to be asked.
    watchCounter.MarkAllSeen();
    RefreshWatchedParams();
    m_lastRefresh = now;
}

void PbCsMidiDlg::SendControlValue (ORNEffectParam& control)
{
    auto write = panelcontrols::ValueWrite (control, false);
    // Only the on and off values take "--" (off); every other list sends its id.
    if (auto* dd = dynamic_cast<ORNPaintedDropDown*> (&control);
        dd != nullptr && (IsValueColumnParam (control.m_paramId, columnOn) || IsValueColumnParam (control.m_paramId, columnOff)))
    {
        // In numeric mode the typed text counts; otherwise the text is read from the selected
        // item.
        juce::String shown = dd->m_numericText;
        if (dd->m_numericMode == 0)
            dd->GetValueText (shown);
        // One minus sign anywhere is enough, so "--" is sent as -1, replacing the value prepared
        // above.
        if (shown.containsChar ('-'))
            write.value = -1.0f;
    }
    SetParameter (write, true, nullptr);
}

void PbCsMidiDlg::SendControlValueAsInt (ORNEffectParam& control) { panelcontrols::SendTypedValue (*this, control); }

void PbCsMidiDlg::ResetCommands()
{
    if (ddControlSwitch == nullptr)
        return;
    // Switch numbers count from 0 in the parameters but from 1 in the message.
    const auto message = juce::String::formatted ("Reset all the commands for CS%d External MIDI?", ddControlSwitch->m_valueRefresh.current + 1);
    if (! DialogService::Get().AskOkCancel (juce::MessageBoxIconType::WarningIcon, kProductName, message))
        return;
    auto reset = [this] (Z7DropDownCtrl* dd) {
        if (dd != nullptr && dd->m_paramId != 0xFFFF)
            SetParameter ({ dd->m_effectId, dd->m_paramId, GENERIC_SET_PARAM_DOUBLE_CLICK, 0.0f }, false, nullptr);
    };
    // Sends up to 21 writes, one for the enable and one per cell, and leaves the selector out. The
    // widgets are not changed here; their values come with later replies.
    reset (ddEnable.get());
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            reset (Cell (r, c));
}

void PbCsMidiDlg::Close (bool force)
{
    juce::Array<ORNEffectParam*> controls;
    for (auto* dd : AllDropDowns())
        controls.add (dd);
    // Hiding also ends the polling, since RefreshValues returns early while the dialog is
    // invisible.
    if (force || ! PbDialogFrame::AnyEditing (controls))
        setVisible (false);
}

void PbCsMidiDlg::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == btnReset.get())
    {
        if (btnReset->GetNotifyReason() == kNotifyActivated)
            ResetCommands();
        // Returns for every notification from the button, so that only drop-down changes reach the
        // base class.
        return;
    }
    PbOverlayDialog::changeListenerCallback (source);
}
