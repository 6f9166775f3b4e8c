#pragma once
// User pitch scales of the Global block in ".glblscale" files: twelve note
// shifts per scale. Export writes the shown scale's value texts; import
// sends a file's values to the scale shown at the time.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class GlobalConfiguration;

namespace GlobalScale
{
constexpr int firstShiftParam = 902; // GLOBAL_CUSTOM_SHIFT_BEGIN: scale s, note n at 902 + 12 s + n
constexpr int lastShiftParam = 1285;
constexpr int customScaleParam = 96; // GLOBAL_CUSTOM_SCALE
constexpr int setAllParam = 0xFFF0;      // GLOBAL_SCALE_SET_ALL
constexpr int valueAllParam = 0xFFF1;    // GLOBAL_SCALE_VAL_ALL
constexpr int contextMenuParam = 0xFFF2; // GLOBAL_SCALE_CONTEXT_MENU

inline bool IsShiftParam (int paramId) noexcept { return paramId >= firstShiftParam && paramId <= lastShiftParam; }

extern const char* const extension; // ".glblscale"

/** The document's text: default declaration, CR LF line ends, wrap width 60. */
juce::String BuildDocument (int deviceId, int firmwareMajor, int firmwareMinor, const juce::StringArray& valueTexts);

/** Writes the document through a temporary file; the error text, empty on success. */
juce::String WriteFile (const juce::File& file, int deviceId, int firmwareMajor, int firmwareMinor,
                        const juce::StringArray& valueTexts);

/** Reads the "value" of every "param" child in document order; the failure's
    message ("Unable to open file.", "Bad file version."), empty on success. */
juce::String ReadFile (const juce::File& file, juce::StringArray& valueTexts);

/** The leading integer of a value text; 0 when there is none. */
int LeadingInteger (const juce::String& text);

/** What the export and import need of the editor. */
struct Host
{
    /** The page's controls in their order: parameter id and value text. */
    std::function<void (juce::Array<int>& paramIds, juce::StringArray& valueTexts)> getPageControls;
    /** The stored value of GLOBAL_CUSTOM_SCALE (0-31). */
    std::function<int()> getShownScale;
    /** Sends one value to the Global block with sub-function 9, no undo, not coalesced. */
    std::function<void (int paramId, float value)> sendValue;
    int deviceId = 17;
    int firmwareMajor = 0;
    int firmwareMinor = 0;
    /** Where the folders of the last export and import are kept; may be null. */
    GlobalConfiguration* configuration = nullptr;
};

/** The context menu of GLOBAL_SCALE_CONTEXT_MENU: "Export.." or "Import..". */
void ShowContextMenu (Host& host, juce::Component* at);
/** One export or one import; failures are shown in a warning alert. */
void ImportExport (Host& host, bool doExport);
} // namespace GlobalScale
