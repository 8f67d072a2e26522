#pragma once
// Column header of the invoice grid: movable, resizable, sortable sections, and a section that
// is dragged out of the header (up or down, past a small margin) is hidden.
#include <QHeaderView>
#include <QPointer>

class InvoiceHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit InvoiceHeaderView(QWidget *parent = nullptr);

    // How far outside the header a drag must end to hide its section.
    static constexpr int DragAwayMargin = 10;

    // A widget outside the header (the column chooser's list) on which a dragged section is hidden
    // wherever it lies; none by default.
    void setHideTarget(QWidget *target) { m_hideTarget = target; }

signals:
    // The user dragged this section out of the header and it is now hidden.
    void sectionDraggedAway(int logicalIndex);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool isAway(const QPoint &pos, const QPointF &globalPos) const;
    int visibleSectionCount() const;

    int m_pressedSection = -1;
    int m_pressedVisual = -1;
    QPoint m_pressPos;
    bool m_dragging = false;
    bool m_resizing = false; // the press started on a resize handle
    QPointer<QWidget> m_hideTarget;
};
