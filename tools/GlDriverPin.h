#pragma once
// PinGlDrivers: keeps the loaded Mesa drivers mapped until the process ends. Mesa unloads
// its driver when the display closes, before the leak checker looks; a pinned driver lets
// a leak inside it name its module, so that tools/lsan.supp can match it. For test
// programs and tools only; call it once the drawing is done, before the application ends.

#include <cstring>
#include <dlfcn.h>
#include <link.h>

inline void PinGlDrivers() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            if (name != nullptr && (std::strstr(name, "_dri.so") != nullptr || std::strstr(name, "libgallium") != nullptr))
                dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
