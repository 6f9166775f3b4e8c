#include "tool/panels/twSheet.h"

#include "skin/DialogService.h"
#include "skin/ProductName.h"
#include "skin/SkinManager.h"
#include "tool/panels/TidewellHost.h"
#include "tool/panels/twPanel.h"
#include "tool/panels/twSkinnedButtons.h"

#include <cmath>

namespace
{
twSheet::Presenter& PresenterSlot()
{
    static twSheet::Presenter presenter;
    return presenter;
}

constexpr int kTopMargin = 20;
constexpr int kBottomMargin = 18;
constexpr int kBoxExtra = 46;
constexpr int kTitleRowHeight = 22;
constexpr int kTextRowHeight = 20;

/** The space between a line of kind `previous` and the next of kind `current`. */
int Gap (int previous, int current)
{
    if (previous == SHEET_TEXT_LINE::kTitle)
        return 12;
    if (previous == SHEET_TEXT_LINE::kFileName && current == SHEET_TEXT_LINE::kFileKind)
        return 0;
    if (previous == SHEET_TEXT_LINE::kFileName || previous == SHEET_TEXT_LINE::kFileKind)
        return 14;
    if (previous == SHEET_TEXT_LINE::kControls)
        return 12;
    if (previous == SHEET_TEXT_LINE::kNote && current == SHEET_TEXT_LINE::kNote)
        return 8;
    if (current == SHEET_TEXT_LINE::kControls)
        return 12;
    return 10;
}

} // namespace

twSheet::twSheet()
{
    m_typefaces[0] = twPanelStyle::SkinTypeface ("regular");
    m_typefaces[1] = twPanelStyle::SkinTypeface ("bold");
    setOpaque (false);
    setWantsKeyboardFocus (true);
}

twSheet::~twSheet()
{
    for (auto& line : m_lines)
        for (auto* c : line.components)
            if (c != nullptr)
                removeChildComponent (c);
    m_cancel.reset();
    m_primary.reset();
}

juce::Font twSheet::GetFont (int typefaceIndex, float height) const
{
    return twPanelStyle::FontOf (m_typefaces[typefaceIndex == 1 ? 1 : 0], height);
}

//==============================================================================
void twSheet::AddLine (int kind, juce::uint32 colour, const juce::String& text)
{
    SHEET_TEXT_LINE line;
    line.kind = kind;
    line.colour = colour;
    line.text = text;
    m_lines.push_back (std::move (line));
}

void twSheet::AddTextLine (const juce::String& text) { AddLine (SHEET_TEXT_LINE::kTitle, kTitleColour, text); }
void twSheet::AddFileNameLine (const juce::String& text) { AddLine (SHEET_TEXT_LINE::kFileName, kFileNameColour, text); }
void twSheet::AddFileKindLine (const juce::String& text) { AddLine (SHEET_TEXT_LINE::kFileKind, kGreyColour, text); }
void twSheet::AddNoteLine (const juce::String& text) { AddLine (SHEET_TEXT_LINE::kNote, kGreyColour, text); }

void twSheet::AddHighlightLine (const juce::String& text, bool action)
{
    AddLine (SHEET_TEXT_LINE::kBody, action ? kActionColour : kGreyColour, text);
}

void twSheet::AddControlRow (const juce::String& label, const juce::Array<juce::Component*>& components)
{
    SHEET_TEXT_LINE line;
    line.kind = SHEET_TEXT_LINE::kControls;
    line.colour = kTitleColour;
    line.label = label;
    line.components = components;
    for (auto* c : components)
        if (c != nullptr)
        {
            c->setVisible (true);
            addChildComponent (c);
        }
    m_lines.push_back (std::move (line));
}

void twSheet::SetMarkupText (const juce::String& title, const juce::String& message)
{
    const auto text = message.replace ("\r\n", "\n").trim();

    if (title.isNotEmpty() && title != kProductName && ! title.equalsIgnoreCase (kToolName))
        AddTextLine (title.toUpperCase());

    juce::String pending;
    auto rest = text;
    while (rest.isNotEmpty())
    {
        const int cut = rest.indexOf ("\n\n");
        auto paragraph = (cut < 0 ? rest : rest.substring (0, cut)).trim();
        rest = cut < 0 ? juce::String() : rest.substring (cut + 2);
        if (paragraph.isEmpty())
            continue;

        if (paragraph.startsWith ("[[heading]]"))
        {
            AddTextLine (paragraph.substring (11).trim());
            continue;
        }

        const bool action = paragraph.startsWith ("[[action]]");
        if (action)
            paragraph = paragraph.substring (10).trim();

        juce::String prefix;
        const int lf = paragraph.indexOfChar ('\n');
        const auto firstLine = (lf < 0 ? paragraph : paragraph.substring (0, lf)).trim().trimCharactersAtEnd ("!:");
        if (firstLine.equalsIgnoreCase ("Warning") || firstLine.equalsIgnoreCase ("Important"))
        {
            prefix = firstLine.equalsIgnoreCase ("Warning") ? "**Warning:** " : "**Important:** ";
            paragraph = lf < 0 ? juce::String() : paragraph.substring (lf + 1).trim();
        }
        else if (paragraph.startsWithIgnoreCase ("IMPORTANT:") || paragraph.startsWithIgnoreCase ("Warning:"))
        {
            const int colon = paragraph.indexOfChar (':');
            paragraph = "**" + paragraph.substring (0, colon + 1) + "**" + paragraph.substring (colon + 1);
        }

        if (paragraph.isEmpty())
        {
            pending = prefix;
            continue;
        }
        AddHighlightLine (pending + prefix + paragraph, action);
        pending.clear();
    }
}

//==============================================================================
void twSheet::WrapText (SHEET_TEXT_LINE& line, const juce::String& text, float wrapWidth, float fontHeight) const
{
    line.rows.clear();
    const auto regular = GetFont (0, fontHeight);
    const auto bold = GetFont (1, fontHeight);
    const float regularSpace = regular.getStringWidthFloat (" ");
    const float boldSpace = bold.getStringWidthFloat (" ");

    juce::String word;
    bool wordBold = false, wordHighlight = false;
    std::vector<SHEET_RUN> row;
    float x = 0.0f;
    bool spacePending = false, isBold = false, isHighlight = false;

    const auto finishWord = [&]
    {
        if (word.isEmpty())
            return;
        const auto& font = wordBold ? bold : regular;
        const float width = font.getStringWidthFloat (word);
        float space = spacePending ? (wordBold ? boldSpace : regularSpace) : 0.0f;
        if (! row.empty() && x + space + width > wrapWidth)
        {
            line.rows.push_back (std::move (row));
            row.clear();
            x = 0.0f;
            space = 0.0f;
        }
        x += space;
        row.push_back ({ word, (int) std::lround (x), (juce::uint8) (wordBold ? 1 : 0),
                         (juce::uint8) (wordHighlight ? 1 : 0) });
        x += width;
        word.clear();
        spacePending = false;
    };

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = *p;
        const auto next = *(p + 1);
        if (c == '*' && next == '*')
        {
            finishWord();
            isBold = ! isBold;
            p += 2;
            continue;
        }
        if (c == '{' && next == '{')
        {
            finishWord();
            isHighlight = true;
            p += 2;
            continue;
        }
        if (c == '}' && next == '}')
        {
            finishWord();
            isHighlight = false;
            p += 2;
            continue;
        }
        if (c == ' ')
        {
            finishWord();
            spacePending = true;
        }
        else if (c == '\n')
        {
            finishWord();
            line.rows.push_back (std::move (row));
            row.clear();
            x = 0.0f;
            spacePending = false;
        }
        else
        {
            if (word.isEmpty())
            {
                wordBold = isBold;
                wordHighlight = isHighlight;
            }
            word += c;
        }
        ++p;
    }
    finishWord();
    line.rows.push_back (std::move (row));
}

void twSheet::LayOutLines()
{
    int y = kTopMargin;
    for (size_t i = 0; i < m_lines.size(); ++i)
    {
        auto& line = m_lines[i];
        if (i > 0)
            y += Gap (m_lines[i - 1].kind, line.kind);

        switch (line.kind)
        {
            case SHEET_TEXT_LINE::kControls: line.height = kControlRowHeight; break;
            case SHEET_TEXT_LINE::kNote:
                WrapText (line, line.text, (float) kNoteWrapWidth, kTextFontHeight);
                line.height = kTextRowHeight * (int) line.rows.size();
                break;
            case SHEET_TEXT_LINE::kTitle:
                WrapText (line, "**" + line.text + "**", (float) kWrapWidth, kTitleFontHeight);
                line.height = kTitleRowHeight * (int) line.rows.size();
                break;
            default:
                WrapText (line, line.text, (float) kWrapWidth, kTextFontHeight);
                line.height = kTextRowHeight * (int) line.rows.size();
                break;
        }
        line.y = y;
        y += line.height;
    }
    if (! m_lines.empty())
        y += kBottomMargin;
    m_contentHeight = y;

    m_boxX = kBoxX;
    m_boxWidth = kBoxWidth;
    m_boxHeight = (m_contentHeight + 1) / 2 * 2 + kBoxExtra;
    m_boxY = kCentreY - m_boxHeight / 2;

    const auto labelFont = GetFont (0, kTextFontHeight);
    for (auto& line : m_lines)
    {
        if (line.kind != SHEET_TEXT_LINE::kControls)
            continue;
        int x = line.label.isNotEmpty() ? m_boxX + (int) std::ceil (labelFont.getStringWidthFloat (line.label)) + 36
                                        : m_boxX + kTextLeft;
        for (auto* c : line.components)
            if (c != nullptr)
            {
                c->setTopLeftPosition (x, m_boxY + line.y + (kControlRowHeight - c->getHeight()) / 2);
                x = c->getRight() + 12;
            }
    }

    const int faceY = m_boxY + m_contentHeight;
    if (m_cancel != nullptr)
    {
        PlaceButton (m_cancel.get(), m_boxX + 113, faceY);
        PlaceButton (m_primary.get(), m_boxX + 207, faceY);
    }
    else
    {
        PlaceButton (m_primary.get(), m_boxX + 160, faceY);
    }
}

//==============================================================================
void twSheet::paint (juce::Graphics& g)
{
    const auto box = GetBox().toFloat();
    {
        // The box covers its part of the dimming, so that part is not filled twice.
        juce::Graphics::ScopedSaveState outside (g);
        g.excludeClipRegion (GetBox().reduced (10));
        g.fillAll (juce::Colour (0x8C000000));
    }

    juce::Path outline;
    outline.addRoundedRectangle (box, 10.0f);
    // The shadow of the box's rectangle: drawn from gradients, its cost does
    // not grow with the box as a blurred picture of the outline's would.
    juce::DropShadow (juce::Colour (0xB2000000), 32, { 0, 10 }).drawForRectangle (g, GetBox());
    g.setColour (juce::Colour (0xFF262626));
    g.fillPath (outline);
    g.setColour (juce::Colour (0xFF3A3A3A));
    g.drawRoundedRectangle (box.getX() + 0.5f, box.getY() + 0.5f, juce::jmax (0.0f, box.getWidth() - 1.0f),
                            juce::jmax (0.0f, box.getHeight() - 1.0f), 9.5f, 1.0f);

    const auto regular = GetFont (0, kTextFontHeight);
    const auto bold = GetFont (1, kTextFontHeight);
    const auto title = GetFont (1, kTitleFontHeight);
    const int right = m_boxX + kTextRight;
    const auto clip = g.getClipBounds();
    std::vector<std::pair<juce::uint32, juce::GlyphArrangement>> runs;
    const auto ArrangementFor = [&runs] (juce::uint32 colour) -> juce::GlyphArrangement& {
        for (auto& [c, arrangement] : runs)
            if (c == colour)
                return arrangement;
        return runs.emplace_back (colour, juce::GlyphArrangement()).second;
    };

    for (const auto& line : m_lines)
    {
        const int top = m_boxY + line.y;
        int originX = m_boxX + kTextLeft;
        if (line.kind == SHEET_TEXT_LINE::kNote)
        {
            originX = m_boxX + kNoteLeft;
            g.setColour (juce::Colour (kBulletColour));
            g.fillEllipse ((float) (m_boxX + 27), (float) (top + 8), 5.0f, 5.0f);
        }

        if (line.kind == SHEET_TEXT_LINE::kControls)
        {
            if (line.label.isNotEmpty())
            {
                g.setColour (juce::Colour (line.colour));
                g.setFont (regular);
                g.drawText (line.label, originX, top, kWrapWidth, kControlRowHeight, juce::Justification::centredLeft,
                            false);
            }
            continue;
        }

        const int rowHeight = line.kind == SHEET_TEXT_LINE::kTitle ? kTitleRowHeight : kTextRowHeight;
        int rowTop = top;
        for (const auto& row : line.rows)
        {
            if (rowTop + rowHeight <= clip.getY() || rowTop >= clip.getBottom())
            {
                rowTop += rowHeight; // out of sight: nothing to place or draw
                continue;
            }
            for (const auto& run : row)
            {
                const bool isTitle = line.kind == SHEET_TEXT_LINE::kTitle;
                const auto& font = isTitle ? title : run.bold != 0 ? bold : regular;
                const auto colour = isTitle           ? line.colour
                                    : run.bold != 0      ? kActionColour
                                    : run.highlight != 0 ? kHighlightColour
                                                         : line.colour;
                const int x = originX + run.x;
                // Runs that fit need no cutting: they join one arrangement per
                // colour, drawn in one go below; one that overflows the right
                // margin is taken out again and drawn cut with an ellipsis.
                auto& arrangement = ArrangementFor (colour);
                const int first = arrangement.getNumGlyphs();
                const float baseline = (float) rowTop + ((float) rowHeight - font.getHeight()) * 0.5f + font.getAscent();
                arrangement.addLineOfText (font, run.text, (float) x, baseline);
                const int added = arrangement.getNumGlyphs() - first;
                if (added > 0 && arrangement.getGlyph (first + added - 1).getRight() > (float) right)
                {
                    arrangement.removeRangeOfGlyphs (first, added);
                    g.setFont (font);
                    g.setColour (juce::Colour (colour));
                    g.drawText (run.text, x, rowTop, juce::jmax (0, right - x), rowHeight,
                                juce::Justification::centredLeft, true);
                }
            }
            rowTop += rowHeight;
        }
    }

    for (auto& [colour, arrangement] : runs)
    {
        g.setColour (juce::Colour (colour));
        arrangement.draw (g);
    }
}

void twSheet::Finish (int result)
{
    m_result = result;
    if (isCurrentlyModal (false))
        exitModalState (result);
}

bool twSheet::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        Finish (m_cancel != nullptr ? 0 : 1);
        return true;
    }
    if (key == juce::KeyPress::returnKey)
    {
        if (m_primary != nullptr && m_primary->isEnabled())
            Finish (1);
        return true;
    }
    return false;
}

void twSheet::buttonClicked (juce::Button* button)
{
    if (button == m_primary.get())
        Finish (1);
    else if (button == m_cancel.get())
        Finish (0);
}

//==============================================================================
void twSheet::SetButtons (const juce::String& primaryText, const juce::String& cancelText)
{
    m_primary = CreateButton ("btnPrimary", primaryText);
    m_cancel.reset();
    if (cancelText.isNotEmpty())
        m_cancel = CreateButton ("btnCancel", cancelText);

    for (auto* b : { m_primary.get(), m_cancel.get() })
        if (b != nullptr)
        {
            b->addListener (this);
            addAndMakeVisible (b);
        }
}

std::unique_ptr<RectTextButton> twSheet::CreateButton (const juce::String& widgetName, const juce::String& text)
{
    auto* widget = TidewellHost::FindWidget (TidewellHost::FindSection ("twSheet"), widgetName);
    if (widget == nullptr)
        return {};
    auto button = twCreateSkinnedButton (TidewellHost::GetSkin(), widget);
    button->SetText (text);
    button->setWantsKeyboardFocus (false);
    button->getProperties().set ("faceX", -button->getX());
    button->getProperties().set ("faceY", -button->getY());
    return button;
}

void twSheet::PlaceButton (juce::Component* button, int x, int y)
{
    if (button == nullptr)
        return;
    const int faceX = button->getProperties()["faceX"];
    const int faceY = button->getProperties()["faceY"];
    button->setBounds (x - faceX, y - faceY, button->getWidth(), button->getHeight());
}

//==============================================================================
void twSheet::SetPresenter (Presenter presenter)
{
    PresenterSlot() = std::move (presenter);
}

bool twSheet::ShowOverWindow()
{
    auto* window = TidewellHost::GetWindow();
    if (window == nullptr)
        return false;
    setBounds (0, 0, window->getWidth(), window->getHeight());
    LayOutLines();
    setVisible (true);
    window->addAndMakeVisible (this);
    toFront (true);
    return true;
}

int twSheet::Present()
{
    if (! ShowOverWindow())
        return 0;
    m_result = -1;
    const auto& presenter = PresenterSlot();
    const int result = presenter ? presenter (*this) : runModalLoop();
    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);
    return result;
}

void twSheet::ShowAsync (std::function<void (int)> callback)
{
    if (! ShowOverWindow())
    {
        delete this;
        return;
    }
    enterModalState (true, juce::ModalCallbackFunction::create ([callback] (int result) {
                         if (callback)
                             callback (result);
                     }),
                     true);
}

//==============================================================================
void twSheet::ShowMessageBoxAsync (juce::MessageBoxIconType icon, const juce::String& title,
                                   const juce::String& message, const juce::String& buttonText,
                                   juce::Component* associated)
{
    if (! TidewellHost::CanShowSheet())
    {
        DialogService::Get().ShowAlertAsync (icon, title, message);
        return;
    }
    twSheet sheet;
    sheet.SetMarkupText (title, message);
    sheet.SetButtons (buttonText.isEmpty() ? juce::String ("OK") : buttonText, {});
    sheet.Present();
}

void twSheet::ShowWarningAsync (const juce::String& title, const juce::String& message, const juce::String& buttonText,
                                juce::Component* associated)
{
    if (! TidewellHost::CanShowSheet())
    {
        DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, title, message);
        return;
    }
    auto* sheet = new twSheet();
    sheet->SetMarkupText (title, message);
    sheet->SetButtons (buttonText.isEmpty() ? juce::String ("OK") : buttonText, {});
    sheet->ShowAsync ({});
}

bool twSheet::ShowOkCancelBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                               const juce::String& button1, const juce::String& button2, juce::Component* associated)
{
    const auto first = button1.isEmpty() ? juce::String ("OK") : button1;
    const auto second = button2.isEmpty() ? juce::String ("Cancel") : button2;
    if (! TidewellHost::CanShowSheet())
        return DialogService::Get().AskYesNo (icon, title, message, first, second);

    twSheet sheet;
    sheet.SetMarkupText (title, message);
    sheet.SetButtons (first, second);
    return sheet.Present() == 1;
}
