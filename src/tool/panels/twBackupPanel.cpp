#include "tool/panels/twBackupPanel.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "tool/panels/twSkinnedButtons.h"
#include "widgets/ORNLabelComponent.h"

twBackupPanel::twBackupPanel() = default;

twBackupPanel::~twBackupPanel()
{
    ReleaseChildren();
}

void twBackupPanel::ReleaseChildren()
{
    for (auto* slot : { &m_btnOkay, &m_btnCancel, &m_btnSelectAll, &m_btnDeselectAll, &m_btnInvert })
        if (*slot != nullptr)
        {
            (*slot)->removeListener (this);
            slot->reset();
        }
    m_heading.reset();
}

void twBackupPanel::InitializeSkinComponents (SkinManager* skin)
{
    m_skin = skin;
    ReleaseChildren();
    if (skin == nullptr || skin->GetSkinRoot() == nullptr)
        return;

    if (auto* fonts = skin->FindSection ("FontsSkin", true))
    {
        m_regular = skin->GetFont (fonts->getStringAttribute ("regular"));
        m_bold = skin->GetFont (fonts->getStringAttribute ("bold"));
    }

    auto* section = skin->FindSection ("twBackupPanel", true);
    if (section == nullptr)
        return;

    for (auto* widget : section->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = widget->getStringAttribute ("name");
        std::unique_ptr<RectTextButton>* slot = name == "btnOkay"          ? &m_btnOkay
                                                : name == "btnCancel"      ? &m_btnCancel
                                                : name == "btnSelectAll"   ? &m_btnSelectAll
                                                : name == "btnDeselectAll" ? &m_btnDeselectAll
                                                : name == "btnInvert"      ? &m_btnInvert
                                                                           : nullptr;
        if (slot != nullptr)
        {
            *slot = twCreateSkinnedButton (skin, widget);
            (*slot)->addListener (this);
            addAndMakeVisible (slot->get());
        }
        else if (name == "heading")
        {
            WIDGET_PROPERTIES properties;
            ORNLabelComponent::ReadProperties (skin, widget, &properties);
            m_heading = ORNLabelComponent::Create (properties);
            addAndMakeVisible (m_heading.get());
        }
        else if (name == "layout")
        {
            for (auto [attribute, field] : { std::pair { "xLeft", &xLeft }, { "xRight", &xRight }, { "yGrid", &yGrid },
                                             { "pitch", &pitch }, { "gap", &gap }, { "xDivider", &xDivider },
                                             { "wDivider", &wDivider }, { "yBottomDivider", &yBottomDivider },
                                             { "descX", &descX }, { "descY", &descY },
                                             { "descWidthLeft", &descWidthLeft },
                                             { "descWidthRight", &descWidthRight }, { "xRadio", &xRadio },
                                             { "optionHeight", &optionHeight } })
                *field = widget->getIntAttribute (attribute, *field);
            for (auto [attribute, field] : { std::pair { "dividerColor", &dividerColor },
                                             { "optionColor", &optionColor },
                                             { "descriptionColor", &descriptionColor } })
                *field = SkinAttributes::Colour (*widget, attribute, *field);
        }
    }
}

void twBackupPanel::buttonClicked (juce::Button* button)
{
    if (button == m_btnOkay.get())
    {
        if (CanOkay() && m_listener != nullptr)
            m_listener->panelOkay();
    }
    else if (button == m_btnCancel.get())
    {
        if (CanCancel() && m_listener != nullptr)
            m_listener->panelCancel();
    }
    else if (button == m_btnSelectAll.get())
        SetAllOptions (1);
    else if (button == m_btnDeselectAll.get())
        SetAllOptions (0);
    else if (button == m_btnInvert.get())
        SetAllOptions (-1);
}

void twBackupPanel::paint (juce::Graphics& g)
{
    g.setColour (dividerColor);
    if (m_middleDividerY >= 0)
        g.fillRect (xDivider, m_middleDividerY, wDivider, 1);
    g.fillRect (xDivider, yBottomDivider, wDivider, 1);
}
