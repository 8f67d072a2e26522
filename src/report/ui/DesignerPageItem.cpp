/*
 * Paints the designer's page background: a shadowed white sheet, the dashed printable frame and
 * grid dots. All three are built once from the editor's paper size, margins and grid step, with
 * the sheet height given by the caller.
 */
#include "report/ui/DesignerPageItem.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <vector>

#include "report/LayoutEditor.h"

DesignerPageItem::DesignerPageItem(const LayoutEditor &editor, double height)
    : m_paper(QPointF(0, 0), QSizeF(editor.paperSizePx().width(), height))
    , m_printable(editor.printableRectPx())
    , m_gridStep(editor.gridStep())
{
    // The given height may differ from the paper's, so the bottom margin is kept rather than the
    // printable bottom. Paper 1123 tall with printable bottom 1085 leaves 38, so a page height of
    // 2000 puts the bottom at 1962.
    m_printable.setBottom(height - (editor.paperSizePx().height() - editor.printableRectPx().bottom()));
    // Below items left at the default z of 0.
    setZValue(-1);
}

void DesignerPageItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    painter->fillRect(m_paper.translated(3, 3), QColor(0, 0, 0, 60));
    painter->fillRect(m_paper, Qt::white);
    painter->setPen(QPen(QColor(160, 160, 160), 0));
    painter->drawRect(m_paper);
    painter->setPen(QPen(QColor(150, 170, 200), 0, Qt::DashLine));
    painter->drawRect(m_printable);

    // Dots at every grid point, fewer when zoomed out so they do not turn into grey paint.
    const double scale = option->levelOfDetailFromTransform(painter->worldTransform());
    if (m_gridStep <= 0)
        return;
    double step = m_gridStep;
    // Doubles the spacing until dots are at least 6 device pixels apart: grid 4 at scale 0.5 goes
    // 4, 8, 16.
    while (step * scale < 6)
        step *= 2;
    const QRectF area = m_printable.intersected(option->exposedRect);
    std::vector<QPointF> dots;
    // The first dot lies at or after the exposed edge, on the grid counted from the printable
    // corner: left 38, exposed left 100 and step 16 give 38 + 4·16 = 102.
    const double x0 = m_printable.left() + std::ceil((area.left() - m_printable.left()) / step) * step;
    const double y0 = m_printable.top() + std::ceil((area.top() - m_printable.top()) / step) * step;
    for (double y = y0; y <= area.bottom(); y += step) {
        for (double x = x0; x <= area.right(); x += step)
            dots.emplace_back(x, y);
    }
    painter->setPen(QPen(QColor(170, 170, 170), 0));
    painter->drawPoints(dots.data(), int(dots.size()));
}
