/*
 * Builds the list of serial ports from the tty entries of sysfs and describes the USB hardware
 * behind them from small attribute files. A pass keeps a tty whose device link resolves, whose
 * UART type is not 0 and which has a node in the device folder, then climbs from that device to
 * the USB folder holding its ids. Extra paths are added last, so a port already listed keeps its
 * description. The scanner stores the result of its latest pass and repeats the pass only when a
 * cheap look shows a change. It holds that state without a lock, so calls on one scanner must not
 * overlap.
 */
#include "link/SerialPortList.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

std::string TrimRight (const std::string& text)
{
    const auto end = text.find_last_not_of (" \t\f\v\n\r");
    return end == std::string::npos ? std::string() : text.substr (0, end + 1);
}

std::string ReadSysfsText (const juce::File& attribute)
{
    juce::FileInputStream in (attribute);
    if (! in.openedOk())
        return {};
    // One byte less than the buffer is requested, so a longer attribute is cut at 1023 bytes
    // before its first line is looked for.
    char buffer[1024] = {};
    const auto n = in.read (buffer, (int) sizeof (buffer) - 1);
    if (n <= 0)
        return {};
    std::string text (buffer, (size_t) n);
    if (const auto nl = text.find ('\n'); nl != std::string::npos)
        text.resize (nl);
    // Works byte by byte, so a two-byte UTF-8 letter becomes two question marks. A NUL is replaced
    // as well, because callers pass the text on as a C string, which would end there.
    for (auto& c : text)
        if ((unsigned char) c >= 0x80 || c == '\0')
            c = '?';
    return text;
}

uint16_t ReadSysfsHex (const juce::File& attribute)
{
    const auto text = TrimRight (ReadSysfsText (attribute));
    if (text.empty() || text.size() > 8)
        return 0;
    char* end = nullptr;
    // The whole text must be consumed: "1d6b" gives 7531, while "1d6bg" stops at the g and gives
    // 0. A genuine value of 0 cannot be told from a failed read.
    const auto value = std::strtoul (text.c_str(), &end, 16);
    if (end == nullptr || *end != '\0' || value > 0xFFFF)
        return 0;
    return (uint16_t) value;
}

void DescribeUsbSerialPort (const juce::File& usb, SERIAL_PORT_INFO& info)
{
    // Set before anything is read, so each path that finds nothing usable leaves both fields
    // filled.
    info.description = "n/a";
    info.hardwareId = "n/a";
    if (usb == juce::File() || ! usb.isDirectory())
        return;

    const auto product = TrimRight (ReadSysfsText (usb.getChildFile ("product")));
    const auto vendor = TrimRight (ReadSysfsText (usb.getChildFile ("manufacturer")));
    // The second trim removes the joining space when the product is missing, and turns the lone
    // space left by two missing names into empty text, which keeps "n/a".
    const auto combined = TrimRight (vendor + " " + product);
    if (! combined.empty())
        info.description = combined;

    auto serialNumber = TrimRight (ReadSysfsText (usb.getChildFile ("serial")));
    const auto vid = ReadSysfsHex (usb.getChildFile ("idVendor"));
    const auto pid = ReadSysfsHex (usb.getChildFile ("idProduct"));
    if (vid != 0 && pid != 0)
    {
        if (serialNumber.empty())
            serialNumber = "None";
        char text[256];
        const int n = std::snprintf (text, sizeof (text), "USB VID:PID=%04x:%04x SNR=%s", vid, pid, serialNumber.c_str());
        // A line over 127 characters is dropped, not shortened. The fixed part takes 26
        // characters, so a serial number of up to 101 fits; with 102 the hardware id stays "n/a".
        if (n > 0 && n <= 127)
            info.hardwareId = text;
    }
}

namespace
{
// Resolves links and relative steps through the file system. A path that does not resolve gives an
// invalid File, which callers test for.
juce::File RealPath (const juce::File& f)
{
    char resolved[PATH_MAX];
    if (::realpath (f.getFullPathName().toRawUTF8(), resolved) == nullptr)
        return {};
    return juce::File (juce::String::fromUTF8 (resolved));
}

/** The closest USB device at or above a device folder: the first folder
    carrying both USB ids. */
juce::File FindUsbDevice (juce::File dir, const juce::File& stop)
{
    // Ends without a match at the stop folder, at the file system root (which is its own parent)
    // or after 32 levels, so a port that is not on USB yields an invalid folder and is described
    // as "n/a".
    for (int depth = 0; depth < 32 && dir != juce::File() && dir != stop && dir != dir.getParentDirectory(); ++depth)
    {
        if (dir.getChildFile ("idVendor").existsAsFile() && dir.getChildFile ("idProduct").existsAsFile())
            return dir;
        dir = dir.getParentDirectory();
    }
    return {};
}
} // namespace

namespace
{
std::vector<SERIAL_PORT_INFO> ListSysfsSerialPorts (const juce::File& sysfsRoot, const juce::File& devRoot)
{
    std::vector<SERIAL_PORT_INFO> ports;

    auto ttys = sysfsRoot.getChildFile ("class/tty")
                    .findChildFiles (juce::File::findDirectories | juce::File::findFiles, false);
    // Natural order compares digit runs as numbers, so ttyUSB2 comes before ttyUSB10.
    std::sort (ttys.begin(), ttys.end(), [] (const juce::File& a, const juce::File& b) {
        return a.getFileName().compareNatural (b.getFileName()) < 0;
    });

    // The device paths below are fully resolved, so the stop folder must be too: FindUsbDevice
    // compares paths, and a root reached through a link would not match.
    const auto sysfsDevices = RealPath (sysfsRoot);
    for (const auto& tty : ttys)
    {
        // Most lines are virtual terminals without a device: one look at the
        // link is enough for them, resolving it walks every step of its path.
        const auto link = tty.getChildFile ("device");
        if (! link.exists())
            continue;
        const auto device = RealPath (link);
        if (device == juce::File())
            continue; // a virtual terminal: no hardware behind it
        // Legacy UART lines exist whether or not a UART is fitted; an unknown
        // UART type (0) means none is.
        if (const auto type = tty.getChildFile ("type"); type.existsAsFile() && TrimRight (ReadSysfsText (type)) == "0")
            continue;
        const auto node = devRoot.getChildFile (tty.getFileName());
        if (! node.exists())
            continue;

        SERIAL_PORT_INFO info;
        info.devicePath = node.getFullPathName().toStdString();
        DescribeUsbSerialPort (FindUsbDevice (device, sysfsDevices), info);
        ports.push_back (info);
    }
    return ports;
}

void AddExtraSerialPorts (std::vector<SERIAL_PORT_INFO>& ports, const juce::String& extraPaths)
{
    // The empty third argument means no quote characters, so a path containing a colon cannot be
    // given.
    for (const auto& path : juce::StringArray::fromTokens (extraPaths, ":", {}))
    {
        const auto trimmed = path.trim();
        if (trimmed.isEmpty() || ! juce::File::isAbsolutePath (trimmed) || ! juce::File (trimmed).exists())
            continue;
        const auto p = trimmed.toStdString();
        // Compares path text only: a link to a listed device is added under its own name. Paths
        // added earlier in this loop count too, so one named twice appears once.
        if (std::any_of (ports.begin(), ports.end(), [&] (auto& e) { return e.devicePath == p; }))
            continue;
        ports.push_back ({ p, "n/a", "n/a" });
    }
}

/** The names in a folder, sorted; empty when it cannot be read. */
std::vector<std::string> FolderNames (const juce::File& folder)
{
    std::vector<std::string> names;
    if (DIR* d = ::opendir (folder.getFullPathName().toRawUTF8()))
    {
        while (const dirent* e = ::readdir (d))
            names.emplace_back (e->d_name);
        ::closedir (d);
    }
    // The order of readdir is not defined; without sorting, Scan could take the same names in
    // another order for a change.
    std::sort (names.begin(), names.end());
    return names;
}
} // namespace

std::vector<SERIAL_PORT_INFO> EnumerateSerialPorts (const juce::File& sysfsRoot, const juce::File& devRoot,
                                                    const juce::String& extraPaths)
{
    auto ports = ListSysfsSerialPorts (sysfsRoot, devRoot);
    AddExtraSerialPorts (ports, extraPaths);
    return ports;
}

//==============================================================================
SerialPortScanner::SerialPortScanner (const juce::File& sysfs, const juce::File& dev)
    : sysfsRoot (sysfs), devRoot (dev)
{
}

std::vector<SERIAL_PORT_INFO> SerialPortScanner::Scan (const juce::String& extraPaths, bool full)
{
    // The look is taken before the pass, so a name that appears during the pass differs from the
    // stored list at the next call and causes another read.
    auto names = FolderNames (sysfsRoot.getChildFile ("class/tty"));
    struct stat st {};
    const bool devRead = ::stat (devRoot.getFullPathName().toRawUTF8(), &st) == 0;
    const std::array<juce::int64, 4> devTimes { (juce::int64) st.st_mtim.tv_sec, (juce::int64) st.st_mtim.tv_nsec,
                                                (juce::int64) st.st_ctim.tv_sec, (juce::int64) st.st_ctim.tv_nsec };
    // When the device folder cannot be examined its times stay zero and prove nothing, so this
    // call reads sysfs, and the next one does too because scanned is then stored as false.
    if (full || ! scanned || ! devRead || names != lastNames || devTimes != lastDevTimes)
    {
        listed = ListSysfsSerialPorts (sysfsRoot, devRoot);
        lastNames = std::move (names);
        lastDevTimes = devTimes;
        scanned = devRead;
        ++fullScans;
    }
    // Extras go into a copy; added to the stored list, they would remain after their path had
    // vanished.
    auto ports = listed;
    AddExtraSerialPorts (ports, extraPaths);
    return ports;
}

std::vector<SERIAL_PORT_INFO> EnumerateSerialPorts()
{
    return EnumerateSerialPorts (juce::File ("/sys"), juce::File ("/dev"),
                                 juce::SystemStats::getEnvironmentVariable (kExtraSerialPortsVariable, {}));
}
