// "DATEV Export": posting batch and business-partner file for every shown, not yet exported
// invoice, the flag write-back and the reload.
#include <QDir>
#include <QFileInfo>

#include "app/BelexaError.h"
#include "app/Session.h"
#include "app/UserFeedback.h"
#include "datev/AdressLine.h"
#include "datev/BuchungLine.h"
#include "datev/DatevCheck.h"
#include "datev/HeaderRec.h"
#include "datev/TitleLines.h"
#include "textfile/TxtFile.h"

TBuchungRec Session::WriteBuchung(int row)
{
    // The record is complete before anything is written, so a cell that does not convert
    // leaves no half line behind.
    const TBuchungRec rec = BuildBuchung(m_table, row, m_settings, m_automaticAccounts);
    m_posting->WriteLn(BuchungRecToLine(rec));
    protocolLine(BuchungProtocolLine(m_table, row));
    return rec;
}

TAdressRec Session::WriteAdresse(int row)
{
    const TAdressRec rec = BuildAdresse(m_table, row);
    m_address->WriteLn(AdressRecToLine(rec));
    return rec;
}

void Session::checkExportDirectory() const
{
    if (!QFileInfo(m_exportDir).isDir())
        throw BelexaError(QStringLiteral("Das Exportverzeichnis \"%1\" existiert nicht.").arg(m_exportDir));
}

void Session::openExportFiles(const QDateTime &started)
{
    if (m_exportRuns > 0) {
        // Every run writes a pair of its own: a file never holds a second header line.
        const QString stamp = fileNameStamp(started);
        m_posting->Assign(exportFileName(QStringLiteral("EXTF_DAT"), stamp));
        m_address->Assign(exportFileName(QStringLiteral("EXTF_ADR"), stamp));
    }
    ++m_exportRuns;

    m_posting->ReWrite();
    m_feedback.setStatusPanel(3, QStringLiteral("Daten: ") + m_posting->ShowMode());
    protocolLine(QStringLiteral("Datendatei: ") + m_posting->GetFileName());
    THeaderRec header;
    InitHeaderRec(header);
    SetBuchungHeader(header, m_settings, now());
    m_posting->WriteLn(HeaderRecToLine(header));
    m_posting->WriteLn(BuchungTitleLine());
    protocolLine(QStringLiteral("Datendatei: Header und Feldbezeichnung eingefügt"));

    m_address->ReWrite();
    m_feedback.setStatusPanel(2, QStringLiteral("Adressen: ") + m_address->ShowMode());
    protocolLine(QStringLiteral("Adressdatei: ") + m_address->GetFileName());
    InitHeaderRec(header);
    SetAdressHeader(header, m_settings, now());
    m_address->WriteLn(HeaderRecToLine(header));
    m_address->WriteLn(AdressTitleLine());
    protocolLine(QStringLiteral("Adressdatei: Header und Feldbezeichnung eingefügt"));
}

void Session::closeExportFiles() noexcept
{
    // Both files complete and on disk at the end of every run, also after a failure.
    for (TTxtFile *channel : {m_posting.get(), m_address.get()}) {
        try {
            if (channel->Active()) {
                channel->Sync();
                channel->Close();
            }
        } catch (const BelexaError &e) {
            m_feedback.showError(e.message());
        }
    }
    m_feedback.setStatusPanel(3, QStringLiteral("Daten: ") + m_posting->ShowMode());
    m_feedback.setStatusPanel(2, QStringLiteral("Adressen: ") + m_address->ShowMode());
    try {
        m_protocol->Flush();
    } catch (const BelexaError &) {
        // The protocol's own failure was reported when its line was written.
    }
}

void Session::exportRow(int row, ExportResult &result)
{
    const TBuchungRec buchung = WriteBuchung(row);
    const TAdressRec adresse = WriteAdresse(row);
    for (const QString &finding : DatevCheck(buchung, adresse)) {
        protocolLine(finding);
        result.findings.append(finding);
    }
    // The lines reach the files before the flag is written: a crash after the flag write never
    // loses an exported invoice.
    m_posting->Flush();
    m_address->Flush();
    if (UpdateDatevKz(FlagWrite::MarkExported)) {
        ++result.exported;
    } else {
        const QString number = m_table.cellText(colReaRechnungNr, row).trimmed();
        protocolLine(QStringLiteral("Kennzeichen nicht gesetzt: Rechnung ") + number);
        result.unflagged.append(number);
    }
}

ExportResult Session::btnDatevClick()
{
    ExportResult result;
    if (!m_opened) {
        result.error = QStringLiteral("Bitte zuerst die Rechnungen öffnen.");
        m_feedback.showError(result.error);
        return result;
    }
    const QDateTime started = now();
    try {
        checkExportDirectory();
        const int rowCount = m_table.rows();
        m_feedback.progressSetRange(rowCount);
        m_feedback.progressSetPosition(0);
        openExportFiles(started);
        result.ran = true;
        result.postingFile = m_posting->GetFileName();
        result.addressFile = m_address->GetFileName();
        for (int row = 0; row < rowCount; ++row) {
            if (m_table.rowVisible(row)) {
                m_table.setSelectedRow(row);
                if (m_table.cellInteger(colReaDatev_KZ, row) < 2)
                    exportRow(row, result);
            }
            m_feedback.progressStep();
        }
    } catch (const BelexaError &e) {
        closeExportFiles();
        result.error = e.message();
        if (result.exported > 0)
            result.error += QStringLiteral("\n\nBis dahin exportiert und gekennzeichnet: %1 Rechnung(en) in \"%2\".")
                                .arg(result.exported)
                                .arg(result.postingFile);
        m_feedback.showError(result.error);
        return result;
    }
    closeExportFiles();
    reloadAndFilter();
    m_feedback.showInfo(exportSummary(result));
    return result;
}

QString Session::exportSummary(const ExportResult &result)
{
    QString text
        = QStringLiteral("DATEV Export beendet: %1 Rechnung(en) exportiert.\n\nBuchungsstapel: %2\nAdressdatei: %3")
              .arg(result.exported)
              .arg(result.postingFile, result.addressFile);
    if (!result.findings.isEmpty())
        text += QStringLiteral("\n\n%1 Hinweis(e) der DATEV-Prüfung stehen im Protokoll.").arg(result.findings.size());
    if (!result.unflagged.isEmpty())
        text += QStringLiteral("\n\nACHTUNG: %1 Rechnung(en) wurden exportiert, aber nicht gekennzeichnet: %2")
                    .arg(result.unflagged.size())
                    .arg(result.unflagged.join(QStringLiteral(", ")));
    return text;
}
