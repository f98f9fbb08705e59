// A file of the items that reaches up into the engine: the build must not find the header.
#include "engine/removal_run.h"
