// The firmware feed and the firmware version order.
#include "updates/UpdateFeeds.h"

#include <gtest/gtest.h>

namespace
{
// Builds the raw bytes that the feed reader takes. The size leaves out the terminating zero, so an
// empty string becomes an empty block. The block holds its own copy, so a temporary string may be
// passed in.
juce::MemoryBlock Bytes (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }

// Shared feed in which tags differ in case on purpose: model 17 is written with lower case product
// and version tags, the others with upper case. Model 17 is complete, 18 has no version, and 20
// appears twice so that the merging of matches can be tested.
const char* const kFeed = R"(<firmware>
  <PRODUCT modelID="16" name="TK7 Mini"><VERSION major="3" revision="2"/></PRODUCT>
  <product modelID="17" name="TK7">
    <version major="12" revision="5" compatibility="1" eol="no" encrypted="yes">
      <FIRMWARE url="https://fw.example.invalid/tk7.zip" isZip="true">
        <zipAsset filename="a.syx" name="Firmware" description="Main" releaseNotes="Install first"/>
        <ZIPASSET filename="b.syx" name="Presets"/>
      </FIRMWARE>
      <RELEASENOTES url="https://fw.example.invalid/notes.txt"/>
      <EOLNOTES url="https://fw.example.invalid/eol.txt"/>
      <FACTORYPRESETS url="https://fw.example.invalid/presets"/>
    </version>
  </product>
  <PRODUCT modelID="18" name="No version"/>
  <PRODUCT modelID="20" name="Old"><VERSION major="1" revision="0" eol="1"><EOLNOTES url=""/><FACTORYPRESETS url=""/></VERSION></PRODUCT>
  <PRODUCT modelID="20" name="New"><VERSION major="2" revision="1"><FIRMWARE url="http://fw.example.invalid/x.syx"/></VERSION></PRODUCT>
</firmware>)";

// Stands in for the download of notes, so the tests need no network. It picks the text by the end
// of the address, and any address it does not know gives an empty string.
UpdateFeeds::TextReader Notes()
{
    return [] (const juce::URL& url)
    {
        const auto address = url.toString (false);
        return address.endsWith ("notes.txt") ? juce::String ("Better tone.")
                                              : address.endsWith ("eol.txt") ? juce::String ("The end.") : juce::String();
    };
}
} // namespace

TEST (FirmwareFeedReader, ReadsTheMatchingProduct)
{
    FIRMWARE_RELEASE_INFO info;
    // Nothing below means anything if the read failed, so the test stops here in that case.
    ASSERT_TRUE (FirmwareFeed::ReadFirmwareFeed (Bytes (kFeed), 17, info, Notes()));
    EXPECT_EQ (info.modelId, 17);
    EXPECT_EQ (info.productName, "TK7");
    EXPECT_EQ (info.major, 12);
    EXPECT_EQ (info.minor, 5);
    EXPECT_TRUE (info.isCompatible);
    EXPECT_FALSE (info.isEol);
    EXPECT_TRUE (info.isEncrypted);
    EXPECT_EQ (info.firmwareUrl, "https://fw.example.invalid/tk7.zip");
    EXPECT_TRUE (info.isZip);
    // Must stay an ASSERT: the lines below index both elements, which would be out of range with a
    // shorter list.
    ASSERT_EQ (info.zipAssets.size(), 2u);
    EXPECT_EQ (info.zipAssets[0].fileName, "a.syx");
    EXPECT_EQ (info.zipAssets[0].name, "Firmware");
    EXPECT_EQ (info.zipAssets[0].description, "Main");
    EXPECT_EQ (info.zipAssets[0].releaseNotes, "Install first");
    EXPECT_EQ (info.zipAssets[1].fileName, "b.syx");
    // The second asset has no description attribute; that reads as empty and does not drop the
    // asset.
    EXPECT_EQ (info.zipAssets[1].description, "");
    EXPECT_EQ (info.releaseNotes, "Better tone.");
    EXPECT_EQ (info.eolNotes, ""); // not end of life: its notes are not read
    EXPECT_TRUE (info.hasFactoryPresets);
    EXPECT_EQ (info.factoryPresetsUrl, "https://fw.example.invalid/presets");
    // FACTORYPRESETS carries only an address, so its numbers come from the enclosing version, here
    // 12.5.
    EXPECT_EQ (info.factoryPresetsMajor, 12);
    EXPECT_EQ (info.factoryPresetsMinor, 5);
}

// A read that finds nothing usable returns false and must leave the caller's record as it was.
// This covers a missing product, a product without a version, empty input, XML with an unclosed
// tag, and a web page sent in place of the feed.
TEST (FirmwareFeedReader, ProductsThatDoNotCount)
{
    struct Case
    {
        const char* body;
        int model;
    };
    const Case cases[] = {
        { kFeed, 18 },  // product without a version
        { kFeed, 19 },  // no product
        { kFeed, 0 },
        { "", 17 },
        { "<firmware><PRODUCT modelID=\"17\"><VERSION major=\"1\"></firmware>", 17 },
        { "<html><body>Not found</body></html>", 17 },
    };
    for (const auto& c : cases)
    {
        FIRMWARE_RELEASE_INFO info;
        // Marker value: model 18 does have a name in the feed, so this shows that a product
        // without a version copies nothing.
        info.productName = "kept";
        EXPECT_FALSE (FirmwareFeed::ReadFirmwareFeed (Bytes (c.body), c.model, info, Notes())) << c.model;
        EXPECT_EQ (info.modelId, 0);
        EXPECT_EQ (info.productName, "kept");
        EXPECT_TRUE (info.zipAssets.empty());
    }
}

// Both entries for model 20 are applied in document order to the same record. The second sets
// name, version and end of life state, so 1.0 with eol="1" becomes 2.1 without it. Values whose
// elements occur only in the first entry stay.
TEST (FirmwareFeedReader, LaterMatchesOverwriteAndRefusedAddressesAreEmpty)
{
    FIRMWARE_RELEASE_INFO info;
    ASSERT_TRUE (FirmwareFeed::ReadFirmwareFeed (Bytes (kFeed), 20, info, Notes()));
    EXPECT_EQ (info.productName, "New");
    EXPECT_EQ (info.major, 2);
    EXPECT_EQ (info.minor, 1);
    EXPECT_FALSE (info.isEol);
    EXPECT_EQ (info.firmwareUrl, ""); // plain http is never downloaded
    // From the first match, which the second has no element for:
    EXPECT_EQ (info.eolNotes, "No notes available.");
    EXPECT_FALSE (info.hasFactoryPresets); // empty address, yet the numbers are the version's
    EXPECT_EQ (info.factoryPresetsMajor, 1);
    EXPECT_EQ (info.factoryPresetsMinor, 0);
}

TEST (FirmwareFeedReader, ModelIdsCompareAs16Bits)
{
    struct Case
    {
        const char* modelId;
        int model;
        bool matches;
    };
    // The attribute is parsed as a number and only its low 16 bits count: 65553 - 65536 = 17 and
    // -65519 + 65536 = 17. 273 is 256 + 17, so a comparison of 8 bits would wrongly match it.
    // Empty text parses as 0, and parsing stops at the first character that is not a digit, so
    // "17x" is 17.
    const Case cases[] = { { "65553", 17, true }, { "17", 17, true }, { "-65519", 17, true },
                           { "273", 17, false }, { "", 0, true },     { "17x", 17, true } };
    for (const auto& c : cases)
    {
        FIRMWARE_RELEASE_INFO info;
        const auto feed = juce::String ("<f><PRODUCT modelID=\"") + c.modelId + "\"><VERSION major=\"1\"/></PRODUCT></f>";
        // The feed built here has no notes elements, so an empty reader is enough.
        EXPECT_EQ (FirmwareFeed::ReadFirmwareFeed (Bytes (feed), c.model, info, {}), c.matches) << c.modelId;
    }
}

TEST (FirmwareFeedReader, NotesAndEncryptedFlag)
{
    struct Case
    {
        const char* version; // attributes of VERSION
        const char* children;
        const char* releaseNotes;
        const char* eolNotes;
        bool encrypted;
    };
    // An empty or file: address and a downloaded web page all give the default text. A permitted
    // address that yields nothing leaves the notes empty, as does a missing element. Plain text
    // that merely mentions <HTML> is kept. End of life notes are filled only when eol is true.
    const Case cases[] = {
        { R"(encrypted="")", R"(<RELEASENOTES url=""/>)", "No release notes available.", "", false },
        { R"(encrypted="yes")", R"(<RELEASENOTES url="https://fw.example.invalid/web"/>)", "No release notes available.", "", true },
        { "", R"(<RELEASENOTES url="https://fw.example.invalid/caps"/>)", "See <HTML> docs", "", false },
        { "", R"(<RELEASENOTES url="file:///etc/hosts"/>)", "No release notes available.", "", false },
        { "", R"(<RELEASENOTES url="https://fw.example.invalid/gone"/>)", "", "", false },
        { R"(eol="true")", R"(<EOLNOTES url="https://fw.example.invalid/eol.txt"/>)", "", "The end.", false },
        { R"(eol="false")", R"(<EOLNOTES url="https://fw.example.invalid/eol.txt"/>)", "", "", false },
    };
    const UpdateFeeds::TextReader reader = [] (const juce::URL& url)
    {
        const auto address = url.toString (false);
        if (address.endsWith ("/web"))
            return juce::String ("<!DOCTYPE html><html></html>");
        if (address.endsWith ("/caps"))
            return juce::String ("See <HTML> docs");
        return address.endsWith ("eol.txt") ? juce::String ("The end.") : juce::String();
    };
    for (const auto& c : cases)
    {
        FIRMWARE_RELEASE_INFO info;
        const auto feed = juce::String ("<f><PRODUCT modelID=\"17\"><VERSION major=\"1\" ") + c.version + ">" + c.children
                          + "</VERSION></PRODUCT></f>";
        // The feed is printed here because the trace below is not yet active; that trace names the
        // feed for the checks after it, which have no message of their own.
        ASSERT_TRUE (FirmwareFeed::ReadFirmwareFeed (Bytes (feed), 17, info, reader)) << feed;
        SCOPED_TRACE (feed);
        EXPECT_EQ (info.releaseNotes, c.releaseNotes);
        EXPECT_EQ (info.eolNotes, c.eolNotes);
        EXPECT_EQ (info.isEncrypted, c.encrypted);
    }
}

TEST (FirmwareVersionOrder, ByModelAndBeta)
{
    struct Case
    {
        int model;
        // Only the reported major may carry the beta bit 0x40; the available numbers are passed to
        // the comparison unchanged.
        uint32_t reportedMajor, installedMinor, availableMajor, availableMinor;
        bool newer;
    };
    // With the beta bit, 5 | 0x40 is 0x45, or 69. Models 16, 17, 18 and 20 read that as beta 5,
    // which ranks below release 5 only when the minor is equal: beta 5.1 is older than 5.1, beta
    // 5.2 is not. Models 19 and 21 take 69 as the plain major, so even 6.0 is not newer. Major
    // decides before minor, so 5.99 does not beat 6.0.
    const Case cases[] = {
        { 17, 5, 1, 5, 1, false },          // same release
        { 17, 5 | 0x40, 1, 5, 1, true },    // beta of the same number is older
        { 17, 5 | 0x40, 2, 5, 1, false },   // a later beta is not
        { 16, 5 | 0x40, 1, 5, 1, true },    { 18, 5 | 0x40, 1, 5, 1, true },
        { 20, 5 | 0x40, 1, 5, 1, true },
        { 19, 5 | 0x40, 1, 5, 1, false },   // this model has no beta bit: 0x45 is newer than 5
        { 21, 5 | 0x40, 1, 6, 0, false },
        { 17, 5, 1, 5, 2, true },           { 17, 5, 1, 6, 0, true },
        { 17, 6, 0, 5, 99, false },
        { 17, 0xFFFFFFFF, 0, 12, 5, false }, // unknown installed version compares as the largest
        { 17, 1, 0, 0xFFFFFFFF, 0, true },   // unsigned: a wrapped -1 is not small
    };
    for (const auto& c : cases)
    {
        // The reported numbers must go through FromReported first, since the meaning of the beta
        // bit depends on the model and IsNewer is not given the model.
        const auto installed = FirmwareFeed::FromReported (c.model, c.reportedMajor, c.installedMinor);
        EXPECT_EQ (FirmwareFeed::IsNewer (c.availableMajor, c.availableMinor, installed), c.newer)
            << "model " << c.model << " installed " << c.reportedMajor << "." << c.installedMinor << " available "
            << c.availableMajor << "." << c.availableMinor;
    }
}
