/*
 * Drives bubbles, attributed labels, metadata panels, cab type badges, menu arrows and a global
 * block selector without waiting on real time or real dialogs. Styles are mostly read from a skin
 * section into a plain properties struct, and a static Create turns the struct into the component.
 * Timers, clocks and menus are then worked by hand: a test calls timerCallback itself, moves a
 * fake clock, or queues the answer a menu will give. Change messages are dispatched explicitly, so
 * counts and results are read after that step. Pictures are rendered at a known scale and searched
 * for colours in regions worked out from the layout.
 */
#include "ControlsTestSupport.h"
#include "controls/widgets/GlobalBlockCtrl.h"
#include "controls/widgets/ParamValueBubble.h"
#include "controls/widgets/Z7BubbleMessage.h"
#include "../widgets/WidgetTestSupport.h"
#include "skin/ImageDepot.h"
#include "support/RecordingDialogs.h"
#include "support/Screenshot.h"

using namespace controlstest;

namespace
{
// Reads the bubble's section from the fixture's skin. The struct points at a background picture,
// but a bubble made from it ends up with a different picture object.
PARAM_VALUE_BUBBLE_PROPERTIES ShippedBubbleStyle (ControlFixture& f)
{
    PARAM_VALUE_BUBBLE_PROPERTIES p;
    ParamValueBubble::ReadProperties (&f.skin, f.skin.FindSection ("ParamValueBubble"), p);
    return p;
}
} // namespace

TEST (ParamValueBubble, ShippedStyleAndDelayedRequests)
{
    ControlFixture f;
    const auto p = ShippedBubbleStyle (f);
    EXPECT_EQ (p.bounds, juce::Rectangle<int> (0, 0, 81, 48));
    EXPECT_TRUE (p.nameBounds.isEmpty());
    EXPECT_EQ (p.valueBounds, juce::Rectangle<int> (0, 23, 81, 15));
    EXPECT_FLOAT_EQ (p.valueFontSize, 15.0f);
    EXPECT_EQ (p.valueColour, juce::Colour (0xFFFFFFFF));
    EXPECT_EQ (p.nameColour, juce::Colour (0xFF888888));
    EXPECT_EQ (p.valueJustification.getFlags(), juce::Justification::centredTop);
    EXPECT_TRUE (p.fade);
    EXPECT_EQ (p.fadeInTime, 150);
    EXPECT_TRUE (p.alwaysOnTop);
    EXPECT_NE (p.background, nullptr);

    PARAM_VALUE_BUBBLE_PROPERTIES none;
    ParamValueBubble::ReadProperties (&f.skin, nullptr, none);
    EXPECT_TRUE (none.bounds.isEmpty());
    EXPECT_FALSE (none.fade);

    auto bubble = ParamValueBubble::Create (p);
    bubble->setVisible (false);
    EXPECT_NE (bubble->m_background, nullptr);
    EXPECT_NE (bubble->m_background.get(), p.background);
    EXPECT_FLOAT_EQ (bubble->m_valueFont.getHeight(), 15.0f);

    // Only the last request within the delay counts; the timer runs once per request.
    bubble->RequestVisible (true, 250);
    bubble->RequestVisible (false, 250);
    // The timer is fired by hand, so the delay of 250 costs the test no waiting. The hide replaced
    // the show queued just before it, so this one tick leaves the bubble hidden.
    bubble->timerCallback();
    EXPECT_FALSE (bubble->isVisible());
    bubble->RequestVisible (false, 250);
    bubble->RequestVisible (true, 250);
    bubble->timerCallback();
    EXPECT_TRUE (bubble->isVisible());
    // Puts the opacity where a finished fade-in would leave it. If the next show restarted the
    // fade, the alpha read after the tick would be below 1.
    bubble->setAlpha (1.0f);
    // Shown at full opacity: a second show changes nothing (no second fade-in from 0).
    bubble->RequestVisible (true, 250);
    bubble->timerCallback();
    EXPECT_FLOAT_EQ (bubble->getAlpha(), 1.0f);
    EXPECT_FALSE (bubble->HasPendingRequest());
    bubble->timerCallback(); // a spurious tick does nothing
    EXPECT_TRUE (bubble->isVisible());

    // A click hides it at once and drops what was pending.
    bubble->RequestVisible (true, 250);
    bubble->mouseDown (widgettest::Mouse (*bubble, { 5, 5 }));
    EXPECT_FALSE (bubble->isVisible());
    EXPECT_FALSE (bubble->HasPendingRequest());

    bubble->SetTexts ({}, "12.5 dB");
    EXPECT_EQ (bubble->m_valueText, "12.5 dB");
}

TEST (ParamValueBubble, Pictures)
{
    ControlFixture f;
    auto value = ParamValueBubble::Create (ShippedBubbleStyle (f));
    value->SetTexts ({}, "-6.0 dB");
    value->setVisible (true);

    Z7BubbleMessage message;
    message.setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xffbbbbbb));
    juce::AttributedString text;
    text.append ("Export complete.", juce::Font (20.0f), juce::Colour (0xff222222));
    juce::Component host;
    host.setSize (400, 120);
    // Added as a hidden child; ShowMessage makes it visible. The host does not own it, and being
    // declared later it is destroyed first, so it lets go of its child before the message goes.
    host.addChildComponent (message);
    message.ShowMessage ({ 200, 0, 1, 1 }, text, 3000);
    juce::Component* parts[] = { value.get(), &host };
    tk7test::SaveGallery ({ parts[0], parts[1] }, { "value bubble", "message bubble" }, "bubbles", 2, 2.0f);
    auto image = tk7test::SaveScreenshot (*value, "param_value_bubble", 2.0f);
    // The value sits in its strip: something light is drawn in the middle of it.
    const auto lightInStrip = [] (const juce::Image& picture) {
        // The picture is taken at scale 2, so the value strip, y 23 to 38 and 81 wide in the
        // bubble, covers y 46 to 76 and 162 pixels across here. The search stays inside it, at y
        // 50 to 73 and x 40 to 121.
        for (int x = 40; x < 122; ++x)
            for (int y = 50; y < 74; ++y)
                if (picture.getPixelAt (x, y).getBrightness() > 0.8f)
                    return true;
        return false;
    };
    EXPECT_TRUE (lightInStrip (image));

    // The same section without a value size: the value's height is 0 and nothing shows.
    juce::XmlElement unsized (*f.skin.FindSection ("ParamValueBubble"));
    // Removed from a deep copy, so the skin held by the fixture keeps its section whole.
    unsized.removeAttribute ("valueFontSize");
    PARAM_VALUE_BUBBLE_PROPERTIES p;
    ParamValueBubble::ReadProperties (&f.skin, &unsized, p);
    auto blank = ParamValueBubble::Create (p);
    blank->SetTexts ({}, "-6.0 dB");
    blank->setVisible (true);
    EXPECT_FALSE (lightInStrip (tk7test::Photograph (*blank, 2.0f)));
}

TEST (BubbleMessage, ContentSizeExpiryAndClicks)
{
    Z7BubbleMessage bubble;
    juce::TextLayout probe;
    juce::AttributedString text;
    text.append ("Save all Blocks completed.", juce::Font (16.0f), juce::Colours::black);
    bubble.m_layout.createLayout (text, 1000.0f);
    int w = 0, h = 0;
    bubble.getContentSize (w, h);
    // The size is the layout plus a fixed 20 across and 14 down, cut to whole pixels after the
    // sum: a layout 180.6 wide gives 200.
    EXPECT_EQ (w, (int) (bubble.m_layout.getWidth() + 20.0f));
    EXPECT_EQ (h, (int) (bubble.m_layout.getHeight() + 14.0f));

    // 256 ticks before a 32-bit counter returns to 0. A message shown now for 1000 ends at 744
    // after the wrap; the checks below look at 743, where it must still be up, and at 745, where
    // it must be gone.
    uint32_t now = 0xFFFFFF00u; // just before the counter wraps
    int clicks = 10;
    bubble.m_clock = [&] { return now; };
    bubble.m_clickCounter = [&] { return clicks; };
    bubble.m_fadeOutTime = 0;

    // On screen: it expires after its time, across the counter's wrap.
    juce::Component host;
    host.setSize (300, 100);
    host.addChildComponent (bubble);
    // The host needs a desktop window and must be visible for its child to count as on screen, the
    // condition under which clicks can dismiss the message.
    host.addToDesktop (0);
    host.setVisible (true);
    bubble.ShowMessage ({ 150, 0, 1, 1 }, text, 1000);
    EXPECT_TRUE (bubble.isVisible());
    EXPECT_EQ (bubble.m_mouseClickBaseline, 10);
    now += 999;
    bubble.timerCallback();
    EXPECT_TRUE (bubble.isVisible());
    now += 2;
    bubble.timerCallback();
    EXPECT_FALSE (bubble.isVisible());

    // Time 0 never expires; the next click anywhere hides it.
    bubble.ShowMessage ({ 150, 0, 1, 1 }, text, 0);
    // 0 is a marker for no expiry and not a point in time, so 100000 ticks later the message is
    // still there. The click count noted at showing was 10; when it reads 11, the next tick hides
    // the message.
    EXPECT_EQ (bubble.m_expiryTime, 0u);
    now += 100000;
    bubble.timerCallback();
    EXPECT_TRUE (bubble.isVisible());
    ++clicks;
    bubble.timerCallback();
    EXPECT_FALSE (bubble.isVisible());

    // Not on screen when shown: clicks cannot dismiss it.
    host.removeFromDesktop();
    bubble.ShowMessage ({ 150, 0, 1, 1 }, text, 0);
    clicks += 5;
    bubble.timerCallback();
    EXPECT_TRUE (bubble.isVisible());
}

TEST (AttributedLabel, MarkupTable)
{
    const juce::Colour grey (0xff888888);
    struct Run { const char* text; float size; juce::uint32 colour; const char* font; };
    struct Case { const char* markup; std::vector<Run> runs; float spacing; };
    // A bracket group becomes a tag if it is closed and its key is known; otherwise it stays in
    // the text as typed, as with foo=1 or a=1=2. A known key with a useless value still splits the
    // text but changes nothing, so 0 and big both leave the size at 15. Quotes protect a comma in
    // a font name, keys ignore case and surrounding blanks, a tag at the start or end adds no
    // empty run, and a negative line spacing becomes 0.
    const Case cases[] = {
        { "Low [font_size=20]High", { { "Low ", 15, 0xff888888, "" }, { "High", 20, 0xff888888, "" } }, 1.0f },
        { "a[font_size=0]b[font_size=big]c", { { "a", 15, 0xff888888, "" }, { "b", 15, 0xff888888, "" }, { "c", 15, 0xff888888, "" } }, 1.0f },
        { "x [foo=1] y", { { "x [foo=1] y", 15, 0xff888888, "" } }, 1.0f },
        { "open [font_size=9", { { "open [font_size=9", 15, 0xff888888, "" } }, 1.0f },
        { "[] and [ , ]", { { "[] and [ , ]", 15, 0xff888888, "" } }, 1.0f },
        { "one\\ntwo\\", { { "one\ntwo\\", 15, 0xff888888, "" } }, 1.0f },
        { "\\t", { { "\\t", 15, 0xff888888, "" } }, 1.0f },
        { "[ Font_Color = white ]w", { { "w", 15, 0xffffffff, "" } }, 1.0f },
        { "[font=\"My, Face\", font_size=12]t", { { "t", 12, 0xff888888, "My, Face" } }, 1.0f },
        { "[font='_s.stf']q[line_spacing=-3]", { { "q", 15, 0xff888888, "_s.stf" } }, 0.0f },
        { "[a=1=2]", { { "[a=1=2]", 15, 0xff888888, "" } }, 1.0f },
        { "[font_size=20]big[line_spacing=1.5]", { { "big", 20, 0xff888888, "" } }, 1.5f },
    };
    for (auto& c : cases)
    {
        const auto parsed = ParseAttributedMarkup (juce::CharPointer_UTF8 (c.markup), 15.0f, grey, 1.0f);
        // Stops here on a wrong count, because the loop below indexes the parsed runs by the
        // expected number.
        ASSERT_EQ (parsed.runs.size(), c.runs.size()) << c.markup;
        for (size_t i = 0; i < c.runs.size(); ++i)
        {
            // A backslash followed by n arrives as a real line break, while one before t or at the
            // very end is kept as typed.
            EXPECT_EQ (parsed.runs[i].text, juce::String (juce::CharPointer_UTF8 (c.runs[i].text))) << c.markup;
            EXPECT_FLOAT_EQ (parsed.runs[i].size, c.runs[i].size) << c.markup;
            EXPECT_EQ (parsed.runs[i].colour, juce::Colour (c.runs[i].colour)) << c.markup;
            EXPECT_EQ (parsed.runs[i].fontName, c.runs[i].font) << c.markup;
        }
        EXPECT_FLOAT_EQ (parsed.lineSpacing, c.spacing) << c.markup;
    }
}

TEST (AttributedLabel, StyleSizeAndFactory)
{
    ControlFixture f;
    ATTRIBUTED_LABEL_PROPERTIES none;
    AttributedLabel::ReadProperties (&f.skin, nullptr, &none);
    EXPECT_FLOAT_EQ (none.font.getHeight(), 15.0f);
    EXPECT_EQ (none.textJustify.getFlags(), 9);
    const auto& style = f.controls->GetAttributedLabelStyle();

    // Line spacing: (factor - 1) x the largest height.
    auto spaced = AttributedLabel::Create (&f.skin, style, "[font_size=20]a\\nb[line_spacing=1.5]", 0, 0);
    // (1.5 - 1) x 20 = 10, using the 20 set by the tag. The spacing tag stands last in the markup
    // and still applies to the whole text.
    EXPECT_FLOAT_EQ (spaced->GetAttributedText().getLineSpacing(), 10.0f);
    auto plain = AttributedLabel::Create (&f.skin, style, "a\\nb", 0, 0);
    EXPECT_FLOAT_EQ (plain->GetAttributedText().getLineSpacing(), 0.0f);
    // Both start as true, so the label has to turn them off for the check to pass.
    bool self = true, children = true;
    plain->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);

    // Sizes: given, fitted to the width, natural.
    const juce::String long_ ("A fairly long line of text that must wrap somewhere inside three hundred pixels of width.");
    auto given = AttributedLabel::Create (&f.skin, style, long_, 120, 40);
    EXPECT_EQ (given->getBounds().getWidth(), 120);
    EXPECT_EQ (given->getBounds().getHeight(), 40);
    // With a width but no height, the text wraps at 300 and the height follows from the wrapped
    // layout, rounded up so that a fraction of a pixel does not cut the last line.
    auto fitted = AttributedLabel::Create (&f.skin, style, long_, 300, 0);
    juce::TextLayout layout;
    layout.createLayout (fitted->GetAttributedText(), 300.0f);
    EXPECT_EQ (fitted->getWidth(), 300);
    EXPECT_EQ (fitted->getHeight(), (int) std::ceil (layout.getHeight()));
    EXPECT_GT (layout.getNumLines(), 1);
    auto natural = AttributedLabel::Create (&f.skin, style, long_, 0, 0);
    EXPECT_GT (natural->getWidth(), 300);

    // The factory takes the family entry's markup and size; a plain entry gives none.
    auto e = ControlFixture::Entry ("labelAttributed", 0xFFFF, "Note");
    e->m_attributedText = "Hello [font_color=ornAqua]there";
    e->m_attributedWidth = 200;
    e->m_hasExactPosition = true;
    e->m_exactX = 30;
    e->m_exactY = 40;
    auto ctrl = f.Make (kAmp, *e);
    auto* label = dynamic_cast<AttributedLabel*> (GetControlComponent (ctrl.get()));
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getBounds().getTopLeft(), juce::Point<int> (30, 40));
    EXPECT_EQ (label->getWidth(), 200);
    EXPECT_EQ (label->GetAttributedText().getText(), "Hello there");
    EditorControl base;
    base.m_controlType = 116;
    EXPECT_EQ (f.controls->CreateParameterCtrl (kAmp, &base, nullptr, false, nullptr), nullptr);
}

TEST (NamMetadataPanels, GeometryColoursAndClear)
{
    NAM_METADATA_INFO_PROPERTIES p;
    p.bounds = { 0, 0, 1000, 120 };
    auto info = NamMetadataInfo::Create (p);
    bool self = true, children = true;
    info->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);
    // A label is 110 wide, its value starts 12 further on at 122, and rows are 24 high. Column 2
    // repeats this from x 440: its value begins at 440 + 122 = 562 and takes what is left, 1000 -
    // 562 = 438.
    EXPECT_EQ (info->LabelArea (0, 1), juce::Rectangle<int> (0, 24, 110, 24));
    EXPECT_EQ (info->ValueArea (0, 1), juce::Rectangle<int> (122, 24, 318, 24));
    EXPECT_EQ (info->LabelArea (1, 0), juce::Rectangle<int> (440, 0, 110, 24));
    EXPECT_EQ (info->ValueArea (1, 0), juce::Rectangle<int> (562, 0, 438, 24));
    // At 500 wide the rest would be 500 - 562 = -62, so the width is held at 0 instead of going
    // negative.
    info->setSize (500, 120);
    EXPECT_EQ (info->ValueArea (1, 0).getWidth(), 0); // narrower than column 2 needs

    info->setSize (1000, 120);
    info->m_column1Labels = { "Name:", "Note:", "note:" };
    // Values pair with labels by index, so the third label has no partner and must be skipped
    // without reading past the end of this list.
    info->m_column1Values = { "Lead", "Tight low end" };
    auto image = widgettest::Render (*info);
    // Looks for a nearly opaque pixel with exactly the wanted red, green and blue. The alpha limit
    // passes over the faint edges of smoothed glyphs.
    auto colourIn = [&] (juce::Rectangle<int> area, juce::Colour wanted)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getRed() == wanted.getRed() && image.getPixelAt (x, y).getBlue() == wanted.getBlue()
                    && image.getPixelAt (x, y).getGreen() == wanted.getGreen() && image.getPixelAt (x, y).getAlpha() > 200)
                    return true;
        return false;
    };
    EXPECT_TRUE (colourIn (info->ValueArea (0, 1), juce::Colour (0xFF00CCFF)));
    EXPECT_FALSE (colourIn (info->ValueArea (0, 0), juce::Colour (0xFF00CCFF)));
    EXPECT_FALSE (colourIn (info->LabelArea (0, 2), juce::Colour (0xFF888888))); // a third label without value is not drawn

    info->m_column2Labels = { "Gear:" };
    info->m_column2Values = { "amp" };
    // Column 1 is emptied by hand so that just column 2 has content: Clear must look at both
    // before deciding there is nothing to do. The repaint count reaches 1 here and stays there for
    // the second Clear, which finds an empty panel.
    info->m_column1Labels.clear();
    info->m_column1Values.clear();
    info->Clear();
    EXPECT_EQ (info->m_repaintCount, 1);
    EXPECT_TRUE (info->m_column2Labels.isEmpty());
    info->Clear();
    EXPECT_EQ (info->m_repaintCount, 1);

    NAM_METADATA_TEXT_PROPERTIES t;
    t.bounds = { 0, 0, 200, 80 };
    auto text = NamMetadataText::Create (t);
    EXPECT_EQ (text->m_labelArea->getBounds(), juce::Rectangle<int> (0, 0, 30, 80));
    EXPECT_EQ (text->m_valueArea->getBounds(), juce::Rectangle<int> (30, 0, 170, 80));
    EXPECT_TRUE (text->m_valueArea->isReadOnly());
    t.noteOnly = true;
    t.textJustify = juce::Justification::centred;
    auto note = NamMetadataText::Create (t);
    EXPECT_FALSE (note->m_labelArea->isVisible());
    EXPECT_EQ (note->m_valueArea->getBounds(), juce::Rectangle<int> (0, 0, 200, 80));
    EXPECT_EQ (note->m_valueArea->getJustificationType().getFlags(), juce::Justification::centred);

    // A metadata panel as the manager shows one.
    NAM_METADATA_INFO_PROPERTIES shown;
    shown.bounds = { 0, 0, 900, 96 };
    shown.font = juce::Font (14.0f);
    auto panel = NamMetadataInfo::Create (shown);
    panel->m_column1Labels = { "Name:", "Gear:", "Make:", "Note:" };
    panel->m_column1Values = { "Clean Lead", "amp_cab", "Vintage", "Captured at noon, mic 2 inches off the cone" };
    panel->m_column2Labels = { "Loudness:", "Gain:", "Trainer:" };
    panel->m_column2Values = { "-18.5 dB", "0.75", "A2 standard" };
    tk7test::SaveScreenshot (*panel, "nam_metadata_panel");
}

TEST (IrTypeBadges, BadgesIconsAndNoMark)
{
    ControlFixture f;
    TK7ImageDepot depot;
    depot.ReadCabPickerIcons (f.skin, *f.skin.FindSection ("CabPickerIcons"));
    // A separate manager is built because the badges come from the depot this test fills. The
    // depot is declared first and therefore outlives the manager that is given its address.
    CONTROL_MANAGER_CONTEXT services;
    services.skinManager = &f.skin;
    services.imageDepot = &depot;
    TK7ControlManager controls (services);

    IR_TYPE_BADGE badge;
    EXPECT_FALSE (controls.GetIrTypeBadge (3, badge));
    EXPECT_EQ (badge.type, -1);
    ASSERT_TRUE (controls.GetIrTypeBadge (1, badge));
    EXPECT_EQ (badge.letter, "F");
    EXPECT_EQ (badge.colour, 0xFF6D5DB8u);
    EXPECT_EQ (badge.word, "Finepoint");

    SLC_ITEM item;
    controls.ApplyIrTypeBadge (&item, 1);
    EXPECT_TRUE (item.showBadge);
    EXPECT_EQ (item.badgeText, "F");
    EXPECT_EQ (item.badgeColour, 0xFF6D5DB8u);
    EXPECT_EQ (item.icon, nullptr);
    controls.ApplyIrTypeBadge (nullptr, 1);

    // Icons where a type has no badge; neither: standard cabs carry the no-mark flag.
    for (auto& b : depot.m_irBadges)
        b.letter.clear();
    // The letters were blanked in the depot after the manager was built. The change still takes
    // effect, because the manager looks at the depot when it is asked.
    SLC_ITEM iconItem;
    controls.ApplyIrTypeBadge (&iconItem, 2);
    EXPECT_TRUE (iconItem.showIcon);
    ASSERT_NE (iconItem.icon, nullptr);
    EXPECT_NE (iconItem.icon.get(), depot.m_irIcons[2].get());
    EXPECT_EQ (iconItem.iconSlotWidth, 14);
    for (auto& icon : depot.m_irIcons)
        icon.reset();
    // With letters and icons both gone, type 0 is flagged and type 1 is not, so the flag depends
    // on the type and not merely on the lack of a picture.
    SLC_ITEM standard, finepoint;
    controls.ApplyIrTypeBadge (&standard, 0);
    controls.ApplyIrTypeBadge (&finepoint, 1);
    EXPECT_TRUE (standard.noMark);
    EXPECT_FALSE (finepoint.noMark);

    // The gear pictures came along.
    EXPECT_TRUE (depot.m_namGearImages[ImageDepot::gearAmp].isValid());
    EXPECT_EQ (depot.m_namGearImages[ImageDepot::gearOther].getWidth(), 48);
    EXPECT_EQ (depot.m_namGearIconSize, 16);
}

TEST (MenuArrowAndSkinImage, TemplatesAndPositions)
{
    ControlFixture f;
    auto a = f.controls->CreateMenuArrowLabel();
    auto b = f.controls->CreateMenuArrowLabel();
    EXPECT_EQ (a->getText(), juce::String::charToString ((juce::juce_wchar) 0xC9));
    EXPECT_EQ (a->getBounds(), b->getBounds());
    EXPECT_EQ (a->getFont().getHeight(), b->getFont().getHeight());
    EXPECT_TRUE (a->isAlwaysOnTop());
    EXPECT_TRUE (a->m_notifyListeners);
    EXPECT_FALSE (a->m_notifySynchronously);
    // The symbol face draws an arrow head there, not the accented letter: a short
    // shape wider than it is high.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (a->getFont(), a->getText(), 0, 20);
    juce::Path path;
    glyphs.createPath (path);
    // An empty outline has height 0 and would pass the height check below without any arrow being
    // drawn.
    ASSERT_FALSE (path.isEmpty());
    const auto box = path.getBounds();
    EXPECT_LT (box.getHeight(), 0.45f * a->getFont().getHeight());
    EXPECT_GT (box.getWidth(), box.getHeight());

    auto svg = juce::parseXML ("<Widget image=\"svg/gear/amp.svg\" positionX=\"10\"/>");
    auto drawing = OstraControlManager::CreateSkinImage (&f.skin, svg.get());
    ASSERT_NE (drawing, nullptr);
    EXPECT_EQ (drawing->getBoundingBox().topLeft, juce::Point<float> (10, 0));
    auto missing = juce::parseXML ("<Widget image=\"nothing.svg\"/>");
    EXPECT_EQ (OstraControlManager::CreateSkinImage (&f.skin, missing.get()), nullptr);
    EXPECT_EQ (OstraControlManager::CreateSkinImage (nullptr, svg.get()), nullptr);
}

TEST (GlobalBlockCtrl, MenuResultsAndSelection)
{
    ControlFixture f;
    tk7test::RecordingDialogs dialogs;
    dialogs.searchSubMenus = true;
    auto element = juce::parseXML ("<Widget name=\"dropdownGlobalBlock\" bounds=\"0,0,200,40\">"
                                   "<Widget name=\"label\" bounds=\"0,0,80,40\" text=\"Global\"/>"
                                   "<Widget name=\"labelValue\" bounds=\"80,0,120,40\" text=\"None\"/>"
                                   "<Widget name=\"field\" bounds=\"0,0,200,40\" fillColor=\"ff262626\"/></Widget>");
    BLOCK_HEADER_PROPERTIES p;
    GlobalBlockCtrl::ReadProperties (&f.skin, element.get(), &p);
    auto c = GlobalBlockCtrl::Create (p);
    struct Listener : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    } listener;
    c->addChangeListener (&listener);

    uint16_t index = 9;
    dialogs.menuAnswers = { 2 * 65536 + 2 };
    // The press is handed to the control with the value label as its source, and the source
    // decides what happens: the value opens the menu, the caption selects, the bare field does
    // nothing.
    c->mouseDown (widgettest::Mouse (*c->m_value, { 5, 5 }, juce::ModifierKeys::leftButtonModifier, 1, c->m_value.get()));
    // A change message normally waits for the message loop; dispatching it here makes the count
    // below valid.
    c->dispatchPendingMessages();
    EXPECT_EQ (c->GetResult (index), GlobalBlockCtrl::resultLoad);
    EXPECT_EQ (index, 2);
    EXPECT_EQ (listener.count, 1);
    ASSERT_EQ (dialogs.menus.size(), 1u);
    ASSERT_EQ (dialogs.menuPlaces.size(), 1u);
    EXPECT_EQ (dialogs.menuPlaces[0].target, nullptr) << "the menu opens at the mouse, not at the control";
    EXPECT_EQ (dialogs.menuPlaces[0].screenArea.getPosition(), juce::Desktop::getMousePosition());
    const auto& items = dialogs.menus[0];
    EXPECT_EQ (items.back().text, "Unlink");
    EXPECT_EQ (items.back().id, 4);
    EXPECT_FALSE (items.back().enabled); // nothing is linked
    EXPECT_TRUE (items.front().enabled);

    // Dismissed: the result stays and nobody is told.
    c->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The one queued answer is used up, so the menu opened by the Return key gives none.
    // Dispatching would deliver a change if one had been posted.
    c->dispatchPendingMessages();
    EXPECT_EQ (c->GetResult (index), GlobalBlockCtrl::resultLoad);
    EXPECT_EQ (listener.count, 1);

    // The caption and Tab select; a press on the field alone does nothing.
    c->mouseDown (widgettest::Mouse (*c, { 199, 39 }));
    c->dispatchPendingMessages();
    EXPECT_EQ (listener.count, 1);
    c->mouseDown (widgettest::Mouse (*c->m_caption, { 5, 5 }, juce::ModifierKeys::leftButtonModifier, 1, c->m_caption.get()));
    c->dispatchPendingMessages();
    EXPECT_EQ (c->GetResult (index), GlobalBlockCtrl::resultSelected);
    EXPECT_EQ (index, 0);
    c->focusGained (juce::Component::focusChangedDirectly);
    c->focusGained (juce::Component::focusChangedByTabKey);
    c->dispatchPendingMessages();
    EXPECT_EQ (listener.count, 3);
    // The listener is declared after the control and so is destroyed first; without this the
    // control would be left holding a dead pointer.
    c->removeChangeListener (&listener);
}
