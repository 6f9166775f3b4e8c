#pragma once
// The simulated unit behind a pseudo-terminal: the editor reaches it through
// its serial path, exactly as it would a unit on a USB serial port.
#include "sim/PseudoTerminal.h"
#include "sim/UnitEndpoint.h"

#include <atomic>

namespace tk7sim
{
class PtyUnit : public UnitEndpoint
{
public:
    /** `linkPath`: the stable name the editor opens (see PseudoTerminal). */
    PtyUnit (SimulatedUnit& unit, const juce::String& linkPath);
    ~PtyUnit() override;

    bool IsOpen() const;
    juce::String GetPortPath() const;

    /** Writes each reply in pieces of `bytes` bytes, `gapMs` apart (0: whole). */
    void SplitReplies (size_t bytes, int gapMs);

    /** The device vanishes (the terminal closes, its name disappears). */
    void Unplug();
    /** A new terminal behind the same name. */
    bool PlugIn();

protected:
    void WriteMessage (const Bytes& message) override;

private:
    void ReadLoop();
    /** The unit restarts: once its answer is read it answers nothing for
        `afterMs`, then it is down for `downMs` and back behind the same name. */
    void Restart (int afterMs, int downMs);

    PseudoTerminal pty;
    mutable std::mutex ptyLock;
    std::atomic<size_t> splitBytes { 0 };
    std::atomic<int> splitGapMs { 0 };
    std::atomic<bool> stopping { false };
    std::thread reader;
};
} // namespace tk7sim
