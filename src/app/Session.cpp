/*
 * Implements the windowless session's start-up, the filter and the period and direction actions.
 * The constructor names the protocol file after the start time and reads the automatic accounts
 * and the stored period from the settings. Each action writes Jahr, Monat or EA_Kennung into the
 * settings record, saves it, sets the period and, where it asks for it, loads the year again. Each
 * then ends in ActionBtnFilterExecute, which marks every table row visible or hidden by direction
 * and period and refreshes the footer and status. emptyGridText and gridStatusText turn the
 * resulting state into words.
 */
#include "app/Session.h"

#include <QDir>

#include "app/UserFeedback.h"
#include "settings/IniStore.h"
#include "settings/Regional.h"
#include "source/KalmoraFiles.h"
#include "textfile/TxtFile.h"

namespace {
QString joinPath(const QString &directory, const QString &fileName)
{
    return directory + QDir::separator() + fileName;
}

QDate lastDayOfMonth(const QDate &date)
{
    return QDate(date.year(), date.month(), date.daysInMonth());
}
} // namespace

Session::Session(
    IniStore &store, TIniRecord &settings, UserFeedback &feedback, const QDateTime &startTime, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_settings(settings)
    , m_feedback(feedback)
    , m_db(std::make_unique<KalmoraDatabase>())
    , m_exportDir(settings.ExportPfad)
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    const QString stamp = fileNameStamp(startTime);
    m_protocol = std::make_unique<TTxtFile>(
        joinPath(m_settings.ProtPfad, QStringLiteral("belexa_Protokoll") + stamp + QStringLiteral(".txt")));
    m_protocol->SetKeepExisting(true);
    m_feedback.setStatusPanel(1, QStringLiteral("Protokoll: ") + m_protocol->ShowMode());
    // The export files are made by each run (datev/ExportRun.h); the first one takes this stamp.
    m_startStamp = stamp;
    m_feedback.setStatusPanel(2, QStringLiteral("Adressen: Geschlossen"));
    m_feedback.setStatusPanel(3, QStringLiteral("Daten: Geschlossen"));

    m_automaticAccounts = ReadKonten(m_store, m_settings.KontoAnzahl);
    // The pickers start from the stored text. If it reads as no valid date, emptyGridText later
    // reports "Kein Zeitraum gewählt".
    m_periodBegin = Regional::textToDate(m_settings.StapelBeginn);
    m_periodEnd = Regional::textToDate(m_settings.StapelEnde);
}

Session::~Session()
{
    // Closing writes out what the protocol channel still buffers.
    m_protocol.reset();
}

QString Session::fileNameStamp(const QDateTime &time)
{
    // One reading of the clock, so a start at midnight never mixes two days.
    const QDate d = time.date();
    const QTime t = time.time();
    // Fields are padded to two digits, so protocol names from one year sort by time as plain text.
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return QStringLiteral(" ") + QString::number(d.year()) + u'-' + two(d.month()) + u'-' + two(d.day()) + u'-'
        + two(t.hour()) + u'-' + two(t.minute()) + u'-' + two(t.second());
}

void Session::setPeriod(const QDate &begin, const QDate &end)
{
    m_periodBegin = begin;
    m_periodEnd = end;
    // Only the signal follows. No filter runs here, so callers that change the period run
    // ActionBtnFilterExecute themselves.
    emit periodChanged(begin, end);
}

void Session::saveSettings()
{
    WriteIniRecord(m_store, m_settings);
}

void Session::ActionBtnFilterExecute()
{
    const int rowCount = m_table.rows();
    m_feedback.progressSetRange(rowCount);
    m_feedback.progressSetPosition(0);
    // The cells are compared as the table stores them (UTF-8), without a string per cell.
    const QByteArray direction = QString(QChar(QLatin1Char(m_settings.EA_Kennung))).toUtf8();
    const QDate begin = m_periodBegin;
    const QDate end = m_periodEnd;
    const Regional::DateParser parser;
    // An empty date cell gets the fixed date 30.12.1899, so only a period reaching back to that
    // day shows it.
    const QDate emptyDate(1899, 12, 30);
    for (int row = 0; row < rowCount; ++row) {
        const bool directionMatches = m_table.cellUtf8(colReaEA_KZ, row) == direction;
        const QByteArrayView dateText = m_table.cellUtf8(colReaRechDatum, row);
        // A text that is no date matches no period: it can never be shown or exported.
        const QDate date = dateText.isEmpty() ? emptyDate : parser.parse(dateText);
        // Both ends are inclusive. A period whose begin lies after its end matches no row.
        const bool periodMatches = date.isValid() && begin <= date && date <= end;
        m_table.setRowVisible(row, directionMatches && periodMatches);
        m_feedback.progressStep();
    }
    // One visibility notice covers all rows. The footer is then recomputed, and its visibleCount
    // is what the status texts read.
    m_table.notifyVisibilityChanged();
    m_table.recomputeFooter();
    emit gridStatusChanged();
}

QString Session::emptyGridText() const
{
    // The checks run in order: nothing loaded, rows shown (no text), invalid period, reversed
    // period, then the general text.
    if (!m_loaded)
        return QStringLiteral("Noch keine Rechnungen geladen");
    if (m_table.footer().visibleCount > 0)
        return {};
    if (!m_periodBegin.isValid() || !m_periodEnd.isValid())
        return QStringLiteral("Kein Zeitraum gewählt");
    if (m_periodBegin > m_periodEnd)
        return QStringLiteral("Beginn liegt nach dem Ende");
    QString text = QStringLiteral("Keine Rechnungen vom %1 bis %2")
                       .arg(Regional::dateToText(m_periodBegin), Regional::dateToText(m_periodEnd));
    // Invoices before the loaded year are not in the grid at all, whatever Kalmora holds.
    const QDate loadedFrom(m_loadedYear, 1, 1);
    // Example: with 2025 loaded, a period from 1 December 2024 gets the note that invoices are
    // loaded from 1 January 2025.
    if (m_periodBegin < loadedFrom)
        text += QStringLiteral(" (geladen sind die Rechnungen ab %1)").arg(Regional::dateToText(loadedFrom));
    return text;
}

QString Session::gridStatusText() const
{
    if (!m_loaded)
        return {};
    // Any direction other than 'E' is named Ausgänge.
    const QString loaded = (m_loadedDirection == 'E' ? QStringLiteral("Eingänge") : QStringLiteral("Ausgänge"))
        + QStringLiteral(" ab ") + QString::number(m_loadedYear) + QStringLiteral(": ");
    const int shown = m_table.footer().visibleCount;
    if (shown == 0)
        return loaded + emptyGridText();
    return loaded + QStringLiteral("%1 von %2 Rechnungen").arg(shown).arg(m_table.rows());
}

QDate Session::referenceDate() const
{
    // A hand-edited settings file may hold a month or year outside the calendar.
    const int month = qBound(1, int(m_settings.Monat), 12);
    const int year = qBound(1, int(m_settings.Jahr), 9999);
    return QDate(year, month, 1);
}

void Session::ActionJanuarExecute(int month)
{
    // The current year is combined with the given month. Only the filter runs afterwards, over the
    // rows already loaded.
    const QDate d(today().year(), qBound(1, month, 12), 1);
    m_settings.Jahr = quint16(d.year());
    m_settings.Monat = quint16(d.month());
    saveSettings();
    setPeriod(d, lastDayOfMonth(d));
    ActionBtnFilterExecute();
}

void Session::monthStep(const QDate &d)
{
    // The compare must come before Jahr is updated. From January 2025, the previous month is
    // December 2024, which loads 2024; within one year only the filter runs.
    if (d.year() != m_settings.Jahr)
        LoadReaJahr(d.year(), m_settings.EA_Kennung);
    m_settings.Jahr = quint16(d.year());
    m_settings.Monat = quint16(d.month());
    saveSettings();
    setPeriod(QDate(d.year(), d.month(), 1), lastDayOfMonth(d));
    ActionBtnFilterExecute();
}

void Session::ActionMonatAktExecute()
{
    monthStep(today());
}

void Session::ActionMonatPrevExecute()
{
    // Steps start from the stored month, not the pickers. After a picker change, that is the begin
    // date's month.
    monthStep(referenceDate().addMonths(-1));
}

void Session::ActionMonatNextExecute()
{
    monthStep(referenceDate().addMonths(1));
}

void Session::yearStep(const QDate &d)
{
    // The month is stored as well, so later month steps continue from it. Example: the
    // previous-year action in March 2025 gives March 2024 and the period 1.1. to 31.12.2024.
    m_settings.Jahr = quint16(d.year());
    m_settings.Monat = quint16(d.month());
    saveSettings();
    setPeriod(QDate(d.year(), 1, 1), QDate(d.year(), 12, 31));
    // The load comes after setPeriod and uses the year just stored.
    LoadReaJahr(m_settings.Jahr, m_settings.EA_Kennung);
    ActionBtnFilterExecute();
}

void Session::ActionJahrAktExecute()
{
    yearStep(today());
}

void Session::ActionJahrPrevExecute()
{
    yearStep(referenceDate().addMonths(-12));
}

void Session::ActionJahrNextExecute()
{
    yearStep(referenceDate().addMonths(12));
}

void Session::DateTimePickerChange(const QDate &begin, const QDate &end)
{
    m_periodBegin = begin;
    m_periodEnd = end;
    // The pickers are stored as text, which the constructor reads back at the next start. No load
    // happens here, so invoices before the loaded year stay absent; emptyGridText notes that.
    m_settings.StapelBeginn = Regional::dateToText(begin);
    m_settings.StapelEnde = Regional::dateToText(end);
    m_settings.Monat = quint16(begin.month());
    m_settings.Jahr = quint16(begin.year());
    saveSettings();
    ActionBtnFilterExecute();
}

void Session::chooseDirection(char direction)
{
    // The signal is emitted before the settings change and before the load of the new direction.
    emit directionChanged(direction);
    m_settings.EA_Kennung = direction;
    saveSettings();
    LoadReaJahr(m_settings.Jahr, direction);
    ActionBtnFilterExecute();
}

void Session::btnEingangClick()
{
    chooseDirection('E');
}

void Session::btnAusgangClick()
{
    chooseDirection('A');
}
