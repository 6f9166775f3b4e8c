#include "media/FFT.h"

#include <algorithm>
#include <cmath>

namespace ORN::dsp
{
namespace FFT
{
namespace
{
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
    std::stable_sort (engines.begin(), engines.end(), [] (const Engine* a, const Engine* b) {
        return a->priority > b->priority;
    });
}

const std::vector<Engine*>& Engine::List()
{
    return EngineList();
}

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

void Butterfly2 (Complex* out, size_t stride, const FFTFallback::Config& c, int m) noexcept
{
    const Complex* tw = c.twiddles.data();
    Complex* out2 = out + m;
    for (int i = 0; i < m; ++i)
    {
        const Complex t = Mul (out2[i], tw[(size_t) i * stride]);
        out2[i] = out[i] - t;
        out[i] += t;
    }
}

void Butterfly4 (Complex* out, size_t stride, const FFTFallback::Config& c, int m) noexcept
{
    const Complex* tw = c.twiddles.data();
    const bool inverse = c.inverse;
    for (int i = 0; i < m; ++i)
    {
        const size_t k = (size_t) i * stride;
        const Complex s0 = Mul (out[m + i], tw[k]);
        const Complex s1 = Mul (out[2 * m + i], tw[2 * k]);
        const Complex s2 = Mul (out[3 * m + i], tw[3 * k]);
        const Complex s3 = s0 + s2, s4 = s0 - s2;
        const Complex s5 = out[i] - s1;
        const Complex d = out[i] + s1;
        out[2 * m + i] = d - s3;
        out[i] = d + s3;
        const Complex a { s5.real() + s4.imag(), s5.imag() - s4.real() };
        const Complex b { s5.real() - s4.imag(), s5.imag() + s4.real() };
        out[m + i] = inverse ? b : a;
        out[3 * m + i] = inverse ? a : b;
    }
}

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
        for (int q = 0; q < p; ++q)
            s[q] = out[i + q * m];
        for (int q1 = 0; q1 < p; ++q1)
        {
            const size_t k = (size_t) (i + q1 * m);
            Complex sum = s[0];
            size_t t = 0;
            for (int q = 1; q < p; ++q)
            {
                t += stride * k;
                t %= n;
                sum += Mul (s[q], tw[t]);
            }
            out[k] = sum;
        }
    }
}

void Work (Complex* out, const Complex* in, size_t stride, const int (*factor)[2], const FFTFallback::Config& c)
{
    const int p = (*factor)[0], m = (*factor)[1];
    Complex* const begin = out;
    Complex* const end = out + (size_t) p * (size_t) m;
    if (m == 1)
    {
        for (; out != end; ++out, in += stride)
            *out = *in;
    }
    else
    {
        for (; out != end; out += m, in += stride)
            Work (out, in, stride * (size_t) p, factor + 1, c);
    }
    out = begin;
    switch (p)
    {
        case 2: Butterfly2 (out, stride, c, m); break;
        case 4: Butterfly4 (out, stride, c, m); break;
        default: ButterflyGeneric (out, stride, c, m, p); break;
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
}

FFTFallback::FFTFallback (int order)
    : forwardConfig (std::make_unique<Config> (1 << order, false)),
      inverseConfig (std::make_unique<Config> (1 << order, true)),
      n (1 << order)
{
}

void FFTFallback::run (const Config& config, const Complex* input, Complex* output)
{
    Work (output, input, 1, config.factors, config);
}

void FFTFallback::transform (const double* input, double* output, bool inverse)
{
    const auto* in = reinterpret_cast<const Complex*> (input);
    auto* out = reinterpret_cast<Complex*> (output);
    if (n == 1)
    {
        out[0] = in[0];
        return;
    }

    const juce::SpinLock::ScopedLockType sl (lock);
    if (inverse)
    {
        run (*inverseConfig, in, out);
        const double scale = 1.0 / (double) n;
        for (int i = 0; i < 2 * n; ++i)
            output[i] *= scale;
    }
    else
    {
        run (*forwardConfig, in, out);
    }
}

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
    for (int i = n / 2; i < n; ++i)
        bins[i] = std::conj (bins[n - i]);
    std::vector<Complex> scratch ((size_t) n + 1);
    transform (data, reinterpret_cast<double*> (scratch.data()), true);
    for (int i = 0; i < n; ++i)
    {
        data[i] = scratch[(size_t) i].real();
        data[n + i] = scratch[(size_t) i].imag();
    }
}
} // namespace ORN::dsp
