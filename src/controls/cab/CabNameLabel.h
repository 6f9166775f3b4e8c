#pragma once
// The label that shows the name of the cab IR an IR slot of a cab-type block
// selects, coloured by its resolution. A right click imports a file into, or
// exports the cab of, the selected user slot; one IR file dropped on the label
// is converted and written into the selected slot.
#include "media/IrConverter.h"
#include "widgets/ORNLabelComponent.h"

#include <memory>

class OstraDeviceManager;
class GlobalConfiguration;
class LocalizedText;

/** The services a cab name label borrows; any may be null. */
struct CAB_LABEL_SERVICES
{
    OstraDeviceManager* deviceManager = nullptr;
    GlobalConfiguration* configuration = nullptr;
    const LocalizedText* texts = nullptr;
};

class CabNameLabel : public ORNLabelComponent, public juce::FileDragAndDropTarget, public juce::ChangeListener
{
public:
    explicit CabNameLabel (const CAB_LABEL_SERVICES& services = {});
    ~CabNameLabel() override;

    /** A new label from a valid style, else none. */
    static std::unique_ptr<CabNameLabel> Create (const WIDGET_PROPERTIES& style, const CAB_LABEL_SERVICES& services);

    /** Refreshes text, colour and tooltip from the device manager's name lists. */
    void UpdateCabName();
    /** Imports one file into the selected slot; alerts when it cannot. */
    void ImportCabFile (const juce::String& path);
    /** Saves the cab the device manager has just read from the unit. */
    void SaveExportedCab();

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray&, int, int) override {}
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Whether the label waits for the end of its own export request. */
    bool IsWaitingForExport() const noexcept { return m_exportCabId >= 0; }

    // The import messages.
    static const char* const kMessageNotWritable;
    static const char* const kMessageNeedsLongformBank;
    static const char* const kMessageNeedsStandardBank;
    static const char* const kMessageNotCabFile;
    static const char* const kMessageQueueRefused;
    static const char* const kMessageExportFailed;

    /** Files above this size are refused before they are read. */
    static constexpr juce::int64 kMaxImportBytes = 32 * 1024 * 1024;

    bool m_dragHover = false;
    juce::Colour m_dragOutlineColour { 0xFFFFBC00 };
    IrConverter m_converter;
    CAB_LABEL_SERVICES m_services;
    bool m_colourByResolution = true;
    int32_t m_bank = -1;
    int32_t m_cabNumber = -1;

private:
    void StopListening();
    void Alert (const juce::String& message) const;

    int32_t m_exportCabId = -1; // the cab id of this label's export request while it runs

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CabNameLabel)
};
