/*
 * Turns received feed bytes into plain records and decides which addresses from a feed may be
 * used. Both feed readers first pass the body through ParseFeed, then walk the tree by tag name
 * and copy attributes into the caller's record, so a body that does not parse leaves that record
 * alone. Addresses of installers, firmware, presets and notes are tested by IsAcceptedAddress
 * before they are offered or read, and notes text comes through the caller's reader. The editor
 * feed also picks an installer by platform, while the firmware part splits off the beta bit and
 * orders versions.
 */
#include "updates/UpdateFeeds.h"

#include "skin/XmlReader.h"

#include <utility>

namespace
{
const char* const kEditorApplicationName = "TK7-Raze";
const char* const kEditorFeedFileName = "tk7-edit.xml";
const char* const kDebExtension = ".deb";
const char* const kAppImageExtension = ".AppImage";

/** First child whose tag matches ignoring letter case (feeds are written by hand). */
const juce::XmlElement* Child (const juce::XmlElement* parent, const char* name)
{
    // Accepting null lets a lookup be made on the result of another one without a check in
    // between.
    if (parent == nullptr)
        return nullptr;
    for (auto* child : parent->getChildIterator())
        if (child->getTagName().equalsIgnoreCase (name))
            return child;
    return nullptr;
}

/** Only a present, non-empty `encrypted` changes the field. */
void ReadEncrypted (const juce::XmlElement& version, bool& field)
{
    // Without this test a missing attribute would read as false and wipe a true already in the
    // field.
    if (version.getStringAttribute ("encrypted").isNotEmpty())
        field = version.getBoolAttribute ("encrypted", false);
}

/** Notes named by a feed: the fixed text for a missing or refused address or a web page. */
juce::String ReadNotes (const juce::XmlElement& notes, const char* fallback, bool allowLoopbackHttp,
                        const UpdateFeeds::TextReader& readText)
{
    const auto address = notes.getStringAttribute ("url");
    if (address.isEmpty() || ! UpdateFeeds::IsAcceptedAddress (address, allowLoopbackHttp))
        return fallback;
    // A missing reader yields empty text, not the fallback; the fallback stands for a missing or
    // refused address and for a web page.
    auto text = readText != nullptr ? readText (juce::URL (address)) : juce::String();
    return text.contains ("<html") ? juce::String (fallback) : text;
}

juce::String AcceptedOrEmpty (const juce::String& address, bool allowLoopbackHttp)
{
    return UpdateFeeds::IsAcceptedAddress (address, allowLoopbackHttp) ? address : juce::String();
}

std::unique_ptr<juce::XmlElement> ParseFeed (const juce::MemoryBlock& body)
{
    // A body of exactly 1048576 bytes still passes, one byte more is refused. The caller owns the
    // returned root, and every element found through Child points into it, so the root must
    // outlive them.
    if (body.getSize() == 0 || body.getSize() > UpdateFeeds::kMaxFeedBytes)
        return nullptr;
    XmlReader::Limits limits;
    limits.maxDocumentBytes = UpdateFeeds::kMaxFeedBytes;
    return XmlReader::Read (body, limits).root;
}
} // namespace

// Parses the whole body and drops the tree; the root's name is not looked at, so this tells XML
// from other bytes, not one feed from another.
bool UpdateFeeds::HoldsDocument (const juce::MemoryBlock& body) { return ParseFeed (body) != nullptr; }

bool UpdateFeeds::IsAcceptedAddress (const juce::String& address, bool allowLoopbackHttp)
{
    const juce::URL url (address);
    const auto scheme = url.getScheme().toLowerCase();
    if (scheme == "https")
        return url.getDomain().isNotEmpty();
    if (scheme != "http" || ! allowLoopbackHttp)
        return false;
    const auto host = url.getDomain().upToFirstOccurrenceOf (":", false, false);
    return host == "127.0.0.1" || host == "localhost";
}

ORNAutoUpdateFeed::Platform ORNAutoUpdateFeed::CurrentPlatform()
{
#if JUCE_WINDOWS
    return Platform::windows;
#elif JUCE_LINUX
    return Platform::linux;
#else
    // Every system that is neither Windows nor Linux is treated as the Mac.
    return Platform::mac;
#endif
}

ORNAutoUpdateFeed::ORNAutoUpdateFeed (juce::String feedBase, int productId)
    : m_feedBase (std::move (feedBase)), m_productId (productId)
{
}

// The maker's other desktop applications had feeds by product number; their
// names are not ours to publish and nothing here asks for them, so the base
// feed knows no product and only the editor's override has an address.
bool ORNAutoUpdateFeed::GetUpdateURL (juce::URL&) const { return false; }

juce::String ORNAutoUpdateFeed::GetApplicationName() const { return {}; }

bool ORNAutoUpdateFeed::ReadUpdateFeed (const juce::MemoryBlock& body, const juce::String& urlAttribute,
                                        PROPERTIES& properties, const UpdateFeeds::TextReader& readText) const
{
    const auto root = ParseFeed (body);
    if (root == nullptr)
        return false;

    const bool windows = m_platform == Platform::windows;
    // VERSION is read before the notes because the end-of-life flag it sets decides whether
    // EOLNOTES is looked at.
    if (const auto* version = Child (root.get(), "VERSION"))
    {
        // Numbers missing from a present VERSION become 0, and the two flags below become false,
        // whatever the record held before.
        properties.major = version->getIntAttribute ("major");
        properties.minor = version->getIntAttribute ("minor");
        properties.revision = version->getIntAttribute ("revision");
        properties.isCompatible = version->getBoolAttribute ("compatibility", false);
        properties.isEol = version->getBoolAttribute ("eol", false);
        ReadEncrypted (*version, properties.isEncrypted);

        if (const auto* url = Child (version, "URL"))
        {
            // The caller's attribute name wins over the platform's. Linux also falls to "mac"
            // here, but that choice is discarded further down.
            const auto attribute = urlAttribute.isNotEmpty() ? urlAttribute : juce::String (windows ? "win" : "mac");
            properties.installerUrl = AcceptedOrEmpty (url->getStringAttribute (attribute), m_allowLoopbackHttp);
            properties.installerExtension = url->getStringAttribute (windows ? "winExtension" : "macExtension");
            // Both Linux addresses are stored as the feed gives them; they are tested only when
            // the Linux branch considers them for installerUrl.
            properties.linuxAppImage = url->getStringAttribute ("linuxAppImage");
            properties.linuxDeb = url->getStringAttribute ("linuxDeb");
        }

        if (m_platform == Platform::linux)
        {
            // The macOS package is of no use here: a Debian package first, else
            // an AppImage, each only under its own name; neither means the user
            // installs by hand.
            properties.installerUrl = {};
            properties.installerExtension = {};
            // The order of the pairs is the preference. With "a.deb" and "b.AppImage" both
            // accepted, the first is taken; if the Debian entry names "a.zip", the ending test
            // fails and the AppImage is tried.
            for (const auto& [address, extension] : { std::pair (properties.linuxDeb, kDebExtension),
                                                      std::pair (properties.linuxAppImage, kAppImageExtension) })
                if (UpdateFeeds::IsAcceptedAddress (address, m_allowLoopbackHttp)
                    && juce::URL (address).getFileName().endsWith (extension))
                {
                    properties.installerUrl = address;
                    properties.installerExtension = extension;
                    break;
                }
            // Overrides the feed's own compatibility attribute, since there is nothing to install
            // from.
            if (properties.installerUrl.isEmpty())
                properties.isCompatible = false;
        }
    }

    if (const auto* notes = Child (root.get(), "RELEASENOTES"))
        properties.releaseNotes = ReadNotes (*notes, UpdateFeeds::kNoReleaseNotes, m_allowLoopbackHttp, readText);

    // Notes for the end of life are fetched only when the flag is set, which saves a request
    // otherwise.
    if (properties.isEol)
        if (const auto* notes = Child (root.get(), "EOLNOTES"))
            properties.eolNotes = ReadNotes (*notes, UpdateFeeds::kNoEolNotes, m_allowLoopbackHttp, readText);

    if (const auto* firmware = Child (root.get(), "FIRMWARE"))
    {
        properties.firmwareMajor = firmware->getIntAttribute ("major");
        properties.firmwareMinor = firmware->getIntAttribute ("minor");
        properties.firmwareRevision = firmware->getIntAttribute ("revision");
    }
    return true;
}

TK7AutoUpdateFeed::TK7AutoUpdateFeed (juce::String feedBase) : ORNAutoUpdateFeed (std::move (feedBase), 0) {}

bool TK7AutoUpdateFeed::GetUpdateURL (juce::URL& url) const
{
    url = juce::URL (m_feedBase + kEditorApplicationName + "/" + kEditorFeedFileName);
    return true;
}

juce::String TK7AutoUpdateFeed::GetApplicationName() const { return kEditorApplicationName; }

bool FirmwareFeed::ReadFirmwareFeed (const juce::MemoryBlock& body, int modelId, FIRMWARE_RELEASE_INFO& info,
                                     const UpdateFeeds::TextReader& readText, bool allowLoopbackHttp)
{
    const auto root = ParseFeed (body);
    if (root == nullptr)
        return false;

    bool found = false;
    // The loop does not stop at a match, which is how a later product with the same id overwrites
    // an earlier one.
    for (auto* product : root->getChildIterator())
    {
        if (! product->getTagName().equalsIgnoreCase ("PRODUCT"))
            continue;
        // Model ids are 16-bit on the unit; the feed's number is compared as such.
        if ((int16_t) product->getIntAttribute ("modelID") != (int16_t) modelId)
            continue;
        const auto* version = Child (product, "VERSION");
        // Skipped before the first write to the record, so a product without a version leaves no
        // trace in it.
        if (version == nullptr)
            continue;

        info.modelId = (int16_t) modelId;
        info.productName = product->getStringAttribute ("name");
        info.major = version->getIntAttribute ("major");
        // In this feed the minor number comes from the "revision" attribute: major="1"
        // revision="5" is stored as 1 and 5.
        info.minor = version->getIntAttribute ("revision");
        info.isCompatible = version->getBoolAttribute ("compatibility", false);
        info.isEol = version->getBoolAttribute ("eol", false);
        ReadEncrypted (*version, info.isEncrypted);

        if (const auto* firmware = Child (version, "FIRMWARE"))
        {
            info.firmwareUrl = AcceptedOrEmpty (firmware->getStringAttribute ("url"), allowLoopbackHttp);
            info.isZip = firmware->getBoolAttribute ("isZip", false);
            // The list is not cleared first, so reading into a record that was already filled
            // appends to its assets.
            for (auto* asset : firmware->getChildIterator())
                if (asset->getTagName().equalsIgnoreCase ("zipAsset"))
                    info.zipAssets.push_back ({ asset->getStringAttribute ("filename"), asset->getStringAttribute ("name"),
                                                asset->getStringAttribute ("description"),
                                                asset->getStringAttribute ("releaseNotes") });
        }

        if (const auto* notes = Child (version, "RELEASENOTES"))
            info.releaseNotes = ReadNotes (*notes, UpdateFeeds::kNoReleaseNotes, allowLoopbackHttp, readText);

        if (info.isEol)
            if (const auto* notes = Child (version, "EOLNOTES"))
                info.eolNotes = ReadNotes (*notes, UpdateFeeds::kNoEolNotes, allowLoopbackHttp, readText);

        if (const auto* presets = Child (version, "FACTORYPRESETS"))
        {
            info.factoryPresetsUrl = AcceptedOrEmpty (presets->getStringAttribute ("url"), allowLoopbackHttp);
            // Presets carry the version of the firmware they came with, so major and minor must be
            // set by now. A refused address leaves hasFactoryPresets false.
            info.factoryPresetsMajor = info.major;
            info.factoryPresetsMinor = info.minor;
            info.hasFactoryPresets = info.factoryPresetsUrl.isNotEmpty();
        }
        found = true;
    }
    return found;
}

bool FirmwareFeed::ModelMarksBeta (int modelId)
{
    // For other models the bit stays an ordinary part of the major number.
    return modelId == 16 || modelId == 17 || modelId == 18 || modelId == 20;
}

FirmwareFeed::InstalledVersion FirmwareFeed::FromReported (int modelId, uint32_t reportedMajor, uint32_t minor)
{
    // Model 16 reporting 0x42 becomes major 2 with beta set; model 19 reporting the same keeps
    // major 66 and no beta.
    if (ModelMarksBeta (modelId) && (reportedMajor & kBetaBit) != 0)
        return { reportedMajor & ~kBetaBit, minor, true };
    return { reportedMajor, minor, false };
}

bool FirmwareFeed::IsNewer (uint32_t availableMajor, uint32_t availableMinor, const InstalledVersion& installed)
{
    // The minor counts only between equal majors: 3.0 is newer than 2.9.
    if (availableMajor != installed.major)
        return availableMajor > installed.major;
    if (availableMinor != installed.minor)
        return availableMinor > installed.minor;
    // With equal numbers only a beta is replaced: installed beta 2.5 is offered 2.5, while an
    // installed release 2.5 is not.
    return installed.beta;
}
