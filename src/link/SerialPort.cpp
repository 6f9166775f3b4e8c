/*
 * Drives a POSIX terminal device as a raw byte line, with deadlines on reads and writes. Serial
 * forwards each call to SerialImpl, which owns the descriptors, the line settings and two mutexes.
 * Open gets a descriptor that never blocks and Configure applies the settings to it, so Read and
 * Write do their waiting in poll through WaitFor. OpenWaitingReads can add a second, blocking
 * descriptor for ReadWaiting. Reads and writes lock separately, so one thread may write while
 * another reads; Flush takes both locks. Failures are mostly thrown, while a time-out just returns
 * a short count.
 */
#include "link/SerialPort.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace serial
{
namespace
{
// Rates outside the Bxxxx constants go through the kernel's second terminal
// record, which carries the speed as a plain number. The C library's termios
// differs from the kernel's, so the record and its requests are declared here
// for the architectures whose layout is the generic one.
#if defined(__x86_64__) || defined(__i386__) || defined(__aarch64__) || defined(__arm__) || defined(__riscv)
#define TK7_HAVE_ANY_BAUD 1
// Must match the kernel's record byte for byte: four 4-byte flags, 1 + 19 single bytes and two
// 4-byte speeds, 44 bytes in all. The size is also encoded in the two request numbers below, so a
// changed field would change the requests themselves.
struct KernelTermios2
{
    unsigned int iflag;
    unsigned int oflag;
    unsigned int cflag;
    unsigned int lflag;
    unsigned char line;
    unsigned char cc[19];
    unsigned int ispeed;
    unsigned int ospeed;
};
// Octal masks for the speed bits in `cflag`. The input speed uses the same bits as the output
// speed, moved up by kernelIBShift: 0010017 shifted left by 16 is 002003600000.
constexpr unsigned int kernelCBaud = 0010017;
constexpr unsigned int kernelCIBaud = 002003600000;
constexpr unsigned int kernelBOther = 0010000;
constexpr unsigned int kernelIBShift = 16;
constexpr unsigned long kernelGetTermios2 = _IOR ('T', 0x2A, KernelTermios2);
constexpr unsigned long kernelSetTermios2 = _IOW ('T', 0x2B, KernelTermios2);
#else
// Without a known record layout only the rates in StandardSpeed can be used; any other makes
// SetAnySpeed throw, and with it Open.
#define TK7_HAVE_ANY_BAUD 0
#endif

// Finds the termios constant for an exact rate and leaves `out` alone when there is none. 115200
// is in the table; 250000 is not, so the caller has to set it as a plain number.
bool StandardSpeed (uint64_t baud, speed_t& out)
{
    struct Row { uint64_t baud; speed_t code; };
    static constexpr Row rows[] = {
        { 0, B0 }, { 50, B50 }, { 75, B75 }, { 110, B110 }, { 134, B134 }, { 150, B150 },
        { 200, B200 }, { 300, B300 }, { 600, B600 }, { 1200, B1200 }, { 1800, B1800 },
        { 2400, B2400 }, { 4800, B4800 }, { 9600, B9600 }, { 19200, B19200 },
        { 38400, B38400 }, { 57600, B57600 }, { 115200, B115200 }, { 230400, B230400 },
    };
    for (auto& r : rows)
        if (r.baud == baud)
        {
            out = r.code;
            return true;
        }
    return false;
}

// Uses the monotonic clock, so setting the system time cannot stretch or cut a deadline. The value
// is only good for differences: 2 s and 500000000 ns read as 2500.
int64_t NowMs()
{
    timespec ts {};
    ::clock_gettime (CLOCK_MONOTONIC, &ts);
    return (int64_t) ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

void SleepNs (uint64_t ns)
{
    timespec ts { (time_t) (ns / 1000000000u), (long) (ns % 1000000000u) };
    // nanosleep writes the time still left back into `ts`, so a sleep broken by a signal continues
    // with the rest instead of starting again.
    while (::nanosleep (&ts, &ts) != 0 && errno == EINTR)
    {
    }
}

// Holds a mutex for the length of a scope, so the many throws in Read and Write still release it.
// If locking fails the constructor throws, the destructor never runs, and a mutex that was not
// taken is not unlocked.
class PlainLock
{
public:
    explicit PlainLock (pthread_mutex_t& m) : mutex (m)
    {
        if (int rc = ::pthread_mutex_lock (&mutex); rc != 0)
            throw IOException (__FILE__, __LINE__, rc);
    }
    ~PlainLock() { ::pthread_mutex_unlock (&mutex); }

private:
    pthread_mutex_t& mutex;
};

/** One read of what the descriptor gives, again when a signal cut it short;
    0 when a descriptor that never blocks has nothing. */
size_t ReadOnce (int descriptor, uint8_t* buffer, size_t size)
{
    for (;;)
    {
        const ssize_t n = ::read (descriptor, buffer, size);
        if (n >= 0)
            return (size_t) n;
        if (errno == EINTR)
            continue;
        // On the descriptor that never blocks, having no data is normal and is reported as 0
        // bytes, not as an error.
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        throw IOException (__FILE__, __LINE__, errno);
    }
}

// `interrupted` means a signal ended the wait early; `notOurs` means poll reported something other
// than the requested events, a hang-up or an error, such as an invalid descriptor.
enum class Ready { yes, timedOut, interrupted, notOurs };

Ready WaitFor (int fd, short events, int64_t timeoutMs)
{
    pollfd p { fd, events, 0 };
    // poll takes a negative time as "wait for ever", so a deadline already passed is raised to 0,
    // a single look. The upper bound keeps a long wait from overflowing the int.
    int rc = ::poll (&p, 1, (int) std::clamp<int64_t> (timeoutMs, 0, 0x7FFFFFFF));
    if (rc < 0)
    {
        if (errno == EINTR)
            return Ready::interrupted;
        throw IOException (__FILE__, __LINE__, errno);
    }
    if (rc == 0)
        return Ready::timedOut;
    // A hung-up device counts as ready: the read or write that follows finds out.
    if ((p.revents & (events | POLLHUP | POLLERR)) != 0)
        return Ready::yes;
    return Ready::notOurs;
}
} // namespace

//==============================================================================
SerialException::SerialException (const std::string& description)
    : text ("SerialException " + description + " failed.")
{
}

// Keeps the errno value beside the text, so a caller can tell failures apart without parsing the
// message. The overload below has only a description and sets no number.
IOException::IOException (const std::string& f, int l, int errnum)
    : file (f), line (l), errorNumber (errnum)
{
    text = "IO Exception (" + std::to_string (errnum) + "): " + std::strerror (errnum)
         + ", file " + file + ", line " + std::to_string (line) + ".";
}

IOException::IOException (const std::string& f, int l, const std::string& description)
    : file (f), line (l)
{
    text = "IO Exception: " + description + ", file " + file + ", line " + std::to_string (line) + ".";
}

PortNotOpenedException::PortNotOpenedException (const std::string& description)
    : text ("PortNotOpenedException " + description + " failed.")
{
}

//==============================================================================
class Serial::SerialImpl
{
public:
    // Only stores the settings; nothing touches the device before Open. The mutexes are set up
    // here, so the locking methods can be called on a closed port and reach their own check for
    // it.
    SerialImpl (const std::string& path, uint64_t baud, SerialTimeout t, int32_t bits, int32_t par,
                int32_t stop, int32_t flow)
        : devicePath (path), timeout (t), baudRate (baud), parity (par), dataBits (bits),
          stopBits (stop), flowControl (flow)
    {
        ::pthread_mutex_init (&readLock, nullptr);
        ::pthread_mutex_init (&writeLock, nullptr);
    }

    ~SerialImpl()
    {
        // An exception leaving a destructor would end the program, so a failing close is swallowed
        // here. Callers who want to hear of it call Close themselves.
        try
        {
            Close();
        }
        catch (...)
        {
        }
        ::pthread_mutex_destroy (&readLock);
        ::pthread_mutex_destroy (&writeLock);
    }

    // Opens and configures as one step: `isOpen` turns true only after Configure has succeeded, so
    // the other methods never see a half-configured line.
    void Open()
    {
        if (devicePath.empty())
            throw std::invalid_argument ("Empty port is invalid.");
        if (isOpen)
            throw SerialException ("Serial port already open.");

        for (;;)
        {
            // O_NOCTTY keeps the device from becoming the process's controlling terminal.
            // O_NONBLOCK keeps the open from waiting for a carrier, and it stays set so that later
            // reads and writes return at once and the time-outs are left to poll.
            fd = ::open (devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            if (fd >= 0)
                break;
            if (errno == EINTR)
                continue;
            if (errno == ENFILE || errno == EMFILE)
                throw IOException (__FILE__, __LINE__, "Too many file handles open.");
            throw IOException (__FILE__, __LINE__, errno);
        }

        try
        {
            Configure();
        }
        catch (...)
        {
            // Not marked open, so nothing else would ever close it.
            ::close (fd);
            fd = -1;
            throw;
        }
        isOpen = true;
    }

    // Starts from the line's current settings and changes the bits it cares about, then applies
    // them in one call. An unsupported value throws before tcsetattr, so the line is left as it
    // was and Open closes the descriptor.
    void Configure()
    {
        termios options {};
        if (::tcgetattr (fd, &options) == -1)
            throw IOException (__FILE__, __LINE__, "::tcgetattr");

        // CLOCAL ignores the modem control lines, and CREAD enables the receiver; without it no
        // bytes would arrive.
        options.c_cflag |= (tcflag_t) (CLOCAL | CREAD);
        // Turns off line editing, echo and signal characters. In line mode a read would wait for a
        // newline, and some byte values would act as commands instead of arriving as data. The
        // next two lines likewise stop newline translation on output and input, which would alter
        // binary data.
        options.c_lflag &= (tcflag_t) ~(ICANON | ECHO | ECHOE | ECHOK | ECHONL | ISIG | IEXTEN);
        options.c_oflag &= (tcflag_t) ~OPOST;
        options.c_iflag &= (tcflag_t) ~(INLCR | IGNCR | ICRNL | IGNBRK | PARMRK);

        // B0 is only a starting value: when no constant fits, `code` is not used and the speed is
        // set after tcsetattr.
        speed_t code = B0;
        const bool custom = ! StandardSpeed (baudRate, code);
        if (! custom)
        {
            ::cfsetispeed (&options, code);
            ::cfsetospeed (&options, code);
        }

        options.c_cflag &= (tcflag_t) ~CSIZE;
        switch (dataBits)
        {
            case 5: options.c_cflag |= CS5; break;
            case 6: options.c_cflag |= CS6; break;
            case 7: options.c_cflag |= CS7; break;
            case 8: options.c_cflag |= CS8; break;
            default: throw std::invalid_argument ("invalid char len");
        }

        // termios can express only one or two stop bits, so one and a half is sent as two. The
        // difference survives only in the byte time worked out below.
        if (stopBits == stopBitsOne)
            options.c_cflag &= (tcflag_t) ~CSTOPB;
        else if (stopBits == stopBitsTwo || stopBits == stopBitsOnePointFive)
            options.c_cflag |= CSTOPB;
        else
            throw std::invalid_argument ("invalid stop bit");

        // INPCK stays off for every parity, so parity is generated on output but not checked on
        // input. ISTRIP would cut each received byte to 7 bits.
        options.c_iflag &= (tcflag_t) ~(INPCK | ISTRIP);
        if (parity == parityNone)
            options.c_cflag &= (tcflag_t) ~(PARENB | PARODD);
        else if (parity == parityOdd)
            options.c_cflag |= (tcflag_t) (PARENB | PARODD);
        else if (parity == parityEven)
        {
            options.c_cflag |= PARENB;
            options.c_cflag &= (tcflag_t) ~PARODD;
        }
        else if (parity == parityMark || parity == paritySpace)
            throw std::invalid_argument ("OS does not support mark or space parity");
        else
            throw std::invalid_argument ("invalid parity");

        if (flowControl == flowNone)
            softwareFlow = hardwareFlow = false;
        else if (flowControl == flowSoftware)
        {
            softwareFlow = true;
            hardwareFlow = false;
        }
        else if (flowControl == flowHardware)
        {
            softwareFlow = false;
            hardwareFlow = true;
        }
        if (softwareFlow)
            options.c_iflag |= (tcflag_t) (IXON | IXOFF);
        else
            options.c_iflag &= (tcflag_t) ~(IXON | IXOFF | IXANY);
        if (hardwareFlow)
            options.c_cflag |= CRTSCTS;
        else
            options.c_cflag &= (tcflag_t) ~CRTSCTS;

        // With both at 0, a read returns at once with whatever is queued. OpenWaitingReads later
        // raises VTIME for the blocking descriptor.
        options.c_cc[VMIN] = 0;
        options.c_cc[VTIME] = 0;
        // A line that takes none of the settings is a failed open.
        if (::tcsetattr (fd, TCSANOW, &options) == -1)
            throw IOException (__FILE__, __LINE__, errno);

        // Has to follow tcsetattr, which writes the whole record including its speed and would
        // undo a custom rate set earlier.
        if (custom)
            SetAnySpeed();

        // Bits per character: start bit, data bits, the parity and stop codes
        // as bit counts; one and a half stop bits are 1.5 bit times less.
        const uint64_t bitTime = baudRate > 0 ? 1000000000ull / baudRate : 0;
        uint64_t t = bitTime * (uint64_t) (1 + dataBits + parity + stopBits);
        if (stopBits == stopBitsOnePointFive)
            t -= (bitTime * 3) / 2;
        // Held to the 32-bit field: ten bits at 1 baud would be 10000000000 ns and are stored as
        // 4294967295 instead of wrapping to a smaller value.
        byteTimeNs = (uint32_t) std::min<uint64_t> (t, 0xFFFFFFFFu);
    }

    void SetAnySpeed()
    {
#if TK7_HAVE_ANY_BAUD
        // Reads the record back first, so the settings just applied by Configure are kept and only
        // the speed changes.
        KernelTermios2 t2 {};
        if (::ioctl (fd, kernelGetTermios2, &t2) == -1)
            throw IOException (__FILE__, __LINE__, errno);
        // The old speed code has to be cleared before the "other" code goes in, for output and,
        // shifted up, for input. That code tells the kernel to take the numbers in `ispeed` and
        // `ospeed`.
        t2.cflag &= ~(kernelCBaud | kernelCIBaud);
        t2.cflag |= kernelBOther | (kernelBOther << kernelIBShift);
        t2.ispeed = (unsigned int) baudRate;
        t2.ospeed = (unsigned int) baudRate;
        if (::ioctl (fd, kernelSetTermios2, &t2) == -1)
            throw IOException (__FILE__, __LINE__, errno);
#else
        throw IOException (__FILE__, __LINE__, ENOTSUP);
#endif
    }

    // Adds the blocking descriptor for ReadWaiting. A second call returns true and changes
    // nothing, so the silence of the first call stays in force; a closed port gives false.
    // Failures here return false instead of throwing, and the port still works, with ReadWaiting
    // falling back to reads that do not wait.
    bool OpenWaitingReads (int silenceTenths)
    {
        if (! isOpen || waitingFd >= 0)
            return waitingFd >= 0;
        // Opened without blocking, so a line without carrier cannot hold the
        // open, then made blocking for the reads alone; writes stay on the
        // descriptor that never blocks.
        int reader = -1;
        while ((reader = ::open (devicePath.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) < 0)
            if (errno != EINTR)
                return false;
        termios options {};
        const int flags = ::fcntl (reader, F_GETFL);
        if (flags < 0 || ::fcntl (reader, F_SETFL, flags & ~O_NONBLOCK) != 0 || ::tcgetattr (fd, &options) != 0)
        {
            ::close (reader);
            return false;
        }
        // The times belong to the line and reach every descriptor of it; the
        // descriptor that never blocks ignores them.
        options.c_cc[VMIN] = 0;
        // VTIME counts tenths of a second in a single byte. 0 would make the blocking reads return
        // at once, so the least is 1; a request for 300 becomes 255, or 25.5 s. With VMIN at 0, a
        // read returns when bytes arrive or with 0 after that much silence.
        options.c_cc[VTIME] = (cc_t) std::clamp (silenceTenths, 1, 255);
        if (::tcsetattr (fd, TCSANOW, &options) != 0)
        {
            ::close (reader);
            return false;
        }
        waitingFd = reader;
        return true;
    }

    // The wait takes no lock, so a read sitting out the silence does not hold up Read or Flush.
    // Only the fallback, ReadAvailable, takes the read lock. A result of 0 means silence, not a
    // fault.
    size_t ReadWaiting (uint8_t* buffer, size_t size)
    {
        if (! isOpen)
            throw PortNotOpenedException ("Serial::read");
        if (waitingFd < 0)
            return ReadAvailable (buffer, size);
        return ReadOnce (waitingFd, buffer, size);
    }

    void Close()
    {
        // Closing a closed port does nothing, so the destructor can run after an explicit Close.
        if (! isOpen)
            return;
        if (waitingFd >= 0)
        {
            ::close (waitingFd);
            waitingFd = -1;
        }
        if (fd != -1)
        {
            if (::close (fd) != 0)
                throw IOException (__FILE__, __LINE__, errno);
            fd = -1;
        }
        isOpen = false;
    }

    // Takes no lock because Read calls it while holding `readLock`; locking that mutex again from
    // the same thread would hang. A closed port reports 0 instead of throwing.
    size_t Available()
    {
        if (! isOpen)
            return 0;
        int count = 0;
        if (::ioctl (fd, FIONREAD, &count) == -1)
            throw IOException (__FILE__, __LINE__, errno);
        return (size_t) std::max (count, 0);
    }

    // Collects up to `size` bytes until the deadline. Running out of time is not an error: the
    // caller gets the count so far, possibly 0, and must compare it with what it asked for.
    size_t Read (uint8_t* buffer, size_t size)
    {
        PlainLock lock (readLock);
        if (! isOpen)
            throw PortNotOpenedException ("Serial::read");

        // One deadline for the whole call, scaled by its length: a constant of 50 ms and a
        // multiplier of 2 ms give 70 ms for 10 bytes.
        const int64_t deadline = NowMs() + (int64_t) timeout.readTimeoutConstant
                               + (int64_t) timeout.readTimeoutMultiplier * (int64_t) size;
        size_t got = 0;
        // Tries once before any waiting, so bytes already queued are returned even with a zero
        // time-out. Anything but data is left for the loop to sort out.
        if (ssize_t n = ::read (fd, buffer, size); n > 0)
            got = (size_t) n;

        while (got < size)
        {
            const int64_t remaining = deadline - NowMs();
            if (remaining <= 0)
                break;
            // One wait lasts no longer than the smaller of the time left and the inter-byte time.
            // A wait that times out only leads back to the deadline check, so it is the deadline
            // that ends a short read.
            const auto ready = WaitFor (fd, POLLIN, std::min<int64_t> (remaining, timeout.interByteTimeout));
            if (ready == Ready::interrupted || ready == Ready::timedOut)
                continue;
            if (ready == Ready::notOurs)
                throw IOException (__FILE__, __LINE__,
                                   "select reports ready to read, but our fd isn't in the list, this shouldn't happen!");

            // Lets the missing bytes arrive before reading, so one read takes them together
            // instead of waking for every few. With 10 wanted, 2 held and 3 queued, it sleeps 5
            // byte times, about 5.2 ms at 1041660 ns each.
            if (size > 1 && timeout.interByteTimeout == SerialTimeout::noInterByteLimit)
            {
                const size_t waiting = Available();
                if (waiting + got < size)
                    SleepNs ((uint64_t) byteTimeNs * (size - (waiting + got)));
            }
            const ssize_t n = ::read (fd, buffer + got, size - got);
            // poll counts a hung-up line as ready, and such a line then gives no bytes; this is
            // where an unplugged device shows up during a read.
            if (n < 1)
                throw SerialException ("device reports readiness to read but returned no data (device disconnected?)");
            got += (size_t) n;
            if (got > size)
                throw SerialException ("read over read, too many bytes where read, this shouldn't happen, might be a logical error!");
        }
        return got;
    }

    // Returns what is queued without waiting, 0 if nothing. It shares the read lock with Read, so
    // it cannot take bytes out of the middle of a Read in another thread.
    size_t ReadAvailable (uint8_t* buffer, size_t size)
    {
        PlainLock lock (readLock);
        if (! isOpen)
            throw PortNotOpenedException ("Serial::read");
        return ReadOnce (fd, buffer, size);
    }

    // Returns how many bytes were accepted by the deadline, which may be fewer than `length`. The
    // write lock keeps two callers' messages from mixing on the line.
    size_t Write (const uint8_t* data, size_t length)
    {
        PlainLock lock (writeLock);
        if (! isOpen)
            throw PortNotOpenedException ("Serial::write");

        const int64_t deadline = NowMs() + (int64_t) timeout.writeTimeoutConstant
                               + (int64_t) timeout.writeTimeoutMultiplier * (int64_t) length;
        // Every pass waits for room before it writes, the first one too, and
        // no wait outlasts the deadline (a zero time-out gives one look): a
        // line that takes nothing ends the write with what went out.
        size_t written = 0;
        bool first = true;
        while (written < length)
        {
            const int64_t remaining = deadline - NowMs();
            if (! first && remaining <= 0)
                break;
            first = false;
            const auto ready = WaitFor (fd, POLLOUT, remaining);
            if (ready == Ready::interrupted)
                continue;
            // Unlike in Read, a timed-out wait ends the loop, because each wait here was given all
            // the time that was left.
            if (ready == Ready::timedOut)
                break;
            if (ready == Ready::notOurs)
                throw IOException (__FILE__, __LINE__,
                                   "select reports ready to write, but our fd isn't in the list, this shouldn't happen!");
            const ssize_t n = ::write (fd, data + written, length - written);
            if (n < 1)
                throw SerialException ("device reports readiness to write but returned no data (device disconnected?)");
            // The driver may take only part of the data, so the next pass goes on from `data +
            // written`.
            written += (size_t) n;
            if (written > length)
                throw SerialException ("write over wrote, too many bytes where written, this shouldn't happen, might be a logical error!");
        }
        return written;
    }

    // Waits until the queued output has been sent; it discards nothing. Both locks are held
    // meanwhile, so Read and Write wait for it, and it waits for them. It is the one place that
    // holds both, read lock first; other code that needs both must use the same order to avoid a
    // deadlock.
    void Flush()
    {
        PlainLock r (readLock);
        PlainLock w (writeLock);
        if (! isOpen)
            throw PortNotOpenedException ("Serial::flush");
        ::tcdrain (fd);
    }

    std::string devicePath;
    // Owned here and -1 while there is no descriptor; Open sets it, and a failed Configure or a
    // Close resets it.
    int fd = -1;
    /** The reading thread's blocking descriptor; -1 until it asks for one. */
    int waitingFd = -1;
    bool isOpen = false;
    bool softwareFlow = false;
    bool hardwareFlow = false;
    SerialTimeout timeout;
    uint64_t baudRate = 9600;
    // Time of one character on the line, worked out by Configure and so 0 before the first
    // successful Open. Read uses it to judge how long missing bytes will take.
    uint32_t byteTimeNs = 0;
    // These line settings are read only by Configure, so they take effect when the port is opened.
    int32_t parity = parityNone;
    int32_t dataBits = 8;
    int32_t stopBits = stopBitsOne;
    int32_t flowControl = flowNone;
    pthread_mutex_t readLock;
    pthread_mutex_t writeLock;
};

//==============================================================================
Serial::Serial (const std::string& devicePath, uint64_t baudRate, SerialTimeout timeout, int32_t dataBits,
                int32_t parity, int32_t stopBits, int32_t flowControl)
    : impl (std::make_unique<SerialImpl> (devicePath, baudRate, timeout, dataBits, parity, stopBits, flowControl))
{
    // An empty path makes a closed port, and calling Open on it later throws. When Open throws
    // here, `impl` is already complete and its destructor still runs, which frees the mutexes.
    if (! devicePath.empty())
        impl->Open();
}

// Defined here, where SerialImpl is a complete type, because deleting it through the unique_ptr
// needs the full definition.
Serial::~Serial() = default;

void Serial::Open() { impl->Open(); }
void Serial::Close() { impl->Close(); }
bool Serial::IsOpen() const { return impl->isOpen; }
size_t Serial::Available() { return impl->Available(); }
size_t Serial::Read (uint8_t* buffer, size_t size) { return impl->Read (buffer, size); }
size_t Serial::ReadAvailable (uint8_t* buffer, size_t size) { return impl->ReadAvailable (buffer, size); }
bool Serial::OpenWaitingReads (int silenceTenths) { return impl->OpenWaitingReads (silenceTenths); }
size_t Serial::ReadWaiting (uint8_t* buffer, size_t size) { return impl->ReadWaiting (buffer, size); }
size_t Serial::Write (const uint8_t* data, size_t length) { return impl->Write (data, length); }
void Serial::Flush() { impl->Flush(); }
// A Read or Write already running keeps the deadline it worked out on entry; later calls use the
// new times.
void Serial::SetTimeout (const SerialTimeout& t) { impl->timeout = t; }
SerialTimeout Serial::GetTimeout() const { return impl->timeout; }
uint32_t Serial::GetByteTime() const { return impl->byteTimeNs; }
// The port still owns the descriptor: callers may wait on it but must not close it, and it stops
// being valid after Close. A closed port gives -1.
int Serial::GetDescriptor() const { return impl->isOpen ? impl->fd : -1; }
} // namespace serial
