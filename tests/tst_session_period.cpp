// Period and direction controls: what each sets, saves and whether it reloads.
#include <QtTest>

#include "KalmoraFixture.h"
#include "TestMain.h"

namespace {
// Each of six dates gets one outgoing and one incoming invoice of 100. Each is numbered by its
// direction letter and date.
QJsonObject periodFixture()
{
    QJsonArray invoices;
    for (const char *date : {"2019-06-20", "2020-12-10", "2021-01-15", "2022-05-03", "2023-05-20", "2024-02-29"}) {
        const QString d = QString::fromLatin1(date);
        invoices.append(fixtureInvoice(QStringLiteral("A"), d, QStringLiteral("A-") + d, 100));
        invoices.append(fixtureInvoice(QStringLiteral("E"), d, QStringLiteral("E-") + d, 100));
    }
    return QJsonObject {{QStringLiteral("invoices"), invoices}};
}

// Marks the loaded rows, so a test sees whether an action reloaded.
void markRows(InvoiceTable &table)
{
    for (int row = 0; row < table.rows(); ++row)
        table.setCell(colReaADLKonto, row, QStringLiteral("alt"));
}

// Only row 0 is checked. A reload replaces all rows and leaves the marked cell empty, and an empty
// table also counts as reloaded.
bool reloaded(InvoiceTable &table)
{
    return table.rows() == 0 || table.cellText(colReaADLKonto, 0).isEmpty();
}

// Empty when nothing is loaded; otherwise the first row's date as dd.MM.yyyy.
QString firstLoadedDate(InvoiceTable &table)
{
    return table.rows() ? table.cellText(colReaRechDatum, 0) : QString();
}

// Opens the period fixture with a fixed clock at noon of the given day, after storing year, month
// and direction A. The rows are marked at once, so each test can tell whether its action reloaded.
struct Opened {
    explicit Opened(int year, int month, const QDate &today = QDate(2020, 6, 15))
        : f(periodFixture(), QDateTime(today, QTime(12, 0)))
    {
        f.settings.Jahr = quint16(year);
        f.settings.Monat = quint16(month);
        f.settings.EA_Kennung = 'A';
        // qFatal ends the whole test program, since no slot can go on with an unopened session.
        if (!f.session->btnOpenDBClick())
            qFatal("opening failed");
        markRows(f.session->table());
    }
    SessionFixture f;
};
} // namespace

class TestSessionPeriod : public QObject {
    Q_OBJECT
private slots:
    void monthSteps_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<bool>("next");
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<bool>("reload");
        // Crossing into another year needs that year loaded, so it reloads. A step inside the
        // loaded year only filters again.
        QTest::newRow("December to January reloads")
            << 2020 << 12 << true << QDate(2021, 1, 1) << QDate(2021, 1, 31) << true;
        QTest::newRow("January to December reloads")
            << 2021 << 1 << false << QDate(2020, 12, 1) << QDate(2020, 12, 31) << true;
        QTest::newRow("inside the year no reload")
            << 2020 << 3 << true << QDate(2020, 4, 1) << QDate(2020, 4, 30) << false;
        // Stored month 13 is treated as December, so a step back gives November 2020 without a
        // reload.
        QTest::newRow("bad stored month is clamped")
            << 2020 << 13 << false << QDate(2020, 11, 1) << QDate(2020, 11, 30) << false;
    }
    void monthSteps()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(bool, next);
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        QFETCH(bool, reload);
        Opened o(year, month);
        Session &s = *o.f.session;
        next ? s.ActionMonatNextExecute() : s.ActionMonatPrevExecute();
        QCOMPARE(s.periodBegin(), begin);
        QCOMPARE(s.periodEnd(), end);
        // Year and month are saved as the first day of the new period gives them.
        QCOMPARE(int(o.f.settings.Jahr), begin.year());
        QCOMPARE(int(o.f.settings.Monat), begin.month());
        QCOMPARE(reloaded(s.table()), reload);
        // After a reload the first row dates from the new year on, since a load starts on 1
        // January.
        if (reload)
            QVERIFY(QDate::fromString(firstLoadedDate(s.table()), QStringLiteral("dd.MM.yyyy")).year() >= begin.year());
        // Saved straight away into the store, the file on disk stays as it was.
        QCOMPARE(o.f.store.readInteger(QStringLiteral("\\Programm\\Jahr")), begin.year());
        QVERIFY(!QFile::exists(o.f.store.fileName()));
    }

    void nextYearKeepsTheMonthAndAlwaysReloads()
    {
        Opened o(2020, 3);
        o.f.session->ActionJahrNextExecute();
        QCOMPARE(int(o.f.settings.Jahr), 2021);
        QCOMPARE(int(o.f.settings.Monat), 3);
        // A year step selects the whole year, though the stored month stays 3.
        QCOMPARE(o.f.session->periodBegin(), QDate(2021, 1, 1));
        QCOMPARE(o.f.session->periodEnd(), QDate(2021, 12, 31));
        // The earliest A invoice from 2021 on is A-2021-01-15.
        QCOMPARE(firstLoadedDate(o.f.session->table()), QStringLiteral("15.01.2021"));
        markRows(o.f.session->table());
        // The current-year action goes back to 2020, the fixed clock's year, and reloads.
        o.f.session->ActionJahrAktExecute();
        QVERIFY(reloaded(o.f.session->table()));
        QCOMPARE(int(o.f.settings.Jahr), 2020);
    }

    void monthSelectionUsesTheCalendarYear_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("end");
        QTest::newRow("leap year") << QDate(2024, 7, 1) << QDate(2024, 2, 29);
        QTest::newRow("common year") << QDate(2023, 7, 1) << QDate(2023, 2, 28);
    }
    void monthSelectionUsesTheCalendarYear()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, end);
        // The stored year is 2022, yet choosing February takes its year from the clock, so the end
        // date follows that year's leap rule.
        Opened o(2022, 5, today);
        o.f.session->ActionJanuarExecute(2);
        QCOMPARE(o.f.session->periodBegin(), QDate(today.year(), 2, 1));
        QCOMPARE(o.f.session->periodEnd(), end);
        QCOMPARE(int(o.f.settings.Jahr), today.year());
        // A load from 2022 includes later years, so this period needs no reload.
        QVERIFY(!reloaded(o.f.session->table()));
    }

    void monthOfALaterLoadedYearShowsNothing()
    {
        // Rows are loaded from 2024 but the clock says 2023. May goes to 2023, before the loaded
        // rows, so none show and nothing reloads.
        Opened o(2024, 1, QDate(2023, 7, 1));
        o.f.session->ActionJanuarExecute(5);
        QCOMPARE(o.f.session->table().footer().visibleCount, 0);
        QVERIFY(!reloaded(o.f.session->table()));
    }

    void pickerChangeSavesWithoutReload()
    {
        Opened o(2020, 6);
        Session &s = *o.f.session;
        // A picker change stores the year and the begin text but keeps the rows loaded from 2020,
        // so nothing in 2019 shows.
        s.DateTimePickerChange(QDate(2019, 6, 15), QDate(2019, 12, 31));
        QCOMPARE(int(o.f.settings.Jahr), 2019);
        QCOMPARE(o.f.settings.StapelBeginn, QStringLiteral("15.06.2019"));
        QCOMPARE(s.table().footer().visibleCount, 0);
        QVERIFY(!reloaded(s.table()));
        // The already bold direction reloads all the same, now from 2019.
        s.btnAusgangClick();
        QVERIFY(reloaded(s.table()));
        // Now that rows are loaded from 2019, A-2019-06-20 is the one invoice in the period.
        QCOMPARE(s.table().footer().visibleCount, 1);
    }

    void actionsLeaveTheStoredPickerTexts()
    {
        Opened o(2020, 6);
        o.f.settings.StapelBeginn = QStringLiteral("01.01.2020");
        o.f.settings.StapelEnde = QStringLiteral("31.01.2020");
        // The current-month action, June 2020 by the clock, sets Monat and the period but leaves
        // the stored picker texts as they were.
        o.f.session->ActionMonatAktExecute();
        QCOMPARE(o.f.store.readString(QStringLiteral("\\Programm\\StapelBeginn")), QStringLiteral("01.01.2020"));
        QCOMPARE(o.f.store.readInteger(QStringLiteral("\\Programm\\Monat")), 6);
        QCOMPARE(o.f.session->periodEnd(), QDate(2020, 6, 30));
    }

    // The status bar names what is loaded; an empty grid says why it is empty.
    void gridStatusTexts_data()
    {
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("emptyText");
        // Loaded from 2020 with direction A, there are five outgoing invoices, one of them in
        // December 2020, which gives 1 von 5.
        QTest::newRow("rows shown") << QDate(2020, 12, 1) << QDate(2020, 12, 31) << QString();
        QTest::newRow("empty period") << QDate(2021, 3, 1) << QDate(2021, 3, 31)
                                      << QStringLiteral("Keine Rechnungen vom 01.03.2021 bis 31.03.2021");
        QTest::newRow("begin after end") << QDate(2021, 4, 1) << QDate(2021, 3, 31)
                                         << QStringLiteral("Beginn liegt nach dem Ende");
        // A period before the loaded year names the first loaded day in its text.
        QTest::newRow("before the loaded year")
            << QDate(2019, 6, 1) << QDate(2019, 6, 30)
            << QStringLiteral(
                   "Keine Rechnungen vom 01.06.2019 bis 30.06.2019 (geladen sind die Rechnungen ab 01.01.2020)");
    }
    void gridStatusTexts()
    {
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        QFETCH(QString, emptyText);
        SessionFixture f(periodFixture());
        // Before any opening, the grid says nothing is loaded and the status bar is empty.
        QCOMPARE(f.session->emptyGridText(), QStringLiteral("Noch keine Rechnungen geladen"));
        QCOMPARE(f.session->gridStatusText(), QString());
        f.settings.Jahr = 2020;
        f.settings.EA_Kennung = 'A';
        QVERIFY(f.session->btnOpenDBClick());
        QSignalSpy changed(f.session.get(), &Session::gridStatusChanged);
        f.session->setPeriod(begin, end);
        f.session->ActionBtnFilterExecute();
        // One filter run emits exactly one status change.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(f.session->emptyGridText(), emptyText);
        // The status starts with the loaded direction and year, then gives either the count or the
        // reason the grid is empty.
        const QString loaded = QStringLiteral("Ausgänge ab 2020: ");
        QCOMPARE(f.session->gridStatusText(),
            loaded + (emptyText.isEmpty() ? QStringLiteral("1 von 5 Rechnungen") : emptyText));
    }

    void directionButtonsReloadAndSave()
    {
        Opened o(2020, 1);
        char shown = 0;
        connect(o.f.session.get(), &Session::directionChanged, this, [&](char d) { shown = d; });
        // All of 2020 is selected, so after the switch only E-2020-12-10 shows.
        o.f.session->setPeriod(QDate(2020, 1, 1), QDate(2020, 12, 31));
        // Switching to E reloads, emits the new direction and saves it.
        o.f.session->btnEingangClick();
        QCOMPARE(shown, 'E');
        QCOMPARE(o.f.store.readString(QStringLiteral("\\Programm\\EA_Kennung")), QStringLiteral("E"));
        InvoiceTable &t = o.f.session->table();
        QCOMPARE(t.footer().visibleCount, 1);
        // Every reloaded row is incoming, whether it is visible or not.
        for (int row = 0; row < t.rows(); ++row)
            QCOMPARE(t.cellText(colReaEA_KZ, row), QStringLiteral("E"));
    }
};

BELEXA_TEST_MAIN(TestSessionPeriod)
#include "tst_session_period.moc"
