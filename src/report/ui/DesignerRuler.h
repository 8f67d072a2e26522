#pragma once
// A ruler beside the designer's view, in centimetres from the page's printable area, following
// the view's zoom and scroll position.
#include <QWidget>

class QGraphicsView;

class DesignerRuler : public QWidget {
    Q_OBJECT
public:
    static constexpr int Thickness = 20;
    DesignerRuler(Qt::Orientation orientation, QGraphicsView *view, QWidget *parent = nullptr);
    // The scene coordinate where the ruler counts from.
    void setOrigin(double sceneOrigin);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation m_orientation;
    QGraphicsView *m_view;
    double m_origin = 0;
};
