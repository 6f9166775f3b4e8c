#pragma once
// The application's IR and NAM conversion, installed for a fixture's lifetime
// through the same start-up function the application calls.
#include "device/IrNamConversion.h"
#include "media/MediaConversion.h"

namespace tk7test
{
struct InstalledIrNamConversion
{
    InstalledIrNamConversion() { InstallIrNamConversion(); }
    ~InstalledIrNamConversion() { IrNamConversion::Install (nullptr); }
};
} // namespace tk7test
