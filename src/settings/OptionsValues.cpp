/*
 * Carries the settings between the record, the dialog and the store. optionsFromRecord copies the
 * editable fields out, optionsInfoLines gives the fixed lines shown beside them, checkOptions
 * tests the edited values, and writeOptions copies them back into the record and saves both the
 * record and the account rows. writeOptions makes no check of its own, so checkOptions has to pass
 * first.
 */
#include "settings/OptionsValues.h"

#include "settings/IniRecord.h"
#include "settings/IniStore.h"
#include "settings/KontoTable.h"

namespace {

// Empty, or decimal digits alone with a value in [minimum, maximum].
bool isNumberInRange(const QString &text, qint64 minimum, qint64 maximum)
{
    if (text.isEmpty())
        return true;
    // More than nine digits is rejected before conversion, so toLongLong never sees a value beyond
    // qint64; nine digits reach at most 999999999.
    if (text.size() > 9)
        return false;
    // Only ASCII digits pass, so signs, spaces and separators fail; leading zeros are accepted, so
    // "0042" counts as 42.
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    const qint64 value = text.toLongLong();
    return value >= minimum && value <= maximum;
}

QString quoted(const QString &text)
{
    // The value is put between German quotation marks in the messages.
    return QStringLiteral("„") + text + QStringLiteral("“");
}

} // namespace

TOptionsValues optionsFromRecord(const TIniRecord &record)
{
    // The order of the braces must follow the field order of TOptionsValues.
    return {record.MasterPfad, record.ExportPfad, record.ProtPfad, record.Berater, record.Mandant, record.Mitarbeiter,
        record.KontoPanel, record.BULeer, record.Belegfeld2, record.DatevFormat};
}

QStringList optionsInfoLines(const TIniRecord &record)
{
    return {QStringLiteral("Beginn: ") + record.StapelBeginn, QStringLiteral("Ende: ") + record.StapelEnde,
        QStringLiteral("Monat: ") + QString::number(record.Monat),
        QStringLiteral("Jahr: ") + QString::number(record.Jahr),
        QStringLiteral("E/A-Kennung: ") + QLatin1Char(record.EA_Kennung),
        QStringLiteral("Debug: ") + (record.Debug ? QStringLiteral("True") : QStringLiteral("False"))};
}

QString checkOptions(const TOptionsValues &values, const KontoTable &accounts)
{
    // For example "1000" fails here and "1001" passes; checks stop at the first failure, Berater
    // before Mandant before the accounts.
    if (!isNumberInRange(values.Berater, 1001, 9999999)) {
        return QStringLiteral("Die Berater-Nummer %1 ist keine Zahl von 1001 bis 9999999.").arg(quoted(values.Berater));
    }
    if (!isNumberInRange(values.Mandant, 1, 99999))
        return QStringLiteral("Die Mandantennummer %1 ist keine Zahl von 1 bis 99999.").arg(quoted(values.Mandant));
    for (const KontoRow &row : accounts.rows()) {
        // Only the account number is checked, not the account text.
        if (row.konto.contains(u'=')) {
            return QStringLiteral("Das Automatik-Konto %1 (ID %2) enthält ein Gleichheitszeichen; "
                                  "Kontonummern dürfen kein „=“ enthalten.")
                .arg(quoted(row.konto), row.id);
        }
    }
    return {};
}

void writeOptions(IniStore &store, TIniRecord &record, const TOptionsValues &values, const KontoTable &accounts)
{
    record.MasterPfad = values.MasterPfad;
    record.ExportPfad = values.ExportPfad;
    record.ProtPfad = values.ProtPfad;
    record.Berater = values.Berater;
    record.Mandant = values.Mandant;
    record.Mitarbeiter = values.Mitarbeiter;
    record.KontoPanel = values.KontoPanel;
    record.BULeer = values.BULeer;
    record.Belegfeld2 = values.Belegfeld2;
    record.DatevFormat = values.DatevFormat;
    // A format chosen in the dialog replaces whatever unknown text the file held.
    record.DatevFormatUnknown.clear();
    // Record fields the dialog does not edit, such as Monat, Jahr and Debug, go back into the
    // store as they are in the record.
    WriteIniRecord(store, record);
    accounts.write(store);
}
