/*
 * Chooses the file a backup item is written to, without writing or creating anything. The item's
 * SysEx function byte selects the parser that can find a name in the content; the name is then
 * made legal, numbered until it is free and, for a partial item, marked as such. A file name given
 * by the caller bypasses the content name and the numbering.
 */
#include "tool/core/BackupFiles.h"

#include "link/CabTransfer.h"
#include "link/PresetDump.h"
#include "link/SysExFraming.h"
#include "media/IrSysex.h"
#include "media/NamSysex.h"
#include "model/PresetTranslator.h"

namespace
{
const juce::String unnamedName = "Unnamed";
const juce::String backupSuffix = ".syx";
const juce::String partialSuffix = "-partial";

/** The name a backup of one item takes from its content. */
juce::String Name (const juce::MemoryBlock& data)
{
    const auto* b = static_cast<const juce::uint8*> (data.getData());
    juce::String name;
    // The size is tested first because b[5], the function byte, is read next. Shorter data, or
    // data with another manufacturer id, keeps the empty name and ends as "Unnamed".
    if (data.getSize() > 5 && b[0] == kSysExStart && std::memcmp (b + 1, kManufacturerId, 3) == 0)
    {
        switch (b[5])
        {
            case NamHeaderFunction:
                name = GetNamSysexName (data.getData(), data.getSize(), name) ? name.trim() : juce::String ("empty");
                break;
            case CabHeaderFunction:
            case HiResCabHeaderFunction:
            {
                juce::MemoryBlock block;
                if (ParseIrSysex (data.getData(), data.getSize(), block) && block.getSize() >= 2)
                {
                    const auto* w = static_cast<const juce::uint8*> (block.getData());
                    // An empty slot's block begins with the word FFFF.
                    if (! (w[0] == 0xFF && w[1] == 0xFF) && GetIrHeaderName (block.getData(), block.getSize(), name))
                    {
                        juce::String plain;
                        // Characters above 0x7F become spaces one for one, and the trim then
                        // removes those at either end. A name made only of such characters is
                        // therefore blank and falls back to "Unnamed".
                        for (auto c : name)
                            plain += juce::String::charToString (c > 0x7F ? (juce::juce_wchar) ' ' : c);
                        name = plain.trim();
                    }
                }
                break;
            }
            case PresetHeaderFunction:
            {
                PresetTranslator translator;
                if (translator.LoadSysex (data, b[4]))
                    translator.GetPresetName (name);
                break;
            }
            default: break;
        }
    }
    // Catches a parser that failed as well as one that returned only blanks, so callers never get
    // an empty name.
    return name.trim().isEmpty() ? unnamedName : name.trim();
}

/** The first free "<name>.syx", "<name> (2).syx", "<name> (3).syx"... */
juce::File FirstFreeFile (const juce::File& folder, const juce::String& name)
{
    // With "Lead.syx" and "Lead (2).syx" present the result is "Lead (3).syx". The name is only
    // looked up, not reserved, so it is free just at the moment of the call.
    auto file = folder.getChildFile (name + backupSuffix);
    for (int n = 2; file.exists(); ++n)
        file = folder.getChildFile (name + " (" + juce::String (n) + ")" + backupSuffix);
    return file;
}
} // namespace

juce::String GetBackupContentName (const juce::MemoryBlock& data)
{
    return Name (data);
}

juce::File MakeBackupFilePath (const juce::File& folder, const juce::String& fileName, const juce::String& namePrefix,
                               const juce::MemoryBlock& data, bool partial)
{
    juce::File target;
    // A given name gets no ".syx" added. Making a name legal still lets ".." through, which
    // getChildFile resolves to the parent folder; the comparison of parent directories below
    // catches that and falls back to an "Unnamed" file.
    if (fileName.isNotEmpty())
        target = folder.getChildFile (juce::File::createLegalFileName (fileName));
    else
        target = FirstFreeFile (folder, namePrefix + juce::File::createLegalFileName (Name (data)));
    // A name from the unit never leads out of the receive folder.
    if (target.getParentDirectory() != folder)
        target = FirstFreeFile (folder, namePrefix + unnamedName);
    // "Lead (2).syx" becomes "Lead (2)-partial.syx". A name with another ending keeps it:
    // "dump.bin" becomes "dump.bin-partial.syx".
    if (partial)
    {
        auto path = target.getFullPathName();
        if (path.endsWithIgnoreCase (backupSuffix))
            path = path.dropLastCharacters (backupSuffix.length());
        target = juce::File (path + partialSuffix + backupSuffix);
    }
    return target;
}
