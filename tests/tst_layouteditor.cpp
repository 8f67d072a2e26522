// The designer's editing operations on a layout, without a window: where bands go, what a
// dropped field becomes, moving between bands, copy and paste, page settings, snapping, and that
// every step undoes to the very same file.
#include <QTemporaryDir>

#include "TestMain.h"
#include "report/LayoutEditor.h"

namespace {
using Kind = ReportNode::Kind;

// Gives every test the same data set: the name that bound text uses (GridRea), the name under
// which a layout declares it, three field names, and a last list that holds colReaNetto alone. In
// droppedFieldBecomesBoundText only colReaNetto comes out right-aligned with a number format.
DesignerDataSet gridRea()
{
    return {QStringLiteral("GridRea"), QStringLiteral("frxUserDataSet1"),
        {QStringLiteral("colReaRechDatum"), QStringLiteral("colReaKundeName"), QStringLiteral("colReaNetto")},
        {QStringLiteral("colReaNetto")}};
}

QString layoutsDir()
{
    // BELEXA_FIXTURES_DIR is a string literal, so it joins the suffix at compile time and the
    // foreign layout is read from the fixtures tree.
    return QStringLiteral(BELEXA_FIXTURES_DIR "/layouts");
}

// Lists the bands in the editor's order and drops the first four characters of each class name, so
// the expected lists can spell out just the kind, such as ReportTitle.
QStringList bandClasses(const LayoutEditor &editor)
{
    QStringList classes;
    for (const ReportNode *band : editor.bands())
        classes << band->className().mid(4);
    return classes;
}

// Bands follow each other with the caption gap between them and never overlap.
void verifyStacked(const LayoutEditor &editor)
{
    // Starts one caption gap below the page top. Each band's Top must equal the previous Top plus
    // that band's Height plus one more gap. With heights 20 and 30 and a gap g, the tops are g and
    // 20 + 2g, and a third band would start at 50 + 3g.
    double top = LayoutEditor::BandGap;
    for (const ReportNode *band : editor.bands()) {
        QVERIFY2(qAbs(band->number(u"Top") - top) < 0.001, qPrintable(band->name()));
        top += band->number(u"Height") + LayoutEditor::BandGap;
    }
}
} // namespace

class TestLayoutEditor : public QObject {
    Q_OBJECT
private slots:
    // Constructing the editor on an empty layout fills it in. The page comes out 210 by 297 mm,
    // portrait, paper size 9, with 10 mm on every side, and new memos get the default font.
    void emptyReportGetsTheNewLayoutDefaults()
    {
        ReportLayout layout;
        LayoutEditor editor(layout, gridRea());
        QVERIFY(!layout.isEmpty());
        const PageSettings page = editor.pageSettings();
        QCOMPARE(page.paperSize, 9);
        QCOMPARE(page.width, 210.0);
        QCOMPARE(page.height, 297.0);
        QVERIFY(!page.landscape);
        QCOMPARE(QList<double>({page.left, page.right, page.top, page.bottom}), QList<double>({10, 10, 10, 10}));
        ReportNode *band = editor.addBand(Kind::PageHeader);
        ReportNode *memo = editor.addObject(band, Kind::Memo, QRectF(0, 0, 50, 20));
        QCOMPARE(memo->attribute(u"Font.Name"), QStringLiteral("Arial"));
        QCOMPARE(memo->attribute(u"Font.Height"), QStringLiteral("-13")); // 10 pt at 96 dpi
        // A new band is as wide as the printable area, which is the page width less both margins,
        // measured in pixels rather than millimetres.
        QVERIFY(qAbs(band->number(u"Width") - editor.printableRectPx().width()) < 0.001);
    }

    // Bands are added out of order and must land by kind: title, page header, group headers
    // outermost first, the data band with its child, then group footers and the page footer. The
    // second GroupHeader added nests inside the first one, so it comes after it.
    void bandsGoWhereTheyPrint()
    {
        ReportLayout layout;
        LayoutEditor editor(layout, gridRea());
        // The snapshot is taken after the constructor has filled in its defaults, and undoing does
        // not remove those. The last check expects every later step to undo back to exactly this.
        const QByteArray empty = layout.toXml();
        ReportNode *data = editor.addBand(Kind::MasterData);
        editor.addBand(Kind::PageFooter);
        editor.addBand(Kind::ReportTitle);
        ReportNode *outer = editor.addBand(Kind::GroupHeader);
        editor.addBand(Kind::GroupFooter);
        ReportNode *inner = editor.addBand(Kind::GroupHeader);
        editor.addBand(Kind::GroupFooter);
        editor.addBand(Kind::PageHeader);
        // A Child band needs the band it follows. The editor names it Child1 and stores that name
        // in the data band's Child attribute.
        editor.addBand(Kind::Child, data);
        QCOMPARE(bandClasses(editor),
            QStringList({"ReportTitle", "PageHeader", "GroupHeader", "GroupHeader", "MasterData", "Child",
                "GroupFooter", "GroupFooter", "PageFooter"}));
        QCOMPARE(editor.bands()[2], outer);
        QCOMPARE(editor.bands()[3], inner);
        QCOMPARE(data->attribute(u"Child"), QStringLiteral("Child1"));
        QCOMPARE(data->attribute(u"DataSetName"), QStringLiteral("GridRea"));
        verifyStacked(editor);

        // Making the outer group header 60 high must push every band below it down by the change,
        // so the stack stays gap-separated.
        editor.setBandHeight(outer, 60);
        verifyStacked(editor);
        // Index 5 is the Child band in the order checked above. Removing it must also drop the
        // reference that its data band holds.
        editor.removeNodes({editor.bands()[5]}); // the child
        QVERIFY(!data->hasAttribute(u"Child"));
        verifyStacked(editor);

        while (editor.undoStack()->canUndo())
            editor.undoStack()->undo();
        QCOMPARE(layout.toXml(), empty);
    }

    // There are two rows. colReaNetto, the field in the data set's last list, expects right
    // alignment and format %2.2n. A text field expects both attributes empty.
    void droppedFieldBecomesBoundText_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("align");
        QTest::addColumn<QString>("format");
        QTest::newRow("number") << "colReaNetto"
                                << "haRight"
                                << "%2.2n";
        QTest::newRow("text") << "colReaKundeName"
                              << ""
                              << "";
    }
    void droppedFieldBecomesBoundText()
    {
        QFETCH(QString, field);
        QFETCH(QString, align);
        QFETCH(QString, format);
        ReportLayout layout;
        LayoutEditor editor(layout, gridRea());
        ReportNode *band = editor.addBand(Kind::MasterData);
        const QByteArray before = layout.toXml();
        // The drop point is off the grid horizontally: Left must equal snap(40.3), and a y of 1
        // must come out as Top 0.
        ReportNode *memo = editor.addFieldObject(band, field, QPointF(40.3, 1));
        QCOMPARE(memo->parent(), band);
        // Text holds the bracketed data set name and the quoted field name, the expression the
        // memo is bound through, alongside DataField.
        QCOMPARE(memo->attribute(u"Text"), QStringLiteral("[GridRea.\"%1\"]").arg(field));
        QCOMPARE(memo->attribute(u"DataField"), field);
        QCOMPARE(memo->attribute(u"HAlign"), align);
        QCOMPARE(memo->attribute(u"DisplayFormat.FormatStr"), format);
        QVERIFY(qAbs(memo->number(u"Left") - editor.snap(40.3)) < 0.001); // on the grid
        QCOMPARE(memo->number(u"Top"), 0.0);
        // The data set is listed once in the report, as layouts declare the sets they use.
        editor.addFieldObject(band, field, QPointF(200, 0));
        // The count is taken on the XML text, so a second declaration written anywhere in the file
        // would fail the check.
        QCOMPARE(QString::fromUtf8(layout.toXml()).count(QStringLiteral("<item DataSet=\"frxUserDataSet1\"")), 1);
        // Two undos take back both drops, including the data set declaration that the first drop
        // added, and leave the band alone as it was.
        editor.undoStack()->undo();
        editor.undoStack()->undo();
        QCOMPARE(layout.toXml(), before);
    }

    // placeObjects takes the object, its new parent and its new rectangle together. Moving a memo
    // into another band therefore changes parent and geometry in one step, and one undo restores
    // both.
    void objectsMoveAcrossBandsAndBack()
    {
        ReportLayout layout;
        LayoutEditor editor(layout, gridRea());
        ReportNode *header = editor.addBand(Kind::PageHeader);
        ReportNode *data = editor.addBand(Kind::MasterData);
        ReportNode *memo = editor.addObject(header, Kind::Memo, QRectF(10, 2, 80, 18));
        const QByteArray before = layout.toXml();
        editor.placeObjects({{memo, data, QRectF(30, 4, 100, 18)}});
        QCOMPARE(memo->parent(), data);
        QCOMPARE(memo->geometry(), QRectF(30, 4, 100, 18));
        editor.undoStack()->undo();
        QCOMPARE(memo->parent(), header);
        QCOMPARE(layout.toXml(), before);
    }

    void copyAndPasteGiveFreshNames()
    {
        ReportLayout layout;
        LayoutEditor editor(layout, gridRea());
        ReportNode *footer = editor.addBand(Kind::PageFooter);
        ReportNode *memo = editor.addObject(footer, Kind::Memo, QRectF(10, 2, 80, 18));
        editor.copy({memo, footer}); // the band holds the memo: the memo is not copied twice
        // A null target puts a copied band back as a new band. Names take the next free number, so
        // the copies are PageFooter2 and Memo2.
        const auto pasted = editor.paste(nullptr);
        QCOMPARE(pasted.size(), size_t(1));
        QCOMPARE(pasted[0]->name(), QStringLiteral("PageFooter2"));
        QCOMPARE(pasted[0]->children().front()->name(), QStringLiteral("Memo2"));
        verifyStacked(editor);

        editor.copy({memo});
        // A memo copied alone and pasted with no target goes back into the band it came from. It
        // is named Memo3, because Memo2 is already taken.
        const auto again = editor.paste(nullptr);
        QCOMPARE(again[0]->parent(), footer);
        QCOMPARE(again[0]->name(), QStringLiteral("Memo3"));
        QVERIFY(again[0]->geometry().topLeft() != memo->geometry().topLeft()); // not hidden under the original
        // The clipboard still holds the memo after a paste. Pasting onto another band keeps the
        // memo's geometry unchanged, unlike the paste into its own band.
        const auto onto = editor.paste(pasted[0]);
        QCOMPARE(onto[0]->parent(), pasted[0]);
        QCOMPARE(onto[0]->geometry(), memo->geometry());
    }

    // Switching to landscape swaps width and height and writes Orientation as poLandscape.
    // Switching back removes the attribute rather than writing a portrait value.
    void pageSettings()
    {
        ReportLayout layout;
        LayoutEditor editor(layout, gridRea());
        ReportNode *band = editor.addBand(Kind::MasterData);
        PageSettings settings = editor.pageSettings();
        settings.landscape = true;
        settings.left = 20;
        editor.setPageSettings(settings);
        QCOMPARE(editor.page()->attribute(u"Orientation"), QStringLiteral("poLandscape"));
        QCOMPARE(editor.pageSettings().width, 297.0);
        QCOMPARE(editor.pageSettings().height, 210.0);
        // Band width follows the page: 297 − 20 − 10 mm, which is the landscape width less the new
        // left margin and the old right margin, multiplied by PixelsPerMm.
        QVERIFY(qAbs(band->number(u"Width") - (297 - 30) * LayoutEditor::PixelsPerMm) < 0.001);
        settings.landscape = false;
        editor.setPageSettings(settings);
        QVERIFY(!editor.page()->hasAttribute(u"Orientation"));
        QCOMPARE(editor.pageSettings().width, 210.0);
    }

    // The rows expect snap to round to the nearest multiple of the step: 14.9 gives 10, 15.1 gives
    // 20 and −6 gives −10. A step of 0 leaves the value as it is.
    void snapping_data()
    {
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("snapped");
        QTest::newRow("down") << 10.0 << 14.9 << 10.0;
        QTest::newRow("up") << 10.0 << 15.1 << 20.0;
        QTest::newRow("negative") << 10.0 << -6.0 << -10.0;
        QTest::newRow("off") << 0.0 << 14.9 << 14.9;
    }
    void snapping()
    {
        QFETCH(double, step);
        QFETCH(double, value);
        QFETCH(double, snapped);
        ReportLayout layout;
        LayoutEditor editor(layout, gridRea());
        editor.setGridStep(step);
        QCOMPARE(editor.snap(value), snapped);
    }

    // With the last argument true, successive Text changes merge into one undo step, while a
    // change to HAlign opens a new one. So three keystrokes plus one alignment change add two
    // steps, and two undos restore the empty Text.
    void propertyTypingMergesIntoOneStep()
    {
        ReportLayout layout;
        LayoutEditor editor(layout, gridRea());
        ReportNode *band = editor.addBand(Kind::ReportTitle);
        ReportNode *memo = editor.addObject(band, Kind::Memo, QRectF(0, 0, 80, 18));
        const int steps = editor.undoStack()->count();
        for (const QString &text : {QStringLiteral("R"), QStringLiteral("Re"), QStringLiteral("Rec")})
            editor.setAttributes(memo, {{QStringLiteral("Text"), text}}, {}, true);
        QCOMPARE(editor.undoStack()->count(), steps + 1);
        editor.setAttributes(memo, {{QStringLiteral("HAlign"), QStringLiteral("haCenter")}}, {}, true);
        QCOMPARE(editor.undoStack()->count(), steps + 2);
        editor.undoStack()->undo();
        editor.undoStack()->undo();
        QCOMPARE(memo->attribute(u"Text"), QString());
    }

    // A foreign layout edited and saved keeps everything the designer does not know; undoing
    // the edits gives back the file as loaded.
    void foreignLayoutKeepsWhatItDoesNotKnow()
    {
        // loaded is taken before the editor exists. The final check therefore also shows that
        // constructing the editor on a non-empty layout changes nothing.
        ReportLayout layout = ReportLayout::load(layoutsDir() + QStringLiteral("/bp_03-CustomerSales-Aggregated.fr3"));
        const QByteArray loaded = layout.toXml();
        LayoutEditor editor(layout, gridRea());
        ReportNode *data = editor.page()->findByName(u"MasterData1");
        QVERIFY(data && !data->children().empty());
        ReportNode *memo = data->children().front().get();
        editor.placeObjects({{memo, data, memo->geometry().translated(5, 0)}});
        editor.addFieldObject(data, QStringLiteral("colReaNetto"), QPointF(600, 0));
        editor.setBandHeight(editor.bands().front(), 50);
        QTemporaryDir dir;
        layout.save(dir.filePath(QStringLiteral("x.fr3")));
        // The check reads the saved file back rather than the tree in memory, so what is tested is
        // what save wrote.
        const QString saved = QString::fromUtf8(ReportLayout::load(dir.filePath(QStringLiteral("x.fr3"))).toXml());
        // Each string is something in the loaded file that the editor has no setting for: script
        // text, a named item and two attributes.
        for (const QString &kept : {QStringLiteral("ScriptText.Text=\"begin&#13;&#10;&#13;&#10;end.\""),
                 QStringLiteral("<item Name=\"UserName\" Value=\"'Nancy Davolio'\"/>"),
                 QStringLiteral("AllowVectorExport=\"True\""), QStringLiteral("KeepChild=\"True\"")})
            QVERIFY2(saved.contains(kept), qPrintable(kept));
        while (editor.undoStack()->canUndo())
            editor.undoStack()->undo();
        QCOMPARE(layout.toXml(), loaded);
    }
};

BELEXA_TEST_MAIN(TestLayoutEditor)
#include "tst_layouteditor.moc"
