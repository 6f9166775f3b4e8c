#include "controls/widgets/Z7DropDownCtrl.h"

Z7DropDownCtrl::~Z7DropDownCtrl()
{
    ClosePicker();
}

std::unique_ptr<Z7DropDownCtrl> Z7DropDownCtrl::Create (const DROPDOWN_PROPERTIES& properties)
{
    auto control = std::make_unique<Z7DropDownCtrl>();
    control->ApplyStyle (properties, false);
    return control;
}

void Z7DropDownCtrl::SelectByRule (int selectIndex)
{
    SetSelectedIndex (selectIndex == -1 || juce::isPositiveAndBelow (selectIndex, m_items.size()) ? selectIndex : 0, false);
}

void Z7DropDownCtrl::SetPickerItems (PickerWindow* picker, const juce::StringArray& names, const juce::StringArray& texts,
                                     const juce::Array<int32_t>& ids, const juce::Array<bool>& flags, int selectIndex)
{
    ClosePicker();
    m_picker = picker;
    if (texts.size() != ids.size())
    {
        ClearItems();
        SetSelectedIndex (-1, false);
        return;
    }
    juce::StringArray allNames (names);
    while (allNames.size() < texts.size())
        allNames.add ({});
    juce::Array<bool> allFlags (flags);
    while (allFlags.size() < texts.size())
        allFlags.add (false);
    SetItems (allNames, texts, ids, allFlags, -1);
    SelectByRule (selectIndex);
}

void Z7DropDownCtrl::SetPickerItemList (PickerWindow* picker, const juce::Array<const DROPDOWN_ITEM*>& items, int selectIndex)
{
    ClosePicker();
    m_picker = picker;
    ClearItems();
    for (auto* item : items)
        if (item != nullptr)
            m_items.add (new DROPDOWN_ITEM (*item));
    SelectByRule (selectIndex);
}

juce::String Z7DropDownCtrl::BuildPickerTitle() const
{
    auto title = m_displayLabel.isNotEmpty() ? m_displayLabel : m_paramName;
    return title.replaceCharacter ('\r', ' ').replaceCharacter ('\n', ' ').trim();
}

void Z7DropDownCtrl::ShowPopup()
{
    if (m_listener != nullptr)
        m_listener->dropDownAboutToShow (*this);
    const auto title = BuildPickerTitle();

    if (m_picker == nullptr || (m_items.size() < m_pickerThreshold && ! m_modifiers().isShiftDown()))
    {
        ORNPaintedDropDown::ShowPopup();
        return;
    }

    juce::OwnedArray<SLC_ITEM> made;
    juce::Array<SLC_ITEM*> items;
    for (int i = 0; i < m_items.size(); ++i)
    {
        const auto* entry = m_items[i];
        if (entry == nullptr)
            continue;
        // The picker works with positions; the owner maps them to ids.
        auto* item = made.add (new SLC_ITEM());
        item->id = i;
        item->numberText = entry->name;
        item->numberJustification = juce::Justification::centred;
        item->name = entry->text.trim();
        item->italic = entry->italic;
        item->userFlag = entry->background;
        if (entry->icon != nullptr)
        {
            item->icon = entry->icon->createCopy();
            item->showIcon = true;
        }
        CustomizePickerItem (*entry, *item);
        items.add (item);
    }

    auto& picker = *m_picker;
    if (picker.m_list != nullptr)
        picker.m_list->SetReorderMode (m_reorderMode);
    const int current = m_selectedIndex < 0 ? 65535 : (int) (uint16_t) m_selectedIndex;
    picker.ShowItems (this, items, {}, current, false, {});
    if (title.isNotEmpty())
        picker.SetListTitle (title);
    picker.ShowManageButton (m_showManage);
    if (picker.m_list != nullptr)
    {
        const auto colour = m_columnDividers ? picker.m_columnDividerColor : 0u;
        if (picker.m_list->m_dividerColour != colour || picker.m_list->m_dividerWidth != 1)
        {
            picker.m_list->m_dividerColour = colour;
            picker.m_list->m_dividerWidth = 1;
            picker.m_list->repaint();
        }
    }
    picker.ShowRefreshButton (false);
    picker.ShowQuickJump (m_quickJump);

    PICKER_SORT_FILTER sortFilter;
    if (GetNamPickerSortFilter (sortFilter))
        picker.SetSortFilter (sortFilter); // clamps the indexes and fills both drop-downs

    picker.SetColorAssignMode (m_colorAssign, m_colorAssignEffectType);
    m_pickerOpen = true;
}

void Z7DropDownCtrl::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (m_picker == nullptr || source != static_cast<juce::ChangeBroadcaster*> (m_picker))
        return;
    juce::int32 first = 0;
    const auto result = m_picker->GetResult (first);
    switch (result)
    {
        case PickerWindow::resultClosed:
            ClosePicker();
            NotifyListeners (kNotifyFocus, false, 0);
            break;
        case PickerWindow::resultManage:
            ClosePicker();
            NotifyListeners (kNotifyPickerCode4, false, 1);
            break;
        case PickerWindow::resultChosen:
            m_chosenIndex = first;
            NotifyListeners (kNotifyValueChanged, m_notifySynchronously, 0);
            if (! m_picker->IsPinned() && m_pickerOpen)
            {
                m_pickerOpen = false;
                if (OwnsPicker())
                    m_picker->Close();
                if (isShowing())
                    grabKeyboardFocus();
            }
            break;
        default:
            break;
    }
}

void Z7DropDownCtrl::ClosePicker()
{
    if (! m_pickerOpen)
        return;
    m_pickerOpen = false;
    // A picker that another owner has opened since is not ours to close.
    if (OwnsPicker())
        m_picker->Close();
    if (isShowing())
        grabKeyboardFocus();
}

void Z7DropDownCtrl::visibilityChanged()
{
    DropDownCtrl::visibilityChanged();
    ClosePicker();
}
