// belexa-cli make-demo DIR [--invoices N] [--year Y] [--seed S] [--direction E|A]
#include <QDate>
#include <QElapsedTimer>
#include <QTextStream>

#include "CliCommand.h"
#include "source/DemoData.h"

namespace {

const QString Usage
    = QStringLiteral("Aufruf: belexa-cli make-demo DIR [--invoices N] [--year JAHR] [--seed S] [--direction E|A]");

bool readNumber(const QString &text, qint64 low, qint64 high, qint64 &value)
{
    bool ok = false;
    value = text.toLongLong(&ok);
    return ok && value >= low && value <= high;
}

int makeDemo(const QStringList &args)
{
    QString dir;
    DemoOptions options;
    options.year = QDate::currentDate().year();
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        const bool hasValue = i + 1 < args.size();
        qint64 value = 0;
        if (arg == QLatin1String("--invoices") && hasValue) {
            if (!readNumber(args[++i], 1, DemoMaxInvoices, value))
                return cliFail(QStringLiteral("--invoices: eine Zahl von 1 bis %1 erwartet, nicht \"%2\".")
                                   .arg(DemoMaxInvoices)
                                   .arg(args[i]));
            options.invoices = int(value);
        } else if (arg == QLatin1String("--year") && hasValue) {
            if (!readNumber(args[++i], 1900, 9998, value))
                return cliFail(
                    QStringLiteral("--year: ein Jahr von 1900 bis 9998 erwartet, nicht \"%1\".").arg(args[i]));
            options.year = int(value);
        } else if (arg == QLatin1String("--seed") && hasValue) {
            bool ok = false;
            options.seed = args[++i].toULongLong(&ok);
            if (!ok)
                return cliFail(
                    QStringLiteral("--seed: eine nicht negative ganze Zahl erwartet, nicht \"%1\".").arg(args[i]));
        } else if (arg == QLatin1String("--direction") && hasValue) {
            const QString direction = args[++i].toUpper();
            if (direction != QLatin1String("E") && direction != QLatin1String("A"))
                return cliFail(QStringLiteral("--direction: E oder A erwartet, nicht \"%1\".").arg(args[i]));
            options.direction = char(direction.at(0).unicode());
        } else if (dir.isEmpty() && !arg.startsWith(QLatin1String("--"))) {
            dir = arg;
        } else {
            return cliFail(QStringLiteral("Unbekanntes Argument \"%1\". %2").arg(arg, Usage));
        }
    }
    if (dir.isEmpty())
        return cliFail(Usage);
    QElapsedTimer timer;
    timer.start();
    const DemoSummary summary = MakeDemoData(dir, options);
    QTextStream(stdout) << QStringLiteral(
        "%1 Rechnungen, %2 Journalsätze, %3 Dokumente und %4 Adressen in %5 angelegt (%6 s).")
                               .arg(summary.invoices)
                               .arg(summary.journal)
                               .arg(summary.documents)
                               .arg(summary.addresses)
                               .arg(dir)
                               .arg(double(timer.elapsed()) / 1000.0, 0, 'f', 1)
                        << Qt::endl;
    return 0;
}

const CliCommandRegistrar registrar(
    "make-demo", "make-demo DIR [--invoices N] [--year JAHR] [--seed S] [--direction E|A]", makeDemo);

} // namespace
