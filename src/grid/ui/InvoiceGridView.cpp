/*
 * Builds the invoice grid by stacking a table view over a VisibleRowsProxy, a footer bar and an
 * outer horizontal scroll bar, with a movable header and a row indicator attached to the view.
 * Selection flows both ways: the view's current row is mapped to a table row and sent to the
 * table, and the table's selectedRowChanged is mapped back and selected in the view.
 * m_syncingSelection stops either direction from echoing the other, and it is also held across a
 * proxy reset. m_widths follows every header resize, so a hidden column still reports its last
 * shown width. The view must exist before the footer and the scroll bar link, because both read
 * it.
 */
#include "grid/ui/InvoiceGridView.h"

#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

#include "app/ui/UiFont.h"
#include "grid/InvoiceTable.h"
#include "grid/ui/InvoiceFooterBar.h"
#include "grid/ui/InvoiceHeaderView.h"
#include "grid/ui/RowIndicatorHeader.h"
#include "grid/ui/VisibleRowsProxy.h"

// The rows' area, with a line of text in its middle while it shows no row.
class InvoiceTableView : public QTableView {
public:
    using QTableView::QTableView;

    // Placeholder drawn over an empty rows area; an empty string draws nothing.
    QString emptyText;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QTableView::paintEvent(event);
        // The base paint runs first so the text lands on top of it; a view without a model counts
        // as empty.
        if (emptyText.isEmpty() || (model() && model()->rowCount() > 0))
            return;
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::PlaceholderText));
        // The 8-pixel inset keeps wrapped text off the viewport's edges.
        painter.drawText(viewport()->rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, emptyText);
    }
};

InvoiceGridView::InvoiceGridView(InvoiceTable &table, QWidget *parent)
    : QWidget(parent)
    , m_table(table)
{
    // Created before buildView, which installs it as the view's model.
    m_proxy = new VisibleRowsProxy(table, this);
    buildView();
    // The footer is given the view, so it can only be built after buildView.
    m_footer = new InvoiceFooterBar(table, *m_view, this);
    QFont footerFont = uiFont(8.0, true);
    m_footer->setFont(footerFont);
    // Each change of the footer's values may widen the money columns until their sums fit.
    connect(m_footer, &InvoiceFooterBar::valuesChanged, this, &InvoiceGridView::fitFooterColumns);

    // The view's own horizontal scroll bar would sit between rows and footer; this one sits below.
    m_hScroll = new QScrollBar(Qt::Horizontal, this);
    // Stays hidden until the range handler finds something to scroll.
    m_hScroll->hide();
    syncHorizontalScrollBar();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Stretch 1 gives the rows all spare height; the footer and the scroll bar keep their natural
    // heights.
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);
    layout->addWidget(m_hScroll);

    // Starts from the column definitions; saved layouts can be applied later through
    // setColumnLayouts.
    setColumnLayouts(firstStartLayouts());
}

InvoiceGridView::~InvoiceGridView()
{
    // The child widgets die after this object; their last signals must not reach it.
    const QObject *senders[] = {m_view->selectionModel(), m_header, m_proxy, m_view, &m_table};
    // Only connections to this object are cut; other receivers of these senders stay connected.
    for (const QObject *sender : senders)
        disconnect(sender, nullptr, this, nullptr);
}

void InvoiceGridView::buildView()
{
    m_view = new InvoiceTableView(this);
    m_view->setObjectName(QStringLiteral("gridRea"));
    m_view->setFont(uiFont());
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setWordWrap(false);
    m_view->setTabKeyNavigation(false);
    m_view->setCornerButtonEnabled(false);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_header = new InvoiceHeaderView(m_view);
    m_header->setFont(uiFont());
    m_header->setFixedHeight(HeaderHeight);
    // This minimum is the same one that setColumnLayouts clamps widths to.
    m_header->setMinimumSectionSize(InvoiceColumnMinWidth);
    m_header->setDefaultSectionSize(80);
    m_view->setHorizontalHeader(m_header);

    m_indicator = new RowIndicatorHeader(m_view);
    m_indicator->setMinimumSectionSize(1);
    m_indicator->setDefaultSectionSize(RowHeight);
    m_view->setVerticalHeader(m_indicator);

    m_view->setModel(m_proxy);
    // Column -1 means no column shows a sort mark at first.
    m_header->setSortIndicator(-1, Qt::AscendingOrder);
    // The view hides the sort mark of a header it does not sort itself; the table sorts here.
    m_header->setSortIndicatorShown(true);

    connect(m_header, &QHeaderView::sectionResized, this, [this](int column, int, int newSize) {
        // Hiding a section reports a new size of 0; skipping it keeps the last shown width in
        // m_widths.
        if (newSize > 0)
            m_widths[size_t(column)] = newSize;
    });
    // A header click sorts the table itself, not the proxy.
    connect(m_header, &QHeaderView::sortIndicatorChanged, this,
        [this](int column, Qt::SortOrder order) { m_table.sortByColumn(column, order); });

    // With no valid current index, -1 is passed on.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &current) { currentRowChanged(current.isValid() ? current.row() : -1); });
    connect(&m_table, &InvoiceTable::selectedRowChanged, this, &InvoiceGridView::showSelectedRow);
    // A filter run or a sort rebuilds the visible rows; the table keeps the selected row meanwhile.
    connect(m_proxy, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_syncingSelection = true; });
    // After the rebuild, the table's row is selected again; if that row is now hidden, proxyRow
    // gives -1 and the selection clears.
    connect(m_proxy, &QAbstractItemModel::modelReset, this, [this] {
        m_syncingSelection = false;
        showSelectedRow();
    });

    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // Without a menu set, a right click does nothing.
        if (m_contextMenu)
            m_contextMenu->popup(m_view->viewport()->mapToGlobal(pos));
    });
}

void InvoiceGridView::fitFooterColumns()
{
    // A sum is money: a column too narrow for it grows rather than hide digits.
    for (const int column : {colReaRechnungNr, colReaNetto, colReaSteuerWert, colReaBrutto}) {
        const int needed = m_footer->neededWidth(column);
        // Hidden columns are left alone, and this only widens a column, never narrows it; the
        // resize also updates m_widths.
        if (!m_header->isSectionHidden(column) && m_header->sectionSize(column) < needed)
            m_header->resizeSection(column, needed);
    }
}

QTableView *InvoiceGridView::view() const
{
    return m_view;
}

void InvoiceGridView::setEmptyText(const QString &text)
{
    // Unchanged text skips the repaint.
    if (m_view->emptyText == text)
        return;
    m_view->emptyText = text;
    // The text is drawn in paintEvent, so the viewport must repaint.
    m_view->viewport()->update();
}

QString InvoiceGridView::emptyText() const
{
    return m_view->emptyText;
}

void InvoiceGridView::syncHorizontalScrollBar()
{
    QScrollBar *inner = m_view->horizontalScrollBar();
    // Range and steps are copied on every range change, and the outer bar shows only while there
    // is something to scroll; a range of 0..0 hides it.
    connect(inner, &QScrollBar::rangeChanged, m_hScroll, [outer = m_hScroll, inner](int minimum, int maximum) {
        outer->setRange(minimum, maximum);
        outer->setPageStep(inner->pageStep());
        outer->setSingleStep(inner->singleStep());
        outer->setVisible(maximum > minimum);
    });
    // The values are linked both ways; setValue with an unchanged value emits nothing, so the pair
    // does not loop.
    connect(inner, &QScrollBar::valueChanged, m_hScroll, &QScrollBar::setValue);
    connect(m_hScroll, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
}

void InvoiceGridView::currentRowChanged(int proxyRow)
{
    // The arrow follows the view even during a sync.
    m_indicator->setCurrentRow(proxyRow);
    // A change caused by a sync from the table, or by a proxy reset, is not sent back to the
    // table.
    if (m_syncingSelection)
        return;
    m_syncingSelection = true;
    // An out-of-range proxy row maps to -1, which is what the table receives.
    m_table.setSelectedRow(m_proxy->sourceRow(proxyRow));
    m_syncingSelection = false;
}

void InvoiceGridView::showSelectedRow()
{
    if (m_syncingSelection)
        return;
    m_syncingSelection = true;
    // A hidden row, or no selected row, maps to -1.
    const int row = m_proxy->proxyRow(m_table.selectedRow());
    QItemSelectionModel *selection = m_view->selectionModel();
    if (row < 0) {
        selection->clear();
        m_indicator->setCurrentRow(-1);
    } else {
        // The current column is kept so the selection does not jump to column 0; with no current
        // index the column is -1, and max turns it into 0.
        const QModelIndex index = m_proxy->index(row, std::max(0, m_view->currentIndex().column()));
        // This emits currentRowChanged, which updates the indicator but does not call the table
        // because the flag is set.
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_view->scrollTo(index);
    }
    m_syncingSelection = false;
}

GridColumnLayouts InvoiceGridView::columnLayouts() const
{
    GridColumnLayouts layouts;
    for (int column = 0; column < InvoiceColumnCount; ++column) {
        GridColumnLayout &layout = layouts[size_t(column)];
        // The position is the visual index, which is what setColumnLayouts reads back.
        layout.position = m_header->visualIndex(column);
        layout.visible = !m_header->isSectionHidden(column);
        // Taken from m_widths rather than the header, so a hidden column (size 0) reports its last
        // shown width.
        layout.width = m_widths[size_t(column)];
    }
    return layouts;
}

void InvoiceGridView::setColumnLayouts(const GridColumnLayouts &layouts)
{
    std::array<int, InvoiceColumnCount> order;
    std::iota(order.begin(), order.end(), 0);
    // Column indices are sorted by position, and the stable sort keeps ties in column order;
    // positions {2,0,0} give the order {1,2,0}.
    std::stable_sort(order.begin(), order.end(),
        [&layouts](int a, int b) { return layouts[size_t(a)].position < layouts[size_t(b)].position; });
    for (int visual = 0; visual < InvoiceColumnCount; ++visual)
        m_header->moveSection(m_header->visualIndex(order[size_t(visual)]), visual);
    for (int column = 0; column < InvoiceColumnCount; ++column) {
        const GridColumnLayout &layout = layouts[size_t(column)];
        // A width below the minimum, such as 5, is raised to InvoiceColumnMinWidth.
        const int width = std::max(layout.width, InvoiceColumnMinWidth);
        m_widths[size_t(column)] = width;
        // A hidden section keeps the size it had when hidden; show it to give it the new width.
        m_header->showSection(column);
        m_header->resizeSection(column, width);
        // The column is hidden only after resizing, so it keeps the new width for when it is shown
        // again.
        m_header->setSectionHidden(column, !layout.visible);
    }
}

GridColumnLayouts InvoiceGridView::firstStartLayouts()
{
    GridColumnLayouts layouts;
    for (int column = 0; column < InvoiceColumnCount; ++column) {
        const InvoiceColumnDef &def = invoiceColumns()[size_t(column)];
        // Position equals the column index, so the first start shows columns in definition order.
        layouts[size_t(column)] = GridColumnLayout {column, def.shownAtFirstStart, def.width};
    }
    return layouts;
}
