// A file of the command line that reaches up into the application and its composition root: the
// build must not find the header.
#include "app/machine.h"
