// Tidewell's choosers under a window manager, as a player meets them: the real
// TK7-Raze program opened with --tool on an X server of its own with openbox
// running, driven by synthetic mouse and keys from outside the process. What
// is checked is what the player sees on screenshots and the window manager's
// own stacking order (the root window's _NET_CLIENT_LIST_STACKING): a chooser
// that sinks behind the tool or the editor, and so looks closed, fails.
#include "PlayerDriver.h"

#include "support/Screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace tk7player;

namespace
{
class ToolChooser : public ::testing::Test, protected PlayerSession
{
protected:
    /** The managed windows from the bottom of the stacking order to its top. */
    std::vector<unsigned long> Stacking() const
    {
        const auto text = RunCommand ({ "/usr/bin/xprop", "-root", "_NET_CLIENT_LIST_STACKING" }, XEnv());
        std::vector<unsigned long> out;
        const auto hash = text.find ('#');
        if (hash == std::string::npos)
            return out;
        std::istringstream ids (text.substr (hash + 1));
        for (std::string id; ids >> id;)
            out.push_back (std::stoul (id.substr (0, id.find (',')), nullptr, 16));
        return out;
    }

    /** True when the window `top` is the highest of the stacking order. */
    bool OnTop (const std::string& top) const
    {
        const auto order = Stacking();
        return ! order.empty() && order.back() == std::stoul (top);
    }
};
} // namespace

TEST_F (ToolChooser, ReceiveFolderChooserStaysInFrontOfTheToolUntilItCloses)
{
    ASSERT_TRUE (juce::File ("/usr/bin/xprop").existsAsFile()) << "scripts/deps.sh installs x11-utils";
    ASSERT_TRUE (StartDesktop (true));
    ASSERT_TRUE (WriteSettings());
    ASSERT_TRUE (StartSimulatedRun ({ "--tool" }));
    const auto tool = WaitForWindow ("Tidewell", 90000);
    ASSERT_FALSE (tool.empty()) << "no Tidewell window";
    const auto box = Geometry (tool);
    // Connected: the unit's line shows, and Browse is enabled.
    const auto connected = juce::Rectangle<int> (579, 147, 230, 20) + box.getPosition();
    ASSERT_TRUE (SeeUntil ("tool-chooser-connect-wm", [&] (const juce::Image& image) { return tk7test::HasInk (image, connected); }, 30000))
        << "never connected";

    // Receive mode, then its Browse: the folder chooser, 600 x 500, shows
    // centred over the tool, its file list white.
    const auto target = temp.dir.getChildFile ("Backups");
    ASSERT_TRUE (target.createDirectory());
    ClickAt (box.getX() + 481, box.getY() + 113);
    ClickAt (box.getX() + 331, box.getY() + 357);
    const auto chooser = juce::Rectangle<int> (600, 500).withCentre (box.getCentre());
    const auto list = juce::Rectangle<int> (20, 90, 560, 300) + chooser.getPosition();
    const auto shown = [&] (const juce::Image& image) { return tk7test::ShareNear (image, list, juce::Colours::white, 8) > 0.9f; };
    ASSERT_TRUE (SeeUntil ("tool-chooser-open-wm", shown)) << "no folder chooser";

    // The folder's path typed into the chooser's name field, Enter, and a
    // click on the tool beside the chooser, as a player does who takes the
    // chooser for closed: the chooser still shows and the tool stays the
    // front window.
    ClickAt (chooser.getX() + 320, chooser.getY() + 436);
    Key ("ctrl+a");
    Type (target.getFullPathName().toStdString());
    Key ("Return");
    ClickAt (box.getX() + 60, box.getY() + 300);
    ASSERT_TRUE (WaitFor ([&] { return OnTop (tool); }, 20000)) << "the tool went behind another window";
    ASSERT_TRUE (SeeUntil ("tool-chooser-after-enter-wm", shown)) << "the chooser went out of sight";

    // Open takes the folder the chooser moved into; the chooser goes.
    ClickAt (chooser.getX() + 543, chooser.getY() + 473);
    ASSERT_TRUE (SeeUntil ("tool-chooser-closed-wm", [&] (const juce::Image& image) { return ! shown (image); }))
        << "the chooser stayed";
    // The tool keeps it in its settings, written a moment later.
    const auto settings = home.getChildFile (".config/Kelvane Audio/Tidewell/Tidewell.settings");
    ASSERT_TRUE (WaitFor ([&] { return settings.loadFileAsString().contains (target.getFullPathName()); }, 20000))
        << "the receive folder was not kept";

    ASSERT_TRUE (RequestClose (display, std::stoul (tool)));
    ASSERT_TRUE (WaitFor ([&] { return Windows ("Tidewell").empty(); }, 20000)) << "the tool stayed";
    ASSERT_TRUE (Quit());
}
