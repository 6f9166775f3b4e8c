#pragma once
// The manager thread against the simulated unit: on its loopback port, or
// over a pseudo-terminal. The unit logs every generic request; the thread's
// time-outs are short so that the silent cases stay quick.
#include "../device/JobsTestSupport.h"
#include "../model/BlockLibraryTestSupport.h"
#include "../model/LayoutTestHelpers.h"

#include "device/CabBanks.h"
#include "manager/TK7KorManageThread.h"
#include "model/BlockLibraryTK7.h"

namespace managetest
{
using namespace jobstest;

/** A device manager of a unit that keeps NAM models and full-length cabs, as
    other models of the family do. */
class OfferingDeviceManager : public TK7DeviceManager
{
public:
    using TK7DeviceManager::TK7DeviceManager;
    bool SupportsLongformCabs() override { return true; }
    bool SupportsNamModels() override { return true; }
    /** The unit's NAM slot count: the list's length unless a test sets another. */
    int32_t GetNamSlotCount() override { return namSlotCount >= 0 ? namSlotCount : namModels.size(); }
    int32_t namSlotCount = -1;
};

/** What the thread showed when the unit answered a request. */
struct Seen
{
    uint32_t subFunction, effect, parameter, value;
    double fraction;
    juce::String text;
};

/** The amp layout job 7 reads its page from. Variant "Three" lists model 3;
    the unnamed variant serves the rest: its first page 0 wants firmware 13,
    the second firmware below 12, the third amp model 5, the fourth any. */
inline const char* const kAmpLayout =
    "<EffectLayouts><EditorControls name=\"Amp\"><EffectVariants>"
    "<EffectVariant name=\"Three\" value=\"3\"><Page pageNum=\"0\" layout=\"LAYOUT_MIXER0\"><Parameters><Row>"
    "<EditorControl type=\"knob\" parameterName=\"DISTORT_DRIVE\"/></Row></Parameters></Page></EffectVariant>"
    "<EffectVariant name=\"Rest\">"
    "<Page pageNum=\"0\" layout=\"LAYOUT_MIXER0\" version_gtet=\"13,0\"><Parameters><Row>"
    "<EditorControl type=\"knob\" parameterName=\"DISTORT_BASS\"/></Row></Parameters></Page>"
    "<Page pageNum=\"0\" layout=\"LAYOUT_MIXER0\" version_lt=\"12,0\"><Parameters><Row>"
    "<EditorControl type=\"knob\" parameterName=\"DISTORT_XFLEAKAGE\"/></Row></Parameters></Page>"
    "<Page pageNum=\"0\" layout=\"LAYOUT_MIXER0\" parameterName=\"DISTORT_TYPE\" value=\"5\"><Parameters><Row>"
    "<EditorControl type=\"knob\" parameterName=\"DISTORT_MID\"/></Row></Parameters></Page>"
    "<Page pageNum=\"1\" layout=\"LAYOUT_MIXER0\"><Parameters><Row>"
    "<EditorControl type=\"knob\" parameterName=\"DISTORT_WSLPF\"/></Row></Parameters></Page>"
    "<Page pageNum=\"0\" layout=\"LAYOUT_MIXER0\">"
    "<EditorControl type=\"btnSquare\" parameterName=\"DISTORT_MASTER\"/>"
    "<Parameters><Row><EditorControl type=\"knob\" parameterName=\"DISTORT_TREBLE\"/>"
    "<EditorControl type=\"spacer\"/><EditorControl type=\"dropdown1\" parameterName=\"DISTORT_HPFREQ\"/>"
    "</Row></Parameters>"
    "<Mixer><Row><EditorControl type=\"dropdown1p5\" parameterName=\"DISTORT_LPFREQ\"/></Row></Mixer></Page>"
    "</EffectVariant></EffectVariants></EditorControls></EffectLayouts>";

inline std::unique_ptr<TK7EffectLayoutManager> AmpLayouts (const char* body = kAmpLayout)
{
    auto layouts = layouttest::MakeManager();
    auto root = layouttest::Parse (layouttest::LayoutFile (body));
    if (root != nullptr)
        layouts->LoadLayouts (*root);
    return layouts;
}

/** The unit, the transport and a device manager with an effect manager,
    a block library in a temporary folder and the amp layout. */
class ManageFixture : public ::testing::Test
{
protected:
    virtual bool Connect()
    {
        loopback = std::make_unique<tk7sim::LoopbackUnit> (unit, "TK7 Manager Loopback");
        transport = std::make_unique<MidiProcessing>();
        transport->RefreshDeviceLists (false, false);
        return transport->ConnectByNames ("TK7 Manager Loopback", "TK7 Manager Loopback", false);
    }

    void SetUp() override
    {
        ASSERT_TRUE (Connect());
        sender = std::make_unique<TransportStreamSender> (*transport);
        folders.library = temp.dir.getChildFile ("library");
        folders.library.createDirectory();
        library.SetConfiguration (&folders);

        OstraDeviceContext context;
        context.effectManager = &effects;
        context.configuration = &config;
        context.blockLibraryManager = &library;
        context.layoutManager = layouts.get();
        dm = std::make_unique<OfferingDeviceManager> (context);
        dm->identified = true;
        dm->sysInfoValid = true;
        dm->deviceInfo = UnitIdentity();
        unit.WithState ([this] (tk7sim::UnitState& s) {
            for (int i = 0; i < 5; ++i)
                dm->sysInfo.values[i] = s.systemInfo[(size_t) i];
            s.logGeneric = true;
        });
    }

    void TearDown() override
    {
        if (thread != nullptr)
        {
            EXPECT_TRUE (thread->StopJob (5000));
        }
        unit.WithState ([] (tk7sim::UnitState& s) { s.afterGeneric = nullptr; });
        thread.reset();
        dm.reset();
        transport.reset();
        loopback.reset();
    }

    /** The objects a manager thread works with: the fixture's transport and managers. */
    DeviceThreadContext ThreadContext()
    {
        DeviceThreadContext context;
        context.transport = transport.get();
        context.streamSender = sender.get();
        context.effectManager = &effects;
        context.blockLibraryManager = &library;
        context.deviceManager = dm.get();
        context.configuration = &config;
        context.layoutManager = layouts.get();
        return context;
    }

    /** A new thread of the edited model for the job, with short time-outs. */
    KorManageThread& Make (int32_t job, DEVICE_INFO identity = UnitIdentity())
    {
        thread = std::make_unique<TK7KorManageThread> (ThreadContext(), identity);
        thread->m_requestTimeoutMs = 300;
        thread->m_longRequestTimeoutMs = 1500;
        thread->SetJobNumber (job);
        return *thread;
    }

    /** Starts the thread and waits for it to end. */
    void Run (int limitMs = 60000)
    {
        ASSERT_TRUE (thread->Start());
        ASSERT_TRUE (Ends (*thread, limitMs));
    }

    /** The done flag of every item, in order. */
    std::vector<bool> DoneFlags() const
    {
        std::vector<bool> flags;
        for (int i = 0; i < thread->GetItemCount(); ++i)
            flags.push_back (thread->IsItemDone (i));
        return flags;
    }

    /** Records the thread's progress as the unit answers each generic request. */
    void WatchProgress()
    {
        unit.WithState ([this] (tk7sim::UnitState& s) {
            s.afterGeneric = [this] (const tk7sim::Generic& q) {
                Seen seen { q.subFunction, q.effect, q.parameter, q.value, 0.0, {} };
                thread->GetProgress (seen.fraction, seen.text);
                seen_.push_back (seen);
            };
        });
    }

    /** The generic requests the unit received, as (sub-function, effect, parameter, value). */
    std::vector<std::array<uint32_t, 4>> Requests()
    {
        return unit.WithState ([] (tk7sim::UnitState& s) {
            std::vector<std::array<uint32_t, 4>> out;
            for (auto& q : s.genericLog)
                out.push_back ({ q.subFunction, q.effect, q.parameter, q.value });
            return out;
        });
    }

    std::vector<uint32_t> SubFunctions()
    {
        std::vector<uint32_t> out;
        for (auto& r : Requests())
            out.push_back (r[0]);
        return out;
    }

    template <typename F>
    auto State (F&& f)
    {
        return unit.WithState (std::forward<F> (f));
    }

    tk7test::TempFolder temp;
    tk7test::FolderConfiguration folders;
    SilentUnit unit;
    std::unique_ptr<tk7sim::LoopbackUnit> loopback;
    std::unique_ptr<MidiProcessing> transport;
    std::unique_ptr<TransportStreamSender> sender;
    TK7GlobalConfiguration config;
    TK7EffectManager effects;
    TK7BlockLibraryManager library;
    std::unique_ptr<TK7EffectLayoutManager> layouts = AmpLayouts();
    std::unique_ptr<OfferingDeviceManager> dm;
    std::unique_ptr<KorManageThread> thread;
    std::vector<Seen> seen_;
};

/** The same over the serial path, the unit behind a pseudo-terminal. */
class PtyManageFixture : public ManageFixture
{
protected:
    bool Connect() override
    {
        ::setenv ("TK7_EXTRA_SERIAL_PORTS", linkPath.toRawUTF8(), 1);
        pty = std::make_unique<tk7sim::PtyUnit> (unit, linkPath);
        if (! pty->IsOpen())
            return false;
        transport = std::make_unique<MidiProcessing>();
        // Serial ports are scanned as the editor scans them: without it a port
        // that went away leaves the lists and is never opened again.
        transport->SetSerialScanning (true);
        transport->RefreshDeviceLists (true, false);
        return transport->ConnectByNames (linkPath, linkPath, false);
    }

    void TearDown() override
    {
        ManageFixture::TearDown();
        pty.reset();
        ::unsetenv ("TK7_EXTRA_SERIAL_PORTS");
    }

    juce::String linkPath = temp.dir.getChildFile ("tk7-manager").getFullPathName();
    std::unique_ptr<tk7sim::PtyUnit> pty;
};
} // namespace managetest
