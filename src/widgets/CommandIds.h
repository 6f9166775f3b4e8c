#pragma once
// Command ids that layers below the command layer perform or answer: the file
// commands, the grid, the control bar and the effect editor. The command
// layer adds the rest of the vocabulary to the same namespace beside its
// tables (commands/CommandTables.h), so every caller writes Cmd::name.
//
// Plain int constants: a command id travels as an int (the command manager's
// CommandID, menu item ids, tables of cases), and an id performed with an
// argument carries it in the high 16 bits (WithArgument).
#include <cstdint>

namespace Cmd
{
constexpr int saveSnapshot = 1000;
constexpr int importPreset = 1001;
constexpr int exportPreset = 1002;
constexpr int newFromTemplate = 1003;
constexpr int saveAsTemplate = 1004;
constexpr int exportPresetBundle = 1005;

constexpr int renamePreset = 1108;
constexpr int selectScene1 = 1109; // to selectScene8: one id a scene, in order
constexpr int selectScene2 = 1110;
constexpr int selectScene3 = 1111;
constexpr int selectScene4 = 1112;
constexpr int selectScene5 = 1113;
constexpr int selectScene6 = 1114;
constexpr int selectScene7 = 1115;
constexpr int selectScene8 = 1116;
constexpr int showPresetList = 1117;
constexpr int savePreset = 1118;
constexpr int editPresetNumber = 1122;
constexpr int nextPreset = 1123;
constexpr int previousPreset = 1124;

constexpr int deleteBlock = 1203;
constexpr int disconnectAll = 1205;
constexpr int bypassEngage = 1206;

constexpr int tuner = 1301;
constexpr int manageCabs = 1303;
constexpr int manageNamModels = 1315;
constexpr int sysexFileInfo = 1316;

constexpr int showSnapshotsFolder = 1900;

constexpr int insertBlock = 2000;        // the effect id in the high 16 bits
constexpr int moveBlocks = 2001;         // the move's packed parameter in the high 16 bits
constexpr int insertLibraryBlock = 2002; // the library entry number in the high 16 bits
constexpr int loadSnapshot = 2003;       // the snapshot's index in the high 16 bits

constexpr int about = 2301;

constexpr int renameScene = 2401;
constexpr int editSceneNumber = 2402;

constexpr int setupPanel = 2403;
constexpr int controllersPanel = 2404;
constexpr int quickBuild = 2405;
constexpr int pbRaze = 2406;
constexpr int sceneManager = 2407;
constexpr int channelA = 2408; // to channelF: one id a channel, in order
constexpr int channelB = 2409;
constexpr int channelC = 2410;
constexpr int channelD = 2411;
constexpr int channelE = 2412;
constexpr int channelF = 2413;

constexpr int blockInformation = 2512;
constexpr int pbPerPreset = 2513;
constexpr int performControls = 2514;

constexpr int recentPreset = 2545;       // the preset number in the high 16 bits
constexpr int clearRecentPresets = 2546;
constexpr int pbSetsSongs = 2547;

/** A command id with its argument in the high 16 bits, as menus and PerformCommand carry it. */
constexpr int WithArgument (int command, int argument) noexcept
{
    return (int) (((uint32_t) argument << 16) | ((uint32_t) command & 0xFFFFu));
}

/** The command id of a packed command. */
constexpr int IdOf (int packed) noexcept
{
    return packed & 0xFFFF;
}

/** The argument of a packed command. */
constexpr int ArgumentOf (int packed) noexcept
{
    return (int) ((uint32_t) packed >> 16);
}
} // namespace Cmd
