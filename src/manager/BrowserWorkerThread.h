#pragma once
// The browser's folder scan: the entry record the browser lists, and the
// worker thread that walks files and folders and turns every preset, IR or
// NAM model it finds into an entry of the scan's manager mode. The thread is
// made once with its dialog and started again for every scan.
#include "link/PresetBankReader.h"
#include "model/PresetTranslator.h"

#include <juce_core/juce_core.h>

#include <functional>

/** The manager's modes, which the browser keeps one entry list for each of. */
enum BROWSER_MODE : int32_t
{
    BrowserModePresets = 0,
    BrowserModeUserCabs = 1,
    BrowserModeLongCabs = 2,
    BrowserModeNamModels = 3,
    BrowserModeCount = 4
};

inline bool IsBrowserMode (int32_t mode) noexcept { return mode >= BrowserModePresets && mode < BrowserModeCount; }

/** What an entry holds. */
enum BROWSER_KIND : int32_t
{
    BrowserKindPreset = 1,     ///< one preset dump
    BrowserKindCab = 2,        ///< one IR as SysEx, standard
    BrowserKindLongCab = 3,    ///< one IR as SysEx, full length
    BrowserKindIrFile = 4,     ///< a raw IR file, standard
    BrowserKindLongIrFile = 5, ///< a raw IR file, full length
    BrowserKindMonoWav = 6,
    BrowserKindLeftWav = 7,
    BrowserKindRightWav = 8,
    BrowserKindNamFile = 9,    ///< a serialised NAM_MODEL read from a .nam file
    BrowserKindNamSysex = 10   ///< one NAM model as SysEx
};

/** One file entry of the browser (or of the manager's import list). */
struct BROWSER_DATA
{
    juce::String path;
    juce::String name;
    juce::MemoryBlock data;
    int32_t kind = 0;
    bool inBank = false;
    int32_t sequenceId = 0;
    bool favorite = false;
    bool active = false;
    juce::String gearType;
    bool gearTypeRead = false;
    bool gearTypeKnown = false;
    int32_t number = 0;
    bool visible = true;
};

/** Which channels of a stereo WAV become entries (the "WAV_IMPORT_FORMAT" setting). */
enum BROWSER_STEREO_CHOICE : int32_t
{
    BrowserStereoLeft = 1,
    BrowserStereoRight = 2,
    BrowserStereoBoth = 3
};

class BrowserWorkerThread : public juce::Thread
{
public:
    BrowserWorkerThread();
    /** Asks a running scan to stop and joins it; deletes what it still holds. */
    ~BrowserWorkerThread() override;

    void run() override;

    /** Reads one file and adds its entries. */
    void ReadFile (const juce::String& path);
    /** Appends a new entry with the next sequence id and sets the progress text. */
    void AddEntry (const juce::String& path, const juce::String& progressText, const juce::String& name, int32_t kind,
                   const juce::MemoryBlock* data, bool inBank);
    void AddPresetEntry (const juce::MemoryBlock& block, const juce::String& path, const juce::String& progressText,
                         int modelId);
    void AddIrEntry (const juce::MemoryBlock& block, const juce::String& path, const juce::String& progressText);
    void AddNamSysexEntry (const juce::MemoryBlock& block, const juce::String& path, const juce::String& fallbackName);

    //==============================================================================
    // The message thread's side, each under its own lock.
    void SetModelId (uint8_t modelId);
    void SetMode (int32_t mode);
    void SetStereoChoice (int32_t choice);
    /** Replaces the paths and flags of the next run (not while one runs). */
    void SetPaths (const juce::StringArray& paths, bool recursive, bool bankFiles);
    int GetResultCount() const;
    /** Moves every found entry, in order, to the end of `out`. */
    void TakeResults (juce::OwnedArray<BROWSER_DATA>& out);
    juce::String GetProgressText() const;
    void ClearProgressText();

    /** The patterns of a mode's folder walk ("*.syx;*.wav;*.ir"); empty for
        other modes. */
    static juce::String GetModePatterns (int32_t mode);

    /** Runs on the worker before each file is read; tests hold the scan there. */
    std::function<void (const juce::File&)> m_beforeFile;

private:
    void ScanFolder (const juce::File& folder, const juce::StringArray& patterns, bool recursive);
    void ReadSysexFile (const juce::File& file);
    void ReadIrFile (const juce::File& file);
    void ReadWavFile (const juce::File& file);
    void ReadNamFile (const juce::File& file);
    /** Cuts `data` at every message of the function and hands each piece on. */
    void ForEachPiece (const juce::MemoryBlock& data, int function, int modelId,
                       const std::function<void (const juce::MemoryBlock&)>& use);

    juce::OwnedArray<BROWSER_DATA> m_results;
    juce::CriticalSection m_resultsLock;
    uint8_t m_modelId = 0;
    juce::CriticalSection m_modelLock;
    int32_t m_mode = BrowserModePresets;
    juce::CriticalSection m_modeLock;
    juce::StringArray m_paths;
    bool m_recursive = true, m_bankFiles = true;
    juce::CriticalSection m_pathLock;
    juce::String m_progressText;
    juce::CriticalSection m_progressLock;
    int32_t m_stereoChoice = BrowserStereoBoth;
    juce::CriticalSection m_stereoLock;
    int32_t m_nextSequenceId = 0;

    // Worker-thread state of the run under way.
    bool m_runBankFiles = true;
    PresetTranslator m_translator;
    PresetBankReader m_bankReader; // its piece list is kept for the next file

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrowserWorkerThread)
};
