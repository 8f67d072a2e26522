// The preview window: captions and hints, zoom steps and modes, the page box, the status line,
// drill-down, the stored placement.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "InvoiceRowBuilder.h"
#include "ReportCompare.h"
#include "TestDataSet.h"
#include "TestMain.h"
#include "app/BelexaError.h"
#include "app/Session.h"
#include "app/ui/DataModule.h"
#include "app/ui/MainWindow.h"
#include "grid/InvoiceTable.h"
#include "report/JournalReport.h"
#include "report/ReportDocument.h"
#include "report/ui/FormDruckVorschau.h"
#include "report/ui/ReportPreview.h"
#include "settings/IniStore.h"

namespace {
// Twelve records of two groups; each record fills a page unless its group is closed.
std::unique_ptr<ReportDocument> twelvePages(bool drillDown = false)
{
    // The %1 slot takes the drill-down attributes only when drillDown is set, so the plain tests
    // and the drill-down tests share one layout: a group header on Test."g" and a master band 900
    // high on a page 297 high.
    const QString xml = QStringLiteral(
        "<TfrxReport><TfrxReportPage Name=\"P\" PaperWidth=\"210\" PaperHeight=\"297\">"
        "<TfrxGroupHeader Name=\"GH\" Top=\"10\" Height=\"20\" Condition=\"Test.&#34;g&#34;\" %1>"
        "<TfrxMemoView Name=\"G\" Width=\"200\" Height=\"20\" Text=\"[Test.&#34;g&#34;]\"/></TfrxGroupHeader>"
        "<TfrxMasterData Name=\"M\" Top=\"50\" Height=\"900\" DataSetName=\"Test\">"
        "<TfrxMemoView Name=\"N\" Width=\"200\" Height=\"20\" Text=\"[Test.&#34;n&#34;]\"/></TfrxMasterData>"
        "</TfrxReportPage></TfrxReport>")
                            .arg(drillDown ? QStringLiteral("DrillDown=\"True\" ExpandDrillDown=\"True\"") : QString());
    // Records 0 to 5 get the key "A" and records 6 to 11 get "B", giving two groups. With one page
    // per record this yields the 12 pages that the page-box and paging tests expect as "von 12".
    std::vector<std::vector<ReportValue>> rows;
    for (int i = 0; i < 12; ++i)
        rows.push_back(
            {ReportValue::fromText(i < 6 ? QStringLiteral("A") : QStringLiteral("B")), ReportValue::fromNumber(i)});
    // The document takes ownership of the data set. prepare() runs the whole preparation, so
    // callers get finished pages unless they call startPreparing on the document again, as
    // drillDownButtons does.
    auto document = std::make_unique<ReportDocument>(ReportLayout::fromXml(xml.toUtf8(), QStringLiteral("t.fr3")),
        std::make_unique<TestDataSet>(
            QStringLiteral("Test"), QStringList {QStringLiteral("g"), QStringLiteral("n")}, std::move(rows)));
    document->prepare();
    return document;
}

// A journal of 3000 records in groups of 100, about 60 pages, with "Seite x von y" in the footer.
ReportLayout longLayout()
{
    // %1 is the memo's name and %2 its text.
    const QString memo = QStringLiteral("<TfrxMemoView Name=\"%1\" Width=\"300\" Height=\"20\" Text=\"%2\"/>");
    // The chained arg calls fill the lowest markers first: arg(kind, name) fills %1 and %2,
    // arg(top) fills %3, and arg(more, memo) fills %4 and %5. For example, band("PageHeader",
    // "PH", 0, "Rechnungsbuch", "") gives a TfrxPageHeader named PH at Top 0 holding one memo
    // named PHT. The text is HTML-escaped because expressions like <Test."n"> contain quotes and
    // angle brackets.
    const auto band = [&](const char *kind, const char *name, int top, const QString &text, const QString &more) {
        return QStringLiteral("<Tfrx%1 Name=\"%2\" Top=\"%3\" Height=\"20\" %4>%5</Tfrx%1>")
            .arg(QString::fromLatin1(kind), QString::fromLatin1(name))
            .arg(top)
            .arg(more, memo.arg(QString::fromLatin1(name) + u'T', text.toHtmlEscaped()));
    };
    // The bands, all 20 high, are a page header, a group header on Test."g", a master band bound
    // to Test, a group footer summing n over band M, and a page footer with the page number and
    // total pages.
    const QString xml = QStringLiteral("<TfrxReport><TfrxReportPage Name=\"P\" PaperWidth=\"210\" PaperHeight=\"297\">")
        + band("PageHeader", "PH", 0, QStringLiteral("Rechnungsbuch"), QString())
        + band("GroupHeader", "GH", 30, QStringLiteral("Gruppe [Test.\"g\"]"),
            QStringLiteral("Condition=\"Test.&#34;g&#34;\""))
        + band("MasterData", "M", 60, QStringLiteral("[Test.\"n\"]"), QStringLiteral("DataSetName=\"Test\""))
        + band("GroupFooter", "GF", 90, QStringLiteral("Summe [SUM(<Test.\"n\">, M)]"), QString())
        + band("PageFooter", "PF", 200, QStringLiteral("Seite [Page#] von [TotalPages#]"), QString())
        + QStringLiteral("</TfrxReportPage></TfrxReport>");
    return ReportLayout::fromXml(xml.toUtf8(), QStringLiteral("lang.fr3"));
}

// failAt >= 0: reading that record's number fails as an unreadable cell does.
class LongData : public TestDataSet {
public:
    // All 3000 rows come from rows(). With the default -1, value() throws only if recNo() returns
    // -1.
    explicit LongData(int failAt = -1)
        : TestDataSet(QStringLiteral("Test"), {QStringLiteral("g"), QStringLiteral("n")}, rows())
        , m_failAt(failAt)
    {
    }
    ReportValue value(const QString &field) const override
    {
        // Only field "n" of the chosen record throws. failureWhilePreparing expects this message
        // verbatim after its own first line.
        if (recNo() == m_failAt && field == u"n")
            throw ConversionError(QStringLiteral("\u201Ex\u201C ist kein Betrag."));
        return TestDataSet::value(field);
    }

private:
    // Record i belongs to group "G" plus i/100 as two digits: record 0 gives "G00" and record 2999
    // gives "G29". That makes 30 groups of 100, the 30 outline entries that
    // showsPagesWhilePreparing counts.
    static std::vector<std::vector<ReportValue>> rows()
    {
        std::vector<std::vector<ReportValue>> rows;
        for (int i = 0; i < 3000; ++i)
            rows.push_back({ReportValue::fromText(QStringLiteral("G%1").arg(i / 100, 2, 10, QChar(u'0'))),
                ReportValue::fromNumber(i)});
        return rows;
    }
    int m_failAt;
};

// Started as the print command starts it: prepared as far as the first page.
std::unique_ptr<ReportDocument> longReportPreparing(int failAt = -1)
{
    // After proceedToFirstPage the document is still preparing with its first page or pages ready.
    // The preview window is left to carry on with the rest.
    auto document = std::make_unique<ReportDocument>(longLayout(), std::make_unique<LongData>(failAt));
    document->startPreparing();
    document->proceedToFirstPage();
    return document;
}

// With slices of no time each round of the event loop prepares one record, so that the tests
// see the report in a given state whatever the machine's speed.
void preparePages(TFormDruckVorschau &form, int pages)
{
    // The loop ends when preparation finishes or when the count reaches pages, so it also returns
    // on a report shorter than pages. processEvents gives the preview's slice work its turns.
    while (form.frxPreview1->isPreparing() && form.frxPreview1->pageCount() < pages)
        QCoreApplication::processEvents();
}

int longReportPages()
{
    // A fresh LongData without a failing record is prepared in one go, giving the reference page
    // total that the stepwise preview must reach.
    LongData data;
    return int(prepareReport(longLayout(), &data).pages.size());
}
} // namespace

class TestGuiPreview : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a control's object name with the tooltip it must carry. The texts are
    // compared exactly, character for character.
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
        // findChild searches all descendants by object name. The QVERIFY fails the row when no
        // widget has that name.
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
        // The first six entries are fixed factors. The last two are the page-width and whole-page
        // modes.
        QCOMPARE(entries.join(u'|'), QStringLiteral("25%|50%|75%|100%|150%|200%|Seitenbreite|Ganze Seite"));
        // The box shows the active factor with two decimals and a decimal comma, not the list
        // entry "100%". Its text is therefore formatted from the zoom, not picked from the list.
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
        // Each step down takes 25 points, 100 to 75 to 50 to 25. The fourth click stays at 25, the
        // lowest value.
        for (int i = 0; i < 4; ++i) {
            form.BtnZoomOut->click();
            shown << form.ComboBoxZoom->currentText();
        }
        QCOMPARE(shown.join(u' '), QStringLiteral("75,00% 50,00% 25,00% 25,00%"));
        // Calling the handler directly with the list text sets 200%. One step in then gives 225%,
        // so zooming in is not capped at the largest list entry.
        form.ComboBoxZoomChange(QStringLiteral("200%"));
        form.BtnZoomIn->click();
        QCOMPARE(form.ComboBoxZoom->currentText(), QStringLiteral("225,00%"));
        // Text that is neither a factor nor a mode leaves the zoom as it was, 2.25.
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
        // The fitted factor must be above 0.5 and differ from 100%, so the later comparisons can
        // tell the modes apart.
        QVERIFY(pageWidth > 0.5 && pageWidth != 1.0);
        form.resize(form.width() + 200, form.height());
        // The one-millisecond wait lets the resize reach the page view before its zoom is read.
        QTest::qWait(1);
        QVERIFY(view->zoom() > pageWidth); // follows the window while in that mode
        const double wider = view->zoom();
        form.BtnZoomIn->click();
        // A step from page-width mode adds 0.25 to the factor fitted at that moment and switches
        // the view to Factor mode.
        QCOMPARE(view->zoom(), wider + 0.25);
        QCOMPARE(view->zoomMode(), ReportPageView::ZoomMode::Factor);
        // Once in Factor mode, narrowing the window again must leave the zoom unchanged.
        form.resize(form.width() - 200, form.height());
        QTest::qWait(1);
        QCOMPARE(view->zoom(), wider + 0.25);
    }

    void pageBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("page");
        // The preview starts on page 5. A number past the end clamps to 12, zero and negative
        // numbers clamp to 1, and text that is no number leaves page 5.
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
        // The exit handler is called directly, as leaving the field would call it.
        form.EditPageExit();
        QCOMPARE(form.frxPreview1->pageNo(), page);
        // Status panel 1 holds the current page and the page count, e.g. "7 von 12".
        QCOMPARE(form.statusPanels[1]->text(), QStringLiteral("%1 von 12").arg(page));
    }

    void pagingWritesTheStatusLine()
    {
        const auto document = twelvePages();
        TFormDruckVorschau form(document.get(), nullptr);
        form.show();
        // The handler called directly and the button click both write the new page into EditPage.
        form.BtnNextClick();
        QCOMPARE(form.EditPage->text(), QStringLiteral("2"));
        form.BtnNext->click();
        QCOMPARE(form.statusPanels[1]->text(), QStringLiteral("3 von 12"));
        QCOMPARE(form.EditPage->text(), QStringLiteral("3"));
        form.BtnLast->click();
        QCOMPARE(form.statusPanels[1]->text(), QStringLiteral("12 von 12"));
        // Next on the last page stays at 12.
        form.BtnNext->click();
        QCOMPARE(form.frxPreview1->pageNo(), 12);
        form.BtnPrev->click();
        QCOMPARE(form.frxPreview1->pageNo(), 11);
        form.BtnFirst->click();
        QCOMPARE(form.statusPanels[1]->text(), QStringLiteral("1 von 12"));
    }

    // Also while the pages are still coming: the report is then prepared again at once.
    void drillDownButtons_data()
    {
        // The "still preparing" row checks that collapsing also works while pages are still
        // coming.
        QTest::addColumn<bool>("preparing");
        QTest::newRow("prepared") << false;
        QTest::newRow("still preparing") << true;
    }
    void drillDownButtons()
    {
        QFETCH(bool, preparing);
        const auto document = twelvePages(true);
        if (preparing) {
            // Restarting the finished document leaves only the first page ready when the window
            // opens, hence a count of 1.
            document->startPreparing();
            document->proceedToFirstPage();
        }
        TFormDruckVorschau form(document.get(), nullptr);
        form.show();
        QCOMPARE(form.frxPreview1->pageCount(), preparing ? 1 : 12);
        // Collapsing ends any preparation under way at once, with isPreparing already false right
        // after the click, and prepares again with every group closed.
        form.BtnCollapse->click();
        QVERIFY(!form.frxPreview1->isPreparing());
        // The wait gives any queued preparation work the chance to run; the count must still be 1
        // afterwards.
        QTest::qWait(10);
        QCOMPARE(form.frxPreview1->pageCount(), 1); // the two headers only
        QCOMPARE(form.statusPanels[1]->text(), QStringLiteral("1 von 1"));
        // Panel 2 stays empty once no preparation runs; showsPagesWhilePreparing sees text there
        // while pages are coming.
        QVERIFY(form.statusPanels[2]->text().isEmpty());
        // One group opened by hand, then all opened: every detail shows again.
        document->toggleDrillDown(document->prepared().drillDowns.front().key);
        // One group is already open. Expand must still give 12 pages, so it opens every group
        // rather than flipping each one.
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
        // The outline holds one top-level entry per group header value, "A" and "B".
        QCOMPARE(outline->topLevelItemCount(), 2);
        QCOMPARE(outline->topLevelItem(1)->text(0), QStringLiteral("B"));
        // The thumbnail pane toggles on its own; a second outline click then hides only the
        // outline.
        form.BtnTumbnails->click();
        QVERIFY(form.frxPreview1->thumbnailsVisible());
        form.BtnOutline->click();
        QVERIFY(!form.frxPreview1->outlineVisible());
    }

    // The window opens on the first page while the others are still being prepared; the page
    // count grows, paging and the panes work meanwhile, and in the end the pages are those of a
    // preparation at once.
    void showsPagesWhilePreparing()
    {
        const int pages = longReportPages();
        // The long report must have over 50 pages, so preparation is still far from done when the
        // window opens.
        QVERIFY(pages > 50);
        const auto document = longReportPreparing();
        TFormDruckVorschau form(document.get(), nullptr);
        // The slice time is set before show(), so the window's first rounds already use the
        // smallest slices.
        form.frxPreview1->setSliceTime(std::chrono::milliseconds(0));
        form.show();
        const int first = form.frxPreview1->pageCount();
        QVERIFY(first > 0 && first < pages);
        QVERIFY(document->isPreparing());
        QCOMPARE(form.statusPanels[1]->text(), QStringLiteral("1 von %1").arg(first));
        QVERIFY(!form.statusPanels[2]->text().isEmpty());
        form.BtnOutline->click();
        form.BtnTumbnails->click();

        QList<int> counts;
        // The page count is recorded at each pagesChanged signal. It is later checked to be sorted
        // and to hold more than three distinct values, which shows growth in several steps rather
        // than one jump.
        connect(
            form.frxPreview1, &ReportPreview::pagesChanged, &form, [&] { counts << form.frxPreview1->pageCount(); });
        preparePages(form, first + 5);
        QVERIFY(document->isPreparing());
        // Last goes to the last page ready so far, beyond the first batch but short of the total.
        form.BtnLast->click();
        const int last = form.frxPreview1->pageNo();
        QVERIFY(last > first && last < pages);
        form.BtnZoomIn->click();
        QCOMPARE(form.ComboBoxZoom->currentText(), QStringLiteral("125,00%"));
        QCOMPARE(form.frxPreview1->pageNo(), last);

        // Longer slices let more records per round be prepared, so the rest finishes within the
        // 60-second limit.
        form.frxPreview1->setSliceTime(std::chrono::milliseconds(40));
        QTRY_VERIFY_WITH_TIMEOUT(!document->isPreparing(), 60000);
        QVERIFY(std::is_sorted(counts.begin(), counts.end()));
        // On the sorted list, std::unique removes adjacent repeats, so the new end minus the start
        // is the number of distinct counts.
        QVERIFY(std::unique(counts.begin(), counts.end()) - counts.begin() > 3);
        QCOMPARE(form.frxPreview1->pageCount(), pages);
        QCOMPARE(form.frxPreview1->pageNo(), last); // stays where the user went
        QCOMPARE(form.statusPanels[1]->text(), QStringLiteral("%1 von %2").arg(last).arg(pages));
        QVERIFY(form.statusPanels[2]->text().isEmpty());
        form.BtnLast->click();
        QCOMPARE(form.frxPreview1->pageNo(), pages);
        auto *outline = form.findChild<QTreeWidget *>(QStringLiteral("Outline"));
        QCOMPARE(outline->topLevelItemCount(), 30);
        QCOMPARE(outline->topLevelItem(29)->text(0), QStringLiteral("G29"));
        QCOMPARE(form.findChild<QListView *>(QStringLiteral("Thumbnails"))->model()->rowCount(), pages);

        LongData data;
        // An empty difference means the stepwise pages equal those of a preparation done at once.
        QCOMPARE(reportDifference(document->prepared(), prepareReport(longLayout(), &data)), QString());
    }

    // The print command opens the window on the shipped journal's first page while the others of
    // 3000 invoices are still being prepared.
    void printCommandOpensBeforeTheLastPage()
    {
        QTemporaryDir dir;
        const QString previous = QDir::currentPath();
        // Running in a temporary directory keeps files written relative to the current path out of
        // the real working directory. The old path is restored after the command returns.
        QDir::setCurrent(dir.path());
        DataModule dm;
        MainWindow window(dm);
        InvoiceTable &table = window.session().table();
        // Each of the 3000 rows is a net 100 with 19% tax, and the invoice date advances by one
        // day every ten rows.
        for (int i = 0; i < 3000; ++i) {
            addInvoiceRow(table,
                {{colReaEA_KZ, QStringLiteral("A")},
                    {colReaRechDatum, QDate(2025, 1, 1).addDays(i / 10).toString(QStringLiteral("dd.MM.yyyy"))},
                    {colReaRechnungNr, QStringLiteral("R-%1").arg(i + 1)}, {colReaNetto, QStringLiteral("100,00")},
                    {colReaSteuerWert, QStringLiteral("19,00")}, {colReaSteuerProzent, QStringLiteral("19,00")},
                    {colReaBrutto, QStringLiteral("119,00")}});
        }
        // The sentinels stay at -1 or false if the preview never appears as the active modal
        // widget, which makes the final checks fail.
        int opened = -1;
        bool preparingAtOpen = false;
        int total = -1;
        // The zero-delay timer fires inside the modal loop started by the print command. The
        // lambda reads the count at opening, waits until preparation ends, then rejects the window
        // so trigger() returns.
        QTimer::singleShot(0, &window, [&] {
            auto *preview = qobject_cast<TFormDruckVorschau *>(QApplication::activeModalWidget());
            if (!preview)
                return;
            opened = preview->frxPreview1->pageCount();
            preparingAtOpen = preview->frxPreview1->isPreparing();
            QTRY_VERIFY_WITH_TIMEOUT(!preview->frxPreview1->isPreparing(), 60000);
            total = preview->frxPreview1->pageCount();
            preview->reject();
        });
        dm.ActionDruck->trigger();
        QDir::setCurrent(previous);
        // A preparation done at once on the same table and default layout gives the reference page
        // total.
        const auto oneShot = JournalReport::prepare(JournalReport::defaultLayout(), table, 'E');
        QCOMPARE(total, int(oneShot->prepared().pages.size()));
        QVERIFY(preparingAtOpen);
        QVERIFY(opened > 0 && opened < total);
    }

    // Closing, with the button or with Escape, ends the preparation; nothing runs on after.
    void closeWhilePreparing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Beenden") << false;
        QTest::newRow("Escape") << true;
    }
    void closeWhilePreparing()
    {
        QFETCH(bool, escape);
        // The document outlives the inner scope, so its state can be checked after the form is
        // destroyed.
        const auto document = longReportPreparing();
        {
            TFormDruckVorschau form(document.get(), nullptr);
            form.frxPreview1->setSliceTime(std::chrono::milliseconds(0));
            form.show();
            preparePages(form, 3);
            QVERIFY(document->isPreparing());
            if (escape)
                QTest::keyClick(&form, Qt::Key_Escape);
            else
                form.BtnEnde->click();
            // Both ways of closing hide the window and stop preparation at once.
            QVERIFY(!form.isVisible());
            QVERIFY(!document->isPreparing());
            QCOMPARE(form.frxPreview1->pageCount(), 0);
            // The wait gives any queued slice a chance to run; preparation must still be stopped
            // afterwards.
            QTest::qWait(20);
            QVERIFY(!document->isPreparing());
        }
        // No pages stay ready in the document once the form is gone.
        QCOMPARE(document->readyPages(), 0);
    }

    // Printing waits for the last page: the print dialog offers the complete report.
    void printWaitsForTheLastPage()
    {
        const int pages = longReportPages();
        const auto document = longReportPreparing();
        TFormDruckVorschau form(document.get(), nullptr);
        form.show();
        QVERIFY(document->isPreparing());
        int offered = 0;
        bool stillPreparing = true;
        // The zero-delay timer runs inside the print dialog's modal loop. Clicking print first
        // waits out the preparation, then opens the dialog.
        QTimer::singleShot(0, &form, [&] {
            if (auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
                offered = dialog->maxPage();
                stillPreparing = document->isPreparing();
                dialog->reject();
            }
        });
        form.BtnDruck->click();
        QCOMPARE(offered, pages);
        QVERIFY(!stillPreparing);
        // The preview stays on page 1, and the status line shows the final page count.
        QCOMPARE(form.statusPanels[1]->text(), QStringLiteral("1 von %1").arg(pages));
    }

    // A record that cannot be read after the window opened: the user learns why, the window
    // closes, no half journal stays on screen.
    void failureWhilePreparing()
    {
        // Record 2000 is in group G20, far past the first page, so the window is open before the
        // read fails.
        const auto document = longReportPreparing(2000);
        TFormDruckVorschau form(document.get(), nullptr);
        form.frxPreview1->setSliceTime(std::chrono::milliseconds(1));
        form.show();
        QVERIFY(document->isPreparing());
        QString message;
        // The message box opens at an unknown round of preparation, so a timer polls every 5 ms; a
        // single shot would check only once.
        QTimer watcher;
        connect(&watcher, &QTimer::timeout, &form, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                message = box->text();
                box->accept();
            }
        });
        watcher.start(5);
        QTRY_VERIFY_WITH_TIMEOUT(!message.isEmpty(), 60000);
        QCOMPARE(
            message, QStringLiteral("Der Bericht konnte nicht aufbereitet werden:\n\u201Ex\u201C ist kein Betrag."));
        // After the box is accepted the window closes on its own; QTRY_VERIFY keeps processing
        // events until then.
        QTRY_VERIFY(!form.isVisible());
        QVERIFY(!document->isPreparing());
        QCOMPARE(form.frxPreview1->pageCount(), 0);
    }

    void placementStoredUnderItsName()
    {
        QTemporaryDir dir;
        // The store lives in the temporary directory, so each run starts with no stored placement.
        IniStore store(dir.filePath(QStringLiteral("BELEXA.INI")));
        const auto document = twelvePages();
        {
            TFormDruckVorschau form(document.get(), &store);
            form.show();
            form.resize(1200, 800);
            form.BtnEnde->click();
        }
        // The placement is four comma-separated numbers under the form's own name. Subtracting the
        // first from the third gives the width and the second from the fourth the height; for
        // example, "10,20,1210,820" gives 1200 by 800.
        const QStringList rect = store.readString(QStringLiteral("\\FormDruckVorschau\\NormPos")).split(u',');
        QCOMPARE(rect.size(), 4);
        QCOMPARE(rect[2].toInt() - rect[0].toInt(), 1200);
        QCOMPARE(rect[3].toInt() - rect[1].toInt(), 800);
    }
};

BELEXA_GUI_TEST_MAIN(TestGuiPreview)
#include "tst_gui_preview.moc"
