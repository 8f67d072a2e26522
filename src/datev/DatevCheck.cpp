#include "datev/DatevCheck.h"

#include <algorithm>
#include <cmath>

#include "datev/DatevFormat.h"
#include "settings/Regional.h"

namespace {

constexpr int MaxAccountLength = 9;
constexpr int MaxBelegfeld1Length = 12;
constexpr int MaxBuchungstextLength = 60;
constexpr double MinElevenDigitAmount = 1e10;

class Findings {
public:
    Findings(const QString &rechnungNr, const QString &file)
        : m_rechnungNr(rechnungNr)
        , m_file(file)
    {
    }
    void add(const QString &field, const QString &value, const QString &problem)
    {
        m_lines.append(QStringLiteral("Hinweis: Rechnung %1: %2, Feld \"%3\" mit dem Wert \"%4\" %5.")
                           .arg(m_rechnungNr, m_file, field, value, problem));
    }
    void maxLength(const QString &field, const QString &value, int limit)
    {
        if (value.size() > limit)
            add(field, value, QStringLiteral("ist länger als %1 Zeichen").arg(limit));
    }
    void account(const QString &field, const QString &value)
    {
        if (value.isEmpty()) {
            add(field, value, QStringLiteral("ist leer"));
            return;
        }
        if (!digitsOnly(value))
            add(field, value, QStringLiteral("enthält nicht nur Ziffern"));
        if (value.size() > MaxAccountLength)
            add(field, value, QStringLiteral("ist länger als %1 Stellen").arg(MaxAccountLength));
    }
    const QStringList &lines() const { return m_lines; }

private:
    static bool digitsOnly(const QString &value)
    {
        for (QChar c : value) {
            if (c < u'0' || c > u'9')
                return false;
        }
        return true;
    }

    QString m_rechnungNr;
    QString m_file;
    QStringList m_lines;
};

bool belegfeldChar(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')
        || QStringView(u"$&%*+-/").contains(c);
}

void checkUmsatz(Findings &findings, const QString &umsatz)
{
    const QString field = QStringLiteral("Umsatz (ohne Soll/Haben-Kz)");
    bool ok = false;
    const double value = Regional::textToNumber(umsatz, &ok);
    if (!ok)
        findings.add(field, umsatz, QStringLiteral("ist kein Betrag"));
    else if (std::fabs(value) < 0.005)
        findings.add(field, umsatz, QStringLiteral("ist 0,00"));
    else if (std::fabs(value) >= MinElevenDigitAmount)
        findings.add(field, umsatz, QStringLiteral("hat mehr als 10 Stellen vor dem Komma"));
}

} // namespace

QStringList DatevCheckBuchung(const TBuchungRec &rec)
{
    const QString belegfeld1 = DatevUnquote(rec.Belegfeld1);
    Findings findings(belegfeld1, QStringLiteral("Datendatei"));
    checkUmsatz(findings, rec.Umsatz);
    findings.account(QStringLiteral("Konto"), rec.Konto);
    findings.account(QStringLiteral("Gegenkonto (ohne BU-Schlüssel)"), rec.Gegenkonto);
    const QString belegfeldName = QStringLiteral("Belegfeld 1");
    findings.maxLength(belegfeldName, belegfeld1, MaxBelegfeld1Length);
    if (!std::all_of(belegfeld1.cbegin(), belegfeld1.cend(), belegfeldChar))
        findings.add(
            belegfeldName, belegfeld1, QStringLiteral("enthält Zeichen außer A-Z, a-z, 0-9 und $ & % * + - /"));
    findings.maxLength(QStringLiteral("Buchungstext"), DatevUnquote(rec.Buchungstext), MaxBuchungstextLength);
    return findings.lines();
}

QStringList DatevCheckAdresse(const TAdressRec &rec, const QString &rechnungNr)
{
    Findings findings(rechnungNr, QStringLiteral("Adressdatei"));
    findings.account(QStringLiteral("Konto"), DatevUnquote(rec.Konto));
    findings.maxLength(QStringLiteral("Name (Adressattyp Unternehmen)"), DatevUnquote(rec.NameUnternehmen), 50);
    findings.maxLength(QStringLiteral("Kurzbezeichnung"), DatevUnquote(rec.Kurzbezeichnung), 15);
    findings.maxLength(QStringLiteral("Straße"), DatevUnquote(rec.Straße), 36);
    findings.maxLength(QStringLiteral("Postleitzahl"), DatevUnquote(rec.Postleitzahl), 10);
    findings.maxLength(QStringLiteral("Ort"), DatevUnquote(rec.Ort), 30);
    return findings.lines();
}

QStringList DatevCheck(const TBuchungRec &buchung, const TAdressRec &adresse)
{
    return DatevCheckBuchung(buchung) + DatevCheckAdresse(adresse, DatevUnquote(buchung.Belegfeld1));
}
