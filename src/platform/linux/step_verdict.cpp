/*
 * Judges one opened place by its mount first, then by kind, owner and write bits.
 */
#include "platform/linux/step_verdict.h"

#include <sys/stat.h>

namespace glintwave {

StepVerdict judgeStep(const StepFacts& step, uid_t trustedUser) {
  if (step.onUserMount)
    return StepVerdict::untrusted;
  const bool ownedByTrustedUser = step.owner == 0 || step.owner == trustedUser;
  if (S_ISDIR(step.mode)) {
    const bool othersMayWrite = (step.mode & (S_IWGRP | S_IWOTH)) != 0;
    return ownedByTrustedUser && !othersMayWrite ? StepVerdict::enter : StepVerdict::untrusted;
  }
  // Write bits are left out here: Linux normally reports links as 0777, so testing them would
  // refuse root's own.
  if (S_ISLNK(step.mode))
    return ownedByTrustedUser ? StepVerdict::follow : StepVerdict::untrusted;
  return StepVerdict::end;
}

}  // namespace glintwave
