/*
 * Computes complex and real FFTs in double precision and keeps a list of engines that can supply
 * an implementation. For each direction a Config prepares the twiddles, the factors of the size,
 * the input order and the twiddle layouts of each level. A transform copies the input in that
 * order and then combines ever longer pieces in place, from the innermost level to the outermost.
 * Complex values are handled as interleaved real and imaginary doubles, hence the pointer casts.
 */
#include "media/FFT.h"

#include <algorithm>
#include <cmath>

namespace ORN::dsp
{
namespace FFT
{
namespace
{
// A static inside the function is built on first use, so engines may register during static
// initialisation in whatever order the source files come.
std::vector<Engine*>& EngineList()
{
    static std::vector<Engine*> engines;
    return engines;
}
} // namespace

Engine::Engine (int priorityToUse) : priority (priorityToUse)
{
    auto& engines = EngineList();
    engines.push_back (this);
    // Highest priority first; the stable sort keeps engines of equal priority in the order they
    // registered.
    std::stable_sort (engines.begin(), engines.end(), [] (const Engine* a, const Engine* b) {
        return a->priority > b->priority;
    });
}

const std::vector<Engine*>& Engine::List()
{
    return EngineList();
}

// The first engine that returns an instance wins, and one that returns null for this order is
// passed over. If none delivers, the result is an empty pointer. The portable engine's priority of
// -1 puts it behind those with a higher one.
std::unique_ptr<Instance> Engine::CreateBestInstance (int order)
{
    for (auto* engine : EngineList())
        if (auto* instance = engine->createInstance (order))
            return std::unique_ptr<Instance> (instance);
    return {};
}

namespace
{
// Registered during static initialisation, before any other thread runs.
const EngineImpl<FFTFallback> portableEngine { -1 };
} // namespace
} // namespace FFT

//==============================================================================
namespace
{
using Complex = FFTFallback::Complex;

// Plain products: the library's complex multiply checks for infinities on
// every call, which costs more than the transform itself.
inline Complex Mul (Complex a, Complex b) noexcept
{
    return { a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real() };
}

// Two doubles as one vector: a complex value, real part first. The GCC and
// Clang vector extension; loads and stores need only the alignment of a double.
typedef double V2 __attribute__ ((vector_size (16)));
typedef double V2u __attribute__ ((vector_size (16), aligned (8)));
// The integer vector type that __builtin_shuffle takes as its index mask.
typedef long long V2i __attribute__ ((vector_size (16)));

inline V2 Load (const double* p) noexcept { return *reinterpret_cast<const V2u*> (p); }
inline void Store (double* p, V2 v) noexcept { *reinterpret_cast<V2u*> (p) = v; }
// Gives Mul its crossed terms. For (1 + 2i)(3 + 4i), {1, 2} * {3, 3} is {3, 6} and the swapped {2,
// 1} * {-4, 4} is {-8, 4}; their sum {-5, 10} is the product.
inline V2 Swap (V2 v) noexcept
{
#if defined(__clang__)
    return __builtin_shufflevector (v, v, 1, 0);
#else
    return __builtin_shuffle (v, V2i { 1, 0 });
#endif
}
/** a * w with w given as {re, re} and {-im, im}: the same products and sums as the scalar form. */
inline V2 Mul (V2 a, V2 wr, V2 wi) noexcept { return a * wr + Swap (a) * wi; }

// Joins two neighbouring transforms of m values into one of 2m, in place: results i and i + m are
// a + t and a - t. Both inputs are loaded before either result is stored. One twiddle takes four
// doubles in pairs, so tw advances by 4.
void Butterfly2 (double* out, const FFTFallback::Config::Level& level) noexcept
{
    const int m = level.length;
    const double* tw = level.pairs.data();
    double* out2 = out + 2 * m;
    for (int i = 0; i < m; ++i, tw += 4)
    {
        const V2 t = Mul (Load (out2 + 2 * i), Load (tw), Load (tw + 2));
        const V2 a = Load (out + 2 * i);
        Store (out2 + 2 * i, a - t);
        Store (out + 2 * i, a + t);
    }
}

// Joins four neighbouring transforms of m values into one of 4m, in place. The quarters never
// overlap, which is what __restrict relies on. Each step uses three twiddles of four doubles, so
// tw advances by 12.
template <bool inverse>
void Butterfly4 (double* __restrict out, const FFTFallback::Config::Level& level) noexcept
{
    const int m = level.length;
    const double* __restrict tw = level.pairs.data();
    double* __restrict o1 = out + 2 * m;
    double* __restrict o2 = out + 4 * m;
    double* __restrict o3 = out + 6 * m;
    // Multiplying by -i (forward) or +i (inverse): swap the parts, then flip one sign.
    const V2 rotate = inverse ? V2 { -1.0, 1.0 } : V2 { 1.0, -1.0 };
    for (int i = 0; i < m; ++i, tw += 12)
    {
        const V2 s0 = Mul (Load (o1 + 2 * i), Load (tw), Load (tw + 2));
        const V2 s1 = Mul (Load (o2 + 2 * i), Load (tw + 4), Load (tw + 6));
        const V2 s2 = Mul (Load (o3 + 2 * i), Load (tw + 8), Load (tw + 10));
        const V2 x0 = Load (out + 2 * i);
        // With twiddles of 1 and the forward inputs 0, 1, 0, 0, s3 and s4 are 1, s5 and d are 0
        // and r is -i. The results in order are 1, -i, -1 and i.
        const V2 s3 = s0 + s2, s4 = s0 - s2;
        const V2 s5 = x0 - s1, d = x0 + s1;
        const V2 r = Swap (s4) * rotate;
        Store (o2 + 2 * i, d - s3);
        Store (out + 2 * i, d + s3);
        Store (o1 + 2 * i, s5 + r);
        Store (o3 + 2 * i, s5 - r);
    }
}

/** The leaf copies and the leaves' radix-4 butterflies (length 1: every
    twiddle is 1) in one pass. */
template <bool inverse>
void Leaves4 (const double* __restrict input, const int* permutation, double* __restrict data, int first, int end) noexcept
{
    const V2 rotate = inverse ? V2 { -1.0, 1.0 } : V2 { 1.0, -1.0 };
    for (int b = first; b < end; b += 4)
    {
        double* out = data + 2 * b;
        // s0, s1 and s2 are inputs 1, 2 and 3 of the leaf, taken through the permutation. The
        // results at offsets 2, 4 and 6 are outputs 1, 2 and 3, as a complex value fills two
        // doubles. Input and output must be separate buffers, or a store would destroy values
        // still to be read.
        const V2 x0 = Load (input + 2 * permutation[b]), s0 = Load (input + 2 * permutation[b + 1]);
        const V2 s1 = Load (input + 2 * permutation[b + 2]), s2 = Load (input + 2 * permutation[b + 3]);
        const V2 s3 = s0 + s2, s4 = s0 - s2;
        const V2 s5 = x0 - s1, d = x0 + s1;
        const V2 r = Swap (s4) * rotate;
        Store (out + 4, d - s3);
        Store (out, d + s3);
        Store (out + 2, s5 + r);
        Store (out + 6, s5 - r);
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TK7_FFT_AVX 1
typedef double V4 __attribute__ ((vector_size (32)));
typedef double V4u __attribute__ ((vector_size (32), aligned (8)));
typedef long long V4i __attribute__ ((vector_size (32)));

// Lets single functions use AVX while the rest of the file is built for the ordinary target. They
// may run only after HasAvx has returned true; on another processor the instructions would fault.
#define TK7_AVX __attribute__ ((target ("avx")))
TK7_AVX inline V4 Load4 (const double* p) noexcept { return *reinterpret_cast<const V4u*> (p); }
TK7_AVX inline void Store4 (double* p, V4 v) noexcept { *reinterpret_cast<V4u*> (p) = v; }
TK7_AVX inline V4 Swap4 (V4 v) noexcept
{
#if defined(__clang__)
    return __builtin_shufflevector (v, v, 1, 0, 3, 2);
#else
    return __builtin_shuffle (v, V4i { 1, 0, 3, 2 });
#endif
}
TK7_AVX inline V4 Mul4 (V4 a, V4 wr, V4 wi) noexcept { return a * wr + Swap4 (a) * wi; }

/** Two radix-4 butterflies per step, on processors with AVX. */
template <bool inverse>
TK7_AVX void Butterfly4Wide (double* __restrict out, const FFTFallback::Config::Level& level) noexcept
{
    const int m = level.length;
    const double* __restrict tw = level.quads.data();
    double* __restrict o1 = out + 2 * m;
    double* __restrict o2 = out + 4 * m;
    double* __restrict o3 = out + 6 * m;
    const V4 rotate = inverse ? V4 { -1.0, 1.0, -1.0, 1.0 } : V4 { 1.0, -1.0, 1.0, -1.0 };
    // Takes i and i + 1 together, so the length must be even; Config fills quads only for such
    // levels. Three twiddles for two butterflies at four doubles each make the step of 24.
    for (int i = 0; i < m; i += 2, tw += 24)
    {
        const V4 s0 = Mul4 (Load4 (o1 + 2 * i), Load4 (tw), Load4 (tw + 4));
        const V4 s1 = Mul4 (Load4 (o2 + 2 * i), Load4 (tw + 8), Load4 (tw + 12));
        const V4 s2 = Mul4 (Load4 (o3 + 2 * i), Load4 (tw + 16), Load4 (tw + 20));
        const V4 x0 = Load4 (out + 2 * i);
        const V4 s3 = s0 + s2, s4 = s0 - s2;
        const V4 s5 = x0 - s1, d = x0 + s1;
        const V4 r = Swap4 (s4) * rotate;
        Store4 (o2 + 2 * i, d - s3);
        Store4 (out + 2 * i, d + s3);
        Store4 (o1 + 2 * i, s5 + r);
        Store4 (o3 + 2 * i, s5 - r);
    }
}

bool HasAvx() noexcept
{
    // The processor is asked once; later calls return the stored answer.
    static const bool has = __builtin_cpu_supports ("avx");
    return has;
}
#endif

// Handles a radix other than 2 and 4 by the plain sum over p inputs for each of p outputs, so its
// cost per group grows with p squared. It takes its twiddles from the full table of n, not from a
// level's own lists.
void ButterflyGeneric (Complex* out, size_t stride, const FFTFallback::Config& c, int m, int p) noexcept
{
    const Complex* tw = c.twiddles.data();
    const size_t n = (size_t) c.n;
    Complex scratch[64];
    std::vector<Complex> large;
    Complex* s = scratch;
    if (p > 64)
    {
        large.resize ((size_t) p);
        s = large.data();
    }
    for (int i = 0; i < m; ++i)
    {
        // The p inputs are copied out first because the results go back to the same places.
        for (int q = 0; q < p; ++q)
            s[q] = out[i + q * m];
        for (int q1 = 0; q1 < p; ++q1)
        {
            const size_t k = (size_t) (i + q1 * m);
            Complex sum = s[0];
            size_t t = 0;
            for (int q = 1; q < p; ++q)
            {
                // t follows q * stride * k modulo n. As stride * k is below n, the index stays
                // within the table after each reduction. With n = 15, stride 3 and k = 4 it runs
                // 12, 9, 6, 3.
                t += stride * k;
                t %= n;
                sum += Mul (s[q], tw[t]);
            }
            out[k] = sum;
        }
    }
}

/** The input index of each output of the leaf copies, as the recursion visits them. */
void FillPermutation (std::vector<int>& permutation, int outBase, int inBase, int stride, const int (*factor)[2])
{
    // Each level deals its inputs out in turn to p sub-transforms of m values, and the last level
    // writes the indices. For n = 8, with factors 4 and 2, the order becomes 0, 4, 1, 5, 2, 6, 3,
    // 7.
    const int p = (*factor)[0], m = (*factor)[1];
    for (int j = 0; j < p; ++j)
    {
        if (m == 1)
            permutation[(size_t) (outBase + j)] = inBase + j * stride;
        else
            FillPermutation (permutation, outBase + j * m, inBase + j * stride, stride * p, factor + 1);
    }
}
} // namespace

FFTFallback::Config::Config (int size, bool inverseTransform) : n (size), inverse (inverseTransform)
{
    const double step = (inverse ? 2.0 : -2.0) * juce::MathConstants<double>::pi / (double) n;
    twiddles.resize ((size_t) n);
    if (n <= 4)
    {
        for (int i = 0; i < n; ++i)
            twiddles[(size_t) i] = { std::cos (i * step), std::sin (i * step) };
    }
    else
    {
        // Only the first quarter is computed; the second is the first turned by a quarter circle,
        // and the upper half mirrors the lower as conjugates. For n = 8, entries 2 and 3 come from
        // 0 and 1, entry 4 is exactly -1, and 5 to 7 come from 3 to 1. This needs n divisible by
        // 4, which the power-of-two sizes above 4 are.
        const int quarter = n / 4, half = n / 2;
        for (int i = 0; i < quarter; ++i)
            twiddles[(size_t) i] = { std::cos (i * step), std::sin (i * step) };
        for (int i = quarter; i < half; ++i)
        {
            const auto t = twiddles[(size_t) (i - quarter)];
            twiddles[(size_t) i] = inverse ? Complex (-t.imag(), t.real()) : Complex (t.imag(), -t.real());
        }
        twiddles[(size_t) half] = { -1.0, 0.0 };
        for (int i = half + 1; i < n; ++i)
            twiddles[(size_t) i] = std::conj (twiddles[(size_t) (n - i)]);
    }

    // Tries 4, then 2, 3 and the odd numbers after it; once the divisor passes the root of n, what
    // remains is taken as one factor. Each entry holds a radix and the length left below it, so 32
    // gives {4, 8}, {4, 2}, {2, 1}. Entries after that become {1, 1}.
    int remaining = n, divisor = 4;
    const int root = (int) std::floor (std::sqrt ((double) n));
    for (auto& f : factors)
    {
        while (remaining % divisor != 0)
        {
            divisor = divisor == 4 ? 2 : divisor == 2 ? 3 : divisor + 2;
            if (divisor > root)
                divisor = remaining;
        }
        remaining /= divisor;
        f[0] = divisor;
        f[1] = remaining;
    }

    permutation.resize ((size_t) n);
    FillPermutation (permutation, 0, 0, 1, factors);
    int stride = 1;
    for (const auto& f : factors)
    {
        Level level { f[0], f[1], stride, {} };
        // Twiddles stored per butterfly; the first input needs none. Other radices store 0 because
        // ButterflyGeneric reads the full table.
        const int per = level.radix == 4 ? 3 : level.radix == 2 ? 1 : 0;
        for (int i = 0; i < level.length; ++i)
            for (int q = 1; q <= per; ++q)
                level.twiddles.push_back (twiddles[(size_t) q * (size_t) i * (size_t) stride]);
        // The {re, re} and {-im, im} layout that Mul expects, worked out once here.
        for (const auto& w : level.twiddles)
            level.pairs.insert (level.pairs.end(), { w.real(), w.real(), -w.imag(), w.imag() });
        // Puts the twiddles of butterflies i and i + 1 side by side for Butterfly4Wide. An odd
        // length, such as the leaves' 1, leaves quads empty, and run takes that as the sign to use
        // the narrow form.
        if (level.radix == 4 && level.length % 2 == 0)
            for (int i = 0; i < level.length; i += 2)
                for (int q = 0; q < 3; ++q)
                {
                    const auto a = level.twiddles[(size_t) (3 * i + q)], b = level.twiddles[(size_t) (3 * i + 3 + q)];
                    level.quads.insert (level.quads.end(), { a.real(), a.real(), b.real(), b.real() });
                    level.quads.insert (level.quads.end(), { -a.imag(), a.imag(), -b.imag(), b.imag() });
                }
        levels.push_back (std::move (level));
        stride *= f[0];
        // A length of 1 marks the leaves, so the unused {1, 1} entries that follow add no levels.
        if (f[1] == 1)
            break;
    }
}

FFTFallback::FFTFallback (int order, bool wideButterflies)
    : forwardConfig (std::make_unique<Config> (1 << order, false)),
      inverseConfig (std::make_unique<Config> (1 << order, true)),
      n (1 << order),
      wide (wideButterflies)
{
#if TK7_FFT_AVX
    // The caller's wish counts only if the processor has AVX too.
    wide = wide && HasAvx();
#else
    wide = false;
#endif
}

void FFTFallback::run (const Config& config, const Complex* input, Complex* output)
{
    const int size = config.n;
    const int* permutation = config.permutation.data();
    auto* data = reinterpret_cast<double*> (output);
    // Levels are stored outermost first, so walking backwards starts at the leaves.
    auto level = config.levels.rbegin();
    // Size 16 has factors 4 and 4 and takes this path. Size 32 ends in a radix-2 leaf, so its
    // input is only copied in order below and the loop does all its butterflies.
    if (level != config.levels.rend() && level->radix == 4 && level->length == 1)
    {
        const auto* in = reinterpret_cast<const double*> (input);
        const auto next = level + 1;
        // With a radix-4 level of length 4 above the leaves, each block of 16
        // is finished while it is still in the cache.
        const bool fuse = next != config.levels.rend() && next->radix == 4 && next->length == 4;
        // Without fusing, one pass covers the leaves of the whole transform.
        const int block = fuse ? 16 : size;
        for (int b = 0; b < size; b += block)
        {
            if (config.inverse)
                Leaves4<true> (in, permutation, data, b, b + block);
            else
                Leaves4<false> (in, permutation, data, b, b + block);
            if (! fuse)
                continue;
#if TK7_FFT_AVX
            if (wide)
            {
                if (config.inverse)
                    Butterfly4Wide<true> (data + 2 * b, *next);
                else
                    Butterfly4Wide<false> (data + 2 * b, *next);
                continue;
            }
#endif
            if (config.inverse)
                Butterfly4<true> (data + 2 * b, *next);
            else
                Butterfly4<false> (data + 2 * b, *next);
        }
        // A fused level is already done and must not be applied a second time.
        level = fuse ? next + 1 : next;
    }
    else
    {
        for (int k = 0; k < size; ++k)
            output[k] = input[permutation[k]];
    }

    // The leaves' butterflies first, the outermost last, as the recursion returns.
    for (; level != config.levels.rend(); ++level)
    {
        const int block = level->radix * level->length;
#if TK7_FFT_AVX
        // Filled quads also prove that the length is even, as the wide form requires.
        if (level->radix == 4 && ! level->quads.empty() && wide)
        {
            for (int b = 0; b < size; b += block)
                if (config.inverse)
                    Butterfly4Wide<true> (data + 2 * b, *level);
                else
                    Butterfly4Wide<false> (data + 2 * b, *level);
            continue;
        }
#endif
        for (int b = 0; b < size; b += block)
        {
            switch (level->radix)
            {
                case 2: Butterfly2 (data + 2 * b, *level); break;
                case 4:
                    if (config.inverse)
                        Butterfly4<true> (data + 2 * b, *level);
                    else
                        Butterfly4<false> (data + 2 * b, *level);
                    break;
                default: ButterflyGeneric (output + b, (size_t) level->stride, config, level->length, level->radix); break;
            }
        }
    }
}

// Input and output must not overlap, because run writes results while it still reads input. Both
// real transforms therefore go through a scratch buffer.
void FFTFallback::transform (const double* input, double* output, bool inverse)
{
    const auto* in = reinterpret_cast<const Complex*> (input);
    auto* out = reinterpret_cast<Complex*> (output);
    // A transform of one point is the value itself, in both directions.
    if (n == 1)
    {
        out[0] = in[0];
        return;
    }

    // One transform at a time per instance. A SpinLock is not re-entrant, so the real transforms
    // must not hold it when they call this method.
    const juce::SpinLock::ScopedLockType sl (lock);
    if (inverse)
    {
        run (*inverseConfig, in, out);
        // Forward and then inverse gives back the original values; without this they would come
        // back n times as large.
        const double scale = 1.0 / (double) n;
        for (int i = 0; i < 2 * n; ++i)
            output[i] *= scale;
    }
    else
    {
        run (*forwardConfig, in, out);
    }
}

// Takes n real values and writes n complex bins over them, so data must have room for 2 * n
// doubles.
void FFTFallback::transformRealForward (double* data, bool)
{
    if (n == 1)
        return;
    // Every bin is written, whatever was asked for.
    std::vector<Complex> scratch ((size_t) n + 1);
    for (int i = 0; i < n; ++i)
        scratch[(size_t) i] = { data[i], 0.0 };
    transform (reinterpret_cast<const double*> (scratch.data()), data, false);
}

void FFTFallback::transformRealInverse (double* data)
{
    if (n == 1)
        return;
    auto* bins = reinterpret_cast<Complex*> (data);
    // Only bins 0 to n / 2 need to be given; the rest are rebuilt as conjugates. For n = 8, bins
    // 5, 6 and 7 come from 3, 2 and 1. Bin 4 is conjugated onto itself, which changes nothing when
    // its imaginary part is 0, as in the spectrum of a real signal.
    for (int i = n / 2; i < n; ++i)
        bins[i] = std::conj (bins[n - i]);
    std::vector<Complex> scratch ((size_t) n + 1);
    transform (data, reinterpret_cast<double*> (scratch.data()), true);
    // The real parts fill the first n doubles and the imaginary parts the next n, so the whole
    // buffer is overwritten.
    for (int i = 0; i < n; ++i)
    {
        data[i] = scratch[(size_t) i].real();
        data[n + i] = scratch[(size_t) i].imag();
    }
}
} // namespace ORN::dsp
