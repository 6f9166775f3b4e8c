#pragma once
// The family's browser pane: the side-panel browser with a title strip, an
// outline and a search pill whose field and clear button follow the pane's
// width between its side margins.
#include "manager/BrowserListComponent.h"
#include "widgets/RectShape.h"

class Z7BrowserList : public BrowserListComponent
{
public:
    Z7BrowserList (LocalizedText* texts, GlobalConfiguration* settings);

    /** The pane's own section, then the entries the manager window gives
        its browser: the search pill and side margin, the window's clear
        button and the empty-list text. */
    void InitializeSkinComponents (SkinManager* skin) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::uint32 m_titleColour = 0;
    int32_t m_titleHeight = 0;
    RECT_SHAPE m_outline;
    bool m_hasOutline = false;
    RECT_SHAPE m_searchPill;
    bool m_hasSearchPill = false;
    int32_t m_sideMargin = 0;
    int32_t m_fieldLeftInset = 0, m_fieldRightInset = 0, m_clearInset = 0;
    int32_t m_textLeftInset = 0, m_textRightInset = 0; // the search text inside its field
};
