// The edited unit's editor: its block selection and its page names.
#include "editor/EffectEditorContent.h"

#include "device/OstraDeviceManager.h"

TK7EffectEditorContent::TK7EffectEditorContent (const EFFECT_EDITOR_CONTEXT& context, const ComponentCommContext& comm)
    : EffectEditorContent (context, comm)
{
    codec.m_modelId = 0x11;
}

TK7EffectEditorContent::~TK7EffectEditorContent() = default;

void TK7EffectEditorContent::ShowBlock (uint16_t effectId, bool requestValues)
{
    ShowBlockCommon (effectId, requestValues);
}

void TK7EffectEditorContent::GetPageName (const EffectPage& page, juce::String& out)
{
    // From firmware 5.03 the amplifier's first page holds its tone controls.
    auto* dm = m_context.deviceManager;
    if (m_blockType == 10 && page.m_pageNumber == 0 && dm != nullptr && dm->IsFirmwareAtLeast (5, 3))
    {
        out = "Tone";
        return;
    }
    EffectEditorContent::GetPageName (page, out);
}
