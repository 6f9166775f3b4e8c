#pragma once
// The tool's panels: the base that covers the window's working area and
// reports to the window through its listener, the general text panel, fixed
// lines of text, and the round "i" button.
#include "widgets/RectTextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class twPanel : public juce::Component
{
public:
    /** What the tool window does with a panel's decisions. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void panelOkay() = 0;
        virtual void panelCancel() = 0;
        virtual void panelSendData (const juce::MemoryBlock& data) = 0;
        virtual void panelCancelTransfer() = 0;
        virtual void panelSendMode() = 0;
        virtual void panelReceiveMode() = 0;
    };

    /** Where every panel sits in the tool window. */
    static constexpr int kX = 229, kY = 8, kWidth = 610, kHeight = 502;

    twPanel();
    ~twPanel() override;

    /** Asked before the panel reports OK; false keeps it open. */
    virtual bool CanOkay() = 0;
    /** Asked before the panel reports Cancel. */
    virtual bool CanCancel() = 0;

    void SetListener (Listener* listener) noexcept { m_listener = listener; }
    Listener* GetListener() const noexcept { return m_listener; }

    void paint (juce::Graphics&) override {}

protected:
    Listener* m_listener = nullptr;
};

/** "Please wait — the <device> is programming the new firmware…": the line the
    window and the multi-file panel show while the unit writes new firmware. */
juce::String MakeProgrammingText (const juce::String& deviceName);

/** Texts and colours the tool's panels share. */
namespace twPanelStyle
{
constexpr juce::uint32 kTextColour = 0xFFD2D2D2;
constexpr juce::uint32 kGreyColour = 0xFFAAAAAA;
constexpr juce::uint32 kVersionColour = 0xFF8C8C8C;
constexpr juce::uint32 kActionColour = 0xFFF47125;
constexpr juce::uint32 kDividerColour = 0xFF2D2D2D;
constexpr juce::uint32 kWellColour = 0xFF0C0C0C;
constexpr float kHeadingHeight = 21.1f;
constexpr float kTextHeight = 16.4f;
constexpr float kEditorFontHeight = 15.2f;
constexpr int kFieldRadius = 3;

/** The typeface of the tool skin's "FontsSkin" attribute, or none. */
juce::Typeface::Ptr SkinTypeface (const char* attribute);

/** A font on the typeface at the height; the default font without one. */
juce::Font FontOf (const juce::Typeface::Ptr& typeface, float height);

/** The read-only notes field every text panel uses. */
void StyleNotesEditor (juce::TextEditor& editor, const juce::Typeface::Ptr& regular);
} // namespace twPanelStyle

/** A heading, one line under it, a scrolling read-only text and one or two
    buttons; it can also run modally inside the tool window. */
class twTextPanel : public twPanel, public juce::Button::Listener
{
public:
    struct Line
    {
        juce::String text;
        juce::uint32 colour = 0;
        int y = 0;
    };

    twTextPanel();
    ~twTextPanel() override;

    static constexpr int kLineY = 58;

    void SetTitle (const juce::String& title);
    /** Every line is drawn at y 58, so later lines cover earlier ones. */
    void AddLine (const juce::String& text, juce::uint32 colour);
    void SetText (const juce::String& text, juce::Rectangle<int> bounds);
    void CreateButton (const juce::String& primaryText, const juce::String& secondaryText, bool grey);
    juce::Font GetFont (int typefaceIndex, float height) const;

    /** Runs the panel modally inside the tool window through ModalStateHook;
        1 for the primary action, 0 for the secondary. */
    int RunModal();
    /** What waits in RunModal: the framework's modal loop by default; tests put
        a script here. Null restores the default. */
    using ModalRunner = std::function<int (twTextPanel&)>;
    static void SetModalRunner (ModalRunner runner);

    bool CanOkay() override { return true; }
    bool CanCancel() override { return true; }
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void buttonClicked (juce::Button* button) override;

    juce::TextEditor* GetEditor() const noexcept { return m_editor.get(); }
    RectTextButton* GetPrimaryButton() const noexcept { return m_primary.get(); }
    RectTextButton* GetSecondaryButton() const noexcept { return m_secondary.get(); }
    const std::vector<Line>& GetLines() const noexcept { return m_lines; }

    bool m_modal = false;

private:
    void Primary();
    void Secondary();

    juce::String m_title;
    std::vector<Line> m_lines;
    juce::Typeface::Ptr m_typefaces[2];
    std::unique_ptr<juce::TextEditor> m_editor;
    std::unique_ptr<RectTextButton> m_primary;
    std::unique_ptr<RectTextButton> m_secondary;
};

/** Fixed lines of text that let clicks through. */
class twPanelText : public juce::Component
{
public:
    twPanelText (const juce::StringArray& lines, const juce::Font& font, juce::uint32 colour, int lineHeight);
    void paint (juce::Graphics& g) override;

    juce::StringArray m_lines;
    juce::Font m_font;
    juce::uint32 m_colour;
    int m_lineHeight;
};

/** A round "i" button. */
class twInfoButton : public juce::Button
{
public:
    explicit twInfoButton (const juce::Font& font);
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    static constexpr juce::uint32 kCircle = 0xFF444444;
    static constexpr juce::uint32 kCircleOver = 0xFF5A5A5A;
    static constexpr juce::uint32 kCircleDown = 0xFF191919;
    static constexpr juce::uint32 kLetter = 0xFFE6E6E6;
    static constexpr int kSize = 18;

    juce::Font m_font;
};
