#pragma once
// The TK7's backup chooser: everything ticked among six options (preset banks
// A to D, the user cab bank, the system settings), one preset (by number or
// the edit buffer) or one user cab. The device owns it; the tool window shows
// it when Begin is pressed in receive mode and starts the backup on its OK.
#include "tool/panels/twBackupPanel.h"

class ORNSpinControl;
class twPanelText;

/** What the user chose to back up. */
struct BACKUP_SELECTION
{
    bool bankA = false, bankB = false, bankC = false, bankD = false;
    bool currentPreset = false; ///< the edit buffer
    bool system = false;
    bool userCabBank = false;
    bool onePreset = false;
    juce::int32 presetNumber = -1;
    bool singleCab = false;
    juce::int32 cabId = -1; ///< slot + 1024 x the bank box's item id
};

class TK7BackupDialog : public twBackupPanel, public juce::ChangeListener, public juce::ChangeBroadcaster
{
public:
    static constexpr int maxPresetNumber = 511;
    static constexpr int cabIdPerBank = 1024;
    /** The bank box's one item, the user bank. */
    static constexpr int userBankItemId = 2;
    static constexpr int editBufferX = 413, cabSlotBesideBoxX = 441, backUpAllY = 58;
    static constexpr int spinWidth = 92, rowControlHeight = 26;

    TK7BackupDialog();
    ~TK7BackupDialog() override;

    bool CanOkay() override;
    bool CanCancel() override { return true; }
    void InitializeSkinComponents (SkinManager* skin) override;
    void buttonClicked (juce::Button* button) override;
    void deviceInfoChanged() override;
    void SetAllOptions (int mode) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override { twBackupPanel::paint (g); }

    void GetSelection (BACKUP_SELECTION& out) const;
    void SelectMode (bool all, bool preset, bool cab);

    // Children (null until the skin makes them)
    std::unique_ptr<juce::ToggleButton> m_backUpAll, m_bankA, m_bankB, m_bankC, m_bankD, m_userCabBank, m_system,
        m_singlePreset, m_editBuffer, m_singleCab;
    std::unique_ptr<twPanelText> m_systemDescription;
    std::unique_ptr<ORNSpinControl> m_presetNumber, m_cabSlot;
    std::unique_ptr<juce::ComboBox> m_cabBank;
    juce::uint16 m_userCabCount = 0;

private:
    void CreateOptionToggle (const juce::XmlElement& widget, std::unique_ptr<juce::ToggleButton>& slot, bool radio,
                             bool initialState);
    void StyleOptionToggle (juce::ToggleButton& toggle);
    static void StyleBankCombo (juce::ComboBox& box);
    std::array<juce::ToggleButton*, 6> Options() const;
    void ShowRangeMessage (const juce::String& text, ORNSpinControl& focus);
    void LayOut (bool all, bool preset, bool cab);
};
