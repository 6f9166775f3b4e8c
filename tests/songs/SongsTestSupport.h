/*
 * Builds a simulated unit, connects a real transport to it and, for window tests, stacks a device
 * manager, optional skin and controls, and the songs window on top. Requests travel through the
 * transport, while checks look straight into the unit's state under WithState, so the two can be
 * compared independently. The switches `serial` and `withSkin` are read during SetUp and have to
 * be set before it, for instance in a derived constructor. Later layers hold plain pointers to
 * earlier ones, so teardown runs in the opposite order.
 */
#pragma once
// The simulated unit with its songs, reached through the real transport on
// the in-process loopback port, and what the songs tests read of it.
#include "controls/OstraControlManager.h"
#include "controls/Z7PageLayout.h"
#include "device/DeviceManagerThread.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "link/MidiProcessing.h"
#include "sim/LoopbackUnit.h"
#include "sim/PtyUnit.h"
#include "sim/Waiting.h"
#include "model/EffectManager.h"
#include "model/LayoutManagerTK7.h"
#include "skin/LocalizedText.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "songs/SongSetListDlg.h"
#include "support/RecordingDialogs.h"
#include "songs/SongParams.h"
#include "songs/SongRecords.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <utility>

namespace songstest
{
inline DEVICE_INFO UnitIdentity()
{
    DEVICE_INFO info;
    info.modelId = tk7sim::unitModel;
    info.firmwareMajor = 12;
    return info;
}

class SongsUnitFixture : public ::testing::Test
{
protected:
    /** In process on the loopback port; over a pseudo-terminal (the serial
        path, which can be unplugged) when `serial` is set. */
    void SetUp() override
    {
        transport = std::make_unique<MidiProcessing>();
        if (serial)
        {
            // On the serial path the port name is a file path in the test's own temporary folder,
            // and the same string serves the environment variable, the pseudo-terminal and the
            // connection.
            portName = temp.dir.getChildFile ("tk7-songs").getFullPathName();
            ::setenv ("TK7_EXTRA_SERIAL_PORTS", portName.toRawUTF8(), 1);
            pty = std::make_unique<tk7sim::PtyUnit> (unit, portName);
            ASSERT_TRUE (pty->IsOpen());
        }
        else
            loopback = std::make_unique<tk7sim::LoopbackUnit> (unit, portName);
        // The unit's port has to exist by now, because the connection is made by name from the
        // refreshed lists. Input and output use the same name.
        transport->RefreshDeviceLists (serial, false);
        ASSERT_TRUE (transport->ConnectByNames (portName, portName, false));
        config.RecomputeTimings();
    }

    void TearDown() override
    {
        // The transport goes first, while the port it is connected to still exists. Resetting an
        // empty pointer does nothing, so this also works for whichever unit was not created.
        transport.reset();
        loopback.reset();
        pty.reset();
        if (serial)
            ::unsetenv ("TK7_EXTRA_SERIAL_PORTS");
    }

    // Holds plain pointers into the fixture, so it is only usable between SetUp and TearDown. The
    // device manager is not filled in; the window fixture adds it.
    DeviceThreadContext Context()
    {
        DeviceThreadContext context;
        context.transport = transport.get();
        context.configuration = &config;
        return context;
    }

    // Returns a copy of the whole state, taken under WithState. Separate calls may therefore see
    // different moments while a job is running.
    tk7sim::SongsState Songs() { return unit.WithState ([] (tk7sim::UnitState& s) { return s.songs; }); }
    int32_t Value (uint16_t param) { return Songs().Value (param); }
    std::string Name (uint16_t first) { return Songs().Name (first); }

    /** The song as the unit holds it, as the records carry it. */
    SONG_DATA SongOnUnit (int s)
    {
        // One copy serves all the fields, so the name and the sections belong to the same moment.
        const auto songs = Songs();
        SONG_DATA song;
        song.id = s;
        song.name = songs.Name (songparams::SongName (s));
        for (int k = 0; k < kSongSections; ++k)
            song.sections[(size_t) k] = { songs.Name (songparams::SectionName (s, k)),
                                          songs.Value (songparams::SectionPreset (s, k)),
                                          songs.Value (songparams::SectionScene (s, k)) };
        return song;
    }

    SETLIST_DATA SetListOnUnit (int t)
    {
        const auto songs = Songs();
        SETLIST_DATA list;
        // The id is the list's position, so comparing with an exported record checks its id as
        // well as its content.
        list.id = t;
        list.name = songs.Name (songparams::SetListName (t));
        for (int j = 0; j < kSetListSlots; ++j)
            list.songs[(size_t) j] = songs.Value (songparams::Slot (t, j));
        return list;
    }

    bool serial = false;
    tk7test::TempFolder temp;
    juce::String portName { "TK7 Songs Loopback" };
    // Declared ahead of the loopback and the pseudo-terminal, which work on it, so it is destroyed
    // after them.
    tk7sim::SimulatedUnit unit;
    std::unique_ptr<tk7sim::LoopbackUnit> loopback;
    std::unique_ptr<tk7sim::PtyUnit> pty;
    std::unique_ptr<MidiProcessing> transport;
    TK7GlobalConfiguration config;
};
/** The unit, an identified device manager, the skin and a songs window on a
    test clock; `withSkin` off gives the window without its skin section. */
class SongsWindowFixture : public SongsUnitFixture
{
protected:
    void SetUp() override
    {
        SongsUnitFixture::SetUp();
        OstraDeviceContext dc;
        dc.effectManager = &effects;
        dc.configuration = &config;
        dc.transport = transport.get();
        dm = std::make_unique<TK7DeviceManager> (dc);
        // The manager is marked as identified by hand, so the window finds a known unit without an
        // identification having run.
        dm->identified = dm->sysInfoValid = true;
        dm->deviceInfo = UnitIdentity();
        if (withSkin)
        {
            auto zip = ResourceArchive::OpenEditorArchive();
            EXPECT_EQ (ResourceArchive::LoadSkin (&skin, *zip), "");
            // Skin and layouts are loaded before the control manager is given them and builds the
            // generic controls from the skin.
            LoadStartupLayouts (layouts, *zip);
            CONTROL_MANAGER_CONTEXT cc;
            cc.skinManager = &skin;
            cc.effectManager = &effects;
            cc.layoutManager = &layouts;
            cc.configuration = &config;
            cc.deviceManager = dm.get();
            controls = std::make_unique<TK7ControlManager> (cc);
            controls->LoadGenericControls (&skin);
        }
        SongSetListDlg::SERVICES services;
        services.comm.transport = transport.get();
        services.comm.configuration = &config;
        services.comm.deviceManager = dm.get();
        services.comm.effectManager = &effects;
        // Without the skin both this and the control manager are null, which is the case the
        // window must cope with.
        services.skin = withSkin ? &skin : nullptr;
        services.controlManager = controls.get();
        services.localizedText = &text;
        services.threads = Context();
        services.threads.deviceManager = dm.get();
        // The window asks the fixture for the time, so time passes for it only when a test moves
        // `clock`.
        services.clock = [this] { return clock; };
        window = std::make_unique<SongSetListDlg> (services);
        window->codec.m_modelId = tk7sim::unitModel;
        window->m_deviceInfo = UnitIdentity();
        // Switched on last, so the log starts empty of anything sent while the window was being
        // built.
        unit.WithState ([] (tk7sim::UnitState& s) { s.logGeneric = true; });
    }

    void TearDown() override
    {
        // The window points to the controls, the manager and the transport, so it goes first and
        // the transport, in the base class, last.
        window.reset();
        controls.reset();
        dm.reset();
        SongsUnitFixture::TearDown();
    }

    std::vector<tk7sim::Generic> TakeLog()
    {
        // Reading and emptying happen in one WithState call, so a request that arrives meanwhile
        // is not lost; each call returns what came in since the previous one.
        return unit.WithState ([] (tk7sim::UnitState& s) { return std::exchange (s.genericLog, {}); });
    }

    /** One tick after the period has passed, then the replies until the window waits for none. */
    void Cycle (int queued = 0)
    {
        // Moved before Update, so the time passed in and the time the window asks for agree: the
        // first cycle runs at 10600.
        clock += 600;
        window->Update (clock, queued);
        Drain();
    }

    void Drain()
    {
        ASSERT_TRUE (tk7sim::Eventually ([&] {
            // Replies are handled on the test's own thread. Looking at the outstanding requests
            // after each round lets the reply that settles the last one end the wait at once;
            // after 15 seconds the test fails.
            window->ProcessReplies();
            return window->outstandingRequests.isEmpty();
        }, 15000));
    }

    bool withSkin = false;
    juce::uint32 clock = 10000;
    tk7test::RecordingDialogs dialogs;
    TK7EffectManager effects;
    TK7SkinManager skin;
    TK7EffectLayoutManager layouts;
    LocalizedText text;
    std::unique_ptr<TK7DeviceManager> dm;
    std::unique_ptr<TK7ControlManager> controls;
    std::unique_ptr<SongSetListDlg> window;
};
} // namespace songstest
