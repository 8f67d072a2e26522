/*
 * Parses the period and direction options shared by several commands and supplies their help
 * lines. applyPeriodOptions removes each option from args and rejects anything left over. It then
 * checks the values, writes direction, year and month into the session's settings record and sets
 * the session's period through setPeriod. --month takes precedence over --from/--to, which take
 * precedence over a lone --year. With none of them the session keeps the period it already had.
 * The settings are changed in memory here; nothing in this file saves them.
 */
#include "PeriodOptions.h"

#include "CliContext.h"
#include "settings/Regional.h"

namespace {
// yyyy-MM-dd and dd.MM.yyyy under any locale, else the locale's short date.
QDate parseDateOption(const QString &text)
{
    // The two fixed formats are tried first because they read the same under any locale:
    // "2024-03-01" and "01.03.2024" both give 1 March 2024. Regional::textToDate is used only when
    // both fail.
    for (const QString &format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd.MM.yyyy")}) {
        const QDate date = QDate::fromString(text, format);
        if (date.isValid())
            return date;
    }
    return Regional::textToDate(text);
}
} // namespace

QList<CliOption> periodOptions()
{
    return {
        {QStringLiteral("--year"), QStringLiteral("JAHR"),
            QStringLiteral("Jahr, ab dessen 1. Januar die Rechnungen geladen werden; allein: das ganze Jahr")},
        {QStringLiteral("--month"), QStringLiteral("M"), QStringLiteral("Monat 1 bis 12 dieses Jahres als Zeitraum")},
        {QStringLiteral("--from"), QStringLiteral("DATUM"),
            QStringLiteral("erster Tag des Zeitraums, TT.MM.JJJJ oder JJJJ-MM-TT (mit --to)")},
        {QStringLiteral("--to"), QStringLiteral("DATUM"), QStringLiteral("letzter Tag des Zeitraums (mit --from)")},
        {QStringLiteral("--direction"), QStringLiteral("E|A"),
            QStringLiteral("E: Eingangsrechnungen, A: Ausgangsrechnungen")},
    };
}

QString periodOptionNotes()
{
    return QStringLiteral("Ohne Jahr, Zeitraum oder Richtung gilt, was in der Einstellungsdatei steht\n"
                          "(die Wahl im Fenster oder ein früheres \"belexa-cli configure\").");
}

QString applyPeriodOptions(Session &session, QStringList &args)
{
    QString year, month, from, to, direction, error;
    if (!takeOption(args, QStringLiteral("--year"), year, error)
        || !takeOption(args, QStringLiteral("--month"), month, error)
        || !takeOption(args, QStringLiteral("--from"), from, error)
        || !takeOption(args, QStringLiteral("--to"), to, error)
        || !takeOption(args, QStringLiteral("--direction"), direction, error))
        return error;
    // Once all five options are removed, anything still in args is unknown. It is reported in one
    // message, joined by spaces.
    if (!args.isEmpty())
        return QStringLiteral("Unbekannte Angabe: %1").arg(args.join(u' '));

    TIniRecord &settings = session.settings();
    if (!direction.isEmpty()) {
        // The comparison is case-sensitive, so "e" is rejected here.
        if (direction != QLatin1String("E") && direction != QLatin1String("A"))
            return QStringLiteral("Die Richtung \"%1\" ist ungültig: erlaubt sind E und A.").arg(direction);
        settings.EA_Kennung = char(direction.at(0).unicode());
    }
    bool ok = true;
    // y starts from the stored year, so --month without --year uses settings.Jahr.
    int y = settings.Jahr;
    if (!year.isEmpty()) {
        y = year.toInt(&ok);
        // The range keeps the year within quint16 and within four digits.
        if (!ok || y < 1 || y > 9999)
            return QStringLiteral("Das Jahr \"%1\" ist ungültig.").arg(year);
        settings.Jahr = quint16(y);
    }
    if (!month.isEmpty()) {
        const int m = month.toInt(&ok);
        if (!ok || m < 1 || m > 12)
            return QStringLiteral("Der Monat \"%1\" ist ungültig: erlaubt sind 1 bis 12.").arg(month);
        settings.Monat = quint16(m);
        // Example: --year 2024 --month 2 gives 1 to 29 February 2024 through daysInMonth.
        const QDate first(y, m, 1);
        session.setPeriod(first, QDate(y, m, first.daysInMonth()));
    } else if (!from.isEmpty() || !to.isEmpty()) {
        // Either option alone enters this branch, and each date is checked on its own. A begin
        // after the end is accepted; the empty grid text later reports it.
        const QDate begin = parseDateOption(from);
        const QDate end = parseDateOption(to);
        if (!begin.isValid())
            return QStringLiteral("Das Datum \"%1\" (--from) ist ungültig.").arg(from);
        if (!end.isValid())
            return QStringLiteral("Das Datum \"%1\" (--to) ist ungültig.").arg(to);
        // Year and month follow the begin date, so later month and year steps start from the
        // period's first month.
        settings.Jahr = quint16(begin.year());
        settings.Monat = quint16(begin.month());
        session.setPeriod(begin, end);
    } else if (!year.isEmpty()) {
        // A lone --year selects the whole calendar year.
        session.setPeriod(QDate(y, 1, 1), QDate(y, 12, 31));
    }
    return {};
}
