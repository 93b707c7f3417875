// unbuilt.cpp: stand-ins for manager functions whose subsystems are not built
// yet, so that everything links. Each does the least that keeps the caller
// correct; the file that builds the real function removes its stand-in here.
#include "core/unbuilt.h"

#include "core/colormaps.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/structure.h"
