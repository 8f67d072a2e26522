/*
 * Turns a JSON description into Kalmora records and writes them into a set of data files.
 * KalmoraDataFromJson parses the text, rejects duplicate keys and unknown sections, then converts
 * each of the four sections entry by entry. For each entry, recordFromJson looks up every JSON key
 * in that record type's Field table and lets scalarField, textField or setLines write the value's
 * bytes at the field's offset in a zeroed record. WriteKalmoraData then inserts the records
 * section by section through one KalmoraFileWriter and commits only after every insert has
 * succeeded. Every fault throws a BelexaError whose message names the entry and, where known, the
 * field.
 */
#include "source/KalmoraJson.h"

#include "app/BelexaError.h"
#include "source/KalmoraFileDefs.h"
#include "source/KalmoraFileWriter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <cmath>
#include <cstring>
#include <span>

namespace {

// The byte form a JSON value takes in a record. TextLines is an array of counted texts, written
// line by line.
enum class Kind { Int32, Int8, Char, Bool, Double, Date, FixedText, CountedText, TextLines };
enum class CodePage { Ansi, Oem };

// Ties one JSON key to a byte range of a record: the key name, the byte offset in the record, how
// the value is encoded, and for texts the code page and the fill byte.
struct Field {
    const char *name;
    std::size_t offset;
    Kind kind;
    int width; // bytes of a fixed text, capacity of a counted text
    CodePage codePage = CodePage::Ansi;
    char pad = ' '; // what fills a fixed text behind its characters
};

// Number of counted lines in TFktRecord::Betreff; must match that array's size, or setLines would
// accept lines past its end.
constexpr int BetreffLines = 5;

// Each macro turns the member name into the JSON key, so a JSON entry uses exactly the record's
// member names. Widths are the byte sizes of the packed types.
#define F_INT32(R, f)                                                                                                  \
    Field                                                                                                              \
    {                                                                                                                  \
#f, offsetof(R, f), Kind::Int32, 4                                                                             \
    }
#define F_INT8(R, f)                                                                                                   \
    Field                                                                                                              \
    {                                                                                                                  \
#f, offsetof(R, f), Kind::Int8, 1                                                                              \
    }
#define F_CHAR(R, f)                                                                                                   \
    Field                                                                                                              \
    {                                                                                                                  \
#f, offsetof(R, f), Kind::Char, 1                                                                              \
    }
#define F_BOOL(R, f)                                                                                                   \
    Field                                                                                                              \
    {                                                                                                                  \
#f, offsetof(R, f), Kind::Bool, 1                                                                              \
    }
#define F_DOUBLE(R, f)                                                                                                 \
    Field                                                                                                              \
    {                                                                                                                  \
#f, offsetof(R, f), Kind::Double, 8                                                                            \
    }
#define F_DATE(R, f)                                                                                                   \
    Field                                                                                                              \
    {                                                                                                                  \
#f, offsetof(R, f), Kind::Date, 4                                                                              \
    }
// The width is the member's whole size, so a fixed text may use every byte and needs no
// terminator.
#define F_FIXED(R, f, cp, pad)                                                                                         \
    Field                                                                                                              \
    {                                                                                                                  \
#f, offsetof(R, f), Kind::FixedText, int(sizeof(R::f)), cp, pad                                                \
    }
// The width is the capacity without the leading length byte. For example, Konto is
// TCountedText<10>, which is 11 bytes, giving width 10. Counted texts are always OEM.
#define F_COUNTED(R, f)                                                                                                \
    Field                                                                                                              \
    {                                                                                                                  \
#f, offsetof(R, f), Kind::CountedText, int(sizeof(R::f)) - 1, CodePage::Oem                                    \
    }

// Lookup is by name, so the order here does not matter. Any member missing from a table, such as
// LfdNr or the Frei blocks of the other records, cannot be set from JSON and stays zero.
const Field ReaFields[] = {
    F_INT32(TReaRecord, IDJahrEingang),
    F_INT32(TReaRecord, IDJahrAusgang),
    F_INT32(TReaRecord, Int0),
    F_CHAR(TReaRecord, EA_KZ),
    F_DATE(TReaRecord, RechDatum),
    F_FIXED(TReaRecord, RechnungNr, CodePage::Ansi, ' '),
    F_FIXED(TReaRecord, ProjektNr, CodePage::Ansi, ' '),
    F_DATE(TReaRecord, ZahlDatum),
    F_DATE(TReaRecord, SkontoDatum),
    F_DOUBLE(TReaRecord, SkontoProzent),
    F_DOUBLE(TReaRecord, SkontoWert),
    F_FIXED(TReaRecord, KundeNr, CodePage::Ansi, ' '),
    F_FIXED(TReaRecord, KundeName, CodePage::Oem, ' '),
    F_DOUBLE(TReaRecord, Netto),
    F_BOOL(TReaRecord, SteuerOderNetto),
    F_DOUBLE(TReaRecord, SteuerWert),
    F_DOUBLE(TReaRecord, SteuerProzent),
    F_DOUBLE(TReaRecord, Brutto),
    F_BOOL(TReaRecord, Import_KZ),
    F_BOOL(TReaRecord, Bool1),
    F_BOOL(TReaRecord, Bool2),
    F_BOOL(TReaRecord, Bool3),
    F_BOOL(TReaRecord, OP_KZ),
    F_BOOL(TReaRecord, Bool5),
    F_INT32(TReaRecord, Sachkonto),
    F_FIXED(TReaRecord, KundeKey, CodePage::Oem, ' '),
    F_INT8(TReaRecord, Datev_KZ),
    F_DOUBLE(TReaRecord, SteuerWertNF),
    F_INT32(TReaRecord, SachkontoNF),
    F_DOUBLE(TReaRecord, Gesamt),
};

// The journal's Projekt is filled with zero bytes rather than blanks, because its key ends at the
// first zero byte.
const Field JouFields[] = {
    F_FIXED(TJouRecord, RechnungNr, CodePage::Ansi, ' '),
    F_FIXED(TJouRecord, Projekt, CodePage::Ansi, '\0'),
    F_CHAR(TJouRecord, Herkunft),
    F_CHAR(TJouRecord, RechArt),
};

// Betreff is written out by hand. For TextLines the width is the capacity of one line (50), and
// each line takes 51 bytes.
const Field FktFields[] = {
    F_FIXED(TFktRecord, Projekt, CodePage::Ansi, '\0'),
    F_DATE(TFktRecord, Datum),
    F_FIXED(TFktRecord, KundeNr, CodePage::Ansi, ' '),
    F_FIXED(TFktRecord, RechnungNr, CodePage::Ansi, ' '),
    F_CHAR(TFktRecord, DokArt),
    Field {"Betreff", offsetof(TFktRecord, Betreff), Kind::TextLines, 50, CodePage::Oem},
};

const Field AdrFields[] = {
    F_CHAR(TAdrRecord, Typ),
    F_COUNTED(TAdrRecord, Konto),
    F_COUNTED(TAdrRecord, Key),
    F_COUNTED(TAdrRecord, Bezeichn),
    F_COUNTED(TAdrRecord, Strasse),
    F_COUNTED(TAdrRecord, Ort),
    F_COUNTED(TAdrRecord, Anrede),
    F_COUNTED(TAdrRecord, Branche),
};

#undef F_INT32
#undef F_INT8
#undef F_CHAR
#undef F_BOOL
#undef F_DOUBLE
#undef F_DATE
#undef F_FIXED
#undef F_COUNTED

// Where a value came from, for the messages.
struct Place {
    QString entry; // "invoices[3]"
    QString field;
};

// With no field the message names only the entry, for faults that concern the whole entry.
[[noreturn]] void fail(const Place &place, const QString &problem)
{
    if (place.field.isEmpty())
        throw BelexaError(QStringLiteral("Eintrag %1: %2").arg(place.entry, problem));
    throw BelexaError(QStringLiteral("Eintrag %1, Feld \"%2\": %3").arg(place.entry, place.field, problem));
}

// JSON numbers arrive as doubles. The value is rejected when it is not a number, has a fraction,
// or lies outside low..high. For example, 3 passes, while 3.5 and "3" fail. The double holds every
// 32-bit integer exactly, so the later cast loses nothing.
qint64 integerValue(const QJsonValue &value, qint64 low, qint64 high, const Place &place)
{
    const double number = value.toDouble();
    if (!value.isDouble() || std::floor(number) != number || number < double(low) || number > double(high))
        fail(place, QStringLiteral("ganze Zahl von %1 bis %2 erwartet.").arg(low).arg(high));
    return qint64(number);
}

// Raw bytes must come as an object holding only a "hex" string. Blanks between the digits are
// allowed, and the result may be at most capacity bytes long.
QByteArray hexBytes(const QJsonObject &object, int capacity, const Place &place)
{
    const QJsonValue hex = object.value(QLatin1String("hex"));
    if (object.size() != 1 || !hex.isString())
        fail(place, QStringLiteral("Text oder {\"hex\": \"…\"} erwartet."));
    QString digits = hex.toString();
    digits.remove(u' ');
    // The digits are checked here first because QByteArray::fromHex skips characters it cannot
    // read instead of reporting them.
    const bool wellFormed = digits.size() % 2 == 0 && std::all_of(digits.cbegin(), digits.cend(), [](QChar c) {
        return c.unicode() < 128 && QByteArrayView("0123456789abcdefABCDEF").contains(char(c.unicode()));
    });
    if (!wellFormed)
        fail(place, QStringLiteral("\"%1\" ist keine gültige Hex-Bytefolge.").arg(hex.toString()));
    const QByteArray bytes = QByteArray::fromHex(digits.toLatin1());
    if (bytes.size() > capacity)
        fail(
            place, QStringLiteral("%1 Bytes passen nicht in das Feld (höchstens %2).").arg(bytes.size()).arg(capacity));
    return bytes;
}

// Encodes the text into the field's code page. Both code pages use one byte per character, so the
// byte count is the character count checked against capacity.
QByteArray encodedText(const QString &text, CodePage codePage, int capacity, const Place &place)
{
    const auto encode
        = [codePage](QStringView s) { return codePage == CodePage::Oem ? QStringToOem(s) : QStringToAnsi(s); };
    const auto bytes = encode(text);
    // When the whole text cannot be encoded, each character is tried alone, with a surrogate pair
    // kept together, so the message can name the first character that fails.
    if (!bytes) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            if (!encode(QStringView(text).mid(i, length))) {
                fail(place,
                    QStringLiteral("Das Zeichen \"%1\" ist im Zeichensatz des Feldes (%2) nicht darstellbar.")
                        .arg(text.mid(i, length),
                            codePage == CodePage::Oem ? QStringLiteral("OEM") : QStringLiteral("Windows-1252")));
            }
        }
        // Reached only when every character encodes by itself but the text as a whole does not.
        fail(place, QStringLiteral("Der Text ist im Zeichensatz des Feldes nicht darstellbar."));
    }
    if (bytes->size() > capacity)
        fail(
            place, QStringLiteral("Der Text ist %1 Zeichen lang, das Feld fasst %2.").arg(bytes->size()).arg(capacity));
    return *bytes;
}

// The bytes of a text field: fixed texts padded with their pad byte, counted texts with their
// length byte first; raw bytes ({"hex": …}) fill the field from its first byte.
QByteArray textField(const QJsonValue &value, const Field &field, const Place &place)
{
    // Counted covers CountedText and each line of TextLines. Those take a length byte in front of
    // width characters.
    const bool counted = field.kind != Kind::FixedText && field.kind != Kind::Char;
    const int bytes = counted ? field.width + 1 : field.width;
    if (value.isObject()) {
        // Hex bytes fill the field from its first byte, so for a counted text they include the
        // length byte. The rest is filled with zero bytes, not with the pad byte.
        QByteArray raw = hexBytes(value.toObject(), bytes, place);
        raw.append(bytes - raw.size(), '\0');
        return raw;
    }
    if (!value.isString())
        fail(place, QStringLiteral("Text oder {\"hex\": \"…\"} erwartet."));
    // For Char the width is 1, so encodedText already rejects a longer text. Only the empty text
    // is left to reject below.
    QByteArray text = encodedText(value.toString(), field.codePage, field.width, place);
    if (field.kind == Kind::Char) {
        if (text.size() != 1)
            fail(place, QStringLiteral("genau ein Zeichen erwartet."));
        return text;
    }
    if (counted)
        return char(text.size()) + text + QByteArray(bytes - 1 - text.size(), '\0');
    // Example: RechnungNr "R1" gives "R1" followed by 13 blanks, filling its 15 bytes.
    return text + QByteArray(bytes - text.size(), field.pad);
}

// A date comes either as ISO text, which must be a real calendar date, or as [day, month, year]
// with raw part values. The raw form skips the calendar check, so it can write impossible or
// partly zero dates. Null never reaches here, because recordFromJson skips it and leaves the zero
// date.
QByteArray dateField(const QJsonValue &value, const Place &place)
{
    TBtrDate date {};
    if (value.isString()) {
        const QDate parsed = QDate::fromString(value.toString(), Qt::ISODate);
        // The length check allows only the exact form YYYY-MM-DD. A year below 1 is refused so
        // that it never wraps in the unsigned 16-bit year.
        if (!parsed.isValid() || value.toString().size() != 10 || parsed.year() < 1)
            fail(place, QStringLiteral("\"%1\" ist kein gültiges Datum (JJJJ-MM-TT).").arg(value.toString()));
        date = MakeBtrDate(parsed);
    } else if (value.isArray()) {
        const QJsonArray parts = value.toArray();
        if (parts.size() != 3)
            fail(place, QStringLiteral("[Tag, Monat, Jahr] erwartet."));
        date.day = std::uint8_t(integerValue(parts[0], 0, 255, place));
        date.month = std::uint8_t(integerValue(parts[1], 0, 255, place));
        date.year = std::uint16_t(integerValue(parts[2], 0, 65535, place));
    } else {
        fail(place, QStringLiteral("Datum als \"JJJJ-MM-TT\", null oder [Tag, Monat, Jahr] erwartet."));
    }
    // Copies the packed struct as it lies in memory, so the year's byte order is the host's. That
    // is the files' little-endian order on a little-endian host.
    return QByteArray(reinterpret_cast<const char *>(&date), sizeof(date));
}

// TextLines never reaches this switch, since recordFromJson hands it to setLines. FixedText,
// CountedText and Char fall through to textField.
QByteArray scalarField(const QJsonValue &value, const Field &field, const Place &place)
{
    switch (field.kind) {
    case Kind::Int32: {
        // Range-checked against the 32-bit limits before narrowing, so the cast cannot wrap.
        const auto number = std::int32_t(integerValue(value, INT32_MIN, INT32_MAX, place));
        return QByteArray(reinterpret_cast<const char *>(&number), sizeof(number));
    }
    case Kind::Int8: return QByteArray(1, char(integerValue(value, -128, 127, place)));
    case Kind::Bool:
        if (!value.isBool())
            fail(place, QStringLiteral("true oder false erwartet."));
        return QByteArray(1, value.toBool() ? '\1' : '\0');
    case Kind::Double: {
        if (!value.isDouble())
            fail(place, QStringLiteral("Zahl erwartet."));
        const double number = value.toDouble();
        return QByteArray(reinterpret_cast<const char *>(&number), sizeof(number));
    }
    case Kind::Date: return dateField(value, place);
    default: return textField(value, field, place);
    }
}

// Writes line i at offset + 51 * i. Lines that are not given, and null lines, stay zero bytes,
// which means a length of 0.
void setLines(std::uint8_t *record, const Field &field, const QJsonValue &value, const Place &place)
{
    if (!value.isArray())
        fail(place, QStringLiteral("Liste von Zeilen erwartet."));
    const QJsonArray lines = value.toArray();
    if (lines.size() > BetreffLines)
        fail(place, QStringLiteral("höchstens %1 Zeilen erlaubt, angegeben %2.").arg(BetreffLines).arg(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Messages name the line as, for example, Betreff[2].
        const Place line {place.entry, QStringLiteral("%1[%2]").arg(place.field).arg(i)};
        const QByteArray bytes
            = lines[i].isNull() ? QByteArray(field.width + 1, '\0') : textField(lines[i], field, line);
        std::memcpy(record + field.offset + std::size_t(i) * std::size_t(field.width + 1), bytes.constData(),
            std::size_t(bytes.size()));
    }
}

// Starts from an all-zero record, so every field the entry leaves out is zero. A key missing from
// the table fails even when its value is null, because the lookup comes before the null check.
template <typename Record>
Record recordFromJson(const QJsonValue &value, std::span<const Field> fields, const QString &entry)
{
    if (!value.isObject())
        fail({entry, {}}, QStringLiteral("Objekt erwartet."));
    Record record {};
    auto *bytes = reinterpret_cast<std::uint8_t *>(&record);
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const Place place {entry, it.key()};
        const auto field = std::find_if(
            fields.begin(), fields.end(), [&](const Field &f) { return it.key() == QLatin1String(f.name); });
        if (field == fields.end())
            fail(place, QStringLiteral("unbekanntes Feld."));
        // Null keeps the field's zero bytes. For a date that means no date.
        if (it.value().isNull())
            continue;
        if (field->kind == Kind::TextLines) {
            setLines(bytes, *field, it.value(), place);
            continue;
        }
        const QByteArray data = scalarField(it.value(), *field, place);
        // Every encoder returns exactly the field's byte size, so the copy stays inside the field.
        std::memcpy(bytes + field->offset, data.constData(), std::size_t(data.size()));
    }
    return record;
}

// A missing or null section gives an empty list. Entries keep their JSON order, so index i of the
// result is entry name[i].
template <typename Record>
std::vector<Record> section(const QJsonObject &root, const char *name, std::span<const Field> fields)
{
    std::vector<Record> records;
    const QJsonValue value = root.value(QLatin1String(name));
    if (value.isUndefined() || value.isNull())
        return records;
    if (!value.isArray())
        throw BelexaError(QStringLiteral("Der Abschnitt \"%1\" muss eine Liste sein.").arg(QLatin1String(name)));
    const QJsonArray entries = value.toArray();
    records.reserve(std::size_t(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i)
        records.push_back(
            recordFromJson<Record>(entries[i], fields, QStringLiteral("%1[%2]").arg(QLatin1String(name)).arg(i)));
    return records;
}

// The only top-level keys KalmoraDataFromJson accepts.
constexpr const char *Sections[] = {"invoices", "journal", "documents", "addresses"};

// The unique key a JSON entry can collide on (the running numbers never do).
const char *uniqueKeyField(KalmoraFile file)
{
    // Picks the first key definition that allows no duplicates and is not the running number. The
    // duplicate-key message names this as the field that collided.
    for (const KalmoraKeyDef &key : KalmoraFileDefinition(file).keys) {
        if (!key.duplicates && qstrcmp(key.field, "LfdNr") != 0)
            return key.field;
    }
    return "";
}

template <typename Record>
void insertAll(KalmoraFileWriter &writer, const std::vector<Record> &records, KalmoraFile file, const char *name)
{
    // Stops at the first record the writer refuses. Since section kept the order, i is the same
    // index as in the JSON section.
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::int16_t status = writer.insert(records[i]);
        if (status == Btr::StatusOk)
            continue;
        const QString entry = QStringLiteral("%1[%2]").arg(QLatin1String(name)).arg(i);
        if (status == Btr::StatusDuplicateKey) {
            fail({entry, QLatin1String(uniqueKeyField(file))},
                QStringLiteral("Der Wert ist schon vergeben; %1 nimmt jeden Schlüsselwert nur einmal.")
                    .arg(QLatin1String(KalmoraFileDefinition(file).fileName)));
        }
        fail({entry, {}},
            QStringLiteral("Der Datensatz kann nicht gespeichert werden (Btrieve-Status %1).").arg(status));
    }
}

// The key of a JSON string token (quotes included); escapes are decoded so that "a" and
// "\u0061" are the same key.
QByteArray jsonKey(QByteArrayView token)
{
    // Without a backslash the key is the token without its two quotes.
    if (!token.contains('\\'))
        return token.sliced(1, token.size() - 2).toByteArray();
    // With escapes, the token is wrapped in a one-element array so Qt's parser decodes it. This
    // works only because the whole text has already parsed.
    return QJsonDocument::fromJson("[" + token.toByteArray() + "]").array().at(0).toString().toUtf8();
}

// QJsonDocument keeps the last of two equal keys without a word, so a second "invoices" would
// silently replace the first. The text is valid JSON when this runs.
void refuseDuplicateKeys(const QByteArray &json)
{
    // One level per open brace or bracket. expectKey is true right after '{' and after a comma
    // inside an object, so the next string there is a key.
    struct Level {
        bool object;
        bool expectKey;
        QSet<QByteArray> keys;
    };
    std::vector<Level> levels;
    // Strings are consumed whole by the inner loop below, so braces, brackets and commas inside
    // them never count as structure.
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json.at(i);
        if (c == '{' || c == '[') {
            levels.push_back({c == '{', c == '{', {}});
        } else if (c == '}' || c == ']') {
            // Safe only on valid JSON, where every closing bracket has an open level to pop.
            levels.pop_back();
        } else if (c == ',' && !levels.empty()) {
            // A comma inside an array leaves expectKey false, so strings there are values.
            levels.back().expectKey = levels.back().object;
        } else if (c == '"') {
            const qsizetype start = i;
            // Skips the character after each backslash so that \" does not end the string. The
            // text is valid JSON, so a closing quote always comes.
            for (++i; json.at(i) != '"'; ++i) {
                if (json.at(i) == '\\')
                    ++i;
            }
            // Value strings and array elements are skipped; only keys are compared.
            if (levels.empty() || !levels.back().expectKey)
                continue;
            levels.back().expectKey = false;
            const QByteArray key = jsonKey(QByteArrayView(json).sliced(start, i + 1 - start));
            if (levels.back().keys.contains(key)) {
                // start is the byte offset of the key's opening quote in the JSON text.
                throw BelexaError(QStringLiteral("Der Schlüssel \"%1\" steht zweimal im selben Objekt (Zeichen %2).")
                                      .arg(QString::fromUtf8(key))
                                      .arg(start));
            }
            levels.back().keys.insert(key);
        }
    }
}

} // namespace

// Parse errors report Qt's message and byte offset. The duplicate check runs only after parsing
// succeeds, because it relies on valid JSON.
KalmoraData KalmoraDataFromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        throw BelexaError(QStringLiteral("Die Beschreibung ist kein gültiges JSON: %1 (Zeichen %2).")
                              .arg(error.errorString())
                              .arg(error.offset));
    }
    if (!document.isObject())
        throw BelexaError(QStringLiteral("Die Beschreibung muss ein JSON-Objekt sein."));
    refuseDuplicateKeys(json);
    const QJsonObject root = document.object();
    // Unknown sections are refused before any entry is converted, so a misspelled section name is
    // never silently ignored.
    for (const QString &key : root.keys()) {
        if (std::none_of(
                std::begin(Sections), std::end(Sections), [&](const char *s) { return key == QLatin1String(s); })) {
            throw BelexaError(
                QStringLiteral("Unbekannter Abschnitt \"%1\" (erlaubt: invoices, journal, documents, addresses).")
                    .arg(key));
        }
    }
    KalmoraData data;
    data.invoices = section<TReaRecord>(root, "invoices", ReaFields);
    data.journal = section<TJouRecord>(root, "journal", JouFields);
    data.documents = section<TFktRecord>(root, "documents", FktFields);
    data.addresses = section<TAdrRecord>(root, "addresses", AdrFields);
    // LfdNr is not in the field tables. Journal and document entries are numbered 1, 2, … in their
    // JSON order.
    for (std::size_t i = 0; i < data.journal.size(); ++i)
        data.journal[i].LfdNr = std::int32_t(i + 1);
    for (std::size_t i = 0; i < data.documents.size(); ++i)
        data.documents[i].LfdNr = std::int32_t(i + 1);
    return data;
}

// Inserts invoices, journal, documents and addresses in that order. commit runs only when every
// insert has succeeded, because insertAll throws at the first refused record.
void WriteKalmoraData(const QString &dir, const KalmoraData &data)
{
    KalmoraFileWriter writer(dir);
    insertAll(writer, data.invoices, KalmoraFile::REA, "invoices");
    insertAll(writer, data.journal, KalmoraFile::JOU, "journal");
    insertAll(writer, data.documents, KalmoraFile::FKT, "documents");
    insertAll(writer, data.addresses, KalmoraFile::ADR, "addresses");
    writer.commit();
}

void MakeKalmoraData(const QString &dir, const QString &jsonFile)
{
    QFile file(jsonFile);
    if (!file.open(QIODevice::ReadOnly))
        throw BelexaError(
            QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(jsonFile, file.errorString()));
    KalmoraData data;
    // Only errors from reading and converting the JSON get the file name in front. Errors from
    // writing pass through unchanged.
    try {
        data = KalmoraDataFromJson(file.readAll());
    } catch (const BelexaError &e) {
        throw BelexaError(QStringLiteral("%1: %2").arg(jsonFile, e.message()));
    }
    WriteKalmoraData(dir, data);
}
