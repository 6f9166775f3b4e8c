/*
 * Turns the Shift pop-up of one editor control into a write of that control's value to many
 * presets. ShowMenu settles the channel, builds the write and hands both to a setter that the
 * editor keeps for reuse. The setter opens the picker at once if it holds the complete name list,
 * and otherwise waits for the device manager to finish a name refresh. Both the refresh event and
 * the user's choice come back through changeListenerCallback, which tells them apart by their
 * source. The kept write is read only on confirmation, so starting again before then replaces it.
 */
#include "editor/ParamBatchSetter.h"

#include "controls/OstraControlManager.h"
#include "controls/cab/CabNumReadout.h"
#include "controls/picker/PickerWindow.h"
#include "controls/widgets/Z7DropDownCtrl.h"
#include "controls/widgets/Z7ToggleCtrl.h"
#include "device/DeviceEvents.h"
#include "device/Jobs.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "editor/EffectEditorContent.h"
#include "model/EffectManager.h"
#include "skin/DialogService.h"
#include "skin/OrnUtilities.h"
#include "skin/ProductName.h"
#include "widgets/ORNRotaryKnob.h"
#include "widgets/ORNSliderComponent.h"
#include "widgets/SLC_ITEM.h"
#include "device/PresetNumbers.h"

namespace
{
// These ids must stay clear of the per-channel ids, which start at 1, and of 0, which a dismissed
// menu returns.
constexpr int kItemAllChannels = 101, kItemModifier = 100;
const char* const kEditedWarning = "Warning: If you use Set in Multiple Presets your unsaved changes will be discarded.\n"
                                   "Do you wish to continue?\n\n"
                                   "The current preset has unsaved changes.If you continue these will be lost.";
const char* const kValueUnknown = "The value of this parameter is not known yet.";
} // namespace

// Asks for the state of the keys at the moment of the call, not the state stored with the last
// input event.
std::function<juce::ModifierKeys()> ParamBatchSetter::modifiers = [] {
    return juce::ModifierKeys::getCurrentModifiersRealtime();
};

void ParamBatchSetter::ShowMenu (EffectEditorContent& editor, ORNEffectParam* control)
{
    if (control == nullptr)
        return;
    auto* dm = editor.m_context.deviceManager;
    // A control with effect id 0 belongs to whichever block the editor is showing.
    const uint16_t effectId = control->m_effectId != 0 ? control->m_effectId : editor.m_effectId;
    const bool modifier = control->m_hasModifier;
    BLOCK_INFO info {};
    // Missing block information counts as 0 channels, which leads to the single menu item without
    // a channel choice.
    const int channels = dm != nullptr && dm->GetBlockInfo (effectId, info) ? info.channelCount : 0;

    if (! modifiers().isShiftDown())
    {
        if (modifier)
            editor.EditControlModifier (control);
        return;
    }

    juce::PopupMenu menu;
    if (channels < 2)
        menu.addItem (kItemAllChannels, "Set In Multiple Presets...");
    else
    {
        juce::PopupMenu sub;
        // Ids are the channel index plus one, since 0 means no choice: channel C has n = 2 and id
        // 3, and the choice is turned back into 2 below.
        for (int n = 0; n < channels; ++n)
            sub.addItem (n + 1, "Channel " + juce::String::charToString ((juce::juce_wchar) ('A' + n)) + "...");
        sub.addSeparator();
        sub.addItem (kItemAllChannels, "All Channels...");
        menu.addSubMenu ("Set In Multiple Presets", sub);
    }
    if (modifier)
    {
        menu.addSeparator();
        juce::PopupMenu::Item item ("Raze Modifier...");
        item.itemID = kItemModifier;
        // This is only text drawn beside the item; it binds no key.
        item.shortcutKeyDescription = "M";
        menu.addItem (item);
    }
    auto options = juce::PopupMenu::Options();
    if (auto* component = GetControlComponent (control))
        options = options.withTargetComponent (component);
    const int choice = DialogService::Get().ShowMenu (menu, options);
    if (choice == 0)
        return;
    if (choice == kItemModifier)
    {
        // The modifier is switched on before its editor opens, and the change is announced only if
        // it was off.
        if (! control->m_modifierEnabled)
        {
            control->m_modifierEnabled = true;
            control->ModifierEnabledChanged();
        }
        editor.EditControlModifier (control);
        return;
    }
    const int32_t channel = choice == kItemAllChannels ? -1 : juce::jmax (0, choice - 1);

    // The warning needs a valid status that reports edits. Cancel returns before a write is built
    // or a preset touched.
    if (editor.m_statusValid && editor.m_status.presetEdited != 0
        && ! DialogService::Get().AskOkCancel (juce::MessageBoxIconType::InfoIcon, kProductName, kEditedWarning))
        return;

    // A batch of a value the editor has not read yet would write a guess into every preset.
    int32_t blockChannel = 0;
    PARAM_VALUE stored;
    auto* effects = editor.effectManager;
    // The order of the tests matters: GetBlockChannel fills blockChannel, which GetParamValue then
    // reads. The value comes from the block's current channel, even when another channel was
    // picked as the target.
    if (dm == nullptr || ! dm->GetBlockChannel (effectId, blockChannel) || effects == nullptr
        || ! effects->GetParamValue (effectId, control->m_paramId, blockChannel, stored))
    {
        if (editor.m_context.host != nullptr)
            editor.m_context.host->ShowBubbleMessage (kValueUnknown, 3000);
        return;
    }

    auto* component = GetControlComponent (control);
    // Sub-function 9 with the stored value is the default. Knobs, sliders and toggles change to
    // 82, while drop-downs and cab readouts keep 9 but send the index, so entry 3 goes out as 3.0.
    PARAM_SET write { effectId, control->m_paramId, 9, stored.value };
    if (dynamic_cast<ORNRotaryKnob*> (component) != nullptr || dynamic_cast<ORNSliderComponent*> (component) != nullptr)
        write.subFunction = 82;
    else if (auto* toggle = dynamic_cast<Z7ToggleCtrl*> (component))
    {
        write.subFunction = 82;
        // A toggle sends the state it shows, not the stored value.
        write.value = toggle->GetToggleState() ? 1.0f : 0.0f;
    }
    else if (dynamic_cast<ORNPaintedDropDown*> (component) != nullptr || dynamic_cast<CabNumReadout*> (component) != nullptr)
        write.value = (float) stored.valueIndex;

    // Created on first use and then reused, so the manager, configuration and picker stay those of
    // the first call.
    if (editor.m_batchSetter == nullptr)
        editor.m_batchSetter = std::make_unique<ParamBatchSetter> (dm, editor.configuration, editor.m_context.picker);
    auto& setter = *editor.m_batchSetter;
    // Begin judges by the number of names whether the list is complete, so names from an earlier
    // batch must not remain.
    setter.m_presetNames.clear();
    dm->GetPresetNames (setter.m_presetNames, true);
    setter.Begin (write, channel);
}

const juce::String ParamBatchSetter::presetNameCharacters =
    " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz~!@#$%^&*()_+-=`{}|[]\\\";:<>?./',";

ParamBatchSetter::ParamBatchSetter (OstraDeviceManager* deviceManager, OstraGlobalConfiguration* configuration,
                                    PickerWindow* picker)
    : m_deviceManager (deviceManager), m_configuration (configuration), m_picker (picker)
{
}

ParamBatchSetter::~ParamBatchSetter()
{
    // Without this the manager would go on calling a destroyed listener.
    if (m_deviceManager != nullptr)
        m_deviceManager->removeChangeListener (this);
    // Only the picker this setter still owns is closed: another owner may have
    // taken it over since.
    if (m_pickerShown && m_picker != nullptr && m_picker->GetOwner() == this)
        m_picker->Close();
}

int32_t ParamBatchSetter::GetUnitPresetCount (const OstraDeviceManager& dm)
{
    if (! dm.IsDeviceReady())
        return 0;
    return PresetCountOfModel (dm.deviceInfo, dm.sysInfo.values[4]);
}

void ParamBatchSetter::Begin (const PARAM_SET& write, int32_t channel)
{
    m_write = write;
    m_channel = channel;
    if (m_deviceManager == nullptr)
        return;
    // The setter is reused, so the old registration is dropped before the new one is made.
    m_deviceManager->removeChangeListener (this);
    m_deviceManager->addChangeListener (this);

    // The count is 0 until the unit is ready and would then match an empty list; the second test
    // keeps an empty picker from opening.
    if (m_presetNames.size() == GetUnitPresetCount (*m_deviceManager) && m_presetNames.size() > 0)
    {
        PrepareBatch (false);
        return;
    }
    // Set even when no refresh is queued here: if one is already running, its end event serves
    // this request too.
    m_waitingForNames = true;
    if (! m_deviceManager->opRefreshPresetNames.active && m_deviceManager->identified)
        m_deviceManager->PushOperation (&m_deviceManager->opRefreshPresetNames);
}

void ParamBatchSetter::PrepareBatch (bool refreshNames)
{
    const int offset = FirstPresetNumber (m_configuration);
    int32_t current = 0;
    if (m_deviceManager != nullptr)
    {
        if (refreshNames)
        {
            m_presetNames.clear();
            m_deviceManager->GetPresetNames (m_presetNames, true);
        }
        // The lock covers only the status read and is released before the picker is touched.
        const juce::ScopedLock sl (m_deviceManager->statusLock);
        if (m_deviceManager->statusValid)
            current = m_deviceManager->status.presetNumber;
    }
    if (m_picker == nullptr)
        return;

    juce::StringArray numbers;
    FillNumberList (offset, m_presetNames.size(), {}, {}, ' ', numbers);

    // The rows belong to owned and are freed on return; items holds the bare pointers that
    // ShowItems takes.
    juce::OwnedArray<SLC_ITEM> owned;
    juce::Array<SLC_ITEM*> items;
    for (int i = 0; i < m_presetNames.size(); ++i)
    {
        auto* item = owned.add (new SLC_ITEM());
        item->numberText = numbers[i];
        item->name = m_presetNames[i].trim();
        // The id is the zero-based position in the name list, independent of the offset used for
        // the number text.
        item->id = i;
        item->allowedNameCharacters = presetNameCharacters;
        if (m_configuration != nullptr)
            item->backgroundColour = (juce::uint32) m_configuration->m_colorAssignments.FindColorIndex (0, item->name);
        items.add (item);
    }

    m_picker->ShowItems (this, items, {}, current, true, {});
    // Several presets are chosen and confirmed with Save: the footer's Save
    // and Cancel replace the single-choice buttons.
    m_picker->SetSaveMode (true);
    m_picker->ShowManageButton (false);
    m_picker->ShowRefreshButton (false);
    if (m_picker->m_list != nullptr)
        m_picker->m_list->m_multiSelect = true;
    // From here on the destructor and the callback treat the picker as one this setter has to
    // close.
    m_pickerShown = true;
}

void ParamBatchSetter::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == nullptr)
        return;
    if (m_deviceManager != nullptr && source == m_deviceManager)
    {
        // Refreshes that this setter is not waiting for are ignored. Clearing the flag first keeps
        // a later refresh from opening the picker again.
        if (m_deviceManager->GetEvent() == DeviceEvent::refreshPresetNamesDone && m_waitingForNames)
        {
            m_waitingForNames = false;
            PrepareBatch (true);
        }
        return;
    }
    if (m_picker != nullptr && source == m_picker)
    {
        juce::int32 first = 0;
        const auto result = m_picker->GetResult (first);
        const auto values = m_picker->GetResultValues();
        // Any other result leaves the picker open and the flags untouched.
        if (result != PickerWindow::resultChosen && result != PickerWindow::resultClosed)
            return;
        // An empty selection, or a batch still active, queues nothing, yet the picker closes below
        // all the same.
        if (result == PickerWindow::resultChosen && m_deviceManager != nullptr
            && ! m_deviceManager->opBatchSetParameter.active && ! values.isEmpty())
        {
            auto& op = m_deviceManager->opBatchSetParameter;
            m_deviceManager->PushOperation (&op);
            op.batchPresetList = values;
            op.intArgument = m_channel;
            op.batchValue = m_write;
        }
        if (m_pickerShown)
        {
            // Cleared before Close, so a message caused by the closing finds nothing left to
            // close.
            m_pickerShown = false;
            m_picker->Close();
        }
    }
}
