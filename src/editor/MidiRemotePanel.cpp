/*
 * Builds a tabbed panel of remote-control assignments, one scrolling page per tab, mostly from
 * fixed tables of parameter ids. Build makes the pages first and then fills them, because a
 * control can only be added to a page whose content component exists. Each row passes through
 * AddRow, which describes it as a control entry, and AddControl, which has the control manager
 * create it, keeps ownership in the page and enlarges the scrolled area to fit. The device manager
 * decides which block rows and optional rows appear.
 */
#include "editor/MidiRemotePanel.h"

#include "controls/OstraControlManager.h"
#include "controls/widgets/Z7DropDownCtrl.h"
#include "device/OstraDeviceManager.h"
#include "model/EffectTypes.h"
#include "model/LayoutRecords.h"
#include "model/ORNEffectParam.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr uint16_t kGlobal = 1;
constexpr int kSliderExpert = 16, kDropdownExpert = 63, kDropdownExpertSmall = 64, kSectionLabel = 73,
              kLabelBold = 74, kLabelExpertHeader = 79;
constexpr int kRowStep = 26;
// Starting size of each page's content; AddControl enlarges it when a control lies outside.
constexpr int kContentWidth = 425, kContentHeight = 300;

bool IsDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }

// One available block, gathered before any control is made so that both block pages can use the
// same sorted order. With bypass false and no more than one channel, it yields no row at all.
struct BlockRow
{
    juce::String name;
    uint16_t effectId;
    bool bypass;
    int channels;
};

/** Block types the unit offers: every row of the type table but these. */
bool IsModelBlockType (int type)
{
    // These types are refused even when the type table has an entry for them.
    for (int t : { 5, 27, 32, 34, 43, 44, 45, 48, 49, 51, 52, 55 })
        if (t == type)
            return false;
    return GetEffectTypeInfo (type) != nullptr;
}

// Blocks with these ids are left off the Bypass page only; they can still get a row on the Channel
// page.
bool HasNoBypassRow (int id)
{
    return (id >= 126 && id <= 129) || (id >= 174 && id <= 177) || (id >= 182 && id <= 185) || id == 190;
}
} // namespace

// The position here is the page index: Build passes title i to page i, so a reordering must match
// the page constants used by the Populate methods.
const char* const MidiRemotePanel::tabTitles[pageCount] = { "Bypass", "Channel", "External", "Looper", "Other", "Mapping" };

// Orders names so that digit runs compare as numbers: "Amp 2" comes before "Amp 10", since a run
// of one digit is shorter than a run of two. Runs of any length work, as no number is ever
// computed. Names differing only in leading zeros, such as "Amp 02" and "Amp 2", compare equal.
int MidiRemotePanel::CompareNatural (const juce::String& a, const juce::String& b)
{
    auto p = a.getCharPointer();
    auto q = b.getCharPointer();
    for (;;)
    {
        // A name that is the beginning of the other sorts first; two names ending together are
        // equal.
        if (p.isEmpty() || q.isEmpty())
            return p.isEmpty() ? (q.isEmpty() ? 0 : -1) : 1;
        if (IsDigit (*p) && IsDigit (*q))
        {
            // Compare the digit runs by value: skip leading zeros, then the
            // longer run is larger, else the first differing digit decides.
            while (*p == '0' && IsDigit (p[1]))
                ++p;
            while (*q == '0' && IsDigit (q[1]))
                ++q;
            auto pe = p;
            auto qe = q;
            int lp = 0, lq = 0;
            while (IsDigit (*pe)) { ++pe; ++lp; }
            while (IsDigit (*qe)) { ++qe; ++lq; }
            if (lp != lq)
                return lp < lq ? -1 : 1;
            // Both runs have the same length here, so p reaching its end means q has reached its
            // own.
            for (; p != pe; ++p, ++q)
                if (*p != *q)
                    return *p < *q ? -1 : 1;
            continue;
        }
        if (*p != *q)
            return *p < *q ? -1 : 1;
        ++p;
        ++q;
    }
}

MidiRemotePanel::MidiRemotePanel (OstraControlManager* controlManager, EffectLayoutManager* layoutManager,
                                  OstraDeviceManager* deviceManager, PickerWindow* picker,
                                  juce::ChangeListener* changeListener)
    : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop),
      m_controlManager (controlManager),
      m_deviceManager (deviceManager),
      m_picker (picker),
      m_changeListener (changeListener)
{
    setName ("MidiRemotePanel");
}

MidiRemotePanel::~MidiRemotePanel()
{
    for (auto& page : m_pages)
    {
        // Controls go before the viewports: each is detached from its content component and then
        // destroyed by its page, so the content never holds a child that is gone.
        for (auto& control : page.controls)
        {
            control->CancelEdit();
            if (m_changeListener != nullptr)
                control->removeChangeListener (m_changeListener);
            if (auto* c = dynamic_cast<juce::Component*> (control.get()))
                if (auto* parent = c->getParentComponent())
                    parent->removeChildComponent (c);
        }
        page.controls.clear();
    }
    // The tabs refer to the viewports without owning them, so they are dropped before the pages
    // free the viewports.
    clearTabs();
    for (auto& page : m_pages)
        page.viewport.reset();
}

std::unique_ptr<MidiRemotePanel> MidiRemotePanel::Build (OstraControlManager* controlManager,
                                                         EffectLayoutManager* layoutManager,
                                                         OstraDeviceManager* deviceManager, PickerWindow* picker,
                                                         juce::ChangeListener* changeListener)
{
    auto panel = std::make_unique<MidiRemotePanel> (controlManager, layoutManager, deviceManager, picker, changeListener);
    panel->setBounds (0, 0, 425, 360);
    for (int i = 0; i < pageCount; ++i)
        panel->PreparePage (i, tabTitles[i]);
    // Must follow the loop above: AddControl returns null for a page without content, and its rows
    // would be missing.
    panel->PopulateControls();
    return panel;
}

void MidiRemotePanel::PreparePage (int index, const juce::String& title)
{
    if (index < 0 || index >= pageCount)
        return;
    auto& page = m_pages[(size_t) index];
    page.viewport = std::make_unique<juce::Viewport>();
    auto& viewport = *page.viewport;
    viewport.setScrollBarsShown (true, false);
    auto& bar = viewport.getVerticalScrollBar();
    bar.setColour (juce::ScrollBar::backgroundColourId, juce::Colours::transparentBlack);
    bar.setColour (juce::ScrollBar::trackColourId, juce::Colours::black);
    bar.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xFF494949));
    auto* content = new juce::Component ("paramView");
    content->setBounds (0, 0, kContentWidth, kContentHeight);
    // The viewport takes ownership of the content; the page keeps a plain pointer that is valid
    // only as long as its viewport lives.
    viewport.setViewedComponent (content, true);
    page.content = content;
    // The last argument tells the tab not to delete the viewport, which the page's unique_ptr
    // owns.
    addTab (title, juce::Colour (0xFF191919), &viewport, false);
}

// Returns a borrowed pointer, or null when no control could be made. The page owns the control
// until the panel is destroyed.
ORNEffectParam* MidiRemotePanel::AddControl (const Z7EditorControl& entry, Page& page)
{
    if (m_controlManager == nullptr || page.content == nullptr)
        return nullptr;
    auto made = m_controlManager->CreateParameterCtrl (entry.m_effectId, &entry, nullptr, false, m_picker);
    if (made == nullptr)
        return nullptr;
    auto* control = made.get();
    page.controls.push_back (std::move (made));
    if (m_changeListener != nullptr)
    {
        // Removing first leaves the listener registered once, even if it was already attached.
        control->removeChangeListener (m_changeListener);
        control->addChangeListener (m_changeListener);
    }
    if (auto* c = dynamic_cast<juce::Component*> (control))
    {
        c->setMouseClickGrabsKeyboardFocus (false);
        page.content->addAndMakeVisible (c);
        auto& content = *page.content;
        const auto b = c->getBounds();
        if (! content.getLocalBounds().contains (b))
        {
            // One dimension grows per control: wider for a control past the
            // right edge, else taller.
            if (b.getRight() > content.getWidth())
                content.setSize (b.getRight() + 10, content.getHeight());
            else
                content.setSize (content.getWidth(), b.getBottom() + 10);
        }
    }
    return control;
}

// Fills in an entry for the Global effect at an exact position. A negative paramId marks a row
// without a parameter, as headers and labels use; its id field is then set to 0xFFFF.
ORNEffectParam* MidiRemotePanel::AddRow (Page& page, int type, const juce::String& name, int paramId, int x, int y,
                                         int pixelWidth)
{
    Z7EditorControl entry;
    entry.m_label = name;
    entry.m_hasEffectId = true;
    entry.m_effectId = kGlobal;
    entry.m_hasParameter = paramId >= 0;
    entry.m_parameterId = paramId >= 0 ? (uint16_t) paramId : (uint16_t) 0xFFFF;
    entry.m_controlType = type;
    entry.m_hasExactPosition = true;
    entry.m_exactX = x;
    entry.m_exactY = y;
    entry.m_sectionLabelPixels = pixelWidth;
    return AddControl (entry, page);
}

// Accepts the result of AddRow directly: a null pointer or a control of another kind fails the
// cast and is left alone.
void MidiRemotePanel::MakeNumericEntry (ORNEffectParam* control)
{
    auto* dropDown = dynamic_cast<Z7DropDownCtrl*> (control);
    if (dropDown == nullptr)
        return;
    dropDown->m_numericMode = 1;
    if (dropDown->m_valueLabel != nullptr)
    {
        // Closes an editor that may be open and discards its text before the digit restriction is
        // set.
        dropDown->m_valueLabel->hideEditor (true);
        SetLabelInputRestriction (dropDown->m_valueLabel.get(), 0, "0123456789");
    }
}

void MidiRemotePanel::PopulateControls()
{
    PopulateBlockPages();
    PopulateMappingPage();
    PopulateExternalPage();
    PopulateLooperPage();
    PopulateOtherPage();
}

// Collects the available blocks in name order, then lays out one row per block on the Bypass and
// Channel pages as each applies. Without a device manager both pages stay empty.
void MidiRemotePanel::PopulateBlockPages()
{
    if (m_deviceManager == nullptr)
        return;
    // On any other model no block gets a bypass row, while channel rows are still made.
    const bool bypassRows = m_deviceManager->GetModelId() == 17;
    std::vector<BlockRow> rows;
    for (int id = 37; id <= 209; ++id)
    {
        if (m_deviceManager->effectsAvailable[(size_t) id] == 0)
            continue;
        BlockRow row;
        GetEffectInstanceName (id, row.name);
        row.effectId = (uint16_t) id;
        const auto* info = GetEffectTypeInfo (EffectIdToTypeIndex ((uint16_t) id));
        // A block without type information counts as having no channels and so gets no channel
        // row.
        row.channels = info != nullptr ? info->channels : 0;
        row.bypass = bypassRows && ! HasNoBypassRow (id);
        // After every entry with an equal name.
        auto at = std::upper_bound (rows.begin(), rows.end(), row, [] (const BlockRow& a, const BlockRow& b) {
            return CompareNatural (a.name, b.name) < 0;
        });
        // Inserting at the upper bound keeps the list sorted throughout, and blocks with equal
        // names stay in ascending id order.
        rows.insert (at, row);
    }

    // Each page has its own position, so a block skipped on one leaves no gap there.
    int bypassY = 10, channelY = 10;
    for (const auto& row : rows)
    {
        if (row.bypass)
        {
            // The parameter id follows from the block id by a fixed offset, 134 for bypass and 390
            // for channel: block 37 uses 171 and 427.
            AddRow (m_pages[pageBypass], kDropdownExpert, row.name, row.effectId + 134, 10, bypassY);
            bypassY += kRowStep;
        }
        if (row.channels > 1)
        {
            AddRow (m_pages[pageChannel], kDropdownExpert, row.name, row.effectId + 390, 10, channelY);
            channelY += kRowStep;
        }
    }
}

void MidiRemotePanel::PopulateMappingPage()
{
    auto& page = m_pages[pageMapping];
    AddRow (page, kDropdownExpert, "PC Mapping", 97, 10, 10);
    AddRow (page, kSectionLabel, {}, -1, 10, 38, 405);
    // One line per program number, 28 pixels apart instead of the usual row step: PC 0 is at y 69
    // and PC 127 at 3625. The preset parameters run from 646 to 773 and the scene parameters from
    // 774 to 901, so the two ranges adjoin without overlapping.
    for (int n = 0; n < 128; ++n)
    {
        const int y = 69 + 28 * n;
        AddRow (page, kLabelBold, juce::String::formatted ("PC %d", n), -1, 10, y - 3);
        MakeNumericEntry (AddRow (page, kDropdownExpertSmall, "To Preset", 646 + n, 70, y));
        AddRow (page, kDropdownExpertSmall, "To Scene", 774 + n, 234, y);
    }
}

void MidiRemotePanel::PopulateExternalPage()
{
    auto& page = m_pages[pageExternal];
    int y = 10;
    AddRow (page, kLabelExpertHeader, "EXTERNAL CONTROL", -1, 10, y);
    // y is advanced inside the call, before use, so the rows fall below the header at 36 to 426
    // with parameters 1302 to 1317.
    for (int k = 1; k <= 16; ++k)
        AddRow (page, kDropdownExpert, juce::String::formatted ("External Control %d", k), 1301 + k, 10, y += kRowStep);
    AddRow (page, kLabelExpertHeader, "INITIAL VALUE", -1, 10, y += kRowStep);
    // The second group continues from the same y: its header is at 452 and the sliders at 478 to
    // 868, with parameters 1318 to 1333.
    for (int k = 1; k <= 16; ++k)
        AddRow (page, kSliderExpert, juce::String::formatted ("External Control %d", k), 1317 + k, 10, y += kRowStep);
}

void MidiRemotePanel::PopulateLooperPage()
{
    auto& page = m_pages[pageLooper];
    const std::pair<const char*, int> rows[] = { { "Record", 1286 }, { "Play", 1287 }, { "Undo", 1288 },
                                                 { "Once", 1289 }, { "Reverse", 1290 }, { "Stop", 1291 },
                                                 { "Full/Half Speed", 1292 } };
    int y = 10;
    for (const auto& [name, id] : rows)
    {
        AddRow (page, kDropdownExpert, name, id, 10, y);
        y += kRowStep;
    }
}

// Tells whether the model has this block, by type and instance count. If a type starts at id 42
// and allows two instances, 42 and 43 pass and 44 does not.
bool MidiRemotePanel::BlockExists (uint16_t effectId) const
{
    const int type = FindEffectIdType (effectId);
    if (type < 0 || ! IsModelBlockType (type))
        return false;
    const auto* info = GetEffectTypeInfo (type);
    const int first = GetFirstEffectIdOfType (type);
    return info != nullptr && first >= 0 && effectId - first < info->maxInstances;
}

void MidiRemotePanel::PopulateOtherPage()
{
    struct Row
    {
        const char* name;
        int paramId;
        bool shown;
    };
    // Without a device manager the Metronome row is left out.
    const bool metronome = m_deviceManager != nullptr && m_deviceManager->SupportsFw12();
    const Row rows[] = {
        { "Tempo Tap", 88, true },
        { "Metronome", 14879, metronome },
        { "Tuner", 89, true },
        { "Tuner on Heel Down", 8292, true },
        { "PRESET/SCENE", -1, true },
        { "Preset Increment", 115, true },
        { "Preset Decrement", 116, true },
        { "Preset Inc/Dec Start", 117, true },
        { "Preset Inc/Dec End", 118, true },
        { "Scene Select", 90, true },
        { "Scene Increment", 91, true },
        { "Scene Decrement", 92, true },
        { "I/O", -1, true },
        { "Input 1 Volume", 80, true },
        { "Input 2 Volume", 81, true },
        { "Input 3 Volume", 82, BlockExists (39) },
        { "Input 4 Volume", 83, BlockExists (40) },
        { "Output 1 Volume", 84, true },
        { "Output 2 Volume", 85, true },
        { "Output 3 Volume", 86, BlockExists (44) },
        { "Output 4 Volume", 87, BlockExists (45) },
        { "Output 1 Volume Incr", 94, true },
        { "Output 1 Volume Decr", 95, true },
        { "Output 2 Volume Incr", 7113, true },
        { "Output 2 Volume Decr", 7114, true },
    };
    auto& page = m_pages[pageOther];
    int y = 10;
    for (const auto& row : rows)
    {
        // Skipped before y advances, so the rows below move up and leave no gap.
        if (! row.shown)
            continue;
        auto* control = AddRow (page, row.paramId < 0 ? kLabelExpertHeader : kDropdownExpert, row.name, row.paramId, 10, y);
        // The two ends of the preset range are typed as numbers; the other rows keep the ordinary
        // drop-down.
        if (row.paramId == 117 || row.paramId == 118)
            MakeNumericEntry (control);
        y += kRowStep;
    }
}

void MidiRemotePanel::currentTabChanged (int, const juce::String&)
{
    // A listener may delete the panel; the walk stops then.
    juce::Component::BailOutChecker checker (this);
    m_listeners.callChecked (checker, [] (Listener& l) { l.TabChanged(); });
}
