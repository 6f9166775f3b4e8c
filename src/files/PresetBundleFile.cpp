/*
 * Converts a PRESET_BUNDLE to and from a zip archive that holds an XML map, a preset file and the
 * cab and NAM files that go with it. Writing first settles the duplicate flags and the version,
 * then builds the map, then adds the files. Reading starts with the map, whose file names decide
 * which entries are fetched next: the preset, then the cabs, then the NAMs. The first failure ends
 * the read with its message, and an empty string means success.
 */
#include "files/PresetBundleFile.h"

#include "media/IrSysex.h"
#include "skin/BoundedZip.h"
#include "skin/OrnUtilities.h"
#include "skin/XmlReader.h"

namespace
{
constexpr int kCompressionLevel = 9;
constexpr size_t kEmptyIrBlockSize = 8192;

juce::String SyxName (const juce::String& prefix, const juce::String& name)
{
    // The extension is added after the name is made legal, so shortening a long name cannot cut it
    // off.
    return prefix + MakeBundleLegalName (name) + ".syx";
}

/** Cab items: duplicates are the later items with data that carry the file
    name of an earlier item with data. */
template <typename Item>
void MarkDuplicates (juce::OwnedArray<Item>& items)
{
    juce::StringArray files;
    for (auto* item : items)
    {
        // An item without data is passed over before its name is recorded, so it cannot turn a
        // later item into a duplicate. Its own flag stays as it was, which has no effect because
        // the writers skip such items.
        if (item->data.isEmpty())
            continue;
        // The comparison is case-sensitive. Items with files a.syx, b.syx, a.syx get false, false,
        // true, so the first holder of a name is the one whose bytes are stored. Assigning the
        // result also clears flags left from an earlier pass.
        item->duplicate = files.contains (item->file, false);
        files.add (item->file);
    }
}

// Integers read as atoi does: leading digits, 0 when there are none.
int ReadInt (const juce::XmlElement& element, const char* name)
{
    // A missing attribute reads as an empty string and so also gives 0; callers cannot tell it
    // from a stored 0.
    return element.getStringAttribute (name).getIntValue();
}

enum class EntryRead
{
    ok,
    missing,
    unreadable,
    empty
};

/** An outside bundle's bytes with their directory, read by the bounded reader. */
struct Archive
{
    // Borrowed, not owned: the caller's buffer or mapping must outlive the Archive, because
    // entries are inflated from it on demand.
    const void* data = nullptr;
    size_t size = 0;
    std::vector<BoundedZip::Entry> entries;
};

/** Reads a named entry with a bound on its declared and its inflated size.
    An entry over the bound, one that does not inflate to its declared size
    or match its CRC-32, or a symbolic link counts as unreadable. */
EntryRead ReadEntry (const Archive& zip, const juce::String& name, int64_t limit, juce::MemoryBlock& out)
{
    out.reset();
    const auto* entry = BoundedZip::Find (zip.entries, name);
    if (entry == nullptr)
        return EntryRead::missing;
    if (entry->isSymbolicLink)
        return EntryRead::unreadable;
    // Checked ahead of the extraction so that a zero-length entry gets its own message instead of
    // counting as unreadable.
    if (entry->uncompressedSize == 0)
        return EntryRead::empty;
    if (BoundedZip::Extract (zip.data, zip.size, *entry, limit, out) != BoundedZip::Extraction::ok)
        return EntryRead::unreadable;
    return out.isEmpty() ? EntryRead::empty : EntryRead::ok;
}

/** The map comes from outside like any bundle byte: the one safe reader
    takes it, and a map it refuses counts as one that does not parse. */
std::unique_ptr<juce::XmlElement> ParseMap (const juce::MemoryBlock& bytes)
{
    // The root is null when the map is refused; ReadArchive tests for that.
    return XmlReader::Read (bytes).root;
}

// Fills the bundle as it goes, so after an error it may hold the map's fields and some of the
// data. Callers clear it beforehand and should use it only when the returned string is empty.
juce::String ReadArchive (const void* data, size_t size, PRESET_BUNDLE& bundle)
{
    // A bundle the bounded reader refuses holds no entries, so its map is not found.
    Archive zip { data, size, {} };
    BoundedZip::ReadCentralDirectory (data, size, zip.entries);
    juce::MemoryBlock bytes;
    switch (ReadEntry (zip, kBundleMapEntry, kBundleMapLimit, bytes))
    {
        case EntryRead::missing: return "Bundle map file not found";
        case EntryRead::unreadable: return "Unable to read bundle map file";
        case EntryRead::empty: return "Unable to read bundle map file - file contained zero bytes";
        case EntryRead::ok: break;
    }

    // A map that does not parse has no message of its own. Its fields are simply not filled in,
    // and the preset lookup further down decides the result.
    if (auto map = ParseMap (bytes))
    {
        // The cast comes before the test, so only the low 16 bits count: 65537 is taken as 1.
        bundle.version = (uint16_t) ReadInt (*map, "version"); // kept in 16 bits, and judged so
        if (bundle.version != 1 && bundle.version != 2)
            return "Bundle map contains invalid version number";

        bool deviceSeen = false;
        bool presetSeen = false;
        for (auto* child : map->getChildIterator())
        {
            const auto tag = child->getTagName();
            // Tags match in any case, and the first Device and the first Preset win. A repeated
            // one fails its own test, matches no other branch and is ignored.
            if (tag.equalsIgnoreCase ("Device") && ! deviceSeen)
            {
                deviceSeen = true;
                bundle.deviceId = (uint16_t) ReadInt (*child, "deviceId");
                bundle.deviceMajor = ReadInt (*child, "deviceMajor");
                bundle.deviceMinor = ReadInt (*child, "deviceMinor");
            }
            else if (tag.equalsIgnoreCase ("Preset") && ! presetSeen)
            {
                presetSeen = true;
                bundle.presetLocation = ReadInt (*child, "Location");
                bundle.presetName = child->getStringAttribute ("Name");
                bundle.presetFile = child->getStringAttribute ("File");
            }
            else if (tag.equalsIgnoreCase ("CabData"))
            {
                // No duplicate flag is worked out for cabs here; PrepareBundleForWriting does that
                // before a write.
                auto* item = bundle.cabItems.add (new BUNDLE_CAB_ITEM());
                item->cabId = ReadInt (*child, "CabID");
                item->channel = ReadInt (*child, "Channel");
                item->slotIndex = ReadInt (*child, "SlotIndex");
                item->bank = ReadInt (*child, "Bank");
                item->number = ReadInt (*child, "Number");
                item->name = child->getStringAttribute ("Name");
                item->file = child->getStringAttribute ("File");
            }
            else if (tag.equalsIgnoreCase ("NamData"))
            {
                auto* item = new BUNDLE_NAM_ITEM();
                item->namId = ReadInt (*child, "NamID");
                item->channel = ReadInt (*child, "Channel");
                item->slot = ReadInt (*child, "Slot");
                item->name = child->getStringAttribute ("Name");
                item->file = child->getStringAttribute ("File");
                // Only names can be compared, as no data has been read yet. The new item joins the
                // list after the loop, since otherwise it would match itself.
                for (auto* earlier : bundle.namItems)
                    if (earlier->file == item->file)
                        item->duplicate = true;
                bundle.namItems.add (item);
            }
        }
    }

    // This has to follow the map, which supplies the entry name.
    switch (ReadEntry (zip, bundle.presetFile, kBundlePresetLimit, bundle.presetData))
    {
        case EntryRead::missing: return "Preset file not found";
        case EntryRead::unreadable: return "Unable to read preset file";
        case EntryRead::empty: return "Unable to read preset file - file contained zero bytes";
        case EntryRead::ok: break;
    }

    // Items that share a file name each extract the entry again, so every one owns a full copy of
    // the data and none depends on the item it duplicates.
    for (auto* item : bundle.cabItems)
    {
        switch (ReadEntry (zip, item->file, kBundleCabLimit, item->data))
        {
            case EntryRead::missing:
                if (item->name != "EMPTY" && item->name != "<EMPTY>")
                    return "Cab file not found: " + item->file;
                // An empty slot travels as its name only: an erased block named "<EMPTY>".
                item->data.setSize (kEmptyIrBlockSize);
                // The fill covers the block's current size, so it follows setSize, and the name is
                // written last or the fill would erase it. The item now has data, so writing this
                // bundle again stores the block as a real file.
                item->data.fillWith (0xFF);
                SetIrHeaderName (item->data.getData(), item->data.getSize(), "<EMPTY>");
                break;
            case EntryRead::unreadable: return "Unable to read cab file: " + item->file;
            case EntryRead::empty: return "Unable to read cab file - file contained zero bytes: " + item->file;
            case EntryRead::ok: break;
        }
    }

    for (auto* item : bundle.namItems)
    {
        switch (ReadEntry (zip, item->file, kBundleNamLimit, item->data))
        {
            case EntryRead::missing: return "NAM file not found: " + item->file;
            case EntryRead::unreadable: return "Unable to read NAM file: " + item->file;
            case EntryRead::empty: return "Unable to read NAM file - file contained zero bytes: " + item->file;
            case EntryRead::ok: break;
        }
    }
    return {};
}
} // namespace

juce::String MakeBundleLegalName (const juce::String& name)
{
    // Characters that are illegal in file names are dropped, so different names can end up equal:
    // "A/B" and "AB" both give "AB". MakeUniqueBundleEntryName deals with such clashes.
    return juce::File::createLegalFileName (name.trim());
}

// Returns the plain name when it is free. The result is not added to the taken list, so the caller
// must add it before asking for the next name.
juce::String MakeUniqueBundleEntryName (const juce::String& prefix, const juce::String& name,
                                        const juce::StringArray& taken)
{
    auto file = SyxName (prefix, name);
    while (taken.contains (file, false))
    {
        // Each try starts again from the original name, so suffixes do not pile up: a taken "Room"
        // may become "Room-1f3c", and after another clash "Room-" with a new number. The loop ends
        // once a name is free.
        const auto suffix = juce::String::toHexString ((juce::uint32) juce::Random::getSystemRandom().nextInt());
        file = SyxName (prefix, name + "-" + suffix);
    }
    return file;
}

void PrepareBundleForWriting (PRESET_BUNDLE& bundle)
{
    // Cabs and NAMs are compared only within their own list.
    MarkDuplicates (bundle.cabItems);
    MarkDuplicates (bundle.namItems);
    // Version 2 marks a bundle with NAM items, even if none of them has data. The reader accepts
    // just these two versions.
    bundle.version = bundle.namItems.isEmpty() ? 1 : 2;
}

// Writes the version as it stands in the bundle, so PrepareBundleForWriting must run first.
std::unique_ptr<juce::XmlElement> BuildBundleMap (const PRESET_BUNDLE& bundle)
{
    auto map = std::make_unique<juce::XmlElement> ("Bundle-Map");
    map->setAttribute ("version", (int) bundle.version);

    auto* device = map->createNewChildElement ("Device");
    device->setAttribute ("deviceId", (int) bundle.deviceId);
    device->setAttribute ("deviceMajor", bundle.deviceMajor);
    device->setAttribute ("deviceMinor", bundle.deviceMinor);

    auto* preset = map->createNewChildElement ("Preset");
    preset->setAttribute ("Location", bundle.presetLocation);
    preset->setAttribute ("Name", bundle.presetName);
    preset->setAttribute ("File", bundle.presetFile);

    for (auto* item : bundle.cabItems)
    {
        // The archive gets no file for an item without data, and an entry here would make the
        // reader fail to find it. Duplicates are listed, because their slot details differ even
        // though they name the same file.
        if (item->data.isEmpty())
            continue;
        auto* cab = map->createNewChildElement ("CabData");
        cab->setAttribute ("CabID", item->cabId);
        cab->setAttribute ("Channel", item->channel);
        cab->setAttribute ("SlotIndex", item->slotIndex);
        cab->setAttribute ("Bank", item->bank);
        cab->setAttribute ("Number", item->number);
        cab->setAttribute ("Name", item->name);
        cab->setAttribute ("File", item->file);
    }
    for (auto* item : bundle.namItems)
    {
        if (item->data.isEmpty())
            continue;
        auto* nam = map->createNewChildElement ("NamData");
        nam->setAttribute ("NamID", item->namId);
        nam->setAttribute ("Channel", item->channel);
        nam->setAttribute ("Slot", item->slot);
        nam->setAttribute ("Name", item->name);
        nam->setAttribute ("File", item->file);
    }
    return map;
}

juce::String BuildBundleMapText (const PRESET_BUNDLE& bundle)
{
    return BuildBundleMap (bundle)->toString();
}

juce::MemoryBlock BuildBundleArchive (PRESET_BUNDLE& bundle, juce::Time modificationTime)
{
    // Must come first: the map takes its version from here, and the loops below rely on the
    // duplicate flags.
    PrepareBundleForWriting (bundle);
    const auto mapText = BuildBundleMapText (bundle);

    juce::ZipFile::Builder builder;
    // The stream copies the bytes, and the builder takes ownership of the stream, so nothing here
    // has to be deleted.
    auto add = [&] (const void* data, size_t size, const juce::String& name) {
        // An empty block has no data pointer to copy from.
        auto* stream = size > 0 ? new juce::MemoryInputStream (data, size, true)
                                : new juce::MemoryInputStream (nullptr, 0, false);
        builder.addEntry (stream, kCompressionLevel, name, modificationTime);
    };
    add (mapText.toRawUTF8(), mapText.getNumBytesAsUTF8(), kBundleMapEntry);
    add (bundle.presetData.getData(), bundle.presetData.getSize(), bundle.presetFile);
    // A duplicate's bytes are already stored under the same name by an earlier item, so the map
    // entry alone is enough to restore it.
    for (auto* item : bundle.cabItems)
        if (! item->data.isEmpty() && ! item->duplicate)
            add (item->data.getData(), item->data.getSize(), item->file);
    for (auto* item : bundle.namItems)
        if (! item->data.isEmpty() && ! item->duplicate)
            add (item->data.getData(), item->data.getSize(), item->file);

    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

// Takes the bundle by non-const reference because building the archive updates its version and
// duplicate flags.
juce::String WritePresetBundle (PRESET_BUNDLE& bundle, const juce::File& target)
{
    return WriteFileData (target, BuildBundleArchive (bundle));
}

juce::String ReadPresetBundle (const juce::File& file, PRESET_BUNDLE& bundle)
{
    // Done before the file check, so a missing file also leaves no contents from an earlier read.
    bundle.Clear();
    if (! file.existsAsFile())
        return "File does not exist";
    // Mapped rather than loaded: only the entries the map names are read.
    juce::MemoryMappedFile mapped (file, juce::MemoryMappedFile::readOnly);
    // The mapping only has to last for this call, since the extracted data are held in the
    // bundle's own memory blocks.
    return ReadArchive (mapped.getData(), mapped.getSize(), bundle);
}

juce::String ReadPresetBundle (const juce::MemoryBlock& archive, PRESET_BUNDLE& bundle)
{
    bundle.Clear();
    return ReadArchive (archive.getData(), archive.getSize(), bundle);
}
