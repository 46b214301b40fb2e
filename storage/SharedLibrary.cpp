/*
 * Opens a shared library with RTLD_NOW, so an unresolved dependency fails at open. The first
 * failure, from the open or from a symbol lookup, is kept in the loader's words, or as the missing
 * name when the loader gives none.
 */
#include "storage/SharedLibrary.h"

#include <dlfcn.h>

namespace orvel {

SharedLibrary::SharedLibrary(const char* soname) : handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
  if (!handle_) {
    const char* reason = dlerror();
    problem_ = reason ? reason : soname;
  }
}

SharedLibrary::~SharedLibrary() {
  if (handle_) dlclose(handle_);
}

void* SharedLibrary::FindSymbol(const char* name) {
  if (!handle_) return nullptr;
  // Clears any earlier error, so the dlerror below reports this lookup only.
  dlerror();
  void* symbol = dlsym(handle_, name);
  if (!symbol && problem_.empty()) {
    const char* reason = dlerror();
    problem_ = reason ? reason : name;
  }
  return symbol;
}

}  // namespace orvel
