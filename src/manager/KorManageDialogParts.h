#pragma once
// What the manager window's source files share: the catalogue texts it shows,
// the family's file header and the modes' colour lists.
#include "manager/ManagerSlots.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstring>

namespace ManagerWindow
{
constexpr uint8_t kFamilyHeader[] = { 0xF0, 0x00, 0x01, 0x74 };
constexpr int kModelIdByte = 4;

// Texts of the catalogue the window shows, with their built-in wording.
enum ManagerText
{
    textImportPreset = 22,
    textImportCab = 24,
    textImportNam = 25,
    textSystemBank = 26,
    textIrIntoPresets = 27,
    textPresetIntoCabs = 28,
    textNamIntoCabs = 29,
    textPresetModel = 31,
    textNotImportable = 33,
    textSeveralCabs = 34,
    textSeveralPresets = 35,
    textSeveralNam = 36,
    textExportTitle = 37,
    textFirstOpening = 54,
    textCloseQuestion = 56,
    textDropTooLong = 57,
    textDropOverlaps = 58,
    textDropUnqueried = 59,
    textSaveQuestion = 60,
    textDontAskAgain = 61,
    textNothingToSave = 62,
    textPasteTooLong = 63,
    textPasteSelection = 64,
    textPasteToEach = 65,
    textRenameEmpty = 66,
    textBadFile = 67,
    textLargeOperation = 68,
    textRevertQuestion = 69,
    textStopSave = 70,
    textStopRead = 71,
    textStopReset = 72,
    textExportPending = 74,
    textUnreadItems = 75,
    textBundleIntoPresets = 76,
    textBundleIntoOthers = 77,
    textTitlePresets = 99,
    textTitleCabs = 100,
    textHelpTitlePresets = 117,
    textHelpTitleCabs = 118,
    textHelpPresets = 119,
    textHelpCabs = 120
};

// The colour-assignment lists of the modes.
constexpr int kPresetColourList = 0, kCabColourList = 11, kNamColourList = 60;

inline int ColourListOfMode (int32_t mode)
{
    return mode == ManagerModePresets ? kPresetColourList
           : mode == ManagerModeNamModels ? kNamColourList
                                          : kCabColourList;
}

inline bool IsCabMode (int32_t mode) { return mode == ManagerModeUserCabs || mode == ManagerModeLongformCabs; }

inline bool HasFamilyHeader (const juce::MemoryBlock& data)
{
    return data.getSize() >= 6 && std::memcmp (data.getData(), kFamilyHeader, sizeof (kFamilyHeader)) == 0;
}

/** The model id byte of a family file, or 0 for another file. */
inline int FileModel (const juce::MemoryBlock& data)
{
    return HasFamilyHeader (data) ? static_cast<const uint8_t*> (data.getData())[kModelIdByte] : 0;
}
} // namespace ManagerWindow
