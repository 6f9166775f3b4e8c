#pragma once
// The overlay frame the four foot-controller dialogs share: a dimmed cover of
// the whole content with a centred panel, its title and close button from the
// dialog's skin section, the closing rule (a click outside the panel, Escape
// or the close button, held back while a control's value editor is open
// where the dialog asks for it), scaling, the mapping of a control's
// notification to what reaches the unit, and the refresh period. Each dialog
// is a PbOverlayDialog, which holds one and answers the framework's
// callbacks through it.
#include "device/Z7ComponentComm.h"
#include "skin/TickWake.h"
#include "model/ORNEffectParam.h"
#include "panels/PanelServices.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNResizableComponent.h"

#include <functional>
#include <memory>
#include <vector>

class EffectPage;
class ObjectSetCnt;
class OstraDeviceManager;
class OstraGlobalConfiguration;
class PageLayout;
class SkinManager;

class PbDialogFrame
{
public:
    static constexpr int kDesignWidth = 1280, kDesignHeight = 932;
    static constexpr int kTitleHeight = 28;
    static constexpr int kEscapeKey = 27;
    static constexpr juce::uint32 kPanelColour = 0xFF444444, kContentColour = 0xFF191919;

    /** A panel of w x h centred on the design; the content below the title. */
    void SetPanelSize (int width, int height);
    /** A fixed panel and content. */
    void SetPanel (juce::Rectangle<int> panel, juce::Rectangle<int> content);

    /** The section's "width" and "height", then its close button and title
        (the title across the panel's top). Other widgets are the dialog's. */
    void Build (const SkinManager* skin, const juce::XmlElement& section, juce::Component& dialog, juce::Button::Listener* listener,
                bool sizeFromSection = true);

    void Paint (juce::Graphics& g, const juce::Component& dialog) const;
    void ApplyScale (double scaleFactor);

    /** Whether a click at `p` (dialog coordinates) asks to close: outside the panel. */
    bool IsOutsidePanel (juce::Point<int> p) const { return ! panel.contains (p); }

    /** Whether one of the controls has its value text editor open. */
    static bool AnyEditing (const juce::Array<ORNEffectParam*>& controls);

    /** A control's notification: the value sends (reasons 2, 4) and the typed
        send (10) are the dialog's; steps (5-8, coalesced) and the reset (9,
        not coalesced) go out here with value 0. False when nothing applies. */
    static bool HandleNotification (Z7ComponentComm& comm, ORNEffectParam& control, const std::function<void()>& sendValue,
                                    const std::function<void()>& sendTyped);

    /** Whether the periodic refresh is due: the dialogs' period (100 ms times
        the refresh rate, 0 while paused) has passed since `last`. */
    static bool RefreshDue (const OstraGlobalConfiguration* configuration, juce::uint32 now, juce::uint32 last);

    // ---- the dialogs whose controls come from the layout ("Config", "Devices") ----
    using ControlList = std::vector<std::unique_ptr<ORNEffectParam>>;
    /** The block type of the foot-controller layout. */
    static constexpr int32_t kLayoutBlockType = 56;
    /** The unit's firmware as the page choice reads it: the beta bit (0x40) of the major cleared. */
    static void GetFirmware (const OstraDeviceManager* device, uint32_t& major, uint32_t& minor);
    /** The first page numbered 0 of the variant whose firmware bounds hold, with its
        page layout; null when the layout, variant, page or page layout is missing. */
    static const EffectPage* ChoosePage (const PANEL_SERVICES& services, const juce::String& variant, uint32_t major,
                                         uint32_t minor, const PageLayout*& pageLayout);
    /** Creates the page's own controls, then those of its rows (with `checkVersions`
        only those whose bounds hold), each registered with the tracker, listened
        to, scaled, numbered for focus and placed below the title. */
    void CreateControls (const PANEL_SERVICES& services, const EffectPage& page, const PageLayout* pageLayout, bool checkVersions,
                         uint32_t major, uint32_t minor, juce::Component& dialog, juce::ChangeListener* listener,
                         ObjectSetCnt& tracker, double scaleFactor, ControlList& controls) const;
    /** Grows the panel to the right and downwards (with `margin` to spare) when the page's controls
        reach past it, so that none stands outside; the skin's size stays the floor. */
    void FitControls (const ControlList& controls, int margin);
    /** Closes every control's value editor, takes it off the dialog and deletes it. */
    static void DeleteControls (juce::Component& dialog, ControlList& controls);
    /** Focus order 1, 2, 3 ... and the keyboard focus to the first control that is not a label. */
    static void FocusFirstControl (ControlList& controls);
    static ORNEffectParam* FindControl (const ControlList& controls, uint16_t paramId);
    static juce::Array<ORNEffectParam*> Controls (const ControlList& controls);
    /** The periodic requests of the layout dialogs: each control the tracker allows, with its text
        (or as an integer where `asInteger` says), pending from `now`; then the counters. */
    static void RequestControls (Z7ComponentComm& comm, const ControlList& controls, juce::uint32 now,
                                 const std::function<bool (const ORNEffectParam&)>& asInteger);
    /** A value reply shown in its control: pending cleared, unit taken from the text, the value by kind. */
    static void ShowReply (ORNEffectParam& control, const PARAM_VALUE& reply);
    /** A modifier-state reply: the control's flag, and its title when the flag changed. */
    static void SetModifierState (const ControlList& controls, uint16_t paramId, int32_t value);

    juce::Rectangle<int> panel, content;
    juce::Rectangle<int> designPanel; ///< the panel the skin gives, before any growth
    int closeRight = 0;               ///< the close button's right edge in the skin's panel
    std::unique_ptr<ORNLabelComponent> labelTitle;
    std::unique_ptr<ORNDrawableButton> btnClose;
};

/** A foot-controller dialog over its frame: a click outside the panel,
    Escape and the close button dismiss it, the frame is painted and scaled
    with it, and a control's notification goes to the unit through the
    dialog's value sends. */
class PbOverlayDialog : public juce::Component,
                        public juce::Button::Listener,
                        public juce::ChangeListener,
                        public ORNResizableComponent,
                        public Z7ComponentComm
{
public:
    explicit PbOverlayDialog (const ComponentCommContext& comm) : Z7ComponentComm (comm) { wakeOnRequest = &m_tickWake; }
    /** Lets the main window's tick skip this dialog while it is hidden with nothing to do. */
    TickWake m_tickWake { *this };

    virtual void SendControlValue (ORNEffectParam& control) = 0;
    virtual void SendControlValueAsInt (ORNEffectParam& control) = 0;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void ApplyScale (bool setTransform) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    PbDialogFrame m_frame;

protected:
    /** What a closing gesture does: close, or stay while a value is being typed. */
    virtual void Dismiss() = 0;
};

/** A dialog whose controls come from a variant of the foot-controller layout
    ("Config", "Devices"): built anew on every showing for the firmware the
    unit reports, deleted on closing, read again while it shows; a closing
    gesture waits while a value is being typed. */
class PbLayoutPageDialog : public PbOverlayDialog
{
public:
    /** At design size, named after its skin section; its frame is the dialog's to build. */
    PbLayoutPageDialog (const PANEL_SERVICES& services, const char* section, const char* variant, bool checkVersions);
    ~PbLayoutPageDialog() override;

    void CloseDialog();
    void SendControlValue (ORNEffectParam& control) override;
    void SendControlValueAsInt (ORNEffectParam& control) override;
    void FocusFirstControl() { PbDialogFrame::FocusFirstControl (m_controls); }
    void RefreshValues (juce::uint32 now);
    void OnModifierId (juce::uint32 effectId, juce::uint32 paramId, int32_t value) override;

    PANEL_SERVICES m_services;
    juce::uint32 m_lastRefresh = 0;
    uint8_t m_modelByte = 0;
    uint32_t m_firmwareMajor = 0, m_firmwareMinor = 0;
    PbDialogFrame::ControlList m_controls;

protected:
    /** Shows the dialog, focused, with its page's controls built for the unit's firmware. */
    void ShowPage (uint8_t modelByte);
    /** The controls the periodic refresh reads as integers. */
    virtual bool ReadsAsInteger (const ORNEffectParam&) const { return false; }

private:
    void Dismiss() override;

    const char* m_variant;
    bool m_checkVersions;
};
