/*
 * Graphics view of the designer page that owns the zoom factor. Zoom is clamped and applied as a
 * uniform scale. Ctrl with the wheel zooms about the mouse position. Arrow keys become nudged
 * signals instead of scrolling. Every zoom, scroll or resize emits viewMoved.
 */
#include "report/ui/DesignerView.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

DesignerView::DesignerView(QGraphicsScene *scene, QWidget *parent)
    : QGraphicsView(scene, parent)
{
    setObjectName(QStringLiteral("designerView"));
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    setDragMode(QGraphicsView::RubberBandDrag);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setAcceptDrops(true);
}

void DesignerView::setZoom(double zoom)
{
    // E.g. 10 becomes 8 and 0.1 becomes 0.25. The transform replaces the previous one rather than
    // being multiplied onto it.
    m_zoom = std::clamp(zoom, MinZoom, MaxZoom);
    setTransform(QTransform::fromScale(m_zoom, m_zoom));
    emit viewMoved();
}

void DesignerView::showPageTop()
{
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

void DesignerView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left: emit nudged(-1, 0); break;
    case Qt::Key_Right: emit nudged(1, 0); break;
    case Qt::Key_Up: emit nudged(0, -1); break;
    case Qt::Key_Down: emit nudged(0, 1); break;
    // Only keys other than the arrows reach the base class, so the arrows never scroll the view.
    default: QGraphicsView::keyPressEvent(event); return;
    }
    event->accept();
}

void DesignerView::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    // The mouse anchor holds for this zoom only. Resetting it afterwards makes other setZoom calls
    // zoom about the centre.
    setTransformationAnchor(AnchorUnderMouse);
    // E.g. 1.0 becomes 1.25 on an upward turn or 0.8 otherwise; a zero y delta counts as downward.
    setZoom(m_zoom * (event->angleDelta().y() > 0 ? 1.25 : 0.8));
    setTransformationAnchor(AnchorViewCenter);
    event->accept();
}

void DesignerView::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    emit viewMoved();
}

void DesignerView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    emit viewMoved();
}
