#pragma once
// One page of exchange results in a table whose columns, colours and font
// come from the skin. Each cell shows the value of its column's identifier in
// the page's result objects. The table neither sorts nor fetches: clicks,
// double-clicks, selection changes and sort requests reach the dialog as
// change notices.
#include <juce_gui_basics/juce_gui_basics.h>

class SkinManager;
class KorChangeTableListBox;

struct TABLE_COLUMN
{
    juce::Identifier identifier;
    /** "string", "int" or "bool". */
    juce::String identifierType;
};

class KorChangeTableListBoxModel : public juce::TableListBoxModel
{
public:
    /** The table always shows at least this many rows; those past the results are blank. */
    static constexpr int kMinimumRows = 15;

    explicit KorChangeTableListBoxModel (KorChangeTableListBox& table) : m_table (table) {}

    int getNumRows() override { return m_numRows; }
    void paintRowBackground (juce::Graphics&, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics&, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
    void cellClicked (int rowNumber, int columnId, const juce::MouseEvent&) override;
    void cellDoubleClicked (int rowNumber, int columnId, const juce::MouseEvent&) override;
    void sortOrderChanged (int newSortColumnId, bool isForwards) override;
    int getColumnAutoSizeWidth (int) override { return 0; }
    void selectedRowsChanged (int lastRowSelected) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>&) override { return {}; }

    /** The text a cell shows for a result object: by the column's type, "" / "0" / "N" for a missing key. */
    static juce::String CellText (const juce::var& result, const TABLE_COLUMN& column);

    int m_numRows = kMinimumRows;
    juce::Colour m_rowColorEven, m_rowColorOdd, m_rowColorSelected;
    juce::Font m_font;
    juce::Colour m_fontColor;
    std::vector<TABLE_COLUMN> m_columns;
    int m_numColumns = 0;
    juce::var m_results;
    int m_resultCount = 0;

private:
    KorChangeTableListBox& m_table;
};

class KorChangeTableListBox : public juce::TableListBox, public juce::ChangeBroadcaster
{
public:
    enum Notice
    {
        noticeDoubleClicked = 2,
        noticeSelectionChanged = 3,
        noticeSortRequested = 4
    };

    /** Reads the table's skin element: its "tableHeader" and "tableModel" widgets. */
    KorChangeTableListBox (const juce::XmlElement* element, SkinManager* skin);
    ~KorChangeTableListBox() override;

    /** Installs a page of results: a non-array counts as none; the rows are at
        least kMinimumRows. The table updates and repaints. */
    void InstallResults (const juce::var& results);

    /** Stores the reason under the lock and sends an asynchronous change message when listened to. */
    void SetChangeNotice (int reason);
    /** The last reason, and for a sort request its key and direction, read together. */
    int GetChangeNotice (juce::String* sortKey = nullptr, bool* sortForwards = nullptr) const;

    /** The viewport's single-step scroll sizes, set only when they differ. */
    void SetViewportStepSizes (int x, int y);

    KorChangeTableListBoxModel* GetModel() const noexcept { return m_model.get(); }
    const std::vector<TABLE_COLUMN>& GetColumns() const noexcept { return m_columns; }

private:
    friend class KorChangeTableListBoxModel;
    /** The table and every parent are enabled. */
    bool IsEnabledAllTheWay() const;
    void SetSortNotice (int columnId, bool forwards);

    std::unique_ptr<KorChangeTableListBoxModel> m_model;
    SkinManager* m_skin;
    std::vector<TABLE_COLUMN> m_columns;
    juce::CriticalSection m_noticeLock;
    int m_reason = 0;
    juce::String m_sortKey;
    bool m_sortForwards = true;
};
