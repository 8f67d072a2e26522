#pragma once
// The program's window font: Tahoma where it is installed, else the platform's sans-serif face,
// at the same point size.
#include <QFont>

QFont uiFont(qreal pointSize = 8.0, bool bold = false);
// The menu bar's font: Segoe UI 9 pt where installed, else the platform's sans-serif face.
QFont menuFont();
