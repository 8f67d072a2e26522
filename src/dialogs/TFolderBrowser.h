#pragma once
// A folder picker: the platform-independent file dialog in directory mode with a prompt above the
// folder view, a start folder and, where offered, a button for a new folder. Create it, set its
// options, Execute, and take SelectedItem on success.
#include <QString>

class QWidget;

class TFolderBrowser {
public:
    // StatusText and NoTargetTranslation start set; the dialog opens where the platform puts it.
    TFolderBrowser(
        QWidget *owner, bool newFolderButton, bool showFiles, const QString &initFolder, const QString &caption);

    // A line under the folder view showing the folder currently shown.
    bool StatusText = true;
    bool NewFolderButton = false;
    bool ShowFiles = false;
    // A symbolic link that is chosen is returned itself rather than its target.
    bool NoTargetTranslation = true;

    void SetLeft(int left);
    void SetTop(int top);

    // Runs the dialog modally; true when a folder was chosen, its path then in SelectedItem.
    bool Execute();
    QString SelectedItem() const { return m_selected; }

    // Object name of the dialog while it runs, for those who look for it among the top-level widgets.
    static constexpr const char *DialogName = "FolderBrowser";

private:
    QWidget *m_owner;
    QString m_caption;
    QString m_initFolder;
    QString m_selected;
    int m_left = 0;
    int m_top = 0;
    bool m_posChanged = false;
};
