#include "widgets/ORNProgressBar.h"

ORNProgressBar::ORNProgressBar() : juce::ProgressBar (ORNProgressValue::m_progress) {}

ORNProgressBar::~ORNProgressBar() = default;

void ORNProgressBar::SetLabel (std::unique_ptr<juce::Label> label)
{
    m_label = std::move (label);
}

void ORNProgressBar::SetDisplayText (const juce::String& text)
{
    m_displayText = text;

    if (m_label != nullptr)
    {
        m_label->setText (text, juce::dontSendNotification);
        setTextToDisplay ({});
    }
    else
    {
        setTextToDisplay (text);
    }
    repaint();
}
