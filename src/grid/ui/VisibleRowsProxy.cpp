/*
 * Maps the table's visible rows to dense view rows with two vectors: m_proxyToSource lists visible
 * table rows in ascending order, and m_sourceToProxy gives each table row its view row or -1.
 * Table resets, layout changes and visibility changes all go through beginRebuild and endRebuild,
 * which wrap one model reset around a full rebuild; m_resetting makes repeated begins count once.
 * Rows appended at the end are added without a reset, a data change is forwarded as one range, and
 * sorting goes to the table.
 */
#include "grid/ui/VisibleRowsProxy.h"

#include "grid/InvoiceTable.h"

#include <algorithm>

VisibleRowsProxy::VisibleRowsProxy(InvoiceTable &table, QObject *parent)
    : QAbstractProxyModel(parent)
    , m_table(table)
{
    // setSourceModel connects QAbstractProxyModel's own bookkeeping; the row mapping is ours.
    QAbstractProxyModel::setSourceModel(&table);
    connect(&table, &QAbstractItemModel::modelAboutToBeReset, this, &VisibleRowsProxy::beginRebuild);
    connect(&table, &QAbstractItemModel::modelReset, this, &VisibleRowsProxy::endRebuild);
    // Layout changes are handled as resets, because the mapping is rebuilt as a whole anyway.
    connect(&table, &QAbstractItemModel::layoutAboutToBeChanged, this, &VisibleRowsProxy::beginRebuild);
    connect(&table, &QAbstractItemModel::layoutChanged, this, &VisibleRowsProxy::endRebuild);
    connect(&table, &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex &, int first, int last) { sourceRowsInserted(first, last); });
    connect(&table, &QAbstractItemModel::dataChanged, this, &VisibleRowsProxy::sourceDataChanged);
    // Visibility flags change without a model signal, so a begin/end pair forces the reset.
    connect(&table, &InvoiceTable::visibilityChanged, this, [this] {
        beginRebuild();
        endRebuild();
    });
    // The first mapping is built without a reset, since no view uses the model yet.
    rebuild();
}

void VisibleRowsProxy::rebuild()
{
    const int rows = m_table.rows();
    m_proxyToSource.clear();
    m_proxyToSource.reserve(size_t(rows));
    // Every row starts as hidden; flags {true,false,true} give proxyToSource {0,2} and
    // sourceToProxy {0,-1,1}.
    m_sourceToProxy.assign(size_t(rows), -1);
    for (int row = 0; row < rows; ++row) {
        if (m_table.rowVisible(row)) {
            m_sourceToProxy[size_t(row)] = int(m_proxyToSource.size());
            m_proxyToSource.push_back(row);
        }
    }
}

void VisibleRowsProxy::beginRebuild()
{
    // A second begin before the end, such as a reset inside a layout change, does not nest
    // beginResetModel.
    if (m_resetting)
        return;
    m_resetting = true;
    beginResetModel();
    // Until the source is consistent again the view sees no rows (a load repaints in between).
    m_proxyToSource.clear();
    m_sourceToProxy.clear();
}

void VisibleRowsProxy::endRebuild()
{
    // An end without a begin is ignored.
    if (!m_resetting)
        return;
    // The rebuild happens before endResetModel, so the view reads the new row count.
    rebuild();
    m_resetting = false;
    endResetModel();
}

void VisibleRowsProxy::sourceRowsInserted(int first, int last)
{
    // Rows inserted during a reset are picked up by the rebuild.
    if (m_resetting)
        return;
    // Only an append at the end is handled incrementally; rows inserted in the middle shift later
    // indices, so a full reset follows.
    if (first != int(m_sourceToProxy.size())) {
        beginRebuild();
        endRebuild();
        return;
    }
    std::vector<int> added;
    for (int row = first; row <= last; ++row)
        if (m_table.rowVisible(row))
            added.push_back(row);
    // The map grows even when no new row is visible, so the next append still finds first equal to
    // its size.
    m_sourceToProxy.resize(size_t(last + 1), -1);
    if (added.empty())
        return;
    const int proxyFirst = int(m_proxyToSource.size());
    // New view rows follow the last existing one; 5 visible rows plus 2 new ones gives rows 5 and
    // 6.
    beginInsertRows(QModelIndex(), proxyFirst, proxyFirst + int(added.size()) - 1);
    for (int row : added) {
        m_sourceToProxy[size_t(row)] = int(m_proxyToSource.size());
        m_proxyToSource.push_back(row);
    }
    endInsertRows();
}

void VisibleRowsProxy::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (m_resetting || m_proxyToSource.empty())
        return;
    // The mapping keeps the table's order, so the changed source range maps to one proxy range.
    const auto lower = std::lower_bound(m_proxyToSource.begin(), m_proxyToSource.end(), topLeft.row());
    const auto upper = std::upper_bound(m_proxyToSource.begin(), m_proxyToSource.end(), bottomRight.row());
    // None of the changed rows is visible.
    if (lower == upper)
        return;
    const int first = int(lower - m_proxyToSource.begin());
    const int last = int(upper - m_proxyToSource.begin()) - 1;
    emit dataChanged(index(first, topLeft.column()), index(last, bottomRight.column()));
}

int VisibleRowsProxy::proxyRow(int sourceRow) const
{
    // Out-of-range rows, including any during a reset when the maps are empty, give -1.
    if (sourceRow < 0 || sourceRow >= int(m_sourceToProxy.size()))
        return -1;
    return m_sourceToProxy[size_t(sourceRow)];
}

int VisibleRowsProxy::sourceRow(int proxyRow) const
{
    if (proxyRow < 0 || proxyRow >= int(m_proxyToSource.size()))
        return -1;
    return m_proxyToSource[size_t(proxyRow)];
}

QModelIndex VisibleRowsProxy::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid())
        return {};
    const int row = sourceRow(proxyIndex.row());
    // A hidden or out-of-range row gives an invalid index.
    return row < 0 ? QModelIndex() : m_table.index(row, proxyIndex.column());
}

QModelIndex VisibleRowsProxy::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid())
        return {};
    const int row = proxyRow(sourceIndex.row());
    return row < 0 ? QModelIndex() : index(row, sourceIndex.column());
}

QModelIndex VisibleRowsProxy::index(int row, int column, const QModelIndex &parent) const
{
    // The model is flat: a valid parent never has children.
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex VisibleRowsProxy::parent(const QModelIndex &) const
{
    return {};
}

int VisibleRowsProxy::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_proxyToSource.size());
}

int VisibleRowsProxy::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.columnCount();
}

QVariant VisibleRowsProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        // The first click on a column sorts ascending, whatever the style's arrow placement.
        if (role == Qt::InitialSortOrderRole)
            return int(Qt::AscendingOrder);
        return m_table.headerData(section, orientation, role);
    }
    return QAbstractProxyModel::headerData(section, orientation, role);
}

void VisibleRowsProxy::sort(int column, Qt::SortOrder order)
{
    // The sort goes to the table itself, not to the proxy.
    m_table.sortByColumn(column, order);
}
