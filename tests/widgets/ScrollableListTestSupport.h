#pragma once
// Shared pieces of the scrollable list tests: items, synthesised pointer
// events and a listener that records the reasons the owner receives.
#include "widgets/OrnScrollableListCtrl.h"
#include "support/MessageLoop.h"
#include "widgets/SLCStatusLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace listtest
{
inline SLC_ITEM MakeItem (int number, const juce::String& name, int id = -1)
{
    SLC_ITEM item;
    item.numberText = juce::String (number);
    item.name = name;
    item.id = id < 0 ? number : id;
    return item;
}

/** n items numbered from 0, "Item 0", ...; ids 100 + index, so ids never equal indexes. */
inline std::vector<SLC_ITEM> MakeItems (int n)
{
    std::vector<SLC_ITEM> items;
    for (int i = 0; i < n; ++i)
        items.push_back (MakeItem (i, "Item " + juce::String (i), 100 + i));
    return items;
}

inline juce::Array<SLC_ITEM*> Ptrs (std::vector<SLC_ITEM>& items)
{
    juce::Array<SLC_ITEM*> out;
    for (auto& item : items)
        out.add (&item);
    return out;
}

inline int WidthOf (const juce::Font& font, const juce::String& text)
{
    return text.isEmpty() ? 0 : (int) std::ceil (font.getStringWidthFloat (text));
}

const juce::ModifierKeys leftButton (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys rightButton (juce::ModifierKeys::rightButtonModifier);
inline juce::ModifierKeys With (int extra, const juce::ModifierKeys& base = leftButton)
{
    return juce::ModifierKeys (base.getRawFlags() | extra);
}

inline juce::MouseEvent Event (juce::Component& c, juce::Point<int> p, juce::ModifierKeys mods, int clicks = 1, bool dragged = false)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (source, p.toFloat(), mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, p.toFloat(), now, clicks, dragged);
}

/** A press and release in the middle of the cell. */
inline void Click (ScrollableListCell& cell, juce::ModifierKeys mods = leftButton, int clicks = 1)
{
    const auto centre = cell.getLocalBounds().getCentre();
    cell.mouseDown (Event (cell, centre, mods, clicks));
    cell.mouseUp (Event (cell, centre, mods, clicks)); // a release carries the button released
}

/** Delivers posted change messages. */
inline void Flush()
{
    EXPECT_TRUE (tk7test::DeliverPostedMessages());
}

/** Records GetNotifyReason at every change message the owner receives. */
struct ReasonRecorder : juce::ChangeListener
{
    explicit ReasonRecorder (OrnScrollableListCtrl& l) : list (l) { list.addChangeListener (this); }
    ~ReasonRecorder() override { list.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { reasons.push_back (list.GetNotifyReason()); }
    /** Flushes and hands back what arrived since the last call. */
    std::vector<int> Take()
    {
        Flush();
        auto out = reasons;
        reasons.clear();
        return out;
    }
    OrnScrollableListCtrl& list;
    std::vector<int> reasons;
};

inline std::vector<int> SelectedIndexes (const OrnScrollableListCtrl& list)
{
    std::vector<int> out;
    for (int i = 0; i < list.GetCellCount(); ++i)
        if (list.GetCell (i)->m_selected)
            out.push_back (i);
    return out;
}

/** A list of `count` items in a window of its own, so that it is showing
    and can take the keyboard focus. */
struct ShownList
{
    ShownList (int width, int height)
    {
        list = std::make_unique<OrnScrollableListCtrl> (0, 0, width, height);
        list->SetScrollBarThickness();
        list->addToDesktop (0);
        list->setVisible (true);
    }
    ~ShownList()
    {
        if (list != nullptr && list->isOnDesktop())
            list->removeFromDesktop();
    }
    void Fill (int count)
    {
        items = MakeItems (count);
        list->SetItems (Ptrs (items));
    }
    std::unique_ptr<OrnScrollableListCtrl> list;
    std::vector<SLC_ITEM> items;
};
} // namespace listtest
