// The invoice grid on screen: hidden rows, selection mapping, header sorting, footer, colours,
// and the column layout the window stores.
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "TestMain.h"
#include "app/ui/GridColors.h"
#include "grid/InvoiceTable.h"
#include "grid/ui/InvoiceFooterBar.h"
#include "grid/ui/InvoiceGridView.h"
#include "grid/ui/InvoiceHeaderView.h"
#include "grid/ui/VisibleRowsProxy.h"

namespace {
// One invoice row as the tests load it: the invoice number, the net amount with a decimal comma,
// and the DATEV flag text.
struct Row {
    const char *number;
    const char *netto;
    const char *datevKz;
};

// Empties and refills the table between beginBulkUpdate and endBulkUpdate. Tax is always 0,00 and
// gross repeats the net text, so the Netto and Brutto footer sums agree. For example, 1234,50 and
// 1000000,25 give 1.001.234,75 in both.
void fill(InvoiceTable &table, std::initializer_list<Row> rows)
{
    table.beginBulkUpdate();
    table.clear();
    for (const Row &r : rows) {
        const int row = table.addRow();
        table.setCell(colReaRechnungNr, row, QString::fromUtf8(r.number));
        table.setCell(colReaNetto, row, QString::fromUtf8(r.netto));
        table.setCell(colReaSteuerWert, row, QStringLiteral("0,00"));
        table.setCell(colReaBrutto, row, QString::fromUtf8(r.netto));
        table.setCell(colReaDatev_KZ, row, QString::fromUtf8(r.datevKz));
    }
    table.endBulkUpdate();
}

// Hides each listed row, then calls notifyVisibilityChanged once. Every visibility change in these
// tests is followed by that call before the grid is checked.
void hideRows(InvoiceTable &table, std::initializer_list<int> rows)
{
    for (int row : rows)
        table.setRowVisible(row, false);
    table.notifyVisibilityChanged();
}

// Reads the invoice numbers through the view's model, not the table. The result therefore holds
// only the rows the grid shows, in the order it shows them.
QStringList shownNumbers(const InvoiceGridView &grid)
{
    QStringList numbers;
    const QAbstractItemModel *model = grid.view()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        numbers << model->index(row, colReaRechnungNr).data().toString();
    return numbers;
}

// Delivers a raw mouse event with an explicit set of held buttons. This lets a press, moves with
// the left button down and a release form one drag. The event's own button is always LeftButton,
// and the global position is mapped from the widget.
void sendMouse(QWidget *target, QEvent::Type type, const QPoint &pos, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, target->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Colour of the cell background a little inside its left edge, away from the text.
QColor cellPixel(const QImage &image, const QTableView &view, int row, int column)
{
    // visualRect is in viewport coordinates, which match the image because callers grab the
    // viewport itself. Reading two pixels in from the corner samples the cell background, not the
    // text or the grid line.
    const QRect rect = view.visualRect(view.model()->index(row, column));
    return image.pixelColor(rect.left() + 2, rect.top() + 2);
}

// Anti-aliased red text: some pixel clearly red, not black and not the blue-grey background.
bool hasRedText(const QImage &image, const QRect &rect)
{
    // Scans every pixel of the rectangle and succeeds on the first one with red above 180 and both
    // green and blue below 120.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 120 && c.blue() < 120)
                return true;
        }
    return false;
}
} // namespace

class TestGridView : public QObject {
    Q_OBJECT
private slots:
    void hiddenRowsAreNotShown();
    void selectionMapsToSourceRow();
    void tableSelectionShowsInView();
    void headerClickSortsTable();
    void footerShowsValuesOfLastRecompute();
    void footerCellsFollowColumns();
    void footerValuesStayInTheirCells();
    void selectionColourWinsOverTintAndFlagColour();
    void firstStartLayout();
    void columnLayoutRoundTrip();
    void draggingHeaderAwayHidesColumn();
    void draggingInsideHeaderKeepsColumn();
};

void TestGridView::hiddenRowsAreNotShown()
{
    InvoiceTable table;
    InvoiceGridView grid(table);
    fill(table, {{"R0", "1,00", "0"}, {"R1", "2,00", "0"}, {"R2", "3,00", "0"}, {"R3", "4,00", "0"}});
    QCOMPARE(shownNumbers(grid), (QStringList {"R0", "R1", "R2", "R3"}));
    hideRows(table, {1, 2});
    QCOMPARE(shownNumbers(grid), (QStringList {"R0", "R3"}));
    // The tint follows the table's row index, hidden rows included.
    const QAbstractItemModel *model = grid.view()->model();
    // View row 0 is table row 0, which is even, so it carries EvenRowTint. View row 1 is table row
    // 3, which is odd, so it has no background at all.
    QCOMPARE(model->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(InvoiceTable::EvenRowTint));
    QVERIFY(!model->index(1, 0).data(Qt::BackgroundRole).isValid());
    // Showing row 2 again puts R2 back between R0 and R3, so the view keeps the table's order.
    table.setRowVisible(2, true);
    table.notifyVisibilityChanged();
    QCOMPARE(shownNumbers(grid), (QStringList {"R0", "R2", "R3"}));
    // A row added outside a bulk update shows at once.
    const int added = table.addRow();
    table.setCell(colReaRechnungNr, added, QStringLiteral("R4"));
    QCOMPARE(shownNumbers(grid), (QStringList {"R0", "R2", "R3", "R4"}));
}

void TestGridView::selectionMapsToSourceRow()
{
    InvoiceTable table;
    InvoiceGridView grid(table);
    // The window is shown and exposed before the rows are loaded, so visualRect and the mouse
    // click work on a laid-out view.
    grid.resize(900, 400);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    fill(table, {{"R0", "1,00", "0"}, {"R1", "2,00", "0"}, {"R2", "3,00", "0"}, {"R3", "4,00", "0"}});
    hideRows(table, {0, 1});
    QTableView *view = grid.view();
    const QRect second = view->visualRect(view->model()->index(1, colReaRechnungNr));
    // With rows 0 and 1 hidden, the view shows R2 and R3. Clicking view row 1 must therefore
    // select table row 3, and Key_Up then moves to view row 0, which is table row 2.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    QCOMPARE(table.selectedRow(), 3);
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(table.selectedRow(), 2);
    // A filter run keeps the table's selected row and shows it again.
    table.setRowVisible(0, true);
    table.notifyVisibilityChanged();
    QCOMPARE(table.selectedRow(), 2);
    QCOMPARE(view->selectionModel()->selectedRows().value(0).row(), 1);
}

void TestGridView::tableSelectionShowsInView()
{
    InvoiceTable table;
    InvoiceGridView grid(table);
    fill(table, {{"R0", "1,00", "0"}, {"R1", "2,00", "0"}, {"R2", "3,00", "0"}});
    hideRows(table, {1});
    // Table row 2 sits at view row 1 because row 1 is hidden.
    table.setSelectedRow(2);
    const QModelIndexList selected = grid.view()->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().row(), 1);
    // Selecting a hidden row shows no selection.
    table.setSelectedRow(1);
    QVERIFY(grid.view()->selectionModel()->selectedRows().isEmpty());
}

void TestGridView::headerClickSortsTable()
{
    InvoiceTable table;
    InvoiceGridView grid(table);
    grid.resize(1600, 400);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Text order (1000,00 < 200,00 < 30,00) differs from numeric order, so the expected order
    // proves the sort compares values.
    fill(table, {{"R0", "200,00", "0"}, {"R1", "1000,00", "0"}, {"R2", "30,00", "0"}});
    // R1 is selected before the click, so the test can check afterwards that the selection
    // followed the invoice.
    table.setSelectedRow(1);
    QHeaderView *header = grid.header();
    // The x position is the centre of the Netto section in header-viewport coordinates. The window
    // is 1600 wide so that the section lies within the shown header.
    const int x = header->sectionViewportPosition(colReaNetto) + header->sectionSize(colReaNetto) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, header->height() / 2));
    QCOMPARE(header->sortIndicatorSection(), int(colReaNetto));
    QVERIFY(header->isSortIndicatorShown());
    // The first click sorts ascending, by value: 1000,00 after 200,00.
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    const QStringList expected {"30,00", "200,00", "1000,00"};
    QStringList order;
    // Reads the table itself, not the view: the header click reorders the table's rows.
    for (int row = 0; row < table.rows(); ++row)
        order << table.cellText(colReaNetto, row);
    QCOMPARE(order, expected);
    // The selection stays on the same invoice, now at its new index.
    QCOMPARE(table.cellText(colReaRechnungNr, table.selectedRow()), QStringLiteral("R1"));
    const QModelIndex shown = grid.view()->selectionModel()->selectedRows(colReaRechnungNr).value(0);
    QCOMPARE(shown.data().toString(), QStringLiteral("R1"));

    // A second click on the same section reverses the order.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, header->height() / 2));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(table.cellText(colReaNetto, 0), QStringLiteral("1000,00"));

    // A reload keeps both the order and the header's mark of it.
    fill(table, {{"R3", "5,00", "0"}, {"R4", "70,00", "0"}});
    QCOMPARE(shownNumbers(grid), QStringList({"R4", "R3"}));
    QCOMPARE(header->sortIndicatorSection(), int(colReaNetto));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

void TestGridView::footerShowsValuesOfLastRecompute()
{
    InvoiceTable table;
    InvoiceGridView grid(table);
    const InvoiceFooterBar *footer = grid.footer();
    // Before any recompute, the count cell shows 0 and the money cells show 0,00.
    QCOMPARE(footer->cellText(colReaRechnungNr), QStringLiteral("0"));
    QCOMPARE(footer->cellText(colReaNetto), QStringLiteral("0,00"));
    fill(table, {{"R0", "1234,50", "0"}, {"R1", "1000000,25", "0"}, {"R2", "5,00", "0"}});
    hideRows(table, {2});
    // Loading and hiding alone change nothing: the footer waits for the recompute.
    QCOMPARE(footer->cellText(colReaRechnungNr), QStringLiteral("0"));
    // Only the two visible rows count: 1234,50 + 1000000,25 = 1.001.234,75, shown with dots as
    // thousands separators. A column without a sum, such as KundeName, stays empty.
    table.recomputeFooter();
    QCOMPARE(footer->cellText(colReaRechnungNr), QStringLiteral("2"));
    QCOMPARE(footer->cellText(colReaNetto), QStringLiteral("1.001.234,75"));
    QCOMPARE(footer->cellText(colReaBrutto), QStringLiteral("1.001.234,75"));
    QCOMPARE(footer->cellText(colReaSteuerWert), QStringLiteral("0,00"));
    QVERIFY(footer->cellText(colReaKundeName).isEmpty());
}

void TestGridView::footerValuesStayInTheirCells()
{
    InvoiceTable table;
    InvoiceGridView grid(table);
    grid.resize(1600, 400);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Nine-digit amounts make the sums wider than the default column width of 80 pixels.
    fill(table, {{"R0", "123456789,00", "0"}, {"R1", "876543210,99", "0"}});
    table.recomputeFooter();
    InvoiceFooterBar *footer = grid.footer();
    QHeaderView *header = grid.header();
    // A sum wider than its column widens the column; a column without a footer keeps its width.
    for (const int column : {colReaNetto, colReaBrutto})
        QVERIFY(header->sectionSize(column) >= footer->neededWidth(column));
    QVERIFY(footer->neededWidth(colReaNetto) > 80);
    QCOMPARE(header->sectionSize(colReaSteuerProzent), 80);

    // Narrowed by the user, the value is cut inside its cell; the empty cell beside it stays empty.
    header->resizeSection(colReaBrutto, 40);
    const QImage image = footer->grab().toImage();
    // adjusted trims the cell's edges so grid lines are left out. Every remaining pixel must equal
    // the first one, meaning no text spilled over from Brutto.
    const QRect neighbour = footer->cellRect(colReaSteuerProzent).adjusted(1, 2, -2, -1);
    const QColor background = image.pixelColor(neighbour.topLeft());
    for (int y = neighbour.top(); y <= neighbour.bottom(); ++y)
        for (int x = neighbour.left(); x <= neighbour.right(); ++x)
            QCOMPARE(image.pixelColor(x, y), background);
}

void TestGridView::footerCellsFollowColumns()
{
    InvoiceTable table;
    InvoiceGridView grid(table);
    grid.resize(700, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    InvoiceFooterBar *footer = grid.footer();
    QHeaderView *header = grid.header();
    // Maps the section's left edge from the header viewport through global coordinates into the
    // footer, so both positions are measured in the footer's frame.
    const auto headerLeft = [&](int column) {
        return footer->mapFromGlobal(
                         header->viewport()->mapToGlobal(QPoint(header->sectionViewportPosition(column), 0)))
            .x();
    };
    QCOMPARE(footer->cellRect(colReaNetto).left(), headerLeft(colReaNetto));
    QCOMPARE(footer->cellRect(colReaNetto).width(), header->sectionSize(colReaNetto));

    // Resizing another column must shift the footer cell exactly as it shifts the header section.
    header->resizeSection(colReaKundeName, 300);
    QCOMPARE(footer->cellRect(colReaNetto).left(), headerLeft(colReaNetto));
    // Moves Brutto to the first visual place; its footer cell must follow the visual order, not
    // the logical one.
    header->moveSection(header->visualIndex(colReaBrutto), 0);
    QCOMPARE(footer->cellRect(colReaBrutto).left(), headerLeft(colReaBrutto));
    header->hideSection(colReaRechnungNr);
    // A hidden section has an empty footer cell.
    QVERIFY(footer->cellRect(colReaRechnungNr).isEmpty());
    // columnAt is the reverse of cellRect: the centre x of a cell maps back to its logical column.
    QCOMPARE(footer->columnAt(footer->cellRect(colReaEA_KZ).center().x()), int(colReaEA_KZ));

    // After a horizontal scroll, the footer must use the scrolled position. The section's viewport
    // position becomes smaller than its unscrolled sectionPosition, which is what the last check
    // confirms.
    grid.view()->horizontalScrollBar()->setValue(250);
    QCOMPARE(footer->cellRect(colReaNetto).left(), headerLeft(colReaNetto));
    QVERIFY(headerLeft(colReaNetto) < header->sectionPosition(colReaNetto));
}

void TestGridView::selectionColourWinsOverTintAndFlagColour()
{
    InvoiceTable table;
    InvoiceGridView grid(table);
    // Applies the grid colours to this view, so the test can compare pixels against GridColors.
    SetGridColors(grid.view());
    grid.resize(900, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Every row has DATEV flag 2, which the checks below expect to show as red text on unselected
    // rows.
    fill(table, {{"R0", "1,00", "2"}, {"R1", "2,00", "2"}, {"R2", "3,00", "2"}});
    QTableView *view = grid.view();

    QImage image = view->viewport()->grab().toImage();
    QCOMPARE(cellPixel(image, *view, 0, colReaRechnungNr), QColor(InvoiceTable::EvenRowTint));
    const QRect row0 = view->visualRect(view->model()->index(0, colReaRechnungNr));
    QVERIFY(hasRedText(image, row0));

    // With focus removed, the selected row must paint in the unfocused selection colour, without
    // tint or red text.
    table.setSelectedRow(0);
    view->clearFocus();
    QVERIFY(!view->hasFocus());
    image = view->viewport()->grab().toImage();
    QCOMPARE(cellPixel(image, *view, 0, colReaRechnungNr), GridColors::SelectionUnfocused);
    QVERIFY(!hasRedText(image, row0));
    // The unselected neighbours keep tint and flag colour.
    QCOMPARE(cellPixel(image, *view, 2, colReaRechnungNr), QColor(InvoiceTable::EvenRowTint));
    QVERIFY(hasRedText(image, view->visualRect(view->model()->index(1, colReaRechnungNr))));

    grid.activateWindow();
    view->setFocus();
    // Focus arrives through window events, so QTRY_VERIFY waits for it before the viewport is
    // grabbed.
    QTRY_VERIFY(view->hasFocus());
    image = view->viewport()->grab().toImage();
    QCOMPARE(cellPixel(image, *view, 0, colReaRechnungNr), GridColors::SelectionFocused);
}

void TestGridView::firstStartLayout()
{
    InvoiceTable table;
    InvoiceGridView grid(table);
    const QHeaderView *header = grid.header();
    QStringList hidden;
    // On first start, visual order equals logical order. Each shown column has its designed width
    // from invoiceColumns(), and the hidden ones are collected by caption.
    for (int column = 0; column < InvoiceColumnCount; ++column) {
        QCOMPARE(header->visualIndex(column), column);
        if (header->isSectionHidden(column))
            hidden << invoiceColumnCaption(column);
        else
            QCOMPARE(header->sectionSize(column), invoiceColumns()[size_t(column)].width);
    }
    QCOMPARE(hidden,
        (QStringList {"Position", "IDJahrEingang", "Int0", "SkontoDatum", "SkontoProzent", "SkontoWert",
            "SteuerOderNetto", "Import_KZ", "Bool1", "Bool2", "Bool3", "OP_KZ", "Bool5", "SteuerWertNF", "SachkontoNF",
            "Gesamt"}));
    // A hidden column still keeps its designed width in the layout, ready for when it is shown.
    QCOMPARE(grid.columnLayouts()[colReaPosition].width, 80);
    QCOMPARE(header->model()->headerData(colReaNetto, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
        int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(grid.view()->verticalHeader()->defaultSectionSize(), InvoiceGridView::RowHeight);
    QCOMPARE(header->height(), InvoiceGridView::HeaderHeight);
}

void TestGridView::columnLayoutRoundTrip()
{
    InvoiceTable table;
    InvoiceGridView grid(table);
    GridColumnLayouts layouts = InvoiceGridView::firstStartLayouts();
    // Reverse the order, hide Netto with a width of its own, show Position narrower than allowed.
    for (int column = 0; column < InvoiceColumnCount; ++column)
        layouts[size_t(column)].position = InvoiceColumnCount - 1 - column;
    layouts[colReaNetto] = {5, false, 133};
    layouts[colReaPosition] = {0, true, 3};
    grid.setColumnLayouts(layouts);

    const GridColumnLayouts stored = grid.columnLayouts();
    // Position must end at the first visual place, and column 1 at the last.
    QCOMPARE(grid.header()->logicalIndex(0), int(colReaPosition));
    QCOMPARE(grid.header()->logicalIndex(InvoiceColumnCount - 1), 1);
    QCOMPARE(stored[colReaNetto].visible, false);
    QCOMPARE(stored[colReaNetto].width, 133);
    // A stored width of 3 is raised to InvoiceColumnMinWidth.
    QCOMPARE(stored[colReaPosition].width, InvoiceColumnMinWidth);
    // Showing Netto brings back the 133 pixels kept while it was hidden.
    grid.header()->showSection(colReaNetto);
    QCOMPARE(grid.header()->sectionSize(colReaNetto), 133);

    // Feeding the read-back layouts into a fresh grid must reproduce the same positions and
    // widths.
    InvoiceGridView second(table);
    second.setColumnLayouts(stored);
    for (int column = 0; column < InvoiceColumnCount; ++column) {
        QCOMPARE(second.columnLayouts()[size_t(column)].position, stored[size_t(column)].position);
        QCOMPARE(second.columnLayouts()[size_t(column)].width, stored[size_t(column)].width);
    }
}

void TestGridView::draggingHeaderAwayHidesColumn()
{
    InvoiceTable table;
    InvoiceGridView grid(table);
    grid.resize(900, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    InvoiceHeaderView *header = grid.header();
    QSignalSpy away(header, &InvoiceHeaderView::sectionDraggedAway);
    QWidget *target = header->viewport();
    const int visual = header->visualIndex(colReaKundeNr);
    // The press lands 20 pixels inside the KundeNr section. The first move of 30 pixels along the
    // header starts the drag, and the second move leaves the header 120 pixels below.
    const QPoint start(header->sectionViewportPosition(colReaKundeNr) + 20, header->height() / 2);
    sendMouse(target, QEvent::MouseButtonPress, start, Qt::LeftButton);
    sendMouse(target, QEvent::MouseMove, start + QPoint(30, 0), Qt::LeftButton);
    sendMouse(target, QEvent::MouseMove, start + QPoint(60, 120), Qt::LeftButton);
    sendMouse(target, QEvent::MouseButtonRelease, start + QPoint(60, 120), Qt::NoButton);
    QVERIFY(header->isSectionHidden(colReaKundeNr));
    // The column is hidden where it was; its visual index stays unchanged.
    QCOMPARE(header->visualIndex(colReaKundeNr), visual);
    QCOMPARE(away.size(), 1);
    // The signal fires once and carries the logical column index.
    QCOMPARE(away.first().first().toInt(), int(colReaKundeNr));
    // The width survives for the column chooser to show it again.
    QCOMPARE(grid.columnLayouts()[colReaKundeNr].width, 80);
}

void TestGridView::draggingInsideHeaderKeepsColumn()
{
    InvoiceTable table;
    InvoiceGridView grid(table);
    grid.resize(900, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    InvoiceHeaderView *header = grid.header();
    QWidget *target = header->viewport();
    const QPoint start(header->sectionViewportPosition(colReaKundeNr) + 20, header->height() / 2);
    sendMouse(target, QEvent::MouseButtonPress, start, Qt::LeftButton);
    sendMouse(target, QEvent::MouseMove, start + QPoint(30, 0), Qt::LeftButton);
    // The end point is only 4 pixels lower, still inside the header, so the drag is a move, not a
    // removal.
    sendMouse(target, QEvent::MouseMove, start + QPoint(200, 4), Qt::LeftButton);
    sendMouse(target, QEvent::MouseButtonRelease, start + QPoint(200, 4), Qt::NoButton);
    QVERIFY(!header->isSectionHidden(colReaKundeNr));
    // A drag along the header moves the column instead.
    QVERIFY(header->visualIndex(colReaKundeNr) > colReaKundeNr);
}

BELEXA_GUI_TEST_MAIN(TestGridView)
#include "tst_gui_gridview.moc"
