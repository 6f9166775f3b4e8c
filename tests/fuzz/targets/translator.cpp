// The family translator's input: a preset dump of any model, converted to every model.
#include "../FuzzSupport.h"

#include "link/PresetDump.h"
#include "model/PresetTranslator.h"

// The first byte holds both models as two base-6 digits and the rest is the dump. Loading,
// converting and building run in that order, each only if the step before succeeded.
void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    if (size == 0)
        return;

    static const uint8_t models[] = { 3, 5, 6, 7, 8, 10 };
    const uint8_t source = models[data[0] % 6];
    // The second digit: byte 20 is 3 * 6 + 2, so the source is models[2] = 6 and the target
    // models[3] = 7. Bytes from 36 up wrap round to the same pairs.
    const uint8_t target = models[(data[0] / 6) % 6];

    PresetTranslator translator;
    juce::MemoryBlock out;
    if (translator.LoadSysex (juce::MemoryBlock (data + 1, size - 1), source) && translator.Convert (target))
        (void) translator.BuildSysex (out);
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    std::vector<juce::MemoryBlock> seeds;
    const uint8_t pairs[][3] = { { 3, 3, 0 }, { 7, 6, 3 * 6 + 2 }, { 6, 7, 2 * 6 + 3 }, { 8, 8, 4 * 6 + 4 } };

    for (auto& p : pairs)
    {
        juce::MemoryBlock words (p[0] == 3 ? 4096 : 8192, true);
        // Sets every seventh byte and leaves the others zero; the cast keeps the low byte of the
        // product.
        for (size_t i = 0; i < words.getSize(); i += 7)
            words[i] = (char) (i * 31);

        juce::MemoryBlock seed (&p[2], 1);
        juce::MemoryBlock dump;
        if (BuildPresetDumpStream (dump, 0, 1, words, p[0]))
        {
            seed.append (dump.getData(), dump.getSize());
            seeds.push_back (seed);
        }
    }
    return seeds;
}
