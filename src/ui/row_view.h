#pragma once

#include <QWidget>
#include <memory>

#include "items/removal_item.h"
#include "ui/change_observer.h"

class QLabel;

namespace glintwave {

class ElidedLabel;
class StatusBadge;
class TickBox;

// One line of the window's list: a tick box bound both ways to its item's selection, the item's
// title and detail, a "Not installed" note for an absent component and, once the run has
// finished, the outcome badge. It observes its item and writes only the item's selection; it
// never calls the model.
class RowView : public QWidget {
 public:
  RowView(std::shared_ptr<RemovalItem> item, bool finished, QWidget* parent = nullptr);

  const RemovalItem& item() const { return *item_; }
  void setFinished(bool finished);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void render();
  void renderStatusBadge();

  std::shared_ptr<RemovalItem> item_;
  bool finished_;

  TickBox* tickBox_;
  QLabel* title_;
  ElidedLabel* detail_;
  QLabel* notInstalled_;
  StatusBadge* badge_;

  ChangeObserver observer_;
};

}  // namespace glintwave
