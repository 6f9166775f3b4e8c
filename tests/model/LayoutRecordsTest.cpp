// Firmware windows of layout records.
#include "model/LayoutRecords.h"

#include <gtest/gtest.h>

namespace
{
// One query against one window. When a has flag is false its setter is not called, so the two
// numbers beside it are placeholders and take no part in the result.
struct WindowCase
{
    bool hasLower;
    uint32_t lowerMajor, lowerMinor;
    bool hasUpper;
    uint32_t upperMajor, upperMinor;
    uint32_t major, minor;
    bool valid;
};

class FirmwareWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P (FirmwareWindow, AdmitsOnlyFirmwareInsideTheBounds)
{
    auto& c = GetParam();
    VersionControl record;
    // Setting a bound also raises its flag, so a case without a bound must skip the setter.
    // Passing 0.0 instead would test a window that has a bound.
    if (c.hasLower)
        record.SetLowerBound (c.lowerMajor, c.lowerMinor);
    if (c.hasUpper)
        record.SetUpperBound (c.upperMajor, c.upperMinor);

    // The lower bound is inclusive and the upper exclusive, with major compared before minor.
    // Between 5.03 and 6.00, 5.99 passes although 99 is above the upper minor 0, and 4.99 fails
    // although 99 is above the lower minor 3.
    EXPECT_EQ (record.IsValidFor (c.major, c.minor), c.valid)
        << "firmware " << c.major << "." << c.minor;
}

INSTANTIATE_TEST_SUITE_P (Bounds, FirmwareWindow, ::testing::Values (
    // From 5.03, below 6.00.
    WindowCase { true, 5, 3, true, 6, 0, 5, 3, true },
    WindowCase { true, 5, 3, true, 6, 0, 5, 99, true },
    WindowCase { true, 5, 3, true, 6, 0, 5, 2, false },
    WindowCase { true, 5, 3, true, 6, 0, 6, 0, false },
    WindowCase { true, 5, 3, true, 6, 0, 4, 99, false },
    // Below 1.06 only.
    WindowCase { false, 0, 0, true, 1, 6, 1, 5, true },
    WindowCase { false, 0, 0, true, 1, 6, 1, 6, false },
    WindowCase { false, 0, 0, true, 1, 6, 0, 200, true },
    // The beta bit is the caller's to clear: 0x45 passes a 5.00 lower bound.
    WindowCase { true, 5, 0, false, 0, 0, 0x45, 4, true },
    WindowCase { true, 5, 0, false, 0, 0, 4, 0xFFFFFFFFu, false },
    // No bounds: always valid.
    WindowCase { false, 0, 0, false, 0, 0, 0, 0, true },
    WindowCase { false, 0, 0, false, 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, true }));

TEST (FirmwareWindow, BoundsSetTheirFlags)
{
    EditorControl control;
    EXPECT_EQ (control.m_flags, 0u);
    control.SetUpperBound (6, 0);
    EXPECT_EQ (control.m_flags, (uint32_t) VersionControl::kHasUpperBound);
    // The upper flag is already set here, so the next check also shows that a setter keeps the
    // other bound's bit.
    control.SetLowerBound (5, 3);
    EXPECT_EQ (control.m_flags, (uint32_t) (VersionControl::kHasUpperBound | VersionControl::kHasLowerBound));
}
} // namespace
