#pragma once
// A band on the designer's page: its area, its caption in the gap above it, and a bottom edge
// that the user drags to change its height. Fields dropped onto it become text objects.
#include <QGraphicsItem>

class DesignerScene;
class ReportNode;

class DesignerBandItem : public QGraphicsItem {
public:
    static constexpr int Type = UserType + 1;
    // The band's area starts at (left, top) of the scene; its caption sits above it.
    DesignerBandItem(DesignerScene &scene, ReportNode *band, double width);

    int type() const override { return Type; }
    ReportNode *node() const { return m_band; }
    QRectF area() const { return QRectF(0, 0, m_width, m_height); }
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    // The caption: kind and name, and what a group header groups by.
    QString caption() const;

protected:
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent *event) override;
    void dropEvent(QGraphicsSceneDragDropEvent *event) override;

private:
    bool onBottomEdge(const QPointF &pos) const;

    DesignerScene &m_scene;
    ReportNode *m_band;
    double m_width;
    double m_height;
    bool m_resizing = false;
};
