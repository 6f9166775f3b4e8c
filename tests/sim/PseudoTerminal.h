#pragma once
// A pseudo-terminal whose far (slave) end plays the part of a serial device.
// The unit's side reads and writes the master; the editor opens the slave by
// path. An optional stable link path points at the slave, so a port that is
// "unplugged" and "plugged in" again keeps its name although the kernel hands
// out a new terminal number.
#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace tk7sim
{
class PseudoTerminal
{
public:
    /** Opens a new terminal pair in raw mode; `linkPath` (optional) becomes a
        symbolic link to the slave. */
    explicit PseudoTerminal (const juce::String& linkPath = {});
    ~PseudoTerminal();

    bool IsOpen() const noexcept { return master >= 0; }
    const juce::String& GetSlavePath() const noexcept { return slavePath; }
    /** The name the editor uses: the link when there is one, else the slave. */
    juce::String GetPortPath() const { return linkPath.isNotEmpty() ? linkPath : slavePath; }
    int GetMasterDescriptor() const noexcept { return master; }

    /** Writes every byte (waits while the terminal's buffer is full). */
    bool Write (const uint8_t* bytes, size_t size);
    /** Reads what is there, waiting at most `timeoutMs` for the first byte.
        Returns the byte count, 0 on time-out, -1 when the pair is closed. */
    int Read (uint8_t* buffer, size_t size, int timeoutMs);
    /** Bytes written to the master that no reader of the slave has taken yet;
        -1 when the pair is closed. */
    int UnreadBySlave() const;

    /** Closes the pair and removes the link: the device is gone. */
    void Close();
    /** A new pair behind the same link path. */
    bool Reopen();

private:
    bool OpenPair();

    juce::String linkPath;
    juce::String slavePath;
    int master = -1;
    int slaveKeepAlive = -1; // keeps the master readable while no one has the slave open
};
} // namespace tk7sim
