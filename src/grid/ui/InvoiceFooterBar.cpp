#include "grid/ui/InvoiceFooterBar.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

#include "grid/InvoiceTable.h"
#include "settings/Regional.h"

namespace {
// Small signs beside the values: number sign for the count, sum sign for the sums.
const QString CountSign = QStringLiteral("#");
const QString SumSign = QString(QChar(0x03A3));
constexpr int CellPadding = 3;
} // namespace

InvoiceFooterBar::InvoiceFooterBar(InvoiceTable &table, QTableView &view, QWidget *parent)
    : QWidget(parent)
    , m_table(table)
    , m_view(view)
{
    setFixedHeight(FooterHeight);
    QHeaderView *header = view.horizontalHeader();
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
        case colReaRechnungNr: text = QString::number(footer.visibleCount); break;
        case colReaNetto: text = Regional::groupedAmount(footer.netto); break;
        case colReaSteuerWert: text = Regional::groupedAmount(footer.steuer); break;
        case colReaBrutto: text = Regional::groupedAmount(footer.brutto); break;
        default: break;
        }
        m_texts[size_t(column)] = text;
    }
    update();
}

QRect InvoiceFooterBar::viewportSpan() const
{
    const QWidget *viewport = m_view.viewport();
    const QPoint topLeft = mapFromGlobal(viewport->mapToGlobal(QPoint(0, 0)));
    return QRect(topLeft.x(), 0, viewport->width(), height());
}

QRect InvoiceFooterBar::cellRect(int column) const
{
    const QHeaderView *header = m_view.horizontalHeader();
    if (header->isSectionHidden(column))
        return {};
    const QRect span = viewportSpan();
    return QRect(span.left() + header->sectionViewportPosition(column), 0, header->sectionSize(column), height());
}

void InvoiceFooterBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    const QRect span = viewportSpan();
    painter.setClipRect(span);
    const QColor line = palette().color(QPalette::Mid);
    QFont signFont = font();
    signFont.setBold(false);
    signFont.setPointSizeF(font().pointSizeF() * 0.8);
    const QHeaderView *header = m_view.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        const QRect cell = cellRect(column);
        if (cell.isEmpty() || cell.right() < span.left() || cell.left() > span.right())
            continue;
        painter.setPen(line);
        painter.drawLine(cell.topRight(), cell.bottomRight());
        const QString &text = m_texts[size_t(column)];
        if (text.isEmpty())
            continue;
        const QRect inner = cell.adjusted(CellPadding, 0, -CellPadding, 0);
        painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
        painter.setFont(signFont);
        painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, column == colReaRechnungNr ? CountSign : SumSign);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        painter.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, text);
    }
    painter.setClipping(false);
    painter.setPen(line);
    painter.drawLine(rect().topLeft(), rect().topRight());
}
