// The shared rendering context for the plot tests: the application defines its own.
#include "context/Ostrevant3DBase.h"
#include "render/PlotOpenGL.h"

PlotOpenGL Ostrevant3DBase::mPlotOpenGL;
