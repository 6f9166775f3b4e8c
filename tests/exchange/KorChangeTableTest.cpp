// The result tables as the skin builds them: columns and their flags, the
// installation rule for rows, what a cell shows, the row colours, and the
// notices that reach the dialog (none while the table is disabled).
#include "exchange/KorChangeTableListBox.h"

#include "exchange/KorChangeProtocol.h"
#include "support/TestSupport.h"

#include "support/MessageLoop.h"
#include "support/Screenshot.h"
#include "support/WidgetGallery.h"

#include <gtest/gtest.h>

namespace
{
// Searches only the direct children of the dialog's section, and the first one whose name
// attribute matches wins. The pointer refers to an element found through the skin manager, not a
// copy made here. A missing section or an unknown name both give null.
const juce::XmlElement* TableElement (const SkinManager& skin, const juce::String& name)
{
    if (auto* dialog = skin.FindSection ("KorChangeDlg", false))
        for (auto* child : dialog->getChildIterator())
            if (child->getStringAttribute ("name") == name)
                return child;
    return nullptr;
}

// Builds a reply's result list without the network. Row i = 2, for example, has id 102, name
// "Preset 3", downloads 6 and echoprint true. Properties such as genre, fw and live are left out
// on purpose of no row, so a cell for one of them exercises the missing-value case.
juce::var Results (int count)
{
    juce::Array<juce::var> rows;
    for (int i = 0; i < count; ++i)
    {
        // The object is reference counted: the var made from it at the end of the loop body takes
        // hold of it, so nothing here deletes it.
        auto* o = new juce::DynamicObject();
        o->setProperty ("id", 100 + i);
        o->setProperty ("name", "Preset " + juce::String (i + 1));
        o->setProperty ("downloads", i * 3);
        o->setProperty ("echoprint", i % 2 == 0);
        rows.add (juce::var (o));
    }
    return rows;
}

// Records the notice behind each change message. The callback itself carries no reason, so the
// table is asked at the moment of delivery. The destructor still uses the table, so a Listener
// must be declared after its table and thus be destroyed before it.
struct Listener : juce::ChangeListener
{
    std::vector<int> reasons;
    KorChangeTableListBox& table;
    explicit Listener (KorChangeTableListBox& t) : table (t) { table.addChangeListener (this); }
    ~Listener() override { table.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { reasons.push_back (table.GetChangeNotice()); }
};
} // namespace

TEST (KorChangeTable, SkinGivesEachTableItsColumns)
{
    tk7test::EditorSkin skin;
    ASSERT_EQ (skin.loadError, "");
    // firstHiddenIndex counts from 0 in GetColumns(), while header column ids count from 1: "song"
    // at index 9 is header column 10. Hidden columns need not all come last: the cabs hide index
    // 5, yet show 8 of 11, so three shown columns follow it.
    const struct
    {
        const char* table;
        int columns, shown, firstHiddenIndex;
        const char* firstHidden;
        const char* last;
    } cases[] = { { "tableListBoxPresets", 14, 9, 9, "song", "filename" }, { "tableListBoxCabs", 11, 8, 5, "live", "filename" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.table);
        KorChangeTableListBox table (TableElement (skin.skin, c.table), &skin.skin);
        ASSERT_NE (table.GetModel(), nullptr);
        EXPECT_EQ ((int) table.GetColumns().size(), c.columns);
        EXPECT_EQ (table.GetModel()->m_numColumns, c.columns);
        // Passing true counts the visible columns only, unlike the model's count above, which
        // includes the hidden ones.
        EXPECT_EQ (table.getHeader().getNumColumns (true), c.shown);
        EXPECT_EQ (table.getHeaderHeight(), 21);
        EXPECT_EQ (table.getHeader().getColumnWidth (1), 60);
        EXPECT_EQ (table.GetColumns()[(size_t) c.firstHiddenIndex].identifier.toString(), juce::String (c.firstHidden));
        EXPECT_FALSE (table.getHeader().isColumnVisible (c.firstHiddenIndex + 1));
        EXPECT_EQ (table.GetColumns().back().identifier.toString(), juce::String (c.last));
        EXPECT_FALSE (table.isAutoSizeMenuOptionShown());
        EXPECT_EQ (table.GetModel()->m_rowColorSelected, juce::Colour (0xFFa2c2f4));
    }

    // A skin without a skin manager builds no model: no rows.
    KorChangeTableListBox bare (TableElement (skin.skin, "tableListBoxCabs"), nullptr);
    EXPECT_EQ (bare.GetModel(), nullptr);
    EXPECT_EQ (bare.getNumRows(), 0);
}

TEST (KorChangeTable, RowsCellsAndColours)
{
    tk7test::EditorSkin skin;
    KorChangeTableListBox table (TableElement (skin.skin, "tableListBoxPresets"), &skin.skin);
    auto& model = *table.GetModel();
    EXPECT_EQ (table.getNumRows(), 15);   // before any search

    // The table never shows fewer than 15 rows in these cases: short lists are filled up with
    // blank rows, and from 16 results on there is one row each. m_resultCount keeps the true
    // number, so the two must not be used for each other.
    for (const auto& [count, rows] : std::vector<std::pair<int, int>> { { 0, 15 }, { 15, 15 }, { 16, 16 }, { 100, 100 } })
    {
        table.InstallResults (Results (count));
        EXPECT_EQ (table.getNumRows(), rows) << count;
        EXPECT_EQ (model.m_resultCount, count);
    }
    // A value that is not an array counts as an empty list. It follows the 100 results of the last
    // pass, so this also shows that the old rows are dropped.
    table.InstallResults (juce::var ("not an array"));
    EXPECT_EQ (model.m_resultCount, 0);
    EXPECT_EQ (table.getNumRows(), 15);

    // The copied var shares ownership of the row's object, which therefore outlives the temporary
    // array.
    const auto result = Results (1)[0];
    // A property the result lacks shows as "0" for an int, "N" for a bool and nothing for a
    // string. A type the model does not know, here "float", gives an empty cell even though the
    // name has a value.
    const struct
    {
        const char* identifier;
        const char* type;
        const char* text;
    } cells[] = { { "id", "int", "100" },         { "name", "string", "Preset 1" }, { "echoprint", "bool", "Y" },
                  { "genre", "string", "" },      { "fw", "int", "0" },            { "live", "bool", "N" },
                  { "name", "float", "" },        { "", "string", "" } };
    for (const auto& c : cells)
    {
        // JUCE asserts when an Identifier is made from an empty string, so the nameless column
        // needs the default constructor.
        TABLE_COLUMN column { c.identifier[0] != 0 ? juce::Identifier (c.identifier) : juce::Identifier(), c.type };
        EXPECT_EQ (KorChangeTableListBoxModel::CellText (result, column), juce::String (c.text)) << c.identifier << c.type;
    }

    // Painted: blank rows alternate their colours; a result's cells carry ink.
    table.setBounds (0, 0, 1007, 351);
    table.InstallResults (Results (3));
    const auto picture = tk7test::SaveScreenshot (table, "exchange-table-presets");
    const int rowHeight = table.getRowHeight(), top = table.getHeaderHeight();
    // The area leaves out two pixels at the top and bottom of the row, which keeps neighbouring
    // rows out of the sample. The 0.9 limit below lets up to a tenth of the pixels differ.
    const auto rowArea = [&] (int row) { return juce::Rectangle<int> (700, top + row * rowHeight + 2, 200, rowHeight - 4); };
    EXPECT_GT (tk7test::ShareNear (picture, rowArea (0), juce::Colour (0xFFDBDEE3)), 0.9f);   // first row: "odd"
    EXPECT_GT (tk7test::ShareNear (picture, rowArea (1), juce::Colour (0xFFE9EAEA)), 0.9f);
    EXPECT_GT (tk7test::ShareNear (picture, rowArea (7), juce::Colour (0xFFE9EAEA)), 0.9f);   // blank rows too
    EXPECT_TRUE (tk7test::HasInk (picture, { 2, top, 56, rowHeight }));                        // "100"
    EXPECT_FALSE (tk7test::HasInk (picture, { 2, top + 5 * rowHeight, 56, rowHeight }));       // a blank row
}

TEST (KorChangeTable, NoticesReachTheDialogOnlyWhileEnabled)
{
    tk7test::EditorSkin skin;
    KorChangeTableListBox table (TableElement (skin.skin, "tableListBoxPresets"), &skin.skin);
    table.InstallResults (Results (5));
    Listener listener (table);

    table.selectRow (2);
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    ASSERT_EQ (listener.reasons, std::vector<int> { KorChangeTableListBox::noticeSelectionChanged });

    // The DLs caption sorts forwards, then backwards; the key is the column's identifier.
    const int downloads = 9;
    // Column id 9 is index 8, the last shown column before "song". The header reports a new sort
    // asynchronously, so messages must be delivered before the notice is read.
    table.getHeader().setSortColumnId (downloads, true);
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    juce::String key;
    bool forwards = false;
    EXPECT_EQ (table.GetChangeNotice (&key, &forwards), KorChangeTableListBox::noticeSortRequested);
    EXPECT_EQ (key, juce::String ("downloads"));
    EXPECT_TRUE (forwards);
    table.getHeader().setSortColumnId (downloads, false);
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    EXPECT_EQ (table.GetChangeNotice (&key, &forwards), KorChangeTableListBox::noticeSortRequested);
    EXPECT_FALSE (forwards);

    // Disabled through a parent: selection changes and clicks send nothing.
    juce::Component parent;
    parent.addAndMakeVisible (table);
    parent.setEnabled (false);
    // The sort notices above were recorded too; without this the check for an empty list would
    // fail.
    listener.reasons.clear();
    table.selectRow (4);
    // A double click without a drag, built by hand because the model's handlers are called
    // directly here, past the list box's own mouse handling.
    const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &table, &table, juce::Time(), {}, juce::Time(), 2, false);
    table.GetModel()->cellClicked (4, 1, click);
    table.GetModel()->cellDoubleClicked (4, 1, click);
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    EXPECT_TRUE (listener.reasons.empty());
    parent.setEnabled (true);
    // Row 1 differs from row 4, selected while disabled, so this is a real change. Exactly one
    // notice must arrive: those withheld earlier are not sent late.
    table.selectRow (1);
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    EXPECT_EQ (listener.reasons, std::vector<int> { KorChangeTableListBox::noticeSelectionChanged });
    parent.removeChildComponent (&table);
}

TEST (KorChangeTable, AnIntCellOfANumberNoIntegerHoldsShowsTheNearestThatFits)
{
    // The reply comes from the network: an "ID" or "DLs" of any size must show
    // without undefined behaviour, beyond 64 bits as the nearest end.
    const auto firstResult = [] (const juce::String& json) {
        const auto reply = KorChangeProtocol::ReadSearchReply (json.toRawUTF8(), json.getNumBytesAsUTF8(),
                                                               KorChangeProtocol::kindPresets);
        // The lambda returns a value, so a fatal ASSERT, which returns void, would not compile
        // here.
        EXPECT_TRUE (reply.read) << json;
        return reply.results[0];
    };
    // The fourth digit string from the top of the range matters as much as the huge ones:
    // 9223372036854775808.0 is just one above the largest signed 64-bit value. Fractions are cut
    // towards zero, so -12.75 gives -12, not -13.
    const struct { const char* number; const char* text; } cases[] = {
        { "1e30", "9223372036854775807" },
        { "-1e30", "-9223372036854775808" },
        { "9223372036854775808.0", "9223372036854775807" },
        { "18446744073709551615", "9223372036854775807" },
        { "9223372036854775807", "9223372036854775807" },
        { "12.75", "12" },
        { "-12.75", "-12" },
        { "\"7\"", "7" },
        { "true", "1" },
    };
    for (const auto& c : cases)
        for (const char* key : { "id", "downloads" })
        {
            // The number is spliced in as raw text, so the reply parser decides its type. The
            // first pass reads {"totalResults":1,"results":[{"id":1e30}]}.
            const auto result = firstResult (juce::String ("{\"totalResults\":1,\"results\":[{\"") + key + "\":" + c.number + "}]}");
            EXPECT_EQ (KorChangeTableListBoxModel::CellText (result, { key, "int" }), juce::String (c.text)) << key << " " << c.number;
        }

    // The reply that once converted 1e30 unchecked.
    const auto finding = tk7test::sourceDir().getChildFile ("tests/fixtures/fuzz/exchange_replies/exchange-reply-int-0.json");
    ASSERT_TRUE (finding.existsAsFile());
    EXPECT_EQ (KorChangeTableListBoxModel::CellText (firstResult (finding.loadFileAsString()), { "e", "int" }),
               juce::String ("9223372036854775807"));
}

TEST (KorChangeTable, EveryDateShowsWholeAndTheColumnsFitTheTable)
{
    tk7test::EditorSkin skin;
    ASSERT_EQ (skin.loadError, "");
    for (const auto* name : { "tableListBoxPresets", "tableListBoxCabs" })
    {
        SCOPED_TRACE (name);
        const auto* element = TableElement (skin.skin, name);
        ASSERT_NE (element, nullptr);
        KorChangeTableListBox table (element, &skin.skin);
        ASSERT_NE (table.GetModel(), nullptr);
        const auto& columns = table.GetColumns();
        int date = 0;
        // Stores the header id, index plus one. Zero is no valid column id and so stands for "not
        // found", which the assertion after the loop catches.
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i].identifier.toString() == "date")
                date = (int) i + 1;
        ASSERT_GT (date, 0);
        // A cell draws its text two pixels in from either side, cut off when longer.
        const float widest = table.GetModel()->m_font.getStringWidthFloat ("2026-10-28");
        EXPECT_GE ((float) table.getHeader().getColumnWidth (date) - 4.0f, widest);
        // The shown columns and the scroll bar still fit the table: no sideways scrolling.
        const auto bounds = juce::XmlElement (*element).getStringAttribute ("bounds");
        // The third comma-separated part of the bounds is the width.
        const int width = juce::StringArray::fromTokens (bounds, ",", "")[2].getIntValue();
        EXPECT_LE (table.getHeader().getTotalWidth() + element->getIntAttribute ("scrollbarThickness"), width);
    }
}
