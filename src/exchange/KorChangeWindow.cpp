#include "exchange/KorChangeWindow.h"

#include "exchange/KorChange.h"
#include "skin/GlobalConfiguration.h"

KorChangeWindow::KorChangeWindow (std::unique_ptr<KorChange> dialog, GlobalConfiguration* configuration)
    : PlacedWindow (KorChangeProtocol::kTitle, juce::Colour (0xFF000000), juce::DocumentWindow::closeButton, false),
      m_dialog (std::move (dialog)),
      m_configuration (configuration)
{
    setResizable (false, false);
    setUsingNativeTitleBar (false);
    if (m_dialog != nullptr)
    {
        // The title bar closes the window; the dialog's own small close button is not needed.
        if (auto* close = m_dialog->Widget ("closeSmallX"))
        {
            close->setVisible (false);
            close->setEnabled (false);
        }
        const auto border = getContentComponentBorder();
        const int width = m_dialog->getWidth() + border.getLeftAndRight();
        const int height = m_dialog->getHeight() + border.getTopAndBottom();
        setSize (width, height);
        if (auto* constrainer = getConstrainer())
            constrainer->setSizeLimits (width, height, width, height);
        setContentNonOwned (m_dialog.get(), true);
    }
    if (m_configuration != nullptr)
        RestorePlace (m_configuration->m_exchangeWindowState);
}

KorChangeWindow::~KorChangeWindow()
{
    clearContentComponent();
    m_dialog.reset();
}

void KorChangeWindow::Open (juce::Component* over)
{
    // A window never placed would open at the screen's corner, away from the editor.
    if (! HasPlace())
        CentrePlace (over);
    // A native window keeps a refresh timer running even while it is hidden:
    // the window is on the desktop only while it shows.
    if (! isOnDesktop())
        addToDesktop();
    setVisible (true);
    toFront (true);
}

void KorChangeWindow::closeButtonPressed()
{
    if (m_configuration != nullptr)
        m_configuration->m_exchangeWindowState = PlaceState (m_configuration->m_exchangeWindowState);
    if (m_dialog != nullptr)
        m_dialog->Close();
    setVisible (false);
    if (isOnDesktop())
        removeFromDesktop();
}
