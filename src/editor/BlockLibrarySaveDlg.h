#pragma once
// The overlay in which a block-library entry is named: for Save, Save As and
// Rename. It only collects the name and, for saving, whether the whole block
// or the current channel is kept; its listener judges the name, acts, and
// hides the dialog when it is done.
#include "widgets/ORNResizableComponent.h"
#include "widgets/RectShape.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SkinManager;
class BlockLibraryManager;
class ORNCheckBox;
class ORNDrawableButton;
class ORNLabelComponent;
class ORNPaintedButton;

/** The dialog's modes. */
enum BLOCK_LIBRARY_DIALOG_MODE_ID
{
    BLOCK_LIBRARY_MODE_NONE = 0,
    BLOCK_LIBRARY_MODE_SAVE = 1,
    BLOCK_LIBRARY_MODE_SAVE_AS = 2,
    BLOCK_LIBRARY_MODE_RENAME = 3
};

/** The mode names shown in the title; the text of a mode outside the table is empty. */
juce::String GetBlockLibraryDialogModeText (int mode);

class BlockLibrarySaveDlg : public juce::Component,
                            public juce::Button::Listener,
                            public juce::ChangeListener,
                            public ORNResizableComponent
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** Return or Save: the listener reads the mode, entry id, name and scope. */
        virtual void libraryNameConfirmed() = 0;
        /** Escape, Cancel or the close button. */
        virtual void libraryDialogCancelled() = 0;
    };

    /** The characters a name may hold: the 95 printable ASCII characters. */
    static const juce::String nameCharacters;
    static constexpr int maxNameLength = 31;

    BlockLibrarySaveDlg (SkinManager& skin, BlockLibraryManager& library);
    ~BlockLibrarySaveDlg() override;

    /** Sets up the dialog for a listener and shows it. With an entry id and
        no name, the name of the entry with that id is shown. */
    void Setup (Listener* listener, int mode, const juce::Uuid& entryId, const juce::String& name);
    /** Selects the whole name and gives the editor the keyboard focus. */
    void FocusNameEditor();
    /** Hides the dialog and forgets its listener and mode: what a listener
        does when it is done with the dialog. */
    void Dismiss();

    int GetMode() const noexcept { return m_mode; }
    const juce::Uuid& GetEntryId() const noexcept { return m_entryId; }
    juce::String GetName() const;
    /** True when only the current channel is to be saved. */
    bool IsCurrentChannelOnly() const;
    Listener* GetListener() const noexcept { return m_listener; }

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void ApplyScale (bool setTransform) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}
    virtual void InitializeSkinComponents();

    // The widgets, for the listener's and the tests' look.
    std::unique_ptr<ORNLabelComponent> m_title, m_description, m_channelIcon, m_blockIcon;
    std::unique_ptr<ORNDrawableButton> m_close;
    std::unique_ptr<juce::TextEditor> m_nameEditor;
    std::unique_ptr<ORNCheckBox> m_entireBlock, m_currentChannel;
    std::unique_ptr<ORNPaintedButton> m_save, m_cancel;

private:
    /** Return and Escape reach the dialog also while the name editor has focus. */
    struct EditorKeys;

    SkinManager& m_skin;
    BlockLibraryManager& m_library;
    juce::Rectangle<int> m_panelBounds { 402, 347, 477, 238 };
    juce::Rectangle<int> m_innerBounds { 403, 374, 475, 210 };
    Listener* m_listener = nullptr;
    int m_titleHeight = 28;
    int m_mode = BLOCK_LIBRARY_MODE_NONE;
    juce::Uuid m_entryId { juce::Uuid::null() };
    ROUND_RECT m_saveSlot, m_cancelSlot;
    std::unique_ptr<juce::KeyListener> m_editorKeys;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BlockLibrarySaveDlg)
};
