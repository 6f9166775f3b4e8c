#pragma once
// The tool's buttons and pictures made from Widget elements of its skin: the
// layered text button, the web-link button, the title bar's close button, the
// high-quality bitmap picture, and the drop-down chevron styling.
#include "widgets/RectTextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SkinManager;

/** The style values of a skinned tool button that have defaults. */
namespace twButtonDefaults
{
constexpr float kFontSize = 17.6f;
constexpr juce::uint32 kFontColour = 0xffbebebe;
constexpr juce::uint32 kFontColourOver = 0xffffffff;
constexpr juce::uint32 kFontColourDown = 0xff00ccff;
constexpr juce::uint32 kFontColourDownOver = 0xffffffff;
constexpr juce::uint32 kFaceDown = 0xff191919;
constexpr juce::uint32 kMiddle = 0xff000000;
constexpr juce::uint32 kMiddleDown = 0xff00ccff;
constexpr float kDisabledOpacity = 0.35f;
/** The component reaches this far beyond the face on every side. */
constexpr int kFaceInset = 3;
} // namespace twButtonDefaults

/** A new button from the element: face, halo, highlight and shade bands,
    outline and a shadowed label, coloured per state. Without a skin manager
    or an element it is built from the defaults (no text, zero size). */
std::unique_ptr<RectTextButton> twCreateSkinnedButton (const SkinManager* skin, const juce::XmlElement* element);

/** A web link drawn as a vector picture that changes colour under the mouse;
    its hit area reaches `hit margin` pixels above and below the picture. */
class twLinkButton : public juce::Button
{
public:
    explicit twLinkButton (const juce::String& name);
    ~twLinkButton() override;

    /** None without a skin manager or an element. */
    static std::unique_ptr<twLinkButton> CreateFromSkin (const SkinManager* skin, const juce::XmlElement* element);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    std::unique_ptr<juce::Drawable> m_normal, m_over;
    int m_hitMargin = 0;
};

/** The close button of the tool window's title bar: a picture at one of three
    opacities. */
class twTitleBarButton : public juce::Button
{
public:
    twTitleBarButton (const juce::String& toolTip, const juce::Drawable* drawable, float opacityNormal,
                      float opacityOver, float opacityDown);
    ~twTitleBarButton() override;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    std::unique_ptr<juce::Drawable> m_drawable;
    float m_opacityNormal = 1.0f, m_opacityOver = 1.0f, m_opacityDown = 1.0f;
};

/** A bitmap picture drawn with high-quality resampling. */
class twDrawableImage : public juce::DrawableImage
{
public:
    twDrawableImage() = default;

    /** A twDrawableImage for a ".png" image (any case), else a copy of the
        named vector group; none without an element, for a vector name without
        a skin manager, or for a name that is no drawable group. */
    static std::unique_ptr<juce::Drawable> CreateFromSkin (const SkinManager* skin, const juce::XmlElement* element);

    void paint (juce::Graphics& g) override;
};

/** What a tool drop-down's chevron needs: the two chevrons (normal; hover and
    pressed), their rectangle with x counted from the button's right edge, and
    the opacity of a disabled drop-down. */
struct twDropDownChevron
{
    const juce::Drawable* chevron = nullptr;
    const juce::Drawable* chevronOver = nullptr;
    juce::Rectangle<float> bounds;
    float disabledOpacity = twButtonDefaults::kDisabledOpacity;
};

/** Gives a drop-down button the chevron images and the disabled opacity;
    the label is not dimmed on its own. The window's StyleDropDown calls this. */
void twStyleDropDown (RectTextButton& button, const twDropDownChevron& style);

/** A copy of the drawable with every use of one colour replaced by another. */
std::unique_ptr<juce::Drawable> twRecolouredCopy (const juce::Drawable* drawable, juce::Colour from, juce::Colour to);
