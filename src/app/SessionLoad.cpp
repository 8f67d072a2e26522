// "Rechnungen öffnen", loading the year into the invoice table, and the DATEV flag write-back.
#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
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
// Written after the engine versions and after the status lines of an opening, so each block in the
// protocol ends with the same rule.
const QString ProtocolRule = QStringLiteral("------------------------ ");

// Statuses that concern the file rather than one record.
bool refusesEveryWrite(std::int16_t status)
{
    // UpdateDatevKzAll stops at the first of these statuses. Any other positive status, such as
    // one record that cannot be read or written, lets it go on with the next row.
    return status == Btr::StatusIoError || status == Btr::StatusFileNotOpen || status == Btr::StatusDiskFull
        || status == Btr::StatusAccessDenied || status == Btr::StatusFileLocked;
}

// Turns one byte into text through the ANSI code page; used for the platform character of an
// engine version entry.
QString charText(char c)
{
    return AnsiToQString(QByteArrayView(&c, 1));
}

// The characters of a counted text, as CountedText takes them.
template <int N> QByteArrayView countedView(const TCountedText<N> &field)
{
    // The stored length is clamped to the buffer size, so a field with N = 30 whose length byte
    // says 45 yields 30 characters and never reads past its text.
    return QByteArrayView(field.text, qMin<qsizetype>(field.length, N));
}

// The columns FillAdrColumns fills, in its order.
constexpr std::array<int, 7> AddressColumns {
    colReaADRKonto, colReaADRKey, colReaADRBezeichn, colReaADRStrasse, colReaADROrt, colReaADRAnrede, colReaADRBranche};
} // namespace

// Every line of an opening and a load reaches the protocol channel through here; btnOpenDBClick
// and LoadReaJahr call Flush at their ends.
void Session::protocolLine(const QString &line)
{
    m_protocol->WriteLn(line);
}

// Returns true only when REA, JOU, ADR and FKT all opened and REA's status could be read; only
// then is the year loaded, filtered and the buttons enabled.
bool Session::btnOpenDBClick()
{
    m_protocol->ReWrite();
    // Panel 1 is the protocol panel of UserFeedback; ShowMode supplies its text.
    m_feedback.setStatusPanel(1, QStringLiteral("Protokoll: ") + m_protocol->ShowMode());
    protocolLine(QStringLiteral("Datev Export started ..."));
    if (m_settings.Debug)
        writeEngineVersions();
    protocolLine(QStringLiteral("filename = ") + m_settings.MasterPfad);

    // Files that are open already are closed first, so a second opening starts clean.
    m_db->CloseAll();
    // While this is false, btnDatevClick and ActionKZReleaseAllExecute refuse to run, which
    // matters here because CloseAll has just closed the files the old rows came from.
    m_opened = false;
    std::int16_t status
        = openFile(QStringLiteral("OpenREA status = "), m_db->OpenREA(m_settings.MasterPfad), "KL_REA_1.DAT");
    if (status == 0) {
        const TBtrStat stat = m_db->StatusRea();
        // The stat call's status replaces the open status, so a failing stat read also stops the
        // files below from opening.
        status = LastBtrStatus() = stat.status;
        protocolLine(QStringLiteral("StatusRea status = ") + QString::number(status));
        protocolLine(QStringLiteral("  REA RecLength: ") + QString::number(stat.recordLength));
        protocolLine(QStringLiteral("  REA PageSize: ") + QString::number(stat.pageSize));
        protocolLine(QStringLiteral("  REA IndexCount: ") + QString::number(stat.indexCount));
        protocolLine(QStringLiteral("  REA RecCount: ") + QString::number(stat.recordCount));
        protocolLine(QStringLiteral("  REA FileFlags: ") + QString::number(stat.fileFlags));
        ShowBtrErrorDlg(m_feedback, status);
    }
    // Each later file opens only while status is still 0. The first failure leaves the rest
    // unopened and is the status that decides the return value.
    if (status == 0)
        status = openFile(QStringLiteral("OpenJOU status = "), m_db->OpenJOU(m_settings.MasterPfad), "KL_JOU_1.DAT");
    if (status == 0)
        status = openFile(QStringLiteral("OpenADR status = "), m_db->OpenADR(m_settings.MasterPfad), "KL_ADR_1.DAT");
    if (status == 0)
        status = openFile(QStringLiteral("OpenFKT status = "), m_db->OpenFKT(m_settings.MasterPfad), "KL_FKT_1.DAT");
    // The rule and the flush come before the early return, so the protocol holds the failing
    // status even when the opening fails.
    protocolLine(ProtocolRule);
    m_protocol->Flush();
    if (status != 0)
        return false;
    // m_opened is set before the load; showInvalidDateMessage must come after LoadReaJahr, because
    // the load sets the counters it reports.
    m_opened = true;
    LoadReaJahr(m_settings.Jahr, m_settings.EA_Kennung);
    ActionBtnFilterExecute();
    m_protocol->Flush();
    showInvalidDateMessage();
    emit buttonsEnabledChanged(true);
    return true;
}

// Returns the status unchanged, so the caller can chain the opens on it. The error dialog gets the
// full path of the file, built from the master path and the file name.
std::int16_t Session::openFile(const QString &protocolText, std::int16_t status, const char *fileName)
{
    LastBtrStatus() = status;
    protocolLine(protocolText + QString::number(status));
    ShowBtrErrorDlg(m_feedback, status, m_settings.MasterPfad + QDir::separator() + QLatin1String(fileName));
    return status;
}

void Session::writeEngineVersions()
{
    // Three version entries are read at byte offsets 0, 5 and 10 of this buffer. memcpy copies
    // each one out, so no entry is accessed in place inside the byte array.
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
            // Only entries with a positive version are written; an entry with version 0 leaves no
            // line.
            if (entry.version > 0)
                protocolLine(QString::number(entry.version) + u'.' + QString::number(entry.revision) + u' '
                    + charText(entry.platform));
        }
    }
    protocolLine(ProtocolRule);
}

// The bulk update brackets the clearing and refilling of the table; the footer is recomputed once,
// after the last row.
void Session::LoadReaJahr(int year, char direction)
{
    m_table.beginBulkUpdate();
    m_table.clear();
    int maximum = 0;
    {
        // One state of the files and one locale for the whole load; both end with the loop,
        // whichever way it ends.
        const TReadTransaction reading;
        const Regional::LocalePin locale;
        maximum = loadInvoiceRows(year, direction);
    }
    // Address cells are cached per load only, so a later load reads every address from the file
    // again.
    m_addressCells.clear();
    m_table.endBulkUpdate();
    m_table.recomputeFooter();
    m_loaded = true;
    m_loadedYear = year;
    m_loadedDirection = direction;
    emit gridStatusChanged();
    // The bar is set to its maximum even when the loop stopped early on a read failure or the
    // record count was capped.
    m_feedback.progressSetPosition(maximum);
    m_protocol->Flush();
}

int Session::loadInvoiceRows(int year, char direction)
{
    m_addressCells.clear();
    const TBtrStat stat = m_db->StatusRea();
    LastBtrStatus() = stat.status;
    ShowBtrErrorDlg(m_feedback, stat.status);
    // The engine's count is unsigned 32-bit and the progress range is int: a count of
    // 3,000,000,000 gives a range of 2,147,483,647.
    const int maximum = int(qMin<std::uint32_t>(stat.recordCount, std::uint32_t(INT_MAX)));
    m_feedback.progressSetRange(maximum);
    m_feedback.progressSetPosition(0);
    m_feedback.repaint();

    m_invalidDateInvoices = 0;
    // This walk moves the engine's current record along key 2, so the positioning read below has
    // to come after it.
    reportUndatedInvoices(direction);
    // The loop below runs until end of file, so every invoice dated on or after 1 January of the
    // year is read, later years included.
    const TBtrDate key {1, 1, std::uint16_t(year)};
    std::int16_t status = m_db->GetGreaterEqualREA(2, key);
    // A failed read ends the loading after one message; the engine would fail the same way again.
    bool failed = reportReadFailure(status, stat.status);
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    int steps = 0;
    while (!failed && status != Btr::StatusEndOfFile) {
        // Records of the other direction add no row, but they still count as steps of the progress
        // bar.
        if (m_db->REA.record.EA_KZ == direction)
            appendInvoiceRow();
        status = m_db->GetNextREA(key);
        // Passing 0 as already shown means every failure inside the loop shows its message, since
        // only positive statuses count as failures.
        failed = reportReadFailure(status, 0);
        ++steps;
        // The progress bar and the window are updated at most every 100 ms, with the number of
        // records read since the last update.
        if (sinceRepaint.elapsed() >= 100) {
            m_feedback.progressStep(steps);
            steps = 0;
            m_feedback.repaint();
            sinceRepaint.restart();
        }
    }
    // Rows after a read failure are missing: an export of the rest would report them handed over.
    m_loadComplete = !failed;
    return maximum;
}

// Invoice dates of year 0 (above all the all-zero date of an invoice without one) sort before
// every year on key 2, so such invoices are never loaded: they are named in the protocol and
// counted instead. Read failures are left to the load.
void Session::reportUndatedInvoices(char direction)
{
    // The loop stops at the first record whose year is not 0, at end of file, or on any other
    // status. A date of 00.00.0000 counts as undated, while 15.03.0000 counts as invalid.
    // m_invalidDateInvoices is zeroed by loadInvoiceRows and not here, because fillDateColumns
    // adds the loaded rows' invalid invoice dates to the same count.
    m_undatedInvoices = 0;
    const TBtrDate none {0, 0, 0};
    // A reference into the engine's record buffer: each Get fills it anew, so the loop condition
    // tests the date of the record just fetched.
    const TReaRecord &r = m_db->REA.record;
    for (std::int16_t status = m_db->GetGreaterEqualREA(2, none); status == 0 && r.RechDatum.year == 0;
         status = m_db->GetNextREA(none)) {
        if (r.EA_KZ != direction)
            continue;
        const QString number = AnsiToQString(FixedText(r.RechnungNr)).trimmed();
        if (BtrDateIsZero(r.RechDatum)) {
            ++m_undatedInvoices;
            protocolLine(QStringLiteral("Rechnung ohne Rechnungsdatum: ") + number);
        } else {
            ++m_invalidDateInvoices;
            protocolLine(QStringLiteral("Ungültiges Datum in Rechnung ") + number + QStringLiteral(" RechDatum"));
        }
    }
}

// Once per "Rechnungen öffnen": reloads after an export or a flag reset do not repeat it.
void Session::showInvalidDateMessage()
{
    // For example, 2 invalid and 1 undated invoice give "3 Rechnung(en) … 2 mit ungültigem und 1
    // ohne Rechnungsdatum".
    const int hidden = m_invalidDateInvoices + m_undatedInvoices;
    if (hidden == 0)
        return;
    m_feedback.showMessage(QStringLiteral("%1 Rechnung(en) können nicht angezeigt oder exportiert werden, bis ihr "
                                          "Rechnungsdatum in Kalmora korrigiert ist: %2 mit ungültigem und %3 ohne "
                                          "Rechnungsdatum. Die Rechnungsnummern stehen im Protokoll.")
                               .arg(hidden)
                               .arg(m_invalidDateInvoices)
                               .arg(m_undatedInvoices));
}

// Zero, negative statuses and end of file count as no failure and return false. Any other status
// returns true, and its message is shown unless it equals alreadyShown.
bool Session::reportReadFailure(std::int16_t status, std::int16_t alreadyShown)
{
    LastBtrStatus() = status;
    if (status <= 0 || status == Btr::StatusEndOfFile)
        return false;
    if (status != alreadyShown)
        ShowBtrError(m_feedback);
    return true;
}

// Builds one row from the current REA record, the JOU record found by its invoice number on key 3,
// the FKT record found by the JOU project on key 6, and its address.
void Session::appendInvoiceRow()
{
    m_rowCells.clear();
    FillReaColumns();
    std::uint32_t position = 0;
    // The position goes into colReaPosition; UpdateDatevKz reads it back to reach this record with
    // GetDirectREA.
    LastBtrStatus() = m_db->GetPositionREA(position);
    SetReaPosition(position);

    // The invoice number as the cell shows it, back in the code page.
    const QByteArray number = FixedText(m_db->REA.record.RechnungNr);
    // A number made of bytes below 0x80 is used as it is. Any other number goes through QString
    // and back, and one that cannot be converted back gives an empty key.
    const bool ascii = std::all_of(number.cbegin(), number.cend(), [](char c) { return std::uint8_t(c) < 0x80; });
    const QByteArray invoiceNumber = ascii ? number : QStringToAnsi(AnsiToQString(number)).value_or(QByteArray());
    LastBtrStatus() = m_db->GetEqualJOU(3, MakeJouKey(invoiceNumber));
    FillJouColumns();

    const TFktKey fktKey = MakeFktKey(QByteArrayView(m_db->JOU.record.Projekt, sizeof m_db->JOU.record.Projekt));
    const std::int16_t fktStatus = m_db->GetEqualFKT(6, fktKey);
    LastBtrStatus() = fktStatus;
    if (m_settings.Debug) {
        // The key text is cut at its first zero byte or at 11 bytes, whichever comes first, so a
        // key without a terminator is still printed within bounds.
        const char *keyText = reinterpret_cast<const char *>(fktKey.data());
        protocolLine(QStringLiteral("GetEqualFKT status = ") + QString::number(fktStatus)
            + QStringLiteral("; Projekt: ") + AnsiToQString(QByteArrayView(keyText, qstrnlen(keyText, 11))));
    }
    FillFktBetreff();

    addressColumns();
    m_table.appendRow(m_rowCells);
}

void Session::addressColumns()
{
    const TReaRecord &rea = m_db->REA.record;
    // Invoices of direction 'A' look up the address as type 'D', and all others as type 'K'; the
    // cache is keyed the same way.
    const char type = rea.EA_KZ == 'A' ? 'D' : 'K';
    const QByteArray account = AdrAccountFromKundeNr(QByteArrayView(rea.KundeNr, sizeof rea.KundeNr));
    const TAdrKey key = MakeAdrKey(type, account);
    if (const auto known = m_addressCells.find(key); known != m_addressCells.end()) {
        const AddressCells &cells = known->second;
        LastBtrStatus() = cells.status;
        int start = 0;
        for (std::size_t i = 0; i < AddressColumns.size(); ++i) {
            // The cached cells are one byte array plus end offsets. For the texts "1000", "ABC"
            // and "", the array is "1000ABC" with ends 4, 7, 7, giving slices [0,4), [4,7) and
            // [7,7).
            m_rowCells.set(AddressColumns[i], QByteArrayView(cells.text.constData() + start, cells.ends[i] - start));
            start = cells.ends[i];
        }
        return;
    }
    const std::int16_t status = m_db->GetEqualADR(type, account);
    LastBtrStatus() = status;
    // The cells are filled from the address buffer whatever the status was. For a found or a
    // not-found address, exactly these cells are then cached.
    FillAdrColumns();
    // Found or not found holds for the whole load; a failed lookup is made again next time.
    if (status != Btr::StatusOk && status != Btr::StatusKeyNotFound)
        return;
    AddressCells cells {status, {}, {}};
    for (std::size_t i = 0; i < AddressColumns.size(); ++i) {
        cells.text.append(m_rowCells.cell(AddressColumns[i]));
        cells.ends[i] = int(cells.text.size());
    }
    m_addressCells.emplace(key, std::move(cells));
}

// Amounts are written with two decimals through Regional while LoadReaJahr pins the locale.
// KundeName and KundeKey are read as OEM text and the other text fields as ANSI. Any nonzero flag
// byte becomes "True".
void Session::FillReaColumns()
{
    const TReaRecord &r = m_db->REA.record;
    InvoiceRowCells &cells = m_rowCells;
    const auto fixed2 = [&](int column, double value) {
        cells.write(column, [&](QByteArray &out) { Regional::appendFixed2(out, value); });
    };
    const auto ansi = [&](int column, QByteArrayView text) {
        cells.write(column, [&](QByteArray &out) { AppendAnsiAsUtf8(out, text); });
    };
    const auto oem = [&](int column, QByteArrayView text) {
        cells.write(column, [&](QByteArray &out) { AppendOemAsUtf8(out, text); });
    };
    const auto flag = [&](int column, std::uint8_t value) {
        cells.set(column, value ? QByteArrayView("True") : QByteArrayView("False"));
    };
    // sizeof of the char array passes the whole fixed-width field to the converter, not a
    // zero-terminated part of it.
    const auto fixed = [](const auto &field) { return QByteArrayView(field, qsizetype(sizeof field)); };
    cells.setNumber(colReaIDJahrEingang, r.IDJahrEingang);
    cells.setNumber(colReaIDJahrAusgang, r.IDJahrAusgang);
    cells.setNumber(colReaInt0, r.Int0);
    ansi(colReaEA_KZ, QByteArrayView(&r.EA_KZ, 1));
    ansi(colReaRechnungNr, fixed(r.RechnungNr));
    ansi(colReaProjektNr, fixed(r.ProjektNr));
    fixed2(colReaSkontoProzent, r.SkontoProzent);
    fixed2(colReaSkontoWert, r.SkontoWert);
    ansi(colReaKundeNr, fixed(r.KundeNr));
    oem(colReaKundeName, fixed(r.KundeName));
    fixed2(colReaNetto, r.Netto);
    flag(colReaSteuerOderNetto, r.SteuerOderNetto);
    fixed2(colReaSteuerWert, r.SteuerWert);
    fixed2(colReaSteuerProzent, r.SteuerProzent);
    fixed2(colReaBrutto, r.Brutto);
    flag(colReaImport_KZ, r.Import_KZ);
    flag(colReaBool1, r.Bool1);
    flag(colReaBool2, r.Bool2);
    flag(colReaBool3, r.Bool3);
    flag(colReaOP_KZ, r.OP_KZ);
    flag(colReaBool5, r.Bool5);
    cells.setNumber(colReaSachkonto, r.Sachkonto);
    oem(colReaKundeKey, fixed(r.KundeKey));
    cells.setNumber(colReaDatev_KZ, r.Datev_KZ);
    fixed2(colReaSteuerWertNF, r.SteuerWertNF);
    cells.setNumber(colReaSachkontoNF, r.SachkontoNF);
    fixed2(colReaGesamt, r.Gesamt);
    fillDateColumns();
}

// The invoice date has to pass BtrDateIsValid, while the payment and discount dates only have to
// avoid BtrDateIsImpossible. Only a failing invoice date raises m_invalidDateInvoices; the other
// two are only named in the protocol.
void Session::fillDateColumns()
{
    const TReaRecord &r = m_db->REA.record;
    const struct {
        int column;
        const TBtrDate &date;
        const char *field;
    } dates[] = {{colReaRechDatum, r.RechDatum, "RechDatum"}, {colReaZahlDatum, r.ZahlDatum, "ZahlDatum"},
        {colReaSkontoDatum, r.SkontoDatum, "SkontoDatum"}};
    for (const auto &d : dates) {
        // An impossible date empties its own cell only. Without its invoice date the row
        // matches no period: it is neither shown nor exported until the date is corrected.
        m_rowCells.write(d.column, [&](QByteArray &out) { AppendBtrDateText(out, d.date); });
        const bool invoiceDate = d.column == colReaRechDatum;
        if (invoiceDate ? BtrDateIsValid(d.date) : !BtrDateIsImpossible(d.date))
            continue;
        protocolLine(QStringLiteral("Ungültiges Datum in Rechnung ") + AnsiToQString(FixedText(r.RechnungNr)).trimmed()
            + u' ' + QLatin1String(d.field));
        if (invoiceDate)
            ++m_invalidDateInvoices;
    }
}

void Session::SetReaPosition(std::uint32_t position)
{
    m_rowCells.setNumber(colReaPosition, position);
}

void Session::FillJouColumns()
{
    const TJouRecord &j = m_db->JOU.record;
    m_rowCells.write(colReaHerkunft, [&](QByteArray &out) { AppendAnsiAsUtf8(out, QByteArrayView(&j.Herkunft, 1)); });
    m_rowCells.write(colReaRechArt, [&](QByteArray &out) { AppendAnsiAsUtf8(out, QByteArrayView(&j.RechArt, 1)); });
}

void Session::FillFktBetreff()
{
    // Each non-empty subject line followed by CR LF, as the memo joins them.
    m_rowCells.write(colReaFktBetreff, [&](QByteArray &out) {
        for (const auto &line : m_db->FKT.record.Betreff) {
            if (line.length > 0) {
                AppendOemAsUtf8(out, countedView(line));
                out.append("\r\n");
            }
        }
    });
}

// The cells must be written in the order of AddressColumns, because addressColumns reads them back
// by that array when it fills the cache.
void Session::FillAdrColumns()
{
    const TAdrRecord &a = m_db->ADR.record;
    const auto text = [&](int column, const auto &field) {
        m_rowCells.write(column, [&](QByteArray &out) { AppendOemAsUtf8(out, countedView(field)); });
    };
    text(colReaADRKonto, a.Konto);
    text(colReaADRKey, a.Key);
    text(colReaADRBezeichn, a.Bezeichn);
    text(colReaADRStrasse, a.Strasse);
    text(colReaADROrt, a.Ort);
    text(colReaADRAnrede, a.Anrede);
    text(colReaADRBranche, a.Branche);
}

// Mode MarkExported always writes 2. Flip turns 0 into 2 and any other value into 0, so a flag of
// 1 becomes 0. Statuses of zero or below, and end of file, count as success. The return value says
// only whether the write succeeded.
bool Session::UpdateDatevKz(FlagWrite mode)
{
    // Cleared first, so a caller reading m_flagStatus after a success does not see the failure of
    // an earlier row.
    m_flagStatus = 0;
    const int row = m_table.selectedRow();
    if (row < 0)
        return false;
    const auto position = std::uint32_t(m_table.cellInteger(colReaPosition, row));
    std::int16_t status = m_db->GetDirectREA(position);
    LastBtrStatus() = status;
    if (status > 0 && status != Btr::StatusEndOfFile) {
        m_flagStatus = status;
        ShowBtrError(m_feedback);
        return false;
    }
    std::int8_t &flag = m_db->REA.record.Datev_KZ;
    flag = mode == FlagWrite::MarkExported ? 2 : (flag == 0 ? 2 : 0);
    status = m_db->UpdateREA();
    LastBtrStatus() = status;
    const bool written = !(status > 0 && status != Btr::StatusEndOfFile);
    if (!written) {
        m_flagStatus = status;
        ShowBtrError(m_feedback);
    }
    // The record is read again even after a failed write, so the buffer holds what the file has. A
    // failure of this read is shown but does not change the return value.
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
    // UpdateDatevKz works on the selected row, so each row is selected in turn; the selection is
    // left on the last row handled.
    for (int row = 0; row < m_table.rows(); ++row) {
        m_table.setSelectedRow(row);
        // A failure of one record leaves the others to go on; one of the whole file (read-only,
        // full, locked, closed) would only repeat its message for every row.
        if (!UpdateDatevKz(FlagWrite::Flip) && refusesEveryWrite(m_flagStatus))
            break;
    }
}

void Session::ActionKZReleaseExecute()
{
    if (m_table.selectedRow() < 0)
        return;
    UpdateDatevKz();
    reloadAndFilter();
}

QString Session::releaseAllQuestion() const
{
    int marked = 0;
    for (int row = 0; row < m_table.rows(); ++row) {
        // Only cells reading exactly "0" become 2 under Flip; every other row is counted as going
        // back to 0. With 10 rows of which 3 show "0", the question reads 3 and 7.
        if (m_table.cellText(colReaDatev_KZ, row) == QLatin1String("0"))
            ++marked;
    }
    return QStringLiteral("%1 Rechnungen werden als exportiert markiert, %2 wieder zum Export freigegeben. Fortfahren?")
        .arg(marked)
        .arg(m_table.rows() - marked);
}

void Session::ActionKZReleaseAllExecute()
{
    if (m_table.rows() == 0)
        return;
    if (!m_opened) {
        // Rows of an earlier load, but the files are closed: every row would fail alike.
        m_feedback.showError(QStringLiteral("Bitte zuerst die Rechnungen öffnen."));
        return;
    }
    // One click would otherwise flip the marks of every invoice loaded, years of them.
    if (!m_feedback.askYesNo(releaseAllQuestion()))
        return;
    // The reload follows even when the loop broke off, so the grid shows the flags as they are in
    // the file.
    UpdateDatevKzAll();
    reloadAndFilter();
}

void Session::reloadAndFilter()
{
    // Reloads with the year and direction from the settings, not with m_loadedYear and
    // m_loadedDirection, so a setting changed since the last load takes effect here.
    LoadReaJahr(m_settings.Jahr, m_settings.EA_Kennung);
    ActionBtnFilterExecute();
}

void Session::btnCloseClick()
{
    LastBtrStatus() = BtrStop();
}
