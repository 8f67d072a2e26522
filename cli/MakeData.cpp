// belexa-cli make-data DIR --json FILE
#include <QTextStream>

#include "CliCommand.h"
#include "source/KalmoraJson.h"

namespace {

int makeData(const QStringList &args)
{
    QString dir;
    QString json;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--json") && i + 1 < args.size())
            json = args[++i];
        else if (dir.isEmpty() && !args[i].startsWith(QLatin1String("--")))
            dir = args[i];
        else
            return cliFail(QStringLiteral("Unbekanntes Argument \"%1\". Aufruf: belexa-cli make-data DIR --json DATEI")
                               .arg(args[i]));
    }
    if (dir.isEmpty() || json.isEmpty())
        return cliFail(QStringLiteral("Aufruf: belexa-cli make-data DIR --json DATEI"));
    MakeKalmoraData(dir, json);
    QTextStream(stdout) << QStringLiteral("Kalmora-Dateien in %1 angelegt.").arg(dir) << Qt::endl;
    return 0;
}

const CliCommandRegistrar registrar("make-data", "make-data DIR --json DATEI", makeData);

} // namespace
