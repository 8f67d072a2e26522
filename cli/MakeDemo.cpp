// belexa-cli make-demo DIR [--invoices N] [--year Y] [--seed S] [--direction E|A]
#include <QDate>
#include <QElapsedTimer>
#include <QTextStream>

#include "CliCommand.h"
#include "source/DemoData.h"

namespace {

bool readNumber(const QString &text, qint64 low, qint64 high, qint64 &value)
{
    bool ok = false;
    value = text.toLongLong(&ok);
    return ok && value >= low && value <= high;
}

int makeDemo(const QStringList &arguments)
{
    QStringList args = arguments;
    QString invoices, year, seed, direction, error;
    if (!takeOption(args, QStringLiteral("--invoices"), invoices, error)
        || !takeOption(args, QStringLiteral("--year"), year, error)
        || !takeOption(args, QStringLiteral("--seed"), seed, error)
        || !takeOption(args, QStringLiteral("--direction"), direction, error))
        return cliFail(error);
    DemoOptions options;
    // The year defaults to the current one. Every other field keeps the default of DemoOptions.
    options.year = QDate::currentDate().year();
    qint64 value = 0;
    if (!invoices.isEmpty()) {
        // The range is checked in qint64 before narrowing to int, so an oversized number is
        // rejected instead of being truncated.
        if (!readNumber(invoices, 1, DemoMaxInvoices, value))
            return cliFail(QStringLiteral("--invoices: eine Zahl von 1 bis %1 erwartet, nicht \"%2\".")
                               .arg(DemoMaxInvoices)
                               .arg(invoices));
        options.invoices = int(value);
    }
    if (!year.isEmpty()) {
        // 9998 keeps the following year, into which the help says invoices are spread, at or below
        // 9999.
        if (!readNumber(year, 1900, 9998, value))
            return cliFail(QStringLiteral("--year: ein Jahr von 1900 bis 9998 erwartet, nicht \"%1\".").arg(year));
        options.year = int(value);
    }
    if (!seed.isEmpty()) {
        bool ok = false;
        // toULongLong fails for text such as "-1" or "x", but accepts any value up to 2^64-1.
        options.seed = seed.toULongLong(&ok);
        if (!ok)
            return cliFail(QStringLiteral("--seed: eine nicht negative ganze Zahl erwartet, nicht \"%1\".").arg(seed));
    }
    if (!direction.isEmpty()) {
        // The direction is accepted in either case: "e" is stored as 'E'.
        const QString upper = direction.toUpper();
        if (upper != QLatin1String("E") && upper != QLatin1String("A"))
            return cliFail(QStringLiteral("--direction: E oder A erwartet, nicht \"%1\".").arg(direction));
        options.direction = char(upper.at(0).unicode());
    }
    // The positional check runs after every option is removed, so an unknown "--x" or a second
    // directory is rejected.
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--")))
        return cliFail(QStringLiteral(
            "Aufruf: belexa-cli make-demo VERZEICHNIS [OPTIONEN] (Optionen: belexa-cli make-demo --help)"));
    const QString dir = args.first();
    QElapsedTimer timer;
    // Only MakeDemoData is timed, not the parsing of the options.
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

// The defaults in the help text are read from a default-constructed DemoOptions, so the help
// always shows the defaults the command uses.
const CliCommandRegistrar registrar("make-demo",
    {QStringLiteral("VERZEICHNIS"), QStringLiteral("Legt wirklichkeitsnahe Demodaten an"),
        {
            {QStringLiteral("--invoices"), QStringLiteral("N"),
                QStringLiteral("Anzahl der Rechnungen, 1 bis %1 (Vorgabe: %2)")
                    .arg(DemoMaxInvoices)
                    .arg(DemoOptions {}.invoices)},
            {QStringLiteral("--year"), QStringLiteral("JAHR"),
                QStringLiteral("Rechnungen über dieses und das folgende Jahr verteilt (Vorgabe: das laufende)")},
            {QStringLiteral("--seed"), QStringLiteral("S"),
                QStringLiteral("Startwert des Zufallsgenerators: gleiche Angaben, gleiche Daten (Vorgabe: %1)")
                    .arg(DemoOptions {}.seed)},
            {QStringLiteral("--direction"), QStringLiteral("E|A"),
                QStringLiteral("nur Eingangs- (E) oder Ausgangsrechnungen (A); Vorgabe: beide, 60 % Ausgang")},
        }},
    makeDemo);

} // namespace
