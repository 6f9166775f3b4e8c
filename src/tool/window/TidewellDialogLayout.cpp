// The tool window's face from its skin section "TidewellDialog": the step
// controls, the drop-downs, the connection line, the buffer delay, the file
// and transfer rows and the footer, built once; and what paint draws beneath
// them (markers, the progress field, the footer separator, the drop target).
#include "tool/window/TidewellDialog.h"

#include "skin/GlobalConfiguration.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNProgressBar.h"
#include "widgets/RectTextButton.h"
#include "widgets/SkinButtonFactory.h"
#include "widgets/SkinTextEditor.h"
#include "tool/panels/twSkinnedButtons.h"

#include <algorithm>

namespace A = SkinAttributes;

namespace
{
constexpr juce::uint32 chevronInkColour = 0xff1d1d1d; // the one colour of the chevron artwork
constexpr double bufferDelayMaxMs = 1000.0, bufferDelayStepMs = 10.0;
constexpr int defaultLeftIndent = 11;
constexpr int fieldRadius = 3;

std::unique_ptr<juce::Label> MakeLabel (SkinManager* skin, const juce::XmlElement& e)
{
    WIDGET_PROPERTIES p;
    ORNLabelComponent::ReadProperties (skin, &e, &p);
    auto label = ORNLabelComponent::Create (p);
    label->setEditable (false);
    label->setInterceptsMouseClicks (false, false);
    return label;
}

/** An alpha replaced by a fraction, as the skin gives it. */
juce::Colour WithAlpha (juce::Colour c, float fraction)
{
    const int a = fraction <= 0.0f ? 0 : fraction >= 1.0f ? 255 : (int) std::nearbyint (fraction * 255.0f);
    return c.withAlpha ((juce::uint8) a);
}
} // namespace

void TidewellDialog::InitializeSkinComponents (SkinManager* skin)
{
    auto* root = skin != nullptr ? skin->GetSkinRoot() : nullptr;
    auto* section = root != nullptr ? root->getChildByName ("TidewellDialog") : nullptr;
    if (section != nullptr)
    {
        // The style pass: the last "dropdownStyle" wins.
        for (auto* e : section->getChildWithTagNameIterator ("Widget"))
            if (e->getStringAttribute ("name") == "dropdownStyle")
            {
                m_dropDownStyle.disabledOpacity = (float) A::Real (*e, "disabledAlpha", twButtonDefaults::kDisabledOpacity);
                m_dropDownStyle.bounds = ParseRectangleFloat (e->getStringAttribute ("chevronBounds"));
                m_disabledTextColour = A::Colour (*e, "disabledTextColor", m_disabledTextColour);
                if (auto* chevron = skin->GetDrawable (e->getStringAttribute ("chevron"), false))
                {
                    m_chevron = twRecolouredCopy (chevron, juce::Colour (chevronInkColour), A::Colour (*e, "chevronColor"));
                    m_chevronOver = twRecolouredCopy (chevron, juce::Colour (chevronInkColour), A::Colour (*e, "chevronColorOver"));
                }
                m_dropDownStyle.chevron = m_chevron.get();
                m_dropDownStyle.chevronOver = m_chevronOver.get();
            }

        for (auto* e : section->getChildWithTagNameIterator ("Widget"))
            BuildSkinWidget (skin, *e);
    }

    if (sliderBufDelay != nullptr && sliderBufDelay->onValueChange)
        sliderBufDelay->onValueChange();
    LayoutFooter();
}

void TidewellDialog::BuildSkinWidget (SkinManager* skin, const juce::XmlElement& e)
{
    if (BuildExtraWidget (skin, e))
        return;
    // Which step builds a widget, by its name (a row with `prefix` takes
    // every name that starts with it); a name no row takes builds nothing.
    static const struct
    {
        const char* name;
        bool prefix;
        void (TidewellDialog::*build) (SkinManager*, const juce::XmlElement&);
    } rows[] = {
        { "circle", true, &TidewellDialog::ReadStepMarker },
        { "labelStep", true, &TidewellDialog::BuildLabel },
        { "labelDescription", true, &TidewellDialog::BuildLabel },
        { "labelDevice", false, &TidewellDialog::BuildLabel },
        { "labelIn", false, &TidewellDialog::BuildLabel },
        { "labelOut", false, &TidewellDialog::BuildLabel },
        { "labelModeDescription", false, &TidewellDialog::BuildLabel },
        { "labelBufDelay", false, &TidewellDialog::BuildLabel },
        { "labelBufDelayValue", false, &TidewellDialog::BuildLabel },
        { "labelConnected", false, &TidewellDialog::BuildLabel },
        { "labelProgress", false, &TidewellDialog::BuildLabel },
        { "btnTabSend", false, &TidewellDialog::BuildStepButton },
        { "btnTabRecv", false, &TidewellDialog::BuildStepButton },
        { "btnBrowse", false, &TidewellDialog::BuildStepButton },
        { "btnShowFile", false, &TidewellDialog::BuildStepButton },
        { "btnBegin", false, &TidewellDialog::BuildStepButton },
        { "btnCancel", false, &TidewellDialog::BuildStepButton },
        { "ddDevice", false, &TidewellDialog::BuildDropDown },
        { "ddInput", false, &TidewellDialog::BuildDropDown },
        { "ddOutput", false, &TidewellDialog::BuildDropDown },
        { "checkConnected", false, &TidewellDialog::BuildCheck },
        { "checkInput", false, &TidewellDialog::BuildCheck },
        { "checkOutput", false, &TidewellDialog::BuildCheck },
        { "sliderBufDelay", false, &TidewellDialog::BuildBufferDelaySlider },
        { "editorDirectory", false, &TidewellDialog::BuildDirectoryField },
        { "dropTarget", false, &TidewellDialog::ReadDropTarget },
        { "progressBar", false, &TidewellDialog::BuildProgressBar },
        { "footer", false, &TidewellDialog::ReadFooter },
        { "updateNotice", false, &TidewellDialog::BuildUpdateNotice },
        { "btnCopyright", false, &TidewellDialog::BuildCopyrightLink },
    };
    const auto name = e.getStringAttribute ("name");
    for (const auto& row : rows)
        if (row.prefix ? name.startsWith (row.name) : name == row.name)
        {
            (this->*row.build) (skin, e);
            return;
        }
}

void TidewellDialog::AddSkinChild (juce::Component* child, bool visible, bool listened)
{
    if (child == nullptr)
        return;
    addChildComponent (child);
    child->setVisible (visible);
    if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && listened)
        button->addListener (this);
}

void TidewellDialog::ReadStepMarker (SkinManager*, const juce::XmlElement& e)
{
    const auto name = e.getStringAttribute ("name");
    const int step = name.getTrailingIntValue();
    if (step < 1 || step > (int) m_stepMarkers.size())
        return;
    auto& marker = m_stepMarkers[(size_t) step - 1];
    marker.bounds = ParseRectangleFloat (e.getStringAttribute ("bounds"));
    marker.colour = A::Colour (e, "color");
}

void TidewellDialog::BuildLabel (SkinManager* skin, const juce::XmlElement& e)
{
    const auto name = e.getStringAttribute ("name");
    // The labels the window writes to, and whether each starts hidden; any
    // other keeps its skin text and shows.
    static const struct
    {
        const char* name;
        std::unique_ptr<juce::Label> TidewellDialog::*label;
        bool hidden;
    } written[] = {
        { "labelDescription1", &TidewellDialog::labelDescription1, false },
        { "labelDescription2", &TidewellDialog::labelDescription2, false },
        { "labelDescription3", &TidewellDialog::labelDescription3, false },
        { "labelModeDescription", &TidewellDialog::labelModeDescription, false },
        { "labelConnected", &TidewellDialog::labelConnected, true },
        { "labelProgress", &TidewellDialog::labelProgress, true },
        { "labelBufDelay", &TidewellDialog::labelBufDelay, true },
        { "labelBufDelayValue", &TidewellDialog::labelBufDelayValue, true },
    };
    const auto row = std::find_if (std::begin (written), std::end (written), [&] (const auto& r) { return name == r.name; });
    auto& slot = row != std::end (written) ? this->*(row->label) : m_staticLabels[name];
    if (name == "labelConnected")
    {
        m_connectedColour = A::Colour (e, "fontColor", m_connectedColour);
        m_alertColour = A::Colour (e, "fontColorAlert", m_alertColour);
    }
    slot = MakeLabel (skin, e);
    AddSkinChild (slot.get(), row == std::end (written) || ! row->hidden, false);
}

void TidewellDialog::BuildStepButton (SkinManager* skin, const juce::XmlElement& e)
{
    const auto name = e.getStringAttribute ("name");
    auto button = twCreateSkinnedButton (skin, &e);
    juce::Button* built = button.get();
    if (name == "btnTabSend" || name == "btnTabRecv")
        (name == "btnTabSend" ? btnTabSend : btnTabRecv) = std::move (button);
    else
        (name == "btnBrowse" ? btnBrowse : name == "btnShowFile" ? btnShowFile : name == "btnBegin" ? btnBegin : btnCancel) =
            std::move (button);
    AddSkinChild (built, true, true);
}

void TidewellDialog::BuildDropDown (SkinManager* skin, const juce::XmlElement& e)
{
    const auto name = e.getStringAttribute ("name");
    auto button = CreateSkinButton (skin, &e);
    StyleDropDown (*button);
    if (name == "ddInput")
        button->SetMasterLabel ("Select an Input Port");
    if (name == "ddOutput")
        button->SetMasterLabel ("Select an Output Port");
    auto& slot = name == "ddDevice" ? ddDevice : name == "ddInput" ? ddInput : ddOutput;
    slot = std::move (button);
    AddSkinChild (slot.get(), true, true);
}

void TidewellDialog::BuildCheck (SkinManager* skin, const juce::XmlElement& e)
{
    const auto name = e.getStringAttribute ("name");
    std::unique_ptr<juce::Component> check = twDrawableImage::CreateFromSkin (skin, &e);
    if (check != nullptr)
        check->setBounds (A::ReadBounds (e));
    auto& slot = name == "checkConnected" ? checkConnected : name == "checkInput" ? checkInput : checkOutput;
    slot = std::move (check);
    AddSkinChild (slot.get(), false, false);
}

void TidewellDialog::BuildBufferDelaySlider (SkinManager*, const juce::XmlElement& e)
{
    sliderBufDelay = std::make_unique<juce::Slider> ("MIDI Buffer Delay");
    sliderBufDelay->setBounds (A::ReadBounds (e));
    sliderBufDelay->setRange (0.0, bufferDelayMaxMs, bufferDelayStepMs);
    sliderBufDelay->setSliderStyle (juce::Slider::LinearHorizontal);
    sliderBufDelay->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    sliderBufDelay->setPopupDisplayEnabled (false, false, nullptr);
    sliderBufDelay->setColour (juce::Slider::backgroundColourId, A::Colour (e, "trackColor"));
    sliderBufDelay->setColour (juce::Slider::trackColourId, A::Colour (e, "fillColor"));
    sliderBufDelay->setColour (juce::Slider::thumbColourId, A::Colour (e, "thumbColor"));
    sliderBufDelay->onValueChange = [this] {
        if (labelBufDelayValue != nullptr)
            labelBufDelayValue->setText (juce::String ((int) std::nearbyint (sliderBufDelay->getValue())) + " ms",
                                         juce::dontSendNotification);
    };
    AddSkinChild (sliderBufDelay.get(), false, false);
}

void TidewellDialog::BuildDirectoryField (SkinManager* skin, const juce::XmlElement& e)
{
    const auto name = e.getStringAttribute ("name");
    editorDirectory = CreateSkinTextEditor (skin, &e, name);
    editorDirectory->getProperties().set ("twFieldRadius", fieldRadius);
    for (auto id : { juce::TextEditor::outlineColourId, juce::TextEditor::focusedOutlineColourId, juce::TextEditor::shadowColourId })
        editorDirectory->setColour (id, juce::Colours::transparentBlack);
    editorDirectory->setBorder ({});
    editorDirectory->setIndents (A::Int (e, "leftIndent", defaultLeftIndent), 0);
    editorDirectory->setJustification (juce::Justification::centredLeft);
    editorDirectory->setMouseCursor (juce::MouseCursor::NormalCursor);
    AddSkinChild (editorDirectory.get(), true, false);
}

void TidewellDialog::ReadDropTarget (SkinManager*, const juce::XmlElement& e)
{
    m_dropTarget.bounds = A::ReadBounds (e);
    m_dropTarget.colour = A::Colour (e, "color", m_dropTarget.colour);
    m_dropTarget.radius = (float) A::Real (e, "radius", m_dropTarget.radius);
    m_dropTarget.fillAlpha = (float) A::Real (e, "fillAlpha", m_dropTarget.fillAlpha);
    m_dropTarget.stroke = (float) A::Real (e, "stroke", m_dropTarget.stroke);
    m_dropTarget.dash = (float) A::Real (e, "dash", m_dropTarget.dash);
    m_dropTarget.gap = (float) A::Real (e, "gap", m_dropTarget.gap);
}

void TidewellDialog::BuildProgressBar (SkinManager*, const juce::XmlElement& e)
{
    progressBar = std::make_unique<ORNProgressBar>();
    m_progressField.bounds = ParseRectangleFloat (e.getStringAttribute ("bounds"));
    progressBar->setBounds (m_progressField.bounds.toNearestInt());
    m_progressField.radius = (float) A::Real (e, "fieldRadius", m_progressField.radius);
    if (A::Has (e, "fieldColor"))
        m_progressField.colour = A::Colour (e, "fieldColor");
    progressBar->setColour (juce::ProgressBar::backgroundColourId, A::Colour (e, "color"));
    progressBar->setColour (juce::ProgressBar::foregroundColourId, A::Colour (e, "progressBarColor", juce::Colour (0xff2a8362)));
    AddSkinChild (progressBar.get(), true, false);
}

void TidewellDialog::ReadFooter (SkinManager* skin, const juce::XmlElement& e)
{
    m_footer.bounds = A::ReadBounds (e);
    m_footer.separator = e.getStringAttribute ("separator");
    m_footer.colour = A::Colour (e, "fontColor");
    m_footer.font = A::Font (*skin, e.getStringAttribute ("font")).withHeight ((float) A::Real (e, "fontSize", 0.0));
}

void TidewellDialog::BuildCopyrightLink (SkinManager* skin, const juce::XmlElement& e)
{
    btnCopyright = CreateSkinButton (skin, &e);
    juce::String text;
    SetCopyrightText (text);
    for (int state = 0; state < 3; ++state)
        btnCopyright->SetStateText (state, text);
    StyleFooterButton (*btnCopyright);
    AddSkinChild (btnCopyright.get(), true, true);
}

void TidewellDialog::StyleDropDown (RectTextButton& button)
{
    twStyleDropDown (button, m_dropDownStyle);
}

void TidewellDialog::SetCopyrightText (juce::String& out) const
{
    const int* version = m_toolVersion[0] != 0 ? m_toolVersion : nullptr;
    out = juce::String::charToString ((juce::juce_wchar) 0x00A9) + " " + juce::String (juce::Time::getCurrentTime().getYear()) + " "
          + m_makerName + " " + juce::String::charToString ((juce::juce_wchar) 0x00B7) + " Tidewell "
          + (version != nullptr ? juce::String (version[0]) + "." + juce::String (version[1]) + "." + juce::String (version[2])
                                : juce::String ("1.7.18"));
}

void TidewellDialog::LayoutFooter()
{
    if (btnCopyright == nullptr)
        return;
    juce::String text;
    SetCopyrightText (text);
    for (int state = 0; state < 3; ++state)
        btnCopyright->SetStateText (state, text);
    if (m_footer.bounds.getWidth() <= 0 || m_footer.bounds.getHeight() <= 0)
        return;
    // The line is centred in the footer, its link fitted to the text; the
    // label's own font is measured too, so that the text is never cut.
    RECT_BUTTON_LABEL label;
    btnCopyright->GetStateLabel (0, label);
    const int width = (int) std::ceil (juce::jmax (m_footer.font.getStringWidthFloat (text), label.font.getStringWidthFloat (text)));
    FitLinkButton (*btnCopyright, m_footer.bounds.getX() + (m_footer.bounds.getWidth() - width) / 2, width);
    m_footerSeparatorArea = {};
    repaint (m_footer.bounds);
}

void TidewellDialog::paint (juce::Graphics& g)
{
    PaintBackground (g);
    if (m_backupPanel == nullptr && m_firmwarePanel == nullptr && m_multiFirmwarePanel == nullptr && m_overlayPanel == nullptr)
    {
        for (const auto& marker : m_stepMarkers)
        {
            g.setColour (marker.colour);
            g.fillEllipse (marker.bounds);
        }
        g.setColour (m_progressField.colour);
        g.fillRoundedRectangle (m_progressField.bounds, m_progressField.radius);
    }
    if (updateNotice != nullptr)
        updateNotice->DrawGlow (g);
    PaintFooterSeparator (g);
    if (m_fileDragOver && ! m_dropTarget.bounds.isEmpty())
    {
        const auto area = m_dropTarget.bounds.toFloat();
        g.setColour (WithAlpha (m_dropTarget.colour, m_dropTarget.fillAlpha));
        g.fillRoundedRectangle (area, m_dropTarget.radius);
        const float half = m_dropTarget.stroke / 2.0f;
        juce::Path outline;
        outline.addRoundedRectangle (area.getX() + half, area.getY() + half, juce::jmax (0.0f, area.getWidth() - m_dropTarget.stroke),
                                     juce::jmax (0.0f, area.getHeight() - m_dropTarget.stroke), juce::jmax (0.0f, m_dropTarget.radius - half));
        const float dashes[] = { m_dropTarget.dash, m_dropTarget.gap };
        juce::Path dashed;
        juce::PathStrokeType (m_dropTarget.stroke, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
            .createDashedStroke (dashed, outline, dashes, 2);
        g.setColour (m_dropTarget.colour);
        g.fillPath (dashed);
    }
}
