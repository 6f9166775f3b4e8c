#pragma once
// What crosses the network between the exchange dialog and the exchange
// service: the search form, the reading of its JSON reply into result rows,
// the file and download-count addresses, the checks a downloaded file passes
// before anything uses it, and the name proposed when one is saved.
#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

namespace KorChangeProtocol
{
/** The kinds of result; 0 stands for the kind of the dialog's current tab. */
enum Kind
{
    kindOfCurrentTab = 0,
    kindPresets = 1,
    kindCabs = 2
};

/** The rows-per-page value that stands for all results (sent as 0). */
inline constexpr int kAllResults = 1;
inline constexpr int kDefaultItemsPerPage = 15;
/** More rows than this are not built from one reply, whatever it announces. */
inline constexpr int kMaxResultRows = 5000;

inline constexpr const char* kSearchPath = "kor-edit/search2.php";
inline constexpr const char* kDownloadCountPath = "kor-edit/dl-count.php";
inline constexpr const char* kPresetFolder = "presets/";
inline constexpr const char* kCabFolder = "cabs/";
inline constexpr const char* kFileExtension = ".syx";
/** The title of the exchange's window and of its warnings. */
inline constexpr const char* kTitle = "Kor-Change";

/** One result of a search reply: one row of a result table. A fresh row has
    id and downloads -1, empty texts and false flags. */
struct SEARCH_RESULT
{
    int32_t id = -1;
    juce::String author;
    juce::String name;
    juce::String date;
    int32_t downloads = -1;
    juce::String fw;
    juce::String genre;
    juce::String artist;
    juce::String song;
    juce::String instrument;
    juce::String cabtype;
    bool finepoint = false;
    bool echoprint = false;
    bool live = false;
    juce::String description;
    juce::String filename;
};

/** The search state of one kind of result. */
struct SEARCH_STATE
{
    juce::String searchType;
    int32_t itemsPerPage = kDefaultItemsPerPage;
    /** 1-based; 0 after a reset until the first search. */
    int32_t pageNumber = 0;
    juce::String sortBy;
    bool sortForwards = false;
    juce::String filterText;
};

struct MenuItem
{
    int id;
    const char* text;
};

/** The search-field, setup and results-per-page menus; a field or setup code is the item id minus 1. */
extern const std::array<MenuItem, 6> kSearchFieldItems;
extern const std::array<MenuItem, 8> kSetupItems;
extern const std::array<MenuItem, 6> kResultsPerPageItems;

/** "preset" or "cab". */
const char* SearchTypeOf (int kind) noexcept;

/** The product code of a search from the device model id byte and the kind searched. */
int ProductCode (int modelId, int kind) noexcept;

/** What one search sends besides the kind's state. */
struct SEARCH_QUERY
{
    juce::String terms;
    int fieldItemId = 1;
    int setupItemId = 1;
    int productCode = 0;
};

/** Percent-encodes text as one form value or path segment: every byte of its
    UTF-8 form but letters, digits and "-._~" becomes %XX. */
juce::String Encode (const juce::String& text);

/** The URL-encoded search form, fields in the service's order. */
juce::String BuildSearchForm (const SEARCH_QUERY& query, const SEARCH_STATE& state);

/** The body of a download-count report. */
juce::String BuildDownloadCountForm (int32_t id, int kind);

/** What a search reply holds. `read` is false for a body that is not a JSON
    object; such a reply, like a failed request, reads as nothing (total 0). */
struct SEARCH_REPLY
{
    bool read = false;
    int32_t total = 0;
    juce::var results;
    std::vector<SEARCH_RESULT> rows;
};

/** Reads a search reply of a kind: "totalResults", and when it is not 0 the
    "results" array (rows only when it is an array; a key missing from a
    result reads as 0, empty or false by the field's type). */
SEARCH_REPLY ReadSearchReply (const void* data, size_t size, int kind);

/** Pages of a search: the total divided by the page size, rounded up; 1 for a page size of 0. */
int PageCount (int total, int pageSize) noexcept;

/** The origin as it is used: the setting with one trailing "/". Empty when
    the setting is not an https address with a host. */
juce::String NormalisedOrigin (const juce::String& setting);

/** The address of a result's file: the origin, the kind's folder and the
    file name as one percent-encoded path segment. */
juce::String FileAddress (const juce::String& origin, int kind, const juce::String& fileName);

/** True when the bytes are what the kind's file must be: one whole preset
    dump for a preset, a cab stream that joins for a cab. */
bool IsUsableDownload (int kind, const juce::MemoryBlock& data);

/** The name proposed when a result is saved: the legal last component of
    the service's file name, ending in ".syx". */
juce::String ProposedFileName (const juce::String& fileName);
} // namespace KorChangeProtocol
