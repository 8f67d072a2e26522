/*
 * Qt table model holding the automatic accounts as rows of ID, account number and text. load fills
 * it from the settings store through ReadKonten and SplitKeyValue. The dialog changes it through
 * addRow, setAccount and removeAt, each sending the model signals that attached views need, and
 * write puts every row back through WriteKonto.
 */
#include "settings/KontoTable.h"

#include "settings/IniRecord.h"
#include "settings/IniStore.h"

KontoTable::KontoTable(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void KontoTable::load(IniStore &store, int count)
{
    beginResetModel();
    m_rows.clear();
    const QStringList entries = ReadKonten(store, count);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const TKeyValueRecord entry = SplitKeyValue(entries[i]);
        // The ID is the row's index, which starts the rule that the IDs are 0 to n - 1 in row
        // order.
        m_rows.append({QString::number(i), entry.Key, entry.Value});
    }
    endResetModel();
}

int KontoTable::addRow()
{
    // Because the IDs are 0 to n - 1, the new row's index is also the next free ID.
    const int row = int(m_rows.size());
    beginInsertRows(QModelIndex(), row, row);
    m_rows.append({QString::number(row), QString(), QString()});
    endInsertRows();
    return row;
}

void KontoTable::setAccount(int row, const QString &konto, const QString &text)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].konto = konto;
    m_rows[row].text = text;
    emit dataChanged(index(row, colKontoKonto), index(row, colKontoText));
}

void KontoTable::removeAt(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    const int removedId = m_rows[row].id.toInt();
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    // Renumbers the rows after the removed one: removing row 1 of IDs 0, 1, 2, 3 leaves 0, 2, 3,
    // which become 0, 1, 2.
    for (KontoRow &r : m_rows) {
        const int id = r.id.toInt();
        if (id > removedId)
            r.id = QString::number(id - 1);
    }
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, colKontoID), index(int(m_rows.size()) - 1, colKontoID));
}

void KontoTable::write(IniStore &store) const
{
    const int count = int(m_rows.size());
    // With no rows the loop below writes nothing, so the count 0 is stored directly.
    if (count == 0)
        store.writeInteger(QStringLiteral("\\Konten\\Anzahl"), 0);
    for (const KontoRow &r : m_rows)
        WriteKonto(store, r.id, r.konto, r.text, count);
}

int KontoTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int KontoTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant KontoTable::data(const QModelIndex &index, int role) const
{
    // A tooltip shows the same text as the cell.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const KontoRow &r = m_rows.at(index.row());
    switch (index.column()) {
    case colKontoID: return r.id;
    case colKontoKonto: return r.konto;
    case colKontoText: return r.text;
    default: return {};
    }
}

QVariant KontoTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Rows get no vertical header text; the ID column numbers them.
    if (orientation == Qt::Vertical)
        return QString();
    switch (section) {
    case colKontoID: return QStringLiteral("ID");
    case colKontoKonto: return QStringLiteral("Konto");
    case colKontoText: return QStringLiteral("Text");
    default: return {};
    }
}
