#pragma once
// The drop-down of a NAM player block's model slot. In the picker every slot
// shows the gear type of the model it holds, as text and as icons, and can be
// sorted and filtered by it. A single .nam model file or .syx NAM transfer
// dropped on it is checked, confirmed and handed to its listeners, which send
// it to the slot the drop-down has selected.
#include "controls/widgets/Z7DropDownCtrl.h"
#include "device/DeviceRecords.h"
#include "device/IrNamConversion.h"

#include <functional>
#include <memory>

/** The gear pictures of NAM lists, shared by reference. */
struct GEAR_TYPE_ICONS
{
    juce::Image amp, cab, pedal, other;
    int iconSize = -1;
    int iconGap = 2;
};

/** Whether the word occurs in the text as a whole word (ASCII letters compared
    without case; a run of non-letters in the word matches any run in the text). */
bool MatchesGearWord (const juce::String& text, const juce::String& word);
/** The picker's order of two NAM entries under a sort index (0 number, 1 name, 2 type). */
juce::int32 CompareNamPickerItems (const SLC_ITEM& a, const SLC_ITEM& b, juce::int32 sortIndex);
/** Whether a NAM entry stays listed under a filter index. */
bool FilterNamPickerItem (const SLC_ITEM& item, juce::int32 filterIndex);

class NamModelDropdown : public Z7DropDownCtrl, public juce::FileDragAndDropTarget
{
public:
    struct Listener
    {
        virtual ~Listener() = default;
        /** A drop was confirmed: the outgoing messages hold the model's transfer. */
        virtual void namModelDropped (NamModelDropdown& dropDown) = 0;
    };

    NamModelDropdown();
    ~NamModelDropdown() override;

    static std::unique_ptr<NamModelDropdown> Create (const DROPDOWN_PROPERTIES& properties);

    void SetGearTypeIcons (const juce::Image& amp, const juce::Image& cab, const juce::Image& pedal,
                           const juce::Image& other, int iconSize, int iconGap);
    void CustomizePickerItem (const DROPDOWN_ITEM& entry, SLC_ITEM& item) override;
    bool GetNamPickerSortFilter (PICKER_SORT_FILTER& sortFilter) override;

    /** 1 amp, 2 amp_cab, 3 pedal, 4 amp_pedal_cab or full_rig, 0 anything else. */
    static int GetGearTypeCode (const juce::String& gearType);
    static void BuildGearTypeIcons (const juce::String& gearType, bool occupied, const GEAR_TYPE_ICONS& icons,
                                    SLC_ITEM_LINE& textLine, SLC_ITEM_LINE& iconLine);

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray&, int, int) override {}
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void paint (juce::Graphics& g) override;

    void AddListener (Listener* listener) { m_listeners.add (listener); }
    void RemoveListener (Listener* listener) { m_listeners.remove (listener); }

    // The process-wide sort and filter choice of NAM pickers (never saved).
    static int s_sortIndex;
    static int s_filterIndex;

    static constexpr int kScratchpadBank = 127;
    /** Dropped files above this size are refused before they are read. */
    static constexpr juce::int64 kMaxDropBytes = 32 * 1024 * 1024;

    static const char* const kMessageInvalid;
    static const char* const kMessageSeveralModels;

    std::function<bool (int slot, ORN_NAM::NAM_METADATA& out)> m_metadataSource;
    /** Whether the unit takes NAM models now; while it says no, drops are refused. */
    std::function<bool()> m_namGate;
    GEAR_TYPE_ICONS m_gearIcons;
    uint8_t m_modelId = 0;
    uint16_t m_targetBank = 0;
    uint16_t m_targetSlot = 0;
    bool m_fileDragHover = false;
    std::unique_ptr<NAM_MODEL> m_droppedModel;
    juce::OwnedArray<juce::MemoryBlock> m_outgoing;

private:
    juce::ListenerList<Listener> m_listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NamModelDropdown)
};
