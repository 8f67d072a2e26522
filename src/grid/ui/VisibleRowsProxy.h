#pragma once
// The rows of the invoice table whose visibility flag is set, in the table's order. Rebuilt in one
// pass whenever the flags change: a filter run over 100 000 rows costs one reset, not one
// notification per hidden range.
#include <QAbstractProxyModel>
#include <vector>

class InvoiceTable;

class VisibleRowsProxy : public QAbstractProxyModel {
    Q_OBJECT
public:
    explicit VisibleRowsProxy(InvoiceTable &table, QObject *parent = nullptr);

    InvoiceTable &table() const { return m_table; }
    // Row of the view for a table row, or -1 when the row is hidden.
    int proxyRow(int sourceRow) const;
    int sourceRow(int proxyRow) const;

    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    void rebuild();
    void beginRebuild();
    void endRebuild();
    void sourceRowsInserted(int first, int last);
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);

    InvoiceTable &m_table;
    std::vector<int> m_proxyToSource;
    std::vector<int> m_sourceToProxy; // -1 for hidden rows
    bool m_resetting = false;
};
