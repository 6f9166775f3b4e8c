// Opening the preferences: the first opening builds the dialog and its five
// pages from the skin and sets them from the settings; a later one only sets
// them again and shows the dialog. Targets (one run, as ratios): a later
// opening takes at most a tenth of the first ("later_over_first" <= 0.1), and
// the first at most 1.5 times building the same widgets straight from their
// skin elements with the widget factories ("first_over_direct" <= 1.5).
#include "commands/OstraCommandTarget.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "link/MidiProcessing.h"
#include "prefs/PreferencesDialog.h"
#include "prefs/PrefsWorkspaceContent.h"
#include "skin/LocalizedText.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "widgets/ORNCheckBox.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/RectShape.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

namespace
{
struct PreferencesWorld
{
    PreferencesWorld()
    {
        tk7bench::EnsureFramework();
        if (auto archive = ResourceArchive::OpenEditorArchive())
            ResourceArchive::LoadSkin (&skin, *archive);
        text.SetLanguageFolder (juce::File::getSpecialLocation (juce::File::tempDirectory)); // the built-in texts
        text.LoadLanguageFile();
        text.SetTables (kMessageKeyTable, kMessageTextTable);
        OstraDeviceContext dc;
        dc.configuration = &config;
        dc.transport = &transport;
        dm = std::make_unique<TK7DeviceManager> (dc);
        services.deviceManager = dm.get();
        services.skinManager = &skin;
        services.configuration = &config;
        services.transport = &transport;
        services.localizedText = &text;
        owner = std::make_unique<TK7PreferencesDialog> (services);
        textBoxes = std::make_unique<PrefsWorkspaceContent> ("Workspace", owner.get());
    }

    /** Every widget of the dialog's and the pages' sections, each made by its factory. */
    std::vector<std::unique_ptr<juce::Component>> BuildDirectly() const
    {
        std::vector<std::unique_ptr<juce::Component>> widgets;
        RECT_SHAPE shape;
        ROUND_RECT disc;
        auto* root = skin.GetSkinRoot();
        for (const char* tag : { "PreferencesDialog", "PreferencesGeneral", "PreferencesWorkspace", "PreferencesCache",
                                 "PreferencesPrompts", "PreferencesCabImport" })
        {
            auto* section = root->getChildByName (tag);
            for (auto* e : section->getChildWithTagNameIterator ("Widget"))
            {
                const auto name = e->getStringAttribute ("name");
                if (name == "fieldCategory")
                    ReadRectShapeProperties (e, &shape);
                else if (name == "slotCloseButton")
                    ReadRoundRectProperties (e, &disc);
                else if (name.startsWith ("check"))
                    widgets.push_back (ORNCheckBox::CreateFromSkin (&skin, e));
                else if (name.endsWith ("EditBox"))
                    widgets.push_back (textBoxes->CreateTextBox (e, name));
                else if (e->hasAttribute ("labelText"))
                    widgets.push_back (CreateSkinPaintedButton (&skin, e));
                else if (e->hasAttribute ("upImage") || e->hasAttribute ("imageNormal"))
                    widgets.push_back (ORNDrawableButton::CreateFromSkin (&skin, e, name, nullptr, true));
                else if (name != "snapshotBubble")
                {
                    WIDGET_PROPERTIES style;
                    ORNLabelComponent::ReadProperties (&skin, e, &style);
                    widgets.push_back (ORNLabelComponent::Create (style));
                }
            }
        }
        return widgets;
    }

    TK7SkinManager skin;
    LocalizedText text;
    TK7GlobalConfiguration config;
    MidiProcessing transport;
    std::unique_ptr<TK7DeviceManager> dm;
    PREFERENCES_CONTEXT services;
    std::unique_ptr<TK7PreferencesDialog> owner;
    std::unique_ptr<PrefsWorkspaceContent> textBoxes; // the text boxes' factory
};

void BM_OpenPreferences (benchmark::State& state)
{
    static auto& world = *new PreferencesWorld();
    constexpr int firstOpenings = 10, laterOpenings = 200;
    double first = 0, later = 0, direct = 0;
    size_t widgets = 0;
    for (auto _ : state)
    {
        std::vector<std::unique_ptr<TK7PreferencesDialog>> dialogs;
        for (int i = 0; i < firstOpenings; ++i)
            dialogs.push_back (std::make_unique<TK7PreferencesDialog> (world.services));
        // One untimed round of each, so that both sides meet fonts and pictures already made.
        TK7PreferencesDialog warmUp (world.services);
        warmUp.InitializeSkinComponents();
        warmUp.LoadAllPages();
        world.BuildDirectly();
        // The first openings and the direct builds take turns, so that a busy machine weighs on both alike.
        for (auto& dialog : dialogs)
        {
            first += tk7bench::MillisecondsOf (1, [&] {
                dialog->InitializeSkinComponents();
                dialog->SelectCategory (0);
                dialog->LoadAllPages();
                dialog->FollowPorts();
                dialog->setVisible (true);
            }) / firstOpenings;
            std::vector<std::unique_ptr<juce::Component>> built; // deleted outside the timing, as the dialogs are
            direct += tk7bench::MillisecondsOf (1, [&] { built = world.BuildDirectly(); }) / firstOpenings;
            widgets = built.size();
        }
        auto& shown = *dialogs.front();
        later = tk7bench::MillisecondsOf (laterOpenings, [&] {
            shown.setVisible (false);
            shown.LoadAllPages();
            shown.FollowPorts();
            shown.setVisible (true);
        });
    }
    state.counters["first_ms"] = first;
    state.counters["later_ms"] = later;
    state.counters["direct_ms"] = direct;
    state.counters["widgets"] = (double) widgets;
    state.counters["later_over_first"] = later / first;
    state.counters["first_over_direct"] = first / direct;
}
BENCHMARK (BM_OpenPreferences)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace
