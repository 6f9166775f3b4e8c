/*
 * Carries one search or download from the dialog's choices to stored results. Search copies the
 * dialog-wide choices into the state of the kind searched, sends the form through the client and
 * replaces that kind's total, results value and rows. DownloadItem and the row accessors then work
 * on those rows, so an index is meaningful only until the next search of the same kind. The free
 * functions at the end do the page arithmetic and label texts, and depend only on their arguments.
 */
#include "exchange/KorChangeSearch.h"

using namespace KorChangeProtocol;

KorChangeSearch::KorChangeSearch (KorChangeClient& client) : m_client (client)
{
    ResetSearch (true);
}

// Both totals drop to 0 although the rows stay, so Total and the length of Rows can differ until
// the next search.
void KorChangeSearch::ResetSearch (bool reset)
{
    if (! reset)
        return;
    m_currentTab = 0;
    m_productModelId = 0;
    m_fieldItemId = 1;
    m_setupItemId = 1;
    m_presetTotal = m_cabTotal = 0;
    // Only the search type is given; the other members take their defaults, which puts the page
    // number back to 0.
    m_presetState = SEARCH_STATE { SearchTypeOf (kindPresets) };
    m_cabState = SEARCH_STATE { SearchTypeOf (kindCabs) };
    m_searchedOnce = false;
    m_sortBy = {};
    m_sortForwards = false;
    m_lastAppliedFilter = {};
    m_suppressNextAudition = false;
}

int KorChangeSearch::ResolveKind (int kind) const noexcept
{
    if (kind == kindPresets || kind == kindCabs)
        return kind;
    return m_currentTab == 1 ? kindCabs : kindPresets;
}

// The pointer leads into the kind's vector and dangles once the rows are cleared, resized or
// replaced.
const KorChangeSearch::SEARCH_RESULT* KorChangeSearch::RowAt (int kind, int index) const noexcept
{
    const auto& rows = Rows (kind);
    return index >= 0 && index < (int) rows.size() ? &rows[(size_t) index] : nullptr;
}

int KorChangeSearch::PageSize (int kind) const noexcept
{
    const auto perPage = const_cast<KorChangeSearch*> (this)->State (kind).itemsPerPage;
    // Showing all makes the page as large as the total, so PageCount comes out as 1, also for a
    // total of 0.
    return perPage == kAllResults ? Total (kind) : perPage;
}

void KorChangeSearch::ClearResultRows (int kind)
{
    auto& rows = RowsOf (kind);
    rows.clear();
    // clear() alone keeps the capacity; this asks for the memory of a large list to be released.
    rows.shrink_to_fit();
}

void KorChangeSearch::MakeResultRows (int kind, int count)
{
    // Existing rows are kept up to the count, so fresh rows throughout need a cleared list first.
    RowsOf (kind).resize ((size_t) juce::jmax (0, count));
}

int KorChangeSearch::Search (int page, int kind, const juce::String& terms, const juce::String* filterText)
{
    if (page < 0)
        return 0;
    kind = ResolveKind (kind);
    auto& state = State (kind);

    SEARCH_QUERY query;
    query.terms = terms;
    query.fieldItemId = m_fieldItemId;
    query.setupItemId = m_setupItemId;
    query.productCode = ProductCode (m_productModelId, kind);
    // Page 0 repeats the search with the page number the kind already holds.
    if (page >= 1)
        state.pageNumber = page;
    // Without a dialog-wide sort column, the kind keeps the sort of its earlier search.
    if (m_sortBy.isNotEmpty())
    {
        state.sortBy = m_sortBy;
        state.sortForwards = m_sortForwards;
    }
    // Null keeps the current filter, while an empty string removes it.
    if (filterText != nullptr)
        state.filterText = *filterText;

    // The request runs before the lock is taken, so users of the results are not held up by the
    // network.
    auto reply = m_client.Search (BuildSearchForm (query, state), kind);
    (kind == kindCabs ? m_cabTotal : m_presetTotal) = reply.total;
    {
        const juce::ScopedLock lock (m_resultsLock);
        auto& results = kind == kindCabs ? m_cabResults : m_presetResults;
        ClearResultRows (kind);
        if (reply.total != 0)
        {
            results = reply.results;
            RowsOf (kind) = std::move (reply.rows);
        }
        else
            results = juce::var();
    }
    m_searchedOnce = true;
    return kind;
}

// The download is counted only after the fetch succeeded. fileName is already set when the fetch
// fails, so only the return value tells success.
bool KorChangeSearch::DownloadItem (int kind, int selectedRow, juce::MemoryBlock& data, juce::String& fileName,
                                    bool autoAudition)
{
    kind = ResolveKind (kind);
    const auto* row = RowAt (kind, selectedRow);
    if (row == nullptr || row->filename.isEmpty())
        return false;
    fileName = row->filename;
    if (! m_client.Download (kind, fileName, data))
        return false;
    m_client.PostDownloadCount (row->id, kind);
    if (autoAudition)
        m_suppressNextAudition = true;
    return true;
}

namespace KorChangeProtocol
{
juce::String ResultsPerPageText (int count)
{
    return count == 0 || count == kAllResults ? juce::String ("All") : juce::String (count);
}

juce::String ResultsPerPageButtonText (int count)
{
    // Measures the number, not the text shown: kAllResults is the single digit 1, so "All" gets
    // two blanks.
    const auto digits = juce::String (count).length();
    return ResultsPerPageText (count) + (digits <= 2 ? "  " : " ") + juce::String::charToString ((juce::juce_wchar) 0x00D6);
}

juce::String PositionText (int total, int barPage, int rowsPerPage, int selectedRow, int resultCount)
{
    if (total < 1)
        return "0 of 0";
    if (selectedRow < 0 || selectedRow >= resultCount)
        return {};
    // Page 3 at 15 rows with row 4 selected gives 2 * 15 + 4 + 1 = 35. A bar page of 0 counts as
    // page 1.
    const auto position = (int64_t) (juce::jmax (1, barPage) - 1) * rowsPerPage + selectedRow + 1;
    return juce::String (position) + " of " + juce::String (total);
}

PageAndRow KeepSelectionInView (int selectedRow, int barPage, int oldRowsPerPage, int newRowsPerPage)
{
    // Zero-based index over all pages: row 4 of page 3 at 15 rows is 34. At 30 rows that becomes
    // page 2, row 4; with all results shown, page 1, row 34. No selection leads to page 1, row 0.
    const auto absolute = selectedRow >= 0 ? selectedRow + (juce::jmax (1, barPage) - 1) * oldRowsPerPage : 0;
    PageAndRow out;
    out.page = newRowsPerPage == kAllResults ? 1 : absolute / juce::jmax (1, newRowsPerPage) + 1;
    out.row = absolute - (out.page - 1) * (newRowsPerPage == kAllResults ? 0 : newRowsPerPage);
    return out;
}
} // namespace KorChangeProtocol
