#pragma once
// Small helpers shared by the build-time resource tools.
#include <juce_core/juce_core.h>

#include <iostream>

namespace tk7tools
{
inline int fail (const juce::String& message)
{
    std::cerr << "error: " << message << std::endl;
    return 1;
}

/** Writes a file through a temporary sibling, so that a failed run never leaves
    a half-written output behind. */
inline bool writeFileAtomically (const juce::File& target, const void* data, size_t size)
{
    if (! target.getParentDirectory().createDirectory())
        return false;

    juce::TemporaryFile temp (target);
    {
        juce::FileOutputStream out (temp.getFile());

        if (out.failedToOpen() || ! out.write (data, size))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}

inline bool writeFileAtomically (const juce::File& target, const juce::MemoryBlock& block)
{
    return writeFileAtomically (target, block.getData(), block.getSize());
}

/** Empties an output folder so that files from an earlier run cannot linger. */
inline bool resetFolder (const juce::File& folder)
{
    if (folder.exists() && ! folder.deleteRecursively())
        return false;

    return folder.createDirectory().wasOk();
}
} // namespace tk7tools
