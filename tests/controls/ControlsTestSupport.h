/*
 * Builds the surroundings a control needs and offers short ways to fill them. ControlFixture loads
 * the skin, wires the managers together through two context structs, then reads control templates
 * and page layouts, which has to happen before Make is called. A test describes a control with
 * Entry and creates it with Make; AddDefinition supplies parameter ranges and SetScene the device
 * status.
 */
#pragma once
// What the control tests share: the embedded skin, an effect manager with
// hand-made definitions, a device manager without transport and a control
// manager that has read the skin's templates.
#include "controls/OstraControlManager.h"
#include "controls/Z7PageLayout.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "model/EffectManager.h"
#include "model/EffectTypes.h"
#include "model/LayoutManagerTK7.h"
#include "model/LayoutNameTables.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"

#include <gtest/gtest.h>

#include <map>

namespace controlstest
{
constexpr uint16_t kReverb = 66, kCompressor = 46, kAmp = 58, kDelay = 70, kMultiDelay = 74, kPitch = 110,
                   kMidiBlock = 190, kGlobal = 1, kModifier = 3;

/** The editor's own skin. */
struct EmbeddedSkinManager : TK7SkinManager
{
    EmbeddedSkinManager()
    {
        if (auto archive = ResourceArchive::OpenEditorArchive())
            error = ResourceArchive::LoadSkin (this, *archive);
    }
    juce::String error;
};

// One map for the whole test program, since a static in an inline function is shared by the files
// that include it. The key holds the manager's address, so entries must go when a manager dies: a
// later one at the same address would find stale records.
inline std::map<std::pair<EffectManager*, int32_t>, EFFECT_DEFINITION*>& TypeRecords()
{
    static std::map<std::pair<EffectManager*, int32_t>, EFFECT_DEFINITION*> types;
    return types;
}

/** Definitions by hand: one record per effect type, found again by type. */
inline PARAM_DEFINITION* AddDefinition (EffectManager& effects, uint16_t effectId, uint16_t paramId, float minimum,
                                        float maximum, float multiplier, uint32_t displayKind = 0, bool modifier = false,
                                        juce::StringArray names = {})
{
    auto& types = TypeRecords();
    const juce::ScopedLock sl (effects.GetDefinitionsLock());
    const int32_t type = EffectIdToTypeIndex (effectId);
    // A reference to the map slot: a missing key is inserted as null, and the assignment below
    // stores the new record for the next call with this type.
    auto*& typeDefs = types[{ &effects, type }];
    if (typeDefs == nullptr)
        typeDefs = effects.AddEffectDefinition (type);
    auto* def = typeDefs->FindParam (paramId);
    if (def == nullptr)
        def = typeDefs->AddParam (paramId);
    def->minimum = minimum;
    def->maximum = maximum;
    def->displayScale = multiplier;
    def->flags = displayKind << 4;
    // Bit 0 marks a modifier and bit 15 a list of value names, so a modifier with names gets
    // 0x8001.
    def->attributes = (uint16_t) ((modifier ? 1 : 0) | (names.isEmpty() ? 0 : 0x8000));
    def->ClearValueNames();
    for (auto& n : names)
        def->AddValueName (n);
    return def;
}

struct ControlFixture
{
    ControlFixture()
    {
        EXPECT_TRUE (skin.error.isEmpty()) << skin.error;
        OstraDeviceContext context;
        context.effectManager = &effects;
        context.configuration = &config;
        device = std::make_unique<TK7DeviceManager> (context);
        CONTROL_MANAGER_CONTEXT services;
        services.skinManager = &skin;
        services.effectManager = &effects;
        services.configuration = &config;
        services.deviceManager = device.get();
        services.layoutManager = &layouts;
        controls = std::make_unique<TK7ControlManager> (services);
        controls->LoadGenericControls (&skin);
        LoadPageLayouts (&skin, &layouts);
    }

    // Drops this fixture's records from the shared map. The body runs before the members are
    // destroyed, so the address of effects still identifies them.
    ~ControlFixture()
    {
        auto& types = TypeRecords();
        for (auto i = types.begin(); i != types.end();)
            i = i->first.first == &effects ? types.erase (i) : std::next (i);
    }

    void SetScene (int scene, bool valid = true)
    {
        const juce::ScopedLock sl (device->statusLock);
        device->statusValid = valid;
        device->status.scene = scene;
    }

    /** A family entry of the named control type. */
    static std::unique_ptr<Z7EditorControl> Entry (const juce::String& type, uint16_t paramId, const juce::String& name = "Level")
    {
        auto e = std::make_unique<Z7EditorControl>();
        // The table ends at id -1. A type that is not listed raises no error and leaves
        // m_controlType at its default.
        for (const ID_STRING* row = kControlTypeNames; row->id != -1; ++row)
            if (type == row->text)
                e->m_controlType = row->id;
        e->m_hasParameter = true;
        e->m_parameterId = paramId;
        e->m_label = name;
        e->m_row = 0;
        e->m_column = 0;
        return e;
    }

    std::unique_ptr<ORNEffectParam> Make (uint16_t effectId, const EditorControl& e, const PageLayout* layout = nullptr,
                                          bool mixer = false)
    {
        return controls->CreateParameterCtrl (effectId, &e, layout, mixer, nullptr);
    }

    EmbeddedSkinManager skin;
    TK7EffectManager effects;
    OstraGlobalConfiguration config { {}, {}, {} };
    TK7EffectLayoutManager layouts;
    // The two managers come last because members are destroyed in reverse order: they go before
    // the objects whose addresses they were given.
    std::unique_ptr<TK7DeviceManager> device;
    std::unique_ptr<TK7ControlManager> controls;
};
} // namespace controlstest
