#include "dialogs/TFolderBrowser.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// The dialog's own captions, in the program's language; the plain list has no English column
// titles, and a folder needs no file type.
void germanLabels(QFileDialog &files)
{
    files.setViewMode(QFileDialog::List);
    files.setLabelText(QFileDialog::LookIn, QStringLiteral("Suchen in:"));
    files.setLabelText(QFileDialog::FileName, QStringLiteral("Verzeichnis:"));
    files.setLabelText(QFileDialog::Accept, QStringLiteral("Auswählen"));
    files.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
    for (const char *name : {"fileTypeCombo", "fileTypeLabel"}) {
        if (auto *widget = files.findChild<QWidget *>(QLatin1String(name)))
            widget->hide();
    }
}
} // namespace

TFolderBrowser::TFolderBrowser(
    QWidget *owner, bool newFolderButton, bool showFiles, const QString &initFolder, const QString &caption)
    : NewFolderButton(newFolderButton)
    , ShowFiles(showFiles)
    , m_owner(owner)
    , m_caption(caption)
    , m_initFolder(initFolder)
{
}

void TFolderBrowser::SetLeft(int left)
{
    m_left = left;
    m_posChanged = true;
}

void TFolderBrowser::SetTop(int top)
{
    m_top = top;
    m_posChanged = true;
}

bool TFolderBrowser::Execute()
{
    QDialog dialog(m_owner);
    dialog.setObjectName(QLatin1String(DialogName));
    dialog.setWindowTitle(QStringLiteral("Ordner suchen"));

    auto *prompt = new QLabel(m_caption, &dialog);
    prompt->setObjectName(QStringLiteral("lblPrompt"));
    prompt->setWordWrap(true);

    // The same dialog on every platform, so that prompt and new-folder button hold everywhere.
    auto *files = new QFileDialog(&dialog);
    files->setWindowFlags(Qt::Widget);
    files->setOption(QFileDialog::DontUseNativeDialog);
    files->setFileMode(QFileDialog::Directory);
    files->setOption(QFileDialog::ShowDirsOnly, !ShowFiles);
    files->setOption(QFileDialog::DontResolveSymlinks, NoTargetTranslation);
    files->setOption(QFileDialog::ReadOnly, !NewFolderButton);
    if (auto *newFolder = files->findChild<QWidget *>(QStringLiteral("newFolderButton")))
        newFolder->setVisible(NewFolderButton);
    germanLabels(*files);
    // A start folder that does not exist leaves the default: the user's home folder.
    files->setDirectory(!m_initFolder.isEmpty() && QDir(m_initFolder).exists() ? m_initFolder : QDir::homePath());
    QObject::connect(files, &QDialog::finished, &dialog, &QDialog::done);

    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(prompt);
    layout->addWidget(files, 1);
    if (StatusText) {
        auto *status = new QLabel(QDir::toNativeSeparators(files->directory().absolutePath()), &dialog);
        status->setObjectName(QStringLiteral("lblStatus"));
        QObject::connect(files, &QFileDialog::directoryEntered, status,
            [status](const QString &folder) { status->setText(QDir::toNativeSeparators(folder)); });
        layout->addWidget(status);
    }
    if (m_posChanged)
        dialog.move(m_left, m_top);

    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QString chosen = files->selectedFiles().value(0);
    // Only a folder of the file system counts as a result.
    if (chosen.isEmpty() || !QFileInfo(chosen).isAbsolute())
        return false;
    m_selected = QDir::toNativeSeparators(QDir::cleanPath(chosen));
    return true;
}
