/*
 * Drives the effect parameter control through a bare widget and watches its two ways out: the
 * virtual hooks for name and unit changes, and the change broadcasts that carry a reason and a
 * detail. A listener reads the reason and detail back from the widget while it is called, because
 * the broadcast itself carries only its source. Posted broadcasts arrive when the message loop is
 * run, so the tests check the call count before and after that step.
 */
#include "model/ORNEffectParam.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
// Smallest concrete control. The two hooks only count, so a test can tell a real change from a
// repeated setter call.
struct TestWidget : juce::Component, ORNEffectParam_Impl
{
    void ParamNameChanged() override { ++nameChanges; }
    void UnitsChanged() override { ++unitChanges; }
    int nameChanges = 0;
    int unitChanges = 0;
};

struct RecordingListener : juce::ChangeListener
{
    // Registers for its whole lifetime and holds the widget by reference. Declare it after the
    // widget, so that it is destroyed first and can still unregister.
    explicit RecordingListener (TestWidget& w) : widget (w) { widget.addChangeListener (this); }
    ~RecordingListener() override { widget.removeChangeListener (this); }

    void changeListenerCallback (juce::ChangeBroadcaster* source) override
    {
        // Listeners tell widgets apart by their broadcaster sub-object.
        EXPECT_EQ (source, static_cast<juce::ChangeBroadcaster*> (&widget));
        ++calls;
        // These must be read inside the callback, since the widget keeps one current reason and
        // detail, not one per notification.
        reason = widget.GetNotifyReason();
        detail = widget.GetNotifyDetail();
    }

    TestWidget& widget;
    int calls = 0;
    int reason = -1;
    int detail = -1;
};

// Delivers what was posted so far. A failed delivery is reported as a failed check, but the test
// goes on.
void RunMessageLoop()
{
    EXPECT_TRUE (tk7test::DeliverPostedMessages());
}
} // namespace

TEST (ORNEffectParam, NewControlIsUnbound)
{
    TestWidget widget;
    EXPECT_EQ (widget.GetNotifyReason(), kNotifyNone);
    EXPECT_EQ (widget.m_paramId, 0xFFFF);
    EXPECT_EQ (widget.m_altParamId, 0xFFFF);
    EXPECT_EQ (widget.m_effectId, 0);
    EXPECT_EQ (widget.m_valueRefresh.timeoutMs, 3000);
    EXPECT_FLOAT_EQ (widget.m_fineSensitivity, 0.6f);
    EXPECT_TRUE (widget.m_editable);
    EXPECT_EQ (widget.m_styleNumber, -1);
}

TEST (ORNEffectParam, AccessibilityTitle)
{
    struct Case { const char* label; const char* name; const char* value; bool hasModifier; bool enabled; const char* title; };
    // Each line-break character becomes one space, so CR LF gives two. A display name takes the
    // place of the parameter name, and an empty value drops the colon.
    for (auto c : { Case { "", "Low\nCut", "", false, false, "Low Cut" },
                    Case { "", "Low\r\nCut", "", false, false, "Low  Cut" },
                    Case { "", "Gain", "5.0 dB", false, false, "Gain: 5.0 dB" },
                    Case { "Input Gain", "Gain", "5.0", true, true, "Input Gain: 5.0, Modifier Enabled" },
                    Case { "", "Gain", "", true, false, "Gain, Modifier Disabled" } })
    {
        TestWidget widget;
        // Plain fields, set before the calls below so that the title built last sees the value and
        // the modifier state.
        widget.m_valueText = c.value;
        widget.m_hasModifier = c.hasModifier;
        widget.m_modifierEnabled = c.enabled;
        widget.SetParamName (c.name);
        widget.SetDisplayName (c.label);
        widget.ModifierEnabledChanged();
        EXPECT_EQ (widget.getTitle(), c.title);
    }
}

TEST (ORNEffectParam, NamesAndUnitsNotifyOnlyOnChange)
{
    TestWidget widget;
    widget.SetParamName ("Drive");
    widget.SetParamName ("Drive");
    EXPECT_EQ (widget.nameChanges, 1);
    EXPECT_EQ (widget.GetParamName(), "Drive");
    EXPECT_EQ (widget.getTitle(), "Drive");

    // Unit 9 has no text here. The id is stored, but the text stays empty as before, so the hook
    // is not called.
    widget.SetUnits (9);
    EXPECT_EQ (widget.m_unitId, 9u);
    EXPECT_EQ (widget.m_unitText, "");
    EXPECT_EQ (widget.unitChanges, 0);

    widget.SetUnits (14);
    widget.SetUnits (14);
    EXPECT_EQ (widget.m_unitText, "SAMPLES");
    EXPECT_EQ (widget.unitChanges, 1);

    widget.SetUnits (2);
    EXPECT_EQ (widget.m_unitText, "Hz");
    EXPECT_EQ (widget.unitChanges, 2);
}

TEST (ORNEffectParam, AsynchronousNotificationsCollapse)
{
    TestWidget widget;
    RecordingListener listener (widget);

    widget.NotifyListeners (kNotifyValueChanged, false, 0);
    // Overwrites the reason and detail of the notification still waiting. One call is delivered,
    // with the later pair.
    widget.NotifyListeners (kNotifyFocus, false, 7);
    EXPECT_EQ (listener.calls, 0);
    RunMessageLoop();
    EXPECT_EQ (listener.calls, 1);
    EXPECT_EQ (listener.reason, kNotifyFocus);
    EXPECT_EQ (listener.detail, 7);
}

TEST (ORNEffectParam, SynchronousNotificationReplacesPendingOne)
{
    TestWidget widget;
    RecordingListener listener (widget);

    widget.NotifyListeners (kNotifyValueChanged, false, 0);
    // Calls the listener at once and drops the posted notification, so running the loop afterwards
    // must not raise the count to 2.
    widget.NotifyListeners (kNotifyActivated, true, 1);
    EXPECT_EQ (listener.calls, 1);
    EXPECT_EQ (listener.reason, kNotifyActivated);
    EXPECT_EQ (listener.detail, 1);
    RunMessageLoop();
    EXPECT_EQ (listener.calls, 1);
}
