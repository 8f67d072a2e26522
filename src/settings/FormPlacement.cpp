/*
 * Stores a window's placement and its grid columns as flat keys under a section, each Write
 * function paired with a Read function that uses the same key names. Rectangles and point pairs
 * are kept as comma-separated lists of four numbers, and NormalRectApplies decides afterwards
 * whether a rectangle that was read still fits the current screens.
 */
#include "settings/FormPlacement.h"

#include "settings/IniStore.h"

#include <QStringList>
#include <algorithm>
#include <array>

namespace {

QString keyPath(const QString &section, const QString &key)
{
    // Keys take the form "\section\key", e.g. "\FormMain\ShowCmd".
    return u'\\' + section + u'\\' + key;
}

QString joinNumbers(std::initializer_list<int> values)
{
    QStringList parts;
    for (int v : values)
        parts.append(QString::number(v));
    return parts.join(u',');
}

bool splitNumbers(const QString &text, std::array<int, 4> &values)
{
    // Exactly four fields, each an integer after trimming: " 10, 20 ,810,620" passes, "10,20,810"
    // or an empty text fails; on failure values may already be partly filled.
    const QStringList parts = text.split(u',');
    if (parts.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[std::size_t(i)] = parts.at(i).trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    return true;
}

bool onMonitor(const QPoint &point, const QList<QRect> &monitors)
{
    // QRect::contains counts a monitor's edge pixels as inside; the two corners may lie on
    // different monitors.
    return std::any_of(monitors.cbegin(), monitors.cend(), [&](const QRect &m) { return m.contains(point); });
}

} // namespace

void WriteFormPlacement(IniStore &store, const QString &section, const FormPlacement &placement)
{
    const QRect &r = placement.NormPos;
    store.writeInteger(keyPath(section, QStringLiteral("FormVersion")), placement.FormVersion);
    store.writeInteger(keyPath(section, QStringLiteral("ShowCmd")), placement.ShowCmd);
    store.writeInteger(keyPath(section, QStringLiteral("Flags")), placement.Flags);
    store.writeInteger(keyPath(section, QStringLiteral("PixelsPerInch")), placement.PixelsPerInch);
    store.writeString(keyPath(section, QStringLiteral("MinMaxPos")),
        joinNumbers({placement.MinPos.x(), placement.MinPos.y(), placement.MaxPos.x(), placement.MaxPos.y()}));
    store.writeString(keyPath(section, QStringLiteral("NormPos")),
        joinNumbers({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}));
}

bool ReadFormPlacement(const IniStore &store, const QString &section, FormPlacement &placement)
{
    std::array<int, 4> norm {};
    // Both required keys are checked before anything is assigned, so a false result leaves
    // placement untouched.
    if (!splitNumbers(store.readString(keyPath(section, QStringLiteral("NormPos"))), norm))
        return false;
    const int version = store.readInteger(keyPath(section, QStringLiteral("FormVersion")), -1);
    if (version < 0)
        return false;
    placement.FormVersion = version;
    // Optional keys default to the values already in placement.
    placement.ShowCmd = store.readInteger(keyPath(section, QStringLiteral("ShowCmd")), placement.ShowCmd);
    placement.Flags = store.readInteger(keyPath(section, QStringLiteral("Flags")), placement.Flags);
    placement.PixelsPerInch
        = store.readInteger(keyPath(section, QStringLiteral("PixelsPerInch")), placement.PixelsPerInch);
    std::array<int, 4> minMax {};
    if (splitNumbers(store.readString(keyPath(section, QStringLiteral("MinMaxPos"))), minMax)) {
        placement.MinPos = QPoint(minMax[0], minMax[1]);
        placement.MaxPos = QPoint(minMax[2], minMax[3]);
    }
    // Back from right and bottom to width and height: "10,20,810,620" gives 800 by 600.
    placement.NormPos = QRect(QPoint(norm[0], norm[1]), QSize(norm[2] - norm[0], norm[3] - norm[1]));
    return true;
}

void WriteColumnLayouts(IniStore &store, const QString &section, const QList<ColumnLayout> &columns)
{
    for (const ColumnLayout &c : columns) {
        // Each key is the column name plus a suffix, e.g. "Price_Width".
        store.writeInteger(keyPath(section, c.Name + QStringLiteral("_Position")), c.Position);
        store.writeBool(keyPath(section, c.Name + QStringLiteral("_Visible")), c.Visible);
        store.writeInteger(keyPath(section, c.Name + QStringLiteral("_Width")), c.Width);
    }
}

void ReadColumnLayout(const IniStore &store, const QString &section, ColumnLayout &column)
{
    column.Position = store.readInteger(keyPath(section, column.Name + QStringLiteral("_Position")), column.Position);
    column.Visible = store.readBool(keyPath(section, column.Name + QStringLiteral("_Visible")), column.Visible);
    column.Width = store.readInteger(keyPath(section, column.Name + QStringLiteral("_Width")), column.Width);
}

bool NormalRectApplies(const FormPlacement &placement, int currentPixelsPerInch, const QList<QRect> &monitors)
{
    const QRect &r = placement.NormPos;
    if (placement.PixelsPerInch != currentPixelsPerInch || r.width() <= 0)
        return false;
    // The bottom-right corner is the last pixel inside the window, so a window that fills its
    // monitor exactly still counts as on it.
    const QPoint bottomRight(r.left() + r.width() - 1, r.top() + r.height() - 1);
    // A 1920 by 1080 window at 0,0 on a monitor of the same size: bottomRight is 1919,1079 and
    // inside, where left+width would give 1920 and fall outside.
    return onMonitor(r.topLeft(), monitors) && onMonitor(bottomRight, monitors);
}
