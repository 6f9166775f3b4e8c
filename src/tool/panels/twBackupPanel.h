#pragma once
// The common part of every backup chooser: heading, OK and Cancel, the three
// selection buttons, layout numbers and colours from the tool skin, the
// dividers and a copy of the unit's identity.
#include "link/DeviceIdentity.h"
#include "tool/panels/twPanel.h"

class SkinManager;
class ORNLabelComponent;

class twBackupPanel : public twPanel, public juce::Button::Listener
{
public:
    twBackupPanel();
    ~twBackupPanel() override;

    /** (Re)builds the shared children and reads the layout from the skin;
        concrete choosers call it first from their own override. */
    virtual void InitializeSkinComponents (SkinManager* skin);
    void buttonClicked (juce::Button* button) override;
    /** The concrete chooser updates itself from the copied identity. */
    virtual void deviceInfoChanged() = 0;
    /** 1 select all, 0 deselect all, -1 invert. */
    virtual void SetAllOptions (int mode) {}

    void paint (juce::Graphics& g) override;

    DEVICE_INFO m_deviceInfo;
    juce::uint8 m_modelId = 0;
    SYSTEM_INFO m_systemInfo;

    std::unique_ptr<RectTextButton> m_btnOkay, m_btnCancel;
    std::unique_ptr<ORNLabelComponent> m_heading;
    std::unique_ptr<RectTextButton> m_btnSelectAll, m_btnDeselectAll, m_btnInvert;

    int xLeft = 47;
    int xRight = 309;
    int yGrid = 96;
    int pitch = 28;
    int gap = 16;
    int xDivider = 25;
    int wDivider = 560;
    int yBottomDivider = 440;
    int descX = 22, descY = 24;
    int descWidthLeft = 220, descWidthRight = 254;
    int xRadio = 25;
    int optionHeight = 22;
    int m_middleDividerY = -1;
    juce::Colour dividerColor { 0xff2d2d2d };
    juce::Colour optionColor { 0xffd2d2d2 };
    juce::Colour descriptionColor { 0xff8c8c8c };

    juce::Typeface::Ptr m_regular, m_bold;
    SkinManager* m_skin = nullptr;

private:
    void ReleaseChildren();
};
