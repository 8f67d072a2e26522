#pragma once
// The invoice rows: the only in-memory store of loaded invoices. Every cell is text; other parts
// read cells back by column index and row index as text, integer, number or date. The view shows
// this model; export, flag write-back, copy and journal never look at screen positions.
#include <QAbstractTableModel>
#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QDate>
#include <QStringView>
#include <array>
#include <vector>

#include "grid/InvoiceColumns.h"

// The cells of one new row, set in any order (a cell set again replaces its text) and handed to
// InvoiceTable::appendRow in one go. Its buffer keeps its capacity, so one builder serves a whole
// load without allocating.
class InvoiceRowCells {
public:
    void clear();
    void set(int column, QByteArrayView utf8);
    void set(int column, QStringView text);
    void setNumber(int column, qint64 value);
    // Appends the cell's UTF-8 bytes through write(QByteArray &).
    template <typename Write> void write(int column, Write &&write)
    {
        const auto begin = m_text.size();
        write(m_text);
        m_cells[size_t(column)] = {int(begin), int(m_text.size() - begin)};
    }
    QByteArrayView cell(int column) const
    {
        const Span span = m_cells[size_t(column)];
        return QByteArrayView(m_text.constData() + span.start, span.length);
    }

private:
    struct Span {
        int start = 0;
        int length = 0;
    };
    QByteArray m_text;
    std::array<Span, InvoiceColumnCount> m_cells {};
};

struct InvoiceFooter {
    int visibleCount = 0;
    double netto = 0.0;
    double steuer = 0.0;
    double brutto = 0.0;
};

class InvoiceTable : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr QRgb EvenRowTint = qRgb(237, 243, 254);
    static constexpr QRgb FlagColor0 = qRgb(0, 0, 0);
    static constexpr QRgb FlagColor1 = qRgb(128, 0, 0);
    static constexpr QRgb FlagColor2 = qRgb(255, 0, 0);

    explicit InvoiceTable(QObject *parent = nullptr);

    // Rows
    void clear();
    void beginBulkUpdate(); // no per-row notifications until endBulkUpdate
    void endBulkUpdate();
    int addRow();
    // A complete new row from its cells; cells never set stay empty.
    int appendRow(const InvoiceRowCells &cells);
    int rows() const { return int(m_rows.size()); }
    void reserve(int rowCount) { m_rows.reserve(size_t(rowCount)); }

    // Cells
    void setCell(int column, int row, const QString &text);
    QString cellText(int column, int row) const;
    // The cell's UTF-8 bytes without a copy; valid until the row changes.
    QByteArrayView cellUtf8(int column, int row) const;
    // Read-back under the regional settings; throw ConversionError with the German message.
    qint64 cellInteger(int column, int row) const;
    double cellNumber(int column, int row) const;
    QDate cellDate(int column, int row) const; // empty text: 30.12.1899
    // What the grid shows of a cell: without the blanks that pad fixed-length fields at the end
    // and without zero bytes, the memo's lines side by side.
    QString displayText(int column, int row) const;

    // Visibility and selection
    bool rowVisible(int row) const { return m_rows.at(size_t(row)).visible; }
    void setRowVisible(int row, bool visible) { m_rows.at(size_t(row)).visible = visible; }
    void notifyVisibilityChanged() { emit visibilityChanged(); }
    int selectedRow() const { return m_selectedRow; }
    void setSelectedRow(int row);

    // Footer over the visible rows, recomputed only when asked (end of a load, end of a filter run).
    void recomputeFooter();
    const InvoiceFooter &footer() const { return m_footer; }

    // Sorting by the column's value kind; rows are physically reordered (their index changes).
    // The sort is kept: the rows of every later load come in the same order.
    void sortByColumn(int column, Qt::SortOrder order);
    int sortColumn() const { return m_sortColumn; } // -1: the order of loading
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // Colour rules of the drawing hooks.
    static QColor rowBackground(int row);
    QColor rowTextColor(int row) const; // invalid: unchanged

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override { sortByColumn(column, order); }

signals:
    void visibilityChanged();
    void footerChanged();
    void selectedRowChanged(int row);

private:
    struct Row {
        QByteArray data; // UTF-8 cell texts back to back
        std::array<quint16, InvoiceColumnCount> end {}; // end offset of each cell in data
        bool visible = true;
    };
    const Row &rowAt(int row) const;
    std::vector<int> sortedOrder(int column, Qt::SortOrder order) const;
    // Rows in the given order of old indexes; returns the new index of the selected row.
    int reorderRows(const std::vector<int> &order);

    std::vector<Row> m_rows;
    int m_selectedRow = -1;
    bool m_bulk = false;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    InvoiceFooter m_footer;
};
