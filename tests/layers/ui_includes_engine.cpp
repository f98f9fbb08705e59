// A file of the window that reaches past the model into the engine's steps: the build must not
// find the header.
#include "engine/removal_run.h"
