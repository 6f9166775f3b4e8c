#pragma once
// The family's parameter-bound drop-down: short lists open in the pop-up
// menu, long ones (or any with Shift held) in the shared picker window, whose
// result comes back as the binding's change notification.
#include "controls/picker/PickerWindow.h"
#include "controls/widgets/DropDownCtrl.h"

#include <functional>

class Z7DropDownCtrl : public DropDownCtrl, public juce::ChangeListener
{
public:
    struct Listener
    {
        virtual ~Listener() = default;
        /** Called before the entries show, in the menu or the picker; may replace them. */
        virtual void dropDownAboutToShow (Z7DropDownCtrl& dropDown) = 0;
    };

    Z7DropDownCtrl() = default;
    ~Z7DropDownCtrl() override;

    /** As DropDownCtrl::Create, but the style's accessibility label is not taken. */
    static std::unique_ptr<Z7DropDownCtrl> Create (const DROPDOWN_PROPERTIES& properties);

    /** Closes an open picker, attaches the picker and replaces the entries. Unequal
        text and id lists leave no entries; a missing name is empty, a missing flag false.
        The index is selected when it is -1 or valid, else entry 0; nobody is told. */
    void SetPickerItems (PickerWindow* picker, const juce::StringArray& names, const juce::StringArray& texts,
                         const juce::Array<int32_t>& ids, const juce::Array<bool>& flags, int selectIndex);
    /** As SetPickerItems from entry records (null records are skipped; icons stay the caller's). */
    void SetPickerItemList (PickerWindow* picker, const juce::Array<const DROPDOWN_ITEM*>& items, int selectIndex);

    void ShowPopup() override;
    void ClosePicker();
    bool HasOpenPicker() const override { return m_pickerOpen; }
    void visibilityChanged() override;

    virtual void CustomizePickerItem (const DROPDOWN_ITEM& entry, SLC_ITEM& item) {}
    virtual bool GetNamPickerSortFilter (PICKER_SORT_FILTER& sortFilter) { return false; }
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The title the picker's list carries: display label, else parameter name, on one line. */
    juce::String BuildPickerTitle() const;

    // Settings; they take effect the next time the picker opens.
    PickerWindow* m_picker = nullptr;
    bool m_pickerOpen = false;
    Listener* m_listener = nullptr;
    bool m_colorAssign = false;
    int m_colorAssignEffectType = 0;
    int m_pickerThreshold = 40;
    bool m_showManage = false;
    bool m_columnDividers = false;
    bool m_reorderMode = false;
    bool m_quickJump = true;

    /** The modifier keys the Shift rule reads; tests put their own in. */
    std::function<juce::ModifierKeys()> m_modifiers = [] { return juce::ModifierKeys::getCurrentModifiersRealtime(); };

private:
    /** Whether the shared picker still serves this drop-down: another owner may have taken it. */
    bool OwnsPicker() const { return m_picker != nullptr && m_picker->GetOwner() == this; }
    void SelectByRule (int selectIndex);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Z7DropDownCtrl)
};
