// The invoice table: cell read-back under German settings, footer, sorting by value kind and the
// colour rules of the drawing hooks.
#include <QtTest>

#include "TestMain.h"
#include "app/BelexaError.h"
#include "grid/InvoiceTable.h"
#include "settings/Regional.h"

class TestInvoiceTable : public QObject {
    Q_OBJECT

    static void addRow(InvoiceTable &table, const QString &netto, const QString &datum, const QString &flag)
    {
        // Net and gross get the same text and tax is always 1,00, so footer tax sums equal the
        // count of visible rows. The invoice number is "R-" followed by the row index.
        const int row = table.addRow();
        table.setCell(colReaNetto, row, netto);
        table.setCell(colReaSteuerWert, row, QStringLiteral("1,00"));
        table.setCell(colReaBrutto, row, netto);
        table.setCell(colReaRechDatum, row, datum);
        table.setCell(colReaDatev_KZ, row, flag);
        table.setCell(colReaRechnungNr, row, QStringLiteral("R-%1").arg(row));
    }

private slots:
    void cellsKeepTextAcrossRewrites()
    {
        InvoiceTable table;
        const int row = table.addRow();
        // The zero characters and trailing blanks are later replaced by the rewrite of the same
        // cell.
        table.setCell(colReaKundeNr, row, QStringLiteral("10010\u0000\u0000  "));
        table.setCell(colReaKundeName, row, QStringLiteral("Müller GmbH"));
        table.setCell(colReaKundeNr, row, QStringLiteral("4711"));
        table.setCell(colReaFktBetreff, row, QStringLiteral("Wartung\r\nMärz\r\n"));
        // cellText returns exactly the last text set, CRLF line ends included. A cell that was
        // never set reads as empty.
        QCOMPARE(table.cellText(colReaKundeNr, row), QStringLiteral("4711"));
        QCOMPARE(table.cellText(colReaKundeName, row), QStringLiteral("Müller GmbH"));
        QCOMPARE(table.cellText(colReaFktBetreff, row), QStringLiteral("Wartung\r\nMärz\r\n"));
        QCOMPARE(table.cellText(colReaPosition, row), QString());
        table.setCell(colReaKundeNr, row, QStringLiteral("10010\u0000"));
        // The embedded zero character is counted, giving five digits plus one, a size of 6, so a
        // zero does not end the stored text.
        QCOMPARE(table.cellText(colReaKundeNr, row).size(), 6);
    }

    // A whole row at once: cells set in any order, a cell set again, cells never set.
    void appendsWholeRows()
    {
        InvoiceTable table;
        // One plain row comes first, so the appended rows land at indices 1 and 2, and appendRow
        // returns those indices.
        table.addRow();
        InvoiceRowCells cells;
        for (int pass = 0; pass < 2; ++pass) {
            // Clearing between passes makes sure nothing from pass 0 carries into pass 1.
            cells.clear();
            cells.set(colReaFktBetreff, QStringLiteral("Wartung\r\nMärz\r\n"));
            // pass 0 stores -4711 and pass 1 stores -4712. These are read back as -4710 minus the
            // row: row 1 gives -4711, row 2 gives -4712.
            cells.setNumber(colReaPosition, -4711 - pass);
            // Seven bytes with an embedded zero and a trailing blank, kept exactly as given.
            cells.set(colReaKundeNr, QByteArrayView("10010\0 ", 7));
            cells.set(colReaRechDatum, QStringLiteral("05.03.2024"));
            // The second set of the same column wins, so the date cell reads as empty.
            cells.set(colReaRechDatum, QByteArrayView());
            // write() lets the caller append bytes straight into the cell, and they read back as
            // UTF-8 text.
            cells.write(colReaKundeName, [](QByteArray &out) { out.append("Müller GmbH"); });
            QCOMPARE(table.appendRow(cells), pass + 1);
        }
        QCOMPARE(table.rows(), 3);
        for (int row = 1; row < 3; ++row) {
            QCOMPARE(table.cellInteger(colReaPosition, row), -4710 - row);
            QCOMPARE(table.cellText(colReaKundeNr, row), QString::fromUtf8("10010\0 ", 7));
            QCOMPARE(table.cellText(colReaKundeName, row), QStringLiteral("Müller GmbH"));
            QCOMPARE(table.cellText(colReaFktBetreff, row), QStringLiteral("Wartung\r\nMärz\r\n"));
            QCOMPARE(table.cellText(colReaRechDatum, row), QString());
            QCOMPARE(table.cellText(colReaADROrt, row), QString());
        }
        cells.clear();
        // A single cell of 65536 bytes makes appendRow throw BelexaError, and the table keeps its
        // 3 rows.
        cells.set(colReaFktBetreff, QByteArray(0x10000, 'x'));
        QVERIFY_THROWS_EXCEPTION(BelexaError, table.appendRow(cells));
        QCOMPARE(table.rows(), 3);
    }

    void readBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numberOk");
        QTest::addColumn<double>("number");
        QTest::addColumn<bool>("dateOk");
        // Amounts use a comma as the decimal mark without thousands grouping, so "1.234,50" is
        // rejected as a number.
        QTest::newRow("amount") << QStringLiteral("1234,50") << true << 1234.5 << false;
        QTest::newRow("negative") << QStringLiteral("-119,00") << true << -119.0 << false;
        QTest::newRow("grouped is no number") << QStringLiteral("1.234,50") << false << 0.0 << false;
        // An empty cell fails as a number but succeeds as a date.
        QTest::newRow("empty") << QString() << false << 0.0 << true;
        QTest::newRow("date") << QStringLiteral("31.12.2020") << false << 0.0 << true;
        // 31 February matches the date pattern but no such day exists, so cellDate throws
        // ConversionError.
        QTest::newRow("impossible date") << QStringLiteral("31.02.2020") << false << 0.0 << false;
    }
    void readBack()
    {
        QFETCH(QString, text);
        QFETCH(bool, numberOk);
        QFETCH(double, number);
        QFETCH(bool, dateOk);
        InvoiceTable table;
        table.setCell(colReaBrutto, table.addRow(), text);
        if (numberOk) {
            QCOMPARE(table.cellNumber(colReaBrutto, 0), number);
        } else {
            QVERIFY_THROWS_EXCEPTION(ConversionError, table.cellNumber(colReaBrutto, 0));
        }
        if (dateOk) {
            const QDate d = table.cellDate(colReaBrutto, 0);
            // An empty cell reads as 30.12.1899 instead of an invalid date.
            QCOMPARE(d, text.isEmpty() ? QDate(1899, 12, 30) : QDate(2020, 12, 31));
        } else {
            QVERIFY_THROWS_EXCEPTION(ConversionError, table.cellDate(colReaBrutto, 0));
        }
    }

    void conversionMessagesNameTheText()
    {
        InvoiceTable table;
        table.setCell(colReaDatev_KZ, table.addRow(), QStringLiteral("x"));
        try {
            table.cellInteger(colReaDatev_KZ, 0);
            QFAIL("no error");
        } catch (const ConversionError &e) {
            // The message quotes the offending text in doubled single quotes, in German.
            QCOMPARE(e.message(), QStringLiteral("''x'' ist kein gültiger Integer-Wert"));
        }
        // Row 1 does not exist, and reading it throws BelexaError instead of returning empty text.
        QVERIFY_THROWS_EXCEPTION(BelexaError, table.cellText(colReaDatev_KZ, 1));
    }

    void footerCountsAndSumsVisibleRowsOnly()
    {
        InvoiceTable table;
        for (const char *n : {"100,00", "200,50", "300,25", "1000,00"})
            addRow(table, QString::fromLatin1(n), QStringLiteral("01.03.2020"), QStringLiteral("0"));
        table.setRowVisible(1, false);
        table.setRowVisible(2, false);
        // The footer is recomputed explicitly after the visibility changes.
        table.recomputeFooter();
        QCOMPARE(table.footer().visibleCount, 2);
        // Rows 0 and 3 stay visible: 100 + 1000 gives net 1100, and a tax of 1,00 each gives 2.0.
        QCOMPARE(table.footer().netto, 1100.0);
        QCOMPARE(table.footer().steuer, 2.0);
        // groupedAmount puts dots between thousands and a comma before two decimals.
        QCOMPARE(Regional::groupedAmount(1234567.5), QStringLiteral("1.234.567,50"));
        for (int row = 0; row < 4; ++row)
            table.setRowVisible(row, false);
        // With every row hidden, the count and the sums drop to zero.
        table.recomputeFooter();
        QCOMPARE(table.footer().visibleCount, 0);
        QCOMPARE(table.footer().brutto, 0.0);
    }

    void sortsByValueKind()
    {
        InvoiceTable table;
        addRow(table, QStringLiteral("200,00"), QStringLiteral("02.01.2021"), QStringLiteral("0"));
        addRow(table, QStringLiteral("1000,00"), QStringLiteral("15.12.2020"), QStringLiteral("0"));
        addRow(table, QStringLiteral("-5,00"), QStringLiteral("01.02.2020"), QStringLiteral("0"));
        table.setRowVisible(0, false);
        // Net amounts sort as numbers: -5, 200, 1000. As text, "1000,00" would sort before
        // "200,00".
        table.sortByColumn(colReaNetto, Qt::AscendingOrder);
        QCOMPARE(table.cellText(colReaNetto, 0), QStringLiteral("-5,00"));
        QCOMPARE(table.cellText(colReaNetto, 1), QStringLiteral("200,00"));
        QCOMPARE(table.cellText(colReaNetto, 2), QStringLiteral("1000,00"));
        // Row 0 held 200,00 and was hidden. After the sort it sits at row 1 and is still hidden.
        QVERIFY(!table.rowVisible(1)); // the hidden row moved with its cells
        // Dates sort as dates. Descending as text would put "15.12.2020" first, but 02.01.2021
        // comes first.
        table.sortByColumn(colReaRechDatum, Qt::DescendingOrder);
        QCOMPARE(table.cellText(colReaRechDatum, 0), QStringLiteral("02.01.2021"));
        QCOMPARE(table.cellText(colReaRechDatum, 2), QStringLiteral("01.02.2020"));
    }

    void sortKeepsTheSelectedInvoice()
    {
        InvoiceTable table;
        addRow(table, QStringLiteral("3,00"), QString(), QStringLiteral("0"));
        addRow(table, QStringLiteral("1,00"), QString(), QStringLiteral("0"));
        table.setSelectedRow(0);
        table.sortByColumn(colReaNetto, Qt::AscendingOrder);
        // The selection follows its invoice, not its position: 3,00 moves from row 0 to row 1 and
        // stays selected.
        QCOMPARE(table.selectedRow(), 1);
        QCOMPARE(table.cellText(colReaNetto, table.selectedRow()), QStringLiteral("3,00"));
    }

    // Rows of a later load come in the order of the last sort, the selection follows its invoice.
    void sortIsKeptAcrossLoads()
    {
        InvoiceTable table;
        // The sort is set on an empty table and remembered for rows that arrive later.
        table.sortByColumn(colReaNetto, Qt::DescendingOrder);
        for (int load = 0; load < 2; ++load) {
            // Clear and add run between beginBulkUpdate and endBulkUpdate. Once the update ends,
            // the rows stand in the remembered order.
            table.beginBulkUpdate();
            table.clear();
            addRow(table, QStringLiteral("200,00"), QString(), QStringLiteral("0"));
            addRow(table, QStringLiteral("1000,00"), QString(), QStringLiteral("0"));
            addRow(table, QStringLiteral("-5,00"), QString(), QStringLiteral("0"));
            table.endBulkUpdate();
            QCOMPARE(table.cellText(colReaNetto, 0), QStringLiteral("1000,00"));
            QCOMPARE(table.cellText(colReaNetto, 2), QStringLiteral("-5,00"));
        }
        QCOMPARE(table.sortColumn(), int(colReaNetto));
        QCOMPARE(table.sortOrder(), Qt::DescendingOrder);
    }

    // What the grid shows; the stored text, which export and copy read, stays as loaded.
    void displayText_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("padded invoice number")
            << int(colReaRechnungNr) << QStringLiteral("R25-000104      ") << QStringLiteral("R25-000104");
        QTest::newRow("leading blank kept")
            << int(colReaADRKonto) << QStringLiteral(" 10010 ") << QStringLiteral(" 10010");
        // A cell holding nothing but a zero character shows as empty.
        QTest::newRow("zero byte of a missing journal record") << int(colReaHerkunft) << QString(QChar(0)) << QString();
        QTest::newRow("zero bytes after a text")
            << int(colReaKundeNr) << QStringLiteral("10010\u0000\u0000  ") << QStringLiteral("10010");
        QTest::newRow("memo lines side by side")
            << int(colReaFktBetreff) << QStringLiteral("Wartung \r\nMärz\r\n") << QStringLiteral("Wartung  | März");
    }
    void displayText()
    {
        QFETCH(int, column);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        InvoiceTable table;
        const int row = table.addRow();
        table.setCell(column, row, stored);
        // The display role shows the cleaned text, while cellText still returns the stored text
        // unchanged.
        QCOMPARE(table.data(table.index(row, column), Qt::DisplayRole).toString(), shown);
        QCOMPARE(table.cellText(column, row), stored);
    }

    void colours_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QColor>("expected");
        // The DATEV flag sets the text colour: 0 is black, 1 dark red and 2 red. Any other value
        // or non-number gives an invalid QColor, which leaves the colour unchanged.
        QTest::newRow("0 black") << QStringLiteral("0") << QColor(0, 0, 0);
        QTest::newRow("1 dark red") << QStringLiteral("1") << QColor(128, 0, 0);
        QTest::newRow("2 red") << QStringLiteral("2") << QColor(255, 0, 0);
        QTest::newRow("3 unchanged") << QStringLiteral("3") << QColor();
        QTest::newRow("not a number unchanged") << QStringLiteral("x") << QColor();
    }
    void colours()
    {
        QFETCH(QString, flag);
        QFETCH(QColor, expected);
        InvoiceTable table;
        addRow(table, QStringLiteral("1,00"), QString(), flag);
        addRow(table, QStringLiteral("1,00"), QString(), flag);
        QCOMPARE(table.rowTextColor(0), expected);
        // The whole row in one colour, whatever the column.
        QCOMPARE(table.data(table.index(1, colReaKundeName), Qt::ForegroundRole).value<QColor>(), expected);
        // Row 0 has the light background and row 1 none, whatever the flag.
        QCOMPARE(table.data(table.index(0, colReaNetto), Qt::BackgroundRole).value<QColor>(), QColor(237, 243, 254));
        QVERIFY(!table.data(table.index(1, colReaNetto), Qt::BackgroundRole).isValid());
    }

    void regionalForms()
    {
        // fixed2 writes two decimals with a comma and no grouping.
        QCOMPARE(Regional::fixed2(1234.5), QStringLiteral("1234,50"));
        QCOMPARE(Regional::fixed2(0.0), QStringLiteral("0,00"));
        // -0.001 rounds to zero and is shown without a minus sign.
        QCOMPARE(Regional::fixed2(-0.001), QStringLiteral("0,00"));
        QCOMPARE(Regional::fixed2(-1190), QStringLiteral("-1190,00"));
        QCOMPARE(Regional::shortDateFormat(), QStringLiteral("dd.MM.yyyy"));
        QCOMPARE(Regional::dateToText(QDate(2021, 3, 5)), QStringLiteral("05.03.2021"));
        // textToDate accepts a one-digit day and month, but rejects a two-digit year and trailing
        // text.
        QCOMPARE(Regional::textToDate(u"5.3.2021"), QDate(2021, 3, 5));
        QVERIFY(!Regional::textToDate(u"05.03.21").isValid());
        QVERIFY(!Regional::textToDate(u"05.03.2021 x").isValid());
    }
};

BELEXA_TEST_MAIN(TestInvoiceTable)
#include "tst_invoicetable.moc"
