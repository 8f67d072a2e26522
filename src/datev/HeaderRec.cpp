/*
 * Builds the "EXTF" header line shared by both DATEV export files from the settings and a given
 * clock time. A static table lists the 31 header fields as member pointers in output order, and
 * both InitHeaderRec and HeaderRecToLine walk that table, so the field order is kept in one place.
 * setCommon clears the record and fills the values both headers share. SetBuchungHeader or
 * SetAdressHeader then sets the category, the format name, the format version and the business
 * year. versionsOf maps the chosen format to its three version numbers, and DatevFormatName uses
 * the same mapping.
 */
#include "datev/HeaderRec.h"

#include <QDate>
#include <array>

#include "datev/DatevFormat.h"

namespace {

// Entries must follow the order of the fields in the written line, one per member of THeaderRec;
// HeaderFieldCount sets the array size, so the count and the entries must change together.
const std::array<DatevField<THeaderRec>, HeaderFieldCount> &fields()
{
    static const std::array<DatevField<THeaderRec>, HeaderFieldCount> table {{
        {&THeaderRec::KZ, false},
        {&THeaderRec::VersNr, false},
        {&THeaderRec::DatenKat, false},
        {&THeaderRec::FormatName, false},
        {&THeaderRec::FormatVersion, false},
        {&THeaderRec::ErzeugtAm, false},
        {&THeaderRec::Importiert, false},
        {&THeaderRec::Herkunft, false},
        {&THeaderRec::ExportiertVon, false},
        {&THeaderRec::ImportiertVon, false},
        {&THeaderRec::Berater, false},
        {&THeaderRec::Mandant, false},
        {&THeaderRec::WJBegin, false},
        {&THeaderRec::SachKontoLang, false},
        {&THeaderRec::DatumVon, false},
        {&THeaderRec::DatumBis, false},
        {&THeaderRec::Bezeichnung, false},
        {&THeaderRec::DiktatKuerzel, false},
        {&THeaderRec::Buchungstyp, false},
        {&THeaderRec::RechLegungZweck, false},
        {&THeaderRec::Festschreibung, false},
        {&THeaderRec::WKZ, false},
        {&THeaderRec::Reserve1, false},
        {&THeaderRec::DerivatsKZ, false},
        {&THeaderRec::Reserve2, false},
        {&THeaderRec::Reserve3, false},
        {&THeaderRec::SKR, false},
        {&THeaderRec::BranchenLoesID, false},
        {&THeaderRec::Reserve4, false},
        {&THeaderRec::Reserve5, false},
        {&THeaderRec::AnwendungInfo, false},
    }};
    return table;
}

QString pad2(int value)
{
    // Pads to two places, so month 7 is written as "07" and 12 is left as it is.
    return AddLeadingZeros(QString::number(value), 2);
}

// YYYYMMDDHHMMSSmmm of the moment the header is built.
QString creationStamp(const QDateTime &now)
{
    const QDate date = now.date();
    const QTime time = now.time();
    // The year is not padded, but every later part has a fixed width, so month 3, day 5 and time
    // 9:07:04.045 add "0305090704045" after the year.
    return QString::number(date.year()) + pad2(date.month()) + pad2(date.day()) + pad2(time.hour())
        + pad2(time.minute()) + pad2(time.second()) + AddLeadingZeros(QString::number(time.msec()), 3);
}

QString businessYearStart(int year)
{
    // The business year is always taken to start on the first of January: the year number followed
    // by "0101".
    return QString::number(year) + QLatin1String("0101");
}

// Header version and the format versions of both files; DATEV accepts them only in these pairs.
struct FormatVersions {
    int header;
    int buchung;
    int adress;
};

FormatVersions versionsOf(TDatevFormat format)
{
    // Every format other than V700 gets the 510 set, so a format value not named here is written
    // as 510 with versions 7 and 4.
    return format == TDatevFormat::V700 ? FormatVersions {700, 13, 5} : FormatVersions {510, 7, 4};
}

// Values both headers share; the caller sets what differs.
void setCommon(THeaderRec &rec, const TIniRecord &ini, const QDateTime &now)
{
    const QString emptyText = QStringLiteral("\"\"");
    // Clears the record first, so nothing left from an earlier use of rec reaches a field that
    // neither header sets.
    InitHeaderRec(rec);
    rec.KZ = QStringLiteral("\"EXTF\"");
    rec.VersNr = QString::number(versionsOf(ini.DatevFormat).header);
    rec.ErzeugtAm = creationStamp(now);
    rec.Herkunft = QStringLiteral("\"KL\"");
    // Text fields left blank are written as a pair of quotes rather than as an empty field.
    rec.ExportiertVon = emptyText;
    rec.ImportiertVon = emptyText;
    rec.Berater = ini.Berater;
    rec.Mandant = ini.Mandant;
    rec.SachKontoLang = QStringLiteral("4");
    rec.Bezeichnung = emptyText;
    rec.DiktatKuerzel = emptyText;
    rec.WKZ = emptyText;
    rec.SKR = emptyText;
    rec.Reserve5 = emptyText;
    rec.AnwendungInfo = emptyText;
    // Version 700 allows this field only as empty text.
    if (ini.DatevFormat == TDatevFormat::V700)
        rec.DerivatsKZ = emptyText;
}

} // namespace

void InitHeaderRec(THeaderRec &rec)
{
    for (const DatevField<THeaderRec> &field : fields())
        rec.*field.member = QString();
}

void SetBuchungHeader(THeaderRec &rec, const TIniRecord &ini, const QDateTime &now)
{
    const QDate first(ini.Jahr, ini.Monat, 1);
    // The period is the whole month from the settings; daysInMonth supplies the last day, for
    // example 29 for February of a leap year.
    SetBuchungHeader(rec, ini, now, first, QDate(ini.Jahr, ini.Monat, first.daysInMonth()));
}

void SetBuchungHeader(THeaderRec &rec, const TIniRecord &ini, const QDateTime &now, const QDate &von, const QDate &bis)
{
    // Unlike creationStamp, this pads the year to four places, giving YYYYMMDD for both ends of
    // the period.
    const auto dateText = [](const QDate &date) -> QString {
        return AddLeadingZeros(QString::number(date.year()), 4) + pad2(date.month()) + pad2(date.day());
    };
    setCommon(rec, ini, now);
    rec.DatenKat = QStringLiteral("21");
    rec.FormatName = QStringLiteral("\"Buchungsstapel\"");
    rec.FormatVersion = QString::number(versionsOf(ini.DatevFormat).buchung);
    // WJBegin comes from von alone, so the period must lie within one calendar year for the
    // business year to cover bis as well.
    rec.WJBegin = businessYearStart(von.year());
    rec.DatumVon = dateText(von);
    rec.DatumBis = dateText(bis);
    rec.Buchungstyp = QStringLiteral("1");
    rec.RechLegungZweck = QStringLiteral("0");
    rec.Festschreibung = QStringLiteral("1");
    rec.WKZ = QStringLiteral("\"EUR\"");
}

void SetAdressHeader(THeaderRec &rec, const TIniRecord &ini, const QDateTime &now)
{
    setCommon(rec, ini, now);
    rec.DatenKat = QStringLiteral("16");
    rec.FormatName = QStringLiteral("\"Debitoren/Kreditoren\"");
    rec.FormatVersion = QString::number(versionsOf(ini.DatevFormat).adress);
    // The partner file has no period, so its business year follows the clock's year rather than
    // the settings' Jahr.
    rec.WJBegin = businessYearStart(now.date().year());
}

QString HeaderRecToLine(const THeaderRec &rec)
{
    // The output order is the order of the fields() table, not the declaration order in
    // THeaderRec.
    return JoinDatevFields(rec, fields());
}

QString DatevFormatName(TDatevFormat format)
{
    // Built from versionsOf, the same source the headers use, so the text the user sees always
    // names the versions that are written.
    const FormatVersions versions = versionsOf(format);
    return QStringLiteral("%1 (Buchungsstapel %2, Debitoren/Kreditoren %3)")
        .arg(versions.header)
        .arg(versions.buchung)
        .arg(versions.adress);
}
