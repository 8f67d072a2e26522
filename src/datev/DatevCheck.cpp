/*
 * Checks built posting and address records field by field and collects a German protocol line for
 * each limit a value breaks; no record is changed. Each public function creates a Findings
 * collector bound to an invoice number and a file name. It then runs the record checks in a fixed
 * order and moves the collected lines out. The invoice number and the values are held as views, so
 * the strings behind them must stay alive until the lines are returned.
 */
#include "datev/DatevCheck.h"

#include <algorithm>
#include <cmath>

#include "datev/DatevFormat.h"
#include "settings/Regional.h"

namespace {

constexpr int MaxAccountLength = 9;
constexpr int MaxBuchungstextLength = 60;
constexpr double MinElevenDigitAmount = 1e10;

// The limits that differ between posting batch version 7 and version 13.
struct BuchungLimits {
    int belegfeld1;
    int buSchluessel;
};

// V700 gets 36 characters for Belegfeld 1 and 4 digits for the BU key; every other format value
// gets 12 and 2.
BuchungLimits limitsOf(TDatevFormat format)
{
    return format == TDatevFormat::V700 ? BuchungLimits {36, 4} : BuchungLimits {12, 2};
}

// The values are views into the records: a string is made only for a finding.
class Findings {
public:
    // Stores views only, so the caller must keep the invoice number alive while the collector is
    // used.
    Findings(QStringView rechnungNr, QLatin1StringView file)
        : m_rechnungNr(rechnungNr)
        , m_file(file)
    {
    }
    // Builds one protocol line. For example, invoice "R1", field "Konto", an empty value and the
    // problem "ist leer" give: Hinweis: Rechnung R1: Datendatei, Feld "Konto" mit dem Wert "" ist
    // leer.
    void add(QStringView field, QStringView value, const QString &problem)
    {
        m_lines.append(QStringLiteral("Hinweis: Rechnung %1: %2, Feld \"%3\" mit dem Wert \"%4\" %5.")
                           .arg(m_rechnungNr, m_file, field, value, problem));
    }
    void maxLength(QStringView field, QStringView value, int limit)
    {
        if (value.size() > limit)
            add(field, value, QStringLiteral("ist länger als %1 Zeichen").arg(limit));
    }
    // The value of a quoted field is checked as written between the quotes, doubled quotes as one.
    void maxQuotedLength(QStringView field, QStringView quoted, int limit)
    {
        QString storage;
        maxLength(field, DatevUnquoteView(quoted, storage), limit);
    }
    void account(QStringView field, QStringView value)
    {
        // An empty account gets only the "ist leer" line, not the digit checks as well.
        if (value.isEmpty()) {
            add(field, value, QStringLiteral("ist leer"));
            return;
        }
        digits(field, value, MaxAccountLength);
    }
    // One value can produce both findings. An empty value passes both, so an empty BU key yields
    // no line.
    void digits(QStringView field, QStringView value, int limit)
    {
        if (!digitsOnly(value))
            add(field, value, QStringLiteral("enthält nicht nur Ziffern"));
        if (value.size() > limit)
            add(field, value, QStringLiteral("ist länger als %1 Stellen").arg(limit));
    }
    QStringList &lines() { return m_lines; }

private:
    static bool digitsOnly(QStringView value)
    {
        for (QChar c : value) {
            if (c < u'0' || c > u'9')
                return false;
        }
        return true;
    }

    QStringView m_rechnungNr;
    QLatin1StringView m_file;
    QStringList m_lines;
};

bool belegfeldChar(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')
        || QStringView(u"$&%*+-/").contains(c);
}

void checkUmsatz(Findings &findings, const QString &umsatz)
{
    const QStringView field = u"Umsatz (ohne Soll/Haben-Kz)";
    // Written with the decimal comma whatever the locale; forms other than the usual one are read
    // as a string would read them.
    double value = 0;
    bool ok = Regional::parsePlainNumber(umsatz, u',', value);
    if (!ok)
        value = QString(umsatz).replace(u',', u'.').toDouble(&ok);
    // The sign is ignored. Below 0.005 the amount rounds to 0,00 at two decimals, as -0.004 does,
    // and 1e10 is the first amount with eleven digits before the comma.
    if (!ok)
        findings.add(field, umsatz, QStringLiteral("ist kein Betrag"));
    else if (std::fabs(value) < 0.005)
        findings.add(field, umsatz, QStringLiteral("ist 0,00"));
    else if (std::fabs(value) >= MinElevenDigitAmount)
        findings.add(field, umsatz, QStringLiteral("hat mehr als 10 Stellen vor dem Komma"));
}

// Findings come in this order: amount, Konto, Gegenkonto, BU key, Belegfeld 1 length, Belegfeld 1
// characters, Buchungstext.
void checkBuchung(Findings &findings, const TBuchungRec &rec, QStringView belegfeld1, TDatevFormat format)
{
    const BuchungLimits limits = limitsOf(format);
    checkUmsatz(findings, rec.Umsatz);
    findings.account(u"Konto", rec.Konto);
    findings.account(u"Gegenkonto (ohne BU-Schlüssel)", rec.Gegenkonto);
    QString buSchluessel;
    findings.digits(u"BU-Schlüssel", DatevUnquoteView(rec.BUSchlüssel, buSchluessel), limits.buSchluessel);
    const QStringView belegfeldName = u"Belegfeld 1";
    findings.maxLength(belegfeldName, belegfeld1, limits.belegfeld1);
    // all_of is true for an empty range, so an empty Belegfeld 1 produces no character finding.
    if (!std::all_of(belegfeld1.cbegin(), belegfeld1.cend(), belegfeldChar))
        findings.add(
            belegfeldName, belegfeld1, QStringLiteral("enthält Zeichen außer A-Z, a-z, 0-9 und $ & % * + - /"));
    findings.maxQuotedLength(u"Buchungstext", rec.Buchungstext, MaxBuchungstextLength);
}

// Here Konto is a quoted text field and is unquoted before the account check. These length limits
// are the same for every format.
void checkAdresse(Findings &findings, const TAdressRec &rec)
{
    QString konto;
    findings.account(u"Konto", DatevUnquoteView(rec.Konto, konto));
    findings.maxQuotedLength(u"Name (Adressattyp Unternehmen)", rec.NameUnternehmen, 50);
    findings.maxQuotedLength(u"Kurzbezeichnung", rec.Kurzbezeichnung, 15);
    findings.maxQuotedLength(u"Straße", rec.Straße, 36);
    findings.maxQuotedLength(u"Postleitzahl", rec.Postleitzahl, 10);
    findings.maxQuotedLength(u"Ort", rec.Ort, 30);
}

const QLatin1StringView buchungFile("Datendatei");
const QLatin1StringView adressFile("Adressdatei");

} // namespace

QStringList DatevCheckBuchung(const TBuchungRec &rec, TDatevFormat format)
{
    QString storage;
    // storage is declared before findings, so belegfeld1 and the collector's view of it stay valid
    // until the lines are moved out.
    const QStringView belegfeld1 = DatevUnquoteView(rec.Belegfeld1, storage);
    Findings findings(belegfeld1, buchungFile);
    checkBuchung(findings, rec, belegfeld1, format);
    return std::move(findings.lines());
}

QStringList DatevCheckAdresse(const TAdressRec &rec, const QString &rechnungNr)
{
    Findings findings(rechnungNr, adressFile);
    checkAdresse(findings, rec);
    return std::move(findings.lines());
}

QStringList DatevCheck(const TBuchungRec &buchung, const TAdressRec &adresse, TDatevFormat format)
{
    QString storage;
    const QStringView belegfeld1 = DatevUnquoteView(buchung.Belegfeld1, storage);
    Findings findings(belegfeld1, buchungFile);
    checkBuchung(findings, buchung, belegfeld1, format);
    // The posting lines are moved out first. The address collector names the same invoice number,
    // and its lines follow them.
    QStringList lines = std::move(findings.lines());
    Findings adressFindings(belegfeld1, adressFile);
    checkAdresse(adressFindings, adresse);
    lines += adressFindings.lines();
    return lines;
}
