/*
 * Lists, for each column chooser category, the column indices it holds, and reports which of them
 * are hidden. The order of Categories gives each category its index, and each array's order is the
 * order hiddenColumns returns its columns in.
 */
#include "grid/ColumnCategories.h"

#include <array>

namespace {
constexpr int Buch[] {colReaIDJahrEingang, colReaIDJahrAusgang, colReaInt0, colReaEA_KZ, colReaRechDatum,
    colReaRechnungNr, colReaProjektNr, colReaZahlDatum, colReaSkontoDatum, colReaSkontoProzent, colReaSkontoWert,
    colReaKundeNr, colReaKundeName, colReaNetto, colReaSteuerOderNetto, colReaSteuerWert, colReaSteuerProzent,
    colReaBrutto, colReaImport_KZ, colReaBool1, colReaBool2, colReaBool3, colReaOP_KZ, colReaBool5, colReaSachkonto,
    colReaKundeKey, colReaDatev_KZ, colReaSteuerWertNF, colReaSachkontoNF, colReaGesamt, colReaPosition};
constexpr int Journal[] {colReaHerkunft, colReaRechArt};
constexpr int Adressen[] {
    colReaADRKonto, colReaADRKey, colReaADRAnrede, colReaADRBezeichn, colReaADRBranche, colReaADRStrasse, colReaADROrt};
constexpr int AdressenErweitert[] {colReaADLKonto, colReaADLKenn, colReaADLName1, colReaADLName2, colReaADLName3,
    colReaADLName4, colReaADLStrasse, colReaADLOrt};

// Each span views one of the arrays above, which live for the whole program, so the spans never
// dangle.
const std::array<ColumnCategory, 4> Categories {{
    {"Ein-/Ausgangsbuch", Buch},
    {"Journal", Journal},
    {"Adressen", Adressen},
    {"Adressen erweitert", AdressenErweitert},
}};
} // namespace

std::span<const ColumnCategory> columnCategories()
{
    return Categories;
}

QList<int> hiddenColumns(int category, const ColumnVisibility &visible)
{
    QList<int> hidden;
    // A negative or too-large index yields an empty list instead of failing.
    if (category < 0 || category >= int(Categories.size()))
        return hidden;
    // visible is indexed by column number, not by the column's place within the category.
    for (int column : Categories[size_t(category)].columns) {
        if (!visible[size_t(column)])
            hidden.append(column);
    }
    return hidden;
}
