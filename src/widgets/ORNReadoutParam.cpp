/*
 * Passes binding changes on to the readout, which may be absent, so each step checks for it; the
 * value text is fetched before the base updates the accessible title.
 */
#include "widgets/ORNReadoutParam.h"

void ORNReadoutParam::UpdateAccessibilityTitle()
{
    m_valueText = m_readout != nullptr ? m_readout->GetShownText() : juce::String();
    ORNEffectParam_Impl::UpdateAccessibilityTitle();
}

void ORNReadoutParam::RangeChanged()
{
    if (m_readout != nullptr)
        m_readout->FollowRange (m_rangeFlag, m_rangeMin, m_rangeMax);
}

void ORNReadoutParam::EditableChanged()
{
    if (m_readout != nullptr)
        m_readout->FollowEditable (m_editable);
}

void ORNReadoutParam::FollowUnits()
{
    if (m_readout != nullptr)
        m_readout->FollowUnits (m_unitText);
}
