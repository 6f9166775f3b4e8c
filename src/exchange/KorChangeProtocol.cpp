/*
 * Builds the text sent to the service and vets what comes back, without touching the network
 * itself. A search goes out through BuildSearchForm, and its reply returns through
 * ReadSearchReply, which fills rows one by one with lenient field readers. A row's file name then
 * leads to FileAddress for the fetch, IsUsableDownload for the fetched bytes and ProposedFileName
 * for saving. The functions keep no state between calls, so a caller passes in the kind and the
 * search state each time.
 */
#include "exchange/KorChangeProtocol.h"

#include "link/PresetDump.h"
#include "media/IrSysex.h"
#include "net/HttpsFetcher.h"
#include "skin/JsonReader.h"
#include "skin/TruncatedInt.h"

namespace KorChangeProtocol
{
// The ids are tied to what is sent: BuildSearchForm subtracts 1, so "Author" (4) goes out as 3.
// Reordering the texts without their ids is harmless, but renumbering changes the search.
const std::array<MenuItem, 6> kSearchFieldItems { { { 1, "All Fields" },
                                                    { 2, "Preset/Cab Name" },
                                                    { 3, "Description" },
                                                    { 4, "Author" },
                                                    { 5, "Band/Song/Player" },
                                                    { 6, "Genre" } } };
const std::array<MenuItem, 8> kSetupItems { { { 1, "All Setups" },
                                              { 2, "Direct/FRFR" },
                                              { 3, "4-Cable Method" },
                                              { 4, "Power Amp + Cab" },
                                              { 5, "FX Loop Parallel" },
                                              { 6, "FX Loop Series" },
                                              { 7, "Guitar Amp Input" },
                                              { 8, "Other" } } };
// Here the id is the row count itself, except for kAllResults, which is the number 1 used as a
// marker.
const std::array<MenuItem, 6> kResultsPerPageItems { {
    { 15, "15" }, { 30, "30" }, { 50, "50" }, { 100, "100" }, { 200, "200" }, { kAllResults, "All" } } };

// Any kind but kindCabs reads as presets, 0 included, so a request for the current tab must be
// resolved before it gets here.
const char* SearchTypeOf (int kind) noexcept
{
    return kind == kindCabs ? "cab" : "preset";
}

// An unknown model gives 0, as does a listed model without a cab code. Model 6, for example, gives
// 10 for presets and 0 for cabs.
int ProductCode (int modelId, int kind) noexcept
{
    struct Row
    {
        int modelId, presetCode, cabCode;
    };
    static constexpr Row rows[] = { { 3, 3, 0 },   { 5, 4, 4 },   { 6, 10, 0 },  { 7, 10, 0 },
                                    { 8, 5, 0 },   { 10, 4, 4 },  { 16, 11, 0 }, { 17, 12, 0 },
                                    { 18, 13, 0 }, { 20, 14, 14 } };
    for (const auto& r : rows)
        if (r.modelId == modelId)
            return kind == kindCabs ? r.cabCode : r.presetCode;
    return 0;
}

juce::String Encode (const juce::String& text)
{
    static constexpr const char* hex = "0123456789ABCDEF";
    juce::String out;
    // Three output bytes per input byte is the worst case, so the appends below need not grow the
    // string.
    out.preallocateBytes (text.getNumBytesAsUTF8() * 3);
    // Walks UTF-8 bytes, not characters: "é" is C3 A9 and becomes "%C3%A9". A space becomes "%20",
    // not "+".
    for (auto p = text.toRawUTF8(); *p != 0; ++p)
    {
        // Plain char may be signed; without the cast, bytes from 0x80 up would give negative
        // indexes into hex.
        const auto c = (unsigned char) *p;
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            out << (char) c;
        else if (c == '-' || c == '.' || c == '_' || c == '~')
            out << (char) c;
        else
            out << '%' << hex[c >> 4] << hex[c & 15];
    }
    return out;
}

juce::String BuildSearchForm (const SEARCH_QUERY& query, const SEARCH_STATE& state)
{
    juce::String form;
    // Only joins the pairs and encodes nothing, so free text must pass through Encode before it is
    // handed in.
    const auto add = [&form] (const char* key, const juce::String& encodedValue) {
        if (form.isNotEmpty())
            form << '&';
        form << key << '=' << encodedValue;
    };
    add ("terms", Encode (query.terms));
    add ("field", juce::String (query.fieldItemId - 1));
    add ("setup", juce::String (query.setupItemId - 1));
    add ("product", juce::String (query.productCode));
    add ("searchType", Encode (state.searchType));
    add ("itemsPerPage", juce::String (state.itemsPerPage == kAllResults ? 0 : state.itemsPerPage));
    add ("pageNumber", juce::String (state.pageNumber));
    // The direction is sent only together with a column, and an empty filter is left out
    // altogether.
    if (state.sortBy.isNotEmpty())
    {
        add ("sortBy", Encode (state.sortBy));
        add ("isSortedForwards", state.sortForwards ? "1" : "0");
    }
    if (state.filterText.isNotEmpty())
        add ("filterText", Encode (state.filterText));
    return form;
}

juce::String BuildDownloadCountForm (int32_t id, int kind)
{
    return "id=" + juce::String (id) + "&searchType=" + SearchTypeOf (kind);
}

namespace
{
juce::String Text (const juce::var& object, const char* key)
{
    const auto& v = object[key];
    return v.isVoid() || v.isUndefined() ? juce::String() : v.toString();
}

// Accepts a quoted number as well as a bare one, so "42" and 42 both give 42; a missing key or
// another type gives 0.
int32_t Number (const juce::var& object, const char* key)
{
    const auto& v = object[key];
    if (v.isInt() || v.isInt64() || v.isDouble() || v.isBool())
    {
        // Out-of-range numbers read as the nearest int32 rather than wrapping.
        return TruncatedInt32 ((double) v);
    }
    return v.isString() ? v.toString().getIntValue() : 0;
}

bool Flag (const juce::var& object, const char* key)
{
    const auto& v = object[key];
    // Text counts as true when it is "true" in any case or starts with a nonzero integer, so "0"
    // is false.
    return v.isString() ? v.toString().getIntValue() != 0 || v.toString().equalsIgnoreCase ("true") : (bool) v;
}

SEARCH_RESULT RowFrom (const juce::var& o, int kind)
{
    SEARCH_RESULT r;
    r.id = Number (o, "id");
    r.author = Text (o, "author");
    r.name = Text (o, "name");
    r.date = Text (o, "date");
    r.downloads = Number (o, "downloads");
    r.description = Text (o, "description");
    r.filename = Text (o, "filename");
    r.echoprint = Flag (o, "echoprint");
    // The fields of the other kind are not read and keep their defaults.
    if (kind == kindCabs)
    {
        r.cabtype = Text (o, "cabtype");
        r.finepoint = Flag (o, "finepoint");
        r.live = Flag (o, "live");
    }
    else
    {
        r.fw = Text (o, "fw");
        r.genre = Text (o, "genre");
        r.artist = Text (o, "artist");
        r.song = Text (o, "song");
        r.instrument = Text (o, "instrument");
    }
    return r;
}
} // namespace

SEARCH_REPLY ReadSearchReply (const void* data, size_t size, int kind)
{
    SEARCH_REPLY reply;
    JsonReader::Limits limits;
    limits.maxDocumentBytes = (size_t) net::kReplyBodyCap;
    const auto parsed = JsonReader::Read (data, size, limits);
    if (! parsed.ok() || ! parsed.value.isObject() || parsed.value.isArray())
        return reply;
    // Set before the total is looked at, so a valid reply without results has read true and total
    // 0, while an unreadable body has read false.
    reply.read = true;
    reply.total = Number (parsed.value, "totalResults");
    if (reply.total == 0)
        return reply;
    reply.results = parsed.value["results"];
    if (const auto* array = reply.results.getArray())
    {
        // The total is left as announced: with 8000 results in the array, rows stops at 5000 and
        // total can still say 8000.
        const auto count = juce::jmin (array->size(), kMaxResultRows);
        reply.rows.reserve ((size_t) count);
        for (int i = 0; i < count; ++i)
            reply.rows.push_back (RowFrom (array->getReference (i), kind));
    }
    return reply;
}

int PageCount (int total, int pageSize) noexcept
{
    if (pageSize <= 0 || total <= 0)
        return 1;
    // Adding pageSize - 1 rounds up: 31 results at 15 give 45 / 15 = 3 pages, 30 give 44 / 15 = 2.
    // The sum is 64-bit because a total near the int limit would overflow.
    return (int) (((int64_t) total + pageSize - 1) / pageSize);
}

juce::String NormalisedOrigin (const juce::String& setting)
{
    auto origin = setting.trim();
    if (! net::HttpsFetcher::IsHttpsAddress (origin))
        return {};
    // FileAddress appends the folder directly to the origin, so the slash has to be there.
    if (! origin.endsWithChar ('/'))
        origin << '/';
    return origin;
}

// Expects an origin from NormalisedOrigin. Encode also turns "/" into "%2F", so a slash in the
// name does not add a path level.
juce::String FileAddress (const juce::String& origin, int kind, const juce::String& fileName)
{
    return origin + (kind == kindCabs ? kCabFolder : kPresetFolder) + Encode (fileName);
}

// Runs the real parsers and discards what they produce; only their success counts. A cab must also
// join to at least one byte.
bool IsUsableDownload (int kind, const juce::MemoryBlock& data)
{
    if (data.isEmpty())
        return false;
    if (kind == kindCabs)
    {
        juce::MemoryBlock joined;
        return ParseIrSysex (data.getData(), data.getSize(), joined) && ! joined.isEmpty();
    }
    PRESET_DUMP dump;
    return ParsePresetDumpStream (data.getData(), data.getSize(), dump);
}

// For example, "a\b/My Tone" gives "My Tone.syx". Leading dots and spaces are dropped, so ".syx"
// becomes "syx" and then "syx.syx".
juce::String ProposedFileName (const juce::String& fileName)
{
    // The service names the file; only its last component is kept, made legal,
    // so that the proposal stays in the folder the user last used.
    auto last = fileName.replaceCharacter ('\\', '/').fromLastOccurrenceOf ("/", false, false);
    auto name = juce::File::createLegalFileName (last.removeCharacters ("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f"
                                                                       "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f\x7f"))
                    .trimCharactersAtStart (". ")
                    .trimEnd();
    // Reached by names such as "presets/", which have nothing after the last slash; the result is
    // then "download.syx".
    if (name.isEmpty())
        name = "download";
    if (! name.endsWithIgnoreCase (kFileExtension))
        name << kFileExtension;
    return name;
}
} // namespace KorChangeProtocol
