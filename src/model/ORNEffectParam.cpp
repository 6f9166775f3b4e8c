/*
 * Keeps a widget's names, unit text and accessible title current and reports user interactions to
 * its listeners. The setters skip unchanged text and store new text before calling the virtual
 * hooks, so an override sees it. NotifyListeners stores the reason and detail under the lock, and
 * listeners read them back through the two getters.
 */
#include "model/ORNEffectParam.h"

#include "model/EffectTypes.h"
#include "skin/OrnUtilities.h"

int32_t ORNEffectParam::GetNotifyReason() const
{
    const juce::ScopedLock sl (m_lock);
    return m_notifyReason;
}

int32_t ORNEffectParam::GetNotifyDetail() const
{
    const juce::ScopedLock sl (m_lock);
    return m_notifyDetail;
}

void ORNEffectParam::SetUnits (uint32_t unitId)
{
    auto text = LookupIdString (kParamUnitNames, (int32_t) unitId);
    if (text != m_unitText)
    {
        m_unitText = text;
        UnitsChanged();
    }
    // Set after the hook, so UnitsChanged still sees the previous id; it is also stored when two
    // ids share one text.
    m_unitId = unitId;
}

void ORNEffectParam::SetParamName (const juce::String& name)
{
    if (name == m_paramName)
        return;
    m_paramName = name;
    UpdateAccessibilityTitle();
    ParamNameChanged();
}

juce::String ORNEffectParam::GetParamName() const
{
    return m_paramName;
}

void ORNEffectParam::SetDisplayName (const juce::String& label)
{
    if (label == m_displayLabel)
        return;
    m_displayLabel = label;
    UpdateAccessibilityTitle();
}

juce::String ORNEffectParam::BuildAccessibilityTitle() const
{
    // The display label wins over the parameter name. Label "Low\nCut" with value "80" and an
    // enabled modifier gives "Low Cut: 80, Modifier Enabled".
    auto title = m_displayLabel.isNotEmpty() ? m_displayLabel : m_paramName;
    title = title.replaceCharacter ('\r', ' ').replaceCharacter ('\n', ' ');
    if (m_valueText.isNotEmpty())
        title << ": " << m_valueText;
    if (m_hasModifier)
        title << ", " << (m_modifierEnabled ? "Modifier Enabled" : "Modifier Disabled");
    return title;
}

void ORNEffectParam_Impl::UpdateAccessibilityTitle()
{
    // Only the title member changes; assistive technology reads it when it next asks.
    if (auto* component = dynamic_cast<juce::Component*> (this))
        component->setTitle (BuildAccessibilityTitle());
}

bool ORNEffectParam_Impl::IsEventSource (const juce::MouseEvent& event)
{
    auto* source = GetMainComponent();
    if (source == nullptr)
        source = dynamic_cast<juce::Component*> (this);
    // Compares with the component first hit, so an event that began on a child of the source does
    // not count.
    return source != nullptr && event.originalComponent == source;
}

void ORNEffectParam_Impl::NotifyListeners (int32_t reason, bool synchronous, int32_t detail)
{
    {
        // The inner scope frees the lock before sending, so synchronous listeners do not run under
        // it.
        const juce::ScopedLock sl (m_lock);
        m_notifyReason = reason;
        m_notifyDetail = detail;
    }

    // The synchronous message drops any pending asynchronous one first; the
    // asynchronous one is posted only when someone listens, and several
    // collapse into one callback that reads the last stored pair.
    if (synchronous)
        sendSynchronousChangeMessage();
    else
        sendChangeMessage();
}
