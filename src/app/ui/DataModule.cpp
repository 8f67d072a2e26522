/*
 * Creates the program's shared actions once, each a child of this module with its caption,
 * optional hint text and, for most, an icon from the application's current style, and then places
 * them into a menu bar when asked. The twelve month actions carry their month number, 1 to 12, in
 * a dynamic "tag" property, and tag() reads it back. fillMenuBar only adds actions that already
 * exist. So a second menu bar, or a toolbar using the same QAction objects, shares their enabled
 * and checked state with the menus.
 */
#include "app/ui/DataModule.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>

namespace {
// Object names of the month actions, January at index 0; the constructor reads them with month -
// 1.
const char *const MonthNames[12] = {"ActionJanuar", "ActionFebruar", "ActionMaerz", "ActionApril", "ActionMai",
    "ActionJuni", "ActionJuli", "ActionAugust", "ActionSeptember", "ActionOkober", "ActionNovember", "ActionDezember"};
// The "&" marks each caption's mnemonic letter; the texts are UTF-8, which is why the loop
// converts them with QString::fromUtf8 rather than taking them as Latin-1.
const char *const MonthCaptions[12] = {"&Januar", "&Februar", "&März", "&April", "Ma&i", "J&uni", "Ju&li", "Au&gust",
    "&September", "&Okober", "&November", "&Dezember"};
// Name of the dynamic property that holds a month action's number; makeAction sets no such
// property, so every other action reads as 0 through tag().
const char *const TagProperty = "tag";

// Icons come from whatever QStyle the application runs with, so they change with the platform
// style rather than being shipped with the program.
QIcon standardIcon(QStyle::StandardPixmap pixmap)
{
    return QApplication::style()->standardIcon(pixmap);
}
} // namespace

// The actions must exist before fillMenuBar or any window uses them, so all of them are made here
// in the constructor.
DataModule::DataModule(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DMMain"));
    ActionOptionen = makeAction("ActionOptionen", QStringLiteral("&Einstellungen"));
    ActionEnde = makeAction("ActionEnde", QStringLiteral("E&nde"));
    ActionOpen = makeAction("ActionOpen", QStringLiteral("&Rechnungen Öffnen"));
    ActionExport = makeAction("ActionExport", QStringLiteral("&DATEV Export"));
    ActionDruck = makeAction("ActionDruck", QStringLiteral("R&echnungsbuch Drucken"));
    ActionFormular = makeAction("ActionFormular", QStringLiteral("&Formulardesigner"));
    // The month number goes both into the tag property and into the array slot month - 1; for
    // example, ActionMaerz gets tag 3 and sits in monthActions[2].
    for (int month = 1; month <= 12; ++month) {
        QAction *action = makeAction(MonthNames[month - 1], QString::fromUtf8(MonthCaptions[month - 1]));
        action->setProperty(TagProperty, month);
        monthActions[size_t(month - 1)] = action;
    }
    ActionMonatAkt = makeAction("ActionMonatAkt", QStringLiteral("&aktueller Monat"));
    ActionMonatPrev = makeAction("ActionMonatPrev", QStringLiteral("v&orheriger Monat"));
    ActionMonatNext = makeAction("ActionMonatNext", QStringLiteral("nä&chster Monat"));
    ActionJahrAkt = makeAction("ActionJahrAkt", QStringLiteral("a&ktuelles Jahr"));
    ActionJahrPrev = makeAction("ActionJahrPrev", QStringLiteral("&Vorheriges Jahr"));
    ActionJahrNext = makeAction("ActionJahrNext", QStringLiteral("&nächstes Jahr"));
    ActionInfo = makeAction("ActionInfo", QStringLiteral("&Info"));
    ActionCellCopy = makeAction("ActionCellCopy", QStringLiteral("Zellen kopieren"));
    ActionFeldEditor = makeAction("ActionFeldEditor", QStringLiteral("Spalten auswählen"),
        QStringLiteral("Spalten der Tabelle ein. bzw. ausblenden."));
    ActionKZRelease = makeAction(
        "ActionKZRelease", QStringLiteral("Kz. zurücksetzen"), QStringLiteral("Datev Kennzeichen zurücksetzen."));
    ActionKZReleaseAll = makeAction("ActionKZReleaseAll", QStringLiteral("Alle Kz. zurücksetzen"),
        QStringLiteral("Alle Datev Kennzeichen zurücksetzen."));
    ActionBtnFilter = makeAction("ActionBtnFilter", QStringLiteral("Filter"));

    // The month actions and ActionBtnFilter get no icon.
    ActionOptionen->setIcon(standardIcon(QStyle::SP_FileDialogDetailedView));
    ActionEnde->setIcon(standardIcon(QStyle::SP_DialogCloseButton));
    ActionOpen->setIcon(standardIcon(QStyle::SP_DialogOpenButton));
    ActionExport->setIcon(standardIcon(QStyle::SP_DialogSaveButton));
    ActionDruck->setIcon(standardIcon(QStyle::SP_FileIcon));
    ActionFormular->setIcon(standardIcon(QStyle::SP_FileDialogContentsView));
    ActionMonatAkt->setIcon(standardIcon(QStyle::SP_ArrowDown));
    ActionMonatPrev->setIcon(standardIcon(QStyle::SP_ArrowBack));
    ActionMonatNext->setIcon(standardIcon(QStyle::SP_ArrowForward));
    ActionJahrAkt->setIcon(standardIcon(QStyle::SP_ArrowDown));
    ActionJahrPrev->setIcon(standardIcon(QStyle::SP_MediaSeekBackward));
    ActionJahrNext->setIcon(standardIcon(QStyle::SP_MediaSeekForward));
    ActionInfo->setIcon(standardIcon(QStyle::SP_MessageBoxInformation));
    ActionCellCopy->setIcon(standardIcon(QStyle::SP_FileDialogListView));
    ActionFeldEditor->setIcon(standardIcon(QStyle::SP_FileDialogDetailedView));
    ActionKZRelease->setIcon(standardIcon(QStyle::SP_DialogResetButton));
    ActionKZReleaseAll->setIcon(standardIcon(QStyle::SP_BrowserReload));
}

// Parenting each action to the module makes the module delete it. A hint becomes both tooltip and
// status-bar tip, and an empty hint leaves both unset.
QAction *DataModule::makeAction(const char *name, const QString &caption, const QString &hint)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    if (!hint.isEmpty()) {
        action->setToolTip(hint);
        action->setStatusTip(hint);
    }
    return action;
}

// A null action gives 0, as does an action without the property, because an invalid QVariant
// converts to 0. ActionDezember gives 12.
int DataModule::tag(const QAction *action)
{
    return action ? action->property(TagProperty).toInt() : 0;
}

// Only the actions added below go into the menu bar. The cell copy, column chooser, flag reset and
// filter actions that the constructor makes are not placed in any menu here.
void DataModule::fillMenuBar(QMenuBar *menuBar) const
{
    QMenu *programm = menuBar->addMenu(QStringLiteral("&Programm"));
    programm->setObjectName(QStringLiteral("mnuProgramm"));
    programm->addAction(ActionOptionen);
    programm->addAction(ActionEnde);

    QMenu *bearbeiten = menuBar->addMenu(QStringLiteral("&Bearbeiten"));
    bearbeiten->setObjectName(QStringLiteral("mnuBearbeiten"));
    bearbeiten->addAction(ActionOpen);
    bearbeiten->addAction(ActionExport);
    bearbeiten->addAction(ActionDruck);
    bearbeiten->addAction(ActionFormular);

    QMenu *ansicht = menuBar->addMenu(QStringLiteral("&Ansicht"));
    ansicht->setObjectName(QStringLiteral("mnuAnsicht"));
    QMenu *monat = ansicht->addMenu(QStringLiteral("&Monat"));
    monat->setObjectName(QStringLiteral("mnuMonat"));
    for (QAction *action : monthActions)
        monat->addAction(action);
    ansicht->addSeparator();
    ansicht->addAction(ActionMonatAkt);
    ansicht->addAction(ActionMonatPrev);
    ansicht->addAction(ActionMonatNext);
    ansicht->addSeparator();
    ansicht->addAction(ActionJahrAkt);
    ansicht->addAction(ActionJahrPrev);
    ansicht->addAction(ActionJahrNext);

    // The help menu's visible caption is just "?"; its object name "mnuHilfe" stays the same as
    // the other menus'.
    QMenu *help = menuBar->addMenu(QStringLiteral("?"));
    help->setObjectName(QStringLiteral("mnuHilfe"));
    // "Hilfe" has no action: choosing it does nothing.
    help->addAction(QStringLiteral("&Hilfe"))->setObjectName(QStringLiteral("miHilfe"));
    help->addAction(ActionInfo);
}
