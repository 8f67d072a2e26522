// "Rechnungen öffnen", loading the year into the invoice table, and the DATEV flag write-back.
#include <QDir>
#include <QElapsedTimer>
#include <climits>
#include <cstring>

#include "app/Session.h"
#include "app/UserFeedback.h"
#include "settings/Regional.h"
#include "source/BtrCall.h"
#include "source/BtrMessages.h"
#include "source/KalmoraFiles.h"
#include "textfile/TxtFile.h"

namespace {
const QString ProtocolRule = QStringLiteral("------------------------ ");

QString boolText(std::uint8_t value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString charText(char c)
{
    return AnsiToQString(QByteArrayView(&c, 1));
}
} // namespace

void Session::protocolLine(const QString &line)
{
    m_protocol->WriteLn(line);
}

bool Session::btnOpenDBClick()
{
    m_protocol->ReWrite();
    m_feedback.setStatusPanel(1, QStringLiteral("Protokoll: ") + m_protocol->ShowMode());
    protocolLine(QStringLiteral("Datev Export started ..."));
    if (m_settings.Debug)
        writeEngineVersions();
    protocolLine(QStringLiteral("filename = ") + m_settings.MasterPfad);

    // Files that are open already are closed first, so a second opening starts clean.
    m_db->CloseAll();
    m_opened = false;
    std::int16_t status
        = openFile(QStringLiteral("OpenREA status = "), m_db->OpenREA(m_settings.MasterPfad), "KL_REA_1.DAT");
    if (status == 0) {
        const TBtrStat stat = m_db->StatusRea();
        status = LastBtrStatus() = stat.status;
        protocolLine(QStringLiteral("StatusRea status = ") + QString::number(status));
        protocolLine(QStringLiteral("  REA RecLength: ") + QString::number(stat.recordLength));
        protocolLine(QStringLiteral("  REA PageSize: ") + QString::number(stat.pageSize));
        protocolLine(QStringLiteral("  REA IndexCount: ") + QString::number(stat.indexCount));
        protocolLine(QStringLiteral("  REA RecCount: ") + QString::number(stat.recordCount));
        protocolLine(QStringLiteral("  REA FileFlags: ") + QString::number(stat.fileFlags));
        ShowBtrErrorDlg(m_feedback, status);
    }
    if (status == 0)
        status = openFile(QStringLiteral("OpenJOU status = "), m_db->OpenJOU(m_settings.MasterPfad), "KL_JOU_1.DAT");
    if (status == 0)
        status = openFile(QStringLiteral("OpenADR status = "), m_db->OpenADR(m_settings.MasterPfad), "KL_ADR_1.DAT");
    if (status == 0)
        status = openFile(QStringLiteral("OpenFKT status = "), m_db->OpenFKT(m_settings.MasterPfad), "KL_FKT_1.DAT");
    protocolLine(ProtocolRule);
    m_protocol->Flush();
    if (status != 0)
        return false;
    m_opened = true;
    LoadReaJahr(m_settings.Jahr, m_settings.EA_Kennung);
    ActionBtnFilterExecute();
    m_protocol->Flush();
    emit buttonsEnabledChanged(true);
    return true;
}

std::int16_t Session::openFile(const QString &protocolText, std::int16_t status, const char *fileName)
{
    LastBtrStatus() = status;
    protocolLine(protocolText + QString::number(status));
    ShowBtrErrorDlg(m_feedback, status, m_settings.MasterPfad + QDir::separator() + QLatin1String(fileName));
    return status;
}

void Session::writeEngineVersions()
{
    std::uint8_t buffer[15] = {};
    const std::int16_t status = BtrVersion(buffer);
    LastBtrStatus() = status;
    if (status != 0) {
        protocolLine(QStringLiteral("Btrieve B_VERSION status = ") + QString::number(status));
    } else {
        protocolLine(QStringLiteral("Btrieve Versions returned are:"));
        for (int i = 0; i < 3; ++i) {
            Btr::VersionEntry entry;
            std::memcpy(&entry, buffer + 5 * i, sizeof entry);
            if (entry.version > 0)
                protocolLine(QString::number(entry.version) + u'.' + QString::number(entry.revision) + u' '
                    + charText(entry.platform));
        }
    }
    protocolLine(ProtocolRule);
}

void Session::LoadReaJahr(int year, char direction)
{
    m_table.beginBulkUpdate();
    m_table.clear();
    const TBtrStat stat = m_db->StatusRea();
    LastBtrStatus() = stat.status;
    ShowBtrErrorDlg(m_feedback, stat.status);
    const int maximum = int(qMin<std::uint32_t>(stat.recordCount, std::uint32_t(INT_MAX)));
    m_feedback.progressSetRange(maximum);
    m_feedback.progressSetPosition(0);
    m_feedback.repaint();

    m_invalidDateInvoices = 0;
    const TBtrDate key {1, 1, std::uint16_t(year)};
    std::int16_t status = m_db->GetGreaterEqualREA(2, key);
    // A failed read ends the loading after one message; the engine would fail the same way again.
    bool failed = reportReadFailure(status, stat.status);
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    int steps = 0;
    while (!failed && status != Btr::StatusEndOfFile) {
        if (m_db->REA.record.EA_KZ == direction)
            appendInvoiceRow();
        status = m_db->GetNextREA(key);
        failed = reportReadFailure(status, 0);
        ++steps;
        if (sinceRepaint.elapsed() >= 100) {
            m_feedback.progressStep(steps);
            steps = 0;
            m_feedback.repaint();
            sinceRepaint.restart();
        }
    }
    m_table.endBulkUpdate();
    m_table.recomputeFooter();
    m_feedback.progressSetPosition(maximum);
    m_protocol->Flush();
    if (m_invalidDateInvoices > 0)
        m_feedback.showMessage(
            QStringLiteral("%1 Rechnung(en) mit ungültigem Datum können nicht angezeigt oder exportiert werden, "
                           "bis das Datum in Kalmora korrigiert ist. Die Rechnungsnummern stehen im Protokoll.")
                .arg(m_invalidDateInvoices));
}

bool Session::reportReadFailure(std::int16_t status, std::int16_t alreadyShown)
{
    LastBtrStatus() = status;
    if (status <= 0 || status == Btr::StatusEndOfFile)
        return false;
    if (status != alreadyShown)
        ShowBtrError(m_feedback);
    return true;
}

void Session::appendInvoiceRow()
{
    const int row = m_table.addRow();
    FillReaColumns(row);
    std::uint32_t position = 0;
    LastBtrStatus() = m_db->GetPositionREA(position);
    SetReaPosition(row, position);

    const QByteArray invoiceNumber = QStringToAnsi(m_table.cellText(colReaRechnungNr, row)).value_or(QByteArray());
    LastBtrStatus() = m_db->GetEqualJOU(3, MakeJouKey(invoiceNumber));
    FillJouColumns(row);

    const TFktKey fktKey = MakeFktKey(QByteArrayView(m_db->JOU.record.Projekt, sizeof m_db->JOU.record.Projekt));
    const std::int16_t fktStatus = m_db->GetEqualFKT(6, fktKey);
    LastBtrStatus() = fktStatus;
    if (m_settings.Debug) {
        const char *keyText = reinterpret_cast<const char *>(fktKey.data());
        protocolLine(QStringLiteral("GetEqualFKT status = ") + QString::number(fktStatus)
            + QStringLiteral("; Projekt: ") + AnsiToQString(QByteArrayView(keyText, qstrnlen(keyText, 11))));
    }
    FillFktBetreff(row);

    const TReaRecord &rea = m_db->REA.record;
    const char type = rea.EA_KZ == 'A' ? 'D' : 'K';
    LastBtrStatus() = m_db->GetEqualADR(type, AdrAccountFromKundeNr(FixedText(rea.KundeNr)));
    FillAdrColumns(row);
    m_table.compactRow(row);
}

void Session::FillReaColumns(int row)
{
    const TReaRecord &r = m_db->REA.record;
    const auto set = [&](int column, const QString &text) { m_table.setCell(column, row, text); };
    set(colReaIDJahrEingang, QString::number(r.IDJahrEingang));
    set(colReaIDJahrAusgang, QString::number(r.IDJahrAusgang));
    set(colReaInt0, QString::number(r.Int0));
    set(colReaEA_KZ, charText(r.EA_KZ));
    set(colReaRechnungNr, AnsiToQString(FixedText(r.RechnungNr)));
    set(colReaProjektNr, AnsiToQString(FixedText(r.ProjektNr)));
    set(colReaSkontoProzent, Regional::fixed2(r.SkontoProzent));
    set(colReaSkontoWert, Regional::fixed2(r.SkontoWert));
    set(colReaKundeNr, AnsiToQString(FixedText(r.KundeNr)));
    set(colReaKundeName, AnsiToQString(OemToAnsiStr(FixedText(r.KundeName))));
    set(colReaNetto, Regional::fixed2(r.Netto));
    set(colReaSteuerOderNetto, boolText(r.SteuerOderNetto));
    set(colReaSteuerWert, Regional::fixed2(r.SteuerWert));
    set(colReaSteuerProzent, Regional::fixed2(r.SteuerProzent));
    set(colReaBrutto, Regional::fixed2(r.Brutto));
    set(colReaImport_KZ, boolText(r.Import_KZ));
    set(colReaBool1, boolText(r.Bool1));
    set(colReaBool2, boolText(r.Bool2));
    set(colReaBool3, boolText(r.Bool3));
    set(colReaOP_KZ, boolText(r.OP_KZ));
    set(colReaBool5, boolText(r.Bool5));
    set(colReaSachkonto, QString::number(r.Sachkonto));
    set(colReaKundeKey, AnsiToQString(OemToAnsiStr(FixedText(r.KundeKey))));
    set(colReaDatev_KZ, QString::number(r.Datev_KZ));
    set(colReaSteuerWertNF, Regional::fixed2(r.SteuerWertNF));
    set(colReaSachkontoNF, QString::number(r.SachkontoNF));
    set(colReaGesamt, Regional::fixed2(r.Gesamt));
    fillDateColumns(row);
}

void Session::fillDateColumns(int row)
{
    const TReaRecord &r = m_db->REA.record;
    const struct {
        int column;
        const TBtrDate &date;
        const char *field;
    } dates[] = {{colReaRechDatum, r.RechDatum, "RechDatum"}, {colReaZahlDatum, r.ZahlDatum, "ZahlDatum"},
        {colReaSkontoDatum, r.SkontoDatum, "SkontoDatum"}};
    bool impossible = false;
    for (const auto &d : dates) {
        m_table.setCell(d.column, row, BtrDateToStr(d.date));
        if (BtrDateIsImpossible(d.date)) {
            impossible = true;
            protocolLine(QStringLiteral("Ungültiges Datum in Rechnung ")
                + AnsiToQString(FixedText(r.RechnungNr)).trimmed() + u' ' + QLatin1String(d.field));
        }
    }
    if (impossible) {
        // Without its invoice date the row matches no period: it is neither shown nor exported
        // until the date is corrected in Kalmora.
        m_table.setCell(colReaRechDatum, row, QString());
        ++m_invalidDateInvoices;
    }
}

void Session::SetReaPosition(int row, std::uint32_t position)
{
    m_table.setCell(colReaPosition, row, QString::number(position));
}

void Session::FillJouColumns(int row)
{
    m_table.setCell(colReaHerkunft, row, charText(m_db->JOU.record.Herkunft));
    m_table.setCell(colReaRechArt, row, charText(m_db->JOU.record.RechArt));
}

void Session::FillFktBetreff(int row)
{
    // Each non-empty subject line followed by CR LF, as the memo joins them.
    QString memo;
    memo.reserve(5 * 52);
    for (const auto &line : m_db->FKT.record.Betreff) {
        if (line.length > 0)
            memo += AnsiToQString(OemToAnsiStr(CountedText(line))) + QStringLiteral("\r\n");
    }
    m_table.setCell(colReaFktBetreff, row, memo);
}

void Session::FillAdrColumns(int row)
{
    const TAdrRecord &a = m_db->ADR.record;
    const auto text = [](const auto &field) { return AnsiToQString(OemToAnsiStr(CountedText(field))); };
    m_table.setCell(colReaADRKonto, row, text(a.Konto));
    m_table.setCell(colReaADRKey, row, text(a.Key));
    m_table.setCell(colReaADRBezeichn, row, text(a.Bezeichn));
    m_table.setCell(colReaADRStrasse, row, text(a.Strasse));
    m_table.setCell(colReaADROrt, row, text(a.Ort));
    m_table.setCell(colReaADRAnrede, row, text(a.Anrede));
    m_table.setCell(colReaADRBranche, row, text(a.Branche));
}

bool Session::UpdateDatevKz(FlagWrite mode)
{
    const int row = m_table.selectedRow();
    if (row < 0)
        return false;
    const auto position = std::uint32_t(m_table.cellInteger(colReaPosition, row));
    std::int16_t status = m_db->GetDirectREA(position);
    LastBtrStatus() = status;
    if (status > 0 && status != Btr::StatusEndOfFile) {
        ShowBtrError(m_feedback);
        return false;
    }
    std::int8_t &flag = m_db->REA.record.Datev_KZ;
    flag = mode == FlagWrite::MarkExported ? 2 : (flag == 0 ? 2 : 0);
    status = m_db->UpdateREA();
    LastBtrStatus() = status;
    const bool written = !(status > 0 && status != Btr::StatusEndOfFile);
    if (!written)
        ShowBtrError(m_feedback);
    status = m_db->GetDirectREA(position);
    LastBtrStatus() = status;
    if (status > 0 && status != Btr::StatusEndOfFile)
        ShowBtrError(m_feedback);
    return written;
}

void Session::UpdateDatevKz()
{
    UpdateDatevKz(FlagWrite::Flip);
}

void Session::UpdateDatevKzAll()
{
    for (int row = 0; row < m_table.rows(); ++row) {
        m_table.setSelectedRow(row);
        UpdateDatevKz(FlagWrite::Flip);
    }
}

void Session::ActionKZReleaseExecute()
{
    if (m_table.selectedRow() < 0)
        return;
    UpdateDatevKz();
    LoadReaJahr(m_settings.Jahr, m_settings.EA_Kennung);
    ActionBtnFilterExecute();
}

void Session::ActionKZReleaseAllExecute()
{
    if (m_table.selectedRow() < 0)
        return;
    UpdateDatevKzAll();
    LoadReaJahr(m_settings.Jahr, m_settings.EA_Kennung);
    ActionBtnFilterExecute();
}

void Session::btnCloseClick()
{
    LastBtrStatus() = BtrStop();
}
