#pragma once
// What the editor tests share: the shipped skin and layouts, the control
// manager, a device manager of the edited model on a transport that is never
// started (what the editor sends stays queued, readable by the test), a host
// and a command target that record what the editor asks of the shell, and a
// fake clock.
#include "support/DeviceTickHarness.h"
#include "controls/OstraControlManager.h"
#include "controls/picker/PickerWindow.h"
#include "device/CabBanks.h"
#include "device/DeviceManagerTestSupport.h"
#include "editor/EffectEditorContent.h"
#include "link/DeviceMessage.h"
#include "model/BlockLibraryTK7.h"
#include "model/EffectManager.h"
#include "model/EffectTypes.h"
#include "model/LayoutManagerTK7.h"
#include "model/LayoutNameTables.h"
#include "sim/LoopbackUnit.h"
#include "sim/SimWire.h"
#include "sim/SimulatedUnit.h"
#include "sim/UnitContent.h"
#include "sim/Waiting.h"
#include "skin/ImageDepot.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace editortest
{
struct RecordingHost : EffectEditorHost
{
    void ShowBubbleMessage (const juce::String& text, int ms) override { bubbles.push_back ({ text, ms }); }
    void AddUiTask (int task) override
    {
        if (std::find (tasks.begin(), tasks.end(), task) == tasks.end())
            tasks.push_back (task);
    }
    juce::Component* GetVisibleDialog() override { return dialog; }
    bool IsQuickBuildVisible() override { return quickBuild; }
    bool HasPerformPanel() override { return perform; }
    bool IsPerformPanelVisible() override { return perform; }

    std::vector<std::pair<juce::String, int>> bubbles;
    std::vector<int> tasks;
    juce::Component* dialog = nullptr;
    bool quickBuild = false, perform = false;
};

struct RecordingTarget : juce::ApplicationCommandTarget
{
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>&) override {}
    void getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo&) override {}
    bool perform (const InvocationInfo& info) override
    {
        commands.push_back (info.commandID);
        return true;
    }
    std::vector<int> commands;
};

/** The generic request a queued message carries. */
inline tk7sim::Generic Decode (const DeviceMessage& m)
{
    tk7sim::Generic g;
    tk7sim::Generic::Decode (m.m_request.getRawData(), (size_t) m.m_request.getRawDataSize(), g);
    return g;
}

/** Reads every cab bank's names and forms from the unit with its own cab-name
    request (sub-function 75), and stores them where the name jobs leave them:
    the factory, user and legacy lists of the first Cab block, the scratchpad
    in the device manager, the user slot count in its system information. */
inline void ReadCabNamesFromUnit (tk7sim::SimulatedUnit& unit, EffectManager& effects, OstraDeviceManager& dm)
{
    static constexpr uint16_t lists[] = { 0xFFF0, 0xFFF1, 0xFFF3, 0xFFF2 };
    const int userSlots = unit.WithState ([] (tk7sim::UnitState& s) { return (int) s.systemInfo[2]; });
    dm.sysInfo.values[2] = (uint16_t) userSlots;
    {
        const juce::ScopedLock sl (dm.cabNameLock);
        dm.scratchpadCabNames.slots.clear();
    }
    const int counts[] = { 1024, 1024, userSlots, 189, 16 };
    for (int bank = 0; bank < 5; ++bank)
        for (int slot = 0; slot < counts[bank]; ++slot)
        {
            tk7sim::Generic q;
            q.subFunction = 75;
            q.value = (uint32_t) CabIdOf (bank, slot);
            const auto bytes = q.Encode (0x11);
            const auto replies = unit.Answer (bytes.data(), bytes.size());
            tk7sim::Generic r;
            if (replies.size() != 1 || ! tk7sim::Generic::Decode (replies[0].data(), replies[0].size(), r))
                continue;
            juce::String name;
            for (auto c : r.data)
            {
                if (c == 0)
                    break;
                name += (juce::juce_wchar) c;
            }
            const int32_t format = dm.BankFromFlags ((int32_t) r.value);
            if (bank == 4)
            {
                const juce::ScopedLock sl (dm.cabNameLock);
                dm.scratchpadCabNames.slots.add ({ name.trim(), format });
            }
            else
            {
                const juce::ScopedLock sl (effects.GetDefinitionsLock());
                effects.AddParamValueName (62, lists[bank], name.trim());
                effects.AddCabinetParamValue (lists[bank], format);
            }
        }
}

struct EditorFixture
{
    explicit EditorFixture (uint32_t major = 12, uint32_t minor = 0, MidiProcessing* link = nullptr) : transport (link)
    {
        archive = ResourceArchive::OpenEditorArchive();
        EXPECT_EQ (ResourceArchive::LoadSkin (&skin, *archive), "");
        LoadStartupLayouts (layouts, *archive);
        if (auto* grid = skin.FindSection ("GridUnitSkin"))
            if (auto* icons = grid->getChildByName ("BlockIcons"))
                depot.ReadBlockIcons (skin, *icons);
        depot.LoadImages();
        // The IR type badges of the cab lists.
        if (auto* icons = skin.FindSection ("CabPickerIcons"))
            depot.ReadCabPickerIcons (skin, *icons);
        devices.Identify (major, minor);
        devices.dm->effectManager = &effects;
        devices.config.m_editorVersion = EffectEditorContent::thisEditorVersion;
        devices.config.RecomputeTimings();
        CONTROL_MANAGER_CONTEXT services;
        services.skinManager = &skin;
        services.effectManager = &effects;
        services.layoutManager = &layouts;
        services.configuration = &devices.config;
        services.deviceManager = devices.dm.get();
        services.imageDepot = &depot;
        controls = std::make_unique<TK7ControlManager> (services);
        controls->LoadGenericControls (&skin);
        Make();
    }

    ~EditorFixture() { editor.reset(); }

    void Make()
    {
        editor.reset();
        EFFECT_EDITOR_CONTEXT c;
        c.deviceManager = devices.dm.get();
        c.commandTarget = &target;
        c.controlManager = controls.get();
        c.layoutManager = &layouts;
        c.blockLibrary = &library;
        c.skinManager = &skin;
        c.imageDepot = &depot;
        c.host = &host;
        c.picker = picker;
        ComponentCommContext comm;
        comm.transport = transport != nullptr ? transport : &devices.transport;
        comm.effectManager = &effects;
        comm.configuration = &devices.config;
        comm.deviceManager = devices.dm.get();
        editor = std::make_unique<TK7EffectEditorContent> (c, comm);
        editor->SetClock ([this] { return now; });
        editor->m_clock = [this] { return now; };
    }

    OstraDeviceManager& dm() { return *devices.dm; }

    /** A valid status with these cell words and the matching block records (channel count, channel). */
    void SetLayout (const std::vector<std::pair<int, uint16_t>>& cells, int channels = 4, int channel = 0, int preset = 0)
    {
        auto& d = dm();
        d.SetConnectedFlag (true);
        const juce::ScopedLock lock (d.statusLock);
        d.statusValid = true;
        d.status = {};
        d.status.presetNumber = preset;
        const juce::ScopedLock blocks (d.blockLock);
        for (auto& b : d.blocks)
            b = {};
        for (auto& [cell, id] : cells)
        {
            d.status.cells[cell] = id;
            d.blocks[cell].effectId = id;
            d.blocks[cell].channelCount = channels;
            d.blocks[cell].channel = channel;
            const auto* type = GetEffectTypeInfo (EffectIdToTypeIndex (id));
            d.blocks[cell].paramCount = type != nullptr ? type->paramCount : 0;
        }
    }

    /** Every definition of a block's parameters as the simulated unit describes them. */
    void DefineBlock (uint16_t effectId) { DefineParams (effectId, 0, 399); }

    /** The definitions of a range of a block's parameters as the simulated unit describes them. */
    void DefineParams (uint16_t effectId, int first, int last)
    {
        const auto type = EffectIdToTypeIndex (effectId);
        const auto* info = GetEffectTypeInfo (type);
        for (int p = first; info != nullptr && p < info->paramCount && p <= last; ++p)
        {
            tk7sim::ParamDescription d;
            if (! tk7sim::DescribeParam (type, p, d))
                continue;
            const auto bytes = tk7sim::DefinitionData (d, 32);
            effects.SetParamDefinition (effectId, (uint16_t) p, juce::MemoryBlock (bytes.data(), bytes.size()));
            if (d.hasNames)
                for (int i = 0; i < juce::jmax (1, (int) d.maximum + 1) && i < 64; ++i)
                    effects.AddParamValueName (effectId, (uint16_t) p, tk7sim::SyntheticValueName (type, p, i));
        }
    }

    /** The generic requests the editor has queued, oldest first. */
    std::vector<tk7sim::Generic> Sent() const
    {
        std::vector<tk7sim::Generic> out;
        for (auto* m : editor->outstandingRequests)
            out.push_back (Decode (*m));
        return out;
    }

    std::vector<tk7sim::Generic> Sent (uint32_t subFunction) const
    {
        std::vector<tk7sim::Generic> out;
        for (auto& g : Sent())
            if (g.subFunction == subFunction)
                out.push_back (g);
        return out;
    }

    /** The requests queued after the first `mark` ones. */
    std::vector<tk7sim::Generic> SentSince (size_t mark, int subFunction = -1) const
    {
        std::vector<tk7sim::Generic> out;
        const auto all = Sent();
        for (size_t i = mark; i < all.size(); ++i)
            if (subFunction < 0 || all[i].subFunction == (uint32_t) subFunction)
                out.push_back (all[i]);
        return out;
    }
    size_t Mark() const { return (size_t) editor->outstandingRequests.size(); }

    /** A control of the named type bound to a parameter, placed on the editor's page as the page builder does. */
    ORNEffectParam* AddControl (uint16_t effectId, const juce::String& type, uint16_t paramId, int secondary = -1)
    {
        auto e = std::make_unique<Z7EditorControl>();
        for (const ID_STRING* row = kControlTypeNames; row->id != -1; ++row)
            if (type == row->text)
                e->m_controlType = row->id;
        e->m_hasParameter = true;
        e->m_parameterId = paramId;
        e->m_label = "Level";
        e->m_row = 0;
        e->m_column = 0;
        if (secondary >= 0)
        {
            e->m_hasSecondaryParam = true;
            e->m_secondaryParamId = (uint16_t) secondary;
        }
        auto control = controls->CreateParameterCtrl (effectId, e.get(), nullptr, false, nullptr);
        if (control == nullptr)
            return nullptr;
        entries.push_back (std::move (e));
        control->addChangeListener (editor.get());
        editor->addChildComponent (GetControlComponent (control.get()));
        editor->m_controls.push_back (std::move (control));
        editor->m_controlsEditable = -1;
        return editor->m_controls.back().get();
    }

    void Tick (int outstanding = 0) { editor->RefreshFromDevice (now, outstanding); }

    MidiProcessing* transport = nullptr;
    /** The application's picker window, when the test gives the editor one (before Make). */
    PickerWindow* picker = nullptr;
    std::unique_ptr<juce::ZipFile> archive;
    SkinManager skin;
    TK7EffectManager effects;
    TK7EffectLayoutManager layouts;
    TK7BlockLibraryManager library;
    TK7ImageDepot depot;
    DeviceManagerFixture devices;
    std::unique_ptr<TK7ControlManager> controls;
    RecordingHost host;
    RecordingTarget target;
    juce::uint32 now = 1000000;
    std::vector<std::unique_ptr<EditorControl>> entries;
    std::unique_ptr<TK7EffectEditorContent> editor;
};

/** Puts a device manager's transport on a loopback port of the simulated
    unit, the model and the user bank's size set as an identification leaves
    them; the operations it queues then run against the unit. */
struct DeviceOnUnit
{
    DeviceOnUnit (DeviceManagerFixture& d, tk7sim::SimulatedUnit& u, const juce::String& port)
        : devices (d), unit (u), endpoint (u, port)
    {
        unit.WithState ([] (tk7sim::UnitState& s) { s.logGeneric = true; return 0; });
        devices.transport.RefreshDeviceLists (false, false);
        connected = devices.transport.ConnectByNames (port, port, false);
        devices.dm->codec.m_modelId = 17;
        // The identification's system information: the user bank's slot count.
        devices.dm->sysInfo.values[2] = unit.WithState ([] (tk7sim::UnitState& s) { return s.systemInfo[2]; });
    }

    ~DeviceOnUnit() { devices.transport.Stop(); }

    /** Plays the device tick (the waiting event, the queue, the replies)
        until every queued operation has run. */
    bool RunQueued (int limitMs = 30000)
    {
        auto& dm = *devices.dm;
        return tk7test::RunQueuedOperations (dm, limitMs);
    }

    DeviceManagerFixture& devices;
    tk7sim::SimulatedUnit& unit;
    tk7sim::LoopbackUnit endpoint;
    bool connected = false;
};
} // namespace editortest
