#pragma once
// How the designer draws an object from its attributes: fonts, colours, frames, alignment.
#include <QColor>
#include <QFont>
#include <QPen>

class QPainter;
class ReportNode;

namespace DesignerStyle {
// A colour attribute of the layout format (blue-green-red number, system colours negative,
// "none" as 0x1FFFFFFF); invalid when unset or none.
QColor color(const ReportNode &node, QStringView name);
QString colorValue(const QColor &color);
QFont font(const ReportNode &node);
QPen linePen(const ReportNode &node);
void paintMemo(QPainter &painter, const ReportNode &node, const QRectF &rect);
void paintShape(QPainter &painter, const ReportNode &node, const QRectF &rect);
void paintPicturePlaceholder(QPainter &painter, const QRectF &rect);
} // namespace DesignerStyle
