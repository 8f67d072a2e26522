/*
 * Exercises TTxtFile, a text channel that is Closed, Reading or Writing and writes through a
 * fixed-size byte buffer, using real files in one temporary folder shared by all slots. Each slot
 * drives the channel through a sequence of opens, writes and closes and then checks the mode, the
 * file name or the bytes on disk. Failures are caught as BelexaError through errorOf, so each test
 * compares exact message texts. The byte counts in the buffer test show where block writes happen;
 * the encoding test shows the Windows-1252 output.
 */
#include "TestMain.h"
#include "app/BelexaError.h"
#include "textfile/TxtFile.h"

#include <QFile>
#include <functional>

class TestTxtFile : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Every slot shares m_dir, so each test uses its own file names to avoid seeing another test's
    // files.
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

    static QByteArray readBytes(const QString &fileName)
    {
        QFile f(fileName);
        // Returning "<missing>" keeps an absent file apart from an empty one, which
        // destroyingWritesLastBytes relies on.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void writeBytes(const QString &fileName, const QByteArray &bytes)
    {
        QFile f(fileName);
        // A failed QVERIFY here only returns from this helper; the calling test goes on.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // Runs operation and yields the BelexaError message, or "<no error>" if it completes; any
    // other exception type is not caught here.
    static QString errorOf(const std::function<void()> &operation)
    {
        try {
            operation();
        } catch (const BelexaError &e) {
            return e.message();
        }
        return QStringLiteral("<no error>");
    }

private slots:
    void modes()
    {
        const QString openError = QStringLiteral("Cannot perform this operation on open text file");
        TTxtFile f(path("modes.txt"));
        QCOMPARE(f.ShowMode(), QStringLiteral("Geschlossen"));
        QVERIFY(!f.Active());
        QVERIFY(!QFile::exists(path("modes.txt")));

        // While the file is open, ReSet, Assign and ReWrite from reading all throw the same
        // message and leave mode and name unchanged.
        f.ReWrite();
        QCOMPARE(f.ShowMode(), QStringLiteral("Schreiben"));
        QCOMPARE(errorOf([&] { f.ReSet(); }), openError);
        QCOMPARE(errorOf([&] { f.Assign(path("other.txt")); }), openError);
        QCOMPARE(f.Mode(), TFileMode::Writing);
        QCOMPARE(f.GetFileName(), path("modes.txt"));

        f.Close();
        // Closing an already closed channel does not throw.
        f.Close();
        QCOMPARE(f.ShowMode(), QStringLiteral("Geschlossen"));
        f.ReSet();
        QCOMPARE(f.ShowMode(), QStringLiteral("Lesen"));
        QCOMPARE(errorOf([&] { f.ReWrite(); }), openError);
        QCOMPARE(f.Mode(), TFileMode::Reading);
        // SetActive(false) is the same as closing the channel.
        f.SetActive(false);
        QVERIFY(!f.Active());
    }

    void setActiveReadsExistingOrCreates()
    {
        TTxtFile f(path("active.txt"));
        // With no file on disk SetActive(true) opens for writing; once the file exists, the same
        // call opens it for reading.
        f.SetActive(true);
        QCOMPARE(f.Mode(), TFileMode::Writing);
        f.WriteLn(QStringLiteral("x"));
        f.Close();
        f.SetActive(true);
        QCOMPARE(f.Mode(), TFileMode::Reading);
        QCOMPARE(f.ReadLn(), QStringLiteral("x"));
    }

    void reWriteTwiceKeepsLines()
    {
        TTxtFile f(path("twice.txt"));
        f.ReWrite();
        f.WriteLn(QStringLiteral("erste"));
        // A ReWrite while already writing does not truncate; the channel stays open and both lines
        // land in the file.
        f.ReWrite();
        f.WriteLn(QStringLiteral("zweite"));
        f.Close();
        QCOMPARE(readBytes(path("twice.txt")), QByteArray("erste\r\nzweite\r\n"));
        // A new opening after Close empties the file again.
        f.ReWrite();
        f.WriteLn(QStringLiteral("neu"));
        f.Close();
        QCOMPARE(readBytes(path("twice.txt")), QByteArray("neu\r\n"));
    }

    void bufferReachesFileInBlocks()
    {
        const QString name = path("buffer.txt");
        TTxtFile f(name);
        f.ReWrite();
        f.Write(QString(100, u'a'));
        // The first 100 bytes stay in the buffer, so nothing has reached the disk yet.
        QCOMPARE(QFile(name).size(), 0);
        f.WriteLn(QString(50, u'b'));
        // With the default 128-byte buffer, 100 + 50 + CR LF = 152 bytes gives one full block on
        // disk.
        QCOMPARE(QFile(name).size(), 128); // 152 written, 24 still buffered
        f.Flush();
        QCOMPARE(QFile(name).size(), 152);
        // The buffer is empty after Flush; with a 16-byte buffer the 40 bytes go out as two blocks
        // (32 bytes) and 8 stay buffered.
        f.SetTextBuf(16);
        f.Write(QString(40, u'c'));
        QCOMPARE(QFile(name).size(), 152 + 32);
        // Sync writes the 8 remaining bytes just as Flush does: 152 + 40 = 192.
        f.Sync();
        QCOMPARE(QFile(name).size(), 192);
        f.Close();
        QCOMPARE(readBytes(name), QByteArray(100, 'a') + QByteArray(50, 'b') + "\r\n" + QByteArray(40, 'c'));
    }

    void destroyingWritesLastBytes()
    {
        {
            TTxtFile f(path("destroy.txt"));
            f.ReWrite();
            f.WriteLn(QStringLiteral("letzte Zeile"));
            // The line is still only in the buffer while the channel lives.
            QCOMPARE(readBytes(path("destroy.txt")), QByteArray());
        }
        // Leaving the scope destroys the channel, which writes the buffered line.
        QCOMPARE(readBytes(path("destroy.txt")), QByteArray("letzte Zeile\r\n"));
    }

    void windows1252WithoutBom()
    {
        TTxtFile f(path("enc.txt"));
        f.ReWrite();
        // In Windows-1252 ß, € and ä become DF, 80 and E4; the snowman and the emoji each become a
        // single "?", the emoji counting as one character despite being a surrogate pair; no BOM
        // is written.
        f.WriteLn(QStringLiteral("ß€ä☃\U0001F600;"));
        f.Close();
        QCOMPARE(readBytes(path("enc.txt")), QByteArray("\xDF\x80\xE4??;\r\n"));
    }

    void readLines()
    {
        // Mixed endings: CR LF, a lone LF, an empty CR LF line, and a final "tail" ended only by
        // CR.
        writeBytes(path("read.txt"),
            "Stra\xDF"
            "e\r\nzwei\n\r\n  drei  \ntail\r");
        TTxtFile f(path("read.txt"));
        f.ReSet();
        QStringList lines;
        while (!f.Eof())
            lines.append(f.ReadLn());
        // Each of CR LF, LF and a trailing CR ends a line, empty lines are kept, spaces are not
        // trimmed and DF decodes back to ß.
        QCOMPARE(lines, QStringList({"Straße", "zwei", "", "  drei  ", "tail"}));
        // Reading past the end returns an empty string and reports end of line instead of
        // throwing.
        QCOMPARE(f.ReadLn(), QString());
        QVERIFY(f.Eoln());
    }

    void defaultExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("defaultExt");
        QTest::addColumn<QString>("expected");
        // The default extension is added only when the last path component has no dot; both slash
        // and backslash separate components, and a trailing dot counts as an extension.
        QTest::newRow("no extension") << "/Daten/liste"
                                      << "TXT"
                                      << "/Daten/liste.TXT";
        QTest::newRow("backslash form") << "C:\\Daten\\liste"
                                        << "TXT"
                                        << "C:\\Daten\\liste.TXT";
        QTest::newRow("csv kept") << "/Daten/liste.csv"
                                  << "TXT"
                                  << "/Daten/liste.csv";
        QTest::newRow("txt kept") << "/Daten/liste.txt"
                                  << "TXT"
                                  << "/Daten/liste.txt";
        QTest::newRow("trailing dot") << "/Daten/liste."
                                      << "TXT"
                                      << "/Daten/liste.";
        QTest::newRow("dot only in folder") << "/Daten.alt/liste"
                                            << "TXT"
                                            << "/Daten.alt/liste.TXT";
        QTest::newRow("other default") << "/Daten/liste"
                                       << "csv"
                                       << "/Daten/liste.csv";
    }
    void defaultExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, defaultExt);
        QFETCH(QString, expected);
        TTxtFile f;
        QCOMPARE(f.DefaultExt(), QStringLiteral("TXT"));
        f.SetDefaultExt(defaultExt);
        f.Assign(name);
        QCOMPARE(f.GetFileName(), expected);
        // The constructor taking a name applies the default TXT the same way Assign does.
        if (defaultExt == u"TXT")
            QCOMPARE(TTxtFile(name).GetFileName(), expected);
    }

    void keepExistingMovesToFreeName()
    {
        writeBytes(path("prot.txt"), "alt\r\n");
        writeBytes(path("prot-2.txt"), "auch alt\r\n");
        TTxtFile f(path("prot.txt"));
        f.SetKeepExisting(true);
        f.ReWrite();
        // prot.txt and prot-2.txt exist, so the first free name is prot-3.txt, with the number
        // placed before the extension.
        QCOMPARE(f.GetFileName(), path("prot-3.txt"));
        f.WriteLn(QStringLiteral("neu"));
        f.Close();
        // Reopening the channel's own file later in the run empties it, as any ReWrite.
        f.ReWrite();
        QCOMPARE(f.GetFileName(), path("prot-3.txt"));
        f.WriteLn(QStringLiteral("neuer"));
        f.Close();
        // The files that existed beforehand keep their contents.
        QCOMPARE(readBytes(path("prot.txt")), QByteArray("alt\r\n"));
        QCOMPARE(readBytes(path("prot-2.txt")), QByteArray("auch alt\r\n"));
        QCOMPARE(readBytes(path("prot-3.txt")), QByteArray("neuer\r\n"));

        TTxtFile fresh(path("frei.csv"));
        fresh.SetKeepExisting(true);
        fresh.ReWrite();
        // When the name is free, keeping existing files leaves the name unchanged.
        QCOMPARE(fresh.GetFileName(), path("frei.csv"));
    }

    void append()
    {
        writeBytes(path("append.txt"), "a\r\n");
        TTxtFile f(path("append.txt"));
        f.ReSet();
        // Append works from reading mode, switching to writing at the end of the existing text.
        f.Append();
        QCOMPARE(f.ShowMode(), QStringLiteral("Schreiben"));
        f.WriteLn(QStringLiteral("b"));
        f.Close();
        QCOMPARE(readBytes(path("append.txt")), QByteArray("a\r\nb\r\n"));

        TTxtFile missing(path("fehlt.txt"));
        // The message names the full path, then the system's reason for the failure.
        QCOMPARE(errorOf([&] { missing.Append(); }),
            QStringLiteral("Die Datei \"%1\" kann nicht zum Anhängen geöffnet werden: "
                           "Datei oder Verzeichnis nicht gefunden")
                .arg(path("fehlt.txt")));
        // A failed open leaves the channel Closed, so it can be retried.
        QCOMPARE(missing.Mode(), TFileMode::Closed);
    }

    void openErrorsNameTheFile()
    {
        const QString name = path("kein/ordner/prot.txt");
        TTxtFile f(name);
        QCOMPARE(errorOf([&] { f.ReWrite(); }),
            QStringLiteral("Die Datei \"%1\" kann nicht zum Schreiben geöffnet werden: "
                           "Datei oder Verzeichnis nicht gefunden")
                .arg(name));
        QCOMPARE(f.Mode(), TFileMode::Closed);
        QCOMPARE(errorOf([&] { f.ReSet(); }),
            QStringLiteral("Die Datei \"%1\" kann nicht zum Lesen geöffnet werden: "
                           "Datei oder Verzeichnis nicht gefunden")
                .arg(name));
        QCOMPARE(f.Mode(), TFileMode::Closed);
        // Writing or reading on a closed channel throws a message distinct from the open failures
        // above.
        QCOMPARE(errorOf([&] { f.WriteLn(QStringLiteral("x")); }),
            QStringLiteral("Die Datei \"%1\" ist nicht zum Schreiben geöffnet").arg(name));
        QCOMPARE(
            errorOf([&] { f.ReadLn(); }), QStringLiteral("Die Datei \"%1\" ist nicht zum Lesen geöffnet").arg(name));
    }

    void writeErrorOnFullDisk()
    {
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full on this system");
        TTxtFile f;
        // An empty default extension stops /dev/full from becoming /dev/full.TXT.
        f.SetDefaultExt(QString());
        f.Assign(QStringLiteral("/dev/full"));
        f.ReWrite();
        const QString full = QStringLiteral("In die Datei \"/dev/full\" kann nicht geschrieben werden: "
                                            "Kein freier Speicherplatz auf dem Datenträger");
        // The short line only fills the buffer, so no error until Flush pushes it to the device.
        f.WriteLn(QStringLiteral("kurz"));
        QCOMPARE(errorOf([&] { f.Flush(); }), full);
        // 200 bytes exceed the buffer, so Write itself attempts a disk write and fails.
        QCOMPARE(errorOf([&] { f.Write(QString(200, u'x')); }), full);
        // "Rest" fits in the buffer and raises nothing yet.
        f.Write(QStringLiteral("Rest"));
        // Close reports the failed final write but still ends in Closed mode.
        QCOMPARE(errorOf([&] { f.Close(); }), full);
        QCOMPARE(f.Mode(), TFileMode::Closed);
    }
};

BELEXA_TEST_MAIN(TestTxtFile)
#include "tst_txtfile.moc"
