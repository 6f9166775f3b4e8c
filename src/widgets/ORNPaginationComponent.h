#pragma once
// The page selector under a paged result list: First, Previous, a window of
// five page numbers, Next and Last, with divider labels between the numbers.
// Every page change is reported by a change message with a reason and page.
#include "widgets/ORNResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ORNLabelComponent;
class ORNPaintedButton;
class SkinManager;

class ORNPaginationComponent : public juce::Component,
                               public ORNResizableComponent,
                               public juce::ChangeListener,
                               public juce::ChangeBroadcaster
{
public:
    enum Reason
    {
        kReasonFirst = 1,
        kReasonPrevious = 2,
        kReasonPageNumber = 3,
        kReasonNextOrLast = 4
    };

    ORNPaginationComponent();
    ~ORNPaginationComponent() override;

    /** A bar from its "PaginationWidget" element; none without a skin manager or element. */
    static std::unique_ptr<ORNPaginationComponent> CreateFromSkin (const SkinManager* skin, const juce::XmlElement* element);

    void ShowPageNumbers();
    void ArrangeButtons();
    void MarkPageButton (ORNPaintedButton* button);
    void UpdateNavigation();

    /** The kind and page of the last change. */
    int32_t GetReason() const;
    int32_t GetReasonPage() const;

    void paint (juce::Graphics&) override {}
    void ApplyScale (bool setTransform) override { ApplyScaleTo (*this, setTransform); }
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    juce::Rectangle<int> m_bounds;
    int32_t m_pageButtonGap = 0, m_dividerOffset = 0, m_nextButtonGap = 0, m_lastButtonGap = 0;
    juce::Colour m_backgroundColour;
    juce::Image m_backgroundImage;
    juce::Rectangle<int> m_backgroundArea;
    int32_t m_justification = 0;

    std::unique_ptr<ORNPaintedButton> m_firstButton, m_prevButton, m_pageButtons[5], m_nextButton, m_lastButton;
    std::unique_ptr<ORNLabelComponent> m_dividers[6];
    juce::Array<ORNPaintedButton*> m_pageButtonList;

    int32_t m_totalItems = 0;
    int32_t m_itemsPerPage = 0;
    int32_t m_pageCount = 0;
    int32_t m_currentPage = 1;
    ORNPaintedButton* m_markedButton = nullptr;

private:
    void SetReason (int32_t reason, int32_t page);
    juce::Array<ORNPaintedButton*> AllButtons() const;

    int32_t m_reason = 0;
    int32_t m_reasonPage = 0;
    juce::CriticalSection m_lock;
};
