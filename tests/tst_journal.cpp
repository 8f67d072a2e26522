// The journal: the data set "GridRea" over the invoice table, the layout the print command
// takes, the shipped layout, layouts from elsewhere rendered to PDF.
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include "InvoiceRowBuilder.h"
#include "ReportCompare.h"
#include "TestMain.h"
#include "WorkingDirectory.h"
#include "grid/InvoiceTable.h"
#include "report/GridReaDataSet.h"
#include "report/JournalReport.h"
#include "report/ReportPainter.h"

namespace {
// Only date, number, customer and the three amounts vary. Type flag, tax rate 19,00, discount
// 24,69 and colReaDatev_KZ are the same in every row, and amounts are German text with a decimal
// comma.
InvoiceCells invoice(const QString &date, const QString &number, const QString &customer, const QString &netto,
    const QString &steuer, const QString &brutto)
{
    return {{colReaEA_KZ, QStringLiteral("A")}, {colReaRechDatum, date}, {colReaRechnungNr, number},
        {colReaKundeName, customer}, {colReaNetto, netto}, {colReaSteuerWert, steuer},
        {colReaSteuerProzent, QStringLiteral("19,00")}, {colReaBrutto, brutto},
        {colReaSkontoWert, QStringLiteral("24,69")}, {colReaDatev_KZ, QStringLiteral("0")}};
}

// Three rows are entered out of customer order, so sorting by customer visibly reorders them. The
// first two fall in January 2025 and the third in February, which gives the journal two month
// groups.
void fillThree(InvoiceTable &table)
{
    addInvoiceRow(table,
        invoice(QStringLiteral("05.01.2025"), QStringLiteral("R-1"), QStringLiteral("Zander"),
            QStringLiteral("1234,50"), QStringLiteral("234,56"), QStringLiteral("1469,06")));
    addInvoiceRow(table,
        invoice(QStringLiteral("20.01.2025"), QStringLiteral("R-2"), QStringLiteral("Albers"), QStringLiteral("100,00"),
            QStringLiteral("19,00"), QStringLiteral("119,00")));
    addInvoiceRow(table,
        invoice(QStringLiteral("03.02.2025"), QStringLiteral("R-3"), QStringLiteral("Meyer"), QStringLiteral("10,00"),
            QStringLiteral("1,90"), QStringLiteral("11,90")));
}

} // namespace

class TestJournal : public QObject {
    Q_OBJECT
private slots:
    // Every listed field must resolve to an invoice table column, and a failing name is printed as
    // the message.
    void fieldsInTheirOrder()
    {
        const QStringList &fields = GridReaDataSet::fields();
        QCOMPARE(fields.size(), 49);
        QCOMPARE(fields.first(), QStringLiteral("colReaIDJahrEingang"));
        QCOMPARE(fields.at(30), QStringLiteral("colReaPosition"));
        QCOMPARE(fields.last(), QStringLiteral("colReaFktBetreff"));
        for (const QString &field : fields)
            QVERIFY2(invoiceColumnByName(field) >= 0, qPrintable(field));
    }

    // Hidden rows are records too, in the table's current order; four fields are numbers.
    void recordsAreAllRowsInTableOrder()
    {
        InvoiceTable table;
        fillThree(table);
        // Row 1 is Albers. The expected order Albers, Meyer, Zander shows that a hidden row is
        // still a record and that the sort, not insertion, decides the order.
        table.setRowVisible(1, false);
        table.sortByColumn(colReaKundeName, Qt::AscendingOrder);
        GridReaDataSet data(table);
        QStringList customers;
        for (data.first(); !data.eof(); data.next())
            customers << data.value(QStringLiteral("colReaKundeName")).text;
        QCOMPARE(
            customers, (QStringList {QStringLiteral("Albers"), QStringLiteral("Meyer"), QStringLiteral("Zander")}));
        // Record numbers start at zero, so record 2 after the sort is Zander, whose netto text
        // 1234,50 reads as 1234.5.
        data.setRecNo(2);
        const ReportValue netto = data.value(QStringLiteral("colReaNetto"));
        QCOMPARE(netto.type, ReportValue::Type::Number);
        QCOMPARE(netto.number, 1234.5);
        QCOMPARE(data.value(QStringLiteral("colReaSteuerProzent")).number, 19.0);
        const ReportValue skonto = data.value(QStringLiteral("colReaSkontoWert"));
        QCOMPARE(skonto.type, ReportValue::Type::Text);
        QCOMPARE(skonto.text, QStringLiteral("24,69"));
        // A name that is no field yields a null value, not an error.
        QVERIFY(data.value(QStringLiteral("colReaGibtEsNicht")).isNull());
    }

    void emptyTableHasNoRecord()
    {
        InvoiceTable table;
        GridReaDataSet data(table);
        // With no rows, first() lands directly on eof, so a loop like the one above runs zero
        // times.
        data.first();
        QVERIFY(data.eof());
    }

    void missingLayoutFallsBackToTheShippedOne()
    {
        // The empty temporary directory becomes the working directory, so no
        // Report_Rechnungsbuch.fr3 is found there. Loading falls back to the shipped layout and
        // says so in the status.
        QTemporaryDir dir;
        WorkingDirectory cwd(dir.path());
        const JournalLayout layout = JournalReport::loadLayout();
        QVERIFY(layout.isDefault);
        QCOMPARE(layout.status, QStringLiteral("Standard-Layout (Report_Rechnungsbuch.fr3 nicht gefunden)"));
        QVERIFY(!layout.layout.isEmpty());
    }

    void layoutOfTheWorkingDirectoryWins()
    {
        QTemporaryDir dir;
        WorkingDirectory cwd(dir.path());
        // The fresh layout gets a distinct report name and is saved under the file name the loader
        // looks for. Reading that name back proves the file was used, not the shipped layout.
        ReportLayout own = ReportLayout::newLayout();
        own.root()->setAttribute(QStringLiteral("ReportOptions.Name"), QStringLiteral("Eigenes"));
        own.save(dir.filePath(QStringLiteral("Report_Rechnungsbuch.fr3")));
        const JournalLayout layout = JournalReport::loadLayout();
        QVERIFY(!layout.isDefault);
        QVERIFY(layout.status.isEmpty());
        QCOMPARE(layout.layout.root()->attribute(u"ReportOptions.Name"), QStringLiteral("Eigenes"));
        // A named file that does not exist throws LayoutError instead of falling back.
        QVERIFY_THROWS_EXCEPTION(LayoutError, JournalReport::loadLayout(dir.filePath(QStringLiteral("fehlt.fr3"))));
    }

    void shippedJournalAddsUp()
    {
        InvoiceTable table;
        fillThree(table);
        // Row 0 (Zander) is hidden, yet it is still counted. January netto is 1234,50 + 100,00 =
        // 1.334,50 and brutto is 1469,06 + 119,00 = 1.588,06. The grand total tax is 234,56 +
        // 19,00 + 1,90 = 255,46.
        table.setRowVisible(0, false);
        const auto document = JournalReport::prepare(JournalReport::defaultLayout(), table, 'A');
        const PreparedReport &report = document->prepared();
        QCOMPARE(report.pages.size(), size_t(1));
        QVERIFY(report.notes.isEmpty());
        const QStringList shown = textsOf(report);
        for (const char *expected : {"Rechnungsbuch", "Ausgangsrechnungen, 05.01.2025 bis 03.02.2025", "Januar 2025",
                 "Februar 2025", "R-2", "1.234,50", "Summe Januar 2025: 2 Rechnungen", "1.334,50", "1.588,06",
                 "Gesamtsumme: 3 Rechnungen", "1.344,50", "255,46", "1.599,96", "Seite 1 von 1"})
            QVERIFY2(shown.contains(QString::fromUtf8(expected)), expected);
        // Two outline entries, the same count as the months January and February.
        QCOMPARE(report.outline.size(), size_t(2));
    }

    // Layouts made elsewhere for other data: they render what the engine knows, or are refused
    // with a message naming the file.
    void foreignLayoutsRenderToPdf_data()
    {
        QTest::addColumn<QString>("file");
        const QDir dir(QStringLiteral(BELEXA_FIXTURES_DIR "/layouts"));
        // Without the fixture directory the data-driven test is skipped instead of running with no
        // rows.
        if (!dir.exists())
            QSKIP("Die gemeinsamen Testdateien fehlen (BELEXA_FIXTURES_DIR).");
        for (const QString &file : dir.entryList({QStringLiteral("*.fr3")}, QDir::Files))
            QTest::newRow(qPrintable(file)) << dir.filePath(file);
    }
    void foreignLayoutsRenderToPdf()
    {
        QFETCH(QString, file);
        InvoiceTable table;
        fillThree(table);
        ReportLayout layout;
        try {
            // Only the one named fixture may be refused, and its message must contain the file
            // name.
            layout = ReportLayout::load(file);
        } catch (const LayoutError &e) {
            QVERIFY(file.endsWith(QStringLiteral("slc_Perdaso_RPerdasProdutosDetalhado.fr3")));
            QVERIFY(e.message().contains(QFileInfo(file).fileName()));
            return;
        }
        const auto document = JournalReport::prepare(std::move(layout), table, 'A');
        QVERIFY(!document->prepared().pages.empty());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        writeReportPdf(document->prepared(), pdf);
        QFile written(pdf);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.read(5) == "%PDF-");
    }

    // A layout that cannot be used stops the command with the reason, before any file is touched.
    void cliRefusesAnUnusableLayout_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // One row names a fixture that loading refuses and the other a file that does not exist.
        // In both, the file name is the text expected on standard error.
        QTest::newRow("no layout") << QStringList {QStringLiteral("--layout"),
            QStringLiteral(BELEXA_FIXTURES_DIR "/layouts/slc_Perdaso_RPerdasProdutosDetalhado.fr3")}
                                   << QStringLiteral("slc_Perdaso_RPerdasProdutosDetalhado.fr3");
        QTest::newRow("missing layout") << QStringList {QStringLiteral("--layout"), QStringLiteral("fehlt.fr3")}
                                        << QStringLiteral("fehlt.fr3");
    }
    void cliRefusesAnUnusableLayout()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        if (!QDir(QStringLiteral(BELEXA_FIXTURES_DIR)).exists())
            QSKIP("Die gemeinsamen Testdateien fehlen (BELEXA_FIXTURES_DIR).");
        QTemporaryDir dir;
        QProcess cli;
        cli.setWorkingDirectory(dir.path());
        // The CLI runs in an empty temporary directory that holds the PDF target. The row's
        // arguments follow journal, --pdf and the target.
        cli.start(QStringLiteral(BELEXA_CLI_PATH),
            QStringList {QStringLiteral("journal"), QStringLiteral("--pdf"), dir.filePath(QStringLiteral("j.pdf"))}
                + args);
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 1);
        QVERIFY(QString::fromUtf8(cli.readAllStandardError()).contains(message));
        // The target must not exist afterwards, so the refusal comes before any output is written.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("j.pdf"))));
    }

    void pdfIntoAMissingFolderNamesTheFile()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("fehlt/journal.pdf"));
        try {
            // An empty prepared report is enough, because the failure comes from the missing
            // folder. Reaching QFAIL means writeReportPdf returned without throwing.
            writeReportPdf(PreparedReport(), pdf);
            QFAIL("no error");
        } catch (const BelexaError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("journal.pdf")), qPrintable(e.message()));
        }
    }
};

BELEXA_TEST_MAIN_IMPL(TestJournal, QGuiApplication)
#include "tst_journal.moc"
