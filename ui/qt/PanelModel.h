// A list panel's rows as a model over the rows the core built, so that a
// refill costs one reset and the view asks only for the rows it paints; a
// 2,048-line history creates no item per row.
#pragma once

#include <QAbstractListModel>
#include <span>
#include <string>

#include "ui/qt/QtText.h"

namespace orvel::qt {

class PanelModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  // The rows stay the core's; they are valid until its next refill, which
  // comes here again.
  void SetRows(std::span<const std::u32string> rows) {
    beginResetModel();
    rows_ = rows;
    endResetModel();
  }
  std::u32string_view Row(int row) const {
    return row >= 0 && static_cast<size_t>(row) < rows_.size() ? std::u32string_view(rows_[row]) : std::u32string_view();
  }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    std::u32string_view row = rows_[static_cast<size_t>(index.row())];
    // A row far beyond a formula (a line of a hand-made data file) is shown
    // cut, so that the list stays quick; the row itself is kept whole.
    if (row.size() > kShownRowLimit) return ToQString(row.substr(0, kShownRowLimit)) + QStringLiteral("…");
    return ToQString(row);
  }

 private:
  static constexpr size_t kShownRowLimit = 1024;
  std::span<const std::u32string> rows_;
};

}  // namespace orvel::qt
