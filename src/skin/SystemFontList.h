#pragma once
// The framework's list of the system's fonts, made once per process. The
// first font file read from memory needs it, and so does the first text drawn
// in a system font; making it opens every font the system has, the longest
// step of a start-up, so a start-up makes it on a thread of its own meanwhile.
namespace SystemFontList
{
/** Starts making the list on a thread of its own, unless that was started
    already. Until Wait has returned, no other thread may touch fonts. */
void Begin();

/** Waits for the list Begin started; returns at once when none is being made. */
void Wait();

/** Begins the list when made and waits for it when destroyed: an owner that
    may go before anyone waited (a start-up given up) leaves no thread behind. */
struct Early
{
    Early() { Begin(); }
    ~Early() { Wait(); }
    Early (const Early&) = delete;
    Early& operator= (const Early&) = delete;
};
} // namespace SystemFontList
