#pragma once
// NAM model files written by the tests: a slimmable container of leaf
// sub-models whose weights are exact binary fractions, so the text, the
// parsed numbers and the canonical bytes the tests build agree exactly.
#include <juce_core/juce_core.h>

#include <cmath>
#include <vector>

namespace namtest
{
struct Submodel
{
    juce::String maxValue = "1.0";
    std::vector<double> weights;
};

inline std::vector<double> Weights (size_t n, int seed)
{
    std::vector<double> w (n);
    for (size_t i = 0; i < n; ++i)
        w[i] = (double) ((int) ((i * 37 + (size_t) seed * 101) % 2001) - 1000) / 1024.0;
    return w;
}

inline juce::String Array (const std::vector<double>& w)
{
    juce::String s ("[");
    for (size_t i = 0; i < w.size(); ++i)
        s << (i ? "," : "") << (w[i] == 0.0 && std::signbit (w[i]) ? juce::String ("-0.0") : juce::String (w[i], 10));
    return s + "]";
}

/** A .nam text; `metadata` and `architecture` are spliced in as given. */
inline juce::String NamText (const std::vector<Submodel>& submodels,
                             const juce::String& metadata = "{\"loudness\": -18.5, \"gain\": 0.75, \"name\": \"Clean\"}",
                             const juce::String& architecture = "\"SlimmableContainer\"")
{
    juce::String s ("{\"version\": \"0.5.4\", ");
    if (architecture.isNotEmpty())
        s << "\"architecture\": " << architecture << ", ";
    s << "\"config\": {\"submodels\": [";
    for (size_t i = 0; i < submodels.size(); ++i)
        s << (i ? "," : "") << "{\"max_value\": " << submodels[i].maxValue
          << ", \"model\": {\"architecture\": \"WaveNet\", \"config\": {}, \"weights\": " << Array (submodels[i].weights)
          << "}}";
    s << "]}, \"metadata\": " << metadata << "}";
    return s;
}

inline juce::String FullModel (const juce::String& metadata = "{\"loudness\": -18.5, \"gain\": 0.75, \"name\": \"Clean\"}")
{
    return NamText ({ { "0.5", Weights (1871, 1) }, { "1.0", Weights (12146, 2) } }, metadata);
}
} // namespace namtest
