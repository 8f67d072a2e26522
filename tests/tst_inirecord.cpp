/*
 * Tests how TIniRecord settings are read from an IniStore and written back, along with the
 * account-list helpers and the settings path lookup. Most tests write raw INI bytes into
 * record.ini in a temporary folder through storeWith and open a store over that file. They then
 * run InitIniRecord and ReadIniRecord against the fixed clock m_now, so every default taken from
 * the date can be predicted. Write tests check the key order and the text that WriteIniRecord
 * leaves in the store. Some of them also save, reopen the file and read again to see what lasts
 * past a restart.
 */
#include "TestMain.h"
#include "settings/IniRecord.h"
#include "settings/IniStore.h"
#include "settings/SettingsPaths.h"

#include <QDir>
#include <QFile>

class TestIniRecord : public QObject {
    Q_OBJECT

private:
    // One temporary folder serves every test in the class, and storeWith always reuses the same
    // file name inside it.
    QTemporaryDir m_dir;
    // Fixed clock of 15 March 2024, 10:30. The period defaults come from it, which is why fallback
    // cases expect "15.03.2024", month 3 and year 2024.
    const QDateTime m_now {QDate(2024, 3, 15), QTime(10, 30)};

    // A store over a file with the given [Programm]/[Konten] lines.
    IniStore storeWith(const QByteArray &content)
    {
        // Truncate on each call, so a store never sees lines left behind by an earlier test.
        const QString fileName = m_dir.filePath(QStringLiteral("record.ini"));
        QFile f(fileName);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(content);
        // Closing flushes the written bytes before IniStore opens the same file and reads it.
        f.close();
        return IniStore(fileName);
    }

    TIniRecord readFrom(const QByteArray &content)
    {
        IniStore store = storeWith(content);
        // The order copies a program start: InitIniRecord sets the defaults first, then
        // ReadIniRecord reads the file using m_now.
        TIniRecord record;
        InitIniRecord(record);
        ReadIniRecord(store, record, m_now);
        return record;
    }

private slots:
    // An empty file yields defaults only: three data folders under the home directory's
    // KALMORA/DATA, empty numbers, format version 6.00, and a period covering just the day of
    // m_now.
    void defaultsOnEmptyStore()
    {
        const TIniRecord r = readFrom(QByteArray());
        QCOMPARE(r.MasterPfad, QDir::homePath() + QStringLiteral("/KALMORA/DATA/BASE"));
        QCOMPARE(r.ExportPfad, QDir::homePath() + QStringLiteral("/KALMORA/DATA/DATEV"));
        QCOMPARE(r.ProtPfad, QDir::homePath() + QStringLiteral("/KALMORA/DATA/PROTOKOLL"));
        QVERIFY(r.Berater.isEmpty() && r.Mandant.isEmpty() && r.Mitarbeiter.isEmpty() && r.BeginnWJ.isEmpty());
        QCOMPARE(r.Debug, false);
        QCOMPARE(r.FormatVersion, QStringLiteral("6.00"));
        QCOMPARE(r.StapelBeginn, QStringLiteral("15.03.2024"));
        QCOMPARE(r.StapelEnde, QStringLiteral("15.03.2024"));
        QCOMPARE(r.Monat, quint16(3));
        QCOMPARE(r.Jahr, quint16(2024));
        QCOMPARE(r.EA_Kennung, 'E');
        QCOMPARE(r.KontoAnzahl, 0);
        QVERIFY(!r.KontoPanel && !r.BULeer && !r.Belegfeld2);
        QCOMPARE(r.DatevFormat, TDatevFormat::V510);
    }

    // InitIniRecord overwrites fields instead of filling only empty ones, so numbers set
    // beforehand are cleared and Debug goes back to false.
    void initSetsDirectoriesAndClearsNumbers()
    {
        TIniRecord r;
        r.Berater = QStringLiteral("1");
        r.Mandant = QStringLiteral("2");
        r.Mitarbeiter = QStringLiteral("3");
        r.Debug = true;
        InitIniRecord(r);
        QCOMPARE(r.MasterPfad, defaultMasterPfad());
        QVERIFY(r.Berater.isEmpty() && r.Mandant.isEmpty() && r.Mitarbeiter.isEmpty());
        QVERIFY(!r.Debug);
    }

    // Each accepted spelling also serves as its row name. "ja" matches no known form, so it gets
    // the default false rather than true.
    void debugForms_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("expected");
        for (const char *set : {"yes", "Y", "True", "1"})
            QTest::newRow(set) << QByteArray(set) << true;
        for (const char *unset : {"no", "0", "FALSE"})
            QTest::newRow(unset) << QByteArray(unset) << false;
        QTest::newRow("unreadable takes default") << QByteArray("ja") << false;
    }
    void debugForms()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, expected);
        // The value goes under [Programm] with CRLF line ends, the same form the written files
        // use.
        QCOMPARE(readFrom("[Programm]\r\nDebug=" + stored + "\r\n").Debug, expected);
    }

    // The rows that stand for A, in either case, read as 'A'. E, empty text and any other letter
    // read as 'E'.
    void direction_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<char>("expected");
        QTest::newRow("Ausgang") << QByteArray("Ausgang") << 'A';
        QTest::newRow("A") << QByteArray("A") << 'A';
        QTest::newRow("lower a") << QByteArray("a") << 'A';
        QTest::newRow("E") << QByteArray("E") << 'E';
        QTest::newRow("lower e") << QByteArray("e") << 'E';
        QTest::newRow("empty") << QByteArray("") << 'E';
        QTest::newRow("other letter") << QByteArray("X") << 'E';
    }
    void direction()
    {
        QFETCH(QByteArray, stored);
        QFETCH(char, expected);
        IniStore store = storeWith("[Programm]\r\nEA_Kennung=" + stored + "\r\n");
        // No InitIniRecord here, so ReadIniRecord alone decides the direction.
        TIniRecord r;
        ReadIniRecord(store, r, m_now);
        QCOMPARE(r.EA_Kennung, expected);
        // Writing stores the single normalised letter, so "Ausgang" comes back as "A".
        WriteIniRecord(store, r);
        QCOMPARE(store.readString(QStringLiteral("\\Programm\\EA_Kennung")), QString(QLatin1Char(expected)));
    }

    // Valid stored period values are taken as they are. An empty, missing, non-date or non-numeric
    // value falls back to m_now, giving 15.03.2024, month 3 and year 2024.
    void periodAndNumbers_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("beginn");
        QTest::addColumn<QString>("ende");
        QTest::addColumn<int>("monat");
        QTest::addColumn<int>("jahr");
        QTest::newRow("stored") << QByteArray(
            "StapelBeginn=01.10.2020\r\nStapelEnde=31.10.2020\r\nMonat=10\r\nJahr=2020")
                                << "01.10.2020"
                                << "31.10.2020" << 10 << 2020;
        // An empty StapelBeginn and a StapelEnde with no key at all both fall back the same way.
        QTest::newRow("empty begin, missing end") << QByteArray("StapelBeginn=") << "15.03.2024"
                                                  << "15.03.2024" << 3 << 2024;
        // "32.13.2020" has the shape of a date but no such day exists, so it falls back just like
        // plain text.
        QTest::newRow("not a date") << QByteArray("StapelBeginn=gestern\r\nStapelEnde=32.13.2020") << "15.03.2024"
                                    << "15.03.2024" << 3 << 2024;
        QTest::newRow("bad month and year") << QByteArray("Monat=x\r\nJahr=20x4") << "15.03.2024"
                                            << "15.03.2024" << 3 << 2024;
        // -1 and 70000 lie outside the quint16 range of 0 to 65535. They take the fallback instead
        // of wrapping; 70000 would otherwise wrap to 4464.
        QTest::newRow("beyond 16 bits") << QByteArray("Monat=-1\r\nJahr=70000") << "15.03.2024"
                                        << "15.03.2024" << 3 << 2024;
    }
    void periodAndNumbers()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QString, beginn);
        QFETCH(QString, ende);
        QFETCH(int, monat);
        QFETCH(int, jahr);
        // The last data line gets its own CRLF, so every row ends up as complete lines under
        // [Programm].
        const TIniRecord r = readFrom("[Programm]\r\n" + lines + "\r\n");
        QCOMPARE(r.StapelBeginn, beginn);
        QCOMPARE(r.StapelEnde, ende);
        QCOMPARE(int(r.Monat), monat);
        QCOMPARE(int(r.Jahr), jahr);
    }

    // The stored format: missing is 510 as every earlier version wrote; anything unknown reads as
    // 510 as well, but is kept for the protocol. Writing stores what was read.
    void datevFormat_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<TDatevFormat>("format");
        QTest::addColumn<QString>("unknown");
        QTest::addColumn<QString>("written");
        // With no DatevFormat key, the format reads as V510 and no unknown text is recorded.
        QTest::newRow("missing") << QByteArray("Jahr=2020") << TDatevFormat::V510 << QString() << "510";
        QTest::newRow("510") << QByteArray("DatevFormat=510") << TDatevFormat::V510 << QString() << "510";
        QTest::newRow("700") << QByteArray("DatevFormat=700") << TDatevFormat::V700 << QString() << "700";
        // The key name is matched without regard to case, and blanks around the value are dropped
        // before it is checked.
        QTest::newRow("700 with blanks, key in lower case")
            << QByteArray("datevformat = 700 ") << TDatevFormat::V700 << QString() << "700";
        // The letter O in place of zeros is no known format. It reads as V510, and the raw text is
        // kept in DatevFormatUnknown.
        QTest::newRow("garbage") << QByteArray("DatevFormat=7OO") << TDatevFormat::V510 << "7OO"
                                 << "510";
        QTest::newRow("format version instead") << QByteArray("DatevFormat=13") << TDatevFormat::V510 << "13"
                                                << "510";
        // Only the exact text counts, so "0700" is not taken as 700 even though it has the same
        // number.
        QTest::newRow("leading zero") << QByteArray("DatevFormat=0700") << TDatevFormat::V510 << "0700"
                                      << "510";
        // Nothing to name: an emptied value is the default, as a missing key is.
        QTest::newRow("empty") << QByteArray("DatevFormat=") << TDatevFormat::V510 << QString() << "510";
    }
    void datevFormat()
    {
        QFETCH(QByteArray, lines);
        IniStore store = storeWith("[Programm]\r\n" + lines + "\r\n");
        TIniRecord r;
        r.DatevFormat = TDatevFormat::V700; // not left over from an earlier read
        // A stale unknown text has to be replaced on each read as well, by an empty string
        // whenever the stored value is known.
        r.DatevFormatUnknown = QStringLiteral("alt");
        ReadIniRecord(store, r, m_now);
        QTEST(r.DatevFormat, "format");
        QTEST(r.DatevFormatUnknown, "unknown");
        // Writing stores the format value and not the unknown text, so "7OO" or "13" is saved as
        // "510".
        WriteIniRecord(store, r);
        QTEST(store.readString(QStringLiteral("\\Programm\\DatevFormat")), "written");
        // After saving and reopening, the file holds "510". The fresh record reads the same format
        // with an empty unknown text, so the raw text does not survive a restart.
        QVERIFY(store.save());
        TIniRecord next;
        IniStore reopened(store.fileName());
        ReadIniRecord(reopened, next, m_now);
        QTEST(next.DatevFormat, "format");
        QCOMPARE(next.DatevFormatUnknown, QString());
    }

    void writeThenReadBack()
    {
        IniStore store(m_dir.filePath(QStringLiteral("roundtrip.ini")));
        TIniRecord w;
        // The blanks around the path show that trimming happens only when a saved file is read
        // again, not on write.
        w.MasterPfad = QStringLiteral("  /daten/kalmora  ");
        w.ExportPfad = QStringLiteral("/export");
        w.ProtPfad = QStringLiteral("/prot");
        w.Berater = QStringLiteral("29098");
        w.Mandant = QStringLiteral("55003");
        w.Mitarbeiter = QStringLiteral("Jürgen");
        w.Debug = true;
        w.FormatVersion = QStringLiteral("7.00");
        w.BeginnWJ = QStringLiteral("01.01.2020");
        w.StapelBeginn = QStringLiteral("01.10.2020");
        w.StapelEnde = QStringLiteral("31.10.2020");
        w.Monat = 10;
        w.Jahr = 2020;
        w.EA_Kennung = 'A';
        w.KontoAnzahl = 5;
        w.KontoPanel = true;
        w.Belegfeld2 = true;
        WriteIniRecord(store, w);

        // WriteIniRecord writes the [Programm] keys in this fixed order, and DatevFormat is last.
        QCOMPARE(store.keys(QStringLiteral("Programm")),
            QStringList(
                {"MasterPfad", "ExportPfad", "ProtPfad", "Berater", "Mandant", "Mitarbeiter", "Debug", "FormatVersion",
                    "BeginnWJ", "StapelBeginn", "StapelEnde", "Monat", "Jahr", "EA_Kennung", "DatevFormat"}));
        // The count belongs to the account list and is written only with it.
        QCOMPARE(store.keys(QStringLiteral("Konten")), QStringList({"Panel", "BULeer", "Belegfeld2"}));
        // Booleans are written as TRUE and FALSE. BULeer was never set on w, so it is written as
        // FALSE.
        QCOMPARE(store.readString(QStringLiteral("\\Programm\\Debug")), QStringLiteral("TRUE"));
        QCOMPARE(store.readString(QStringLiteral("\\Konten\\BULeer")), QStringLiteral("FALSE"));

        // Within the run the memory copy answers; after the next start the blanks are gone.
        TIniRecord same;
        // The same store returns the padded MasterPfad from memory, unchanged.
        ReadIniRecord(store, same, m_now);
        QCOMPARE(same.MasterPfad, w.MasterPfad);
        QVERIFY(store.save());
        IniStore next(store.fileName());
        TIniRecord r;
        ReadIniRecord(next, r, m_now);
        // Reopening the saved file drops the surrounding blanks: "  /daten/kalmora  " becomes
        // "/daten/kalmora".
        QCOMPARE(r.MasterPfad, QStringLiteral("/daten/kalmora"));
        QCOMPARE(r.Mitarbeiter, w.Mitarbeiter);
        QCOMPARE(r.Debug, true);
        QCOMPARE(r.FormatVersion, w.FormatVersion);
        QCOMPARE(r.BeginnWJ, w.BeginnWJ);
        QCOMPARE(r.StapelBeginn, w.StapelBeginn);
        QCOMPARE(r.StapelEnde, w.StapelEnde);
        QCOMPARE(r.Monat, w.Monat);
        QCOMPARE(r.Jahr, w.Jahr);
        QCOMPARE(r.EA_Kennung, 'A');
        // Anzahl was never written, so the reopened record reads a count of 0 even though w held
        // 5.
        QCOMPARE(r.KontoAnzahl, 0);
        QVERIFY(r.KontoPanel && !r.BULeer && r.Belegfeld2);
    }

    void accounts()
    {
        // The texts are stored as Windows-1252 bytes and must read back as the umlaut strings
        // compared below. Index 1 has no entries, and index 2 lies past Anzahl=2.
        IniStore store = storeWith("[Konten]\r\nAnzahl=2\r\nKonto0=8400\r\nText0=Erl\xF6se 19 %\r\n"
                                   "Konto2=1234\r\nText2=Rest einer l\xE4ngeren Liste\r\n");
        TIniRecord r;
        ReadIniRecord(store, r, m_now);
        QCOMPARE(r.KontoAnzahl, 2);
        // ReadKonten builds one "Konto=Text" entry for each index below the count. The missing
        // index 1 gives "=", and index 2 is left out.
        QCOMPARE(ReadKonten(store, r.KontoAnzahl), QStringList({QStringLiteral("8400=Erlöse 19 %"), "="}));
        // ReadKonto reads a single index directly, whatever Anzahl says.
        QCOMPARE(ReadKonto(store, QStringLiteral("2")), QStringLiteral("1234=Rest einer längeren Liste"));
    }

    // A count the file cannot back reads only the entries that exist, up to the last stored one.
    void accountCountBeyondTheFile_data()
    {
        QTest::addColumn<QByteArray>("konten");
        QTest::addColumn<QStringList>("entries");
        // The count is the int maximum, but only two indices are stored. Konto1 has no Text1, so
        // its entry is "8300=".
        QTest::newRow("int maximum") << QByteArray("Anzahl=2147483647\r\nKonto0=8400\r\nText0=A\r\nKonto1=8300\r\n")
                                     << QStringList({"8400=A", "8300="});
        // The highest stored index is 3, from Text3, so four entries result. Each missing Konto or
        // Text part stays empty.
        QTest::newRow("gap before the last")
            << QByteArray("Anzahl=2147483647\r\nText3=D\r\nKonto0=8400\r\n") << QStringList({"8400=", "=", "=", "=D"});
        // No Konto or Text key exists at all, so the list is empty despite the large count.
        QTest::newRow("no entries") << QByteArray("Anzahl=99999999\r\nPanel=1\r\n") << QStringList();
        // A negative count yields an empty list even though Konto0 is present.
        QTest::newRow("negative") << QByteArray("Anzahl=-3\r\nKonto0=8400\r\n") << QStringList();
    }
    void accountCountBeyondTheFile()
    {
        QFETCH(QByteArray, konten);
        QFETCH(QStringList, entries);
        IniStore store = storeWith("[Konten]\r\n" + konten);
        TIniRecord r;
        ReadIniRecord(store, r, m_now);
        // Whatever count ReadIniRecord yields, ReadKonten has to stop at the last stored entry and
        // must not loop up to the count.
        QCOMPARE(ReadKonten(store, r.KontoAnzahl), entries);
    }

    void writeKontoOrder()
    {
        // A store without a file name lives only in memory, which is enough to check key order.
        IniStore store;
        WriteKonto(store, QStringLiteral("0"), QStringLiteral("8400"), QStringLiteral("Erlöse"), 1);
        WriteKonto(store, QStringLiteral("1"), QStringLiteral("8300"), QStringLiteral("Erlöse 7 %"), 2);
        // Anzahl is written first and keeps that place, while each Konto/Text pair follows in call
        // order.
        QCOMPARE(store.keys(QStringLiteral("Konten")), QStringList({"Anzahl", "Konto0", "Text0", "Konto1", "Text1"}));
        // The second call's count of 2 replaces the first call's 1 in place.
        QCOMPARE(store.readInteger(QStringLiteral("\\Konten\\Anzahl")), 2);
        QCOMPARE(ReadKonto(store, QStringLiteral("1")), QStringLiteral("8300=Erlöse 7 %"));
    }

    // The split happens at the first '=' only. Text without '=' becomes the key with an empty
    // value, and a lone "=" gives two empty parts.
    void splitKeyValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("entry") << "8400=Erlöse 19 %"
                               << "8400"
                               << "Erlöse 19 %";
        QTest::newRow("second =") << "8400=a=b"
                                  << "8400"
                                  << "a=b";
        QTest::newRow("no =") << "8400"
                              << "8400"
                              << "";
        QTest::newRow("only =") << "="
                                << ""
                                << "";
    }
    void splitKeyValue()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const TKeyValueRecord kv = SplitKeyValue(text);
        QCOMPARE(kv.Key, key);
        QCOMPARE(kv.Value, value);
    }

    void settingsPathsFollowConfigHome()
    {
        // The variable is saved so it can be put back after the test and the later tests see the
        // caller's environment.
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", "/cfg");
        // The folder is BELEXA inside XDG_CONFIG_HOME, and the file is BELEXA.INI within it.
        QCOMPARE(settingsFolder(), QStringLiteral("/cfg/BELEXA"));
        QCOMPARE(settingsFilePath(), QStringLiteral("/cfg/BELEXA/BELEXA.INI"));
        qunsetenv("XDG_CONFIG_HOME");
        // Without the variable, the folder falls back to .config in the home directory.
        QCOMPARE(settingsFolder(), QDir::homePath() + QStringLiteral("/.config/BELEXA"));
        qputenv("XDG_CONFIG_HOME", saved);
    }
};

// The Q_OBJECT class is declared in this source file, so its moc output is included at the end for
// the slots to be found.
BELEXA_TEST_MAIN(TestIniRecord)
#include "tst_inirecord.moc"
