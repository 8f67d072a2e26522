/*
 * Paints each row section as a plain button-coloured cell with a right and a bottom line, and adds
 * a style arrow only in the section of m_currentRow. setCurrentRow repaints only the old section
 * and the new one.
 */
#include "grid/ui/RowIndicatorHeader.h"

#include <QPainter>
#include <QStyleOption>

RowIndicatorHeader::RowIndicatorHeader(QWidget *parent)
    : QHeaderView(Qt::Vertical, parent)
{
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(false);
    setHighlightSections(false);
    setFixedWidth(IndicatorWidth);
}

QSize RowIndicatorHeader::sizeHint() const
{
    // Only the width is fixed; the height comes from the base class.
    return QSize(IndicatorWidth, QHeaderView::sizeHint().height());
}

void RowIndicatorHeader::setCurrentRow(int row)
{
    // Setting the same row again causes no repaint.
    if (row == m_currentRow)
        return;
    const int old = m_currentRow;
    m_currentRow = row;
    if (old >= 0)
        updateSection(old);
    if (row >= 0)
        updateSection(row);
}

void RowIndicatorHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->fillRect(rect, palette().button());
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    if (logicalIndex != m_currentRow)
        return;
    QStyleOption arrow;
    arrow.initFrom(this);
    // The arrow is inset 2 pixels at the sides and 4 at top and bottom; an 18-pixel row leaves it
    // 10 pixels of height.
    arrow.rect = rect.adjusted(2, 4, -2, -4);
    // The arrow is drawn in the window text colour.
    arrow.palette.setColor(QPalette::ButtonText, palette().color(QPalette::WindowText));
    style()->drawPrimitive(QStyle::PE_IndicatorArrowRight, &arrow, painter, this);
}
