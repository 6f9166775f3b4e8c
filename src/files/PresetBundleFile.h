#pragma once
// The preset bundle on disk: a zip archive (".ornBundle") holding a map entry
// ".bundle" (XML) and one SysEx file per preset, IR and NAM model.
//
// Entry names are fixed when the items are gathered from the unit and only
// copied afterwards. The reader never extracts anything: it looks entries up
// by the names the map gives and reads each with a size bound, so a hostile
// archive can neither reach a path nor make us allocate without limit.
//
//   PRESET_BUNDLE bundle;
//   juce::String error = ReadPresetBundle (file, bundle);   // empty: read
//   error = WritePresetBundle (bundle, target);             // empty: written
#include "device/PresetBundle.h"

#include <juce_core/juce_core.h>

/** The file extension and the file-chooser pattern of a bundle. */
inline constexpr const char* kBundleFileExtension = ".ornBundle";
inline constexpr const char* kBundleFilePattern = "*.ornBundle";
/** The name of the map entry. */
inline constexpr const char* kBundleMapEntry = ".bundle";

/** Largest entries the reader takes, declared and inflated. */
inline constexpr int64_t kBundleMapLimit = 64 * 1024;
inline constexpr int64_t kBundlePresetLimit = 256 * 1024;
inline constexpr int64_t kBundleNamLimit = 256 * 1024;
inline constexpr int64_t kBundleCabLimit = 512 * 1024;

/** The name trimmed at both ends, then made a legal file name (forbidden
    characters removed, at most 128 characters keeping a short extension). */
juce::String MakeBundleLegalName (const juce::String& name);

/** `prefix` + legal name + ".syx", unique against `taken` (case-sensitive):
    while another item holds it, the name is formed again from `name` + "-" +
    a fresh random number in lower-case hexadecimal. */
juce::String MakeUniqueBundleEntryName (const juce::String& prefix, const juce::String& name,
                                        const juce::StringArray& taken);

/** The map of the bundle as written (duplicate marks and version as the
    writer sets them first). */
std::unique_ptr<juce::XmlElement> BuildBundleMap (const PRESET_BUNDLE& bundle);
/** The map's text in the XML library's default format (declaration, CR LF
    line ends, attributes wrapped after 60 characters). */
juce::String BuildBundleMapText (const PRESET_BUNDLE& bundle);

/** Recomputes the duplicate marks and the version, as writing does. */
void PrepareBundleForWriting (PRESET_BUNDLE& bundle);

/** The whole archive in memory; `bundle` gets its duplicate marks and version. */
juce::MemoryBlock BuildBundleArchive (PRESET_BUNDLE& bundle, juce::Time modificationTime = juce::Time::getCurrentTime());

/** Builds the archive and writes it through a temporary file; an empty text
    on success, else the file operation's error. */
juce::String WritePresetBundle (PRESET_BUNDLE& bundle, const juce::File& target);

/** Reads a bundle file into `bundle` (cleared first); an empty text on
    success, else the first failure's text. */
juce::String ReadPresetBundle (const juce::File& file, PRESET_BUNDLE& bundle);
/** The same for an archive held in memory (the file checks aside). */
juce::String ReadPresetBundle (const juce::MemoryBlock& archive, PRESET_BUNDLE& bundle);
