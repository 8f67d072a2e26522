/*
 * Carries out one DATEV export: it checks the settings, the period and the export folder, takes
 * the data folder's lock, and recovers earlier interrupted runs first. RunSteps then writes both
 * files under temporary names, records the run's invoices, flags them all in one transaction, and
 * renames the files. A single ExportResult is filled in step by step through a reference and then
 * returned. Its outcome stays Refused when one of the first checks fails. The lock object lives
 * until run returns, so recovery and the new run both happen while it is held.
 */
#include "datev/ExportRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "app/BelexaError.h"
#include "app/UserFeedback.h"
#include "datev/AdressLine.h"
#include "datev/BuchungLine.h"
#include "datev/DatevCheck.h"
#include "datev/DatevFormat.h"
#include "datev/ExportLock.h"
#include "datev/ExportRecovery.h"
#include "datev/ExportRunRecord.h"
#include "datev/HeaderRec.h"
#include "datev/TitleLines.h"
#include "grid/InvoiceTable.h"
#include "settings/IniRecord.h"
#include "settings/Regional.h"
#include "source/BtrCall.h"
#include "source/KalmoraFiles.h"
#include "textfile/TxtFile.h"

namespace {

constexpr int ExportBufferSize = 64 * 1024;

// Added to every message from fail(): the files and the record are deleted and no flag was
// committed.
const QString NothingHandedOver
    = QStringLiteral("\n\nNichts wurde übergeben: keine Exportdatei, kein Kennzeichen. Die Rechnungen bleiben "
                     "exportierbar.");

// The first name of the folder that is free together with its temporary name and run record.
QString freeName(const QString &exportDir, const QString &prefix, const QString &stamp)
{
    // Names are tried in turn, for example "EXTF_DAT" + stamp + ".csv", then the same with "-2",
    // then "-3". A name is taken when its final file, its temporary file or its run record exists,
    // so the remains of an unrecovered run are never reused. Posting and address names are chosen
    // independently, so their suffix numbers can differ.
    const QDir dir(exportDir);
    for (int n = 1;; ++n) {
        const QString name = dir.filePath(
            prefix + stamp + (n > 1 ? QStringLiteral("-%1").arg(n) : QString()) + QStringLiteral(".csv"));
        if (!QFile::exists(name) && !QFile::exists(ExportRunRecord::TemporaryName(name))
            && !QFile::exists(ExportRunRecord::RecordName(name)))
            return name;
    }
}

bool digitsOnly(const QString &text)
{
    // Empty text is refused. Only ASCII 0 to 9 count, so "12 3" or "12a" fails.
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString numberRefusal(
    const QString &subject, const QString &field, const QString &value, int digits, const QString &option)
{
    // A blank value gets the "not entered" text. Any other value is shown as entered, for example
    // 'Die Berater-Nummer "12a" ist keine Zahl aus höchstens 7 Ziffern.'
    const QString what = value.trimmed().isEmpty()
        ? QStringLiteral("%1 ist nicht eingetragen.").arg(subject)
        : QStringLiteral("%1 \"%2\" ist keine Zahl aus höchstens %3 Ziffern.").arg(subject, value).arg(digits);
    return what
        + QStringLiteral(" DATEV nimmt keinen Stapel ohne sie an; es wurde nichts exportiert. Bitte unter "
                         "\"Programm\" > \"Einstellungen\" im Feld \"%1\" eintragen (belexa-cli: configure %2 NR).")
              .arg(field, option);
}

// A cell the run reads for itself, named by invoice and column when it does not convert.
qint64 integerCell(const InvoiceTable &table, int column, int row)
{
    try {
        return table.cellInteger(column, row);
    } catch (const ConversionError &e) {
        // The rethrown message names the row, for example "Rechnung 4711, <column caption>:
        // <original message>". The caller then shows where the export stopped.
        throw ConversionError(QStringLiteral("Rechnung %1, %2: %3")
                                  .arg(TrimBlanksAndControls(table.cellText(colReaRechnungNr, row)),
                                      invoiceColumnCaption(column), e.message()));
    }
}

QString btrieveError(std::int16_t status)
{
    return QStringLiteral("Btrieve-Fehler: %1").arg(status);
}

} // namespace

ExportRun::ExportRun(KalmoraDatabase &db, TTxtFile &protocol, UserFeedback &feedback)
    : m_db(db)
    , m_protocol(protocol)
    , m_feedback(feedback)
{
}

QString ExportRun::CheckAdviserNumbers(const TIniRecord &settings)
{
    // The numbers are checked after trimming, so surrounding blanks are allowed. writeHeaders
    // trims them the same way before they go into the header.
    const QString berater = settings.Berater.trimmed();
    // Up to 7 digits for the adviser and up to 5 for the client; the first number that fails
    // decides the message.
    if (!digitsOnly(berater) || berater.size() > 7)
        return numberRefusal(QStringLiteral("Die Berater-Nummer"), QStringLiteral("Berater-Nummer"), settings.Berater,
            7, QStringLiteral("--berater"));
    const QString mandant = settings.Mandant.trimmed();
    if (!digitsOnly(mandant) || mandant.size() > 5)
        return numberRefusal(QStringLiteral("Die Mandantennummer"), QStringLiteral("Mandant"), settings.Mandant, 5,
            QStringLiteral("--mandant"));
    return {};
}

QString ExportRun::CheckPeriod(const QDate &begin, const QDate &end)
{
    // A one-day period, with end equal to begin, is accepted.
    if (!begin.isValid() || !end.isValid() || end < begin)
        return QStringLiteral("Der Zeitraum vom %1 bis %2 ist ungültig; es wurde nichts exportiert.")
            .arg(Regional::dateToText(begin), Regional::dateToText(end));
    // For example, 01.12.2020 to 31.01.2021 is refused even though both dates are valid.
    if (begin.year() != end.year())
        return QStringLiteral("Der Zeitraum vom %1 bis %2 reicht über ein Jahresende. Ein DATEV-Buchungsstapel gilt "
                              "für ein Wirtschaftsjahr: bitte jedes Jahr für sich exportieren. Es wurde nichts "
                              "exportiert.")
            .arg(Regional::dateToText(begin), Regional::dateToText(end));
    return {};
}

QString ExportRun::Summary(const ExportResult &result)
{
    QString text = QStringLiteral("DATEV Export beendet: %1 Rechnung(en) exportiert.\n\nDATEV-Format: %2\n"
                                  "Buchungsstapel: %3\nAdressdatei: %4")
                       .arg(result.exported)
                       .arg(DatevFormatName(result.format), result.postingFile, result.addressFile);
    // The count of findings is mentioned only when the DATEV check produced any.
    if (!result.findings.isEmpty())
        text += QStringLiteral("\n\n%1 Hinweis(e) der DATEV-Prüfung stehen im Protokoll.").arg(result.findings.size());
    return text;
}

namespace {

// The steps of one run between taking the lock and giving it back.
class RunSteps {
public:
    RunSteps(const ExportRequest &request, KalmoraDatabase &db, TTxtFile &protocol, UserFeedback &feedback,
        ExportResult &result)
        : m_request(request)
        , m_db(db)
        , m_protocol(protocol)
        , m_feedback(feedback)
        , m_result(result)
    {
        // Both names are chosen before anything is written. The result gets them even when the run
        // fails later.
        m_record.dataDir = request.dataDir;
        m_record.postingFile = freeName(request.exportDir, QStringLiteral("EXTF_DAT"), request.stamp);
        m_record.addressFile = freeName(request.exportDir, QStringLiteral("EXTF_ADR"), request.stamp);
        result.postingFile = m_record.postingFile;
        result.addressFile = m_record.addressFile;
        result.format = request.settings.DatevFormat;
    }

    void run()
    {
        try {
            // The record is written before any export file exists, so a crash while writing leaves
            // a record that recovery can use to delete the temporary files.
            m_record.write();
            // From here on the run has begun files; a failure before this line has written
            // nothing.
            m_result.ran = true;
            writeFiles();
            // The Flagging state is made to last only after both files are synced and closed, and
            // before any flag is written. Recovery uses this state to choose between discarding
            // the run and reading its flags.
            m_record.state = ExportRunRecord::State::Flagging;
            m_record.write();
        } catch (const BelexaError &e) {
            // A BelexaError from writing the record or the files discards everything through fail.
            fail(e.message());
            return;
        }
        if (!writeFlags())
            return;
        // The flags are committed at this point. A failed rename leaves the record in Flagging
        // state with the temporary files, and the next start finishes them.
        const QString finishError = FinishRun(m_record);
        // The count is set even when finishing fails, because these invoices are already flagged.
        m_result.exported = int(m_record.invoices.size());
        if (!finishError.isEmpty()) {
            m_result.outcome = ExportOutcome::Failed;
            m_result.error = QStringLiteral("Die %1 Rechnung(en) sind gekennzeichnet, aber die Exportdateien tragen "
                                            "noch ihre vorläufigen Namen: %2. Der nächste Start stellt sie fertig.")
                                 .arg(m_result.exported)
                                 .arg(finishError);
            m_protocol.WriteLn(m_result.error);
            return;
        }
        m_protocol.WriteLn(
            QStringLiteral("DATEV Export übergeben: %1 Rechnung(en) gekennzeichnet").arg(m_result.exported));
        // A non-empty m_rowError means the row loop stopped early. The rows before it were handed
        // over, so the outcome is EndedAtRow rather than Failed.
        if (m_rowError.isEmpty()) {
            m_result.outcome = ExportOutcome::Complete;
            return;
        }
        m_result.outcome = ExportOutcome::EndedAtRow;
        m_result.error = m_rowError
            + QStringLiteral("\n\nDiese Rechnung und alle folgenden wurden nicht exportiert. Bis dahin übergeben: %1 "
                             "Rechnung(en) in \"%2\".")
                  .arg(m_result.exported)
                  .arg(m_result.postingFile);
    }

private:
    void writeHeaders(TTxtFile &posting, TTxtFile &address)
    {
        // A copy of the settings with trimmed numbers, so the header carries them exactly as
        // CheckAdviserNumbers accepted them.
        TIniRecord settings = m_request.settings;
        settings.Berater = settings.Berater.trimmed();
        settings.Mandant = settings.Mandant.trimmed();
        const TDatevFormat format = settings.DatevFormat;
        // A non-empty DatevFormatUnknown only adds a note to the protocol; the files are still
        // written in settings.DatevFormat.
        if (!settings.DatevFormatUnknown.isEmpty())
            m_protocol.WriteLn(QStringLiteral("Hinweis: Die Einstellung \"DatevFormat\" (Abschnitt \"Programm\" der "
                                              "BELEXA.INI) hat den Wert \"%1\", der kein DATEV-Format ist (510 oder "
                                              "700); geschrieben wird 510.")
                                   .arg(DatevBare(settings.DatevFormatUnknown)));
        m_protocol.WriteLn(QStringLiteral("DATEV-Format: ") + DatevFormatName(format));
        // The same header object is filled again by SetAdressHeader for the address file.
        THeaderRec header;
        SetBuchungHeader(header, settings, m_request.now, m_request.periodBegin, m_request.periodEnd);
        posting.WriteLn(HeaderRecToLine(header));
        posting.WriteLn(BuchungTitleLine(format));
        m_protocol.WriteLn(QStringLiteral("Datendatei: ") + m_record.postingFile);
        m_protocol.WriteLn(QStringLiteral("Datendatei: Header und Feldbezeichnung eingefügt"));
        SetAdressHeader(header, settings, m_request.now);
        address.WriteLn(HeaderRecToLine(header));
        address.WriteLn(AdressTitleLine(format));
        m_protocol.WriteLn(QStringLiteral("Adressdatei: ") + m_record.addressFile);
        m_protocol.WriteLn(QStringLiteral("Adressdatei: Header und Feldbezeichnung eingefügt"));
    }

    // Both files under their temporary names, synced and closed. A row that does not convert
    // ends the loop; its message is kept for the end of the run.
    void writeFiles()
    {
        // Everything is written under temporary names; only FinishRun gives the files their final
        // names.
        TTxtFile posting(ExportRunRecord::TemporaryName(m_record.postingFile));
        TTxtFile address(ExportRunRecord::TemporaryName(m_record.addressFile));
        posting.SetTextBuf(ExportBufferSize);
        address.SetTextBuf(ExportBufferSize);
        posting.ReWrite();
        address.ReWrite();
        m_feedback.setStatusPanel(3, QStringLiteral("Daten: ") + posting.ShowMode());
        m_feedback.setStatusPanel(2, QStringLiteral("Adressen: ") + address.ShowMode());
        writeHeaders(posting, address);

        InvoiceTable &table = m_request.table;
        const int rowCount = table.rows();
        m_feedback.progressSetRange(rowCount);
        m_feedback.progressSetPosition(0);
        // Hidden rows are skipped but still advance the progress bar. After a conversion error the
        // loop breaks, so no later row is written.
        for (int row = 0; row < rowCount; ++row) {
            if (table.rowVisible(row)) {
                try {
                    writeRow(row, posting, address);
                } catch (const ConversionError &e) {
                    m_rowError = e.message();
                    m_protocol.WriteLn(QStringLiteral("Export beendet bei: ") + m_rowError);
                    break;
                }
            }
            m_feedback.progressStep();
        }
        // The files are synced before closing so that their content is on disk before the record
        // says Flagging.
        posting.Sync();
        address.Sync();
        posting.Close();
        address.Close();
        m_feedback.setStatusPanel(3, QStringLiteral("Daten: ") + posting.ShowMode());
        m_feedback.setStatusPanel(2, QStringLiteral("Adressen: ") + address.ShowMode());
    }

    void writeRow(int row, TTxtFile &posting, TTxtFile &address)
    {
        InvoiceTable &table = m_request.table;
        // Rows whose table flag is already 2 or more are skipped. The table may be out of date, so
        // flagOne checks the database again.
        if (integerCell(table, colReaDatev_KZ, row) >= 2)
            return;
        // The row is selected before it is converted, so a row that fails stays selected for the
        // user.
        table.setSelectedRow(row);
        // The position is stored in the record and later used by flagOne and FlagsOfRun to read
        // this invoice directly.
        const auto position = std::uint32_t(integerCell(table, colReaPosition, row));
        // Both records are complete before either line is written: a row that does not convert
        // leaves no half line behind.
        const TBuchungRec buchung = BuildBuchung(table, row, m_request.settings, m_request.automaticAccounts);
        const TAdressRec adresse = BuildAdresse(table, row);
        const TDatevFormat format = m_request.settings.DatevFormat;
        posting.WriteLn(BuchungRecToLine(buchung, format));
        address.WriteLn(AdressRecToLine(adresse, format));
        m_protocol.WriteLn(BuchungProtocolLine(table, row));
        // Findings go to the protocol and the result but do not stop the export.
        for (const QString &finding : DatevCheck(buchung, adresse, format)) {
            m_protocol.WriteLn(finding);
            m_result.findings.append(finding);
        }
        // The invoice joins the record only after both of its lines are written, so the record
        // lists exactly the invoices that are in the files.
        m_record.invoices.append({position, TrimBlanksAndControls(table.cellText(colReaRechnungNr, row))});
    }

    // Every flag of the run in one transaction. False, with the run discarded or left for the
    // next start, when the flags were not committed.
    bool writeFlags()
    {
        // With no invoices there is nothing to commit; run() goes on to give the header-only files
        // their final names.
        if (m_record.invoices.isEmpty())
            return true;
        std::int16_t status = LastBtrStatus() = BtrBeginTransaction();
        if (status != 0) {
            fail(QStringLiteral("Die Transaktion für die DATEV-Kennzeichen kann nicht beginnen: ")
                + btrieveError(status));
            return false;
        }
        // The first refusal aborts the whole transaction, so no flag of this run stays behind.
        for (const ExportRunRecord::Invoice &invoice : m_record.invoices) {
            const QString refusal = flagOne(invoice);
            if (!refusal.isEmpty()) {
                LastBtrStatus() = BtrAbortTransaction();
                fail(refusal);
                return false;
            }
        }
        // A nonzero commit status does not prove that nothing was stored, so the flags are read
        // back below.
        status = LastBtrStatus() = BtrEndTransaction();
        if (status == 0)
            return true;
        // Whether a failed commit left anything behind, the flags themselves tell.
        const QString commitError
            = QStringLiteral("Die DATEV-Kennzeichen können nicht gespeichert werden: ") + btrieveError(status);
        switch (FlagsOfRun(m_record)) {
        // The flags are stored after all, so the run continues as a success and its files get
        // their final names.
        case RunVerdict::Committed: return true;
        case RunVerdict::NotCommitted: fail(commitError); return false;
        // With the flags unknown, fail is not called. The record stays in Flagging state with its
        // temporary files, because discarding them could lose a run whose flags are committed.
        case RunVerdict::Unknown: break;
        }
        m_result.outcome = ExportOutcome::Failed;
        m_result.error = commitError
            + QStringLiteral("\n\nOb sie gespeichert sind, entscheidet der nächste Start: er stellt den Export "
                             "fertig oder verwirft ihn.");
        m_protocol.WriteLn(m_result.error);
        return false;
    }

    QString flagOne(const ExportRunRecord::Invoice &invoice)
    {
        // The invoice is read again from the database at its recorded position inside the
        // transaction.
        std::int16_t status = LastBtrStatus() = m_db.GetDirectREA(invoice.position);
        if (status != 0)
            return QStringLiteral("Die Rechnung %1 kann nicht gelesen werden: %2")
                .arg(invoice.number, btrieveError(status));
        TReaRecord &rea = m_db.REA.record;
        // The recorded position may now hold another invoice; the trimmed numbers are compared to
        // tell.
        if (TrimBlanksAndControls(AnsiToQString(FixedText(rea.RechnungNr))) != invoice.number)
            return QStringLiteral("An der Stelle der Rechnung %1 steht inzwischen eine andere Rechnung. Bitte "
                                  "\"Rechnungen öffnen\" und erneut exportieren.")
                .arg(invoice.number);
        // A flag of 2 or more means another export flagged this invoice after the table was
        // loaded.
        if (rea.Datev_KZ >= 2)
            return QStringLiteral("Die Rechnung %1 wurde inzwischen anderweitig exportiert (DATEV-Kennzeichen %2). "
                                  "Bitte \"Rechnungen öffnen\" und erneut exportieren.")
                .arg(invoice.number)
                .arg(rea.Datev_KZ);
        // The change becomes lasting only when BtrEndTransaction commits it together with the
        // rest.
        rea.Datev_KZ = 2;
        status = LastBtrStatus() = m_db.UpdateREA();
        if (status != 0)
            return QStringLiteral("Das DATEV-Kennzeichen der Rechnung %1 kann nicht geschrieben werden: %2")
                .arg(invoice.number, btrieveError(status));
        return {};
    }

    void fail(const QString &message)
    {
        // The temporary files and the record are deleted. exported is reset to 0 because nothing
        // was handed over.
        DiscardRun(m_record);
        m_result.outcome = ExportOutcome::Failed;
        m_result.exported = 0;
        m_result.error = message + NothingHandedOver;
        m_protocol.WriteLn(QStringLiteral("DATEV Export abgebrochen: ") + message);
        m_feedback.setStatusPanel(3, QStringLiteral("Daten: Geschlossen"));
        m_feedback.setStatusPanel(2, QStringLiteral("Adressen: Geschlossen"));
    }

    const ExportRequest &m_request;
    KalmoraDatabase &m_db;
    TTxtFile &m_protocol;
    UserFeedback &m_feedback;
    ExportResult &m_result;
    ExportRunRecord m_record;
    QString m_rowError;
};

} // namespace

ExportResult ExportRun::run(const ExportRequest &request)
{
    ExportResult result;
    // The checks run in order and the first refusal wins. The outcome keeps its default, Refused,
    // and no file is touched.
    QString refusal = CheckAdviserNumbers(request.settings);
    if (refusal.isEmpty())
        refusal = CheckPeriod(request.periodBegin, request.periodEnd);
    if (refusal.isEmpty() && !QFileInfo(request.exportDir).isDir())
        refusal = QStringLiteral("Das Exportverzeichnis \"%1\" existiert nicht.").arg(request.exportDir);
    if (!refusal.isEmpty()) {
        result.error = refusal;
        m_protocol.WriteLn(QStringLiteral("DATEV Export nicht begonnen: ") + refusal);
        return result;
    }
    // The lock is held until this function returns, which covers recovery and the whole new run.
    ExportLock lock(request.dataDir);
    if (!lock.tryLock()) {
        result.outcome = ExportOutcome::Locked;
        result.error = lock.refusal();
        m_protocol.WriteLn(QStringLiteral("DATEV Export nicht begonnen: ") + result.error);
        return result;
    }
    // The data folder is passed along so that earlier runs on this same folder are recovered under
    // the lock already held here.
    result.recovered = RecoverExportRuns(request.exportDir, request.dataDir);
    for (const QString &line : std::as_const(result.recovered))
        m_protocol.WriteLn(line);
    // RunSteps writes its outcome straight into result, which is returned as it stands.
    RunSteps(request, m_db, m_protocol, m_feedback, result).run();
    return result;
}
