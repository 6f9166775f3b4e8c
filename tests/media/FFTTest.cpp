// The FFT engines: the portable engine's factors, its transforms against a
// plain DFT, its real transforms, and the choice of engine by priority.
#include "media/FFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using ORN::dsp::FFTFallback;
namespace FFT = ORN::dsp::FFT;

namespace
{
// Returns 2n doubles: n complex values stored as real, imaginary, real, imaginary. The values
// depend on n and seed alone, so a failure repeats exactly.
std::vector<double> Signal (int n, unsigned seed)
{
    std::vector<double> v (2 * (size_t) n);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = std::sin ((double) (i * 7 + seed)) + 0.25 * std::cos ((double) (i * i % 97));
    return v;
}

// Sums the definition directly in long double, at a cost of n squared terms, so it shares no code
// with the engines it judges. The forward sum has a negative exponent and no scaling; the inverse
// has a positive one and is divided by n, which is the convention the engine must match.
std::vector<double> NaiveDft (const std::vector<double>& x, bool inverse)
{
    const size_t n = x.size() / 2;
    std::vector<double> out (x.size());
    const double sign = inverse ? 1.0 : -1.0;
    for (size_t k = 0; k < n; ++k)
    {
        std::complex<long double> sum = 0;
        for (size_t t = 0; t < n; ++t)
        {
            // Reducing k * t modulo n keeps the angle within one turn, where it loses the least
            // precision. With n = 1024 and k = t = 1023 the product 1046529 becomes 1, the same
            // point on the circle.
            const long double angle = sign * 2.0L * 3.14159265358979323846264338327950288L * (long double) ((k * t) % n) / n;
            sum += std::complex<long double> (x[2 * t], x[2 * t + 1]) * std::polar (1.0L, angle);
        }
        if (inverse)
            sum /= (long double) n;
        out[2 * k] = (double) sum.real();
        out[2 * k + 1] = (double) sum.imag();
    }
    return out;
}

// Both vectors must hold at least count elements; a count of zero gives 0.
double MaxDifference (const std::vector<double>& a, const std::vector<double>& b, size_t count)
{
    double d = 0;
    for (size_t i = 0; i < count; ++i)
        d = std::max (d, std::abs (a[i] - b[i]));
    return d;
}
} // namespace

TEST (FFT, PortableFactorsArePowersOfFourWithOneTwoForOddOrders)
{
    // Each entry pairs a radix with the length left after dividing by it. The pairs are copied out
    // because the engine lives only inside the lambda.
    const auto factorsOf = [] (int order) {
        FFTFallback f (order);
        std::vector<std::pair<int, int>> out;
        for (const auto& factor : f.GetConfig (false).factors)
            out.emplace_back (factor[0], factor[1]);
        return out;
    };
    auto order3 = factorsOf (3);
    EXPECT_EQ (order3[0], (std::pair { 4, 2 }));
    EXPECT_EQ (order3[1], (std::pair { 2, 1 }));
    // 8 is used up by 4 and then 2, so the slots after those two hold the neutral pair.
    for (size_t i = 2; i < 32; ++i)
        EXPECT_EQ (order3[i], (std::pair { 1, 1 })) << i;

    // 16384 is 4 to the 7th, so no factor of two is needed and the remaining length runs 4096,
    // 1024, 256, 64, 16, 4, 1.
    const auto order14 = factorsOf (14);
    int remaining = 16384;
    for (size_t i = 0; i < 7; ++i)
    {
        remaining /= 4;
        EXPECT_EQ (order14[i], (std::pair { 4, remaining })) << i;
    }
    EXPECT_EQ (order14[7], (std::pair { 1, 1 }));
}

TEST (FFT, ComplexTransformsMatchAPlainDftForwardAndInverse)
{
    for (int order : { 0, 1, 2, 3, 4, 5, 7, 10 })
        for (bool wide : { true, false })
        {
            SCOPED_TRACE (testing::Message() << order << (wide ? " wide" : " narrow"));
            const int n = 1 << order;
            FFTFallback fft (order, wide);
            const auto x = Signal (n, (unsigned) order);
            for (bool inverse : { false, true })
            {
                std::vector<double> out (x.size());
                fft.transform (x.data(), out.data(), inverse);
                // The tolerance grows with n because bins are unscaled sums of n terms: about 1e-6
                // for order 10.
                EXPECT_LT (MaxDifference (out, NaiveDft (x, inverse), x.size()), 1e-9 * std::max (1, n));
            }
        }

    // A round trip of the size the IR conversion uses returns the data.
    FFTFallback fft (14);
    const auto x = Signal (16384, 3);
    std::vector<double> bins (x.size()), back (x.size());
    fft.transform (x.data(), bins.data(), false);
    // The inverse already divides by N, so the result is compared without further scaling.
    fft.transform (bins.data(), back.data(), true);
    EXPECT_LT (MaxDifference (x, back, x.size()), 1e-12);

    // A unit impulse gives flat bins, and flat bins give the impulse back.
    std::vector<double> impulse (2 * 64, 0.0), flat (2 * 64), again (2 * 64);
    impulse[0] = 1.0;
    FFTFallback small (6);
    small.transform (impulse.data(), flat.data(), false);
    // Only the sample at time 0 is nonzero, and its twiddle is 1 in every bin, hence 1 + 0i
    // throughout.
    for (int k = 0; k < 64; ++k)
    {
        EXPECT_DOUBLE_EQ (flat[2 * (size_t) k], 1.0);
        EXPECT_DOUBLE_EQ (flat[2 * (size_t) k + 1], 0.0);
    }
    small.transform (flat.data(), again.data(), true);
    EXPECT_LT (MaxDifference (impulse, again, impulse.size()), 1e-15);
}

TEST (FFT, RealTransformsWriteEveryBinAndInvertScaled)
{
    const int order = 8, n = 1 << order;
    FFTFallback fft (order);
    // Signal fills 2n doubles, but only the first n count as real input. The other n are leftovers
    // that the forward transform has to ignore and overwrite with bins.
    auto data = Signal (n, 5);
    std::vector<double> complexInput (2 * (size_t) n, 0.0);
    for (int i = 0; i < n; ++i)
        complexInput[2 * (size_t) i] = data[(size_t) i];
    const auto expected = NaiveDft (complexInput, false);

    auto real = data;
    fft.transformRealForward (real.data(), true); // all N bins, whatever was asked
    EXPECT_LT (MaxDifference (real, expected, real.size()), 1e-9);

    // Works in place on the bins just written. Afterwards the first n doubles hold the samples and
    // the next n the imaginary parts, no longer interleaved.
    fft.transformRealInverse (real.data());
    for (int i = 0; i < n; ++i)
    {
        ASSERT_NEAR (real[(size_t) i], data[(size_t) i], 1e-12) << i;
        ASSERT_NEAR (real[(size_t) (n + i)], 0.0, 1e-12) << i; // imaginary parts of a symmetric input
    }

    // N = 1: the complex transform copies, the real ones leave the array.
    FFTFallback one (0);
    // With one point the scale 1/N is 1 too, so even the inverse returns its input.
    const double in[2] = { 3.0, -2.0 };
    double out[2] = {}, array[2] = { 5.0, 6.0 };
    one.transform (in, out, true);
    EXPECT_EQ (out[0], 3.0);
    EXPECT_EQ (out[1], -2.0);
    one.transformRealForward (array, false);
    one.transformRealInverse (array);
    EXPECT_EQ (array[0], 5.0);
    EXPECT_EQ (array[1], 6.0);
}

namespace
{
// The transforms do nothing, since the test looks only at the dynamic type of the instance it is
// given.
struct FakePlatformInstance : FFT::Instance
{
    explicit FakePlatformInstance (int) {}
    void transform (const double*, double*, bool) override {}
    void transformRealForward (double*, bool) override {}
    void transformRealInverse (double*) override {}
};

/** Declines every order but 13, as a platform engine might (not 14, which
    the IR converters of later tests in this process ask for). */
struct FakePlatformEngine : FFT::Engine
{
    FakePlatformEngine() : FFT::Engine (5) {}
    // A null result tells the selection to go on to the next engine in the list.
    FFT::Instance* createInstance (int order) const override
    {
        return order == 13 ? new FakePlatformInstance (order) : nullptr;
    }
};
} // namespace

TEST (FFT, TheHighestPriorityEngineThatDeliversIsChosen)
{
    ASSERT_FALSE (FFT::Engine::List().empty());
    EXPECT_EQ (FFT::Engine::List().back()->priority, -1);
    EXPECT_NE (dynamic_cast<FFTFallback*> (FFT::Engine::CreateBestInstance (14).get()), nullptr);

    // Engines live for the whole process once registered.
    static FakePlatformEngine platform;
    // Constructing the engine is what registers it. Its priority of 5 puts it ahead of the
    // fallback's -1, as the list runs from highest to lowest.
    EXPECT_EQ (FFT::Engine::List().front(), &platform);
    EXPECT_NE (dynamic_cast<FakePlatformInstance*> (FFT::Engine::CreateBestInstance (13).get()), nullptr);
    // The fake engine is asked first and declines order 14, so the fallback still delivers.
    EXPECT_NE (dynamic_cast<FFTFallback*> (FFT::Engine::CreateBestInstance (14).get()), nullptr);
}
