#include <QtTest>

#include "TestMain.h"
#include "datev/DatevFormat.h"
#include "datev/HeaderRec.h"
#include "datev/TitleLines.h"
#include "settings/IniRecord.h"

namespace {

TIniRecord settings(quint16 monat, quint16 jahr)
{
    TIniRecord ini;
    ini.Berater = QStringLiteral("29098");
    ini.Mandant = QStringLiteral("55003");
    ini.Monat = monat;
    ini.Jahr = jahr;
    return ini;
}

const QDateTime exampleClock(QDate(2020, 11, 3), QTime(9, 15, 2, 45));

QString buchungHeader(const TIniRecord &ini, const QDateTime &now)
{
    THeaderRec rec;
    InitHeaderRec(rec);
    SetBuchungHeader(rec, ini, now);
    return HeaderRecToLine(rec);
}

QString adressHeader(const TIniRecord &ini, const QDateTime &now)
{
    THeaderRec rec;
    InitHeaderRec(rec);
    SetAdressHeader(rec, ini, now);
    return HeaderRecToLine(rec);
}

QString field(const QString &line, int position)
{
    return line.split(u';').at(position - 1);
}

} // namespace

class TestDatevHeader : public QObject {
    Q_OBJECT
private slots:
    void buchungHeaderExample()
    {
        QCOMPARE(buchungHeader(settings(10, 2020), exampleClock),
            QStringLiteral("\"EXTF\";510;21;\"Buchungsstapel\";7;20201103091502045;;\"KL\";\"\";\"\";29098;55003;"
                           "20200101;4;20201001;20201031;\"\";\"\";1;0;1;\"EUR\";;;;;\"\";;;\"\";\"\""));
    }

    void adressHeaderExample()
    {
        QCOMPARE(adressHeader(settings(10, 2020), exampleClock),
            QStringLiteral("\"EXTF\";510;16;\"Debitoren/Kreditoren\";4;20201103091502045;;\"KL\";\"\";\"\";29098;"
                           "55003;20200101;4;;;\"\";\"\";;;;\"\";;;;;\"\";;;\"\";\"\""));
    }

    void initEmptiesEveryField()
    {
        THeaderRec rec;
        SetBuchungHeader(rec, settings(10, 2020), exampleClock);
        InitHeaderRec(rec);
        QCOMPARE(HeaderRecToLine(rec), QString(30, u';'));
    }

    void period_data()
    {
        QTest::addColumn<int>("monat");
        QTest::addColumn<int>("jahr");
        QTest::addColumn<QString>("von");
        QTest::addColumn<QString>("bis");
        QTest::newRow("Feb leap year") << 2 << 2024 << "20240201"
                                       << "20240229";
        QTest::newRow("Feb common year") << 2 << 2023 << "20230201"
                                         << "20230228";
        QTest::newRow("Feb 1900 no leap") << 2 << 1900 << "19000201"
                                          << "19000228";
        QTest::newRow("Feb 2000 leap") << 2 << 2000 << "20000201"
                                       << "20000229";
        QTest::newRow("Dec") << 12 << 2020 << "20201201"
                             << "20201231";
        QTest::newRow("Jul") << 7 << 2021 << "20210701"
                             << "20210731";
        QTest::newRow("Apr") << 4 << 2021 << "20210401"
                             << "20210430";
    }
    void period()
    {
        QFETCH(int, monat);
        QFETCH(int, jahr);
        const QString line = buchungHeader(settings(quint16(monat), quint16(jahr)), exampleClock);
        QTEST(field(line, 15), "von");
        QTEST(field(line, 16), "bis");
        QCOMPARE(field(line, 13), QString::number(jahr) + QLatin1String("0101"));
    }

    void timeStampPadding_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("stamp");
        QTest::newRow("all parts short") << QDateTime(QDate(2021, 2, 1), QTime(9, 5, 3, 7)) << "20210201090503007";
        QTest::newRow("midnight") << QDateTime(QDate(2021, 1, 1), QTime(0, 0, 0, 0)) << "20210101000000000";
        QTest::newRow("all parts full") << QDateTime(QDate(2020, 12, 31), QTime(23, 59, 59, 999))
                                        << "20201231235959999";
    }
    void timeStampPadding()
    {
        QFETCH(QDateTime, now);
        QTEST(field(buchungHeader(settings(10, 2020), now), 6), "stamp");
        QTEST(field(adressHeader(settings(10, 2020), now), 6), "stamp");
    }

    void businessYearAcrossYearEnd()
    {
        // Settings period December 2020, exported in January 2021.
        const QDateTime january(QDate(2021, 1, 15), QTime(8, 0));
        QCOMPARE(field(buchungHeader(settings(12, 2020), january), 13), QStringLiteral("20200101"));
        QCOMPARE(field(adressHeader(settings(12, 2020), january), 13), QStringLiteral("20210101"));
    }

    void adviserNumbersCopiedUnchanged_data()
    {
        QTest::addColumn<QString>("berater");
        QTest::addColumn<QString>("mandant");
        QTest::newRow("short and zero-led") << "1234"
                                            << "00042";
        QTest::newRow("empty") << ""
                               << "";
    }
    void adviserNumbersCopiedUnchanged()
    {
        QFETCH(QString, berater);
        QFETCH(QString, mandant);
        TIniRecord ini = settings(10, 2020);
        ini.Berater = berater;
        ini.Mandant = mandant;
        for (const QString &line : {buchungHeader(ini, exampleClock), adressHeader(ini, exampleClock)}) {
            QCOMPARE(line.count(u';'), 30);
            QCOMPARE(field(line, 11), berater);
            QCOMPARE(field(line, 12), mandant);
        }
    }

    void addLeadingZeros_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("result");
        QTest::newRow("one digit") << "7" << 2 << "07";
        QTest::newRow("longer never cut") << "123" << 2 << "123";
        QTest::newRow("empty") << "" << 3 << "000";
        QTest::newRow("exact") << "45" << 2 << "45";
    }
    void addLeadingZeros()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QTEST(AddLeadingZeros(text, width), "result");
    }

    void titleLines()
    {
        const QString buchung = BuchungTitleLine();
        const QString adress = AdressTitleLine();
        QCOMPARE(buchung.count(u';'), 115);
        QCOMPARE(adress.count(u';'), 242);
        QVERIFY(!buchung.contains(u'"'));
        QVERIFY(!adress.contains(u'"'));

        const QStringList b = buchung.split(u';');
        QCOMPARE(b.first(), QStringLiteral("Umsatz (ohne Soll/Haben-Kz)"));
        QCOMPARE(b.at(8), QStringLiteral("BU-Schlüssel"));
        QCOMPARE(b.at(47), QStringLiteral("Zusatzinformation - Art 1"));
        QCOMPARE(b.at(48), QStringLiteral("Zusatzinformation- Inhalt 1"));
        QCOMPARE(b.at(113), QStringLiteral("Festschreibung"));
        QCOMPARE(b.last(), QStringLiteral("Datum Zuord.Steuerperiode"));

        const QStringList a = adress.split(u';');
        QCOMPARE(a.first(), QStringLiteral("Konto"));
        QCOMPARE(a.at(7), QStringLiteral("Kurzbezeichnung"));
        QCOMPARE(a.at(98), QStringLiteral("Kundennummer"));
        QCOMPARE(a.at(115), QStringLiteral("Kreditoren-Ziel 3 Brutto Tg."));
        QCOMPARE(a.at(160), QStringLiteral("Abw. Zustellbezeichnung 1 (Rechnungsadresse)"));
        QCOMPARE(a.last(), QStringLiteral("Verzugspauschale 3"));
    }
};

BELEXA_TEST_MAIN(TestDatevHeader)
#include "tst_datevheader.moc"
