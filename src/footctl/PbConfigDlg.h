#pragma once
// The foot-controller settings overlay: the unit's global foot-controller
// settings (hold timing and mode, master-layout combination, per-preset
// overrides, tuner mode, displays, ring brightness, bank, control-switch
// links). Its controls come from the "Config" variant of the foot-controller
// layout for the firmware reported at opening, are built on every opening
// and destroyed at closing, and are kept current while it shows.
#include "footctl/PbDialogFrame.h"
#include "panels/PanelServices.h"

class PbConfigDlg : public PbLayoutPageDialog
{
public:
    explicit PbConfigDlg (const PANEL_SERVICES& services);

    void Open();
    void OnParamValue (const PARAM_VALUE& reply) override;
};
