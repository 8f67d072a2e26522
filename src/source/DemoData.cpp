/*
 * Generates a reproducible demo book of addresses, invoices, journal entries and invoice documents
 * from a seed, handing each record to a KalmoraRecordSink. Generator first builds customer and
 * supplier parties and writes their addresses, then spreads the invoices evenly over two calendar
 * years. Each invoice draws its party, amounts and flags from one DemoRandom stream. The same
 * options give the same records only while the order of draws stays unchanged. MakeDemoData puts
 * the sink in front of a KalmoraFileWriter and commits after the last record.
 */
#include "source/DemoData.h"

#include "app/BelexaError.h"
#include "source/KalmoraFileWriter.h"

#include <QDate>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// SplitMix64: small, fast and the same everywhere.
class DemoRandom {
public:
    explicit DemoRandom(std::uint64_t seed)
        : m_state(seed)
    {
    }
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // n must be positive; the modulo keeps the result in 0..n-1.
    int below(int n) { return int(next() % std::uint64_t(n)); }
    // Both bounds are included: between(1, 5) yields 1 to 5.
    int between(int low, int high) { return low + below(high - low + 1); }
    // percent(60) is true for the draws 0..59 out of 100.
    bool percent(int p) { return below(100) < p; }
    template <std::size_t N> const char16_t *pick(const char16_t *const (&list)[N]) { return list[below(int(N))]; }

private:
    std::uint64_t m_state;
};

const char16_t *const Surnames[] = {
    u"Müller",
    u"Schäfer",
    u"Köhler",
    u"Krüger",
    u"Böhm",
    u"Jäger",
    u"Günther",
    u"Schröder",
    u"Weiß",
    u"Groß",
    u"Möller",
    u"Brückner",
    u"Krämer",
    u"Vögele",
    u"Töpfer",
    u"Hähnel",
    u"Öztürk",
    u"Schmitz",
    u"Wagner",
    u"Hoffmann",
    u"Richter",
    u"Neumann",
    u"Zimmermann",
    u"Fuß",
    u"Lührs",
    u"Dürr",
    u"Bäumer",
    u"Kühn",
    u"Schütz",
    u"Wüst",
    u"Strauß",
    u"Oßwald",
};

struct Trade {
    const char16_t *name; // part of the company name
    const char16_t *branche;
    const char16_t *subject; // first subject line of its invoices
};

const Trade CustomerTrades[] = {
    {u"Haustechnik", u"Sanitär/Heizung", u"Wartung der Heizungsanlage"},
    {u"Elektrotechnik", u"Elektro", u"Elektroprüfung nach DGUV V3"},
    {u"Gebäudeservice", u"Gebäudereinigung", u"Unterhaltsreinigung Büroräume"},
    {u"Bäckerei", u"Lebensmittel", u"Lieferung Backwaren für Filialen"},
    {u"Gärtnerei", u"Garten- und Landschaftsbau", u"Gartenpflege Außenanlagen"},
    {u"Metallbau", u"Metallverarbeitung", u"Reparatur Türschließanlage"},
    {u"Möbelhaus", u"Einzelhandel", u"Montage Küchenzeile"},
    {u"Autohaus", u"Kfz-Handel", u"Fahrzeugaufbereitung"},
    {u"Druckerei", u"Druck und Medien", u"Satz und Druck Geschäftsbericht"},
    {u"Ingenieurbüro", u"Planung", u"Statische Berechnung Anbau"},
    {u"Immobilien", u"Hausverwaltung", u"Hausmeisterdienste Wohnanlage"},
};

const Trade SupplierTrades[] = {
    {u"Großhandel", u"Großhandel", u"Lieferung Kupferrohr 15 mm"},
    {u"Baustoffe", u"Baustoffhandel", u"Lieferung Dämmplatten"},
    {u"Bürobedarf", u"Bürobedarf", u"Lieferung Büromaterial"},
    {u"Kfz-Werkstatt", u"Kfz-Werkstatt", u"Inspektion Firmenfahrzeug"},
    {u"Holzhandel", u"Holzhandel", u"Lieferung Schnittholz"},
    {u"Steuerbüro", u"Steuerberatung", u"Finanzbuchhaltung Monatspauschale"},
    {u"Entsorgung", u"Entsorgung", u"Entsorgung Gewerbeabfälle"},
    {u"Gerätevermietung", u"Vermietung", u"Miete Hubarbeitsbühne"},
};

const char16_t *const LegalForms[] = {u"GmbH", u"GmbH & Co. KG", u"e.K.", u"KG", u"OHG", u"AG"};

const char16_t *const Streets[] = {
    u"Hauptstraße",
    u"Bahnhofstraße",
    u"Schillerstraße",
    u"Goethestraße",
    u"Mühlenweg",
    u"Gartenstraße",
    u"Lindenallee",
    u"Schloßstraße",
    u"Am Mühlbach",
    u"Industriestraße",
    u"Römerstraße",
    u"Brückenstraße",
    u"Jägerweg",
    u"Fröbelstraße",
    u"Grüner Weg",
    u"Kölner Straße",
    u"Königsallee",
    u"Dorfstraße",
    u"Am Anger",
    u"Weißdornweg",
};

const char16_t *const Cities[] = {
    u"80331 München",
    u"50667 Köln",
    u"90402 Nürnberg",
    u"97070 Würzburg",
    u"40213 Düsseldorf",
    u"70173 Stuttgart",
    u"01067 Dresden",
    u"04109 Leipzig",
    u"28195 Bremen",
    u"20095 Hamburg",
    u"10115 Berlin",
    u"49074 Osnabrück",
    u"66111 Saarbrücken",
    u"38100 Braunschweig",
    u"94032 Passau",
    u"87435 Kempten (Allgäu)",
    u"24103 Kiel",
    u"99084 Erfurt",
    u"37073 Göttingen",
    u"48143 Münster",
};

const char16_t *const Months[] = {u"Januar", u"Februar", u"März", u"April", u"Mai", u"Juni", u"Juli", u"August",
    u"September", u"Oktober", u"November", u"Dezember"};

const char16_t *const FurtherLines[] = {
    u"Anfahrt und Material pauschal",
    u"Arbeitszeit laut Stundennachweis",
    u"Ausführung nach Rücksprache vor Ort",
    u"Lieferung frei Haus",
    u"Zahlbar ohne Abzug",
    u"Bitte Rechnungsnummer angeben",
    u"Abnahme durch Herrn Jürgens",
    u"Entsorgung der Altteile inklusive",
};

struct Party {
    char type; // 'D' customer, 'K' supplier
    QString account;
    QString name;
    QString key;
    QString prefix; // supplier's invoice number prefix
    const Trade *trade;
};

QString str(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Example: "Müller GmbH" becomes "MÜLLER GMBH", then "MUELLER GMBH". Dropping the space and every
// non-alphanumeric or non-ASCII character leaves "MUELLERGMBH", which is then cut to 30
// characters.
QString searchKey(const QString &name)
{
    QString key = name.toUpper();
    key.replace(u'Ä', QLatin1String("AE")).replace(u'Ö', QLatin1String("OE")).replace(u'Ü', QLatin1String("UE"));
    key.replace(u'ß', QLatin1String("SS"));
    key.removeIf([](QChar c) { return !c.isLetterOrNumber() || c.unicode() > 127; });
    return key.left(30);
}

// The field is fixed-width and unterminated. It is filled with pad, then the converted text, cut
// to N bytes, is copied over its start; oem picks the OEM or the ANSI conversion.
template <std::size_t N> void setFixed(char (&field)[N], const QString &text, bool oem, char pad = ' ')
{
    const QByteArray bytes = (oem ? QStringToOem(text) : QStringToAnsi(text)).value().left(qsizetype(N));
    std::memset(field, pad, N);
    std::memcpy(field, bytes.constData(), std::size_t(bytes.size()));
}

// Writes a length byte followed by at most N converted bytes. Later bytes are left as they were,
// which is zero in the value-initialized records built here.
template <int N> void setCounted(TCountedText<N> &field, const QString &text)
{
    const QByteArray bytes = QStringToOem(text).value().left(N);
    field.length = std::uint8_t(bytes.size());
    std::memcpy(field.text, bytes.constData(), std::size_t(bytes.size()));
}

// One draw in five gives trade and surname, one gives two surnames with a legal form, and three
// give surname, trade and legal form.
QString companyName(DemoRandom &random, const Trade &trade)
{
    const QString surname = str(random.pick(Surnames));
    switch (random.below(5)) {
    case 0: return QStringLiteral("%1 %2").arg(str(trade.name), surname);
    case 1: return QStringLiteral("%1 & %2 %3").arg(surname, str(random.pick(Surnames)), str(random.pick(LegalForms)));
    default: return QStringLiteral("%1 %2 %3").arg(surname, str(trade.name), str(random.pick(LegalForms)));
    }
}

// Accounts count up from 10001 for customers and from 70001 for suppliers. The invoice-number
// prefix is the first two key characters padded with X: a key "A" gives "AX", an empty key "XX".
std::vector<Party> makeParties(DemoRandom &random, char type, int count)
{
    std::vector<Party> parties;
    const bool customer = type == 'D';
    for (int i = 0; i < count; ++i) {
        const Trade &trade = customer ? CustomerTrades[random.below(int(std::size(CustomerTrades)))]
                                      : SupplierTrades[random.below(int(std::size(SupplierTrades)))];
        Party party {type, QString::number((customer ? 10001 : 70001) + i), companyName(random, trade), {}, {}, &trade};
        party.key = searchKey(party.name);
        party.prefix = party.key.left(2).leftJustified(2, u'X');
        parties.push_back(party);
    }
    return parties;
}

TAdrRecord addressOf(DemoRandom &random, const Party &party)
{
    TAdrRecord adr {};
    adr.Typ = party.type;
    setCounted(adr.Konto, party.account);
    setCounted(adr.Key, party.key);
    setCounted(adr.Bezeichn, party.name);
    setCounted(adr.Strasse, QStringLiteral("%1 %2").arg(str(random.pick(Streets))).arg(random.between(1, 150)));
    setCounted(adr.Ort, str(random.pick(Cities)));
    setCounted(adr.Anrede, random.percent(90) ? QStringLiteral("Firma") : QStringLiteral("Herrn"));
    setCounted(adr.Branche, str(party.trade->branche));
    return adr;
}

// Amount in cents, most invoices small, a few large.
std::int64_t nettoCents(DemoRandom &random)
{
    const int bucket = random.below(100);
    if (bucket < 50)
        return random.between(2000, 50000);
    if (bucket < 85)
        return random.between(50000, 300000);
    if (bucket < 97)
        return random.between(300000, 1500000);
    return random.between(1500000, 6000000);
}

// Outgoing ('A') and incoming invoices get separate ledger accounts for the rates 19 and 7; any
// other rate falls to the last account of its direction.
int ledgerAccount(char direction, int taxRate)
{
    if (direction == 'A')
        return taxRate == 19 ? 8400 : taxRate == 7 ? 8300 : 8125;
    return taxRate == 19 ? 3400 : taxRate == 7 ? 3300 : 4360;
}

class Generator {
public:
    Generator(const DemoOptions &options, KalmoraRecordSink &sink)
        : m_options(options)
        , m_sink(sink)
        , m_random(options.seed)
    {
    }

    DemoSummary run()
    {
        const int n = m_options.invoices;
        // Example: 1000 invoices give 40 customers and 20 suppliers. Fewer than 300 invoices hit
        // the floor of 12 customers, and fewer than 400 the floor of 8 suppliers.
        m_customers = makeParties(m_random, 'D', std::clamp(n / 25, 12, 3000));
        m_suppliers = makeParties(m_random, 'K', std::clamp(n / 50, 8, 1500));
        // All addresses are written before any invoice, customers first.
        for (const auto *parties : {&m_customers, &m_suppliers}) {
            for (const Party &party : *parties) {
                m_sink.add(addressOf(m_random, party));
                ++m_summary.addresses;
            }
        }
        const QDate first(m_options.year, 1, 1);
        // The invoices span the given year and the next: for 2023, Jan 1 2023 to Dec 31 2024 is
        // 730 days apart, so days is 731.
        const qint64 days = first.daysTo(QDate(m_options.year + 1, 12, 31)) + 1;
        // The offset is computed in 64-bit arithmetic, and dates never go backwards: with n = 1000
        // and days = 731, the last invoice (i = 999) lands on day 730, the last day of the second
        // year.
        for (int i = 0; i < n; ++i)
            invoice(first.addDays(qint64(i) * days / n));
        return m_summary;
    }

private:
    // The index is drawn below a first draw plus one, which favours the front of the list: with 12
    // parties, index 0 can follow any first draw, index 11 only a first draw of 11.
    const Party &partyFor(char direction)
    {
        const auto &parties = direction == 'A' ? m_customers : m_suppliers;
        // Some customers buy far more often than others.
        return parties[std::size_t(m_random.below(m_random.below(int(parties.size())) + 1))];
    }

    void invoice(const QDate &date)
    {
        // The draw is made either way, so the other records stay those of a mixed book.
        const bool outgoing = m_random.percent(60);
        const char direction = m_options.direction != 0 ? m_options.direction : outgoing ? 'A' : 'E';
        const Party &party = partyFor(direction);
        // yearIndex is 0 or 1, since run only passes dates of the two years. Numbers count
        // separately for each year and direction.
        const int yearIndex = date.year() - m_options.year;
        const int number = ++m_counters[yearIndex][direction == 'A' ? 0 : 1];
        const QString yy = QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0'));
        // Example for the 42nd invoice of 2023: outgoing "R23-000042"; incoming with prefix "MU"
        // gives "MU23000042". The project number adds a leading "P".
        const QString invoiceNr = direction == 'A'
            ? QStringLiteral("R%1-%2").arg(yy).arg(number, 6, 10, QLatin1Char('0'))
            : QStringLiteral("%1%2%3").arg(party.prefix, yy).arg(number, 6, 10, QLatin1Char('0'));
        const QString projekt = QLatin1Char('P') + invoiceNr;
        const int rateRoll = m_random.below(100);
        // Rates fall 70 % at 19, 20 % at 7 and 10 % at 0 percent; 4 % of invoices are credit notes
        // with negative amounts.
        const int taxRate = rateRoll < 70 ? 19 : rateRoll < 90 ? 7 : 0;
        const bool credit = m_random.percent(4);

        TReaRecord rea {};
        if (direction == 'A')
            rea.IDJahrAusgang = number;
        else
            rea.IDJahrEingang = number;
        rea.EA_KZ = direction;
        rea.RechDatum = MakeBtrDate(date);
        setFixed(rea.RechnungNr, invoiceNr, false);
        setFixed(rea.ProjektNr, projekt, false);
        setFixed(rea.KundeNr, party.account, false);
        setFixed(rea.KundeName, party.name, true);
        setFixed(rea.KundeKey, party.key, true);
        const std::int64_t netto = nettoCents(m_random) * (credit ? -1 : 1);
        // Tax rounds half away from zero, because integer division truncates toward zero. 12345
        // cents at 19 % gives (234555 + 50) / 100 = 2346, a tax of 23.46; for -12345 cents the -50
        // offset gives -2346.
        const std::int64_t tax = (netto * taxRate + (netto < 0 ? -50 : 50)) / 100;
        rea.Netto = double(netto) / 100;
        rea.SteuerWert = double(tax) / 100;
        rea.SteuerProzent = taxRate;
        rea.Brutto = double(netto + tax) / 100;
        rea.Gesamt = rea.Brutto;
        rea.Sachkonto = ledgerAccount(direction, taxRate);
        const bool paid = m_random.percent(75);
        // OP_KZ marks an open item: unpaid invoices get no payment date, and paid ones are paid 7
        // to 45 days after the invoice date.
        rea.OP_KZ = !paid;
        if (paid)
            rea.ZahlDatum = MakeBtrDate(date.addDays(m_random.between(7, 45)));
        if (!credit && m_random.percent(25)) {
            rea.SkontoProzent = m_random.between(2, 3);
            rea.SkontoDatum = MakeBtrDate(date.addDays(10));
            // The cash discount is taken from the gross cents and truncated: 11891 cents at 2 %
            // gives 237 cents, 2.37. Credit notes never get one.
            rea.SkontoWert = double((netto + tax) * std::int64_t(rea.SkontoProzent) / 100) / 100;
        }
        rea.Import_KZ = m_random.percent(5);
        const int flagRoll = m_random.below(100);
        // 3 % of invoices get 2, 1 % get 1, the rest 0.
        rea.Datev_KZ = std::int8_t(flagRoll < 3 ? 2 : flagRoll < 4 ? 1 : 0);
        m_sink.add(rea);
        ++m_summary.invoices;

        // About 2 % of invoices stop here, and 1 % of the rest get a journal entry but no
        // document. These draws happen in this order and so shape every later record.
        if (m_random.percent(2))
            return; // entered in the invoice book only: no journal, no document
        journal(invoiceNr, projekt, direction, credit, rea.Import_KZ != 0);
        if (m_random.percent(1))
            return;
        document(rea, party, projekt, invoiceNr, credit, date);
    }

    void journal(const QString &invoiceNr, const QString &projekt, char direction, bool credit, bool imported)
    {
        TJouRecord jou {};
        // Journal and document sequence numbers come from the summary counters, so each runs 1, 2,
        // 3 across the whole book.
        jou.LfdNr = ++m_summary.journal;
        setFixed(jou.RechnungNr, invoiceNr, false);
        setFixed(jou.Projekt, projekt, false, '\0');
        // 'I' marks imported invoices; otherwise 'R' is outgoing and 'E' incoming. RechArt is 'G'
        // for credits; of the rest, 5 % get 'A' and the others 'N'.
        jou.Herkunft = imported ? 'I' : direction == 'A' ? 'R' : 'E';
        jou.RechArt = credit ? 'G' : m_random.percent(5) ? 'A' : 'N';
        m_sink.add(jou);
    }

    void document(const TReaRecord &rea, const Party &party, const QString &projekt, const QString &invoiceNr,
        bool credit, const QDate &date)
    {
        TFktRecord fkt {};
        fkt.LfdNr = ++m_summary.documents;
        setFixed(fkt.Projekt, projekt, false, '\0');
        fkt.Datum = rea.RechDatum;
        setFixed(fkt.KundeNr, party.account, false);
        setFixed(fkt.RechnungNr, invoiceNr, false);
        fkt.DokArt = credit ? 'G' : 'R';
        QStringList lines;
        lines << (credit ? QStringLiteral("Gutschrift zu %1").arg(str(party.trade->subject))
                         : str(party.trade->subject));
        // lines ends with exactly count entries, 1 to 5: the subject, then the service period,
        // then an offer number, and any remaining entries from FurtherLines, which may repeat.
        const int count = m_random.between(1, 5);
        if (count >= 2)
            lines << QStringLiteral("Leistungszeitraum %1 %2").arg(str(Months[date.month() - 1])).arg(date.year());
        if (count >= 3)
            lines << QStringLiteral("Gemäß Angebot Nr. %1").arg(m_random.between(1000, 9999));
        while (lines.size() < count)
            lines << str(m_random.pick(FurtherLines));
        for (int i = 0; i < lines.size(); ++i)
            setCounted(fkt.Betreff[i], lines[i]);
        m_sink.add(fkt);
    }

    const DemoOptions &m_options;
    KalmoraRecordSink &m_sink;
    DemoRandom m_random;
    std::vector<Party> m_customers;
    std::vector<Party> m_suppliers;
    int m_counters[2][2] {};
    DemoSummary m_summary;
};

// Any insert status other than StatusOk becomes a BelexaError naming the target file, which ends
// the whole generation at that record.
class FileSink : public KalmoraRecordSink {
public:
    explicit FileSink(KalmoraFileWriter &writer)
        : m_writer(writer)
    {
    }
    void add(const TAdrRecord &record) override { check(m_writer.insert(record), "KL_ADR_1.DAT"); }
    void add(const TReaRecord &record) override { check(m_writer.insert(record), "KL_REA_1.DAT"); }
    void add(const TJouRecord &record) override { check(m_writer.insert(record), "KL_JOU_1.DAT"); }
    void add(const TFktRecord &record) override { check(m_writer.insert(record), "KL_FKT_1.DAT"); }

private:
    static void check(std::int16_t status, const char *file)
    {
        if (status != Btr::StatusOk) {
            throw BelexaError(
                QStringLiteral("Ein Demo-Datensatz kann nicht in %1 gespeichert werden (Btrieve-Status %2).")
                    .arg(QLatin1String(file))
                    .arg(status));
        }
    }
    KalmoraFileWriter &m_writer;
};

void checkOptions(const DemoOptions &options)
{
    // The year goes up to 9998 only, so that year + 1, the second year of the spread, stays at
    // most 9999.
    if (options.invoices < 1 || options.invoices > DemoMaxInvoices)
        throw BelexaError(
            QStringLiteral("Die Zahl der Rechnungen muss zwischen 1 und %1 liegen.").arg(DemoMaxInvoices));
    if (options.year < 1900 || options.year > 9998)
        throw BelexaError(QStringLiteral("Das Jahr muss zwischen 1900 und 9998 liegen."));
    // A direction of 0 keeps the mix of outgoing and incoming invoices; 'A' or 'E' turns every
    // invoice to that direction.
    if (options.direction != 0 && options.direction != 'A' && options.direction != 'E')
        throw BelexaError(QStringLiteral("Die Richtung muss E oder A sein."));
}

} // namespace

DemoSummary GenerateDemoData(const DemoOptions &options, KalmoraRecordSink &sink)
{
    checkOptions(options);
    return Generator(options, sink).run();
}

// Options are checked before the writer is created. commit runs only after every record was added,
// and a thrown BelexaError skips it.
DemoSummary MakeDemoData(const QString &dir, const DemoOptions &options)
{
    checkOptions(options);
    KalmoraFileWriter writer(dir);
    FileSink sink(writer);
    const DemoSummary summary = GenerateDemoData(options, sink);
    writer.commit();
    return summary;
}
