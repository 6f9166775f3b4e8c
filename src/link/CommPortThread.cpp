#include "link/CommPortThread.h"

#include "link/DevicePorts.h"
#include "link/SerialPort.h"

#include <cerrno>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

CommPortThread::CommPortThread (DevicePorts* o, const juce::String& path, int baud)
    : juce::Thread ("CommPortThread"), owner (o), devicePath (path), baudRate (baud),
      wakeFd (::eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    addListener (this);
}

CommPortThread::~CommPortThread()
{
    // Stopped while the exit signal still wakes the poll.
    stopThread (-1);
    removeListener (this);
    if (wakeFd >= 0)
        ::close (wakeFd);
    DropWaitSet();
    if (port != nullptr)
    {
        try
        {
            port->Close();
        }
        catch (...)
        {
        }
        port.reset();
    }
}

void CommPortThread::WriteOutput (const uint8_t* data, int size)
{
    const juce::ScopedLock sl (outputLock);
    if (port != nullptr && port->IsOpen() && ! writeFailed)
        WriteLocked (data, size);
    else
        outputQueue.addEvent (data, size, 0);
}

void CommPortThread::WriteLocked (const juce::uint8* data, int size)
{
    try
    {
        port->Write (data, (size_t) size);
    }
    catch (...)
    {
        // The device went away: the thread ends as on a failed read, and
        // the port watch of the transport notices.
        writeFailed = true;
        Wake();
    }
}

void CommPortThread::Wake() noexcept
{
    if (wakeFd < 0)
    {
        notify();
        return;
    }
    const uint64_t one = 1;
    while (::write (wakeFd, &one, sizeof (one)) < 0 && errno == EINTR)
    {
    }
}

bool CommPortThread::WaitForWork()
{
    const int fd = port->GetDescriptor();
    if (wakeFd < 0 || fd < 0)
    {
        wait (1);
        return false;
    }

    if (waitSetFd < 0)
        return PollForWork (fd);

    epoll_event events[2] {};
    int ready;
    // No time limit: every reason to go on (bytes, output, exit) wakes the wait.
    while ((ready = ::epoll_wait (waitSetFd, events, 2, -1)) < 0)
        if (errno != EINTR)
            return true;

    bool hungUp = false;
    for (int i = 0; i < ready; ++i)
    {
        if (events[i].data.fd == wakeFd)
            DrainWake();
        else if ((events[i].events & (EPOLLHUP | EPOLLERR)) != 0)
            hungUp = true;
    }
    return hungUp;
}

void CommPortThread::MakeWaitSet (int fd)
{
    DropWaitSet();
    if (fd < 0 || wakeFd < 0 || (waitSetFd = ::epoll_create1 (EPOLL_CLOEXEC)) < 0)
        return;
    epoll_event device {};
    device.events = EPOLLIN;
    device.data.fd = fd;
    epoll_event wake {};
    wake.events = EPOLLIN;
    wake.data.fd = wakeFd;
    if (::epoll_ctl (waitSetFd, EPOLL_CTL_ADD, fd, &device) != 0
        || ::epoll_ctl (waitSetFd, EPOLL_CTL_ADD, wakeFd, &wake) != 0)
        DropWaitSet();
}

void CommPortThread::DropWaitSet() noexcept
{
    if (waitSetFd >= 0)
        ::close (waitSetFd);
    waitSetFd = -1;
}

bool CommPortThread::PollForWork (int fd)
{
    pollfd p[2] = { { fd, POLLIN, 0 }, { wakeFd, POLLIN, 0 } };
    while (::poll (p, 2, -1) < 0)
        if (errno != EINTR)
            return true;
    if ((p[1].revents & POLLIN) != 0)
        DrainWake();
    return (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void CommPortThread::DrainWake() noexcept
{
    uint64_t count = 0;
    while (::read (wakeFd, &count, sizeof (count)) < 0 && errno == EINTR)
    {
    }
}

void CommPortThread::run()
{
    {
        const juce::ScopedLock sl (outputLock);
        try
        {
            port = std::make_unique<serial::Serial> (devicePath.toStdString(), (uint64_t) baudRate,
                                                     serial::SerialTimeout {}, 8, serial::parityNone,
                                                     serial::stopBitsOne, serial::flowNone);
            port->SetTimeout (serial::SerialTimeout::Simple ((uint32_t) timeoutMs));
        }
        catch (...)
        {
            port.reset();
            return;
        }
        portOpen = port->IsOpen();
        deviceDescriptor = port->GetDescriptor();
        MakeWaitSet (port->GetDescriptor());
        WriteQueuedOutput();
    }

    try
    {
        // While replies keep coming the thread sleeps in the read itself, one
        // system call per reply; a silence hands the sleep to the wait set,
        // which also hears the exit and a failed write.
        const bool waitingReads = port->OpenWaitingReads (silenceTenths);
        bool hungUp = false;
        while (port->IsOpen() && ! threadShouldExit() && ! writeFailed)
        {
            if (waitingReads && ! hungUp)
            {
                const auto n = port->ReadWaiting (readBuffer.data(), readBuffer.size());
                AssembleBytes (readBuffer.data(), (int) n);
                if (n > 0 || threadShouldExit())
                    continue;
            }
            else
            {
                // The descriptor does not block: one read takes what has arrived,
                // and a full buffer is followed by another at once.
                const auto n = port->ReadAvailable (readBuffer.data(), readBuffer.size());
                AssembleBytes (readBuffer.data(), (int) n);
                if (n == readBuffer.size() || threadShouldExit())
                    continue;
                if (n == 0 && hungUp)
                {
                    // Nothing waiting on a device that hung up: the read finds out
                    // (an unplugged device throws), so a dead line never spins.
                    const auto one = port->Read (readBuffer.data(), 1);
                    AssembleBytes (readBuffer.data(), (int) one);
                }
            }
            hungUp = WaitForWork();
        }
    }
    catch (...)
    {
        // The device went away or failed: the thread ends, and the port
        // watch of the transport notices.
    }

    portOpen = false;
    deviceDescriptor = -1;
    // The wait set holds the device's descriptor, whose number a device
    // opened later may take again.
    DropWaitSet();
    const juce::ScopedLock sl (outputLock);
    try
    {
        port->Close();
    }
    catch (...)
    {
    }
    port.reset();
}

bool CommPortThread::HasHungUp() const noexcept
{
    const int fd = deviceDescriptor.load();
    if (fd < 0)
        return false;
    // No events asked for: a hang-up and an error are always reported.
    pollfd p { fd, 0, 0 };
    return ::poll (&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void CommPortThread::WriteQueuedOutput()
{
    if (port == nullptr || ! port->IsOpen())
        return;
    for (const auto meta : outputQueue)
        WriteLocked (meta.data, meta.numBytes);
    outputQueue.clear();
}

void CommPortThread::AssembleBytes (const uint8_t* bytes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const uint8_t b = bytes[i];
        if (b >= 0x80 && b <= 0xF6)
        {
            assemblyState = 0;
            messageBuffer[0] = b;
            messageLength = 1;
        }
        else if (b == 0xF7)
        {
            if (assemblyState == -1)
                continue;
            assemblyState = 1;
            if (messageLength < bufferSize)
                messageBuffer[(size_t) messageLength++] = b;
        }
        else
        {
            if (assemblyState == -1)
                continue;
            if (messageLength < bufferSize)
                messageBuffer[(size_t) messageLength++] = b;
        }

        if (assemblyState == 1)
        {
            if (owner != nullptr)
                owner->ReceiveBytes (messageBuffer.data(), messageLength);
            assemblyState = -1;
        }
    }
}
