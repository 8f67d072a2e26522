/*
 * Prepares test data by writing a JSON description and running the CLI's make-data on it. It then
 * builds a SessionFixture whose settings point at the made files under a temporary root. Sessions
 * come from restart, with a clock pinned to the fixture's time. Protocol and export files are read
 * back as Windows-1252 lines, and invoice flags are read straight from the data file.
 */
#include "KalmoraFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>

#include "source/KalmoraFiles.h"
#include "textfile/TxtFile.h"
#include "textfile/Win1252.h"

QString makeKalmoraData(const QString &dir, const QJsonObject &description)
{
    // The description lands beside the directory as dir.json, not inside it.
    const QString jsonPath = dir + QStringLiteral(".json");
    QFile json(jsonPath);
    if (!json.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write ") + jsonPath;
    json.write(QJsonDocument(description).toJson());
    json.close();
    QProcess cli;
    cli.start(QStringLiteral(BELEXA_CLI_PATH), {QStringLiteral("make-data"), dir, QStringLiteral("--json"), jsonPath});
    // Waits at most two minutes; a crash or a non-zero exit returns stderr together with the exit
    // code.
    cli.waitForFinished(120000);
    if (cli.exitStatus() != QProcess::NormalExit || cli.exitCode() != 0)
        return QString::fromUtf8(cli.readAllStandardError()) + QStringLiteral(" (exit %1)").arg(cli.exitCode());
    return {};
}

QJsonObject fixtureInvoice(
    const QString &direction, const QString &date, const QString &number, double brutto, int flag)
{
    // Brutto is split at 19 %: 119 gives netto 100 and tax 19. Tax is taken as the rest, so netto
    // plus tax is exactly brutto.
    const double netto = brutto / 1.19;
    // The customer is fixed, and Sachkonto is 8400 for direction "A" and 3400 for anything else.
    return QJsonObject {{QStringLiteral("EA_KZ"), direction}, {QStringLiteral("RechDatum"), date},
        {QStringLiteral("RechnungNr"), number}, {QStringLiteral("KundeNr"), QStringLiteral("10010")},
        {QStringLiteral("KundeName"), QStringLiteral("Müller GmbH")}, {QStringLiteral("Netto"), netto},
        {QStringLiteral("SteuerWert"), brutto - netto}, {QStringLiteral("SteuerProzent"), 19.0},
        {QStringLiteral("Brutto"), brutto},
        {QStringLiteral("Sachkonto"), direction == QLatin1String("A") ? 8400 : 3400},
        {QStringLiteral("Datev_KZ"), flag}};
}

SessionFixture::SessionFixture(const QJsonObject &description, const QDateTime &now)
{
    // Everything lives under the temporary root and is removed with it; the data directory itself
    // is left to make-data.
    dataDir = root.filePath(QStringLiteral("data"));
    exportDir = root.filePath(QStringLiteral("datev"));
    protocolDir = root.filePath(QStringLiteral("protokoll"));
    QDir().mkpath(exportDir);
    QDir().mkpath(protocolDir);
    const QString error = makeKalmoraData(dataDir, description);
    // qFatal aborts the run, as nothing after this can work without data files.
    if (!error.isEmpty())
        qFatal("make-data failed: %s", qPrintable(error));
    store.setFileName(root.filePath(QStringLiteral("BELEXA.INI")));
    InitIniRecord(settings);
    // Whatever the INI file holds is then overwritten for paths, Berater, Mandant and period. With
    // the default now of 15 June 2020, Jahr becomes 2020 and Monat 6.
    ReadIniRecord(store, settings, now);
    settings.MasterPfad = dataDir;
    settings.ExportPfad = exportDir;
    settings.ProtPfad = protocolDir;
    settings.Berater = QStringLiteral("29098");
    settings.Mandant = QStringLiteral("55003");
    settings.Jahr = quint16(now.date().year());
    settings.Monat = quint16(now.date().month());
    m_now = now;
    restart();
}

void SessionFixture::restart()
{
    // The old session is destroyed before the new one is built, not after it as a plain assignment
    // would do.
    session.reset();
    session = std::make_unique<Session>(store, settings, feedback, m_now);
    const QDateTime now = m_now;
    // The time is copied into the lambda, so the clock does not depend on the fixture's member.
    session->setClock([now] { return now; });
}

static QStringList readLines(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = fromWin1252(file.readAll());
    // Lines end in CRLF, and the one empty element left by a final CRLF is dropped, so
    // "a\r\nb\r\n" gives a and b. A file that cannot be opened gives no lines.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList SessionFixture::protocolLines() const
{
    // Flushed first, so buffered protocol lines are on disk before the file is read.
    session->protocolChannel().Flush();
    return readLines(session->protocolChannel().GetFileName());
}

QStringList SessionFixture::exportLines(const QString &fileName) const
{
    return readLines(fileName);
}

std::map<QString, int> SessionFixture::storedFlags() const
{
    std::map<QString, int> flags;
    KalmoraDatabase db;
    // A data file that cannot be opened gives an empty map.
    if (db.OpenREA(dataDir) != 0)
        return flags;
    const TBtrDate first {1, 1, 1};
    // Walks key 2 from its first entry at or above `first` to the end. An invoice number seen
    // twice keeps the flag of the later record.
    std::int16_t status = db.GetGreaterEqualREA(2, first);
    while (status == 0) {
        flags[AnsiToQString(FixedText(db.REA.record.RechnungNr)).trimmed()] = db.REA.record.Datev_KZ;
        status = db.GetNextREA(first);
    }
    return flags;
}
