#pragma once
// The automatic accounts as the settings dialog edits them: one row per entry with its number
// ("ID"), account number and account text. The IDs stay the numbers 0 to n - 1 in row order, so
// that saving writes exactly the entries 0 to n - 1 and "Anzahl" n.
#include <QAbstractTableModel>
#include <QList>
#include <QString>

class IniStore;

struct KontoRow {
    QString id;
    QString konto;
    QString text;
};

class KontoTable : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { colKontoID, colKontoKonto, colKontoText, ColumnCount };

    explicit KontoTable(QObject *parent = nullptr);

    const QList<KontoRow> &rows() const { return m_rows; }
    // The entries 0 to count - 1 of the settings store, replacing every row.
    void load(IniStore &store, int count);
    // An empty row at the end whose ID is its index; returns that index.
    int addRow();
    void setAccount(int row, const QString &konto, const QString &text);
    // Every row whose ID is greater than the removed row's ID moves down by one.
    void removeAt(int row);
    // Each row as entry ID, in row order, with the count; "Anzahl" is written also for no rows.
    // Entries from an earlier, longer list stay in the store; readers stop at "Anzahl".
    void write(IniStore &store) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<KontoRow> m_rows;
};
