#pragma once

namespace glintwave {

// What a look at a path found: something there, nothing there (the way to it ends before it), or
// no answer, because a place on the way could not be examined. A look that got no answer never
// counts as either of the others.
enum class Presence { absent, present, unknown };

}  // namespace glintwave
