/*
 * Serves report records straight from the invoice table. MyRow is the record position, eof becomes
 * true once it passes the last row, and value reads the named column's cell at MyRow as a number
 * or as text. The field names and the number fields are static and are shared with the designer's
 * data set.
 */
#include "report/GridReaDataSet.h"

#include "grid/InvoiceTable.h"

GridReaDataSet::GridReaDataSet(const InvoiceTable &table)
    : m_table(table)
{
}

const QStringList &GridReaDataSet::fields()
{
    // Built on the first call only, by splitting on single spaces.
    static const QStringList names = QStringLiteral(
        "colReaIDJahrEingang colReaIDJahrAusgang colReaInt0 colReaEA_KZ colReaRechDatum colReaRechnungNr "
        "colReaProjektNr colReaZahlDatum colReaSkontoDatum colReaSkontoProzent colReaSkontoWert colReaKundeNr "
        "colReaKundeName colReaNetto colReaSteuerOderNetto colReaSteuerWert colReaSteuerProzent colReaBrutto "
        "colReaImport_KZ colReaBool1 colReaBool2 colReaBool3 colReaOP_KZ colReaBool5 colReaSachkonto "
        "colReaKundeKey colReaDatev_KZ colReaSteuerWertNF colReaSachkontoNF colReaGesamt colReaPosition "
        "colReaHerkunft colReaADRKonto colReaADRKey colReaADRAnrede colReaADRBezeichn colReaADRBranche "
        "colReaADRStrasse colReaADROrt colReaADLKonto colReaADLKenn colReaADLName1 colReaADLName2 "
        "colReaADLName3 colReaADLName4 colReaADLStrasse colReaADLOrt colReaRechArt colReaFktBetreff")
                                         .split(u' ');
    return names;
}

bool GridReaDataSet::isNumberField(QStringView field)
{
    return field == u"colReaNetto" || field == u"colReaBrutto" || field == u"colReaSteuerWert"
        || field == u"colReaSteuerProzent";
}

bool GridReaDataSet::eof() const
{
    // For an empty table, rows() - 1 is -1, so eof is already true at MyRow 0.
    return MyRow > m_table.rows() - 1;
}

ReportValue GridReaDataSet::value(const QString &field) const
{
    const int column = invoiceColumnByName(field);
    // A position before the first row (prior from 0 gives -1) or past the last row gives an empty
    // value.
    if (column < 0 || MyRow < 0 || MyRow >= m_table.rows())
        return ReportValue();
    if (isNumberField(field))
        return ReportValue::fromNumber(m_table.cellNumber(column, MyRow));
    return ReportValue::fromText(m_table.cellText(column, MyRow));
}
