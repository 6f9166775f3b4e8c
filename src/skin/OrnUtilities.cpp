/*
 * Converts between raw bytes and text, checks and compares text, builds numbered lists and free
 * file names, and writes files so that a failed write spares the old one. The functions are mostly
 * independent of each other, though table texts pass through the Latin-1 conversion. File writing
 * has a fixed order: Open makes a temporary sibling, Write fills it and counts the bytes, and
 * Commit checks the count and moves it over the target. A failed write is remembered, so Commit
 * alone can report it.
 */
#include "skin/OrnUtilities.h"

#include "skin/FileDataWriter.h"

#include <cmath>
#include <cstdio>
#include <cstring>

juce::String Latin1ToString (const void* bytes, int length)
{
    if (bytes == nullptr || length <= 0)
        return {};

    // Unsigned, so that a byte such as 0xE9 widens to character 0xE9 and not to a negative number.
    auto* source = static_cast<const juce::uint8*> (bytes);
    juce::String result;
    // JUCE holds text as UTF-8 by default, where a Latin-1 character from 0x80 up takes two bytes;
    // twice the length is therefore enough for the worst case.
    result.preallocateBytes ((size_t) length * 2);

    for (int i = 0; i < length && source[i] != 0; ++i)
        result += (juce::juce_wchar) source[i];

    return result;
}

juce::String LookupIdString (const ID_STRING* table, int id)
{
    if (table == nullptr)
        return {};

    // The end row is tested before the ids are compared, so looking up -1 gives empty text. A
    // table must have that row, as nothing else stops the scan.
    for (auto* row = table; row->id != -1; ++row)
        if (row->id == id)
            return row->text != nullptr ? Latin1ToString (row->text, (int) std::strlen (row->text)) : juce::String();

    return {};
}

int CompareStrings (const void* a, const void* b)
{
    // Used as a qsort callback over arrays of juce::String, whose elements are
    // exactly one pointer wide.
    static_assert (sizeof (juce::String) == sizeof (void*));

    if (a == nullptr || b == nullptr)
        return 0;

    // qsort passes the addresses of the elements, hence the cast to String and not to characters.
    // "Preset 2" sorts before "Preset 10".
    return static_cast<const juce::String*> (a)->compareNatural (*static_cast<const juce::String*> (b), false);
}

bool IsNumericString (const juce::String& text, bool signAllowed, bool pointAllowed)
{
    if (text.isEmpty())
        return false;

    bool seenPoint = false;
    int index = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++index)
    {
        auto c = p.getAndAdvance();

        if (c == '+' || c == '-')
        {
            // A sign counts only as the first character: "-5" passes, while "5-" and "--5" fail.
            if (! signAllowed || index != 0)
                return false;
        }
        else if (c == '.')
        {
            if (! pointAllowed || seenPoint)
                return false;
            seenPoint = true;
        }
        else if (c < '0' || c > '9')
        {
            return false;
        }
    }

    return true;
}

void PadRight (const juce::String& text, juce::uint8* field)
{
    if (field == nullptr)
        return;

    // Blanks first, so the copy below can simply stop at the end of the text: "Lead" leaves 28
    // spaces behind it. The field must have room for all 32 bytes.
    std::memset (field, ' ', (size_t) kPaddedNameLength);

    const auto trimmed = text.trimEnd();
    auto p = trimmed.getCharPointer();
    // The mask drops the high bits and does not look for a similar letter: 0xE9 is stored as 0x69,
    // the letter "i".
    for (int i = 0; i < kPaddedNameLength && ! p.isEmpty(); ++i)
        field[i] = (juce::uint8) (p.getAndAdvance() & 0x7F);
}

void ToAsciiSpaces (const juce::uint8* source, int length, juce::uint8* destination)
{
    if (source == nullptr || destination == nullptr || length <= 0)
        return;

    // Each byte is read before the same position is written, which is what allows source and
    // destination to be one buffer. Zero bytes and control codes are copied as they are.
    for (int i = 0; i < length; ++i)
        destination[i] = source[i] >= 0x80 ? (juce::uint8) ' ' : source[i];
}

juce::String WriteFileData (const juce::File& file, const juce::MemoryBlock& data)
{
    FileDataWriter writer (file);
    if (auto error = writer.Open(); error.isNotEmpty())
        return error;
    // The result can be ignored here, because the writer remembers a failure and Commit returns it
    // as text.
    writer.Write (data.getData(), data.getSize());
    return writer.Commit();
}

FileDataWriter::FileDataWriter (const juce::File& t, size_t buffer) : target (t), bufferBytes (buffer) {}

// Destroying a writer without a Commit leaves the target untouched and discards the temporary
// file.
FileDataWriter::~FileDataWriter()
{
    out.reset(); // closed before the temporary file deletes itself
}

juce::String FileDataWriter::Open()
{
    auto parent = target.getParentDirectory();
    if (! parent.isDirectory())
        parent.createDirectory(); // a failure shows up when the file is opened

    if (target.isDirectory())
    {
        // Opening the folder as a file fails; report the system's own text.
        juce::FileOutputStream probe (target);
        return probe.getStatus().failed() ? probe.getStatus().getErrorMessage()
                                          : juce::String ("A folder is in the way of " + target.getFullPathName());
    }

    // Never write the user's file in place: write a sibling and rename it over
    // the target, so a failed or short write leaves the old file as it was.
    temporary = std::make_unique<juce::TemporaryFile> (target, juce::TemporaryFile::useHiddenFile);
    // The temporary file lies in the target's own folder, so the final move stays on one volume.
    out = std::make_unique<juce::FileOutputStream> (temporary->getFile(), bufferBytes);
    if (out->failedToOpen())
    {
        // The text is copied before the stream that holds it goes away. With both pointers null
        // again, a later Write or Commit fails at its first test.
        auto error = out->getStatus().getErrorMessage();
        out.reset();
        temporary.reset();
        return error;
    }
    return {};
}

bool FileDataWriter::Write (const void* data, size_t size)
{
    if (out == nullptr || writeFailed)
        return false;
    // Bytes are counted once the stream accepts them, even if they are still in its buffer. After
    // one failure no more are taken, and a size of 0 succeeds without touching the stream.
    if (size > 0 && ! out->write (data, size))
        writeFailed = true;
    else
        written += (juce::int64) size;
    return ! writeFailed;
}

juce::String FileDataWriter::Commit()
{
    // Also the answer to a second Commit, since the first one lets go of both objects.
    if (out == nullptr || temporary == nullptr)
        return "Failed to write " + target.getFullPathName();
    const auto file = temporary->getFile();
    out->flush();
    const auto status = out->getStatus();
    // The stream is closed before the length is read and the file moved, as Windows does not let
    // an open file be replaced freely. Its status was copied above for that reason.
    out.reset();

    juce::String error;
    if (status.failed())
        error = status.getErrorMessage();
    else if (writeFailed)
        error = "Failed to write " + file.getFullPathName();
    // The buffered stream does not report a short final write (a full disk,
    // a size limit), so the length on disk is the last word.
    else if (file.getSize() != written)
        error = "Failed to write all of " + file.getFullPathName();
    else if (! file.replaceFileIn (target))
        error = "Failed to replace " + target.getFullPathName();
    // Deletes the temporary file if it is still there after an error; after a successful move
    // nothing is left to delete.
    temporary.reset();
    return error;
}

bool MakeUniqueFileName (const juce::String& folderPath,
                         const juce::String& baseName,
                         const juce::String& extension,
                         bool addTimeStamp,
                         juce::String& resultPath)
{
    if (baseName.isEmpty() && extension.isEmpty())
        return false;

    auto name = juce::File::createLegalFileName (baseName);
    if (addTimeStamp)
        name << juce::Time::getCurrentTime().formatted ("_%Y%m%d_%H%M%S");

    auto folder = juce::File::isAbsolutePath (folderPath) ? juce::File (folderPath)
                                                           : juce::File::getCurrentWorkingDirectory().getChildFile (folderPath);
    // The name is only looked up, not reserved: no file is created, so another program could still
    // take it before the caller writes.
    resultPath = folder.getNonexistentChildFile (name, extension, true).getFullPathName();
    return true;
}

void FillNumberList (int start, int count, const juce::String& prefix,
                     const juce::String& suffix, juce::StringArray& list)
{
    FillNumberList (start, count, prefix, suffix, '0', list);
}

void FillNumberList (int start, int count, const juce::String& prefix, const juce::String& suffix,
                     char fill, juce::StringArray& list)
{
    if (count < 1)
        return;

    // The width follows the count, not the largest number: 128 gives 2 + 1 = 3 digits. Start 100
    // with count 9 has width 1, and the numbers still print in full.
    const int width = (int) std::log10 ((float) count) + 1;
    list.ensureStorageAllocated (list.size() + count);

    for (int i = 0; i < count; ++i)
    {
        // printf's padding puts zeros behind a minus sign and blanks before
        // it; the sign counts towards the width either way.
        char digits[32];
        // Start is widened before i is added, so a start near the top of the int range does not
        // overflow.
        if (fill == '0')
            std::snprintf (digits, sizeof (digits), "%0*lld", juce::jlimit (1, 12, width), (long long) start + i);
        else
        {
            std::snprintf (digits, sizeof (digits), "%*lld", juce::jlimit (1, 12, width), (long long) start + i);
            if (fill != ' ')
                for (auto* c = digits; *c == ' '; ++c)
                    *c = fill;
        }
        list.add (prefix + juce::String (digits) + suffix);
    }
}

void GetExistingFolderOrDocuments (juce::String& path)
{
    if (path.isEmpty())
    {
        path = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName();
        return;
    }
    // A relative path names what it names from the working folder; it is kept
    // when that exists, in its full form, which every file operation takes.
    const auto named = juce::File::isAbsolutePath (path) ? juce::File (path)
                                                         : juce::File::getCurrentWorkingDirectory().getChildFile (path);
    path = named.exists() ? named.getFullPathName()
                          : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName();
}

bool TIMED_FLAG::IsActive (juce::uint32 now) noexcept
{
    if (! set)
        return false;

    // The unsigned difference holds across a wrap: set at 0xFFFFFFF0 and asked at 0x10, the age is
    // 32 ms. An age equal to the lifetime still counts as active.
    if ((juce::uint32) (now - setTime) > lifetime)
    {
        // Cleared for good, or an expired flag would read as set again once the counter had come
        // round to the old stamp.
        set = false;
        return false;
    }

    return true;
}

void STRING_PAIR_LIST::Clear()
{
    pairs.clear();
    // Clearing a vector keeps its capacity, so the storage is given back by this separate request.
    // Pointers obtained from Get are invalid from here on.
    pairs.shrink_to_fit();
}
