#pragma once
// The application's chooser of numbered, named items: a translucent cover over
// its owner with a dialog of item cells, search, banks, sorting, colour marks
// and a footer. Owners show it with their items, read the result after each
// change message and close it; it never hides itself.
#include "controls/picker/PickerSortFilter.h"
#include "widgets/ORNResizableComponent.h"
#include "widgets/OrnScrollableListCtrl.h"
#include "widgets/RectShape.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class SkinManager;
class OstraGlobalConfiguration;
class ImageDepot;
class DropDownCtrl;
class KorFxReadout;
class ORNDrawableButton;
class ORNLabelComponent;
class ORNPaintedButton;
class RectTextButton;
class SLCStatusLine;

struct PICKER_BANK
{
    juce::String name;
    juce::int32 count = 0;
};

class PickerWindow : public juce::Component,
                     public juce::ChangeListener,
                     public juce::ChangeBroadcaster,
                     public juce::Button::Listener,
                     public juce::AsyncUpdater,
                     public ORNResizableComponent
{
public:
    enum Result
    {
        resultClosed = 1,
        resultChosen = 2,
        resultRefresh = 3,
        resultManage = 4
    };

    /** The three services are borrowed; any may be null. */
    PickerWindow (int width, int height, const juce::String& skinSection, SkinManager* skin,
                  OstraGlobalConfiguration* configuration, ImageDepot* colorMenu);
    ~PickerWindow() override;

    // Showing and closing
    void ShowItems (juce::ChangeListener* listener, const juce::Array<SLC_ITEM*>& items, const juce::Array<PICKER_BANK>& banks,
                    juce::int32 currentValue, bool presetsMode, const juce::String& searchText);
    static void FreeItemLists (juce::Array<SLC_ITEM*>& items, juce::Array<PICKER_BANK>& banks);
    void Close();
    juce::int32 GetResult (juce::int32& firstValue) const;
    juce::Array<juce::int32> GetResultValues() const;
    void SetResult (juce::int32 code, const juce::Array<juce::int32>& values);
    /** The listener the picker serves now (the last ShowItems), none while hidden. */
    juce::ChangeListener* GetOwner() const { return m_owner; }

    // Owner settings
    void SetColorAssignMode (bool on, juce::int32 effectType);
    void SetSortFilter (const PICKER_SORT_FILTER& sortFilter);
    void ShowSortAlphaButton (bool show, bool on);
    void ShowPbBankButton (bool show, bool on);
    void ShowTitle (bool show, const juce::String& text);
    /** Shows a text where the search row stands (the row hidden), or hides it and
        brings the row back. Every ShowItems starts without it. */
    void ShowStatusMessage (bool show, const juce::String& text);
    /** Shows or hides the search row: the search field with its icon and clear
        button, and the bank, sort and filter drop-downs that have entries. */
    void SetSearchVisible (bool visible);
    bool IsSearchVisible() const { return m_searchVisible; }
    void ShowQuickJump (bool show);
    void SetSaveMode (bool on);
    void ShowManageButton (bool show);
    void ShowRefreshButton (bool show);
    /** Shows or hides the colour filter button and its "Color:" caption. */
    void ShowColorControls (bool show);
    /** Hides the multi-select toggle (switched off) until the next ShowItems,
        colour assignment switched on or not. */
    void HideMultiSelectButton();
    void HidePushpinButton();
    void SetPinned (bool pinned);
    bool IsPinned() const { return m_pinned; }
    void SetMatchMode (juce::int32 mode, juce::uint32 colour);
    void SetSearchPlaceholder (const juce::String& text);
    void SetListTitle (const juce::String& text);
    void SetColumnDividers (bool on);
    void SetControlsEnabled (bool enabled);
    void SetColorFilterLabel (juce::uint32 colour, const juce::String& name);

    // Filling
    void RefreshList();
    void FillList (const juce::String& searchText, juce::uint32 colorFilter);
    void ClearSearch (bool resetColorFilter);
    void ApplyBankGrouping (const juce::Array<SLC_ITEM*>& items, bool complete);
    void UpdateQuickJumpButtons();
    void UpdateSelectionStatus();
    void ToggleSortAlpha();
    void TogglePbBanks();
    void UpdatePbBankEnabling();
    void JumpTo (int target);

    // Choosing, colours and export
    void CommitSelection (int how);
    void SaveSelection();
    void ShowColorFilterMenu();
    void ToggleMultiSelection();
    void ShowColorAssignMenu();
    void ExportList();

    enum { commitMultiple = 0, commitClick = 1, commitDoubleClick = 2 };

    // juce::Component and listeners
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override {}
    void ApplyScale (bool setTransform) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;
    void handleAsyncUpdate() override;

    /** The millisecond counter the choice guard reads; tests put their own in. */
    std::function<juce::uint32()> m_clock = [] { return juce::Time::getMillisecondCounter(); };
    /** The modifier keys read when the picker opens and on pop-up gestures; tests put their own in. */
    std::function<juce::ModifierKeys()> m_modifiers = [] { return juce::ModifierKeys::getCurrentModifiersRealtime(); };

    // ---- state -------------------------------------------------------------
    bool m_refreshDeferred = false;
    bool m_refreshPending = false;
    OstraGlobalConfiguration* m_configuration = nullptr;
    ImageDepot* m_colorMenu = nullptr;
    SkinManager* m_skin = nullptr;
    juce::String m_skinSection;

    juce::OwnedArray<SLC_ITEM> m_items;
    juce::Array<PICKER_BANK> m_banks;
    juce::int32 m_currentValue = 0;
    bool m_presetsMode = false;
    juce::uint32 m_showTime = 0;
    bool m_colorAssignMode = false;
    juce::uint32 m_colorFilter = 0;
    juce::int32 m_colorEffectType = 0;
    bool m_pinned = false;
    juce::int32 m_matchMode = 0;
    juce::uint32 m_matchColor = 0;
    /** Held for the picker's life: the framework keeps a standard cursor only while one is in
        use, and making it anew reads the cursor theme from disk at every fill. */
    juce::MouseCursor m_waitCursor { juce::MouseCursor::WaitCursor };
    bool m_closeOnOutsideClick = true;
    PICKER_SORT_FILTER m_sortFilter;
    juce::int32 m_groupingSize = 0;

    // ---- skin values ---------------------------------------------------------
    juce::Rectangle<int> m_dlgBounds, m_viewportBounds;
    juce::uint32 m_overlayColor = 0, m_titleBarColor = 0, m_viewportColor = 0;
    juce::uint32 m_dialogOutlineColor = 0xFF000000, m_barEdgeColor = 0;
    juce::int32 m_viewportPaddingY = 0;
    juce::uint32 m_columnDividerColor = 0, m_assignedNumberColor = 0xFF888888;
    juce::uint32 m_stripeColor = 0xFFD3D3D3, m_bankOutlineColor = 0;
    float m_bankOutlineRadius = 4.0f;
    juce::uint32 m_titleTextColor = 0;
    juce::String m_placeholderText;
    juce::uint32 m_placeholderColor = 0xFF999999;
    juce::String m_emptyStatusText { "Nothing selected" };
    juce::String m_colorFilterTextAny;
    bool m_hideClearWhenEmpty = false;
    /** The section gives the badges a size; without one no badge is drawn. */
    bool m_showBadges = false;
    juce::Rectangle<int> m_statusBounds;
    RECT_SHAPE m_fieldSearch;
    ROUND_RECT m_slotJump, m_slotManage, m_slotSave, m_slotCancel;

    // ---- children --------------------------------------------------------------
    std::unique_ptr<OrnScrollableListCtrl> m_list;
    std::unique_ptr<KorFxReadout> m_search;
    std::unique_ptr<ORNDrawableButton> m_searchClear;
    std::unique_ptr<ORNLabelComponent> m_searchIcon, m_colorFilterCaption, m_title, m_jumpLabel;
    std::unique_ptr<SLCStatusLine> m_status;
    std::unique_ptr<juce::Label> m_statusMessage;
    bool m_searchVisible = true;
    bool m_multiSelectHidden = false;
    std::unique_ptr<RectTextButton> m_refresh, m_pin, m_close, m_colorFilterButton, m_multiSelect;
    std::unique_ptr<ORNPaintedButton> m_manage, m_save, m_cancel, m_sortAlpha, m_pbBanks;
    juce::OwnedArray<ORNPaintedButton> m_jumpButtons;
    std::unique_ptr<DropDownCtrl> m_bankDropDown, m_sortDropDown, m_filterDropDown;

    static const juce::String multiSelectTooltip;

private:
    void InitializeSkinComponents();
    void ReadWindowStyle (const juce::XmlElement& section);
    void CreateList (const juce::XmlElement& section);
    void CreateWidget (const juce::XmlElement& e);
    /** The search field's widgets; false when `name` is none of them. */
    bool CreateSearchWidget (const juce::XmlElement& e, const juce::String& name);
    void CreateOtherWidget (const juce::XmlElement& e, const juce::String& name);
    void CreateStatusLine (const juce::XmlElement& e);
    /** Skin positions are relative to the dialog's bounds. */
    void MoveToDialog (juce::Component* c) const;
    std::unique_ptr<ORNLabelComponent> CreateLabel (const juce::XmlElement& e);
    std::unique_ptr<RectTextButton> CreateButton (const juce::XmlElement& e, const char* access, bool clickFocus);
    std::unique_ptr<ORNPaintedButton> CreatePainted (const juce::XmlElement& e, const char* access);
    std::unique_ptr<DropDownCtrl> CreateDropDown (const juce::XmlElement& e, const char* access);
    void CreateJumpButtons (const juce::XmlElement& style, int selectionWidth);
    void RequestRefill();
    void FillSortFilterDropDowns();
    void LayOutStatusLine();
    void UpdateClearButton();
    void ShowStatusFor (const SLC_ITEM& item);
    void FocusList();
    int CountTextCells() const;
    juce::uint32 ActiveColorFilter() const { return m_colorAssignMode ? m_colorFilter : 0u; }
    juce::String SearchText() const;
    int SelectedBankId() const;

    juce::ChangeListener* m_owner = nullptr;
    juce::int32 m_resultCode = 0;
    juce::Array<juce::int32> m_resultValues;
    mutable std::recursive_mutex m_resultLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PickerWindow)
};

/** The Sort A-Z order: names trimmed, "<EMPTY>" and blank names last, digits by value. */
juce::int32 CompareItemNames (const SLC_ITEM& a, const SLC_ITEM& b);
