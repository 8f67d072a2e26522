/*
 * Tells a left-button drag that moves or resizes a section apart from one that leaves the header,
 * and hides the section when the release lands away from it. A press records the section, its
 * visual index and the position; a move marks a drag once past the start distance and shows a
 * forbidden cursor while the pointer is away. A release puts the section back at its visual index,
 * hides it and emits sectionDraggedAway. Any resize during a press marks it as a resize, so a
 * resize never hides a section.
 */
#include "grid/ui/InvoiceHeaderView.h"

#include <QApplication>
#include <QMouseEvent>

InvoiceHeaderView::InvoiceHeaderView(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsMovable(true);
    setSectionsClickable(true);
    setSortIndicatorShown(true);
    setSortIndicatorClearable(false);
    setHighlightSections(false);
    setStretchLastSection(false);
    setSectionResizeMode(QHeaderView::Interactive);
    // A size change while a section is pressed means the press was on a resize handle.
    connect(this, &QHeaderView::sectionResized, this, [this] {
        if (m_pressedSection >= 0)
            m_resizing = true;
    });
}

bool InvoiceHeaderView::isAway(const QPoint &pos, const QPointF &globalPos) const
{
    // The hide target counts wherever it lies, but only while it is visible.
    if (m_hideTarget && m_hideTarget->isVisible()
        && m_hideTarget->rect().contains(m_hideTarget->mapFromGlobal(globalPos).toPoint()))
        return true;
    // With the 20-pixel header and the 10-pixel margin, y below -10 or above 30 counts as away.
    return pos.y() < -DragAwayMargin || pos.y() > height() + DragAwayMargin;
}

int InvoiceHeaderView::visibleSectionCount() const
{
    return count() - hiddenSectionCount();
}

void InvoiceHeaderView::mousePressEvent(QMouseEvent *event)
{
    // The state is reset on every press; a button other than left leaves no pressed section.
    m_pressedSection = -1;
    m_dragging = false;
    m_resizing = false;
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        m_pressedSection = logicalIndexAt(pos);
        m_pressedVisual = m_pressedSection < 0 ? -1 : visualIndex(m_pressedSection);
        m_pressPos = pos;
    }
    QHeaderView::mousePressEvent(event);
}

void InvoiceHeaderView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_pressedSection >= 0 && (event->buttons() & Qt::LeftButton)) {
        if ((pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
            m_dragging = true;
        if (m_dragging && !m_resizing) {
            // The forbidden cursor is not shown for the last visible section, which can never be
            // hidden.
            if (isAway(pos, event->globalPosition()) && visibleSectionCount() > 1)
                viewport()->setCursor(Qt::ForbiddenCursor);
            else
                viewport()->unsetCursor();
        }
    }
    QHeaderView::mouseMoveEvent(event);
}

void InvoiceHeaderView::mouseReleaseEvent(QMouseEvent *event)
{
    // Copied before the state is reset below.
    const int section = m_pressedSection;
    const int visual = m_pressedVisual;
    const bool away
        = m_dragging && !m_resizing && section >= 0 && isAway(event->position().toPoint(), event->globalPosition());
    const bool restoreCursor = m_dragging && !m_resizing;
    m_pressedSection = -1;
    m_dragging = false;
    m_resizing = false;
    if (restoreCursor)
        viewport()->unsetCursor();
    // The base release runs first and may drop the section where the pointer left it.
    QHeaderView::mouseReleaseEvent(event);
    // At least one section always stays visible.
    if (!away || visibleSectionCount() <= 1)
        return;
    // The header may have moved the section to where the pointer left it; put it back first.
    if (visualIndex(section) != visual)
        moveSection(visualIndex(section), visual);
    hideSection(section);
    emit sectionDraggedAway(section);
}
