// Refilling a panel: the rows are built into the state's buffer for that
// panel (reusing its strings) and handed to the front end, only when the
// front end shows panels at all, so the terminal pays nothing for them.
#pragma once

#include <cstddef>
#include <string>

#include "engine/CalculatorState.h"
#include "engine/Frontend.h"

namespace orvel {

// `rowAt(i, row)` writes row i (top first) into `row`.
template <class RowAt>
void ShowPanelRows(CalculatorState& state, Frontend& frontend, Panel panel, int count, RowAt rowAt) {
  if (!frontend.ShowsPanels()) return;
  auto& rows = state.PanelRows[static_cast<size_t>(panel)];
  rows.resize(static_cast<size_t>(count > 0 ? count : 0));
  for (size_t i = 0; i < rows.size(); ++i) rowAt(static_cast<int>(i), rows[i]);
  frontend.ShowRows(panel, rows);
}

}  // namespace orvel
