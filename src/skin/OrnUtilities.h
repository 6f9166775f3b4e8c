#pragma once
// Small free functions and records shared by every part of the editor: the
// constant id-to-text tables, text helpers, the 32-byte name field the unit
// expects, safe file writing, numbered lists, a flag that expires, and a list
// of text pairs. None of them keeps state of its own; all may be called from
// any thread.

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

//==============================================================================
/** One row of a constant lookup table.

    Tables are static, read-only arrays whose last row has the id -1 (its text
    is not used). Ids need not be in order; a row's text may be null, which
    reads as empty. Texts are 8-bit and read as Latin-1.

    @code
    static const ID_STRING kUnits[] = { { 0, "dB" }, { 1, "Hz" }, { -1, nullptr } };
    auto text = LookupIdString (kUnits, 1);   // "Hz"
    @endcode
*/
struct ID_STRING
{
    juce::int32 id;
    const char* text;
};

/** The text of the first row whose id equals the given one, scanning up to the
    end row (id -1). Every byte becomes the Latin-1 character of the same code.
    Empty when the table is null, when no row before the end row has the id, or
    when that row's text is null. */
juce::String LookupIdString (const ID_STRING* table, int id);

/** Turns raw bytes into text, one Latin-1 character per byte, stopping at the
    first zero byte or after `length` bytes. Empty for a null pointer. */
juce::String Latin1ToString (const void* bytes, int length);

//==============================================================================
/** Sort callback over an array of juce::String (each element is 8 bytes: the
    string object itself), in the form qsort expects: natural comparison, not
    case-sensitive, runs of digits compared by value. 0 when either pointer is
    null. */
int CompareStrings (const void* a, const void* b);

/** Whether the text is a number as typed into a value field: decimal digits
    only, at most one leading sign when signs are allowed, at most one full stop
    (anywhere) when points are allowed. The empty text is not a number; a lone
    sign, a lone stop, "1." and ".5" are, when both are allowed. */
bool IsNumericString (const juce::String& text, bool signAllowed, bool pointAllowed);

/** Size of the name field that preset and scene names travel in. */
constexpr int kPaddedNameLength = 32;

/** Fills a 32-byte name field as the unit expects it: 32 spaces, then the text
    without its trailing white space, its first 32 characters written from the
    first byte on as the low 7 bits of each character code. No terminator.
    Nothing happens when `field` is null. */
void PadRight (const juce::String& text, juce::uint8* field);

/** Copies `length` bytes, replacing every byte of 0x80 or above by a space.
    Nothing when either pointer is null or the length is 0 or less. The two
    ranges may be the same buffer. */
void ToAsciiSpaces (const juce::uint8* source, int length, juce::uint8* destination);

//==============================================================================
/** Writes a memory block to a file and returns an empty text on success, or
    the error text of the failed file operation.

    The data goes to a temporary file beside the target, which then replaces
    the target by a rename, so a failed write leaves the previous file intact.
    Missing parent folders are created. A folder at the target's path is left
    alone and reported as an error. */
juce::String WriteFileData (const juce::File& file, const juce::MemoryBlock& data);

/** Makes the path of a file that does not exist yet in `folderPath`.

    The base name is made legal (juce::File::createLegalFileName); when
    `addTimeStamp` is set, the local time as "_YYYYMMDD_HHMMSS" is appended;
    then the first free name among "name.ext", "name(2).ext", "name(3).ext"...
    becomes `resultPath`. Returns false, leaving `resultPath` alone, when the
    base name and the extension are both empty. `extension` includes its dot. */
bool MakeUniqueFileName (const juce::String& folderPath,
                         const juce::String& baseName,
                         const juce::String& extension,
                         bool addTimeStamp,
                         juce::String& resultPath);

/** Appends `count` texts for the numbers start, start + 1, ... to `list`: the
    prefix, the number zero-padded to the decimal width of `count`, the suffix.
    Start 1, count 128 gives "001" to "128"; start 1, count 9 gives "1" to "9".
    A minus sign counts towards the width ("-05" for width 3). Nothing for a
    count below 1. */
void FillNumberList (int start, int count, const juce::String& prefix,
                     const juce::String& suffix, juce::StringArray& list);
/** As above, padded with `fill` instead of zeros: a blank right-aligns the
    numbers ("  1" to "128"). */
void FillNumberList (int start, int count, const juce::String& prefix, const juce::String& suffix,
                     char fill, juce::StringArray& list);

/** Replaces `path` by the user's documents folder when it is empty or nothing
    exists at it; an existing path (also one of a file) stays as it is. */
void GetExistingFolderOrDocuments (juce::String& path);

//==============================================================================
/** A flag that reads as set only for a limited time after it was set.
    Times are the framework's 32-bit millisecond counter compared in unsigned
    arithmetic, so a wrap of the counter does no harm. */
struct TIMED_FLAG
{
    explicit TIMED_FLAG (juce::uint32 lifetimeMs = 3000) noexcept : lifetime (lifetimeMs) {}

    /** Sets the flag, stamped with the current millisecond counter. */
    void Set() noexcept { Set (juce::Time::getMillisecondCounter()); }
    void Set (juce::uint32 now) noexcept
    {
        setTime = now;
        set = true;
    }

    void Clear() noexcept { set = false; }

    /** False when not set. When set and more than `lifetime` ms have passed
        since it was set, clears the flag and returns false; otherwise true. */
    bool IsActive() noexcept { return IsActive (juce::Time::getMillisecondCounter()); }
    bool IsActive (juce::uint32 now) noexcept;

    bool set = false;
    juce::uint32 setTime = 0;
    juce::uint32 lifetime;
};

//==============================================================================
/** An ordered, growable list of pairs of texts. */
struct STRING_PAIR_LIST
{
    using Pair = std::pair<juce::String, juce::String>;

    void Add (const juce::String& first, const juce::String& second) { pairs.emplace_back (first, second); }
    int GetCount() const noexcept { return (int) pairs.size(); }

    /** The pair at `index`, or null when the index is out of range. */
    const Pair* Get (int index) const noexcept
    {
        return juce::isPositiveAndBelow (index, GetCount()) ? &pairs[(size_t) index] : nullptr;
    }

    /** Releases every pair, sets the count to 0 and frees the storage. */
    void Clear();

    std::vector<Pair> pairs;
};
