#pragma once
// The block library's file: one effect block per ".blk" file below the
// library folder. Numbers are little-endian; the last byte is a check byte,
// the XOR of every byte before it masked with 0x7F (the SysEx checksum rule).
//
//   0   u16  version 1..5          22  i32  effect type
//   2   u16  model id              26  u32  versions 1-2: reserved (0)
//   4   u8   firmware major                 versions 3-5: single channel
//   5   u8   firmware minor        30  i32  versions 3-5 only: channel
//   6   16   uuid
//
// Body: name text, note text (u32 length + UTF-8 bytes); then
//   versions 1-3: one channel block (u32 size + bytes)
//   versions 4-5: u32 count + that many channel blocks
//   version 1:    u32 count + count parameter records of exactly 68 bytes
//   versions 2-3: u32 count + count x (u16 parameter id, block)
//   versions 4-5: u32 count + count x (u16 reserved, u16 parameter id, block)
//   version 5:    u32 count + count i32 values
// and the check byte.
//
// Pure data handling here; the library manager does the file system work.
#include "model/BlockData.h"

#include <cstdint>

struct ID_STRING;

/** Error codes of the block file reader, with their messages in GetBlockFileErrorMessage. */
enum BLOCK_FILE_ERROR : int32_t
{
    BlockFileOkay = 0,
    BlockFileCannotOpen = 1,
    BlockFileInvalidFormat = 2,
    BlockFileIncompatibleVersion = 3,
    BlockFileBadChecksum = 4,
    BlockFileInvalidEffectType = 5,
    BlockFileInvalidXYState = 6,
    BlockFileDeviceMismatch = 7,
    BlockFileFirmwareIncompatible = 8,
    BlockFileTypeIncompatible = 9
};

constexpr int kBlockFileVersionOld = 1;
constexpr int kBlockFileVersionCurrent = 5;
/** Size of a parameter record in version-1 files. */
constexpr int kBlockFileParamRecordSize = 68;

extern const char* const kBlockFileExtension;     // ".blk"
extern const char* const kBlockLibraryLogName;    // "block_library.log"
extern const char* const kBlockFileStampFormat;   // "_%Y%m%d_%H%M%S"

/** Library folder names by effect type; types without a name have empty text. */
extern const ID_STRING kBlockFolderNames[];

/** The version a record is written in: 1 for the family's older models
    (3, 5, 6, 7, 8 and 10), 5 for every other. */
int GetBlockFileVersion (uint16_t modelId);

/** The complete file of a record in its version, check byte included. A
    version-1 file keeps only the first channel block and each parameter
    block's first 68 bytes (shorter data is filled with zero bytes). */
juce::MemoryBlock BuildBlockFileImage (const BLOCK_DATA& record);

/** Reads a file image into the record's stored fields; fields the version
    does not carry are left alone. Returns 0, or 2 (the fields do not fit the
    bytes, or an empty image), 3 (shorter than 3 bytes, or a version outside
    1 to 5) or 4 (check byte). Never reads outside the image. */
int32_t ParseBlockFileImage (const void* data, size_t size, BLOCK_DATA& record);

/** The reader's message for an error code. Code 8 names the record's model and
    firmware as the unit's display name shows them. */
juce::String GetBlockFileErrorMessage (int32_t code, const BLOCK_DATA& record);

/** Name of the library sub-folder of an effect type ("Amplifier", "Gate-Expander";
    empty for the unnamed types). */
juce::String GetBlockFolderName (int32_t effectType);

/** Builds the path of a new file for the record below the library folder:
    folder / sub-folder / name + optional time stamp + ".blk". The sub-folder
    (the record's folder, else the type's) and the name ("unnamed" when empty)
    are each made one legal file name, so neither can reach above the library
    folder; a record folder of several "/"-separated components has each made
    legal alone. Returns false, leaving `result` alone, when such a component
    is empty, "." or "..", or when the path would not lie inside the library
    folder. */
bool MakeBlockFilePath (const juce::File& libraryFolder, const BLOCK_DATA& record,
                        const juce::String& timeStamp, juce::File& result);
