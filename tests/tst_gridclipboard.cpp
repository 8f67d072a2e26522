// The text of "Zellen kopieren" over the invoice table: fields, lines, hidden rows and columns.
#include <QTest>

#include "InvoiceRowBuilder.h"
#include "TestMain.h"
#include "grid/GridClipboard.h"
#include "grid/InvoiceTable.h"

namespace {
// Builds a visibility set with only the given column indices on; the value-initialised set starts
// with every column off, and an empty list leaves it that way.
ColumnVisibility only(std::initializer_list<int> columns)
{
    ColumnVisibility visible {};
    for (int column : columns)
        visible[size_t(column)] = true;
    return visible;
}
} // namespace

class TestGridClipboard : public QObject {
    Q_OBJECT
private slots:
    void fieldText_data();
    void fieldText();
    void visibleRowsAndColumnsInIndexOrder();
    void withoutHeaderStartsWithFirstVisibleRow();
    void emptyTableGivesHeaderLineAlone();
};

// The rows give the cleaning rule for one field: each CR LF pair and each lone CR, LF or TAB
// becomes a space, so two pairs give two spaces. Blanks and control characters at either end are
// dropped, while a no-break space stays.
void TestGridClipboard::fieldText_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << QStringLiteral("Müller GmbH") << QStringLiteral("Müller GmbH");
    QTest::newRow("two-line subject") << QStringLiteral("Wartung\r\nMärz") << QStringLiteral("Wartung März");
    QTest::newRow("break at the end") << QStringLiteral("Wartung\r\n") << QStringLiteral("Wartung");
    QTest::newRow("blanks only") << QStringLiteral("   ") << QString();
    QTest::newRow("controls at both ends") << QStringLiteral("\t\x01 A B \x1f\r") << QStringLiteral("A B");
    QTest::newRow("two pairs inside") << QStringLiteral("a\r\n\r\nb") << QStringLiteral("a  b");
    // A lone CR would end the line, a TAB the field, in the pasted table.
    QTest::newRow("lone CR inside") << QStringLiteral("a\rb") << QStringLiteral("a b");
    QTest::newRow("lone LF inside") << QStringLiteral("a\nb") << QStringLiteral("a b");
    QTest::newRow("TAB inside") << QStringLiteral("a\tb") << QStringLiteral("a b");
    QTest::newRow("no-break space kept") << QStringLiteral("\u00a0x\u00a0") << QStringLiteral("\u00a0x\u00a0");
}

void TestGridClipboard::fieldText()
{
    QFETCH(QString, cell);
    QFETCH(QString, field);
    InvoiceTable table;
    addInvoiceRow(table, {{colReaKundeName, cell}});
    const QString text = gridClipboardText(table, only({colReaKundeName}), false);
    // Each field is followed by a TAB and each line ends with a bare CR, not CR LF; with the
    // header off, only the data line is produced.
    QCOMPARE(text, field + u'\t' + u'\r');
}

void TestGridClipboard::visibleRowsAndColumnsInIndexOrder()
{
    InvoiceTable table;
    addInvoiceRow(table,
        {{colReaRechnungNr, QStringLiteral("R1")}, {colReaNetto, QStringLiteral("10,00")},
            {colReaKundeName, QStringLiteral("Alpha")}});
    // R2 has no customer name; since it is hidden below, its empty field never shows.
    addInvoiceRow(table, {{colReaRechnungNr, QStringLiteral("R2")}, {colReaNetto, QStringLiteral("20,00")}});
    addInvoiceRow(table,
        {{colReaRechnungNr, QStringLiteral("R3")}, {colReaNetto, QStringLiteral("30,00")},
            {colReaKundeName, QStringLiteral("Gamma")}});
    table.setRowVisible(1, false);
    // Columns come out in index order rather than the order given to only(): RechnungNr,
    // KundeName, Netto, FktBetreff. The hidden second row is left out, and cells never filled,
    // such as Betreff, give empty fields.
    const QString text
        = gridClipboardText(table, only({colReaNetto, colReaRechnungNr, colReaKundeName, colReaFktBetreff}), true);
    QCOMPARE(text,
        QStringLiteral("Rech-Nr.\tKunde-Name\tNetto\tBetreff\t\r"
                       "R1\tAlpha\t10,00\t\t\r"
                       "R3\tGamma\t30,00\t\t\r"));
    // The selection plays no part.
    table.setSelectedRow(1);
    QCOMPARE(
        gridClipboardText(table, only({colReaNetto, colReaRechnungNr, colReaKundeName, colReaFktBetreff}), true), text);
}

void TestGridClipboard::withoutHeaderStartsWithFirstVisibleRow()
{
    InvoiceTable table;
    addInvoiceRow(table, {{colReaRechnungNr, QStringLiteral("R1")}});
    addInvoiceRow(table, {{colReaRechnungNr, QStringLiteral("R2")}});
    table.setRowVisible(0, false);
    // With no header and row 0 hidden, the text starts directly with R2.
    QCOMPARE(gridClipboardText(table, only({colReaRechnungNr}), false), QStringLiteral("R2\t\r"));
}

void TestGridClipboard::emptyTableGivesHeaderLineAlone()
{
    InvoiceTable table;
    QCOMPARE(
        gridClipboardText(table, only({colReaEA_KZ, colReaRechDatum}), true), QStringLiteral("EA_KZ\tRech-Datum\t\r"));
    // With no visible column, the header line is only its line ending.
    QCOMPARE(gridClipboardText(table, only({}), true), QStringLiteral("\r"));
}

BELEXA_TEST_MAIN(TestGridClipboard)
#include "tst_gridclipboard.moc"
