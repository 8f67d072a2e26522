// The settings file as a user's editor or a broken disk may leave it: read it, read every value
// the program reads and every value that is there, and write it back.
#include <QDateTime>

#include "FuzzSupport.h"
#include "settings/IniRecord.h"
#include "settings/IniStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = writeFuzzInput(QStringLiteral("BELEXA.INI"), data, size);
    IniStore store(path);
    TIniRecord record;
    InitIniRecord(record);
    ReadIniRecord(store, record, QDateTime(QDate(2025, 3, 14), QTime(9, 30)));
    const QStringList accounts = ReadKonten(store, record.KontoAnzahl);
    for (const QString &account : accounts)
        SplitKeyValue(account);
    for (const QString &section : store.sections()) {
        for (const QString &key : store.keys(section)) {
            const QString keyPath = u'\\' + section + u'\\' + key;
            store.readInteger(keyPath);
            store.readBool(keyPath);
            store.writeString(keyPath, store.readString(keyPath));
        }
    }
    WriteIniRecord(store, record);
    store.save();
    IniStore reread(path);
    reread.toText();
    return 0;
}
