// The mark of a list's current row: the row the arrow keys stand on, which
// Space selects and Enter takes, framed 2 px wide in the row's text colour
// while the list has the focus. The style's own mark is a faint line, or
// nothing, on the design's yellow lists.
#pragma once

#include <QStyledItemDelegate>

namespace orvel::qt {

class CurrentRowMark : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace orvel::qt
