/*
 * Shows one layout object as a selectable, movable child of its band item, with handles to resize
 * it. Its extent lives in m_line, from p1 to p2 in item coordinates: the endpoints for a line, the
 * diagonal of the frame otherwise. Moves are snapped in itemChange. Resizes change m_line in
 * resizeTo. Both set m_moved, and mouseReleaseEvent reports once to the scene, which reads the
 * result back through geometry().
 */
#include "report/ui/DesignerObjectItem.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include "report/LayoutEditor.h"
#include "report/ui/DesignerScene.h"
#include "report/ui/DesignerStyle.h"

namespace {
// Side of each square handle; it is also the bounding-rect margin, so handles at the frame's
// corners stay inside.
constexpr double HandleSize = 6;
} // namespace

DesignerObjectItem::DesignerObjectItem(DesignerScene &scene, ReportNode *object, QGraphicsItem *band)
    : QGraphicsItem(band)
    , m_scene(scene)
    , m_node(object)
{
    const QRectF geometry = object->geometry();
    setPos(geometry.topLeft());
    // Width and height may be negative for lines, so p2 can lie left of or above p1.
    m_line = QLineF(0, 0, geometry.width(), geometry.height());
    setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
}

bool DesignerObjectItem::isLine() const
{
    return m_node->kind() == ReportNode::Kind::Line;
}

QRectF DesignerObjectItem::frame() const
{
    // Normalised, so drawing and hit tests work when p2 lies before p1.
    return QRectF(m_line.p1(), m_line.p2()).normalized();
}

QRectF DesignerObjectItem::geometry() const
{
    // Not normalised: a line keeps its direction, and p1 is added because resizing can move it
    // away from the origin.
    return QRectF(pos() + m_line.p1(), QSizeF(m_line.dx(), m_line.dy()));
}

QRectF DesignerObjectItem::boundingRect() const
{
    const double margin = HandleSize;
    return frame().adjusted(-margin, -margin, margin, margin);
}

std::vector<QPointF> DesignerObjectItem::handles() const
{
    if (isLine())
        return {m_line.p1(), m_line.p2()};
    const QRectF r = frame();
    // Clockwise from the top-left: corners at even indices 0, 2, 4, 6 and edge middles at 1, 3, 5,
    // 7, which the resize and cursor code rely on.
    return {r.topLeft(), QPointF(r.center().x(), r.top()), r.topRight(), QPointF(r.right(), r.center().y()),
        r.bottomRight(), QPointF(r.center().x(), r.bottom()), r.bottomLeft(), QPointF(r.left(), r.center().y())};
}

int DesignerObjectItem::handleAt(const QPointF &pos) const
{
    // Handles exist only on a selected item, so a press on an unselected one always moves it.
    if (!isSelected())
        return -1;
    const std::vector<QPointF> points = handles();
    for (size_t i = 0; i < points.size(); ++i) {
        if (QRectF(points[i] - QPointF(HandleSize, HandleSize) / 2, QSizeF(HandleSize, HandleSize)).contains(pos))
            return int(i);
    }
    return -1;
}

void DesignerObjectItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF rect = frame();
    switch (m_node->kind()) {
    case ReportNode::Kind::Line:
        painter->setPen(DesignerStyle::linePen(*m_node));
        painter->drawLine(m_line);
        break;
    case ReportNode::Kind::Shape: DesignerStyle::paintShape(*painter, *m_node, rect); break;
    case ReportNode::Kind::Picture: DesignerStyle::paintPicturePlaceholder(*painter, rect); break;
    default: DesignerStyle::paintMemo(*painter, *m_node, rect); break;
    }
    if (!isSelected())
        return;
    painter->setPen(QPen(QColor(0, 90, 200), 0, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    if (!isLine())
        painter->drawRect(rect);
    painter->setPen(QPen(Qt::black, 0));
    painter->setBrush(QColor(0, 90, 200));
    for (const QPointF &point : handles())
        painter->drawRect(QRectF(point - QPointF(HandleSize, HandleSize) / 2, QSizeF(HandleSize, HandleSize)));
}

QVariant DesignerObjectItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // Snapping applies only to whole-item moves; during a handle drag the position is left as is.
    if (change == ItemPositionChange && m_handle < 0) {
        const QPointF wanted = value.toPointF();
        return QPointF(m_scene.editor().snap(wanted.x()), m_scene.editor().snap(wanted.y()));
    }
    if (change == ItemPositionHasChanged)
        m_moved = true;
    return QGraphicsItem::itemChange(change, value);
}

void DesignerObjectItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    const int handle = handleAt(event->pos());
    if (handle < 0)
        setCursor(Qt::SizeAllCursor);
    else if (isLine())
        setCursor(Qt::CrossCursor);
    else
        setCursor(handle % 4 == 1 ? Qt::SizeVerCursor
                : handle % 4 == 3 ? Qt::SizeHorCursor
                : handle % 4 == 0 ? Qt::SizeFDiagCursor
                                  : Qt::SizeBDiagCursor);
}

void DesignerObjectItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // A handle press skips the base handler, so the view starts no item drag and only resizeTo
    // runs.
    m_handle = event->button() == Qt::LeftButton ? handleAt(event->pos()) : -1;
    m_moved = false;
    if (m_handle < 0)
        QGraphicsItem::mousePressEvent(event);
}

void DesignerObjectItem::resizeTo(int handle, const QPointF &pos)
{
    const LayoutEditor &editor = m_scene.editor();
    // Snapped in band coordinates, where the grid lies.
    const QPointF snapped
        = QPointF(editor.snap(pos.x() + this->pos().x()), editor.snap(pos.y() + this->pos().y())) - this->pos();
    prepareGeometryChange();
    if (isLine()) {
        (handle == 0 ? m_line.setP1(snapped) : m_line.setP2(snapped));
    } else {
        QRectF r = frame();
        // Handles 0, 6 and 7 move the left edge, 2 to 4 the right, 0 to 2 the top and 4 to 6 the
        // bottom. Each edge is clamped at the opposite one, so dragging past it gives a zero size
        // rather than flipping.
        if (handle == 0 || handle == 6 || handle == 7)
            r.setLeft(std::min(snapped.x(), r.right()));
        if (handle >= 2 && handle <= 4)
            r.setRight(std::max(snapped.x(), r.left()));
        if (handle <= 2)
            r.setTop(std::min(snapped.y(), r.bottom()));
        if (handle >= 4 && handle <= 6)
            r.setBottom(std::max(snapped.y(), r.top()));
        // p1 can now differ from (0,0); geometry() adds it to pos().
        m_line = QLineF(r.topLeft(), r.bottomRight());
    }
    m_moved = true;
    update();
}

void DesignerObjectItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_handle >= 0)
        resizeTo(m_handle, event->pos());
    else
        QGraphicsItem::mouseMoveEvent(event);
}

void DesignerObjectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // Copied first, because the base release handler runs before the commit and the flags are
    // reset before it.
    const bool moved = m_moved;
    m_handle = -1;
    m_moved = false;
    QGraphicsItem::mouseReleaseEvent(event);
    // The whole geometry is committed once per drag, and plain clicks commit nothing.
    if (moved)
        m_scene.commitObjectGeometry();
}
