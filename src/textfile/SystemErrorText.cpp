/*
 * Turns an error number into German text for file error messages: the common numbers have a fixed
 * German text, and any other number falls back to the system's own message with the number added.
 */
#include "textfile/SystemErrorText.h"

#include <cerrno>
#include <cstring>

QString systemErrorText(int errorNumber)
{
    switch (errorNumber) {
    case ENOENT: return QStringLiteral("Datei oder Verzeichnis nicht gefunden");
    case EACCES: return QStringLiteral("Zugriff verweigert");
    case EPERM: return QStringLiteral("Vorgang nicht zulässig");
    case ENOSPC: return QStringLiteral("Kein freier Speicherplatz auf dem Datenträger");
    case EROFS: return QStringLiteral("Der Datenträger ist schreibgeschützt");
    case EISDIR: return QStringLiteral("Der Name bezeichnet ein Verzeichnis");
    case ENOTDIR: return QStringLiteral("Ein Teil des Pfades ist kein Verzeichnis");
    case ENAMETOOLONG: return QStringLiteral("Der Dateiname ist zu lang");
    case EEXIST: return QStringLiteral("Die Datei ist bereits vorhanden");
    // The per-process and the system-wide descriptor limits give the same text to the user.
    case EMFILE:
    case ENFILE: return QStringLiteral("Zu viele geöffnete Dateien");
    case EIO: return QStringLiteral("Ein-/Ausgabefehler des Datenträgers");
#ifdef EDQUOT
    case EDQUOT: return QStringLiteral("Das Speicherkontingent ist erschöpft");
#endif
    case EBUSY: return QStringLiteral("Die Datei wird von einem anderen Programm verwendet");
    default: break;
    }
    // Fallback example: the system text, decoded from the local 8-bit encoding, then the number,
    // as "<text> (Fehler 22)".
    return QStringLiteral("%1 (Fehler %2)").arg(QString::fromLocal8Bit(std::strerror(errorNumber))).arg(errorNumber);
}
