#pragma once
// make-data: Kalmora records from a JSON description (docs/make-data.md), written into a fresh
// set of data files. Every fault stops with a German message naming the entry and the field.
#include <QByteArray>
#include <QString>
#include <vector>

#include "source/KalmoraRecords.h"

struct KalmoraData {
    std::vector<TReaRecord> invoices;
    std::vector<TJouRecord> journal;
    std::vector<TFktRecord> documents;
    std::vector<TAdrRecord> addresses;
};

// Throws BelexaError on malformed JSON, unknown sections or fields, and values a field cannot
// take. Journal and document entries are numbered (LfdNr) from 1 in their order.
KalmoraData KalmoraDataFromJson(const QByteArray &json);

// Creates the four files in dir with the records; throws BelexaError (for a duplicate key naming
// the entry and the key's field) and leaves no files behind.
void WriteKalmoraData(const QString &dir, const KalmoraData &data);

// The whole command: reads jsonFile, writes the files into dir.
void MakeKalmoraData(const QString &dir, const QString &jsonFile);
