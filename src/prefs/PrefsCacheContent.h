#pragma once
// The Refresh page: the editor keeps copies of what it read from the unit
// (preset names, user and scratchpad cab names, block definitions); each of
// its three sections reads one of them again on request and, when that ends,
// says so in a short bubble beside its button. The buttons are disabled while
// any of those reads, the identification or the initialisation runs.
#include "prefs/PreferencesCategory.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

class ORNLabelComponent;
class ORNPaintedButton;

class PrefsCacheContent : public PreferencesCategory, public juce::ChangeListener
{
public:
    PrefsCacheContent (const juce::String& name, PreferencesDialog* dialog);
    ~PrefsCacheContent() override;

    /** The three notes from the message catalogue. */
    void LoadSettings() override;
    /** The three buttons; headings and notes stay as they are. */
    void EnableControls (bool enabled) override;
    void ApplyScale (bool setTransform) override;
    /** Device events and the buttons' clicks. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The bubble's style: the skin's "snapshotBubble", else these defaults. */
    juce::Font m_bubbleFont;
    float m_bubbleFontSize = 12.0f;
    juce::Colour m_bubbleTextColour { 0xff000000 };
    juce::Colour m_bubbleBackgroundColour { 0xffffffff };
    int m_bubbleDisplayMs = 2000;
    juce::BubbleMessageComponent m_bubble;
    /** What the bubble shows now (empty before the first one). */
    juce::String m_bubbleText;

    // Widgets in member order; any may be absent.
    std::unique_ptr<ORNLabelComponent> m_presetNamesLabel, m_presetNamesNotes;
    std::unique_ptr<ORNPaintedButton> m_presetNamesRefreshBtn;
    std::unique_ptr<ORNLabelComponent> m_cabNamesLabel, m_cabNamesNotes;
    std::unique_ptr<ORNPaintedButton> m_cabNamesRefreshBtn;
    std::unique_ptr<ORNLabelComponent> m_blockDefsLabel, m_blockDefsNotes;
    std::unique_ptr<ORNPaintedButton> m_blockDefsRefreshBtn;

private:
    void BuildWidget (const juce::XmlElement& element, const juce::String& name);
    void ReadBubbleStyle (const juce::XmlElement& element);
    /** Shows a message at the button (the page when it is absent), replacing
        the bubble shown. */
    void ShowBubble (int messageId, juce::Component* target);
    void QueueRefresh (int section);
};
