#pragma once
// What the widget tests share: a small skin with pictures, drawables and a
// typeface, synthesised mouse events, and a listener that records the reason
// codes a bound widget reports.
#include "model/ORNEffectParam.h"
#include "skin/SkinFixtures.h"
#include "skin/SkinManager.h"

#include <utility>
#include <vector>

namespace widgettest
{
/** A skin manager holding pictures of known sizes, two drawables and one typeface. */
struct TestSkin
{
    TestSkin()
    {
        archive.add ("w/face.stf", skintest::stfFrom ("DejaVuSans.ttf"))
            .add ("w/a24.png", skintest::pngOf (juce::Colours::red, 24, 24))
            .add ("w/b30x16.png", skintest::pngOf (juce::Colours::green, 30, 16))
            .add ("w/red.svg", skintest::svgBlock())
            .add ("w/blue.svg", skintest::svgBlock ("<rect x=\"0\" y=\"0\" width=\"10\" height=\"5\" fill=\"#0000ff\"/>"));
        skin.LoadArchive (archive.zip());
    }

    skintest::Archive archive;
    SkinManager skin;
};

/** A serialised typeface whose every printable character is a solid block. */
inline juce::MemoryBlock BlockFaceStf()
{
    juce::CustomTypeface face;
    face.setCharacteristics ("Blocks", "Regular", 0.8f, L' ');
    for (juce::juce_wchar c = '!'; c <= '~'; ++c)
    {
        juce::Path block;
        block.addRectangle (0.0f, -0.8f, 0.9f, 1.0f);
        face.addGlyph (c, block, 1.0f);
    }
    juce::MemoryOutputStream out;
    face.writeToStream (out);
    return out.getMemoryBlock();
}

/** A skin whose missing-font typeface draws blocks, beside one typeface of
    letters: text drawn in the fallback is told from text in any real face. */
struct BlockFallbackSkin
{
    BlockFallbackSkin()
    {
        archive.add (SkinManager::missingFontName, BlockFaceStf()).add ("w/face.stf", skintest::stfFrom ("DejaVuSans.ttf"));
        skin.LoadArchive (archive.zip());
    }

    skintest::Archive archive;
    SkinManager skin;
};

/** The share of bright pixels in the box around all bright pixels: near 1 for
    text in the block face, far lower for letters. 0 without any. */
inline double BrightFill (const juce::Image& image)
{
    juce::Rectangle<int> box;
    int bright = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.5f)
            {
                ++bright;
                box = bright == 1 ? juce::Rectangle<int> (x, y, 1, 1) : box.getUnion ({ x, y, 1, 1 });
            }
    return bright == 0 ? 0.0 : (double) bright / (double) (box.getWidth() * box.getHeight());
}

inline std::unique_ptr<juce::XmlElement> Widget (const juce::String& attributes, const juce::String& children = {})
{
    return juce::parseXML ("<Widget name=\"w\" " + attributes + ">" + children + "</Widget>");
}

/** A mouse event on the component at the position (local coordinates). */
inline juce::MouseEvent Mouse (juce::Component& c, juce::Point<float> position,
                               juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1,
                               juce::Component* originator = nullptr, juce::Time time = juce::Time::getCurrentTime(),
                               juce::Point<float> downPosition = {}, bool dragged = false)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, originator != nullptr ? originator : &c, time, downPosition, time, clicks, dragged);
}

inline juce::MouseEvent RightMouse (juce::Component& c, juce::Point<float> position = { 2, 2 })
{
    return Mouse (c, position, juce::ModifierKeys::rightButtonModifier);
}

/** Records (reason, detail) of every change message a binding sends. Posted
    messages merge, so Flush delivers what is pending before the next action. */
struct Recorder : juce::ChangeListener
{
    explicit Recorder (ORNEffectParam& b) : binding (b) { binding.addChangeListener (this); }
    ~Recorder() override { binding.removeChangeListener (this); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        codes.emplace_back (binding.GetNotifyReason(), binding.GetNotifyDetail());
    }

    void Flush() { binding.dispatchPendingMessages(); }

    std::vector<int> Reasons()
    {
        Flush();
        std::vector<int> reasons;
        for (auto& c : codes)
            reasons.push_back (c.first);
        return reasons;
    }

    ORNEffectParam& binding;
    std::vector<std::pair<int, int>> codes;
};

/** Runs the message loop for a while (timers, asynchronous clicks). */
inline void Pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

/** Paints a component into an image of its size (transparent background). */
inline juce::Image Render (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}
} // namespace widgettest
