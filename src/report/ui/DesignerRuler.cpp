/*
 * Draws a millimetre tick scale numbered in centimetres, putting scene coordinate m_origin at
 * zero. The origin is mapped through the view on each paint, so zoom and scroll follow without
 * extra calls; setOrigin only stores the value and repaints.
 */
#include "report/ui/DesignerRuler.h"

#include <QGraphicsView>
#include <QPainter>
#include <cmath>

namespace {
constexpr double PixelsPerMm = 96.0 / 25.4;
} // namespace

DesignerRuler::DesignerRuler(Qt::Orientation orientation, QGraphicsView *view, QWidget *parent)
    : QWidget(parent)
    , m_orientation(orientation)
    , m_view(view)
{
    if (orientation == Qt::Horizontal)
        setFixedHeight(Thickness);
    else
        setFixedWidth(Thickness);
}

void DesignerRuler::setOrigin(double sceneOrigin)
{
    m_origin = sceneOrigin;
    update();
}

void DesignerRuler::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(236, 238, 242));
    painter.setPen(QColor(150, 155, 165));
    const bool horizontal = m_orientation == Qt::Horizontal;
    painter.drawLine(
        horizontal ? QLine(0, height() - 1, width(), height() - 1) : QLine(width() - 1, 0, width() - 1, height()));

    // Where scene coordinates land on this ruler: through the view's viewport.
    const QPointF zero = m_view->mapFromScene(QPointF(m_origin, m_origin));
    const double scale = m_view->transform().m11();
    // mapFromScene gives viewport coordinates; adding the viewport's offset inside the view turns
    // them into the view's own coordinates.
    const double origin
        = (horizontal ? zero.x() : zero.y()) + (horizontal ? m_view->viewport()->x() : m_view->viewport()->y());
    const int length = horizontal ? width() : height();
    const double mm = PixelsPerMm * scale;
    // Below 2 screen pixels per millimetre, ticks are spaced every 5 mm.
    const int step = mm < 2 ? 5 : 1; // millimetres between ticks
    QFont small = font();
    small.setPixelSize(9);
    painter.setFont(small);
    painter.setPen(QColor(70, 75, 85));
    // Starts at the step multiple just before the ruler's edge: origin 30 at 3.78 px/mm gives
    // floor(-7.94) = -8, and that tick, at -0.2, is skipped.
    const int first = int(std::floor(-origin / mm / step)) * step;
    for (int n = first;; n += step) {
        const double at = origin + n * mm;
        if (at > length)
            break;
        if (at < 0)
            continue;
        // With Thickness 20, ticks are 10 px at each centimetre, 6 px at each half centimetre and
        // 4 px otherwise; negative multiples of 10 still leave a remainder of 0.
        const int tick = n % 10 == 0 ? Thickness / 2 : n % 5 == 0 ? Thickness / 3 : Thickness / 5;
        if (horizontal)
            painter.drawLine(QPointF(at, Thickness - tick), QPointF(at, Thickness - 1));
        else
            painter.drawLine(QPointF(Thickness - tick, at), QPointF(Thickness - 1, at));
        // Numbers are in centimetres, shown only every 5 cm when a millimetre is under 1.5 pixels.
        if (n % 10 == 0 && (mm >= 1.5 || n % 50 == 0)) {
            const QString label = QString::number(n / 10);
            if (horizontal)
                painter.drawText(QPointF(at + 2, 9), label);
            else
                painter.drawText(QRectF(0, at + 1, Thickness - 2, 10), Qt::AlignRight | Qt::AlignTop, label);
        }
    }
}
