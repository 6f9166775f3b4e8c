#include "link/CommPortThread.h"

#include "link/DevicePorts.h"
#include "link/SerialPort.h"

CommPortThread::CommPortThread (DevicePorts* o, const juce::String& path, int baud)
    : juce::Thread ("CommPortThread"), owner (o), devicePath (path), baudRate (baud)
{
}

CommPortThread::~CommPortThread()
{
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

void CommPortThread::QueueOutput (const juce::MidiMessage& message)
{
    {
        const juce::ScopedLock sl (outputLock);
        outputQueue.addEvent (message, 0);
    }
    notify(); // written now rather than after the rest of the poll interval
}

void CommPortThread::run()
{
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
    try
    {
        while (port->IsOpen() && ! threadShouldExit())
        {
            if (const auto waiting = port->Available(); waiting > 0)
            {
                const auto n = port->Read (readBuffer.data(), std::min<size_t> (waiting, readBuffer.size()));
                AssembleBytes (readBuffer.data(), (int) n);
            }
            if (! threadShouldExit())
                WriteQueuedOutput();
            wait (1);
        }
    }
    catch (...)
    {
        // The device went away or failed; the thread ends and the port watch
        // of the transport notices.
        portOpen = false;
        return;
    }

    portOpen = false;
    try
    {
        port->Close();
    }
    catch (...)
    {
    }
    port.reset();
}

void CommPortThread::WriteQueuedOutput()
{
    const juce::ScopedLock sl (outputLock);
    if (outputQueue.isEmpty())
        return;
    for (const auto meta : outputQueue)
    {
        port->Write (meta.data, (size_t) meta.numBytes);
        port->Flush();
    }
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
