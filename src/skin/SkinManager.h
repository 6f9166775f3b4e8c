#pragma once
// The skin engine: the parsed skin XML and the images, drawables and typefaces
// of the skin's resource archive, served by their entry names.
#include <juce_gui_extra/juce_gui_extra.h>

class SkinManager : public juce::FileBasedDocument
{
public:
    SkinManager();
    ~SkinManager() override;

    /** Parses and checks the skin XML held in the block; empty on success,
        otherwise the reason. Resources are loaded separately by LoadArchive. */
    juce::String LoadFromXmlText (const juce::MemoryBlock& xmlText);
    /** The same for a document parsed already (none when parsing failed). */
    juce::String LoadFromXmlRoot (std::unique_ptr<juce::XmlElement> root);

    /** Loads every image, drawable and typeface of the archive, adding to what
        is loaded already. Empty on success. When given, beforeHandOver runs
        once, after everything is read and before any of it is added: its
        error is returned and nothing is added. */
    juce::String LoadArchive (juce::ZipFile& archive, const std::function<juce::String()>& beforeHandOver = {});

    /** When the archive holds font files (other than serialised typefaces),
        starts making the framework's list of the system's fonts, which the
        first of them needs, on a thread of its own unless this process began
        it already; LoadArchive then waits for it before it makes typefaces.
        Until LoadArchive or FinishSystemFontList has returned, this thread
        must not touch fonts. */
    void StartSystemFontList (juce::ZipFile& archive);
    /** Waits for the list being made, if any. */
    void FinishSystemFontList();

    /** The image registered under the name, else the missing-image picture,
        else a null image. */
    juce::Image GetImage (const juce::String& name) const;

    /** The typeface of the font loaded under the name (exact case), else the
        one of "_missing_font.stf", else null. */
    juce::Typeface::Ptr GetFont (const juce::String& name) const;

    /** The drawable loaded under the name, or none. With copyWanted the result
        is a new copy that the caller owns and deletes; otherwise it is the
        manager's own, which the caller must neither delete nor keep beyond the
        manager's lifetime. */
    juce::Drawable* GetDrawable (const juce::String& name, bool copyWanted) const;

    /** The parsed SKIN element; none until a skin has loaded. */
    juce::XmlElement* GetSkinRoot() const noexcept { return m_skinRoot.get(); }

    /** The first section of the root with the tag, compared ignoring case (the
        panels' rule) or exactly (the look-and-feel's rule); none without a skin. */
    juce::XmlElement* FindSection (const juce::String& tag, bool ignoreCase = true) const;

    const juce::String& GetArchiveName() const noexcept { return m_archiveName; }
    double GetExpectedEngineVersion() const noexcept { return m_expectedEngineVersion; }
    double GetFoundEngineVersion() const noexcept { return m_foundEngineVersion; }
    bool IsLoaded() const noexcept { return m_loaded; }

    const juce::StringArray& GetDrawableNames() const noexcept { return m_drawableNames; }
    const juce::StringArray& GetFontNames() const noexcept { return m_fontNames; }
    int GetImageCount() const noexcept { return m_images.size(); }

    //==============================================================================
    juce::String getDocumentTitle() override;
    juce::Result loadDocument (const juce::File& file) override;
    juce::Result saveDocument (const juce::File& file) override;
    juce::File getLastDocumentOpened() override;
    void setLastDocumentOpened (const juce::File& file) override;

    static constexpr const char* missingImageName = "missing_image_release.png";
    static constexpr const char* missingFontName = "_missing_font.stf";

private:
    /** Checks a parsed document against the expected engine version and keeps
        it as the skin root on success. Empty on success. */
    juce::String AdoptSkinRoot (std::unique_ptr<juce::XmlElement> root);

    void LoadTypeface (const juce::String& name, const juce::MemoryBlock& data);

    std::unique_ptr<juce::XmlElement> m_skinRoot;
    juce::String m_archiveName;
    double m_expectedEngineVersion = 0.0;
    double m_foundEngineVersion = 0.0;
    bool m_loaded = false;
    juce::StringArray m_drawableNames;
    juce::OwnedArray<juce::Drawable> m_drawables; // same order as the names; null where creation failed
    juce::Array<juce::Image> m_images;            // keeps every skin image alive in the image cache
    juce::StringArray m_fontNames;
    juce::Array<juce::Typeface::Ptr> m_fonts;     // same order as the names; null where reading failed

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkinManager)
};

/** The editor's skin manager. */
class TK7SkinManager : public SkinManager
{
public:
    TK7SkinManager() = default;
    ~TK7SkinManager() override = default;
};
