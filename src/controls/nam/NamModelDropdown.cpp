/*
 * Gives the slots of a NAM drop-down their gear type text and icons in the picker, and turns one
 * dropped model file into transfer messages. CustomizePickerItem appends the type text as the
 * first extra line and the icons as the second; the sort and filter callbacks read that first line
 * back, so the order of the two must stay. filesDropped reads the file into m_droppedModel, asks
 * the user, fills m_outgoing and then calls the listeners, which find the messages there. The sort
 * and filter choice sits in statics shared by the drop-downs.
 */
#include "controls/nam/NamModelDropdown.h"

#include "link/SysExFileKinds.h"
#include "media/NamModel.h"
#include "media/NamSysex.h"
#include "skin/DialogService.h"
#include "skin/OrnUtilities.h"
#include "skin/ProductName.h"
#include "widgets/WidgetProperties.h"

int NamModelDropdown::s_sortIndex = 0;
int NamModelDropdown::s_filterIndex = 0;

const char* const NamModelDropdown::kMessageInvalid = "The file does not contain a valid NAM A2 model.";
const char* const NamModelDropdown::kMessageSeveralModels =
    "This file contains more than one NAM model. Please use Manage NAM to import NAM bank files.";

namespace
{
// Sorting and filtering compare the whole item name with this text, so it must match the name
// under which empty slots are listed.
const char* const kEmptySlot = "<EMPTY>";

bool IsAsciiLetter (juce::juce_wchar c)
{
    // Only ASCII letters count, whatever the locale. An accented letter is a non-letter here and
    // so acts as a word boundary in MatchesGearWord.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

juce::juce_wchar LowerAscii (juce::juce_wchar c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

/** A 32-byte text field up to its first NUL. */
juce::String FieldText (const char field[32])
{
    int n = 0;
    // The bound is tested first because a field filled with 32 characters has no NUL to stop at.
    while (n < 32 && field[n] != 0)
        ++n;
    return Latin1ToString (field, n);
}

juce::String FirstLineText (const SLC_ITEM& item)
{
    // The first extra line is the gear type put there by CustomizePickerItem. An item without
    // extra lines yields an empty text, which sorts before named types and counts as "Other" in
    // the filter.
    return item.extraColumns.empty() ? juce::String() : item.extraColumns.front().text;
}

std::unique_ptr<juce::Drawable> IconOf (const juce::Image& image)
{
    if (! image.isValid())
        return nullptr;
    auto d = std::make_unique<juce::DrawableImage>();
    d->setImage (image);
    return d;
}
} // namespace

//==============================================================================
bool MatchesGearWord (const juce::String& textIn, const juce::String& wordIn)
{
    // Gear texts are short: the characters go into small buffers, a long text into a vector.
    juce::HeapBlock<juce::juce_wchar> heapText, heapWord;
    juce::juce_wchar localText[64], localWord[32];
    auto unpack = [] (const juce::String& s, juce::juce_wchar* local, size_t localSize, juce::HeapBlock<juce::juce_wchar>& heap,
                      size_t& count) -> const juce::juce_wchar*
    {
        // The length is counted in characters and each takes one element, so a text of exactly
        // localSize characters still fits the local buffer.
        const auto length = (size_t) s.length();
        juce::juce_wchar* out = local;
        if (length > localSize)
        {
            heap.malloc (length);
            out = heap.get();
        }
        count = 0;
        // Walking the pointer once avoids indexing the string, which would rescan its UTF-8 from
        // the start for each character.
        for (auto p = s.getCharPointer(); ! p.isEmpty(); ++p)
            out[count++] = *p;
        return out;
    };
    size_t textLength = 0, wordLength = 0;
    const auto* textChars = unpack (textIn, localText, 64, heapText, textLength);
    const auto* wordChars = unpack (wordIn, localWord, 32, heapWord, wordLength);
    // Without this an empty word would pass the inner loop unread and match at a boundary.
    if (wordLength == 0)
        return false;
    struct View
    {
        const juce::juce_wchar* chars;
        size_t length;
        size_t size() const { return length; }
        bool empty() const { return length == 0; }
        juce::juce_wchar operator[] (size_t i) const { return chars[i]; }
    };
    const View text { textChars, textLength }, word { wordChars, wordLength };

    // Each position that does not follow a letter is tried as a word start. In "amp_pedal_cab" the
    // word "cab" matches at 10, after the underscore, and ends with the text. In "amplifier" the
    // word "amp" fits the first three letters but is refused because a letter follows.
    for (size_t start = 0; start < text.size(); ++start)
    {
        if (start > 0 && IsAsciiLetter (text[start - 1]))
            continue;
        size_t t = start, w = 0;
        bool ok = true;
        while (w < word.size())
        {
            if (IsAsciiLetter (word[w]))
            {
                if (t >= text.size() || ! IsAsciiLetter (text[t]) || LowerAscii (text[t]) != LowerAscii (word[w]))
                {
                    ok = false;
                    break;
                }
                ++t, ++w;
            }
            else
            {
                // A run of non-letters matches a run of at least one non-letter.
                while (w < word.size() && ! IsAsciiLetter (word[w]))
                    ++w;
                // The text needs at least one non-letter here: "full-rig" matches "full_rig" and
                // "Full  Rig" but not "fullrig".
                if (t >= text.size() || IsAsciiLetter (text[t]))
                {
                    ok = false;
                    break;
                }
                while (t < text.size() && ! IsAsciiLetter (text[t]))
                    ++t;
            }
        }
        // The match must also end at a boundary, either the end of the text or a non-letter.
        if (ok && (t >= text.size() || ! IsAsciiLetter (text[t])))
            return true;
    }
    return false;
}

int NamModelDropdown::GetGearTypeCode (const juce::String& gearType)
{
    // The whole text must equal a known type after this step, unlike the word search of
    // MatchesGearWord. "Amp-Cab" becomes "amp_cab" and gives 2, while "amp cab" with a space gives
    // 0.
    const auto t = gearType.toLowerCase().replaceCharacter ('-', '_');
    if (t == "amp")
        return 1;
    if (t == "amp_cab")
        return 2;
    if (t == "amp_pedal_cab" || t == "full_rig")
        return 4;
    if (t == "pedal")
        return 3;
    return 0;
}

void NamModelDropdown::BuildGearTypeIcons (const juce::String& gearType, bool occupied, const GEAR_TYPE_ICONS& icons,
                                           SLC_ITEM_LINE& textLine, SLC_ITEM_LINE& iconLine)
{
    const juce::String text = occupied ? gearType : juce::String();
    // Bit 0 is amp, bit 1 cab and bit 2 pedal. "amp_cab" gives 1 | 2 = 3, so the first two icons
    // are set and the third stays null; a full rig sets all three.
    int flags = 0;
    if (MatchesGearWord (text, "full-rig"))
        flags = 7;
    else
        flags = (MatchesGearWord (text, "amp") ? 1 : 0) | (MatchesGearWord (text, "cab") ? 2 : 0)
                | (MatchesGearWord (text, "pedal") ? 4 : 0);

    textLine = SLC_ITEM_LINE();
    iconLine = SLC_ITEM_LINE();
    textLine.text = text;

    // The icon for other types spans three columns, the same total as the three single icons
    // below, so the rows line up. An unoccupied slot also has no flags but takes the other branch
    // and gets three blanks.
    if (occupied && flags == 0 && icons.other.isValid())
    {
        iconLine.icons.push_back (IconOf (icons.other));
        iconLine.iconSpans.push_back (3);
    }
    else
    {
        const juce::Image* images[] = { &icons.amp, &icons.cab, &icons.pedal };
        for (int i = 0; i < 3; ++i)
        {
            // A null icon is still pushed, because the position in the list decides the column.
            iconLine.icons.push_back ((flags & (1 << i)) != 0 ? IconOf (*images[i]) : nullptr);
            iconLine.iconSpans.push_back (1);
        }
    }
    iconLine.iconSize = icons.iconSize;
    iconLine.iconGap = icons.iconGap;
}

juce::int32 CompareNamPickerItems (const SLC_ITEM& a, const SLC_ITEM& b, juce::int32 sortIndex)
{
    // Sorting by number reports each pair as equal and so asks for no change of order.
    if (sortIndex == 0)
        return 0;
    const bool emptyA = a.name == kEmptySlot, emptyB = b.name == kEmptySlot;
    // Empty slots go behind the named ones under both other sort choices, and two empty slots are
    // equal.
    if (emptyA || emptyB)
        return emptyA == emptyB ? 0 : (emptyA ? 1 : -1);
    if (sortIndex == 2)
    {
        // Models of the same type fall through to the comparison by name.
        const int byType = FirstLineText (a).compareIgnoreCase (FirstLineText (b));
        if (byType != 0)
            return byType;
    }
    return a.name.compareIgnoreCase (b.name);
}

bool FilterNamPickerItem (const SLC_ITEM& item, juce::int32 filterIndex)
{
    if (filterIndex == 0)
        return true;
    if (item.name == kEmptySlot)
        return false;
    const int code = NamModelDropdown::GetGearTypeCode (FirstLineText (item));
    // The filter index follows the order of filterNames in GetNamPickerSortFilter, not the type
    // codes: entry 3 is Full-Rig with code 4, and entry 4 is Pedal with code 3. A change to that
    // list needs the same change here.
    switch (filterIndex)
    {
        case 1: return code == 1;
        case 2: return code == 2;
        case 3: return code == 4;
        case 4: return code == 3;
        default: return code == 0;
    }
}

//==============================================================================
NamModelDropdown::NamModelDropdown() : m_droppedModel (std::make_unique<NAM_MODEL>()) {}

NamModelDropdown::~NamModelDropdown()
{
    m_outgoing.clear();
    m_listeners.clear();
}

std::unique_ptr<NamModelDropdown> NamModelDropdown::Create (const DROPDOWN_PROPERTIES& properties)
{
    auto control = std::make_unique<NamModelDropdown>();
    control->ApplyStyle (properties, false);
    return control;
}

void NamModelDropdown::SetGearTypeIcons (const juce::Image& amp, const juce::Image& cab, const juce::Image& pedal,
                                         const juce::Image& other, int iconSize, int iconGap)
{
    m_gearIcons = { amp, cab, pedal, other, iconSize, iconGap };
}

void NamModelDropdown::CustomizePickerItem (const DROPDOWN_ITEM& entry, SLC_ITEM& item)
{
    bool occupied = true;
    if (item.name.isEmpty() || item.name.startsWith (kEmptySlot))
    {
        item.useNameColour = true;
        item.nameColour = 0xFF666666;
        occupied = false;
    }
    // Without metadata the item keeps its plain look and gets no extra lines, which the sort and
    // filter then treat as an empty type.
    if (! m_metadataSource)
        return;
    ORN_NAM::NAM_METADATA metadata;
    metadata.Clear();
    if (! m_metadataSource (entry.id, metadata))
        return;
    // Field 0 holds the model name and field 4 the gear type. A slot whose metadata has no name
    // counts as unoccupied even if the item itself has one.
    const auto name = FieldText (metadata.texts[0]);
    if (name.isEmpty() || name == kEmptySlot)
        occupied = false;
    SLC_ITEM_LINE textLine, iconLine;
    BuildGearTypeIcons (FieldText (metadata.texts[4]), occupied, m_gearIcons, textLine, iconLine);
    item.extraColumns.push_back (std::move (textLine));
    item.extraColumns.push_back (std::move (iconLine));
}

bool NamModelDropdown::GetNamPickerSortFilter (PICKER_SORT_FILTER& s)
{
    s.sortNames = juce::StringArray ("Number", "Name", "Type");
    s.sortIndex = s_sortIndex;
    s.filterNames = juce::StringArray ("All", "Amp Head", "Amp+Cab", "Full-Rig", "Pedal", "Other");
    s.filterIndex = s_filterIndex;
    s.compare = CompareNamPickerItems;
    s.filter = FilterNamPickerItem;
    // The lambda captures nothing and writes only the statics, so it stays valid if this drop-down
    // is deleted while the picker is open.
    s.choiceChanged = [] (juce::int32 sortIndex, juce::int32 filterIndex)
    {
        s_sortIndex = sortIndex;
        s_filterIndex = filterIndex;
    };
    return true;
}

//==============================================================================
bool NamModelDropdown::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Until the unit takes NAM models a confirmed drop could never be sent.
    if (! m_namGate || ! m_namGate())
        return false;
    if (files.size() != 1)
        return false;
    const juce::File file (files[0]);
    if (file.isDirectory())
        return false;
    const auto extension = file.getFileExtension();
    return extension.equalsIgnoreCase (".nam") || extension.equalsIgnoreCase (".syx");
}

void NamModelDropdown::fileDragEnter (const juce::StringArray&, int, int)
{
    m_fileDragHover = true;
    repaint();
}

void NamModelDropdown::fileDragExit (const juce::StringArray&)
{
    m_fileDragHover = false;
    repaint();
}

void NamModelDropdown::filesDropped (const juce::StringArray& files, int, int)
{
    if (files.size() != 1)
        return;
    // The question below waits for an answer, and the drop-down may be deleted meanwhile. After
    // it, members may be touched only when this pointer is still set.
    juce::Component::SafePointer<NamModelDropdown> self (this);
    juce::String message (kMessageInvalid);
    // juce::File expects an absolute path; anything else becomes the empty file, which counts as
    // unreadable below.
    const juce::File file (juce::File::isAbsolutePath (files[0]) ? juce::File (files[0]) : juce::File());
    auto& model = *m_droppedModel;
    model.Clear();
    bool read = false;

    juce::MemoryBlock bytes;
    // The order matters: the size is checked before the whole file is loaded into memory.
    const bool readable = file != juce::File() && file.existsAsFile() && file.getSize() <= kMaxDropBytes
                          && file.loadFileAsData (bytes);
    if (! file.getFileExtension().equalsIgnoreCase (".syx"))
    {
        // The framework's strings read past their end on malformed UTF-8.
        juce::String text;
        if (readable && juce::CharPointer_UTF8::isValidString (static_cast<const char*> (bytes.getData()), (int) bytes.getSize()))
            text = juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
        int32_t result = 0;
        read = ReadNamModel (text, model, &result);
        if (! read && result == NamReadNotContainer)
            message = MakeNotNamA2Message (file);
    }
    else if (readable)
    {
        const int kind = ClassifySysExFile (bytes.getData(), bytes.getSize());
        if (kind == SysExFileNamModel)
        {
            // The bank and slot stored in the file are parsed but not used; the destination comes
            // from m_targetBank and m_targetSlot.
            uint8_t bank = 0;
            uint16_t slot = 0;
            read = ParseNamSysex (bytes.getData(), bytes.getSize(), model, bank, slot);
        }
        else if (kind == SysExFileNamModelBank)
        {
            message = kMessageSeveralModels;
        }
    }

    if (! read)
    {
        DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::InfoIcon, kProductName, message);
    }
    else
    {
        if (model.metadata.texts[0][0] == 0)
        {
            auto& field = model.metadata.texts[0];
            std::memset (field, 0, sizeof (field));
            const auto name = file.getFileNameWithoutExtension();
            int n = 0;
            for (auto p = name.getCharPointer(); ! p.isEmpty() && n < 31; ++p, ++n)
            {
                const auto c = *p;
                field[n] = (c >= 1 && c <= 127) ? (char) c : '?';
            }
        }
        // The slot asked about is the one the drop-down shows.
        if (m_targetBank != kScratchpadBank)
            if (auto* selected = m_items[m_selectedIndex])
                m_targetSlot = (uint16_t) juce::jlimit (0, 0x3FFF, (int) selected->id);

        // The text shows the name as stored, so a shortened file name is seen before confirming.
        // The slot counts from 0 and is shown plus one: slot 4 is asked about as 5.
        juce::String question = "Model: " + FieldText (model.metadata.texts[0]) + "\n";
        juce::String title;
        if (m_targetBank == kScratchpadBank)
        {
            question << "Send to the scratchpad (TEMP)?";
            title = "Audition NAM Model?";
        }
        else
        {
            question << "Install to slot " << juce::String ((int) m_targetSlot + 1) << "?";
            title = "Install NAM Model?";
        }
        const bool ok = DialogService::Get().AskOkCancel (juce::MessageBoxIconType::InfoIcon, title, question);
        if (self != nullptr && ok)
        {
            // Messages of an earlier drop go first, so the listeners find just this model's
            // transfer.
            m_outgoing.clear();
            BuildNamSysex (model, (uint8_t) (m_targetBank & 0xFF), m_targetSlot, m_modelId, m_outgoing);
            // A listener may delete the drop-down; the checker stops the calls then.
            juce::Component::BailOutChecker checker (this);
            m_listeners.callChecked (checker, [this] (Listener& l) { l.namModelDropped (*this); });
        }
    }
    // The dashed frame stays up until here, also while the question is open, and is removed
    // whatever the outcome.
    if (self != nullptr)
    {
        m_fileDragHover = false;
        repaint();
    }
}

void NamModelDropdown::paint (juce::Graphics& g)
{
    DropDownCtrl::paint (g);
    if (m_fileDragHover)
    {
        const auto r = getLocalBounds().reduced (1);
        DrawDashedRectangle (g, { r.getX(), r.getY(), juce::jmax (0, r.getWidth()), juce::jmax (0, r.getHeight()) },
                             juce::Colour (0xFFFFBC00), 0.5f);
    }
}
