// A shared library opened while the program runs, for features that only
// some runs use: the start-up of every other run does not pay for loading it.
#pragma once

#include <string>

namespace orvel {

class SharedLibrary {
 public:
  // Opens the library by its soname ("libpulse.so.0"), as the dynamic
  // loader finds it.
  explicit SharedLibrary(const char* soname);
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool Loaded() const { return handle_ != nullptr; }
  // Empty while everything asked for was found; else what was missing first
  // (the library or one of its functions), in the loader's words.
  const std::string& Problem() const { return problem_; }

  // Points `function` at the library's function of that name, or at nothing
  // (and notes the problem) when it is not there.
  template <class Function>
  void Find(Function*& function, const char* name) {
    function = reinterpret_cast<Function*>(FindSymbol(name));
  }

 private:
  void* FindSymbol(const char* name);
  void* handle_;
  std::string problem_;
};

}  // namespace orvel
