/*
 * Shows one entry of a list, or a typed number in numeric mode, in a value label and reports the
 * user's choices to an owner. Two indices keep request and display apart: the chosen index is what
 * the user last asked for, the selected index is what is shown. A menu pick or an arrow key writes
 * the chosen index and calls Notify; the display moves when the owner answers through ShowValue,
 * which ends in SetSelectedIndex. A press on the value label goes through a short timer before the
 * menu or the editor opens.
 */
#include "widgets/ORNPaintedDropDown.h"

#include "skin/DialogService.h"
#include "skin/OrnUtilities.h"

#include <utility>
#include <vector>

ORNPaintedDropDown::ORNPaintedDropDown()
{
    setWantsKeyboardFocus (true);
}

// Both labels hold this object as a raw listener pointer, so it is taken off them while they still
// exist.
ORNPaintedDropDown::~ORNPaintedDropDown()
{
    stopTimer();
    m_items.clear();
    if (m_label != nullptr)
        m_label->removeMouseListener (this);
    if (m_valueLabel != nullptr)
    {
        m_valueLabel->removeMouseListener (this);
        m_valueLabel->removeListener (this);
    }
}

//==============================================================================
void ORNPaintedDropDown::AddItem (const juce::String& name, const juce::String& text, int32_t id)
{
    // A match in any one of the three fields rejects the new entry. With name "1", text "Saw", id
    // 0 in the list, adding "2", "Saw", 5 does nothing; two entries with empty names collide in
    // the same way.
    for (auto* item : m_items)
        if (item != nullptr && (item->name == name || item->text == text || item->id == id))
            return;

    auto* item = new DROPDOWN_ITEM();
    item->name = name;
    item->text = text;
    item->id = id;
    m_items.add (item);
}

void ORNPaintedDropDown::SetItems (const juce::StringArray& names, const juce::StringArray& texts, const juce::Array<int32_t>& ids,
                                   const juce::Array<bool>& italic, int selectIndex)
{
    m_items.clear();
    // Each text needs an id at the same position. The old list is already cleared here, so a
    // mismatch leaves the list empty. Names and italic flags may be shorter; entries past their
    // end get an empty name and no italics.
    if (texts.size() != ids.size())
        return;

    for (int i = 0; i < texts.size(); ++i)
    {
        auto* item = new DROPDOWN_ITEM();
        item->text = texts[i];
        item->id = ids[i];
        item->name = i < names.size() ? names[i] : juce::String();
        item->italic = i < italic.size() && italic[i];
        m_items.add (item);
    }

    // -1 is kept as "nothing selected", and other indices outside the list fall back to the first
    // entry: with 4 texts, 7 becomes 0. For an empty list that 0 is out of range again, and
    // SetSelectedIndex turns it into -1.
    const int k = (selectIndex == -1 || (selectIndex >= 0 && selectIndex < texts.size())) ? selectIndex : 0;
    SetSelectedIndex (k, false);
}

void ORNPaintedDropDown::SetItemTexts (const juce::StringArray& texts, int selectIndex)
{
    juce::StringArray names;
    FillNumberList (1, texts.size(), {}, "  ", names);
    juce::Array<int32_t> ids;
    // The id is the position of the text, so a value of 2 from the owner selects the third text.
    for (int i = 0; i < texts.size(); ++i)
        ids.add (i);
    SetItems (names, texts, ids, {}, selectIndex);
}

// Null stands for this drop-down's own list. The selected index and the displayed text stay as
// they were.
void ORNPaintedDropDown::ClearItems (juce::OwnedArray<DROPDOWN_ITEM>* items)
{
    (items != nullptr ? *items : m_items).clear();
}

void ORNPaintedDropDown::UpdateDisplayedText (const juce::String& text)
{
    if (! m_showInValueLabel)
        return;

    // While disabled, a non-empty disabled text takes the place of whatever the caller wants
    // shown. enablementChanged sends the real text through here again when the state flips.
    const auto shown = (! isEnabled() && m_disabledText.isNotEmpty()) ? m_disabledText : text;
    // An open editor is left alone so that an incoming value does not wipe out what the user is
    // typing. Sending no notification keeps this update from coming back through labelTextChanged
    // as if it had been typed.
    if (m_valueLabel != nullptr && ! m_valueLabel->isBeingEdited())
        m_valueLabel->setText (shown, juce::dontSendNotification);

    if (shown != m_valueText)
    {
        m_valueText = shown;
        UpdateAccessibilityTitle();
    }
}

// Any index outside the list deselects, blanks the text and returns false.
bool ORNPaintedDropDown::SetSelectedIndex (int index, bool notify)
{
    const int old = m_selectedIndex;
    juce::String text;
    const bool inRange = index >= 0 && index < m_items.size();

    if (inRange)
    {
        m_selectedIndex = index;
        if (auto* item = m_items[index])
        {
            // For name "3" and text "Saw", this mode shows "3" with "Saw" as the tooltip, the next
            // one shows "3: Saw", and the default shows "Saw".
            if (m_nameWithTextTooltip)
            {
                setTooltip (item->text.trim());
                text = item->name;
            }
            else if (m_nameAndText)
            {
                text = item->name.trim() + ": " + item->text;
            }
            else
            {
                text = item->text;
            }
        }
    }
    else
    {
        m_selectedIndex = -1;
    }

    if (notify)
    {
        // Stored before Notify because GetFloatValue reads the chosen index, and the owner may ask
        // for the value during the call.
        m_chosenIndex = m_selectedIndex;
        // Without an item there is nothing to choose: the owner must not send a value.
        if (m_selectedIndex >= 0)
            Notify (kNotifyValueChanged);
    }

    if (m_selectedIndex != old)
        ValueChanged();

    // Done even when the index has not moved, since a refilled list or a changed enabled state can
    // give the same index a different text.
    UpdateDisplayedText (text);
    return inRange;
}

bool ORNPaintedDropDown::SetSelectedId (int32_t id, bool notify)
{
    // In numeric mode the id is the number itself, so every value counts as found and no
    // notification goes out.
    if (m_numericMode != 0)
    {
        const auto text = juce::String (id);
        UpdateDisplayedText (text);
        m_numericText = text;
        m_numericValue = text.getIntValue();
        return true;
    }

    // SetItems does not reject duplicate ids; the first entry with the id wins.
    for (int i = 0; i < m_items.size(); ++i)
        if (auto* item = m_items[i]; item != nullptr && item->id == id)
            return SetSelectedIndex (i, notify);

    SetSelectedIndex (-1, notify);
    return false;
}

void ORNPaintedDropDown::SetSelectedText (const juce::String& text)
{
    if (m_numericMode != 0)
    {
        UpdateDisplayedText (text);
        m_numericText = text;
        // A text that does not begin with a number parses as 0, while the text itself is still
        // displayed unchanged.
        m_numericValue = text.getIntValue();
        return;
    }

    for (int i = 0; i < m_items.size(); ++i)
        if (auto* item = m_items[i]; item != nullptr && item->text == text)
        {
            SetSelectedIndex (i, false);
            return;
        }
    SetSelectedIndex (-1, false);
}

int32_t ORNPaintedDropDown::GetSelectedId() const
{
    if (m_numericMode != 0)
        return m_numericValue;
    // OwnedArray returns null for an index outside its range, -1 included, so having no choice
    // yields 0. An entry whose id is 0 gives the same result.
    auto* item = m_items[m_chosenIndex];
    return item != nullptr ? item->id : 0;
}

//==============================================================================
void ORNPaintedDropDown::ShowPopup()
{
    juce::PopupMenu menu;
    std::vector<std::pair<juce::String, int32_t>> offered (m_items.size());
    for (int i = 0; i < m_items.size(); ++i)
        if (auto* item = m_items[i])
        {
            // Menu ids start at 1 because PopupMenu returns 0 when it is dismissed: entry 2 is
            // offered as 3, and a result of 3 leads back to offered[2]. The menu owns its icon,
            // hence the copy.
            menu.addItem (i + 1, item->text, true, i == m_selectedIndex, item->icon != nullptr ? item->icon->createCopy() : nullptr);
            offered[(size_t) i] = { item->text, item->id };
        }

    auto options = juce::PopupMenu::Options().withItemThatMustBeVisible (m_selectedIndex + 1).withMinimumWidth (0);
    options = m_valueLabel != nullptr ? options.withTargetComponent (m_valueLabel.get()) : options.withMousePosition();

    // While the menu runs, a tick of the page may delete this drop-down.
    juce::Component::SafePointer<ORNPaintedDropDown> self (this);
    const int result = DialogService::Get().ShowMenu (menu, options);
    if (self == nullptr || result <= 0 || result > (int) offered.size())
        return;

    // A reply may refill the list while the menu runs: the choice is the entry
    // the menu showed, found again by its text and id, and nothing when the
    // new list lacks it (the index alone would pick another entry).
    const auto& picked = offered[(size_t) (result - 1)];
    const auto same = [&] (int i) {
        const auto* item = m_items[i];
        return item != nullptr && item->text == picked.first && item->id == picked.second;
    };
    // The original position is tried first, so that among identical entries the one picked is
    // kept. If the list has shrunk, the lookup gives null and the search goes on from the start.
    int index = same (result - 1) ? result - 1 : -1;
    for (int i = 0; index < 0 && i < m_items.size(); ++i)
        if (same (i))
            index = i;
    if (index < 0)
        return;

    // Only the request is recorded; the selected index and the label wait for the owner's
    // ShowValue.
    m_chosenIndex = index;
    Notify (kNotifyValueChanged);
}

void ORNPaintedDropDown::setTooltip (const juce::String& text)
{
    juce::SettableTooltipClient::setTooltip (text);
    // The value label is the component under the mouse there, so it needs the tooltip itself.
    if (m_valueLabel != nullptr)
        m_valueLabel->setTooltip (text);
}

std::unique_ptr<ORNLabelComponent> ORNPaintedDropDown::MakeLabel (const WIDGET_PROPERTIES& properties)
{
    auto label = ORNLabelComponent::Create (properties);
    // With this listener the labels' presses arrive in mouseDown, where eventComponent tells which
    // label was hit.
    label->addMouseListener (this, true);
    addAndMakeVisible (*label);
    return label;
}

void ORNPaintedDropDown::SetLabel (const WIDGET_PROPERTIES& properties)
{
    if (m_label != nullptr)
    {
        m_label->removeMouseListener (this);
        removeChildComponent (m_label.get());
    }
    m_label = MakeLabel (properties);
}

void ORNPaintedDropDown::SetSecondLabel (const WIDGET_PROPERTIES& properties)
{
    if (m_valueLabel != nullptr)
    {
        m_valueLabel->removeMouseListener (this);
        m_valueLabel->removeListener (this);
        removeChildComponent (m_valueLabel.get());
    }
    m_valueLabel = MakeLabel (properties);
    m_valueLabel->addListener (this);
    // The colours are copied once, so a later change of look and feel reaches the in-place editor
    // only when this method runs again.
    auto& lf = getLookAndFeel();
    m_valueLabel->setColour (juce::Label::backgroundWhenEditingColourId, lf.findColour (juce::TextEditor::backgroundColourId));
    m_valueLabel->setColour (juce::Label::textWhenEditingColourId, lf.findColour (juce::TextEditor::textColourId));
    m_valueLabel->setColour (juce::Label::outlineWhenEditingColourId, lf.findColour (juce::TextEditor::highlightColourId));
}

//==============================================================================
uint16_t ORNPaintedDropDown::GetRawValue()
{
    auto* item = m_items[m_selectedIndex];
    // The cast keeps the low 16 bits, so only ids from 0 to 65535 come through unchanged.
    return item != nullptr ? (uint16_t) item->id : 0;
}

float ORNPaintedDropDown::GetFloatValue()
{
    if (m_numericMode != 0)
        return (float) m_numericValue;
    // Uses the chosen index, so it carries the new request before the display follows: with entry
    // 1 shown and entry 3 just picked, it returns the id of entry 3.
    auto* item = m_items[m_chosenIndex];
    return item != nullptr ? (float) item->id : 0.0f;
}

void ORNPaintedDropDown::ShowValue (int32_t value, uint16_t, const juce::String&)
{
    // Passing false keeps the owner's own value from being reported back to it as a user change.
    SetSelectedId (value, false);
}

void ORNPaintedDropDown::GetValueText (juce::String& out)
{
    if (m_selectedIndex >= m_items.size())
    {
        out.clear();
        return;
    }
    if (auto* item = m_items[m_selectedIndex])
        out = item->text;
}

void ORNPaintedDropDown::ParamNameChanged()
{
    if (m_label != nullptr)
        m_label->setText (m_paramName, juce::dontSendNotification);
}

void ORNPaintedDropDown::labelTextChanged (juce::Label* label)
{
    if (label != m_valueLabel.get())
        return;
    // Shown only once the owner confirms it.
    m_numericText = label->getText();
    // Parsed before Notify because GetFloatValue returns this number in numeric mode. Typing "25
    // Hz" gives 25.
    m_numericValue = m_numericText.getIntValue();
    Notify (kNotifyValueChanged);
}

void ORNPaintedDropDown::timerCallback()
{
    // Makes the timer fire once; left running, it would tick again while the menu is open.
    stopTimer();
    // Checked again because the state may have changed between the press and this tick.
    if (! isEnabled() || ! m_editable)
        return;
    // The object may be deleted while the menu runs, so nothing after ShowPopup may touch a
    // member.
    if (m_numericMode == 0)
        ShowPopup();
    else if (m_valueLabel != nullptr)
        m_valueLabel->showEditor();
}

void ORNPaintedDropDown::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
    ScalePart (m_label.get(), setTransform);
    ScalePart (m_valueLabel.get(), setTransform);
}

//==============================================================================
void ORNPaintedDropDown::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    // Handled before the labels are told apart, so a pop-up-menu press never opens the list or the
    // editor.
    if (e.mods.isPopupMenu())
    {
        Notify ((m_modifierCodeEnabled && m_hasModifier) ? kNotifyModifierRequest : kNotifyContextMenu);
        return;
    }

    // The menu or editor opens after this handler has returned.
    if (m_valueLabel != nullptr && e.eventComponent == m_valueLabel.get())
        startTimer (1);
    else if (m_label != nullptr && e.eventComponent == m_label.get())
        Notify (e.getNumberOfClicks() >= 2 ? kNotifyDoubleClick : kNotifyFocus);
}

int ORNPaintedDropDown::StepCode (bool up, const juce::ModifierKeys& mods) const
{
    // The alternate keys swap the two step kinds. In mode 1 a plain press gives kNotifyStepUp and
    // one with the keys kNotifyStepUpAlt; in mode 2 it is the other way round. Any other mode
    // gives the Alt codes in both cases.
    const bool alternate = KeysMatch (mods, m_altStepShift, m_altStepCommand, m_altStepAlt);
    const bool first = alternate ? m_stepMode == 2 : m_stepMode == 1;
    if (up)
        return first ? kNotifyStepUp : kNotifyStepUpAlt;
    return first ? kNotifyStepDown : kNotifyStepDownAlt;
}

bool ORNPaintedDropDown::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    const bool up = key.isKeyCode (juce::KeyPress::upKey);
    if (up || key.isKeyCode (juce::KeyPress::downKey))
    {
        // Only the direction and step kind are sent; the number here stays as it is until a new
        // value arrives.
        if (m_numericMode != 0)
        {
            Notify (StepCode (up, key.getModifiers()));
            return true;
        }

        const int count = m_items.size();
        if (count == 0)
            return true; // nothing to choose: no value to report
        // Steps wrap around and start from the shown entry. With 4 entries, up goes from 2 to 1
        // and from 0 or -1 to 3; down goes from 3 or -1 to 0. Pressing again before the owner
        // confirms requests the same neighbour, not the one after it.
        if (up)
            m_chosenIndex = m_selectedIndex <= 0 ? count - 1 : m_selectedIndex > count ? 0 : m_selectedIndex - 1;
        else
            m_chosenIndex = (m_selectedIndex + 1 < count && m_selectedIndex >= -1) ? m_selectedIndex + 1 : 0;
        Notify (kNotifyValueChanged);
        return true;
    }

    // Falls back to the key code when the press carries no character, and lower-cases it so that
    // Shift makes no difference.
    const auto c = juce::CharacterFunctions::toLowerCase (key.getTextCharacter() != 0 ? key.getTextCharacter()
                                                                                       : (juce::juce_wchar) key.getKeyCode());
    if (c == 'm' && ! key.getModifiers().isCommandDown() && m_hasModifier)
    {
        Notify (kNotifyModifierRequest);
        return true;
    }

    if (key.isKeyCode (juce::KeyPress::returnKey) && m_editable)
    {
        // As in timerCallback, no member is read once ShowPopup has returned.
        if (m_numericMode == 0)
            ShowPopup();
        else if (m_valueLabel != nullptr)
            m_valueLabel->showEditor();
    }
    return false;
}

void ORNPaintedDropDown::focusGained (FocusChangeType cause)
{
    // Focus set by the program is not reported, so only the user's click or Tab reaches the owner.
    if (cause == focusChangedByMouseClick || cause == focusChangedByTabKey)
        Notify (kNotifyFocus);
}

void ORNPaintedDropDown::enablementChanged()
{
    if (m_disabledText.isNotEmpty())
    {
        if (m_numericMode != 0)
            UpdateDisplayedText (m_numericText);
        else
            SetSelectedIndex (m_selectedIndex, false);
    }
    if (HasDisabledField())
        repaint();
}

void ORNPaintedDropDown::paint (juce::Graphics& g)
{
    DrawRectShape (g, (! isEnabled() && HasDisabledField()) ? m_disabledField : m_field);
}

std::unique_ptr<juce::AccessibilityHandler> ORNPaintedDropDown::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::comboBox);
}

//==============================================================================
void SetLabelNormalTextColour (ORNLabelComponent* label, juce::Colour colour)
{
    if (label == nullptr)
        return;
    const bool changed = label->m_normalTextColour != colour;
    label->m_normalTextColour = colour;
    if (! changed)
        return;
    // With state colours in use, the label works out which colour applies now; setting the text
    // colour directly would bypass that choice.
    if (label->m_useStateColours)
        label->UpdateStateColours();
    else
        label->setColour (juce::Label::textColourId, colour);
}

void SetLabelInputRestriction (ORNLabelComponent* label, int maxLength, const juce::String& allowedChars)
{
    if (label == nullptr)
        return;
    // Stores the limits for the label; text already in it is neither checked nor shortened here.
    label->m_restrictInput = true;
    label->m_maxLength = maxLength;
    label->m_allowedChars = allowedChars;
}
