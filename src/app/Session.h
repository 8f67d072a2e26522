#pragma once
// One program run without widgets: settings record, the three text channels, the invoice table,
// the period of the two pickers and every command of the window (open, load, filter, period and
// direction actions, flag write-back, export). The window and belexa-cli both drive this class.
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "datev/ExportRun.h"
#include "grid/InvoiceTable.h"
#include "settings/IniRecord.h"
#include "source/KalmoraRecords.h"

class IniStore;
class TTxtFile;
class UserFeedback;
struct KalmoraDatabase;

class Session : public QObject {
    Q_OBJECT
public:
    // The start-up stamp names the protocol and export files of the run.
    Session(IniStore &store, TIniRecord &settings, UserFeedback &feedback,
        const QDateTime &startTime = QDateTime::currentDateTime(), QObject *parent = nullptr);
    ~Session() override;

    // " 2021-03-05-09-07-03": blank, year, then month, day, hour, minute, second with two digits.
    static QString fileNameStamp(const QDateTime &time);

    InvoiceTable &table() { return m_table; }
    TIniRecord &settings() { return m_settings; }
    TTxtFile &protocolChannel() { return *m_protocol; }
    // Automatic accounts as the window's list shows them ("8400=Erlöse 19 %"), read at start-up.
    const QStringList &automaticAccounts() const { return m_automaticAccounts; }
    bool databaseOpened() const { return m_opened; }
    // False after a load that a read failure ended: the table lacks invoices, no export runs.
    bool loadComplete() const { return m_loadComplete; }

    // The two date pickers. Setting them from code runs no change handler.
    QDate periodBegin() const { return m_periodBegin; }
    QDate periodEnd() const { return m_periodEnd; }
    void setPeriod(const QDate &begin, const QDate &end);

    // The grid's state in words. The status bar: the loaded direction and year with the number of
    // rows shown ("Ausgänge ab 2025: 12 von 340 Rechnungen"). An empty grid: why it is empty.
    QString gridStatusText() const;
    QString emptyGridText() const;

    // "Rechnungen öffnen": returns true when the files were opened and the year loaded.
    bool btnOpenDBClick();
    void LoadReaJahr(int year, char direction);
    void ActionBtnFilterExecute();

    // Period and direction controls.
    void ActionJanuarExecute(int month);
    void ActionMonatAktExecute();
    void ActionMonatPrevExecute();
    void ActionMonatNextExecute();
    void ActionJahrAktExecute();
    void ActionJahrPrevExecute();
    void ActionJahrNextExecute();
    void DateTimePickerChange(const QDate &begin, const QDate &end);
    void btnEingangClick();
    void btnAusgangClick();

    // DATEV flag write-back. Flip: 0 becomes 2, anything else 0. The export marks every invoice it
    // writes as exported, whatever its flag was.
    enum class FlagWrite { Flip, MarkExported };
    bool UpdateDatevKz(FlagWrite mode);
    void UpdateDatevKz();
    void UpdateDatevKzAll();
    void ActionKZReleaseExecute();
    // Flips every loaded row after the user confirmed the numbers; works without a selected row.
    void ActionKZReleaseAllExecute();
    // The question of "Alle Kz. zurücksetzen" for the loaded rows.
    QString releaseAllQuestion() const;

    // "DATEV Export" (datev/ExportRun.h), then the reload, whatever the run's outcome.
    ExportResult btnDatevClick();
    // At start-up: export runs a crash left in the export folder are finished or discarded
    // (datev/ExportRecovery.h), each with a protocol line and a message.
    void recoverExportRuns();

    // "Ende": the engine's stop operation.
    void btnCloseClick();

    // Today for the period actions; tests pin it.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    QDateTime now() const { return m_clock(); }

private:
    void protocolLine(const QString &line);
    // The year and direction of the settings loaded again, then the filter run.
    void reloadAndFilter();
    std::int16_t openFile(const QString &protocolText, std::int16_t status, const char *fileName);
    void writeEngineVersions();
    bool reportReadFailure(std::int16_t status, std::int16_t alreadyShown);
    // The rows of LoadReaJahr from the first invoice of the year on; returns the progress maximum.
    int loadInvoiceRows(int year, char direction);
    void appendInvoiceRow();
    // The cells of the row being loaded, into m_rowCells.
    void FillReaColumns();
    void fillDateColumns();
    void reportUndatedInvoices(char direction);
    void showInvalidDateMessage();
    void SetReaPosition(std::uint32_t position);
    void FillJouColumns();
    void FillFktBetreff();
    void FillAdrColumns();
    // The address columns of the invoice in REA, from the engine or from an earlier row of the load.
    void addressColumns();
    void saveSettings();
    QDate today() const { return m_clock().date(); }
    QDate referenceDate() const;
    void monthStep(const QDate &d);
    void yearStep(const QDate &d);
    void chooseDirection(char direction);

signals:
    void periodChanged(const QDate &begin, const QDate &end);
    void directionChanged(char direction);
    void buttonsEnabledChanged(bool enabled);
    // After every load and filter run: gridStatusText and emptyGridText may read otherwise.
    void gridStatusChanged();

private:
    IniStore &m_store;
    TIniRecord &m_settings;
    UserFeedback &m_feedback;
    InvoiceTable m_table;
    InvoiceRowCells m_rowCells;
    std::unique_ptr<TTxtFile> m_protocol;
    std::unique_ptr<KalmoraDatabase> m_db;
    QString m_exportDir; // as read at start-up: a changed directory counts from the next start
    QStringList m_automaticAccounts;
    QDate m_periodBegin;
    QDate m_periodEnd;
    bool m_opened = false;
    bool m_loadComplete = false;
    QString m_startStamp;
    int m_exportRuns = 0;
    // Invoices of the last load that no period shows: an impossible or a missing invoice date.
    int m_invalidDateInvoices = 0;
    int m_undatedInvoices = 0;
    std::int16_t m_flagStatus = 0; // the failure of the last flag write-back, 0 when it was written
    bool m_loaded = false; // a year was loaded, maybe in part
    int m_loadedYear = 0;
    char m_loadedDirection = 'A';
    // Address columns by address key, remembered within one load: a few thousand addresses serve
    // the invoices of a year, and within the load's read transaction they cannot change.
    struct AddressCells {
        std::int16_t status = 0;
        QByteArray text;
        std::array<int, 7> ends {};
    };
    std::map<TAdrKey, AddressCells> m_addressCells;
    std::function<QDateTime()> m_clock;
};
