/*
 * Reads and writes the program's settings record and account list in a settings store, under two
 * sections whose key paths two small helpers build. Reading fills each field from its key or a
 * default, and checks dates, 16-bit numbers, the direction letter and the format code, so stored
 * text that cannot be used falls back. Accounts are kept as numbered Konto and Text key pairs and
 * read back as "account=text" strings, which SplitKeyValue takes apart again.
 */
#include "settings/IniRecord.h"

#include "settings/IniStore.h"
#include "settings/Regional.h"

#include <QDir>
#include <algorithm>
#include <limits>

namespace {

QString defaultDataDir(const char *leaf)
{
#ifdef Q_OS_WIN
    // On Windows a fixed root on drive C, elsewhere the same folders under the user's home; leaf
    // is the last folder of each path.
    return QStringLiteral("C:\\KALMORA\\DATA\\") + QLatin1String(leaf);
#else
    return QDir::homePath() + QStringLiteral("/KALMORA/DATA/") + QLatin1String(leaf);
#endif
}

QString programm(const char *key)
{
    // Leading backslash and section name, e.g. "\Programm\Monat".
    return QStringLiteral("\\Programm\\") + QLatin1String(key);
}

QString konten(const QString &key)
{
    return QStringLiteral("\\Konten\\") + key;
}

// A stored date that is empty or not a date in the short date format reads as today.
QString readDate(const IniStore &store, const char *key, const QString &today)
{
    const QString text = store.readString(programm(key), today);
    // Only checked, not reformatted: a valid stored text is returned as written.
    return Regional::textToDate(text).isValid() ? text : today;
}

// The 16-bit fields cannot hold every integer: a value outside their range reads as the default.
quint16 readWord(const IniStore &store, const char *key, int defaultValue)
{
    const int value = store.readInteger(programm(key), defaultValue);
    // Outside 0 to 65535 the default is used, so 70000 and -1 both give it.
    return quint16(value >= 0 && value <= std::numeric_limits<quint16>::max() ? value : defaultValue);
}

char readDirection(const IniStore &store)
{
    const QString text = store.readString(programm("EA_Kennung"), QStringLiteral("E"));
    // Only a first letter A or a gives 'A'; empty or any other text gives 'E'.
    return !text.isEmpty() && text.at(0).toUpper() == u'A' ? 'A' : 'E';
}

} // namespace

QString datevFormatText(TDatevFormat format)
{
    // Any value but V700 is written as "510".
    return format == TDatevFormat::V700 ? QStringLiteral("700") : QStringLiteral("510");
}

bool parseDatevFormat(const QString &text, TDatevFormat &format)
{
    // Exact, case-sensitive match without trimming: " 700" fails and leaves format unchanged.
    for (const TDatevFormat candidate : {TDatevFormat::V510, TDatevFormat::V700}) {
        if (text == datevFormatText(candidate)) {
            format = candidate;
            return true;
        }
    }
    return false;
}

QString defaultMasterPfad()
{
    return defaultDataDir("BASE");
}

QString defaultExportPfad()
{
    return defaultDataDir("DATEV");
}

QString defaultProtPfad()
{
    return defaultDataDir("PROTOKOLL");
}

void InitIniRecord(TIniRecord &record)
{
    // Sets only the three paths, the three names and Debug; every other field keeps what it held.
    record.MasterPfad = defaultMasterPfad();
    record.ExportPfad = defaultExportPfad();
    record.ProtPfad = defaultProtPfad();
    record.Berater.clear();
    record.Mandant.clear();
    record.Mitarbeiter.clear();
    record.Debug = false;
}

void ReadIniRecord(IniStore &store, TIniRecord &record, const QDateTime &now)
{
    record.MasterPfad = store.readString(programm("MasterPfad"), defaultMasterPfad());
    record.ExportPfad = store.readString(programm("ExportPfad"), defaultExportPfad());
    record.ProtPfad = store.readString(programm("ProtPfad"), defaultProtPfad());
    record.Berater = store.readString(programm("Berater"));
    record.Mandant = store.readString(programm("Mandant"));
    record.Mitarbeiter = store.readString(programm("Mitarbeiter"));
    record.Debug = store.readBool(programm("Debug"), false);
    record.FormatVersion = store.readString(programm("FormatVersion"), QStringLiteral("6.00"));
    record.BeginnWJ = store.readString(programm("BeginnWJ"));

    // Today comes from the caller's now, so the date and month/year defaults follow the time
    // passed in.
    const QDate today = now.date();
    const QString todayText = Regional::dateToText(today);
    record.StapelBeginn = readDate(store, "StapelBeginn", todayText);
    record.StapelEnde = readDate(store, "StapelEnde", todayText);
    record.Monat = readWord(store, "Monat", today.month());
    record.Jahr = readWord(store, "Jahr", today.year());
    record.EA_Kennung = readDirection(store);
    // A missing key is 510, the format every earlier version wrote; anything unknown falls back
    // to it as well, but is kept for the protocol so that a typo for 700 does not go unseen.
    const QString format = store.readString(programm("DatevFormat"), datevFormatText(TDatevFormat::V510));
    // Set first because parseDatevFormat leaves the value untouched on failure; the unknown text
    // is cleared so a value from an earlier read does not linger.
    record.DatevFormat = TDatevFormat::V510;
    record.DatevFormatUnknown.clear();
    if (!parseDatevFormat(format, record.DatevFormat))
        record.DatevFormatUnknown = format;

    // Anzahl is only read here; WriteIniRecord leaves writing it to WriteKonto.
    record.KontoAnzahl = store.readInteger(konten(QStringLiteral("Anzahl")), 0);
    record.KontoPanel = store.readBool(konten(QStringLiteral("Panel")), false);
    record.BULeer = store.readBool(konten(QStringLiteral("BULeer")), false);
    record.Belegfeld2 = store.readBool(konten(QStringLiteral("Belegfeld2")), false);
}

void WriteIniRecord(IniStore &store, const TIniRecord &record)
{
    store.writeString(programm("MasterPfad"), record.MasterPfad);
    store.writeString(programm("ExportPfad"), record.ExportPfad);
    store.writeString(programm("ProtPfad"), record.ProtPfad);
    store.writeString(programm("Berater"), record.Berater);
    store.writeString(programm("Mandant"), record.Mandant);
    store.writeString(programm("Mitarbeiter"), record.Mitarbeiter);
    store.writeBool(programm("Debug"), record.Debug);
    store.writeString(programm("FormatVersion"), record.FormatVersion);
    store.writeString(programm("BeginnWJ"), record.BeginnWJ);
    store.writeString(programm("StapelBeginn"), record.StapelBeginn);
    store.writeString(programm("StapelEnde"), record.StapelEnde);
    store.writeInteger(programm("Monat"), record.Monat);
    store.writeInteger(programm("Jahr"), record.Jahr);
    // One character, as readDirection reads it back.
    store.writeString(programm("EA_Kennung"), QString(QLatin1Char(record.EA_Kennung)));
    // Through datevFormatText, so an unknown format read earlier is written back as "510".
    store.writeString(programm("DatevFormat"), datevFormatText(record.DatevFormat));
    store.writeBool(konten(QStringLiteral("Panel")), record.KontoPanel);
    store.writeBool(konten(QStringLiteral("BULeer")), record.BULeer);
    store.writeBool(konten(QStringLiteral("Belegfeld2")), record.Belegfeld2);
}

QString ReadKonto(IniStore &store, const QString &entry)
{
    // Entry "3" joins Konto3 and Text3, e.g. into "1200=Bank".
    return store.readString(konten(QStringLiteral("Konto") + entry)) + u'='
        + store.readString(konten(QStringLiteral("Text") + entry));
}

namespace {
// Highest entry number below count that has a "Konto" or "Text" key, -1 when none has.
int lastStoredEntry(const IniStore &store, int count)
{
    int last = -1;
    for (const QString &key : store.keys(QStringLiteral("Konten"))) {
        for (const QLatin1String prefix : {QLatin1String("Konto"), QLatin1String("Text")}) {
            bool ok = false;
            // The prefix is matched case-insensitively and the rest must be an integer: "Konto12"
            // gives 12, "Konto" and "Kontox" give nothing, and "Anzahl" matches neither prefix.
            const int entry = key.startsWith(prefix, Qt::CaseInsensitive) ? key.mid(prefix.size()).toInt(&ok) : -1;
            if (ok && entry >= 0 && entry < count)
                last = std::max(last, entry);
        }
    }
    return last;
}
} // namespace

QStringList ReadKonten(IniStore &store, int count)
{
    // A count above the number of keys in the section cannot be true (each entry needs a key);
    // the list then ends with its last stored entry instead of running into gigabytes.
    if (count > store.keys(QStringLiteral("Konten")).size())
        count = lastStoredEntry(store, count) + 1;
    QStringList entries;
    // Entry numbers are 0-based; a count of 0 or below gives an empty list.
    for (int i = 0; i < count; ++i)
        entries.append(ReadKonto(store, QString::number(i)));
    return entries;
}

void WriteKonto(IniStore &store, const QString &entry, const QString &account, const QString &text, int count)
{
    // Each call rewrites Anzahl with the count passed in, also when only one entry changes.
    store.writeInteger(konten(QStringLiteral("Anzahl")), count);
    store.writeString(konten(QStringLiteral("Konto") + entry), account);
    store.writeString(konten(QStringLiteral("Text") + entry), text);
}

TKeyValueRecord SplitKeyValue(const QString &text)
{
    // Split at the first '=': "1200=A=B" gives key "1200" and value "A=B"; without '=' the whole
    // text is the key and the value is empty.
    const qsizetype eq = text.indexOf(u'=');
    if (eq < 0)
        return {text, QString()};
    return {text.left(eq), text.mid(eq + 1)};
}
