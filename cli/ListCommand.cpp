// belexa-cli list: the visible invoice rows as TAB-separated text.
#include <QTextStream>

#include "CliCommand.h"
#include "CliContext.h"
#include "PeriodOptions.h"

namespace {
// Control characters inside cells (the subject's line breaks, zero fillers) are escaped so that
// every row stays one line.
QString escapeCell(const QString &text)
{
    // The backslash itself is escaped, so the mapping stays reversible. A cell holding a tab
    // becomes "a\tb" as two visible characters, while a literal backslash-t becomes "a\\tb".
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case 0: out += QLatin1String("\\0"); break;
        default: out += c;
        }
    }
    return out;
}

int runList(const QStringList &arguments)
{
    QString error;
    const auto context = openForPeriod(arguments, error);
    if (!context)
        return cliFail(error);
    Session &session = *context->session;
    QTextStream out(stdout);
    // UTF-8 is set explicitly, so the output does not depend on the locale.
    out.setEncoding(QStringConverter::Utf8);
    const InvoiceTable &table = session.table();
    QStringList line;
    // The header always names every column, even when no row is visible.
    for (int c = 0; c < InvoiceColumnCount; ++c)
        line << invoiceColumnCaption(c);
    out << line.join(u'\t') << '\n';
    for (int row = 0; row < table.rows(); ++row) {
        // Hidden rows are skipped, so the output matches what the last filter run left visible.
        if (!table.rowVisible(row))
            continue;
        line.clear();
        for (int c = 0; c < InvoiceColumnCount; ++c)
            line << escapeCell(table.cellText(c, row));
        out << line.join(u'\t') << '\n';
    }
    return 0;
}

const CliCommandRegistrar listCommand("list",
    {{}, QStringLiteral("Gibt die Rechnungen, die das Fenster zeigen würde, TAB-getrennt aus"), periodOptions(),
        QStringLiteral("Die erste Zeile nennt die Spalten.\n") + periodOptionNotes()},
    runList);
} // namespace
