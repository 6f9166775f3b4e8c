#pragma once
// The preferences dialog: an overlay over the whole main content that dims it
// and shows a panel with a title strip, the list of categories on the left and
// the page of the selected category on the right. It is built from the skin on
// its first opening and afterwards only shown and hidden, so the category last
// selected stays selected. While the unit is identified, initialised or its
// library or names are read, its categories and pages are disabled. It also
// carries the change notice through which the effect editor re-applies a
// display setting the General page just changed.
#include "prefs/PreferencesCategory.h"
#include "widgets/PreferenceNoticeSource.h"
#include "widgets/RectShape.h"
#include "widgets/WidgetProperties.h"

#include <memory>

class ORNDrawableButton;
class ORNLabelComponent;
class PrefsGeneralContent;
class PrefsWorkspaceContent;
class PrefsCacheContent;
class PrefsPromptsContent;
class PrefsCabImport;

/** One category of the list; label and page belong to the dialog. Its number
    is its index in the list, kept as decimal text in the label's component id. */
struct CATEGORY_ENTRY
{
    ORNLabelComponent* label = nullptr;
    PreferencesCategory* page = nullptr;
};

class PreferencesDialog : public juce::Component,
                          public juce::ChangeListener,
                          public PreferenceNoticeSource,
                          public juce::Button::Listener,
                          public ORNResizableComponent
{
public:
    static constexpr int designWidth = 1280, designHeight = 932;

    explicit PreferencesDialog (const PREFERENCES_CONTEXT& services);
    ~PreferencesDialog() override;

    /** The General page for the category name; the device's dialog makes its own. */
    virtual std::unique_ptr<PrefsGeneralContent> CreateGeneralPage (const juce::String& name, PreferencesDialog* owner);
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;
    void ApplyScale (bool setTransform) override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override {}

    /** Builds the dialog's widgets and the five pages from the skin; nothing
        without the skin or its "PreferencesDialog" section. */
    void InitializeSkinComponents();
    /** Highlights that category's label and shows only its page; a number past
        the list changes nothing. */
    void SelectCategory (int category);
    /** Stores the code and tells the listeners (asynchronously, coalesced). */
    void SetChangeNotice (int code);
    int GetChangeNotice() const override;
    /** A new category label at the list position, or none without a skin. */
    std::unique_ptr<ORNLabelComponent> CreateCategoryLabel (const juce::String& name, int position);
    /** Appends a category when both parts exist. */
    void AddCategory (ORNLabelComponent* label, PreferencesCategory* page);
    /** Enables every category label and page. */
    void EnableAll();
    /** Hides the dialog when it is shown. */
    void Close();

    /** Every page sets its widgets from the settings. */
    void LoadAllPages();
    /** What the pages show of the ports: the General page's check marks follow
        the open state of each direction, and the Refresh page's buttons are
        enabled only while both are open. */
    void FollowPorts();
    /** The same, only when a port opened or closed since the last time the
        pages followed them, so that the Refresh buttons a running refresh
        disabled are not enabled again by every heartbeat. */
    void FollowPortChanges();

    int GetCategoryCount() const { return m_categories.size(); }
    const CATEGORY_ENTRY* GetCategory (int index) const { return m_categories[index]; }
    /** The list index of the first selected category, -1 when none is. */
    int GetSelectedCategory() const;

    const PREFERENCES_CONTEXT m_services;

    const juce::Rectangle<int> m_panelRect { 211, 220, 858, 492 };
    const juce::Rectangle<int> m_bodyRect { 211, 256, 858, 456 };
    const juce::Rectangle<int> m_pageRect { 387, 294, 676, 412 };

    RECT_SHAPE m_categoryField;
    WIDGET_PROPERTIES m_categoryLabelStyle;
    ROUND_RECT m_closeButtonBackdrop;

    // Owned widgets and pages; destroyed in reverse order (the Cab Import page first).
    std::unique_ptr<ORNDrawableButton> m_closeButton;
    std::unique_ptr<ORNLabelComponent> m_titleLabel;
    std::unique_ptr<ORNLabelComponent> m_descriptionLabel;
    std::unique_ptr<ORNLabelComponent> m_generalLabel;
    std::unique_ptr<PrefsGeneralContent> m_generalPage;
    std::unique_ptr<ORNLabelComponent> m_workspaceLabel;
    std::unique_ptr<PrefsWorkspaceContent> m_workspacePage;
    std::unique_ptr<ORNLabelComponent> m_cacheLabel;
    std::unique_ptr<PrefsCacheContent> m_cachePage;
    std::unique_ptr<ORNLabelComponent> m_promptsLabel;
    std::unique_ptr<PrefsPromptsContent> m_promptsPage;
    std::unique_ptr<ORNLabelComponent> m_cabImportLabel;
    std::unique_ptr<PrefsCabImport> m_cabImportPage;

private:
    void BuildWidget (const juce::XmlElement& element, const juce::String& name);
    /** Builds one page from its top-level section, places and labels it. */
    template <typename Page, typename Make>
    void AddPage (const char* section, int position, std::unique_ptr<ORNLabelComponent>& labelSlot,
                  std::unique_ptr<Page>& pageSlot, Make&& make);
    void SetCategoriesEnabled (bool enabled);
    std::vector<PreferencesCategory*> Pages() const;

    juce::OwnedArray<CATEGORY_ENTRY> m_categories;
    int m_followedPorts = -1; // the open ports the pages last followed: bit 0 input, bit 1 output
    int m_changeNotice = noticeNone;
    juce::CriticalSection m_changeNoticeLock;
};

/** The dialog of the edited model: its General page takes one port for both directions. */
class TK7PreferencesDialog : public PreferencesDialog
{
public:
    using PreferencesDialog::PreferencesDialog;
    std::unique_ptr<PrefsGeneralContent> CreateGeneralPage (const juce::String& name, PreferencesDialog* owner) override;
};
