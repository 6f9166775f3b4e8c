#pragma once
// What the effect editor knows of the preferences dialog: a broadcaster whose
// change messages say that a display setting was just changed, and which one.
// The dialog sits above the editor, so the editor reaches it only through this.
#include <juce_events/juce_events.h>

class PreferenceNoticeSource : public juce::ChangeBroadcaster
{
public:
    /** Which setting changed last: 1 knob drag mode, 2 ring brightness,
        3 mouse-wheel action. Change messages coalesce, so a listener sees the
        latest code only. */
    enum Notice
    {
        noticeNone = 0,
        noticeKnobTracking = 1,
        noticeKnobContrast = 2,
        noticeMouseScrolling = 3
    };

    virtual int GetChangeNotice() const = 0;
};
