#include "datev/BuchungLine.h"

#include <QDate>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "app/BelexaError.h"
#include "datev/DatevFormat.h"
#include "grid/InvoiceColumns.h"
#include "grid/InvoiceTable.h"
#include "settings/IniRecord.h"
#include "settings/Regional.h"

bool IsAutomaticAccount(const QString &account, const QStringList &automaticAccounts)
{
    for (const QString &entry : automaticAccounts) {
        const qsizetype separator = entry.indexOf(u'=');
        if (separator >= 0 && QStringView(entry).left(separator).compare(account, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

namespace {

// The value rounded to 12 significant digits as QString::number(value, 'g', 12).toDouble() does,
// without its strings. A value whose shortest form has at most 12 digits, as every amount with
// cents below 10^10, is its own rounding: the 12-digit decimal nearest to it is that shortest form.
// Otherwise to_chars rounds as QString::number does, except an exact tie: to_chars rounds it to
// even, QString::number away from zero. A tie shows as a 13th digit 5 and goes through QString.
double roundTo12Digits(double value)
{
    const auto viaString = [value] { return QString::number(value, 'g', 12).toDouble(); };
    if (!std::isfinite(value))
        return viaString();
    char digits[40];
    const auto shortest = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific);
    const char *exponent = std::find(digits, shortest.ptr, 'e');
    if (shortest.ec == std::errc() && exponent - digits <= 13) // "d.ddddddddddde+xx"
        return value;
    const auto thirteen = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific, 12);
    if (thirteen.ec != std::errc() || digits[13] == '5') // "d.dddddddddddd5e+xx"
        return viaString();
    const auto twelve = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific, 11);
    double rounded = 0;
    std::from_chars(digits, twelve.ptr, rounded);
    return rounded;
}

} // namespace

QString FormatUmsatz(double brutto)
{
    // At most 12 significant digits, as the amount column of the batch has always been written;
    // the decimal comma whatever the locale, as the format prescribes.
    return Regional::fixed2(roundTo12Digits(std::fabs(brutto)), u',');
}

namespace {

struct Accounts {
    QString konto;
    QString gegenkonto;
    QString text;
};

// Direction by the order of the accounts: the amount itself is written without sign.
Accounts accountsFor(QByteArrayView direction, bool negative, const QString &kunde, const QString &sach)
{
    if (direction == "A")
        return negative ? Accounts {sach, kunde, QStringLiteral("\"AR\"")}
                        : Accounts {kunde, sach, QStringLiteral("\"AR\"")};
    if (direction == "E")
        return negative ? Accounts {kunde, sach, QStringLiteral("\"ER\"")}
                        : Accounts {sach, kunde, QStringLiteral("\"ER\"")};
    return {QString(), QString(), QStringLiteral("\"\"")};
}

QString taxKey(const TIniRecord &ini, bool automatic, double rate, bool negative)
{
    if (ini.BULeer)
        return QStringLiteral("\"\"");
    if (automatic)
        return negative ? QStringLiteral("\"20\"") : QStringLiteral("\"\"");
    if (rate == 19.0)
        return negative ? QStringLiteral("\"23\"") : QStringLiteral("\"3\"");
    if (rate == 7.0)
        return negative ? QStringLiteral("\"22\"") : QStringLiteral("\"2\"");
    return QStringLiteral("\"\"");
}

// The cell without leading and trailing blanks and control characters (TrimBlanksAndControls).
QString trimmedCell(const InvoiceTable &table, int column, int row)
{
    return QString::fromUtf8(TrimBytes(table.cellUtf8(column, row), true, true));
}

// Day and month with two digits each: "0503" for 5 March.
QString belegdatum(const QDate &date)
{
    const int day = date.day();
    const int month = date.month();
    const auto twoDigits = [](int value) { return value >= 0 && value <= 99; };
    if (!twoDigits(day) || !twoDigits(month))
        return AddLeadingZeros(QString::number(day), 2) + AddLeadingZeros(QString::number(month), 2);
    const QChar digits[4]
        = {QChar(u'0' + day / 10), QChar(u'0' + day % 10), QChar(u'0' + month / 10), QChar(u'0' + month % 10)};
    return QString(digits, 4);
}

} // namespace

namespace {

// DATEV takes amounts of at most ten digits before the comma.
constexpr int MaxUmsatzDigits = 10;

// A failure of one cell, named by invoice and column, as the run reports it.
[[noreturn]] void failCell(const QString &rechnungNr, int column, const QString &what)
{
    throw ConversionError(QStringLiteral("Rechnung %1, %2: %3").arg(rechnungNr, invoiceColumnCaption(column), what));
}

template <typename Read> auto readCell(const QString &rechnungNr, int column, Read read)
{
    try {
        return read();
    } catch (const ConversionError &e) {
        failCell(rechnungNr, column, e.message());
    }
}

// An account number goes into a bare field: anything but digits would break the line.
QString accountNumber(const InvoiceTable &table, int column, int row, const QString &rechnungNr)
{
    const QString number = trimmedCell(table, column, row);
    if (number.isEmpty())
        failCell(rechnungNr, column, QStringLiteral("die Kontonummer fehlt"));
    if (!std::all_of(number.cbegin(), number.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        failCell(rechnungNr, column,
            QStringLiteral("\"%1\" ist keine Kontonummer (nur Ziffern sind erlaubt)").arg(DatevBare(number)));
    return number;
}

QString amountText(double brutto, const InvoiceTable &table, int row, const QString &rechnungNr)
{
    if (!std::isfinite(brutto))
        failCell(rechnungNr, colReaBrutto,
            QStringLiteral("\"%1\" ist kein endlicher Betrag").arg(table.cellText(colReaBrutto, row)));
    const QString text = FormatUmsatz(brutto);
    if (text.indexOf(u',') > MaxUmsatzDigits)
        failCell(rechnungNr, colReaBrutto,
            QStringLiteral("\"%1\" hat mehr als %2 Stellen vor dem Komma")
                .arg(table.cellText(colReaBrutto, row))
                .arg(MaxUmsatzDigits));
    return text;
}

} // namespace

TBuchungRec BuildBuchung(
    const InvoiceTable &table, int row, const TIniRecord &ini, const QStringList &automaticAccounts)
{
    const QString rechnungNr = trimmedCell(table, colReaRechnungNr, row);
    const double brutto = readCell(rechnungNr, colReaBrutto, [&] { return table.cellNumber(colReaBrutto, row); });
    const double rate
        = readCell(rechnungNr, colReaSteuerProzent, [&] { return table.cellNumber(colReaSteuerProzent, row); });
    const QDate date = readCell(rechnungNr, colReaRechDatum, [&] { return table.cellDate(colReaRechDatum, row); });

    const bool negative = brutto < 0;
    const QByteArrayView direction = table.cellUtf8(colReaEA_KZ, row);
    const QString kunde = accountNumber(table, colReaKundeNr, row, rechnungNr);
    const QString sach = accountNumber(table, colReaSachkonto, row, rechnungNr);

    TBuchungRec rec = DefaultBuchungRec();
    rec.Umsatz = amountText(brutto, table, row, rechnungNr);
    rec.SollHabenKZ = QStringLiteral("\"S\"");
    const Accounts accounts = accountsFor(direction, negative, kunde, sach);
    rec.Konto = accounts.konto;
    rec.Gegenkonto = accounts.gegenkonto;
    rec.Buchungstext = accounts.text;
    if (direction == "A" || direction == "E")
        rec.BUSchlüssel = taxKey(ini, IsAutomaticAccount(sach, automaticAccounts), rate, negative);
    rec.Belegdatum = belegdatum(date);
    rec.Belegfeld1 = DatevQuote(rechnungNr);
    if (ini.Belegfeld2)
        rec.Belegfeld2 = rec.Belegfeld1;
    rec.Festschreibung = QStringLiteral("1");
    return rec;
}

QString BuchungProtocolLine(const InvoiceTable &table, int row)
{
    // The cells stay untrimmed, but a zero filler of a fixed-width number must not reach the text file.
    static const QString head = QStringLiteral("Datendatei: Rechnung eingefügt: ");
    const std::array<int, 4> columns = {colReaRechnungNr, colReaRechDatum, colReaBrutto, colReaKundeName};
    // Plain ASCII cells are copied from the table's bytes; only the others are decoded first.
    std::array<QByteArrayView, 4> ascii;
    std::array<QString, 4> decoded;
    qsizetype length = head.size() + qsizetype(columns.size()) - 1;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const QByteArrayView bytes = table.cellUtf8(columns[i], row);
        if (IsAscii(bytes))
            ascii[i] = bytes;
        else
            decoded[i] = QString::fromUtf8(bytes);
        length += ascii[i].size() + decoded[i].size();
    }
    QString line(length, Qt::Uninitialized);
    QChar *out = std::copy(head.cbegin(), head.cend(), line.data());
    const auto bare = [](auto c) { return c < 32 ? u' ' : char16_t(c); };
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            *out++ = u' ';
        out = std::transform(ascii[i].cbegin(), ascii[i].cend(), out, bare);
        const QStringView text = decoded[i];
        out = std::transform(text.utf16(), text.utf16() + text.size(), out, bare);
    }
    return line;
}
