// Build-time tool: zips folders into one resource archive.
//
//   tk7_archive_packer <archive> <folder> [<folder> ...]
//
// Every file below each folder becomes an entry named by its path relative to
// that folder, with '/' between folders. Entries are written in name order, so
// the archive does not depend on the order the file system lists them in. Two
// folders holding the same entry name is an error: nothing may silently shadow
// an authored resource. Hidden files (a name starting with '.') are left out.
//
// An XML file with a document type declaration (the skin keeps its palette as
// entities there, so that each colour is written once) is packed expanded: the
// program reads XML with a reader that takes no declarations or entities.
#include "ToolSupport.h"

#include <map>

namespace
{
bool isHidden (const juce::File& file, const juce::File& root)
{
    for (auto f = file; f != root && f != f.getParentDirectory(); f = f.getParentDirectory())
        if (f.getFileName().startsWithChar ('.'))
            return true;

    return false;
}

/** Pictures and typefaces are compressed already; deflating them again only costs time at start-up. */
int compressionFor (const juce::String& name)
{
    for (auto ext : { ".png", ".jpg", ".jpeg", ".gif", ".stf", ".zip" })
        if (name.endsWithIgnoreCase (ext))
            return 0;

    return 9;
}

/** The file's XML with its declared entities expanded and the declaration
    dropped, or none when the file needs no expanding. Sets failed when the
    file cannot be read as XML. */
std::unique_ptr<juce::MemoryBlock> expandedXml (const juce::File& file, bool& failed)
{
    failed = false;

    if (! file.getFileName().endsWithIgnoreCase (".xml"))
        return nullptr;

    auto text = file.loadFileAsString();

    if (! text.contains ("<!DOCTYPE"))
        return nullptr;

    juce::XmlDocument document (text);
    auto root = document.getDocumentElement();

    if (root == nullptr || document.getLastParseError().isNotEmpty())
    {
        failed = true;
        return nullptr;
    }

    auto expanded = root->toString();
    return std::make_unique<juce::MemoryBlock> (expanded.toRawUTF8(), expanded.getNumBytesAsUTF8());
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
        return tk7tools::fail ("usage: tk7_archive_packer <archive> <folder> [<folder> ...]");

    const juce::File archive (juce::String::fromUTF8 (argv[1]));
    std::map<juce::String, juce::File> entries;

    for (int i = 2; i < argc; ++i)
    {
        const juce::File folder (juce::String::fromUTF8 (argv[i]));

        if (! folder.isDirectory())
            return tk7tools::fail ("not a folder: " + folder.getFullPathName());

        for (auto& file : folder.findChildFiles (juce::File::findFiles, true))
        {
            if (isHidden (file, folder))
                continue;

            auto name = file.getRelativePathFrom (folder).replaceCharacter ('\\', '/');

            if (! entries.emplace (name, file).second)
                return tk7tools::fail ("two files for the entry " + name + ": " + entries[name].getFullPathName()
                                       + " and " + file.getFullPathName());
        }
    }

    if (entries.empty())
        return tk7tools::fail ("nothing to pack into " + archive.getFileName());

    juce::ZipFile::Builder builder;

    for (auto& [name, file] : entries)
    {
        bool failed = false;

        if (auto expanded = expandedXml (file, failed))
            builder.addEntry (new juce::MemoryInputStream (*expanded, true), compressionFor (name), name,
                              file.getLastModificationTime());
        else if (failed)
            return tk7tools::fail ("not readable as XML: " + file.getFullPathName());
        else
            builder.addFile (file, compressionFor (name), name);
    }

    juce::MemoryOutputStream zipped;

    if (! builder.writeToStream (zipped, nullptr))
        return tk7tools::fail ("cannot build " + archive.getFullPathName());

    if (! tk7tools::writeFileAtomically (archive, zipped.getData(), zipped.getDataSize()))
        return tk7tools::fail ("cannot write " + archive.getFullPathName());

    return 0;
}
