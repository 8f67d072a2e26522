#pragma once
// The program's actions in one object, shared by the menu bar and the grid's context menu, and
// the settings storage with the one settings record of the process. Captions carry the
// access-key marks of the menu bar; the context menu shows the same text. Every action stays
// enabled; the window connects what each one runs.
#include <QObject>
#include <array>

#include "settings/IniRecord.h"
#include "settings/IniStore.h"

class QAction;
class QMenuBar;

class DataModule : public QObject {
    Q_OBJECT
public:
    explicit DataModule(QObject *parent = nullptr);

    // The settings storage; the window points it at the settings file. main() saves it once at
    // program end.
    IniStore &store() { return m_store; }
    TIniRecord &settings() { return m_settings; }

    // "Programm"
    QAction *ActionOptionen = nullptr;
    QAction *ActionEnde = nullptr;
    // "Bearbeiten"
    QAction *ActionOpen = nullptr;
    QAction *ActionExport = nullptr;
    QAction *ActionDruck = nullptr;
    QAction *ActionFormular = nullptr;
    // "Ansicht": the twelve months carry their number (1 to 12) as tag.
    std::array<QAction *, 12> monthActions {};
    QAction *ActionMonatAkt = nullptr;
    QAction *ActionMonatPrev = nullptr;
    QAction *ActionMonatNext = nullptr;
    QAction *ActionJahrAkt = nullptr;
    QAction *ActionJahrPrev = nullptr;
    QAction *ActionJahrNext = nullptr;
    // "?"
    QAction *ActionInfo = nullptr;
    // Grid context menu
    QAction *ActionCellCopy = nullptr;
    QAction *ActionFeldEditor = nullptr;
    QAction *ActionKZRelease = nullptr;
    QAction *ActionKZReleaseAll = nullptr;
    // The filter run is called directly by the commands; the action has no handler.
    QAction *ActionBtnFilter = nullptr;

    // Month number of a month action (its tag), 0 for any other action.
    static int tag(const QAction *action);

    // The menu bar's item tree: "&Programm", "&Bearbeiten", "&Ansicht", "?".
    void fillMenuBar(QMenuBar *menuBar) const;

private:
    IniStore m_store;
    TIniRecord m_settings;

    QAction *makeAction(const char *name, const QString &caption, const QString &hint = QString());
};
