#include "tool/panels/twFirmwarePanel.h"

#include "skin/SkinParsers.h"
#include "tool/panels/TidewellHost.h"
#include "tool/panels/twSkinnedButtons.h"

#include <cmath>

twFirmwarePanel::twFirmwarePanel()
{
    m_typefaces[0] = twPanelStyle::SkinTypeface ("regular");
    m_typefaces[1] = twPanelStyle::SkinTypeface ("bold");
    setWantsKeyboardFocus (true);

    auto* section = TidewellHost::FindSection ("twFirmwarePanel");
    auto* skin = TidewellHost::GetSkin();
    if (section == nullptr)
        return;

    // In document order: a second Widget of a name replaces the first.
    for (auto* widget : section->getChildIterator())
    {
        if (! SkinAttributes::IsWidget (*widget))
            continue;
        const auto name = widget->getStringAttribute ("name");
        if (name == "btnDownload" || name == "btnSkip")
        {
            auto& slot = name == "btnDownload" ? m_download : m_skip;
            slot = twCreateSkinnedButton (skin, widget);
            slot->setWantsKeyboardFocus (false);
            slot->addListener (this);
            addAndMakeVisible (slot.get());
        }
        else if (name == "editorReleaseNotes")
        {
            m_releaseNotes = std::make_unique<juce::TextEditor>();
            twPanelStyle::StyleNotesEditor (*m_releaseNotes, m_typefaces[0]);
            m_releaseNotes->setBorder ({}); // the text sits at its indents from the field's edge
            m_releaseNotes->setBounds (ParseRectangle (widget->getStringAttribute ("bounds")));
            addAndMakeVisible (*m_releaseNotes);
        }
        else if (name == "checkSkip")
        {
            const auto text = widget->getStringAttribute ("text");
            m_skipBox = std::make_unique<juce::ToggleButton> (text);
            m_skipBox->setColour (juce::ToggleButton::textColourId, juce::Colour (twPanelStyle::kTextColour));
            m_skipBox->setWantsKeyboardFocus (false);
            const auto b = ParseRectangle (widget->getStringAttribute ("bounds"));
            const int width = (int) std::ceil (GetFont (0, twPanelStyle::kTextHeight).getStringWidthFloat (text)) + 24;
            m_skipBox->setBounds (b.getX(), b.getY(), width, b.getHeight());
            addAndMakeVisible (*m_skipBox);
        }
    }
}

twFirmwarePanel::~twFirmwarePanel() = default;

juce::String twFirmwarePanel::MakeVersionText (const juce::String& availableVersion, const juce::String& installedVersion)
{
    return "Firmware " + availableVersion + " is available. You have " + installedVersion + " installed.";
}

void twFirmwarePanel::Fill (const juce::String& availableVersion, const juce::String& installedVersion,
                            const juce::String& releaseNotes)
{
    m_versionText = MakeVersionText (availableVersion, installedVersion);
    if (m_releaseNotes != nullptr)
        m_releaseNotes->setText (releaseNotes, false);
    if (m_skipBox != nullptr)
        m_skipBox->setToggleState (false, juce::dontSendNotification);
    repaint();
}

juce::Font twFirmwarePanel::GetFont (int typefaceIndex, float height) const
{
    return twPanelStyle::FontOf (m_typefaces[typefaceIndex == 1 ? 1 : 0], height);
}

bool twFirmwarePanel::IsSkipTicked() const
{
    return m_skipBox != nullptr && m_skipBox->getToggleState();
}

void twFirmwarePanel::paint (juce::Graphics& g)
{
    using namespace twPanelStyle;
    const auto regular = GetFont (0, kTextHeight);
    const auto bold = GetFont (1, kTextHeight);

    g.setColour (juce::Colour (kTextColour));
    g.setFont (GetFont (1, kHeadingHeight));
    g.drawText (kHeading, 25, 20, 560, 22, juce::Justification::centredLeft, false);
    g.setFont (regular);
    g.drawText (m_versionText, 25, 58, 560, 22, juce::Justification::centredLeft, false);

    g.setColour (juce::Colour (kActionColour));
    g.setFont (bold);
    g.drawText (kImportant, 25, 84, 560, 20, juce::Justification::centredLeft, false);

    const int w = juce::roundToInt (bold.getStringWidthFloat (kImportant) + regular.getStringWidthFloat (" "));
    g.setColour (juce::Colour (kGreyColour));
    g.setFont (regular);
    g.drawText (kWarning, 25 + w, 84, 560 - w, 20, juce::Justification::centredLeft, false);
    g.drawText (kReadNotes, 25, 104, 560, 20, juce::Justification::centredLeft, false);
}

bool twFirmwarePanel::keyPressed (const juce::KeyPress& key)
{
    RectTextButton* target = nullptr;
    if (key == juce::KeyPress::returnKey)
        target = m_download.get();
    else if (key == juce::KeyPress::escapeKey)
        target = m_skip.get();
    if (target == nullptr)
        return false;
    target->triggerClick();
    return true;
}

void twFirmwarePanel::buttonClicked (juce::Button* button)
{
    if (button == m_download.get())
    {
        CanOkay();
        if (m_listener != nullptr)
            m_listener->panelOkay();
    }
    else if (button == m_skip.get())
    {
        CanCancel();
        if (m_listener != nullptr)
            m_listener->panelCancel();
    }
}

//==============================================================================
twDownloadPopup::twDownloadPopup (juce::Component* content) : m_content (content)
{
    setOpaque (false);
    setWantsKeyboardFocus (true);
    if (m_content != nullptr)
    {
        m_content->setBounds (kBoxX, kBoxY, kBoxWidth, kBoxHeight);
        addAndMakeVisible (m_content);
    }
}

twDownloadPopup::~twDownloadPopup()
{
    if (m_content != nullptr)
        removeChildComponent (m_content);
    m_onCancel = nullptr;
}

void twDownloadPopup::Show (std::unique_ptr<twDownloadPopup>& slot, juce::Component& window, juce::Component* content,
                            std::function<void()> onCancel)
{
    slot.reset();
    slot = std::make_unique<twDownloadPopup> (content);
    slot->m_onCancel = std::move (onCancel);
    window.addAndMakeVisible (slot.get());
    slot->toFront (true);
    if (slot->isShowing())
        slot->grabKeyboardFocus();
}

void twDownloadPopup::parentHierarchyChanged()
{
    parentSizeChanged();
}

void twDownloadPopup::parentSizeChanged()
{
    if (auto* parent = getParentComponent())
        setBounds (0, 0, parent->getWidth(), parent->getHeight());
}

void twDownloadPopup::paint (juce::Graphics& g)
{
    const juce::Rectangle<float> box ((float) kBoxX, (float) kBoxY, (float) kBoxWidth, (float) kBoxHeight);
    juce::Path outline;
    outline.addRoundedRectangle (box, 7.0f);
    juce::DropShadow (juce::Colour (0x99000000), 24, { 0, 6 }).drawForPath (g, outline);
    g.setColour (juce::Colours::black);
    g.fillPath (outline);
    g.setColour (juce::Colour (twPanelStyle::kDividerColour));
    g.drawRoundedRectangle (box.getX() + 0.5f, box.getY() + 0.5f, box.getWidth() - 1, box.getHeight() - 1, 6.5f, 1.0f);
    g.setColour (juce::Colour (twPanelStyle::kWellColour));
    g.fillRoundedRectangle (404.0f, 261.0f, 260.0f, 26.0f, 3.0f);
}

bool twDownloadPopup::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;
    if (m_onCancel)
        m_onCancel();
    return true;
}
