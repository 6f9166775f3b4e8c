#include "editor/ParamBatchSetter.h"

#include "controls/picker/PickerWindow.h"
#include "device/Jobs.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "skin/OrnUtilities.h"
#include "widgets/SLC_ITEM.h"

namespace
{
constexpr int32_t kRefreshPresetNamesDone = 20;
} // namespace

const juce::String ParamBatchSetter::presetNameCharacters =
    " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz~!@#$%^&*()_+-=`{}|[]\\\";:<>?./',";

ParamBatchSetter::ParamBatchSetter (OstraDeviceManager* deviceManager, OstraGlobalConfiguration* configuration,
                                    PickerWindow* picker)
    : m_deviceManager (deviceManager), m_configuration (configuration), m_picker (picker)
{
}

ParamBatchSetter::~ParamBatchSetter()
{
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
    m_deviceManager->removeChangeListener (this);
    m_deviceManager->addChangeListener (this);

    if (m_presetNames.size() == GetUnitPresetCount (*m_deviceManager) && m_presetNames.size() > 0)
    {
        PrepareBatch (false);
        return;
    }
    m_waitingForNames = true;
    if (! m_deviceManager->opRefreshPresetNames.active && m_deviceManager->identified)
        m_deviceManager->PushOperation (&m_deviceManager->opRefreshPresetNames);
}

void ParamBatchSetter::PrepareBatch (bool refreshNames)
{
    const int offset = m_configuration != nullptr ? (int) m_configuration->m_presetNumberOffset : 0;
    int32_t current = 0;
    if (m_deviceManager != nullptr)
    {
        if (refreshNames)
        {
            m_presetNames.clear();
            m_deviceManager->GetPresetNames (m_presetNames, true);
        }
        const juce::ScopedLock sl (m_deviceManager->statusLock);
        if (m_deviceManager->statusValid)
            current = m_deviceManager->status.presetNumber;
    }
    if (m_picker == nullptr)
        return;

    juce::StringArray numbers;
    FillNumberList (offset, m_presetNames.size(), {}, {}, ' ', numbers);

    juce::OwnedArray<SLC_ITEM> owned;
    juce::Array<SLC_ITEM*> items;
    for (int i = 0; i < m_presetNames.size(); ++i)
    {
        auto* item = owned.add (new SLC_ITEM());
        item->numberText = numbers[i];
        item->name = m_presetNames[i].trim();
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
    m_pickerShown = true;
}

void ParamBatchSetter::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == nullptr)
        return;
    if (m_deviceManager != nullptr && source == m_deviceManager)
    {
        if (m_deviceManager->GetEvent() == kRefreshPresetNamesDone && m_waitingForNames)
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
        if (result != PickerWindow::resultChosen && result != PickerWindow::resultClosed)
            return;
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
            m_pickerShown = false;
            m_picker->Close();
        }
    }
}
