#pragma once
// The dialog that ends "Export Preset Bundle": it dims the main window, lists
// every IR slot and NAM Player channel of the exported preset block by block,
// lets the user tick which go into the bundle and writes the ".ornBundle"
// file. The main content creates it once, hidden; the control bar fills its
// check boxes from the gathered bundle and shows it.
#include "device/PresetBundle.h"
#include "widgets/ORNCheckBox.h"
#include "widgets/ORNControlField.h"
#include "widgets/ORNResizableComponent.h"
#include "widgets/RectShape.h"
#include "widgets/WidgetProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SkinManager;
class ImageDepot;
class LocalizedText;
class OstraDeviceManager;
class OstraGlobalConfiguration;
class ORNDrawableButton;
class ORNLabelComponent;
class ORNPaintedButton;

/** The template of one block row, read from the section's "IR_BLOCK_CTRL". */
struct BUNDLE_EXPORT_PROPERTIES
{
    CONTROL_FIELD_PROPERTIES group;
    CHECKBOX_PROPERTIES checkbox;
    juce::Rectangle<int> iconBounds;
    bool channelLabels = false;
    WIDGET_PROPERTIES channelLabel;
    WIDGET_PROPERTIES slotLabel;
    bool lockItems = false;
    WIDGET_PROPERTIES lockLabel;
    juce::Rectangle<int> lockIconBounds;
    juce::String lockImage;
    juce::Colour lockColour;
};

/** A copy of the named skin drawable with white replaced by the colour (when
    it is not 0), fitted and centred into the bounds and letting clicks
    through; none without a skin manager, a name or such a drawable. */
std::unique_ptr<juce::Drawable> CreateSkinDrawable (const SkinManager* skin, const juce::String& imageName,
                                                   juce::Colour colour, juce::Rectangle<int> bounds);

/** The summary text: "To Export: Preset with 2 IRs, 1 NAM model". */
juce::String FormatBundleExportSummary (int irCount, int namCount);

/** The path the bundle is written to: ".ornBundle" appended unless the name
    already ends in it, in any letter case. */
juce::File WithBundleExtension (const juce::File& chosen);

class PresetCabBundleExport : public juce::Component,
                              public juce::Button::Listener,
                              public ORNResizableComponent,
                              public juce::ChangeListener
{
public:
    /** One row per "Block" element of the section. Positions are counted
        channel by channel: index = channel x slot count + slot. */
    struct BUNDLE_EXPORT_ROW
    {
        int32_t effectId = -1;
        bool nam = false;
        int32_t channelCount = 0;
        int32_t slotCount = 0;
        std::unique_ptr<ORNControlField> group;
        std::unique_ptr<juce::ImageComponent> blockIcon;
        std::unique_ptr<juce::Drawable> iconOverlay;
        juce::OwnedArray<ORNCheckBox> checkBoxes;
        juce::OwnedArray<juce::Drawable> lockIcons;
        juce::OwnedArray<ORNLabelComponent> lockLabels;
        juce::OwnedArray<ORNLabelComponent> channelLabels;
    };

    /** None of the services is owned; any may be null. */
    PresetCabBundleExport (SkinManager* skin, OstraDeviceManager* deviceManager, OstraGlobalConfiguration* configuration,
                           LocalizedText* texts, ImageDepot* imageDepot);
    ~PresetCabBundleExport() override;

    /** Builds the widgets and rows from the named skin section (found ignoring
        case); nothing without it. */
    void InitializeSkinComponents (const juce::String& sectionName);
    /** Deletes every row and widget and returns the style to its defaults. */
    void ClearRows();
    /** Rewrites the export-info label from the ticked, usable check boxes. */
    void UpdateSummary();
    /** Asks for the file and writes the bundle with the ticked items. */
    void WriteBundleFile();
    /** Hides the dialog when it is visible. */
    void Hide();

    /** The opener's settings of one check box (row, channel-major index). */
    void SetItemState (int row, int index, const juce::String& text, bool ticked, bool enabled, bool locked);
    /** The opener's texts of the preset-name and cabs-information labels. */
    void SetPresetTexts (const juce::String& presetName, const juce::String& cabsInfo);
    /** Shows the dialog and gives the Cancel button the keyboard focus. */
    void ShowAndFocus();

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void ApplyScale (bool setTransform) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // ---- services --------------------------------------------------------
    SkinManager* m_skin = nullptr;
    OstraDeviceManager* m_deviceManager = nullptr;
    OstraGlobalConfiguration* m_configuration = nullptr;
    LocalizedText* m_texts = nullptr;
    ImageDepot* m_imageDepot = nullptr;

    // ---- style -------------------------------------------------------------
    juce::String m_sectionName;
    juce::Rectangle<int> m_frame, m_body;
    int m_titleBarHeight = 28;
    juce::Colour m_dialogColour { 0xFF444444 };
    juce::Colour m_viewportColour { 0xFF2D2D2D };
    RECT_SHAPE m_footerField;

    // ---- widgets (each may be absent) ----------------------------------------
    std::unique_ptr<ORNDrawableButton> m_close;
    std::unique_ptr<ORNLabelComponent> m_title, m_heading, m_description, m_preset, m_presetName, m_cabs, m_cabsInfo,
        m_factory, m_exportInfo, m_warning;
    std::unique_ptr<juce::Drawable> m_footerLock;
    std::unique_ptr<juce::ImageComponent> m_warningIcon;
    std::unique_ptr<ORNPaintedButton> m_cancel, m_export;

    BUNDLE_EXPORT_PROPERTIES m_rowStyle;
    PRESET_BUNDLE m_bundle;
    juce::OwnedArray<BUNDLE_EXPORT_ROW> m_rows;

private:
    void BuildWidget (const juce::XmlElement& element);
    void ReadRowStyle (const juce::XmlElement& element);
    void AddRow (const juce::XmlElement& block);

    JUCE_DECLARE_NON_COPYABLE (PresetCabBundleExport)
};
