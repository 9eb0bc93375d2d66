// The shared rendering context, which the plot library's objects name; these tests
// never draw, and the application defines its own.
#include "context/Ostrevant3DBase.h"
#include "render/PlotOpenGL.h"

PlotOpenGL Ostrevant3DBase::mPlotOpenGL;
