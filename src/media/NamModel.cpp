/*
 * Turns the JSON text of a NAM container into a NAM_MODEL and computes a content hash for it.
 * ReadNamModel parses the text, picks the submodels with the lowest and highest max_value, copies
 * their weights and reads the metadata. If the metadata has no usable weights_hash, it hashes the
 * canonical byte form that WriteNamCanonicalContent produces. The canonical form depends on
 * weights and their order alone, so names and layout in the JSON do not affect the hash.
 */
#include "media/NamModel.h"

#include "skin/JsonReader.h"

#include <juce_cryptography/juce_cryptography.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
const char* const kContainer = "SlimmableContainer";
const char* const kContentPrefix = "nam-content-v1";

// Booleans and strings are refused, although a cast of the var to double would quietly turn them
// into numbers.
bool IsJsonNumber (const juce::var& v) noexcept
{
    return v.isInt() || v.isInt64() || v.isDouble();
}

juce::var Get (const juce::var& node, const char* key)
{
    return node.getProperty (juce::Identifier (key), juce::var());
}

bool Has (const juce::var& node, const char* key)
{
    auto* object = node.getDynamicObject();
    // A property that exists but holds a void value counts as missing.
    return object != nullptr && object->hasProperty (juce::Identifier (key)) && ! Get (node, key).isVoid();
}

double NumberOf (const juce::var& v)
{
    return v.isVoid() ? 0.0 : (double) v;
}

juce::var Submodels (const juce::var& node)
{
    return Get (Get (node, "config"), "submodels");
}

void StoreText (char field[32], const juce::String& text)
{
    std::memset (field, 0, 32);
    auto p = text.getCharPointer();
    // Stops at 31 characters so that the last byte stays zero and ends the text. One character
    // outside ASCII becomes one question mark: "Café" is stored as "Caf?".
    for (int i = 0; i < 31 && ! p.isEmpty(); ++i)
    {
        const auto c = p.getAndAdvance();
        field[i] = (char) ((c >= 1 && c <= 127) ? c : '?');
    }
}

/** Deepest nesting of objects and arrays a model file may have; real models
    nest a handful of levels. */
constexpr int kMaxJsonDepth = 64;

// Fixes the byte order, so the hash comes out the same on any host.
void WriteLeUint64 (juce::OutputStream& out, uint64_t v)
{
    uint8_t b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = (uint8_t) (v >> (8 * i));
    out.write (b, 8);
}
} // namespace

juce::String NamFieldText (const juce::String& text)
{
    char field[32];
    StoreText (field, text);
    return juce::String (field);
}

void SortNamSubmodels (juce::Array<juce::var>& submodels)
{
    // The sort is stable: submodels with equal max_value keep their order, and a missing max_value
    // counts as 0.
    std::stable_sort (submodels.begin(), submodels.end(), [] (const juce::var& a, const juce::var& b) {
        return NumberOf (Get (a, "max_value")) < NumberOf (Get (b, "max_value"));
    });
}

bool WriteNamCanonicalContent (const juce::var& node, juce::OutputStream& out)
{
    // A false return can leave part of the content in `out`, so the caller must then discard what
    // was written.
    if (! node.isObject())
        return false;
    const auto architecture = Get (node, "architecture").toString();

    if (architecture == kContainer)
    {
        const auto* array = Submodels (node).getArray();
        if (array == nullptr || array->isEmpty())
            return false;
        // Checked before sorting, since the sort would take a missing max_value for 0 and place
        // the submodel as if it were real.
        for (const auto& element : *array)
            if (! element.isObject() || ! IsJsonNumber (Get (element, "max_value")))
                return false;
        auto sorted = *array;
        SortNamSubmodels (sorted);
        // Equal values would leave the order, and so the hash, to the order in the file. After
        // sorting, equal values are neighbours, so comparing pairs finds them.
        for (int i = 1; i < sorted.size(); ++i)
            if ((double) Get (sorted[i - 1], "max_value") == (double) Get (sorted[i], "max_value"))
                return false;
        for (const auto& element : sorted)
            if (! WriteNamCanonicalContent (Get (element, "model"), out))
                return false;
        return true;
    }

    if (architecture == "Sequential")
    {
        const auto* array = Get (Get (node, "config"), "models").getArray();
        if (array == nullptr || array->isEmpty())
            return false;
        // The models of a sequence run in file order, so they are written in that order and not
        // sorted.
        for (const auto& element : *array)
            if (! WriteNamCanonicalContent (element, out))
                return false;
        return true;
    }

    const auto* weights = Get (node, "weights").getArray();
    if (weights == nullptr || weights->isEmpty())
        return false;
    // The count marks where one weight list ends: without it, lists [1, 2] and [3] would give the
    // same bytes as [1] and [2, 3].
    WriteLeUint64 (out, (uint64_t) (int64_t) weights->size());
    for (const auto& w : *weights)
    {
        if (! IsJsonNumber (w))
            return false;
        const double d = (double) w;
        if (! std::isfinite (d))
            return false;
        // A finite double can still be too large for a float, 1e39 for example, so the value is
        // tested again after narrowing.
        float f = (float) d;
        if (! std::isfinite (f))
            return false;
        if (f == 0.0f)
            f = 0.0f; // -0.0 hashes like 0.0
        uint32_t bits;
        std::memcpy (&bits, &f, 4);
        uint8_t b[4] = { (uint8_t) bits, (uint8_t) (bits >> 8), (uint8_t) (bits >> 16), (uint8_t) (bits >> 24) };
        out.write (b, 4);
    }
    return true;
}

bool ParseNamWeightsHash (const juce::String& text, uint8_t digest[32])
{
    // Takes what follows the last colon, so both a prefixed identifier and bare hex digits are
    // accepted. The digest is written only after the whole text has passed the test.
    const int colon = text.lastIndexOfChar (':');
    const auto digits = colon >= 0 ? text.substring (colon + 1) : text;
    if (digits.length() != 64 || ! digits.containsOnly ("0123456789abcdefABCDEF"))
        return false;
    for (int i = 0; i < 32; ++i)
        digest[i] = (uint8_t) digits.substring (2 * i, 2 * i + 2).getHexValue32();
    return true;
}

void ReadNamMetadata (const juce::var& metadata, NAM_MODEL& model)
{
    auto& m = model.metadata;
    const struct
    {
        const char* key;
        float* field;
    } numbers[] = {
        { "loudness", &m.loudness },           { "gain", &m.gain },
        { "input_level_dbu", &m.inputLevel },  { "output_level_dbu", &m.outputLevel },
        { "drive1", &model.knobValues[0] },    { "drive2", &model.knobValues[1] },
        { "bass", &model.knobValues[2] },      { "mid", &model.knobValues[3] },
        { "treble", &model.knobValues[4] },    { "depth", &model.knobValues[5] },
        { "presence", &model.knobValues[6] },  { "master", &model.knobValues[7] },
        { "bright", &model.knobValues[8] },    { "sens", &model.knobValues[9] },
    };
    // A missing number leaves its field as it was.
    for (const auto& n : numbers)
        if (Has (metadata, n.key))
            *n.field = (float) NumberOf (Get (metadata, n.key));

    // The position in this list is the index into the metadata texts, so reordering it would move
    // texts to other fields. The loop's 7 must match its length.
    static const char* const texts[] = { "name", "modeled_by", "gear_make", "gear_model",
                                         "gear_type", "tone_type", "trainer" };
    for (int i = 0; i < 7; ++i)
    {
        const auto value = Get (metadata, texts[i]).toString();
        if (value.isNotEmpty())
            StoreText (m.texts[i], value);
    }
}

bool ReadNamModel (const juce::String& text, NAM_MODEL& model, int32_t* result)
{
    model.Clear();
    // Clears the model again, so a failure after weights or metadata were stored cannot leave it
    // half filled.
    const auto fail = [&] (int32_t code) {
        model.Clear();
        if (result != nullptr)
            *result = code;
        return false;
    };

    // The depth limit also bounds the recursion of WriteNamCanonicalContent, which goes one call
    // deeper for each nested model.
    JsonReader::Limits limits;
    limits.maxDepth = kMaxJsonDepth;
    const auto parsed = JsonReader::Read (text, limits);
    if (! parsed.ok())
        return fail (NamReadNotUsable);
    const auto& root = parsed.value;

    const auto architecture = Get (root, "architecture").toString();
    // A file that names some other architecture gets its own code, apart from one that names none.
    if (architecture != kContainer)
        return fail (architecture.isNotEmpty() ? NamReadNotContainer : NamReadNotUsable);

    const auto* submodels = Submodels (root).getArray();
    if (submodels == nullptr || submodels->isEmpty())
        return fail (NamReadNotUsable);

    // One pass finds both ends. On a tie the smallest keeps the first and the largest takes the
    // last, as the stable sort would: two submodels at 0.5 give small = 0 and large = 1. A single
    // submodel serves as both.
    int small = 0, large = 0;
    double smallValue = NumberOf (Get (submodels->getReference (0), "max_value")), largeValue = smallValue;
    for (int i = 1; i < submodels->size(); ++i)
    {
        const double v = NumberOf (Get (submodels->getReference (i), "max_value"));
        if (v < smallValue)
        {
            smallValue = v;
            small = i;
        }
        if (v >= largeValue)
        {
            largeValue = v;
            large = i;
        }
    }

    const auto* smallWeights = Get (Get (submodels->getReference (small), "model"), "weights").getArray();
    const auto* largeWeights = Get (Get (submodels->getReference (large), "model"), "weights").getArray();
    const auto metadata = Get (root, "metadata");
    const bool metadataComplete = metadata.isObject() && Has (metadata, "loudness") && Has (metadata, "gain");
    // These tests must precede the copy loops, which index up to the fixed counts unchecked.
    // Longer lists are accepted and their extra weights ignored.
    if (smallWeights == nullptr || smallWeights->size() < NAM_MODEL::smallWeightCount || largeWeights == nullptr
        || largeWeights->size() < NAM_MODEL::largeWeightCount || ! metadataComplete)
        return fail (NamReadNotUsable);

    for (int i = 0; i < NAM_MODEL::smallWeightCount; ++i)
        model.smallWeights[i] = (float) NumberOf (smallWeights->getReference (i));
    for (int i = 0; i < NAM_MODEL::largeWeightCount; ++i)
        model.largeWeights[i] = (float) NumberOf (largeWeights->getReference (i));

    ReadNamMetadata (metadata, model);

    // A well-formed hash in the metadata is taken as it stands, without comparing it to the
    // weights; otherwise one is computed here.
    if (! ParseNamWeightsHash (Get (metadata, "weights_hash").toString(), model.metadata.digest))
    {
        juce::MemoryOutputStream content;
        content.write (kContentPrefix, std::strlen (kContentPrefix));
        // The zero byte separates the prefix from the content in the hashed bytes.
        content.writeByte (0);
        juce::String identifier;
        if (WriteNamCanonicalContent (root, content))
            identifier = juce::String (kContentPrefix) + ":"
                       + juce::SHA256 (content.getData(), content.getDataSize()).toHexString();
        // An identifier that cannot be made leaves the digest all zero; the model still counts.
        ParseNamWeightsHash (identifier, model.metadata.digest);
    }

    // Set last, once weights, metadata and digest are in place.
    model.valid = 1;
    if (result != nullptr)
        *result = NamReadOk;
    return true;
}

juce::String MakeNotNamA2Message (const juce::File& file)
{
    return "\"" + file.getFileName() + " is not a NAM A2 model.\nOnly NAM A2 files are accepted.";
}
