/*
 * Holds one fixed definition per invoice grid column and looks columns up by index or by name. A
 * row's place in the table is its column index, the number invoiceColumnName,
 * invoiceColumnCaption, invoiceColumnByName and gridClipboardText all go by. Names are read as
 * Latin-1, captions as UTF-8.
 */
#include "grid/InvoiceColumns.h"

const std::array<InvoiceColumnDef, InvoiceColumnCount> &invoiceColumns()
{
    // A function-local static is built once, on the first call, and C++ makes that initialisation
    // thread-safe; every later call returns the same table. Rows run in index order from Position
    // at 0 to Betreff at 48, and the last value is true from Herkunft at 31 onward.
    static const std::array<InvoiceColumnDef, InvoiceColumnCount> columns {{
        {"colReaPosition", "Position", ValueKind::Integer, false, 80, false, FooterKind::None, false},
        {"colReaIDJahrEingang", "IDJahrEingang", ValueKind::Integer, false, 50, false, FooterKind::None, false},
        {"colReaIDJahrAusgang", "IDJahrAusgang", ValueKind::Integer, true, 50, false, FooterKind::None, false},
        {"colReaInt0", "Int0", ValueKind::Integer, false, 80, false, FooterKind::None, false},
        {"colReaEA_KZ", "EA_KZ", ValueKind::Direction, true, 80, false, FooterKind::None, false},
        {"colReaRechDatum", "Rech-Datum", ValueKind::Date, true, 80, false, FooterKind::None, false},
        {"colReaRechnungNr", "Rech-Nr.", ValueKind::Text, true, 80, false, FooterKind::Count, false},
        {"colReaProjektNr", "Projekt-Nr.", ValueKind::Text, true, 80, false, FooterKind::None, false},
        {"colReaZahlDatum", "ZahlDatum", ValueKind::Date, true, 80, false, FooterKind::None, false},
        {"colReaSkontoDatum", "SkontoDatum", ValueKind::Date, false, 80, false, FooterKind::None, false},
        {"colReaSkontoProzent", "SkontoProzent", ValueKind::Amount, false, 80, false, FooterKind::None, false},
        {"colReaSkontoWert", "SkontoWert", ValueKind::Amount, false, 80, false, FooterKind::None, false},
        {"colReaKundeNr", "Kunde-Nr", ValueKind::Text, true, 80, false, FooterKind::None, false},
        {"colReaKundeName", "Kunde-Name", ValueKind::Text, true, 120, false, FooterKind::None, false},
        {"colReaNetto", "Netto", ValueKind::Amount, true, 80, true, FooterKind::Sum, false},
        {"colReaSteuerOderNetto", "SteuerOderNetto", ValueKind::Flag, false, 80, false, FooterKind::None, false},
        {"colReaSteuerWert", "Steuer", ValueKind::Amount, true, 80, true, FooterKind::Sum, false},
        {"colReaSteuerProzent", "Steuersatz", ValueKind::Amount, true, 80, true, FooterKind::None, false},
        {"colReaBrutto", "Brutto", ValueKind::Amount, true, 80, true, FooterKind::Sum, false},
        {"colReaImport_KZ", "Import_KZ", ValueKind::Flag, false, 80, false, FooterKind::None, false},
        {"colReaBool1", "Bool1", ValueKind::Flag, false, 80, false, FooterKind::None, false},
        {"colReaBool2", "Bool2", ValueKind::Flag, false, 80, false, FooterKind::None, false},
        {"colReaBool3", "Bool3", ValueKind::Flag, false, 80, false, FooterKind::None, false},
        {"colReaOP_KZ", "OP_KZ", ValueKind::Flag, false, 80, false, FooterKind::None, false},
        {"colReaBool5", "Bool5", ValueKind::Flag, false, 80, false, FooterKind::None, false},
        {"colReaSachkonto", "Sachkonto", ValueKind::Integer, true, 80, false, FooterKind::None, false},
        {"colReaKundeKey", "Kunde-Key", ValueKind::Text, true, 100, false, FooterKind::None, false},
        {"colReaDatev_KZ", "Datev-KZ", ValueKind::Integer, true, 40, false, FooterKind::None, false},
        {"colReaSteuerWertNF", "SteuerWertNF", ValueKind::Amount, false, 80, false, FooterKind::None, false},
        {"colReaSachkontoNF", "SachkontoNF", ValueKind::Integer, false, 80, false, FooterKind::None, false},
        {"colReaGesamt", "Gesamt", ValueKind::Amount, false, 80, false, FooterKind::None, false},
        {"colReaHerkunft", "Herkunft", ValueKind::Text, true, 80, false, FooterKind::None, true},
        {"colReaRechArt", "Rech-Art", ValueKind::Text, true, 80, false, FooterKind::None, true},
        {"colReaADRKonto", "ADRKonto", ValueKind::Text, true, 80, false, FooterKind::None, true},
        {"colReaADRKey", "ADRKey", ValueKind::Text, true, 80, false, FooterKind::None, true},
        {"colReaADRAnrede", "ADRAnrede", ValueKind::Text, true, 80, false, FooterKind::None, true},
        {"colReaADRBezeichn", "ADRBezeichn", ValueKind::Text, true, 80, false, FooterKind::None, true},
        {"colReaADRBranche", "ADRBranche", ValueKind::Text, true, 80, false, FooterKind::None, true},
        {"colReaADRStrasse", "ADRStrasse", ValueKind::Text, true, 80, false, FooterKind::None, true},
        {"colReaADROrt", "ADROrt", ValueKind::Text, true, 80, false, FooterKind::None, true},
        {"colReaADLKonto", "ADLKonto", ValueKind::Text, true, 80, false, FooterKind::None, true},
        {"colReaADLKenn", "ADLKenn", ValueKind::Text, true, 80, false, FooterKind::None, true},
        {"colReaADLName1", "ADLName1", ValueKind::Text, true, 80, false, FooterKind::None, true},
        {"colReaADLName2", "ADLName2", ValueKind::Text, true, 80, false, FooterKind::None, true},
        {"colReaADLName3", "ADLName3", ValueKind::Text, true, 80, false, FooterKind::None, true},
        {"colReaADLName4", "ADLName4", ValueKind::Text, true, 80, false, FooterKind::None, true},
        {"colReaADLStrasse", "ADLStrasse", ValueKind::Text, true, 80, false, FooterKind::None, true},
        {"colReaADLOrt", "ADLOrt", ValueKind::Text, true, 80, false, FooterKind::None, true},
        {"colReaFktBetreff", "Betreff", ValueKind::Text, true, 200, false, FooterKind::None, true},
    }};
    // FooterKind::Sum appears only on Netto, Steuer and Brutto, FooterKind::Count only on
    // Rech-Nr.; the sixth value is true only for Netto, Steuer, Steuersatz and Brutto.
    return columns;
}

QString invoiceColumnName(int column)
{
    // std::array::at throws std::out_of_range for an index outside the table instead of reading
    // past it.
    return QString::fromLatin1(invoiceColumns().at(column).name);
}

QString invoiceColumnCaption(int column)
{
    // Same bounds check as invoiceColumnName; the caption bytes are decoded as UTF-8.
    return QString::fromUtf8(invoiceColumns().at(column).caption);
}

int invoiceColumnByName(const QString &name)
{
    // Linear scan comparing the whole name case-sensitively; an unknown name, including one
    // differing only in case, gives -1.
    for (int i = 0; i < InvoiceColumnCount; ++i)
        if (name == QLatin1String(invoiceColumns()[i].name))
            return i;
    return -1;
}
