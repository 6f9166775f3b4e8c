#include "exchange/KorChangeTableListBox.h"

#include "skin/SkinManager.h"
#include "skin/TruncatedInt.h"
#include "skin/SkinParsers.h"

void KorChangeTableListBoxModel::paintRowBackground (juce::Graphics& g, int rowNumber, int, int, bool rowIsSelected)
{
    // Counted from 1, odd rows take the odd colour.
    g.fillAll (rowIsSelected ? m_rowColorSelected : (rowNumber % 2 == 1 ? m_rowColorEven : m_rowColorOdd));
}

juce::String KorChangeTableListBoxModel::CellText (const juce::var& result, const TABLE_COLUMN& column)
{
    if (column.identifier.isNull())
        return {};
    const auto value = result.getProperty (column.identifier, juce::var());
    if (column.identifierType == "string")
        return value.toString();
    if (column.identifierType == "int")
    {
        // The reply comes from the network: a double no 64-bit integer holds
        // shows as the nearest one that does.
        return juce::String (value.isDouble() ? TruncatedInt64 ((double) value) : (juce::int64) value);
    }
    if (column.identifierType == "bool")
        return (bool) value ? "Y" : "N";
    return {};
}

void KorChangeTableListBoxModel::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool)
{
    g.setColour (m_fontColor);
    g.setFont (m_font);
    if (rowNumber < 0 || rowNumber >= m_resultCount || columnId < 1 || columnId > m_numColumns)
        return;
    const auto text = CellText (m_results[rowNumber], m_columns[(size_t) columnId - 1]);
    g.drawText (text, 2, 0, width - 4, height, juce::Justification::centredLeft, true);
}

void KorChangeTableListBoxModel::cellClicked (int, int, const juce::MouseEvent&)
{
    if (m_table.IsEnabledAllTheWay())
        m_table.SetChangeNotice (KorChangeTableListBox::noticeSelectionChanged);
}

void KorChangeTableListBoxModel::cellDoubleClicked (int, int, const juce::MouseEvent&)
{
    if (m_table.IsEnabledAllTheWay())
        m_table.SetChangeNotice (KorChangeTableListBox::noticeDoubleClicked);
}

void KorChangeTableListBoxModel::selectedRowsChanged (int)
{
    if (m_table.IsEnabledAllTheWay())
        m_table.SetChangeNotice (KorChangeTableListBox::noticeSelectionChanged);
}

void KorChangeTableListBoxModel::sortOrderChanged (int newSortColumnId, bool isForwards)
{
    m_table.SetSortNotice (newSortColumnId, isForwards);
}

KorChangeTableListBox::KorChangeTableListBox (const juce::XmlElement* element, SkinManager* skin)
    : juce::TableListBox ({}, nullptr), m_skin (skin)
{
    // Columns are sized by the skin and the user; the header offers no auto-size.
    setAutoSizeMenuOptionShown (false);
    if (element == nullptr)
        return;
    using namespace SkinAttributes;
    for (auto* child : element->getChildIterator())
    {
        if (! IsWidget (*child))
            continue;
        const auto name = child->getStringAttribute ("name");
        if (name == "tableHeader")
        {
            setHeaderHeight (Int (*child, "headerHeight"));
            int added = 0;
            for (auto* column : child->getChildWithTagNameIterator ("Column"))
            {
                ++added;
                getHeader().addColumn (Text (*column, "text"), added, Int (*column, "width"), Int (*column, "minWidth"),
                                       Int (*column, "maxWidth"), Int (*column, "columnProperties"));
                m_columns.push_back ({ juce::Identifier::null, Text (*column, "identifierType") });
                if (const auto id = Text (*column, "identifier"); id.isNotEmpty())
                    m_columns.back().identifier = juce::Identifier (id);
            }
        }
        else if (name == "tableModel" && m_skin != nullptr)
        {
            auto model = std::make_unique<KorChangeTableListBoxModel> (*this);
            model->m_rowColorEven = Colour (*child, "rowColorEven");
            model->m_rowColorOdd = Colour (*child, "rowColorOdd");
            model->m_rowColorSelected = Colour (*child, "rowColorSelected");
            if (const auto font = Text (*child, "font"); font.isNotEmpty())
                model->m_font = Font (*m_skin, font).withHeight ((float) Real (*child, "fontSize"));
            model->m_fontColor = Colour (*child, "fontColor");
            model->m_columns = m_columns;
            model->m_numColumns = (int) m_columns.size();
            setModel (model.get());
            m_model = std::move (model);
        }
    }
}

KorChangeTableListBox::~KorChangeTableListBox()
{
    setModel (nullptr);
}

void KorChangeTableListBox::InstallResults (const juce::var& results)
{
    if (m_model == nullptr)
        return;
    m_model->m_results = results.isArray() ? results : juce::var();
    m_model->m_resultCount = results.isArray() ? results.size() : 0;
    m_model->m_numRows = juce::jmax (m_model->m_resultCount, KorChangeTableListBoxModel::kMinimumRows);
    updateContent();
    repaint();
}

void KorChangeTableListBox::SetChangeNotice (int reason)
{
    {
        const juce::ScopedLock lock (m_noticeLock);
        m_reason = reason;
    }
    sendChangeMessage();
}

void KorChangeTableListBox::SetSortNotice (int columnId, bool forwards)
{
    {
        const juce::ScopedLock lock (m_noticeLock);
        m_reason = noticeSortRequested;
        const auto count = m_model != nullptr ? m_model->m_numColumns : (int) m_columns.size();
        if (columnId >= 1 && columnId <= count)
        {
            m_sortKey = m_columns[(size_t) columnId - 1].identifier.toString();
            m_sortForwards = forwards;
        }
        else if (columnId <= 0)
        {
            m_sortKey = {};
            m_sortForwards = forwards;
        }
    }
    sendChangeMessage();
}

int KorChangeTableListBox::GetChangeNotice (juce::String* sortKey, bool* sortForwards) const
{
    const juce::ScopedLock lock (m_noticeLock);
    if (sortKey != nullptr)
        *sortKey = m_sortKey;
    if (sortForwards != nullptr)
        *sortForwards = m_sortForwards;
    return m_reason;
}

void KorChangeTableListBox::SetViewportStepSizes (int x, int y)
{
    if (auto* viewport = getViewport())
        if ((int) viewport->getHorizontalScrollBar().getSingleStepSize() != x
            || (int) viewport->getVerticalScrollBar().getSingleStepSize() != y)
            viewport->setSingleStepSizes (x, y);
}

bool KorChangeTableListBox::IsEnabledAllTheWay() const
{
    return isEnabled();   // Component::isEnabled is false when any parent is disabled
}
