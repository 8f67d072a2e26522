#pragma once
// How the designer draws an object from its attributes, with the engine's reading of fonts,
// colours and frames; and the colour number the panel writes back.
#include <QColor>
#include <QFont>
#include <QPen>

class QPainter;
class ReportNode;

namespace DesignerStyle {
// A colour attribute; invalid when unset or "none".
QColor color(const ReportNode &node, QStringView name);
// The layout's colour number of a colour ("none" for an invalid one).
QString colorValue(const QColor &color);
QPen linePen(const ReportNode &node);
void paintMemo(QPainter &painter, const ReportNode &node, const QRectF &rect);
void paintShape(QPainter &painter, const ReportNode &node, const QRectF &rect);
void paintPicturePlaceholder(QPainter &painter, const QRectF &rect);
// An object of a kind the engine leaves out: its place and its class.
void paintForeignPlaceholder(QPainter &painter, const ReportNode &node, const QRectF &rect);
} // namespace DesignerStyle
