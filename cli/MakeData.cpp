// belexa-cli make-data DIR --json FILE: Kalmora data files from a JSON description.
#include <QTextStream>

#include "CliCommand.h"
#include "source/KalmoraJson.h"

namespace {

int makeData(const QStringList &arguments)
{
    QStringList args = arguments;
    QString json, error;
    // --json is removed first, so the only argument left must be the directory.
    if (!takeOption(args, QStringLiteral("--json"), json, error))
        return cliFail(error);
    // Exactly one positional argument is required, and it must not start with "--". An unknown
    // option such as "--foo" left in args fails here, as does a missing --json.
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--")) || json.isEmpty())
        return cliFail(QStringLiteral("Aufruf: belexa-cli make-data VERZEICHNIS --json DATEI"));
    const QString dir = args.first();
    MakeKalmoraData(dir, json);
    QTextStream(stdout) << QStringLiteral("Kalmora-Dateien in %1 angelegt.").arg(dir) << Qt::endl;
    return 0;
}

const CliCommandRegistrar registrar("make-data",
    {QStringLiteral("VERZEICHNIS"), QStringLiteral("Legt Kalmora-Dateien nach einer JSON-Beschreibung an"),
        {{QStringLiteral("--json"), QStringLiteral("DATEI"),
            QStringLiteral("Beschreibung der Rechnungen, Journalsätze, Dokumente und Adressen"), true}},
        QStringLiteral("Das Format der JSON-Datei beschreibt docs/make-data.md.")},
    makeData);

} // namespace
