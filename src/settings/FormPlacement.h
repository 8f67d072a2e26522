#pragma once
// A window's stored placement and its grid's column layout, in the window's own section of the
// settings store (section "FormMain" for the main window). No widgets here: the window reads
// and applies these values itself.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

class IniStore;

struct FormPlacement {
    int FormVersion = 0;
    int ShowCmd = 1; // 1 normal, 2 minimised, 3 maximised
    int Flags = 0;
    int PixelsPerInch = 96;
    QPoint MinPos {-1, -1};
    QPoint MaxPos {-1, -1};
    // The normal (restored) rectangle; stored as left, top, right, bottom with right and bottom
    // one past the last pixel.
    QRect NormPos;
};

struct ColumnLayout {
    QString Name;
    int Position = 0;
    bool Visible = true;
    int Width = 0;
};

// Writes "FormVersion", "ShowCmd", "Flags", "PixelsPerInch", "MinMaxPos", "NormPos" in this order.
void WriteFormPlacement(IniStore &store, const QString &section, const FormPlacement &placement);
// False when the section holds no usable placement (no readable "NormPos", or "FormVersion"
// below 0); the window then keeps its designed place.
bool ReadFormPlacement(const IniStore &store, const QString &section, FormPlacement &placement);

// Writes <name>_Position, <name>_Visible and <name>_Width for each column, in list order.
void WriteColumnLayouts(IniStore &store, const QString &section, const QList<ColumnLayout> &columns);
// Reads the three keys of column.Name; a missing or unreadable key keeps the value passed in.
void ReadColumnLayout(const IniStore &store, const QString &section, ColumnLayout &column);

// The stored normal rectangle is applied only when it was saved at the current pixels per inch,
// its left edge lies left of its right edge and both its top-left and bottom-right corner lie on
// one of the monitors.
bool NormalRectApplies(const FormPlacement &placement, int currentPixelsPerInch, const QList<QRect> &monitors);
