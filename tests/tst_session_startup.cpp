// Start-up of a run: the stamp, the three file names, closed channels and the accounts list.
#include <QtTest>

#include "RecordingFeedback.h"
#include "TestMain.h"
#include "app/Session.h"
#include "settings/IniRecord.h"
#include "settings/IniStore.h"
#include "textfile/TxtFile.h"

class TestSessionStartup : public QObject {
    Q_OBJECT

    struct Started {
        // Builds a Session as a run would: defaults, then whatever BELEXA.INI in the folder holds,
        // with the protocol and export paths forced into the folder; at defaults to the time the
        // tests below expect.
        explicit Started(const QString &folder, const QDateTime &at = QDateTime(QDate(2021, 3, 5), QTime(9, 7, 3)))
        {
            store.setFileName(folder + QStringLiteral("/BELEXA.INI"));
            InitIniRecord(settings);
            ReadIniRecord(store, settings, at);
            settings.ProtPfad = folder;
            settings.ExportPfad = folder;
            // The other members are declared before session, so they exist when it is built and
            // are destroyed after it.
            session = std::make_unique<Session>(store, settings, feedback, at);
        }
        IniStore store;
        TIniRecord settings;
        RecordingFeedback feedback;
        std::unique_ptr<Session> session;
    };

private slots:
    void stamp_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("stamp");
        // The stamp starts with a space, and each field is zero-padded to two digits, so 9:07:03
        // gives 09-07-03.
        QTest::newRow("padded") << QDateTime(QDate(2021, 3, 5), QTime(9, 7, 3))
                                << QStringLiteral(" 2021-03-05-09-07-03");
        // Milliseconds are dropped, not rounded: 23:59:59.999 stays in 2020.
        QTest::newRow("last second of the year")
            << QDateTime(QDate(2020, 12, 31), QTime(23, 59, 59, 999)) << QStringLiteral(" 2020-12-31-23-59-59");
    }
    void stamp()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, stamp);
        QCOMPARE(Session::fileNameStamp(time), stamp);
    }

    void channelsAreNamedAndClosed()
    {
        QTemporaryDir dir;
        Started s(dir.path());
        const QString sep = QDir::separator();
        // The name is the folder, a prefix and the stamp; the stamp's leading space gives
        // "Protokoll 2021".
        QCOMPARE(s.session->protocolChannel().GetFileName(),
            dir.path() + sep + QStringLiteral("belexa_Protokoll 2021-03-05-09-07-03.txt"));
        // Panels 1 to 3 show the state of the protocol, address and data channels.
        QCOMPARE(s.feedback.panels[1], QStringLiteral("Protokoll: Geschlossen"));
        QCOMPARE(s.feedback.panels[2], QStringLiteral("Adressen: Geschlossen"));
        QCOMPARE(s.feedback.panels[3], QStringLiteral("Daten: Geschlossen"));
        // Building the session only assigns names; no file is created.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
        // Defaults of a first start: today's period, no automatic accounts.
        QCOMPARE(s.session->periodBegin(), QDate(2021, 3, 5));
        QCOMPARE(s.session->periodEnd(), QDate(2021, 3, 5));
        QVERIFY(s.session->automaticAccounts().isEmpty());
    }

    void secondRunInTheSameSecondKeepsTheFirstRunsFiles()
    {
        QTemporaryDir dir;
        Started first(dir.path());
        first.session->protocolChannel().ReWrite();
        first.session->protocolChannel().WriteLn(QStringLiteral("erster Lauf"));
        first.session->protocolChannel().Close();
        // The same time gives the same name, so the second ReWrite finds the first run's file and
        // moves to the -2 name.
        Started second(dir.path());
        second.session->protocolChannel().ReWrite();
        QVERIFY(second.session->protocolChannel().GetFileName().endsWith(QStringLiteral("-09-07-03-2.txt")));
        QFile kept(first.session->protocolChannel().GetFileName());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // WriteLn ends the line with CR LF.
        QCOMPARE(kept.readAll(), QByteArray("erster Lauf\r\n"));
    }

    void accountsListReadsTheCountedEntries()
    {
        QTemporaryDir dir;
        {
            IniStore store(dir.filePath(QStringLiteral("BELEXA.INI")));
            // Anzahl 2 means only entries 0 and 1 are read; Konto2 lies outside the count and is
            // ignored.
            store.writeInteger(QStringLiteral("\\Konten\\Anzahl"), 2);
            store.writeString(QStringLiteral("\\Konten\\Konto0"), QStringLiteral("8400"));
            store.writeString(QStringLiteral("\\Konten\\Text0"), QStringLiteral("Erlöse 19 %"));
            store.writeString(QStringLiteral("\\Konten\\Konto2"), QStringLiteral("9999"));
            QVERIFY(store.save());
        }
        Started s(dir.path());
        // Each entry is Konto=Text; the missing entry 1 yields two empty parts, "=".
        QCOMPARE(
            s.session->automaticAccounts(), (QStringList {QStringLiteral("8400=Erlöse 19 %"), QStringLiteral("=")}));
    }
};

BELEXA_TEST_MAIN(TestSessionStartup)
#include "tst_session_startup.moc"
