/*
 * Builds and runs the settings dialog with two tabs: paths, numbers and options on one, and the
 * list of automatic accounts on the other. Design helpers create the widgets and store pointers to
 * them in members. LoadOptions fills the widgets from the store on each showing that is not
 * spontaneous. btnSaveClick checks the typed values with checkOptions; only when that finds no
 * fault does writeOptions store them together with the account table, and then the dialog accepts.
 * The accounts tab edits a KontoTable model through an edit row: add or edit show the row, and
 * save writes it into the selected account row and hides it again.
 */
#include "dialogs/TFormOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "app/ui/GridColors.h"
#include "app/ui/UiFont.h"
#include "dialogs/TFolderBrowser.h"
#include "settings/IniRecord.h"
#include "settings/KontoTable.h"
#include "settings/OptionsValues.h"

namespace {
// Fixed pixel sizes of the controls. The dialog itself has a fixed size, so the widths here have
// to fit inside it.
constexpr int LabelWidth = 130;
constexpr int PathEditWidth = 331;
constexpr int NumberEditWidth = 121;
constexpr QSize PathButtonSize {36, 32};
constexpr QSize KontoButtonSize {30, 25};
constexpr int BottomPanelHeight = 41;
constexpr QSize DialogButtonSize {98, 29};

QLineEdit *makeEdit(QWidget *parent, const char *name, int width)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setFixedWidth(width);
    return edit;
}

QLabel *makeLabel(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    // A shared fixed width for every label, so the edits in all rows start in the same column.
    label->setFixedWidth(LabelWidth);
    return label;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, QSize size, const QString &hint)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(size);
    button->setToolTip(hint);
    // Enter in an edit must not save and close the dialog.
    button->setAutoDefault(false);
    return button;
}

QCheckBox *makeCheckBox(QWidget *parent, const char *name, const QString &caption, const QString &hint)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setToolTip(hint);
    return box;
}

// Small icons of the account buttons, drawn from a glyph of the window font.
QIcon glyphIcon(const QString &glyph, const QColor &color)
{
    // Draws a 16 by 16 pixel icon on a transparent background. The glyph is drawn bold at 15
    // pixels and centred, in the given colour.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The pixel size set next overrides the point size passed to uiFont; only the bold weight
    // carries over.
    QFont font = uiFont(10.0, true);
    font.setPixelSize(15);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}
} // namespace

TFormOptions::TFormOptions(IniStore &store, TIniRecord &settings, QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_store(store)
    , m_settings(settings)
    , m_accounts(new KontoTable(this))
{
    setObjectName(QStringLiteral("FormOptions"));
    setWindowTitle(QStringLiteral(" Einstellungen"));
    setFont(uiFont());
    setFixedSize(ClientSize);

    m_pcOptions = new QTabWidget(this);
    m_pcOptions->setObjectName(QStringLiteral("pcOptions"));
    // Fixed-width tabs, with the selected tab in bold.
    m_pcOptions->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab { width: 150px; height: 22px; } QTabBar::tab:selected { font-weight: bold; }"));
    m_pcOptions->addTab(designOptionsTab(), QStringLiteral("Einstellungen"));
    m_pcOptions->addTab(designKontenTab(), QStringLiteral("Automatik-Konten"));
    m_pcOptions->setCurrentIndex(tsKonten);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pcOptions, 1);
    layout->addWidget(designBottomPanel());
}

// ---- Design -------------------------------------------------------------------------------

QWidget *TFormOptions::designOptionsTab()
{
    // Created without a parent; addTab reparents the page to the tab widget, which then owns it.
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("tsOptions"));
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(14);
    layout->addWidget(designPathRows(tab));
    layout->addWidget(designNumberRows(tab));
    layout->addWidget(designOptionBoxes(tab));
    layout->addStretch(1);
    return tab;
}

QWidget *TFormOptions::designPathRows(QWidget *tab)
{
    struct PathRow {
        const char *label;
        const char *edit;
        const char *button;
        const char *hint;
        const char *prompt;
        bool newFolder;
        QLineEdit **target;
    };
    const PathRow rows[] = {
        {"Kalmora Verzeichnis", "EditKLPath", "btnOpenKLPath", "Kalmora Verzeichnis suchen.",
            "Bitte Kalmora Daten Verzeichnis auswählen.", false, &m_editKLPath},
        {"Export Verzeichnis", "EditExportPath", "btnOpenExportPath", "Export Verzeichnis suchen.",
            "Bitte Export Verzeichnis auswählen.", true, &m_editExportPath},
        {"Protokoll Verzeichnis", "EditProtPath", "OpenProtPath", "Protokoll-Verzeichnis suchen.",
            "Bitte Protokoll Verzeichnis auswählen.", true, &m_editProtPath},
    };
    auto *block = new QWidget(tab);
    auto *grid = new QGridLayout(block);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    const QIcon folder = QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon);
    // The bound of 3 matches the number of entries in rows.
    for (int i = 0; i < 3; ++i) {
        const PathRow &r = rows[i];
        QLineEdit *edit = makeEdit(block, r.edit, PathEditWidth);
        *r.target = edit;
        QPushButton *button = makeButton(block, r.button, QString(), PathButtonSize, QString::fromUtf8(r.hint));
        button->setIcon(folder);
        // The prompt and the new-folder flag are copied into the lambda by value, because rows is
        // a local array that is gone by the time the button is clicked.
        const QString prompt = QString::fromUtf8(r.prompt);
        const bool newFolder = r.newFolder;
        connect(button, &QPushButton::clicked, this,
            [this, edit, prompt, newFolder] { choosePath(edit, prompt, newFolder); });
        grid->addWidget(makeLabel(block, QString::fromUtf8(r.label)), i, 0);
        grid->addWidget(edit, i, 1);
        grid->addWidget(button, i, 2);
    }
    // The empty fourth column takes all the spare width, so the rows stay packed at the left.
    grid->setColumnStretch(3, 1);
    return block;
}

QWidget *TFormOptions::designNumberRows(QWidget *tab)
{
    auto *block = new QWidget(tab);
    // Created without a parent; addLayout below makes it part of the block's layout.
    auto *numbers = new QGridLayout;
    numbers->setHorizontalSpacing(6);
    numbers->setVerticalSpacing(6);
    m_editBerater = makeEdit(block, "editBerater", NumberEditWidth);
    m_editBerater->setToolTip(QStringLiteral("Beraternummer des Steuerberaters."));
    m_editMandant = makeEdit(block, "editMandant", NumberEditWidth);
    m_editMandant->setToolTip(QStringLiteral("Mandantennummer des Steuerberaters."));
    m_editMitarbeiter = makeEdit(block, "editMitarbeiter", NumberEditWidth);
    m_editMitarbeiter->setToolTip(QStringLiteral("Mitarbeiter des Mandanten, der den Export durchführt."));
    m_cbDatevFormat = new QComboBox(block);
    m_cbDatevFormat->setObjectName(QStringLiteral("cbDatevFormat"));
    m_cbDatevFormat->setFixedWidth(NumberEditWidth + 40);
    m_cbDatevFormat->setToolTip(QStringLiteral("Format der Exportdateien: 510 ist das bisherige Format,\n"
                                               "700 das aktuelle, das DATEV von Partnerprogrammen verlangt."));
    // The item data holds the format as an int. LoadOptions finds it again with findData, and
    // typedValues reads it back with currentData.
    m_cbDatevFormat->addItem(QStringLiteral("510 (Buchungsstapel 7)"), int(TDatevFormat::V510));
    m_cbDatevFormat->addItem(QStringLiteral("700 (Buchungsstapel 13)"), int(TDatevFormat::V700));
    const std::pair<const char *, QWidget *> rows[] = {{"Berater-Nummer", m_editBerater}, {"Mandant", m_editMandant},
        {"Mitarbeiter", m_editMitarbeiter}, {"DATEV-Format", m_cbDatevFormat}};
    for (int i = 0; i < 4; ++i) {
        numbers->addWidget(makeLabel(block, QString::fromUtf8(rows[i].first)), i, 0);
        numbers->addWidget(rows[i].second, i, 1);
    }

    auto *info = new QVBoxLayout;
    info->setSpacing(1);
    const char *const names[] = {"lblStapelBeginn", "lblStapelEnde", "lblMonat", "lblJahr", "lblEA", "lblDebug"};
    // names must hold at least as many entries as m_infoLabels, because each label takes its
    // object name by the same index.
    for (size_t i = 0; i < m_infoLabels.size(); ++i) {
        auto *label = new QLabel(block);
        label->setObjectName(QLatin1String(names[i]));
        info->addWidget(label);
        m_infoLabels[i] = label;
    }

    auto *layout = new QHBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(40);
    layout->addLayout(numbers);
    layout->addLayout(info);
    layout->addStretch(1);
    return block;
}

QGroupBox *TFormOptions::designOptionBoxes(QWidget *tab)
{
    auto *box = new QGroupBox(QStringLiteral(" Optionen "), tab);
    box->setObjectName(QStringLiteral("gbOptionen"));
    m_cbKontenPanel = makeCheckBox(box, "cbKontenPanel", QStringLiteral("  Automatik-Konten anzeigen."),
        QStringLiteral("Anzeige einer Liste der Automatik-Konten im Hauptfenster."));
    m_cbBUleer = makeCheckBox(box, "cbBUleer", QStringLiteral("  BU-Schlüssel leer ohne Automatik-Konten"),
        QStringLiteral("Der BU-Schlüssel bei Buchungssätzen wird immer leer ausgegeben.\n"
                       "Das bedeutet die manuelle Überarbeitung im Steuerbüro."));
    m_cbBelegfeld2 = makeCheckBox(box, "cbBelegfeld2", QStringLiteral("  Belegfeld 2 ausgeben"),
        QStringLiteral("Das Belegfeld 2 wird mit der Rechnungsnummer als OP-Nummer gefüllt."));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(4);
    for (QCheckBox *check : {m_cbKontenPanel, m_cbBUleer, m_cbBelegfeld2})
        layout->addWidget(check);
    return box;
}

QWidget *TFormOptions::designKontenTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("tsKonten"));
    auto *hint = new QLabel(QStringLiteral("Bei Automatik-Konten wird kein Steuerschlüssel übergeben. "
                                           "Hier verarbeitet die Datev die Steuer selbst."),
        tab);
    hint->setObjectName(QStringLiteral("lblKontenHinweis"));
    hint->setWordWrap(true);

    m_gridKonto = new QTableView(tab);
    m_gridKonto->setObjectName(QStringLiteral("gridKonto"));
    m_gridKonto->setModel(m_accounts);
    m_gridKonto->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_gridKonto->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are never edited in place; every change goes through the edit row below the table.
    m_gridKonto->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_gridKonto->setShowGrid(true);
    m_gridKonto->setWordWrap(false);
    m_gridKonto->setFont(uiFont(8.0, true));
    m_gridKonto->horizontalHeader()->setFont(uiFont());
    m_gridKonto->horizontalHeader()->setHighlightSections(false);
    m_gridKonto->horizontalHeader()->setStretchLastSection(false);
    m_gridKonto->verticalHeader()->setFixedWidth(12);
    m_gridKonto->verticalHeader()->setDefaultSectionSize(18);
    m_gridKonto->setColumnWidth(KontoTable::colKontoID, 40);
    m_gridKonto->setColumnWidth(KontoTable::colKontoKonto, 100);
    m_gridKonto->setColumnWidth(KontoTable::colKontoText, 300);

    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(10, 8, 10, 7);
    layout->setSpacing(0);
    // The hint label's height is 40 minus the 8-pixel top margin of the layout.
    hint->setFixedHeight(40 - 8);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(hint);
    layout->addWidget(m_gridKonto, 1);
    layout->addSpacing(8);
    layout->addWidget(designKontoButtons(tab));
    return tab;
}

QWidget *TFormOptions::designKontoButtons(QWidget *tab)
{
    auto *row = new QWidget(tab);
    auto *add = makeButton(row, "btnKontoAdd", QString(), KontoButtonSize, QStringLiteral("Zeile einfügen."));
    add->setIcon(glyphIcon(QStringLiteral("+"), QColor(0, 128, 0)));
    auto *edit = makeButton(row, "btnKontoEdit", QString(), KontoButtonSize, QStringLiteral("Zeile bearbeiten."));
    edit->setIcon(glyphIcon(QStringLiteral("✎"), QColor(0, 0, 160)));
    auto *del = makeButton(row, "btnKontoDel", QString(), KontoButtonSize, QStringLiteral("Zeile löschen"));
    del->setIcon(glyphIcon(QStringLiteral("✕"), QColor(190, 0, 0)));
    // Wide enough for its grey prompt in the fallback font as well.
    m_editKonto = makeEdit(row, "EditKonto", 104);
    m_editKonto->setPlaceholderText(QStringLiteral("Konto eingeben"));
    m_editText = makeEdit(row, "EditText", 231);
    m_editText->setPlaceholderText(QStringLiteral("Kontobezeichnung einegeben."));
    m_btnKontoSave = makeButton(row, "btnKontoSave", QString(), KontoButtonSize, QStringLiteral("Zeile speichern."));
    m_btnKontoSave->setIcon(glyphIcon(QStringLiteral("✓"), QColor(0, 128, 0)));

    connect(add, &QPushButton::clicked, this, &TFormOptions::btnKontoAddClick);
    connect(edit, &QPushButton::clicked, this, &TFormOptions::btnKontoEditClick);
    connect(del, &QPushButton::clicked, this, &TFormOptions::btnKontoDelClick);
    connect(m_btnKontoSave, &QPushButton::clicked, this, &TFormOptions::btnKontoSaveClick);
    // Enter in the edit row takes it into the row, as the save button does.
    connect(m_editKonto, &QLineEdit::returnPressed, this, &TFormOptions::btnKontoSaveClick);
    connect(m_editText, &QLineEdit::returnPressed, this, &TFormOptions::btnKontoSaveClick);

    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (QWidget *w : {static_cast<QWidget *>(add), static_cast<QWidget *>(edit), static_cast<QWidget *>(del)})
        layout->addWidget(w);
    layout->addSpacing(12);
    layout->addWidget(m_editKonto);
    layout->addWidget(m_editText);
    layout->addWidget(m_btnKontoSave);
    layout->addStretch(1);
    // The row is exactly as high as the account buttons.
    row->setFixedHeight(KontoButtonSize.height());
    return row;
}

QWidget *TFormOptions::designBottomPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlBottom"));
    panel->setFixedHeight(BottomPanelHeight);
    auto *save = makeButton(
        panel, "btnSave", QStringLiteral("Speichern"), DialogButtonSize, QStringLiteral("Speichern der Eingaben."));
    save->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogSaveButton));
    auto *close = makeButton(
        panel, "btnClose", QStringLiteral("Beenden"), DialogButtonSize, QStringLiteral("Fenster schließen."));
    close->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(save, &QPushButton::clicked, this, &TFormOptions::btnSaveClick);
    // Closing rejects the dialog without storing anything that was typed.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(save);
    layout->addStretch(1);
    layout->addWidget(close);
    return panel;
}

// ---- Loading and saving -------------------------------------------------------------------

void TFormOptions::showEvent(QShowEvent *event)
{
    // A window restored by the window system is shown again without losing what was typed.
    if (!event->spontaneous())
        LoadOptions();
    QDialog::showEvent(event);
}

void TFormOptions::LoadOptions()
{
    // Reads the store again on every load, so any unsaved typing from an earlier showing is
    // discarded.
    ReadIniRecord(m_store, m_settings);
    const TOptionsValues values = optionsFromRecord(m_settings);
    m_editKLPath->setText(values.MasterPfad);
    m_editExportPath->setText(values.ExportPfad);
    m_editProtPath->setText(values.ProtPfad);
    m_editBerater->setText(values.Berater);
    m_editMandant->setText(values.Mandant);
    m_editMitarbeiter->setText(values.Mitarbeiter);
    // A stored format that no entry matches gives -1, which leaves the box with no selection.
    m_cbDatevFormat->setCurrentIndex(m_cbDatevFormat->findData(int(values.DatevFormat)));
    const QStringList info = optionsInfoLines(m_settings);
    for (size_t i = 0; i < m_infoLabels.size(); ++i)
        m_infoLabels[i]->setText(info.value(qsizetype(i)));
    SetGridColors(m_gridKonto);
    m_cbKontenPanel->setChecked(values.KontoPanel);
    m_cbBUleer->setChecked(values.BULeer);
    m_cbBelegfeld2->setChecked(values.Belegfeld2);
    // The edit row starts hidden; it is shown only by add or edit.
    setEditRowVisible(false);
    m_accounts->load(m_store, m_settings.KontoAnzahl);
    // Ignored when the table is empty, because selectRow checks the bounds.
    selectRow(0);
}

TOptionsValues TFormOptions::typedValues() const
{
    // The values must follow the member order of TOptionsValues, because this is aggregate
    // initialisation by position.
    return {m_editKLPath->text(), m_editExportPath->text(), m_editProtPath->text(), m_editBerater->text(),
        m_editMandant->text(), m_editMitarbeiter->text(), m_cbKontenPanel->isChecked(), m_cbBUleer->isChecked(),
        m_cbBelegfeld2->isChecked(), TDatevFormat(m_cbDatevFormat->currentData().toInt())};
}

void TFormOptions::btnSaveClick()
{
    const QString fault = checkOptions(typedValues(), *m_accounts);
    if (!fault.isEmpty()) {
        // Nothing is stored and the dialog stays open, so that the value can be corrected.
        QMessageBox::warning(this, windowTitle().trimmed(), fault);
        return;
    }
    // The values are stored before accept closes the dialog, so a caller that acts on Accepted
    // already sees them in the store and in m_settings.
    SaveOptions();
    accept();
}

void TFormOptions::SaveOptions()
{
    // Writes the values and the account table through writeOptions without checking them first;
    // btnSaveClick checks them before calling this.
    writeOptions(m_store, m_settings, typedValues(), *m_accounts);
}

void TFormOptions::choosePath(QLineEdit *edit, const QString &prompt, bool newFolderButton)
{
    // The two false arguments are overridden on the next lines. The start folder is whatever the
    // edit holds, and TFolderBrowser falls back to the home folder when that folder does not
    // exist.
    TFolderBrowser picker(this, false, false, edit->text(), prompt);
    picker.StatusText = false;
    picker.NewFolderButton = newFolderButton;
    // If the picker is cancelled or returns no folder, the edit keeps its text.
    if (picker.Execute())
        edit->setText(picker.SelectedItem());
}

// ---- Account rows -------------------------------------------------------------------------

int TFormOptions::selectedRow() const
{
    const QModelIndexList rows = m_gridKonto->selectionModel()->selectedRows();
    // With single selection this is the one selected row; -1 means nothing is selected.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TFormOptions::selectRow(int row)
{
    // Rejects -1 and any index past the end, so callers may pass an index computed from an empty
    // table.
    if (row < 0 || row >= m_accounts->rowCount())
        return;
    m_gridKonto->selectRow(row);
    m_gridKonto->scrollTo(m_accounts->index(row, 0));
}

void TFormOptions::setEditRowVisible(bool visible)
{
    for (QWidget *w : {static_cast<QWidget *>(m_editKonto), static_cast<QWidget *>(m_editText),
             static_cast<QWidget *>(m_btnKontoSave)})
        w->setVisible(visible);
    if (visible)
        m_editKonto->setFocus();
}

void TFormOptions::btnKontoAddClick()
{
    // addRow returns the index of the new row. Selecting it makes btnKontoSaveClick write the
    // typed account into that row.
    const int row = m_accounts->addRow();
    setEditRowVisible(true);
    selectRow(row);
}

void TFormOptions::btnKontoEditClick()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    setEditRowVisible(true);
    // The edit fields are filled from the selected row, so saving writes the changed values back
    // to the same row.
    const KontoRow &account = m_accounts->rows().at(row);
    m_editKonto->setText(account.konto);
    m_editText->setText(account.text);
}

void TFormOptions::btnKontoSaveClick()
{
    // Without a selected row, saving does nothing and leaves the edit row open with its text.
    const int row = selectedRow();
    if (row < 0)
        return;
    m_accounts->setAccount(row, m_editKonto->text(), m_editText->text());
    // The edits are cleared, so the next add starts with empty fields.
    m_editKonto->clear();
    m_editText->clear();
    setEditRowVisible(false);
}

void TFormOptions::btnKontoDelClick()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    m_accounts->removeAt(row);
    // Selects the row that has moved into the deleted one's place, or the new last row. Deleting
    // row 2 of three selects row 1, and deleting the only row gives -1, which selectRow ignores.
    selectRow(std::min(row, m_accounts->rowCount() - 1));
}
