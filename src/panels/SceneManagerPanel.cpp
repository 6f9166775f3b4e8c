/*
 * Shows eight scenes as rows and four chosen blocks as columns, and edits the bypass state and
 * channel of each block in each scene. The panel's Update copies the device status under its lock,
 * hands the current scene and the names to the rows, and rebuilds the block lists when the grid
 * changed. Each row then polls the unit for the values of its own scene, and the replies come back
 * through the On... methods. Edits go out as requests, and bypass buttons and scene buttons move
 * only once the unit reports the new state. Show must set the model id before editing starts.
 */
#include "panels/SceneManagerPanel.h"

#include "controls/OstraControlManager.h"
#include "device/DeviceEvents.h"
#include "device/DeviceManagerThread.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "editor/EffectEditorContent.h"
#include "grid/GridUnitContent.h"
#include "link/DeviceMessage.h"
#include "link/MidiProcessing.h"
#include "model/EffectManager.h"
#include "model/EffectTypes.h"
#include "skin/DialogService.h"
#include "skin/LocalizedText.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "widgets/CommandIds.h"
#include "widgets/ORNPaintedDropDown.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int kSceneCount = 8;

/** The 95 printable ASCII characters, space to tilde: what names may hold. */
juce::String PrintableAscii()
{
    juce::String s;
    for (int c = 0x20; c <= 0x7E; ++c)
        s << juce::String::charToString ((juce::juce_wchar) c);
    return s;
}

bool IsShunt (int effectId) { return effectId >= 1024 && effectId <= 1087; }
// Only the test for zero masks the upper bits; the shunt test sees the whole value, so callers
// should pass a bare 16-bit id.
bool IsDeviceBlock (int effectId) { return (effectId & 0xFFFF) != 0 && ! IsShunt (effectId); }

/** Visible with every parent: shown within the main content (a desktop is not needed). */
bool IsShownInTree (const juce::Component& c)
{
    // The walk starts with the component itself, so its own hidden state counts as well as that of
    // its parents.
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        if (! p->isVisible())
            return false;
    return true;
}

/** The id of the item the drop-down shows, 0 when none. */
int ShownId (const ORNPaintedDropDown& dd)
{
    // No choice is index -1, so this relies on a container that yields null for an index out of
    // range, as the juce arrays do.
    auto* item = dd.m_items[dd.m_selectedIndex];
    return item != nullptr ? item->id : 0;
}

juce::String SceneNameOf (const uint8_t (&bytes)[32])
{
    // A first byte that is not printable means there is no usable name, whatever the other bytes
    // hold.
    if (bytes[0] < 0x20 || bytes[0] > 0x7E)
        return {};
    // The bound matters for a name that fills all 32 bytes and has no closing zero.
    size_t n = 0;
    while (n < 32 && bytes[n] != 0)
        ++n;
    // Trimming also turns a name made only of blanks, as ClearAllNames writes, into an empty one.
    return Latin1Text (bytes, n).trim();
}

juce::String BlockDisplayName (int effectId)
{
    juce::String name;
    GetEffectInstanceName (effectId, name);
    return name;
}
} // namespace

//==============================================================================
void SceneBypassButton::paintButton (juce::Graphics& g, bool over, bool down)
{
    // The base class paints first so that the modifier mark lies on top of the button's face.
    ORNPaintedButton::paintButton (g, over, down);
    if (! m_canTakeModifier)
        return;
    // A filled mark shows that a modifier is active, an outline that one could be attached. The
    // mark fades with a disabled button.
    g.setColour (m_markColour.withMultipliedAlpha (isEnabled() ? 1.0f : 0.4f));
    if (m_modifierEnabled)
        g.fillRect (m_markBounds);
    else
        g.drawRect (m_markBounds, 1.0f);
}

//==============================================================================
SceneControl::SceneControl (const PANEL_SERVICES& services, SceneManagerPanel& owner)
    : Z7ComponentComm (services.comm), m_services (services), m_owner (owner)
{
    // The row listens to the device manager for scene copy and swap events. The destructor has to
    // undo this, since the manager can outlive the row.
    if (deviceManager != nullptr)
        deviceManager->addChangeListener (this);
}

SceneControl::~SceneControl()
{
    if (deviceManager != nullptr)
        deviceManager->removeChangeListener (this);
}

// Creates the row's widgets in a single pass over the skin entries. The two _props entries fill
// local styles that later entries use, so in the skin they have to come before the numbered
// buttons and drop-downs.
void SceneControl::BuildChildren (const juce::XmlElement& row)
{
    auto* skin = m_services.skin;
    PAINTED_BUTTON_PROPERTIES bypassStyle;
    DROPDOWN_PROPERTIES channelStyle;
    juce::Rectangle<float> markBounds;
    juce::Colour markColour (0xFFFFBC00);

    for (auto* e : row.getChildIterator())
    {
        const auto name = e->getStringAttribute ("name");
        if (name == "btnScene")
        {
            PAINTED_BUTTON_PROPERTIES p;
            ORNPaintedButton::ReadProperties (skin, e, &p);
            btnScene = ORNPaintedButton::Create (p);
            btnScene->setName (name);
            // The unit's current scene decides the toggle, not the click.
            btnScene->setClickingTogglesState (false);
            // Still toggleable, so that the panel's Update can light the button of the current
            // scene.
            btnScene->setToggleable (true);
            btnScene->addChangeListener (this);
            addAndMakeVisible (*btnScene);
        }
        else if (name == "labelSceneArrow")
        {
            labelSceneArrow = CreateMenuArrowLabel (m_services.controlManager, e, this);
            addAndMakeVisible (*labelSceneArrow);
        }
        else if (name == "labelName")
        {
            WIDGET_PROPERTIES p;
            ORNLabelComponent::ReadProperties (skin, e, &p);
            labelName = ORNLabelComponent::Create (p);
            labelName->setName (name);
            // A double click starts editing, a single click does not, and losing the focus keeps
            // the typed text.
            labelName->setEditable (false, true, false);
            labelName->m_emptyText = e->getStringAttribute ("emptyText");
            labelName->m_emptyTextAlpha = 0.5f;
            // 31 characters leave room for a closing zero in the 32 bytes that SceneNameOf reads.
            SetLabelInputRestriction (labelName.get(), 31, PrintableAscii());
            labelName->addListener (this);
            addAndMakeVisible (*labelName);
        }
        else if (name == "ddChannel_props")
        {
            DropDownCtrl::ReadProperties (skin, e, &channelStyle);
        }
        else if (name == "btnBypass_props")
        {
            for (auto* child : e->getChildIterator())
            {
                const auto part = child->getStringAttribute ("name");
                if (part == "btn")
                    ORNPaintedButton::ReadProperties (skin, child, &bypassStyle);
                else if (part == "modifier")
                {
                    markBounds = ParseRectangleFloat (child->getStringAttribute ("bounds"));
                    if (child->hasAttribute ("color"))
                        markColour = ColourFromSkinName (child->getStringAttribute ("color"));
                }
            }
        }
        else if (e->hasTagName ("Widget_btn") && name.startsWith ("btnBypass"))
        {
            // "btnBypass1" becomes column 0. A name without a number gives 0 - 1 = -1 and is
            // skipped, as is any number above 4.
            const int c = name.getTrailingIntValue() - 1;
            if (! juce::isPositiveAndBelow (c, 4))
                continue;
            auto b = std::make_unique<SceneBypassButton>();
            b->SetProperties (bypassStyle);
            // The shared style gives the size, and the numbered entry adds only its position.
            b->setBounds (bypassStyle.bounds.withPosition (e->getIntAttribute ("x"), e->getIntAttribute ("y")));
            b->setName (name);
            b->setClickingTogglesState (false); // the next bypass reply sets it
            b->setToggleable (true);
            // Without bounds in the skin the button keeps its own default mark.
            if (! markBounds.isEmpty())
                b->m_markBounds = markBounds;
            b->m_markColour = markColour;
            // There is no block in the column yet; SetBlockColumn enables the button once one is
            // chosen.
            b->setEnabled (false);
            b->addChangeListener (this);
            addAndMakeVisible (*b);
            btnBypass[(size_t) c] = std::move (b);
        }
        else if (e->hasTagName ("Widget_dd") && name.startsWith ("ddChannel"))
        {
            const int c = name.getTrailingIntValue() - 1;
            if (! juce::isPositiveAndBelow (c, 4))
                continue;
            auto dd = Z7DropDownCtrl::Create (channelStyle);
            dd->setTopLeftPosition (e->getIntAttribute ("x"), e->getIntAttribute ("y"));
            dd->setName (name);
            dd->m_notifySynchronously = true;
            dd->addChangeListener (this);
            addAndMakeVisible (*dd);
            ddChannel[(size_t) c] = std::move (dd);
        }
    }
}

int SceneControl::FamilySubFunction (int subFunction) const
{
    // Both of the row's request builders pass their codes through here, so a new kind of request
    // should do the same.
    return (int) codec.GateSubFunction (subFunction);
}

void SceneControl::paint (juce::Graphics& g)
{
    // Shades every second row, that is indices 1, 3, 5 and 7. The value 255 is odd as well and
    // needs its own test to stay unshaded.
    if ((m_sceneIndex & 1) != 0 && m_sceneIndex != 255)
        g.fillAll (juce::Colour (0xff2a2a2a));
}

//==============================================================================
void SceneControl::SetBlockColumn (int column, int effectId)
{
    if (! juce::isPositiveAndBelow (column, 4))
        return;
    auto& c = m_columns[(size_t) column];
    c.effectId = effectId;
    // Two values mean that there is no bypass parameter: 0xFFFF for an empty column and -1 for a
    // block without one. RefreshFromDevice tests for both.
    c.bypassParamId = 0xFFFF;
    // A count of 0 tells FillChannelList that the list still has to be built for this block.
    c.channelCount = 0;
    bool canTakeModifier = false;
    if (effectId != 0)
    {
        if (IsDeviceBlock (effectId))
        {
            const auto* type = GetEffectTypeInfo (EffectIdToTypeIndex ((uint16_t) effectId));
            c.bypassParamId = type != nullptr ? type->bypassParam : -1;
        }
        else
            c.bypassParamId = -1;
        // Shunts and types without a bypass parameter stay at -1 and skip the lookup, so their
        // buttons show no modifier mark.
        if (c.bypassParamId >= 0 && effectManager != nullptr)
            if (const auto* d = effectManager->FindParamDefinition ((uint16_t) effectId, (uint16_t) c.bypassParamId))
                canTakeModifier = d->CanTakeModifier();
    }

    if (auto& b = btnBypass[(size_t) column])
    {
        b->setEnabled (effectId != 0);
        if (b->m_canTakeModifier != canTakeModifier)
        {
            b->m_canTakeModifier = canTakeModifier;
            b->m_hasModifier = canTakeModifier;
            b->repaint();
        }
    }
    if (auto& dd = ddChannel[(size_t) column])
    {
        // The channel list belongs to the former block. It stays empty until FillChannelList gets
        // the new block's information.
        dd->ClearItems();
        dd->SetSelectedIndex (-1, false);
    }
    // Values and pending flags of the former block must not carry over: its modifier, for one,
    // would make OnBypassClicked refuse clicks on the new block. A late reply for the former block
    // no longer matches the column's id and is dropped.
    c.bypass = {};
    c.modifier = {};
    c.channel = {};
}

void SceneControl::FillChannelList (int column)
{
    auto& c = m_columns[(size_t) column];
    // Runs on each refresh but builds the list once. If the block information is not there yet,
    // the count stays 0 and the next refresh tries again.
    if (c.effectId == 0 || c.channelCount != 0 || deviceManager == nullptr)
        return;
    BLOCK_INFO info {};
    if (! deviceManager->GetBlockInfo ((uint16_t) c.effectId, info) || info.channelCount <= 0)
        return;
    // The columns offer channels A to D, so a larger count is cut to 4.
    c.channelCount = juce::jmin (4, (int) info.channelCount);
    // A reply that came before the list had items had nothing to select. Clearing the flag lets
    // the next poll ask again without waiting for the old request to expire.
    c.channel.inFlight = false;
    if (auto& dd = ddChannel[(size_t) column])
    {
        dd->ClearItems();
        // Item ids count from 0, as the unit's channel values do here: A is 0 and D is 3.
        for (int i = 0; i < c.channelCount; ++i)
            dd->AddItem (juce::String (i + 1), juce::String::formatted ("%c", 'A' + i), i);
        dd->SetSelectedIndex (-1, false);
    }
}

bool SceneControl::Due (const FIELD_STATE& field, juce::uint32 now) const
{
    // A request without an answer counts as lost after lifetimeMs and may be sent again. The
    // unsigned difference stays right when the clock wraps.
    return ! field.inFlight || (juce::uint32) (now - field.sentAt) > FIELD_STATE::lifetimeMs;
}

void SceneControl::SendCellRequest (int subFunction, int effectId, int paramId, bool withScene)
{
    GENERIC_REQUEST::REQUEST_HALF q;
    q.subFunction = (juce::uint32) FamilySubFunction (subFunction);
    q.effectId = (juce::uint32) effectId;
    q.paramId = paramId;
    q.value = 0;
    // The length decides whether the scene byte below is part of the request; it is filled in
    // either way.
    q.dataLength = withScene ? 1 : 0;
    q.data[0] = (juce::uint8) m_sceneIndex;
    juce::MidiMessage m;
    codec.BuildGenericRequest (&m, &q);
    SendRequest (m);
}

void SceneControl::RefreshFromDevice (bool statusValid)
{
    // A hidden row sends no polls, but it still takes in replies at the end of this method.
    if (statusValid && IsShownInTree (*this))
    {
        // The channel lists are filled before the poll, so that a channel reply finds the item it
        // is to select.
        for (int c = 0; c < 4; ++c)
            FillChannelList (c);

        const int period = configuration != nullptr ? configuration->m_timings[OstraGlobalConfiguration::refreshPeriodD] : 0;
        const auto now = Now();
        // One clock serves all four columns. A period of 0, as without a configuration, turns
        // polling off.
        if (period > 0 && (juce::uint32) (now - m_lastPoll) > (juce::uint32) period)
        {
            m_lastPoll = now;
            for (auto& c : m_columns)
            {
                if (c.effectId == 0)
                    continue;
                // Each value has its own pending flag, so a slow answer for one does not hold up
                // the others, and at most one live request per value waits in the queue.
                if (Due (c.channel, now))
                {
                    c.channel.inFlight = true;
                    c.channel.sentAt = now;
                    SendCellRequest (GENERIC_GET_SCENE_CHANNEL, c.effectId, 0, true);
                }
                if (Due (c.bypass, now))
                {
                    c.bypass.inFlight = true;
                    c.bypass.sentAt = now;
                    SendCellRequest (GENERIC_GET_SCENE_BYPASS, c.effectId, 0, true);
                }
                // A block's bypass modifier is the same in every scene: the
                // first row asks for it and the panel hands its answer on.
                if (m_sceneIndex == 0 && c.bypassParamId != 0xFFFF && c.bypassParamId != -1 && Due (c.modifier, now))
                {
                    c.modifier.inFlight = true;
                    c.modifier.sentAt = now;
                    SendCellRequest (GENERIC_GET_MODIFIER, c.effectId, c.bypassParamId, false);
                }
            }
        }
    }
    // Outside the test above, so that answers to earlier requests are handled even after the row
    // was hidden or the status was lost.
    ProcessReplies();
}

void SceneControl::OnSceneChannel (juce::uint32 effectId, int32_t value)
{
    // The loop does not stop at the first match, so each column that shows this block is updated.
    // Empty columns hold id 0 and are passed over.
    for (int i = 0; i < 4; ++i)
    {
        auto& c = m_columns[(size_t) i];
        if ((juce::uint32) c.effectId != effectId || c.effectId == 0)
            continue;
        c.channel.value = value;
        c.channel.inFlight = false;
        // Shown without a notification, which would otherwise reach changeListenerCallback and
        // send the unit's own value back to it.
        if (auto& dd = ddChannel[(size_t) i])
            dd->SetSelectedId (value, false);
    }
}

void SceneControl::OnSceneBypass (juce::uint32 effectId, int32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        auto& c = m_columns[(size_t) i];
        if ((juce::uint32) c.effectId != effectId || c.effectId == 0)
            continue;
        // This stored value, not the button's toggle state, is what the next click inverts.
        c.bypass.value = value;
        c.bypass.inFlight = false;
        if (auto& b = btnBypass[(size_t) i])
            b->setToggleState (value != 0, juce::dontSendNotification);
    }
}

void SceneControl::OnModifierId (juce::uint32 effectId, juce::uint32 paramId, int32_t value)
{
    // Row 0 is the one that asks, so it passes the answer to the other rows. TakeModifierState
    // itself forwards nothing, so the answer goes no further.
    TakeModifierState (effectId, value);
    if (m_sceneIndex == 0)
        for (auto& row : m_owner.m_rows)
            if (row != nullptr && row.get() != this)
                row->TakeModifierState (effectId, value);
    juce::ignoreUnused (paramId);
}

void SceneControl::TakeModifierState (juce::uint32 effectId, int32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        auto& c = m_columns[(size_t) i];
        if ((juce::uint32) c.effectId != effectId || c.effectId == 0)
            continue;
        c.modifier.value = value;
        c.modifier.inFlight = false;
        // The mark is repainted only when it changes, since the same answer comes back with each
        // poll.
        if (auto& b = btnBypass[(size_t) i]; b != nullptr && b->m_modifierEnabled != (value != 0))
        {
            b->m_modifierEnabled = value != 0;
            b->repaint();
        }
    }
}

//==============================================================================
void SceneControl::SendSceneEdit (int immediate, int addressed, int scene, int effectId, int value)
{
    GENERIC_REQUEST::REQUEST_HALF q;
    // For the unit's current scene the immediate code is sent without data; for another scene the
    // addressed code goes out with one byte for the scene. If row 3 sends for scene 3 while the
    // unit is in scene 5, the length is 1 and the byte is 3. m_currentScene speaks for this row's
    // scene only, so a caller should use the row that belongs to the scene.
    const bool own = scene == m_sceneIndex && m_currentScene;
    q.subFunction = (juce::uint32) FamilySubFunction (own ? immediate : addressed);
    q.effectId = (juce::uint32) effectId;
    q.paramId = 0;
    q.value = (juce::uint32) value;
    q.dataLength = own ? 0 : 1;
    q.data[0] = (juce::uint8) scene;
    juce::MidiMessage m;
    codec.BuildGenericRequest (&m, &q);
    SendRequest (m);
}

void SceneControl::SetBypassInScene (int scene, int effectId, int state)
{
    // Bypass edits are limited to model 17 and to blocks that can be bypassed; for others the call
    // sends nothing. The state is 1 for bypassed and 0 for engaged.
    if (m_owner.m_modelId != 17 || ! m_owner.IsBypassable (effectId))
        return;
    SendSceneEdit (GENERIC_SET_BYPASS, GENERIC_SET_SCENE_BYPASS, scene, effectId, state);
}

void SceneControl::SetChannelInScene (int scene, int effectId, int channel)
{
    SendSceneEdit (GENERIC_SET_CHANNEL, GENERIC_SET_SCENE_CHANNEL, scene, effectId, channel);
}

void SceneControl::OnBypassClicked (int column)
{
    auto& c = m_columns[(size_t) column];
    // A non-zero modifier value means that a modifier controls the bypass, so the user gets an
    // explanation and no edit is sent.
    if (c.modifier.value != 0)
    {
        auto text = m_services.localizedText != nullptr ? m_services.localizedText->GetText (129) : juce::String();
        // The built-in English text stands in when there is no localized one.
        if (text.isEmpty())
            text = "This block's Bypass parameter is currently controlled by a modifier. Scene bypass states will have no effect until this modifier is removed.";
        DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::InfoIcon, "Scene Manager", text);
        return;
    }
    // Inverts the last state the unit reported. Nothing is changed locally, so the button follows
    // when OnSceneBypass receives the next answer.
    SetBypassInScene (m_sceneIndex, c.effectId, c.bypass.value == 0 ? 1 : 0);
}

void SceneControl::EditBypassModifier (int column)
{
    auto& c = m_columns[(size_t) column];
    auto& b = btnBypass[(size_t) column];
    // Masking to 16 bits turns -1 into 0xFFFF, so one comparison covers both values that mean no
    // bypass parameter.
    if (b == nullptr || ! b->m_canTakeModifier || (c.bypassParamId & 0xFFFF) == 0xFFFF || m_services.host == nullptr)
        return;
    juce::String paramName;
    // Without an effect manager the name stays empty and the dialog title is built from the
    // block's name and an empty parameter name.
    if (effectManager != nullptr)
        effectManager->GetParamDisplayName ((uint16_t) c.effectId, (uint16_t) c.bypassParamId, false,
                                            m_services.layoutManager, paramName);
    m_services.host->OpenModifierDialog (m_owner.m_modelId, (uint16_t) c.effectId, (uint16_t) c.bypassParamId,
                                         BuildModifierTitle (BlockDisplayName (c.effectId), paramName));
}

void SceneControl::ShowRowMenu()
{
    if (labelSceneArrow == nullptr || deviceManager == nullptr)
        return;
    const int s = m_sceneIndex;
    juce::String gateMessage;
    // When swapping is not allowed, its submenu is left out; the message goes unused here.
    const bool swapAllowed = deviceManager->CheckSceneSwap (gateMessage);

    juce::PopupMenu copy, swap, all, menu;
    // Item ids start at 1 because a juce menu returns 0 when it is dismissed. Copy uses 1 to 10,
    // Swap 101 to 108 and All Blocks 201 to 206, and the row's own scene is disabled as a target.
    for (int k = 1; k <= kSceneCount; ++k)
        copy.addItem (k, juce::String::formatted ("Copy to Scene %d", k), k - 1 != s);
    copy.addSeparator();
    copy.addItem (9, "Copy to ALL", true);
    // The last scene, index 7, has none after it, so its mask would be empty.
    copy.addItem (10, "Copy to END", s < 7);
    menu.addSubMenu ("Copy", copy);
    if (swapAllowed)
    {
        for (int k = 1; k <= kSceneCount; ++k)
            swap.addItem (100 + k, juce::String::formatted ("Swap with Scene %d", k), k - 1 != s);
        menu.addSubMenu ("Swap", swap);
    }
    all.addItem (201, "Bypass", true);
    all.addItem (202, "Engage", true);
    all.addSeparator();
    for (int c = 0; c < 4; ++c)
        all.addItem (203 + c, juce::String ("Set to Ch. ") + juce::String::charToString ((juce::juce_wchar) ('A' + c)), true);
    menu.addSubMenu ("All Blocks", all);

    const int id = DialogService::Get().ShowMenu (menu, juce::PopupMenu::Options().withTargetComponent (labelSceneArrow.get()));
    auto& dm = *deviceManager;
    if (id >= 1 && id <= 10)
    {
        // Bit k stands for the scene with index k. "Copy to Scene 3" gives 1 << 2 = 4, and "Copy
        // to END" from index 5 sets bits 6 and 7, which is 0xC0.
        uint32_t mask = 0;
        if (id <= 8)
            mask = 1u << (id - 1);
        else if (id == 9)
            mask = 0xFF;
        else
            for (int k = s + 1; k <= 7; ++k)
                mask |= 1u << k;
        dm.CopyScene (mask, s);
    }
    else if (id >= 101 && id <= 108)
    {
        dm.SwapScenes (s, id - 101);
    }
    else if (id >= 201 && id <= 206)
    {
        // The status is copied so that the lock is not held while requests are built and sent. If
        // it is not valid, the cells stay 0 and the loop below sends nothing.
        DEVICE_STATUS status {};
        {
            const juce::ScopedLock sl (dm.statusLock);
            if (dm.statusValid)
                status = dm.status;
        }
        for (auto word : status.cells)
        {
            const int effectId = (int) (word & 0xFFFF);
            // Keeps the ids that FillBlocks of the quick build palette also offers; empty cells
            // and shunts fall outside this range.
            if (effectId < 37 || effectId > 209)
                continue;
            BLOCK_INFO info {};
            if (! dm.GetBlockInfo ((uint16_t) effectId, info))
                continue;
            if (id <= 202)
            {
                // The block's own flag decides here, so blocks with a non-zero flag are left as
                // they are.
                if (info.flag == 0)
                    SendSceneEdit (GENERIC_SET_BYPASS, GENERIC_SET_SCENE_BYPASS, m_sceneIndex, effectId,
                                   id == 201 ? 1 : 0);
            }
            else if (info.channelCount > id - 203)
            {
                SendSceneEdit (GENERIC_SET_CHANNEL, GENERIC_SET_SCENE_CHANNEL, m_sceneIndex, effectId,
                               id - 203);
            }
        }
    }
}

//==============================================================================
void SceneControl::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Device events are handled first and end here, because the manager is not one of the row's
    // controls.
    if (source == deviceManager && deviceManager != nullptr)
    {
        const int code = deviceManager->GetEvent();
        // The menu arrow is disabled while the unit copies or swaps scenes, and any other device
        // event enables it again.
        if (labelSceneArrow != nullptr)
            labelSceneArrow->setEnabled (code != DeviceEvent::copySceneStarted && code != DeviceEvent::swapScenesStarted);
        return;
    }

    auto* param = dynamic_cast<ORNEffectParam*> (source);
    if (param == nullptr)
        return;
    const int reason = param->GetNotifyReason();

    // The click only asks the host to select the scene. The button lights up when the panel's
    // Update finds the unit in that scene.
    if (source == btnScene.get() && reason == kNotifyActivated)
    {
        // An index outside 0 to 7 falls back to the first scene, so the command stays within the
        // eight scene commands.
        const int index = juce::isPositiveAndBelow (m_sceneIndex, kSceneCount) ? m_sceneIndex : 0;
        if (m_services.host != nullptr)
            m_services.host->PerformCommand (Cmd::selectScene1 + index);
        return;
    }
    // The arrow label reports a click as a focus notice, which is why this reason opens the menu.
    if (source == labelSceneArrow.get() && reason == kNotifyFocus)
    {
        ShowRowMenu();
        return;
    }
    for (int c = 0; c < 4; ++c)
    {
        if (source == btnBypass[(size_t) c].get())
        {
            if (reason == kNotifyActivated)
                OnBypassClicked (c);
            else if (reason == kNotifyModifierRequest || reason == kNotifyContextMenu)
                EditBypassModifier (c);
            return;
        }
        if (source == ddChannel[(size_t) c].get() && reason == kNotifyValueChanged)
        {
            // This only sends the choice; the state kept for the column changes when
            // OnSceneChannel receives the unit's answer.
            SetChannelInScene (m_sceneIndex, m_columns[(size_t) c].effectId, ddChannel[(size_t) c]->GetSelectedId());
            return;
        }
    }
}

void SceneControl::labelTextChanged (juce::Label* label)
{
    if (label != labelName.get() || deviceManager == nullptr)
        return;
    // One rename at a time: the next status shows the name the unit holds.
    deviceManager->SetSceneName (m_sceneIndex, label->getText().trim());
}

//==============================================================================
SceneManagerPanel::SceneManagerPanel (const PANEL_SERVICES& services)
    : Z7ComponentComm (services.comm), m_services (services)
{
    // A request made while the panel rests has to wake it, otherwise the answer would not be
    // processed. CanRest is the other half of this arrangement.
    wakeOnRequest = &m_tickWake;
    setName ("SceneManagerPanel");
    InitializeSkinComponents();
    // The position must be set before it is stored as the design bounds on the next line.
    setBounds (0, 522, 1280, 410);
    m_designBounds = getBounds();
}

SceneManagerPanel::~SceneManagerPanel()
{
    // The rows refer back to this panel and its services, so they are destroyed here, while the
    // panel's members still exist.
    for (auto& row : m_rows)
        row.reset();
}

void SceneManagerPanel::InitializeSkinComponents()
{
    auto* skin = m_services.skin;
    auto* section = skin != nullptr ? skin->FindSection ("SceneManagerPanel") : nullptr;
    if (section == nullptr)
        return;

    // The row description is looked up in a pass of its own because it may stand after the
    // sceneControls entry that needs it. If there are several, the last one counts.
    const juce::XmlElement* rowElement = nullptr;
    for (auto* e : section->getChildIterator())
        if (e->getStringAttribute ("name") == "SceneControl" || e->hasTagName ("SceneControl"))
            rowElement = e;

    for (auto* e : section->getChildIterator())
    {
        const auto name = e->getStringAttribute ("name");
        // The lambda uses the current skin entry and its name, so it is defined anew for each
        // entry.
        auto label = [&] (std::unique_ptr<ORNLabelComponent>& slot) {
            WIDGET_PROPERTIES p;
            ORNLabelComponent::ReadProperties (skin, e, &p);
            slot = ORNLabelComponent::Create (p);
            slot->setName (name);
            addAndMakeVisible (*slot);
        };
        if (name == "fieldGrid")
            ReadRectShapeProperties (e, &fieldGrid);
        else if (name == "labelSceneNum")
            label (labelSceneNum);
        else if (name == "labelSceneName")
        {
            label (labelSceneName);
            labelSceneName->FitWidthToText();
        }
        else if (name == "btnTracking" || name == "btnReset")
        {
            PAINTED_BUTTON_PROPERTIES p;
            ORNPaintedButton::ReadProperties (skin, e, &p);
            auto& slot = name == "btnTracking" ? btnTracking : btnReset;
            slot = ORNPaintedButton::Create (p);
            slot->setName (name);
            slot->addChangeListener (this);
            addAndMakeVisible (*slot);
            if (name == "btnTracking")
            {
                // This button does toggle on a click, unlike the scene buttons. Its starting state
                // and m_tracking have to agree.
                slot->setClickingTogglesState (true);
                slot->setToggleState (true, juce::dontSendNotification);
                m_tracking = true;
            }
        }
        else if (name == "btnClose")
        {
            DRAWABLE_BUTTON_PROPERTIES p;
            ORNDrawableButton::ReadProperties (skin, e, &p);
            btnClose = ORNDrawableButton::Create (p);
            btnClose->setName (name);
            btnClose->setWantsKeyboardFocus (false);
            btnClose->addListener (this);
            addAndMakeVisible (*btnClose);
        }
        else if (name == "ddBlock_props")
            DropDownCtrl::ReadProperties (skin, e, &m_blockStyle);
        else if (name == "sceneControls" && rowElement != nullptr)
        {
            // Size defaults apply when the skin gives none; x, y and y_offset fall back to 0.
            m_rowSize = { 0, 0, rowElement->getIntAttribute ("width", 1212), rowElement->getIntAttribute ("height", 37) };
            const int x = e->getIntAttribute ("x"), y = e->getIntAttribute ("y"), dy = e->getIntAttribute ("y_offset");
            for (int k = 0; k < kSceneCount; ++k)
            {
                auto row = std::make_unique<SceneControl> (m_services, *this);
                row->wakeOnRequest = &m_tickWake; // a row's request is the panel's work
                row->setSize (m_rowSize.getWidth(), m_rowSize.getHeight());
                row->BuildChildren (*rowElement);
                // The index is set after the children are built, so BuildChildren must not depend
                // on it.
                row->m_sceneIndex = k;
                if (row->btnScene != nullptr)
                    row->btnScene->SetParamName (juce::String (k + 1));
                // The position is relative to the grid field, so the fieldGrid entry has to be
                // read before sceneControls. With a y_offset of 40, row 3 lies 120 below row 0.
                row->setTopLeftPosition ((int) fieldGrid.bounds.getX() + x, (int) fieldGrid.bounds.getY() + y + k * dy);
                addAndMakeVisible (*row);
                m_rows[(size_t) k] = std::move (row);
            }
        }
        else if (e->hasTagName ("Widget_dd") && name.startsWith ("ddBlock"))
        {
            const int c = name.getTrailingIntValue() - 1;
            if (! juce::isPositiveAndBelow (c, 4))
                continue;
            // Uses the style as read so far, so ddBlock_props must precede the numbered entries in
            // the skin.
            auto dd = Z7DropDownCtrl::Create (m_blockStyle);
            dd->setTopLeftPosition (e->getIntAttribute ("x"), e->getIntAttribute ("y"));
            dd->setName (name);
            dd->m_notifySynchronously = true;
            dd->addChangeListener (this);
            addAndMakeVisible (*dd);
            ddBlock[(size_t) c] = std::move (dd);
        }
        else if (e->hasTagName ("Widget_arrow"))
        {
            auto arrow = CreateMenuArrowLabel (m_services.controlManager, e, this);
            addAndMakeVisible (*arrow);
            // An arrow with neither of the two names keeps no owner: it is destroyed at the end of
            // this step and so leaves the panel again.
            if (name == "labelSceneNameArrow")
                labelSceneNameArrow = std::move (arrow);
            else if (name.startsWith ("labelArrow") && juce::isPositiveAndBelow (name.getTrailingIntValue() - 1, 4))
                labelArrow[(size_t) (name.getTrailingIntValue() - 1)] = std::move (arrow);
        }
    }
}

void SceneManagerPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff2a2a2a));
    DrawRectShape (g, fieldGrid);
}

void SceneManagerPanel::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
}

void SceneManagerPanel::Show (GridUnitContent* grid, uint8_t modelId)
{
    // The getter keeps the plain pointer, so the grid has to exist for as long as Update may call
    // it. A null grid leaves the earlier getter in place.
    if (grid != nullptr)
        selectedGridBlock = [grid] { return grid->GetSelectedBlockId(); };
    m_modelId = modelId;
    // The panel and each row have a codec of their own, and each needs the model id before
    // requests are built. This is done before the panel becomes visible, since polling starts
    // then.
    codec.m_modelId = modelId;
    for (auto& row : m_rows)
        if (row != nullptr)
            row->codec.m_modelId = modelId;
    setVisible (true);
}

bool SceneManagerPanel::OpenFromCommand (GridUnitContent* grid)
{
    if (deviceManager == nullptr)
        return false;
    juce::String message;
    // If the unit refuses, the message filled in by the check is shown and the panel stays as it
    // was.
    if (! deviceManager->CheckSceneManager (message))
    {
        DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::InfoIcon, "Scene Manager", message);
        return false;
    }
    Show (grid, deviceManager->GetModelId());
    return true;
}

bool SceneManagerPanel::IsBypassable (int effectId) const
{
    // Empty cells and shunts are ruled out before the model's own table of blocks is asked.
    return m_modelId == 17 && IsDeviceBlock (effectId) && IsBypassableBlock ((uint16_t) effectId, m_modelId);
}

//==============================================================================
void SceneManagerPanel::Update (int queuedRequests)
{
    if (IsShownInTree (*this) && deviceManager != nullptr)
    {
        DEVICE_STATUS snapshot {};
        bool valid = false;
        {
            // The lock covers just the copy; the widgets below work from the snapshot, so the
            // status can be replaced meanwhile.
            const juce::ScopedLock sl (deviceManager->statusLock);
            valid = deviceManager->statusValid;
            if (valid)
                snapshot = deviceManager->status;
        }
        if (valid)
        {
            // The comparison must come before m_status is overwritten. Scene or name changes alone
            // do not cause the lists to be rebuilt.
            if (std::memcmp (snapshot.cells, m_status.cells, sizeof (snapshot.cells)) != 0)
                m_gridChanged = true;
            m_statusValid = true;
            m_status = snapshot;
            for (auto& row : m_rows)
            {
                if (row == nullptr)
                    continue;
                // SendSceneEdit relies on this flag to choose between the immediate and the
                // addressed request.
                row->m_currentScene = row->m_sceneIndex == snapshot.scene;
                if (row->btnScene != nullptr)
                    row->btnScene->setToggleState (row->m_currentScene, juce::dontSendNotification);
            }
            // A name that is being edited is left alone, otherwise each status would overwrite
            // what the user types.
            for (int k = 0; k < kSceneCount; ++k)
                if (auto& row = m_rows[(size_t) k]; row != nullptr && row->labelName != nullptr
                                                    && ! row->labelName->isBeingEdited())
                    row->labelName->setText (SceneNameOf (snapshot.sceneNames[k]), juce::dontSendNotification);
        }
        else if (m_statusValid)
        {
            // Runs once when the status is lost. The change flag makes the next valid status
            // rebuild the lists even if its cells are all 0, like the cleared ones.
            m_statusValid = false;
            m_gridChanged = true;
            m_status = {};
        }

        // The flag is kept until a valid status allows the rebuild, so a change noticed earlier is
        // not lost.
        if (m_statusValid && m_gridChanged)
        {
            m_gridChanged = false;
            RebuildBlockLists();
        }

        // While tracking is on, the first column follows the block selected on the grid. Comparing
        // with the shown id avoids resetting the column on each tick, and empty cells and shunts
        // leave it as it is.
        if (m_tracking && selectedGridBlock && ddBlock[0] != nullptr)
        {
            const int id = selectedGridBlock();
            if (id != 0 && ! IsShunt (id) && id != ShownId (*ddBlock[0]))
                ddBlock[0]->SetSelectedId (id, true);
        }
    }

    // With 20 or more requests queued the rows pause, so that polling does not lengthen the queue.
    // Their replies wait as well, while the panel's own are still handled below.
    if (queuedRequests <= 19)
        for (auto& row : m_rows)
            if (row != nullptr)
                row->RefreshFromDevice (m_statusValid);

    ProcessReplies();
}

bool SceneManagerPanel::CanRest() const
{
    // The panel may skip ticks only when it is hidden and neither it nor a row has requests or
    // replies to handle. Rows that were not built count as idle.
    return ! isVisible() && HasNothingToPump()
           && std::all_of (m_rows.begin(), m_rows.end(), [] (auto& row) { return row == nullptr || row->HasNothingToPump(); });
}

void SceneManagerPanel::RebuildBlockLists()
{
    std::array<int, 4> remembered {};
    for (int c = 0; c < 4; ++c)
        if (auto& dd = ddBlock[(size_t) c])
        {
            // The choice is noted before the list is cleared, because ShownId reads it from the
            // items. Clearing is silent, so the rows keep their block data for now.
            remembered[(size_t) c] = ShownId (*dd);
            dd->ClearItems();
            dd->SetSelectedIndex (-1, false);
        }

    std::vector<SORTED_BLOCK_ENTRY> list;
    for (auto word : m_status.cells)
    {
        const int id = (int) (word & 0xFFFF);
        if (id == 0 || IsShunt (id))
            continue;
        // An id that occurs in more than one cell is listed once.
        bool seen = false;
        for (auto& entry : list)
            seen = seen || entry.effectId == id;
        if (! seen)
            AddSortedBlockEntry (list, { BlockDisplayName (id), (uint16_t) id });
    }
    // Id 2 is offered although it is not taken from the grid cells, so the list has at least one
    // entry. It shows the type's name without an instance number.
    juce::String controllers;
    GetEffectTypeName (EffectIdToTypeIndex (2), controllers);
    AddSortedBlockEntry (list, { controllers, (uint16_t) 2 });

    // All four drop-downs get the same items in the same order, with the effect id as the item id.
    // UpdateBlockColumn depends on this when it compares indices between columns.
    for (size_t i = 0; i < list.size(); ++i)
        for (auto& dd : ddBlock)
            if (dd != nullptr)
                dd->AddItem (juce::String ((int) i + 1), list[i].name, list[i].effectId);

    // Every column that keeps its block shows it first, so that a column
    // choosing anew never takes a block that another column keeps.
    for (int c = 0; c < 4; ++c)
        if (auto& dd = ddBlock[(size_t) c])
            dd->SetSelectedId (remembered[(size_t) c], false);
    // Columns whose block is still listed return at once and keep their polled values; the others
    // look for a replacement, from left to right.
    for (int c = 0; c < 4; ++c)
        UpdateBlockColumn (c, remembered[(size_t) c], kDefaultColumnIds[c]);
}

void SceneManagerPanel::UpdateBlockColumn (int column, int wantedId, int defaultId)
{
    auto& dd = ddBlock[(size_t) column];
    if (dd == nullptr)
        return;
    // First choice is the wanted block. It is selected without a notice, so the rows are not
    // reset. A wanted id of 0 finds nothing, because no item has that id.
    if (dd->SetSelectedId (wantedId, false))
        return;

    auto shownElsewhere = [&] (auto test) {
        for (int c = 0; c < 4; ++c)
            if (c != column && ddBlock[(size_t) c] != nullptr && test (*ddBlock[(size_t) c]))
                return true;
        return false;
    };
    // Second choice is the column's default, unless another column shows it. The notice leads
    // through changeListenerCallback to SetColumnBlock, which tells the rows.
    if (! shownElsewhere ([&] (ORNPaintedDropDown& other) { return ShownId (other) == defaultId; })
        && dd->SetSelectedId (defaultId, true))
        return;

    // Third choice is the first item that no other column shows. If the others show items 0, 1 and
    // 3, this column takes item 2.
    for (int i = 0; i < dd->m_items.size(); ++i)
        if (! shownElsewhere ([&] (ORNPaintedDropDown& other) { return other.m_selectedIndex == i; }))
        {
            dd->SetSelectedIndex (i, true);
            return;
        }

    // Nothing fits: the column has no block (the drop-down tells nobody of an empty choice).
    dd->SetSelectedIndex (-1, true);
    // The rows have to be told directly here, as no notice does it.
    SetColumnBlock (column, 0);
}

void SceneManagerPanel::SetColumnBlock (int column, int effectId)
{
    for (auto& row : m_rows)
        if (row != nullptr)
            row->SetBlockColumn (column, effectId);
}

void SceneManagerPanel::ResetColumns()
{
    // All columns are emptied before any is filled again. Otherwise a block still shown in a later
    // column could keep an earlier one from taking its default.
    for (int c = 0; c < 4; ++c)
        if (auto& dd = ddBlock[(size_t) c])
        {
            dd->SetSelectedIndex (-1, true);
            SetColumnBlock (c, 0);
        }
    for (int c = 0; c < 4; ++c)
        UpdateBlockColumn (c, 0, kDefaultColumnIds[c]);
    CancelRequests();
}

int SceneManagerPanel::ColumnOf (const juce::ChangeBroadcaster* source,
                                 const std::array<std::unique_ptr<ORNLabelComponent>, 4>& list) const
{
    // Slots without a label are skipped, so a null source cannot match a missing arrow. The result
    // is -1 when nothing matches.
    for (int c = 0; c < 4; ++c)
        if (list[(size_t) c] != nullptr && source == list[(size_t) c].get())
            return c;
    return -1;
}

void SceneManagerPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* param = dynamic_cast<ORNEffectParam*> (source);
    if (param == nullptr)
        return;
    const int reason = param->GetNotifyReason();

    for (int c = 0; c < 4; ++c)
        if (source == ddBlock[(size_t) c].get())
        {
            if (reason == kNotifyValueChanged)
            {
                auto& dd = *ddBlock[(size_t) c];
                const int id = dd.GetSelectedId();
                // The choice is shown without a second notice, which would bring the call back
                // here.
                dd.SetSelectedId (id, false); // a choice from the list is shown at once
                SetColumnBlock (c, id);
            }
            return;
        }

    // The button has already toggled itself when this arrives, so its state is copied, not
    // inverted.
    if (source == btnTracking.get() && reason == kNotifyActivated)
        m_tracking = btnTracking->getToggleState();
    else if (source == btnReset.get() && reason == kNotifyActivated)
        ResetColumns();
    else if (const int c = ColumnOf (source, labelArrow); c >= 0 && reason == kNotifyFocus)
        ShowColumnMenu (c);
    else if (source == labelSceneNameArrow.get() && reason == kNotifyFocus)
        ClearAllNames();
}

void SceneManagerPanel::buttonClicked (juce::Button* button)
{
    // The panel does not hide itself but runs the same command that stands for the scene manager
    // elsewhere, leaving the rest to the host.
    if (button == btnClose.get() && m_services.host != nullptr)
        m_services.host->PerformCommand (Cmd::sceneManager);
}

void SceneManagerPanel::ShowColumnMenu (int column)
{
    if (! juce::isPositiveAndBelow (column, 4) || ddBlock[(size_t) column] == nullptr || labelArrow[(size_t) column] == nullptr)
        return;
    // The block is read once, before the menu opens, so the choice goes to the block for which the
    // items were enabled.
    const int b = ShownId (*ddBlock[(size_t) column]);
    const bool bypassable = IsBypassable (b);

    juce::PopupMenu menu;
    menu.addItem (1, "Bypass in All Scenes", bypassable);
    menu.addItem (2, "Engage in All Scenes", bypassable);
    menu.addSeparator();
    for (int c = 0; c < 4; ++c)
        menu.addItem (3 + c, juce::String ("Channel ") + juce::String::charToString ((juce::juce_wchar) ('A' + c)) + " in All Scenes",
                      b != 0);
    menu.addSeparator();
    menu.addItem (7, "A-B-C-D-A-B-C-D", b != 0);
    menu.addItem (8, "A-A-B-B-C-C-D-D", b != 0);

    const int id = DialogService::Get().ShowMenu (
        menu, juce::PopupMenu::Options().withTargetComponent (labelArrow[(size_t) column].get()));
    if (id <= 0)
        return;
    // Row k sends for its own scene k (counted from 0).
    for (int k = 0; k < kSceneCount; ++k)
    {
        // Going through the row of each scene lets SendSceneEdit pick the right kind of request,
        // since only that row knows whether its scene is current.
        auto& row = m_rows[(size_t) k];
        if (row == nullptr)
            continue;
        if (id == 1 || id == 2)
            row->SetBypassInScene (k, b, id == 1 ? 1 : 0);
        else if (id >= 3 && id <= 6)
            row->SetChannelInScene (k, b, id - 3);
        else if (id == 7)
            row->SetChannelInScene (k, b, k % 4);
        else if (id == 8)
            row->SetChannelInScene (k, b, k / 2);
    }
}

void SceneManagerPanel::ClearAllNames()
{
    if (labelSceneNameArrow == nullptr)
        return;
    juce::PopupMenu menu;
    menu.addItem (1, "Clear All Names", true);
    if (DialogService::Get().ShowMenu (menu, juce::PopupMenu::Options().withTargetComponent (labelSceneNameArrow.get())) != 1)
        return;
    // One request per scene, with the scene index in paramId. The name is overwritten with blanks,
    // which SceneNameOf later trims to an empty string, so the labels clear with a following
    // status.
    for (int scene = 0; scene < kSceneCount; ++scene)
    {
        GENERIC_REQUEST::REQUEST_HALF q;
        q.subFunction = codec.GateSubFunction (GENERIC_SET_SCENE_NAME);
        q.effectId = 0;
        q.paramId = scene;
        q.value = 0;
        q.dataLength = kGenericNameLength;
        std::memset (q.data, ' ', kGenericNameLength);
        juce::MidiMessage m;
        codec.BuildGenericRequest (&m, &q);
        SendRequest (m);
    }
}

void SceneManagerPanel::SetNameMasking (bool masked)
{
    // Works on the labels' display only; the names held by the unit are not touched.
    for (auto& row : m_rows)
        if (row != nullptr && row->labelName != nullptr)
            row->labelName->SetCharMask (masked);
}
