/*
 * Builds a page of two ten-cell groups from the skin, keeps it in step with the unit and carries
 * out its copy, paste, clear and library commands. Button and arrow presses reach
 * changeListenerCallback, which hands them to the cells or to the library menu. Refresh runs on
 * the tick: it compares the change counters in watchCounter, sends requests for blocks that moved,
 * then lets the cells and the panel process their replies. Cells report back through the listener
 * calls at the end, which keep the list of watched blocks and the bubble current. Saving to the
 * library spans several callbacks, with the block held in m_pendingBlock in between.
 */
#include "panels/PerformCtrlsPanel.h"

#include <algorithm>

#include "commands/CommandTables.h"
#include "controls/OstraControlManager.h"
#include "device/DeviceEvents.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "model/BlockLibraryManager.h"
#include "model/EffectTypes.h"
#include "panels/PanelControls.h"
#include "skin/DialogService.h"
#include "skin/LocalizedText.h"
#include "skin/ProductName.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "widgets/ORNRotaryKnob.h"

namespace
{
// A component's own flag stays true when a parent is hidden, so the whole parent chain has to be
// checked.
bool IsShownInTree (const juce::Component& c)
{
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        if (! p->isVisible())
            return false;
    return true;
}

/** The knob a mouse event concerns: the component or one of its parents up to a cell. */
ORNRotaryKnob* KnobOf (juce::Component* c)
{
    for (; c != nullptr; c = c->getParentComponent())
    {
        // The knob test comes before the cell test, so a knob inside a cell is found on the way
        // up. Reaching the cell first means the event came from its background or a label, and the
        // search ends there.
        if (auto* knob = dynamic_cast<ORNRotaryKnob*> (c))
            return knob;
        if (dynamic_cast<PerformCtrl*> (c) != nullptr)
            return nullptr;
    }
    return nullptr;
}

// Used when there is no localized text service or when its text comes back empty.
const char* const kOverwriteDefault =
    "The name you provided is already in use for this block type.\nDo you want to overwrite the existing block entry?";
} // namespace

//==============================================================================
PerformCtrlsPanel::PerformCtrlsPanel (const PANEL_SERVICES& services) : Z7ComponentComm (services.comm), m_services (services)
{
    // Requests made by the panel itself raise the same wake that CreateCells gives to the cells,
    // so a resting panel is ticked again once something is outstanding.
    wakeOnRequest = &m_tickWake;
    setName ("PerformCtrlsPanel");
    InitializeSkinComponents();
    // Blocks 201 and 1 hold the slots of the two groups, so they are watched for the panel's whole
    // life. bindingRemoved refuses to drop them, even when no cell is bound to a parameter of
    // theirs.
    watchCounter.Add (201);
    watchCounter.Add (1);
    if (deviceManager != nullptr)
        deviceManager->addChangeListener (this);
    setVisible (false);
}

PerformCtrlsPanel::~PerformCtrlsPanel()
{
    // The device manager is not owned here and may outlive the panel, so the registration must be
    // undone.
    if (deviceManager != nullptr)
        deviceManager->removeChangeListener (this);
    // The listener pointers are cut before any cell is destroyed. The listener methods walk
    // m_cells, which must not happen while the array is being emptied.
    for (auto& cell : m_cells)
        if (cell != nullptr)
            cell->m_listener = nullptr;
    m_pendingBlock.reset();
    for (auto& cell : m_cells)
        cell.reset();
}

void PerformCtrlsPanel::InitializeSkinComponents()
{
    // The size has to be set before the widgets are read, because centred labels are placed from
    // getWidth(). The unscaled bounds are kept as the design size, with a scale factor of 1.
    setBounds (0, 147, 1280, 375);
    m_designBounds = getBounds();
    m_scaleFactor = 1.0;

    // Without a skin there are no cells, buttons or bubble, which is why the other methods test
    // these pointers before using them.
    auto* skin = m_services.skin;
    if (skin == nullptr)
        return;
    // The cell style must be read before the widget loop: the ctrlPlacement entry creates the
    // cells at once, with the style and size held at that moment.
    if (auto* root = skin->FindSection ("PerformCtrl"))
        PERFORM_CTRL_PROPERTIES::Read (skin, root, m_cellStyle);

    PARAM_VALUE_BUBBLE_PROPERTIES bubbleStyle;
    ParamValueBubble::ReadProperties (skin, skin->FindSection ("ParamValueBubble"), bubbleStyle);
    m_bubble = ParamValueBubble::Create (bubbleStyle);
    m_bubble->setVisible (false);
    addChildComponent (*m_bubble);

    auto* section = skin->FindSection ("PerformCtrlsPanel");
    if (section == nullptr)
        return;
    // Entries are handled in skin order. fieldPreset and fieldGlobal have to come before
    // ctrlPlacement, since the cells are positioned from the field bounds as they stand when that
    // entry is reached.
    for (auto* e : section->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = e->getStringAttribute ("name");
        auto label = [&] (std::unique_ptr<ORNLabelComponent>& slot, bool centred) {
            WIDGET_PROPERTIES p;
            ORNLabelComponent::ReadProperties (skin, e, &p);
            slot = ORNLabelComponent::Create (p);
            slot->setName (name);
            slot->setInterceptsMouseClicks (false, false);
            if (centred)
            {
                // The width is fitted first because the centred position depends on it: in a 1280
                // wide panel, a label fitted to 400 lands at x = (1280 - 400) / 2 = 440. The y
                // from the skin is kept.
                slot->FitWidthToText();
                slot->setTopLeftPosition ((getWidth() - slot->getWidth()) / 2, slot->getY());
            }
            addAndMakeVisible (*slot);
        };
        auto button = [&] (std::unique_ptr<ORNPaintedButton>& slot) {
            PAINTED_BUTTON_PROPERTIES p;
            ORNPaintedButton::ReadProperties (skin, e, &p);
            slot = ORNPaintedButton::Create (p);
            slot->setName (name);
            slot->setWantsKeyboardFocus (true);
            // Presses arrive in changeListenerCallback, which tells the buttons apart by comparing
            // pointers.
            slot->addChangeListener (this);
            addAndMakeVisible (*slot);
        };

        if (name == "fieldGrid") ReadRectShapeProperties (e, &fieldGrid);
        else if (name == "fieldPreset") ReadRectShapeProperties (e, &fieldPreset);
        else if (name == "fieldGlobal") ReadRectShapeProperties (e, &fieldGlobal);
        else if (name == "labelTitle1") label (labelTitle1, true);
        else if (name == "labelTitle2") label (labelTitle2, true);
        else if (name == "labelPreset") label (labelPreset, false);
        else if (name == "labelGlobal") label (labelGlobal, false);
        else if (name == "labelTitleArrow")
        {
            // The same arrow the editor's block menu shows, in this line's colour:
            // the text points at it, so it must be that glyph, not a look-alike.
            WIDGET_PROPERTIES p;
            ORNLabelComponent::ReadProperties (skin, e, &p);
            if (m_services.controlManager != nullptr)
                labelTitleArrow = m_services.controlManager->CreateMenuArrowLabel (&p);
            else
            {
                // Without a control manager the label is built here from the same glyph, so the
                // title line still has its arrow.
                labelTitleArrow = ORNLabelComponent::Create (p);
                labelTitleArrow->setText (OstraControlManager::MenuArrowGlyph(), juce::dontSendNotification);
            }
            labelTitleArrow->setName (name);
            labelTitleArrow->setInterceptsMouseClicks (false, false); // decorative: nothing listens to it
            addAndMakeVisible (*labelTitleArrow);
        }
        else if (name == "labelPresetArrow")
        {
            labelPresetArrow = CreateMenuArrowLabel (m_services.controlManager, e, this);
            addAndMakeVisible (*labelPresetArrow);
        }
        else if (name == "ctrlPlacement")
        {
            const juce::Point<int> at (e->getIntAttribute ("x"), e->getIntAttribute ("y"));
            const int dx = e->getIntAttribute ("xSpacing"), dy = e->getIntAttribute ("ySpacing");
            // Both groups share one offset and spacing; just the field they are measured from
            // differs.
            CreateCells (false, fieldPreset, at, dx, dy);
            CreateCells (true, fieldGlobal, at, dx, dy);
        }
        else if (name == "btnReset") button (btnReset);
        else if (name == "btnResetAll") button (btnResetAll);
        else if (name == "btnCopy") button (btnCopy);
        else if (name == "btnPaste") button (btnPaste);
        else if (name == "btnCopyToGlobal") button (btnCopyToGlobal);
        else if (name == "btnCopyToPP") button (btnCopyToPP);
        else if (name == "btnClearPPs") button (btnClearPPs);
        else if (name == "btnClearGlobals") button (btnClearGlobals);
    }
    // Done after the loop because it needs both the second title line and the arrow, whichever the
    // skin lists first.
    PlaceTitleArrow();
    // The bubble was added before the widgets, so it would be drawn beneath them if it were not
    // raised here.
    if (m_bubble != nullptr)
        m_bubble->toFront (false);
}

void PerformCtrlsPanel::PlaceTitleArrow()
{
    // The arrow fills the blank between the parentheses of the second title
    // line, wherever this face's widths put it.
    if (labelTitle2 == nullptr || labelTitleArrow == nullptr)
        return;
    const auto text = labelTitle2->getText();
    // A missing parenthesis gives -1, and a closing one before the opening one leaves no gap. In
    // both cases the arrow stays where the skin put it.
    const int open = text.lastIndexOfChar ('('), close = text.lastIndexOfChar (')');
    if (open < 0 || close <= open)
        return;
    const auto font = labelTitle2->getFont();
    const float full = font.getStringWidthFloat (text);
    // Text is taken to be centred in the label, so its left edge is half the spare width in from
    // the label's edge.
    const float start = (float) labelTitle2->getX() + ((float) labelTitle2->getWidth() - full) / 2.0f;
    // The gap runs from just after the opening parenthesis to just before the closing one. With
    // start 100 and prefix widths of 60 and 80 it spans 160 to 180, so an arrow 12 wide goes to
    // 170 - 6 = 164.
    const float gapStart = start + font.getStringWidthFloat (text.substring (0, open + 1));
    const float gapEnd = start + font.getStringWidthFloat (text.substring (0, close));
    labelTitleArrow->setTopLeftPosition (juce::roundToInt ((gapStart + gapEnd) / 2.0f - (float) labelTitleArrow->getWidth() / 2.0f),
                                         labelTitleArrow->getY());
}

void PerformCtrlsPanel::CreateCells (bool global, const RECT_SHAPE& field, juce::Point<int> at, int xSpacing, int ySpacing)
{
    for (int i = 0; i < 10; ++i)
    {
        // Each group has two rows of five: index 7 becomes row 1, column 2.
        const int row = i / 5, column = i % 5;
        auto cell = std::make_unique<PerformCtrl> (m_services, m_cellStyle, (uint16_t) i, global, this);
        cell->setBounds ((int) field.bounds.getX() + at.x + column * xSpacing, (int) field.bounds.getY() + at.y + row * ySpacing,
                         m_cellStyle.bounds.getWidth(), m_cellStyle.bounds.getHeight());
        addAndMakeVisible (*cell);
        // The second argument includes nested children, so the panel also gets the enter, exit and
        // mouse-up events of the knob inside a cell. The value bubble depends on this.
        cell->addMouseListener (this, true);
        cell->wakeOnRequest = &m_tickWake; // a cell's request is the panel's work
        // Per-preset cells take places 0 to 9 and global cells 10 to 19, the layout Cell() relies
        // on. Global index 3 is stored at 13.
        m_cells[(size_t) (global ? 10 + i : i)] = std::move (cell);
    }
}

void PerformCtrlsPanel::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
}

void PerformCtrlsPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff2a2a2a));
    DrawRectShape (g, fieldGrid);
    DrawRectShape (g, fieldPreset);
    DrawRectShape (g, fieldGlobal);
}

PerformCtrl* PerformCtrlsPanel::FindFocusedCtrl() const
{
    // Selection is the button's toggle state, not keyboard focus. The first toggled cell in array
    // order is returned, or null when none is toggled.
    for (auto& cell : m_cells)
        if (cell != nullptr && cell->getToggleState())
            return cell.get();
    return nullptr;
}

void PerformCtrlsPanel::PrepareToShow()
{
    // Counters, tracked slot values and shown assignments are forgotten together, so that nothing
    // remembered from an earlier showing stops the next reads. The cells are cleared with false
    // for writing, where the clear commands pass true.
    ResetCounters();
    for (auto& cell : m_cells)
        if (cell != nullptr)
        {
            cell->ResetTrackedValues();
            cell->ClearAssignment (false);
        }
}

bool PerformCtrlsPanel::OpenFromCommand()
{
    if (deviceManager == nullptr)
        return false;
    juce::String message;
    // On refusal the message holds the reason, and the panel is left as it was.
    if (! deviceManager->CheckPerformView (message))
    {
        DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::InfoIcon, "Perform View", message);
        return false;
    }
    const auto model = deviceManager->GetModelId();
    // Each cell is a communication object with a codec of its own, so the model has to be set on
    // the panel and on every cell. This comes before the panel is shown, because showing it lets
    // Refresh start sending requests.
    codec.m_modelId = model;
    for (auto& cell : m_cells)
        if (cell != nullptr)
            cell->codec.m_modelId = model;
    PrepareToShow();
    setVisible (true);
    return true;
}

void PerformCtrlsPanel::HidePanel()
{
    setVisible (false);
    // The bubble's own flag is cleared too, otherwise it would reappear with the panel the next
    // time it is shown.
    if (m_bubble != nullptr)
        m_bubble->setVisible (false);
}

//==============================================================================
void PerformCtrlsPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The device manager is dealt with first and returns for all its events, since what follows
    // expects the source to be a parameter control.
    if (source == deviceManager && deviceManager != nullptr)
    {
        // "Block Paste" done: a library set was loaded into block 201.
        if (deviceManager->GetEvent() == DeviceEvent::blockPasteDone)
        {
            deviceManager->RequestBlockValues (201);
            ResetCounters();
        }
        return;
    }
    auto* param = dynamic_cast<ORNEffectParam*> (source);
    if (param == nullptr)
        return;
    const int reason = param->GetNotifyReason();
    // The arrow opens its menu on the focus notification, while the buttons below act on
    // activation. It therefore has to be handled before the activation test.
    if (source == labelPresetArrow.get())
    {
        if (reason == kNotifyFocus)
            ShowLibraryMenu();
        return;
    }
    if (reason != kNotifyActivated)
        return;

    if (source == btnReset.get())
    {
        if (auto* cell = FindFocusedCtrl())
            cell->ResetLabels();
        ResetCounters();
    }
    else if (source == btnResetAll.get())
    {
        for (auto& cell : m_cells)
            if (cell != nullptr)
                cell->ResetLabels();
        ResetCounters();
    }
    else if (source == btnCopy.get())
        CopySelected();
    else if (source == btnPaste.get())
        PasteToSelected();
    else if (source == btnCopyToGlobal.get())
        CopyGroup (true);
    else if (source == btnCopyToPP.get())
        CopyGroup (false);
    else if (source == btnClearPPs.get())
        ConfirmClear (false);
    else if (source == btnClearGlobals.get())
        ConfirmClear (true);
}

void PerformCtrlsPanel::CopySelected()
{
    auto* cell = FindFocusedCtrl();
    if (cell == nullptr)
        return;
    // Copying an unassigned cell empties the clipboard instead of keeping the earlier copy.
    // Refresh then disables the paste button.
    if (cell->m_bound == nullptr)
    {
        m_clipboardValid = false;
        return;
    }
    // The clipboard is a stored assignment, not a link to the cell, so it can be pasted repeatedly
    // and after the source cell has changed.
    m_clipboard = cell->GetAssignment();
    m_clipboardValid = true;
}

void PerformCtrlsPanel::PasteToSelected()
{
    auto* cell = FindFocusedCtrl();
    if (cell == nullptr || ! m_clipboardValid)
        return;
    cell->ApplyAssignment (m_clipboard);
    ResetCounters();
}

void PerformCtrlsPanel::StartHold()
{
    // While the hold lasts, Refresh sends no value or modifier requests but still processes
    // replies. A second call during a hold restarts its full length.
    m_hold = true;
    m_holdStart = Now();
    m_tickWake.Wake(); // the tick ends the hold
}

void PerformCtrlsPanel::CopyGroup (bool toGlobal)
{
    for (int i = 0; i < 10; ++i)
    {
        // The source is the opposite group: with toGlobal true, cell 3 at place 3 is applied to
        // the cell at place 13. Unassigned sources are skipped, so the target at that index keeps
        // what it had.
        auto* from = Cell (i, ! toGlobal);
        auto* to = Cell (i, toGlobal);
        if (from != nullptr && to != nullptr && from->m_bound != nullptr)
            to->ApplyAssignment (from->GetAssignment());
    }
    ResetCounters();
    StartHold();
}

void PerformCtrlsPanel::ConfirmClear (bool global)
{
    const auto message = global ? "Clear Global Performance Controls?" : "Clear Per-Preset Performance Controls?";
    // A declined question returns before any cell is touched and before the hold starts.
    if (! DialogService::Get().AskOkCancel (juce::MessageBoxIconType::InfoIcon, kProductName, message))
        return;
    for (int i = 0; i < 10; ++i)
        if (auto* cell = Cell (i, global))
            cell->ClearAssignment (true);
    ResetCounters();
    StartHold();
}

//==============================================================================
void PerformCtrlsPanel::ShowLibraryMenu()
{
    auto* library = m_services.blockLibrary;
    juce::PopupMenu load;
    if (library != nullptr)
    {
        juce::Array<juce::Uuid> ids;
        library->GetSortedEntryIds (kPerformanceBlockType, ids);
        // The entry number travels inside the menu id, so the host can tell which entry to load
        // from the command alone. Cmd::IdOf below recovers the plain command from it.
        for (auto& id : ids)
            if (auto* entry = library->FindEntryByUuid (id))
                load.addItem (Cmd::WithArgument (Cmd::insertLibraryBlock, (int) entry->entryNumber), entry->name);
    }
    juce::PopupMenu menu;
    menu.addItem (Cmd::librarySave, "Save to library...");
    menu.addSubMenu ("Load from library", load);
    menu.addSeparator();
    menu.addItem (Cmd::libraryRefresh, "Refresh library");
    menu.addSeparator();
    menu.addItem (Cmd::libraryShowFolder, "Show Folder");

    auto options = juce::PopupMenu::Options();
    if (labelPresetArrow != nullptr)
        options = options.withTargetComponent (labelPresetArrow.get());
    const int id = DialogService::Get().ShowMenu (menu, options);
    // Zero means the menu was dismissed without a choice.
    if (id == 0)
        return;
    if (id == Cmd::librarySave)
    {
        // Saving starts with a request for the block. The reply arrives in OnBlockData, which asks
        // for a name, and libraryNameConfirmed then stores the entry.
        RequestBlockData (201);
        return;
    }
    if ((id == Cmd::libraryRefresh || id == Cmd::libraryShowFolder || Cmd::IdOf (id) == Cmd::insertLibraryBlock)
        && m_services.host != nullptr)
        m_services.host->PerformCommand (id);
}

void PerformCtrlsPanel::OnBlockData (uint16_t blockId, const BLOCK_DUMP&, const juce::MemoryBlock& raw)
{
    if (blockId != 201)
        return;
    // The panel owns this block until the name is confirmed or the dialog cancelled. A further
    // reply for block 201 replaces one still waiting.
    m_pendingBlock = std::make_unique<BLOCK_DATA>();
    m_pendingBlock->effectType = kPerformanceBlockType;
    m_pendingBlock->effectId = 201;
    m_pendingBlock->SetSingleChannel (raw);
    juce::String typeName;
    GetEffectTypeName (kPerformanceBlockType, typeName);
    if (m_services.host != nullptr)
        m_services.host->ShowLibraryNameDialog (this, typeName);
}

void PerformCtrlsPanel::libraryNameConfirmed (const juce::String& text)
{
    auto* library = m_services.blockLibrary;
    if (library == nullptr || m_pendingBlock == nullptr)
        return;
    const auto name = text.trim();
    auto* host = m_services.host;
    // The pending block is kept, so the name can be corrected in the open dialog without reading
    // the unit again. A name made of spaces counts as empty after the trim.
    if (name.isEmpty())
    {
        // An entry needs a name to be found by: a blank one is refused.
        DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::InfoIcon, kProductName, "Please enter a name for the library entry.");
        if (host != nullptr)
            host->FocusLibraryNameEditor();
        return;
    }

    if (library->IsNameFree (kPerformanceBlockType, name))
    {
        m_pendingBlock->name = name;
        m_pendingBlock->modified = true;
        // The plain pointer is taken before the move because m_pendingBlock is null afterwards,
        // and the entry number is still needed for the link.
        auto* block = m_pendingBlock.get();
        library->AddEntry (std::move (m_pendingBlock));
        library->SetEntryLink (201, -1, block->entryNumber);
    }
    else
    {
        auto question = m_services.localizedText != nullptr ? m_services.localizedText->GetText (15) : juce::String();
        if (question.isEmpty())
            question = kOverwriteDefault;
        auto* existing = DialogService::Get().AskOkCancel (juce::MessageBoxIconType::InfoIcon, kProductName, question)
                             ? library->FindEntry (kPerformanceBlockType, name)
                             : nullptr;
        // Reached when overwriting is declined or no entry is found under that name. The dialog
        // stays open and the pending block is kept for another try.
        if (existing == nullptr)
        {
            if (host != nullptr)
                host->FocusLibraryNameEditor();
            return;
        }
        // Overwriting fills the entry already in the library, so links go to its number. The
        // pending block serves only as the source and is freed at the end.
        existing->CopyChannelData (m_pendingBlock.get());
        existing->modified = true;
        library->SetEntryLink (201, -1, existing->entryNumber);
    }
    if (host != nullptr)
        host->HideLibraryNameDialog();
    // The file is written after the new or overwritten entry has been linked, so both paths share
    // this one save.
    library->WriteBlockFile();
    m_pendingBlock.reset();
}

void PerformCtrlsPanel::libraryDialogCancelled()
{
    m_pendingBlock.reset();
    if (m_services.host != nullptr)
        m_services.host->HideLibraryNameDialog();
}

//==============================================================================
void PerformCtrlsPanel::Refresh()
{
    // A skin without the panel's cells leaves nothing to refresh.
    if (std::any_of (m_cells.begin(), m_cells.end(), [] (auto& cell) { return cell == nullptr; }))
    {
        // The refresh below uses cells without null tests, so it must not run with an incomplete
        // set. Replies to the panel's own requests are still handed out.
        ProcessReplies();
        return;
    }
    const auto now = Now();
    // The host's dialogs are asked about only while the panel shows.
    const bool suspended = ! IsShownInTree (*this)
                           || (m_services.host != nullptr && m_services.host->IsRefreshSuspendingDialogVisible());

    if (m_hold)
    {
        // The unsigned difference stays right when the millisecond counter wraps. With kHoldMs at
        // 2000, an elapsed 1999 still holds and 2000 ends it.
        if ((juce::uint32) (now - m_holdStart) <= kHoldMs - 1)
        {
            // The flag keeps the show and hide calls paired: one show at the first tick of a hold,
            // one hide at the tick that ends it.
            if (! m_waitCursorShown)
            {
                m_waitCursorShown = true;
                showWaitCursor (true);
            }
        }
        else
        {
            m_hold = false;
            if (m_waitCursorShown)
            {
                m_waitCursorShown = false;
                showWaitCursor (false);
            }
        }
    }

    if (! suspended && ! m_hold)
    {
        // A period of zero, also used when there is no configuration, turns this refresh off.
        const int valuePeriod = configuration != nullptr ? configuration->m_timings[OstraGlobalConfiguration::statusIntakePeriod] : 0;
        if (valuePeriod != 0 && (juce::uint32) (now - m_lastValueRefresh) > (juce::uint32) valuePeriod)
        {
            m_lastValueRefresh = now;
            // A block counts as changed when its latest counter differs from the one marked as
            // seen. A block that is not watched never does.
            auto changed = [this] (int16_t id) {
                auto* entry = watchCounter.FindEntry (id);
                return entry != nullptr && entry->current != entry->seen;
            };
            // The counter belongs to the whole block and does not tell which slot moved, so all
            // ten cells of the group are read again.
            if (changed (201))
                for (int i = 0; i < 10; ++i)
                    Cell (i, false)->RequestValue();
            if (changed (1))
                for (int i = 0; i < 10; ++i)
                    Cell (i, true)->RequestValue();
            for (auto& cell : m_cells)
            {
                auto* bound = cell->m_bound.get();
                // A control bound since the last look is read once, whatever
                // its block's counter says: the unit may report that block unchanged.
                if (bound == nullptr || ! (cell->m_boundUnread || watchCounter.IsUpdateAllowed (bound)))
                    continue;
                cell->m_boundUnread = false;
                bound->m_valueRefresh.pending = true;
                bound->m_valueRefresh.requestTime = now;
                // The request goes out through the cell, not the panel, so the reply is processed
                // by the cell that owns the control.
                cell->RequestParamValue (bound->m_effectId, bound->m_paramId);
            }
            // This has to follow the checks above: marking the counters earlier would make the
            // changes look already handled, and the cells would not be read.
            watchCounter.MarkAllSeen();
            RefreshWatchedParams();
        }

        // Modifier states run on a period and time stamp of their own, independent of the value
        // refresh. Zero turns them off as well.
        const int modifierPeriod = configuration != nullptr ? configuration->m_timings[OstraGlobalConfiguration::refreshPeriodC] : 0;
        if (modifierPeriod != 0 && (juce::uint32) (now - m_lastModifierRefresh) > (juce::uint32) modifierPeriod)
        {
            m_lastModifierRefresh = now;
            for (auto& cell : m_cells)
            {
                auto* bound = cell->m_bound.get();
                if (bound == nullptr || ! bound->m_hasModifier)
                    continue;
                auto& t = bound->m_secondRefresh;
                // A control whose request is not yet due is passed over for this round; the next
                // period tries it again.
                if (! panelcontrols::RequestDue (t, now))
                    continue;
                cell->RequestFunction57 (bound->m_effectId, bound->m_paramId);
                t.pending = true;
                t.requestTime = now;
            }
        }
    }

    // Runs during a hold and while suspended too, so replies to requests already sent are not left
    // waiting.
    for (auto& cell : m_cells)
        cell->ProcessReplies();

    // Button states are recomputed at each tick from the selection and clipboard, so the copy and
    // paste methods need not update them.
    if (isVisible())
    {
        auto* selected = FindFocusedCtrl();
        if (btnReset != nullptr)
            btnReset->setEnabled (selected != nullptr);
        if (btnCopy != nullptr)
            btnCopy->setEnabled (selected != nullptr && selected->m_bound != nullptr);
        if (btnPaste != nullptr)
            btnPaste->setEnabled (selected != nullptr && m_clipboardValid);
    }
    ProcessReplies();
}

bool PerformCtrlsPanel::CanRest() const
{
    // A running hold forbids resting, because the tick is what ends it and restores the cursor.
    // Each cell is asked as well, since it has its own outstanding requests; a missing cell counts
    // as idle.
    return ! isVisible() && ! m_hold && HasNothingToPump()
           && std::all_of (m_cells.begin(), m_cells.end(), [] (auto& cell) { return cell == nullptr || cell->HasNothingToPump(); });
}

void PerformCtrlsPanel::PumpReplies()
{
    for (auto& cell : m_cells)
        if (cell != nullptr)
            cell->ProcessReplies();
    ProcessReplies();
}

//==============================================================================
PerformCtrl* PerformCtrlsPanel::CellContaining (juce::Component* component) const
{
    // The search starts at the component itself, so passing a cell returns that cell. The result
    // is null outside the cells.
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (auto* cell = dynamic_cast<PerformCtrl*> (c))
            return cell;
    return nullptr;
}

void PerformCtrlsPanel::mouseEnter (const juce::MouseEvent& e)
{
    // An enter event within 10 ms of releasing a knob is ignored: after a release at 5000, one at
    // 5006 shows nothing and one at 5011 shows the bubble.
    if (auto* knob = KnobOf (e.eventComponent); knob != nullptr && (juce::uint32) (Now() - m_lastKnobMouseUp) > 10)
        ShowValueBubble (true, knob);
}

void PerformCtrlsPanel::mouseExit (const juce::MouseEvent& e)
{
    if (auto* knob = KnobOf (e.eventComponent))
        ShowValueBubble (false, knob);
}

void PerformCtrlsPanel::mouseUp (const juce::MouseEvent& e)
{
    // A release anywhere but on a knob stores 0, which lifts the short block on the next enter
    // event.
    m_lastKnobMouseUp = KnobOf (e.eventComponent) != nullptr ? Now() : 0;
}

void PerformCtrlsPanel::ShowValueBubble (bool show, juce::Component* component)
{
    if (m_bubble == nullptr)
        return;
    bool placed = false;
    auto* knob = dynamic_cast<ORNRotaryKnob*> (component);
    if (show && knob != nullptr && knob->HasPopUpReadout() && ! knob->IsEditingText())
    {
        juce::Point<int> at;
        // The bubble is centred above the cell, not the knob. For a cell at x 100, 120 wide, and a
        // bubble 80 wide, x is 100 + 60 - 40 = 120, and its lower edge meets the cell's top.
        if (auto* cell = CellContaining (knob))
            at = { cell->getX() + cell->getWidth() / 2 - m_bubble->getWidth() / 2, cell->getY() - m_bubble->getHeight() };
        m_bubble->setTopLeftPosition (at);
        m_bubble->setAlwaysOnTop (true);
        m_bubble->toFront (false);
        juce::String text;
        knob->GetValueText (text);
        // The text the knob last stored stands in when it can give none at the moment.
        if (text.isEmpty())
            text = knob->m_valueText;
        m_bubble->SetTexts ({}, text);
        // These ids tie the bubble to the parameter, so valueReceived can update the text while
        // the bubble is up.
        m_bubble->m_effectId = knob->m_effectId;
        m_bubble->m_paramId = knob->m_paramId;
        placed = true;
    }
    // Also reached with false: on leaving a knob, for a knob without a readout and while its text
    // is being edited. Each of these asks for the bubble to be hidden.
    m_bubble->RequestVisible (placed, 250);
}

void PerformCtrlsPanel::valueReceived (const PARAM_VALUE& v)
{
    // Both ids must match, since cells report values of other parameters too. An unchanged text is
    // not set again, and the name part is kept as it is.
    if (m_bubble != nullptr && m_bubble->m_effectId == v.effectId && m_bubble->m_paramId == v.paramId
        && v.displayText != m_bubble->m_valueText)
        m_bubble->SetTexts (m_bubble->m_nameText, v.displayText);
}

void PerformCtrlsPanel::effectControlDropped (uint16_t index, bool global, ORNEffectParam* control)
{
    // The assignment itself is left to the host. A drop without a control is passed on as -1 for
    // both ids.
    if (m_services.host != nullptr)
        m_services.host->AddPerformControl (index, global, control != nullptr ? control->m_effectId : -1,
                                            control != nullptr ? control->m_paramId : -1);
}

void PerformCtrlsPanel::assignmentWillChange (uint16_t effectId)
{
    // Id 0 stands for no block here, and a block that is not watched has no counter to reset.
    if (effectId != 0)
        if (auto* entry = watchCounter.FindEntry ((int16_t) effectId))
            entry->Reset();
}

void PerformCtrlsPanel::bindingAdded (uint16_t effectId, uint16_t)
{
    watchCounter.Add ((int16_t) effectId);
}

void PerformCtrlsPanel::bindingRemoved (uint16_t effectId, uint16_t)
{
    // The slots themselves live in these two blocks, so their counters are needed whether or not a
    // control is bound to them.
    if (effectId == 1 || effectId == 201)
        return;
    // Several cells may be bound to the same block, so its counter goes only with the last of
    // them. The reporting cell must already have let go of its control, or this scan finds it and
    // keeps the entry.
    for (auto& cell : m_cells)
        if (cell != nullptr && cell->m_bound != nullptr && cell->m_bound->m_effectId == effectId)
            return;
    // Counting down keeps the remaining indexes valid when an entry is removed.
    for (int i = watchCounter.entries.size(); --i >= 0;)
        if (watchCounter.entries[i]->id == (int16_t) effectId)
            watchCounter.entries.remove (i);
}
