// Every caption on every page the editor ships fits its box, measured with
// the skin's own font: no line cut at the top or bottom, none squeezed past
// the label's narrowest horizontal scale.
#include "EditorTestSupport.h"

#include "controls/Z7PageLayout.h"

#include <cmath>

using namespace editortest;

namespace
{
/** Lines the text takes in the label: its own lines, each wrapped when even
    its narrowest scale leaves it wider than the box. */
int LinesNeeded (const juce::Label& label)
{
    const auto font = label.getFont();
    const float scale = juce::jlimit (0.1f, 1.0f, label.getMinimumHorizontalScale() > 0.0f ? label.getMinimumHorizontalScale() : 1.0f);
    const float width = (float) label.getBorderSize().subtractedFrom (label.getLocalBounds()).getWidth();
    juce::StringArray lines;
    lines.addLines (label.getText());
    int n = 0;
    for (auto& line : lines)
        n += juce::jmax (1, (int) std::ceil (font.getStringWidthFloat (line.trim()) * scale / juce::jmax (1.0f, width) - 0.01f));
    return n;
}

template <typename Visit>
void ForEachShownLabel (juce::Component& parent, Visit visit)
{
    for (auto* child : parent.getChildren())
    {
        if (! child->isVisible())
            continue;
        if (auto* label = dynamic_cast<juce::Label*> (child))
            visit (*label);
        ForEachShownLabel (*child, visit);
    }
}
} // namespace

TEST (CaptionFit, EveryCaptionOfEveryShippedPageFitsItsBox)
{
    std::vector<uint16_t> blocks { 1, 2 };
    for (auto word : tk7sim::EveryBlockTypeGrid())
        if ((word & 0xFFFF) != 0)
            blocks.push_back ((uint16_t) (word & 0xFFFF));

    EditorFixture f;
    LoadPageLayouts (&f.skin, &f.layouts);
    int checked = 0;
    for (auto id : blocks)
    {
        f.SetLayout ({ { 4, id } });
        f.DefineBlock (id);
        f.editor->ShowBlock (id, false);
        for (auto& tab : f.editor->m_tabs)
        {
            if (tab.label == nullptr || ! tab.label->isVisible())
                continue;
            f.editor->SelectTab (tab.label.get());
            ForEachShownLabel (*f.editor, [&] (juce::Label& label) {
                if (label.getText().trim().isEmpty() || label.getHeight() <= 0)
                    return;
                ++checked;
                const float needed = (float) LinesNeeded (label) * label.getFont().getHeight();
                const float room = (float) label.getBorderSize().subtractedFrom (label.getLocalBounds()).getHeight();
                EXPECT_LE (needed, room + 0.5f) << "block " << id << " page " << tab.label->getText() << ": \""
                                                 << label.getText().replace ("\n", "|") << "\" needs " << needed << " px of "
                                                 << room;
            });
        }
    }
    EXPECT_GT (checked, 0);
}
