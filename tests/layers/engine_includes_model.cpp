// A file of the engine that reaches up into the model: the build must not find the header.
#include "model/uninstall_model.h"
