/*
 * Reads its layout, colours and font sizes once, in the constructor, from a skin section and then
 * paints from the stored values. Without a skin or that section the member defaults stay and the
 * bounds are empty. Clicks and the space bar both end in InvokeCommand, which needs the command
 * manager set from outside.
 */
#include "app/PausedCommContent.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

namespace
{
juce::Colour HexColour (const juce::XmlElement& e, const char* name, juce::Colour fallback)
{
    if (! e.hasAttribute (name))
        return fallback;
    // The digits are read as alpha, red, green, blue: ff808080 is opaque grey, while 808080 has
    // alpha 0 and does not show.
    return juce::Colour ((juce::uint32) e.getStringAttribute (name).getHexValue64());
}

/** Half of a difference, halves going to the even neighbour. */
int CentreOffset (int outer, int inner)
{
    // An outer 105 and inner 100 give 2.5 and so 2; 107 and 100 give 3.5 and so 4.
    return juce::roundToInt (std::nearbyint (outer / 2.0 - inner / 2.0));
}
} // namespace

PausedCommContent::PausedCommContent (SkinManager* skin, const juce::String& largeText, const juce::String& smallText)
    : m_largeText (largeText), m_smallText (smallText)
{
    setWantsKeyboardFocus (false);
    auto* section = skin != nullptr ? skin->FindSection ("PauseCommunicationMode") : nullptr;
    if (section != nullptr)
    {
        m_backgroundBounds = ParseRectangle (section->getStringAttribute ("backgroudBounds"));
        m_dialogBounds = ParseRectangle (section->getStringAttribute ("dlgBounds"));
        // A position of 0, 0 counts as not given and centres the box in the cover; a box with one
        // zero coordinate stays put.
        if (m_dialogBounds.getX() == 0 && m_dialogBounds.getY() == 0)
            m_dialogBounds.setPosition (CentreOffset (m_backgroundBounds.getWidth(), m_dialogBounds.getWidth()),
                                        CentreOffset (m_backgroundBounds.getHeight(), m_dialogBounds.getHeight()));
        m_backgroundColour = HexColour (*section, "backgroundColor", m_backgroundColour);
        m_dialogColour = HexColour (*section, "dlgColor", m_dialogColour);
        m_textColour = HexColour (*section, "textFontColor", m_textColour);
        if (auto face = skin->GetFont (section->getStringAttribute ("textFont")))
            m_font = juce::Font (face);

        const auto large = section->getStringAttribute ("fontSizeLarge");
        // The fallbacks build on each other, so the bounds have to be parsed first: a dialog
        // height of 150 gives a large size of 30 and a small one of 10.
        m_largeSize = large.isNotEmpty() ? (float) large.getDoubleValue() : m_dialogBounds.getHeight() / 5.0f;
        const auto small = section->getStringAttribute ("fontSizeSmall");
        m_smallSize = small.isNotEmpty() ? (float) small.getDoubleValue() : m_largeSize / 3.0f;
    }
    setBounds (m_backgroundBounds);
    m_designBounds = m_backgroundBounds;
}

void PausedCommContent::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
}

void PausedCommContent::InvokeCommand()
{
    // Asynchronous, so the command runs from a later message, after the mouse or key handler has
    // returned.
    if (m_commandManager != nullptr)
        m_commandManager->invokeDirectly (m_commandId, true);
}

void PausedCommContent::mouseDown (const juce::MouseEvent& event)
{
    if (event.eventComponent == this)
        InvokeCommand();
}

bool PausedCommContent::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::spaceKey)
        return false;
    InvokeCommand();
    return true;
}

void PausedCommContent::paint (juce::Graphics& g)
{
    if (! isVisible())
        return;
    g.fillAll (m_backgroundColour);
    const auto d = m_dialogBounds;
    g.setColour (m_dialogColour);
    g.fillRoundedRectangle (d.toFloat(), m_cornerRadius);

    const int half = d.getHeight() / 2;
    g.setFont (m_font.withHeight (m_largeSize));
    // The black copy, one pixel right and down, goes first so that it lies behind the coloured
    // text as a shadow.
    g.setColour (juce::Colours::black);
    g.drawFittedText (m_largeText, d.getX() + 1, d.getY() + 1, d.getWidth(), half,
                      juce::Justification::centredBottom, 2);
    g.setColour (m_textColour);
    g.drawFittedText (m_largeText, d.getX(), d.getY(), d.getWidth(), half, juce::Justification::centredBottom, 2);

    g.setFont (m_font.withHeight (m_smallSize));
    g.drawFittedText (m_smallText, d.getX(), d.getY() + half, d.getWidth(), half, juce::Justification::centred, 3);
}
