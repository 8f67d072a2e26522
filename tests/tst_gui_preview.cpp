// The preview window: captions and hints, zoom steps and modes, the page box, the status line,
// drill-down, the stored placement.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include "TestDataSet.h"
#include "TestMain.h"
#include "report/ReportDocument.h"
#include "report/ui/FormDruckVorschau.h"
#include "report/ui/ReportPreview.h"
#include "settings/IniStore.h"

namespace {
// Twelve records of two groups; each record fills a page unless its group is closed.
std::unique_ptr<ReportDocument> twelvePages(bool drillDown = false)
{
    const QString xml = QStringLiteral(
        "<TfrxReport><TfrxReportPage Name=\"P\" PaperWidth=\"210\" PaperHeight=\"297\">"
        "<TfrxGroupHeader Name=\"GH\" Top=\"10\" Height=\"20\" Condition=\"Test.&#34;g&#34;\" %1>"
        "<TfrxMemoView Name=\"G\" Width=\"200\" Height=\"20\" Text=\"[Test.&#34;g&#34;]\"/></TfrxGroupHeader>"
        "<TfrxMasterData Name=\"M\" Top=\"50\" Height=\"900\" DataSetName=\"Test\">"
        "<TfrxMemoView Name=\"N\" Width=\"200\" Height=\"20\" Text=\"[Test.&#34;n&#34;]\"/></TfrxMasterData>"
        "</TfrxReportPage></TfrxReport>")
                            .arg(drillDown ? QStringLiteral("DrillDown=\"True\" ExpandDrillDown=\"True\"") : QString());
    std::vector<std::vector<ReportValue>> rows;
    for (int i = 0; i < 12; ++i)
        rows.push_back(
            {ReportValue::fromText(i < 6 ? QStringLiteral("A") : QStringLiteral("B")), ReportValue::fromNumber(i)});
    auto document = std::make_unique<ReportDocument>(ReportLayout::fromXml(xml.toUtf8(), QStringLiteral("t.fr3")),
        std::make_unique<TestDataSet>(
            QStringLiteral("Test"), QStringList {QStringLiteral("g"), QStringLiteral("n")}, std::move(rows)));
    document->prepare();
    return document;
}
} // namespace

class TestGuiPreview : public QObject {
    Q_OBJECT
private slots:
    void hints_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hint");
        const char *const rows[][2]
            = {{"BtnPageSetting", "Seiteneinstellungen."}, {"BtnOutline", "Inhatsverzeichnis anzeigen."},
                {"BtnTumbnails", "Seitenvorschau anzeigen."}, {"BtnExpand", "Alle Details anzeigen."},
                {"BtnCollapse", "Alle Details verbergen."}, {"BtnZoomIn", "Ansicht vergößern."},
                {"ComboBoxZoom", "Seitenansicht einstellen."}, {"BtnZoomOut", "Ansicht verkleinern,"},
                {"BtnFirst", "Erste Seite."}, {"BtnPrev", "Vorherige Seite."}, {"BtnNext", "Nächste Seite."},
                {"BtnLast", "Letzte Seite."}, {"BtnDruck", "Ausdruck starten."}, {"BtnEnde", "Fenster schließen."}};
        for (const auto &row : rows)
            QTest::newRow(row[0]) << QString::fromUtf8(row[0]) << QString::fromUtf8(row[1]);
    }
    void hints()
    {
        QFETCH(QString, name);
        QFETCH(QString, hint);
        const auto document = twelvePages();
        TFormDruckVorschau form(document.get(), nullptr);
        const QWidget *control = form.findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(control->toolTip(), hint);
    }

    void captionEntriesAndOpening()
    {
        const auto document = twelvePages();
        TFormDruckVorschau form(document.get(), nullptr);
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("FormDruckVorschau"));
        QCOMPARE(form.minimumSize(), QSize(1080, 691));
        QStringList entries;
        for (int i = 0; i < form.ComboBoxZoom->count(); ++i)
            entries << form.ComboBoxZoom->itemText(i);
        QCOMPARE(entries.join(u'|'), QStringLiteral("25%|50%|75%|100%|150%|200%|Seitenbreite|Ganze Seite"));
        QCOMPARE(form.ComboBoxZoom->currentText(), QStringLiteral("100,00%"));
        QCOMPARE(form.EditPage->text(), QStringLiteral("1"));
        QCOMPARE(form.BtnDruck->text(), QStringLiteral("Drucken"));
        QCOMPARE(form.BtnEnde->text(), QStringLiteral("Beenden"));
        QVERIFY(!form.frxPreview1->outlineVisible());
        QVERIFY(!form.frxPreview1->thumbnailsVisible());
    }

    void zoomSteps()
    {
        const auto document = twelvePages();
        TFormDruckVorschau form(document.get(), nullptr);
        form.show();
        QStringList shown;
        for (int i = 0; i < 4; ++i) {
            form.BtnZoomOut->click();
            shown << form.ComboBoxZoom->currentText();
        }
        QCOMPARE(shown.join(u' '), QStringLiteral("75,00% 50,00% 25,00% 25,00%"));
        form.ComboBoxZoomChange(QStringLiteral("200%"));
        form.BtnZoomIn->click();
        QCOMPARE(form.ComboBoxZoom->currentText(), QStringLiteral("225,00%"));
        form.ComboBoxZoomChange(QStringLiteral("Unsinn"));
        QCOMPARE(form.frxPreview1->pageView()->zoom(), 2.25);
    }

    // After "Seitenbreite" a zoom step starts from the page-width factor and stays put when the
    // window changes its width.
    void zoomFromPageWidth()
    {
        const auto document = twelvePages();
        TFormDruckVorschau form(document.get(), nullptr);
        form.show();
        ReportPageView *view = form.frxPreview1->pageView();
        form.ComboBoxZoomChange(QStringLiteral("Seitenbreite"));
        const double pageWidth = view->zoom();
        QVERIFY(pageWidth > 0.5 && pageWidth != 1.0);
        form.resize(form.width() + 200, form.height());
        QTest::qWait(1);
        QVERIFY(view->zoom() > pageWidth); // follows the window while in that mode
        const double wider = view->zoom();
        form.BtnZoomIn->click();
        QCOMPARE(view->zoom(), wider + 0.25);
        QCOMPARE(view->zoomMode(), ReportPageView::ZoomMode::Factor);
        form.resize(form.width() - 200, form.height());
        QTest::qWait(1);
        QCOMPARE(view->zoom(), wider + 0.25);
    }

    void pageBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("page");
        QTest::newRow("beyond the last") << QStringLiteral("999") << 12;
        QTest::newRow("zero") << QStringLiteral("0") << 1;
        QTest::newRow("negative") << QStringLiteral("-3") << 1;
        QTest::newRow("not a number") << QStringLiteral("abc") << 5;
        QTest::newRow("in range") << QStringLiteral("7") << 7;
    }
    void pageBox()
    {
        QFETCH(QString, typed);
        QFETCH(int, page);
        const auto document = twelvePages();
        TFormDruckVorschau form(document.get(), nullptr);
        form.show();
        form.frxPreview1->setPageNo(5);
        form.EditPage->setText(typed);
        form.EditPageExit();
        QCOMPARE(form.frxPreview1->pageNo(), page);
        QCOMPARE(form.statusPanels[1]->text(), QStringLiteral("%1 von 12").arg(page));
    }

    void pagingWritesTheStatusLine()
    {
        const auto document = twelvePages();
        TFormDruckVorschau form(document.get(), nullptr);
        form.show();
        form.BtnNextClick();
        QCOMPARE(form.EditPage->text(), QStringLiteral("2"));
        form.BtnNext->click();
        QCOMPARE(form.statusPanels[1]->text(), QStringLiteral("3 von 12"));
        QCOMPARE(form.EditPage->text(), QStringLiteral("3"));
        form.BtnLast->click();
        QCOMPARE(form.statusPanels[1]->text(), QStringLiteral("12 von 12"));
        form.BtnNext->click();
        QCOMPARE(form.frxPreview1->pageNo(), 12);
        form.BtnPrev->click();
        QCOMPARE(form.frxPreview1->pageNo(), 11);
        form.BtnFirst->click();
        QCOMPARE(form.statusPanels[1]->text(), QStringLiteral("1 von 12"));
    }

    void drillDownButtons()
    {
        const auto document = twelvePages(true);
        TFormDruckVorschau form(document.get(), nullptr);
        form.show();
        QCOMPARE(form.frxPreview1->pageCount(), 12);
        form.BtnCollapse->click();
        QCOMPARE(form.frxPreview1->pageCount(), 1); // the two headers only
        QCOMPARE(form.statusPanels[1]->text(), QStringLiteral("1 von 1"));
        // One group opened by hand, then all opened: every detail shows again.
        document->toggleDrillDown(document->prepared().drillDowns.front().key);
        form.BtnExpand->click();
        QCOMPARE(form.frxPreview1->pageCount(), 12);
        form.BtnCollapse->click();
        QCOMPARE(form.frxPreview1->pageCount(), 1);
    }

    void outlineFromGroupHeaders()
    {
        const auto document = twelvePages();
        TFormDruckVorschau form(document.get(), nullptr);
        form.show();
        form.BtnOutline->click();
        QVERIFY(form.frxPreview1->outlineVisible());
        auto *outline = form.findChild<QTreeWidget *>(QStringLiteral("Outline"));
        QVERIFY(outline);
        QCOMPARE(outline->topLevelItemCount(), 2);
        QCOMPARE(outline->topLevelItem(1)->text(0), QStringLiteral("B"));
        form.BtnTumbnails->click();
        QVERIFY(form.frxPreview1->thumbnailsVisible());
        form.BtnOutline->click();
        QVERIFY(!form.frxPreview1->outlineVisible());
    }

    void placementStoredUnderItsName()
    {
        QTemporaryDir dir;
        IniStore store(dir.filePath(QStringLiteral("BELEXA.INI")));
        const auto document = twelvePages();
        {
            TFormDruckVorschau form(document.get(), &store);
            form.show();
            form.resize(1200, 800);
            form.BtnEnde->click();
        }
        const QStringList rect = store.readString(QStringLiteral("\\FormDruckVorschau\\NormPos")).split(u',');
        QCOMPARE(rect.size(), 4);
        QCOMPARE(rect[2].toInt() - rect[0].toInt(), 1200);
        QCOMPARE(rect[3].toInt() - rect[1].toInt(), 800);
    }
};

BELEXA_GUI_TEST_MAIN(TestGuiPreview)
#include "tst_gui_preview.moc"
