// Linked into the program of the sanitizer build only (FLIGHTSIM_SANITIZE).
// Mesa's software driver keeps a few allocations to the end of the process
// that nothing points to any more, and LeakSanitizer would end every flight
// with status 1 for them; its tracer also crashes at times when the program
// ends soon after the window opens. So the program's leaks are not looked
// for by default (the unit tests look for the core's), and a run by hand
// ends at q with status 0. With ASAN_OPTIONS=detect_leaks=1 they are: the
// driver is then kept loaded (the library the GL dispatcher opens later,
// marked never to be unloaded), so that its frames have names at the end,
// and its leaks are suppressed by name; every other leak is reported.
#include <dlfcn.h>

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

extern "C" const char* __lsan_default_suppressions() { return "leak:swrast_dri.so\n"; }

extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

namespace {

struct KeptDriver {
    KeptDriver()
    {
        if (*MESA_SOFTWARE_DRIVER)
            dlopen(MESA_SOFTWARE_DRIVER, RTLD_LAZY | RTLD_NODELETE);
    }
} keptDriver;

}  // namespace
