// Both update feeds on any bytes: the editor's feed on every system and the
// firmware feed for a model chosen by the first byte.
#include "../FuzzSupport.h"

#include "updates/UpdateFeeds.h"

// The first byte steers the firmware reader and the remaining bytes are the body that both readers
// parse, so one input reaches the two parsers. The results are dropped: a run counts as good when
// nothing crashes.
void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    // Without this an empty input would have no first byte to read, and size - 1 would wrap round
    // to a huge length.
    if (size == 0)
        return;
    const juce::MemoryBlock body (data + 1, size - 1);
    // Stands in for fetching release notes: it hands back the URL's own text, so no input can
    // cause network traffic.
    const UpdateFeeds::TextReader notes = [] (const juce::URL& url) { return url.toString (true); };

    for (const auto platform : { ORNAutoUpdateFeed::Platform::windows, ORNAutoUpdateFeed::Platform::mac,
                                 ORNAutoUpdateFeed::Platform::linux })
    {
        TK7AutoUpdateFeed feed ("https://updates.example.invalid/rss/abcdefghijklmn/");
        feed.SetPlatform (platform);
        ORNAutoUpdateFeed::PROPERTIES properties;
        (void) feed.ReadUpdateFeed (body, {}, properties, notes);
    }

    // The byte is used twice, whole as the model and by its lowest bit as the last flag: 17 gives
    // model 17 and true, 0 gives model 0 and false.
    FIRMWARE_RELEASE_INFO info;
    (void) FirmwareFeed::ReadFirmwareFeed (body, data[0], info, notes, (data[0] & 1) != 0);
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    // Puts the steering byte before the text; strlen leaves the closing zero out of the body.
    const auto seed = [] (char first, const char* text)
    {
        juce::MemoryBlock block (&first, 1);
        block.append (text, strlen (text));
        return block;
    };
    return {
        seed (0, R"(<feed><VERSION major="1" minor="7" revision="18" eol="1" encrypted="yes" compatibility="1">)"
                 R"(<URL mac="https://h.example.invalid/a.pkg" macExtension=".pkg" linuxDeb="https://h.example.invalid/a.deb"/>)"
                 R"(</VERSION><RELEASENOTES url="https://n.example.invalid/r"/><EOLNOTES url=""/>)"
                 R"(<FIRMWARE major="12" minor="5" revision="0"/></feed>)"),
        seed (17, R"(<firmware><PRODUCT modelID="65553" name="TK7"><VERSION major="12" revision="5" eol="1">)"
                  R"(<FIRMWARE url="https://f.example.invalid/a.zip" isZip="1"><zipAsset filename="a" name="b"/></FIRMWARE>)"
                  R"(<RELEASENOTES url="https://f.example.invalid/n"/><EOLNOTES url="https://f.example.invalid/e"/>)"
                  R"(<FACTORYPRESETS url="https://f.example.invalid/p"/></VERSION></PRODUCT></firmware>)"),
    };
}
