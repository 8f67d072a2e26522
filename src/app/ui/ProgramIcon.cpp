/*
 * Draws the program's icon with QPainter into a transparent 32 × 32 pixmap. The dark cover and
 * white page are painted first and the orange arrow last, so the arrow lies over the page and
 * sticks out past the cover's right edge.
 */
#include "app/ui/ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>

QPixmap programIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);

    // The book: dark blue cover, white pages with ruled lines.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 160));
    painter.drawRoundedRect(QRectF(2, 3, 22, 26), 2.5, 2.5);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(6, 6, 15, 20));
    painter.setPen(QPen(QColor(120, 140, 200), 1.2));
    for (int y = 10; y <= 22; y += 4)
        painter.drawLine(QPointF(8, y), QPointF(19, y));

    // The hand-over: an orange arrow leaving the book.
    QPainterPath arrow;
    arrow.moveTo(15, 14);
    arrow.lineTo(23, 14);
    arrow.lineTo(23, 9);
    arrow.lineTo(31, 17);
    arrow.lineTo(23, 25);
    arrow.lineTo(23, 20);
    arrow.lineTo(15, 20);
    arrow.closeSubpath();
    painter.setPen(QPen(QColor(150, 70, 0), 1.0));
    painter.setBrush(QColor(245, 140, 20));
    painter.drawPath(arrow);
    return pixmap;
}
