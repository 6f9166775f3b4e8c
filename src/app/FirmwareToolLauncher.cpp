/*
 * Holds the process's one launcher, made on the first call.
 */
#include "app/FirmwareToolLauncher.h"

FirmwareToolLauncher& FirmwareToolLauncher::Installed()
{
    static FirmwareToolLauncher launcher;
    return launcher;
}
