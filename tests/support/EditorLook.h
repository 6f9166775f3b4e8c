#pragma once
// The editor's look-and-feel built from the shipped skin and installed as the
// default, as the application does at start-up, so pictures of panels show
// what a user sees. Removed again when the object goes.
#include "skin/OrnLookAndFeel.h"
#include "skin/SkinManager.h"
#include "widgets/TitlebarButtonFactory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace tk7test
{
struct EditorLook
{
    /** The skin must be loaded already and outlive this object. */
    explicit EditorLook (SkinManager& skin)
    {
        InstallTitlebarButtonFactory();
        lnf = std::make_unique<OrnLookAndFeel> (skin);
        juce::LookAndFeel::setDefaultLookAndFeel (lnf.get());
    }
    ~EditorLook() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    std::unique_ptr<OrnLookAndFeel> lnf;
};
} // namespace tk7test
