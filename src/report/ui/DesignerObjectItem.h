#pragma once
// An object on a band of the designer's page, drawn as it will print (text as written, with its
// expressions). Moving it snaps to the grid; a selected object shows handles to resize it, a
// line its two end points.
#include <QGraphicsItem>
#include <QLineF>

class DesignerScene;
class ReportNode;

class DesignerObjectItem : public QGraphicsItem {
public:
    static constexpr int Type = UserType + 2;
    DesignerObjectItem(DesignerScene &scene, ReportNode *object, QGraphicsItem *band);

    int type() const override { return Type; }
    ReportNode *node() const { return m_node; }
    // Position and size as the user has dragged them, relative to the band it was made on; a
    // line keeps the direction of its end points (negative sizes included).
    QRectF geometry() const;
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    bool isLine() const;
    QRectF frame() const; // the drawn rectangle, in item coordinates
    std::vector<QPointF> handles() const;
    int handleAt(const QPointF &pos) const;
    void resizeTo(int handle, const QPointF &pos);
    void paintText(QPainter *painter, const QRectF &rect) const;
    void paintFrame(QPainter *painter, const QRectF &rect) const;

    DesignerScene &m_scene;
    ReportNode *m_node;
    QLineF m_line; // the object's extent from its position: (0,0) to (width, height)
    int m_handle = -1;
    bool m_moved = false;
};
