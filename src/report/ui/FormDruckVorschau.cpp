/*
 * Builds the print preview dialog around a ReportPreview, with a three-panel status bar and a
 * bottom row of tool buttons, a zoom combo, a page box and the print and close buttons. Button
 * handlers call the preview and then rewrite the page box or the zoom text from the preview's
 * state. The preview's page signals refresh the status panels. showEvent restores the saved
 * placement once and resets the zoom to 100 %, closeEvent saves the placement, and a hide that is
 * not spontaneous stops page preparation. A failed preparation shows an error and closes the
 * dialog.
 */
#include "report/ui/FormDruckVorschau.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "app/ui/FormStorage.h"
#include "app/ui/UiFont.h"
#include "report/ui/ReportPreview.h"

namespace {
// Key under which the placement is kept in the store.
const QString Section = QStringLiteral("FormDruckVorschau");

struct ZoomEntry {
    const char *text;
    // Entries with factor 0 are picked out by their text in ComboBoxZoomChange.
    double factor; // 0: a mode
};
// The mode texts must match the strings that ComboBoxZoomChange compares with.
constexpr ZoomEntry zoomEntries[] = {{"25%", 0.25}, {"50%", 0.5}, {"75%", 0.75}, {"100%", 1.0}, {"150%", 1.5},
    {"200%", 2.0}, {"Seitenbreite", 0}, {"Ganze Seite", 0}};
} // namespace

TFormDruckVorschau::TFormDruckVorschau(ReportDocument *document, IniStore *store, QWidget *parent)
    : QDialog(parent)
    , m_store(store)
{
    setObjectName(QStringLiteral("FormDruckVorschau"));
    setWindowTitle(QStringLiteral("FormDruckVorschau"));
    setFont(uiFont(8.0));
    setMinimumSize(1080, 691);
    resize(1080, 691);
    setSizeGripEnabled(false);

    frxPreview1 = new ReportPreview(this);
    frxPreview1->setObjectName(QStringLiteral("frxPreview1"));
    auto *statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar1"));
    statusBar->setSizeGripEnabled(false);
    // Panel 0 holds setStatusText's note, panel 1 the page position and panel 2 the preparing
    // notice.
    const int widths[3] = {450, 200, 200};
    for (int i = 0; i < 3; ++i) {
        statusPanels[i] = new QLabel(statusBar);
        statusPanels[i]->setFixedWidth(widths[i]);
        statusPanels[i]->setAlignment(Qt::AlignCenter);
        statusBar->addWidget(statusPanels[i]);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Stretch 1 gives all spare height to the preview.
    layout->addWidget(frxPreview1, 1);
    layout->addWidget(statusBar);
    // buildButtonRow connects to frxPreview1, so the preview must exist before it runs.
    layout->addWidget(buildButtonRow());

    connect(frxPreview1, &ReportPreview::pageChanged, this, &TFormDruckVorschau::frxPreview1PageChanged);
    connect(frxPreview1, &ReportPreview::pagesChanged, this, &TFormDruckVorschau::writeStatus);
    connect(frxPreview1, &ReportPreview::preparationFailed, this, &TFormDruckVorschau::preparationFailed);
    // The document is set after the connects, so signals raised while the preview takes the
    // document already reach the handlers.
    frxPreview1->setDocument(document);
}

TFormDruckVorschau::~TFormDruckVorschau() = default;

// Created without a parent; adding it to the row's layout reparents it to the panel.
QToolButton *TFormDruckVorschau::imageButton(const char *name, const QString &hint, const QIcon &icon)
{
    auto *button = new QToolButton;
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    button->setIcon(icon);
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(32, 30);
    button->setAutoRaise(true);
    return button;
}

QWidget *TFormDruckVorschau::buildButtonRow()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelBottom"));
    panel->setFixedHeight(41);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 5, 6, 5);
    row->setSpacing(2);
    const QStyle *s = style();
    BtnPageSetting = imageButton(
        "BtnPageSetting", QStringLiteral("Seiteneinstellungen."), s->standardIcon(QStyle::SP_FileDialogDetailedView));
    BtnOutline = imageButton(
        "BtnOutline", QStringLiteral("Inhatsverzeichnis anzeigen."), s->standardIcon(QStyle::SP_FileDialogListView));
    BtnTumbnails = imageButton(
        "BtnTumbnails", QStringLiteral("Seitenvorschau anzeigen."), s->standardIcon(QStyle::SP_FileDialogContentsView));
    BtnExpand
        = imageButton("BtnExpand", QStringLiteral("Alle Details anzeigen."), s->standardIcon(QStyle::SP_ArrowDown));
    BtnCollapse
        = imageButton("BtnCollapse", QStringLiteral("Alle Details verbergen."), s->standardIcon(QStyle::SP_ArrowUp));
    BtnZoomIn = imageButton("BtnZoomIn", QStringLiteral("Ansicht vergößern."), s->standardIcon(QStyle::SP_ArrowUp));
    BtnZoomIn->setText(QStringLiteral("+"));
    // Text-only style, so the "+" shows instead of the icon; BtnZoomOut below uses the same style
    // with a minus sign.
    BtnZoomIn->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ComboBoxZoom = new QComboBox(panel);
    ComboBoxZoom->setObjectName(QStringLiteral("ComboBoxZoom"));
    ComboBoxZoom->setToolTip(QStringLiteral("Seitenansicht einstellen."));
    ComboBoxZoom->setEditable(true);
    // Typed text is never added as an item; Enter reaches ComboBoxZoomChange through the line edit
    // connection below.
    ComboBoxZoom->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxZoom->setFixedWidth(89);
    for (const ZoomEntry &entry : zoomEntries)
        ComboBoxZoom->addItem(QString::fromUtf8(entry.text));
    BtnZoomOut = imageButton("BtnZoomOut", QStringLiteral("Ansicht verkleinern,"), QIcon());
    BtnZoomOut->setText(QStringLiteral("\u2212"));
    BtnZoomOut->setToolButtonStyle(Qt::ToolButtonTextOnly);
    BtnFirst = imageButton("BtnFirst", QStringLiteral("Erste Seite."), s->standardIcon(QStyle::SP_MediaSkipBackward));
    BtnPrev = imageButton("BtnPrev", QStringLiteral("Vorherige Seite."), s->standardIcon(QStyle::SP_MediaSeekBackward));
    EditPage = new QLineEdit(panel);
    EditPage->setObjectName(QStringLiteral("EditPage"));
    EditPage->setFixedWidth(57);
    EditPage->setAlignment(Qt::AlignCenter);
    BtnNext = imageButton("BtnNext", QStringLiteral("Nächste Seite."), s->standardIcon(QStyle::SP_MediaSeekForward));
    BtnLast = imageButton("BtnLast", QStringLiteral("Letzte Seite."), s->standardIcon(QStyle::SP_MediaSkipForward));
    auto boldButton = [&](const char *name, const QString &caption, const QString &hint) {
        auto *button = new QPushButton(caption, panel);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(hint);
        button->setFont(uiFont(8.0, true));
        button->setFixedSize(91, 30);
        // Not auto-default, so Enter pressed in the page box or the zoom field does not trigger
        // printing or closing.
        button->setAutoDefault(false);
        return button;
    };
    BtnDruck = boldButton("BtnDruck", QStringLiteral("Drucken"), QStringLiteral("Ausdruck starten."));
    BtnEnde = boldButton("BtnEnde", QStringLiteral("Beenden"), QStringLiteral("Fenster schließen."));

    for (QWidget *w : std::initializer_list<QWidget *> {BtnPageSetting, BtnOutline, BtnTumbnails, BtnExpand,
             BtnCollapse, BtnZoomIn, ComboBoxZoom, BtnZoomOut, BtnFirst, BtnPrev, EditPage, BtnNext, BtnLast})
        row->addWidget(w);
    // The stretch pushes the print and close buttons to the right edge.
    row->addStretch(1);
    row->addWidget(BtnDruck);
    row->addWidget(BtnEnde);

    connect(BtnPageSetting, &QToolButton::clicked, frxPreview1, &ReportPreview::pageSetup);
    connect(BtnOutline, &QToolButton::clicked, this,
        [this] { frxPreview1->setOutlineVisible(!frxPreview1->outlineVisible()); });
    connect(BtnTumbnails, &QToolButton::clicked, this,
        [this] { frxPreview1->setThumbnailsVisible(!frxPreview1->thumbnailsVisible()); });
    connect(BtnExpand, &QToolButton::clicked, this, &TFormDruckVorschau::BtnExpandClick);
    connect(BtnCollapse, &QToolButton::clicked, this, &TFormDruckVorschau::BtnCollapseClick);
    connect(BtnZoomIn, &QToolButton::clicked, this, &TFormDruckVorschau::BtnZoomInClick);
    connect(BtnZoomOut, &QToolButton::clicked, this, &TFormDruckVorschau::BtnZoomOutClick);
    // activated fires only on a user choice, not on the setEditText in writeZoomText, so writing
    // the percentage back does not trigger the handler again.
    connect(ComboBoxZoom, &QComboBox::activated, this,
        [this](int index) { ComboBoxZoomChange(ComboBoxZoom->itemText(index)); });
    // Typed text reaches the same handler; only text equal to a list entry has any effect.
    connect(ComboBoxZoom->lineEdit(), &QLineEdit::returnPressed, this,
        [this] { ComboBoxZoomChange(ComboBoxZoom->currentText()); });
    connect(BtnFirst, &QToolButton::clicked, this, &TFormDruckVorschau::BtnFirstClick);
    connect(BtnPrev, &QToolButton::clicked, this, &TFormDruckVorschau::BtnPrevClick);
    connect(BtnNext, &QToolButton::clicked, this, &TFormDruckVorschau::BtnNextClick);
    connect(BtnLast, &QToolButton::clicked, this, &TFormDruckVorschau::BtnLastClick);
    connect(EditPage, &QLineEdit::editingFinished, this, &TFormDruckVorschau::EditPageExit);
    connect(BtnDruck, &QPushButton::clicked, frxPreview1, &ReportPreview::print);
    // close() runs closeEvent, which saves the placement.
    connect(BtnEnde, &QPushButton::clicked, this, &QDialog::close);
    return panel;
}

void TFormDruckVorschau::setStatusText(const QString &text)
{
    statusPanels[0]->setText(text);
}

void TFormDruckVorschau::writeZoomText()
{
    // Default locale with two decimals and no group separator; e.g. a zoom of 1.5 shows as 150.00%
    // or 150,00%, depending on the locale.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    ComboBoxZoom->setEditText(locale.toString(frxPreview1->pageView()->zoom() * 100.0, 'f', 2) + u'%');
}

void TFormDruckVorschau::writePageBox()
{
    EditPage->setText(QString::number(frxPreview1->pageNo()));
}

void TFormDruckVorschau::FormShow()
{
    frxPreview1->setFocus();
    // Runs on every show, so each showing starts at 100 %.
    frxPreview1->pageView()->setZoom(1.0);
    writeZoomText();
    writePageBox();
}

void TFormDruckVorschau::BtnZoomInClick()
{
    // Adds 0.25 to the factor, e.g. 1.0 becomes 1.25. The text is then read back from the view, so
    // any adjustment the view makes is shown.
    frxPreview1->pageView()->setZoom(frxPreview1->pageView()->zoom() + 0.25);
    writeZoomText();
}

void TFormDruckVorschau::BtnZoomOutClick()
{
    frxPreview1->pageView()->setZoom(frxPreview1->pageView()->zoom() - 0.25);
    writeZoomText();
}

// Text equal to no entry, such as a typed 130%, is ignored, and the field keeps what was typed.
void TFormDruckVorschau::ComboBoxZoomChange(const QString &entry)
{
    for (const ZoomEntry &zoom : zoomEntries) {
        if (entry != QString::fromUtf8(zoom.text))
            continue;
        ReportPageView *view = frxPreview1->pageView();
        if (zoom.factor > 0)
            view->setZoom(zoom.factor);
        else
            view->setZoomMode(
                entry == u"Seitenbreite" ? ReportPageView::ZoomMode::PageWidth : ReportPageView::ZoomMode::WholePage);
        // After a mode is chosen, the field shows the resulting percentage instead of the mode's
        // name.
        writeZoomText();
        return;
    }
}

void TFormDruckVorschau::BtnFirstClick()
{
    frxPreview1->first();
    writePageBox();
}

void TFormDruckVorschau::BtnPrevClick()
{
    frxPreview1->prior();
    writePageBox();
}

void TFormDruckVorschau::BtnNextClick()
{
    frxPreview1->next();
    writePageBox();
}

void TFormDruckVorschau::BtnLastClick()
{
    frxPreview1->last();
    writePageBox();
}

void TFormDruckVorschau::EditPageExit()
{
    bool ok = false;
    // A non-number leaves the page unchanged. A number is passed on as it is, and the box then
    // shows pageNo(), so a number out of range is replaced by the page the preview is actually on.
    const int page = EditPage->text().trimmed().toInt(&ok);
    if (!ok)
        return;
    frxPreview1->setPageNo(page);
    writePageBox();
}

// Writes both the page box and the status panels, unlike pagesChanged, which only reaches
// writeStatus.
void TFormDruckVorschau::frxPreview1PageChanged()
{
    writePageBox();
    writeStatus();
}

// Not the page box: the user may be typing in it while pages come in.
void TFormDruckVorschau::writeStatus()
{
    statusPanels[1]->setText(QStringLiteral("%1 von %2").arg(frxPreview1->pageNo()).arg(frxPreview1->pageCount()));
    // Panel 2 shows its notice only while the preview reports that it is preparing, and is blank
    // otherwise.
    statusPanels[2]->setText(
        frxPreview1->isPreparing() ? QStringLiteral("Weitere Seiten werden aufbereitet \u2026") : QString());
}

// Without all of its data the journal would be wrong: say why and close.
void TFormDruckVorschau::preparationFailed(const QString &message)
{
    // The message box is modal, so the dialog closes only after the user dismisses it.
    QMessageBox::critical(
        this, windowTitle(), QStringLiteral("Der Bericht konnte nicht aufbereitet werden:\n%1").arg(message));
    close();
}

void TFormDruckVorschau::BtnExpandClick()
{
    // The page box is rewritten from the preview after all drill-downs are expanded.
    frxPreview1->setAllDrillDowns(true);
    writePageBox();
}

void TFormDruckVorschau::BtnCollapseClick()
{
    frxPreview1->setAllDrillDowns(false);
    writePageBox();
}

void TFormDruckVorschau::wheelEvent(QWheelEvent *event)
{
    QScrollBar *bar = frxPreview1->pageView()->verticalScrollBar();
    // Wheel events that reach the dialog scroll the page view. E.g. a 120-unit notch with single
    // step 20 moves 120 × 20 / 40 = 60 up, and a negative delta scrolls down.
    bar->setValue(bar->value() - event->angleDelta().y() * bar->singleStep() / 40);
    writePageBox();
    event->accept();
}

void TFormDruckVorschau::showEvent(QShowEvent *event)
{
    // Placement is restored on the first show only, and only when a store was given.
    if (!m_placed && m_store) {
        m_placed = true;
        FormStorage(*m_store, Section).restorePlacement(*this);
    }
    QDialog::showEvent(event);
    // The base class handles the show before FormShow resets zoom, page box and focus.
    FormShow();
}

// Closed in whatever way (also Escape): the pages still missing are not needed any more.
void TFormDruckVorschau::hideEvent(QHideEvent *event)
{
    // A spontaneous hide, such as minimising the window, keeps preparing. A hide from the program,
    // through close or Escape, stops it.
    if (!event->spontaneous())
        frxPreview1->stopPreparing();
    QDialog::hideEvent(event);
}

void TFormDruckVorschau::closeEvent(QCloseEvent *event)
{
    // With no store, nothing is saved.
    if (m_store)
        FormStorage(*m_store, Section).savePlacement(*this);
    QDialog::closeEvent(event);
}
