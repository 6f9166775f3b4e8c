/*
 * Tests a firmware version against a record's window, where each bound counts only while its flag
 * is set, so a record with no flags accepts every version.
 */
#include "model/LayoutRecords.h"

bool VersionControl::IsValidFor (uint32_t major, uint32_t minor) const
{
    if ((m_flags & kHasLowerBound) != 0
        && ! (m_lowerMajor < major || (m_lowerMajor == major && m_lowerMinor <= minor)))
        return false;

    // Bounds compare major first, then minor: below an upper bound of 2,0 version 1,9 passes and
    // 2,0 fails.
    if ((m_flags & kHasUpperBound) != 0
        && ! (major < m_upperMajor || (major == m_upperMajor && minor < m_upperMinor)))
        return false;

    return true;
}

void VersionControl::SetLowerBound (uint32_t major, uint32_t minor)
{
    m_lowerMajor = major;
    m_lowerMinor = minor;
    m_flags |= kHasLowerBound;
}

void VersionControl::SetUpperBound (uint32_t major, uint32_t minor)
{
    m_upperMajor = major;
    m_upperMinor = minor;
    m_flags |= kHasUpperBound;
}
