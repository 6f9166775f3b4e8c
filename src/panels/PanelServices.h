#pragma once
// What the pop-up panels (scene manager, performance controls, sequencer,
// tuner) borrow from the application, and what they ask of the main content
// through one small host interface: performing a command, opening the
// modifier dialog, handing a dropped control to the effect editor, the
// block-library name dialog and the shared picker window. The main content
// implements the host; tests record it. None of the pointers is owned and any
// may be null.
#include "device/Z7ComponentComm.h"
#include "widgets/RectShape.h"

#include <juce_gui_basics/juce_gui_basics.h>

class BlockLibraryManager;
class EffectLayoutManager;
class EffectManager;
class GridUnitContent;
class ImageDepot;
class LocalizedText;
class MidiProcessing;
class OstraControlManager;
class OstraDeviceManager;
class OstraGlobalConfiguration;
class PickerWindow;
class SkinManager;

/** The block-library name dialog's two answers, as a panel that saves into
    the library hears them. */
struct LibraryNameListener
{
    virtual ~LibraryNameListener() = default;
    virtual void libraryNameConfirmed (const juce::String& text) = 0;
    virtual void libraryDialogCancelled() = 0;
};

/** What the panels ask of the main content. */
struct PanelHost
{
    virtual ~PanelHost() = default;

    /** Performs a command of the command target as a menu would. */
    virtual void PerformCommand (int commandId) = 0;

    /** Opens the modifier dialog for one parameter; false when there is none. */
    virtual bool OpenModifierDialog (uint8_t modelId, uint16_t effectId, uint16_t paramId, const juce::String& title)
    {
        return false;
    }

    /** Gives a dropped editor control's parameter to a performance slot (the
        editor writes the assignment). */
    virtual void AddPerformControl (int index, bool global, int effectId, int paramId) {}

    /** Shows the block-library name dialog in save mode for the type name;
        false when there is none. */
    virtual bool ShowLibraryNameDialog (LibraryNameListener* listener, const juce::String& typeName) { return false; }
    virtual void HideLibraryNameDialog() {}
    virtual void FocusLibraryNameEditor() {}

    /** The shared picker window that drop-downs open long lists in. */
    virtual PickerWindow* GetPicker() { return nullptr; }

    /** Whether one of the dialogs that suspend the performance panel's refresh is open. */
    virtual bool IsRefreshSuspendingDialogVisible() { return false; }
};

/** The services every panel copies at construction. */
struct PANEL_SERVICES
{
    ComponentCommContext comm;
    SkinManager* skin = nullptr;
    OstraControlManager* controlManager = nullptr;
    EffectLayoutManager* layoutManager = nullptr;
    BlockLibraryManager* blockLibrary = nullptr;
    LocalizedText* localizedText = nullptr;
    ImageDepot* imageDepot = nullptr; // the grid's shared drag cursors
    PanelHost* host = nullptr;
};

/** The text "Raze Modifier" with ": block" and " - parameter" when they are not empty. */
juce::String BuildModifierTitle (const juce::String& blockName, const juce::String& paramName);

/** A menu-arrow label of the skin's "labelMenuArrow" style (the control
    manager's store), placed at the element's positionX and positionY or its
    bounds; it reports clicks (reason 1) to the listener. */
std::unique_ptr<class ORNLabelComponent> CreateMenuArrowLabel (OstraControlManager* controls, const juce::XmlElement* element,
                                                               juce::ChangeListener* listener);

/** Bytes read as Latin-1 text. */
juce::String Latin1Text (const uint8_t* bytes, size_t count);

/** The polling thread's status and block holds, set under its own lock
    (nothing without a device manager or a polling thread). */
void SetPollingHolds (OstraDeviceManager* device, bool held);

/** After a window of its own closed: the application's other shown window
    (the main window) comes to the front and takes the keyboard focus, so that
    typing goes where the player looks. */
void ReturnFocusFrom (const juce::Component& closedWindow);

/** A window of its own stands on the desktop only while it is shown: the
    framework gives every window on the desktop a display timer (100 times a
    second on a display that reports no rate), hidden or not, which would keep
    an idle editor busy. These put it on the desktop and show it, and hide it,
    take it off and return the focus as ReturnFocusFrom does. */
void ShowOwnWindow (juce::TopLevelWindow& window);
void HideOwnWindow (juce::TopLevelWindow& window);
