/*
 * Paints a browser pane and keeps its search controls fitted to its width.
 * InitializeSkinComponents reads the skin entries and then measures how far the field, its text
 * and the clear button sit from the pill's ends. Each resize moves the pill to the side margins
 * and rebuilds the other positions from those measured distances, so the measuring has to come
 * before a resize can use them.
 */
#include "manager/Z7BrowserList.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "widgets/KorFxReadout.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/OrnScrollableListCtrl.h"
#include "widgets/WidgetProperties.h"

Z7BrowserList::Z7BrowserList (LocalizedText* texts, GlobalConfiguration* settings) : BrowserListComponent (texts, settings) {}

void Z7BrowserList::InitializeSkinComponents (SkinManager* skin)
{
    // The base goes first because the code below works on the list and the search field, and
    // measures the field where it then stands.
    BrowserListComponent::InitializeSkinComponents (skin);
    if (skin == nullptr)
        return;
    auto* section = skin->FindSection ("BrowserList");
    if (section == nullptr)
        return;
    using namespace SkinAttributes;
    for (auto* e : section->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = e->getStringAttribute ("name");
        if (name == "titleStrip")
        {
            m_titleColour = Colour (*e, "color").getARGB();
            m_titleHeight = Int (*e, "height");
        }
        else if (name == "outline")
        {
            ReadRectShapeProperties (e, &m_outline);
            m_hasOutline = true;
        }
        else if (name == "fieldSearch")
        {
            ReadRectShapeProperties (e, &m_searchPill);
            m_hasSearchPill = true;
            m_sideMargin = Int (*e, "sideMargin");
        }
        else if (name == "btnSearchClear")
        {
            auto button = ORNDrawableButton::CreateFromSkin (skin, e, name, this, false);
            if (button != nullptr)
            {
                ApplyAccessibilityLabel (button.get(), e, "Clear browser search");
                SetClearButton (std::move (button), Bool (*e, "hideWhenEmpty"));
            }
        }
        else if (name == "emptyListText" && m_list != nullptr)
        {
            WIDGET_PROPERTIES p;
            ReadWidgetProperties (skin, e, &p);
            // A skin font size of 0 or less keeps the height the font already has.
            m_list->m_emptyTextFont = p.font.withHeight (p.fontSize > 0.0f ? p.fontSize : p.font.getHeight());
            m_list->m_emptyTextColour = p.textColour.getARGB();
            m_list->m_emptyTextJustification = p.justification.getFlags();
            m_list->m_emptyTextArea = p.bounds;
            m_list->m_emptyText = p.text;
        }
    }
    // The distances the layout keeps: pill to field, field to pill end, pill end to clear button.
    if (m_sideMargin > 0 && m_hasSearchPill)
    {
        // With a pill from x 10 to 210 and a field from 34 to 180, the insets become 24 on the
        // left and 30 on the right.
        const auto pill = m_searchPill.bounds.toNearestInt();
        if (m_searchField != nullptr)
        {
            m_fieldLeftInset = m_searchField->getX() - pill.getX();
            m_fieldRightInset = pill.getRight() - m_searchField->getRight();
            const auto text = m_searchField->m_textRect;
            m_textLeftInset = text.getX();
            m_textRightInset = m_searchField->getWidth() - text.getRight();
        }
        if (m_clearButton != nullptr)
            m_clearInset = pill.getRight() - m_clearButton->getX();
    }
}

void Z7BrowserList::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (m_backgroundColour));
    g.setColour (juce::Colour (m_titleColour));
    g.fillRect (0, 0, getWidth(), m_titleHeight);
    if (m_hasSearchPill)
        DrawRectShape (g, m_searchPill);
    if (m_hasOutline)
    {
        auto outline = m_outline;
        outline.bounds = getLocalBounds().toFloat().reduced (outline.stroke * 0.5f);
        DrawRectShape (g, outline);
    }
}

void Z7BrowserList::resized()
{
    const int w = getWidth(), h = getHeight();
    if (m_list != nullptr)
    {
        // Read before setBounds, which may show or hide the bar. The cells are placed again only
        // when that changed, since the bar takes part of their width.
        const bool hadScrollBar = m_list->GetViewport().getVerticalScrollBar().isVisible();
        m_list->setBounds (m_list->getX(), m_list->getY(), w, juce::jmax (0, h - m_list->getY()));
        if (m_list->GetViewport().getVerticalScrollBar().isVisible() != hadScrollBar)
            m_list->PositionCells();
    }
    const int m = m_sideMargin;
    if (m > 0)
    {
        // Right end of the pill: a width of 200 and a margin of 10 give 190, so the pill is 180
        // wide. In a pane narrower than two margins, r equals m and the pill's width is 0, not
        // negative.
        const int r = juce::jmax (m, w - m);
        m_searchPill.bounds.setX ((float) m);
        m_searchPill.bounds.setWidth ((float) (r - m));
        if (m_searchField != nullptr)
        {
            const int left = m + m_fieldLeftInset;
            // Never left of the field's own left edge, so a narrow pane gives a field of width 0.
            const int right = juce::jmax (left, r - m_fieldRightInset);
            m_searchField->setBounds (left, m_searchField->getY(), right - left, m_searchField->getHeight());
            // The text widens with the field and keeps clear of its magnifier.
            const auto text = m_searchField->m_textRect;
            m_searchField->SetTextArea ({ m_textLeftInset, text.getY(),
                                          juce::jmax (0, right - left - m_textLeftInset - m_textRightInset), text.getHeight() });
        }
        // The inset runs from the pill's right end to the button's left edge, so only the button's
        // x changes here.
        if (m_clearButton != nullptr)
            m_clearButton->setTopLeftPosition (r - m_clearInset, m_clearButton->getY());
    }
    repaint();
}
