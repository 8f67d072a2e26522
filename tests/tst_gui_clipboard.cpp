// "Zellen kopieren" from the grid's context menu: the clipboard text as the grid shows it.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QTest>

#include "InvoiceRowBuilder.h"
#include "TestMain.h"
#include "app/Session.h"
#include "app/ui/DataModule.h"
#include "app/ui/MainWindow.h"
#include "grid/InvoiceTable.h"
#include "grid/ui/InvoiceGridView.h"
#include "grid/ui/InvoiceHeaderView.h"
#include "settings/SettingsPaths.h"

namespace {
// The captions of the columns shown at first start, in column index order.
const QStringList FirstStartCaptions {QStringLiteral("IDJahrAusgang"), QStringLiteral("EA_KZ"),
    QStringLiteral("Rech-Datum"), QStringLiteral("Rech-Nr."), QStringLiteral("Projekt-Nr."),
    QStringLiteral("ZahlDatum"), QStringLiteral("Kunde-Nr"), QStringLiteral("Kunde-Name"), QStringLiteral("Netto"),
    QStringLiteral("Steuer"), QStringLiteral("Steuersatz"), QStringLiteral("Brutto"), QStringLiteral("Sachkonto"),
    QStringLiteral("Kunde-Key"), QStringLiteral("Datev-KZ"), QStringLiteral("Herkunft"), QStringLiteral("Rech-Art"),
    QStringLiteral("ADRKonto"), QStringLiteral("ADRKey"), QStringLiteral("ADRAnrede"), QStringLiteral("ADRBezeichn"),
    QStringLiteral("ADRBranche"), QStringLiteral("ADRStrasse"), QStringLiteral("ADROrt"), QStringLiteral("ADLKonto"),
    QStringLiteral("ADLKenn"), QStringLiteral("ADLName1"), QStringLiteral("ADLName2"), QStringLiteral("ADLName3"),
    QStringLiteral("ADLName4"), QStringLiteral("ADLStrasse"), QStringLiteral("ADLOrt"), QStringLiteral("Betreff")};

// Joins the fields with a tab after every field, including the last, and ends the line with a lone
// CR rather than CRLF. For example, {"a", "b"} gives "a\tb\t\r". Expected texts built with this
// helper therefore expect a trailing tab before each CR.
QString line(const QStringList &fields)
{
    QString text;
    for (const QString &field : fields)
        text += field + u'\t';
    return text + u'\r';
}

// The cells are keyed by column index. firstStartFields reads each column through value(), so any
// column not listed here gives an empty field. The Position value is set although that column is
// hidden at first start, so hiddenColumnsLeftOut can check that "4096" never reaches the
// clipboard.
const InvoiceCells Invoice {{colReaIDJahrAusgang, QStringLiteral("17")}, {colReaEA_KZ, QStringLiteral("A")},
    {colReaRechDatum, QStringLiteral("05.03.2021")}, {colReaRechnungNr, QStringLiteral("RE-1001")},
    {colReaKundeName, QStringLiteral("Müller GmbH")}, {colReaNetto, QStringLiteral("100,00")},
    {colReaSteuerWert, QStringLiteral("19,00")}, {colReaBrutto, QStringLiteral("119,00")},
    {colReaPosition, QStringLiteral("4096")}, {colReaFktBetreff, QStringLiteral("Wartung")}};

// The row as copied in the first-start layout.
QStringList firstStartFields(const InvoiceCells &cells)
{
    // Walks the column indices from 0 to InvoiceColumnCount - 1 in index order, never in visual
    // order, and keeps only those flagged shownAtFirstStart. The result lines up field by field
    // with FirstStartCaptions.
    QStringList fields;
    for (int column = 0; column < InvoiceColumnCount; ++column) {
        if (invoiceColumns()[size_t(column)].shownAtFirstStart)
            fields << cells.value(column);
    }
    return fields;
}

// Matches the popup menu's actions by their exact text and returns the first match, or nullptr
// when no action has that caption.
QAction *popupItem(const MainWindow &window, const QString &caption)
{
    for (QAction *action : window.popupMenu()->actions())
        if (action->text() == caption)
            return action;
    return nullptr;
}

QString copyFromContextMenu(const MainWindow &window)
{
    // Sets the clipboard to a known value first. If the action writes nothing, the returned text
    // is "vorher" and the comparison fails, instead of passing on text left from an earlier slot.
    QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
    QAction *item = popupItem(window, QStringLiteral("Zellen kopieren"));
    // Returning a marker string instead of failing here lets the caller's QCOMPARE show the absent
    // menu item in its diff.
    if (!item)
        return QStringLiteral("no item");
    // QAction::trigger emits triggered synchronously, so the clipboard can be read on the very
    // next line.
    item->trigger();
    return QGuiApplication::clipboard()->text();
}
} // namespace

// Every slot starts from a fresh DataModule and MainWindow built in init and destroyed in cleanup,
// so rows and header changes do not carry over between slots.
class TestGuiClipboard : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstStartLayout();
    void movedColumnKeepsIndexOrder();
    void twoLineSubjectAndBlankCell();
    void allRowsHiddenGivesHeaderLine();
    void hiddenColumnsLeftOut();

private:
    // Declared before m_window because the window is constructed from a reference to this module.
    std::unique_ptr<DataModule> m_dm;
    std::unique_ptr<MainWindow> m_window;
    // Rows added to this table are the ones the grid shows and the context menu copies.
    InvoiceTable *table() { return &m_window->session().table(); }
};

void TestGuiClipboard::init()
{
    // Deleting the settings file makes every slot open with the first-start column layout, which
    // FirstStartCaptions and firstStartFields describe.
    QFile::remove(settingsFilePath());
    m_dm = std::make_unique<DataModule>();
    m_window = std::make_unique<MainWindow>(*m_dm);
    m_window->show();
    // If the window is never exposed, QVERIFY in init aborts the slot before its body runs.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestGuiClipboard::cleanup()
{
    // The window is destroyed before the data module because it holds a reference to it.
    m_window.reset();
    m_dm.reset();
}

void TestGuiClipboard::firstStartLayout()
{
    addInvoiceRow(*table(), Invoice);
    const QString text = copyFromContextMenu(*m_window);
    // A quick check of the leading captions, so an ordering failure is reported before the full
    // comparison.
    QVERIFY(text.startsWith(QStringLiteral("IDJahrAusgang\tEA_KZ\tRech-Datum\t")));
    // One caption line plus one data line, each built by line().
    QCOMPARE(text, line(FirstStartCaptions) + line(firstStartFields(Invoice)));
}

void TestGuiClipboard::movedColumnKeepsIndexOrder()
{
    addInvoiceRow(*table(), Invoice);
    InvoiceHeaderView *header = m_window->gridRea()->header();
    // Moves Netto's section to the visual front; its logical index stays colReaNetto.
    header->moveSection(header->visualIndex(colReaNetto), 0);
    // logicalIndexAt takes a pixel position, so x = 1 falls into the leftmost section; this
    // confirms Netto now leads on screen.
    QCOMPARE(header->logicalIndexAt(1), colReaNetto);
    const QString text = copyFromContextMenu(*m_window);
    // Despite the move, the copied text keeps Netto in index position, between Kunde-Name and
    // Steuer.
    QVERIFY(text.contains(QStringLiteral("\tKunde-Name\tNetto\tSteuer\t")));
    // The expected text equals the unmoved one, so the visual order has no effect on the copy.
    QCOMPARE(text, line(FirstStartCaptions) + line(firstStartFields(Invoice)));
}

void TestGuiClipboard::twoLineSubjectAndBlankCell()
{
    // The subject uses CRLF line breaks, including a trailing one, and the customer name holds
    // only spaces.
    const InvoiceCells cells = withCells(Invoice,
        {{colReaFktBetreff, QStringLiteral("Wartung Heizung\r\nMärz 2021\r\n")},
            {colReaKundeName, QStringLiteral("   ")}});
    addInvoiceRow(*table(), cells);
    // Expected copy: the line breaks become single spaces and the trailing break is dropped, so
    // the subject reads "Wartung Heizung März 2021". The blank name becomes an empty field.
    const QStringList fields = firstStartFields(withCells(
        cells, {{colReaFktBetreff, QStringLiteral("Wartung Heizung März 2021")}, {colReaKundeName, QString()}}));
    QCOMPARE(copyFromContextMenu(*m_window), line(FirstStartCaptions) + line(fields));
}

void TestGuiClipboard::allRowsHiddenGivesHeaderLine()
{
    addInvoiceRow(*table(), Invoice);
    addInvoiceRow(*table(), withCells(Invoice, {{colReaRechnungNr, QStringLiteral("RE-1002")}}));
    // Hides every row one by one, then announces the change once.
    for (int row = 0; row < table()->rows(); ++row)
        table()->setRowVisible(row, false);
    table()->notifyVisibilityChanged();
    // With no visible rows, only the caption line remains, and it is still CR-terminated.
    QCOMPARE(copyFromContextMenu(*m_window), line(FirstStartCaptions));
}

void TestGuiClipboard::hiddenColumnsLeftOut()
{
    addInvoiceRow(*table(), Invoice);
    addInvoiceRow(*table(), withCells(Invoice, {{colReaRechnungNr, QStringLiteral("RE-1002")}}));
    addInvoiceRow(*table(), withCells(Invoice, {{colReaRechnungNr, QStringLiteral("RE-1003")}}));
    // Hides row 1 (RE-1002), so the copied rows should be RE-1001 and then RE-1003.
    table()->setRowVisible(1, false);
    table()->notifyVisibilityChanged();
    InvoiceHeaderView *header = m_window->gridRea()->header();
    // Hides a column that is shown at first start and shows Gesamt, which the header line does not
    // carry before this step.
    header->hideSection(colReaKundeName);
    header->showSection(colReaGesamt);
    const QString text = copyFromContextMenu(*m_window);
    const QStringList lines = text.split(u'\r');
    // Three CR-terminated lines split into four parts, because the part after the final CR is
    // empty.
    QCOMPARE(lines.size(), 4); // header, two rows, and the empty rest after the last CR
    QVERIFY(!lines[0].contains(QStringLiteral("Kunde-Name")));
    QVERIFY(!lines[0].contains(QStringLiteral("Position"))); // hidden at first start
    // The newly shown Gesamt appears at its index place, directly before Herkunft, rather than at
    // the end.
    QVERIFY(lines[0].contains(QStringLiteral("\tGesamt\tHerkunft\t")));
    QVERIFY(lines[1].startsWith(QStringLiteral("17\tA\t05.03.2021\tRE-1001\t")));
    QVERIFY(lines[2].startsWith(QStringLiteral("17\tA\t05.03.2021\tRE-1003\t")));
    // Checks both data lines for the same rules as the header. Their tab count must equal the
    // header's, so every field stays under its caption.
    for (const QString &l : lines.mid(1, 2)) {
        QVERIFY(!l.contains(QStringLiteral("Müller")));
        QVERIFY(!l.contains(QStringLiteral("4096")));
        QCOMPARE(l.count(u'\t'), lines[0].count(u'\t'));
    }
}

BELEXA_GUI_TEST_MAIN(TestGuiClipboard)
#include "tst_gui_clipboard.moc"
