#pragma once
// What the knob and the slider do alike with the value readout they own: the
// binding's units, range and editable flag follow into it, its edit is the
// control's, and its shown text is the control's accessible value.
#include "model/ORNEffectParam.h"
#include "widgets/KorFxReadout.h"

#include <memory>

class ORNReadoutParam : public ORNEffectParam_Impl
{
public:
    bool IsEditingText() override { return m_readout != nullptr && m_readout->IsEditingText(); }
    void UpdateAccessibilityTitle() override;
    void RangeChanged() override;
    void EditableChanged() override;

    std::unique_ptr<KorFxReadout> m_readout;

protected:
    /** The binding's units into the readout (the control repaints or resizes itself). */
    void FollowUnits();
};
