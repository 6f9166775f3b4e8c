// Block selection, layout variants, page tabs and the page's parameter controls.
#include "editor/EffectEditorContent.h"

#include "controls/OstraControlManager.h"
#include "controls/cab/VarioboxControl.h"
#include "controls/picker/PickerWindow.h"
#include "controls/widgets/ParamValueBubble.h"
#include "controls/widgets/Z7GraphCtrl.h"
#include "controls/widgets/Z7DropDownCtrl.h"
#include "controls/widgets/Z7MeterCtrl.h"
#include "controls/widgets/Z7ReadoutCtrl.h"
#include "controls/widgets/Z7ToggleCtrl.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "model/EffectManager.h"
#include "model/EffectTypes.h"
#include "model/LayoutManager.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/ORNRotaryKnob.h"
#include "widgets/ORNSliderBar.h"
#include "widgets/ORNSliderComponent.h"

#include <algorithm>
#include <set>

namespace
{
/** A hidden holder of a watched parameter's value that has no control on the page. */
struct ValueHolder final : ORNEffectParam_Impl
{
    void ParamNameChanged() override {}
};

// AddPageControls registers the editor as a mouse listener on these controls only. The casts also
// accept derived classes, and a null component gives false.
bool IsMouseFedControl (juce::Component* c)
{
    return dynamic_cast<ORNRotaryKnob*> (c) != nullptr || dynamic_cast<ORNSliderComponent*> (c) != nullptr
           || dynamic_cast<ORNPaintedDropDown*> (c) != nullptr || dynamic_cast<Z7ToggleCtrl*> (c) != nullptr
           || dynamic_cast<ORNPaintedButton*> (c) != nullptr;
}

// The clamp comes before the scaling, so a value outside 0 to 1 ends at 0 or 127 instead of
// wrapping in the 16-bit result; 0.5 gives 64.
uint16_t Position127 (float normalised)
{
    return (uint16_t) juce::roundToInt (juce::jlimit (0.0f, 1.0f, normalised) * 127.0f);
}
} // namespace

//==============================================================================
void EffectEditorContent::ChooseTypeParameters (int32_t blockType, uint16_t effectId, int32_t modelId, uint32_t major,
                                                uint32_t minor, uint16_t& headerParam, uint16_t& variantParam)
{
    // 0xFFFF means "no parameter" in both outputs. They stay that way for effect 0, for ids from
    // 1024 up and for block types without a type parameter.
    headerParam = variantParam = 0xFFFF;
    if (effectId == 0 || effectId >= 1024)
        return;
    const auto* info = GetEffectTypeInfo (blockType);
    if (info == nullptr || info->typeParam < 0)
        return;
    // Bit 0x40 is not part of the number that is compared: a major of 0x46 counts as 6. The same
    // mask is applied wherever this code picks variants, pages or controls by firmware.
    major &= ~0x40u;
    const auto typeParam = (uint16_t) info->typeParam;
    variantParam = headerParam = typeParam;
    const bool above401 = major > 4 || (major == 4 && minor > 1);
    // Both outputs start as the table's type parameter and the cases only depart from it. Block
    // type 14 on 4.2 gets header 114 and variant parameter 0, while on 4.1 both keep the table's.
    // Types 11, 33 and 35 can lose the header parameter but still choose their variant by the type
    // parameter.
    switch (blockType)
    {
        case 11:
            if (! (modelId == 17 && major > 6))
                headerParam = 0xFFFF;
            break;
        case 14:
        case 15:
            if (above401)
            {
                headerParam = blockType == 14 ? 114 : 90;
                variantParam = 0;
            }
            break;
        case 33:
            if (major < 10)
                headerParam = 0xFFFF;
            break;
        case 35:
            if (major == 1 && minor <= 1)
                headerParam = 0xFFFF;
            break;
        default:
            break;
    }
}

// Takes the first variant valid for the firmware that lists typeValue, then the first valid one
// with an empty value list, then simply the first valid one. Null therefore means that there is no
// layout or that no variant fits the firmware. The layout keeps ownership of the result.
EffectVariant* EffectEditorContent::ChooseVariant (const EFFECT_LAYOUT* layout, uint32_t major, uint32_t minor, int32_t typeValue)
{
    if (layout == nullptr)
        return nullptr;
    major &= ~0x40u;
    std::vector<EffectVariant*> valid;
    for (auto& v : layout->m_variants)
        if (v != nullptr && v->IsValidFor (major, minor))
            valid.push_back (v.get());
    for (auto* v : valid)
        if (std::find (v->m_values.begin(), v->m_values.end(), typeValue) != v->m_values.end())
            return v;
    for (auto* v : valid)
        if (v->m_values.empty())
            return v;
    return valid.empty() ? nullptr : valid.front();
}

void EffectEditorContent::GetPageName (const EffectPage& page, juce::String& out)
{
    out = page.m_name;
}

//==============================================================================
void EffectEditorContent::ShowBlockCommon (uint16_t effectId, bool requestValues)
{
    auto* dm = m_context.deviceManager;
    // The block being left and its layout are noted before the members are overwritten, because
    // KeepPage needs both further down.
    const uint16_t previous = m_effectId;
    auto* const previousLayout = m_layout;
    const bool keep = m_keepPageWhileAway && effectId == 0 && previous != 0;
    // The new block's layout, looked up once for the kept page's test and the editor.
    EFFECT_LAYOUT* const newLayout = effectId != m_effectId && m_context.layoutManager != nullptr
                                         ? m_context.layoutManager->GetEffectLayout (BlockTypeOf (effectId))
                                         : nullptr;
    // Must be asked before m_effectId changes: KeptPageFits refuses a block that is already the
    // current one.
    const bool restore = KeptPageFits (effectId, newLayout);
    // A page kept on screen comes back without a change to the picture.
    const bool backOnScreen = restore && m_keptPage.onScreen;
    // Leaving no block for none keeps a kept page; any other block lets it go.
    if (m_keptPage.effectId != 0 && effectId != 0 && ! restore)
        ReleaseKeptPage();
    if (effectId != m_effectId)
    {
        m_effectId = effectId;
        m_blockType = BlockTypeOf (effectId);
        m_headerTypeParam = m_variantParam = 0xFFFF;
        // With -1 the lookups below fall back to ShownChannel() for the new block.
        m_channel = -1;
        m_layout = newLayout;
        if (dm != nullptr)
        {
            // A device that reports model 0 leaves the last known model in place; if there has
            // never been one, the type parameters are chosen as for model 17.
            m_modelId = dm->deviceInfo.modelId != 0 ? dm->deviceInfo.modelId : m_modelId;
            ChooseTypeParameters (m_blockType, effectId, m_modelId != 0 ? m_modelId : 17, dm->deviceInfo.firmwareMajor,
                                  dm->deviceInfo.firmwareMinor, m_headerTypeParam, m_variantParam);
        }

        // Undo history belongs to the block being edited, so it survives a trip to a kept page and
        // back but not a change to another block.
        if (! keep && ! restore)
            m_undoManager.clearUndoHistory();
        // Leaving for a kept page leaves the header as it is (the panel that
        // took the grid covers it) until the block comes back or the page goes.
        if (! keep && ! (backOnScreen && m_headerEffectId == effectId))
            SetBlock (effectId);
        // The header's drop-down shows the header type parameter where it differs from the type table's.
        if (m_typeDropDown != nullptr && effectId != 0)
        {
            if (m_headerTypeParam == 0xFFFF)
            {
                m_typeDropDown->setVisible (false);
                m_typeDropDown->m_paramId = 0xFFFF;
            }
            else if (m_typeDropDown->m_paramId != m_headerTypeParam)
            {
                m_typeDropDown->m_paramId = m_headerTypeParam;
                RefreshDropDownLists (m_headerTypeParam);
            }
        }
        if (! keep)
            RefreshBlockState();
        if (! keep && ! backOnScreen)
            HidePageTabs();
        if (keep)
            KeepPage (previous, previousLayout);
        // This runs on the keep path too. The control lists are empty by then, but the pending
        // requests still have to be cancelled and the value bubble hidden.
        ClearParameterControls();
        m_pageShown = false;
        m_variant = nullptr;
        m_page = nullptr;
        // SelectPageVariant builds only when the chosen page differs from m_lastBuiltPage, so this
        // null forces a build for the new block.
        m_lastBuiltPage = nullptr;

        if (effectId != 0)
        {
            if (restore)
                RestoreKeptPage();
            else
                SelectPageVariant();
            // The header showed the library controls by the page of the block
            // it left: a block that has no page of its own goes without them.
            if (m_page == nullptr)
                ShowLibraryControls();
            // The cabinet names are queued for block type 11 only, while connected, and not a
            // second time while a refresh is active.
            if (m_blockType == 11 && configuration != nullptr && configuration->m_refreshScratchpads && dm != nullptr
                && ! dm->opRefreshCabinetNames.active && dm->IsConnected())
            {
                dm->PushOperation (&dm->opRefreshCabinetNames);
                dm->opRefreshCabinetNames.jobArgument = -2;
            }
            if (requestValues)
                RequestShownBlockValues();
        }
    }
    else if (effectId != 0 && requestValues)
    {
        // Showing the current block again only asks for its values; the page and its controls stay
        // as they are.
        RequestShownBlockValues();
    }
    // The same block again changes nothing on screen, nor does a page that
    // stays on screen under the panel that took the grid, or comes back.
    if (effectId != previous && ! keep && ! backOnScreen)
        repaint();
}

void EffectEditorContent::KeepPage (uint16_t effectId, EFFECT_LAYOUT* layout)
{
    // Called before the tear-down, which then finds nothing to delete. The
    // page stays on screen, under the panel that took the grid, until the
    // block comes back or `HideKeptPage`; no key may reach it meanwhile.
    ClosePagePickers();
    if (auto* focused = getCurrentlyFocusedComponent(); focused != nullptr && isParentOf (focused))
        focused->giveAwayKeyboardFocus();
    auto& kept = m_keptPage;
    auto* dm = m_context.deviceManager;
    // The model and firmware are stored with the page so that KeptPageFits can tell whether the
    // same variant and page would still apply when the block returns.
    kept.effectId = effectId;
    kept.modelId = dm != nullptr ? dm->deviceInfo.modelId : 0;
    kept.firmwareMajor = dm != nullptr ? dm->deviceInfo.firmwareMajor : 0;
    kept.firmwareMinor = dm != nullptr ? dm->deviceInfo.firmwareMinor : 0;
    kept.layout = layout;
    kept.variant = m_variant;
    kept.page = m_page;
    kept.lastBuiltPage = m_lastBuiltPage;
    kept.pageShown = m_pageShown;
    for (int e = 0; e < pageTabCount; ++e)
        kept.tabPages[(size_t) e] = m_tabs[(size_t) e].page;
    // controlsVisible runs parallel to the controls, one entry each even for a control without a
    // component, so that RestoreKeptPage can match them by index.
    kept.controlsVisible.clear();
    for (auto& c : m_controls)
    {
        auto* component = GetControlComponent (c.get());
        kept.controlsVisible.push_back (component != nullptr && component->isVisible());
    }
    kept.onScreen = true;
    kept.controls = std::move (m_controls);
    kept.extraBindings = std::move (m_extraBindings);
    kept.midiRemote = std::move (m_midiRemote);
    // A moved-from vector has no guaranteed content, so both are cleared explicitly;
    // ClearParameterControls must find them empty or it would remove the kept controls from the
    // screen.
    m_controls.clear();
    m_extraBindings.clear();
    m_controlsEditable = -1;
}

// An effectId of 0 in m_keptPage means that nothing is kept. The layout is compared by address
// because the kept variant, page and tab pointers point into it: another layout object would leave
// them without their owner. A different model or firmware also rules the page out, since both take
// part in choosing what is shown.
bool EffectEditorContent::KeptPageFits (uint16_t effectId, const EFFECT_LAYOUT* layout) const
{
    const auto& kept = m_keptPage;
    auto* dm = m_context.deviceManager;
    return kept.effectId != 0 && effectId == kept.effectId && effectId != m_effectId && dm != nullptr
           && dm->deviceInfo.modelId == kept.modelId && dm->deviceInfo.firmwareMajor == kept.firmwareMajor
           && dm->deviceInfo.firmwareMinor == kept.firmwareMinor && layout == kept.layout;
}

void EffectEditorContent::RestoreKeptPage()
{
    auto& kept = m_keptPage;
    // These are raw pointers into the layout, usable because ShowBlockCommon calls this only after
    // KeptPageFits has matched that layout.
    m_variant = kept.variant;
    m_page = kept.page;
    m_lastBuiltPage = kept.lastBuiltPage;
    m_pageShown = kept.pageShown;
    for (int e = 0; e < pageTabCount; ++e)
    {
        auto& tab = m_tabs[(size_t) e];
        tab.page = kept.tabPages[(size_t) e];
        if (tab.label != nullptr && tab.page != nullptr)
        {
            tab.label->setEnabled (true);
            tab.label->setVisible (true);
        }
    }
    m_controls = std::move (kept.controls);
    m_controlsEditable = -1;
    m_extraBindings = std::move (kept.extraBindings);
    m_midiRemote = std::move (kept.midiRemote);
    // HideKeptPage may have hidden everything in the meantime, so each control gets back the
    // visibility it had when it was kept; a control that its controlling parameter had hidden
    // stays hidden.
    for (size_t i = 0; i < m_controls.size(); ++i)
        if (auto* component = GetControlComponent (m_controls[i].get()))
            component->setVisible (i < kept.controlsVisible.size() && kept.controlsVisible[i]);
    if (m_midiRemote != nullptr)
        m_midiRemote->setVisible (true);
    // Emptied only after the visibility list has been read. It also sets effectId to 0, which
    // marks the page as no longer kept.
    kept = {};
    ShowLibraryControls();
    // ClearParameterControls cancelled the requests shortly before this, so the request state is
    // set up again for the returned controls.
    ResetPageRequests();
}

void EffectEditorContent::HideKeptPage()
{
    auto& kept = m_keptPage;
    // Does nothing when no page is kept or when it is already off the screen, so repeated calls
    // are harmless.
    if (kept.effectId == 0 || ! kept.onScreen)
        return;
    // The page is hidden but not destroyed, so it can still be restored. With onScreen false,
    // ShowBlockCommon then takes the path that sets the header and repaints.
    kept.onScreen = false;
    for (auto& c : kept.controls)
        if (auto* component = GetControlComponent (c.get()))
            component->setVisible (false);
    if (kept.midiRemote != nullptr)
        kept.midiRemote->setVisible (false);
    HidePageTabs();
    // The header was left on the old block when the page was kept; now that the page goes, it
    // catches up with the current block.
    SetBlock (m_effectId);
    RefreshBlockState();
    repaint();
}

void EffectEditorContent::ReleaseKeptPage()
{
    // Handed to the live lists, which the tear-down deletes as it does any page.
    auto& kept = m_keptPage;
    if (kept.effectId == 0)
        return;
    for (auto& c : kept.controls)
        m_controls.push_back (std::move (c));
    m_controlsEditable = -1;
    for (auto& b : kept.extraBindings)
        m_extraBindings.push_back (std::move (b));
    if (kept.midiRemote != nullptr)
    {
        // Only one remote panel can be live. If there is one already, the kept panel is detached
        // here and destroyed by the reset of kept below; otherwise it becomes the live panel and
        // goes with the next tear-down.
        if (m_midiRemote != nullptr)
            removeChildComponent (kept.midiRemote.get());
        else
            m_midiRemote = std::move (kept.midiRemote);
    }
    kept = {};
    // While no block is shown no change of block need follow soon, so the controls just handed
    // over are torn down at once.
    if (m_effectId == 0)
        ClearParameterControls();
}

// Chooses the variant from the type value, gives each tab its page, selects a tab and rebuilds the
// controls only if that leads to another page than the one last built.
void EffectEditorContent::SelectPageVariant()
{
    auto* dm = m_context.deviceManager;
    const uint32_t major = dm != nullptr ? dm->deviceInfo.firmwareMajor & ~0x40u : 0;
    const uint32_t minor = dm != nullptr ? dm->deviceInfo.firmwareMinor : 0;
    const int32_t channel = m_channel >= 0 ? m_channel : ShownChannel();
    // On failure out is left untouched, so the callers' initial 0 stands: an unknown type or
    // selecting value is treated as 0.
    auto valueOf = [&] (uint16_t paramId, int32_t& out) {
        PARAM_VALUE v;
        if (effectManager != nullptr && effectManager->GetParamValue (m_effectId, paramId, channel, v))
        {
            out = v.valueIndex;
            return true;
        }
        return false;
    };

    int32_t typeValue = 0;
    if (m_variantParam != 0xFFFF)
        valueOf (m_variantParam, typeValue);
    m_variant = ChooseVariant (m_layout, major, minor, typeValue);

    int shown = 0;
    for (int e = 0; e < pageTabCount; ++e)
    {
        auto& tab = m_tabs[(size_t) e];
        tab.page = nullptr;
        if (tab.label == nullptr)
            continue;
        tab.label->setEnabled (false);
        tab.label->setVisible (false);
        if (m_variant == nullptr)
            continue;
        EffectPage* found = nullptr;
        // The first matching page wins, so the order of m_pages decides between two pages with the
        // same number that both qualify.
        for (auto& page : m_variant->m_pages)
        {
            if (page == nullptr || page->m_pageNumber != e || ! page->IsValidFor (major, minor))
                continue;
            // A page without a selecting parameter, or with an empty value list, qualifies
            // unconditionally; otherwise the parameter's current value must be in the list.
            bool controlled = page->m_selectingParamId < 0 || page->m_selectingValues.empty();
            if (! controlled)
            {
                int32_t value = 0;
                valueOf ((uint16_t) page->m_selectingParamId, value);
                controlled = std::find (page->m_selectingValues.begin(), page->m_selectingValues.end(), (int16_t) value)
                             != page->m_selectingValues.end();
            }
            if (controlled)
            {
                found = page.get();
                break;
            }
        }
        if (found == nullptr)
            continue;
        ++shown;
        juce::String text;
        GetPageName (*found, text);
        // The number counts shown tabs, not page numbers: if only tabs 0 and 3 have pages and the
        // second has no name, it reads "Page 2".
        if (text.isEmpty())
            text = juce::String::formatted ("Page %d", shown);
        tab.label->setText (text, juce::dontSendNotification);
        if (tab.label->getTooltip() != "Page: " + text)
            tab.label->setTooltip ("Page: " + text);
        tab.label->setEnabled (true);
        tab.label->setVisible (true);
        tab.page = found;
    }

    // A remembered tab that has no page now selects the first shown tab.
    int index = juce::isPositiveAndBelow (m_rememberedTab[(size_t) m_blockType], pageTabCount) ? m_rememberedTab[(size_t) m_blockType] : 0;
    if (m_tabs[(size_t) index].page == nullptr)
        for (int e = 0; e < pageTabCount; ++e)
            if (m_tabs[(size_t) e].page != nullptr)
            {
                index = e;
                break;
            }
    // SelectTab sets m_page only for a tab that has a page, so it is cleared first; with no tab
    // shown it stays null and the old controls are removed below.
    m_page = nullptr;
    if (shown > 0)
        SelectTab (m_tabs[(size_t) index].label.get());

    // A value change that leads back to the same page ends here and leaves the existing controls,
    // with their focus and state, alone.
    if (m_page != m_lastBuiltPage)
    {
        m_lastBuiltPage = m_page;
        ShowLibraryControls();
        BuildPage();
        ResetPageRequests();
        m_pageShown = m_page != nullptr;
        repaint();
    }
}

// Marks the given label as the selected tab, remembers it for this block type and points m_page at
// its page. Building the controls is left to the caller, which compares m_page with
// m_lastBuiltPage.
void EffectEditorContent::SelectTab (ORNLabelComponent* label)
{
    int index = -1;
    for (int e = 0; e < pageTabCount; ++e)
    {
        auto* l = m_tabs[(size_t) e].label.get();
        if (l == nullptr)
            continue;
        const bool selected = l == label;
        if (selected)
            index = e;
        if (l->m_selected != selected)
        {
            l->m_selected = selected;
            l->UpdateStateColours();
            l->repaint();
        }
    }
    // A label that is not one of the tabs has deselected them all by now, but the page and the
    // remembered tab stay as they were.
    if (index < 0)
        return;
    m_selectedTab = index;
    m_pageStrokeY = label->getY();
    m_pageFillY = label->getY() + 1;
    if (m_rememberedTab[(size_t) m_blockType] != index)
    {
        m_rememberedTab[(size_t) m_blockType] = index;
        repaint();
    }
    if (auto* page = m_tabs[(size_t) index].page)
        m_page = page;
}

//==============================================================================
void EffectEditorContent::AddPageControls (const PageLayout* layout, const EditorControlList& list, bool mixer)
{
    auto* dm = m_context.deviceManager;
    const uint32_t major = dm != nullptr ? dm->deviceInfo.firmwareMajor & ~0x40u : 0;
    const uint32_t minor = dm != nullptr ? dm->deviceInfo.firmwareMinor : 0;
    for (auto& entry : list)
    {
        if (entry == nullptr || ! entry->IsValidFor (major, minor) || m_context.controlManager == nullptr)
            continue;
        auto control = m_context.controlManager->CreateParameterCtrl (m_effectId, entry.get(), layout, mixer, m_context.picker);
        if (control == nullptr)
            continue;
        control->addChangeListener (this);
        auto* component = GetControlComponent (control.get());
        // A control without a component is still kept in m_controls below, so it takes part in
        // value lookups although nothing is drawn for it.
        if (component != nullptr)
        {
            if (auto* scalable = dynamic_cast<ORNResizableComponent*> (component))
            {
                scalable->m_scaleFactor = m_scaleFactor;
                scalable->ApplyScale (false);
            }
            component->setHasFocusOutline (true);
            addChildComponent (*component);
            // An empty control is a bound placeholder the factory made hidden: it stays so.
            constexpr int emptyControlType = 115;
            // A control with a controlling parameter starts hidden; ApplyControllingVisibility
            // decides about it when values are applied.
            component->setVisible (! entry->m_hasControllingParam && entry->m_controlType != emptyControlType);
            if (IsMouseFedControl (component))
                component->addMouseListener (this, true);
        }
        m_controls.push_back (std::move (control));
        m_controlsEditable = -1;
        // The local pointer has been moved from, so the control is reached through the list that
        // now owns it.
        OnControlCreated (m_controls.back().get());
    }
}

void EffectEditorContent::BuildPage()
{
    ClearParameterControls();
    m_mixerDividerShown = false;
    if (m_page != nullptr && m_context.layoutManager != nullptr)
        if (const auto* layout = m_context.layoutManager->FindPageLayout (m_page->m_layoutId))
        {
            // The controllers block's sequencer page opens as its own dialog, which comes with it.
            if (m_effectId == 2 && m_page->m_name == "Sequencer")
            {
                if (m_openSequencer)
                    m_openSequencer (*m_page, layout);
            }
            else
            {
                // The order of these calls is the order of m_controls, and with it the keyboard
                // focus order assigned below.
                AddPageControls (layout, m_page->m_pageControls, false);
                AddPageControls (layout, m_page->m_parameterControls, false);
                AddPageControls (layout, m_page->m_mixerControls, true);
                for (auto& table : m_page->m_tables)
                    if (table != nullptr)
                        AddPageControls (layout, table->m_controls, false);
            }
            if (m_effectId == 1 && m_page->m_name == "MIDI/Remote")
            {
                m_midiRemote = MidiRemotePanel::Build (m_context.controlManager, m_context.layoutManager,
                                                       m_context.deviceManager, m_context.picker, this);
                m_midiRemote->setTopLeftPosition (830, 30);
                m_midiRemote->AddListener (this);
                addAndMakeVisible (*m_midiRemote);
            }
            // An m_mixerX of 0 means a layout without a divider; m_mixerDividerShown then keeps
            // the false set at the start.
            if (layout->m_mixerX != 0)
            {
                m_mixerDividerShown = m_mixerDividerRead;
                m_mixerDividerX = layout->m_mixerX + m_mixerDividerOffset;
            }
        }

    // Counting starts at 1 because JUCE reads 0 as "no explicit order". The controls come first
    // and the tabs after them.
    int order = 1;
    for (auto& c : m_controls)
        if (auto* component = GetControlComponent (c.get()))
            component->setExplicitFocusOrder (order++);
    for (auto& tab : m_tabs)
        if (tab.label != nullptr)
            tab.label->setExplicitFocusOrder (order++);

    // Parameters the layout watches but no control shows get a ValueHolder, so arriving values
    // have somewhere to go. FindControl also searches m_extraBindings, so an id listed twice finds
    // the holder made for it the first time.
    if (m_layout != nullptr)
        for (auto id : m_layout->m_parameterIds)
            if (id != -1 && FindControl (m_effectId, (uint16_t) id) == nullptr)
            {
                auto holder = std::make_unique<ValueHolder>();
                holder->m_effectId = m_effectId;
                holder->m_paramId = (uint16_t) id;
                m_extraBindings.push_back (std::move (holder));
            }

    // The set reduces the controls to the distinct other blocks they refer to: five controls on
    // one foreign block lead to one command.
    std::set<uint16_t> others;
    for (auto& c : m_controls)
        if (c->m_effectId != 0 && c->m_effectId != m_effectId)
            others.insert (c->m_effectId);
    if (m_context.deviceManager != nullptr)
        for (auto id : others)
            m_context.deviceManager->SendBlockCommand (id);

    // Values already known are shown at once. Passing the control itself limits each update to
    // that control, and one whose value is not known yet keeps its initial state.
    const int32_t channel = m_channel >= 0 ? m_channel : ShownChannel();
    if (effectManager != nullptr)
        for (auto& c : m_controls)
        {
            if (c->m_paramId == 0xFFFF)
                continue;
            PARAM_VALUE v;
            if (effectManager->GetParamValue (TargetEffect (c.get()), c->m_paramId, channel, v))
                ApplyValueToControls (c.get(), v);
        }
}

void EffectEditorContent::ClosePagePickers()
{
    for (auto& c : m_controls)
        if (auto* dropDown = c->HasOpenPicker() ? dynamic_cast<Z7DropDownCtrl*> (c.get()) : nullptr)
        {
            // The flag is cleared by hand because the picker window is closed directly here, not
            // through the drop-down's own ClosePicker.
            dropDown->m_pickerOpen = false;
            if (m_context.picker != nullptr)
                m_context.picker->Close();
            dropDown->repaint();
        }
}

void EffectEditorContent::ClearParameterControls()
{
    // Must come first, while m_controls still holds the drop-down that has the picker open.
    ClosePagePickers();
    m_extraBindings.clear();
    // Nothing to draw again where no control goes (a kept page is still on screen).
    bool removed = false;
    if (m_midiRemote != nullptr)
    {
        removeChildComponent (m_midiRemote.get());
        m_midiRemote.reset();
        removed = true;
    }
    for (auto& c : m_controls)
        if (auto* component = GetControlComponent (c.get()))
        {
            // The listener and the child link are removed while the component still exists;
            // m_controls.clear() below destroys the controls.
            component->removeMouseListener (this);
            removeChildComponent (component);
            removed = true;
        }
    m_controls.clear();
    m_controlsEditable = -1;
    if (m_valueBubble != nullptr)
    {
        removed = removed || m_valueBubble->isVisible();
        m_valueBubble->HideNow();
        // With 0xFFFF the bubble no longer matches the old parameter, so a late value for it does
        // not change the bubble's text.
        m_valueBubble->m_paramId = 0xFFFF;
    }
    // It could point to one of the controls just destroyed.
    m_lastTouched = nullptr;
    CancelRequests();
    if (removed)
        repaint();
}

//==============================================================================
ORNEffectParam* EffectEditorContent::FindControl (uint16_t effectId, uint16_t paramId) const
{
    juce::Array<ORNEffectParam*> found;
    CollectControls (effectId, paramId, found);
    // The first match follows the search order of CollectControls: page controls, the remote
    // panel's shown tab, the header's type drop-down, then the value holders. Null means that
    // nothing is bound to the parameter.
    return found.isEmpty() ? nullptr : found.getFirst();
}

// The pointers are borrowed from m_controls and the remote panel, so the list must not outlive the
// next tear-down or rebuild.
std::vector<ORNEffectParam*> EffectEditorContent::RefreshedControls() const
{
    std::vector<ORNEffectParam*> out;
    out.reserve (m_controls.size());
    for (auto& c : m_controls)
        out.push_back (c.get());
    // Only the shown tab's controls are asked for; a tab change refreshes the next.
    if (m_midiRemote != nullptr)
        for (auto& c : m_midiRemote->GetPage (m_midiRemote->getCurrentTabIndex()).controls)
            out.push_back (c.get());
    return out;
}

void EffectEditorContent::CollectControls (uint16_t effectId, uint16_t paramId, juce::Array<ORNEffectParam*>& out) const
{
    auto test = [&] (ORNEffectParam* b) {
        if (b == nullptr || TargetEffect (b) != effectId)
            return;
        // A control can answer for a second parameter through m_altValue, where a negative value
        // means none. In that case the attached binding is returned, not the control, so that the
        // value lands on the right half.
        if (b->m_paramId == paramId)
            out.add (b);
        else if (b->m_altValue >= 0 && (uint16_t) b->m_altValue == paramId)
            if (auto* secondary = b->GetAttachedParam())
                out.add (secondary);
    };
    for (auto* c : RefreshedControls())
        test (c);
    test (m_typeDropDown.get());
    for (auto& e : m_extraBindings)
        test (e.get());
}

// With a binding given, only that one is updated; with null, the value goes to every binding
// CollectControls finds for its effect and parameter.
void EffectEditorContent::ApplyValueToControls (ORNEffectParam* binding, const PARAM_VALUE& value)
{
    juce::Array<ORNEffectParam*> targets;
    if (binding != nullptr)
        targets.add (binding);
    else
        CollectControls (value.effectId, value.paramId, targets);

    const auto text = value.displayText;
    const uint16_t position = Position127 (value.value);
    for (auto* t : targets)
    {
        // The old raw value moves to m_rawValue2 before it is overwritten, so the order of these
        // two lines matters.
        t->m_rawValue2 = t->m_rawValue;
        t->m_rawValue = (uint16_t) value.valueIndex;
        t->m_valueText = text;
        t->SetUnits ((uint32_t) GetUnitId (text));
        t->m_valueRefresh.replyCount++;
        t->m_valueRefresh.pending = false;

        auto* component = GetControlComponent (t);
        // The first matching type wins, and each takes the form of the value it works with: a knob
        // the index and the 0 to 127 position, a slider the value limited to 0 to 1, a drop-down
        // the index as its id. Buttons are set without a notification, so a received value is not
        // reported back as a click. Other components go through ShowValue, and a binding without a
        // component only stores the value.
        if (auto* knob = dynamic_cast<ORNRotaryKnob*> (component))
            knob->ShowValue (value.valueIndex, position, text);
        else if (auto* slider = dynamic_cast<ORNSliderComponent*> (component))
            slider->ReceiveValue (juce::jlimit (0.0f, 1.0f, value.value), text);
        else if (auto* bar = dynamic_cast<ORNSliderBar*> (component))
            bar->ReceiveValue (juce::jlimit (0.0f, 1.0f, value.value), text);
        else if (auto* dropDown = dynamic_cast<ORNPaintedDropDown*> (component))
            dropDown->SetSelectedId (value.valueIndex, false);
        else if (auto* meter = dynamic_cast<Z7MeterCtrl*> (component))
            meter->SetValue (text, value.value);
        else if (auto* toggle = dynamic_cast<Z7ToggleCtrl*> (component))
            toggle->SetToggleState ((uint16_t) value.valueIndex);
        else if (auto* painted = dynamic_cast<ORNPaintedButton*> (component))
            painted->setToggleState (value.value != 0.0f, juce::dontSendNotification);
        else if (auto* drawable = dynamic_cast<ORNDrawableButton*> (component))
            drawable->setToggleState (value.valueIndex != 0, juce::dontSendNotification);
        else if (auto* pad = dynamic_cast<VarioboxControl*> (component))
            pad->ShowUnitValue (value.paramId, value.value);
        else if (component != nullptr)
            t->ShowValue (value.valueIndex, position, text);

        OnValueApplied (t, value);
        ApplyControllingVisibility (t);
    }
    if (m_valueBubble != nullptr && m_valueBubble->m_paramId == value.paramId && m_valueBubble->m_effectId == value.effectId)
        m_valueBubble->SetTexts ({}, text);
}

void EffectEditorContent::CollectGraphControls (int curve, juce::Array<Z7GraphCtrl*>& out) const
{
    // Each graph has slots for curves 0 to 3; any other number adds nothing to out.
    if (! juce::isPositiveAndBelow (curve, 4))
        return;
    for (auto& c : m_controls)
        if (auto* graph = dynamic_cast<Z7GraphCtrl*> (GetControlComponent (c.get())))
            if (graph->m_slots[(size_t) curve].enabled)
                out.add (graph);
}

void EffectEditorContent::ApplyControllingVisibility (ORNEffectParam* binding)
{
    if (binding == nullptr || ! binding->m_layoutFlag)
        return;
    auto* component = GetControlComponent (binding);
    if (component == nullptr)
        return;
    PARAM_VALUE v;
    const int32_t channel = m_channel >= 0 ? m_channel : ShownChannel();
    // The controlling parameter is read from the shown block, whatever block the control itself
    // edits. Until its value is known the control stays hidden.
    if (effectManager == nullptr || ! effectManager->GetParamValue (m_effectId, (uint16_t) binding->m_layoutValue, channel, v))
    {
        component->setVisible (false);
        return;
    }
    bool visible;
    // Texts take precedence over values. An entry matches anywhere in the displayed text, so
    // "Tape" also accepts "Mono Tape", and an empty entry matches everything. Only without texts
    // is the index looked up in m_layoutValues.
    if (! binding->m_layoutTexts.isEmpty())
    {
        visible = false;
        for (auto& s : binding->m_layoutTexts)
            if (s.isEmpty() || v.displayText.contains (s))
                visible = true;
    }
    else
    {
        visible = binding->m_layoutValues.contains ((int16_t) v.valueIndex);
    }
    component->setVisible (visible);
}

void EffectEditorContent::RefreshDropDownLists (uint16_t paramId)
{
    // Lists that depend on each other are refreshed together: in block type 14 a change of 59 also
    // refreshes 60, and in type 23 a change of 107 refreshes 64 through 70. A parameter that fits
    // no rule and is not the header's type leaves this empty, and nothing happens.
    std::vector<uint16_t> dependents;
    if (m_blockType == 14 && (paramId == 59 || paramId == 60))
        dependents = { 59, 60 };
    else if (m_blockType == 60)
        dependents = { paramId };
    else if (m_blockType == 23 && ((paramId >= 64 && paramId <= 70) || paramId == 107))
        for (uint16_t p = 64; p <= 70; ++p)
            dependents.push_back (p);
    if (m_typeDropDown != nullptr && paramId == m_typeDropDown->m_paramId
        && std::find (dependents.begin(), dependents.end(), paramId) == dependents.end())
        dependents.push_back (paramId);

    for (auto p : dependents)
    {
        juce::Array<ORNEffectParam*> found;
        CollectControls (m_effectId, p, found);
        for (auto* b : found)
        {
            auto* dropDown = dynamic_cast<Z7DropDownCtrl*> (GetControlComponent (b));
            if (dropDown == nullptr || m_context.controlManager == nullptr)
                continue;
            juce::StringArray names, texts;
            juce::Array<int32_t> ids;
            juce::Array<bool> flags;
            if (! m_context.controlManager->GetParameterValueList (m_effectId, p, names, texts, ids, flags))
                continue;
            const int selected = dropDown->m_selectedIndex;
            // The selection is carried over by id, since the new list may have other rows: an item
            // with id 12 in row 3 may now be in row 5. If the id is gone, the index is -1.
            const int index = selected >= 0 && selected < dropDown->m_items.size() ? ids.indexOf (dropDown->m_items[selected]->id) : -1;
            // An open picker still shows the old rows, so it is closed before the items are
            // replaced.
            if (dropDown->m_pickerOpen)
                dropDown->ClosePicker();
            dropDown->SetPickerItems (m_context.picker, names, texts, ids, flags, index);
        }
    }
}

void EffectEditorContent::OnValueApplied (ORNEffectParam* control, const PARAM_VALUE& value)
{
    juce::ignoreUnused (control);
    // An open cab picker follows its bank and cab values, wherever they were changed.
    auto* picker = m_context.picker;
    if (picker == nullptr || m_cabPickerParam == 0xFFFF || value.effectId != m_cabPickerEffectId
        || (value.paramId != m_cabBankParam && value.paramId != m_cabNumberParam))
        return;
    // The picker's value is derived from the stored bank and cab together, so a change of either
    // one leads here.
    const int32_t current = GetCabPickerValue();
    // The page polls these values: an answer that changes nothing leaves the selection where the
    // player has put it, or the click being delivered would choose the slot's cab in its place.
    if (current < 0 || current == picker->m_currentValue)
        return;
    if (picker->m_list != nullptr)
        picker->m_list->SelectItemById (current, false);
    // Recorded so that the next polled answer with the same value ends at the comparison above.
    picker->m_currentValue = current;
    picker->UpdateSelectionStatus();
}
