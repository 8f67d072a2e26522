#pragma once
// The view onto the designer's page with its zoom; Ctrl and the mouse wheel zoom too.
#include <QGraphicsView>

class DesignerView : public QGraphicsView {
    Q_OBJECT
public:
    static constexpr double MinZoom = 0.25;
    static constexpr double MaxZoom = 8.0;
    explicit DesignerView(QGraphicsScene *scene, QWidget *parent = nullptr);

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // Scrolls to the page's top left corner.
    void showPageTop();

signals:
    // Zoom or scroll position changed: the rulers follow.
    void viewMoved();
    // An arrow key: the selection is to move one grid step that way.
    void nudged(int dx, int dy);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    double m_zoom = 1.0;
};
