#pragma once
// The far end of the SysEx link: a TK7 with a small consistent state that
// answers what the editor asks. It knows nothing of ports or timing (see
// UnitEndpoint for those); later subsystems extend its state and answers.
#include "sim/SimFootController.h"
#include "sim/SimGridEdits.h"
#include "sim/SimUpdates.h"
#include "sim/UnitMeters.h"
#include "sim/UnitPanels.h"
#include "sim/SimWire.h"
#include "sim/UnitContent.h"
#include "sim/UnitSongs.h"

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>

namespace tk7sim
{
struct UnitState
{
    uint8_t model = unitModel;
    uint8_t firmwareMajor = 12; // bit 0x40 marks a beta build
    uint8_t firmwareMinor = 0;
    uint8_t further4 = 0, further5 = 0;
    std::string name = "TK7 Simulated Unit";
    /** Function 0x12 requests (the name commit and others), their payload bytes. */
    std::vector<std::vector<uint8_t>> functionTwelveLog;
    // Third: user cab slots. Second plus third: the first scratchpad cab
    // (4096), from which a classic cab header of the user-slot kind counts.
    std::array<uint16_t, 5> systemInfo { 1, 4080, 16, 0, 0 };

    int currentPreset = 0;
    int currentScene = 0;
    bool edited = false;
    std::array<std::string, 512> presetNames;
    std::array<std::string, 8> sceneNames;
    std::map<std::pair<uint32_t, uint32_t>, float> parameters { { { 2, 32 }, 120.0f }, { { pitchBlock, pitchTonic }, 10.0f } }; // (effect, parameter) -> value; tempo 120
    std::map<uint32_t, uint32_t> channels, bypass;             // by effect id
    PanelState panels;                                         // graphs, watched values, panel status, tuner
    MeterState meters;                                         // I/O levels, amp models, store hold

    // Transfers. Entries not set are made up on first use (see below).
    std::map<int, std::vector<uint16_t>> presetData; // by preset number
    /** Presets the editor wrote and the unit kept, in order (preset numbers). */
    std::vector<int> writtenPresets;
    /** The numbers every store of the current preset (a save) went to, in order. */
    std::vector<int> storedNumbers;
    /** The edit buffer: a whole preset stream to bank 127 (any slot) becomes
        the current preset, its data and the name its block carries. The
        status names it, the dump of the current preset (0x03, 127) serves it,
        a rename (40) renames it and a store (38) keeps it as the stored
        preset with that name; a preset change drops it. Empty while the
        current preset is a stored one. */
    std::vector<uint16_t> editBuffer;
    std::string editBufferName;
    std::map<int, std::vector<uint32_t>> cabData;    // by cab number (bank * 1024 + slot)
    /** Cabs the editor or the tool wrote and the unit kept, in order (cab numbers). */
    std::vector<int> writtenCabs;
    std::map<int, std::vector<uint16_t>> blockData;  // by block id

    /** The result code with which every message of a stream the editor
        writes (preset, block, cab) is acknowledged; 0 = accepted. */
    uint8_t streamResult = 0;

    /** Stream messages acknowledged with 0 before streamResult applies. */
    int streamResultAfter = 0;
    /** After acknowledging this many stream messages the unit falls silent
        on streams (-1: never). */
    int streamAckLimit = -1;

    /** Every stream message received, in order, with its arrival time. */
    struct StreamMessage
    {
        Bytes message;
        std::chrono::steady_clock::time_point at;
    };
    std::vector<StreamMessage> streamLog;
    /** The port goes away when this stream message arrives (1-based; -1 never):
        the message is not answered and the endpoint closes its terminal. */
    int unplugAtStreamMessage = -1;
    /** The port goes away when the n-th message addressed to the unit arrives
        (discovery aside, counted in messagesCounted from when this is set
        above 0; 1-based): the message is not answered. */
    int unplugAtMessage = -1;
    int messagesCounted = 0;
    /** The port goes away when the n-th message from now arrives, whatever
        its function (counted down; -1 never): it is not answered. */
    int unplugInMessages = -1;
    /** Update streams and system restores (SimUpdates.h). */
    UpdateState updates;

    // Polling. The routing grid as the status record carries it: cell =
    // column * 4 + row, low 16 bits the effect id, high 16 bits the input-row
    // mask (bit r: input from row r of the previous column).
    std::array<uint32_t, 48> grid {};
    float statusLoad = 0.0f;                  // the preset's processor load in percent (offset 12 of the status)
    int32_t overload = 0;                     // sub-function 155: non-zero while the load exceeds what the unit can run
    uint32_t cpuThresholdBits = 0x3F59999A;   // sub-function 160 (firmware 6.01 on): raw float bits, 0.85 by default
    std::map<uint32_t, int32_t> globalBlocks; // by effect id: the linked global block, 0 for none
    std::map<uint32_t, int32_t> blockFlags;   // by effect id
    GridEditState gridEdits;                  // block availability of grid edits
    /** Length of the block records sent: 80, 56 (the layout of older
        firmware) or any other length (the 80-byte record cut or padded). */
    int blockInfoLength = 80;
    /** By sub-function: how many of its next requests get a failure status. */
    std::map<uint32_t, int> failNext;
    /** By sub-function and effect id: how many of the next requests of
        that pair get a failure status (after those of `failNext`). */
    std::map<std::pair<uint32_t, uint32_t>, int> failNextFor;
    /** By sub-function: how many of its next requests go unanswered. */
    std::map<uint32_t, int> silentNext;
    /** By (sub-function, effect id, parameter): how many of the next requests
        of that one parameter go unanswered (negative: every one). */
    std::map<std::tuple<uint32_t, uint32_t, uint32_t>, int> silentParam;
    /** By (sub-function, effect id, parameter, value word): how many of the
        next such requests get a failure status (negative: every one). */
    std::map<std::tuple<uint32_t, uint32_t, uint32_t, uint32_t>, int> failValue;
    /** The sub-function the status reply (46) carries; 0: 46 itself. */
    uint32_t statusReplySubFunction = 0;
    /** The blocks whose current channel a soft reset (sub-function 165) returned to its defaults. */
    std::vector<uint32_t> softResets;

    // The rest of the current preset: the channel and bypass of every block
    // in the scenes not selected (the selected scene's are `channels` and
    // `bypass`), the parameter values of the channels not selected (those of
    // the selected channels are `parameters`) and the modifiers.
    std::array<std::map<uint32_t, uint32_t>, 8> sceneChannels, sceneBypass;
    std::map<std::pair<uint32_t, uint32_t>, std::map<uint32_t, float>> otherChannels; // (effect, channel)
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> modifiers;                     // (effect, parameter) -> modifier id
    uint32_t gridPosition = 0;                                                       // cell the insert and delete requests work on
    struct Connection
    {
        uint32_t value, from, to;
    };
    std::vector<Connection> connections; // the connection requests received, in order

    /** Presets as stored. A store request keeps the current preset's content
        here and a preset change loads it back; a change to a preset that
        holds nothing leaves the current content as it is. SeedPresets fills
        every preset. */
    std::map<int, PresetContent> storedPresets;

    /** Length of the definitions sent: 32, or 36 (the longer layout). */
    int definitionLength = 32;
    /** Definitions the unit does not give, by (effect id, parameter): asked for
        them it answers out of range, as for a parameter it does not have. */
    std::set<std::pair<uint32_t, uint32_t>> withheldDefinitions;
    /** NAM model slots answered by the NAM name read (the edited model has
        none), and the names of slots that are not made up. */
    int namSlots = 0;
    std::map<int, std::string> namNames;
    /** NAM blocks (16384 words) written to the unit and read back, by (bank,
        slot); a slot without one reads as an empty block. */
    std::map<std::pair<int, int>, std::vector<uint32_t>> namBlocks;

    /** The foot-controller blocks 199 and 200, at their reset values. */
    FootControllerState footController;

    /** Songs, sections and set lists of the global block (seeded). */
    SongsState songs;

    /** When set, every generic request is appended to `genericLog`. */
    bool logGeneric = false;
    /** Parameters keep and answer the values written, unscaled, as an older
        simulation did: for tests of what a client reads and writes back. */
    bool plainParameterValues = false;
    std::vector<Generic> genericLog;
    /** Called with every generic request once it has been answered (state
        locked); a test uses it to act at a chosen point of a job. */
    std::function<void (const Generic& request)> afterGeneric;

    // Faults of the unit itself (the link's faults are UnitEndpoint's).
    /** By function id: how many of the next requests of it go unanswered. */
    std::map<uint8_t, int> unanswered;
    /** How many of the next preset and cab dumps end with a trailer whose
        checksum does not match their data (every message framed correctly). */
    int badDumpChecksums = 0;
    /** How many of the next cab dumps stop after their header (the data and
        the trailer never come). */
    int truncatedCabDumps = 0;
    /** How many of the next identity replies carry the major number only. */
    int truncatedIdentities = 0;

    /** Firmware at least major.minor, the beta bit ignored. */
    bool FirmwareAtLeast (int major, int minor) const
    {
        const int m = firmwareMajor & 0x3F;
        return m > major || (m == major && firmwareMinor >= minor);
    }

    // Cab slots (cab id = bank * 1024 + slot). A slot that holds data reports
    // the name and form in the data's 32-byte header; one without data reports
    // the name set here, else "EMPTY" in a writable bank and "Cab <id>" in
    // the others.
    std::map<int, std::string> cabNames;
    /** The form flags a slot without data reports (0x10 high resolution,
        0x20 full length), so that every bank can show its IR types; 0 when
        not set. */
    std::map<int, uint32_t> cabFlags;
};

/** The current preset's content, and the preset made current from a content
    (its scene 0 selected). */
PresetContent TakePresetContent (const UnitState& state);
void LoadPresetContent (UnitState& state, const PresetContent& content);
/** Gives every preset its made-up content and loads the current one. */
void SeedPresets (UnitState& state);
/** What the unit does when a block changes channel and when the scene changes. */
void SelectChannel (UnitState& state, uint32_t effect, uint32_t channel);
void SelectScene (UnitState& state, int scene);

/** A value changed on the unit's own front panel: the parameter takes the
    value and the block's watched change counter moves on. */
void FrontPanelEdit (UnitState& state, uint32_t effect, uint32_t parameter, float value);

/** A footswitch pressed on the unit: in EZ mode it becomes the unit's selected
    switch, and the foot-controller block's change counter moves on. */
void PressFootswitch (UnitState& state, int sw);
/** Whether the unit knows a parameter of a block: ids at or above the block
    type's parameter count exist only in the editor. Blocks outside the
    effect-id map are not judged (true). */
bool IsUnitParameter (uint32_t effect, uint32_t parameter);

/** Status with which the unit refuses a number outside what it has. */
constexpr uint32_t statusOutOfRange = 2;
/** Status with which the unit answers a request it was told to fail. */
constexpr uint32_t statusFailed = 3;

/** The unit's record of one block (the reply data of sub-function 1). */
Bytes BlockRecord (const UnitState& state, uint32_t effectId);

/** Slots of a cab bank (0 to 4); the user bank's count is the unit's third
    system-information value. 0 for other banks. */
int CabSlotCount (const UnitState& state, int bank);
/** User and scratchpad slots take written cabs. */
bool IsWritableCab (const UnitState& state, int cab);

/** Made-up contents, the same for the same number every time. */
std::vector<uint16_t> SyntheticPreset (int preset);
/** The stored block of a preset's made-up content under the given name: its
    grid, and a record for the controllers and for every block on the grid. */
std::vector<uint16_t> NamedSyntheticPreset (int preset, const std::string& name);
/** A cab as a real device IR block: 2048 words, the name (as an unset slot
    reports it: "EMPTY" in the user and scratchpad banks, "Cab <id>" in the
    others) space-padded in bytes 0-30, the normal form byte 0x80, and 2040
    float samples of a decaying noise burst. */
std::vector<uint32_t> SyntheticCab (int cab);
/** Fills user and scratchpad slots with cabs of every resolution: user 0
    "Green Back 412" (standard), user 1 "Fine Vintage" (Finepoint), user 2
    "Long Hall" (Longform); scratchpad 0 "Scratch Fine" (Finepoint) and
    scratchpad 1 "Scratch Long" (Longform). Other slots stay empty. */
void SeedCabResolutions (UnitState& state);
/** Writes a name into the header of stored cab words, as the unit keeps it. */
void SetCabHeaderName (std::vector<uint32_t>& words, const std::string& name);
std::vector<uint16_t> SyntheticBlock (int block);

/** The first Cab block, whose data words the unit keeps as its channels'
    parameters (channel k is words k * p to k * p + p - 1, p the parameter
    count of its block record), so that reading it shows the IR references
    set with the parameter requests. */
constexpr uint32_t cabBlockId = 62;
std::vector<uint16_t> CabBlockWords (const UnitState& state);
/** Spreads written words of that block back over its channels' parameters. */
void SetCabBlockWords (UnitState& state, const std::vector<uint16_t>& words);

class SimulatedUnit
{
public:
    /** Sub-function status the unit gives a generic request it does not know. */
    static constexpr uint32_t statusUnsupported = 1;
    /** Acknowledgement results of a cab write to a slot that takes none, and
        of one whose words do not match its trailer. */
    static constexpr uint8_t cabWriteRefused = 0x1A;
    static constexpr uint8_t cabWriteCorrupt = 0x1B;

    SimulatedUnit();
    virtual ~SimulatedUnit() = default;

    /** The replies to one whole message from the editor; none when the
        message is not for this unit, is corrupt or is not answered. A unit
        that times its answers wraps the whole of it: reading the message and
        building the replies are the unit's work too. */
    virtual std::vector<Bytes> Answer (const uint8_t* message, size_t size);

    /** Runs `f` with the state locked. */
    template <typename F>
    auto WithState (F&& f)
    {
        std::lock_guard<std::recursive_mutex> g (lock);
        return f (state);
    }

    /** How many messages of a function it has been sent (answered or not). */
    int ReceivedCount (uint8_t function) const;
    /** Every message it has been sent, in order, as it arrived, while it
        keeps the log. */
    std::vector<Bytes> ReceivedMessages() const;
    /** Whether every message is kept for ReceivedMessages (on at first); a
        unit that serves an editor for long keeps only the counts. */
    void KeepMessageLog (bool keep);
    /** How many generic requests of a sub-function it has been sent. */
    int ReceivedGenericCount (uint32_t subFunction) const;
    /** How long the replies to the last message are to be held back (ms);
        reading it clears it. */
    int TakeReplyHold();
    /** Whether the last message asked the endpoint to unplug; reading clears it. */
    bool TakeUnplugRequest();
    /** Whether the last message made the unit restart (once the answer is
        out it answers nothing for `afterMs`, then its link drops and comes
        back after `downMs`); reading clears it. */
    bool TakeRestartRequest (int& afterMs, int& downMs);

protected:
    /** One generic request. Returns false to leave it unanswered. The state
        is locked. Subclasses add sub-functions and fall back to this. */
    virtual bool AnswerGeneric (const Generic& request, Generic& reply);
    /** Any other function; the state is locked. */
    virtual std::vector<Bytes> AnswerOther (uint8_t function, const uint8_t* message, size_t size);

    // Dumps of the transfers (0x03 preset, 0x19 cab, 0x1F block).
    std::vector<Bytes> AnswerPresetDump (const uint8_t* message, size_t size);
    std::vector<Bytes> AnswerCabDump (const uint8_t* message, size_t size);
    std::vector<Bytes> AnswerBlockRead (const uint8_t* message, size_t size);
    /** One message of a block the editor writes (0x74, 0x75, 0x76); the
        block is stored when its end arrives and every message was accepted. */
    void TakeBlockWrite (uint8_t function, const uint8_t* message, size_t size, bool accepted);
    /** Collects a preset the editor writes; a whole one (of the newer family:
        whose stored block's checksum holds) is kept as that preset's data. */
    void TakePresetWrite (uint8_t function, const uint8_t* message, size_t size, bool accepted);
    /** The sub-functions of presets, scenes, blocks, modifiers and definitions
        (UnitPresets.cpp); false for a sub-function they do not cover. */
    bool AnswerContent (const Generic& request, Generic& reply);
    /** Graphs, the panel request, per-scene channels and bypass states and
        watched values (UnitPanels.cpp); false for other sub-functions. */
    bool AnswerPanelQuery (const Generic& request, Generic& reply);
    // Cab slots: the cab-name read (sub-function 75) and cabs written to the
    // unit (0x7A/0x7B/0x7C or the banked 0x5A/0x5B/0x5C), stored once their
    // trailer checks.
    /** Logs a stream message the editor writes and gives the result its
        acknowledgement carries by the state's settings; -1: none is sent. */
    int StreamResultFor (const uint8_t* message, size_t size);
    void AnswerCabName (const Generic& request, Generic& reply);
    std::vector<Bytes> AnswerCabWrite (uint8_t function, const uint8_t* message, size_t size);
    /** NAM streams the editor writes (0x54, 0x55, 0x56): each message is
        acknowledged; the block is kept when the end's XOR holds. */
    std::vector<Bytes> AnswerNamWrite (uint8_t function, const uint8_t* message, size_t size);
    /** The 0x1C read: the slot's block as 0x54, 128 x 0x55 and 0x56. */
    std::vector<Bytes> AnswerNamRead (const uint8_t* message, size_t size);
    /** The update streams and the system restore (SimulatedUnitUpdates.cpp). */
    std::vector<Bytes> AnswerUpdateStream (uint8_t function, const uint8_t* message, size_t size);
    /** A programmed firmware image takes effect once its delay has passed. */
    void ApplyProgrammedFirmware();
    /** Function 0x12: 0x1E enters tuner mode, 0x08 leaves it; acknowledged with 0x64 (UnitPanels.cpp). */
    std::vector<Bytes> AnswerTunerMode (const uint8_t* message, size_t size);
    /** A float read of a tuner reading while tuner mode is on; false for other parameters. */
    bool AnswerTunerReading (const Generic& request, Generic& reply);
    /** Reads and writes of the song parameters and the preset summary (159)
        (UnitSongs.cpp); false for anything else. */
    bool AnswerSongs (const Generic& request, Generic& reply);

    UnitState state;
    mutable std::recursive_mutex lock;

private:
    /** Counts down the state's unanswered entry of the function; true while it lasts. */
    bool LeaveUnanswered (uint8_t function);

    std::map<uint8_t, int> received;
    std::vector<Bytes> receivedLog;
    bool keepLog = true;
    std::map<uint32_t, int> receivedGeneric;
    int replyHoldMs = 0;
    bool unplugRequested = false;
    bool restartRequested = false;

    struct BlockWrite
    {
        bool open = false, refused = false;
        int block = 0;
        size_t count = 0;
        std::vector<uint16_t> words;
    } blockWrite;
    struct PresetWrite
    {
        bool open = false, refused = false, editBuffer = false;
        int preset = 0;
        size_t count = 0;
        std::vector<uint16_t> words;
    } presetWrite;
    struct CabWrite
    {
        bool open = false;
        bool refused = false;
        int cab = 0;
        uint32_t size = 0;
        std::vector<uint32_t> words;
    } cabWrite;
    struct NamWrite
    {
        bool open = false;
        int bank = 0, slot = 0;
        std::vector<uint32_t> words;
    } namWrite;
};
} // namespace tk7sim
