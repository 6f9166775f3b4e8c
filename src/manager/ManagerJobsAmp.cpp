// Job 7, update amp channels: for every channel of each preset's first amp
// block the values of the amp model's first editor page are read, the block
// is reset and the values written back; the preset is then stored.
//
// A channel is reset only when every one of its values was read, so nothing
// the unit did not give is ever written back. A channel that cannot be
// selected, read or reset is left as it was, and the other channels are
// still stored; once a value failed to go back the channel is no longer what
// it was, and the preset is not stored, so the unit keeps the stored one.
#include "manager/KorManageThread.h"

#include "link/GenericRequest.h"
#include "model/LayoutManager.h"
#include "model/LayoutNameTables.h"
#include "model/LayoutRecords.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint16_t kAmpModelParam = 6;
constexpr uint16_t kNoParameter = 0xFFFF;
/** Read as a value, written back as an index. */
constexpr const char* kSquareButtonTypeName = "btnSquare";

/** The control types read and written back by index, by their names in the
    layout files' control-type table. */
constexpr const char* kIndexControlTypeNames[] = {
    "hslider", "toggleHorz", "toggle-halfwidth", "btnSquareReverse", "dropdown1mhz", "dropdown1LFO-Off",
    "dropdown1TightXtra", "dropdown1Tight1Line", "dropdown1p5", "dropdown1p5Tight", "dropdown1p5ThinTight1Line",
    "dropdown1p5NoLabel", "dropdown1p5Mini", "dropdownThin1Line", "dropdownThin2Line", "dropdownCompact",
    "dropdownCompact2", "dropdownCompact3", "dropdownNoLabel", "dropdownMini", "dropdownPerform",
    "dropdownLeftLabelShort"
};

int32_t ControlTypeId (const char* name)
{
    for (auto* row = kControlTypeNames; row->id != -1; ++row)
        if (std::strcmp (row->text, name) == 0)
            return row->id;
    return -1;
}

const std::vector<int32_t>& IndexControlTypes()
{
    static const std::vector<int32_t> ids = [] {
        std::vector<int32_t> v;
        for (auto* name : kIndexControlTypeNames)
            v.push_back (ControlTypeId (name));
        return v;
    }();
    return ids;
}

int32_t SquareButtonType()
{
    static const int32_t id = ControlTypeId (kSquareButtonTypeName);
    return id;
}

template <typename T>
bool Lists (const std::vector<T>& values, int32_t value)
{
    return std::find (values.begin(), values.end(), (T) value) != values.end();
}

bool PageTakesModel (const EffectPage& page, int32_t model)
{
    return page.m_selectingParamId < 0 || page.m_selectingValues.empty()
           || Lists (page.m_selectingValues, (int16_t) model);
}

juce::String ChannelText (int32_t shownPreset, int32_t channel)
{
    return "Preset " + juce::String (shownPreset) + ": Updating AMP1 channel "
           + juce::String::charToString ((juce::juce_wchar) ('A' + channel));
}
} // namespace

bool KorManageThread::IsIndexControlType (int32_t controlType)
{
    return Lists (IndexControlTypes(), controlType);
}

const EffectPage* KorManageThread::ChooseAmpPage (const EffectLayoutManager* layouts, int32_t model, uint32_t major,
                                                  uint32_t minor)
{
    if (layouts == nullptr)
        return nullptr;
    // Only id 58's type matters here, and the family's map gives it alike.
    const auto* layout = layouts->GetEffectLayout (layouts->GetEffectType (kManagedAmpEffectId));
    if (layout == nullptr || layout->m_variants.empty())
        return nullptr;

    const EffectVariant* variant = nullptr;
    for (auto& v : layout->m_variants)
        if (variant == nullptr && Lists (v->m_values, model))
            variant = v.get();
    for (auto& v : layout->m_variants)
        if (variant == nullptr && v->m_values.empty())
            variant = v.get();
    if (variant == nullptr)
        variant = layout->m_variants.front().get();

    for (auto& page : variant->m_pages)
        if (page->m_pageNumber == 0 && PageTakesModel (*page, model) && page->IsValidFor (major, minor))
            return page.get();
    return nullptr;
}

bool KorManageThread::ReadControlValue (const EditorControl& control, AMP_VALUE_ENTRY& entry)
{
    entry.effectId = control.m_hasEffectId ? control.m_effectId : kManagedAmpEffectId;
    entry.paramId = control.m_parameterId;
    const auto effect = (uint16_t) entry.effectId;
    const auto param = (uint16_t) entry.paramId;

    if (IsIndexControlType (control.m_controlType))
    {
        entry.byIndex = true;
        return GetParamIndex (effect, param, entry.index);
    }
    float value = 0.0f;
    juce::String text;
    if (! GetParamValue (effect, param, value, text))
        return false;
    if (control.m_controlType == SquareButtonType())
    {
        entry.byIndex = true;
        entry.index = (int32_t) value; // truncated toward zero
    }
    else
        entry.value = value;
    return true;
}

//==============================================================================
void KorManageThread::RunUpdateAmpChannels()
{
    ForEachItem ([this] (int i, int count, MANAGE_ITEM& item) {
        if (UpdateAmpChannels (i, count, item.slotNumber))
            MarkDone (item);
    });
}

bool KorManageThread::UpdateAmpChannels (int index, int count, int32_t preset)
{
    if (! ChangePreset (preset) || threadShouldExit())
        return false;
    BLOCK_INFO info {};
    if (! GetBlockInfo (kManagedAmpEffectId, info))
        return false;

    const auto shown = ShownPreset (preset);
    const double fraction = BatchFraction (index, count);
    const auto major = (uint32_t) (m_deviceInfo.firmwareMajor & 0x3F); // without the beta bit
    const auto minor = (uint32_t) m_deviceInfo.firmwareMinor;

    bool everyChannel = true;
    bool altered = false; // a channel was reset and did not get all its values back
    std::vector<AMP_VALUE_ENTRY> values;

    for (int32_t channel = 0; channel < info.channelCount && ! threadShouldExit(); ++channel)
    {
        SetProgress (fraction, ChannelText (shown, channel));
        int32_t model = 0;
        if (! SetAmpChannel (channel) || threadShouldExit() || ! GetParamIndex (kManagedAmpEffectId, kAmpModelParam, model))
        {
            everyChannel = false;
            continue;
        }

        values.clear();
        bool allRead = true;
        if (const auto* page = ChooseAmpPage (m_layoutManager, model, major, minor))
            for (const auto* list : { &page->m_pageControls, &page->m_parameterControls, &page->m_mixerControls })
                for (auto& control : *list)
                {
                    if (threadShouldExit() || ! allRead)
                        break;
                    if (! control->m_hasParameter || control->m_parameterId == kNoParameter)
                        continue;
                    AMP_VALUE_ENTRY entry;
                    allRead = ReadControlValue (*control, entry);
                    values.push_back (entry);
                }
        if (threadShouldExit())
            break;
        if (! allRead || ! ExchangeOk (GENERIC_EFFECT_RESET, kManagedAmpEffectId, 0))
        {
            everyChannel = false;
            continue;
        }

        for (auto& entry : values)
        {
            if (threadShouldExit())
                break;
            const int subFunction = entry.byIndex ? GENERIC_SET_PARAM : GENERIC_SET_PARAM_RAW;
            const float value = entry.byIndex ? (float) entry.index : entry.value;
            if (! SendParamAndWait ((uint16_t) entry.effectId, (uint16_t) entry.paramId, subFunction, value)
                || m_genericRecord->reply.status != 0)
                altered = true;
        }
    }

    if (threadShouldExit() || altered)
        return false;
    // The channel that was current comes back, then the preset is stored.
    if (! SetAmpChannel (info.channel) || threadShouldExit() || ! StorePreset (preset))
        return false;
    return everyChannel;
}
