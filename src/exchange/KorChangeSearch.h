#pragma once
// The exchange dialog's search state and results, apart from its widgets:
// the state of both kinds, the dialog-wide choices, the rows and results
// values of the last reply of each kind, and the search and download steps
// that read and change them. The dialog feeds it the texts of its fields and
// its table's selection, and lays out what it holds.
#include "exchange/KorChangeClient.h"

#include <juce_core/juce_core.h>

class KorChangeSearch
{
public:
    using SEARCH_RESULT = KorChangeProtocol::SEARCH_RESULT;
    using SEARCH_STATE = KorChangeProtocol::SEARCH_STATE;

    explicit KorChangeSearch (KorChangeClient& client);

    /** With true, every search choice returns to its initial value; results and rows stay. */
    void ResetSearch (bool reset);

    /** One search of a kind (0: the current tab's). `terms` is the search field's
        text; `filterText`, when given, becomes the kind's filter. Returns the kind
        searched, or 0 when the page is below 0 (nothing is done). */
    int Search (int page, int kind, const juce::String& terms, const juce::String* filterText);

    /** Fetches the file of the selected row of a kind (`selectedRow` -1 for none)
        and reports the download; with `autoAudition` the selection notice of
        the search the dialog then runs (so the counts shown are fresh) is not
        taken for a new audition request.
        False, with nothing sent, without a selected row or a file name; false,
        with nothing reported, when the fetch or its check failed. */
    bool DownloadItem (int kind, int selectedRow, juce::MemoryBlock& data, juce::String& fileName, bool autoAudition);

    /** The kind of a request: 1 or 2 unchanged, 0 the current tab's. */
    int ResolveKind (int kind) const noexcept;

    SEARCH_STATE& State (int kind) noexcept { return ResolveKind (kind) == KorChangeProtocol::kindCabs ? m_cabState : m_presetState; }
    int32_t Total (int kind) const noexcept { return ResolveKind (kind) == KorChangeProtocol::kindCabs ? m_cabTotal : m_presetTotal; }
    const juce::var& Results (int kind) const noexcept { return ResolveKind (kind) == KorChangeProtocol::kindCabs ? m_cabResults : m_presetResults; }
    const std::vector<SEARCH_RESULT>& Rows (int kind) const noexcept { return ResolveKind (kind) == KorChangeProtocol::kindCabs ? m_cabRows : m_presetRows; }
    /** The row of a kind at a table index; null outside the list. */
    const SEARCH_RESULT* RowAt (int kind, int index) const noexcept;

    /** Rows shown per page: the total when the kind shows all results. */
    int PageSize (int kind) const noexcept;
    int PageCount (int kind) const noexcept { return KorChangeProtocol::PageCount (Total (kind), PageSize (kind)); }

    /** Deletes the kind's rows; fills an emptied list with fresh rows. */
    void ClearResultRows (int kind);
    void MakeResultRows (int kind, int count);

    /** The results lock: guards both results values and the tables' copies. */
    juce::CriticalSection& ResultsLock() noexcept { return m_resultsLock; }

    // Dialog-wide search choices (menu item ids, as the menus hold them).
    int m_currentTab = 0;           // 0 presets, 1 cabs
    int m_productModelId = 0;       // 0: not chosen
    int m_fieldItemId = 1;
    int m_setupItemId = 1;
    juce::String m_sortBy;
    bool m_sortForwards = false;
    bool m_searchedOnce = false;
    juce::String m_lastAppliedFilter;
    bool m_suppressNextAudition = false;

private:
    std::vector<SEARCH_RESULT>& RowsOf (int kind) noexcept { return ResolveKind (kind) == KorChangeProtocol::kindCabs ? m_cabRows : m_presetRows; }

    KorChangeClient& m_client;
    SEARCH_STATE m_presetState, m_cabState;
    int32_t m_presetTotal = 0, m_cabTotal = 0;
    juce::var m_presetResults, m_cabResults;
    std::vector<SEARCH_RESULT> m_presetRows, m_cabRows;
    juce::CriticalSection m_resultsLock;
};

namespace KorChangeProtocol
{
/** The text of a results-per-page count: its digits, or "All" for 0 and 1. */
juce::String ResultsPerPageText (int count);
/** The results-per-page button's text: the count's text, two blanks after
    at most two digits (one otherwise), and the drop-down mark U+00D6. */
juce::String ResultsPerPageButtonText (int count);

/** The position label: "0 of 0" without results; "N of total" for a selected
    row holding a result; empty otherwise. */
juce::String PositionText (int total, int barPage, int rowsPerPage, int selectedRow, int resultCount);

/** The page and row that keep the selected result in view when the rows per page change. */
struct PageAndRow
{
    int page = 1;
    int row = 0;
};
PageAndRow KeepSelectionInView (int selectedRow, int barPage, int oldRowsPerPage, int newRowsPerPage);
} // namespace KorChangeProtocol
