// Every basic widget built from the gallery's skin elements (the real skin's
// palette and typefaces) and drawn in its states at design size.
#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include "support/WidgetGallery.h"

#include <gtest/gtest.h>

#include <set>

using namespace tk7test;

namespace
{
/** Keeps what the gallery builds alive until it has been drawn. */
struct Gallery
{
    // Takes ownership and hands back the pointer in its own type, so that a caller can still put
    // the widget into a state before the page is drawn by Save. Components and captions grow
    // together, so an index into one fits the other.
    template <typename T>
    T* Add (std::unique_ptr<T> c, const juce::String& caption)
    {
        auto* raw = c.get();
        if (raw != nullptr)
        {
            raw->setTopLeftPosition (0, 0);
            raw->setVisible (true);
        }
        owned.emplace_back (std::move (c));
        components.add (raw);
        captions.add (caption);
        return raw;
    }

    // Draws one page and then empties the two page lists, so the next Add starts a new page. The
    // widgets themselves stay in owned, and pointers returned by Add remain valid after this call.
    juce::Image Save (const juce::String& name, int columns)
    {
        // Nothing a widget holds sticks out of it.
        for (auto* c : components)
            for (auto* child : c->getChildren())
                if (child->isVisible())
                {
                    // A child's bounds are in its parent's coordinates, hence the comparison with
                    // the local bounds. Direct children are checked, not deeper ones.
                    EXPECT_TRUE (c->getLocalBounds().contains (child->getBounds()))
                        << name << ": " << captions[components.indexOf (c)] << " child " << child->getBounds().toString();
                }

        auto image = SaveGallery (components, captions, name, columns);
        components.clear();
        captions.clear();
        return image;
    }

    // Not cleared between pages: widgets live as long as the gallery, which the edits cancelled at
    // the end of the test depend on.
    std::vector<std::unique_ptr<juce::Component>> owned;
    juce::Array<juce::Component*> components;
    juce::StringArray captions;
};

// Collects the values of the entities declared in the skin's DOCTYPE, which ends at the first
// "]>". Each line yields the text between its first pair of quotes, read as hex: <!ENTITY
// ornYellow "FFFFBC00"> gives 0xFFFFBC00. Entities therefore have to be declared one to a line.
std::set<juce::uint32> PaletteColours (const juce::String& skinText)
{
    std::set<juce::uint32> colours;
    const auto doctype = skinText.upToFirstOccurrenceOf ("]>", false, false);
    for (auto line : juce::StringArray::fromLines (doctype))
        if (line.trim().startsWith ("<!ENTITY"))
            colours.insert ((juce::uint32) line.fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\"", false, false).getHexValue64());
    return colours;
}
} // namespace

TEST (WidgetGallery, FacesUseOnlyPaletteColours)
{
    juce::String skinText = sourceDir().getChildFile ("resources/app/__components.xml").loadFileAsString();
    const auto palette = PaletteColours (skinText);
    // Stops early when the skin text was not found or not understood; otherwise each colour of
    // each face would be reported.
    ASSERT_GT (palette.size(), 10u);

    const auto faces = sourceDir().getChildFile ("resources/app/widgets").findChildFiles (juce::File::findFiles, false, "*.svg");
    // With no faces found the loop below would check nothing and still pass.
    ASSERT_GE (faces.size(), 9);
    EditorSkin editor;
    ASSERT_EQ (editor.loadError, "");
    for (auto& face : faces)
    {
        const auto text = face.loadFileAsString();
        // Takes the six characters after each '#' as an opaque colour: #FFBC00 becomes 0xFFFFBC00
        // and has to be in the palette with that alpha. Faces must therefore write colours with
        // six digits and use '#' for nothing else.
        for (int at = text.indexOfChar ('#'); at >= 0; at = text.indexOfChar (at + 1, '#'))
        {
            const auto hex = text.substring (at + 1, at + 7);
            EXPECT_TRUE (palette.count (0xFF000000u | (juce::uint32) hex.getHexValue32()) == 1) << face.getFileName() << ": #" << hex;
        }
        // The text came from the source folder, whereas the skin loads from its archive; this
        // catches a face that was added to one but not to the other.
        EXPECT_NE (editor.skin.GetDrawable ("widgets/" + face.getFileName(), false), nullptr) << face.getFileName() << " is in the archive";
    }
}

TEST (WidgetGallery, EveryKindInItsStates)
{
    EditorSkin editor;
    ASSERT_EQ (editor.loadError, "");
    auto doc = editor.Gallery();
    ASSERT_NE (doc, nullptr);
    auto& skin = editor.skin;
    // A missing element is reported, and an empty one stands in so that the remaining kinds are
    // still drawn. ASSERT_NE can't be used here because it returns without a value. The explicit
    // return type keeps this a reference into doc, whose address the readers take.
    auto element = [&] (const char* name) -> const juce::XmlElement&
    {
        auto* e = Child (*doc, name);
        EXPECT_NE (e, nullptr) << name;
        static juce::XmlElement none ("Widget");
        return e != nullptr ? *e : none;
    };
    // Declared after the skin and the document, so the widgets are destroyed before either of
    // them.
    Gallery g;

    // Labels: plain, the three state colours, group lines, the empty-text placeholder, disabled.
    auto label = [&] (const char* name)
    {
        WIDGET_PROPERTIES p;
        ORNLabelComponent::ReadProperties (&skin, &element (name), &p);
        return ORNLabelComponent::Create (p);
    };
    g.Add (label ("label"), "label");
    g.Add (label ("tab"), "tab normal");
    auto* over = g.Add (label ("tab"), "tab over");
    // Writing the flag directly changes no colours by itself, so they are refreshed by hand, as
    // for the selected tab below.
    over->m_over = true;
    over->UpdateStateColours();
    auto* selected = g.Add (label ("tab"), "tab selected");
    selected->m_selected = true;
    selected->UpdateStateColours();
    g.Add (label ("group"), "group lines");
    g.Add (label ("empty"), "placeholder");
    g.Add (label ("label"), "disabled")->setEnabled (false);

    // Readouts: value with unit, hover, disabled, placeholder, editing.
    auto readout = [&] (const juce::String& text)
    {
        READOUT_PROPERTIES p;
        KorFxReadout::ReadProperties (&skin, &element ("readout"), &p);
        auto r = KorFxReadout::Create (p);
        // The inline editor's look comes from the same element and has to be applied before
        // ShowEditor is called on the readout.
        r->ApplyEditorSkin (&element ("readout"));
        r->SetUnits (1);
        r->SetValueText (text);
        return r;
    };
    g.Add (readout ("-3.5"), "readout");
    g.Add (readout ("12.0"), "readout over")->m_mouseOver = true;
    auto* disabledReadout = g.Add (readout ("0.0"), "readout disabled");
    disabledReadout->m_disabledText = "--";
    disabledReadout->setEnabled (false);
    g.Add (readout ({}), "readout placeholder");
    auto* editing = g.Add (readout ("7.5"), "readout editing");
    // The editor stays open through Save so that it appears in the picture; it is cancelled at the
    // end of the test.
    editing->ShowEditor();
    g.Save ("widgets-basic-labels", 6);

    // Painted buttons: normal, over, down, on, disabled; image buttons in their states.
    auto button = [&]
    {
        PAINTED_BUTTON_PROPERTIES p;
        ORNPaintedButton::ReadProperties (&skin, &element ("button"), &p);
        return ORNPaintedButton::Create (p);
    };
    g.Add (button(), "normal");
    // Sets the look directly, so no mouse has to be over the button.
    g.Add (button(), "over")->setState (juce::Button::buttonOver);
    g.Add (button(), "down")->setState (juce::Button::buttonDown);
    g.Add (button(), "on")->ShowValue (1, 0, {});
    g.Add (button(), "disabled")->setEnabled (false);
    auto image = [&]
    {
        DRAWABLE_BUTTON_PROPERTIES p;
        ORNDrawableButton::ReadProperties (&skin, &element ("imageButton"), &p);
        return ORNDrawableButton::Create (p);
    };
    g.Add (image(), "image normal");
    g.Add (image(), "image over")->setState (juce::Button::buttonOver);
    g.Add (image(), "image down")->setState (juce::Button::buttonDown);
    g.Add (image(), "image on")->setToggleState (true, juce::dontSendNotification);
    g.Add (image(), "image disabled")->setEnabled (false);
    const auto buttons = g.Save ("widgets-basic-buttons", 6);
    EXPECT_GT (buttons.getWidth(), 0);

    // Knobs: at the minimum, centre and maximum, with the button on, editing, disabled by the marker.
    auto knob = [&] (int position, const juce::String& text)
    {
        // The position and the text are passed separately, so the text has to be chosen to suit
        // the position, as 64 and "5.0" are for the centre of 0 to 127.
        auto k = BuildKnob (skin, element ("knob"), "Amp Gain");
        k->ShowValue (0, (uint16_t) position, text);
        return k;
    };
    g.Add (knob (0, "0.0"), "minimum");
    g.Add (knob (64, "5.0"), "centre");
    g.Add (knob (127, "10.0"), "maximum");
    auto* withButton = g.Add (knob (90, "7.1"), "button on");
    withButton->SetRawValue2 (1);
    auto* editingKnob = g.Add (knob (30, "2.4"), "editing");
    editingKnob->m_readout->ShowEditor();
    auto* marked = g.Add (knob (64, "5.0"), "marker: disabled");
    // Both marker fields must be set before the text arrives, since it is the text that disables
    // the knob: "(n/a)" begins with the marker '('.
    marked->m_disableOnMarker = true;
    marked->m_markerChar = '(';
    marked->SetValueText ("(n/a)");
    EXPECT_FALSE (marked->isEnabled());
    g.Save ("widgets-basic-knobs", 6);

    // Drop-downs, sliders, slider bars.
    auto dropdown = [&]
    {
        auto d = BuildDropDown (skin, element ("dropdown"), "Amp Type");
        d->SetItemTexts ({ "Clean Twin", "Brit 800", "Recto Modern" }, 1);
        return d;
    };
    g.Add (dropdown(), "drop-down");
    auto* disabledDrop = g.Add (dropdown(), "drop-down disabled");
    disabledDrop->m_disabledText = "n/a";
    disabledDrop->setEnabled (false);
    auto* numeric = g.Add (dropdown(), "numeric");
    // The mode is set before the id, and 42 lies well beyond the three texts in the list.
    numeric->m_numericMode = 1;
    numeric->SetSelectedId (42, false);
    auto slider = [&] (float p)
    {
        auto s = BuildSlider (skin, element ("slider"), "Level");
        s->ReceiveValue (p, {});
        return s;
    };
    g.Add (slider (0.2f), "slider low");
    g.Add (slider (0.8f), "slider high");
    g.Add (slider (0.5f), "slider disabled")->setEnabled (false);
    g.Save ("widgets-basic-dropdowns-sliders", 6);

    auto bar = [&] (float v, const juce::String& text)
    {
        EXPERT_SLIDER_PROPERTIES p;
        ORNSliderBar::ReadProperties (&skin, &element ("sliderExpert"), p);
        auto b = ORNSliderBar::Create (p);
        // The range comes before the value, because a JUCE slider fits a value into the range it
        // has at that moment. With 0 to 1 the value is a plain fraction: 0.3 fills three tenths.
        b->m_slider->setRange (0.0, 1.0);
        b->ReceiveValue (v, text);
        return b;
    };
    g.Add (bar (0.3f, "300 ms"), "slider bar");
    auto* modBar = g.Add (bar (0.7f, "700 ms"), "modifier on");
    // A modifier that is present and one that is switched on are separate flags; the next bar sets
    // just the first to show the difference.
    modBar->m_hasModifier = modBar->m_modifierEnabled = true;
    auto* modOff = g.Add (bar (0.5f, "500 ms"), "modifier off");
    modOff->m_hasModifier = true;
    auto* centreBar = g.Add (bar (0.25f, "-6.0 dB"), "from the centre");
    // The style is changed after creation, so ApplyStyle has to pass it on. At 0.25 the fill
    // should run from the middle leftwards to a quarter of the width.
    centreBar->m_style.fillMode = 2;
    centreBar->ApplyStyle();
    g.Add (bar (0.5f, "500 ms"), "disabled")->setEnabled (false);
    g.Save ("widgets-basic-sliderbars", 2);

    // Check boxes, shapes, field and line.
    auto check = [&] (const char* name, bool on)
    {
        CHECKBOX_PROPERTIES p;
        ORNCheckBox::ReadProperties (&skin, &element (name), &p);
        auto c = ORNCheckBox::Create (p);
        c->setToggleState (on, juce::dontSendNotification);
        return c;
    };
    g.Add (check ("checkbox", false), "off");
    g.Add (check ("checkbox", true), "on");
    g.Add (check ("checkbox", true), "on, disabled")->setEnabled (false);
    g.Add (check ("checkboxRound", true), "look-and-feel box");
    // One set of properties serves both fields, so the two pictures differ by the enabled state
    // alone.
    CONTROL_FIELD_PROPERTIES field;
    ORNControlField::ReadProperties (&skin, &element ("field"), &field);
    g.Add (std::make_unique<ORNControlField> (field), "control field");
    g.Add (std::make_unique<ORNControlField> (field), "field disabled")->setEnabled (false);
    LINE_PROPERTIES line;
    ORNLine::ReadProperties (&skin, &element ("line"), &line);
    g.Add (ORNLine::Create (line), "dashed line");
    g.Save ("widgets-basic-checks-shapes", 4);

    // Both editors had to stay open until their pages were saved. They are closed here while the
    // widgets, the skin and the document still exist.
    editingKnob->CancelEdit();
    editing->CancelEdit();
}
