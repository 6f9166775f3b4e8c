#pragma once
// The IR and NAM conversion as the device manager reaches it: one start-up
// function installs it, with the cipher keys the settings give. The
// application calls it once at start-up; test fixtures that talk to the unit
// call it too.
class GlobalConfiguration;

/** Installs the conversion process-wide (idempotent). With settings, their key
    texts replace the default keys; an empty or malformed text keeps its default. */
void InstallIrNamConversion (const GlobalConfiguration* settings = nullptr);
