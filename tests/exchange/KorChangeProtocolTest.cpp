// The exchange's wire forms and reply reading, without a network: the search
// form's fields and order, product codes, what a reply turns into, page
// counts, the labels counted from them and the name proposed for a save.
#include "exchange/KorChangeProtocol.h"
#include "exchange/KorChangeSearch.h"

#include <gtest/gtest.h>

using namespace KorChangeProtocol;

namespace
{
// The sort and filter stay as a fresh SEARCH_STATE has them, and the cases that use this state
// unchanged expect neither in the form.
SEARCH_STATE State (const char* type, int perPage, int page)
{
    SEARCH_STATE s;
    s.searchType = type;
    s.itemsPerPage = perPage;
    s.pageNumber = page;
    return s;
}

// The length goes along with the pointer, so an empty body arrives as zero bytes.
SEARCH_REPLY Read (const std::string& text, int kind)
{
    return ReadSearchReply (text.data(), text.size(), kind);
}
} // namespace

TEST (KorChangeProtocol, SearchFormSendsItsFieldsInTheServicesOrder)
{
    SEARCH_QUERY plain;
    // Model 17 gives 12 for presets, hence product=12 in the expected forms built on this query.
    // The genre query leaves the code unset and expects product=0.
    plain.productCode = ProductCode (17, kindPresets);
    SEARCH_QUERY genre;
    // Unencoded, & and = would split the form into extra fields, and + and % would decode to
    // something else. The space is expected as %20, not as a plus.
    genre.terms = "a&b=c+d%e f";
    // Item ids count from 1 and the codes on the wire from 0, so 6 goes out as field=5 and 8 below
    // as setup=7.
    genre.fieldItemId = 6;
    genre.setupItemId = 8;
    auto sorted = State ("cab", 30, 2);
    sorted.sortBy = "downloads";
    sorted.sortForwards = true;
    sorted.filterText = "4x12";
    auto all = State ("preset", kAllResults, 1);
    // Setting a sort key is enough to send both sort fields; the direction is left at its default,
    // which must go out as 0 rather than be omitted.
    all.sortBy = "name";

    const struct
    {
        const char* what;
        SEARCH_QUERY query;
        SEARCH_STATE state;
        const char* form;
    } cases[] = {
        { "seven fields without sort or filter", plain, State ("preset", 15, 1),
          "terms=&field=0&setup=0&product=12&searchType=preset&itemsPerPage=15&pageNumber=1" },
        { "codes are item ids less one; terms one encoded value", genre, State ("preset", 15, 3),
          "terms=a%26b%3Dc%2Bd%25e%20f&field=5&setup=7&product=0&searchType=preset&itemsPerPage=15&pageNumber=3" },
        { "sort after the page, filter last", plain, sorted,
          "terms=&field=0&setup=0&product=12&searchType=cab&itemsPerPage=30&pageNumber=2"
          "&sortBy=downloads&isSortedForwards=1&filterText=4x12" },
        { "all results are sent as 0; backwards is 0", plain, all,
          "terms=&field=0&setup=0&product=12&searchType=preset&itemsPerPage=0&pageNumber=1&sortBy=name&isSortedForwards=0" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (BuildSearchForm (c.query, c.state), juce::String (c.form)) << c.what;

    // Text beyond ASCII goes as its UTF-8 bytes.
    SEARCH_QUERY umlaut;
    umlaut.terms = juce::String::fromUTF8 ("M\xc3\xb6tor");
    EXPECT_TRUE (BuildSearchForm (umlaut, State ("preset", 15, 1)).startsWith ("terms=M%C3%B6tor&"));
    EXPECT_EQ (BuildDownloadCountForm (1006, kindCabs), juce::String ("id=1006&searchType=cab"));
}

TEST (KorChangeProtocol, ProductCodeFollowsTheModelAndTheKind)
{
    // Models 0 and 19 have no code and yield 0 for both kinds. A cab code of 0 alone does not mark
    // an unknown model, as 17 has preset code 12 and cab code 0.
    const struct
    {
        int model, preset, cab;
    } cases[] = { { 3, 3, 0 },   { 5, 4, 4 },   { 6, 10, 0 },  { 7, 10, 0 }, { 8, 5, 0 }, { 10, 4, 4 },
                  { 16, 11, 0 }, { 17, 12, 0 }, { 18, 13, 0 }, { 20, 14, 14 }, { 0, 0, 0 }, { 19, 0, 0 } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (ProductCode (c.model, kindPresets), c.preset) << c.model;
        EXPECT_EQ (ProductCode (c.model, kindCabs), c.cab) << c.model;
    }
}

TEST (KorChangeProtocol, ReplyReadsIntoRowsOfItsKindOnly)
{
    // The first object carries preset and cab keys together, so the kind passed in must decide
    // which are taken. The second has just a name, to show the values used for absent keys.
    const auto reply = Read (R"({"totalPages":1,"totalResults":2,"results":[
        {"id":7,"author":"ann","name":"Glass","date":"2026-01-02","downloads":12,"fw":"12.1","genre":"Jazz",
         "artist":"X","song":"Y","instrument":"Guitar","echoprint":true,"description":"d","filename":"a.syx",
         "cabtype":"4x12","finepoint":true,"live":true},
        {"name":"bare"}]})",
                             kindPresets);
    ASSERT_TRUE (reply.read);
    EXPECT_EQ (reply.total, 2);
    // An ASSERT, because the lines below index the rows and would read past the end of a shorter
    // vector.
    ASSERT_EQ (reply.rows.size(), 2u);
    const auto& r = reply.rows[0];
    EXPECT_EQ (r.id, 7);
    EXPECT_EQ (r.downloads, 12);
    // Ten text fields are joined into one string, so a lost or swapped value changes the result.
    EXPECT_EQ (r.author + r.name + r.date + r.fw + r.genre + r.artist + r.song + r.instrument + r.description + r.filename,
               juce::String ("annGlass2026-01-0212.1JazzXYGuitarda.syx"));
    EXPECT_TRUE (r.echoprint);
    // A preset row keeps the cab fields fresh, whatever the object carries.
    EXPECT_TRUE (r.cabtype.isEmpty());
    EXPECT_FALSE (r.finepoint || r.live);
    // Missing keys read as 0, empty and false (not as the fresh -1).
    EXPECT_EQ (reply.rows[1].id, 0);
    EXPECT_EQ (reply.rows[1].downloads, 0);
    EXPECT_TRUE (reply.rows[1].filename.isEmpty());
    // The parsed array is kept beside the typed rows and has the same length here.
    EXPECT_EQ (reply.results.size(), 2);

    // The types are loose on purpose: an id sent as text still reads as 41, and the flags 1 and 0
    // read as true and false.
    const auto cab = Read (R"({"totalResults":1,"results":[{"id":"41","genre":"Jazz","cabtype":"2x12","finepoint":1,"live":0}]})",
                           kindCabs);
    ASSERT_EQ (cab.rows.size(), 1u);
    EXPECT_EQ (cab.rows[0].id, 41);
    EXPECT_EQ (cab.rows[0].cabtype, juce::String ("2x12"));
    EXPECT_TRUE (cab.rows[0].finepoint);
    EXPECT_FALSE (cab.rows[0].live);
    EXPECT_TRUE (cab.rows[0].genre.isEmpty());
}

TEST (KorChangeProtocol, RepliesThatAreNotAnObjectReadAsNothing)
{
    // The read flag tells whether the body parsed to an object, not whether it brought rows: an
    // object without usable results still counts as read. The total rules the rows, so a total of
    // 0 drops the row that was sent, while 99999999999 is clamped to INT32_MAX instead of
    // wrapping.
    const struct
    {
        const char* what;
        // A std::string, since the deeply nested body is put together at run time. Its brackets
        // balance, so depth alone makes it unreadable.
        std::string body;
        bool read;
        int total;
        size_t rows;
    } cases[] = {
        { "empty", "", false, 0, 0 },
        { "HTML", "<!DOCTYPE html><html><body>Maintenance</body></html>", false, 0, 0 },
        { "cut JSON", R"({"totalResults":3,"results":[{"id":1},)", false, 0, 0 },
        { "an array", R"([{"totalResults":3}])", false, 0, 0 },
        { "a number", "3", false, 0, 0 },
        { "too deep", R"({"totalResults":1,"results":)" + std::string (5000, '[') + std::string (5000, ']') + "}", false, 0, 0 },
        { "total 0 with results", R"({"totalResults":0,"results":[{"id":1}]})", true, 0, 0 },
        { "results missing", R"({"totalResults":5})", true, 5, 0 },
        { "results not an array", R"({"totalResults":5,"results":{"id":1}})", true, 5, 0 },
        { "a huge total", R"({"totalResults":99999999999,"results":[]})", true, INT32_MAX, 0 },
    };
    for (const auto& c : cases)
    {
        const auto reply = Read (c.body, kindPresets);
        EXPECT_EQ (reply.read, c.read) << c.what;
        EXPECT_EQ (reply.total, c.total) << c.what;
        EXPECT_EQ (reply.rows.size(), c.rows) << c.what;
    }
}

TEST (KorChangeProtocol, RowsOfOneReplyAreBounded)
{
    std::string body = R"({"totalResults":9000,"results":[)";
    for (int i = 0; i < kMaxResultRows + 50; ++i)
        body += i == 0 ? "{}" : ",{}";
    body += "]}";
    // Empty objects count as rows. The 50 beyond the limit are dropped and the reply is still
    // accepted.
    EXPECT_EQ ((int) Read (body, kindCabs).rows.size(), kMaxResultRows);
}

TEST (KorChangeProtocol, PagesPositionsAndResultsPerPageTexts)
{
    // The division rounds up: 30 results fill two pages of 15 and the 31st opens a third. The
    // count stays at 1 for no results and for a page size of 0, which avoids a division by zero.
    EXPECT_EQ (PageCount (23, 15), 2);
    EXPECT_EQ (PageCount (30, 15), 2);
    EXPECT_EQ (PageCount (31, 15), 3);
    EXPECT_EQ (PageCount (0, 15), 1);
    EXPECT_EQ (PageCount (40, 0), 1);

    EXPECT_EQ (PositionText (0, 1, 15, 0, 0), juce::String ("0 of 0"));
    // Pages count from 1 and rows from 0: (3 - 1) * 15 + 6 + 1 = 37. The last argument is the
    // number of rows on the page, 10 here.
    EXPECT_EQ (PositionText (40, 3, 15, 6, 10), juce::String ("37 of 40"));
    EXPECT_EQ (PositionText (40, 1, 15, -1, 15), juce::String());
    EXPECT_EQ (PositionText (40, 3, 15, 12, 10), juce::String()); // a blank row

    // Built from its code point, so the source file's encoding does not matter.
    const auto mark = juce::String::charToString ((juce::juce_wchar) 0x00D6);
    EXPECT_EQ (ResultsPerPageButtonText (15), "15  " + mark);
    EXPECT_EQ (ResultsPerPageButtonText (200), "200 " + mark);
    EXPECT_EQ (ResultsPerPageButtonText (kAllResults), "All  " + mark);
    EXPECT_EQ (ResultsPerPageText (0), juce::String ("All"));

    const struct
    {
        // The selection is turned into an index over the whole list and divided again. Row 6 of
        // page 3 at 15 is index 36; at 30 per page that is page 2, row 6. Coming from all results,
        // row 29 is already the index, giving page 2, row 14 at 15.
        int row, barPage, oldPerPage, newPerPage, page, newRow;
    } keep[] = {
        { 6, 3, 15, 30, 2, 6 },             // the 37th result
        { 6, 3, 15, kAllResults, 1, 36 },   // all results on one page
        { -1, 2, 15, 50, 1, 0 },            // nothing selected
        { 0, 1, kAllResults, 15, 1, 0 },
        { 29, 1, kAllResults, 15, 2, 14 },
    };
    for (const auto& k : keep)
    {
        const auto out = KeepSelectionInView (k.row, k.barPage, k.oldPerPage, k.newPerPage);
        EXPECT_EQ (out.page, k.page) << k.row << "/" << k.newPerPage;
        EXPECT_EQ (out.row, k.newRow) << k.row << "/" << k.newPerPage;
    }
}

TEST (KorChangeProtocol, ProposedNameStaysInTheChosenFolder)
{
    // Just the part after the last slash or backslash survives, then leading dots, control
    // characters and : * ? are removed. The ending .syx is added unless present in either case, so
    // x.desktop becomes x.desktop.syx. If nothing is left, as with "dir/", the name is
    // download.syx.
    const struct
    {
        const char* service;
        const char* proposed;
    } cases[] = {
        { "a.syx", "a.syx" },
        { "Crunch Lead", "Crunch Lead.syx" },
        { "LOUD.SYX", "LOUD.SYX" },
        { "../../.config/autostart/x.desktop", "x.desktop.syx" },
        { "/etc/passwd", "passwd.syx" },
        { "..\\..\\evil.syx", "evil.syx" },
        { ".hidden.syx", "hidden.syx" },
        { "tab\tand\nnewline.syx", "tabandnewline.syx" },
        { "a:b*c?.syx", "abc.syx" },
        { "..", "download.syx" },
        { "dir/", "download.syx" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ProposedFileName (c.service), juce::String (c.proposed)) << c.service;
}

TEST (KorChangeProtocol, OriginMustBeHttpsAndEndsInOneSlash)
{
    // FileAddress puts the folder straight after the origin, so the closing slash has to be there.
    EXPECT_EQ (NormalisedOrigin ("https://exchange.example.invalid"), juce::String ("https://exchange.example.invalid/"));
    EXPECT_EQ (NormalisedOrigin (" https://h.example.invalid/x/ "), juce::String ("https://h.example.invalid/x/"));
    // An empty string is the refusal, for a wrong scheme as for empty input.
    EXPECT_TRUE (NormalisedOrigin ("http://exchange.example.invalid/").isEmpty());
    EXPECT_TRUE (NormalisedOrigin ("file:///etc/").isEmpty());
    EXPECT_TRUE (NormalisedOrigin ("").isEmpty());
    // A bare # would start a fragment and cut the name short.
    EXPECT_EQ (FileAddress ("https://h/", kindCabs, "Blues & Cream #7.syx"), juce::String ("https://h/cabs/Blues%20%26%20Cream%20%237.syx"));
    // The slash inside the name is encoded too, so the name stays a single path segment below
    // presets.
    EXPECT_EQ (FileAddress ("https://h/", kindPresets, "../x"), juce::String ("https://h/presets/..%2Fx"));
}
