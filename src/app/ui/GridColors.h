#pragma once
// The program's colour scheme for a grid: window-coloured background, button-face grid lines,
// black text on a light blue selection that is paler while the grid has no focus.
#include <QColor>

class QTableView;

namespace GridColors {
inline const QColor SelectionFocused {197, 206, 235};
inline const QColor SelectionUnfocused {219, 225, 241};
} // namespace GridColors

void SetGridColors(QTableView *grid);
