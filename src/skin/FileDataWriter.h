#pragma once
// Safe file writing for data that arrives in pieces; WriteFileData
// (skin/OrnUtilities.h) is the one-block form built on it.
#include <juce_core/juce_core.h>

#include <memory>

/** WriteFileData in steps, for data that arrives in pieces (a download):
    Open creates the temporary file beside the target, Write appends to it,
    Commit flushes, checks the length on disk and renames it over the target.
    The target is untouched until Commit succeeds; a writer that goes without
    a successful Commit deletes its temporary file. Texts as WriteFileData's. */
class FileDataWriter
{
public:
    explicit FileDataWriter (const juce::File& target, size_t bufferBytes = 16384);
    ~FileDataWriter();

    /** Empty on success, else the error text. */
    juce::String Open();
    /** False (and Commit fails) once a write failed or the file is not open. */
    bool Write (const void* data, size_t size);
    /** Empty on success, else the error text; the writer is spent either way. */
    juce::String Commit();

private:
    juce::File target;
    size_t bufferBytes;
    std::unique_ptr<juce::TemporaryFile> temporary;
    std::unique_ptr<juce::FileOutputStream> out;
    juce::int64 written = 0;
    bool writeFailed = false;

    JUCE_DECLARE_NON_COPYABLE (FileDataWriter)
};
