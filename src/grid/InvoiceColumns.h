#pragma once
// The 49 columns of the invoice grid, in their fixed index order.
#include <QString>
#include <array>

enum InvoiceColumn : int {
    colReaPosition = 0,
    colReaIDJahrEingang,
    colReaIDJahrAusgang,
    colReaInt0,
    colReaEA_KZ,
    colReaRechDatum,
    colReaRechnungNr,
    colReaProjektNr,
    colReaZahlDatum,
    colReaSkontoDatum,
    colReaSkontoProzent,
    colReaSkontoWert,
    colReaKundeNr,
    colReaKundeName,
    colReaNetto,
    colReaSteuerOderNetto,
    colReaSteuerWert,
    colReaSteuerProzent,
    colReaBrutto,
    colReaImport_KZ,
    colReaBool1,
    colReaBool2,
    colReaBool3,
    colReaOP_KZ,
    colReaBool5,
    colReaSachkonto,
    colReaKundeKey,
    colReaDatev_KZ,
    colReaSteuerWertNF,
    colReaSachkontoNF,
    colReaGesamt,
    colReaHerkunft,
    colReaRechArt,
    colReaADRKonto,
    colReaADRKey,
    colReaADRAnrede,
    colReaADRBezeichn,
    colReaADRBranche,
    colReaADRStrasse,
    colReaADROrt,
    colReaADLKonto,
    colReaADLKenn,
    colReaADLName1,
    colReaADLName2,
    colReaADLName3,
    colReaADLName4,
    colReaADLStrasse,
    colReaADLOrt,
    colReaFktBetreff,
    InvoiceColumnCount
};

enum class ValueKind { Integer, Direction, Date, Amount, Flag, Text };
enum class FooterKind { None, Count, Sum };

struct InvoiceColumnDef {
    const char *name; // component name, also the report's field name
    const char *caption; // UTF-8
    ValueKind kind;
    bool shownAtFirstStart;
    int width;
    bool rightAligned;
    FooterKind footer;
    bool bold; // cell font bold from index 31 on
};

constexpr int InvoiceColumnMinWidth = 8;

const std::array<InvoiceColumnDef, InvoiceColumnCount> &invoiceColumns();
QString invoiceColumnName(int column);
QString invoiceColumnCaption(int column);
// Index of the column with this component name, or -1.
int invoiceColumnByName(const QString &name);
