#pragma once
// The control-switch MIDI overlay: the external MIDI commands of the unit's
// six control switches, one switch at a time (the unit's edit number
// chooses it): an enable and four commands of type, channel, number, on and
// off value. Its widgets are built once from the skin and stay; opening
// rebinds and refills them. Every value is polled as an integer, gated by
// the change tracker.
#include "controls/widgets/Z7DropDownCtrl.h"
#include "footctl/PbDialogFrame.h"
#include "panels/PanelServices.h"
#include "widgets/ORNPaintedButton.h"

#include <array>

class PbCsMidiDlg : public PbOverlayDialog
{
public:
    static constexpr int kSwitches = 6, kRows = 4, kColumns = 5, kTableLabels = 9;
    static constexpr uint16_t kGlobalEffectId = 1;
    static constexpr int kEditNumberParam = 6985;     ///< GLOBAL_CS_EDIT_NUMBER
    static constexpr int kEnableParam = 6979;         ///< GLOBAL_CS1_ENABLE, then one per switch
    /** The first id of each column (TYPE, CHANNEL, NUMBER, ON VALUE, OFF VALUE); 4s + r follows. */
    static constexpr int kColumnBase[kColumns] = { 6986, 7010, 7034, 7058, 7082 };
    enum Column { columnType = 0, columnChannel, columnNumber, columnOn, columnOff };
    /** Channels and values the unit holds from here on read as "--" (off). */
    static constexpr int kOffValue = 128;
    static constexpr int kTypeNone = 0, kTypeWithoutNumber = 2;

    explicit PbCsMidiDlg (const PANEL_SERVICES& services);
    ~PbCsMidiDlg() override;

    void Open (uint8_t modelByte);
    void SelectControlSwitch (int sw);
    void FillDropDown (Z7DropDownCtrl* dropDown, int paramId);
    void ResetCommands();
    void SendControlValue (ORNEffectParam& control) override;
    void SendControlValueAsInt (ORNEffectParam& control) override;
    void RefreshValues (juce::uint32 now);
    /** Hides unless a drop-down's value editor is open; `force` skips that check. */
    void Close (bool force);

    void OnParamIndex (const PARAM_VALUE& reply) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The switch selector, the enable, then the table row by row. */
    juce::Array<Z7DropDownCtrl*> AllDropDowns() const;
    Z7DropDownCtrl* Cell (int row, int column) const { return m_table[(size_t) row][(size_t) column].get(); }

    PANEL_SERVICES m_services;
    juce::uint32 m_lastRefresh = 0;
    bool m_forceRefresh = false;
    std::unique_ptr<ORNPaintedButton> btnReset;
    std::unique_ptr<Z7DropDownCtrl> ddControlSwitch, ddEnable;
    std::array<std::unique_ptr<ORNLabelComponent>, kTableLabels> m_labels;
    std::array<std::array<std::unique_ptr<Z7DropDownCtrl>, kColumns>, kRows> m_table;

private:
    void ApplyRowType (int row, int32_t type);
    void Dismiss() override { Close (false); }
};
