/*
 * Runs small SVG documents through IsDrawableSvg, which decides whether a picture may be handed to
 * juce::Drawable and also edits the element tree it is given. Looping links and numbers that grow
 * too large refuse the whole picture; unfinished line commands and embedded images that don't
 * decode are only removed. The svg helper parses each body into a tree, and the tests then inspect
 * that same tree or draw from it, so the check has to run before createFromSVG.
 */
#include "skin/SvgCheck.h"

#include "skin/XmlReader.h"
#include "SkinFixtures.h"

#include <gtest/gtest.h>

namespace
{
// Wraps the body in a 10 by 10 root that declares the namespaces for SVG and for xlink:href. The
// caller owns the tree and can see the changes the check makes to it.
std::unique_ptr<juce::XmlElement> svg (const juce::String& body)
{
    auto result = XmlReader::Read ("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                                   "width=\"10\" height=\"10\">" + body + "</svg>");
    // A typing error in a test's markup shows up here, not as a refusal by the check.
    EXPECT_TRUE (result.ok()) << result.error;
    return std::move (result.root);
}

// The link says PNG whatever the bytes are, so a damaged picture can be embedded under a proper
// label.
juce::String dataLink (const juce::MemoryBlock& picture)
{
    return "data:image/png;base64," + juce::Base64::toBase64 (picture.getData(), picture.getSize());
}
} // namespace

TEST (SvgCheck, LinksThatLoopRefuseThePicture)
{
    // A loop can be one element naming itself, two naming each other, a child that leads back to
    // its own ancestor, or a mix of kinds: the third runs from a through a use to b and back
    // through a fill. The last has blanks and quotes inside url(), which must not hide the link.
    const char* looped[] = {
        "<use id=\"a\" xlink:href=\"#a\"/>",
        "<use id=\"a\" xlink:href=\"#b\"/><use id=\"b\" xlink:href=\"#a\"/>",
        "<g id=\"a\"><use xlink:href=\"#b\"/></g><g id=\"b\"><rect width=\"1\" height=\"1\" fill=\"url(#a)\"/></g>",
        "<clipPath id=\"c\"><rect width=\"1\" height=\"1\" clip-path=\"url( '#c' )\"/></clipPath><rect clip-path=\"url(#c)\"/>",
    };
    // The temporary tree lives until the end of the whole expression, so dereferencing it here is
    // enough.
    for (auto* body : looped)
        EXPECT_FALSE (IsDrawableSvg (*svg (body))) << body;

    // Using one target twice is no loop, nor is a chain that ends, as from g2 to g1. A link to an
    // id that doesn't exist leads nowhere and is accepted.
    const char* fine[] = {
        "<defs><path id=\"p\" d=\"M0 0 L5 5\"/></defs><use xlink:href=\"#p\"/><use xlink:href=\"#p\"/>",
        "<linearGradient id=\"g1\"><stop offset=\"0\"/></linearGradient><linearGradient id=\"g2\" xlink:href=\"#g1\"/>"
        "<rect width=\"4\" height=\"4\" fill=\"url(#g2)\"/>",
        "<use xlink:href=\"#missing\"/>",
        "<g id=\"ff0000\"><rect width=\"2\" height=\"2\" fill=\"#ff0000\"/></g>",   // a colour is no link
    };
    for (auto* body : fine)
    {
        auto picture = svg (body);
        EXPECT_TRUE (IsDrawableSvg (*picture)) << body;
        // Being accepted isn't enough; the framework must also build a drawable from the same
        // tree.
        EXPECT_NE (juce::Drawable::createFromSVG (*picture), nullptr) << body;
    }
}

TEST (SvgCheck, NumbersThatCouldReachTheIntegerRangeRefuseThePicture)
{
    // Single numbers can be modest while their product isn't: three nested scales of 100 give
    // 1000000, and so do two of 1000 joined through a use. A tiny viewBox height makes a huge
    // scale, and a skew close to 90 degrees has a tangent in the millions. Numbers inside a style
    // sheet count as well.
    const char* huge[] = {
        "<svg viewBox=\"0 0 66 1e-30\"><rect width=\"5\" height=\"5\"/></svg>",
        "<rect width=\"1e12\" height=\"5\"/>",
        "<path d=\"M0 0 l 1e11 0\"/>",
        "<g transform=\"scale(1e9)\"><rect width=\"5\" height=\"5\"/></g>",
        "<g transform=\"scale(100)\"><g transform=\"scale(100)\"><g transform=\"scale(100)\"><rect width=\"5\"/></g></g></g>",
        "<g transform=\"skewX(89.99999)\"><rect width=\"50\" height=\"50\"/></g>",
        "<g transform=\"translate(1e9 0)\"><rect width=\"5\" height=\"5\"/></g>",
        "<style>rect { stroke-width: 1e12 }</style><rect width=\"5\" height=\"5\"/>",
        "<text x=\"0\" y=\"10\" font-size=\"90000\">a text of many characters, much longer than a picture holds</text>",
        "<defs><g id=\"a\" transform=\"scale(1000)\"><rect width=\"9\" height=\"9\"/></g>"
        "<g id=\"b\" transform=\"scale(1000)\"><use xlink:href=\"#a\"/></g></defs><use xlink:href=\"#b\"/>",
    };
    for (auto* body : huge)
        EXPECT_FALSE (IsDrawableSvg (*svg (body))) << body;

    // The same constructions with everyday values: two scales of 4 on a width of 9 give 144. The
    // 1e9 inside a class name is not a number to draw with.
    const char* ordinary[] = {
        "<svg viewBox=\"0 0 66 49\" width=\"66mm\" height=\"49mm\"><rect x=\"24\" width=\"18\" height=\"1.5\" fill=\"#7fb1e5\"/></svg>",
        "<g transform=\"translate(10,20) rotate(45 5 5) scale(2)\"><circle cx=\"5\" cy=\"5\" r=\"4\" style=\"fill:#1e5e5e;stroke-width:2\"/></g>",
        "<text x=\"2\" y=\"8\" font-size=\"8\">Amp</text>",
        "<path class=\"icon1e9\" d=\"M24.19 34.52L24.19 39.48Q26.23 39.48 26.91 38.85Z\"/>",
        "<defs><g id=\"a\" transform=\"scale(4)\"><rect width=\"9\" height=\"9\"/></g>"
        "<g id=\"b\" transform=\"scale(4)\"><use xlink:href=\"#a\"/></g></defs><use xlink:href=\"#b\"/>",
    };
    for (auto* body : ordinary)
        EXPECT_TRUE (IsDrawableSvg (*svg (body))) << body;
}

TEST (SvgCheck, ALineCommandWithoutItsNumberAtTheEndOfPathDataIsDropped)
{
    // H and V each need a number. At the end of the data one without it goes, along with blanks
    // and commas, and in "H V" both go. "H 2" is complete and Z takes no number, so those two stay
    // unchanged.
    const std::pair<const char*, const char*> cases[] = {
        { "M0 0 L5 5H", "M0 0 L5 5" },
        { "M0 0 L5 5 v , ", "M0 0 L5 5" },
        { "M0 0 L5 5 H V", "M0 0 L5 5" },
        { "M0 0 L5 5 H 2", "M0 0 L5 5 H 2" },
        { "M0 0 L5 5 Z", "M0 0 L5 5 Z" },
    };
    for (auto& [d, kept] : cases)
    {
        auto picture = svg (juce::String ("<path d=\"") + d + "\" fill=\"#ff0000\"/>");
        ASSERT_TRUE (IsDrawableSvg (*picture)) << d;
        // The check rewrites the attribute in the tree, so the shortened path is what the
        // framework reads afterwards.
        EXPECT_EQ (picture->getChildByName ("path")->getStringAttribute ("d"), kept);
        EXPECT_NE (juce::Drawable::createFromSVG (*picture), nullptr);
    }
}

TEST (SvgCheck, OnlyEmbeddedPicturesThatDecodeStay)
{
    auto png = skintest::pngOf (juce::Colours::red, 4, 4);
    auto damaged = png;
    damaged.setSize (png.getSize() / 2);   // cut off

    // Four images, of which one must stay: a link to a file, a picture cut in half, a whole one
    // and data that is no picture. Two are nested in a group, so removal has to work below the top
    // level too.
    auto picture = svg ("<image id=\"file\" xlink:href=\"/etc/hostname\" width=\"4\" height=\"4\"/>"
                        "<g><image id=\"cut\" xlink:href=\"" + dataLink (damaged) + "\"/>"
                        "<image id=\"good\" x=\"1\" xlink:href=\"" + dataLink (png) + "\"/></g>"
                        "<image id=\"text\" xlink:href=\"data:image/png;base64,bm90IGEgcGljdHVyZQ==\"/>");
    ASSERT_TRUE (IsDrawableSvg (*picture));

    juce::StringArray left;
    // A std::function held by name, because the lambda calls itself to walk the children.
    std::function<void (const juce::XmlElement&)> collect = [&] (const juce::XmlElement& e)
    {
        if (e.hasTagName ("image"))
            left.add (e.getStringAttribute ("id"));
        for (auto* child : e.getChildIterator())
            collect (*child);
    };
    collect (*picture);
    EXPECT_EQ (left.joinIntoString (","), "good");

    // What stays is the picture written afresh, and it draws.
    auto* good = picture->getChildByName ("g")->getChildByName ("image");
    EXPECT_TRUE (good->getStringAttribute ("xlink:href").startsWith ("data:image/png;base64,"));
    auto drawable = juce::Drawable::createFromSVG (*picture);
    ASSERT_NE (drawable, nullptr);
    juce::Image canvas (juce::Image::ARGB, 10, 10, true);
    {
        // The inner scope ends the Graphics object, and with it the drawing, before the pixel is
        // read.
        juce::Graphics g (canvas);
        drawable->draw (g, 1.0f);
    }
    // The picture is 4 by 4 and starts at x = 1, so it covers x from 1 to 4 and y from 0 to 3, and
    // this pixel lies inside it.
    EXPECT_EQ (canvas.getPixelAt (2, 2), juce::Colours::red);
}
