/*
 * Builds the naming overlay from a skin section and passes its keys and clicks on to one listener.
 * The constructor creates the widgets once and leaves the dialog hidden; Setup then fills them for
 * each request and shows it, and Dismiss ends that request. A widget the skin leaves out stays a
 * null pointer, so the code tests for null before it uses one later. The library is used only to
 * look up an entry's name, under its lock.
 */
#include "editor/BlockLibrarySaveDlg.h"

#include "model/BlockLibraryManager.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "widgets/ORNCheckBox.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/SkinTextEditor.h"
#include "widgets/WidgetProperties.h"

namespace
{
constexpr int kDesignWidth = 1280;
constexpr int kDesignHeight = 932;
constexpr int kRadioGroup = 100;

struct ModeName
{
    int id;
    const char* text;
};
// The title's mode names, ended by -1.
const ModeName kModeNames[] = { { 1, "Save" }, { 2, "Save As" }, { 3, "Rename" }, { -1, nullptr } };
} // namespace

juce::String GetBlockLibraryDialogModeText (int mode)
{
    // The loop stops at the -1 row before comparing it, so its null text is never turned into a
    // string: 2 gives "Save As", while 0 and -1 give an empty text.
    for (const auto* m = kModeNames; m->id != -1; ++m)
        if (m->id == mode)
            return m->text;
    return {};
}

const juce::String BlockLibrarySaveDlg::nameCharacters =
    " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz~!@#$%^&*()_+-=`{}|[]\\\";:<>?./',";

struct BlockLibrarySaveDlg::EditorKeys : juce::KeyListener
{
    explicit EditorKeys (BlockLibrarySaveDlg& d) : dialog (d) {}
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override
    {
        if (key.getKeyCode() == juce::KeyPress::returnKey || key.getKeyCode() == juce::KeyPress::escapeKey)
            return dialog.keyPressed (key);
        // False lets the editor go on to handle the key itself, as typing or a caret move.
        return false;
    }
    BlockLibrarySaveDlg& dialog;
};

BlockLibrarySaveDlg::BlockLibrarySaveDlg (SkinManager& skin, BlockLibraryManager& library)
    : m_skin (skin), m_library (library)
{
    setName ("BlockLibrarySaveDlg");
    setBounds (0, 0, kDesignWidth, kDesignHeight);
    m_designBounds = { 0, 0, kDesignWidth, kDesignHeight };
    // This function is virtual, but a call from the constructor runs this class's version, even
    // when the object is of a derived class.
    InitializeSkinComponents();
    setVisible (false);
}

BlockLibrarySaveDlg::~BlockLibrarySaveDlg()
{
    // The key listener is declared after the editor and so destroyed before it; without this the
    // editor would be left with a dangling pointer to it.
    if (m_nameEditor != nullptr && m_editorKeys != nullptr)
        m_nameEditor->removeKeyListener (m_editorKeys.get());
}

void BlockLibrarySaveDlg::InitializeSkinComponents()
{
    auto* section = m_skin.FindSection ("BlockLibraryNameDialog");
    if (section == nullptr)
        return;

    // Skin positions count from the panel's corner, the children's from the dialog's. With the
    // panel at (402, 347), a widget the skin puts at (10, 40) lands at (412, 387).
    const auto origin = m_panelBounds.getPosition();
    auto place = [this, origin] (juce::Component& c) {
        c.setTopLeftPosition (c.getPosition() + origin);
        addAndMakeVisible (c);
    };

    for (auto* e : section->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = e->getStringAttribute ("name");
        if (name == "btnClose")
        {
            DRAWABLE_BUTTON_PROPERTIES p;
            ORNDrawableButton::ReadProperties (&m_skin, e, &p);
            m_close = ORNDrawableButton::Create (p);
            m_close->setName (name);
            m_close->setWantsKeyboardFocus (false);
            m_close->addListener (this);
            place (*m_close);
        }
        else if (name == "labelTitle" || name == "labelDescription" || name == "labelChannelSvg"
                 || name == "labelBlockSvg")
        {
            WIDGET_PROPERTIES p;
            ORNLabelComponent::ReadProperties (&m_skin, e, &p);
            auto label = ORNLabelComponent::Create (p);
            label->setName (name);
            label->setInterceptsMouseClicks (false, false);
            place (*label);
            if (name == "labelTitle")
            {
                // Replaces the skin's position and size: the title spans the panel's full width,
                // 477 by 28 pixels at the panel's corner.
                label->setBounds (m_panelBounds.getX(), m_panelBounds.getY(), m_panelBounds.getWidth(), m_titleHeight);
                m_title = std::move (label);
            }
            else if (name == "labelDescription")
                m_description = std::move (label);
            else if (name == "labelChannelSvg")
                m_channelIcon = std::move (label);
            else
                m_blockIcon = std::move (label);
        }
        else if (name == "slotSaveButton" || name == "slotCancelButton")
        {
            // The slots are plain shapes drawn by paint, not child components, so place can't move
            // them and the panel's offset is added by hand.
            auto& slot = name == "slotSaveButton" ? m_saveSlot : m_cancelSlot;
            ReadRoundRectProperties (e, &slot);
            slot.bounds.translate ((float) origin.x, (float) origin.y);
        }
        else if (name == "btnSave" || name == "btnCancel")
        {
            PAINTED_BUTTON_PROPERTIES p;
            ORNPaintedButton::ReadProperties (&m_skin, e, &p);
            auto button = ORNPaintedButton::Create (p);
            button->setName (name);
            button->setWantsKeyboardFocus (true);
            button->addListener (this);
            place (*button);
            (name == "btnSave" ? m_save : m_cancel) = std::move (button);
        }
        else if (name == "editBox")
        {
            m_nameEditor = CreateSkinTextEditor (&m_skin, e, name);
            if (m_nameEditor == nullptr)
                continue;
            m_nameEditor->setMultiLine (false);
            m_nameEditor->setInputRestrictions (maxNameLength, nameCharacters);
            m_editorKeys = std::make_unique<EditorKeys> (*this);
            m_nameEditor->addKeyListener (m_editorKeys.get());
            place (*m_nameEditor);
        }
        else if (name == "checkEntireBlock" || name == "checkCurrentChannel")
        {
            CHECKBOX_PROPERTIES p;
            ORNCheckBox::ReadProperties (&m_skin, e, &p);
            auto box = ORNCheckBox::Create (p);
            box->setName (name);
            box->setWantsKeyboardFocus (true);
            // JUCE applies a radio group among children of one parent, so ticking either box
            // clears the other as long as both are placed in this dialog.
            box->setRadioGroupId (kRadioGroup);
            box->setClickingTogglesState (true);
            box->addListener (this);
            place (*box);
            (name == "checkEntireBlock" ? m_entireBlock : m_currentChannel) = std::move (box);
        }
    }
}

void BlockLibrarySaveDlg::Setup (Listener* listener, int mode, const juce::Uuid& entryId, const juce::String& name)
{
    m_listener = listener;
    m_entryId = entryId;
    m_mode = mode;

    if (m_title != nullptr)
        m_title->setText ("Library: " + GetBlockLibraryDialogModeText (mode), juce::dontSendNotification);

    auto shown = name;
    // A name passed in wins over the stored one. An id that the library doesn't know leaves the
    // box empty.
    if (! entryId.isNull() && name.isEmpty())
    {
        // Held for both the search and the read of the name, so the entry pointer is not used
        // outside the lock.
        const juce::ScopedLock sl (m_library.GetLock());
        if (auto* entry = m_library.FindEntryByUuid (entryId))
            shown = entry->name;
    }
    if (m_nameEditor != nullptr)
    {
        m_nameEditor->setText (shown, false);
        m_nameEditor->selectAll();
    }

    // Each opening starts with the current channel chosen, and the radio group clears the other
    // box, so a choice made last time does not carry over.
    if (m_currentChannel != nullptr)
        m_currentChannel->setToggleState (true, juce::dontSendNotification);
    // Rename hides the scope boxes but leaves the current channel ticked, so IsCurrentChannelOnly
    // means something only in the two saving modes.
    const bool saving = mode == BLOCK_LIBRARY_MODE_SAVE || mode == BLOCK_LIBRARY_MODE_SAVE_AS;
    for (juce::Component* c : { (juce::Component*) m_entireBlock.get(), (juce::Component*) m_currentChannel.get(),
                                (juce::Component*) m_channelIcon.get(), (juce::Component*) m_blockIcon.get() })
        if (c != nullptr)
            c->setVisible (saving);

    // Must come before FocusNameEditor, which gives the editor the focus only when the dialog is
    // showing.
    setVisible (true);
    toFront (false);
    setWantsKeyboardFocus (true);
    FocusNameEditor();
}

void BlockLibrarySaveDlg::FocusNameEditor()
{
    if (m_nameEditor == nullptr)
        return;
    m_nameEditor->selectAll();
    if (isShowing())
        m_nameEditor->grabKeyboardFocus();
}

void BlockLibrarySaveDlg::Dismiss()
{
    // The entry id and the text in the editor stay until the next Setup, but the mode is gone, so
    // a listener that needs it reads it before this call.
    setVisible (false);
    setWantsKeyboardFocus (false);
    m_listener = nullptr;
    m_mode = BLOCK_LIBRARY_MODE_NONE;
}

juce::String BlockLibrarySaveDlg::GetName() const
{
    return m_nameEditor != nullptr ? m_nameEditor->getText() : juce::String();
}

bool BlockLibrarySaveDlg::IsCurrentChannelOnly() const
{
    return m_currentChannel != nullptr && m_currentChannel->getToggleState();
}

void BlockLibrarySaveDlg::paint (juce::Graphics& g)
{
    if (! isVisible())
        return;
    PaintOverlayBox (g, getLocalBounds(), m_panelBounds, m_innerBounds, juce::Colour (0xFF2D2D2D));
    // A component paints before its children, so the slots lie beneath the Save and Cancel
    // buttons.
    DrawRoundRect (g, m_saveSlot);
    DrawRoundRect (g, m_cancelSlot);
}

// Called for the dialog's own keys and by EditorKeys for those of the name editor. Return and
// Escape count as used even with no listener set, so they don't travel on to a parent component.
bool BlockLibrarySaveDlg::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        if (m_listener != nullptr)
            m_listener->libraryNameConfirmed();
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        if (m_listener != nullptr)
            m_listener->libraryDialogCancelled();
        return true;
    }
    return false;
}

void BlockLibrarySaveDlg::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
}

void BlockLibrarySaveDlg::buttonClicked (juce::Button* button)
{
    // After Dismiss there is no listener, so a late click does nothing. The two check boxes also
    // report here but match no branch; their state is read when the listener asks for it.
    if (m_listener == nullptr || button == nullptr)
        return;
    if (button == m_save.get())
    {
        // A question the listener asks (a taken name) hands the keyboard focus
        // back, when it closes, to where it was when it opened: the name, not Save.
        if (m_nameEditor != nullptr && m_nameEditor->isShowing())
            m_nameEditor->grabKeyboardFocus();
        m_listener->libraryNameConfirmed();
    }
    else if (button == m_close.get() || button == m_cancel.get())
        m_listener->libraryDialogCancelled();
}
