#pragma once
// The program's icon, drawn at 32 × 32: a ledger whose lines run off as an arrow to the adviser.
#include <QPixmap>

QPixmap programIcon();
