// The family's exchange dialog against a device manager without transport:
// auditions queue the edit-buffer paste or the scratchpad import and wait for
// their end events, stores go where the picker points, and an audition that
// queues nothing gives the controls back at once.
#include "exchange/KorChangeWindow.h"
#include "exchange/Z7KorChangeDlg.h"

#include "device/DeviceEvents.h"
#include "device/OstraDeviceManager.h"
#include "controls/OstraControlManager.h"
#include "controls/picker/PickerWindow.h"
#include "device/CabBanks.h"
#include "device/OstraGlobalConfiguration.h"
#include "model/EffectManager.h"
#include "sim/DemoUnit.h"
#include "sim/ExchangeCorpus.h"
#include "skin/ImageDepot.h"
#include "support/HttpsTestService.h"
#include "support/InstalledIrNamConversion.h"
#include "support/MessageLoop.h"
#include "support/RecordingDialogs.h"
#include "support/Screenshot.h"
#include "support/WidgetGallery.h"

#include <gtest/gtest.h>

using namespace KorChangeProtocol;
using tk7test::HttpsTestService;

namespace
{
struct UnitFixture
{
    juce::TemporaryFile root;
    tk7test::InstalledIrNamConversion conversion;
    tk7test::EditorSkin skin;
    tk7test::RecordingDialogs dialogs;
    OstraGlobalConfiguration config { {}, {}, {} };
    TK7EffectManager effects;
    std::unique_ptr<TK7DeviceManager> device;
    TK7ImageDepot depot;
    std::unique_ptr<TK7ControlManager> controls;
    std::unique_ptr<HttpsTestService> service;
    std::unique_ptr<KorChangeClient> client;
    std::unique_ptr<Z7KorChangeDlg> dialog;

    UnitFixture()
    {
        EXPECT_TRUE (tk7sim::WriteExchangeCorpus (root.getFile()));
        // The unit's preset names, as its name list reports them, for the store picker.
        tk7sim::UnitState unit;
        tk7sim::SeedDemonstration (unit);
        for (const auto& name : unit.presetNames)
            effects.AddParamValueName (1, 0xFFFF, juce::String (name));
        OstraDeviceContext context;
        context.effectManager = &effects;
        context.configuration = &config;
        device = std::make_unique<TK7DeviceManager> (context);
        // The IR type badges of the cab lists, as the main content reads them at start-up.
        if (auto* icons = skin.skin.FindSection ("CabPickerIcons"))
            depot.ReadCabPickerIcons (skin.skin, *icons);
        CONTROL_MANAGER_CONTEXT services;
        services.skinManager = &skin.skin;
        services.effectManager = &effects;
        services.configuration = &config;
        services.deviceManager = device.get();
        services.imageDepot = &depot;
        controls = std::make_unique<TK7ControlManager> (services);
        controls->LoadGenericControls (&skin.skin);
        service = std::make_unique<HttpsTestService> (tk7test::ServiceCertificate::trusted, root.getFile());
        client = std::make_unique<KorChangeClient> (service->Url ("/"), HttpsTestService::CaFile().getFullPathName());
        dialog = std::make_unique<Z7KorChangeDlg> (*client, &skin.skin, &config, device.get(), controls.get());
        dialog->SearchState().m_productModelId = 17;
        dialog->Show (nullptr, 4, 0);
        EXPECT_TRUE (tk7test::DeliverPostedMessages());
    }
    void Event (int code)
    {
        device->PostEvent (code, 0, 0);
        device->DeliverEvent();
        ASSERT_TRUE (tk7test::DeliverPostedMessages());
    }
    void Notice (int reason)
    {
        dialog->Details()->SetChangeNotice (reason);
        ASSERT_TRUE (tk7test::DeliverPostedMessages());
    }
    bool ControlsOn() const { return dialog->Widget ("btnSearch")->isEnabled(); }
    void Pick (int value)
    {
        dialog->GetPicker()->SetResult (PickerWindow::resultChosen, { value });
        dialog->changeListenerCallback (dialog->GetPicker());
    }
};
} // namespace

TEST (KorChangeUnit, PresetAuditionWaitsForTheEndOfItsPaste)
{
    UnitFixture f;
    ASSERT_TRUE (f.service->IsRunning());
    f.Notice (KorChangeDetailsComponent::noticeAudition);
    ASSERT_TRUE (f.device->opPastePreset.active);
    EXPECT_EQ (f.device->opPastePreset.destinationBank, Z7KorChangeDlg::kEditBufferBank);
    EXPECT_EQ (f.device->opPastePreset.destinationSlot, Z7KorChangeDlg::kEditBufferSlot);
    EXPECT_TRUE (IsUsableDownload (kindPresets, f.device->opPastePreset.data));
    EXPECT_TRUE (f.dialog->m_waitingForPresetPaste);
    EXPECT_FALSE (f.ControlsOn());

    // Another event, or the cab's end, changes nothing; the paste's end gives the controls back.
    f.Event (DeviceEvent::importUserCabDone);
    EXPECT_FALSE (f.ControlsOn());
    f.Event (DeviceEvent::pastePresetDone);
    EXPECT_TRUE (f.ControlsOn());
    EXPECT_FALSE (f.dialog->m_waitingForPresetPaste);

    // While a paste is still queued nothing new is queued; its end brings the controls back.
    f.Notice (KorChangeDetailsComponent::noticeAudition);
    EXPECT_FALSE (f.ControlsOn());
    EXPECT_TRUE (f.dialog->m_waitingForPresetPaste);
    f.Event (DeviceEvent::pastePresetDone);
    EXPECT_TRUE (f.ControlsOn());

    // A paste that ends while the dialog waits for nothing leaves it alone.
    f.dialog->SetControlsEnabled (false);
    f.Event (DeviceEvent::pastePresetDone);
    EXPECT_FALSE (f.ControlsOn());
}

TEST (KorChangeUnit, ClosedDuringAnAuditionItWaitsAgainOnlyForWhatIsStillUnderWay)
{
    UnitFixture f;
    ASSERT_TRUE (f.service->IsRunning());
    // Closed and opened again while the paste is still queued: the controls
    // stay off until the paste's end, which the dialog hears again.
    f.Notice (KorChangeDetailsComponent::noticeAudition);
    ASSERT_TRUE (f.device->opPastePreset.active);
    f.dialog->Close();
    f.dialog->Show (nullptr, 4, 0);
    EXPECT_FALSE (f.ControlsOn());
    f.Event (DeviceEvent::pastePresetDone);
    EXPECT_TRUE (f.ControlsOn());
    f.device->opPastePreset.Finish (OPERATION_DONE);

    // Closed while the paste runs, which ends unheard: open again, the controls are back.
    f.Notice (KorChangeDetailsComponent::noticeAudition);
    ASSERT_FALSE (f.ControlsOn());
    f.dialog->Close();
    f.device->opPastePreset.Finish (OPERATION_DONE);
    f.Event (DeviceEvent::pastePresetDone);
    f.dialog->Show (nullptr, 4, 0);
    EXPECT_TRUE (f.ControlsOn());

    // The same for a cab's import, still under way or ended.
    f.dialog->SwitchTab (f.dialog->Widget ("labelTabOverlayCab"));
    f.Notice (KorChangeDetailsComponent::noticeAudition);
    ASSERT_TRUE (f.device->opImportUserCab.active);
    f.dialog->Close();
    f.dialog->Show (nullptr, 4, 0);
    EXPECT_FALSE (f.ControlsOn());
    f.Event (DeviceEvent::importUserCabDone);
    EXPECT_TRUE (f.ControlsOn());
    f.device->opImportUserCab.Finish (OPERATION_DONE);
    f.Notice (KorChangeDetailsComponent::noticeAudition);
    ASSERT_FALSE (f.ControlsOn());
    f.dialog->Close();
    f.device->opImportUserCab.Finish (OPERATION_DONE);
    f.Event (DeviceEvent::importUserCabDone);
    f.dialog->Show (nullptr, 4, 0);
    EXPECT_TRUE (f.ControlsOn());
}

TEST (KorChangeUnit, CabAuditionGoesToTheChosenScratchpad)
{
    UnitFixture f;
    ASSERT_TRUE (f.service->IsRunning());
    f.dialog->SwitchTab (f.dialog->Widget ("labelTabOverlayCab"));
    f.dialog->Details()->m_auditionTarget = 2;   // "Scratchpad 3"
    f.Notice (KorChangeDetailsComponent::noticeAudition);
    EXPECT_TRUE (f.device->opImportUserCab.active);
    EXPECT_TRUE (f.dialog->m_waitingForCabImport);
    EXPECT_FALSE (f.ControlsOn());
    f.Event (DeviceEvent::importUserCabDone);
    EXPECT_TRUE (f.ControlsOn());

    // Nothing queued (the import is still under way): the controls come back at once.
    f.Notice (KorChangeDetailsComponent::noticeAudition);
    EXPECT_FALSE (f.dialog->m_waitingForCabImport);
    EXPECT_TRUE (f.ControlsOn());
}

TEST (KorChangeUnit, StoresGoWhereThePickerPoints)
{
    UnitFixture f;
    ASSERT_TRUE (f.service->IsRunning());
    f.Notice (KorChangeDetailsComponent::noticeSaveToDevice);
    EXPECT_FALSE (f.device->opPastePreset.active);   // the picker is asked first
    ASSERT_TRUE (f.dialog->GetPicker()->isVisible());
    auto& window = *f.dialog->GetPicker();
    window.handleAsyncUpdate();
    ASSERT_NE (window.m_list, nullptr);
    ASSERT_GE (window.m_list->GetCellCount(), 512);   // every slot of the unit, and the list's own
    const auto picker = tk7test::SaveScreenshot (*f.dialog, "exchange-store-picker");
    EXPECT_TRUE (tk7test::HasInk (picker, tk7test::AreaIn (*f.dialog, window)));
    // Named slots show: the rows inside the list carry the unit's names and their text is drawn.
    const auto list = tk7test::AreaIn (*f.dialog, *window.m_list);
    int shownRows = 0;
    for (int i = 0; i < window.m_list->GetCellCount(); ++i)
    {
        const auto* cell = window.m_list->GetCell (i);
        const auto row = tk7test::AreaIn (*f.dialog, *cell);
        if (! cell->isVisible() || ! list.contains (row))
            continue;
        EXPECT_EQ (cell->m_item.name, juce::String (tk7sim::DemoPresetName (i))) << "row " << i;
        const auto name = cell->m_nameRect + row.getPosition();
        EXPECT_TRUE (tk7test::HasInk (picker, name, 32, 20)) << "row " << i << " " << name.toString();
        ++shownRows;
    }
    EXPECT_GE (shownRows, 8);
    f.Pick (130);
    ASSERT_TRUE (f.device->opPastePreset.active);
    EXPECT_EQ (f.device->opPastePreset.destinationBank, 1);
    EXPECT_EQ (f.device->opPastePreset.destinationSlot, 2);
    EXPECT_TRUE (f.device->opChangePreset.active);
    EXPECT_TRUE (f.dialog->m_waitingForPresetPaste);

    // A store while a paste is queued is refused with a warning and does not move the unit.
    f.device->opChangePreset.active = false;
    f.Notice (KorChangeDetailsComponent::noticeSaveToDevice);
    f.Pick (131);
    EXPECT_FALSE (f.device->opChangePreset.active);
    ASSERT_EQ (f.dialogs.alerts.size(), 1u);
    EXPECT_EQ (f.dialogs.alerts[0].title, juce::String ("Kor-Change"));

    // A cab picked in a bank that cannot be written is not stored.
    f.dialog->SwitchTab (f.dialog->Widget ("labelTabOverlayCab"));
    f.Notice (KorChangeDetailsComponent::noticeSaveToDevice);
    f.Pick ((7 << 10) | 3);
    EXPECT_FALSE (f.device->opImportUserCab.active);
    f.Pick ((2 << 10) | 3);
    EXPECT_TRUE (f.device->opImportUserCab.active);
}

TEST (KorChangeUnit, TheCabSlotPickerDrawsNoBadgeItsSkinGivesNoSizeFor)
{
    // The user bank: Finepoint cabs in the even slots, standard ones in the odd.
    UnitFixture f;
    constexpr uint16_t kUserList = 0xFFF3;
    for (int slot = 0; slot < 16; ++slot)
    {
        f.effects.AddParamValueName (62, kUserList, juce::String::formatted ("Cab %d", slot + 1));
        f.effects.AddCabinetParamValue (kUserList, slot % 2 == 0 ? 1 : 0);
    }
    f.dialog->SwitchTab (f.dialog->Widget ("labelTabOverlayCab"));
    f.Notice (KorChangeDetailsComponent::noticeSaveToDevice);
    auto& window = *f.dialog->GetPicker();
    ASSERT_TRUE (window.isVisible());
    window.handleAsyncUpdate();
    ASSERT_NE (window.m_list, nullptr);
    ASSERT_GE (window.m_list->GetCellCount(), 16);
    const auto picture = tk7test::SaveScreenshot (*f.dialog, "exchange-cab-slot-picker");

    // The badges are the only coloured ink of a row: the palette's grounds and texts are grey,
    // and the first row, the chosen one, carries the accent bar, so it is left out.
    const auto colouredPixels = [] (const juce::Image& image, juce::Rectangle<int> area) {
        int count = 0;
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        for (int y = juce::jmax (0, area.getY()); y < juce::jmin (image.getHeight(), area.getBottom()); ++y)
            for (int x = juce::jmax (0, area.getX()); x < juce::jmin (image.getWidth(), area.getRight()); ++x)
            {
                const auto c = data.getPixelColour (x, y);
                const int high = juce::jmax (c.getRed(), c.getGreen(), c.getBlue());
                const int low = juce::jmin (c.getRed(), c.getGreen(), c.getBlue());
                count += high - low > 30 ? 1 : 0;
            }
        return count;
    };

    // What the rows show: the number whole and no mark of the cab's type, in or beside the row.
    for (int i = 1; i < 16; ++i)
    {
        const auto* cell = window.m_list->GetCell (i);
        ASSERT_TRUE (cell->isVisible()) << i;
        EXPECT_EQ (cell->m_item.name, juce::String::formatted ("Cab %d", i + 1));
        const auto row = tk7test::AreaIn (*f.dialog, *cell);
        EXPECT_EQ (colouredPixels (picture, row.withLeft (row.getX() - 12)), 0) << "a badge drawn on row " << i;
        EXPECT_GE (cell->m_numberRect.getX(), 0) << i;
        EXPECT_TRUE (tk7test::HasInk (picture, cell->m_numberRect + row.getPosition())) << "number of row " << i;
    }

    // The editor's picker section gives the badges their size: the same slots show their
    // type's mark inside each of their rows.
    PickerWindow editorPicker (1280, 932, "PickerWindow", &f.skin.skin, &f.config, &f.depot);
    juce::Array<SLC_ITEM*> same;
    for (auto* item : window.m_items)
        same.add (item);
    editorPicker.ShowItems (nullptr, same, {}, same[0]->id, false, {});
    editorPicker.handleAsyncUpdate();
    const auto badged = tk7test::SaveScreenshot (editorPicker, "exchange-cab-slots-in-the-editor-picker");
    for (int i = 1; i < 16; ++i)
    {
        const auto* cell = editorPicker.m_list->GetCell (i);
        const auto row = tk7test::AreaIn (editorPicker, *cell);
        EXPECT_GT (colouredPixels (badged, row), 0) << "no badge on row " << i;
        EXPECT_TRUE (row.contains (cell->m_badgeRect + row.getPosition())) << i;
    }
}

TEST (KorChangeUnit, WindowKeepsTheDialogsSizeAndSavesItsPlace)
{
    UnitFixture f;
    ASSERT_TRUE (f.service->IsRunning());
    auto* dialog = f.dialog.release();
    KorChangeWindow window (std::unique_ptr<KorChange> (dialog), &f.config);
    EXPECT_EQ (window.getName(), juce::String ("Kor-Change"));
    EXPECT_EQ (window.getContentComponent(), dialog);
    EXPECT_EQ (dialog->getWidth(), 1024);
    EXPECT_EQ (dialog->getHeight(), 646);
    EXPECT_FALSE (dialog->Widget ("closeSmallX")->isVisible());
    EXPECT_FALSE (window.isOnDesktop()); // a hidden native window would keep its refresh timer running
    window.Open();
    EXPECT_TRUE (window.isOnDesktop());
    EXPECT_TRUE (window.isVisible());
    const auto picture = tk7test::SaveScreenshot (window, "exchange-window");
    EXPECT_TRUE (tk7test::HasInk (picture, tk7test::AreaIn (window, *dialog->Widget ("labelTabPresets"))));
    dialog->m_waitingForPresetPaste = true;
    window.closeButtonPressed();
    EXPECT_FALSE (window.isVisible());
    EXPECT_FALSE (window.isOnDesktop());
    EXPECT_FALSE (dialog->isVisible());
    EXPECT_FALSE (dialog->m_waitingForPresetPaste);
    EXPECT_TRUE (f.config.m_exchangeWindowState.isNotEmpty());
}

TEST (KorChangeUnit, WindowOpensOverTheEditorUnlessItHasASavedPlace)
{
    // The editor's window away from the screen's corner.
    juce::Component editor;
    editor.setBounds (500, 300, 1200, 800);
    editor.addToDesktop (0);
    editor.setVisible (true);
    for (const bool saved : { false, true })
    {
        SCOPED_TRACE (saved);
        UnitFixture f;
        ASSERT_TRUE (f.service->IsRunning());
        if (saved)
            f.config.m_exchangeWindowState = "40 50 1030 680";
        KorChangeWindow window (std::unique_ptr<KorChange> (f.dialog.release()), &f.config);
        window.Open (&editor);
        const auto place = window.getScreenBounds();
        if (saved)
            EXPECT_EQ (place.getPosition(), juce::Point<int> (40, 50));
        else
            EXPECT_LE (place.getCentre().getDistanceFrom (editor.getScreenBounds().getCentre()), 2) << place.toString();
        // Closed and opened again, it stays where it was.
        window.setTopLeftPosition (place.getPosition() + juce::Point<int> (7, 9));
        window.closeButtonPressed();
        window.Open (&editor);
        EXPECT_EQ (window.getScreenPosition(), place.getPosition() + juce::Point<int> (7, 9));
        window.closeButtonPressed();
        // That move had no button held (a window manager's): the place kept is the one it opened at.
        EXPECT_TRUE (f.config.m_exchangeWindowState.startsWith (place.toString())) << f.config.m_exchangeWindowState;
    }
}

TEST (KorChangeUnit, AStoredPlaceOffTheScreensIsNotUsed)
{
    juce::Component editor;
    editor.setBounds (500, 300, 1200, 800);
    editor.addToDesktop (0);
    editor.setVisible (true);
    UnitFixture f;
    ASSERT_TRUE (f.service->IsRunning());
    f.config.m_exchangeWindowState = "-5000 -5000 1030 680";
    KorChangeWindow window (std::unique_ptr<KorChange> (f.dialog.release()), &f.config);
    window.Open (&editor);
    EXPECT_LE (window.getScreenBounds().getCentre().getDistanceFrom (editor.getScreenBounds().getCentre()), 2);
    window.closeButtonPressed();
    EXPECT_TRUE (f.config.m_exchangeWindowState.startsWith (window.getBounds().toString())) << f.config.m_exchangeWindowState;
}

TEST (KorChangeUnit, AnEditedPresetIsAuditionedOverOnlyWhenThePlayerSaysSo)
{
    UnitFixture f;
    ASSERT_TRUE (f.service->IsRunning());
    f.config.m_promptEdited = true;
    {
        const juce::ScopedLock lock (f.device->statusLock);
        f.device->statusValid = true;
        f.device->status.presetEdited = 1;
    }
    f.dialogs.answers = { false };
    f.Notice (KorChangeDetailsComponent::noticeAudition);
    ASSERT_EQ (f.dialogs.questions.size(), 1u);
    EXPECT_FALSE (f.device->opPastePreset.active);
    EXPECT_TRUE (f.ControlsOn());
    f.dialogs.answers = { true };
    f.Notice (KorChangeDetailsComponent::noticeAudition);
    EXPECT_TRUE (f.device->opPastePreset.active);
    f.config.m_promptEdited = false;   // with the prompt off nothing is asked
    f.Event (DeviceEvent::pastePresetDone);
    f.device->opPastePreset.active = false;
    f.Notice (KorChangeDetailsComponent::noticeAudition);
    EXPECT_EQ (f.dialogs.questions.size(), 2u);
    EXPECT_TRUE (f.device->opPastePreset.active);
}
