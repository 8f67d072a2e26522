// belexa-cli configure: writes directories, adviser numbers, the DATEV format and the period into
// the settings file, so the window and the other commands work on the given data.
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <utility>

#include "CliCommand.h"
#include "CliContext.h"
#include "PeriodOptions.h"
#include "settings/Regional.h"

namespace {
// A line break or other control character cannot be stored in the settings file's one-line
// values; such a value is refused rather than changed behind the user's back.
QString controlCharacterError(const QString &option, const QString &value)
{
    // Looks for any character of category Other_Control, which includes line feed, carriage return
    // and tab. For "a\nb" the message shows the line feed as the two characters \n, so the message
    // itself stays on one line.
    const bool control
        = std::any_of(value.cbegin(), value.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
    return control
        ? QStringLiteral("Der Wert von %1 enthält einen Zeilenumbruch oder ein anderes Steuerzeichen "
                         "und kann nicht gespeichert werden: \"%2\"")
              .arg(option, QString(value).replace(u'\n', QStringLiteral("\\n")).replace(u'\r', QStringLiteral("\\r")))
        : QString();
}

int runConfigure(const QStringList &arguments)
{
    // Copied because takeOption takes each found option out of the list; whatever remains goes to
    // applyPeriodOptions.
    QStringList args = arguments;
    QString data, exportDir, protocol, berater, mandant, datevFormat, error;
    // The options are taken in this order, and the first one missing its value stops the command
    // with that error. An option that is not given leaves its string empty, which below means
    // "leave unchanged".
    if (!takeOption(args, QStringLiteral("--data"), data, error)
        || !takeOption(args, QStringLiteral("--export"), exportDir, error)
        || !takeOption(args, QStringLiteral("--protocol"), protocol, error)
        || !takeOption(args, QStringLiteral("--berater"), berater, error)
        || !takeOption(args, QStringLiteral("--mandant"), mandant, error)
        || !takeOption(args, QStringLiteral("--datev-format"), datevFormat, error))
        return cliFail(error);
    // format is read only when --datev-format was given and parsed; otherwise the stored format is
    // kept.
    TDatevFormat format = TDatevFormat::V510;
    if (!datevFormat.isEmpty() && !parseDatevFormat(datevFormat, format))
        return cliFail(
            QStringLiteral("--datev-format \"%1\" ist kein DATEV-Format: erlaubt sind 510 und 700.").arg(datevFormat));
    // All five directory and number values are checked before the settings are opened, so a
    // refused value leaves the settings file untouched.
    for (const auto &[option, value] : {std::pair {"--data", &data}, {"--export", &exportDir},
             {"--protocol", &protocol}, {"--berater", &berater}, {"--mandant", &mandant}}) {
        error = controlCharacterError(QLatin1String(option), *value);
        if (!error.isEmpty())
            return cliFail(error);
    }
    auto context = openCliContext();
    TIniRecord &settings = context->settings;
    // Captured before applyPeriodOptions consumes args. Any argument left over means a period was
    // given, and only then is it stored.
    const bool periodGiven = !args.isEmpty();
    error = applyPeriodOptions(*context->session, args);
    if (!error.isEmpty())
        return cliFail(error);
    if (periodGiven) {
        // Stored like a choice in the date pickers, so the window opens on this period.
        settings.StapelBeginn = Regional::dateToText(context->session->periodBegin());
        settings.StapelEnde = Regional::dateToText(context->session->periodEnd());
    }
    // Relative directories are made absolute against the current working directory and given
    // native separators, so the stored path still holds when the window starts elsewhere.
    const auto absolute
        = [](const QString &dir) { return QDir::toNativeSeparators(QFileInfo(dir).absoluteFilePath()); };
    if (!data.isEmpty())
        settings.MasterPfad = absolute(data);
    if (!exportDir.isEmpty())
        settings.ExportPfad = absolute(exportDir);
    if (!protocol.isEmpty())
        settings.ProtPfad = absolute(protocol);
    if (!berater.isEmpty())
        settings.Berater = berater;
    if (!mandant.isEmpty())
        settings.Mandant = mandant;
    if (!datevFormat.isEmpty()) {
        // The unknown-format text is cleared together with setting a known format.
        settings.DatevFormat = format;
        settings.DatevFormatUnknown.clear();
    }
    // The record is first written into the store, then save writes the store to its file. A failed
    // save ends with exit code 1 and the file's name.
    WriteIniRecord(context->store, settings);
    if (!context->store.save())
        return cliFail(QStringLiteral("Die Einstellungsdatei \"%1\" konnte nicht geschrieben werden.")
                           .arg(context->store.fileName()));
    QTextStream(stdout) << QStringLiteral("Einstellungen gespeichert: ") << context->store.fileName() << '\n';
    return 0;
}

CliUsage configureUsage()
{
    // No positional arguments. The six configure options come first, then the notes.
    CliUsage usage {{},
        QStringLiteral("Schreibt Verzeichnisse, Beraternummern, DATEV-Format und Zeitraum in die "
                       "Einstellungsdatei"),
        {
            {QStringLiteral("--data"), QStringLiteral("VERZEICHNIS"),
                QStringLiteral("Verzeichnis der Kalmora-Dateien")},
            {QStringLiteral("--export"), QStringLiteral("VERZEICHNIS"),
                QStringLiteral("Verzeichnis für Buchungsstapel und Adressdatei")},
            {QStringLiteral("--protocol"), QStringLiteral("VERZEICHNIS"),
                QStringLiteral("Verzeichnis für das Protokoll")},
            {QStringLiteral("--berater"), QStringLiteral("NR"), QStringLiteral("Beraternummer")},
            {QStringLiteral("--mandant"), QStringLiteral("NR"), QStringLiteral("Mandantennummer")},
            {QStringLiteral("--datev-format"), QStringLiteral("510|700"),
                QStringLiteral("DATEV-Format der Exportdateien: 510 (Buchungsstapel 7, bisher) oder 700 "
                               "(Buchungsstapel 13)")},
        },
        QStringLiteral("Nur die angegebenen Werte werden geändert; das Fenster und die anderen Befehle\n"
                       "arbeiten danach mit ihnen. Die Einstellungsdatei ist\n"
                       "$XDG_CONFIG_HOME/BELEXA/BELEXA.INI (ohne XDG_CONFIG_HOME: ~/.config).")};
    // Appending the period options makes them part of this command's usage, so --help lists them
    // and takeOption accepts them.
    usage.options += periodOptions();
    return usage;
}

// Registered during static initialisation, before main runs, with the default CliNeeds::Text, so
// the command runs without a GUI application.
const CliCommandRegistrar configureCommand("configure", configureUsage(), runConfigure);
} // namespace
