#pragma once
// The journal's data set "GridRea": one record per row of the invoice table, all rows in the
// table's current order, hidden ones included. Four amount fields are numbers, every other
// field is the cell's text.
#include <QStringList>

#include "report/ReportDataSet.h"

class InvoiceTable;

class GridReaDataSet : public ReportDataSet {
public:
    explicit GridReaDataSet(const InvoiceTable &table);

    // The 49 field names in the data set's order.
    static const QStringList &fields();
    static bool isNumberField(QStringView field);

    QString userName() const override { return QStringLiteral("GridRea"); }
    QStringList fieldNames() const override { return fields(); }
    // The five events of the walk; MyRow is the row index of the current record.
    void first() override { MyRow = 0; }
    void next() override { ++MyRow; }
    void prior() override { --MyRow; }
    bool eof() const override;
    // Unknown field names give no value. Throws ConversionError when a number field's cell is
    // no number.
    ReportValue value(const QString &field) const override;
    int recNo() const override { return MyRow; }
    void setRecNo(int recNo) override { MyRow = recNo; }

    int MyRow = 0;

private:
    const InvoiceTable &m_table;
};
