// The tool window's extras: the artwork column with its help links, the About
// box behind the logo, the footer's second link (never used inside the editor),
// the robot's eyes that blink on traffic, the tool's own release notes, and the
// host that shows a panel running its own modal loop inside the window.
#include "tool/window/TidewellDialog.h"

#include "app/AboutBoxOverlay.h"
#include "link/DeviceIdentity.h"
#include "skin/DesktopOpener.h"
#include "skin/GlobalConfiguration.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "widgets/ORNProgressBar.h"
#include "widgets/RectTextButton.h"
#include "widgets/SkinButtonFactory.h"
#include "tool/panels/TidewellHost.h"
#include "tool/panels/twPanel.h"

namespace
{
/** How long the eyes stay lit, and dark before they may light again. */
constexpr juce::uint32 eyesLitMs = 50, eyesDarkMs = 50;
constexpr float footerDisabledOpacity = 0.35f;
constexpr int footerButtonMargin = 5; // the label's text area is this far in at each side
/** Before the launch sets the tool's version. */
constexpr int fallbackVersion[3] { 1, 7, 18 };
/** The logo artwork is drawn at twice its display size. */
constexpr float logoScale = 0.5f;
/** Models whose About box shows the firmware text of their display name, and
    those without the USB-firmware and FPGA lines. */
constexpr juce::uint8 firmwareTextModels[] { 3, 6, 7 };
constexpr juce::uint8 noExtraLineModels[] { 20, 21 };

const char* const releaseNotesEntry = "Tidewell-Release-Notes.txt";
/** The notes are our own text; a bigger entry is not ours. */
constexpr size_t releaseNotesCap = 256 * 1024;
const juce::Rectangle<int> releaseNotesArea { 25, 94, 560, 346 };

/** The help pages: each a setting of the tool's file, with its default. */
struct HELP_LINK
{
    const char* widget;
    const char* key;
    const char* address;
};
constexpr HELP_LINK helpLinks[] {
    { "btnManual", "MANUAL_URL", "https://tidewell.example.invalid/manual.pdf" },
    { "btnVideo", "VIDEO_URL", "https://tidewell.example.invalid/video" },
    { "btnForum", "FORUM_URL", "https://forum.example.invalid/tidewell" },
    { "btnSupport", "SUPPORT_URL", "https://support.example.invalid/" },
};
constexpr HELP_LINK productPage { "imgLogo", "PRODUCT_PAGE_URL", "https://tidewell.example.invalid/" };

template <size_t N>
bool Contains (const juce::uint8 (&models)[N], juce::uint8 model)
{
    return std::find (std::begin (models), std::end (models), model) != std::end (models);
}
} // namespace

/** A transparent, clickable area (over the logo). */
class twClearButton : public juce::Button
{
public:
    explicit twClearButton (const juce::String& name) : juce::Button (name) {}
    void paintButton (juce::Graphics&, bool, bool) override {}
};

//==============================================================================
bool TidewellDialog::BuildExtraWidget (SkinManager* skin, const juce::XmlElement& e)
{
    const auto name = e.getStringAttribute ("name");
    const auto picture = [&] (auto& slot, bool visible, bool cached) {
        slot = twDrawableImage::CreateFromSkin (skin, &e);
        if (slot == nullptr)
            return;
        if (cached)
            slot->setBufferedToImage (true);
        slot->setInterceptsMouseClicks (false, false);
        addChildComponent (slot.get());
        slot->setVisible (visible);
    };

    if (name == "background")
    {
        // Painted beneath everything rather than a child: it takes no clicks.
        m_background = twDrawableImage::CreateFromSkin (skin, &e);
        return true;
    }
    if (name == "imgLogo")
    {
        picture (imgLogo, true, true);
        m_logoImage = skin != nullptr ? skin->GetImage (e.getStringAttribute ("image")) : juce::Image();
        m_aboutButton = std::make_unique<twClearButton> ("About");
        m_aboutButton->setBounds (ParseRectangle (e.getStringAttribute ("bounds")));
        m_aboutButton->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        m_aboutButton->setWantsKeyboardFocus (false);
        m_aboutButton->setTooltip ("About Tidewell");
        m_aboutButton->onClick = [this] { ShowAboutBox(); };
        addAndMakeVisible (m_aboutButton.get());
        m_aboutBox = std::make_unique<AboutBoxOverlay> (windowWidth, windowHeight);
        m_aboutBox->setAlwaysOnTop (true);
        addChildComponent (m_aboutBox.get());
        return true;
    }
    if (name == "svgHelpBalloon" || name == "svgBot" || name == "svgTitle")
    {
        picture (name == "svgHelpBalloon" ? svgHelpBalloon : name == "svgBot" ? svgBot : svgTitle, true, true);
        return true;
    }
    if (name == "svgBotEyes")
    {
        picture (svgBotEyes, false, false);
        return true;
    }
    if (name == "btnManual" || name == "btnVideo" || name == "btnForum" || name == "btnSupport")
    {
        auto& slot = name == "btnManual" ? btnManual : name == "btnVideo" ? btnVideo : name == "btnForum" ? btnForum : btnSupport;
        slot = twLinkButton::CreateFromSkin (skin, &e);
        if (slot != nullptr)
        {
            addAndMakeVisible (slot.get());
            slot->addListener (this);
        }
        return true;
    }
    if (name == "btnCheckUpdate")
    {
        btnCheckUpdate = CreateSkinButton (skin, &e);
        StyleFooterButton (*btnCheckUpdate);
        addAndMakeVisible (btnCheckUpdate.get());
        btnCheckUpdate->addListener (this);
        return true;
    }
    return false;
}

void TidewellDialog::StyleFooterButton (RectTextButton& button)
{
    button.m_alphaEnabled = 1.0f;
    button.m_alphaDisabled = footerDisabledOpacity;
    button.m_dimLabelWhenDisabled = false;
    button.setAlpha (button.isEnabled() ? 1.0f : footerDisabledOpacity);
    button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

//==============================================================================
juce::String TidewellDialog::GetHelpLinkAddress (const juce::Button* link) const
{
    const auto read = [this] (const HELP_LINK& h) {
        const auto value = ReadSetting (h.key);
        return value.isNotEmpty() ? value : juce::String (h.address);
    };
    if (link == nullptr)
        return read (productPage);
    for (const auto& h : helpLinks)
        if (link->getName() == h.widget)
            return read (h);
    return {};
}

bool TidewellDialog::OpenHelpLink (const juce::Button* button)
{
    if (button == nullptr
        || (button != btnManual.get() && button != btnVideo.get() && button != btnForum.get() && button != btnSupport.get()))
        return false;
    // Nothing is reported when no browser starts; an address that is not
    // https is never handed over.
    DesktopOpener::OpenUrl (GetHelpLinkAddress (button));
    return true;
}

//==============================================================================
juce::String TidewellDialog::VersionText (int major, int minor, int revision)
{
    auto text = juce::String (major) + "." + juce::String (minor);
    if (revision != 0)
        text << "." << revision;
    return text;
}

void TidewellDialog::ShowAboutBox()
{
    if (m_aboutBox == nullptr)
        return;
    const int* version = m_toolVersion[0] != 0 ? m_toolVersion : fallbackVersion;
    ABOUT_INFO info;
    info.productName = kToolName;
    info.versionText = juce::String::formatted ("Version %d.%d.%02d", version[0], version[1], version[2]);
    info.copyrightText = juce::String::charToString ((juce::juce_wchar) 0x00A9) + " "
                         + juce::String (juce::Time::getCurrentTime().getYear()) + " " + m_makerName;
    const auto page = GetHelpLinkAddress (nullptr);
    info.updateLinkText = "For updates please visit " + page;
    info.updateLinkUrl = page;
    info.logoImage = m_logoImage;
    info.invertLogo = false; // the artwork is light on the box's dark ground already
    info.logoScale = logoScale;
    if (m_deviceInfoValid && m_identityMatched)
    {
        info.hasDevice = true;
        info.deviceInfo = m_deviceInfo;
        juce::String firmware;
        GetDeviceDisplayName (m_deviceInfo, info.deviceName, firmware, m_systemInfoValid ? &m_systemInfo : nullptr);
        if (Contains (firmwareTextModels, m_reportedModelId))
            info.firmwareText = firmware;
        const bool extraLines = ! Contains (noExtraLineModels, m_reportedModelId);
        info.showUsbFirmware = info.showFpga = extraLines;
    }
    m_aboutBox->SetAboutInfo (info);
}

//==============================================================================
void TidewellDialog::ShowReleaseNotes()
{
    juce::String notes;
    if (auto archive = ResourceArchive::OpenToolArchive())
        if (auto* entry = archive->getEntry (releaseNotesEntry, false))
            if (std::unique_ptr<juce::InputStream> in (archive->createStreamForEntry (*entry)); in != nullptr)
            {
                juce::MemoryBlock data;
                if (ResourceArchive::ReadStreamBounded (*in, data, releaseNotesCap))
                    notes = juce::String::fromUTF8 ((const char*) data.getData(), (int) data.getSize());
            }

    CloseReleaseNotesPanel();
    const int* version = m_toolVersion[0] != 0 ? m_toolVersion : fallbackVersion;
    m_releaseNotes = std::make_unique<twTextPanel>();
    m_releaseNotes->SetTitle ("RELEASE NOTES");
    m_releaseNotes->AddLine (juce::String (kToolName) + " " + VersionText (version[0], version[1], version[2]),
                             twPanelStyle::kTextColour);
    m_releaseNotes->SetText (notes, releaseNotesArea);
    m_releaseNotes->CreateButton ("Close", {}, false);
    m_releaseNotes->SetListener (this);
    m_releaseNotesPanel = m_overlayPanel = m_releaseNotes.get();
    addAndMakeVisible (m_releaseNotes.get());
    // Its keys (Escape, Return) close it rather than the whole window.
    if (isShowing())
        m_releaseNotes->grabKeyboardFocus();
    ShowStepControls (false);
    m_controlsShown = false; // the poll hides what the panel covers
    repaint();
}

void TidewellDialog::CloseReleaseNotesPanel()
{
    if (m_releaseNotes == nullptr)
        return;
    m_releaseNotes->SetListener (nullptr);
    removeChildComponent (m_releaseNotes.get());
    if (m_overlayPanel == m_releaseNotes.get())
        m_overlayPanel = nullptr;
    m_releaseNotesPanel = nullptr;
    if (! IsPanelShown())
        ShowStepControls (true);
    m_controlsShown = false;
    repaint();
    m_releaseNotes.reset();
}

bool TidewellDialog::IsCoveredByOverlay() const
{
    return (m_aboutBox != nullptr && m_aboutBox->isVisible()) || m_releaseNotesPanel != nullptr
           || std::any_of (m_modalPanels.begin(), m_modalPanels.end(), [] (const auto& p) { return p != nullptr; });
}

bool TidewellDialog::keyStateChanged (bool isKeyDown)
{
    // Seen before the key press itself, and before the close button's shortcut.
    return isKeyDown && juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::escapeKey) && IsCoveredByOverlay();
}

bool TidewellDialog::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey || ! IsCoveredByOverlay())
        return false;
    if (m_aboutBox != nullptr && m_aboutBox->isVisible())
        m_aboutBox->setVisible (false);
    else if (m_releaseNotesPanel != nullptr)
        CloseReleaseNotesPanel();
    return true;
}

//==============================================================================
void TidewellDialog::ModalPanel (juce::Component* panel, bool entering)
{
    if (panel == nullptr)
        return;
    // Held by the component they point at (two safe pointers compare ambiguously in C++20).
    const auto holds = [panel] (const juce::Component::SafePointer<juce::Component>& p) { return p.getComponent() == panel; };
    if (entering)
    {
        if (std::none_of (m_modalPanels.begin(), m_modalPanels.end(), holds))
            m_modalPanels.add (panel);
        addAndMakeVisible (panel);
        panel->toFront (false);
        ShowStepControls (false);
        m_controlsShown = false;
        if (panel->getWantsKeyboardFocus() && isShowing())
            panel->grabKeyboardFocus();
    }
    else
    {
        m_modalPanels.removeIf (holds);
        removeChildComponent (panel);
        if (! IsPanelShown())
            ShowStepControls (true);
        m_controlsShown = false;
    }
    repaint();
}

//==============================================================================
void TidewellDialog::BlinkEyes (juce::uint32 now)
{
    if (svgBotEyes == nullptr || m_transport == nullptr)
        return;
    if (svgBotEyes->isVisible())
    {
        if (now - m_eyesShownTime >= eyesLitMs)
        {
            svgBotEyes->setVisible (false);
            m_eyesHiddenTime = now;
        }
    }
    else if (now - m_eyesHiddenTime >= eyesDarkMs && m_transport->GetPorts().TakeOutputActivity())
    {
        svgBotEyes->setVisible (true);
        m_eyesShownTime = now;
    }
}

//==============================================================================
void TidewellDialog::FitLinkButton (RectTextButton& button, int x, int width)
{
    button.setBounds (x - footerButtonMargin, m_footer.bounds.getY(), width + 2 * footerButtonMargin, m_footer.bounds.getHeight());
    const juce::Rectangle<float> whole (0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight());
    for (auto* look : { &button.m_normal, &button.m_over, &button.m_down })
        look->label.bounds = whole;
    button.repaint();
}

void TidewellDialog::PaintBackground (juce::Graphics& g)
{
    if (m_background != nullptr)
        m_background->draw (g, 1.0f);
    else
        g.fillAll (juce::Colour (0xff1d1d1d));
}

void TidewellDialog::PaintFooterSeparator (juce::Graphics& g)
{
    if (m_footerSeparatorArea.getWidth() <= 0 || m_footerSeparatorArea.getHeight() <= 0)
        return;
    auto colour = m_footer.colour;
    if (btnCopyright != nullptr && ! btnCopyright->isEnabled())
        colour = colour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (colour.getAlpha() * footerDisabledOpacity)));
    g.setColour (colour);
    g.setFont (m_footer.font);
    g.drawText (m_footer.separator, m_footerSeparatorArea, juce::Justification::centredLeft, false);
}
