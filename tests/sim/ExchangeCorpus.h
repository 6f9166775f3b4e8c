#pragma once
// The recorded pages of the loopback exchange service: 40 presets and 23
// cabs with every field the service's results carry, and their files, built
// by the product's own dump writers so that every download passes the
// editor's checks. The service (tests/support/https_test_service.py) searches
// and pages the corpus.
#include <juce_core/juce_core.h>

namespace tk7sim
{
inline constexpr int kExchangePresetCount = 40;
inline constexpr int kExchangeCabCount = 23;
/** The corpus file under the root, read by the service. */
inline constexpr const char* kExchangeCorpusFile = "kor-edit/corpus.json";

/** Writes the corpus and its files under `root` (presets/, cabs/). False when a file could not be written. */
bool WriteExchangeCorpus (const juce::File& root);

/** The file name of corpus preset `index` (0-based) or cab `index`. */
juce::String ExchangePresetFileName (int index);
juce::String ExchangeCabFileName (int index);
/** The preset name inside corpus preset `index`'s file. */
juce::String ExchangePresetName (int index);
} // namespace tk7sim
