/*
 * Paints designer items from a node's attributes, reading font, colours and the frame's width,
 * style and sides through ReportStyle, and turns colours back into the layout's number form. Memos
 * are filled and framed, then their text is drawn clipped to the rect. Shapes pick their outline
 * from the Shape attribute. Pictures and objects of other kinds get fixed placeholders. paintShape
 * resets the brush to none, while the pens and fonts these functions set stay on the painter
 * afterwards.
 */
#include "report/ui/DesignerStyle.h"

#include <QPainter>
#include <QPainterPath>

#include "report/ReportNode.h"
#include "report/ReportStyle.h"

namespace {
// The number colorValue writes for an invalid colour.
constexpr qint64 ColorNone = 0x1FFFFFFF;
} // namespace

QColor DesignerStyle::color(const ReportNode &node, QStringView name)
{
    // An invalid QColor as the default makes an unset attribute come back invalid, which callers
    // test with isValid().
    return ReportStyle::color(node, name, QColor());
}

QString DesignerStyle::colorValue(const QColor &color)
{
    if (!color.isValid())
        return QString::number(ColorNone);
    // Red goes in the low byte, green in the next and blue in the third; e.g. RGB(255, 128, 0)
    // gives 255 | 32768 | 0 = 33023.
    return QString::number(color.red() | (color.green() << 8) | (color.blue() << 16));
}

QPen DesignerStyle::linePen(const ReportNode &node)
{
    QColor c = color(node, u"Frame.Color");
    // An unset frame colour draws in black.
    QPen pen(c.isValid() ? c : QColor(Qt::black));
    // A width of at least 0.5 keeps a frame with width 0 visible.
    pen.setWidthF(std::max(0.5, ReportStyle::frameWidth(node)));
    pen.setStyle(ReportStyle::frameStyle(node));
    return pen;
}

void DesignerStyle::paintMemo(QPainter &painter, const ReportNode &node, const QRectF &rect)
{
    // When Fill.BackColor is present it alone decides the fill, and Color is not read. An invalid
    // result paints no fill.
    const QColor fill = color(node, node.hasAttribute(u"Fill.BackColor") ? u"Fill.BackColor" : u"Color");
    if (fill.isValid())
        painter.fillRect(rect, fill);
    // A bit mask of the FrameLeft, FrameRight, FrameTop and FrameBottom sides; 0 means no frame.
    const int sides = ReportStyle::frameSides(node);
    if (sides == 0) {
        // Without a frame the object's extent is still shown, faintly.
        painter.setPen(QPen(QColor(190, 190, 190), 0, Qt::DotLine));
        painter.drawRect(rect);
    } else {
        painter.setPen(linePen(node));
        if (sides & ReportStyle::FrameLeft)
            painter.drawLine(rect.topLeft(), rect.bottomLeft());
        if (sides & ReportStyle::FrameRight)
            painter.drawLine(rect.topRight(), rect.bottomRight());
        if (sides & ReportStyle::FrameTop)
            painter.drawLine(rect.topLeft(), rect.topRight());
        if (sides & ReportStyle::FrameBottom)
            painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    }

    const QString halign = node.attribute(u"HAlign");
    const QString valign = node.attribute(u"VAlign");
    // A missing or unknown HAlign falls back to left alignment, and VAlign (below) falls back to
    // top.
    Qt::Alignment alignment = halign == u"haRight" ? Qt::AlignRight
        : halign == u"haCenter"                    ? Qt::AlignHCenter
        : halign == u"haBlock"                     ? Qt::AlignJustify
                                                   : Qt::AlignLeft;
    alignment |= valign == u"vaCenter" ? Qt::AlignVCenter : valign == u"vaBottom" ? Qt::AlignBottom : Qt::AlignTop;
    painter.setPen(ReportStyle::fontColor(node));
    painter.setFont(ReportStyle::font(node));
    // save and restore only scope the clip. The pen and font set above stay on the painter.
    painter.save();
    painter.setClipRect(rect);
    // Word wrap is on when the WordWrap flag is absent.
    const int wrap = node.flag(u"WordWrap", true) ? int(Qt::TextWordWrap) : 0;
    // The text is inset 2 units from the left and right edges and 1 unit from the top and bottom.
    painter.drawText(rect.adjusted(2, 1, -2, -1), int(alignment) | wrap, node.attribute(u"Text"));
    painter.restore();
}

void DesignerStyle::paintShape(QPainter &painter, const ReportNode &node, const QRectF &rect)
{
    const QColor fill = color(node, u"Color");
    // No brush when the colour is unset or BrushStyle is bsClear, so the shape is drawn as an
    // outline only.
    painter.setBrush(fill.isValid() && node.attribute(u"BrushStyle") != u"bsClear" ? QBrush(fill) : Qt::NoBrush);
    painter.setPen(linePen(node));
    // Both a missing Shape and an unknown value end in the rectangle branch.
    const QString shape = node.attribute(u"Shape", QStringLiteral("skRectangle"));
    if (shape == u"skEllipse") {
        painter.drawEllipse(rect);
    } else if (shape == u"skRoundRectangle") {
        painter.drawRoundedRect(rect, 8, 8);
    } else if (shape == u"skTriangle") {
        painter.drawPolygon(QPolygonF({QPointF(rect.center().x(), rect.top()), rect.bottomRight(), rect.bottomLeft()}));
    } else if (shape == u"skDiamond") {
        painter.drawPolygon(QPolygonF({QPointF(rect.center().x(), rect.top()), QPointF(rect.right(), rect.center().y()),
            QPointF(rect.center().x(), rect.bottom()), QPointF(rect.left(), rect.center().y())}));
    } else if (shape == u"skDiagonal1") {
        painter.drawLine(rect.bottomLeft(), rect.topRight());
    } else if (shape == u"skDiagonal2") {
        painter.drawLine(rect.topLeft(), rect.bottomRight());
    } else {
        painter.drawRect(rect);
    }
    // Only the brush is reset, so later drawing does not fill; the frame pen stays set.
    painter.setBrush(Qt::NoBrush);
}

// Takes no node, so every picture gets the same crossed box with a fixed caption.
void DesignerStyle::paintPicturePlaceholder(QPainter &painter, const QRectF &rect)
{
    painter.fillRect(rect, QColor(238, 242, 248));
    painter.setPen(QPen(QColor(150, 160, 180), 0));
    painter.drawRect(rect);
    painter.drawLine(rect.topLeft(), rect.bottomRight());
    painter.drawLine(rect.bottomLeft(), rect.topRight());
    painter.setPen(QColor(90, 100, 120));
    painter.drawText(rect, Qt::AlignCenter, QStringLiteral("Bild"));
}

void DesignerStyle::paintForeignPlaceholder(QPainter &painter, const ReportNode &node, const QRectF &rect)
{
    painter.fillRect(rect, QColor(250, 240, 225));
    painter.setPen(QPen(QColor(200, 150, 90), 0, Qt::DashLine));
    painter.drawRect(rect);
    painter.setPen(QColor(140, 100, 50));
    // Shows the node's class name, inset like memo text.
    painter.drawText(rect.adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop, node.className());
}
