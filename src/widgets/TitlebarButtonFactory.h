#pragma once
// The title bar's pause, settings and normal-size buttons are drawable
// buttons of the widget library; the look-and-feel, one layer below, builds
// them through the factory installed here. The application installs it once,
// before the look-and-feel reads its skin.
void InstallTitlebarButtonFactory();
