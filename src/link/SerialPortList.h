#pragma once
// Serial port enumeration: the tty devices that sysfs lists with a hardware
// device behind them, with the USB vendor and product data of each, and the
// extra paths named in TK7_EXTRA_SERIAL_PORTS (colon-separated; a device
// path or a link to one, such as the pseudo-terminal of the simulated unit).
#include <juce_core/juce_core.h>

#include <array>
#include <string>
#include <vector>

/** The environment variable naming extra serial paths. */
constexpr const char* kExtraSerialPortsVariable = "TK7_EXTRA_SERIAL_PORTS";

struct SERIAL_PORT_INFO
{
    std::string devicePath;
    std::string description;
    std::string hardwareId;
};

/** The text without trailing space, tab, form feed, vertical tab, newline and
    carriage return. */
std::string TrimRight (const std::string& text);

/** The first line of a sysfs attribute as ASCII text, at most 1023
    characters; empty when it cannot be read. */
std::string ReadSysfsText (const juce::File& attribute);

/** A sysfs attribute holding a hexadecimal number (idVendor, idProduct) as
    an unsigned 16-bit value; 0 when missing or not a number. */
uint16_t ReadSysfsHex (const juce::File& attribute);

/** Fills description and hardware id for a port whose USB device folder is
    given (an invalid folder: both "n/a"). */
void DescribeUsbSerialPort (const juce::File& usbDevice, SERIAL_PORT_INFO& info);

/** Every serial port sysfs lists below `sysfsRoot` (normally /sys), device
    nodes in `devRoot` (normally /dev), in name order; then the paths of
    `extraPaths` (colon-separated) that exist and were not listed. */
std::vector<SERIAL_PORT_INFO> EnumerateSerialPorts (const juce::File& sysfsRoot,
                                                    const juce::File& devRoot,
                                                    const juce::String& extraPaths);

/** The same for this machine, with the environment variable's paths. */
std::vector<SERIAL_PORT_INFO> EnumerateSerialPorts();

/** The same, read again from sysfs only when what it is read from may have
    changed: the names sysfs lists under class/tty, or the device folder's
    times (a node made or removed changes them). A look costs one folder
    listing and one status call then, where reading every line walks each
    one's links. The extra paths are looked at every time. */
class SerialPortScanner
{
public:
    explicit SerialPortScanner (const juce::File& sysfsRoot = juce::File ("/sys"),
                                const juce::File& devRoot = juce::File ("/dev"));

    /** The ports as EnumerateSerialPorts lists them; `full` reads sysfs
        whatever the look says. */
    std::vector<SERIAL_PORT_INFO> Scan (const juce::String& extraPaths, bool full);

    /** How many times sysfs was read line by line. */
    int GetFullScanCount() const noexcept { return fullScans; }

private:
    juce::File sysfsRoot, devRoot;
    bool scanned = false;
    std::vector<std::string> lastNames;
    std::array<juce::int64, 4> lastDevTimes {};
    std::vector<SERIAL_PORT_INFO> listed;
    int fullScans = 0;
};
