// Kept apart from InitializeContextWith: only a program that defines the single
// objects (and so ApplicationSingles) links this.

#include "context/Ostrevant3DBase.h"
#include "shell/ContextSingles.h"

void Ostrevant3DBase::InitializeContext() {
    InitializeContextWith(ApplicationSingles(), CurrentDirectory());
}
