#pragma once
// What the switch-layout editor and the per-preset switch editor build and
// do alike: the colour swatches, the custom-text fields, showing a received
// value in a drop-down and the drop-downs' step and reset gestures.
#include "controls/widgets/Z7DropDownCtrl.h"
#include "footctl/PbSwitchEditor.h"
#include "device/Z7ComponentComm.h"
#include "widgets/ORNPaintedButton.h"

#include <memory>

namespace pbparts
{
/** A colour swatch of the skin's swatch style at the element's "bounds" from
    `origin`, filled with its "fillColor" in every state (no gradients), its
    "name" as name and tooltip, focusable with an outline, reporting to `listener`. */
std::unique_ptr<ORNPaintedButton> CreateColourSwatch (const PAINTED_BUTTON_PROPERTIES& style, const juce::XmlElement& element,
                                                      juce::Point<int> origin, juce::ChangeListener* listener);

/** The twenty function drop-downs of the skin's "Widget-dd" elements, from the
    style at their "bounds" from `origin`, captioned by their "label", into the
    tap and hold controls and children of `parent`; the value fields start
    hidden, the custom texts are custom-text fields, an unexpected name is dropped. */
void CreateFunctionDropDowns (const juce::XmlElement& section, const DROPDOWN_PROPERTIES& style, juce::Point<int> origin,
                              juce::ChangeListener* listener, PbSwitchEditor::FUNCTION_CONTROLS& tap,
                              PbSwitchEditor::FUNCTION_CONTROLS& hold, juce::Component& parent);

/** A custom-text field: typed entry only, up to ten printable ASCII characters,
    notifications at once, two blanks while disabled. */
void MakeCustomTextField (Z7DropDownCtrl& dropDown);

/** Shows a value the unit reported: the number in typed entry, else the item of that id. */
void ShowSelected (Z7DropDownCtrl* dropDown, int32_t value);

/** The step gestures (reasons 5 to 8: their sub-functions, coalesced) and the
    double-click reset (sub-function 15, not coalesced) of a bound drop-down;
    false for any other reason. */
bool SendGesture (Z7ComponentComm& comm, const ORNEffectParam& control, int reason);

/** Soon, selects the editor's first radio switch as a click would (its
    listeners told), without the framework's pressed flash: the editor is still
    hidden, and a flash that is never painted keeps its release timer running. */
void SelectSwitchSoon (juce::Button* button);
} // namespace pbparts
