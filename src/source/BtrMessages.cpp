#include "source/BtrMessages.h"

#include "app/UserFeedback.h"
#include "source/BtrCall.h"

namespace {
QString statusText(std::int16_t status)
{
    QString text = QStringLiteral("Btrieve-Fehler: ") + QString::number(status);
    // Status 20: the native client library could not be used; say which and why.
    const QString reason = status == Btr::StatusEngineNotLoaded ? BtrBackendError() : QString();
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    return text;
}
} // namespace

void ShowBtrError(UserFeedback &feedback)
{
    if (LastBtrStatus() > 0)
        feedback.showMessage(statusText(LastBtrStatus()));
}

void ShowBtrErrorDlg(UserFeedback &feedback, std::int16_t status)
{
    if (status > 0)
        feedback.showInfo(statusText(status));
}
