/*
 * Paints each item through the styled delegate with the focus state cleared. For the focused item
 * only, it then draws a 2 px frame inside the item's rectangle, in the highlighted-text colour on
 * a selected row and the text colour otherwise, so the mark stands out against either background.
 */
#include "ui/qt/CurrentRowMark.h"

#include <QPainter>

namespace orvel::qt {

void CurrentRowMark::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem plain = option;
  plain.state &= ~QStyle::State_HasFocus;  // instead of the style's mark
  QStyledItemDelegate::paint(painter, plain, index);
  if (!(option.state & QStyle::State_HasFocus)) return;
  constexpr int kWidth = 2;
  const bool selected = option.state & QStyle::State_Selected;
  const QColor colour = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
  painter->save();
  painter->setPen(Qt::NoPen);
  painter->setBrush(colour);
  const QRect row = option.rect;
  painter->drawRect(QRect(row.left(), row.top(), row.width(), kWidth));
  // The bottom and right bands start kWidth minus one before the last pixel, so they stay inside
  // option.rect.
  painter->drawRect(QRect(row.left(), row.bottom() - kWidth + 1, row.width(), kWidth));
  painter->drawRect(QRect(row.left(), row.top(), kWidth, row.height()));
  painter->drawRect(QRect(row.right() - kWidth + 1, row.top(), kWidth, row.height()));
  painter->restore();
}

}  // namespace orvel::qt
