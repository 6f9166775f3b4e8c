#pragma once
// What the switch-layout editor and the per-preset switch editor build and
// do alike: the painted buttons and colour swatches, the custom-text fields,
// the focus order of the function area, the function fields' lists and
// captions, showing a received value in a drop-down, the writes and the
// drop-downs' step and reset gestures.
#include "controls/widgets/Z7DropDownCtrl.h"
#include "footctl/PbSwitchEditor.h"
#include "device/Z7ComponentComm.h"
#include "widgets/ORNPaintedButton.h"

#include <functional>
#include <memory>
#include <optional>

class OstraDeviceManager;
class SkinManager;

namespace pbparts
{
/** The function fields' tooltips and the display choice that turns the custom text on. */
constexpr const char* kListTooltip = "Click to show menu.";
constexpr const char* kEntryTooltip = "Double-click to enter value.";
constexpr const char* kCustomTooltip = "To use custom display text, set Mini-Display Label to \"Custom\".";
constexpr const char* kCustomOption = "Custom";

using SWATCHES = std::array<std::unique_ptr<ORNPaintedButton>, kPbSwatchCount>;
using FUNCTION_CONTROLS = PbSwitchEditor::FUNCTION_CONTROLS;
using FUNCTION_FIELD_STATES = PbSwitchEditor::FUNCTION_FIELD_STATES;

/** The skin's painted button `e` at its bounds moved by `origin`, named after
    it and focusable; null when the skin gives no valid button there. */
std::unique_ptr<ORNPaintedButton> CreatePaintedButton (SkinManager* skin, const juce::XmlElement* e, juce::Point<int> origin,
                                                       bool focusOutline);

/** A colour swatch of the skin's swatch style at the element's "bounds" from
    `origin`, filled with its "fillColor" in every state (no gradients), its
    "name" as name and tooltip, focusable with an outline, reporting to `listener`. */
std::unique_ptr<ORNPaintedButton> CreateColourSwatch (const PAINTED_BUTTON_PROPERTIES& style, const juce::XmlElement& element,
                                                      juce::Point<int> origin, juce::ChangeListener* listener);

/** The swatches of the section's "Widget-color" elements (as many as there
    are slots), children of `parent`, shown. */
void CreateColourSwatches (const juce::XmlElement& section, const PAINTED_BUTTON_PROPERTIES& style, juce::Point<int> origin,
                           juce::ChangeListener* listener, SWATCHES& swatches, juce::Component& parent);

/** The colour value a ring-colour button carries (Default, Off or swatch n as
    n from 1); -1 for other buttons. */
int ColourValue (const juce::Button* button, const juce::Button* off, const juce::Button* byDefault, const SWATCHES& swatches);

/** The buttons of one side of the function area, in focus order; a side
    without a per-preset jump leaves it null. */
struct SIDE_BUTTONS
{
    juce::Component* copy = nullptr;
    juce::Component* paste = nullptr;
    juce::Component* clear = nullptr;
    juce::Component* perPresetEdit = nullptr;
};

/** Appends the function area in focus order: the swatches, Off and Default,
    then per side its buttons and fields, then Layout Links; missing ones are skipped. */
void AddFunctionFocusOrder (juce::Array<juce::Component*>& order, const SWATCHES& swatches, juce::Component* off,
                            juce::Component* byDefault, const SIDE_BUTTONS& tapButtons, const FUNCTION_CONTROLS& tap,
                            const SIDE_BUTTONS& holdButtons, const FUNCTION_CONTROLS& hold, juce::Component* layoutLinks);

/** Numbers the components' explicit focus order from 1. */
void NumberFocusOrder (const juce::Array<juce::Component*>& order);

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

/** How an editor fills one function field: from a name table (typed entry
    when there are no names) or with the preset list, each with the value it
    shows; `valueFilled`, when given, runs after each value field is filled. */
struct LIST_FILLERS
{
    std::function<void (Z7DropDownCtrl*, const char* const* names, int count, int firstId, int current)> table;
    std::function<void (Z7DropDownCtrl*, int current)> presets;
    std::function<void (Z7DropDownCtrl*, int current)> valueFilled;
};

/** Fills a side's function list, and for a known function its display and
    value lists, from its category's record table; a bank-position list ends
    at `bankSize` once the unit told it, never past the field's names. False
    when the category has no table. */
bool FillFunctionLists (OstraDeviceManager* manager, const FUNCTION_FIELD_STATES& states, FUNCTION_CONTROLS& controls,
                        std::optional<int> bankSize, const LIST_FILLERS& fill);

/** Fills the channel lists of an effect function's value fields 2 to 5 for
    the channels of the effect its first field names; false when the function has no table. */
bool FillChannelLists (OstraDeviceManager* manager, const FUNCTION_FIELD_STATES& states, FUNCTION_CONTROLS& controls,
                       const LIST_FILLERS& fill);

/** Captions the value fields the side's function has and hides the others. */
void ShowValueCaptions (OstraDeviceManager* manager, const FUNCTION_FIELD_STATES& states, FUNCTION_CONTROLS& controls);

/** Shows the display choice and enables the custom text only while it is "Custom". */
void ShowDisplayChoice (FUNCTION_CONTROLS& controls, int32_t display);

/** The value a drop-down holds: its typed number, else its chosen item's id (0 with none). */
int ChosenValue (const Z7DropDownCtrl& dropDown);

/** The sub-function a drop-down's value goes with: its own message code, else a plain set. */
int SetSubFunction (const Z7DropDownCtrl& dropDown);

/** Asks the unit for a watched value, by text or by index, and marks it pending from now. */
void Request (Z7ComponentComm& comm, REFRESH_TRACKER& state, uint16_t effectId, int paramId, bool withText);

/** One write to the unit. */
void Write (Z7ComponentComm& comm, uint16_t effectId, int paramId, float value, bool coalesce, int subFunction);

/** The step gestures (reasons 5 to 8: their sub-functions, coalesced) and the
    double-click reset (sub-function 15, not coalesced) of a bound drop-down;
    false for any other reason. */
bool SendGesture (Z7ComponentComm& comm, const ORNEffectParam& control, int reason);

/** Soon, selects the editor's first radio switch as a click would (its
    listeners told), without the framework's pressed flash: the editor is still
    hidden, and a flash that is never painted keeps its release timer running. */
void SelectSwitchSoon (juce::Button* button);
} // namespace pbparts
