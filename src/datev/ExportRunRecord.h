#pragma once
// The record of one export run, kept in the export folder next to the run's temporary files
// until the run has ended. Written when the run starts (state "writing") and again, with every
// invoice the files hold, before the flags are committed ("flagging"). A start that finds one
// left behind by a crash decides by the invoices' flags whether the run is finished or
// discarded (ExportRecovery.h).
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

struct ExportRunRecord {
    enum class State { Writing, Flagging };
    struct Invoice {
        std::uint32_t position = 0; // physical position in the invoice file
        QString number; // invoice number, to see that the position still holds it
    };

    QString dataDir;
    QString postingFile; // final names; the run writes under TemporaryName() of each
    QString addressFile;
    State state = State::Writing;
    QList<Invoice> invoices;

    // Where the record of a run with this posting file lives.
    static QString RecordName(const QString &postingFile);
    static QString TemporaryName(const QString &finalName);
    // Every record in the folder.
    static QStringList FindAll(const QString &exportDir);
    static std::optional<ExportRunRecord> Read(const QString &recordFile);

    QString recordFile() const { return RecordName(postingFile); }
    // Replaces the record file atomically and syncs it and its folder; throws BelexaError.
    void write() const;
    // Removes the record; false when it could not be removed.
    bool remove() const;
};
