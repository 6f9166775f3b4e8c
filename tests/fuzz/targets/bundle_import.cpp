// A whole .ornBundle imported as the editor imports one: the archive read
// from disk (map, preset, cab and NAM entries), then what the import does with
// each part before it talks to the unit: the preset taken as the unit's model
// (a sibling's translated) and pointed at its place, each IR loaded from its
// SysEx and converted, each NAM stream retargeted and named.
#include "../FuzzSupport.h"

#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "files/PresetBundleFile.h"
#include "files/PresetTranslatorOstra.h"
#include "media/IrConverter.h"
#include "media/IrSysex.h"
#include "media/NamModel.h"
#include "media/NamSysex.h"
#include "media/NamTestSupport.h" // tests/media: the tests' own .nam writer
#include "link/PresetDump.h"
#include "sim/SimPackedPreset.h"
#include "model/EffectManager.h"

void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    static const auto file = ScratchFolder().getChildFile ("input.ornBundle");
    if (! file.replaceWithData (data, size))
        return;
    PRESET_BUNDLE bundle;
    if (ReadPresetBundle (file, bundle).isNotEmpty())
        return;

    static TK7EffectManager effects;
    static TK7GlobalConfiguration configuration;
    static PresetTranslatorOstra translator ({});
    OstraDeviceContext context;
    context.effectManager = &effects;
    context.configuration = &configuration;
    context.presetTranslator = &translator;
    TK7DeviceManager dm (context);
    dm.deviceInfo.modelId = 0x11;
    auto preset = bundle.presetData;
    if (dm.AcceptForeignPreset (preset))
        (void) dm.RetargetPresetDump (127, 127, preset);

    static IrConverter converter;
    for (auto* item : bundle.cabItems)
    {
        IR_ITEM work;
        converter.LoadSysexIr (item->data, &work);
        juce::MemoryBlock block;
        if (work.status == 1 || work.errorCode == IrErrorFinepoint)
            (void) converter.ConvertIr (&work, IrProcessAutoTrim, IrOutputNormal, block);
    }
    for (auto* item : bundle.namItems)
    {
        juce::MemoryBlock moved;
        juce::String name;
        if (RetargetNamSysex (item->data.getData(), item->data.getSize(), 0, (uint16_t) item->slot, 0x11, moved))
            (void) GetNamSysexName (moved.getData(), moved.getSize(), name);
    }
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    // A bundle of every part, made by the editor's own writers.
    PRESET_BUNDLE bundle;
    bundle.deviceId = 18;
    bundle.deviceMajor = 12;
    bundle.presetLocation = 41;
    bundle.presetName = "Lead";
    bundle.presetFile = "Lead.syx";
    tk7sim::SimPreset p;
    p.model = 18;
    p.version = 328;
    p.name = "Lead";
    p.grid.assign ((size_t) (tk7sim::SimGridRows (18) * tk7sim::SimGridColumns (18)), 0);
    const auto stored = tk7sim::EncodeSimPreset (p);
    (void) BuildPresetDumpStream (bundle.presetData, 0, 5, juce::MemoryBlock (stored.data(), stored.size()), 18);

    DEVICE_INFO device;
    device.modelId = 0x11;
    device.firmwareMajor = 12;
    juce::MemoryBlock ir (kIrBlockWords * 4, true);
    for (size_t i = 8; i < kIrBlockWords; ++i)
        static_cast<uint32_t*> (ir.getData())[i] = (uint32_t) (i * 2654435761u);
    SetIrHeaderName (ir.getData(), ir.getSize(), "Room");
    auto* cab = bundle.cabItems.add (new BUNDLE_CAB_ITEM());
    cab->cabId = 62;
    cab->bank = 2;
    cab->number = 5;
    cab->name = "Room";
    cab->file = "cabs/Room.syx";
    (void) BuildIrSysex (ir.getData(), ir.getSize(), IrLocationDirect, 5, device, {}, cab->data);

    auto model = std::make_unique<NAM_MODEL>();
    if (ReadNamModel (namtest::FullModel(), *model))
    {
        auto* nam = bundle.namItems.add (new BUNDLE_NAM_ITEM());
        nam->namId = 191;
        nam->slot = 1;
        nam->name = "Clean";
        nam->file = "nam/Clean.syx";
        juce::OwnedArray<juce::MemoryBlock> messages;
        BuildNamSysex (*model, 0, 1, 0x11, messages);
        for (auto* m : messages)
            nam->data.append (m->getData(), m->getSize());
    }
    return { BuildBundleArchive (bundle, juce::Time (2024, 0, 1, 0, 0)) };
}
