/*
 * Reads switch-layout XML into layout records, writes them back, and checks or adapts records
 * before they go to a unit. Read and ReadBytes both end in ReadDocument, which fills the header
 * fields and then takes the version 1 or version 2 path; BuildDocument and Write go the other way.
 * Reading clamps numbers but refuses none of them, so ranges are tested only when CheckValues runs
 * on the result. An effect switch stores a position in a block list, not a block id, so
 * TranslateBlockReferences has to rewrite it when model or firmware differ. The functions that
 * return a string use an empty one to mean there is nothing to report.
 */
#include "footctl/PbLayoutFile.h"

#include "device/FootControllerCatalogue.h"
#include "device/FootControllerIds.h"
#include "skin/OrnUtilities.h"
#include "skin/XmlReader.h"

namespace PbLayoutFile
{
namespace
{
// A flag inside the major version number. Major() masks it out before any comparison, so 84 counts
// as 20.
constexpr uint32_t kBetaBit = 64;
constexpr int kMaxLayoutLink = kPbLayoutCount;  ///< links name layouts 1 to 9, 0 none
constexpr int kMaxViewLink = kPbViewCount;      ///< views 1 to 4, 0 none

/** Leading blanks, an optional sign and the digits up to the first other
    character; no digits (or no attribute) gives 0. */
int ReadInt (const juce::XmlElement& e, const char* name)
{
    const auto text = e.getStringAttribute (name);
    auto p = text.getCharPointer();
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    int64_t value = 0;
    while (*p >= '0' && *p <= '9')
    {
        value = value * 10 + (int) (*p++ - '0');
        // The test follows every digit, so the 64-bit value stays below about 22 thousand million
        // and cannot overflow. The bound is 2147483648 and not one less, so that -2147483648 is
        // still read exactly.
        if (value > (int64_t) 0x7FFFFFFF + 1)
            break;  // far beyond what any field holds; CheckValues refuses it
    }
    value = negative ? -value : value;
    // Clamping keeps the cast from wrapping an oversized number into a plausible one: 99999999999
    // becomes 2147483647, which the 16-bit checks then refuse.
    return (int) juce::jlimit ((int64_t) INT32_MIN, (int64_t) INT32_MAX, value);
}

// Only the first non-blank character counts: "1", "true" and "Yes" are valid, while "0", "on", an
// empty text or no attribute are not.
bool ReadValid (const juce::XmlElement& e)
{
    if (! e.hasAttribute ("valid"))
        return false;
    const auto text = e.getStringAttribute ("valid").trimStart();
    return text.isNotEmpty() && juce::String ("1tTyY").containsChar (text[0]);
}

void ReadFunction (const juce::XmlElement* e, PB_FUNCTION& f, bool tap, bool withLinks)
{
    // Clearing first means a missing element, and every field not read below, ends at its cleared
    // value instead of keeping old data.
    f.Clear();
    if (e == nullptr)
        return;
    f.valid = ReadValid (*e);
    f.category = ReadInt (*e, "category");
    f.function = ReadInt (*e, "function");
    f.displayMode = ReadInt (*e, "displayFunc");
    f.customText = e->getStringAttribute ("displayCustom");
    if (tap)
        f.ringColour = ReadInt (*e, "ringColor");
    // Values go by position: the n-th "param" fills values[n - 1]. Extra elements are ignored and
    // missing ones leave the cleared value.
    int k = 0;
    for (auto* param : e->getChildWithTagNameIterator ("param"))
    {
        if (k >= kPbValueCount)
            break;
        f.values[k++] = ReadInt (*param, "value");
    }
    if (! withLinks)
        return;
    if (auto* links = e->getChildByName ("layout-link"))
        for (int j = 0; j < kPbLinkCount; ++j)
        {
            // The attributes count from 1 and the arrays from 0, so "link1" fills layoutLinks[0].
            // A missing attribute reads as 0, which means no link.
            f.layoutLinks[j] = ReadInt (*links, ("link" + juce::String (j + 1)).toRawUTF8());
            f.viewLinks[j] = ReadInt (*links, ("view" + juce::String (j + 1)).toRawUTF8());
        }
}

/** The switches of a layout element (the root itself in version 1). */
void ReadSwitches (const juce::XmlElement& layoutElement, PB_LAYOUT& layout, bool version2)
{
    // Switches are matched by their order in the file. Those beyond the layout's size are dropped,
    // and with fewer the remaining records stay as constructed.
    int s = 0;
    for (auto* sw : layoutElement.getChildWithTagNameIterator ("Switch"))
    {
        if (s >= kPbLayoutSwitchCount)
            break;
        auto& record = layout.switches[s++];
        ReadFunction (sw->getChildByName ("tap"), record.tap, true, version2);
        ReadFunction (sw->getChildByName ("hold"), record.hold, false, version2);
        // Set before the version test, so version 1 files get it too. The attribute's presence is
        // tested because ReadInt would turn a missing one into 0, a number CheckValues accepts.
        record.presetOverride = PB_SWITCH::kNoOverride;
        if (version2)
            if (auto* o = sw->getChildByName ("per-preset-override"); o != nullptr && o->hasAttribute ("value"))
                record.presetOverride = ReadInt (*o, "value");
    }
}

PB_LAYOUT ReadLayout (const juce::XmlElement& e, bool version2)
{
    PB_LAYOUT layout;
    layout.valid = ReadValid (e);
    layout.name = e.getStringAttribute ("name");
    ReadSwitches (e, layout, version2);
    return layout;
}

juce::String ReadDocument (XmlReader::Result result, CONTENT& content)
{
    // Start from empty content, so a failed read never leaves layouts of an earlier file behind.
    content = CONTENT();
    if (! result.ok())
        return kOpenError;
    auto& root = *result.root;
    // Kept to 16 bits, so -1 becomes 65535 and a missing version is 0; both end in kVersionError.
    // The device fields are filled before that decision, so they are available even then.
    content.version = (int) (uint16_t) ReadInt (root, "version");
    content.deviceId = ReadInt (root, "deviceId");
    content.deviceMajor = ReadInt (root, "deviceMajor");
    content.deviceMinor = ReadInt (root, "deviceMinor");
    if (content.version == 1)
        content.layouts.Add (ParseVersion1Layout (root));
    else if (content.version == 2)
        ParseLayoutElement (root, content.layouts);
    else
        return kVersionError;
    return {};
}

XmlReader::Limits FileLimits()
{
    XmlReader::Limits limits;
    limits.maxDocumentBytes = kMaxFileBytes;
    return limits;
}

// All values and links are written even for a function that is not valid, because ReadFunction
// assigns the "param" elements by position.
void WriteFunction (juce::XmlElement& parent, const char* tag, const PB_FUNCTION& f, bool tap)
{
    auto* e = parent.createNewChildElement (tag);
    e->setAttribute ("valid", f.valid ? "1" : "0");
    e->setAttribute ("category", f.category);
    e->setAttribute ("function", f.function);
    e->setAttribute ("displayFunc", f.displayMode);
    e->setAttribute ("displayCustom", f.customText);
    if (tap)
        e->setAttribute ("ringColor", f.ringColour);
    for (int k = 0; k < kPbValueCount; ++k)
        e->createNewChildElement ("param")->setAttribute ("value", f.values[k]);
    auto* links = e->createNewChildElement ("layout-link");
    for (int j = 0; j < kPbLinkCount; ++j)
    {
        links->setAttribute ("link" + juce::String (j + 1), f.layoutLinks[j]);
        links->setAttribute ("view" + juce::String (j + 1), f.viewLinks[j]);
    }
}

/** A list of ids with entries inserted after the first entry equal to `after`. */
void InsertAfter (std::vector<uint16_t>& list, uint16_t after, std::initializer_list<uint16_t> ids)
{
    // Only the first match counts, and a list without it stays as it is. Every entry behind the
    // insertion moves up, which changes the positions switches refer to.
    auto it = std::find (list.begin(), list.end(), after);
    if (it != list.end())
        list.insert (it + 1, ids);
}

void Replace (std::vector<uint16_t>& list, std::initializer_list<uint16_t> ids, uint16_t with)
{
    // Entries are overwritten in place, not removed, so the positions of all others stay the same.
    for (auto& entry : list)
        if (std::find (ids.begin(), ids.end(), entry) != ids.end())
            entry = with;
}

// The order is data: a switch stores the position in this list, so moving, adding or removing an
// entry redirects existing references. GetBlockList adds the ids of later firmware.
const std::vector<uint16_t> kModel16Base = {
    58,  59,  62,  63,  78,  79,  46,  47,  48,  49,  2,   70,  71,  72,  73,  118, 119, 120, 121, 122,
    123, 186, 187, 182, 183, 114, 115, 116, 117, 82,  83,  98,  99,  146, 147, 148, 149, 50,  51,  52,
    53,  37,  38,  39,  40,  41,  195, 196, 166, 138, 139, 126, 127, 128, 129, 154, 155, 74,  75,  191,
    192, 42,  43,  44,  45,  54,  55,  56,  57,  90,  91,  110, 111, 178, 179, 174, 162, 163, 66,  67,
    150, 86,  87,  190, 130, 131, 158, 159, 170, 106, 107, 134, 102, 103, 104, 105, 94,  95,  142, 143,
};

// The same id can sit elsewhere than in the model 16 list: id 2 is at position 8 here and at 10
// there.
const std::vector<uint16_t> kModel18Base = {
    58,  59,  62,  63,  78,  79,  46,  47,  2,   70,  71,  118, 119, 120, 122, 123, 186, 187, 182, 183, 114,
    115, 116, 117, 82,  83,  98,  99,  146, 147, 148, 149, 50,  51,  52,  53,  37,  38,  39,  40,  166, 138,
    139, 126, 127, 128, 129, 154, 155, 74,  191, 192, 42,  43,  44,  54,  55,  56,  57,  90,  91,  110, 178,
    162, 163, 66,  67,  150, 86,  87,  130, 158, 159, 106, 107, 102, 103, 104, 105, 94,  95,  142, 143,
};

uint32_t Major (const DEVICE_VERSION& d) noexcept { return d.major & ~kBetaBit; }

juce::String SwitchName (int layout, int sw, const char* side)
{
    return "Layout " + juce::String (layout + 1) + ", switch " + juce::String (sw + 1) + " (" + side + ")";
}

/** Whether a player could have typed the text into the editor: every
    character from blank to tilde. The unit takes each character as the code of
    one parameter, so anything else would put a character on it the editor
    never lets through. */
bool Typeable (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p < ' ' || *p > '~')
            return false;
    return true;
}

juce::String TextRefusal (const juce::String& field)
{
    return "The selected layout file holds a character the editor does not accept.\n" + field
           + ": only the characters from space to ~ can be used.";
}

// Returns a description of the first field out of range, which CheckValues puts into its message,
// or an empty text. A function not marked valid passes whatever it holds.
juce::String CheckFunction (const PB_FUNCTION& f)
{
    auto fits16 = [] (int v) { return v >= -32768 && v <= 32767; };
    if (! f.valid)
        return {};
    if (! juce::isPositiveAndBelow (f.category, kPbCategoryCount))
        return "category " + juce::String (f.category);
    if (! fits16 (f.function) || ! fits16 (f.displayMode))
        return "function " + juce::String (f.function) + ", display " + juce::String (f.displayMode);
    // Tested for hold functions too, although ReadFunction reads a ring colour only for tap; there
    // the cleared value is what gets checked.
    if (! juce::isPositiveAndBelow (f.ringColour, (int) FS_COLOR_COUNT))
        return "ring colour " + juce::String (f.ringColour);
    for (int k = 0; k < kPbValueCount; ++k)
        if (! fits16 (f.values[k]))
            return "value " + juce::String (k + 1) + " = " + juce::String (f.values[k]);
    for (int j = 0; j < kPbLinkCount; ++j)
    {
        // -1 is the copy's mark of a link it could not read: an export writes it, and the paste leaves the unit's link.
        if ((f.layoutLinks[j] < 0 && f.layoutLinks[j] != kPbUnreadLayoutLink) || f.layoutLinks[j] > kMaxLayoutLink)
            return "layout link " + juce::String (j + 1) + " = " + juce::String (f.layoutLinks[j]);
        // Views have no mark for an unread link, so -1 is refused here although the layout link
        // above allows it.
        if (f.viewLinks[j] < 0 || f.viewLinks[j] > kMaxViewLink)
            return "view " + juce::String (j + 1) + " = " + juce::String (f.viewLinks[j]);
    }
    return {};
}
} // namespace

//==============================================================================
void ParseLayoutElement (const juce::XmlElement& root, PB_LAYOUT_LIST& layouts)
{
    // Appends to the list without emptying it first; only direct children of the root are found.
    for (auto* e : root.getChildWithTagNameIterator ("PB-Layout"))
        layouts.Add (ReadLayout (*e, true));
}

PB_LAYOUT ParseVersion1Layout (const juce::XmlElement& root)
{
    // In version 1 the root is itself the single layout. Passing false leaves links cleared and
    // overrides at none.
    return ReadLayout (root, false);
}

juce::String Read (const juce::File& file, CONTENT& content)
{
    // Needed here as well, because a missing file returns before ReadDocument can reset the
    // content.
    content = CONTENT();
    if (! file.existsAsFile())
        return kOpenError;
    return ReadDocument (XmlReader::ReadFile (file, FileLimits()), content);
}

juce::String ReadBytes (const void* data, size_t size, CONTENT& content)
{
    if (size > kMaxFileBytes)
    {
        content = CONTENT();
        return kOpenError;
    }
    return ReadDocument (XmlReader::Read (data, size, FileLimits()), content);
}

std::unique_ptr<juce::XmlElement> BuildDocument (const PB_LAYOUT_LIST& layouts, const DEVICE_VERSION& device)
{
    auto root = std::make_unique<juce::XmlElement> ("PB-Layouts");
    root->setAttribute ("version", kWrittenVersion);
    root->setAttribute ("deviceId", device.modelId);
    root->setAttribute ("deviceMajor", (int) Major (device));
    root->setAttribute ("deviceMinor", (int) device.minor);
    // Layouts that are not valid are written too, so each one keeps its place in the file.
    for (const auto& layout : layouts)
    {
        auto* l = root->createNewChildElement ("PB-Layout");
        l->setAttribute ("valid", layout.valid ? "1" : "0");
        l->setAttribute ("name", layout.name);
        for (const auto& sw : layout.switches)
        {
            auto* s = l->createNewChildElement ("Switch");
            WriteFunction (*s, "tap", sw.tap, true);
            WriteFunction (*s, "hold", sw.hold, false);
            s->createNewChildElement ("per-preset-override")->setAttribute ("value", sw.presetOverride);
        }
    }
    return root;
}

juce::String Write (const juce::File& file, const PB_LAYOUT_LIST& layouts, const DEVICE_VERSION& device)
{
    juce::XmlElement::TextFormat format;
    format.lineWrapLength = 60;
    const auto text = BuildDocument (layouts, device)->toString (format);
    // The byte count excludes the terminating zero, so none ends up in the file.
    juce::MemoryBlock data (text.toRawUTF8(), text.getNumBytesAsUTF8());
    return WriteFileData (file, data).isEmpty() ? juce::String() : juce::String (kCreateError);
}

//==============================================================================
std::vector<uint16_t> GetBlockList (const DEVICE_VERSION& device, bool listA)
{
    // Gives the ids in the order the unit numbers them, for its model and firmware. An unlisted
    // model gives an empty list, and with that as target every valid effect function ends up
    // unmatched.
    const auto major = Major (device);
    std::vector<uint16_t> list;
    switch (device.modelId)
    {
        case 17:
            list.assign (kPbEffectListIds, kPbEffectListIds + kPbEffectListCount);
            if (listA)
            {
                Replace (list, { 2, 182, 183, 126, 127, 128, 129 }, 0);
                Replace (list, { 192 }, 191);
            }
            break;
        case 16:
            list = kModel16Base;
            // With 121 at position 18, the new ids take 19 and 20, and 122 moves from 19 to 21.
            if (major >= 20)
                InsertAfter (list, 121, { 202, 203 });
            if (major >= 33)
                InsertAfter (list, 192, { 206, 207 });
            // The replacements must follow the insertions: they overwrite 192, the id the
            // insertion above looks for.
            if (listA)
                Replace (list, { 2, 126, 127, 128, 129, 191, 192 }, 0);
            break;
        case 18:
            list = kModel18Base;
            // 8.1 does not have this entry, while 8.2 and 9.0 do.
            if (major > 8 || (major == 8 && device.minor >= 2))
                InsertAfter (list, 74, { 75 });
            if (major >= 13)
                InsertAfter (list, 192, { 206, 207 });
            if (listA)
            {
                Replace (list, { 2, 182, 183, 126, 127, 128, 129, 191, 192 }, 0);
                // This leaves 186 at positions 16 and 17. A search finds the first, so a
                // translated reference to 17 comes out as 16.
                Replace (list, { 187 }, 186);
            }
            break;
        default:
            break;
    }
    return list;
}

bool NeedsTranslation (const DEVICE_VERSION& file, const DEVICE_VERSION& unit) noexcept
{
    // Any difference counts, older or newer, since either can shift positions.
    // GetCompatibilityQuestion asks only about another model or newer firmware.
    return (uint8_t) file.modelId != (uint8_t) unit.modelId || Major (file) != Major (unit) || file.minor != unit.minor;
}

// Turns each position into an id through the file's list, then into the position of that id in the
// unit's list: with a function other than 0, position 10 from model 16 is id 2, which becomes 8 on
// model 18. It changes the layouts in place, so run it once; a second pass would take the new
// positions for the file's.
std::vector<UNMATCHED_BLOCK> TranslateBlockReferences (PB_LAYOUT_LIST& layouts, const DEVICE_VERSION& file,
                                                       const DEVICE_VERSION& unit)
{
    const std::vector<uint16_t> source[2] = { GetBlockList (file, false), GetBlockList (file, true) };
    const std::vector<uint16_t> target[2] = { GetBlockList (unit, false), GetBlockList (unit, true) };
    std::vector<UNMATCHED_BLOCK> unmatched;
    for (int l = 0; l < layouts.GetCount(); ++l)
    {
        auto& layout = *layouts.Get (l);
        if (! layout.valid)
            continue;
        for (int s = 0; s < kPbLayoutSwitchCount; ++s)
            for (bool hold : { false, true })
            {
                auto& f = hold ? layout.switches[s].hold : layout.switches[s].tap;
                if (! f.valid || f.category != kPbEffectCategory)
                    continue;
                // Function 0 picks from list A, where some ids are replaced; the other functions
                // use the plain list.
                const int list = f.function == 0 ? 1 : 0;
                const auto& from = source[list];
                // A position outside the file's list becomes block 0, which matches the first 0
                // entry of the target list or, without one, counts as unmatched.
                const uint16_t block = juce::isPositiveAndBelow (f.values[0], (int) from.size()) ? from[(size_t) f.values[0]] : 0;
                const auto& to = target[list];
                const auto it = std::find (to.begin(), to.end(), block);
                if (it == to.end())
                {
                    // Writing -1 would point the switch at no block: the unit keeps what it has.
                    f.valid = false;
                    unmatched.push_back ({ l, s, hold });
                    continue;
                }
                f.values[0] = (int) (it - to.begin());
            }
    }
    return unmatched;
}

juce::String GetCompatibilityQuestion (const DEVICE_VERSION& file, const DEVICE_VERSION& unit, const juce::String& modelName)
{
    // The model is compared first, because firmware numbers are only compared within one model. A
    // file from the same or older firmware raises no question.
    if ((uint8_t) file.modelId != (uint8_t) unit.modelId)
        return "The selected layout is from the " + modelName + " and may not be compatible. Continue ? ";
    if (Major (file) > Major (unit) || (Major (file) == Major (unit) && file.minor > unit.minor))
        return "The selected layout was saved from a newer firmware and may not be compatible. Continue?";
    return {};
}

juce::String CheckLayoutCount (int count, bool allLayouts)
{
    // One layout passes only the single import, two or more only the import of all layouts.
    if (! allLayouts && count != 1)
        return "The selected layout file is an 'All Layouts' file.\nPlease use \"Import All Layouts...\" to import this file.";
    if (allLayouts && count < 2)
        return "The selected layout file contains only 1 layout.\nPlease use \"Import Layout...\" to import this file.";
    return {};
}

juce::String CheckValues (const PB_LAYOUT_LIST& layouts, int firstTarget)
{
    // Counts the destination from 0, so messages name the layout being replaced: with firstTarget
    // 3 the file's first layout is reported as "Layout 4".
    int target = firstTarget;
    for (const auto& layout : layouts)
    {
        if (target >= kPbLayoutCount)
            break;  // layouts past the last one are not written
        if (layout.valid)
        {
            if (! Typeable (layout.name))
                return TextRefusal ("Layout " + juce::String (target + 1) + ", name");
            for (int s = 0; s < kPbLayoutSwitchCount; ++s)
            {
                const auto& sw = layout.switches[s];
                juce::String problem;
                const char* side = "tap";
                // Tap, hold and override are tested in turn, and a later test runs only while no
                // problem was found, so `side` always belongs to the problem reported.
                if ((problem = CheckFunction (sw.tap)).isEmpty())
                {
                    side = "hold";
                    problem = CheckFunction (sw.hold);
                }
                if (problem.isEmpty() && (sw.presetOverride < -1 || sw.presetOverride >= kPbPresetSwitchCount))
                {
                    side = "override";
                    problem = "per-preset switch " + juce::String (sw.presetOverride);
                }
                if (problem.isNotEmpty())
                    return "The selected layout file holds a value the unit cannot take.\n" + SwitchName (target, s, side)
                           + ": " + problem + ".";
                for (const auto* f : { &sw.tap, &sw.hold })
                    if (f->valid && ! Typeable (f->customText))
                        return TextRefusal (SwitchName (target, s, f == &sw.tap ? "tap" : "hold") + ", custom text");
            }
        }
        // Layouts that are not valid use up a destination as well, so those after them keep their
        // offset.
        ++target;
    }
    return {};
}

// Shorter texts stay unchanged. The order with CheckValues matters: trimmed first, only the kept
// characters are checked; trimmed afterwards, a bad character beyond the cut still refuses the
// file.
void TrimTexts (PB_LAYOUT_LIST& layouts)
{
    for (int l = 0; l < layouts.GetCount(); ++l)
    {
        auto& layout = *layouts.Get (l);
        layout.name = layout.name.substring (0, kLayoutNameCharacters);
        for (auto& sw : layout.switches)
        {
            sw.tap.customText = sw.tap.customText.substring (0, kPbCustomTextLength);
            sw.hold.customText = sw.hold.customText.substring (0, kPbCustomTextLength);
        }
    }
}
} // namespace PbLayoutFile
