#pragma once
// The speech bubble in which the main content shows transient notices ("Export
// complete."). It points at the top centre of the content, lays its text out
// with balanced lines up to its maximum width and disappears when its time is
// up (fading out) or at the next mouse click anywhere.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

class Z7BubbleMessage : public juce::BubbleComponent, private juce::Timer
{
public:
    Z7BubbleMessage();
    ~Z7BubbleMessage() override;

    /** Lays the text out, points the bubble at the target (in the parent's
        coordinates), makes it visible and opaque and starts its 77 ms check:
        it expires displayMs after now (never for a time below 1) and, when it
        was already showing, goes at the next mouse click. */
    void ShowMessage (juce::Rectangle<int> target, const juce::AttributedString& text, int displayMs);

    void getContentSize (int& w, int& h) override;
    void paintContent (juce::Graphics& g, int w, int h) override;
    /** The 77 ms check (public so that tests can run it with their own clock). */
    void timerCallback() override;

    int m_fadeOutTime = 150;
    int m_mouseClickBaseline = 0;
    juce::TextLayout m_layout;
    juce::String m_text;                // what the bubble says
    int m_maximumTextWidth = 640;
    uint64_t m_expiryTime = 0;
    bool m_deleteAfterUse = false;

    /** The millisecond counter and the desktop's click counter; tests put their own in. */
    std::function<uint32_t()> m_clock = [] { return juce::Time::getMillisecondCounter(); };
    std::function<int()> m_clickCounter = [] { return juce::Desktop::getInstance().getMouseButtonClickCounter(); };

    static constexpr int kCheckIntervalMs = 77;

private:
    void Hide (bool fade);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Z7BubbleMessage)
};
