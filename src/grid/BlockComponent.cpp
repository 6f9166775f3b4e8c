/*
 * Draws a grid cell, keeps its state in step with the block record it is given, and turns drags,
 * drops, clicks and menu choices into calls on the device manager, the host and the listener.
 * SetBlockRecord feeds the setters, which skip unchanged values and otherwise refresh the
 * accessible text or badge and repaint. During a block drag two cells cooperate through the
 * listener: the cell under the mouse stores its effect id there, and the dragged cell reads it to
 * choose its cursor. On the drop the target cell reads the same value, together with the command
 * key, to choose between swapping and moving.
 */
#include "grid/BlockComponent.h"

#include "device/OstraDeviceManager.h"
#include "model/BlockLibraryManager.h"
#include "model/EffectTypes.h"
#include "skin/DialogService.h"
#include "skin/ImageDepot.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "widgets/CommandIds.h"
#include "widgets/CommandTable.h"

#include <cstring>

namespace
{
juce::Colour ColourOrZero (const juce::XmlElement& e, const char* name)
{
    return SkinAttributes::Colour (e, name, juce::Colour (0u));
}

} // namespace


//==============================================================================
void ReadBlockProperties (const SkinManager* skin, const juce::XmlElement* element, BLOCK_PROPERTIES& style)
{
    if (skin == nullptr || element == nullptr)
        return;
    const auto& e = *element;
    using namespace SkinAttributes;
    style.borderWidth = Int (e, "borderWidth");
    style.borderColor = ColourOrZero (e, "borderColor");
    style.borderWidthOver = Int (e, "borderWidthOver");
    style.borderColorOver = ColourOrZero (e, "borderColorOver");
    style.borderWidthDown = Int (e, "borderWidthDown");
    style.borderColorDown = ColourOrZero (e, "borderColorDown");
    style.borderWidthBypassed = Int (e, "borderWidthBypassed");
    style.borderColorBypassed = ColourOrZero (e, "borderColorBypassed");
    style.borderRadius = (float) Real (e, "borderRadius");
    // The fill colour, font and font colour are written only when the attribute exists, so
    // otherwise the caller's values stay. The other fields taken from attributes are assigned on
    // every call.
    if (Has (e, "fillColor"))
        style.fillColor = ColourFromSkinName (e.getStringAttribute ("fillColor"));
    if (Has (e, "font"))
    {
        style.font = Font (*skin, e.getStringAttribute ("font"), style.font);
        style.fontSet = true;
    }
    style.fontSize = Int (e, "fontSize");
    // The height is set after the font has been chosen, because a newly loaded font would replace
    // it.
    style.font.setHeight ((float) style.fontSize);
    if (Has (e, "fontColor"))
        style.fontColor = ColourFromSkinName (e.getStringAttribute ("fontColor"));
}

//==============================================================================
void GlobalBlockLabel::paint (juce::Graphics& g)
{
    // The disc's diameter is the shorter side, centred across the width and placed at the top. A
    // label of 20 by 16 gets a ring disc of 16 at x 2 and a fill disc of 14 at x 3, which leaves a
    // ring one pixel wide. The label's text is painted last, on top of both.
    const auto d = (float) juce::jmin (getWidth(), getHeight());
    const auto left = ((float) getWidth() - d) * 0.5f;
    g.setColour (m_ringColor);
    g.fillEllipse (left, 0.0f, d, d);
    const auto inner = juce::jmax (0.0f, d - 2.0f);
    g.setColour (m_fillColor);
    g.fillEllipse (left + 1.0f, 1.0f, inner, inner);
    juce::Label::paint (g);
}

//==============================================================================
BlockComponent::BlockComponent (int row, int column, juce::Rectangle<int> rectangle, ImageDepot* depot)
    : juce::Button ("BlockComponent"), m_imageDepot (depot), m_row (row), m_column (column),
      m_cellRect (rectangle.withSize (juce::jmax (0, rectangle.getWidth()), juce::jmax (0, rectangle.getHeight())))
{
}

void BlockComponent::SetEffectId (uint16_t effectId)
{
    if (effectId == m_effectId)
        return;
    m_effectId = effectId;
    UpdateAccessibleText();
    repaint();
}

void BlockComponent::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
}

// Copies both styles without a repaint, so the new look appears the next time the cell is painted.
void BlockComponent::ApplyProperties (const BLOCK_PROPERTIES& emptyStyle, const BLOCK_PROPERTIES& effectStyle)
{
    m_emptyStyle = emptyStyle;
    m_effectStyle = effectStyle;
}

// Must run after a change of effect, channel or bypass state, since the text is built from the
// current members. Channel 1 of a bypassed block adds "B, Bypassed" directly after the name; a
// shunt gets its name alone.
void BlockComponent::UpdateAccessibleText()
{
    auto text = juce::String::formatted ("Grid row %d column %d: ", m_row, m_column);
    if (m_effectId == 0)
        text << "Empty";
    else
    {
        juce::String name;
        GetEffectInstanceName (m_effectId, name);
        text << name;
        if (! IsShunt())
        {
            text << juce::String::charToString ((juce::juce_wchar) ('A' + m_channel));
            text << ", " << (m_engaged ? "Active" : "Bypassed");
        }
    }
    m_accessibleText = text;
    setTitle (text);
}

// Walks up to the top of the component tree; one disabled ancestor is enough to return false.
bool BlockComponent::IsEnabledWithParents() const
{
    for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        if (! c->isEnabled())
            return false;
    return true;
}

void BlockComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (! IsEnabledWithParents())
        return;
    // Small movements during a click do not count as a drag, so they never reach the code that
    // starts one.
    if (! e.mouseWasDraggedSinceMouseDown())
        return;
    juce::Button::mouseDrag (e);
    if (m_effectId == 0)
        return;
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    if (container == nullptr)
        return;
    // Drag events keep arriving while the mouse moves; m_dragging lets one press start one drag,
    // and mouseUp clears it. The empty image makes JUCE use a snapshot of the cell.
    if (! m_dragging)
    {
        container->startDragging (m_dragDescription, this, juce::ScaledImage(), false, nullptr, &e.source);
        m_dragging = true;
        NotifyDragStarted();
    }
    // Checked on each drag event, because the cell under the mouse may have changed since the last
    // one.
    UpdateDragCursor();
}

void BlockComponent::mouseUp (const juce::MouseEvent& e)
{
    juce::Button::mouseUp (e);
    setMouseCursor (juce::MouseCursor::NormalCursor);
    // The menu opens on release, after the button has handled the event and the drag cursor has
    // been put back.
    if (e.mods.isPopupMenu() && m_menuEnabled)
        ShowCellMenu();
    m_dragging = false;
}

// Pressing or releasing the command key can change the drag from a swap to a move without any
// mouse movement, so the cursor is updated here too.
void BlockComponent::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    juce::Button::modifierKeysChanged (modifiers);
    if (m_dragging)
        UpdateDragCursor();
}

//==============================================================================
Z7BlockComponent::Z7BlockComponent (juce::Point<int> position, juce::Rectangle<int> rectangle, ImageDepot* depot,
                                    const GridContext* context)
    : BlockComponent (position.x, position.y, rectangle, depot)
{
    setBounds (m_cellRect);
    if (context != nullptr)
    {
        m_deviceManager = context->deviceManager;
        m_commandTarget = context->host;
        m_blockLibrary = context->blockLibrary;
    }
    // Gives the new, still empty cell its title; SetEffectId (0) would return early, as the id is
    // already 0.
    UpdateAccessibleText();
}

Z7BlockComponent::~Z7BlockComponent()
{
    // Detaches the badge while this component is still whole; the unique_ptr deletes it
    // afterwards.
    if (m_badge != nullptr)
        removeChildComponent (m_badge.get());
}

BLOCK_IMAGES* Z7BlockComponent::FindImages() const
{
    return m_imageDepot != nullptr ? m_imageDepot->FindBlockImages (m_effectId) : nullptr;
}

void Z7BlockComponent::SetEffectId (uint16_t effectId)
{
    if (effectId == m_effectId)
        return;
    // Dropped before the lookup, so an effect without images does not keep the previous effect's
    // drawings.
    m_iconDrawable.reset();
    m_bypassDrawable.reset();
    // Looks up the new id directly, as FindImages would still use the old m_effectId here.
    if (auto* images = m_imageDepot != nullptr ? m_imageDepot->FindBlockImages (effectId) : nullptr)
    {
        // The cell owns copies of the drawings, so replacing them does not touch those in the
        // depot.
        if (images->svgNormal != nullptr)
            m_iconDrawable = images->svgNormal->createCopy();
        if (images->svgBypassed != nullptr)
            m_bypassDrawable = images->svgBypassed->createCopy();
    }
    m_effectId = effectId;
    UpdateAccessibleText();
    repaint();
}

void Z7BlockComponent::SetEngaged (bool engaged, bool showBypassOverlay)
{
    if (engaged == m_engaged && showBypassOverlay == m_showBypassOverlay)
        return;
    m_engaged = engaged;
    m_showBypassOverlay = showBypassOverlay;
    UpdateAccessibleText();
    repaint();
}

void Z7BlockComponent::SetChannel (int channel)
{
    // The first call gets past this test even for channel 0, which equals the initial value, so
    // that m_channelKnown is set.
    if (m_channelKnown && channel == m_channel)
        return;
    m_channel = channel;
    m_channelKnown = true;
    UpdateAccessibleText();
    repaint();
}

void Z7BlockComponent::SetDisplayMode (int mode)
{
    if (mode == m_displayMode)
        return;
    m_displayMode = mode;
    UpdateGlobalBadge();
    repaint();
}

void Z7BlockComponent::SetBlockRecord (const BLOCK_INFO& record)
{
    // Compares the raw bytes, so a repeated record costs no update or repaint.
    if (std::memcmp (&record, &m_blockInfo, sizeof (BLOCK_INFO)) == 0)
        return;
    // Stored before the setters run, because UpdateGlobalBadge and paintButton read the block's
    // number, label and global link from this copy.
    m_blockInfo = record;
    SetEffectId ((uint16_t) (record.effectId & 0xFFFF));
    int channel = 0;
    // A shunt counts as engaged on channel 0 whatever its record says, which also keeps it from
    // being drawn as bypassed.
    if (IsShunt())
        SetEngaged (true, true);
    else
    {
        SetEngaged (record.bypass == 0, true);
        channel = record.channel;
    }
    SetChannel (channel);
    UpdateGlobalBadge();
    UpdateAccessibleText();
    repaint();
}

void Z7BlockComponent::ClearBlockRecord()
{
    // With the copy zeroed, the next record that holds a block differs from it and is applied in
    // full.
    m_blockInfo = {};
    m_iconDrawable.reset();
    m_bypassDrawable.reset();
    if (m_effectId != 0)
    {
        // The id must be reset along with the drawables: with the old id kept, setting the same
        // effect again would return early and leave the cell without its icon.
        m_effectId = 0;
        UpdateAccessibleText();
        repaint();
    }
}

// Depends on both the display mode and the record, so it is called when either changes. Without a
// badge the tooltip is left alone as well.
void Z7BlockComponent::UpdateGlobalBadge()
{
    if (m_badge == nullptr)
        return;
    // Shown in display mode 0 for numbers from 1 up; in mode 2 paintButton can write the link as
    // text instead.
    const bool visible = m_displayMode == 0 && m_blockInfo.globalBlock >= 1;
    m_badge->setText (juce::String::formatted ("%d", m_blockInfo.globalBlock), juce::dontSendNotification);
    m_badge->setVisible (visible);
    setTooltip (visible ? "Linked to Global Block" : "");
}

//==============================================================================
bool Z7BlockComponent::CommandHeld() const
{
    return isCommandDown ? isCommandDown() : juce::ModifierKeys::currentModifiers.isCommandDown();
}

void Z7BlockComponent::SetDragOver (bool on)
{
    if (m_dragOver == on)
        return;
    m_dragOver = on;
    repaint();
}

bool Z7BlockComponent::isInterestedInDragSource (const SourceDetails& details)
{
    if (details.sourceComponent.get() == this)
        return false;
    // The comparison is case-sensitive, and an empty list accepts no drags.
    return m_acceptedDescriptions.contains (details.description.toString(), false);
}

void Z7BlockComponent::itemDragEnter (const SourceDetails& details)
{
    if (details.sourceComponent.get() == this)
        return;
    // Publishes this cell's effect id, 0 for an empty cell, which the dragged cell's
    // UpdateDragCursor and this cell's itemDropped read.
    NotifyDragEntered();
    m_dragOver = true;
    repaint();
}

void Z7BlockComponent::itemDragMove (const SourceDetails& details)
{
    if (details.sourceComponent.get() == this)
        return;
    if (! m_dragOver)
        m_dragOver = true;
    repaint();
}

void Z7BlockComponent::itemDragExit (const SourceDetails& details)
{
    if (details.sourceComponent.get() == this)
        return;
    // Resets the shared target to 0, so away from a filled cell the cursor shows a move again.
    NotifyDragExited();
    m_dragOver = false;
    repaint();
}

void Z7BlockComponent::itemDropped (const SourceDetails& details)
{
    const bool commandHeld = CommandHeld();
    // True when the cell that last reported the drag holds an effect. Without a listener it is
    // false, and the drop takes the second branch below.
    const bool swapWanted = m_listener != nullptr && (m_listener->GetDragTargetBlock() & 0xFFFF) != 0;
    // The cast gives null if the source has been deleted meanwhile or is not a block cell.
    auto* source = dynamic_cast<BlockComponent*> (details.sourceComponent.get());
    if (source == nullptr || source == this)
        return;

    const auto description = details.description.toString();
    const auto sourceId = source->GetEffectId();

    if (description == "Grid Block")
    {
        const auto sourceIndex = GridCellIndex (source->GetRow(), source->GetColumn());
        const auto targetIndex = GridCellIndex (m_row, m_column);
        if (m_deviceManager != nullptr)
        {
            // Dropping on a filled cell without the command key swaps the blocks and leaves the
            // selection alone.
            if (swapWanted && ! commandHeld)
                m_deviceManager->SwapBlocks (sourceId, sourceIndex, targetIndex, false);
            else
            {
                // A filled target reached with the command key uses SwapBlocks with its last
                // argument true, as does an empty target in another row and column. An empty
                // target in the same row or column uses MoveBlock with a direction (0 left, 1
                // right, 2 to a lower row number, 3 to a higher one) and a distance: from column 3
                // to column 6 of one row that is direction 1, distance 3.
                if (m_effectId != 0)
                    m_deviceManager->SwapBlocks (sourceId, sourceIndex, targetIndex, true);
                else if (source->GetRow() == m_row)
                    m_deviceManager->MoveBlock (sourceIndex, m_column >= source->GetColumn() ? 1 : 0,
                                                std::abs (m_column - source->GetColumn()));
                else if (source->GetColumn() == m_column)
                    m_deviceManager->MoveBlock (sourceIndex, m_row >= source->GetRow() ? 3 : 2,
                                                std::abs (m_row - source->GetRow()));
                else
                    m_deviceManager->SwapBlocks (sourceId, sourceIndex, targetIndex, true);
                // The selection follows the block to this cell; the true asks the listener to
                // select later rather than at once.
                if (m_listener != nullptr)
                    m_listener->SelectCell (m_row, m_column, true);
            }
        }
    }
    else if (description == "Quick Block")
    {
        // InsertBlock takes an effect id but no cell, so this cell is selected first.
        if (m_listener != nullptr)
            m_listener->SelectCell (m_row, m_column, false);
        if (m_commandTarget != nullptr)
            m_commandTarget->InsertBlock (sourceId);
    }

    m_dragOver = false;
    repaint();
}

// Runs on the dragged cell, not on the target. Mode 3 (swap) uses the same condition as the swap
// branch of itemDropped, so the cursor announces what the drop will do; mode 1 is a move.
void Z7BlockComponent::UpdateDragCursor()
{
    int mode = 1;
    if (! CommandHeld() && m_listener != nullptr && (m_listener->GetDragTargetBlock() & 0xFFFF) != 0)
        mode = 3;
    // Avoids setting the same cursor again on every drag event.
    if (mode == m_cursorMode)
        return;
    if (m_imageDepot != nullptr)
        if (auto* cursor = m_imageDepot->GetCursor (mode == 3 ? ImageDepot::Swap : ImageDepot::Move))
            setMouseCursor (*cursor);
    m_cursorMode = mode;
}

void Z7BlockComponent::NotifyDragEntered()
{
    if (m_listener != nullptr)
        m_listener->SetDragTargetBlock (m_effectId);
}

void Z7BlockComponent::NotifyDragExited()
{
    if (m_listener != nullptr)
        m_listener->SetDragTargetBlock (0);
}

// Clears a target left by an earlier drag, since itemDropped does not reset it.
void Z7BlockComponent::NotifyDragStarted()
{
    if (m_listener != nullptr)
        m_listener->SetDragTargetBlock (0);
}

void Z7BlockComponent::mouseUp (const juce::MouseEvent& e)
{
    BlockComponent::mouseUp (e);
    // The base class has put the normal cursor back, so the remembered mode must be forgotten too;
    // otherwise the next drag in the same mode would keep the normal cursor.
    m_cursorMode = 0;
}

//==============================================================================
void Z7BlockComponent::SetSelectsOnClick()
{
    m_selectsOnClick = true;
    // Group 0 means no radio group. With the framework's own toggling off as well, clicked is what
    // turns the cell on, and a second click cannot turn it off.
    setRadioGroupId (0);
    setClickingTogglesState (false);
    setToggleable (true); // read as a checkable button
}

// Sends no notification, yet the listener still hears of the change, because JUCE calls
// buttonStateChanged for it.
void Z7BlockComponent::clicked()
{
    // Before the listeners hear of the click, as a radio button turns on.
    if (m_selectsOnClick && ! getToggleState())
        setToggleState (true, juce::dontSendNotification);
}

void Z7BlockComponent::buttonStateChanged()
{
    // Also called for hover and press; only a change of the toggle is reported.
    const bool on = getToggleState();
    if (on == m_reportedOn)
        return;
    // Recorded before the callback, so that a nested call with the same state does not report it
    // twice. It is also kept up to date while there is no listener.
    m_reportedOn = on;
    if (m_selectsOnClick && m_listener != nullptr)
        m_listener->CellToggled (*this, on);
}

bool Z7BlockComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    // A drag of several files is refused as a whole.
    return files.size() == 1 && m_acceptsFileDrops;
}

void Z7BlockComponent::fileDragEnter (const juce::StringArray&, int, int)
{
    SetDragOver (true);
}

void Z7BlockComponent::fileDragMove (const juce::StringArray&, int, int)
{
    SetDragOver (true);
}

void Z7BlockComponent::fileDragExit (const juce::StringArray&)
{
    SetDragOver (false);
}

void Z7BlockComponent::filesDropped (const juce::StringArray& files, int, int)
{
    if (files.size() == 1 && m_blockLibrary != nullptr && m_commandTarget != nullptr)
    {
        int32_t errorCode = 0;
        juce::String message;
        const auto number = m_blockLibrary->ReadBlockFile (files[0], errorCode, message);
        // A file that cannot be read gives an alert, and neither the selection nor the grid is
        // touched.
        if (errorCode != 0)
            DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, "Block Libary Insert", message);
        else
        {
            if (auto* entry = m_blockLibrary->FindEntryByNumber (number))
            {
                if (m_listener != nullptr)
                {
                    // An entry of effect type 2 selects the block with id 2 instead of the cell it
                    // was dropped on.
                    if (entry->effectType == 2)
                        m_listener->SelectBlock (2, false);
                    else
                        m_listener->SelectCell (m_row, m_column, false);
                }
            }
            // The command carries just the entry's number, so the selection has to be made before
            // it runs.
            m_commandTarget->PerformCommand (Cmd::WithArgument (Cmd::insertLibraryBlock, (int) number));
        }
    }
    if (m_dragOver)
        m_dragOver = false;
    repaint();
}

//==============================================================================
void Z7BlockComponent::ShowCellMenu()
{
    if (! IsEnabledWithParents())
        return;
    juce::PopupMenu menu;
    if (m_commandTarget != nullptr)
        BuildPopupMenuFromTable (menu, m_commandTarget->GetCommandTable (GridMenuTable::cellMenu),
                                 m_commandTarget->GetCommandManager());
    if (m_commandTarget != nullptr)
        if (auto library = m_commandTarget->CreateBlockLibraryMenu())
        {
            menu.addSeparator();
            menu.addSubMenu ("Library", *library);
        }
    // The table ends with a separator: no second one in a row.
    bool lastIsSeparator = false;
    // Finds out whether the last top-level item is a separator: it is not when the Library submenu
    // was added above, so one is needed before the insert items.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        lastIsSeparator = it.getItem().isSeparator;
    if (! lastIsSeparator)
        menu.addSeparator();
    if (m_commandTarget != nullptr)
        m_commandTarget->CreateInsertBlockMenu (&menu);

    const auto result = DialogService::Get().ShowMenu (menu, juce::PopupMenu::Options().withMousePosition());
    if (m_commandTarget == nullptr || result == 0)
        return;
    // The result packs a command id with an argument. A library insert passes it on whole, while a
    // block insert unpacks the argument as the effect id; other ids are not acted on here.
    if (Cmd::IdOf (result) == Cmd::insertLibraryBlock)
        m_commandTarget->PerformCommand (result);
    else if (Cmd::IdOf (result) == Cmd::insertBlock)
        m_commandTarget->InsertBlock ((uint16_t) Cmd::ArgumentOf (result));
}

//==============================================================================
void Z7BlockComponent::paintButton (juce::Graphics& g, bool hovered, bool pressed)
{
    const auto& style = m_effectId != 0 ? m_effectStyle : m_emptyStyle;
    const auto area = getLocalBounds().toFloat();

    int width = style.borderWidth;
    juce::Colour colour = style.borderColor;
    // The first match wins: pressed or selected, then hovered or highlighted, then shunt or
    // bypassed. A selected bypassed block therefore gets the selected border.
    if (pressed || getToggleState() || m_gridSelected)
        width = style.borderWidthDown, colour = style.borderColorDown;
    else if (hovered || m_dragOver || m_gridHighlight)
        width = style.borderWidthOver, colour = style.borderColorOver;
    else if (IsShunt() || (m_effectId != 0 && ! m_engaged))
        width = style.borderWidthBypassed, colour = style.borderColorBypassed;

    g.setColour (style.fillColor);
    g.fillRoundedRectangle (area, style.borderRadius);

    auto* images = FindImages();
    if (images != nullptr)
    {
        const auto& background = m_engaged ? images->bgNormal : images->bgBypassed;
        if (background.isValid())
        {
            // A dimmed cell draws its background at 0.4 by default. The opacity is put back to 1
            // so that it does not carry over to later drawing.
            g.setOpacity (m_dimmed ? m_opacities[1] : m_opacities[0]);
            g.drawImage (background, area, juce::RectanglePlacement::stretchToFit);
            g.setOpacity (1.0f);
        }
    }

    if (width > 0)
    {
        const auto w = (float) width;
        // A stroke is centred on its path, so the frame is inset by half its width to stay inside
        // the cell: a width of 4 in a cell of 60 by 40 gives a frame at 2, 2 of 56 by 36.
        const auto frame = juce::Rectangle<float> (w * 0.5f, w * 0.5f, juce::jmax (0.0f, area.getWidth() - w),
                                                   juce::jmax (0.0f, area.getHeight() - w));
        g.setColour (colour);
        g.drawRoundedRectangle (frame, style.borderRadius, w);
    }

    const int cellW = getWidth(), cellH = getHeight();
    const bool infoShown = m_displayMode == 2 && ! IsShunt() && m_blockInfo.carriedBytes[0] != 0;
    if (infoShown)
    {
        if (style.fontSet)
        {
            g.setFont (style.font);
            g.setColour (style.fontColor);
        }
        else
            g.setColour (colour);
        juce::String line1;
        // The label may fill all eight places without a closing zero, so the loop stops at either
        // limit.
        for (int i = 0; i < 8 && m_blockInfo.label[i] != 0; ++i)
            line1 += (juce::juce_wchar) m_blockInfo.label[i];
        // The stored number counts from 0, so 0 is written as 1. Ids 37 to 45 get no number.
        if (m_effectId >= 46 || (m_effectId >= 1 && m_effectId <= 36))
            line1 << " " << (m_blockInfo.carried[0] + 1);
        g.drawFittedText (line1, juce::Rectangle<int> (0, 2 * width, cellW, cellH / 2 - width),
                          juce::Justification::centred, 1);
        juce::String line2;
        // The letter appears only if the block has at least two channels. Channel 1 linked to
        // global block 3 gives "B (G3)"; with neither part the line is not drawn.
        if (m_blockInfo.channelCount >= 2)
            line2 << juce::String::charToString ((juce::juce_wchar) ('A' + m_blockInfo.channel));
        if (m_blockInfo.globalBlock >= 1)
            line2 << juce::String::formatted (" (G%d)", m_blockInfo.globalBlock);
        if (line2.isNotEmpty())
            g.drawFittedText (line2, juce::Rectangle<int> (0, cellH / 2, cellW, cellH / 2 - width),
                              juce::Justification::centred, 1);
        // In this mode the text takes the place of the icon and the bypass drawing.
        return;
    }

    if (m_iconDrawable != nullptr)
        m_iconDrawable->drawWithin (g, area, juce::RectanglePlacement::stretchToFit, m_engaged ? 1.0f : 0.48f);
    // Drawn at full strength over the icon, which has been faded to 0.48.
    if (! m_engaged && m_showBypassOverlay && m_bypassDrawable != nullptr)
        m_bypassDrawable->drawWithin (g, area, juce::RectanglePlacement::stretchToFit, 1.0f);

    if (m_displayMode == 1 && ! IsShunt() && m_effectId != 0 && ! (m_effectId >= 37 && m_effectId <= 45))
    {
        // Uses the widest of the four borders rather than the current one, so the number does not
        // shift when the cell is hovered or selected.
        const int m = juce::jmax (juce::jmax (style.borderWidth, style.borderWidthOver),
                                  juce::jmax (style.borderWidthDown, style.borderWidthBypassed));
        if (style.fontSet)
        {
            g.setFont (style.font);
            // The alpha 0x7A is 122 of 255, about 0.48, which matches the faded icon.
            g.setColour (m_engaged ? style.fontColor : style.fontColor.withAlpha ((juce::uint8) 0x7A));
        }
        else
            g.setColour (colour);
        g.drawFittedText (juce::String (m_blockInfo.carried[0] + 1), juce::Rectangle<int> (0, 2 * m, cellW, cellH / 2 - m),
                          juce::Justification::centred, 1);
    }
}
