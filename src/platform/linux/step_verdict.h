#pragma once

#include <sys/types.h>

namespace glintwave {

// What the trusted walk knows of one place it has opened on its way: what fstat says of it, and
// whether the file system that holds it is one an ordinary user mounted.
struct StepFacts {
  // st_mode: the kind of file and its permission bits.
  mode_t mode = 0;
  uid_t owner = 0;
  bool onUserMount = false;
};

// What the walk does with a place it has opened.
enum class StepVerdict {
  // A folder that only trusted users can change: the walk goes on inside it.
  enter,
  // A link of a trusted user, in a folder that passed: the walk goes on along its target.
  follow,
  // Neither a folder nor a link: nothing below it can be reached, so the way ends trusted.
  end,
  // Someone other than root and `trustedUser` could change what the way leads to.
  untrusted,
};

// The trust rule of the walk, one place at a time: a place on a user's mount is that user's word,
// whatever it claims; a folder must be root's or `trustedUser`'s and writable by neither its group
// nor others (the sticky bit does not help: anyone may still create the missing next name); a
// link must be root's or `trustedUser`'s. It decides on the facts alone and looks at nothing.
StepVerdict judgeStep(const StepFacts& step, uid_t trustedUser);

}  // namespace glintwave
