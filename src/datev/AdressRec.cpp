/*
 * Describes the address record of the batch as a table of 243 member pointers in file order, each
 * flagged as text or not, and turns records into lines through a layout built once from that
 * table. DefaultAdressRec and InitAdressRec both take the layout's defaults, so a new record and a
 * reset one start alike. AdressRecToLine joins a record's fields into one line. For format 700 it
 * then appends eleven further empty fields that no record member holds. The table, the layout and
 * that tail are function-local statics, built on first use and shared by every later call.
 */
#include "datev/AdressRec.h"

#include <array>

#include "datev/DatevFormat.h"

namespace {

// File order; `text` marks the fields whose empty value is written as "".
const std::array<DatevField<TAdressRec>, AdressFieldCount> &fields()
{
    // One entry per line, 243 in all; an entry's position here is its field's position in the
    // line, so inserting, removing or reordering one shifts every later column. The flag is false
    // for Konto, KennzKorrespondenzadresse, every GültigVon/GültigBis date, Sprache, DiverseKonto,
    // Ausgabeziel, the credit, payment and dunning terms, the Sperre dates, the fees and
    // Insolvent; the rest are true. Bank connections repeat in blocks of eleven entries, 1 to 5
    // and 6 to 10, each block ending in its two non-text validity dates.
    static const std::array<DatevField<TAdressRec>, AdressFieldCount> table {{
        {&TAdressRec::Konto, false},
        {&TAdressRec::NameUnternehmen, true},
        {&TAdressRec::Unternehmengegenstand, true},
        {&TAdressRec::NamePerson, true},
        {&TAdressRec::Vorname, true},
        {&TAdressRec::Name, true},
        {&TAdressRec::Adressatentyp, true},
        {&TAdressRec::Kurzbezeichnung, true},
        {&TAdressRec::EUMitgliedstaat, true},
        {&TAdressRec::EUUStIdNr, true},
        {&TAdressRec::Anrede, true},
        {&TAdressRec::TitelAkadGrad, true},
        {&TAdressRec::Adelstitel, true},
        {&TAdressRec::Namensvorsatz, true},
        {&TAdressRec::Adressart, true},
        {&TAdressRec::Straße, true},
        {&TAdressRec::Postfach, true},
        {&TAdressRec::Postleitzahl, true},
        {&TAdressRec::Ort, true},
        {&TAdressRec::Land, true},
        {&TAdressRec::Versandzusatz, true},
        {&TAdressRec::Adresszusatz, true},
        {&TAdressRec::AbweichendeAnrede, true},
        {&TAdressRec::AbwZustellbezeich1, true},
        {&TAdressRec::AbwZustellbezeich2, true},
        {&TAdressRec::KennzKorrespondenzadresse, false},
        {&TAdressRec::AdresseGültigVon, false},
        {&TAdressRec::AdresseGültigBis, false},
        {&TAdressRec::Telefon, true},
        {&TAdressRec::BemerkungTelefon, true},
        {&TAdressRec::TelefonGeschäftsleitung, true},
        {&TAdressRec::BemerkungTelefonGL, true},
        {&TAdressRec::EMail, true},
        {&TAdressRec::BemerkungEMail, true},
        {&TAdressRec::Internet, true},
        {&TAdressRec::BemerkungInternet, true},
        {&TAdressRec::Fax, true},
        {&TAdressRec::BemerkungFax, true},
        {&TAdressRec::Sonstige, true},
        {&TAdressRec::BemerkungSonstige, true},
        {&TAdressRec::BLZ1, true},
        {&TAdressRec::BankBezeich1, true},
        {&TAdressRec::BankKonto1, true},
        {&TAdressRec::LandKZ1, true},
        {&TAdressRec::IBAN1, true},
        {&TAdressRec::Leerfeld1, true},
        {&TAdressRec::SwiftCode1, true},
        {&TAdressRec::AbwKontoinhaber1, true},
        {&TAdressRec::KZHauptbank1, true},
        {&TAdressRec::BankGültigVon1, false},
        {&TAdressRec::BankGültigBis1, false},
        {&TAdressRec::BLZ2, true},
        {&TAdressRec::BankBezeich2, true},
        {&TAdressRec::BankKonto2, true},
        {&TAdressRec::LandKZ2, true},
        {&TAdressRec::IBAN2, true},
        {&TAdressRec::Leerfeld2, true},
        {&TAdressRec::SwiftCode2, true},
        {&TAdressRec::AbwKontoinhaber2, true},
        {&TAdressRec::KZHauptbank2, true},
        {&TAdressRec::BankGültigVon2, false},
        {&TAdressRec::BankGültigBis2, false},
        {&TAdressRec::BLZ3, true},
        {&TAdressRec::BankBezeich3, true},
        {&TAdressRec::BankKonto3, true},
        {&TAdressRec::LandKZ3, true},
        {&TAdressRec::IBAN3, true},
        {&TAdressRec::Leerfeld3, true},
        {&TAdressRec::SwiftCode3, true},
        {&TAdressRec::AbwKontoinhaber3, true},
        {&TAdressRec::KZHauptbank3, true},
        {&TAdressRec::BankGültigVon3, false},
        {&TAdressRec::BankGültigBis3, false},
        {&TAdressRec::BLZ4, true},
        {&TAdressRec::BankBezeich4, true},
        {&TAdressRec::BankKonto4, true},
        {&TAdressRec::LandKZ4, true},
        {&TAdressRec::IBAN4, true},
        {&TAdressRec::Leerfeld4, true},
        {&TAdressRec::SwiftCode4, true},
        {&TAdressRec::AbwKontoinhaber4, true},
        {&TAdressRec::KZHauptbank4, true},
        {&TAdressRec::BankGültigVon4, false},
        {&TAdressRec::BankGültigBis4, false},
        {&TAdressRec::BLZ5, true},
        {&TAdressRec::BankBezeich5, true},
        {&TAdressRec::BankKonto5, true},
        {&TAdressRec::LandKZ5, true},
        {&TAdressRec::IBAN5, true},
        {&TAdressRec::Leerfeld5, true},
        {&TAdressRec::SwiftCode5, true},
        {&TAdressRec::AbwKontoinhaber5, true},
        {&TAdressRec::KZHauptbank5, true},
        {&TAdressRec::BankGültigVon5, false},
        {&TAdressRec::BankGültigBis5, false},
        {&TAdressRec::Leerfeld6, true},
        {&TAdressRec::Briefanrede, true},
        {&TAdressRec::Grussformel, true},
        {&TAdressRec::KundenNummer, true},
        {&TAdressRec::SteuerNummer, true},
        {&TAdressRec::Sprache, false},
        {&TAdressRec::Ansprechpartner, true},
        {&TAdressRec::Vertreter, true},
        {&TAdressRec::Sachbearbeiter, true},
        {&TAdressRec::DiverseKonto, false},
        {&TAdressRec::Ausgabeziel, false},
        {&TAdressRec::WaehrungsSteuerung, true},
        {&TAdressRec::KreditLimit, false},
        {&TAdressRec::Zahlungsbedingung, false},
        {&TAdressRec::FälligkeitInTagen, false},
        {&TAdressRec::SkontoProzent, false},
        {&TAdressRec::KreditorenZiel1, false},
        {&TAdressRec::KreditorenSkonto1, false},
        {&TAdressRec::KreditorenZiel2, false},
        {&TAdressRec::KreditorenSkonto2, false},
        {&TAdressRec::KreditorenZielBrutto, false},
        {&TAdressRec::KreditorenZiel4, false},
        {&TAdressRec::KreditorenSkonto4, false},
        {&TAdressRec::KreditorenZiel5, false},
        {&TAdressRec::KreditorenSkonto5, false},
        {&TAdressRec::Mahnung, false},
        {&TAdressRec::Kontoauszug, false},
        {&TAdressRec::Mahntext1, false},
        {&TAdressRec::Mahntext2, false},
        {&TAdressRec::Mahntext3, false},
        {&TAdressRec::Kontoauszugstext, false},
        {&TAdressRec::MahnLimitBetrag, false},
        {&TAdressRec::MahnLimitProz, false},
        {&TAdressRec::ZinsBerechnung, false},
        {&TAdressRec::MahnZinsSatz1, false},
        {&TAdressRec::MahnZinSatz2, false},
        {&TAdressRec::MahnZinsSatz3, false},
        {&TAdressRec::Lastschrift, true},
        {&TAdressRec::Verfahren, true},
        {&TAdressRec::Mahndatenbank, false},
        {&TAdressRec::Zahlungsträger, true},
        {&TAdressRec::IndividuellFeld1, true},
        {&TAdressRec::IndividuellFeld2, true},
        {&TAdressRec::IndividuellFeld3, true},
        {&TAdressRec::IndividuellFeld4, true},
        {&TAdressRec::IndividuellFeld5, true},
        {&TAdressRec::IndividuellFeld6, true},
        {&TAdressRec::IndividuellFeld7, true},
        {&TAdressRec::IndividuellFeld8, true},
        {&TAdressRec::IndividuellFeld9, true},
        {&TAdressRec::IndividuellFeld10, true},
        {&TAdressRec::IndividuellFeld11, true},
        {&TAdressRec::IndividuellFeld12, true},
        {&TAdressRec::IndividuellFeld13, true},
        {&TAdressRec::IndividuellFeld14, true},
        {&TAdressRec::IndividuellFeld15, true},
        {&TAdressRec::AbweichendeAnredeRechnungsadresse, true},
        {&TAdressRec::AdressartRechnungsadresse, true},
        {&TAdressRec::StraßeRechnungsadresse, true},
        {&TAdressRec::PostfachRechnungsadresse, true},
        {&TAdressRec::PostleitzahlRechnungsadresse, true},
        {&TAdressRec::OrtRechnungsadresse, true},
        {&TAdressRec::LandRechnungsadresse, true},
        {&TAdressRec::VersandzusatzRechnungsadresse, true},
        {&TAdressRec::AdresszusatzRechnungsadresse, true},
        {&TAdressRec::AbwZustellbezeichnung1Rechnungsadresse, true},
        {&TAdressRec::AbwZustellbezeichnung2Rechnungsadresse, true},
        {&TAdressRec::AdresseGültigvonRechnungsadresse, false},
        {&TAdressRec::AdresseGültigbisRechnungsadresse, false},
        {&TAdressRec::Bankleitzahl6, true},
        {&TAdressRec::Bankbezeichnung6, true},
        {&TAdressRec::BankKontonummer6, true},
        {&TAdressRec::Länderkennzeichen6, true},
        {&TAdressRec::IBANNr6, true},
        {&TAdressRec::IBAN6korrekt, true},
        {&TAdressRec::SWIFTCode, true},
        {&TAdressRec::AbwKontoinhaber6, true},
        {&TAdressRec::KennzHauptbankverb6, true},
        {&TAdressRec::Bankverb6Gültigvon, false},
        {&TAdressRec::Bankverb6Gültigbis, false},
        {&TAdressRec::Bankleitzahl7, true},
        {&TAdressRec::Bankbezeichnung7, true},
        {&TAdressRec::BankKontonummer7, true},
        {&TAdressRec::Länderkennzeichen7, true},
        {&TAdressRec::IBANNr7, true},
        {&TAdressRec::IBAN7korrekt, true},
        {&TAdressRec::SWIFTCode7, true},
        {&TAdressRec::AbwKontoinhaber7, true},
        {&TAdressRec::KennzHauptbankverb7, true},
        {&TAdressRec::Bankverb7Gültigvon, false},
        {&TAdressRec::Bankverb7Gültigbis, false},
        {&TAdressRec::Bankleitzahl8, true},
        {&TAdressRec::Bankbezeichnung8, true},
        {&TAdressRec::BankKontonummer8, true},
        {&TAdressRec::Länderkennzeichen8, true},
        {&TAdressRec::IBANNr8, true},
        {&TAdressRec::IBAN8korrekt, true},
        {&TAdressRec::SWIFTCode8, true},
        {&TAdressRec::AbwKontoinhaber8, true},
        {&TAdressRec::KennzHauptbankverb8, true},
        {&TAdressRec::Bankverb8Gültigvon, false},
        {&TAdressRec::Bankverb8Gültigbis, false},
        {&TAdressRec::Bankleitzahl9, true},
        {&TAdressRec::Bankbezeichnung9, true},
        {&TAdressRec::BankKontonummer9, true},
        {&TAdressRec::Länderkennzeichen9, true},
        {&TAdressRec::IBANNr9, true},
        {&TAdressRec::IBAN9korrekt, true},
        {&TAdressRec::SWIFTCode9, true},
        {&TAdressRec::AbwKontoinhaber9, true},
        {&TAdressRec::KennzHauptbankverb9, true},
        {&TAdressRec::Bankverb9Gültigvon, false},
        {&TAdressRec::Bankverb9Gültigbis, false},
        {&TAdressRec::Bankleitzahl10, true},
        {&TAdressRec::Bankbezeichnung10, true},
        {&TAdressRec::BankKontonummer10, true},
        {&TAdressRec::Länderkennzeichen10, true},
        {&TAdressRec::IBANNr10, true},
        {&TAdressRec::IBAN10korrekt, true},
        {&TAdressRec::SWIFTCode10, true},
        {&TAdressRec::AbwKontoinhaber10, true},
        {&TAdressRec::KennzHauptbankverb10, true},
        {&TAdressRec::Bankverb10Gültigvon, false},
        {&TAdressRec::Bankverb10Gültigbis, false},
        {&TAdressRec::NummerFremdsystem, true},
        {&TAdressRec::Insolvent, false},
        {&TAdressRec::Mandatsreferenz1, true},
        {&TAdressRec::Mandatsreferenz2, true},
        {&TAdressRec::Mandatsreferenz3, true},
        {&TAdressRec::Mandatsreferenz4, true},
        {&TAdressRec::Mandatsreferenz5, true},
        {&TAdressRec::Mandatsreferenz6, true},
        {&TAdressRec::Mandatsreferenz7, true},
        {&TAdressRec::Mandatsreferenz8, true},
        {&TAdressRec::Mandatsreferenz9, true},
        {&TAdressRec::Mandatsreferenz10, true},
        {&TAdressRec::VerknüpftesOPOSKonto, false},
        {&TAdressRec::Mahnsperrebis, false},
        {&TAdressRec::Lastschriftsperrebis, false},
        {&TAdressRec::Zahlungssperrebis, false},
        {&TAdressRec::Gebührenberechnung, false},
        {&TAdressRec::Mahngebühr1, false},
        {&TAdressRec::Mahngebühr2, false},
        {&TAdressRec::Mahngebühr3, false},
        {&TAdressRec::Pauschalenberechnung, false},
        {&TAdressRec::Verzugspauschale1, false},
        {&TAdressRec::Verzugspauschale2, false},
        {&TAdressRec::Verzugspauschale3, false},
    }};
    return table;
}

const DatevLayout<TAdressRec, AdressFieldCount> &layout()
{
    // Built on the first call from the field table; C++ static initialization runs this only once
    // even if several threads make that first call together.
    static const DatevLayout<TAdressRec, AdressFieldCount> made(fields());
    return made;
}

// Fields 244 to 254 of format 700, empty: "" where the field is text.
const QString &emptyTail700()
{
    // Computed once: the tail depends on no record, so every V700 line receives the identical
    // string.
    static const QString tail = [] {
        // One flag per field, 244 to 254 in order; only 244, 247 and 249 are text.
        const bool text[] = {
            true, // 244 Alternativer Suchname
            false, // 245 Status
            false, // 246 Anschrift manuell geändert (Korrespondenzadresse)
            true, // 247 Anschrift individuell (Korrespondenzadresse)
            false, // 248 Anschrift manuell geändert (Rechnungsadresse)
            true, // 249 Anschrift individuell (Rechnungsadresse)
            false, // 250 Fristberechnung bei Debitor
            false, // 251 Mahnfrist 1
            false, // 252 Mahnfrist 2
            false, // 253 Mahnfrist 3
            false, // 254 Letzte Frist
        };
        QString joined;
        // Each field carries its own leading separator, so the tail attaches straight onto the
        // joined line. Traced: ;"" for 244, ; and ; for 245 and 246, ;"" for 247, ; for 248, ;""
        // for 249, then five ; for 250 to 254, giving 17 characters in all.
        for (const bool quoted : text)
            joined += quoted ? QStringLiteral(";\"\"") : QStringLiteral(";");
        return joined;
    }();
    return tail;
}

} // namespace

// Assigns the defaults over the whole record, so no member set earlier keeps its value.
void InitAdressRec(TAdressRec &rec)
{
    rec = layout().defaults();
}

// A fresh record with the layout's defaults; BuildAdresse starts from it and then sets only the
// fields it fills from the invoice row.
TAdressRec DefaultAdressRec()
{
    return layout().defaults();
}

// Fields come out in the table's order. For any format other than TDatevFormat::V700 the line ends
// with the table's last field, Verzugspauschale3; V700 continues through field 254.
QString AdressRecToLine(const TAdressRec &rec, TDatevFormat format)
{
    QString line = layout().join(rec);
    // The tail is appended after join, so no member of the record can reach fields 244 to 254;
    // they are empty on every V700 line.
    if (format == TDatevFormat::V700)
        line += emptyTail700();
    return line;
}
