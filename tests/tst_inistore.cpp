/*
 * Tests IniStore, the INI reader and writer, one rule at a time. The rules cover how text,
 * integers and booleans are read; backslash paths with section and key names matched regardless of
 * case; order and unknown keys kept; changes held in memory until save(); and the encoding
 * detected from the file and used when writing. Read-only files, failing saves and line breaks
 * inside values are covered too. Each test writes raw bytes with writeBytes, opens a store over
 * that file, and compares either the values read or the exact bytes save() writes. Many tests then
 * reopen the file with a fresh store.
 */
#include "TestMain.h"
#include "settings/IniStore.h"

#include <QFile>
#include <QStringEncoder>

class TestIniStore : public QObject {
    Q_OBJECT

private:
    // Temporary folder for every file in this class. path() joins a plain file name into it.
    QTemporaryDir m_dir;
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

    static void writeBytes(const QString &fileName, const QByteArray &bytes)
    {
        QFile f(fileName);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray readBytes(const QString &fileName)
    {
        QFile f(fileName);
        // A missing or unreadable file gives an empty array, so a comparison with the expected
        // content fails instead of crashing.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    // Each row stores k under [S], and kind picks the reader. The result is turned into text so
    // that all three kinds share one expected column.
    void valueForms_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("defaultValue");
        QTest::addColumn<QString>("expected");

        // Text values lose their leading and trailing blanks, while the inner blank stays.
        QTest::newRow("text stripped") << QByteArray("  C:\\Daten x  ") << "text" << 0 << "C:\\Daten x";
        // Only the first '=' on a line separates key from value, so "8400=Erlöse" is the whole
        // value.
        QTest::newRow("text with =") << QByteArray("8400=Erl\xF6se") << "text" << 0 << "8400=Erlöse";
        QTest::newRow("int") << QByteArray("42") << "int" << 7 << "42";
        QTest::newRow("int negative") << QByteArray("-13") << "int" << 7 << "-13";
        // An empty value counts as 0, not as missing, so the default 7 does not apply.
        QTest::newRow("int empty is 0") << QByteArray("") << "int" << 7 << "0";
        QTest::newRow("int letters take default") << QByteArray("x") << "int" << 7 << "7";
        QTest::newRow("int fraction takes default") << QByteArray("1.5") << "int" << 7 << "7";
        // 99999999999 is larger than the 32-bit maximum of 2147483647, so the default is used
        // instead of a wrapped number.
        QTest::newRow("int too big takes default") << QByteArray("99999999999") << "int" << 7 << "7";
        QTest::newRow("bool TRUE") << QByteArray("TRUE") << "bool" << 0 << "1";
        QTest::newRow("bool True") << QByteArray("True") << "bool" << 0 << "1";
        QTest::newRow("bool yes") << QByteArray("yes") << "bool" << 0 << "1";
        QTest::newRow("bool Y") << QByteArray("Y") << "bool" << 0 << "1";
        QTest::newRow("bool 1") << QByteArray("1") << "bool" << 0 << "1";
        // Any non-zero number reads as true, negative ones included.
        QTest::newRow("bool -3") << QByteArray("-3") << "bool" << 0 << "1";
        QTest::newRow("bool false") << QByteArray("false") << "bool" << 1 << "0";
        QTest::newRow("bool no") << QByteArray("no") << "bool" << 1 << "0";
        QTest::newRow("bool n") << QByteArray("n") << "bool" << 1 << "0";
        QTest::newRow("bool 0") << QByteArray("0") << "bool" << 1 << "0";
        // Empty reads as false even with a default of true, just as empty reads as 0 for integers.
        QTest::newRow("bool empty is 0") << QByteArray("") << "bool" << 1 << "0";
        // Text that is no known form gives the default, shown here with both defaults.
        QTest::newRow("bool junk default true") << QByteArray("vielleicht") << "bool" << 1 << "1";
        QTest::newRow("bool junk default false") << QByteArray("vielleicht") << "bool" << 0 << "0";
    }
    void valueForms()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, kind);
        QFETCH(int, defaultValue);
        QFETCH(QString, expected);
        writeBytes(path("forms.ini"), "[S]\r\nk=" + stored + "\r\n");
        const IniStore store(path("forms.ini"));
        QString actual;
        if (kind == u"text")
            actual = store.readString(QStringLiteral("\\S\\k"), QStringLiteral("default"));
        else if (kind == u"int")
            actual = QString::number(store.readInteger(QStringLiteral("\\S\\k"), defaultValue));
        else
            actual = QString::number(store.readBool(QStringLiteral("\\S\\k"), defaultValue != 0));
        QCOMPARE(actual, expected);
    }

    void missingKeyGivesDefault()
    {
        // A store over a file that does not exist starts empty. Every read returns the given
        // default, and hasKey reports false.
        const IniStore store(path("does-not-exist.ini"));
        QCOMPARE(store.readString(QStringLiteral("\\Programm\\X"), QStringLiteral("d")), QStringLiteral("d"));
        QCOMPARE(store.readInteger(QStringLiteral("\\Programm\\X"), 5), 5);
        QCOMPARE(store.readBool(QStringLiteral("\\Programm\\X"), true), true);
        QVERIFY(!store.hasKey(QStringLiteral("\\Programm\\X")));
    }

    void lineRulesAndCase()
    {
        // The stray line before any section, the ';' comment, the blank line and the line without
        // '=' are all ignored. The section header and the key lose their surrounding blanks, and
        // LF line ends are accepted beside CRLF.
        writeBytes(path("rules.ini"),
            "stray=before section\r\n"
            "  [programm]  \r\n"
            "; MasterPfad=commented out\r\n"
            "\r\n"
            "   masterpfad = C:\\A=B  \r\n"
            "no equals sign here\n"
            "Debug=1\n");
        IniStore store(path("rules.ini"));
        // The value is cut at the first '=' and trimmed, giving "C:\A=B". Lookup ignores case, so
        // either spelling finds it.
        QCOMPARE(store.readString(QStringLiteral("\\Programm\\MasterPfad")), QStringLiteral("C:\\A=B"));
        QCOMPARE(store.readString(QStringLiteral("\\PROGRAMM\\MASTERPFAD")), QStringLiteral("C:\\A=B"));
        QVERIFY(store.readBool(QStringLiteral("\\Programm\\debug")));
        // Sections and keys keep the spelling they had in the file.
        QCOMPARE(store.sections(), QStringList {QStringLiteral("programm")});
        QCOMPARE(store.keys(QStringLiteral("Programm")),
            (QStringList {QStringLiteral("masterpfad"), QStringLiteral("Debug")}));
        // A write under another spelling changes the existing key and keeps its first spelling.
        store.writeString(QStringLiteral("\\Programm\\MASTERPFAD"), QStringLiteral("D:\\"));
        // toText writes only what was parsed, using CRLF and a blank line after each section. The
        // comment and the ignored lines are gone.
        QCOMPARE(store.toText(), QStringLiteral("[programm]\r\nmasterpfad=D:\\\r\nDebug=1\r\n\r\n"));
    }

    // The last backslash separates section from key, and leading backslashes are dropped. A path
    // with no section part files its key under "GENERAL".
    void pathRules_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::newRow("usual") << "\\Programm\\MasterPfad"
                               << "Programm"
                               << "MasterPfad";
        QTest::newRow("no leading backslash") << "FormMain\\NormPos"
                                              << "FormMain"
                                              << "NormPos";
        QTest::newRow("several leading") << "\\\\FormMain\\NormPos"
                                         << "FormMain"
                                         << "NormPos";
        QTest::newRow("no section") << "Anzahl"
                                    << "GENERAL"
                                    << "Anzahl";
        QTest::newRow("only backslash") << "\\Anzahl"
                                        << "GENERAL"
                                        << "Anzahl";
        // Only the last backslash splits, so "\A\B\C" has the section "A\B" and the key "C".
        QTest::newRow("split at last") << "\\A\\B\\C"
                                       << "A\\B"
                                       << "C";
    }
    void pathRules()
    {
        QFETCH(QString, path);
        QFETCH(QString, section);
        QFETCH(QString, key);
        IniStore store;
        store.writeString(path, QStringLiteral("v"));
        QCOMPARE(store.sections(), QStringList {section});
        QCOMPARE(store.keys(section), QStringList {key});
        QCOMPARE(store.readString(path), QStringLiteral("v"));
    }

    void orderAndUnknownKeysKept()
    {
        // The sections stand in a non-alphabetic order on purpose, to show that saving keeps file
        // order and does not sort.
        writeBytes(path("order.ini"), "[Zeta]\r\nOld=1\r\nKeep=alt\r\n[Alpha]\r\nB=2\r\n");
        IniStore store(path("order.ini"));
        // A new key goes to the end of its existing section, and a changed key keeps its place.
        store.writeString(QStringLiteral("\\Alpha\\A"), QStringLiteral("neu"));
        store.writeInteger(QStringLiteral("\\Zeta\\Old"), -5);
        // A section that did not exist yet is added after all the existing ones. Booleans are
        // written as TRUE and FALSE.
        store.writeBool(QStringLiteral("\\Beta\\On"), true);
        store.writeBool(QStringLiteral("\\Beta\\Off"), false);
        QVERIFY(store.save());
        // Keep=alt is not known to this test's code, yet it survives untouched between the changed
        // Old and the section end.
        QCOMPARE(readBytes(path("order.ini")),
            QByteArray("[Zeta]\r\nOld=-5\r\nKeep=alt\r\n\r\n"
                       "[Alpha]\r\nB=2\r\nA=neu\r\n\r\n"
                       "[Beta]\r\nOn=TRUE\r\nOff=FALSE\r\n\r\n"));
    }

    void fileUntouchedBeforeSave()
    {
        const QByteArray original("[Programm]\r\nJahr=2020\r\n");
        writeBytes(path("late.ini"), original);
        {
            IniStore store(path("late.ini"));
            // The change is visible to reads on the same store at once, while the file still holds
            // the old bytes.
            store.writeInteger(QStringLiteral("\\Programm\\Jahr"), 2021);
            QCOMPARE(store.readInteger(QStringLiteral("\\Programm\\Jahr")), 2021);
            QCOMPARE(readBytes(path("late.ini")), original);
        }
        // Destroying the store writes nothing either: only save() does.
        QCOMPARE(readBytes(path("late.ini")), original);
    }

    void newFileIsWin1252WithoutBom()
    {
        // A store over a missing file starts in Windows-1252.
        IniStore store(path("new.ini"));
        QCOMPARE(store.encoding(), IniStore::Encoding::Win1252);
        store.writeString(QStringLiteral("\\Konten\\Text0"), QStringLiteral("Erlöse 19 % €"));
        QVERIFY(store.save());
        // No byte-order mark is written. ö and € each take a single Windows-1252 byte and read
        // back as the same string.
        QCOMPARE(readBytes(path("new.ini")), QByteArray("[Konten]\r\nText0=Erl\xF6se 19 % \x80\r\n\r\n"));
        QCOMPARE(
            IniStore(path("new.ini")).readString(QStringLiteral("\\Konten\\Text0")), QStringLiteral("Erlöse 19 % €"));
    }

    // The file is read in the encoding it has and written back in it; a value Windows-1252
    // cannot hold turns the file into UTF-8 with mark rather than into question marks.
    void encodingFollowsTheFile_data()
    {
        // Rows cover UTF-8 that is detected and kept, Windows-1252 that is detected and kept, and
        // plain ASCII taken as Windows-1252. They also cover a Chinese value forcing UTF-8 with a
        // mark, and broken UTF-8 that is read as Windows-1252. Each file written back uses CRLF
        // line ends.
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("written");
        QTest::addColumn<int>("readAs");
        QTest::addColumn<QByteArray>("after");
        const QString path = QStringLiteral("/home/jürgen/Daten");
        const QString chinese = QStringLiteral("C:\\数据\\Kalmora");
        QTest::newRow("UTF-8 without mark")
            << QByteArray("[P]\nA=J\xC3\xBCrgen\n") << path << int(IniStore::Encoding::Utf8)
            << QByteArray("[P]\r\nA=J\xC3\xBCrgen\r\nB=/home/j\xC3\xBCrgen/Daten\r\n\r\n");
        QTest::newRow("Windows-1252") << QByteArray("[P]\nA=J\xFCrgen\n") << path << int(IniStore::Encoding::Win1252)
                                      << QByteArray("[P]\r\nA=J\xFCrgen\r\nB=/home/j\xFCrgen/Daten\r\n\r\n");
        QTest::newRow("ASCII only") << QByteArray("[P]\nA=Juergen\n") << path << int(IniStore::Encoding::Win1252)
                                    << QByteArray("[P]\r\nA=Juergen\r\nB=/home/j\xFCrgen/Daten\r\n\r\n");
        // A Windows-1252 file cannot hold the Chinese characters. The whole file is rewritten as
        // UTF-8 with a byte-order mark, so the existing ü becomes two bytes as well.
        QTest::newRow("Windows-1252 with a Chinese path")
            << QByteArray("[P]\nA=J\xFCrgen\n") << chinese << int(IniStore::Encoding::Win1252)
            << QByteArray("\xEF\xBB\xBF[P]\r\nA=J\xC3\xBCrgen\r\nB=") + chinese.toUtf8() + "\r\n\r\n";
        QTest::newRow("UTF-8 without mark, Chinese path")
            << QByteArray("[P]\nA=J\xC3\xBCrgen\n") << chinese << int(IniStore::Encoding::Utf8)
            << QByteArray("[P]\r\nA=J\xC3\xBCrgen\r\nB=") + chinese.toUtf8() + "\r\n\r\n";
        // The lone 0xFC after a valid UTF-8 pair makes the file invalid as UTF-8, so it is read as
        // Windows-1252. The pair then reads as two characters and is written back byte for byte.
        QTest::newRow("broken UTF-8 is Windows-1252")
            << QByteArray("[P]\nA=J\xC3\xBCrgen \xFC\n") << path << int(IniStore::Encoding::Win1252)
            << QByteArray("[P]\r\nA=J\xC3\xBCrgen \xFC\r\n"
                          "B=/home/j\xFCrgen/Daten\r\n\r\n");
    }
    void encodingFollowsTheFile()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, written);
        QFETCH(int, readAs);
        QFETCH(QByteArray, after);
        writeBytes(path("enc.ini"), before);
        IniStore store(path("enc.ini"));
        QCOMPARE(int(store.encoding()), readAs);
        // A is read before the write so that the reread after save can show its text unchanged,
        // even when the file's encoding changed.
        const QString a = store.readString(QStringLiteral("\\P\\A"));
        store.writeString(QStringLiteral("\\P\\B"), written);
        QVERIFY(store.save());
        QCOMPARE(readBytes(path("enc.ini")), after);
        const IniStore reread(path("enc.ini"));
        QCOMPARE(reread.readString(QStringLiteral("\\P\\A")), a);
        QCOMPARE(reread.readString(QStringLiteral("\\P\\B")), written);
    }

    void bomEncodingsRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("bom");
        QTest::addColumn<int>("encoding");
        // The encoding goes into the table as an int and is cast back to
        // QStringConverter::Encoding when the encoder is built.
        QTest::newRow("UTF-8") << QByteArray("\xEF\xBB\xBF") << int(QStringConverter::Utf8);
        QTest::newRow("UTF-16LE") << QByteArray("\xFF\xFE") << int(QStringConverter::Utf16LE);
        QTest::newRow("UTF-16BE") << QByteArray("\xFE\xFF") << int(QStringConverter::Utf16BE);
    }
    void bomEncodingsRoundTrip()
    {
        QFETCH(QByteArray, bom);
        QFETCH(int, encoding);
        QStringEncoder encoder {QStringConverter::Encoding(encoding)};
        const QString before = QStringLiteral("[Programm]\r\nMitarbeiter=Jürgen ☃\r\n");
        // The mark is put in front of the encoded text by hand, so the file starts with exactly
        // the bytes of the row.
        writeBytes(path("bom.ini"), bom + QByteArray(encoder(before)));

        IniStore store(path("bom.ini"));
        QCOMPARE(store.readString(QStringLiteral("\\Programm\\Mitarbeiter")), QStringLiteral("Jürgen ☃"));
        store.writeString(QStringLiteral("\\Programm\\Berater"), QStringLiteral("Ω €"));
        QVERIFY(store.save());

        const QString after = QStringLiteral("[Programm]\r\nMitarbeiter=Jürgen ☃\r\nBerater=Ω €\r\n\r\n");
        // Saving keeps both the mark and the encoding of the file. The new key is appended after
        // Mitarbeiter and the section ends with a blank line.
        QCOMPARE(readBytes(path("bom.ini")), bom + QByteArray(encoder(after)));
    }

    void readOnlyFileNeverWritten()
    {
        const QString fileName = path("readonly.ini");
        const QByteArray original("[Programm]\r\nJahr=2020\r\n");
        writeBytes(fileName, original);
        // Only read bits remain, so the store has to treat the file as read-only from the start.
        QVERIFY(QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        IniStore store(fileName);
        QVERIFY(store.isReadOnly());
        // Writes on a read-only store are dropped, even in memory. Jahr still reads 2020, the new
        // key does not exist, and save() returns false.
        store.writeInteger(QStringLiteral("\\Programm\\Jahr"), 2030);
        store.writeString(QStringLiteral("\\Neu\\Key"), QStringLiteral("x"));
        QCOMPARE(store.readInteger(QStringLiteral("\\Programm\\Jahr")), 2020);
        QVERIFY(!store.hasKey(QStringLiteral("\\Neu\\Key")));
        QVERIFY(!store.save());
        // Write permission is given back before the file is read and the folder is removed.
        QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(readBytes(fileName), original);
    }

    void saveKeepsPermissionsAndFailsQuietly()
    {
        const QString fileName = path("perm.ini");
        writeBytes(fileName, "[A]\r\nx=1\r\n");
        const auto perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        QVERIFY(QFile::setPermissions(fileName, perms));
        // Saving over an existing file has to leave its permission bits as they were.
        IniStore store(fileName);
        store.writeString(QStringLiteral("\\A\\x"), QStringLiteral("2"));
        QVERIFY(store.save());
        QCOMPARE(
            QFile::permissions(fileName) & QFileDevice::Permissions(0xF0FF), perms); // user bits depend on who runs

        // The folder does not exist, so save() fails and reports it by returning false instead of
        // throwing.
        IniStore nowhere(path("missing-folder/BELEXA.INI"));
        nowhere.writeString(QStringLiteral("\\A\\x"), QStringLiteral("1"));
        QVERIFY(!nowhere.save());
    }

    void lineBreakInValueStaysOneLine()
    {
        IniStore store(path("breaks.ini"));
        // Each CR and each LF in a value is written as a blank, so "eins\r\n[B]\nzwei" becomes
        // "eins" with two blanks, "[B]", one blank and "zwei". No [B] section appears on reread.
        store.writeString(QStringLiteral("\\A\\x"), QStringLiteral("eins\r\n[B]\nzwei"));
        QVERIFY(store.save());
        const IniStore reread(path("breaks.ini"));
        QCOMPARE(reread.sections(), QStringList {QStringLiteral("A")});
        QCOMPARE(reread.readString(QStringLiteral("\\A\\x")), QStringLiteral("eins  [B] zwei"));
    }
};

// The Q_OBJECT class is declared in this file, hence the moc include after the test main.
BELEXA_TEST_MAIN(TestIniStore)
#include "tst_inistore.moc"
