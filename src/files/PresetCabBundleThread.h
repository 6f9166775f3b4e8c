#pragma once
// The worker behind "Export Preset Bundle" and "Import Preset Bundle": export
// reads the unit's current preset with every user IR and NAM model its Cab,
// IR Player and NAM Player blocks refer to into a bundle; import writes a
// bundle whose targets have been chosen into the unit (NAM models, the preset
// with its references pointed at the new slots, then the IRs).
//
// The thread never touches the interface. It leaves a progress text while it
// runs and, once it has ended, its bundle and its job result: DONE only when
// every read or write it tried succeeded, so a partial export or import is
// never taken for a finished one.
#include "device/DeviceManagerThread.h"
#include "device/PresetBundleThreadInterface.h"
#include "media/IrConverter.h"

/** Where one IR reference sits in a block's parameter words (-1: none). */
struct CAB_SLOT_REF
{
    int32_t slot = 0;
    int32_t muteIndex = -1;
    bool userIr = true; // false: the slot uses a Variobox selection
    int32_t bankIndex = -1;
    int32_t numberIndex = -1;
};

class PresetCabBundleThread : public DeviceManagerThread, public PresetBundleThreadInterface
{
public:
    PresetCabBundleThread (const DeviceThreadContext& context, const DEVICE_INFO& identity);
    ~PresetCabBundleThread() override;

    bool NeedsParameter (int32_t, int32_t) override { return false; }
    void RefreshNameLists (bool, bool) override {}
    void ReadCabinetNames (int32_t) override {}

    void StartExport() override;
    void StartImport (const PRESET_BUNDLE& source) override;
    void GetProgressText (juce::String& out) const override { DeviceManagerThread::GetProgressText (out); }
    const PRESET_BUNDLE& GetBundle() const override { return m_bundle; }
    bool Succeeded() const override { return GetJobResult() == JOB_RESULT_DONE; }

    bool IsExportMode() const noexcept { return m_exportMode; }

    /** Time-out of the preset dump, cab dump and NAM read, in ms. */
    int m_longRequestTimeoutMs = 10000;

    /** Fills the bundle from the unit; false when a read it tried failed. */
    bool ExportBundle();
    /** Writes the bundle into the unit; false when a write it tried failed. */
    bool ImportBundle();

    /** A new item for one IR slot of a block channel, or null; `failed` is
        set when the IR's dump was asked for and did not come. */
    std::unique_ptr<BUNDLE_CAB_ITEM> ReadBundleCab (const juce::Array<uint32_t>& words, const CAB_SLOT_REF& ref,
                                                    bool& failed);

    /** How many IR slots a block channel has on the connected unit. */
    int32_t GetCabSlotCount();

    /** The model ids whose presets the unit of `modelId` takes (itself included). */
    static bool AcceptsPresetFrom (int modelId, int sourceModelId) noexcept;

protected:
    void run() override;

private:
    bool IsBundleCabBank (int32_t bank);
    bool ReadNamItem (int32_t slot, int32_t namId, int32_t channel, bool& failed);

    // The steps of ImportBundle; each answers false when a write it tried failed.
    bool WriteBundleNamModels();
    /** Reads a written NAM slot's metadata back into the device manager's list. */
    bool ReadBackNamModel (int32_t slot);
    /** The preset, pointed at the bundle's IRs and NAM models, and stored. */
    bool WriteBundlePreset();
    bool PointPresetAtCabs();
    bool PointPresetAtNamModels();
    /** Writes parameters of one channel of a block, then gives the block back the channel it had. */
    bool WriteInChannel (uint16_t effectId, int32_t channel, std::initializer_list<std::pair<uint16_t, float>> params);
    bool WriteBundleIrs();
    bool WriteBundleIr (const BUNDLE_CAB_ITEM& item, IR_ITEM& work);

    PRESET_BUNDLE m_bundle;
    bool m_exportMode = false;
    IrConverter m_converter;
    int m_irProcessing = IrProcessNone;
    int m_irFormat = IrOutputNormal;
};

/** The maker SetPresetBundleThreadMaker takes. */
std::unique_ptr<juce::Thread> MakePresetCabBundleThread (OstraDeviceManager& dm, const DEVICE_INFO& identity);

/** Registers the bundle thread with the device manager's bundle steps
    (idempotent); called at start-up by the application and the test fixtures. */
void InstallPresetBundleThread();
