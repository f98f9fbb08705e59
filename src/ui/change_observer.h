#pragma once

#include <QObject>
#include <functional>
#include <vector>

#include "items/change_channel.h"

namespace glintwave {

// Turns the announcements of one or more change channels into a single call of a view's render,
// deferred to the event loop: a channel announces before its owner changes, so the view must
// read the owner only once the change has been stored. It owns its subscriptions; it does not
// decide what the view shows.
class ChangeObserver {
 public:
  // `view` is the object the deferred call belongs to: when it goes away, the call is dropped.
  ChangeObserver(QObject* view, std::function<void()> render);
  ChangeObserver(const ChangeObserver&) = delete;
  ChangeObserver& operator=(const ChangeObserver&) = delete;

  void observe(ChangeChannel& channel);

  // Asks for one render on the event loop; further requests before it runs join that one.
  void scheduleRender();

 private:
  QObject* view_;
  std::function<void()> render_;
  std::vector<Subscription> subscriptions_;
  bool scheduled_ = false;
};

}  // namespace glintwave
