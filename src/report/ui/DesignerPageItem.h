#pragma once
// The paper of the designer's page: white sheet, margin frame and the snap grid's dots.
#include <QGraphicsItem>

class LayoutEditor;

class DesignerPageItem : public QGraphicsItem {
public:
    DesignerPageItem(const LayoutEditor &editor, double height);
    QRectF boundingRect() const override { return m_paper; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QRectF m_paper;
    QRectF m_printable;
    double m_gridStep;
};
