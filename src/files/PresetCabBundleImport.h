#pragma once
// The dialog that a ".ornBundle" opens: it lists the bundle's preset, IRs and
// NAM models (one row per file), lets the user give each a place on the unit
// (in the shared picker, by Auto Pick or keeping the bundle's own places) and
// hands the bundle with those targets to the "Import Preset Bundle" operation.
// Created once, hidden, covering the main window.
#include "device/PresetBundle.h"
#include "widgets/ORNResizableComponent.h"
#include "skin/TickWake.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SkinManager;
class OstraControlManager;
class OstraDeviceManager;
class OstraGlobalConfiguration;
class LocalizedText;
class PickerWindow;
class ORNDrawableButton;
class ORNLabelComponent;
class ORNPaintedButton;

/** One table row: one file of the bundle. */
struct BUNDLE_IMPORT_ROW
{
    bool isPreset = false;
    int cabIndex = -1;
    int namIndex = -1;
    juce::Array<int> shared; // further items of the same kind naming the same file (any case)
    bool picked = false;
};

/** Whether the unit's model takes preset data of the file's model: the same
    model, or one of the family's compatible pairs. */
bool IsPresetModelAccepted (int unitModel, int fileModel);

class PresetCabBundleImport : public juce::Component,
                              public juce::Button::Listener,
                              public ORNResizableComponent,
                              public juce::ChangeListener
{
public:
    class BundleModel : public juce::TableListBoxModel, public juce::ChangeListener
    {
    public:
        explicit BundleModel (PresetCabBundleImport& owner) : m_owner (owner) {}

        int getNumRows() override { return m_rows.size(); }
        void paintRowBackground (juce::Graphics&, int row, int width, int height, bool selected) override;
        void paintCell (juce::Graphics&, int row, int column, int width, int height, bool selected) override;
        void cellClicked (int row, int column, const juce::MouseEvent&) override;
        void cellDoubleClicked (int row, int column, const juce::MouseEvent&) override;
        void returnKeyPressed (int lastRowSelected) override;
        void changeListenerCallback (juce::ChangeBroadcaster* source) override;

        /** Stores a target for every item of a row and marks the row picked. */
        void SetRowTarget (int row, int location);
        /** Opens the shared picker for a row. */
        void OpenPicker (int row);

        /** The texts of a row's cells (columns 1 to 5), as painted. */
        juce::String GetCellText (int row, int column) const;

        juce::uint32 m_rowColourEven = 0, m_rowColourOdd = 0, m_rowColourSelected = 0;
        juce::uint32 m_pickLockBg = 0, m_pickLockName = 0, m_pickUnlockBg = 0, m_pickUnlockName = 0;
        juce::Font m_font;
        juce::uint32 m_fontColour = 0;
        PickerWindow* m_picker = nullptr;
        PRESET_BUNDLE m_bundle;
        bool m_presetImportable = false;
        juce::Array<BUNDLE_IMPORT_ROW> m_rows;
        bool m_pickerOpen = false;
        int m_currentRow = 0;

    private:
        struct ItemList;
        /** The picker's items for a row, each returning the row's current value. */
        int ListPresets (ItemList& list) const;
        int ListCabSlots (const BUNDLE_IMPORT_ROW& row, ItemList& list) const;
        int ListNamSlots (const BUNDLE_IMPORT_ROW& row, ItemList& list) const;

        PresetCabBundleImport& m_owner;
    };

    /** None of the services is owned; any may be null. */
    PresetCabBundleImport (SkinManager* skin, OstraDeviceManager* deviceManager, OstraGlobalConfiguration* configuration,
                           LocalizedText* texts);
    /** Lets the main window's tick skip this panel while it is hidden with nothing to do. */
    TickWake m_tickWake { *this };
    ~PresetCabBundleImport() override;

    /** Copies a freshly read bundle, builds the rows and shows the dialog. */
    void SetBundle (const PRESET_BUNDLE& bundle);
    /** Gives IR rows of one kind the first empty slots of that kind's banks. */
    void AutoPickCabs (bool longform);
    /** "Use Current": after the question, every row keeps its target, picked. */
    void ConfirmUseCurrent();
    /** Auto Pick: the preset, both IR kinds and the NAM models. */
    void AutoPick();
    /** Import: asks when rows are unpicked, then queues the bundle's import. */
    void Import();
    /** The panel phase's count of the chosen locations: "LOCATIONS SELECTED: %d",
        and the import button enabled while it is above 0. */
    void UpdateSelectionCount();
    /** Hides the dialog and stops listening to the device manager. */
    void Close();

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void ApplyScale (bool setTransform) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    SkinManager* m_skin = nullptr;
    OstraDeviceManager* m_deviceManager = nullptr;
    OstraGlobalConfiguration* m_configuration = nullptr;
    LocalizedText* m_texts = nullptr;
    /** The application's shared picker, given by the owner. */
    PickerWindow* m_sharedPicker = nullptr;
    /** Puts the IR-type badges on the picker's occupied cab slots; given by the owner. */
    OstraControlManager* m_controlManager = nullptr;

    juce::Rectangle<int> m_outer, m_inner;
    juce::String m_description, m_descriptionNam, m_noteTemplate;
    std::unique_ptr<ORNLabelComponent> m_labelTitle;
    std::unique_ptr<ORNDrawableButton> m_btnClose;
    std::unique_ptr<ORNLabelComponent> m_labelDescription, m_labelPresetNote;
    std::unique_ptr<juce::TableListBox> m_itemTable;
    BundleModel m_model { *this };
    std::unique_ptr<ORNLabelComponent> m_labelItemCount, m_labelItemsSelected, m_labelImportHelp;
    std::unique_ptr<ORNPaintedButton> m_btnAutoPick, m_btnUnlock, m_btnCancel, m_btnImport;

    /** The note last built for a bundle whose preset cannot be imported. */
    juce::String m_note;

private:
    void BuildWidget (const juce::XmlElement& element);
    void StopListening();

    JUCE_DECLARE_NON_COPYABLE (PresetCabBundleImport)
};
