// The editor-only buttons of the effect pages and the unit's name entry: each
// builds its writes with EditorOnlyButtons and sends them without undo.
#include "editor/EffectEditorContent.h"

#include "controls/OstraControlManager.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "editor/GlobalScaleFile.h"
#include "model/EffectManager.h"
#include "model/EffectTypes.h"

namespace
{
// Hands the writes over in list order; an empty list sends nothing.
void SendAll (Z7ComponentComm& comm, const std::vector<PARAM_SET>& writes)
{
    for (const auto& w : writes)
        comm.SetParameter (w, false, nullptr);
}
} // namespace

// Acts on two ids and ignores others. The menu is anchored to the control that was pressed; the
// set-all button writes one value to the controls of the page.
void EffectEditorContent::HandleGlobalPseudoParam (ORNEffectParam* control, uint16_t paramId)
{
    if (paramId == GlobalScale::contextMenuParam)
    {
        auto host = MakeScaleHost();
        GlobalScale::ShowContextMenu (host, GetControlComponent (control));
        return;
    }
    if (paramId == GlobalScale::setAllParam)
    {
        PARAM_VALUE v;
        const float value = effectManager != nullptr && effectManager->GetParamValue (1, GlobalScale::valueAllParam, 0, v)
                                ? v.value
                                : 0.0f;
        // The ids come from the controls now on the page, so what is written depends on the page
        // shown. With no stored value the one sent is 0.
        std::vector<int> ids;
        for (auto& c : m_controls)
            ids.push_back (c->m_paramId);
        SendAll (*this, EditorOnlyButtons::GlobalScaleSetAll (ids, value));
    }
}

// The callbacks capture this editor, so a host, or a copy of one, may be called only while the
// editor lives. They read the controls and values when called, not when the host is made.
GlobalScale::Host EffectEditorContent::MakeScaleHost()
{
    GlobalScale::Host host;
    host.getPageControls = [this] (juce::Array<int>& ids, juce::StringArray& texts) {
        for (auto& c : m_controls)
        {
            // Ids and texts are added in pairs, so the same index in both arrays means the same
            // control.
            juce::String text;
            c->GetValueText (text);
            ids.add (c->m_paramId);
            texts.add (text);
        }
    };
    host.getShownScale = [this] {
        PARAM_VALUE v;
        if (effectManager != nullptr && effectManager->GetParamValue (1, GlobalScale::customScaleParam, 0, v))
            return (int) v.valueIndex;
        return 0;
    };
    host.sendValue = [this] (int id, float value) { SetParameter ({ 1, (uint16_t) id, 9, value }, false, nullptr); };
    host.deviceId = m_modelId != 0 ? m_modelId : 17;
    // The major as the unit reports it, the beta bit with it.
    host.firmwareMajor = (int) m_deviceInfo.firmwareMajor;
    host.firmwareMinor = (int) m_deviceInfo.firmwareMinor;
    host.configuration = configuration;
    return host;
}

void EffectEditorContent::ImportExportGlobalScale (bool doExport)
{
    auto host = MakeScaleHost();
    GlobalScale::ImportExport (host, doExport);
}

void EffectEditorContent::SetControllerSceneValues (uint16_t paramId)
{
    if (paramId < 0xFFF0 || paramId > 0xFFF3)
        return;
    PARAM_VALUE v;
    // The value to send is stored four ids above the button's own: button 0xFFF2 reads 0xFFF6. The
    // range test above keeps the sum within 16 bits, at most 0xFFF7.
    const bool stored = effectManager != nullptr
                        && effectManager->GetParamValue (m_effectId, (uint16_t) (paramId + 4), ShownChannel(), v);
    auto writes = EditorOnlyButtons::ControllerSceneValues (paramId, stored ? v.value : 0.0f);
    // The builder is not told the effect, so each write gets the id of the shown one here, before
    // any is sent.
    for (auto& w : writes)
        w.effectId = m_effectId;
    SendAll (*this, writes);
}

void EffectEditorContent::LearnTapTimes (bool reset)
{
    // The learner is a member, so it outlives a single press; the time comes from m_clock rather
    // than straight from the system.
    SendAll (*this, m_tapLearner.Press (reset, m_clock(), m_effectId));
}

void EffectEditorContent::SetScenePbSwitchModes (uint16_t paramId)
{
    SendAll (*this, EditorOnlyButtons::ScenePbSwitchModes (paramId));
}

void EffectEditorContent::SendMidiBlockTest (ORNEffectParam* control)
{
    if (control != nullptr)
        SendAll (*this, EditorOnlyButtons::MidiBlockTest (m_effectId, control->m_paramId));
}

void EffectEditorContent::SendNameAsParameters (ORNEffectParam* control)
{
    if (control == nullptr)
        return;
    juce::String text;
    control->GetValueText (text);
    // The name's writes are issued first and the commit message last. In between, the effect's
    // watch entry is reset if there is one, and a query of the unit's name is queued unless one is
    // already active.
    SendAll (*this, EditorOnlyButtons::NameAsParameters (text, m_effectId, control->m_paramId));
    if (auto* entry = watchCounter.FindEntry ((int16_t) m_effectId))
        entry->Reset();
    if (auto* dm = m_context.deviceManager; dm != nullptr && ! dm->opQueryDeviceName.active)
        dm->PushOperation (&dm->opQueryDeviceName);
    SendRequest (EditorOnlyButtons::BuildNameCommitMessage (codec.m_modelId));
}

//==============================================================================
void EffectEditorContent::ShowParameterMenu (ORNEffectParam* control)
{
    ParamBatchSetter::ShowMenu (*this, control);
}

void EffectEditorContent::EditControlModifier (ORNEffectParam* control)
{
    if (control == nullptr || ! control->m_modifierEnabled)
        return;
    // Characters are swapped by position, so both strings need the same length: a line break
    // becomes one space, and "Low\nCut" becomes "Low Cut", which fits a one-line title.
    const auto name = control->GetParamName().replaceCharacters ("\n\r", "  ");
    EditModifier (TargetEffect (control), control->m_paramId, name);
}

// An empty name is replaced by the parameter's display name. A part that is still empty is dropped
// with its separator: block "Amp 1" and name "Gain" give "Raze Modifier: Amp 1 - Gain", and
// without a block "Raze Modifier - Gain".
juce::String EffectEditorContent::BuildModifierTitle (uint16_t effectId, uint16_t paramId, const juce::String& name) const
{
    juce::String title ("Raze Modifier");
    juce::String block;
    GetEffectInstanceName (effectId, block);
    auto shownName = name;
    if (shownName.isEmpty() && effectManager != nullptr)
        effectManager->GetParamDisplayName (effectId, paramId, false, m_context.layoutManager, shownName);
    if (block.isNotEmpty())
        title << ": " << block;
    if (shownName.isNotEmpty())
        title << " - " << shownName;
    return title;
}

void EffectEditorContent::EditModifier (uint16_t effectId, uint16_t paramId, const juce::String& name)
{
    // With no opener set the request is dropped and no title is built.
    if (m_openModifierDialog)
        m_openModifierDialog (m_modelId, effectId, paramId, BuildModifierTitle (effectId, paramId, name));
}
