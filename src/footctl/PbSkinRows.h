#pragma once
// The switch editors' skin groups as tables: a row names an element of the
// skin and the member it fills; one loop makes every row's widget alike.
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/RectShape.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <memory>
#include <variant>

class SkinManager;

namespace pbparts
{
/** How a row's widget is made: shown or hidden, its width fitted to its text or as the skin gives it. */
enum ROW_OPTIONS : int
{
    kShown = 0,
    kFitText = 1,
    kHidden = 2,
};

/** Where a group's widgets go (moved by `origin`) and whom they report to. */
struct ROW_PLACE
{
    SkinManager* skin = nullptr;
    juce::Component* parent = nullptr;
    juce::Point<int> origin;
    juce::ChangeListener* changes = nullptr;
    juce::Button::Listener* clicks = nullptr;
};

/** The element's label, named after it, a child of the parent. */
void AddRowWidget (const ROW_PLACE& place, const juce::XmlElement& e, std::unique_ptr<ORNLabelComponent>& slot,
                   int options);
/** The element's painted button with a focus outline, reporting changes; none when the skin gives no valid one. */
void AddRowWidget (const ROW_PLACE& place, const juce::XmlElement& e, std::unique_ptr<ORNPaintedButton>& slot,
                   int options);
/** The element's drawn button, out of the focus order, outlined when focused, reporting clicks. */
void AddRowWidget (const ROW_PLACE& place, const juce::XmlElement& e, std::unique_ptr<ORNDrawableButton>& slot,
                   int options);
/** The element's outline or fill, in the skin's own place. */
void AddRowWidget (const ROW_PLACE& place, const juce::XmlElement& e, RECT_SHAPE& shape, int options);

template <typename Editor>
struct SKIN_ROW
{
    const char* name;
    std::variant<std::unique_ptr<ORNLabelComponent> Editor::*, std::unique_ptr<ORNPaintedButton> Editor::*,
                 std::unique_ptr<ORNDrawableButton> Editor::*, RECT_SHAPE Editor::*>
        member;
    int options = kShown;
};

/** Makes the widget of the row named as the element; false when no row has its name. */
template <typename Editor, std::size_t N>
bool AddSkinRow (Editor& editor, const SKIN_ROW<Editor> (&rows)[N], const ROW_PLACE& place, const juce::XmlElement& e)
{
    const auto name = e.getStringAttribute ("name");
    for (const auto& row : rows)
        if (name == row.name)
        {
            std::visit ([&] (auto member) { AddRowWidget (place, e, editor.*member, row.options); }, row.member);
            return true;
        }
    return false;
}
} // namespace pbparts
