/*
 * Checks the page bar built from a skin element that is put together in code. A fixture creates
 * the bar, listens to it and sets page and page count; the tests then read labels, marks, enabled
 * flags and positions. Clicks are imitated by letting a button send its activation notice, which
 * changes the page and queues a change message. Such messages are asynchronous, so
 * dispatchPendingMessages must run before the log or the reported reason is read.
 */
#include "widgets/ORNPaginationComponent.h"

#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Page buttons start at x = 60, 80 .. 140 and dividers at 50, 70 .. 150. There is one divider more
// than there are pages, so each number has one on both sides.
juce::String Buttons()
{
    juce::String xml;
    const auto button = [] (const juce::String& name, const juce::String& label, int x, int w) {
        return "<Widget name=\"" + name + "\" bounds=\"" + juce::String (x) + ",0," + juce::String (w)
               + ",20\" labelText=\"" + label + "\" labelFont=\"w/face.stf\" labelFontSize=\"12\"/>";
    };
    xml << button ("btnFirst", "|<", 0, 20) << button ("btnPrev", "<", 22, 20);
    for (int i = 1; i <= 5; ++i)
        xml << button ("btn" + juce::String (i), juce::String (i), 40 + i * 20, 18);
    xml << button ("btnNext", ">", 200, 20) << button ("btnLast", ">|", 222, 20);
    for (int i = 1; i <= 6; ++i)
        xml << "<Widget name=\"labelDivider" << i << "\" bounds=\"" << (30 + i * 20) << ",0,4,20\" text=\"|\"/>";
    return xml;
}

// Members are destroyed in reverse order: the bar goes first, then the skin it was built from, and
// the log last. Keep the bar declared after both.
struct Bar
{
    Bar()
    {
        // The four pixelBuffer values differ from one another, so a layout check cannot pass with
        // the wrong gap.
        auto e = juce::parseXML ("<PaginationWidget bounds=\"500,10,260,20\" pixelBufferBtnBounds=\"6\" "
                                 "pixelBufferDivider=\"1\" pixelBufferBtnNext=\"8\" pixelBufferBtnLast=\"2\">"
                                 + Buttons() + "</PaginationWidget>");
        bar = ORNPaginationComponent::CreateFromSkin (&s.skin, e.get());
        bar->addChangeListener (&log);
    }
    ~Bar() { bar->removeChangeListener (&log); }

    void Show (int page, int pages)
    {
        bar->m_pageCount = pages;
        bar->m_currentPage = page;
        // The labels are set before arranging, because the layout has to make room for them: "10"
        // needs a wider button than "9".
        bar->ShowPageNumbers();
        bar->ArrangeButtons();
    }

    juce::StringArray Labels() const
    {
        juce::StringArray labels;
        for (auto* b : bar->m_pageButtonList)
            labels.add (b->GetParamName());
        return labels;
    }

    // indexOf gives -1 when no listed button is marked, so 0 means no mark and 1 is the leftmost
    // button.
    int Marked() const { return bar->m_pageButtonList.indexOf (bar->m_markedButton) + 1; }

    struct Log : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    } log;

    widgettest::TestSkin s;
    std::unique_ptr<ORNPaginationComponent> bar;
};

TEST (ORNPaginationComponent, ShowsAWindowOfFivePagesAroundTheCurrentOne)
{
    struct Case
    {
        int page, pages;
        const char* labels;
        int marked;
        bool firstEnabled, nextEnabled;
        int enabledPageButtons;
    };
    // The window starts two pages before the current one and is held inside the range: 6 of 12
    // starts at 4, while 11 of 12 would start at 9 but is held at 8, which puts the mark on the
    // fourth button. With 3 pages all five labels still show, but 4 and 5 are disabled.
    const Case cases[] = {
        { 2, 3, "1 2 3 4 5", 2, true, true, 3 },
        { 3, 3, "1 2 3 4 5", 3, true, false, 3 },
        { 1, 12, "1 2 3 4 5", 1, false, true, 5 },
        { 6, 12, "4 5 6 7 8", 3, true, true, 5 },
        { 11, 12, "8 9 10 11 12", 4, true, true, 5 },
        { 12, 12, "8 9 10 11 12", 5, true, false, 5 },
        { 13, 12, "8 9 10 11 12", 5, true, false, 5 },  // outside the pages: unchanged
    };
    // One bar serves all rows, so their order matters: the last row expects exactly what the row
    // before it left behind.
    Bar b;
    for (const auto& c : cases)
    {
        b.Show (c.page, c.pages);
        EXPECT_EQ (b.Labels().joinIntoString (" "), c.labels) << c.page << "/" << c.pages;
        EXPECT_EQ (b.Marked(), c.marked) << c.page << "/" << c.pages;
        EXPECT_EQ (b.bar->m_firstButton->isEnabled(), c.firstEnabled) << c.page;
        EXPECT_EQ (b.bar->m_prevButton->isEnabled(), c.firstEnabled) << c.page;
        EXPECT_EQ (b.bar->m_nextButton->isEnabled(), c.nextEnabled) << c.page;
        EXPECT_EQ (b.bar->m_lastButton->isEnabled(), c.nextEnabled) << c.page;
        int enabled = 0;
        for (auto* button : b.bar->m_pageButtonList)
            enabled += button->isEnabled() ? 1 : 0;
        EXPECT_EQ (enabled, c.enabledPageButtons) << c.page;
    }
}

TEST (ORNPaginationComponent, ClickingAPageMakesItCurrentAndTellsTheOwner)
{
    Bar b;
    b.Show (7, 12);
    ASSERT_EQ (b.Labels().joinIntoString (" "), "5 6 7 8 9");
    // Page 5 shows 3 to 7, which puts 7 on the last button. Clicking it has to move the window as
    // well as the mark.
    b.Show (5, 12);
    auto* seven = b.bar->m_pageButtonList[4];
    ASSERT_EQ (seven->GetParamName(), "7");

    seven->NotifyListeners (kNotifyActivated, true, 0);
    EXPECT_EQ (b.bar->m_currentPage, 7);
    EXPECT_EQ (b.Labels().joinIntoString (" "), "5 6 7 8 9");
    EXPECT_EQ (b.Marked(), 3);
    b.bar->dispatchPendingMessages();
    EXPECT_EQ (b.log.count, 1);
    EXPECT_EQ (b.bar->GetReason(), ORNPaginationComponent::kReasonPageNumber);
    EXPECT_EQ (b.bar->GetReasonPage(), 7);

    // Each row starts from the page the previous one reached: 7, 8, 12, 11, 1. Next and last
    // report the same reason, so the page is what tells them apart.
    const std::tuple<ORNPaintedButton*, int, int> steps[] = {
        { b.bar->m_nextButton.get(), 4, 8 },  { b.bar->m_lastButton.get(), 4, 12 },
        { b.bar->m_prevButton.get(), 2, 11 }, { b.bar->m_firstButton.get(), 1, 1 },
    };
    for (const auto& [button, reason, page] : steps)
    {
        button->NotifyListeners (kNotifyActivated, true, 0);
        b.bar->dispatchPendingMessages();
        EXPECT_EQ (b.bar->GetReason(), reason);
        EXPECT_EQ (b.bar->GetReasonPage(), page);
        EXPECT_EQ (b.bar->m_currentPage, page);
    }

    // Previous on page 1 sends nothing; nothing at all while disabled.
    const int before = b.log.count;
    b.bar->m_prevButton->NotifyListeners (kNotifyActivated, true, 0);
    b.bar->setEnabled (false);
    b.bar->m_nextButton->NotifyListeners (kNotifyActivated, true, 0);
    // One dispatch covers both attempts; a message left pending by either would raise the count.
    b.bar->dispatchPendingMessages();
    EXPECT_EQ (b.log.count, before);
    EXPECT_EQ (b.bar->m_currentPage, 1);
}

TEST (ORNPaginationComponent, WiderLabelsMoveEverythingRightOfThemButNotTheRightEdge)
{
    Bar b;
    b.Show (1, 12);
    const int rightEdge = b.bar->getRight();
    const int lastX = b.bar->m_lastButton->getX();
    // This is the width of the fifth button while it shows the single digit "5"; below, the same
    // button shows "10".
    const int nineWidth = b.bar->m_pageButtons[4]->getWidth();

    b.Show (8, 12); // 6 .. 10
    EXPECT_EQ (b.Labels().joinIntoString (" "), "6 7 8 9 10");
    EXPECT_GT (b.bar->m_pageButtons[4]->getWidth(), nineWidth);
    EXPECT_GT (b.bar->m_lastButton->getX(), lastX);
    EXPECT_EQ (b.bar->getRight(), rightEdge);
    // The gaps come from the skin element: 6 between page buttons, 1 before a divider, 8 before
    // next and 2 before last. A button that ends at 78 is followed by one at 84.
    EXPECT_EQ (b.bar->m_pageButtons[1]->getX(), b.bar->m_pageButtons[0]->getRight() + 6);
    EXPECT_EQ (b.bar->m_dividers[5]->getX(), b.bar->m_pageButtons[4]->getRight() + 1);
    EXPECT_EQ (b.bar->m_nextButton->getX(), b.bar->m_pageButtons[4]->getRight() + 8);
    EXPECT_EQ (b.bar->m_lastButton->getX(), b.bar->m_nextButton->getRight() + 2);
}

TEST (ORNPaginationComponent, NoPagesMarksNoLastButton)
{
    Bar b;
    b.bar->m_pageCount = 0;
    b.bar->MarkPageButton (b.bar->m_pageButtonList[2]);
    // With a page count of 0 the marked button does not count as the last page, so next stays
    // enabled while every page button is disabled.
    EXPECT_TRUE (b.bar->m_nextButton->isEnabled());
    for (auto* button : b.bar->m_pageButtonList)
        EXPECT_FALSE (button->isEnabled());
}
} // namespace
