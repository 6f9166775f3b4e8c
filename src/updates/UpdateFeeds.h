#pragma once
// The two update feeds, read from bytes the fetcher has already received: the
// editor's own feed (what version is offered and where its installer lies)
// and the firmware feed (the latest firmware of each product). Nothing here
// touches the network or a widget, so the check thread and the message
// thread both use it; notes documents named by a feed are read through the
// caller's text reader.
#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace UpdateFeeds
{
/** Reads the whole body at an address as text; empty when it could not be read. */
using TextReader = std::function<juce::String (const juce::URL&)>;

/** Shown in place of notes that are missing, unreadable as text or a web page. */
inline const char* const kNoReleaseNotes = "No release notes available.";
inline const char* const kNoEolNotes = "No notes available.";

/** The firmware feed's address below the update server's origin. */
inline const char* const kFirmwareFeedPath = "/rss/firmware/firmware.xml";

/** Feeds and notes are small; anything bigger is refused before parsing. */
constexpr size_t kMaxFeedBytes = 1024 * 1024;

/** True when the bytes hold an XML document within the feeds' limits. */
bool HoldsDocument (const juce::MemoryBlock& body);

/** True for an address a feed may hand us: https, or plain http to the
    loopback host when the caller allows it (the tests' local service). */
bool IsAcceptedAddress (const juce::String& address, bool allowLoopbackHttp);
} // namespace UpdateFeeds

/** The feed part of the update dialog: the feed's address and its reader. */
class ORNAutoUpdateFeed
{
public:
    /** One application feed's content. */
    struct PROPERTIES
    {
        int32_t major = 0;
        int32_t minor = 0;
        int32_t revision = 0;
        int32_t firmwareMajor = 0;
        int32_t firmwareMinor = 0;
        int32_t firmwareRevision = 0;
        bool isEol = false;
        bool isEncrypted = false;
        bool isCompatible = false;
        juce::String installerUrl;
        juce::String releaseNotes;
        juce::String eolNotes;
        /** Carries its own dot; empty means ".pkg" where that system's package is meant. */
        juce::String installerExtension;
        juce::String linuxAppImage;
        juce::String linuxDeb;
    };

    /** The system the installer is chosen for. */
    enum class Platform { windows, mac, linux };
    static Platform CurrentPlatform();

    /** feedBase: origin, "/rss/", access segment and "/" (a setting). */
    ORNAutoUpdateFeed (juce::String feedBase, int productId);
    virtual ~ORNAutoUpdateFeed() = default;

    /** The feed of this product; false (url untouched) for a product without one. */
    virtual bool GetUpdateURL (juce::URL& url) const;

    /** Parses a received feed into the record. False when the body holds no
        XML document (the record is then untouched); fields of absent elements
        keep their values. Notes are read through readText, only from accepted
        addresses. */
    bool ReadUpdateFeed (const juce::MemoryBlock& body, const juce::String& urlAttribute, PROPERTIES& properties,
                         const UpdateFeeds::TextReader& readText) const;

    /** The application name shown by the end-of-life notice; empty without an entry. */
    virtual juce::String GetApplicationName() const;

    void SetPlatform (Platform platform) { m_platform = platform; }
    void SetAllowLoopbackHttp (bool allow) { m_allowLoopbackHttp = allow; }

protected:
    juce::String m_feedBase;
    int m_productId = 0;

private:
    Platform m_platform = CurrentPlatform();
    bool m_allowLoopbackHttp = false;
};

/** The editor's own feed: always "TK7-Raze/tk7-edit.xml" under the base. */
class TK7AutoUpdateFeed : public ORNAutoUpdateFeed
{
public:
    explicit TK7AutoUpdateFeed (juce::String feedBase);

    bool GetUpdateURL (juce::URL& url) const override;
    juce::String GetApplicationName() const override;
};

/** One file inside a firmware zip archive. */
struct FIRMWARE_ZIP_ASSET
{
    juce::String fileName;
    juce::String name;
    juce::String description;
    juce::String releaseNotes;
};

/** One product's latest firmware release as the firmware feed gives it. */
struct FIRMWARE_RELEASE_INFO
{
    /** Stays 0 until a matching product with a version was read. */
    int16_t modelId = 0;
    juce::String productName;
    int32_t major = 0;
    /** The minor number (shown as two digits). */
    int32_t minor = 0;
    bool isEol = false;
    bool isCompatible = false;
    bool isEncrypted = false;
    juce::String firmwareUrl;
    bool isZip = false;
    std::vector<FIRMWARE_ZIP_ASSET> zipAssets;
    bool hasFactoryPresets = false;
    juce::String factoryPresetsUrl;
    int32_t factoryPresetsMajor = 0;
    int32_t factoryPresetsMinor = 0;
    juce::String releaseNotes;
    juce::String eolNotes;
};

namespace FirmwareFeed
{
/** Fills the record from every product of the received feed whose model id
    matches (later ones overwrite, zip assets add up). True when one with a
    version element was found; false, record untouched, for a body that is
    not XML or holds no such product. Addresses that are not accepted count
    as empty. */
bool ReadFirmwareFeed (const juce::MemoryBlock& body, int modelId, FIRMWARE_RELEASE_INFO& info,
                       const UpdateFeeds::TextReader& readText, bool allowLoopbackHttp = false);

/** The bit of the major number by which some models report a beta. */
constexpr uint32_t kBetaBit = 0x40;

/** True for the models that report a beta through kBetaBit. */
bool ModelMarksBeta (int modelId);

/** An installed firmware as the unit reports it, the beta bit split off. */
struct InstalledVersion
{
    uint32_t major = 0;
    uint32_t minor = 0;
    bool beta = false;
};
InstalledVersion FromReported (int modelId, uint32_t reportedMajor, uint32_t minor);

/** The one firmware order: available is newer when its major, else its minor
    is greater, or both equal a beta's (a beta is older than its release). */
bool IsNewer (uint32_t availableMajor, uint32_t availableMinor, const InstalledVersion& installed);
} // namespace FirmwareFeed
