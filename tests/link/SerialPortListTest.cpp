// Serial enumeration against a small fake sysfs tree.
#include "link/SerialPortList.h"
#include "support/TestSupport.h"

#include <functional>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A temporary folder with a `sys` and a `dev` tree, filled by the tests and passed to the
// enumeration in place of the real ones. `temp` has to stay the first member, because the
// initialisers of `sys` and `dev` use it.
struct FakeSystem
{
    tk7test::TempFolder temp;
    juce::File sys = temp.dir.getChildFile ("sys");
    juce::File dev = temp.dir.getChildFile ("dev");

    FakeSystem()
    {
        sys.getChildFile ("class/tty").createDirectory();
        dev.createDirectory();
    }

    /** A USB device folder with the given attributes (empty: absent). */
    juce::File UsbDevice (const juce::String& path, const juce::String& vid, const juce::String& pid,
                          const juce::String& maker, const juce::String& product, const juce::String& serial)
    {
        auto d = sys.getChildFile ("devices/" + path);
        d.createDirectory();
        // An empty value writes no file at all, so the code under test meets a missing attribute
        // and not an empty one. The others end in a newline, which must not show up in the
        // descriptions.
        auto put = [&] (const char* name, const juce::String& v) {
            if (v.isNotEmpty())
                d.getChildFile (name).replaceWithText (v + "\n");
        };
        put ("idVendor", vid);
        put ("idProduct", pid);
        put ("manufacturer", maker);
        put ("product", product);
        put ("serial", serial);
        return d;
    }

    /** A tty whose device link points at `device` (none: a virtual terminal). */
    void Tty (const juce::String& name, const juce::File& device, bool node = true, const char* uartType = nullptr)
    {
        auto t = sys.getChildFile ("class/tty/" + name);
        t.createDirectory();
        // A default File means no `device` link, which is what marks a virtual terminal in this
        // tree.
        if (device != juce::File())
        {
            // Made first so that the link has a real target. For USB this is a folder below the
            // one with the attributes, so the enumeration has to climb to find them.
            device.createDirectory();
            ::symlink (device.getFullPathName().toRawUTF8(), t.getChildFile ("device").getFullPathName().toRawUTF8());
        }
        if (uartType != nullptr)
            t.getChildFile ("type").replaceWithText (uartType);
        // An ordinary empty file stands in for the device node; without it the line is listed in
        // sysfs only.
        if (node)
            dev.getChildFile (name).create();
    }

    std::vector<SERIAL_PORT_INFO> List (const juce::String& extra = {})
    {
        return EnumerateSerialPorts (sys, dev, extra);
    }
    std::string Node (const char* name) { return dev.getChildFile (name).getFullPathName().toStdString(); }
};
} // namespace

TEST (SerialPortList, TrimRightRemovesTrailingWhiteSpaceOnly)
{
    EXPECT_EQ (TrimRight ("Acme \t\r\n\f\v"), "Acme");
    EXPECT_EQ (TrimRight ("  lead kept"), "  lead kept");
    EXPECT_EQ (TrimRight (" \n"), "");
}

TEST (SerialPortList, DescribesUsbPortsFromTheirDevice)
{
    FakeSystem fs;
    // The blank after "Acme" is deliberate: the expected "Acme TK7" has a single blank, so the
    // maker has to be trimmed before the product is joined on. The empty serial number appears as
    // SNR=None.
    auto acm = fs.UsbDevice ("usb1/1-1", "1234", "0abc", "Acme ", "TK7", "");
    fs.Tty ("ttyACM0", acm.getChildFile ("1-1:1.0"));
    auto ftdi = fs.UsbDevice ("usb1/1-2", "0403", "6001", "", "FT232R", "A1B2");
    // Two levels below the USB device, where the ttyACM lines are one level below theirs.
    fs.Tty ("ttyUSB0", ftdi.getChildFile ("1-2:1.0/ttyUSB0"));
    fs.Tty ("ttyS4", fs.sys.getChildFile ("devices/pnp0/00:04"), true, "4\n");
    // "USB VID:PID=1111:2222 SNR=" has 26 characters, and 120 more make 146, past the limit of
    // 127. The id is then given up as a whole and not cut short, while the description stays.
    auto longSerial = fs.UsbDevice ("usb1/1-3", "1111", "2222", "M", "P", juce::String::repeatedString ("9", 120));
    fs.Tty ("ttyACM1", longSerial.getChildFile ("1-3:1.0"));
    auto noIds = fs.UsbDevice ("usb1/1-4", "0000", "0001", "Maker", "", "");
    fs.Tty ("ttyACM2", noIds.getChildFile ("1-4:1.0"));

    const auto ports = fs.List();
    ASSERT_EQ (ports.size(), 5u);
    struct Expect
    {
        const char* node;
        const char* description;
        const char* hardwareId;
    };
    // In order of name, not in the order the lines were created above, since the results are
    // compared by index.
    const Expect expected[] = {
        { "ttyACM0", "Acme TK7", "USB VID:PID=1234:0abc SNR=None" },
        { "ttyACM1", "M P", "n/a" }, // the id text would pass 127 characters
        { "ttyACM2", "Maker", "n/a" },   // a zero id gives no id text
        { "ttyS4", "n/a", "n/a" },   // no USB device above it
        { "ttyUSB0", " FT232R", "USB VID:PID=0403:6001 SNR=A1B2" }, // vendor, blank, product
    };
    for (size_t i = 0; i < ports.size(); ++i)
    {
        EXPECT_EQ (ports[i].devicePath, fs.Node (expected[i].node));
        EXPECT_EQ (ports[i].description, expected[i].description) << expected[i].node;
        EXPECT_EQ (ports[i].hardwareId, expected[i].hardwareId) << expected[i].node;
    }
}

TEST (SerialPortList, SkipsTerminalsWithoutHardwareAndAddsExtraPaths)
{
    FakeSystem fs;
    fs.Tty ("tty1", {});                                              // virtual terminal
    fs.Tty ("ttyS1", fs.sys.getChildFile ("devices/platform/s/1"), true, "0\n"); // no UART fitted
    fs.Tty ("ttyACM9", fs.sys.getChildFile ("devices/usb1/9"), false); // no device node
    fs.Tty ("ttyS0", fs.sys.getChildFile ("devices/pnp0/00:00"), true, "4\n");

    const auto extra = fs.dev.getChildFile ("pty-link");
    extra.create();
    // The list is split at colons. Of its five entries only the first is added: the second does
    // not exist, the third is empty, the fourth is not absolute and the last is already listed
    // from sysfs.
    const auto ports = fs.List (extra.getFullPathName() + ":/tk7/missing::relative/path:" + fs.Node ("ttyS0"));
    ASSERT_EQ (ports.size(), 2u);
    EXPECT_EQ (ports[0].devicePath, fs.Node ("ttyS0"));
    // Extra paths come after the lines found in sysfs and have no USB data, hence the two n/a
    // below.
    EXPECT_EQ (ports[1].devicePath, extra.getFullPathName().toStdString());
    EXPECT_EQ (ports[1].description, "n/a");
    EXPECT_EQ (ports[1].hardwareId, "n/a");
}

TEST (SerialPortList, TheScannerReadsSysfsAgainOnlyWhenLinesOrNodesChange)
{
    FakeSystem fs;
    // Folder times set by hand, so that no two looks fall in one tick of the clock.
    auto setDevTime = [&] (long seconds) {
        // Sets both the access and the modification time of the `dev` folder. The ASSERT leaves
        // only this lambda, not the test.
        const timespec t[2] = { { seconds, 0 }, { seconds, 0 } };
        ASSERT_EQ (::utimensat (AT_FDCWD, fs.dev.getFullPathName().toRawUTF8(), t, 0), 0);
    };
    auto acm = fs.UsbDevice ("usb1/1-1", "1234", "0abc", "Acme", "TK7", "");
    fs.Tty ("ttyACM0", acm.getChildFile ("1-1:1.0"));
    fs.Tty ("tty1", {}, false);
    setDevTime (1000);
    // Lies beside `dev` and not in it, so creating it leaves the folder time alone and must not
    // cause another read of sysfs. It does not exist at the first look.
    const auto extra = fs.temp.dir.getChildFile ("link");

    // One scanner serves all the steps, as what it remembers from the look before is the thing
    // being tested.
    SerialPortScanner scanner (fs.sys, fs.dev);
    auto look = [&] (bool full) {
        std::vector<std::string> out;
        for (const auto& p : scanner.Scan (extra.getFullPathName(), full))
            out.push_back (p.devicePath + " " + p.description);
        return out;
    };
    const auto acm0 = fs.Node ("ttyACM0") + " Acme TK7";
    const auto acm1 = fs.Node ("ttyACM1");

    // `change` runs before the look. `reads` is the total of full reads since the scanner was
    // made, not the number for this step.
    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool full;
        std::vector<std::string> listed;
        int reads;
    };
    // The order matters: each step starts from the tree and the scanner state the one before it
    // left.
    const Step steps[] = {
        { "first look", [] {}, false, { acm0 }, 1 },
        { "nothing changed", [] {}, false, { acm0 }, 1 },
        { "an extra path appears: looked at every time", [&] { extra.create(); }, false,
          { acm0, extra.getFullPathName().toStdString() + " n/a" }, 1 },
        { "a new line", [&] {
              extra.deleteFile();
              fs.Tty ("ttyACM1", fs.UsbDevice ("usb1/1-2", "1234", "0abd", "Acme", "Box", "").getChildFile ("1-2:1.0"));
              // Has to follow the call to Tty, because creating the node gives the folder the
              // current time.
              setDevTime (2000);
          },
          false, { acm0, acm1 + " Acme Box" }, 2 },
        { "same names, another unit behind a node made again", [&] {
              // Changes only a file in the `sys` tree, so the names of the lines stay the same and
              // the new time of `dev` is the one sign that something happened.
              fs.sys.getChildFile ("devices/usb1/1-2/product").replaceWithText ("Box II\n");
              setDevTime (3000);
          },
          false, { acm0, acm1 + " Acme Box II" }, 3 },
        { "a full look reads whatever", [] {}, true, { acm0, acm1 + " Acme Box II" }, 4 },
    };
    for (const auto& step : steps)
    {
        step.change();
        EXPECT_EQ (look (step.full), step.listed) << step.what;
        EXPECT_EQ (scanner.GetFullScanCount(), step.reads) << step.what;
    }
}
