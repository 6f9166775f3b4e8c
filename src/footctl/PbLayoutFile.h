#pragma once
// Foot-controller layout files (".pblayout"): one layout or all nine of the
// unit's layouts as XML, every value an attribute. Version 2 is written,
// versions 1 and 2 are read:
//
//   <PB-Layouts version="2" deviceId="17" deviceMajor="9" deviceMinor="4">
//     <PB-Layout valid="1" name="Gig">
//       <Switch>                                        (twelve, switch 0 first)
//         <tap valid="1" category="4" function="1" displayFunc="0" displayCustom="" ringColor="0">
//           <param value="6"/> ...                      (six, value 1 first)
//           <layout-link link1="0" view1="0" link2="0" view2="0" link3="0" view3="0"/>
//         </tap>
//         <hold .../>                                   (as tap, without ringColor)
//         <per-preset-override value="-1"/>
//       </Switch>
//
// A version-1 file is one layout: its root carries "valid" and "name" and
// holds the switches itself, without links or overrides. Files come from
// outside, so they are read with the one safe reader, and nothing of a file
// reaches the unit before every value of it has been checked.
#include "device/FootControllerRecords.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace PbLayoutFile
{
constexpr const char* kExtension = ".pblayout";
constexpr int kWrittenVersion = 2;
/** Larger files are refused unread. */
constexpr size_t kMaxFileBytes = 1024 * 1024;
/** Characters of a layout name that the editor sends: the last parameter stays 0. */
constexpr int kLayoutNameCharacters = kPbLayoutNameLength - 1;

constexpr const char* kOpenError = "Unable to open file.";
constexpr const char* kCreateError = "Unable to create file.";
constexpr const char* kVersionError = "Bad file version.";

/** What a file says about itself and the layouts it holds. */
struct CONTENT
{
    int version = 0;            ///< as a 16-bit number
    int deviceId = 0;
    int deviceMajor = 0;
    int deviceMinor = 0;
    PB_LAYOUT_LIST layouts;
};

/** The model and firmware of a unit or of a file. */
struct DEVICE_VERSION
{
    int modelId = 0;
    uint32_t major = 0;         ///< beta bit (64) cleared before comparing
    uint32_t minor = 0;
};

/** Appends one layout per "PB-Layout" child of a version-2 root, in document order. */
void ParseLayoutElement (const juce::XmlElement& root, PB_LAYOUT_LIST& layouts);

/** The layout of a version-1 root (links and views 0, overrides -1). */
PB_LAYOUT ParseVersion1Layout (const juce::XmlElement& root);

/** Reads a file: the error text ("Unable to open file.", "Bad file version.")
    or empty, with the content. */
juce::String Read (const juce::File& file, CONTENT& content);
/** The same for a document already in memory. */
juce::String ReadBytes (const void* data, size_t size, CONTENT& content);

/** The version-2 document of the layouts. */
std::unique_ptr<juce::XmlElement> BuildDocument (const PB_LAYOUT_LIST& layouts, const DEVICE_VERSION& device);

/** Writes the document (temporary file, then rename): "Unable to create file." or empty. */
juce::String Write (const juce::File& file, const PB_LAYOUT_LIST& layouts, const DEVICE_VERSION& device);

//==============================================================================
/** The block list of a model and firmware: list A (functions numbered 0) or
    list B; empty for a model without one. */
std::vector<uint16_t> GetBlockList (const DEVICE_VERSION& device, bool listA);

/** Whether a file's model or firmware differs from the unit's, so its block references need translating. */
bool NeedsTranslation (const DEVICE_VERSION& file, const DEVICE_VERSION& unit) noexcept;

/** One function whose block the target has not: it is made invalid, so the
    unit keeps what that function holds. */
struct UNMATCHED_BLOCK
{
    int layout = 0;     ///< index in the file
    int sw = 0;
    bool hold = false;
};

/** Moves value 1 of every valid category-4 function of every valid layout
    from the file's block list onto the unit's. A block the unit's list lacks
    invalidates its function; those are returned. */
std::vector<UNMATCHED_BLOCK> TranslateBlockReferences (PB_LAYOUT_LIST& layouts, const DEVICE_VERSION& file,
                                                       const DEVICE_VERSION& unit);

/** The question to ask before importing, empty when none: another model, or
    a newer firmware of the same model. `modelName` is the file model's name. */
juce::String GetCompatibilityQuestion (const DEVICE_VERSION& file, const DEVICE_VERSION& unit, const juce::String& modelName);

/** The refusal when the file's layout count does not suit the import, empty when it does. */
juce::String CheckLayoutCount (int count, bool allLayouts);

/** The refusal naming the first switch with a value the unit cannot hold
    (category, function, display mode, ring colour, override, link, view or a
    value beyond 16 bits), or the first layout name or custom text with a
    character the editor does not let a player type (only blank to tilde);
    empty when everything fits. Only what would be written is checked: valid
    layouts and valid functions. Layouts are numbered from `firstTarget` (0
    for all layouts). */
juce::String CheckValues (const PB_LAYOUT_LIST& layouts, int firstTarget);

/** Cuts names and custom texts to what travels: 31 name characters and 11 text characters. */
void TrimTexts (PB_LAYOUT_LIST& layouts);
} // namespace PbLayoutFile
