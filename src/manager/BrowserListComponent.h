#pragma once
// The manager's side-panel browser: one list of file entries per manager
// mode, shown as numbered rows that the user searches, filters by favourite
// marks, sorts, reorders by dragging, auditions on the unit and saves as a
// bank file. Files and folders dropped on it are scanned by the folder-scan
// dialog, whose entries it takes over on OK. Message thread only.
#include "link/DeviceIdentity.h"
#include "manager/BrowserWorkerThread.h"
#include "widgets/ORNResizableComponent.h"
#include "widgets/SLC_ITEM.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class BrowserChooserDlg;
class GlobalConfiguration;
class KorFxReadout;
class LocalizedText;
class ORNDrawableButton;
class OrnScrollableListCtrl;
class SkinManager;
namespace ORN_NAM
{
struct NAM_METADATA;
}

/** The metadata of a NAM entry (a .nam file's model or NAM SysEx); false for
    any other entry or data that does not read as a model. */
bool GetNamMetadataFromItem (const BROWSER_DATA& entry, ORN_NAM::NAM_METADATA& out);

class BrowserListComponent : public juce::Component,
                             public juce::ChangeListener,
                             public juce::Button::Listener,
                             public juce::DragAndDropTarget,
                             public ORNResizableComponent
{
public:
    /** Reports an audition request; the owner reads the selected row. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void browserEntryActivated() = 0;
    };

    /** The orders of RebuildList. */
    enum SortOrder
    {
        sortNone = 0,
        sortByName = 1,
        sortByOrderAdded = 2,
        sortByDate = 3,
        sortByFileName = 4
    };

    /** How SetSelectedFavorite changes the marks. */
    enum FavoriteChange
    {
        favoriteClear = 0,
        favoriteSet = 1,
        favoriteToggle = 2
    };

    /** The most entries a bank file takes (unless Shift is held). */
    static constexpr int kMaxBankEntries = 128;
    /** What a drag of the pane's rows and of the manager's device cells is described as. */
    static constexpr const char* kBrowserRowsDrag = "Kor-Manage Browser";
    static constexpr const char* kDeviceCellsDrag = "Kor-Manage Cell";
    /** The longest search text, in characters. */
    static constexpr int kMaxSearchLength = 31;

    BrowserListComponent (LocalizedText* texts, GlobalConfiguration* settings);
    ~BrowserListComponent() override;

    void ApplyScale (bool setTransform) override;
    void buttonClicked (juce::Button* button) override;
    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails&) override {}
    void itemDragMove (const SourceDetails&) override {}
    void itemDragExit (const SourceDetails&) override {}
    void itemDropped (const SourceDetails& details) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    virtual void AuditionSelected();
    virtual bool ShowContextMenu();

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    //==============================================================================
    virtual void InitializeSkinComponents (SkinManager* skin);
    void RebuildList (int32_t sortOrder);
    void ClearEntries();
    void ClearSearch (bool rebuild);
    void SetSelectedFavorite (int32_t how);
    void RemoveSelectedEntries();
    void RevealSelectedFiles();
    void SetSearchEditing (bool start);
    void CollectScanResults();
    static juce::String GetDisplayName (const BROWSER_DATA& entry);
    static const juce::String& GetNamGearType (BROWSER_DATA& entry, bool* known = nullptr);

    // The menu commands' operations.
    void RemoveEntries (bool all);
    int GetEntryCount (bool selectedOnly) const;
    void SetSelection (int how);
    void ClearFavorites();
    void BrowseForFiles();
    void SaveAsBank();

    /** Starts a scan of dropped files and folders (what a drop on the list does). */
    void ScanDroppedPaths (const juce::StringArray& paths);
    /** Moves the selected rows' entries before (1) or after (2) the target row's entry. */
    void ReorderSelected (int targetRow, int dropPosition);

    //==============================================================================
    juce::OwnedArray<BROWSER_DATA>& GetEntries (int32_t mode) { return m_entries[juce::jlimit (0, BrowserModeCount - 1, (int) mode)]; }
    /** The entry of the current mode with the row id, or none. */
    BROWSER_DATA* FindEntry (int32_t sequenceId) const;
    /** The entries of the selected rows, in row order (rows without an entry skipped). */
    juce::Array<BROWSER_DATA*> GetSelectedEntries() const;
    OrnScrollableListCtrl* GetList() const { return m_list.get(); }
    KorFxReadout* GetSearchField() const { return m_searchField.get(); }
    juce::Button* GetClearButton() const;
    juce::String GetSearchText() const;
    /** Counts the changes of the entries' set or order (a scan, a removal, a reorder, a sort);
        a filter (the search, the favourites view) changes nothing. Who sorted the list knows
        from it whether the list still stands in that order. */
    uint32_t GetEntryChanges() const noexcept { return m_entryChanges; }
    /** Replaces the clear button (the manager window installs its own). */
    void SetClearButton (std::unique_ptr<ORNDrawableButton> button, bool hideWhenEmpty);

    LocalizedText* m_texts = nullptr;
    GlobalConfiguration* m_settings = nullptr;
    BrowserChooserDlg* m_scanDialog = nullptr;
    DEVICE_INFO m_device {};
    uint8_t m_modelId = 0;
    int32_t m_mode = BrowserModePresets;
    bool m_namAuditionAllowed = false;
    bool m_favoritesOnly = false;
    bool m_autoAudition = false;
    int32_t m_presetNumberBase = 1;
    int32_t m_scratchpadIndex = 0; // the "Audition To" scratchpad, 0-based
    juce::uint32 m_backgroundColour = 0xFF555555;
    juce::uint32 m_bandColour = 0xFFD3D3D3;
    int32_t m_bandHeight = 30;
    juce::StringArray m_acceptedDragDescriptions;
    Listener* m_listener = nullptr;
    bool m_hideClearWhenEmpty = false;
    juce::LookAndFeel* m_popupLookAndFeel = nullptr;
    std::function<void (BROWSER_DATA&, SLC_ITEM&)> m_rowFormatter;

    /** The keys held now; tests put their own here. */
    std::function<juce::ModifierKeys()> m_modifiers = [] { return juce::ModifierKeys::getCurrentModifiersRealtime(); };

protected:
    void UpdateClearButton();
    void FocusList();

    juce::OwnedArray<BROWSER_DATA> m_entries[BrowserModeCount];
    uint32_t m_entryChanges = 0;
    std::unique_ptr<KorFxReadout> m_searchField;
    std::unique_ptr<ORNDrawableButton> m_clearButton;
    std::unique_ptr<OrnScrollableListCtrl> m_list;
    std::unique_ptr<juce::Drawable> m_favoriteMark;

public:
    /** Sorts a list in place by an order of RebuildList (other orders leave it). */
    void SortEntries (juce::OwnedArray<BROWSER_DATA>& entries, int32_t order);

private:
    void OnListReason (int reason);
    void ShowRefusal();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrowserListComponent)
};
