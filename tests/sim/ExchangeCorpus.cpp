/*
 * Writes a made-up catalogue of presets and cabs, with one file per entry and a JSON list of all
 * records. Every field is computed from the entry's index, so a record, its file name and the name
 * inside its file agree without any shared state. WriteExchangeCorpus creates the folders, then
 * adds each record and writes its file, and stores the JSON last.
 */
#include "sim/ExchangeCorpus.h"

#include "device/CabBanks.h"
#include "link/PresetDump.h"
#include "media/IrSysex.h"
#include "sim/SimPackedPreset.h"

namespace tk7sim
{
namespace
{
constexpr int kCorpusModel = 17;
/** The exchange's product code of the corpus model's presets. */
constexpr int kCorpusProduct = 12;
constexpr size_t kCabWords = 2048;
constexpr uint8_t kCabForm = 0x80;

const char* const kGenres[] = { "Blues", "Rock", "Metal", "Jazz", "Country", "Funk", "Ambient", "Pop" };
const char* const kAuthors[] = { "fretwren", "lowgain_lu", "Mara Quill", "tubeowl", "Ostrander", "nine-volt" };
const char* const kWords[] = { "Crunch", "Glass", "Velvet", "Iron", "Dusty", "Amber", "Fuzz", "Shimmer", "Grit", "Hollow" };
const char* const kCabTypes[] = { "1x12", "2x12", "4x12", "1x10", "2x10" };

juce::String Date (int index)
{
    // The day is always 1, 8, 15 or 22, because index * 7 modulo 28 is a multiple of 7, so it is
    // valid in every month. Index 5 gives month 6 and day 8.
    return juce::String::formatted ("2026-%02d-%02d", 1 + index % 12, 1 + (index * 7) % 28);
}

juce::var PresetRecord (int i)
{
    // The raw pointer is handed to the returned var, whose reference count then owns the object.
    auto* o = new juce::DynamicObject();
    o->setProperty ("id", 1000 + i);
    o->setProperty ("author", kAuthors[i % 6]);
    o->setProperty ("name", ExchangePresetName (i));
    o->setProperty ("date", Date (i));
    // The remainder keeps the counts from simply rising with the index: preset 13 has 481 and
    // preset 14 has 518 - 500 = 18.
    o->setProperty ("downloads", (i * 37) % 500);
    o->setProperty ("fw", juce::String::formatted ("12.%d", i % 6));
    o->setProperty ("genre", kGenres[i % 8]);
    o->setProperty ("artist", i % 3 == 0 ? juce::String ("The Lanterns") : juce::String ("Sable Road"));
    o->setProperty ("song", juce::String ("Song ") + juce::String (i + 1));
    o->setProperty ("instrument", i % 4 == 0 ? "Bass" : "Guitar");
    o->setProperty ("echoprint", i % 5 == 0);
    o->setProperty ("description", "A " + juce::String (kGenres[i % 8]).toLowerCase() + " tone built around the "
                                       + kWords[i % 10] + " drive; scenes 1-4 go from clean to lead.");
    o->setProperty ("filename", ExchangePresetFileName (i));
    o->setProperty ("setup", i % 8);
    o->setProperty ("product", kCorpusProduct);
    return juce::var (o);
}

juce::var CabRecord (int i)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("id", 5000 + i);
    o->setProperty ("author", kAuthors[(i + 2) % 6]);
    // Word and type together repeat every ten cabs, so cabs 0, 10 and 20 are all "Iron 1x12"; the
    // id and file name tell them apart.
    o->setProperty ("name", juce::String (kWords[(i + 3) % 10]) + " " + kCabTypes[i % 5]);
    o->setProperty ("date", Date (i + 5));
    o->setProperty ("downloads", (i * 53) % 900);
    o->setProperty ("cabtype", kCabTypes[i % 5]);
    o->setProperty ("finepoint", i % 3 == 0);
    o->setProperty ("echoprint", i % 4 == 0);
    o->setProperty ("live", i % 2 == 0);
    o->setProperty ("description", juce::String ("Close-miked ") + kCabTypes[i % 5] + ", captured at the edge of the cone.");
    o->setProperty ("filename", ExchangeCabFileName (i));
    return juce::var (o);
}

juce::MemoryBlock PresetFile (int i)
{
    SimPreset preset;
    preset.model = kCorpusModel;
    // The encoded name is the one PresetRecord lists, so a downloaded file can be matched with its
    // record.
    preset.name = ExchangePresetName (i).toStdString();
    const auto block = EncodeSimPreset (preset);
    juce::MemoryBlock out;
    BuildPresetDumpStream (out, 0, 0, juce::MemoryBlock (block.data(), block.size()), kCorpusModel);
    return out;
}

juce::MemoryBlock CabFile (int i)
{
    juce::MemoryBlock block (kCabWords * 4, true);
    auto* w = static_cast<uint32_t*> (block.getData());
    // The multiplier spreads neighbouring indexes over different seeds. The 1 added keeps the seed
    // of cab 0 from being zero, a state the shifts and XORs below could never leave.
    uint32_t x = (uint32_t) i * 2654435761u + 1;
    // The first eight words, 32 bytes, are left for the name and the form byte written below.
    for (size_t k = 8; k < kCabWords; ++k)
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        w[k] = x;
    }
    auto* b = static_cast<uint8_t*> (block.getData());
    // The name field is bytes 0 to 30, padded with spaces and without a terminator. Cutting at 31
    // characters is enough because the names are plain ASCII, one byte per character.
    std::memset (b, ' ', 31);
    const auto name = CabRecord (i)["name"].toString().substring (0, 31);
    std::memcpy (b, name.toRawUTF8(), (size_t) name.getNumBytesAsUTF8());
    b[31] = kCabForm;
    juce::MemoryBlock out;
    BuildBankedIrSysex (block.getData(), block.getSize(), (uint8_t) kCorpusModel, CabBankUser, i, out);
    return out;
}
} // namespace

juce::String ExchangePresetName (int index)
{
    // Index 6 gives "Fuzz Ambient 7". The trailing number keeps the names unique, and the genre is
    // the one in the record because both use index % 8.
    return juce::String (kWords[index % 10]) + " " + kGenres[index % 8] + " " + juce::String (index + 1);
}

juce::String ExchangePresetFileName (int index)
{
    // One name with characters that must be encoded as a path segment.
    if (index == 6)
        return "Blues & Cream #7.syx";
    return juce::String::formatted ("preset_%03d.syx", index + 1);
}

juce::String ExchangeCabFileName (int index)
{
    return juce::String::formatted ("cab_%03d.syx", index + 1);
}

bool WriteExchangeCorpus (const juce::File& root)
{
    juce::Array<juce::var> presets, cabs;
    bool ok = root.getChildFile ("presets").createDirectory() && root.getChildFile ("cabs").createDirectory()
              && root.getChildFile ("kor-edit").createDirectory();
    for (int i = 0; i < kExchangePresetCount; ++i)
    {
        presets.add (PresetRecord (i));
        const auto file = PresetFile (i);
        // After a first failure ok stays false and no further file is written, though the loops go
        // on collecting records.
        ok = ok && root.getChildFile ("presets").getChildFile (ExchangePresetFileName (i)).replaceWithData (file.getData(), file.getSize());
    }
    for (int i = 0; i < kExchangeCabCount; ++i)
    {
        cabs.add (CabRecord (i));
        const auto file = CabFile (i);
        ok = ok && root.getChildFile ("cabs").getChildFile (ExchangeCabFileName (i)).replaceWithData (file.getData(), file.getSize());
    }
    auto* corpus = new juce::DynamicObject();
    corpus->setProperty ("presets", presets);
    corpus->setProperty ("cabs", cabs);
    // The list is written only when all files were, so a failed run does not write a list naming
    // files it could not store.
    return ok && root.getChildFile (kExchangeCorpusFile).replaceWithText (juce::JSON::toString (juce::var (corpus)));
}
} // namespace tk7sim
