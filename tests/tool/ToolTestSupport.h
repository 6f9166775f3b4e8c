#pragma once
// What the tool's tests share: the tool skin from the embedded archive, a
// stand-in tool window of the design size registered in the host slot, and
// the seams of the modal loops reset after every test.
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "support/RecordingDialogs.h"
#include "tool/panels/TidewellHost.h"
#include "tool/panels/TidewellLookAndFeel.h"
#include "tool/panels/twMultiFirmwarePanel.h"
#include "tool/panels/twPanel.h"
#include "tool/panels/twSheet.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace tooltest
{
constexpr int kWindowWidth = 850;
constexpr int kWindowHeight = 538;
constexpr juce::uint32 kWindowGround = 0xFF1A1A1A;

inline std::unique_ptr<SkinManager>& ToolSkinHolder()
{
    static std::unique_ptr<SkinManager> skin;
    return skin;
}

/** The tool skin, loaded once from the program's own archive and released
    after the last test, while the framework still runs. */
inline SkinManager& ToolSkin()
{
    auto& skin = ToolSkinHolder();
    if (skin == nullptr)
    {
        skin = std::make_unique<SkinManager>();
        auto archive = ResourceArchive::OpenToolArchive();
        const auto error = archive != nullptr ? ResourceArchive::LoadSkin (skin.get(), *archive) : juce::String ("no archive");
        EXPECT_TRUE (error.isEmpty()) << error;
    }
    return *skin;
}

struct ToolSkinRelease : ::testing::Environment
{
    void TearDown() override { ToolSkinHolder().reset(); }
};
inline const bool toolSkinReleased = (::testing::AddGlobalTestEnvironment (new ToolSkinRelease), true);

/** The tool window as far as sheets and panels see it. */
struct StandInWindow : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (kWindowGround)); }
};

struct Fixture : ::testing::Test
{
    void SetUp() override
    {
        window.setSize (kWindowWidth, kWindowHeight);
        TidewellHost::Register (&window, &ToolSkin());
        look = std::make_unique<TidewellLookAndFeel> (&ToolSkin());
        look->LoadSkin();
        window.setLookAndFeel (look.get());
    }

    void TearDown() override
    {
        twSheet::SetPresenter (nullptr);
        twTextPanel::SetModalRunner (nullptr);
        twMultiFirmwarePanel::SetModifierSource (nullptr);
        ModalStateHook = nullptr;
        window.removeAllChildren();
        window.setLookAndFeel (nullptr);
        if (window.isOnDesktop())
            window.removeFromDesktop();
        TidewellHost::Unregister (&window);
    }

    /** Puts the window on screen, so the static boxes show sheets. */
    void ShowWindow()
    {
        window.addToDesktop (0);
        window.setVisible (true);
    }

    /** A panel at its place in the window, for a picture of the whole window. */
    void Place (juce::Component& panel)
    {
        window.addAndMakeVisible (panel);
    }

    StandInWindow window;
    std::unique_ptr<TidewellLookAndFeel> look;
    tk7test::RecordingDialogs dialogs;
};

/** A listener that counts what a panel reported. */
struct CountingListener : twPanel::Listener
{
    void panelOkay() override { ++okay; }
    void panelCancel() override { ++cancel; }
    void panelSendData (const juce::MemoryBlock& data) override { sent.push_back (data); }
    void panelCancelTransfer() override { ++cancelTransfer; }
    void panelSendMode() override {}
    void panelReceiveMode() override {}

    int okay = 0, cancel = 0, cancelTransfer = 0;
    std::vector<juce::MemoryBlock> sent;
};

/** Put on a component (which then owns it), it records every area of it that
    asks to be repainted, its own or a child's, instead of painting. */
struct RepaintRecorder : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        everything = true;
        return false;
    }
    bool invalidate (const juce::Rectangle<int>& r) override
    {
        area = area.getUnion (r);
        return false;
    }
    void releaseResources() override {}
    void Clear()
    {
        area = {};
        everything = false;
    }
    bool Nothing() const { return area.isEmpty() && ! everything; }

    juce::Rectangle<int> area;
    bool everything = false;
};

/** Records every sheet's text, line by line, and answers it with its first
    button as a player would; `onSheet` sees the sheet while it shows. */
struct SheetRecorder
{
    SheetRecorder()
    {
        twSheet::SetPresenter ([this] (twSheet& sheet) {
            juce::String all;
            for (const auto& line : sheet.GetLines())
                all << line.text << "\n";
            texts.push_back (all);
            if (onSheet)
                onSheet (sheet, all);
            return 1;
        });
    }
    ~SheetRecorder() { twSheet::SetPresenter (nullptr); }
    std::vector<juce::String> texts;
    std::function<void (twSheet&, const juce::String&)> onSheet;
};

/** The largest channel difference between an area of a picture and the same
    area drawn anew: its ground filled, then `draw` with the area's top-left
    corner at the origin. A text probe that draws the expected words in the
    expected font and colour fails on a wrong word, font or colour, where a
    look for "some ink" would pass. */
inline int DifferenceFromDrawn (const juce::Image& picture, juce::Rectangle<int> area, juce::Colour ground,
                                const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image expected (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics g (expected);
        g.fillAll (ground);
        draw (g);
    }
    const auto shown = picture.getClippedImage (area).createCopy();
    if (shown.getWidth() != expected.getWidth() || shown.getHeight() != expected.getHeight())
        return 255;
    int largest = 0;
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto a = shown.getPixelAt (x, y), b = expected.getPixelAt (x, y);
            largest = juce::jmax (largest, std::abs ((int) a.getRed() - (int) b.getRed()),
                                  std::abs ((int) a.getGreen() - (int) b.getGreen()),
                                  std::abs ((int) a.getBlue() - (int) b.getBlue()));
        }
    return largest;
}

inline juce::MouseEvent MouseAt (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods = {})
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), p,
                             juce::Time::getCurrentTime(), 1, false);
}
} // namespace tooltest
