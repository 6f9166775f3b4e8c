#pragma once
// The About box: an overlay that dims its owner and draws a centred panel with
// the product name, an optional logo, the version, the connected unit's lines,
// a copyright line, an optional link to the product page and an OK button. It
// closes on OK, Return, Escape, Space and a click outside the panel.
#include "link/DeviceIdentity.h"
#include "widgets/ORNResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

struct ABOUT_INFO
{
    juce::String productName;
    juce::String versionText;
    juce::String subtitleText;
    juce::String copyrightText;
    juce::String updateLinkText;
    juce::String updateLinkUrl;
    juce::Image logoImage;
    bool invertLogo = true;
    float logoScale = 1.0f;
    juce::String deviceName;
    bool hasDevice = false;
    DEVICE_INFO deviceInfo {};
    juce::String firmwareText;
    bool showUsbFirmware = true;
    bool showFpga = true;
};

/** The About box's fonts: an embedded DejaVu face, bold or regular, at a
    point height. */
juce::Font MakeAboutFont (bool bold, float points);

/** The faces MakeAboutFont uses (the skin's embedded ones); until set it uses
    the framework's default face. */
void SetAboutTypefaces (juce::Typeface::Ptr regular, juce::Typeface::Ptr bold);

/** "--" when both parts are 0 once the mask is cleared, else "v.ss", with
    " beta" when bit 0x40 of the first is set. */
juce::String FormatAboutVersion (int first, int second, int mask);

class AboutBoxOverlay : public juce::Component, public ORNResizableComponent
{
public:
    AboutBoxOverlay (int width, int height);
    ~AboutBoxOverlay() override;

    void SetAboutInfo (const ABOUT_INFO& info);
    void UpdateLayout();

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void ApplyScale (bool setTransform) override;

    /** Opens the link's address through the desktop opener, https only. */
    void OpenLink();

    class OkButton : public juce::Button
    {
    public:
        OkButton() : juce::Button ("OK") {}
        void paintButton (juce::Graphics& g, bool over, bool down) override;
    };

    ABOUT_INFO m_info;
    juce::Image m_logo;
    int m_logoWidth = 0, m_logoHeight = 0;
    juce::Array<std::pair<juce::String, juce::String>> m_lines;
    std::unique_ptr<OkButton> m_okButton;
    std::unique_ptr<juce::HyperlinkButton> m_link;
    juce::Rectangle<int> m_panelRect, m_titleRect, m_logoRect, m_versionRect, m_subtitleRect, m_linesRect,
        m_copyrightRect;
};
