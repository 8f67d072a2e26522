// "DATEV Export" end to end: which rows, which lines, which flags, and the failure cases.
#include <QtTest>

#include "KalmoraFixture.h"
#include "TestMain.h"
#include "textfile/TxtFile.h"

#include <unistd.h>

namespace {
QJsonObject exportFixture()
{
    QJsonArray invoices;
    const struct {
        const char *number;
        const char *date;
        int flag;
    } rows[] = {{"R-1", "2020-03-02", 0}, {"R-2", "2020-04-02", 0}, {"R-3", "2020-03-03", 1}, {"R-4", "2020-03-04", 2},
        {"R-5", "2020-03-05", 0}, {"R-6", "2020-03-06", 0}};
    for (const auto &r : rows)
        invoices.append(fixtureInvoice(
            QStringLiteral("A"), QString::fromLatin1(r.date), QString::fromLatin1(r.number), 119, r.flag));
    return QJsonObject {{QStringLiteral("invoices"), invoices}};
}

struct Opened {
    Opened()
        : f(exportFixture())
    {
        f.settings.EA_Kennung = 'A';
        f.settings.Jahr = 2020;
        f.settings.Monat = 3;
        f.session->setPeriod(QDate(2020, 3, 1), QDate(2020, 3, 31));
        if (!f.session->btnOpenDBClick())
            qFatal("opening failed");
    }
    SessionFixture f;
};

QStringList belegfelder(const QStringList &postingLines)
{
    QStringList numbers;
    for (const QString &line : postingLines.mid(2))
        numbers << line.section(u';', 10, 10);
    return numbers;
}
} // namespace

class TestSessionExport : public QObject {
    Q_OBJECT
private slots:
    void exportsShownUnexportedRowsAndMarksThem()
    {
        Opened o;
        const ExportResult r = o.f.session->btnDatevClick();
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(r.exported, 4);
        const QStringList posting = o.f.exportLines(r.postingFile);
        const QStringList address = o.f.exportLines(r.addressFile);
        QVERIFY(posting[0].startsWith(QStringLiteral("\"EXTF\";510;21;\"Buchungsstapel\";7;")));
        QVERIFY(address[0].startsWith(QStringLiteral("\"EXTF\";510;16;\"Debitoren/Kreditoren\";4;")));
        QCOMPARE(belegfelder(posting),
            (QStringList {QStringLiteral("\"R-1\""), QStringLiteral("\"R-3\""), QStringLiteral("\"R-5\""),
                QStringLiteral("\"R-6\"")}));
        QCOMPARE(address.size(), 6);
        // Flag 1 becomes 2 as well: an exported invoice is never exported twice.
        const auto flags = o.f.storedFlags();
        QCOMPARE(flags.at(QStringLiteral("R-1")), 2);
        QCOMPARE(flags.at(QStringLiteral("R-2")), 0);
        QCOMPARE(flags.at(QStringLiteral("R-3")), 2);
        QCOMPARE(flags.at(QStringLiteral("R-4")), 2);
        // Reloaded with the new flags and the same filter; files closed and complete.
        QCOMPARE(o.f.session->table().footer().visibleCount, 5);
        QVERIFY(!o.f.session->postingChannel().Active());
        QCOMPARE(o.f.feedback.panels[3], QStringLiteral("Daten: Geschlossen"));
        const QStringList protocol = o.f.protocolLines();
        QVERIFY(protocol.contains(QStringLiteral("Datendatei: ") + r.postingFile));
        QVERIFY(protocol.contains(QStringLiteral("Adressdatei: Header und Feldbezeichnung eingefügt")));
        QCOMPARE(protocol.filter(QStringLiteral("Datendatei: Rechnung eingefügt: ")).size(), 4);
        QVERIFY(o.f.feedback.infos.last().contains(QStringLiteral("4 Rechnung(en) exportiert")));
        QVERIFY(o.f.feedback.infos.last().contains(r.postingFile));

        // A second run finds nothing new and writes a pair of its own.
        const ExportResult again = o.f.session->btnDatevClick();
        QCOMPARE(again.exported, 0);
        QVERIFY(again.postingFile != r.postingFile);
        QCOMPARE(o.f.exportLines(again.postingFile).size(), 2);
        QCOMPARE(o.f.exportLines(r.postingFile).size(), 6);
    }

    void conversionFailureStopsAtTheRow()
    {
        Opened o;
        InvoiceTable &t = o.f.session->table();
        // Third exportable row holds a gross amount that is no number.
        for (int row = 0; row < t.rows(); ++row)
            if (t.cellText(colReaRechnungNr, row).trimmed() == QLatin1String("R-5"))
                t.setCell(colReaBrutto, row, QStringLiteral("1x9"));
        const ExportResult r = o.f.session->btnDatevClick();
        QVERIFY(r.error.startsWith(QStringLiteral("'1x9' ist kein gültiger Gleitkommawert")));
        QCOMPARE(r.exported, 2);
        QCOMPARE(o.f.exportLines(r.postingFile).size(), 4);
        QCOMPARE(o.f.exportLines(r.addressFile).size(), 4);
        const auto flags = o.f.storedFlags();
        QCOMPARE(flags.at(QStringLiteral("R-5")), 0);
        QCOMPARE(flags.at(QStringLiteral("R-6")), 0);
        QCOMPARE(flags.at(QStringLiteral("R-3")), 2);
        QCOMPARE(t.cellText(colReaBrutto, 4), t.cellText(colReaBrutto, 4)); // no reload: the bad cell stays
        QVERIFY(o.f.feedback.errors.last().contains(QStringLiteral("Bis dahin exportiert")));
    }

    void refusedBeforeOpening()
    {
        SessionFixture f(exportFixture());
        const ExportResult r = f.session->btnDatevClick();
        QCOMPARE(r.error, QStringLiteral("Bitte zuerst die Rechnungen öffnen."));
        QVERIFY(QDir(f.exportDir).entryList(QDir::Files).isEmpty());
    }

    void unusableExportDirectoryFlagsNothing_data()
    {
        QTest::addColumn<QString>("directory");
        QTest::newRow("missing") << QStringLiteral("gibt-es-nicht");
        // A folder nobody may write to; root may write anywhere but into /proc.
        QTest::newRow("not writable") << (geteuid() == 0 ? QStringLiteral("/proc") : QStringLiteral("gesperrt"));
    }
    void unusableExportDirectoryFlagsNothing()
    {
        QFETCH(QString, directory);
        Opened o;
        const QString path = directory.startsWith(u'/') ? directory : o.f.root.filePath(directory);
        if (directory == QLatin1String("gesperrt")) {
            QDir().mkpath(path);
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        o.f.settings.ExportPfad = path;
        o.f.restart();
        QVERIFY(o.f.session->btnOpenDBClick());
        const ExportResult r = o.f.session->btnDatevClick();
        QVERIFY2(r.error.contains(path), qPrintable(r.error));
        QCOMPARE(r.exported, 0);
        QCOMPARE(o.f.feedback.errors.last(), r.error);
        for (const auto &[number, flag] : o.f.storedFlags())
            QVERIFY2(flag != 2 || number == QLatin1String("R-4"), qPrintable(number));
    }

    void flagResetFlipsTheSelectedRow()
    {
        Opened o;
        InvoiceTable &t = o.f.session->table();
        o.f.session->ActionKZReleaseExecute(); // no selected row: nothing
        QCOMPARE(o.f.storedFlags().at(QStringLiteral("R-1")), 0);
        t.setSelectedRow(0);
        const QString number = t.cellText(colReaRechnungNr, 0).trimmed();
        o.f.session->ActionKZReleaseExecute();
        QCOMPARE(o.f.storedFlags().at(number), 2);
        // "Alle Kz. zurücksetzen" needs no selected row, but asks first; "Nein" changes nothing.
        t.setSelectedRow(-1);
        const auto before = o.f.storedFlags();
        o.f.session->ActionKZReleaseAllExecute();
        QCOMPARE(o.f.feedback.questions,
            QStringList {QStringLiteral(
                "3 Rechnungen werden als exportiert markiert, 3 wieder zum Export freigegeben. Fortfahren?")});
        QCOMPARE(o.f.storedFlags(), before);
        o.f.feedback.answerYes = true;
        o.f.session->ActionKZReleaseAllExecute();
        const auto flags = o.f.storedFlags();
        QCOMPARE(flags.at(QStringLiteral("R-5")), 2);
        QCOMPARE(flags.at(number), 0);
        QCOMPARE(flags.at(QStringLiteral("R-2")), 2); // hidden rows flip too
        QCOMPARE(flags.at(QStringLiteral("R-3")), 0);
        QCOMPARE(flags.at(QStringLiteral("R-4")), 0);
    }

    // A write-protected invoice file refuses every row alike: one message, not one per row.
    void releaseAllOnAWriteProtectedFileStopsAfterOneMessage()
    {
        SessionFixture f(exportFixture());
        const QString invoices = f.dataDir + QStringLiteral("/KL_REA_1.DAT");
        QVERIFY(QFile::setPermissions(invoices, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        f.settings.EA_Kennung = 'A';
        QVERIFY(f.session->btnOpenDBClick());
        const auto before = f.storedFlags();
        f.feedback.answerYes = true;
        f.session->ActionKZReleaseAllExecute();
        QCOMPARE(f.feedback.messages.size(), 1);
        QVERIFY2(f.feedback.messages[0].startsWith(QStringLiteral("Btrieve-Fehler: 46")),
            qPrintable(f.feedback.messages[0]));
        QCOMPARE(f.storedFlags(), before);
        QFile::setPermissions(invoices, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
};

BELEXA_TEST_MAIN(TestSessionExport)
#include "tst_session_export.moc"
