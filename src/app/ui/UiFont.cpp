/*
 * Picks a font family by name, falling back to the platform's general system font when it is not
 * installed, and builds a QFont at the size asked for.
 */
#include "app/ui/UiFont.h"

#include <QFontDatabase>
#include <QStringList>

QFont uiFont(qreal pointSize, bool bold)
{
    // Looked up once, on the first call, and reused for every later size and weight; menuFont, by
    // contrast, queries the font database on each call.
    static const QString family = [] {
        const QString tahoma = QStringLiteral("Tahoma");
        if (QFontDatabase::families().contains(tahoma, Qt::CaseInsensitive))
            return tahoma;
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QFont menuFont()
{
    const QString segoe = QStringLiteral("Segoe UI");
    QFont font(QFontDatabase::families().contains(segoe, Qt::CaseInsensitive)
            ? segoe
            : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    font.setPointSizeF(9.0);
    return font;
}
