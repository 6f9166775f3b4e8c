#pragma once
// The lower pane of the exchange dialog: the selected result's name, author,
// three lines that differ between presets and cabs, and its description, over
// the action row (previous, next, the index label, the audition target,
// auto-audition, audition, save to disk, save to device). The pane acts on
// nothing itself: its buttons become notices the dialog reads. It only keeps
// the audition target, chosen from its own menu.
#include "exchange/KorChangeProtocol.h"
#include "widgets/ORNResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SkinManager;
class ORNPaintedButton;
class ORNLabelComponent;
class ORNCheckBox;
class RectTextButton;

class KorChangeDetailsComponent : public juce::Component,
                                  public juce::ChangeBroadcaster,
                                  public juce::ChangeListener,
                                  public juce::Button::Listener,
                                  public ORNResizableComponent
{
public:
    enum Notice
    {
        noticePrevious = 1,
        noticeNext = 2,
        noticeAudition = 3,
        noticeSaveToDisk = 4,
        noticeSaveToDevice = 5
    };
    /** Scratchpads offered as audition targets until the dialog is opened for a unit. */
    static constexpr int kDefaultAuditionTargets = 4;

    explicit KorChangeDetailsComponent (SkinManager* skin);
    ~KorChangeDetailsComponent() override;

    void ApplyScale (bool setTransform) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void paint (juce::Graphics& g) override;

    /** Shows a result; tab 0 presets, 1 cabs. Nothing without a result or for another tab. */
    void ShowDetails (const KorChangeProtocol::SEARCH_RESULT* result, int tab);
    void ClearDetails();
    void ShowAuditionTarget (bool show);
    /** The audition target menu (synchronous; through the dialog service). */
    void ChooseAuditionTarget();
    /** Writes target n (from 1) into the target button and drop-down. */
    void SetAuditionTargetLabel (int n);
    void SetChangeNotice (int reason);
    int GetChangeNotice() const;

    /** The pane's new height after a splitter move: the background and the description follow. */
    void FitToHeight (int height);

    /** Index label text, written by the dialog. */
    void SetPositionText (const juce::String& text);
    juce::String GetPositionText() const;
    bool IsAutoAuditionTicked() const;
    /** The seven buttons and the check box. */
    void SetButtonsEnabled (bool enabled);

    uint16_t m_auditionTarget = 0;
    int m_auditionTargetCount = kDefaultAuditionTargets;
    int m_descriptionMargin = 0;

    juce::Colour m_topColor { 0xFF808080 }, m_bottomColor { 0xFF808080 }, m_dividerColor { 0xFF808080 };
    juce::Rectangle<int> m_dividerRect, m_topRect, m_bottomRect;
    float m_cornerSize = 0.0f, m_outlineThickness = 0.0f;

    std::unique_ptr<ORNPaintedButton> m_btnPreviousPreset, m_btnNextPreset, m_btnAuditionTo, m_btnAudition,
        m_btnSaveToDisk, m_btnSaveToDevice;
    std::unique_ptr<RectTextButton> m_ddAuditionTo;
    std::unique_ptr<ORNLabelComponent> m_labelSelectedItemIndex, m_labelAuditionTo, m_labelName, m_labelAuthor,
        m_labelArtist, m_labelSong, m_labelInstrument;
    std::unique_ptr<ORNCheckBox> m_autoAuditionCheckbox;
    std::unique_ptr<juce::TextEditor> m_descriptionText;

private:
    SkinManager* m_skin;
    juce::CriticalSection m_noticeLock;
    int m_reason = 0;
};
