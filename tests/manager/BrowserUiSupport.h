/*
 * Builds a hidden scan dialog and a visible browser pane on one off-screen stage, sharing one
 * skin, text catalogue and settings object. Tests fill the pane's entry lists through the fixture,
 * have the pane rebuild its list, then read back the shown rows or the stored names. Selection and
 * list notifications go straight to the list control, while a real scan needs the message loop to
 * run until the dialog settles.
 */
#pragma once
// The browser's windows under test: the editor's skin and texts, a settings
// store, the scan dialog and the pane built from them, and entries put
// straight into the pane's lists.
#include "BrowserTestSupport.h"
#include "device/OstraGlobalConfiguration.h"
#include "manager/BrowserChooserDlg.h"
#include "manager/Z7BrowserList.h"
#include "skin/LocalizedText.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "support/MessageLoop.h"
#include "support/RecordingDialogs.h"
#include "widgets/OrnScrollableListCtrl.h"

#include <gtest/gtest.h>

namespace browsertest
{
constexpr int kPaneWidth = 320, kPaneHeight = 760;

struct BrowserUi
{
    BrowserUi()
    {
        auto zip = ResourceArchive::OpenEditorArchive();
        // An empty string means the skin loaded. A constructor cannot use gtest's ASSERT macros,
        // so a failure is recorded and the setup goes on.
        EXPECT_EQ (ResourceArchive::LoadSkin (&skin, *zip), "");
        texts.SetLanguageFolder (languageFolder.dir);
        texts.SetLanguage (1);
        texts.SetTables (kMessageKeyTable, kMessageTextTable);
        dialog = std::make_unique<BrowserChooserDlg> (&texts, &settings, &skin);
        stage.setSize (1280, 932);
        stage.addChildComponent (*dialog);
        pane = std::make_unique<Z7BrowserList> (&texts, &settings);
        pane->InitializeSkinComponents (&skin);
        pane->setBounds (0, 0, kPaneWidth, kPaneHeight);
        pane->m_scanDialog = dialog.get();
        pane->m_modelId = kUnitModel;
        pane->m_device.modelId = kUnitModel;
        // Tests set the fixture's modifiers field instead of holding real keys; the lambda
        // captures this, so the fixture must stay where it was built.
        pane->m_modifiers = [this] { return modifiers; };
        stage.addAndMakeVisible (*pane);
    }

    ~BrowserUi()
    {
        // The pane goes first because it holds a raw pointer to the dialog.
        pane.reset();
        dialog.reset();
    }

    /** Adds an entry to a mode's list as the scan would have made it. */
    BROWSER_DATA& Add (int mode, const juce::String& name, int kind = BrowserKindPreset, const juce::String& path = {},
                       const juce::MemoryBlock& data = {})
    {
        auto* e = pane->GetEntries (mode).add (new BROWSER_DATA());
        e->name = name;
        e->kind = kind;
        e->path = path;
        if (data.getSize() > 0)
            e->data = data;
        // Ids run on across modes: the first entry gets 1000, the next 1001.
        e->sequenceId = nextId++;
        return *e;
    }

    /** The shown rows as "number|name". */
    juce::StringArray Rows() const
    {
        juce::StringArray out;
        auto* list = pane->GetList();
        // Cells without text are skipped, so a position in the result need not be the cell's
        // index.
        for (int i = 0; i < list->GetCellCount(); ++i)
            if (list->GetCell (i)->HasText())
                out.add (list->GetCell (i)->m_item.numberText + "|" + list->GetCell (i)->m_item.name);
        return out;
    }

    juce::StringArray Names (int mode) const
    {
        juce::StringArray out;
        for (auto* e : pane->GetEntries (mode))
            out.add (e->name);
        return out;
    }

    void Select (std::initializer_list<int> rows)
    {
        auto* list = pane->GetList();
        list->SetItemSelected (-1, false, false, false);
        for (int r : rows)
            list->SetItemSelected (r, true, false, false);
    }

    /** Delivers a reason of the pane's list as a user action would. */
    void ListReason (int reason)
    {
        auto* list = pane->GetList();
        list->SendReason (reason);
        // Delivers the notification before returning, so the caller can check its effect at once.
        list->dispatchPendingMessages();
    }

    bool WaitForScan()
    {
        // Scanning may end while the dialog's timer still runs, so both must have stopped.
        return tk7test::RunMessageLoopUntil ([this] { return ! dialog->IsScanning() && ! dialog->isTimerRunning(); });
    }

    tk7test::RecordingDialogs dialogs;
    tk7test::TempFolder languageFolder;
    SkinManager skin;
    LocalizedText texts;
    TK7GlobalConfiguration settings;
    juce::Component stage;
    std::unique_ptr<BrowserChooserDlg> dialog;
    std::unique_ptr<Z7BrowserList> pane;
    juce::ModifierKeys modifiers;
    int nextId = 1000;
};
} // namespace browsertest
