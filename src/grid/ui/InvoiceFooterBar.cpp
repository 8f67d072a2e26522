/*
 * Draws a footer line under a table view with one cell per view column, each following the
 * header's sections in position, width, order, hiding and horizontal scroll. The texts come from
 * the table's footer only in takeFooter, which runs once at construction and on each
 * footerChanged, and are cached per column; painting and tool tips read that cache. Geometry is
 * measured in the view's viewport and mapped into this widget, so the cells line up even though
 * the bar is a separate widget.
 */
#include "grid/ui/InvoiceFooterBar.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QToolTip>

#include "grid/InvoiceTable.h"
#include "settings/Regional.h"

namespace {
// Small signs beside the values: number sign for the count, sum sign for the sums.
const QString CountSign = QStringLiteral("#");
const QString SumSign = QString(QChar(0x03A3));
constexpr int CellPadding = 3;
constexpr int SignGap = 4;
} // namespace

InvoiceFooterBar::InvoiceFooterBar(InvoiceTable &table, QTableView &view, QWidget *parent)
    : QWidget(parent)
    , m_table(table)
    , m_view(view)
{
    setFixedHeight(FooterHeight);
    QHeaderView *header = view.horizontalHeader();
    // Every header or scroll change only repaints; the cached texts stay as they are.
    const auto repaint = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(header, &QHeaderView::sectionCountChanged, this, repaint);
    connect(view.horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    connect(&table, &InvoiceTable::footerChanged, this, &InvoiceFooterBar::takeFooter);
    takeFooter();
}

QSize InvoiceFooterBar::sizeHint() const
{
    return QSize(QWidget::sizeHint().width(), FooterHeight);
}

void InvoiceFooterBar::takeFooter()
{
    const InvoiceFooter &footer = m_table.footer();
    for (int column = 0; column < InvoiceColumnCount; ++column) {
        QString text;
        switch (column) {
        // Only these four columns get a value; every other column's text is emptied, so no stale
        // value remains.
        case colReaRechnungNr: text = QString::number(footer.visibleCount); break;
        case colReaNetto: text = Regional::groupedAmount(footer.netto); break;
        case colReaSteuerWert: text = Regional::groupedAmount(footer.steuer); break;
        case colReaBrutto: text = Regional::groupedAmount(footer.brutto); break;
        default: break;
        }
        m_texts[size_t(column)] = text;
    }
    update();
    emit valuesChanged();
}

QRect InvoiceFooterBar::viewportSpan() const
{
    const QWidget *viewport = m_view.viewport();
    // Mapped through global coordinates so any offset between the bar and the viewport, such as a
    // vertical header, is taken into account.
    const QPoint topLeft = mapFromGlobal(viewport->mapToGlobal(QPoint(0, 0)));
    return QRect(topLeft.x(), 0, viewport->width(), height());
}

QRect InvoiceFooterBar::cellRect(int column) const
{
    const QHeaderView *header = m_view.horizontalHeader();
    if (header->isSectionHidden(column))
        return {};
    const QRect span = viewportSpan();
    // sectionViewportPosition already includes the horizontal scroll, so a column scrolled out
    // gets a rectangle outside the span and is clipped when painted.
    return QRect(span.left() + header->sectionViewportPosition(column), 0, header->sectionSize(column), height());
}

int InvoiceFooterBar::columnAt(int x) const
{
    const QRect span = viewportSpan();
    if (x < span.left() || x > span.right())
        return -1;
    // logicalIndexAt returns -1 to the right of the last section.
    return m_view.horizontalHeader()->logicalIndexAt(x - span.left());
}

bool InvoiceFooterBar::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const int column = columnAt(help->pos().x());
        const QString text = column < 0 ? QString() : m_texts[size_t(column)];
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        // Tool tip events are always consumed, so the base class shows no tool tip of its own.
        return true;
    }
    return QWidget::event(event);
}

QFont InvoiceFooterBar::signFont() const
{
    QFont sign = font();
    // The sign is never bold, even when the widget font is.
    sign.setBold(false);
    return sign;
}

QString InvoiceFooterBar::signOf(int column)
{
    return column == colReaRechnungNr ? CountSign : SumSign;
}

int InvoiceFooterBar::neededWidth(int column) const
{
    const QString &text = m_texts.at(size_t(column));
    if (text.isEmpty())
        return 0;
    // One pixel more than the rounded advance: the elision measures the unrounded width.
    return 2 * CellPadding + QFontMetrics(signFont()).horizontalAdvance(signOf(column)) + SignGap
        + QFontMetrics(font()).horizontalAdvance(text) + 1;
}

void InvoiceFooterBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    painter.setClipRect(viewportSpan());
    const QColor line = palette().color(QPalette::Mid);
    const QHeaderView *header = m_view.horizontalHeader();
    // Goes by visual position so moved columns are drawn in their on-screen order.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        const QRect cell = cellRect(column);
        if (cell.isEmpty())
            continue;
        painter.setPen(line);
        // The divider at each cell's right edge is drawn even for cells without a value.
        painter.drawLine(cell.topRight(), cell.bottomRight());
        if (!m_texts[size_t(column)].isEmpty()) {
            // Each value stays inside its own cell: a neighbour's cell is never painted over.
            painter.save();
            painter.setClipRect(cell.intersected(viewportSpan()));
            paintCell(painter, column, cell.adjusted(CellPadding, 0, -CellPadding, 0));
            painter.restore();
        }
    }
    // The top border spans the whole widget, outside the viewport clip too.
    painter.setClipping(false);
    painter.setPen(line);
    painter.drawLine(rect().topLeft(), rect().topRight());
}

void InvoiceFooterBar::paintCell(QPainter &painter, int column, const QRect &area) const
{
    const QString &text = m_texts[size_t(column)];
    const QString sign = signOf(column);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(signFont());
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, sign);
    // The value gets the cell minus the sign and gap, right-aligned, so the sign stays at the left
    // edge.
    const int signWidth = QFontMetrics(signFont()).horizontalAdvance(sign) + SignGap;
    const QRect valueArea = area.adjusted(signWidth, 0, 0, 0);
    // Too narrow (the user made it so): cut visibly at the end; the tool tip has the whole value.
    painter.setFont(font());
    painter.drawText(valueArea, Qt::AlignRight | Qt::AlignVCenter,
        QFontMetrics(font()).elidedText(text, Qt::ElideRight, valueArea.width()));
}
