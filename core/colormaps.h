// colormaps.h: colormap installation that follows the pointer or the focus,
// and the root-colormap pushes of interactive operations.
#pragma once

#include "core/screen.h"

void HandleColormapNotify();
void InstallWindowColormaps(ManagedWindow *tmp);
void InstallRootColormap();
void UninstallRootColormap();
