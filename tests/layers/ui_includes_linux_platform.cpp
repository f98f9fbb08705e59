// A file of the window that reaches past the composition root into the platform's
// implementations: the build must not find the header.
#include "platform/linux/posix_file_manager.h"
