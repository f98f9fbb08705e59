/*
 * Folds announcements into one queued render; scheduled_ stays true while that call is pending.
 */
#include "ui/change_observer.h"

#include <QMetaObject>

namespace glintwave {

ChangeObserver::ChangeObserver(QObject* view, std::function<void()> render)
    : view_(view), render_(std::move(render)) {}

void ChangeObserver::observe(ChangeChannel& channel) {
  subscriptions_.push_back(channel.subscribe([this] { scheduleRender(); }));
}

void ChangeObserver::scheduleRender() {
  if (scheduled_)
    return;
  scheduled_ = true;
  QMetaObject::invokeMethod(
      view_,
      [this] {
        // Cleared before render_ runs, so a change announced during it queues another render.
        scheduled_ = false;
        render_();
      },
      Qt::QueuedConnection);
}

}  // namespace glintwave
