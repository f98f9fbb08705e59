// A platform interface that reaches up into the items: the build must not find the header.
#include "items/removal_item.h"
