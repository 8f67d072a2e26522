// The column chooser: its lifecycle beside the main window, its categories and lists, and the
// two drags between the list and the grid's header.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include "TestMain.h"
#include "app/ui/DataModule.h"
#include "app/ui/MainWindow.h"
#include "dialogs/TFormFieldChooser.h"
#include "grid/ui/InvoiceGridView.h"
#include "grid/ui/InvoiceHeaderView.h"
#include "settings/SettingsPaths.h"

namespace {
// Entry texts in list order.
QStringList entries(const TFormFieldChooser &chooser)
{
    QStringList list;
    for (int i = 0; i < chooser.fieldList()->count(); ++i)
        list << chooser.fieldList()->item(i)->text();
    return list;
}

void sendMouse(QWidget *target, QEvent::Type type, const QPoint &pos, Qt::MouseButtons buttons)
{
    // The event's button is always LeftButton, while buttons carries the held state, so a release
    // passes Qt::NoButton.
    QMouseEvent event(type, pos, target->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Presses on the column's header, moves and lets go over the chooser's list.
void dragHeaderOntoList(InvoiceGridView &grid, int column, const TFormFieldChooser &chooser)
{
    InvoiceHeaderView *header = grid.header();
    // Scrolls the grid so the section's left edge lies at the viewport's start before pressing on
    // it.
    grid.view()->horizontalScrollBar()->setValue(header->sectionPosition(column));
    QWidget *viewport = header->viewport();
    // Presses at the middle of the section, in viewport coordinates, vertically centred in the
    // header.
    const QPoint press(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    // A point 40,40 inside the chooser's list, carried through global coordinates into the header
    // viewport's system.
    const QPoint onList = viewport->mapFromGlobal(chooser.fieldList()->mapToGlobal(QPoint(40, 40)));
    sendMouse(viewport, QEvent::MouseButtonPress, press, Qt::LeftButton);
    // A short move along the header first, then the move over the list; the release there is what
    // hides the column.
    sendMouse(viewport, QEvent::MouseMove, press + QPoint(30, 0), Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, onList, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseButtonRelease, onList, Qt::NoButton);
}

// Drops the list's entry at the given x of the header's viewport.
void dropEntryOnHeader(const TFormFieldChooser &chooser, int entry, InvoiceGridView &grid, int x)
{
    QListWidget *list = chooser.fieldList();
    // The MIME data comes from the list's own model for that entry, so the header receives what
    // the list's drag would carry.
    std::unique_ptr<QMimeData> mime(list->model()->mimeData({list->model()->index(entry, 0)}));
    QWidget *viewport = grid.header()->viewport();
    const QPoint pos(x, grid.header()->height() / 2);
    // Both copy and move are offered; the header must accept the enter, accept the drop and choose
    // CopyAction.
    QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(pos), Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(drop.dropAction(), Qt::CopyAction);
}

// The entries of the first category at first start, in list order: the columns that are hidden at
// first start.
const QStringList FirstStartBuch {QStringLiteral("IDJahrEingang"), QStringLiteral("Int0"),
    QStringLiteral("SkontoDatum"), QStringLiteral("SkontoProzent"), QStringLiteral("SkontoWert"),
    QStringLiteral("SteuerOderNetto"), QStringLiteral("Import_KZ"), QStringLiteral("Bool1"), QStringLiteral("Bool2"),
    QStringLiteral("Bool3"), QStringLiteral("OP_KZ"), QStringLiteral("Bool5"), QStringLiteral("SteuerWertNF"),
    QStringLiteral("SachkontoNF"), QStringLiteral("Gesamt"), QStringLiteral("Position")};
} // namespace

class TestGuiFieldChooser : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void createdAfterShowAndShownByAction();
    void listsAtFirstStart();
    void headerDraggedOntoListIsHidden();
    void entryDroppedOnHeaderIsShownThere();
    void typedTextChangesNothing();
    void closingHidesAndKeepsCategory();
    void betreffIsNeverListed();
    void releasedWhenWindowCloses();

private:
    TFormFieldChooser *openChooser();
    std::unique_ptr<DataModule> m_dm;
    std::unique_ptr<MainWindow> m_window;
};

void TestGuiFieldChooser::init()
{
    QFile::remove(settingsFilePath());
    m_dm = std::make_unique<DataModule>();
    // The window is not shown here, because the chooser is created only once the window is shown.
    m_window = std::make_unique<MainWindow>(*m_dm);
}

void TestGuiFieldChooser::cleanup()
{
    m_window.reset();
    m_dm.reset();
}

// Returns nullptr if the window is never exposed; each caller checks the result with QVERIFY.
TFormFieldChooser *TestGuiFieldChooser::openChooser()
{
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        return nullptr;
    m_dm->ActionFeldEditor->trigger();
    return m_window->fieldChooser();
}

void TestGuiFieldChooser::createdAfterShowAndShownByAction()
{
    // Before the first show there is no chooser at all.
    QVERIFY(!m_window->fieldChooser());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    TFormFieldChooser *chooser = m_window->fieldChooser();
    QVERIFY(chooser);
    QVERIFY(!chooser->isVisible());
    m_dm->ActionFeldEditor->trigger();
    QVERIFY(chooser->isVisible());
    QVERIFY(!chooser->isModal());
    QCOMPARE(chooser->windowTitle(), QStringLiteral("Spaltenauswahl"));
    QVERIFY(chooser->windowFlags().testFlag(Qt::Tool));
    QVERIFY(chooser->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Fixed size, centred on the main window.
    QCOMPARE(chooser->size(), QSize(332, 486));
    QCOMPARE(chooser->fieldList()->toolTip(), QStringLiteral("Spalten per Drag'n Drop ein- bzw. ausblenden"));
    QCOMPARE(chooser->geometry().center(), m_window->geometry().center());
    // The main window stays usable.
    QVERIFY(!QApplication::activeModalWidget());
}

void TestGuiFieldChooser::listsAtFirstStart()
{
    TFormFieldChooser *chooser = openChooser();
    QVERIFY(chooser);
    QComboBox *combo = chooser->comboBox();
    QStringList categories;
    for (int i = 0; i < combo->count(); ++i)
        categories << combo->itemText(i);
    QCOMPARE(categories,
        (QStringList {QStringLiteral("Ein-/Ausgangsbuch"), QStringLiteral("Journal"), QStringLiteral("Adressen"),
            QStringLiteral("Adressen erweitert")}));
    QCOMPARE(combo->currentText(), QStringLiteral("Ein-/Ausgangsbuch"));
    QCOMPARE(entries(*chooser), FirstStartBuch);
    // The other three categories list nothing at first start.
    for (int category = 1; category < 4; ++category) {
        combo->setCurrentIndex(category);
        QCOMPARE(entries(*chooser), QStringList());
    }
    QCOMPARE(chooser->fieldList()->emptyText(), QStringLiteral("(keine Spalten verfügbar)"));
}

void TestGuiFieldChooser::headerDraggedOntoListIsHidden()
{
    TFormFieldChooser *chooser = openChooser();
    QVERIFY(chooser);
    // Category 3, "Adressen erweitert", starts empty; the dragged ADLKonto column then appears
    // there alone.
    chooser->comboBox()->setCurrentIndex(3);
    QCOMPARE(entries(*chooser), QStringList());
    InvoiceGridView *grid = m_window->gridRea();
    const int visualOfName1 = grid->header()->visualIndex(colReaADLName1);
    dragHeaderOntoList(*grid, colReaADLKonto, *chooser);
    QVERIFY(grid->header()->isSectionHidden(colReaADLKonto));
    QCOMPARE(entries(*chooser), QStringList {QStringLiteral("ADLKonto")});
    // Hiding the section leaves the visual indices of the other sections unchanged.
    QCOMPARE(grid->header()->visualIndex(colReaADLName1), visualOfName1); // nothing else moved
}

void TestGuiFieldChooser::entryDroppedOnHeaderIsShownThere()
{
    TFormFieldChooser *chooser = openChooser();
    QVERIFY(chooser);
    InvoiceGridView *grid = m_window->gridRea();
    InvoiceHeaderView *header = grid->header();
    // At scroll position 0, viewport positions equal header positions.
    grid->view()->horizontalScrollBar()->setValue(0);
    // "Int0" (entry 1) dropped on the left half of "Rech-Datum" lands before it.
    QCOMPARE(chooser->fieldList()->item(1)->text(), QStringLiteral("Int0"));
    // Five pixels into Rech-Datum's section is its left half, so the entry lands before it.
    dropEntryOnHeader(*chooser, 1, *grid, header->sectionViewportPosition(colReaRechDatum) + 5);
    QVERIFY(!header->isSectionHidden(colReaInt0));
    // Int0 now stands between EA_KZ and Rech-Datum.
    QCOMPARE(header->visualIndex(colReaInt0) + 1, header->visualIndex(colReaRechDatum));
    QCOMPARE(header->visualIndex(colReaEA_KZ) + 1, header->visualIndex(colReaInt0));
    QVERIFY(!entries(*chooser).contains(QStringLiteral("Int0")));
    // The entry leaves the list, so 16 entries become 15.
    QCOMPARE(entries(*chooser).size(), 15);

    // "Position" (now the last entry) dropped beyond the last section stands at the end.
    const int last = chooser->fieldList()->count() - 1;
    QCOMPARE(chooser->fieldList()->item(last)->text(), QStringLiteral("Position"));
    // An x beyond the header's full length puts the column after the last section, at visual index
    // InvoiceColumnCount - 1.
    dropEntryOnHeader(*chooser, last, *grid, header->length() + 50);
    QVERIFY(!header->isSectionHidden(colReaPosition));
    QCOMPARE(header->visualIndex(colReaPosition), InvoiceColumnCount - 1);
}

void TestGuiFieldChooser::typedTextChangesNothing()
{
    TFormFieldChooser *chooser = openChooser();
    QVERIFY(chooser);
    chooser->comboBox()->setCurrentIndex(1);
    // Typing into the combo neither changes the category nor replaces its text.
    QTest::keyClicks(chooser->comboBox(), QStringLiteral("xyz"));
    QCOMPARE(chooser->category(), 1);
    QCOMPARE(chooser->comboBox()->currentText(), QStringLiteral("Journal"));
}

void TestGuiFieldChooser::closingHidesAndKeepsCategory()
{
    TFormFieldChooser *chooser = openChooser();
    QVERIFY(chooser);
    chooser->comboBox()->setCurrentIndex(2);
    // Closing only hides the chooser; the main window keeps the same object.
    chooser->close();
    QCOMPARE(m_window->fieldChooser(), chooser);
    QVERIFY(!chooser->isVisible());
    // A column hidden while the chooser is closed is listed when it is shown again, under the
    // category kept from before.
    m_window->gridRea()->header()->hideSection(colReaADROrt);
    m_dm->ActionFeldEditor->trigger();
    QVERIFY(chooser->isVisible());
    QCOMPARE(chooser->comboBox()->currentText(), QStringLiteral("Adressen"));
    QCOMPARE(entries(*chooser), QStringList {QStringLiteral("ADROrt")});
}

void TestGuiFieldChooser::betreffIsNeverListed()
{
    TFormFieldChooser *chooser = openChooser();
    QVERIFY(chooser);
    // The subject column can be hidden by the drag, yet no category ever lists it.
    dragHeaderOntoList(*m_window->gridRea(), colReaFktBetreff, *chooser);
    QVERIFY(m_window->gridRea()->header()->isSectionHidden(colReaFktBetreff));
    for (int category = 0; category < 4; ++category) {
        chooser->comboBox()->setCurrentIndex(category);
        QVERIFY(!entries(*chooser).contains(QStringLiteral("Betreff")));
    }
}

void TestGuiFieldChooser::releasedWhenWindowCloses()
{
    QVERIFY(openChooser());
    // QPointer turns null when the chooser is destroyed, which is how the slot checks that closing
    // the window releases it.
    QPointer<TFormFieldChooser> chooser = m_window->fieldChooser();
    m_window->close();
    QVERIFY(chooser.isNull());
    QVERIFY(!m_window->fieldChooser());
}

BELEXA_GUI_TEST_MAIN(TestGuiFieldChooser)
#include "tst_gui_fieldchooser.moc"
