#include "items/change_channel.h"

namespace glintwave {

Subscription ChangeChannel::subscribe(std::function<void()> observer) {
  std::erase_if(observers_, [](const auto& weak) { return weak.expired(); });
  auto shared = std::make_shared<std::function<void()>>(std::move(observer));
  observers_.push_back(shared);
  return Subscription(std::move(shared));
}

void ChangeChannel::announce() const {
  // Observers may subscribe or unsubscribe while being called, so walk a snapshot and skip the
  // ones that went away meanwhile.
  const auto snapshot = observers_;
  for (const auto& weak : snapshot) {
    if (const auto observer = weak.lock())
      (*observer)();
  }
}

}  // namespace glintwave
