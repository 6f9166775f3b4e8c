#pragma once
// The "INSTALL FIRMWARE" panel of a release that comes as an archive of
// several firmware files: one row per file, installed strictly in order, with
// Begin (Cancel while sending), progress, release notes and a shift-click save.
#include "link/DeviceIdentity.h"
#include "tool/panels/twPanel.h"
#include "updates/UpdateFeeds.h"
#include "widgets/ORNProgressBar.h"

#include <functional>
#include <memory>

class SkinManager;
class SysExMultiMsgTimer;

class twMultiFirmwarePanel : public twPanel, public juce::Button::Listener
{
public:
    /** One file of the release. */
    class FileComponent : public juce::Component
    {
    public:
        explicit FileComponent (const FIRMWARE_ZIP_ASSET& asset);
        ~FileComponent() override;

        /** Splits a trailing dotted number ("Amp firmware 2.10") off the name. */
        static void SplitNameAndVersion (const juce::String& displayName, juce::String& name, juce::String& version);

        juce::String m_fileName, m_displayName, m_description, m_notesEntry;
        bool m_done = false;
        juce::String m_name, m_version;
        std::unique_ptr<twInfoButton> m_info;
        std::unique_ptr<RectTextButton> m_begin;
        std::unique_ptr<RectTextButton> m_cancel;
        std::unique_ptr<ORNProgressBar> m_bar;
    };

    static constexpr int kFirstRowY = 144;
    static constexpr int kRowPitch = 48;
    static constexpr int kRowX = 25;
    static constexpr int kRowWidth = 560;
    static constexpr const char* kHeading = "INSTALL FIRMWARE";
    static constexpr const char* kInfoLine = "The info button for each file shows release notes or instructions.";
    static constexpr const char* kKeepOpenLine = "Keep this panel open until every file is installed.";

    twMultiFirmwarePanel();
    ~twMultiFirmwarePanel() override;

    /** The device's set-up: typefaces, Close, the Begin and Cancel templates
        and the done mark, from the skin's "twMultiFirmwarePanel" section. */
    void InitializeSkin (SkinManager* skin);

    /** The tool window's filling after a download: then BuildRows and
        UpdateStatusLine. */
    void Fill (SysExMultiMsgTimer* transport, const juce::MemoryBlock& archive, const FIRMWARE_RELEASE_INFO& release,
               const DEVICE_INFO& unit);
    /** Where the sending row's progress (0 to 1) comes from; Fill points it
        at the transport's sender. Empty: no progress is known. */
    void SetSendProgressSource (std::function<double()> source) { m_sendProgress = std::move (source); }

    /** "<device> firmware 2.10 contains 3 files. Install them in order." */
    juce::String MakeSummary() const;

    virtual void BuildRows();
    /** Extracts and checks the row's file; a file that fails a check is named
        on a sheet and nothing is sent. */
    virtual void BeginFile (FileComponent& row, int index);

    bool ExtractEntry (const juce::String& entryName, juce::MemoryBlock& block) const;
    /** Extracts and checks an entry; on failure a sheet names the entry and the
        check, `action` telling what did not happen. False then. */
    bool ExtractCheckedOrTell (const juce::String& entryName, juce::MemoryBlock& block, const juce::String& action);

    void UpdateState (bool connected, bool sending, bool programming);
    void UpdateStatusLine();
    juce::String GetDeviceName() const;
    juce::Font GetFont (int typefaceIndex, float height) const;

    /** The unit as the window identified it again (after a restart with new
        firmware): the status line follows at once. */
    void SetUnitIdentity (const DEVICE_INFO& unit, const SYSTEM_INFO* system, bool connected);

    /** The tool window moves the index of the file the unit finished
        receiving here; the row turns done once programming ends. */
    void SetProgrammingIndex (int index) noexcept { m_programmingIndex = index; }
    int GetCurrentIndex() const noexcept { return m_currentIndex; }
    int GetProgrammingIndex() const noexcept { return m_programmingIndex; }
    const juce::String& GetStatus() const noexcept { return m_status; }
    const juce::String& GetSummary() const noexcept { return m_summary; }
    int GetRowCount() const noexcept { return m_rows.size(); }
    FileComponent* GetRow (int index) const noexcept { return m_rows[index]; }
    RectTextButton* GetCloseButton() const noexcept { return m_close.get(); }

    /** Where the held modifier keys come from (Shift with Command lets any row
        begin); tests put their own here. Null restores the real keys. */
    using ModifierSource = std::function<juce::ModifierKeys()>;
    static void SetModifierSource (ModifierSource source);

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool CanOkay() override;
    bool CanCancel() override { return true; }
    void buttonClicked (juce::Button* button) override;

    // Row texts.
    static constexpr const char* kBeginText = "Begin";
    static constexpr const char* kDoneText = "Done";

private:
    void ShowInfo (FileComponent& row);
    void SaveFile (FileComponent& row);
    juce::String TrimmedProductOrDevice() const;

    std::function<double()> m_sendProgress;
    juce::MemoryBlock m_archive;
    FIRMWARE_RELEASE_INFO m_release;
    DEVICE_INFO m_unit;
    SYSTEM_INFO m_unitSystem {};
    bool m_unitSystemValid = false;
    int m_currentIndex = -1;
    int m_programmingIndex = -1;
    bool m_sending = false;
    bool m_programming = false;
    bool m_connected = false;
    juce::OwnedArray<FileComponent> m_rows;
    SkinManager* m_skin = nullptr;
    const juce::Drawable* m_doneMark = nullptr;
    std::unique_ptr<juce::XmlElement> m_beginTemplate;
    std::unique_ptr<juce::XmlElement> m_cancelTemplate;
    juce::Typeface::Ptr m_typefaces[2];
    juce::String m_summary;
    juce::String m_status;
    std::unique_ptr<RectTextButton> m_close;
};
