#pragma once
// The online exchange dialog: a search row (terms, field, setup and product),
// two tabs of results (presets and cabs) with a filter, a results-per-page
// choice and a page bar, and the details pane of the selected result with its
// actions. It keeps the search state of both kinds (KorChangeSearch), runs the
// searches and downloads, and turns every click, key and change notice of its
// widgets into one of those. Storing and auditioning a download are the
// device-family subclass's.
#include "exchange/KorChangeDetailsComponent.h"
#include "exchange/KorChangeSearch.h"
#include "exchange/KorChangeTableListBox.h"
#include "widgets/ORNResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

class SkinManager;
class GlobalConfiguration;
class ORNLabelComponent;
class ORNPaginationComponent;
class ORNWindowSplitter;
struct DEVICE_INFO;

class KorChange : public juce::Component,
                  public juce::Button::Listener,
                  public juce::ChangeListener,
                  public juce::TextEditor::Listener,
                  public ORNResizableComponent
{
public:
    using SEARCH_RESULT = KorChangeProtocol::SEARCH_RESULT;
    using SEARCH_STATE = KorChangeProtocol::SEARCH_STATE;

    /** `client` talks to the service; `skin` and `configuration` are borrowed. */
    KorChange (KorChangeClient& client, SkinManager* skin, GlobalConfiguration* configuration);
    ~KorChange() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;

    /** Opens the dialog for the unit: `auditionTargets` scratchpads can take a cab audition. */
    virtual void Show (const DEVICE_INFO* identity, int auditionTargets, int16_t value);
    virtual void Close();
    virtual void ResetSearch (bool reset);
    virtual void SetActive (bool active);
    virtual void SendPresetToUnit (const juce::MemoryBlock& data, bool audition) = 0;
    virtual void SendCabToUnit (const juce::MemoryBlock& data, bool audition, uint16_t target) = 0;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void ApplyScale (bool setTransform) override;
    void buttonClicked (juce::Button* button) override;
    void textEditorTextChanged (juce::TextEditor&) override {}
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override;
    void textEditorFocusLost (juce::TextEditor& editor) override;

    /** Builds every widget from the skin's "KorChangeDlg" element. */
    void InitializeSkinComponents();

    /** One search and the installation of its reply (page < 0: nothing; kind 0: the current tab's). */
    void Search (int page, int kind, bool selectFirst);
    bool DownloadItem (int kind, juce::MemoryBlock& data, juce::String& fileName);
    void UpdatePositionLabel();
    void ChooseSearchField();
    void ChooseSetup();
    void ChooseProduct();
    void ChooseResultsPerPage();
    void SetResultsPerPageText (int count);
    void OnPageChosen();
    void OnSplitterMoved();
    void LayoutBelowSplitter (KorChangeTableListBox* table);
    bool AuditionSelected (int kind);
    void SetControlsEnabled (bool enabled);
    /** False from SetControlsEnabled (false) until SetControlsEnabled (true). */
    bool ControlsEnabled() const noexcept { return m_controlsEnabled; }
    void SwitchTab (juce::Component* clicked);
    void RestoreTabState();
    void SetFilterLabel (const juce::String& text);
    void SaveSelectedToDisk();
    /** The searches of Return and the search button: the other kind first, the current tab's last. */
    void SearchBothKinds();

    /** Shows (true) or hides (false) the platform's wait cursor; tests put their own in. */
    std::function<void (bool)> m_showWaitCursor = [] (bool on) {
        if (on)
            juce::MouseCursor::showWaitCursor();
        else
            juce::MouseCursor::hideWaitCursor();
    };

    /** The rectangle the dialog's skin gives it. */
    juce::Rectangle<int> GetSkinBounds() const noexcept { return m_skinBounds; }
    /** Selectable product models (ids the model-name table knows). */
    juce::Array<int> m_productModelIds;

    KorChangeSearch& SearchState() noexcept { return m_search; }
    KorChangeTableListBox* ActiveTable() const noexcept { return m_activeTable; }
    KorChangeTableListBox* Table (int kind) const;
    KorChangeDetailsComponent* Details() const noexcept { return m_detailsComponent.get(); }
    ORNPaginationComponent* Pagination() const noexcept { return m_pagination.get(); }
    /** A widget built from the skin by its element name; null when the skin has none. */
    juce::Component* Widget (const juce::String& name) const;
    template <typename T>
    T* WidgetAs (const juce::String& name) const { return dynamic_cast<T*> (Widget (name)); }

protected:
    KorChangeSearch m_search;
    GlobalConfiguration* m_configuration;
    SkinManager* m_skin;

private:
    int CurrentKind() const noexcept;
    int SelectedRow() const;
    juce::String Terms() const;
    juce::String* FilterText();
    void ShowSelectedDetails();
    /** Lays out the shared widgets for a tab: its images, table, audition target and product row. */
    void ShowTab (bool cabs);
    /** Puts the widgets in line with a search state just reset. */
    void ShowResetState();
    /** Puts the kind's results into its table and its count label. */
    void InstallResults (int kind, bool selectFirst);
    void SetupPagination (int total, int pageSize, bool keepPage);
    void SetPaginationPage (int page);
    void StartEditing (juce::TextEditor* editor, const char* label, const char* clearLabel);
    void EndEditing (juce::TextEditor& editor);
    void ShowTerms();
    void ApplyAutoAuditionRule();
    void OnDetailsNotice (int reason);
    void OnTableNotice (int reason);
    int ShowMenuAt (const juce::PopupMenu& menu, juce::Component* anchor);
    void Add (const juce::String& name, std::unique_ptr<juce::Component> widget, bool visible);

    /** The wait cursor from its making to its end. Nested (a search inside a
        step that shows it itself) it stays up until the outermost one ends:
        the platform's cursor does not count, so an inner end would drop it. */
    class WaitCursor
    {
    public:
        explicit WaitCursor (KorChange& owner);
        ~WaitCursor();

    private:
        KorChange& m_owner;
        JUCE_DECLARE_NON_COPYABLE (WaitCursor)
    };

    std::map<juce::String, std::unique_ptr<juce::Component>> m_widgets;
    std::unique_ptr<KorChangeTableListBox> m_tablePresets, m_tableCabs;
    std::unique_ptr<KorChangeDetailsComponent> m_detailsComponent;
    std::unique_ptr<ORNPaginationComponent> m_pagination;
    std::unique_ptr<ORNWindowSplitter> m_splitter;
    KorChangeTableListBox* m_activeTable = nullptr;

    juce::Rectangle<int> m_skinBounds;
    juce::Image m_background, m_logo, m_header;
    juce::Rectangle<int> m_logoBounds, m_headerBounds, m_scrollbarBackground;
    juce::Colour m_scrollbarBackgroundColour;
    juce::Colour m_placeholderColour, m_textColour;
    juce::String m_placeholderText;
    juce::String m_filterText;
    bool m_inSearch = false;
    bool m_controlsEnabled = true;
    int m_waitDepth = 0;
};
