// A chosen menu item as the framework's menu delivers it and as the tests'
// menu stand-in does: a command item is invoked through its command manager,
// as from a menu and posted (it runs after its id has come back); a plain
// item only comes back. What shows a menu performs only what IsRunByMenu
// leaves to it.
#include "skin/DialogService.h"
#include "support/FrameworkMenus.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
constexpr int plainId = 3, commandId = 7;

struct Invocation
{
    int id;
    juce::ApplicationCommandTarget::InvocationInfo::InvocationMethod method;
    bool operator== (const Invocation&) const = default;
};

struct CountingTarget : juce::ApplicationCommandTarget
{
    ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& ids) override { ids.add (commandId); }
    void getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo& info) override { info.setInfo ("Seven", "", "Test", 0); }
    bool perform (const InvocationInfo& info) override
    {
        runs.push_back ({ info.commandID, info.invocationMethod });
        return true;
    }
    std::vector<Invocation> runs;
};

struct Delivered
{
    int result = -1;
    std::vector<Invocation> runsWhenTheResultCame; // what had run when the caller got the id
    std::vector<Invocation> runsAfterwards;       // once the posted messages are delivered
    bool operator== (const Delivered&) const = default;
};

struct MenuFixture
{
    MenuFixture()
    {
        commands.registerAllCommandsForTarget (&target);
        commands.setFirstCommandTarget (&target);
        menu.addItem (plainId, "Plain");
        menu.addCommandItem (&commands, commandId);
    }
    ~MenuFixture() { commands.setFirstCommandTarget (nullptr); }

    /** The framework's own menu window, the item chosen with the keys. */
    Delivered ThroughTheFramework (int downPresses)
    {
        juce::Component parent;
        parent.setBounds (100, 100, 400, 300);
        parent.addToDesktop (0);
        parent.setVisible (true);
        const auto before = tk7test::ChildrenOf (parent);
        Delivered d;
        menu.showMenuAsync (juce::PopupMenu::Options().withParentComponent (&parent).withTargetScreenArea ({ 120, 120, 10, 10 }),
                            [&] (int result) {
                                d.result = result;
                                d.runsWhenTheResultCame = target.runs;
                            });
        auto* window = tk7test::WaitForMenuWindow (parent, before);
        EXPECT_NE (window, nullptr);
        if (window == nullptr)
            return d;
        for (int i = 0; i < downPresses; ++i)
            window->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        window->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] { return d.result != -1; }, 5000));
        EXPECT_TRUE (tk7test::DeliverPostedMessages());
        d.runsAfterwards = target.runs;
        target.runs.clear();
        return d;
    }

    /** The dialog service with the stand-in installed, answering `chosen`. */
    Delivered ThroughTheStandIn (int chosen)
    {
        tk7test::RecordingDialogs dialogs;
        dialogs.menuAnswers = { chosen };
        Delivered d;
        d.result = DialogService::Get().ShowMenu (menu, juce::PopupMenu::Options());
        d.runsWhenTheResultCame = target.runs;
        EXPECT_TRUE (tk7test::DeliverPostedMessages());
        d.runsAfterwards = target.runs;
        target.runs.clear();
        return d;
    }

    CountingTarget target;
    juce::ApplicationCommandManager commands;
    juce::PopupMenu menu;
};
} // namespace

TEST (MenuDelivery, TheStandInDeliversAChosenItemAsTheFrameworksMenuDoes)
{
    MenuFixture f;
    const Invocation fromMenu { commandId, juce::ApplicationCommandTarget::InvocationInfo::fromMenu };

    // The command item: invoked once through the manager, after its id came back.
    const auto framework = f.ThroughTheFramework (2);
    EXPECT_EQ (framework.result, commandId);
    EXPECT_TRUE (framework.runsWhenTheResultCame.empty());
    EXPECT_EQ (framework.runsAfterwards, std::vector<Invocation> { fromMenu });
    EXPECT_EQ (f.ThroughTheStandIn (commandId), framework);

    // The plain item: its id only.
    const auto plain = f.ThroughTheFramework (1);
    EXPECT_EQ (plain.result, plainId);
    EXPECT_TRUE (plain.runsAfterwards.empty());
    EXPECT_EQ (f.ThroughTheStandIn (plainId), plain);

    EXPECT_TRUE (IsRunByMenu (f.menu, commandId));
    EXPECT_FALSE (IsRunByMenu (f.menu, plainId));
    EXPECT_FALSE (IsRunByMenu (f.menu, 0)) << "dismissed";
    EXPECT_FALSE (IsRunByMenu (f.menu, 99)) << "no item has the id";
}

TEST (MenuDelivery, ACommandItemInASubmenuIsFoundAndRunByTheStandIn)
{
    MenuFixture f;
    juce::PopupMenu outer;
    outer.addSubMenu ("More", f.menu);
    ASSERT_NE (FindMenuItem (outer, commandId), nullptr);
    EXPECT_EQ (FindMenuItem (outer, commandId)->text, "Seven");
    EXPECT_TRUE (IsRunByMenu (outer, commandId));

    tk7test::RecordingDialogs dialogs;
    dialogs.menuAnswers = { commandId };
    EXPECT_EQ (DialogService::Get().ShowMenu (outer, juce::PopupMenu::Options()), commandId);
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    EXPECT_EQ (f.target.runs.size(), 1u);
}
