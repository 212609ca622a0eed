// Linked into every program of a sanitizer build: the runtime asks for these options before it
// reads TSAN_OPTIONS, ASAN_OPTIONS or LSAN_OPTIONS, so the tests, the programs they start, the
// tools the build runs and programs started by hand all get the suppressions and settings for the
// system libraries we cannot instrument. The environment still adds to them or overrides them.
#ifdef KREL2_TSAN_SUPPRESSIONS
extern "C" const char* __tsan_default_options() {
  return "suppressions=" KREL2_TSAN_SUPPRESSIONS " halt_on_error=1 second_deadlock_stack=1";
}
#endif

// The AddressSanitizer build, with its leak checker.
#ifdef KREL2_LSAN_SUPPRESSIONS
#include <dlfcn.h>
#include <link.h>

#include <cstring>

extern "C" const char* __lsan_default_options() {
  return "suppressions=" KREL2_LSAN_SUPPRESSIONS " print_suppressions=0";
}

// The runtime's own record of the threads' dynamic TLS blocks goes wrong with this C library
// (in a GL test it held a block of a hundred gigabytes at a near-null address), and the leak
// checker crashes reading it at exit. Without the record those blocks are scanned as the heap
// blocks they are, reached from the threads' static TLS.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

// Mesa's graphics drivers keep blocks in their globals and do not free them when eglTerminate
// unloads them; once a driver is gone the leak checker can neither read those globals nor name
// the driver in a suppression, and reports the blocks as leaked. So the drivers stay loaded
// until the program ends (the executable exports this dlclose); other libraries unload as usual.
extern "C" int dlclose(void* handle) {
  static const auto unload = reinterpret_cast<int (*)(void*)>(dlsym(RTLD_NEXT, "dlclose"));
  static const char kDriverSuffix[] = "_dri.so";
  link_map* library = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &library) == 0 && library && library->l_name) {
    const std::size_t length = std::strlen(library->l_name), suffix = sizeof kDriverSuffix - 1;
    if (length >= suffix && std::strcmp(library->l_name + length - suffix, kDriverSuffix) == 0) return 0;
  }
  return unload(handle);
}
#endif
