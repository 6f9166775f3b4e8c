#pragma once
// The tool's message sheet: a component over the whole tool window that dims
// it and shows one rounded box of styled, wrapped lines, optional rows of
// controls and one or two buttons. It stands in for the framework's message
// boxes while the tool window is on screen.
#include "widgets/RectTextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** One word of a wrapped row. */
struct SHEET_RUN
{
    juce::String text;
    int x = 0;            ///< from the line's text origin, rounded
    juce::uint8 bold = 0;
    juce::uint8 highlight = 0;
};

/** One paragraph or control row of a sheet. */
struct SHEET_TEXT_LINE
{
    enum Kind
    {
        kTitle = 0,     ///< the title and [[heading]] paragraphs
        kFileName = 1,
        kFileKind = 2,
        kNote = 3,      ///< bulleted
        kBody = 4,      ///< a message paragraph
        kControls = 5   ///< a label followed by controls
    };

    int kind = kBody;
    juce::uint32 colour = 0;
    std::vector<std::vector<SHEET_RUN>> rows;
    juce::String text;
    juce::String label;
    juce::Array<juce::Component*> components;
    int y = 0;
    int height = 0;
};

class twSheet : public juce::Component, public juce::Button::Listener
{
public:
    twSheet();
    ~twSheet() override;

    // Colours and sizes of the sheet.
    static constexpr juce::uint32 kTitleColour = 0xFFD2D2D2;
    static constexpr juce::uint32 kFileNameColour = 0xFF7E90F9;
    static constexpr juce::uint32 kGreyColour = 0xFFAAAAAA;
    static constexpr juce::uint32 kActionColour = 0xFFF47125;
    static constexpr juce::uint32 kHighlightColour = 0xFFD2D2D2;
    static constexpr juce::uint32 kBulletColour = 0xFF8C8C8C;
    static constexpr float kTitleFontHeight = 21.1f;
    static constexpr float kTextFontHeight = 16.4f;
    static constexpr int kBoxX = 334;
    static constexpr int kBoxWidth = 400;
    static constexpr int kCentreY = 259;
    static constexpr int kTextLeft = 24;
    static constexpr int kNoteLeft = 40;
    static constexpr int kTextRight = 376;
    static constexpr int kWrapWidth = 352;
    static constexpr int kNoteWrapWidth = 336;
    static constexpr int kControlRowHeight = 26;

    void SetMarkupText (const juce::String& title, const juce::String& message);
    void AddTextLine (const juce::String& text);
    void AddFileNameLine (const juce::String& text);
    void AddFileKindLine (const juce::String& text);
    void AddNoteLine (const juce::String& text);
    void AddHighlightLine (const juce::String& text, bool action);
    /** The controls stay the caller's; they are shown as children of the sheet. */
    void AddControlRow (const juce::String& label, const juce::Array<juce::Component*>& components);
    void SetButtons (const juce::String& primaryText, const juce::String& cancelText);

    /** Shows the sheet over the tool window and waits until it is dismissed:
        1 primary, 0 cancel. 0 at once without a tool window. */
    int Present();
    /** Shows the sheet without waiting; it deletes itself when dismissed and
        hands the result to the callback. Without a tool window it deletes
        itself at once and calls nothing. */
    void ShowAsync (std::function<void (int)> callback);

    /** A message with one button. Over the showing tool window this shows a
        sheet and BLOCKS until the user dismisses it, despite the name; without
        the window or off the message thread it goes to the dialog service and
        returns at once. */
    static void ShowMessageBoxAsync (juce::MessageBoxIconType icon, const juce::String& title,
                                     const juce::String& message, const juce::String& buttonText,
                                     juce::Component* associated);
    /** A warning with one button; never waits. */
    static void ShowWarningAsync (const juce::String& title, const juce::String& message,
                                  const juce::String& buttonText, juce::Component* associated);
    /** A two-button question; true for the first button. */
    static bool ShowOkCancelBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                                 const juce::String& button1, const juce::String& button2,
                                 juce::Component* associated);

    /** A button from the named Widget of the skin's "twSheet" section, with the
        text; none when the skin, the section or the widget is missing. */
    static std::unique_ptr<RectTextButton> CreateButton (const juce::String& widgetName, const juce::String& text);
    /** Puts the button's face's top-left corner at (x, y). */
    static void PlaceButton (juce::Component* button, int x, int y);

    juce::Font GetFont (int typefaceIndex, float height) const;

    /** Wraps the text with its inline markup into rows of runs. */
    void WrapText (SHEET_TEXT_LINE& line, const juce::String& text, float wrapWidth, float fontHeight) const;
    /** Lays the lines, the box, the control rows and the buttons out. */
    void LayOutLines();

    const std::vector<SHEET_TEXT_LINE>& GetLines() const noexcept { return m_lines; }
    juce::Rectangle<int> GetBox() const noexcept { return { m_boxX, m_boxY, m_boxWidth, m_boxHeight }; }
    int GetContentHeight() const noexcept { return m_contentHeight; }
    RectTextButton* GetPrimaryButton() const noexcept { return m_primary.get(); }
    RectTextButton* GetCancelButton() const noexcept { return m_cancel.get(); }
    /** The result of the last key or click that ended the sheet; -1 before one. */
    int GetResult() const noexcept { return m_result; }

    /** What runs Present's wait once the sheet is shown over the window. The
        default runs the framework's modal loop; tests put a script here that
        presses keys or buttons and returns GetResult(). Null restores it. */
    using Presenter = std::function<int (twSheet&)>;
    static void SetPresenter (Presenter presenter);

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void buttonClicked (juce::Button* button) override;

private:
    void AddLine (int kind, juce::uint32 colour, const juce::String& text);
    bool ShowOverWindow();
    void Finish (int result);

    std::vector<SHEET_TEXT_LINE> m_lines;
    std::unique_ptr<RectTextButton> m_primary;
    std::unique_ptr<RectTextButton> m_cancel;
    juce::Typeface::Ptr m_typefaces[2];
    int m_boxX = 0, m_boxY = 0, m_boxWidth = 0, m_boxHeight = 0;
    int m_contentHeight = 0;
    int m_result = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (twSheet)
};
