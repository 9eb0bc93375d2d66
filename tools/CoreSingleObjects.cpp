// The single objects of the shared context that core tests and tools need. The
// application defines its own set; a program links either this file or the application.

#include "clusters/RColor.h"
#include "context/Ostrevant3DBase.h"

RColor Ostrevant3DBase::mRColorInstance;
