#pragma once
// The invoice grid on screen: a read-only table view over the visible rows of the invoice table,
// with the row indicator at the left, the column header (move, resize, hide by dragging away,
// sort by click) and the footer line under the rows. Cell texts, colours, fonts and alignment
// come from the table; this widget adds only what is the screen's business.
#include <QWidget>
#include <array>

#include "grid/InvoiceColumns.h"

class InvoiceFooterBar;
class InvoiceHeaderView;
class InvoiceTable;
class QMenu;
class QScrollBar;
class QTableView;
class InvoiceTableView;
class RowIndicatorHeader;
class VisibleRowsProxy;

// A column's place on screen (visual position), visibility and width.
struct GridColumnLayout {
    int position = 0;
    bool visible = true;
    int width = 80;
};
using GridColumnLayouts = std::array<GridColumnLayout, InvoiceColumnCount>;

class InvoiceGridView : public QWidget {
    Q_OBJECT
public:
    static constexpr int RowHeight = 18;
    static constexpr int HeaderHeight = 20;

    explicit InvoiceGridView(InvoiceTable &table, QWidget *parent = nullptr);
    ~InvoiceGridView() override;

    InvoiceTable &table() const { return m_table; }
    QTableView *view() const;
    InvoiceHeaderView *header() const { return m_header; }
    InvoiceFooterBar *footer() const { return m_footer; }
    VisibleRowsProxy *proxy() const { return m_proxy; }

    // The grid's context menu, shown on a right click into the rows.
    void setContextMenu(QMenu *menu) { m_contextMenu = menu; }
    // Shown in the middle of the rows' area while no row is shown: why the grid is empty.
    void setEmptyText(const QString &text);
    QString emptyText() const;

    // Layout by column index; a hidden column keeps the width it had when it was shown.
    GridColumnLayouts columnLayouts() const;
    // Positions are applied in their order (ties by column index), widths no smaller than the minimum.
    void setColumnLayouts(const GridColumnLayouts &layouts);
    static GridColumnLayouts firstStartLayouts();

private:
    void buildView();
    void syncHorizontalScrollBar();
    void currentRowChanged(int proxyRow);
    void showSelectedRow();
    void fitFooterColumns();

    InvoiceTable &m_table;
    VisibleRowsProxy *m_proxy = nullptr;
    InvoiceTableView *m_view = nullptr;
    InvoiceHeaderView *m_header = nullptr;
    RowIndicatorHeader *m_indicator = nullptr;
    InvoiceFooterBar *m_footer = nullptr;
    QScrollBar *m_hScroll = nullptr;
    QMenu *m_contextMenu = nullptr;
    std::array<int, InvoiceColumnCount> m_widths {};
    bool m_syncingSelection = false;
};
