/*
 * Declares a dialog that serves as its own timer, button listener and change broadcaster. Its
 * state is spread over three things: whether the worker thread runs, which buttons are enabled,
 * and the result code the owner reads after a change message. The entries stay owned here until
 * the owner takes the pointers out of GetResults and empties that array without deleting them.
 */
#pragma once
// The folder-scan dialog of the browser: a hidden child covering the main
// window, shown for each scan. It starts its worker, shows what is being
// scanned and how many items were found, and lets the user choose a folder,
// cancel or accept; on OK the browser takes the entries over.
#include "link/DeviceIdentity.h"
#include "manager/BrowserWorkerThread.h"
#include "widgets/ORNResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Declared by name only, which is enough for the pointers below; the full types are needed in the
// .cpp.
class GlobalConfiguration;
class LocalizedText;
class SkinManager;
class ORNLabelComponent;
class ORNPaintedButton;
class ORNProgressBar;
class ORNCheckBox;

class BrowserChooserDlg : public juce::Component,
                          public ORNResizableComponent,
                          public juce::ChangeListener,
                          public juce::ChangeBroadcaster,
                          public juce::Button::Listener,
                          public juce::Timer
{
public:
    // The outcome the owner reads when the change message arrives. Cancel and Close both report
    // resultClosed, so the two cannot be told apart by this code.
    enum Result
    {
        resultNone = 0,
        resultScanning = 1,
        resultAccepted = 2,
        resultClosed = 3
    };

    /** How often the dialog looks at its worker. */
    static constexpr int kProgressPeriodMs = 50;

    BrowserChooserDlg (LocalizedText* texts, GlobalConfiguration* settings, SkinManager* skin);
    // Defined in the .cpp, where the widget types are complete; the unique_ptr members cannot be
    // destroyed with forward declarations alone.
    ~BrowserChooserDlg() override;

    void ApplyScale (bool setTransform) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback() override;
    virtual void InitializeSkinComponents();
    virtual void GetModeTexts (int32_t mode, juce::String& title, juce::String& description);

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;

    //==============================================================================
    void StartScan (const DEVICE_INFO& device, uint8_t modelId, int32_t mode, const juce::StringArray& paths,
                    bool recursive, bool append);
    void BeginScan (const juce::StringArray& paths);
    void Cancel();
    void Close();
    int GetResult() const;
    void ClearResults();
    /** Asks for a folder and scans it (the Browse button). */
    void Browse();

    // Asks the thread itself, so there is no separate flag to keep in step.
    bool IsScanning() const { return m_worker.isThreadRunning(); }
    bool IsRecursive() const { return m_recursive; }
    bool IsAppend() const { return m_append; }
    // Stays true after a stopped scan until the next BeginScan resets it.
    bool WasCancelled() const { return m_cancelled; }
    int32_t GetMode() const { return m_mode; }
    // Gives access to the owning array. Whoever keeps the pointers has to clear it without
    // deleting, or the entries are freed twice.
    juce::OwnedArray<BROWSER_DATA>& GetResults() { return m_results; }
    BrowserWorkerThread& GetWorker() { return m_worker; }

    // Children, for the owner's focus handling and for tests.
    ORNLabelComponent* GetTitleLabel() const { return m_labelTitle.get(); }
    ORNLabelComponent* GetDescriptionLabel() const { return m_labelDescription.get(); }
    ORNLabelComponent* GetFolderLabel() const { return m_labelDirectory.get(); }
    ORNLabelComponent* GetCountLabel() const { return m_progressLabel.get(); }
    ORNPaintedButton* GetBrowseButton() const { return m_btnBrowse.get(); }
    ORNPaintedButton* GetCancelButton() const { return m_btnCancel.get(); }
    ORNPaintedButton* GetOkButton() const { return m_btnClose.get(); }
    ORNProgressBar* GetProgressBar() const { return m_progressBar.get(); }
    ORNCheckBox* GetRecursiveBox() const { return m_checkRecursive.get(); }
    ORNCheckBox* GetBankFilesBox() const { return m_checkBankFiles.get(); }

    // The area of the whole dialog, with m_boxBounds as the visible box inside it, in the dialog's
    // own coordinates.
    juce::Rectangle<int> m_ownBounds;
    juce::uint32 m_backgroundColour = 0;
    juce::uint32 m_boxColour = 0;
    juce::Rectangle<int> m_boxBounds;
    float m_boxCornerRadius = 6.0f;
    juce::Rectangle<int> m_progressBarBounds;

private:
    void Accept();
    void SetResult (int result);
    void EnableControls (bool browse, bool cancel, bool ok, bool checks);
    void SetBarText (const juce::String& text);
    void FocusLater (juce::Component* target);

    // These three are borrowed: the dialog does not delete them, and the code accepts null for
    // each.
    LocalizedText* m_texts = nullptr;
    GlobalConfiguration* m_settings = nullptr;
    SkinManager* m_skin = nullptr;

    // Filled by the timer after the worker has ended; empty during a first scan.
    juce::OwnedArray<BROWSER_DATA> m_results;
    DEVICE_INFO m_device {};
    uint8_t m_modelId = 0;
    int32_t m_mode = BrowserModePresets;
    BrowserWorkerThread m_worker;
    bool m_cancelled = false;
    // The tick box states. They are copied to the worker when a scan begins, so a later change
    // affects the next scan.
    bool m_recursive = true;
    bool m_bankFiles = true;
    bool m_append = false;
    int m_result = resultNone;
    // Guards m_result alone. The other members have no lock here.
    juce::CriticalSection m_resultLock;

    std::unique_ptr<ORNPaintedButton> m_btnBrowse, m_btnCancel, m_btnClose;
    std::unique_ptr<ORNLabelComponent> m_labelTitle, m_labelDescription, m_labelDirectory, m_swatchProgress, m_progressLabel;
    std::unique_ptr<ORNProgressBar> m_progressBar;
    std::unique_ptr<ORNCheckBox> m_checkRecursive, m_checkBankFiles;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrowserChooserDlg)
};
