// The editor's update feed: address, parsing and the installer chosen per system.
#include "updates/UpdateFeeds.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// Ends in a slash because the feed's path is appended to it as it stands.
const juce::String kBase = "https://updates.example.invalid/rss/abcdefghijklmn/";

// The byte count leaves out the terminating zero, so the block holds the text alone and an empty
// string gives an empty block.
juce::MemoryBlock Bytes (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }

/** Serves notes from a table and records what was asked. */
struct NotesServer
{
    std::map<juce::String, juce::String> bodies;
    juce::StringArray asked;

    // The returned function refers to this object, so the server must outlive each read that uses
    // it. It may be called for any address: one that is not in the table gives empty text, as a
    // failed read would.
    UpdateFeeds::TextReader Reader()
    {
        return [this] (const juce::URL& url)
        {
            // Noted before the lookup, so an address without a body still counts as asked for.
            asked.add (url.toString (false));
            const auto it = bodies.find (url.toString (false));
            return it != bodies.end() ? it->second : juce::String();
        };
    }
};

// Reads a feed into a fresh record as the given system would see it. Setting the platform by hand
// makes the result the same on whichever system the tests run. Callers that care whether the feed
// could be read pass ok, the others look at the record alone.
ORNAutoUpdateFeed::PROPERTIES Read (const juce::String& feed, ORNAutoUpdateFeed::Platform platform,
                                    NotesServer& notes, bool* ok = nullptr)
{
    TK7AutoUpdateFeed reader (kBase);
    reader.SetPlatform (platform);
    ORNAutoUpdateFeed::PROPERTIES properties;
    const bool read = reader.ReadUpdateFeed (Bytes (feed), {}, properties, notes.Reader());
    if (ok != nullptr)
        *ok = read;
    return properties;
}
} // namespace

TEST (UpdateFeedAddress, EditorFeedLiesUnderTheBaseAndOtherProductsHaveNone)
{
    juce::URL url;
    ASSERT_TRUE (TK7AutoUpdateFeed (kBase).GetUpdateURL (url));
    EXPECT_EQ (url.toString (false), kBase + "TK7-Raze/tk7-edit.xml");
    EXPECT_EQ (TK7AutoUpdateFeed (kBase).GetApplicationName(), "TK7-Raze");

    for (const int product : { 0, 1, 7, -1 })
    {
        // Starts with an address of its own, so the check shows that a refused product leaves the
        // caller's URL as it was instead of clearing it.
        juce::URL untouched ("https://keep.example.invalid/");
        EXPECT_FALSE (ORNAutoUpdateFeed (kBase, product).GetUpdateURL (untouched)) << product;
        EXPECT_EQ (untouched.toString (false), "https://keep.example.invalid/") << product;
    }
}

TEST (UpdateFeedReader, VersionFieldsAndAttributeRules)
{
    struct Case
    {
        const char* version;
        int major, minor, revision;
        bool eol, compatible;
    };
    // Element names match in any case but attribute names do not, so Major="5" is not seen and
    // gives 0. Numbers are read up to the first character that does not fit: "1.8" gives 1, "x3"
    // gives 0, and a leading space is skipped, so " -4" gives -4. 4294967295 is one short of 2 to
    // the 32nd and wraps to -1. For flags the first character after any spaces decides: "Yes",
    // "true" and " 1" are true, while "on" and "no" are false.
    const Case cases[] = {
        { R"(<VERSION major="2" minor="7" revision="30" compatibility="true"/>)", 2, 7, 30, false, true },
        { R"(<version major="1.8" minor="x3" revision=" -4" eol="Yes"/>)", 1, 0, -4, true, false },
        { R"(<Version Major="5" minor="1" eol=" 1" compatibility="on"/>)", 0, 1, 0, true, false },
        { R"(<VERSION major="4294967295" eol="on" compatibility="no"/>)", -1, 0, 0, false, false },
    };
    for (const auto& c : cases)
    {
        NotesServer notes;
        bool ok = false;
        const auto p = Read (juce::String ("<feed>") + c.version + "</feed>", ORNAutoUpdateFeed::Platform::mac,
                             notes, &ok);
        SCOPED_TRACE (c.version);
        EXPECT_TRUE (ok);
        EXPECT_EQ (p.major, c.major);
        EXPECT_EQ (p.minor, c.minor);
        EXPECT_EQ (p.revision, c.revision);
        EXPECT_EQ (p.isEol, c.eol);
        EXPECT_EQ (p.isCompatible, c.compatible);
    }
}

TEST (UpdateFeedReader, EncryptedOnlyChangesWhenGivenAValue)
{
    struct Case
    {
        const char* attribute;
        bool before, after;
    };
    // A missing or empty attribute keeps the value the record came with, so the caller's default
    // survives. Any other text is read as a flag and replaces it, in both directions: "yes" turns
    // false into true and "0" turns true into false.
    const Case cases[] = { { "", true, true },          { R"(encrypted="")", true, true },
                           { R"(encrypted="yes")", false, true }, { R"(encrypted="0")", true, false } };
    for (const auto& c : cases)
    {
        TK7AutoUpdateFeed reader (kBase);
        ORNAutoUpdateFeed::PROPERTIES p;
        p.isEncrypted = c.before;
        // The empty notes reader will do here, because the feed names no notes and there is
        // nothing to ask for.
        ASSERT_TRUE (reader.ReadUpdateFeed (Bytes (juce::String ("<f><VERSION major=\"1\" ") + c.attribute + "/></f>"),
                                            {}, p, {}));
        EXPECT_EQ (p.isEncrypted, c.after) << c.attribute;
    }
}

TEST (UpdateFeedReader, BodiesThatAreNotAFeedLeaveTheRecordUntouched)
{
    // The fourth body holds a readable major of 3 before it breaks, yet the record must keep its
    // 9. The whole body therefore has to parse before any field is written. The last one is
    // refused as well, for all that its root element is closed.
    for (const char* body : { "", "not xml", "<html><body>Moved</body>", "<feed><VERSION major=\"3\"></feed>",
                              "<!DOCTYPE x [<!ENTITY a \"b\">]><x>&a;</x>" })
    {
        TK7AutoUpdateFeed reader (kBase);
        ORNAutoUpdateFeed::PROPERTIES p;
        p.major = 9;
        p.releaseNotes = "kept";
        EXPECT_FALSE (reader.ReadUpdateFeed (Bytes (body), {}, p, {})) << body;
        EXPECT_EQ (p.major, 9) << body;
        EXPECT_EQ (p.releaseNotes, "kept") << body;
    }

    juce::MemoryBlock huge (UpdateFeeds::kMaxFeedBytes + 1, true);
    const juce::String head = "<f>";
    huge.copyFrom (head.toRawUTF8(), 0, 3);
    ORNAutoUpdateFeed::PROPERTIES p;
    EXPECT_FALSE (TK7AutoUpdateFeed (kBase).ReadUpdateFeed (huge, {}, p, {}));
}

TEST (UpdateFeedReader, FeedWithoutVersionOffersNothingButReadsFirmware)
{
    NotesServer notes;
    bool ok = false;
    // Any well-formed document counts as read, even without a VERSION element. A true result
    // therefore does not mean there is an update: the major number, left at 0, says that nothing
    // is offered. The firmware numbers are taken from the root on their own.
    const auto p = Read (R"(<x><FIRMWARE major="1" minor="2" revision="3"/><URL mac="https://h.example.invalid/a.pkg"/></x>)",
                         ORNAutoUpdateFeed::Platform::mac, notes, &ok);
    EXPECT_TRUE (ok);
    EXPECT_EQ (p.major, 0);
    EXPECT_EQ (p.installerUrl, ""); // a URL at the root is not the installer's
    EXPECT_EQ (p.firmwareMajor, 1);
    EXPECT_EQ (p.firmwareMinor, 2);
    EXPECT_EQ (p.firmwareRevision, 3);
}

TEST (UpdateFeedReader, NotesByAddressAndBody)
{
    struct Case
    {
        const char* feed;
        const char* body; // served at the https notes address
        const char* releaseNotes;
        const char* eolNotes;
        bool asksNotes;
    };
    // An empty, missing or non-https address gives the placeholder without a request. A body that
    // is an HTML page is fetched and then replaced by the placeholder, but "About <HTML>" is kept
    // as text. An address that yields nothing leaves the notes empty, without the placeholder.
    // Final-release notes are fetched only when the version's eol flag is true, so with eol="0"
    // their address is never asked.
    const Case cases[] = {
        { R"(<RELEASENOTES url="https://n.example.invalid/r.txt"/>)", "Fixed things.", "Fixed things.", "", true },
        { R"(<RELEASENOTES url=""/>)", "x", "No release notes available.", "", false },
        { R"(<RELEASENOTES/>)", "x", "No release notes available.", "", false },
        { R"(<RELEASENOTES url="https://n.example.invalid/r.txt"/>)", "<!doctype><html>", "No release notes available.", "", true },
        { R"(<RELEASENOTES url="https://n.example.invalid/r.txt"/>)", "About <HTML>", "About <HTML>", "", true },
        { R"(<RELEASENOTES url="http://n.example.invalid/r.txt"/>)", "x", "No release notes available.", "", false },
        { R"(<RELEASENOTES url="file:///etc/passwd"/>)", "x", "No release notes available.", "", false },
        { R"(<RELEASENOTES url="https://n.example.invalid/missing"/>)", nullptr, "", "", true },
        { R"(<VERSION eol="0"/><EOLNOTES url="https://n.example.invalid/r.txt"/>)", "Last.", "", "", false },
        { R"(<VERSION eol="1"/><EOLNOTES url="https://n.example.invalid/r.txt"/>)", "Last.", "", "Last.", true },
        { R"(<VERSION eol="1"/><EOLNOTES url=""/>)", "Last.", "", "No notes available.", false },
        { R"(<VERSION eol="1"/><EOLNOTES url="https://n.example.invalid/r.txt"/>)", "<html>", "", "No notes available.", true },
    };
    for (const auto& c : cases)
    {
        NotesServer notes;
        // A null body means no entry in the table. The table knows just the https address, so for
        // the http and file rows it is the record of requests, not the text, that shows they were
        // turned down before the read.
        if (c.body != nullptr)
            notes.bodies["https://n.example.invalid/r.txt"] = c.body;
        const auto p = Read (juce::String ("<feed>") + c.feed + "</feed>", ORNAutoUpdateFeed::Platform::mac, notes);
        SCOPED_TRACE (c.feed);
        EXPECT_EQ (p.releaseNotes, c.releaseNotes);
        EXPECT_EQ (p.eolNotes, c.eolNotes);
        EXPECT_EQ (! notes.asked.isEmpty(), c.asksNotes);
    }
}

TEST (UpdateFeedReader, InstallerChosenPerSystem)
{
    using Platform = ORNAutoUpdateFeed::Platform;
    struct Case
    {
        Platform platform;
        const char* url;
        const char* installer;
        const char* extension;
        bool compatible;
    };
    // On mac and windows the extension comes from the feed's attribute, on linux from the end of
    // the file name, so tk7_1.7.deb gives .deb. Linux takes the deb first and falls back to the
    // AppImage when the deb is absent or has another ending, such as .sh. The ending must match in
    // case, so .appimage is refused. With no usable linux file the release is marked incompatible,
    // and the mac package is not taken instead. A refused mac address leaves the installer empty
    // but the release compatible.
    const Case cases[] = {
        { Platform::mac, R"(mac="https://h.example.invalid/e.pkg" macExtension=".pkg" win="https://h.example.invalid/e.exe" winExtension=".exe")",
          "https://h.example.invalid/e.pkg", ".pkg", true },
        { Platform::windows, R"(mac="https://h.example.invalid/e.pkg" macExtension=".pkg" win="https://h.example.invalid/e.exe" winExtension=".exe")",
          "https://h.example.invalid/e.exe", ".exe", true },
        { Platform::mac, R"(mac="http://h.example.invalid/e.pkg")", "", "", true },
        { Platform::linux, R"(mac="https://h.example.invalid/e.pkg" linuxDeb="https://h.example.invalid/tk7_1.7.deb" linuxAppImage="https://h.example.invalid/TK7.AppImage")",
          "https://h.example.invalid/tk7_1.7.deb", ".deb", true },
        { Platform::linux, R"(linuxAppImage="https://h.example.invalid/TK7.AppImage")",
          "https://h.example.invalid/TK7.AppImage", ".AppImage", true },
        { Platform::linux, R"(linuxDeb="https://h.example.invalid/tk7.sh" linuxAppImage="https://h.example.invalid/TK7.AppImage")",
          "https://h.example.invalid/TK7.AppImage", ".AppImage", true },
        { Platform::linux, R"(linuxDeb="http://h.example.invalid/tk7.deb")", "", "", false },
        { Platform::linux, R"(mac="https://h.example.invalid/e.pkg" linuxAppImage="https://h.example.invalid/TK7.appimage")", "", "", false },
    };
    for (const auto& c : cases)
    {
        NotesServer notes;
        // Every feed declares itself compatible, so a false value in the record can only come from
        // the choice of installer.
        const auto p = Read (juce::String (R"(<feed><VERSION major="1" compatibility="1"><URL )") + c.url + "/></VERSION></feed>",
                             c.platform, notes);
        SCOPED_TRACE (c.url);
        EXPECT_EQ (p.installerUrl, c.installer);
        EXPECT_EQ (p.installerExtension, c.extension);
        EXPECT_EQ (p.isCompatible, c.compatible);
    }
}

TEST (UpdateFeedAddresses, OnlyHttpsOrAllowedLoopbackCounts)
{
    struct Case
    {
        const char* address;
        bool strict, loopback;
    };
    const Case cases[] = {
        { "https://h.example.invalid/a", true, true },   { "HTTPS://h.example.invalid/a", true, true },
        { "http://h.example.invalid/a", false, false },  { "http://127.0.0.1:8080/a", false, true },
        { "http://localhost/a", false, true },           { "file:///etc/passwd", false, false },
        { "javascript:alert(1)", false, false },         { "https://", false, false },
        { "", false, false },                            { "ftp://127.0.0.1/a", false, false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (UpdateFeeds::IsAcceptedAddress (c.address, false), c.strict) << c.address;
        EXPECT_EQ (UpdateFeeds::IsAcceptedAddress (c.address, true), c.loopback) << c.address;
    }
}
