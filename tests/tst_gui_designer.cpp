// The layout designer as the user works it: a small journal built through its own commands,
// fields dropped from the field list, objects dragged and resized with the mouse, properties
// edited in the panel, saved and read back; a foreign layout opened and saved keeping what the
// designer does not know; and no change lost without asking.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

#include "InvoiceRowBuilder.h"
#include "ReportCompare.h"
#include "TestMain.h"
#include "WorkingDirectory.h"
#include "app/Session.h"
#include "app/ui/DataModule.h"
#include "app/ui/MainWindow.h"
#include "grid/InvoiceTable.h"
#include "report/JournalReport.h"
#include "report/ui/DesignerFieldList.h"
#include "report/ui/DesignerObjectItem.h"
#include "report/ui/DesignerScene.h"
#include "report/ui/DesignerView.h"
#include "report/ui/FormDruckVorschau.h"
#include "report/ui/LayoutDesigner.h"

namespace {
using Kind = ReportNode::Kind;

// The data set passed to each designer: name "GridRea", the name "frxUserDataSet1", four field
// names, and a last list holding only colReaNetto. That last list matches the single sum command
// the journal test triggers, actSum_colReaNetto.
DesignerDataSet gridRea()
{
    return {QStringLiteral("GridRea"), QStringLiteral("frxUserDataSet1"),
        {QStringLiteral("colReaRechDatum"), QStringLiteral("colReaRechnungNr"), QStringLiteral("colReaKundeName"),
            QStringLiteral("colReaNetto")},
        {QStringLiteral("colReaNetto")}};
}

// BELEXA_FIXTURES_DIR is pasted in at compile time as a string literal prefix.
QString layoutsDir()
{
    return QStringLiteral(BELEXA_FIXTURES_DIR "/layouts");
}

void trigger(LayoutDesigner &designer, const char *name)
{
    // Looks the action up by object name and checks that it exists and is enabled. A command that
    // the current state disables then fails the check instead of doing nothing.
    auto *action = designer.findChild<QAction *>(QLatin1String(name));
    QVERIFY2(action, name);
    QVERIFY2(action->isEnabled(), name);
    action->trigger();
    QCoreApplication::processEvents(); // the page is rebuilt after the step
}

ReportNode *selectedNode(LayoutDesigner &designer)
{
    const auto nodes = designer.scene().selectedNodes();
    // Returns nullptr unless exactly one node is selected. Each insert command in these tests
    // leaves its new node as the only selection.
    return nodes.size() == 1 ? nodes.front() : nullptr;
}

// Mouse events go to the view's viewport as a real drag sends them.
void sendMouse(QWidget *viewport, QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons)
{
    // The event's button is always LeftButton, while buttons carries the held state. That is why a
    // release passes Qt::NoButton.
    QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

// Sends a press, four evenly spaced moves and a release. For example, from (0,0) to (100,0) the
// moves go to x = 25, 50, 75 and 100.
void drag(DesignerView &view, const QPointF &fromScene, const QPointF &toScene)
{
    QWidget *viewport = view.viewport();
    // mapFromScene accounts for the view's scroll position and scale, so scene points become
    // viewport pixels.
    const QPoint from = view.mapFromScene(fromScene);
    const QPoint to = view.mapFromScene(toScene);
    sendMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step)
        sendMouse(viewport, QEvent::MouseMove, from + (to - from) * step / 4, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseButtonRelease, to, Qt::NoButton);
    QCoreApplication::processEvents();
}

// Sends enter, move and drop to the viewport in that order, with the field name as UTF-8 under the
// field list's MIME type.
void dropField(DesignerView &view, const QString &field, const QPointF &atScene)
{
    QWidget *viewport = view.viewport();
    const QPoint at = view.mapFromScene(atScene);
    QMimeData data;
    data.setData(DesignerFieldList::MimeType, field.toUtf8());
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    QCoreApplication::processEvents();
}

QPointF bandPoint(LayoutDesigner &designer, const ReportNode *band, const QPointF &inBand)
{
    // Scene point of a spot inside a band: the printable area's top-left corner, plus the band's
    // Top in y only, plus the offset. For example, with the printable area at (38,38), Top 20 and
    // an offset of (302,3), the point is (340,61).
    const QRectF printable = designer.editor().printableRectPx();
    return printable.topLeft() + QPointF(0, band->number(u"Top")) + inBand;
}

InvoiceCells invoice(const QString &date, const QString &number, const QString &customer, const QString &netto)
{
    // Fills only the columns the journal reads. EA_KZ is "A", the same letter later passed to
    // JournalReport::prepare.
    return {{colReaEA_KZ, QStringLiteral("A")}, {colReaRechDatum, date}, {colReaRechnungNr, number},
        {colReaKundeName, customer}, {colReaNetto, netto}};
}

// Accepts the file dialog the next step opens with a file name, after noting what it proposed.
struct FileDialogAnswer {
    // The zero-delay timer fires once the event loop runs, which happens inside the modal dialog
    // opened by the next call. So the answer must be created before that call. The lambda captures
    // this, so the object must outlive the dialog.
    explicit FileDialogAnswer(const QString &path)
    {
        QTimer::singleShot(0, [this, path] {
            if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                // Records the file the dialog proposed before replacing it with the given path.
                proposed = dialog->selectedFiles().value(0);
                dialog->selectFile(path);
                QMetaObject::invokeMethod(dialog, "accept");
            }
        });
    }
    QString proposed;
};

// Answers the message box the next step opens with a button and keeps its text.
struct MessageBoxAnswer {
    // Works like FileDialogAnswer. If no message box is modal when the timer fires, nothing is
    // clicked and text stays empty, which is why tests check text to prove the box appeared.
    explicit MessageBoxAnswer(QMessageBox::StandardButton button)
    {
        QTimer::singleShot(0, [this, button] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                text = box->text();
                box->button(button)->click();
            }
        });
    }
    QString text;
};
} // namespace

class TestGuiDesigner : public QObject {
    Q_OBJECT
private slots:
    // A new layout has no path, so its title says "Unbenannt". Adding a band marks the window
    // modified, undoing back to the clean state clears the mark, and redo brings the band back.
    void newLayoutCaptionAndModifiedMark()
    {
        ReportLayout layout;
        LayoutDesigner designer(layout, QString(), gridRea());
        QVERIFY(designer.windowTitle().startsWith(QStringLiteral("Formulardesigner - Unbenannt")));
        QVERIFY(!designer.isWindowModified());
        trigger(designer, "actBandPageHeader");
        QVERIFY(designer.isWindowModified());
        trigger(designer, "actUndo");
        QVERIFY(!designer.isWindowModified());
        QVERIFY(designer.editor().bands().empty());
        trigger(designer, "actRedo");
        QCOMPARE(designer.editor().bands().size(), size_t(1));
    }
    void journalBuiltWithTheDesignersOwnCommands()
    {
        QTemporaryDir dir;
        // The same name that the first save proposes in the working directory.
        const QString path = dir.filePath(QStringLiteral("Report_Rechnungsbuch.fr3"));
        ReportLayout layout;
        LayoutDesigner designer(layout, QString(), gridRea());
        // Shown and exposed, because the drags and drops below go through the view's viewport
        // coordinates.
        designer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&designer));
        DesignerView &view = designer.view();

        trigger(designer, "actBandReportTitle");
        ReportNode *title = selectedNode(designer);
        QVERIFY(title && title->kind() == Kind::ReportTitle);
        // The text object goes into the selected band, the report title.
        trigger(designer, "actInsertText");
        ReportNode *heading = selectedNode(designer);
        QVERIFY(heading && heading->parent() == title);
        auto *text = designer.findChild<QPlainTextEdit *>(QStringLiteral("propText"));
        QVERIFY(text);
        // Edits in the property panel write straight through to the selected node; checking the
        // bold box sets Font.Style to 1.
        text->setPlainText(QStringLiteral("Rechnungsbuch"));
        designer.findChild<QCheckBox *>(QStringLiteral("propBold"))->click();
        QCOMPARE(heading->attribute(u"Text"), QStringLiteral("Rechnungsbuch"));
        QCOMPARE(heading->integer(u"Font.Style"), 1);

        trigger(designer, "actBandGroupHeader");
        ReportNode *group = selectedNode(designer);
        auto *condition = designer.findChild<QComboBox *>(QStringLiteral("propCondition"));
        QVERIFY(condition);
        // Setting the combo's text is enough to write the group header's Condition attribute.
        condition->setCurrentText(QStringLiteral("GridRea.\"colReaKundeName\""));
        QCOMPARE(group->attribute(u"Condition"), QStringLiteral("GridRea.\"colReaKundeName\""));
        designer.findChild<QCheckBox *>(QStringLiteral("propStartNewPage"))->click();
        QVERIFY(group->flag(u"StartNewPage"));

        trigger(designer, "actBandMasterData");
        ReportNode *data = selectedNode(designer);
        QVERIFY(data && data->kind() == Kind::MasterData);
        // A double click in the field list puts the field onto the selected band ...
        auto *fields = designer.findChild<QListWidget *>(QStringLiteral("fieldList"));
        // A click selects the first entry, colReaRechDatum, and the double click inserts it. Its
        // text names the data set, giving [GridRea."colReaRechDatum"].
        QTest::mouseClick(fields->viewport(), Qt::LeftButton, {}, fields->visualItemRect(fields->item(0)).center());
        QTest::mouseDClick(fields->viewport(), Qt::LeftButton, {}, fields->visualItemRect(fields->item(0)).center());
        QCoreApplication::processEvents();
        QCOMPARE(data->children().size(), size_t(1));
        QCOMPARE(data->children().front()->attribute(u"Text"), QStringLiteral("[GridRea.\"colReaRechDatum\"]"));
        // ... and a field dragged onto the band lands where it is dropped.
        dropField(view, QStringLiteral("colReaNetto"), bandPoint(designer, data, QPointF(302, 3)));
        ReportNode *netto = selectedNode(designer);
        QVERIFY(netto && netto->parent() == data);
        QCOMPARE(netto->attribute(u"DataField"), QStringLiteral("colReaNetto"));
        QVERIFY(qAbs(netto->number(u"Left") - designer.editor().snap(302)) < 0.01);

        // Dragged with the mouse: moved by whole grid steps; by a handle: resized.
        const double step = designer.editor().gridStep();
        const QRectF before = netto->geometry();
        const QPointF inside = bandPoint(designer, data, before.center());
        // A drag of four steps plus one pixel moves Left by exactly four steps, because the extra
        // pixel is snapped away. For example, with a step of 8, a 33-pixel drag moves Left by 32.
        drag(view, inside, inside + QPointF(4 * step + 1, 0));
        QVERIFY2(
            qAbs(netto->number(u"Left") - (before.left() + 4 * step)) < 0.01, qPrintable(netto->attribute(u"Left")));
        // Grabs the bottom-right corner, where a resize handle sits, so the drag widens the object
        // by two steps instead of moving it.
        const QPointF corner = bandPoint(designer, data, netto->geometry().bottomRight());
        drag(view, corner, corner + QPointF(2 * step, 0));
        QVERIFY2(
            qAbs(netto->number(u"Width") - (before.width() + 2 * step)) < 0.01, qPrintable(netto->attribute(u"Width")));
        // Arrow keys move the selection by one grid step.
        const double left = netto->number(u"Left");
        QTest::keyClick(&view, Qt::Key_Right);
        QCoreApplication::processEvents();
        QVERIFY(qAbs(netto->number(u"Left") - (left + step)) < 0.01);

        // The sum command fills the new group footer: a right-aligned SUM of colReaNetto over
        // MasterData1.
        trigger(designer, "actBandGroupFooter");
        trigger(designer, "actSum_colReaNetto");
        ReportNode *sum = selectedNode(designer);
        QCOMPARE(sum->attribute(u"Text"), QStringLiteral("[SUM(<GridRea.\"colReaNetto\">,MasterData1)]"));
        QCOMPARE(sum->attribute(u"HAlign"), QStringLiteral("haRight"));
        trigger(designer, "actBandPageFooter");
        trigger(designer, "actPageOfPages");
        QCOMPARE(selectedNode(designer)->attribute(u"Text"), QStringLiteral("Seite [Page#] von [TotalPages#]"));

        // Copy and paste, delete and undo, all through the commands.
        designer.scene().selectNodes({heading});
        trigger(designer, "actCopy");
        trigger(designer, "actPaste");
        QCOMPARE(title->children().size(), size_t(2));
        trigger(designer, "actDelete");
        QCOMPARE(title->children().size(), size_t(1));

        // Saving the first time proposes the name printing looks for, in the working directory.
        FileDialogAnswer answer(path);
        trigger(designer, "actSave");
        // On a first save the dialog proposes Report_Rechnungsbuch.fr3 in the current directory.
        QCOMPARE(answer.proposed, QDir::current().absoluteFilePath(QStringLiteral("Report_Rechnungsbuch.fr3")));
        QVERIFY(!designer.isWindowModified());
        QVERIFY(
            designer.windowTitle().startsWith(QStringLiteral("Formulardesigner - ") + QDir::toNativeSeparators(path)));

        // Reads the file back: the bands appear in page order, named by kind with a running
        // number, and the heading is stored as Memo1.
        const ReportLayout saved = ReportLayout::load(path);
        QStringList bands;
        for (const auto &child : saved.pages().front()->children())
            bands << child->name();
        QCOMPARE(bands, QStringList({"ReportTitle1", "GroupHeader1", "MasterData1", "GroupFooter1", "PageFooter1"}));
        QCOMPARE(saved.root()->findByName(u"Memo1")->attribute(u"Text"), QStringLiteral("Rechnungsbuch"));

        // The saved file prints: one page per customer, the title on the first, each group's
        // sum, and "Seite x von y" at every page's foot.
        InvoiceTable table;
        // Two invoices for Zander and one for Meyer. The group condition on the customer name,
        // with StartNewPage, yields two pages.
        addInvoiceRow(table,
            invoice(QStringLiteral("05.01.2025"), QStringLiteral("R-1"), QStringLiteral("Zander"),
                QStringLiteral("1234,50")));
        addInvoiceRow(table,
            invoice(QStringLiteral("20.01.2025"), QStringLiteral("R-2"), QStringLiteral("Zander"),
                QStringLiteral("100,00")));
        addInvoiceRow(table,
            invoice(
                QStringLiteral("03.02.2025"), QStringLiteral("R-3"), QStringLiteral("Meyer"), QStringLiteral("10,00")));
        const auto document = JournalReport::prepare(ReportLayout::load(path), table, 'A');
        const PreparedReport &report = document->prepared();
        // One page per customer group, because each group header starts a new page.
        QCOMPARE(report.pages.size(), size_t(2));
        const QStringList first = textsOf(report.pages[0]);
        const QStringList second = textsOf(report.pages[1]);
        QVERIFY2(first.contains(QStringLiteral("Rechnungsbuch")), qPrintable(first.join(u'|')));
        QVERIFY(!second.contains(QStringLiteral("Rechnungsbuch")));
        // Zander's group sum: 1234,50 + 100,00 = 1.334,50, shown with a dot as the thousands
        // separator.
        QVERIFY2(first.contains(QStringLiteral("1.334,50")), qPrintable(first.join(u'|')));
        QVERIFY(first.contains(QStringLiteral("05.01.2025")) && first.contains(QStringLiteral("20.01.2025")));
        QVERIFY2(second.contains(QStringLiteral("10,00")), qPrintable(second.join(u'|')));
        // TotalPages resolves to 2, so the footers read "Seite 1 von 2" and "Seite 2 von 2".
        QVERIFY(first.contains(QStringLiteral("Seite 1 von 2")));
        QVERIFY(second.contains(QStringLiteral("Seite 2 von 2")));
    }

    void pageSettingsFromThePanel()
    {
        ReportLayout layout;
        LayoutDesigner designer(layout, QString(), gridRea());
        trigger(designer, "actBandMasterData");
        // Clearing the selection makes the panel show the page's own properties, including
        // propOrientation.
        designer.scene().selectNodes({});
        auto *orientation = designer.findChild<QComboBox *>(QStringLiteral("propOrientation"));
        QVERIFY(orientation);
        orientation->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which fires only on user choice, so it is
        // emitted by hand.
        emit orientation->activated(1);
        QVERIFY(designer.editor().pageSettings().landscape);
        QCOMPARE(designer.editor().pageSettings().width, 297.0);
        // The orientation change is a single undo step, so undo returns the page to portrait.
        trigger(designer, "actUndo");
        QVERIFY(!designer.editor().pageSettings().landscape);
    }

    void foreignLayoutSurvivesOpenEditSave()
    {
        // Worked on a copy: the fixtures are never written.
        const QString source = layoutsDir() + QStringLiteral("/bp_07-PionowaListaPracownikow.fr3");
        QTemporaryDir dir;
        // Opened from a copy in a work subfolder, so the fixture stays unwritten and the folder
        // can be removed later to make the save fail.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("work")));
        const QString opened = dir.filePath(QStringLiteral("work/bp_07.fr3"));
        QVERIFY(QFile::copy(source, opened));
        ReportLayout layout;
        LayoutDesigner designer(layout, QString(), gridRea());
        designer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&designer));
        QVERIFY(designer.openFile(opened));
        QCoreApplication::processEvents();
        QVERIFY(designer.windowTitle().contains(QDir::toNativeSeparators(opened)));

        // One object moved with the mouse; everything else must come back as it was.
        ReportNode *band = nullptr;
        ReportNode *memo = nullptr;
        // Picks the first Memo wider than 20 found on any band; the !memo test keeps that first
        // match.
        for (ReportNode *candidate : designer.editor().bands()) {
            for (const auto &child : candidate->children()) {
                if (!memo && child->kind() == Kind::Memo && child->number(u"Width") > 20) {
                    memo = child.get();
                    band = candidate;
                }
            }
        }
        QVERIFY(memo);
        const QString name = memo->name();
        // Scrolls the memo into view before computing its point, so the drag starts on visible
        // pixels of the viewport.
        designer.view().centerOn(bandPoint(designer, band, memo->geometry().center()));
        const QPointF at = bandPoint(designer, band, memo->geometry().center());
        // Moves the memo down by one grid step plus 30. The move may carry it into another band,
        // which the check after saving allows for.
        drag(designer.view(), at, at + QPointF(0, designer.editor().gridStep() + 30));
        QVERIFY(designer.isWindowModified());

        // The file's folder is gone: the save fails, says so naming the file, and the change
        // stays unsaved.
        QVERIFY(QDir(dir.filePath(QStringLiteral("work"))).removeRecursively());
        MessageBoxAnswer failure(QMessageBox::Ok);
        trigger(designer, "actSave");
        QVERIFY2(failure.text.contains(QDir::toNativeSeparators(opened)), qPrintable(failure.text));
        QVERIFY(designer.isWindowModified());

        const QString copy = dir.filePath(QStringLiteral("copy.fr3"));
        // saveTo writes to the given path without a file dialog.
        QVERIFY(designer.saveTo(copy));
        ReportLayout expected = ReportLayout::load(source);
        const ReportLayout saved = ReportLayout::load(copy);
        ReportNode *moved = saved.root()->findByName(name);
        ReportNode *original = expected.root()->findByName(name);
        QVERIFY(
            moved->number(u"Top") != original->number(u"Top") || moved->parent()->name() != original->parent()->name());
        // The one move applied to the original: then the two files say the same.
        if (moved->parent()->name() != original->parent()->name()) {
            ReportNode *target = expected.root()->findByName(moved->parent()->name());
            target->addChild(original->parent()->takeChild(original));
        }
        original->setAttribute(QStringLiteral("Top"), moved->attribute(u"Top"));
        original->setAttribute(QStringLiteral("Left"), moved->attribute(u"Left"));
        QCOMPARE(saved.toXml(), expected.toXml());
    }

    void changesAreNotDroppedWithoutAsking()
    {
        ReportLayout layout;
        LayoutDesigner designer(layout, QString(), gridRea());
        designer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&designer));
        trigger(designer, "actBandPageHeader");
        {
            MessageBoxAnswer cancel(QMessageBox::Cancel);
            // Rejecting with unsaved changes asks first; Cancel keeps the designer open.
            designer.reject();
            QVERIFY(cancel.text.contains(QStringLiteral("wurde geändert")));
            QVERIFY(designer.isVisible());
        }
        {
            // Opening another layout asks too, and a cancel keeps the work.
            MessageBoxAnswer cancel(QMessageBox::Cancel);
            trigger(designer, "actNew");
            QVERIFY(!cancel.text.isEmpty());
            QCOMPARE(designer.editor().bands().size(), size_t(1));
        }
        MessageBoxAnswer discard(QMessageBox::Discard);
        designer.reject();
        QVERIFY(!designer.isVisible());
    }

    // "Formulardesigner" in the main window: on the empty report before the first print, on the
    // layout of the last print after one; its preview shows the layout in hand.
    void menuCommandOpensTheDesignerOnTheReport()
    {
        QTemporaryDir dir;
        WorkingDirectory cwd(dir.path());
        DataModule dm;
        MainWindow window(dm);
        QString caption;
        // Starts at 99 so that an inspect that never finds the designer leaves a value no check
        // accepts.
        size_t bands = 99;
        bool previewShown = false;
        // Runs inside the designer's modal loop. It records the title and band count, arms a timer
        // to close the preview that actPreview opens modally, and then rejects the designer so
        // ActionFormular's trigger returns.
        const auto inspect = [&] {
            auto *designer = qobject_cast<LayoutDesigner *>(QApplication::activeModalWidget());
            if (!designer)
                return;
            caption = designer->windowTitle();
            bands = designer->editor().bands().size();
            // Armed before actPreview because the preview's exec blocks inside that trigger.
            QTimer::singleShot(0, [&] {
                if (auto *preview = qobject_cast<TFormDruckVorschau *>(QApplication::activeModalWidget())) {
                    previewShown = true;
                    preview->reject();
                }
            });
            designer->findChild<QAction *>(QStringLiteral("actPreview"))->trigger();
            designer->reject();
        };
        QTimer::singleShot(0, inspect);
        dm.ActionFormular->trigger();
        QVERIFY(caption.startsWith(QStringLiteral("Formulardesigner - Unbenannt")));
        QCOMPARE(bands, size_t(0));
        QVERIFY(previewShown);

        ReportLayout layout;
        {
            // The editor is scoped to this block, so the two bands are added and the editor is
            // gone before the layout is saved.
            LayoutEditor editor(layout, DesignerDataSet::gridRea());
            editor.addBand(Kind::PageHeader);
            editor.addBand(Kind::MasterData);
        }
        // Saved under the name printing looks for, in the temporary working directory.
        const QString file = QDir(dir.path()).absoluteFilePath(QStringLiteral("Report_Rechnungsbuch.fr3"));
        layout.save(file);
        // Closes the print preview that ActionDruck opens modally.
        QTimer::singleShot(0, [] {
            if (auto *preview = qobject_cast<TFormDruckVorschau *>(QApplication::activeModalWidget()))
                preview->reject();
        });
        dm.ActionDruck->trigger();

        previewShown = false;
        QTimer::singleShot(0, inspect);
        dm.ActionFormular->trigger();
        // After a print, the title names the printed file followed by the [*] placeholder that Qt
        // replaces with the modified mark.
        QCOMPARE(caption, QStringLiteral("Formulardesigner - %1[*]").arg(QDir::toNativeSeparators(file)));
        QCOMPARE(bands, size_t(2));
        QVERIFY(previewShown);
    }

    void layoutWithSeveralPagesShowsOneAtATime()
    {
        // Two pages, the first without bands. The designer starts on Page1, so no bands are shown
        // until Page2 is chosen.
        ReportLayout layout = ReportLayout::fromXml(
            "<TfrxReport><TfrxReportPage Name=\"Page1\"/><TfrxReportPage Name=\"Page2\">"
            "<TfrxMasterData Name=\"MasterData1\" Top=\"20\" Height=\"20\"/></TfrxReportPage></TfrxReport>",
            QStringLiteral("zwei.fr3"));
        LayoutDesigner designer(layout, QString(), gridRea());
        auto *pages = designer.findChild<QComboBox *>(QStringLiteral("pageChoice"));
        QCOMPARE(pages->count(), 2);
        QVERIFY(designer.editor().bands().empty());
        // The page switch listens to activated, so it is emitted by hand as for the orientation
        // combo.
        emit pages->activated(1);
        QCoreApplication::processEvents();
        QCOMPARE(designer.editor().page()->name(), QStringLiteral("Page2"));
        QVERIFY(designer.scene().bandItem(designer.editor().bands().front()));
    }

    void openingWhatIsNoLayoutSaysSoAndKeepsTheCurrentOne()
    {
        ReportLayout layout;
        LayoutDesigner designer(layout, QString(), gridRea());
        trigger(designer, "actBandMasterData");
        // Marked clean so that opening does not first ask about unsaved changes; the one answered
        // box is then the error.
        designer.editor().undoStack()->setClean();
        MessageBoxAnswer error(QMessageBox::Ok);
        // This fixture is not accepted as a layout. openFile returns false, and the error names
        // the file.
        QVERIFY(!designer.openFile(layoutsDir() + QStringLiteral("/slc_Perdaso_RPerdasProdutosDetalhado.fr3")));
        QVERIFY(error.text.contains(QStringLiteral("slc_Perdaso_RPerdasProdutosDetalhado.fr3")));
        // The current layout stays: still one band and still untitled.
        QCOMPARE(designer.editor().bands().size(), size_t(1));
        QVERIFY(designer.windowTitle().contains(QStringLiteral("Unbenannt")));
    }
};

BELEXA_GUI_TEST_MAIN(TestGuiDesigner)
#include "tst_gui_designer.moc"
