#pragma once
// Builds Kalmora data files for a test through "belexa-cli make-data", and a session on them.
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "RecordingFeedback.h"
#include "app/Session.h"
#include "settings/IniRecord.h"
#include "settings/IniStore.h"

// Runs make-data; returns the CLI's error output (empty on success).
QString makeKalmoraData(const QString &dir, const QJsonObject &description);

// One invoice of the JSON description with the fields most tests need.
QJsonObject fixtureInvoice(
    const QString &direction, const QString &date, const QString &number, double brutto, int flag = 0);

struct SessionFixture {
    QTemporaryDir root;
    QString dataDir;
    QString exportDir;
    QString protocolDir;
    IniStore store;
    TIniRecord settings;
    RecordingFeedback feedback;
    std::unique_ptr<Session> session;

    // Creates the data files from the description and a session whose clock reads `now`.
    explicit SessionFixture(
        const QJsonObject &description, const QDateTime &now = QDateTime(QDate(2020, 6, 15), QTime(10, 0)));
    // A new session on the current settings, as the next start of the program would make.
    void restart();
    QStringList protocolLines() const;
    QStringList exportLines(const QString &fileName) const;
    // DATEV flags of the invoices in the file, by trimmed invoice number.
    std::map<QString, int> storedFlags() const;

private:
    QDateTime m_now;
};
