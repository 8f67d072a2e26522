#pragma once
// "DATEV Export" as one unit: every shown, not yet exported invoice of the invoice table into a
// posting batch and a business-partner file, handed over completely or not at all.
//
// The run writes both files under temporary names in the export folder and syncs them, records
// its invoices in a run record (ExportRunRecord.h), writes all their flags in one engine
// transaction and only then gives the files their final names. A crash before the commit leaves
// no final file and no flag; one after it is finished by the next start (ExportRecovery.h).
// One run at a time per data folder (ExportLock.h). docs/export.md describes the whole.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "settings/IniRecord.h"

class InvoiceTable;
class TTxtFile;
class UserFeedback;
struct KalmoraDatabase;

enum class ExportOutcome {
    Complete, // every exportable invoice handed over (possibly none)
    Refused, // nothing written: settings, period or export folder unusable
    Locked, // nothing written: another run holds the data folder
    EndedAtRow, // a row did not convert: the rows before it handed over, it and the rest not
    Failed, // nothing handed over: a file or a flag could not be written
};

struct ExportResult {
    ExportOutcome outcome = ExportOutcome::Refused;
    bool ran = false; // files were begun
    int exported = 0; // invoices handed over: in final files and flagged
    TDatevFormat format = TDatevFormat::V510; // the format the files are written in
    QString postingFile;
    QString addressFile;
    QStringList findings; // "Hinweis: " lines of the DATEV check
    QStringList recovered; // protocol lines of earlier runs finished or discarded first
    QString error; // non-empty unless Complete
};

// What one run works on. The table's visibility is the filter the user sees.
struct ExportRequest {
    InvoiceTable &table;
    const TIniRecord &settings;
    const QStringList &automaticAccounts;
    QString dataDir;
    QString exportDir;
    QDate periodBegin;
    QDate periodEnd;
    QDateTime now; // the headers' creation stamp
    QString stamp; // " 2021-03-05-09-07-03" of the file names
};

class ExportRun {
public:
    ExportRun(KalmoraDatabase &db, TTxtFile &protocol, UserFeedback &feedback);
    ExportResult run(const ExportRequest &request);

    // The closing message of a run that ended without error.
    static QString Summary(const ExportResult &result);
    // Adviser and client number as the header needs them: an error text, empty when usable.
    static QString CheckAdviserNumbers(const TIniRecord &settings);
    // The period a batch may have: within one calendar year. An error text, empty when usable.
    static QString CheckPeriod(const QDate &begin, const QDate &end);

private:
    KalmoraDatabase &m_db;
    TTxtFile &m_protocol;
    UserFeedback &m_feedback;
};
