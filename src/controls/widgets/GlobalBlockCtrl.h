#pragma once
// The effect editor's header field that links the edited block to one of the
// unit's eight global blocks, loads a global block's settings into it or
// removes the link. The chosen action is kept as a result that the owner reads
// after the control's change message.
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNResizableComponent.h"
#include "widgets/RectShape.h"
#include "widgets/WidgetProperties.h"

#include <array>
#include <memory>

class SkinManager;

/** The style of a header field of the block editor: its bounds, painted field,
    caption and value labels. */
struct BLOCK_HEADER_PROPERTIES
{
    juce::Rectangle<int> bounds;
    RECT_SHAPE field;
    WIDGET_PROPERTIES label;
    WIDGET_PROPERTIES labelValue;
};

class GlobalBlockCtrl : public juce::Component, public juce::ChangeBroadcaster, public ORNResizableComponent
{
public:
    enum Result : int32_t
    {
        resultNone = 0,
        resultLink = 1,
        resultLoad = 2,
        resultLinkAndLoad = 3,
        resultUnlink = 4,
        resultSelected = 5
    };

    GlobalBlockCtrl() = default;
    ~GlobalBlockCtrl() override;

    static void ReadProperties (const SkinManager* skin, const juce::XmlElement* element, BLOCK_HEADER_PROPERTIES* properties);
    static std::unique_ptr<GlobalBlockCtrl> Create (const BLOCK_HEADER_PROPERTIES& properties);

    /** The last action and its global block index 0 to 7, read under the result lock. */
    int32_t GetResult (uint16_t& index) const;
    /** Builds the menu and runs it; a chosen entry becomes the result. */
    void ShowMenu();

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void resized() override {}
    void ApplyScale (bool setTransform) override;

    uint16_t m_blockEffectId = 0;
    uint16_t m_linkedGlobalBlock = 0;
    std::array<bool, 8> m_globalBlockAvailable { true, true, true, true, true, true, true, true };
    RECT_SHAPE m_field;
    std::unique_ptr<ORNLabelComponent> m_caption;
    std::unique_ptr<ORNLabelComponent> m_value;

private:
    void StoreResult (int32_t action, uint16_t index);

    int32_t m_lastAction = 0;
    uint16_t m_lastIndex = 0;
    juce::CriticalSection m_resultLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalBlockCtrl)
};
