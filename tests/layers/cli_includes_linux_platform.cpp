// A file of the command line that reaches past the services it is handed into the platform's
// implementations: the build must not find the header.
#include "platform/linux/posix_standard_streams.h"
