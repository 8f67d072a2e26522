#pragma once
// Engine status messages: "Btrieve-Fehler: " followed by the status.
#include <QString>
#include <cstdint>

class UserFeedback;

// Plain message for the last engine status when it is above 0.
void ShowBtrError(UserFeedback &feedback);
// Information dialog with one OK button for the given status when it is above 0; names the file
// when one is given.
void ShowBtrErrorDlg(UserFeedback &feedback, std::int16_t status, const QString &fileName = QString());
