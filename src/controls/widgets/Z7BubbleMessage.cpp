#include "controls/widgets/Z7BubbleMessage.h"

Z7BubbleMessage::Z7BubbleMessage()
{
    setAllowedPlacement (juce::BubbleComponent::below);
}

Z7BubbleMessage::~Z7BubbleMessage()
{
    stopTimer();
}

void Z7BubbleMessage::ShowMessage (juce::Rectangle<int> target, const juce::AttributedString& text, int displayMs)
{
    m_text = text.getText();
    m_layout.createLayoutWithBalancedLineLengths (text, (float) m_maximumTextWidth);
    setPosition (target);
    setAlpha (1.0f);
    setVisible (true);
    m_deleteAfterUse = false;
    m_expiryTime = displayMs >= 1 ? (uint64_t) m_clock() + (uint64_t) displayMs : 0;
    // A bubble that is not on screen (its window hidden) cannot be clicked away.
    m_mouseClickBaseline = m_clickCounter() + (isShowing() ? 0 : 0xFFFFF);
    startTimer (kCheckIntervalMs);
}

void Z7BubbleMessage::getContentSize (int& w, int& h)
{
    w = (int) (m_layout.getWidth() + 20.0f);
    h = (int) (m_layout.getHeight() + 14.0f);
}

void Z7BubbleMessage::paintContent (juce::Graphics& g, int w, int h)
{
    g.setColour (findColour (juce::TooltipWindow::textColourId));
    m_layout.draw (g, { 10.0f, 7.0f, (float) (w - 20), (float) (h - 14) });
}

void Z7BubbleMessage::Hide (bool fade)
{
    stopTimer();
    if (fade && m_fadeOutTime > 0 && isShowing())
        juce::Desktop::getInstance().getAnimator().fadeOut (this, m_fadeOutTime);
    setVisible (false);
    if (m_deleteAfterUse)
        delete this;
}

void Z7BubbleMessage::timerCallback()
{
    if (m_clickCounter() > m_mouseClickBaseline)
    {
        Hide (false);
        return;
    }
    if (m_expiryTime != 0)
    {
        // The counter is 32 bits and wraps: compare the difference, not the values.
        const auto now = m_clock();
        if ((int32_t) (now - (uint32_t) m_expiryTime) > 0)
            Hide (true);
    }
}
