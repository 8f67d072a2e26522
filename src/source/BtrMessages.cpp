/*
 * Turns an engine status into German message text and shows it through UserFeedback. statusText
 * puts the status number first, then the file name and an explanation, each as its own paragraph
 * when present. ShowBtrError reads the process-wide last status, while ShowBtrErrorDlg takes the
 * status as an argument. Both show nothing for statuses of 0 or below.
 */
#include "source/BtrMessages.h"

#include "app/UserFeedback.h"
#include "source/BtrCall.h"

namespace {
// What the office worker can do about the statuses that occur in practice.
QString explanation(std::int16_t status)
{
    // Statuses not listed get an empty text, so the message then carries only the number and, if
    // given, the file.
    switch (status) {
    case Btr::StatusIoError: return QStringLiteral("Ein-/Ausgabefehler beim Lesen oder Schreiben der Datendatei.");
    case Btr::StatusFileNotOpen:
        return QStringLiteral("Die Datendatei ist nicht geöffnet. Bitte zuerst die Rechnungen öffnen.");
    case Btr::StatusFileNotFound:
        return QStringLiteral("Die Datendatei wurde nicht gefunden. Bitte das Kalmora-Datenverzeichnis in den "
                              "Einstellungen prüfen.");
    // When a requested native library could not be used, the back end's own reason, which names
    // the library, replaces the generic text.
    case Btr::StatusEngineNotLoaded: {
        const QString reason = BtrBackendError();
        return reason.isEmpty() ? QStringLiteral("Die Datenbank-Engine ist nicht geladen.") : reason;
    }
    case Btr::StatusNotEngineFile:
        return QStringLiteral("Die Datei ist keine Datendatei der eingebetteten Datenbank, zum Beispiel eine "
                              "Btrieve-Datei, die von Windows kopiert wurde. Solche Dateien liest Belexa nur über "
                              "eine installierte Btrieve-Engine (BELEXA_BTRIEVE_LIBRARY).");
    case Btr::StatusInvalidKeyNumber:
        return QStringLiteral("Der Datendatei fehlt ein Schlüssel, den Belexa braucht: sie stammt nicht aus einer "
                              "passenden Kalmora-Version oder ist beschädigt.");
    case Btr::StatusInvalidFileName:
        return QStringLiteral("Der Dateiname ist leer. Bitte das Kalmora-Datenverzeichnis in den Einstellungen "
                              "prüfen.");
    case Btr::StatusDiskFull:
        return QStringLiteral("Der Datenträger ist voll. Bitte Platz schaffen und den Vorgang wiederholen.");
    case Btr::StatusInvalidRecordAddress:
        return QStringLiteral("Die Rechnung ist nicht mehr in der Datendatei, sie wurde inzwischen gelöscht. Bitte "
                              "die Rechnungen neu öffnen.");
    case Btr::StatusAccessDenied:
        return QStringLiteral("Kein Schreibzugriff auf die Datendatei: die Datei oder ihr Ordner ist "
                              "schreibgeschützt (etwa ein nur lesbar eingebundenes Laufwerk), oder der Datenträger ist "
                              "voll. Lesen ist möglich, Änderungen werden nicht gespeichert.");
    case Btr::StatusFileLocked:
        return QStringLiteral("Die Datendatei ist gesperrt, weil ein anderes Programm (etwa Kalmora) gerade darin "
                              "schreibt. Bitte etwas warten und den Vorgang wiederholen.");
    case Btr::StatusRecordConflict:
        return QStringLiteral("Der Datensatz wurde inzwischen von einem anderen Programm geändert.");
    default: return {};
    }
}

// For a status with file name "KL_REA_1.DAT" the text reads "Btrieve-Fehler: " and the number, a
// blank line, "Datei: KL_REA_1.DAT", a blank line, then the explanation; an empty file name drops
// the middle paragraph.
QString statusText(std::int16_t status, const QString &fileName)
{
    QString text = QStringLiteral("Btrieve-Fehler: ") + QString::number(status);
    if (!fileName.isEmpty())
        text += QStringLiteral("\n\nDatei: ") + fileName;
    const QString why = explanation(status);
    if (!why.isEmpty())
        text += QStringLiteral("\n\n") + why;
    return text;
}
} // namespace

// No file name is passed here, so this message never has a "Datei" paragraph. It goes out through
// showMessage, while ShowBtrErrorDlg uses showInfo.
void ShowBtrError(UserFeedback &feedback)
{
    if (LastBtrStatus() > 0)
        feedback.showMessage(statusText(LastBtrStatus(), QString()));
}

void ShowBtrErrorDlg(UserFeedback &feedback, std::int16_t status, const QString &fileName)
{
    if (status > 0)
        feedback.showInfo(statusText(status, fileName));
}
