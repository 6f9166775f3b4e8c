/*
 * Builds the preferences dialog from the skin and links category labels with their pages. Each
 * entry in m_categories pairs one label with one page, and the entry's index, kept as the label's
 * component ID, is the category number used for clicks and arrow keys. Clicks on labels and device
 * events both arrive in changeListenerCallback: the former select a page, the latter lock, unlock
 * or reload the pages. Fixed widgets must be built before the pages, since the category labels
 * take their style and position from them.
 */
#include "prefs/PreferencesDialog.h"

#include "device/OstraDeviceManager.h"
#include "link/MidiProcessing.h"
#include "prefs/PrefsCabImport.h"
#include "prefs/PrefsCacheContent.h"
#include "prefs/PrefsGeneralContent.h"
#include "prefs/PrefsPromptsContent.h"
#include "prefs/PrefsWorkspaceContent.h"
#include "skin/SkinManager.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"

#include <algorithm>

namespace
{
// Device events: the start codes of the operations during which the dialog
// takes no input (version query, initialisation, library load, preset and cab
// name refresh), their done codes, and the time-out alert.
constexpr int kDisablingEvents[] = { eventVersionQueryStart, eventInitializationStart, eventLibraryLoadStart,
                                     eventPresetNamesStart, eventCabNamesStart };
// The definitions events are in neither list, so loading definitions leaves the pages as they are.
constexpr int kEnablingEvents[] = { eventVersionQueryDone, eventInitializationDone, eventLibraryLoadDone,
                                    eventPresetNamesDone, eventCabNamesDone };
constexpr int kTimeoutAlertEvent = DeviceEvent::operationAborted;

template <size_t N>
bool IsOneOf (const int (&codes)[N], int code)
{
    return std::find (std::begin (codes), std::end (codes), code) != std::end (codes);
}

// An ID without digits reads as 0, the first category, so the result means something only for
// labels that went through AddCategory.
int CategoryNumber (const ORNLabelComponent* label)
{
    return label != nullptr ? label->getComponentID().getIntValue() : -1;
}
} // namespace

PreferencesDialog::PreferencesDialog (const PREFERENCES_CONTEXT& services) : m_services (services)
{
    setBounds (0, 0, designWidth, designHeight);
    // The unscaled bounds are recorded with factor 1 as the base that later scaling works from.
    m_designBounds = getBounds();
    m_scaleFactor = 1.0;
}

PreferencesDialog::~PreferencesDialog()
{
    // The entries hold plain pointers to labels and pages owned by the dialog's slots, so the list
    // is emptied before those are destroyed.
    m_categories.clear();
}

std::unique_ptr<PrefsGeneralContent> PreferencesDialog::CreateGeneralPage (const juce::String& name, PreferencesDialog* owner)
{
    return std::make_unique<PrefsGeneralContent> (name, owner);
}

// The page is handed back through the base pointer, so the rest of the dialog treats both kinds of
// General page alike.
std::unique_ptr<PrefsGeneralContent> TK7PreferencesDialog::CreateGeneralPage (const juce::String& name, PreferencesDialog* owner)
{
    return std::make_unique<TK7PrefsGeneralContent> (name, owner);
}

//==============================================================================
void PreferencesDialog::InitializeSkinComponents()
{
    auto* skin = m_services.skinManager;
    auto* root = skin != nullptr ? skin->GetSkinRoot() : nullptr;
    auto* section = root != nullptr ? root->getChildByName ("PreferencesDialog") : nullptr;
    if (section == nullptr)
        return;

    // The widgets come first: AddPage makes its label from m_categoryLabelStyle, which BuildWidget
    // fills in.
    for (auto* element : section->getChildWithTagNameIterator ("Widget"))
        BuildWidget (*element, element->getStringAttribute ("name"));

    // The General page comes from the dialog's own factory, the others are the family's.
    AddPage ("PreferencesGeneral", 0, m_generalLabel, m_generalPage,
             [this] (const juce::String& name) { return CreateGeneralPage (name, this); });
    // The number is the label's fixed row, not its category number. If the skin lacks the Cache
    // section, Prompts still sits in row 3 but becomes category 2, leaving a gap on screen but
    // none in the arrow key order.
    AddPage ("PreferencesWorkspace", 1, m_workspaceLabel, m_workspacePage,
             [this] (const juce::String& name) { return std::make_unique<PrefsWorkspaceContent> (name, this); });
    AddPage ("PreferencesCache", 2, m_cacheLabel, m_cachePage,
             [this] (const juce::String& name) { return std::make_unique<PrefsCacheContent> (name, this); });
    AddPage ("PreferencesPrompts", 3, m_promptsLabel, m_promptsPage,
             [this] (const juce::String& name) { return std::make_unique<PrefsPromptsContent> (name, this); });
    AddPage ("PreferencesCabImport", 4, m_cabImportLabel, m_cabImportPage,
             [this] (const juce::String& name) { return std::make_unique<PrefsCabImport> (name, this); });
}

// Creates one page and its label and registers the pair; a section missing from the skin just
// leaves both slots empty. The skin manager and its root are used unchecked because
// InitializeSkinComponents has already tested them. Pages are added visible, and it is
// SelectCategory that leaves a single one showing.
template <typename Page, typename Make>
void PreferencesDialog::AddPage (const char* sectionName, int position, std::unique_ptr<ORNLabelComponent>& labelSlot,
                                 std::unique_ptr<Page>& pageSlot, Make&& make)
{
    auto* section = m_services.skinManager->GetSkinRoot()->getChildByName (sectionName);
    if (section == nullptr)
        return;
    const auto name = section->getStringAttribute ("name");
    pageSlot = make (name);
    pageSlot->setBounds (m_pageRect);
    addAndMakeVisible (*pageSlot);
    labelSlot = CreateCategoryLabel (name, position);
    if (labelSlot != nullptr)
        addAndMakeVisible (*labelSlot);
    AddCategory (labelSlot.get(), pageSlot.get());
}

void PreferencesDialog::BuildWidget (const juce::XmlElement& element, const juce::String& name)
{
    auto* skin = m_services.skinManager;
    // The skin gives positions relative to the panel or its body, while the children and painted
    // shapes need dialog coordinates; these origins make up the difference.
    const auto bodyOrigin = m_bodyRect.getPosition();
    const auto panelOrigin = m_panelRect.getPosition();

    auto makeLabel = [&] (std::unique_ptr<ORNLabelComponent>& slot) -> ORNLabelComponent& {
        WIDGET_PROPERTIES style;
        ORNLabelComponent::ReadProperties (skin, &element, &style);
        if (slot != nullptr)
            removeChildComponent (slot.get());
        slot = ORNLabelComponent::Create (style);
        addAndMakeVisible (*slot);
        return *slot;
    };

    if (name == "labelTitle")
    {
        // The title strip of the panel, whatever the skin says.
        makeLabel (m_titleLabel).setBounds (m_panelRect.withHeight (m_bodyRect.getY() - m_panelRect.getY()));
    }
    else if (name == "labelDescription")
    {
        auto& label = makeLabel (m_descriptionLabel);
        label.setTopLeftPosition (label.getPosition() + bodyOrigin);
        label.FitWidthToText();
    }
    else if (name == "fieldCategory")
    {
        ReadRectShapeProperties (&element, &m_categoryField);
        m_categoryField.bounds.translate ((float) bodyOrigin.x, (float) bodyOrigin.y);
    }
    else if (name == "labelCategory")
    {
        ORNLabelComponent::ReadProperties (skin, &element, &m_categoryLabelStyle);
        // Only the size comes from the skin here; the position is the field's corner plus a small
        // inset. The field must therefore appear earlier in the skin section, so that its bounds
        // are already read and moved.
        m_categoryLabelStyle.bounds.setPosition (m_categoryField.bounds.getPosition().toInt() + juce::Point<int> (2, 4));
    }
    else if (name == "slotCloseButton")
    {
        ReadRoundRectProperties (&element, &m_closeButtonBackdrop);
        m_closeButtonBackdrop.bounds.translate ((float) panelOrigin.x, (float) panelOrigin.y);
    }
    else if (name == "btnClose")
    {
        DRAWABLE_BUTTON_PROPERTIES style;
        ORNDrawableButton::ReadProperties (skin, &element, &style);
        if (m_closeButton != nullptr)
            removeChildComponent (m_closeButton.get());
        m_closeButton = ORNDrawableButton::Create (style);
        m_closeButton->setTopLeftPosition (m_closeButton->getPosition() + panelOrigin);
        m_closeButton->addListener (this);
        addAndMakeVisible (*m_closeButton);
    }
}

std::unique_ptr<ORNLabelComponent> PreferencesDialog::CreateCategoryLabel (const juce::String& name, int position)
{
    if (m_services.skinManager == nullptr)
        return nullptr;
    auto style = m_categoryLabelStyle;
    style.text = name;
    // Rows are one label height plus 4 pixels apart: with a height of 24, position 3 lies 84
    // pixels below the first.
    style.bounds.translate (0, position * (style.bounds.getHeight() + 4));
    auto label = ORNLabelComponent::Create (style);
    label->addChangeListener (this);
    label->m_notifyListeners = true;
    // Clicks are delivered later as change messages, and changeListenerCallback finds the category
    // by comparing the sender with the entries.
    label->m_notifySynchronously = false;
    return label;
}

void PreferencesDialog::AddCategory (ORNLabelComponent* label, PreferencesCategory* page)
{
    if (label == nullptr || page == nullptr)
        return;
    // The size before adding is the index the new entry gets, so ID and index agree as long as
    // entries are only appended.
    label->setComponentID (juce::String (m_categories.size()));
    m_categories.add (new CATEGORY_ENTRY { label, page });
}

//==============================================================================
void PreferencesDialog::SelectCategory (int category)
{
    // Callers rely on out-of-range numbers being ignored: with no categories, the Up key passes -1
    // and the Down key 0.
    if (category < 0 || category >= m_categories.size())
        return;
    for (auto* entry : m_categories)
    {
        const bool match = entry->label != nullptr && CategoryNumber (entry->label) == category;
        if (entry->label != nullptr)
        {
            entry->label->m_selected = match;
            entry->label->UpdateStateColours();
        }
        entry->page->setVisible (match);
    }
}

int PreferencesDialog::GetSelectedCategory() const
{
    // The selection is stored nowhere but in the labels' m_selected flags, which SelectCategory
    // sets.
    for (int i = 0; i < m_categories.size(); ++i)
        if (auto* label = m_categories[i]->label; label != nullptr && label->m_selected)
            return i;
    return -1;
}

void PreferencesDialog::SetChangeNotice (int code)
{
    {
        const juce::ScopedLock sl (m_changeNoticeLock);
        m_changeNotice = code;
    }
    // Sent after the lock is released. Delivery is asynchronous and pending messages merge, so if
    // two codes are set in quick succession, listeners may read only the second.
    sendChangeMessage();
}

int PreferencesDialog::GetChangeNotice() const
{
    const juce::ScopedLock sl (m_changeNoticeLock);
    return m_changeNotice;
}

void PreferencesDialog::SetCategoriesEnabled (bool enabled)
{
    for (auto* entry : m_categories)
    {
        // Neither pointer needs a test, as AddCategory refuses incomplete pairs.
        entry->label->setEnabled (enabled);
        entry->page->EnableControls (enabled);
    }
}

void PreferencesDialog::EnableAll()
{
    SetCategoriesEnabled (true);
}

void PreferencesDialog::Close()
{
    if (! isVisible())
        return;
    // The dialog is only hidden, so its pages and selection survive. Whoever shows it again has to
    // turn keyboard focus back on if the dialog itself is to take it.
    setWantsKeyboardFocus (false);
    setVisible (false);
}

std::vector<PreferencesCategory*> PreferencesDialog::Pages() const
{
    // One place per page in a fixed order, null where the skin had no section, unlike
    // m_categories, which holds just the pages that exist.
    return { m_generalPage.get(), m_workspacePage.get(), m_cachePage.get(), m_promptsPage.get(), m_cabImportPage.get() };
}

void PreferencesDialog::LoadAllPages()
{
    for (auto* page : Pages())
        if (page != nullptr)
            page->LoadSettings();
}

namespace
{
int OpenPorts (const MidiProcessing* transport)
{
    // Bit 0 stands for the input and bit 1 for the output: 3 means both are open, 0 none or no
    // transport.
    return transport == nullptr ? 0 : (transport->IsInputOpen() ? 1 : 0) | (transport->IsOutputOpen() ? 2 : 0);
}
} // namespace

void PreferencesDialog::FollowPortChanges()
{
    // Cheap enough to call repeatedly: the pages are touched only when the ports differ from those
    // last followed.
    if (OpenPorts (m_services.transport) != m_followedPorts)
        FollowPorts();
}

void PreferencesDialog::FollowPorts()
{
    // Remembering the state first is what lets FollowPortChanges stay quiet until the next change.
    // With only the input open the value is 1: the General page gets true and false, and the Cache
    // page is disabled because it needs both ports.
    m_followedPorts = OpenPorts (m_services.transport);
    const bool inputOpen = (m_followedPorts & 1) != 0, outputOpen = (m_followedPorts & 2) != 0;
    if (m_generalPage != nullptr)
        m_generalPage->ShowCheckMarks (inputOpen, outputOpen);
    if (m_cachePage != nullptr)
        m_cachePage->EnableControls (inputOpen && outputOpen);
}

//==============================================================================
void PreferencesDialog::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == nullptr)
        return;
    if (m_services.deviceManager != nullptr && source == m_services.deviceManager)
    {
        const int event = m_services.deviceManager->GetEvent();
        if (IsOneOf (kDisablingEvents, event))
        {
            SetCategoriesEnabled (false);
        }
        else if (IsOneOf (kEnablingEvents, event))
        {
            // Enabling comes before reloading, so each page's LoadSettings has the last word on
            // the state of its widgets.
            SetCategoriesEnabled (true);
            for (auto* entry : m_categories)
                entry->page->LoadSettings();
        }
        else if (event == kTimeoutAlertEvent)
        {
            // An aborted operation unlocks the pages without reloading their settings.
            EnableAll();
        }
        return;
    }
    // The source is the ChangeBroadcaster part of a label, so the comparison is made on that base
    // pointer.
    for (auto* entry : m_categories)
        if (source == static_cast<juce::ChangeBroadcaster*> (entry->label))
        {
            SelectCategory (CategoryNumber (entry->label));
            return;
        }
}

void PreferencesDialog::buttonClicked (juce::Button* button)
{
    if (button != nullptr && button == m_closeButton.get())
        Close();
}

bool PreferencesDialog::keyPressed (const juce::KeyPress& key)
{
    // Both arrows wrap around: with five categories, Down goes from 4 to 0 and Up from 0 to 4.
    // With none selected, Down lands on 1 and Up on the last. Only key codes are compared, so held
    // modifiers make no difference.
    const int count = m_categories.size();
    const int selected = GetSelectedCategory();
    if (key.isKeyCode (juce::KeyPress::downKey))
    {
        const int next = std::max (selected, 0) + 1;
        SelectCategory (next < count ? next : 0);
        return true;
    }
    if (key.isKeyCode (juce::KeyPress::upKey))
    {
        SelectCategory (selected > 0 ? selected - 1 : count - 1);
        return true;
    }
    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        Close();
        return true;
    }
    return false;
}

// Mouse positions arrive in the dialog's own coordinates, with any transform already undone, so
// the unscaled panel rectangle fits at every scale. Presses on child widgets go to those widgets
// instead.
void PreferencesDialog::mouseDown (const juce::MouseEvent& event)
{
    // A press on the dimmed area around the panel closes the dialog.
    if (! m_panelRect.contains (event.getPosition()))
        Close();
}

void PreferencesDialog::paint (juce::Graphics& g)
{
    // The box is drawn first because it would cover the two shapes; the child widgets are painted
    // after this, on top.
    PaintOverlayBox (g, getLocalBounds(), m_panelRect, m_bodyRect, juce::Colour (0xffededed), juce::Colour (0xffcccccc));
    DrawRectShape (g, m_categoryField);
    DrawRoundRect (g, m_closeButtonBackdrop);
}

void PreferencesDialog::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
    // These two take the factor without a transform of their own: children already inherit the
    // dialog's, and a second one would scale them twice.
    ScalePart (m_titleLabel.get(), false);
    ScalePart (m_descriptionLabel.get(), false);
}
