/*
 * Shows product, device and version details in a rounded panel centred over a dimmed area.
 * SetAboutInfo copies the details, builds the text lines and the logo, has the layout computed and
 * then shows the overlay. The layout stores rectangles that paint only reads, so whatever changes
 * the lines, the logo size or the optional texts must be followed by UpdateLayout. Both steps take
 * their fonts from one pair of typefaces shared by the whole program. Closing the box by button,
 * key or a click outside the panel only hides it, and the next SetAboutInfo shows it again.
 */
#include "app/AboutBoxOverlay.h"

#include "skin/DesktopOpener.h"

#include <cmath>

namespace
{
// Either face may be null, as both are until SetAboutTypefaces runs; MakeAboutFont then falls back
// for that weight alone.
struct AboutFaces
{
    juce::Typeface::Ptr regular, bold;
};
AboutFaces& Faces()
{
    static AboutFaces faces;
    return faces;
}

// Colours are ARGB. Only the first two are translucent: the dimming at 0x8C (about 55 percent) and
// the shadow at 0x99 (60 percent).
constexpr juce::uint32 kDim = 0x8C000000, kShadow = 0x99000000, kPanelFill = 0xFF191919, kPanelBorder = 0xFF555555,
                       kTitle = 0xFFCCCCCC, kVersion = 0xFFF2F2F2, kSubtitle = 0xFFA0A0A0, kLinesFill = 0xFF1F1F1F,
                       kLinesBorder = 0xFF000000, kLabel = 0xFFB4B4B4, kValue = 0xFFF2F2F2, kCopyright = 0xFFA0A0A0,
                       kLink = 0xFF0099CC, kOkFill = 0xFF0D1B2E, kOkFillHot = 0xFF132640, kOkBorder = 0xFF24426A,
                       kOkBorderHot = 0xFF2E5584, kOkText = 0xFFDBE8F7;

/** Takes the smaller of the nominal height and what is left. */
int Take (int& remaining, int nominal)
{
    // With 10 left and 16 asked for, this returns 10 and leaves 0, so later calls get 0. The
    // caller must start with a remaining height that is not negative.
    const int h = juce::jmin (nominal, remaining);
    remaining -= h;
    return h;
}
} // namespace

// Painting picks up new faces the next time it runs, but the link's font is set once in the
// constructor, so call this before creating the overlay.
void SetAboutTypefaces (juce::Typeface::Ptr regular, juce::Typeface::Ptr bold)
{
    Faces() = { regular, bold };
}

// The 12.0f in the fallback is only a starting height; withPointHeight replaces it for either kind
// of font.
juce::Font MakeAboutFont (bool bold, float points)
{
    auto face = bold ? Faces().bold : Faces().regular;
    juce::Font font = face != nullptr ? juce::Font (face) : juce::Font (juce::Font::getDefaultSansSerifFontName(), 12.0f,
                                                                     bold ? juce::Font::bold : juce::Font::plain);
    return font.withPointHeight (points);
}

// Clears the mask bits from the first number before printing it, while the beta test reads the
// unmasked value. With mask 0x40, first 0x41 and second 5 give "1.05 beta". If both numbers are
// zero after masking the result is "--", even when the beta bit is set.
juce::String FormatAboutVersion (int first, int second, int mask)
{
    const int v = first & ~mask;
    if (v == 0 && second == 0)
        return "--";
    auto text = juce::String::formatted ("%d.%02d", v, second);
    if ((first & 0x40) != 0)
        text << " beta";
    return text;
}

AboutBoxOverlay::AboutBoxOverlay (int width, int height)
{
    m_scaleFactor = 1.0;
    m_designBounds = { 0, 0, width, height };
    // This can call resized before the buttons exist, which is why UpdateLayout checks both
    // pointers.
    setBounds (m_designBounds);
    setInterceptsMouseClicks (true, true);
    setWantsKeyboardFocus (true);

    m_okButton = std::make_unique<OkButton>();
    m_okButton->setButtonText ("OK");
    // Neither button takes keyboard focus, so Return, Escape and Space reach the overlay's own
    // keyPressed.
    m_okButton->setWantsKeyboardFocus (false);
    m_okButton->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    m_okButton->onClick = [this] { setVisible (false); };
    addAndMakeVisible (*m_okButton);

    // The framework's hyperlink is given no address of its own, so that a
    // click reaches the desktop opener rather than the framework's launcher.
    m_link = std::make_unique<juce::HyperlinkButton>();
    m_link->setFont (MakeAboutFont (false, 14), false, juce::Justification::centred);
    m_link->setColour (juce::HyperlinkButton::textColourId, juce::Colour (kLink));
    m_link->setWantsKeyboardFocus (false);
    m_link->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    m_link->onClick = [this] { OpenLink(); };
    // Added hidden; SetAboutInfo makes it visible only when there is link text.
    addChildComponent (*m_link);
}

AboutBoxOverlay::~AboutBoxOverlay() = default;

void AboutBoxOverlay::OpenLink()
{
    DesktopOpener::OpenUrl (m_info.updateLinkUrl);
}

// The bounds stay in design units and the transform alone does the scaling, so the layout never
// has to know the scale factor. Passing false changes nothing.
void AboutBoxOverlay::ApplyScale (bool setTransform)
{
    if (! setTransform)
        return;
    setBounds (m_designBounds);
    juce::Component::setTransform (juce::AffineTransform::scale ((float) m_scaleFactor));
}

void AboutBoxOverlay::SetAboutInfo (const ABOUT_INFO& info)
{
    m_info = info;
    m_lines.clear();
    const juce::String none ("--");
    const auto& d = info.deviceInfo;

    m_lines.add ({ "Device", info.hasDevice && info.deviceName.isNotEmpty() ? info.deviceName : juce::String ("None") });
    auto addLine = [&] (const juce::String& label, const juce::String& value) {
        // With a device present, a line whose value is unknown is left out. Without one the line
        // stays and shows "--" beneath a Device line reading "None".
        if (! (info.hasDevice && value == none))
            m_lines.add ({ label, value });
    };
    juce::String firmware = none;
    if (info.hasDevice)
        firmware = info.firmwareText.isNotEmpty() ? info.firmwareText
                                                  : FormatAboutVersion ((int) d.firmwareMajor, (int) d.firmwareMinor, 0x40);
    addLine ("Firmware", firmware);
    // The identity's further values carry the USB firmware (major, minor) and the FPGA version.
    if (info.showUsbFirmware)
        addLine ("USB Firmware", info.hasDevice ? FormatAboutVersion ((int) d.furtherValues[0], (int) d.furtherValues[1], 0x60)
                                                : none);
    // An FPGA value of 0 counts as unknown.
    if (info.showFpga)
        addLine ("FPGA", info.hasDevice && d.furtherValues[2] != 0 ? juce::String ((int) d.furtherValues[2]) : none);

    if (info.invertLogo && info.logoImage.isValid())
    {
        m_logo = info.logoImage.convertedToFormat (juce::Image::ARGB);
        // Images share their pixels when copied, and the conversion may hand back the same image
        // if it is already ARGB. Without this copy the inversion would also change the caller's
        // logo.
        m_logo = m_logo.createCopy();
        const juce::Image::BitmapData bits (m_logo, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < m_logo.getHeight(); ++y)
            for (int x = 0; x < m_logo.getWidth(); ++x)
            {
                const auto c = bits.getPixelColour (x, y);
                bits.setPixelColour (x, y, juce::Colour ((juce::uint8) (255 - c.getRed()), (juce::uint8) (255 - c.getGreen()),
                                                         (juce::uint8) (255 - c.getBlue()), c.getAlpha()));
            }
    }
    else
    {
        m_logo = info.logoImage;
    }

    // A missing logo or a scale that is not positive leaves both sizes at 0, which makes the
    // layout drop the logo row and its gap.
    m_logoWidth = m_logoHeight = 0;
    if (m_logo.isValid() && info.logoScale > 0.0f)
    {
        m_logoWidth = (int) std::nearbyint ((float) m_logo.getWidth() * info.logoScale);
        m_logoHeight = (int) std::nearbyint ((float) m_logo.getHeight() * info.logoScale);
    }

    m_link->setButtonText (info.updateLinkText);
    m_link->setVisible (info.updateLinkText.isNotEmpty());

    // Must come after the lines, logo size and link text are set, since the layout reads them all.
    UpdateLayout();
    setVisible (true);
    toFront (false);
    // Focus can only be taken by a component that is actually on screen.
    if (isShowing())
        grabKeyboardFocus();
    repaint();
}

void AboutBoxOverlay::resized()
{
    UpdateLayout();
}

// Computes the panel height first, then hands out rows from top to bottom against a budget. With
// two lines, a subtitle and neither logo nor link, content is 128 + 52 + 66 = 246, the budget 250
// and the panel 298: 24 above, 250 of rows and 24 below. A new row or gap must also be added to
// header or content, or Take squeezes the last rows, the OK button first.
void AboutBoxOverlay::UpdateLayout()
{
    if (m_okButton == nullptr || m_link == nullptr)
        return;
    const int W = m_designBounds.getWidth(), H = m_designBounds.getHeight();
    const int n = m_lines.size();
    const bool logo = m_logoWidth > 0 && m_logoHeight > 0;
    const bool link = m_info.updateLinkText.isNotEmpty();
    const bool subtitle = m_info.subtitleText.isNotEmpty();

    const int header = (logo ? m_logoHeight + 124 : 108) + (subtitle ? 20 : 0);
    const int content = header + 26 * n + (link ? 92 : 66);
    const int panelHeight = content + 52;
    m_panelRect = { (W - 480) / 2, (H - panelHeight) / 2, 480, panelHeight };
    // The 424 is the 480-pixel panel less a 28-pixel margin on either side.
    const int left = m_panelRect.getX() + 28, width = 424;
    int y = m_panelRect.getY() + 24;
    int remaining = juce::jmax (0, content + 4);
    // Each call advances y and uses up the budget, so the order of the calls below is the order on
    // screen.
    auto row = [&] (int nominal) {
        const int h = Take (remaining, nominal);
        juce::Rectangle<int> r (left, y, width, h);
        y += h;
        return r;
    };
    auto gap = [&] (int nominal) { y += Take (remaining, nominal); };

    m_titleRect = row (20);
    gap (16);
    m_logoRect = {};
    if (logo)
    {
        const auto r = row (m_logoHeight);
        m_logoRect = { left + (width - m_logoWidth) / 2, r.getY() + (r.getHeight() - m_logoHeight) / 2, m_logoWidth,
                       m_logoHeight };
        gap (16);
    }
    m_versionRect = row (24);
    m_subtitleRect = subtitle ? row (20) : juce::Rectangle<int>();
    gap (16);
    // 26 pixels for each line plus 8 of padding above and below, which paint takes off again.
    m_linesRect = row (26 * n + 16);
    gap (16);
    m_copyrightRect = row (18);
    if (link)
    {
        gap (6);
        const auto r = row (20);
        // The text is capped at 416 so that the button, 8 wider, fits the 424 column. A 200-pixel
        // text gives a 208-pixel button with 108 free on both sides.
        const int textWidth = juce::jmin (416, (int) std::ceil (MakeAboutFont (false, 14).getStringWidthFloat (m_info.updateLinkText)));
        m_link->setBounds (left + (416 - textWidth) / 2, r.getY() - (20 - r.getHeight()) / 2, textWidth + 8, 20);
    }
    gap (16);
    const auto ok = row (36);
    // 352 + 100 leaves the same 28-pixel margin at the right as the rows have.
    m_okButton->setBounds (m_panelRect.getX() + 352, ok.getY(), 100, ok.getHeight());
}

void AboutBoxOverlay::mouseDown (const juce::MouseEvent& event)
{
    const auto p = event.getEventRelativeTo (this).getPosition();
    // The right and bottom edges count as outside, matching how a rectangle's extent is measured.
    if (p.x < m_panelRect.getX() || p.y < m_panelRect.getY() || p.x >= m_panelRect.getRight()
        || p.y >= m_panelRect.getBottom())
        setVisible (false);
}

bool AboutBoxOverlay::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::returnKey || code == juce::KeyPress::escapeKey || code == juce::KeyPress::spaceKey)
    {
        setVisible (false);
        return true;
    }
    // Other keys are reported as unhandled, so they can go on to the parent components.
    return false;
}

void AboutBoxOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (kDim));
    juce::Path panel;
    panel.addRoundedRectangle (m_panelRect.toFloat(), 12.0f);
    // Drawn before the panel fill, which then covers the part of the shadow under it.
    juce::DropShadow (juce::Colour (kShadow), 40, { 0, 12 }).drawForPath (g, panel);
    g.setColour (juce::Colour (kPanelFill));
    g.fillPath (panel);
    g.setColour (juce::Colour (kPanelBorder));
    // The half-pixel inset centres the one-pixel stroke on whole pixels, so it stays sharp and
    // inside the panel.
    g.drawRoundedRectangle (m_panelRect.toFloat().reduced (0.5f), 12.0f, 1.0f);

    auto title = MakeAboutFont (true, 16);
    // Extra kerning is a proportion of the font height, so dividing by the height gives a fixed
    // spacing of 1.2 units.
    title.setExtraKerningFactor (1.2f / title.getHeight());
    g.setFont (title);
    g.setColour (juce::Colour (kTitle));
    g.drawText ("ABOUT " + m_info.productName.toUpperCase(), m_titleRect, juce::Justification::centredLeft, true);

    if (! m_logoRect.isEmpty() && m_logo.isValid())
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (m_logo, m_logoRect.toFloat(), juce::RectanglePlacement::centred);
    }

    g.setFont (MakeAboutFont (true, 18));
    g.setColour (juce::Colour (kVersion));
    g.drawText (m_info.versionText, m_versionRect, juce::Justification::centred, true);

    if (m_info.subtitleText.isNotEmpty())
    {
        g.setFont (MakeAboutFont (false, 15));
        g.setColour (juce::Colour (kSubtitle));
        g.drawText (m_info.subtitleText, m_subtitleRect, juce::Justification::centred, true);
    }

    g.setColour (juce::Colour (kLinesFill));
    g.fillRoundedRectangle (m_linesRect.toFloat(), 8.0f);
    g.setColour (juce::Colour (kLinesBorder));
    g.drawRoundedRectangle (m_linesRect.toFloat().reduced (0.5f), 8.0f, 1.0f);

    const auto labelFont = MakeAboutFont (false, 15);
    const auto valueFont = MakeAboutFont (true, 15);
    // The widest label, colon included, sets the column for every row so that the values line up.
    // Rounding up keeps that label from being cut short.
    int labelWidth = 0;
    for (auto& line : m_lines)
        labelWidth = juce::jmax (labelWidth, (int) std::ceil (labelFont.getStringWidthFloat (line.first + ":")));
    auto inner = m_linesRect.reduced (20, 8);
    for (auto& line : m_lines)
    {
        // The minimums keep a slice from exceeding what is left of the box or the row.
        auto rowRect = inner.removeFromTop (juce::jmin (26, inner.getHeight()));
        g.setFont (labelFont);
        g.setColour (juce::Colour (kLabel));
        auto labelRect = rowRect.removeFromLeft (juce::jmin (rowRect.getWidth(), labelWidth));
        g.drawText (line.first + ":", labelRect, juce::Justification::centredLeft, true);
        rowRect.removeFromLeft (juce::jmin (16, rowRect.getWidth()));
        g.setFont (valueFont);
        g.setColour (juce::Colour (kValue));
        g.drawText (line.second, rowRect, juce::Justification::centredLeft, true);
    }

    g.setFont (MakeAboutFont (false, 13));
    g.setColour (juce::Colour (kCopyright));
    g.drawText (m_info.copyrightText, m_copyrightRect, juce::Justification::centred, true);
}

void AboutBoxOverlay::OkButton::paintButton (juce::Graphics& g, bool over, bool down)
{
    // Hovering and pressing look the same.
    const bool hot = over || down;
    const auto r = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (juce::Colour (hot ? kOkFillHot : kOkFill));
    g.fillRoundedRectangle (r, 7.0f);
    g.setColour (juce::Colour (hot ? kOkBorderHot : kOkBorder));
    g.drawRoundedRectangle (r, 7.0f, 1.0f);
    g.setColour (juce::Colour (kOkText));
    g.setFont (MakeAboutFont (false, 15));
    g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred, false);
}
