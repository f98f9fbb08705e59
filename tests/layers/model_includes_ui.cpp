// A file of the model that reaches up into the window: the build must not find the header.
#include "ui/content_view.h"
