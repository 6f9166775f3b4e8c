#pragma once
// Double-precision Fourier transforms from a process-wide list of engines.
// Each engine makes transform instances of size 2^order and has a priority;
// the list is kept highest priority first and a user takes the first
// instance delivered. On Linux only the portable mixed-radix engine exists
// (priority -1); a platform engine registers the same way.
//
// Complex arrays are interleaved doubles (real, imaginary). Forward: no
// scaling, e^(-2*pi*i*n*k/N). Inverse: e^(+2*pi*i*n*k/N), scaled by 1/N. The
// real transforms work in place on an array with room for 2N doubles.
#include <juce_core/juce_core.h>

#include <complex>
#include <memory>
#include <vector>

namespace ORN::dsp
{
namespace FFT
{
class Instance
{
public:
    virtual ~Instance() = default;
    /** N complex values from `input` to `output` (distinct arrays). */
    virtual void transform (const double* input, double* output, bool inverse) = 0;
    /** N reals in doubles 0..N-1 become complex bins from index 0 on. */
    virtual void transformRealForward (double* data, bool onlyNonNegativeFrequencies) = 0;
    /** Complex bins 0..N/2 become N reals in doubles 0..N-1, scaled by 1/N. */
    virtual void transformRealInverse (double* data) = 0;
};

class Engine
{
public:
    /** Registers the engine in the process-wide list; engines live until exit. */
    explicit Engine (int priority);
    virtual ~Engine() = default;

    /** A new instance of size 2^order owned by the caller, or null. */
    virtual Instance* createInstance (int order) const = 0;

    const int priority;

    /** The engines, highest priority first. */
    static const std::vector<Engine*>& List();
    /** The first instance an engine of the list delivers, or null. */
    static std::unique_ptr<Instance> CreateBestInstance (int order);
};

template <typename InstanceType>
class EngineImpl : public Engine
{
public:
    explicit EngineImpl (int priorityToUse) : Engine (priorityToUse) {}
    Instance* createInstance (int order) const override { return order >= 0 ? new InstanceType (order) : nullptr; }
};
} // namespace FFT

/** The portable engine: a mixed-radix transform (radix 4 stages, one radix 2
    stage for odd orders, a generic butterfly for other factors). Transforms of
    one instance are serialised by a spin lock, so threads may share one. */
class FFTFallback : public FFT::Instance
{
public:
    using Complex = std::complex<double>;

    struct Config
    {
        Config (int size, bool inverse);

        int n;
        bool inverse;
        /** {radix, remaining length} per stage, {1, 1} after the last. */
        int factors[32][2];
        std::vector<Complex> twiddles;

        // The same decomposition run level by level instead of recursively:
        // the input index of every output of the leaf copies, and per level
        // the twiddles its butterflies read, laid out in the order they are
        // read. Every butterfly computes what the recursion computes.
        struct Level
        {
            int radix, length, stride;
            std::vector<Complex> twiddles; // radix 2: w(i*s); radix 4: w(i*s), w(2i*s), w(3i*s) per i
            /** The same twiddles as {re, re} and {-im, im} pairs, so that one
                complex product is two vector products and a sum. */
            std::vector<double> pairs;
            /** Radix 4, two butterflies at a time: for i and i + 1, each
                twiddle as {re, re, re', re'} and {-im, im, -im', im'}. */
            std::vector<double> quads;
        };
        std::vector<int> permutation;
        std::vector<Level> levels; // from the outermost down to the leaves
    };

    /** `wideButterflies` false keeps to the two-double butterflies even where
        the processor offers wider ones (the results are the same). */
    explicit FFTFallback (int order, bool wideButterflies = true);

    void transform (const double* input, double* output, bool inverse) override;
    void transformRealForward (double* data, bool onlyNonNegativeFrequencies) override;
    void transformRealInverse (double* data) override;

    const Config& GetConfig (bool inverse) const noexcept { return inverse ? *inverseConfig : *forwardConfig; }

    static constexpr size_t scratchLimit = 262144;

private:
    void run (const Config& config, const Complex* input, Complex* output);

    juce::SpinLock lock;
    std::unique_ptr<Config> forwardConfig, inverseConfig;
    int n;
    bool wide;
};
} // namespace ORN::dsp
