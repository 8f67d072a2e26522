#include "grid/ui/InvoiceFooterBar.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QToolTip>
#include <vector>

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

int InvoiceFooterBar::columnAt(int x) const
{
    const QRect span = viewportSpan();
    if (x < span.left() || x > span.right())
        return -1;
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
        return true;
    }
    return QWidget::event(event);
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
    const QFontMetrics metrics(font());
    const QFontMetrics signMetrics(signFont);

    struct Cell {
        int column;
        QRect rect;
    };
    std::vector<Cell> cells;
    const QHeaderView *header = m_view.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        const QRect cell = cellRect(column);
        if (cell.isEmpty())
            continue;
        cells.push_back({column, cell});
        painter.setPen(line);
        painter.drawLine(cell.topRight(), cell.bottomRight());
    }

    for (size_t i = 0; i < cells.size(); ++i) {
        const QString &text = m_texts[size_t(cells[i].column)];
        if (text.isEmpty())
            continue;
        QRect area = cells[i].rect.adjusted(CellPadding, 0, -CellPadding, 0);
        const int needed = metrics.horizontalAdvance(text);
        // A value wider than its column takes in empty footer cells at its left rather than
        // losing its leading digits.
        for (size_t j = i; area.width() < needed && j > 0 && m_texts[size_t(cells[j - 1].column)].isEmpty(); --j)
            area.setLeft(cells[j - 1].rect.left() + CellPadding);
        if (area.left() < cells[i].rect.left())
            painter.fillRect(area.adjusted(0, 1, 0, 0), palette().button());
        const QString &sign = cells[i].column == colReaRechnungNr ? CountSign : SumSign;
        if (area.width() >= needed + signMetrics.horizontalAdvance(sign) + CellPadding) {
            painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
            painter.setFont(signFont);
            painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, sign);
        }
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        // Still too narrow: cut visibly at the end (the tool tip has the whole value).
        painter.drawText(
            area, Qt::AlignRight | Qt::AlignVCenter, metrics.elidedText(text, Qt::ElideRight, area.width()));
    }
    painter.setClipping(false);
    painter.setPen(line);
    painter.drawLine(rect().topLeft(), rect().topRight());
}
