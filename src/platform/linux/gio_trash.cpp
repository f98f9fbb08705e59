#include "platform/linux/gio_trash.h"

#include <dlfcn.h>
#include <gio/gio.h>

namespace glintwave {

namespace {

// The GIO library is opened on the first move rather than linked: it brings half a dozen
// libraries and GLib's type system with it, which a program that never reaches the Trash should
// not load at start. GLib's type system cannot be unloaded, so the library stays open; later
// calls get the same handle back.
void* openGio() {
  return ::dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
}

template <typename Function>
Function* gioFunction(void* gio, const char* name) {
  return reinterpret_cast<Function*>(::dlsym(gio, name));
}

}  // namespace

// GIO's trash writes the ".trashinfo" record first and only then renames the entry into
// "files/", so an unwritable "info/" folder leaves the entry in place and reports why.
std::optional<Failure> GioTrash::moveToTrash(const std::string& path) const {
  void* gio = openGio();
  if (gio == nullptr)
    return Failure{"The desktop's Trash is not available."};
  auto* newForPath = gioFunction<decltype(g_file_new_for_path)>(gio, "g_file_new_for_path");
  auto* trash = gioFunction<decltype(g_file_trash)>(gio, "g_file_trash");
  auto* unref = gioFunction<decltype(g_object_unref)>(gio, "g_object_unref");
  auto* freeError = gioFunction<decltype(g_error_free)>(gio, "g_error_free");
  if (!newForPath || !trash || !unref || !freeError) {
    return Failure{"The desktop's Trash is not available."};
  }

  GFile* file = newForPath(path.c_str());
  GError* error = nullptr;
  const bool moved = trash(file, nullptr, &error);
  unref(file);
  if (moved)
    return std::nullopt;
  Failure failure{error != nullptr ? error->message : "The item could not be moved."};
  if (error != nullptr)
    freeError(error);
  return failure;
}

}  // namespace glintwave
