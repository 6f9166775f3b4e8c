/*
 * Builds a page bar from skin widgets and keeps its page, number window, layout and enabled
 * buttons in step. A button's change message reaches changeListenerCallback, which moves
 * m_currentPage, stores the reason and page under m_lock and sends the bar's own change message.
 * It then relabels the number buttons and lays them out. Labels must be set before ArrangeButtons
 * runs, since the widths are measured from them. Marking a number button also refreshes which
 * buttons are enabled.
 */
#include "widgets/ORNPaginationComponent.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"

#include <cmath>

ORNPaginationComponent::ORNPaginationComponent() = default;

ORNPaginationComponent::~ORNPaginationComponent()
{
    // The buttons are members and are destroyed after this body, so the bar stops listening while
    // they still exist.
    for (auto* b : AllButtons())
        b->removeChangeListener (this);
}

juce::Array<ORNPaintedButton*> ORNPaginationComponent::AllButtons() const
{
    // A skin may leave out some of the buttons; empty slots are dropped here so that callers can
    // use each pointer unchecked.
    juce::Array<ORNPaintedButton*> all;
    for (auto* b : { m_firstButton.get(), m_prevButton.get(), m_pageButtons[0].get(), m_pageButtons[1].get(),
                     m_pageButtons[2].get(), m_pageButtons[3].get(), m_pageButtons[4].get(), m_nextButton.get(),
                     m_lastButton.get() })
        if (b != nullptr)
            all.add (b);
    return all;
}

std::unique_ptr<ORNPaginationComponent> ORNPaginationComponent::CreateFromSkin (const SkinManager* skin,
                                                                                const juce::XmlElement* element)
{
    if (skin == nullptr || element == nullptr)
        return nullptr;

    using namespace SkinAttributes;
    const auto& e = *element;
    auto bar = std::make_unique<ORNPaginationComponent>();
    bar->m_bounds = ParseRectangle (e.getStringAttribute ("bounds"));
    bar->m_designBounds = bar->m_bounds;
    bar->m_pageButtonGap = SkipSpaceAtoi (e.getStringAttribute ("pixelBufferBtnBounds"));
    bar->m_dividerOffset = SkipSpaceAtoi (e.getStringAttribute ("pixelBufferDivider"));
    bar->m_nextButtonGap = SkipSpaceAtoi (e.getStringAttribute ("pixelBufferBtnNext"));
    bar->m_lastButtonGap = SkipSpaceAtoi (e.getStringAttribute ("pixelBufferBtnLast"));
    bar->m_backgroundColour = Colour (e, "backgroundColor");
    if (Has (e, "backgroundImage"))
        bar->m_backgroundImage = skin->GetImage (e.getStringAttribute ("backgroundImage"));
    bar->m_backgroundArea = { Int (e, "backgroundPositionX"), Int (e, "backgroundPositionY"), Int (e, "backgroundWidth"),
                              Int (e, "backgroundHeight") };
    bar->m_justification = JustificationFromSkinName (e.getStringAttribute ("justification")).getFlags();

    for (auto* w : e.getChildIterator())
    {
        if (! w->getTagName().equalsIgnoreCase ("Widget"))
            continue;

        const auto name = w->getStringAttribute ("name");
        std::unique_ptr<ORNPaintedButton>* slot = nullptr;

        if (name.startsWith ("labelDivider"))
        {
            const int index = name.getTrailingIntValue() - 1;
            // The whole name has to match its parsed number: "labelDivider3" goes to index 2,
            // while "labelDivider03" and "labelDivider7" are skipped.
            if (index < 0 || index >= 6 || name != "labelDivider" + juce::String (index + 1))
                continue;

            WIDGET_PROPERTIES p;
            ORNLabelComponent::ReadProperties (skin, w, &p);
            bar->m_dividers[index] = ORNLabelComponent::Create (p);
            if (auto* label = bar->m_dividers[index].get())
                bar->addAndMakeVisible (label);
            continue;
        }

        if (name == "btnFirst")
            slot = &bar->m_firstButton;
        else if (name == "btnPrev")
            slot = &bar->m_prevButton;
        else if (name == "btnNext")
            slot = &bar->m_nextButton;
        else if (name == "btnLast")
            slot = &bar->m_lastButton;
        else
            for (int i = 0; i < 5; ++i)
                if (name == "btn" + juce::String (i + 1))
                    slot = &bar->m_pageButtons[i];

        if (slot == nullptr)
            continue;

        // A later widget with the same name replaces the earlier one. The old pointer has to leave
        // the list before the assignment below destroys its button, or the list would keep a
        // dangling entry.
        if (*slot != nullptr)
        {
            (*slot)->removeChangeListener (bar.get());
            bar->m_pageButtonList.removeFirstMatchingValue (slot->get());
        }

        *slot = CreateSkinPaintedButton (skin, w);
        if (auto* button = slot->get())
        {
            bar->addAndMakeVisible (button);
            button->addChangeListener (bar.get());
            // The list keeps the order of the widgets in the skin, and ShowPageNumbers hands out
            // its numbers in that order.
            for (int i = 0; i < 5; ++i)
                if (slot == &bar->m_pageButtons[i])
                    bar->m_pageButtonList.add (button);
        }
    }

    // This may move and resize m_bounds to fit the buttons, so the final setBounds comes after it.
    bar->ArrangeButtons();
    bar->UpdateNavigation();
    if (bar->m_pageButtons[0] != nullptr)
        bar->MarkPageButton (bar->m_pageButtons[0].get());
    bar->setBounds (bar->m_bounds);
    bar->setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    return bar;
}

void ORNPaginationComponent::SetReason (int32_t reason, int32_t page)
{
    {
        const juce::ScopedLock sl (m_lock);
        m_reason = reason;
        m_reasonPage = page;
    }
    // Sent after the new pair is stored and the lock released, so a listener that asks for the
    // reason finds this change or a later one.
    sendChangeMessage();
}

int32_t ORNPaginationComponent::GetReason() const
{
    const juce::ScopedLock sl (m_lock);
    return m_reason;
}

int32_t ORNPaginationComponent::GetReasonPage() const
{
    const juce::ScopedLock sl (m_lock);
    return m_reasonPage;
}

void ORNPaginationComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (! isEnabled() || source == nullptr)
        return;

    for (auto* button : AllButtons())
    {
        // Buttons also notify of focus, context menus and modifier requests; only an activation
        // turns the page.
        if (static_cast<juce::ChangeBroadcaster*> (button) != source || button->GetNotifyReason() != kNotifyActivated)
            continue;

        if (button == m_firstButton.get())
        {
            m_currentPage = 1;
            SetReason (kReasonFirst, m_currentPage);
        }
        else if (button == m_prevButton.get())
        {
            if (m_currentPage > 1)
                SetReason (kReasonPrevious, --m_currentPage);
        }
        else if (button == m_nextButton.get())
        {
            if (m_currentPage < m_pageCount)
                SetReason (kReasonNextOrLast, ++m_currentPage);
        }
        else if (button == m_lastButton.get())
        {
            m_currentPage = m_pageCount;
            SetReason (kReasonNextOrLast, m_currentPage);
        }
        else
        {
            // The page is read back from the button's label, so the text last written by
            // ShowPageNumbers decides where the press leads.
            m_currentPage = SkipSpaceAtoi (button->GetParamName().trim());
            SetReason (kReasonPageNumber, m_currentPage);
        }
        break;
    }

    ShowPageNumbers();
    ArrangeButtons();
}

void ORNPaginationComponent::ShowPageNumbers()
{
    // Picks the first number of the window and the position to mark, with the current page in the
    // middle where it has neighbours on both sides. Of 20 pages, page 10 shows 8 to 12 with
    // position 3 marked, page 19 shows 16 to 20 with position 4, and page 20 the same window with
    // position 5.
    const int c = m_currentPage, N = m_pageCount;
    int firstLabel = 0, markedPosition = 0;

    // Short lists must be caught first: page 4 of 4 would otherwise reach the last case and start
    // the window at 0.
    if (c >= 1 && c <= 5 && N <= 5)
        firstLabel = 1, markedPosition = c;
    else if (c == 1 || c == 2)
        firstLabel = 1, markedPosition = c;
    else if (c >= 3 && c < N - 1)
        firstLabel = c - 2, markedPosition = 3;
    else if (c >= 3 && c == N - 1)
        firstLabel = c - 3, markedPosition = 4;
    else if (c >= 3 && c == N)
        firstLabel = c - 4, markedPosition = 5;
    else
        return; // outside the pages: nothing changes

    for (int i = 0; i < m_pageButtonList.size(); ++i)
    {
        const juce::String text (firstLabel + i);
        if (m_pageButtonList[i]->GetParamName() != text)
        {
            m_pageButtonList[i]->SetParamName (text);
            m_pageButtonList[i]->repaint();
        }
    }

    // Array's operator[] gives null past the end, so with too few buttons the mark stays where it
    // was.
    if (auto* marked = m_pageButtonList[markedPosition - 1])
        MarkPageButton (marked);
}

void ORNPaginationComponent::ArrangeButtons()
{
    // The first number button keeps its x position and the others follow it from left to right.
    // Next is placed after the fifth number and Last after Next, so each step relies on the one
    // before having its final width.
    ORNPaintedButton* previous = nullptr;
    int right = 0;
    bool placedAny = false;

    for (int i = 0; i < 5; ++i)
    {
        auto* button = m_pageButtons[i].get();

        if (button != nullptr && button->GetParamName().isNotEmpty())
        {
            const auto label = button->GetParamName();
            // One space per character is added as padding, so "12" is measured as "12" and two
            // spaces.
            const auto measured = label + juce::String::repeatedString (" ", label.length());
            auto b = button->getBounds().withWidth ((int) std::ceil (button->m_labelFont.withHeight (button->m_labelFontHeight).getStringWidthFloat (measured)));

            if (previous != nullptr)
                b.setX (previous->getRight() + m_pageButtonGap);

            button->setBounds (b);
            previous = button;
            right = b.getRight();
            placedAny = true;
        }

        // Each divider after a number follows that number's button.
        if (i + 1 < 6 && m_dividers[i + 1] != nullptr && button != nullptr)
            m_dividers[i + 1]->setTopLeftPosition (button->getRight() + m_dividerOffset, m_dividers[i + 1]->getY());
    }

    if (m_nextButton != nullptr && m_pageButtons[4] != nullptr)
    {
        m_nextButton->setTopLeftPosition (m_pageButtons[4]->getRight() + m_nextButtonGap, m_nextButton->getY());
        right = m_nextButton->getRight();
        placedAny = true;
    }

    if (m_lastButton != nullptr && m_nextButton != nullptr)
    {
        m_lastButton->setTopLeftPosition (m_nextButton->getRight() + m_lastButtonGap, m_lastButton->getY());
        right = m_lastButton->getRight();
        placedAny = true;
    }

    if (! placedAny)
        return;

    // The bar keeps its right edge where it was.
    auto bounds = getBounds().isEmpty() ? m_bounds : getBounds();
    // If a bar at x 100 grows from 300 to 320, change is 20: x becomes 80 and the right edge stays
    // at 400.
    const int change = right - bounds.getWidth();
    bounds = bounds.withX (bounds.getX() - change).withWidth (right);
    m_bounds = bounds;
    setBounds (bounds);
}

void ORNPaginationComponent::MarkPageButton (ORNPaintedButton* button)
{
    // The secondary font is the visible mark, so it is taken from every number button before one
    // gets it.
    for (auto* b : m_pageButtonList)
        b->UseSecondaryFont (false);

    if (button != nullptr)
        button->UseSecondaryFont (true);

    // UpdateNavigation compares against this pointer, so it has to be set before the call.
    m_markedButton = button;
    UpdateNavigation();
}

void ORNPaginationComponent::UpdateNavigation()
{
    // Works from the marked button, not from m_currentPage. With five number buttons
    // ShowPageNumbers marks the first position only for page 1, so that position is enough to
    // switch off First and Previous. With 3 pages the third button counts as the last page and
    // switches off Next and Last.
    const int count = m_pageButtonList.size();
    ORNPaintedButton* lastPageButton = nullptr;

    // With no page there is no last-page button to mark.
    if (m_pageCount >= count && count > 0)
        lastPageButton = m_pageButtonList[count - 1];
    else if (m_pageCount >= 1 && m_pageCount <= count)
        lastPageButton = m_pageButtonList[m_pageCount - 1];

    if (m_markedButton != nullptr)
    {
        const bool atFirst = count > 0 && m_markedButton == m_pageButtonList[0];
        const bool atLast = m_markedButton == lastPageButton;

        for (auto* b : { m_firstButton.get(), m_prevButton.get() })
            if (b != nullptr)
                b->setEnabled (! atFirst);
        for (auto* b : { m_nextButton.get(), m_lastButton.get() })
            if (b != nullptr)
                b->setEnabled (! atLast);
    }

    // Numbers past the last page cannot be pressed: with 3 pages, buttons 4 and 5 are disabled.
    for (auto* b : m_pageButtonList)
        b->setEnabled (SkipSpaceAtoi (b->GetParamName().trim()) <= m_pageCount);
}
