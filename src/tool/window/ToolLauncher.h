#pragma once
// The editor's way into the tool: installs the launch into the application's
// launcher slot. The program's entry calls it before the application starts.
class MainContentComponent;

namespace ToolLauncher
{
/** Installs the tool's launch for this process. */
void Install();

/** Builds the tool on the content's transport and ports, runs its window
    modally and hands the unit back to the editor afterwards. */
void Launch (MainContentComponent& content);
} // namespace ToolLauncher
