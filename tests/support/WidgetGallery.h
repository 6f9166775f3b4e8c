/*
 * Turns elements of a small built-in skin document into live widgets without an effect page around
 * them. An EditorSkin is made first and loads the real skin; its Gallery then parses the document,
 * Child picks an element by its name attribute, and a Build function reads that element into a new
 * widget. The builders take fonts and images from the same loaded SkinManager. The parsed tree and
 * each built widget belong to the caller, and the element pointers from Child last only as long as
 * the tree.
 */
#pragma once
// A skin document of one of every basic widget, written with the real skin's
// palette entities and typefaces, and the builders that make a page of them.
// The gallery test renders them; the widget benchmark builds a page from them.
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "widgets/ORNCheckBox.h"
#include "widgets/ORNControlField.h"
#include "widgets/ORNLine.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/ORNPaintedDropDown.h"
#include "widgets/ORNRotaryKnob.h"
#include "widgets/ORNSliderBar.h"
#include "widgets/ORNSliderComponent.h"

namespace tk7test
{
// Not parsable by itself with its colours: entities such as &accent; are declared in the DOCTYPE
// that Gallery puts in front. The name attributes are the keys for Child, so renaming one breaks
// its lookup. Bounds of nested widgets count from their parent's corner: in the knob, 72 by 100,
// the images cover y 4 to 52, the readout 56 to 74 and the caption 78 to 98, so nothing overlaps.
inline const char* kWidgetGalleryBody = R"(
<SKIN name="Widget gallery">
  <Widget name="label" bounds="0,0,120,18" text="Amp Gain" font="_fdn_demi.stf" fontSize="13" fontColor="&text;"
          textJustify="centredLeft"/>
  <Widget name="tab" bounds="0,0,90,22" text="Page 2" font="_fdn_regular.stf" fontSize="12" textJustify="centred"
          normalTextColor="&textDim;" normalBgColor="&field;" selectedTextColor="&black;" selectedBgColor="&accent;"
          mouseOverTextColor="&textBright;" mouseOverBgColor="&raised;"/>
  <Widget name="group" bounds="0,0,160,16" text="EQUALISER" font="_fdn_regular.stf" fontSize="11" fontColor="&textDim;"
          textJustify="centred" groupLinesColor="&frame;" groupLinesWidth="1" groupLinesStyle="down"/>
  <Widget name="empty" bounds="0,0,130,18" emptyText="No cab loaded" emptyTextAlpha="0.6" font="_fdn_regular.stf"
          fontSize="12" fontColor="&text;" textJustify="centredLeft"/>
  <Widget name="readout" bounds="0,0,80,20" backgroundColor="&field;" font="_fdn_regular.stf" fontSize="12"
          fontColor="&text;" textJustify="centred" strokeWidth="1" strokeColor="&frame;" strokeColorFocus="&accent;"
          editBackgroundColor="&paper;" editTextColor="&black;" placeholderText="Search" placeholderColor="&textDim;"/>
  <Widget name="button" bounds="0,0,90,26" labelText="Bypass" radius="4" borderThickness="1" borderNormalColor="&frame;"
          borderOverColor="&textDim;" fillNormalColor1="&raised;" fillOverColor1="&frame;" fillDownColor1="&accent;"
          labelNormalColor="&text;" labelOverColor="&textBright;" labelDownColor="&black;" labelFont="_fdn_demi.stf"
          labelFontSize="12" toggleMode="1" useFocusRect="1" useAlpha="1" alphaEnabled="1" alphaDisabled="0.4"/>
  <Widget name="imageButton" bounds="0,0,20,20" imageNormal="widgets/button_up.svg" imageOver="widgets/button_over.svg"
          imageDown="widgets/button_down.svg" imageNormalOn="widgets/button_on.svg" imageOverOn="widgets/button_on.svg"
          imageDownOn="widgets/button_down.svg" style="ImageStretched" toolTip="Global mix"/>
  <Widget name="knob" bounds="0,0,72,100" knobBase="widgets/knob_base.svg" knobBaseRect="12,4,48,48"
          knobTop="widgets/knob_pointer.svg" knobTopRect="12,4,48,48" fieldRect="6,56,60,18" fieldColor="&field;"
          fieldFont="_fdn_regular.stf" fieldFontSize="11" fieldFontColor="&text;" fieldTextJustify="centred">
    <Widget name="label" bounds="0,78,72,20" font="_fdn_regular.stf" fontSize="11" fontColor="&textDim;"
            textJustify="centredTop" maxLineCount="2" minHorzScale="0.8"/>
    <Widget name="button" bounds="56,0,16,16" imageNormal="widgets/button_up.svg" imageDown="widgets/button_down.svg"
            imageNormalOn="widgets/button_on.svg" style="ImageStretched"/>
  </Widget>
  <Widget name="dropdown" bounds="0,0,120,42">
    <Widget name="field_control" bounds="0,18,120,22" fillColor="&field;" strokeColor="&frame;" stroke="1" radius="3"/>
    <Widget name="field_disabled" bounds="0,18,120,22" fillColor="&panel;" strokeColor="&frame;" stroke="1" radius="3"/>
    <Widget name="label" bounds="0,0,120,16" font="_fdn_regular.stf" fontSize="11" fontColor="&textDim;"
            textJustify="centredLeft"/>
    <Widget name="value" bounds="6,18,108,22" font="_fdn_regular.stf" fontSize="12" fontColor="&text;"
            textJustify="centredLeft"/>
  </Widget>
  <Widget name="slider" bounds="0,0,48,230" background="widgets/slider_track.svg" backgroundRect="20,10,8,180"
          imageFader="widgets/slider_thumb.svg" imageFaderDown="widgets/slider_thumb_down.svg" faderRect="8,180,32,20"
          faderTravelMin="0" faderTravelMax="180" indicatorRect="20,10,8,180" indicatorColor="&accent;"
          indicatorType="v_center_out" labelTextRect="0,206,48,22" labelFont="_fdn_regular.stf" labelFontSize="11"
          labelFontColor="&textDim;"/>
  <Widget name="sliderExpert" bounds="0,0,300,22">
    <Widget name="label" bounds="12,0,100,22" text="Delay Time" font="_fdn_regular.stf" fontSize="12" fontColor="&text;"
            textJustify="centredLeft"/>
    <Widget name="modifier" bounds="2,8,6,6" onFill="1" onColor="&accent;" onLineThickness="0" offFill="0"
            offColor="&accentDim;" offLineThickness="1.5"/>
    <Widget name="slider" bounds="116,1,180,20" boundsSlider="0,0,180,20" boundsTextBox="0,0,180,20"
            backgroundColour="&field;" trackColour="&accentDim;" borderColour="&frame;" textColour="&textBright;"
            textEditBackgroundColour="&paper;" textEditColour="&black;" textEditHighlightColour="&accent;"
            textEditHighlightedTextColour="&black;" textJustify="centred" font="_fdn_regular.stf" fontSize="12"/>
  </Widget>
  <Widget name="checkbox" bounds="0,0,0,20" text="Show tooltips" font="_fdn_regular.stf" fontSize="12" textColor="&text;"
          buttonColor="&field;" tickColor="&accent;" tickDisabledColor="&textDim;" squareTickBox="1"
          textJustify="centredLeft" focusedOutlineColor="&accent;"/>
  <Widget name="checkboxRound" bounds="0,0,0,20" text="Auto-select" font="_fdn_regular.stf" fontSize="12"
          textColor="&text;" textJustify="centredLeft"/>
  <Widget name="field" bounds="0,0,100,60" useAlpha="1">
    <Widget name="field_control" bounds="0" fillColor="&panel;" strokeColor="&frame;" stroke="1" radius="4"
            dividerColor="&frame;" boundsDivider1="8,20,84,1"/>
    <Widget name="label" bounds="0,2,100,16" text="DRIVE" font="_fdn_demi.stf" fontSize="11" fontColor="&text;"
            textJustify="centred"/>
    <Widget name="label2" bounds="0,28,100,24" text="Tube Screamer" font="_fdn_regular.stf" fontSize="12"
            fontColor="&accent;" textJustify="centred"/>
  </Widget>
  <Widget name="line" bounds="0,0,120,6" ptStartX="0" ptStartY="3" ptStopX="120" ptStopY="3" color="&frame;"
          lineThickness="1" dashLengths="4,3"/>
</SKIN>)";

/** The editor's skin and archive, loaded as at start-up. */
struct EditorSkin
{
    // When no archive opens, the skin stays unloaded and loadError keeps its starting text;
    // otherwise whatever LoadSkin returns replaces that text.
    EditorSkin()
    {
        archive = ResourceArchive::OpenEditorArchive();
        if (archive != nullptr)
            loadError = ResourceArchive::LoadSkin (&skin, *archive);
    }

    /** The gallery document with the real skin's DOCTYPE (its palette) in front. */
    std::unique_ptr<juce::XmlElement> Gallery() const
    {
        // Null is returned both here and when the skin text has no complete DOCTYPE, so a caller
        // has to check before using the tree.
        if (archive == nullptr)
            return nullptr;
        const auto skinText = ResourceArchive::ReadEntry (*archive, ResourceArchive::skinEntryName).toString();
        const int start = skinText.indexOf ("<!DOCTYPE");
        // The "]>" ends the DOCTYPE's block of declarations. The search begins at the DOCTYPE, so
        // the same two characters earlier in the text cannot match.
        const int end = skinText.indexOf (start, "]>");
        if (start < 0 || end < 0)
            return nullptr;
        // The + 2 keeps the "]>" itself: with the DOCTYPE at 40 and "]>" at 900, characters 40 up
        // to 902 are taken. Whatever precedes the DOCTYPE and the real skin's own elements are
        // left out. Each call parses a new tree.
        return ResourceArchive::ParseXmlText (skinText.substring (start, end + 2) + kWidgetGalleryBody);
    }

    // LoadSkin is handed a reference to this archive. Members are destroyed in reverse order, so
    // being declared ahead of the skin it outlives it.
    std::unique_ptr<juce::ZipFile> archive;
    SkinManager skin;
    juce::String loadError = "not loaded";
};

// Looks at direct children only and returns the first match, or null. "label" asked of the
// document's root gives the "Amp Gain" element, while asked of the knob element it gives the
// knob's caption.
inline const juce::XmlElement* Child (const juce::XmlElement& parent, const juce::String& name)
{
    for (auto* c : parent.getChildIterator())
        if (c->getStringAttribute ("name") == name)
            return c;
    return nullptr;
}

// The name is that of the attribute, not of the image: "knobBase" is looked up in the element and
// yields "widgets/knob_base.svg", which is what the skin is asked for. The returned pointer is
// taken over here, so the drawable is deleted with its holder.
inline std::unique_ptr<juce::Drawable> CopyDrawable (const SkinManager& skin, const juce::XmlElement& e, const char* name)
{
    return std::unique_ptr<juce::Drawable> (skin.GetDrawable (e.getStringAttribute (name), true));
}

/** A knob with its readout, caption and toggle button, as an effect page makes it. */
inline std::unique_ptr<ORNRotaryKnob> BuildKnob (const SkinManager& skin, const juce::XmlElement& e, const juce::String& name)
{
    // Base and pointer are separate drawables with rectangles of their own; in the document both
    // are 12,4,48,48, so the pointer lies exactly over the base.
    auto knob = std::make_unique<ORNRotaryKnob>();
    knob->setBounds (SkinAttributes::ReadBounds (e));
    knob->m_baseDrawable = CopyDrawable (skin, e, "knobBase");
    knob->m_baseRect = ParseRectangleFloat (e.getStringAttribute ("knobBaseRect"));
    knob->m_pointerDrawable = CopyDrawable (skin, e, "knobTop");
    knob->m_pointerRect = ParseRectangleFloat (e.getStringAttribute ("knobTopRect"));
    KNOB_FIELD_PROPERTIES field;
    // The readout's settings are attributes of the knob element itself (fieldRect, fieldFont and
    // so on), unlike the caption and the button, which have nested elements.
    KNOB_FIELD_PROPERTIES::Read (skin, e, field);
    knob->CreateReadout (field);

    // The caption and the button are optional: a knob element without one of these children is
    // built without that part.
    if (auto* labelElement = Child (e, "label"))
    {
        WIDGET_PROPERTIES label;
        ORNLabelComponent::ReadProperties (&skin, labelElement, &label);
        knob->m_label = ORNLabelComponent::Create (label);
        // A child component receives the mouse events over its area in place of its parent, so the
        // knob listens in to react there too. True extends this to components nested in the label.
        knob->m_label->addMouseListener (knob.get(), true);
        // Adding by reference does not hand over ownership; the knob's m_label still holds the
        // caption.
        knob->addAndMakeVisible (*knob->m_label);
    }
    if (auto* buttonElement = Child (e, "button"))
    {
        DRAWABLE_BUTTON_PROPERTIES button;
        ORNDrawableButton::ReadProperties (&skin, buttonElement, &button);
        knob->m_button = ORNDrawableButton::Create (button);
        // Lets a click flip the button's on state by itself, which is what its separate "on" image
        // is for.
        knob->m_button->setClickingTogglesState (true);
        // The knob is told of the button's clicks, so its class has to remain a button listener.
        knob->m_button->addListener (knob.get());
        knob->addAndMakeVisible (*knob->m_button);
    }
    knob->SetAngleRange (300.0f);
    // The knob's label element has no text in the document; the name comes from the caller and is
    // set once the parts exist.
    knob->SetParamName (name);
    return knob;
}

/** A drop-down with its body shapes and its caption and value labels. */
inline std::unique_ptr<ORNPaintedDropDown> BuildDropDown (const SkinManager& skin, const juce::XmlElement& e, const juce::String& name)
{
    // Expects the element to hold children named field_control, field_disabled, label and value,
    // as the document's dropdown does. The caption covers y 0 to 16, and the body lies below it
    // from 18 to 40.
    auto d = std::make_unique<ORNPaintedDropDown>();
    d->setBounds (SkinAttributes::ReadBounds (e));
    // Both shapes have the same bounds, stroke and radius in the document and differ in fill, so
    // the outline stays in place whichever is drawn.
    ReadRectShapeProperties (Child (e, "field_control"), &d->m_field);
    ReadRectShapeProperties (Child (e, "field_disabled"), &d->m_disabledField);
    WIDGET_PROPERTIES label, value;
    ORNLabelComponent::ReadProperties (&skin, Child (e, "label"), &label);
    ORNLabelComponent::ReadProperties (&skin, Child (e, "value"), &value);
    // The first label is the caption above the body, the second the value inside it, which is
    // inset by 6 on either side: x 6 to 114 of 120.
    d->SetLabel (label);
    d->SetSecondLabel (value);
    d->SetParamName (name);
    return d;
}

/** A fader with track, thumb, value bar and name. */
inline std::unique_ptr<ORNSliderComponent> BuildSlider (const SkinManager& skin, const juce::XmlElement& e, const juce::String& name)
{
    namespace A = SkinAttributes;
    // The bounds go in through the constructor here, where the other builders call setBounds.
    auto s = std::make_unique<ORNSliderComponent> (A::ReadBounds (e));
    s->m_background = { CopyDrawable (skin, e, "background"), ParseRectangle (e.getStringAttribute ("backgroundRect")) };
    s->m_thumbImage = { CopyDrawable (skin, e, "imageFader"), ParseRectangle (e.getStringAttribute ("faderRect")) };
    // Uses the same faderRect as the normal thumb, so the two images share one place and size.
    s->m_thumbDownImage = { CopyDrawable (skin, e, "imageFaderDown"), ParseRectangle (e.getStringAttribute ("faderRect")) };
    // The document's numbers belong together: the track covers y 10 to 190, and a thumb 20 high
    // with its top at 0 or 180 has its centre on one of those ends. Changing the thumb's height or
    // the track means changing the travel as well.
    s->m_travelMin = A::Int (e, "faderTravelMin");
    s->m_travelMax = A::Int (e, "faderTravelMax");
    // The indicator keeps four separate numbers instead of a rectangle, so the parsed one is
    // copied field by field. In the document it equals the track's rectangle.
    const auto bar = ParseRectangleFloat (e.getStringAttribute ("indicatorRect"));
    s->m_indicator.x = bar.getX();
    s->m_indicator.y = bar.getY();
    s->m_indicator.width = bar.getWidth();
    s->m_indicator.height = bar.getHeight();
    // The indicator's present colour is the fallback when the attribute is missing. Either way the
    // alpha is halved, so an opaque accent ends at about 128 of 255 and the track shows through.
    s->m_indicator.colour = A::Colour (e, "indicatorColor", s->m_indicator.colour).withMultipliedAlpha (0.5f);
    s->m_indicator.mode = SLIDER_INDICATOR::ModeFromName (e.getStringAttribute ("indicatorType"));
    s->m_nameBounds = ParseRectangle (e.getStringAttribute ("labelTextRect"));
    s->m_nameFont = A::Font (skin, e.getStringAttribute ("labelFont"));
    // The height is held apart from the font; 12 applies only without the attribute, and the
    // document sets 11.
    s->m_nameFontHeight = (float) A::Real (e, "labelFontSize", 12.0);
    s->m_nameColour = A::Colour (e, "labelFontColor", s->m_nameColour);
    // Called after the thumb images, their rectangles and the travel limits have been filled in;
    // keep it behind those assignments.
    s->CreateThumbButton();
    s->SetParamName (name);
    return s;
}
} // namespace tk7test
