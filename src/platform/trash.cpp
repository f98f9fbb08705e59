#include "platform/trash.h"

#include <gio/gio.h>

#include <memory>

namespace glintwave {

namespace {

struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};

}  // namespace

// GIO's trash writes the ".trashinfo" record first and only then renames the entry into
// "files/", so an unwritable "info/" folder leaves the entry in place and reports why.
std::optional<std::string> moveToTrash(const std::string& path) {
  const std::unique_ptr<GFile, ObjectUnref> file(g_file_new_for_path(path.c_str()));
  GError* rawError = nullptr;
  if (g_file_trash(file.get(), nullptr, &rawError))
    return std::nullopt;
  const std::unique_ptr<GError, ErrorFree> error(rawError);
  if (error == nullptr)
    return std::string("The item could not be moved to the Trash.");
  return std::string(error->message);
}

}  // namespace glintwave
