#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace glintwave {

// Keeps an observer subscribed for as long as it lives; destroying it unsubscribes.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::shared_ptr<std::function<void()>> observer)
      : observer_(std::move(observer)) {}

 private:
  std::shared_ptr<std::function<void()>> observer_;
};

// An object's change-notification channel: it calls every live observer synchronously, in the
// order they subscribed, each time the owner announces a coming change. It carries no payload;
// observers re-read the owner. It does not know what changed or whether anything did.
class ChangeChannel {
 public:
  ChangeChannel() = default;
  ChangeChannel(const ChangeChannel&) = delete;
  ChangeChannel& operator=(const ChangeChannel&) = delete;

  [[nodiscard]] Subscription subscribe(std::function<void()> observer);
  void announce() const;

 private:
  std::vector<std::weak_ptr<std::function<void()>>> observers_;
};

}  // namespace glintwave
