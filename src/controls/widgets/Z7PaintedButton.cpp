/*
 * Turns a skin element into a bypass-style button: ReadProperties fills a record from the
 * element's children, Create builds a component from it, and paintButton adds the modifier mark to
 * the base class drawing. The painted half of the record goes to SetProperties, while the mark is
 * kept in m_modifierMark for later paints.
 */
#include "controls/widgets/Z7PaintedButton.h"

void Z7PaintedButton::ReadProperties (const SkinManager* skin, const juce::XmlElement* element,
                                      BYPASS_BUTTON_PROPERTIES* p)
{
    if (p == nullptr)
        return;
    *p = BYPASS_BUTTON_PROPERTIES();
    if (element == nullptr)
        return;
    for (auto* child : element->getChildIterator())
    {
        if (! child->getTagName().equalsIgnoreCase ("Widget"))
            continue;
        // The tag matches in any letter case but the name does not, so a child named "BTN" is
        // passed over.
        const auto name = child->getStringAttribute ("name");
        if (name == "btn")
            ORNPaintedButton::ReadProperties (skin, child, &p->button);
        else if (name == "modifier")
            ReadIndicatorProperties (child, &p->modifier);
    }
}

std::unique_ptr<Z7PaintedButton> Z7PaintedButton::Create (const BYPASS_BUTTON_PROPERTIES& p)
{
    if (! p.button.valid)
        return nullptr;
    auto b = std::make_unique<Z7PaintedButton>();
    b->setBounds (p.button.bounds);
    b->setWantsKeyboardFocus (true);
    b->SetProperties (p.button);
    b->m_modifierMark = p.modifier;
    b->repaint();
    return b;
}

void Z7PaintedButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    ORNPaintedButton::paintButton (g, highlighted, down);
    // Last, so that the mark shows over the label and the image in every state.
    if (m_hasModifier)
        DrawIndicator (g, m_modifierMark, m_modifierEnabled);
}
