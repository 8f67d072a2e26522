/*
 * Describes the 116 fields of a posting record once, as a table of member pointers in file order
 * with a text flag. From that table it builds a single DatevLayout, which holds the default record
 * and its joined line. InitBuchungRec and DefaultBuchungRec hand out copies of that default
 * record. BuchungRecToLine joins a record through the same layout, so only the fields that no
 * longer share the default's characters are spliced into the default line. Format 700 gets nine
 * more empty fields appended after the joined line.
 */
#include "datev/BuchungRec.h"

#include <array>

#include "datev/DatevFormat.h"

namespace {

// File order; `text` marks the fields whose empty value is written as "".
const std::array<DatevField<TBuchungRec>, BuchungFieldCount> &fields()
{
    // The entries give the column order of the written line and must list the members of
    // TBuchungRec in their numbered order, one entry each. A flag of true makes the field's
    // default "\"\"" and false makes it an empty field; the check functions unquote only where the
    // written value starts and ends with a quote.
    static const std::array<DatevField<TBuchungRec>, BuchungFieldCount> table {{
        {&TBuchungRec::Umsatz, false},
        {&TBuchungRec::SollHabenKZ, true},
        {&TBuchungRec::WKZUmsatz, true},
        {&TBuchungRec::Kurs, false},
        {&TBuchungRec::BasisUmsatz, false},
        {&TBuchungRec::WKZBasisUmsatz, true},
        {&TBuchungRec::Konto, false},
        {&TBuchungRec::Gegenkonto, false},
        {&TBuchungRec::BUSchlüssel, true},
        {&TBuchungRec::Belegdatum, false},
        {&TBuchungRec::Belegfeld1, true},
        {&TBuchungRec::Belegfeld2, true},
        {&TBuchungRec::Skonto, false},
        {&TBuchungRec::Buchungstext, true},
        {&TBuchungRec::Postensperre, false},
        {&TBuchungRec::DivAdressNr, true},
        {&TBuchungRec::GeschPartBank, false},
        {&TBuchungRec::Sachverhalt, false},
        {&TBuchungRec::Zinssperre, false},
        {&TBuchungRec::BelegLink, true},
        {&TBuchungRec::BelInfoArt1, true},
        {&TBuchungRec::BelInfoInhalt1, true},
        {&TBuchungRec::BelInfoArt2, true},
        {&TBuchungRec::BelInfoInhalt2, true},
        {&TBuchungRec::BelInfoArt3, true},
        {&TBuchungRec::BelInfoInhalt3, true},
        {&TBuchungRec::BelInfoArt4, true},
        {&TBuchungRec::BelInfoInhalt4, true},
        {&TBuchungRec::BelInfoArt5, true},
        {&TBuchungRec::BelInfoInhalt5, true},
        {&TBuchungRec::BelInfoArt6, true},
        {&TBuchungRec::BelInfoInhalt6, true},
        {&TBuchungRec::BelInfoArt7, true},
        {&TBuchungRec::BelInfoInhalt7, true},
        {&TBuchungRec::BelInfoArt8, true},
        {&TBuchungRec::BelInfoInhalt8, true},
        {&TBuchungRec::Kost1, true},
        {&TBuchungRec::Kost2, true},
        {&TBuchungRec::KostMenge, false},
        {&TBuchungRec::UstID, true},
        {&TBuchungRec::EUSteuerSatz, false},
        {&TBuchungRec::AbwVersteuerArt, true},
        {&TBuchungRec::SachverhaltLL, false},
        {&TBuchungRec::FunktErgLL, false},
        {&TBuchungRec::BU49Typ, false},
        {&TBuchungRec::BU49Nr, false},
        {&TBuchungRec::BU49Erg, false},
        {&TBuchungRec::ZusatzInfoArt1, true},
        {&TBuchungRec::ZusatzInfoInh1, true},
        {&TBuchungRec::ZusatzInfoArt2, true},
        {&TBuchungRec::ZusatzInfoInh2, true},
        {&TBuchungRec::ZusatzInfoArt3, true},
        {&TBuchungRec::ZusatzInfoInh3, true},
        {&TBuchungRec::ZusatzInfoArt4, true},
        {&TBuchungRec::ZusatzInfoInh4, true},
        {&TBuchungRec::ZusatzInfoArt5, true},
        {&TBuchungRec::ZusatzInfoInh5, true},
        {&TBuchungRec::ZusatzInfoArt6, true},
        {&TBuchungRec::ZusatzInfoInh6, true},
        {&TBuchungRec::ZusatzInfoArt7, true},
        {&TBuchungRec::ZusatzInfoInh7, true},
        {&TBuchungRec::ZusatzInfoArt8, true},
        {&TBuchungRec::ZusatzInfoInh8, true},
        {&TBuchungRec::ZusatzInfoArt9, true},
        {&TBuchungRec::ZusatzInfoInh9, true},
        {&TBuchungRec::ZusatzInfoArt10, true},
        {&TBuchungRec::ZusatzInfoInh10, true},
        {&TBuchungRec::ZusatzInfoArt11, true},
        {&TBuchungRec::ZusatzInfoInh11, true},
        {&TBuchungRec::ZusatzInfoArt12, true},
        {&TBuchungRec::ZusatzInfoInh12, true},
        {&TBuchungRec::ZusatzInfoArt13, true},
        {&TBuchungRec::ZusatzInfoInh13, true},
        {&TBuchungRec::ZusatzInfoArt14, true},
        {&TBuchungRec::ZusatzInfoInh14, true},
        {&TBuchungRec::ZusatzInfoArt15, true},
        {&TBuchungRec::ZusatzInfoInh15, true},
        {&TBuchungRec::ZusatzInfoArt16, true},
        {&TBuchungRec::ZusatzInfoInh16, true},
        {&TBuchungRec::ZusatzInfoArt17, true},
        {&TBuchungRec::ZusatzInfoInh17, true},
        {&TBuchungRec::ZusatzInfoArt18, true},
        {&TBuchungRec::ZusatzInfoInh18, true},
        {&TBuchungRec::ZusatzInfoArt19, true},
        {&TBuchungRec::ZusatzInfoInh19, true},
        {&TBuchungRec::ZusatzInfoArt20, true},
        {&TBuchungRec::ZusatzInfoInh20, true},
        {&TBuchungRec::Stueck, false},
        {&TBuchungRec::Gewicht, false},
        {&TBuchungRec::Zahlweise, false},
        {&TBuchungRec::Forderungsart, true},
        {&TBuchungRec::VeranlagJahr, false},
        {&TBuchungRec::ZugeordFaellig, false},
        {&TBuchungRec::Skontotyp, false},
        {&TBuchungRec::Auftragsnummer, true},
        {&TBuchungRec::Buchungstyp, true},
        {&TBuchungRec::UstSchluesselAnz, false},
        {&TBuchungRec::EUStaat, true},
        {&TBuchungRec::SachverhaltLLAnz, false},
        {&TBuchungRec::EUSteuersatzAnz, false},
        {&TBuchungRec::ErlKontoAnz, false},
        {&TBuchungRec::HerkunftKZ, true},
        {&TBuchungRec::Leerfeld, true},
        {&TBuchungRec::KostDatum, false},
        {&TBuchungRec::SEPAMandatRef, true},
        {&TBuchungRec::Skontosperre, false},
        {&TBuchungRec::Gesellschaftername, true},
        {&TBuchungRec::Beteiligtennummer, false},
        {&TBuchungRec::Identifikationsnummer, true},
        {&TBuchungRec::Zeichnernummer, true},
        {&TBuchungRec::PostensperreBis, false},
        {&TBuchungRec::BezeichnungSoBilSachverhalt, true},
        {&TBuchungRec::KennzeichenSoBilBuchung, false},
        {&TBuchungRec::Festschreibung, false},
        {&TBuchungRec::Leistungsdatum, false},
        {&TBuchungRec::DatumZuordSteuerperiode, false},
    }};
    return table;
}

const DatevLayout<TBuchungRec, BuchungFieldCount> &layout()
{
    // One layout is made on the first call and kept for the rest of the run. DatevLayout keeps a
    // reference to the array it is given, which is why fields() returns a function-level static
    // rather than a temporary.
    static const DatevLayout<TBuchungRec, BuchungFieldCount> made(fields());
    return made;
}

// Fields 117 to 125 of format 700, empty: "" where the field is text.
const QString &emptyTail700()
{
    // Built on first use. Each entry brings its own leading ";" because the joined line ends after
    // field 116 without one, and text entries add "\"\"" as well. For the nine flags below this
    // gives ;;"";;"";"";;"";; which is nine separators and four empty quoted fields.
    static const QString tail = [] {
        const bool text[] = {
            false, // 117 Fälligkeit
            true, // 118 Generalumkehr (GU)
            false, // 119 Steuersatz
            true, // 120 Land
            true, // 121 Abrechnungsreferenz
            false, // 122 BVV-Position
            true, // 123 EU-Land u. UStID (Ursprung)
            false, // 124 EU-Steuersatz (Ursprung)
            false, // 125 Abw. Skontokonto
        };
        QString joined;
        for (const bool quoted : text)
            joined += quoted ? QStringLiteral(";\"\"") : QStringLiteral(";");
        return joined;
    }();
    return tail;
}

} // namespace

// Assigning from the layout's defaults shares each QString's data through Qt's implicit sharing.
// That shared data pointer is how the layout's join recognises an untouched field, so fields left
// as set here are not copied field by field when the line is built.
void InitBuchungRec(TBuchungRec &rec)
{
    rec = layout().defaults();
}

// A copy of the same default record, sharing its strings just as InitBuchungRec does.
TBuchungRec DefaultBuchungRec()
{
    return layout().defaults();
}

// The joined line has 116 fields and 115 separators, and for V700 the tail makes it 125 fields.
// Any other format value gets the 116 fields only. Values are written as they stand in the record,
// so nothing is quoted here.
QString BuchungRecToLine(const TBuchungRec &rec, TDatevFormat format)
{
    QString line = layout().join(rec);
    if (format == TDatevFormat::V700)
        line += emptyTail700();
    return line;
}
