#pragma once
// The exchange's own window: a fixed-size document window around the dialog,
// closed from its title bar, on the desktop only while it shows. Its own place
// (see PlacedWindow) is saved when it closes (and when the application quits
// while it shows) and restored only onto a visible screen.
#include "skin/PlacedWindow.h"

class KorChange;
class GlobalConfiguration;

class KorChangeWindow : public PlacedWindow
{
public:
    /** `dialog` is owned by the window; `configuration` is borrowed. */
    KorChangeWindow (std::unique_ptr<KorChange> dialog, GlobalConfiguration* configuration);
    ~KorChangeWindow() override;

    /** Saves the window's state, closes the dialog and hides the window. */
    void closeButtonPressed() override;
    /** Puts the window on the desktop and shows it in front; the first time,
        unless a saved place was restored, centred over `over` (the editor's window). */
    void Open (juce::Component* over = nullptr);

    KorChange* GetDialog() const noexcept { return m_dialog.get(); }

private:
    std::unique_ptr<KorChange> m_dialog;
    GlobalConfiguration* m_configuration;
};
