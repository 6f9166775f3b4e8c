#pragma once
// A POSIX serial device with termios line settings and select-based
// time-outs. The serial transport thread is its only user; it is the one
// class of the device link that reports failures by throwing.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

namespace serial
{
/** Read and write time-outs in milliseconds. An inter-byte time-out of
    0xFFFFFFFF means no limit between bytes. */
struct SerialTimeout
{
    static constexpr uint32_t noInterByteLimit = 0xFFFFFFFFu;

    uint32_t interByteTimeout = 0;
    uint32_t readTimeoutConstant = 0;
    uint32_t readTimeoutMultiplier = 0;
    uint32_t writeTimeoutConstant = 0;
    uint32_t writeTimeoutMultiplier = 0;

    /** t ms for a whole read or write, no inter-byte limit. */
    static SerialTimeout Simple (uint32_t t) { return { noInterByteLimit, t, 0, t, 0 }; }
};

// Line-setting codes.
enum Parity : int32_t { parityNone = 0, parityOdd = 1, parityEven = 2, parityMark = 3, paritySpace = 4 };
enum StopBits : int32_t { stopBitsOne = 1, stopBitsTwo = 2, stopBitsOnePointFive = 3 };
enum FlowControl : int32_t { flowNone = 0, flowSoftware = 1, flowHardware = 2 };

class SerialException : public std::exception
{
public:
    explicit SerialException (const std::string& description);
    const char* what() const noexcept override { return text.c_str(); }

private:
    std::string text;
};

class IOException : public std::exception
{
public:
    IOException (const std::string& file, int line, int errorNumber);
    IOException (const std::string& file, int line, const std::string& description);
    const char* what() const noexcept override { return text.c_str(); }

    const std::string& GetFile() const noexcept { return file; }
    int GetLine() const noexcept { return line; }
    int GetErrorNumber() const noexcept { return errorNumber; }

private:
    std::string file;
    int line = 0;
    int errorNumber = 0;
    std::string text;
};

class PortNotOpenedException : public std::exception
{
public:
    explicit PortNotOpenedException (const std::string& description);
    const char* what() const noexcept override { return text.c_str(); }

private:
    std::string text;
};

class Serial
{
public:
    /** Stores the settings and, when the path is not empty, opens the device
        at once (so construction throws what Open throws). */
    Serial (const std::string& devicePath = {},
            uint64_t baudRate = 9600,
            SerialTimeout timeout = {},
            int32_t dataBits = 8,
            int32_t parity = parityNone,
            int32_t stopBits = stopBitsOne,
            int32_t flowControl = flowNone);
    virtual ~Serial();

    Serial (const Serial&) = delete;
    Serial& operator= (const Serial&) = delete;

    void Open();
    void Close();
    bool IsOpen() const;
    size_t Available();
    size_t Read (uint8_t* buffer, size_t size);
    /** What has arrived, up to `size` bytes, in one read that never waits;
        0 when nothing has. Throws as Read does when the device fails. */
    size_t ReadAvailable (uint8_t* buffer, size_t size);
    /** Opens a second, blocking descriptor of the device for one reading
        thread, whose reads then sleep in the kernel until bytes arrive or
        `silenceTenths` tenths of a second pass without any: one system call
        per burst in place of a wait and a read. False when the device cannot
        be opened so (ReadWaiting then never waits). */
    bool OpenWaitingReads (int silenceTenths);
    /** What arrives, up to `size` bytes, waiting as OpenWaitingReads set up;
        0 after the silence or on a hung-up device. Only the thread that
        opened the waiting reads calls it. Throws as Read does when the
        device fails. */
    size_t ReadWaiting (uint8_t* buffer, size_t size);
    size_t Write (const uint8_t* data, size_t length);
    void Flush();
    void SetTimeout (const SerialTimeout& timeout);
    SerialTimeout GetTimeout() const;

    /** Nanoseconds one byte takes on the line with the current settings. */
    uint32_t GetByteTime() const;

    /** The open device's descriptor, for a caller that sleeps until bytes
        arrive; -1 while closed. Reads and writes still go through this class. */
    int GetDescriptor() const;

    class SerialImpl;

private:
    std::unique_ptr<SerialImpl> impl;
};
} // namespace serial
