/*
 * Builds the layout designer window and its commands around a LayoutEditor it owns. The scene,
 * view, field list and property panel all work on that editor. The menus and tool bar are built
 * from actions created once in buildActions and buildInsertMenu. Insert commands take a band from
 * the scene's selection, put the new node at a free spot and select it. Edits go through the
 * editor, whose layoutChanged signal refreshes the rulers and the page choice while the scene
 * rebuilds itself. File commands load, replace and save the layout, and maybeSave asks before
 * unsaved changes are lost.
 */
#include "report/ui/LayoutDesigner.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "report/ui/DesignerFieldList.h"
#include "report/ui/DesignerProperties.h"
#include "report/ui/DesignerRuler.h"
#include "report/ui/DesignerScene.h"
#include "report/ui/DesignerView.h"

namespace {
using Kind = ReportNode::Kind;

// Default text object width in scene units; line, shape and picture inserts use the same width.
constexpr double TextWidth = 94.48825;
constexpr double TextHeight = 18.89765;
const QString LayoutFilter = QStringLiteral("Berichtslayouts (*.fr3);;Alle Dateien (*)");

// One entry per band command: its kind, the action's object name and its menu text. The array's
// order is the menu order.
struct BandChoice {
    Kind kind;
    const char *name;
    const char *text;
};
constexpr BandChoice bandChoices[] = {
    {Kind::ReportTitle, "actBandReportTitle", "Berichtstitel"},
    {Kind::PageHeader, "actBandPageHeader", "Seitenkopf"},
    {Kind::Header, "actBandHeader", "Kopfbereich"},
    {Kind::GroupHeader, "actBandGroupHeader", "Gruppenkopf"},
    {Kind::MasterData, "actBandMasterData", "Datenbereich"},
    {Kind::GroupFooter, "actBandGroupFooter", "Gruppenfuß"},
    {Kind::Footer, "actBandFooter", "Fußbereich"},
    {Kind::ReportSummary, "actBandReportSummary", "Berichtszusammenfassung"},
    {Kind::PageFooter, "actBandPageFooter", "Seitenfuß"},
    {Kind::Child, "actBandChild", "Unterbereich"},
};

// Small drawn icons for the object tools, so the tool bar reads at a glance.
QIcon toolIcon(Kind kind)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 60, 100), 1.5));
    // Memo, Line and Shape have their own drawings; every other kind, Picture included, gets the
    // framed landscape.
    switch (kind) {
    case Kind::Memo: {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(16);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, QStringLiteral("A"));
        break;
    }
    case Kind::Line: painter.drawLine(3, 17, 17, 3); break;
    case Kind::Shape:
        painter.setBrush(QColor(190, 210, 240));
        painter.drawRect(3, 5, 14, 10);
        break;
    default:
        painter.setBrush(QColor(220, 235, 250));
        painter.drawRect(2, 3, 16, 14);
        painter.setBrush(QColor(90, 150, 90));
        painter.drawPolygon(QPolygon({QPoint(3, 16), QPoint(9, 9), QPoint(13, 13), QPoint(17, 16)}));
        break;
    }
    return QIcon(pixmap);
}
} // namespace

LayoutDesigner::LayoutDesigner(
    ReportLayout &layout, const QString &fileName, const DesignerDataSet &dataSet, QWidget *parent)
    : QDialog(parent)
    , m_editor(std::make_unique<LayoutEditor>(layout, dataSet))
    , m_fileName(fileName)
{
    setObjectName(QStringLiteral("LayoutDesigner"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
        | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    resize(1280, 860);

    // The scene and view must exist before buildActions, which adds the edit actions to m_view.
    m_scene = new DesignerScene(*m_editor, this);
    m_view = new DesignerView(m_scene);
    m_fields = new DesignerFieldList(dataSet);
    m_properties = new DesignerProperties(*m_editor);
    buildActions();

    auto *layoutBox = new QVBoxLayout(this);
    layoutBox->setContentsMargins(0, 0, 0, 0);
    layoutBox->setSpacing(0);
    auto *menuBar = new QMenuBar;
    layoutBox->setMenuBar(menuBar);
    // Only the four top menus are direct children of the dialog. The sub-menus made by addMenu
    // belong to the insert menu, so they are not added to the menu bar here.
    buildMenus();
    for (QMenu *menu : findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly))
        menuBar->addMenu(menu);

    auto *tools = new QToolBar;
    tools->setObjectName(QStringLiteral("designerTools"));
    tools->setIconSize(QSize(20, 20));
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tools->addActions({m_actNew, m_actOpen, m_actSave, m_actPreview});
    tools->addSeparator();
    tools->addActions({m_actUndo, m_actRedo});
    // Undo and redo read well as arrows; their tool tips name the step.
    for (QAction *arrow : {m_actUndo, m_actRedo})
        static_cast<QToolButton *>(tools->widgetForAction(arrow))->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tools->addSeparator();
    tools->addActions({m_actCopy, m_actPaste, m_actDelete});
    tools->addSeparator();
    // Looked up by object name, so these names must match the ones given in buildInsertMenu.
    for (const char *name : {"actInsertText", "actInsertLine", "actInsertShape", "actInsertPicture"})
        tools->addAction(findChild<QAction *>(QLatin1String(name)));
    tools->addSeparator();
    // Each sub-menu of the insert menu becomes a drop-down button, titled with the menu's title
    // minus its & marker.
    for (QMenu *menu : m_insertMenu->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly)) {
        auto *button = new QToolButton;
        button->setText(menu->title().remove(u'&'));
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        tools->addWidget(button);
    }
    tools->addSeparator();
    tools->addActions({m_actZoomOut, m_actZoom100, m_actZoomIn});
    // Layouts with several pages: the page on view.
    m_pageChoice = new QComboBox;
    m_pageChoice->setObjectName(QStringLiteral("pageChoice"));
    // activated fires only on a user choice, so the refill in updatePageChoice does not switch
    // pages.
    connect(m_pageChoice, &QComboBox::activated, this, [this](int index) {
        m_editor->setPageIndex(index);
        m_view->showPageTop();
    });
    // The QAction wrapping the combo is kept so that updatePageChoice can hide it.
    m_pageChoiceTool = tools->addWidget(m_pageChoice);
    layoutBox->addWidget(tools);

    auto *fieldPane = new QWidget;
    auto *fieldBox = new QVBoxLayout(fieldPane);
    fieldBox->setContentsMargins(4, 4, 0, 4);
    fieldBox->addWidget(new QLabel(QStringLiteral("Datenfelder \u201E%1\u201C").arg(dataSet.name)));
    fieldBox->addWidget(m_fields);
    auto *hint = new QLabel(QStringLiteral("Feld auf einen Bereich ziehen oder doppelklicken."));
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: #555"));
    fieldBox->addWidget(hint);

    auto *propertyScroll = new QScrollArea;
    propertyScroll->setWidget(m_properties);
    propertyScroll->setWidgetResizable(true);
    propertyScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    propertyScroll->setMinimumWidth(320);

    auto *splitter = new QSplitter;
    splitter->addWidget(fieldPane);
    splitter->addWidget(buildPageArea());
    splitter->addWidget(propertyScroll);
    // Only the page area takes extra width when the window grows.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({190, 760, 330});
    layoutBox->addWidget(splitter, 1);

    m_status = new QStatusBar;
    m_zoomLabel = new QLabel;
    m_status->addPermanentWidget(m_zoomLabel);
    layoutBox->addWidget(m_status);

    connect(m_scene, &DesignerScene::selectedNodesChanged, this, &LayoutDesigner::selectionChanged);
    // The rulers and the page choice follow every layout change; the scene rebuilds itself from
    // the same signal.
    connect(m_editor.get(), &LayoutEditor::layoutChanged, this, &LayoutDesigner::updateRulers);
    connect(m_editor.get(), &LayoutEditor::layoutChanged, this, &LayoutDesigner::updatePageChoice);
    connect(m_editor->undoStack(), &QUndoStack::cleanChanged, this, &LayoutDesigner::updateCaption);
    connect(m_view, &DesignerView::viewMoved, this, &LayoutDesigner::updateRulers);
    connect(m_fields, &DesignerFieldList::fieldActivated, this, &LayoutDesigner::insertField);
    connect(m_view, &DesignerView::nudged, this, &LayoutDesigner::nudgeSelection);
    // No signal has fired yet, so the caption, page choice and panel state are set here once.
    updateCaption();
    updatePageChoice();
    selectionChanged();
    // setZoom emits viewMoved, and updateRulers then also writes the zoom label.
    m_view->setZoom(1.0);
}

LayoutDesigner::~LayoutDesigner()
{
    // The editor outlives the view and clears its undo steps when it goes, which signals a change:
    // nothing of this window may answer that any more.
    disconnect(m_editor.get(), nullptr, this, nullptr);
    // The scene's items point into the layout the editor owns the steps of: the scene goes first.
    delete m_view;
    delete m_scene;
}

QAction *LayoutDesigner::action(const char *name, const QString &text, const QKeySequence &shortcut)
{
    // Each action is added to the dialog, so its shortcut works anywhere in the window unless its
    // context is narrowed later.
    auto *result = new QAction(text, this);
    result->setObjectName(QLatin1String(name));
    result->setShortcut(shortcut);
    addAction(result);
    return result;
}

void LayoutDesigner::buildActions()
{
    QStyle *s = style();
    m_actNew = action("actNew", QStringLiteral("&Neu"), QKeySequence::New);
    m_actNew->setIcon(s->standardIcon(QStyle::SP_FileIcon));
    m_actOpen = action("actOpen", QStringLiteral("Ö&ffnen …"), QKeySequence::Open);
    m_actOpen->setIcon(s->standardIcon(QStyle::SP_DialogOpenButton));
    m_actSave = action("actSave", QStringLiteral("&Speichern"), QKeySequence::Save);
    m_actSave->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    m_actSaveAs = action("actSaveAs", QStringLiteral("Speichern &unter …"), QKeySequence::SaveAs);
    m_actClose = action("actClose", QStringLiteral("&Schließen"));
    m_actPreview = action("actPreview", QStringLiteral("&Vorschau"), QKeySequence(Qt::CTRL | Qt::Key_F5));
    m_actPreview->setIcon(s->standardIcon(QStyle::SP_FileDialogContentsView));
    // Disabled until setPreview installs a handler.
    m_actPreview->setEnabled(false);
    connect(m_actPreview, &QAction::triggered, this, [this] {
        if (m_preview)
            m_preview(m_editor->layout());
    });
    connect(m_actNew, &QAction::triggered, this, &LayoutDesigner::newLayout);
    connect(m_actOpen, &QAction::triggered, this, &LayoutDesigner::openWithDialog);
    connect(m_actSave, &QAction::triggered, this, &LayoutDesigner::save);
    connect(m_actSaveAs, &QAction::triggered, this, &LayoutDesigner::saveWithDialog);
    connect(m_actClose, &QAction::triggered, this, &LayoutDesigner::reject);

    // Undo and redo actions made by the stack follow its state, enabling themselves and naming the
    // step.
    m_actUndo = m_editor->undoStack()->createUndoAction(this, QStringLiteral("Rückgängig"));
    m_actUndo->setObjectName(QStringLiteral("actUndo"));
    m_actUndo->setShortcut(QKeySequence::Undo);
    m_actUndo->setIcon(s->standardIcon(QStyle::SP_ArrowBack));
    m_actRedo = m_editor->undoStack()->createRedoAction(this, QStringLiteral("Wiederholen"));
    m_actRedo->setObjectName(QStringLiteral("actRedo"));
    m_actRedo->setShortcut(QKeySequence::Redo);
    m_actRedo->setIcon(s->standardIcon(QStyle::SP_ArrowForward));
    // Added to the dialog so their shortcuts work anywhere in the window, like the actions made by
    // action().
    addActions({m_actUndo, m_actRedo});

    m_actCut = action("actCut", QStringLiteral("Aus&schneiden"), QKeySequence::Cut);
    m_actCopy = action("actCopy", QStringLiteral("&Kopieren"), QKeySequence::Copy);
    m_actPaste = action("actPaste", QStringLiteral("&Einfügen"), QKeySequence::Paste);
    m_actDelete = action("actDelete", QStringLiteral("&Löschen"), QKeySequence::Delete);
    m_actDelete->setIcon(s->standardIcon(QStyle::SP_TrashIcon));
    // On the page only: in the panel's fields these keys cut, copy, paste and delete text.
    for (QAction *edit : {m_actCut, m_actCopy, m_actPaste, m_actDelete}) {
        // A widget shortcut added to the view fires only while the view has focus.
        edit->setShortcutContext(Qt::WidgetShortcut);
        m_view->addAction(edit);
    }
    // Cut is a copy followed by a delete, as two separate editor calls.
    connect(m_actCut, &QAction::triggered, this, [this] {
        copySelection();
        deleteSelection();
    });
    connect(m_actCopy, &QAction::triggered, this, &LayoutDesigner::copySelection);
    connect(m_actPaste, &QAction::triggered, this, &LayoutDesigner::paste);
    connect(m_actDelete, &QAction::triggered, this, &LayoutDesigner::deleteSelection);

    m_actZoomIn = action("actZoomIn", QStringLiteral("Ver&größern"), QKeySequence::ZoomIn);
    m_actZoomOut = action("actZoomOut", QStringLiteral("Ver&kleinern"), QKeySequence::ZoomOut);
    m_actZoom100 = action("actZoom100", QStringLiteral("100 %"));
    m_actZoomIn->setIconText(QStringLiteral("+"));
    m_actZoomOut->setIconText(QStringLiteral("\u2212"));
    m_actSnap = action("actSnap", QStringLiteral("Am &Raster ausrichten"));
    m_actSnap->setCheckable(true);
    m_actSnap->setChecked(true);
    connect(m_actZoomIn, &QAction::triggered, this, [this] { m_view->setZoom(m_view->zoom() * 1.25); });
    connect(m_actZoomOut, &QAction::triggered, this, [this] { m_view->setZoom(m_view->zoom() / 1.25); });
    connect(m_actZoom100, &QAction::triggered, this, [this] { m_view->setZoom(1.0); });
    // The starting step is captured, so that turning snapping back on restores it; turning it off
    // sets the step to 0.
    const double step = m_editor->gridStep();
    connect(m_actSnap, &QAction::toggled, this, [this, step](bool on) { m_editor->setGridStep(on ? step : 0); });
}

void LayoutDesigner::buildMenus()
{
    auto *file = new QMenu(QStringLiteral("&Datei"), this);
    file->addActions({m_actNew, m_actOpen, m_actSave, m_actSaveAs});
    file->addSeparator();
    file->addAction(m_actPreview);
    file->addSeparator();
    file->addAction(m_actClose);
    auto *edit = new QMenu(QStringLiteral("&Bearbeiten"), this);
    edit->addActions({m_actUndo, m_actRedo});
    edit->addSeparator();
    edit->addActions({m_actCut, m_actCopy, m_actPaste, m_actDelete});
    m_insertMenu = buildInsertMenu();
    auto *view = new QMenu(QStringLiteral("&Ansicht"), this);
    view->addActions({m_actZoomIn, m_actZoomOut, m_actZoom100});
    view->addSeparator();
    view->addAction(m_actSnap);
}

QMenu *LayoutDesigner::buildInsertMenu()
{
    auto *menu = new QMenu(QStringLiteral("&Einfügen"), this);
    const std::tuple<Kind, const char *, QString> objects[] = {{Kind::Memo, "actInsertText", QStringLiteral("Text")},
        {Kind::Line, "actInsertLine", QStringLiteral("Linie")}, {Kind::Shape, "actInsertShape", QStringLiteral("Form")},
        {Kind::Picture, "actInsertPicture", QStringLiteral("Bild")}};
    for (const auto &[kind, name, text] : objects) {
        QAction *insert = action(name, text);
        insert->setIcon(toolIcon(kind));
        // kind = kind copies the structured binding into the lambda, since a structured binding
        // cannot be captured by name before C++20.
        connect(insert, &QAction::triggered, this, [this, kind = kind] { insertObject(kind); });
        menu->addAction(insert);
    }
    menu->addSeparator();

    auto *bands = menu->addMenu(QStringLiteral("&Bereich"));
    for (const BandChoice &choice : bandChoices) {
        QAction *insert = action(choice.name, QString::fromUtf8(choice.text));
        connect(insert, &QAction::triggered, this, [this, kind = choice.kind] { insertBand(kind); });
        bands->addAction(insert);
    }

    auto *system = menu->addMenu(QStringLiteral("&Systemtext"));
    const std::tuple<const char *, QString, QString> texts[] = {
        {"actPageOfPages", QStringLiteral("Seite x von y"), QStringLiteral("Seite [Page#] von [TotalPages#]")},
        {"actPageNumber", QStringLiteral("Seitenzahl"), QStringLiteral("[Page#]")},
        {"actDate", QStringLiteral("Datum"), QStringLiteral("[Date]")},
        {"actTime", QStringLiteral("Uhrzeit"), QStringLiteral("[Time]")},
        {"actLineNumber", QStringLiteral("Zeilennummer"), QStringLiteral("[Line#]")},
    };
    for (const auto &[name, text, expression] : texts) {
        QAction *insert = action(name, text);
        // Expressions longer than 10 characters get double width; e.g. the page-of-pages text is
        // double and [Page#] single.
        const double width = expression.size() > 10 ? 2 * TextWidth : TextWidth;
        connect(insert, &QAction::triggered, this,
            [this, expression = expression, width] { insertExpression(expression, false, width); });
        system->addAction(insert);
    }
    QAction *count = action("actCount", QStringLiteral("Anzahl Datensätze"));
    connect(count, &QAction::triggered, this, [this] {
        const QString band = m_editor->dataBandName();
        // Counts over the data band's name, as the editor reports it at the moment of the click.
        insertExpression(QStringLiteral("[COUNT(%1)]").arg(band), true, TextWidth);
    });
    system->addAction(count);

    auto *sums = menu->addMenu(QStringLiteral("S&umme"));
    // One action per numeric field of the data set, with an object name derived from the field's
    // name.
    for (const QString &field : m_editor->dataSet().numberFields) {
        QAction *insert = action(qPrintable(QStringLiteral("actSum_") + field), QStringLiteral("Summe ") + field);
        connect(insert, &QAction::triggered, this, [this, field] {
            const QString band = m_editor->dataBandName();
            const QString argument
                = QStringLiteral("<%1>").arg(LayoutEditor::fieldExpression(m_editor->dataSet().name, field));
            // Without a data band name, SUM gets only the field argument; otherwise the band name
            // is passed as a second argument.
            insertExpression(band.isEmpty() ? QStringLiteral("[SUM(%1)]").arg(argument)
                                            : QStringLiteral("[SUM(%1,%2)]").arg(argument, band),
                true, TextWidth);
        });
        sums->addAction(insert);
    }
    return menu;
}

QWidget *LayoutDesigner::buildPageArea()
{
    auto *area = new QWidget;
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // Both rulers are attached to the view, which they follow.
    m_hRuler = new DesignerRuler(Qt::Horizontal, m_view);
    m_vRuler = new DesignerRuler(Qt::Vertical, m_view);
    auto *corner = new QWidget;
    corner->setFixedSize(DesignerRuler::Thickness, DesignerRuler::Thickness);
    grid->addWidget(corner, 0, 0);
    grid->addWidget(m_hRuler, 0, 1);
    grid->addWidget(m_vRuler, 1, 0);
    grid->addWidget(m_view, 1, 1);
    return area;
}

void LayoutDesigner::setPreview(PreviewHandler handler)
{
    m_preview = std::move(handler);
    // The action is enabled only while a non-empty handler is installed.
    m_actPreview->setEnabled(bool(m_preview));
}

void LayoutDesigner::updateCaption()
{
    const QString name = m_fileName.isEmpty() ? QStringLiteral("Unbenannt") : QDir::toNativeSeparators(m_fileName);
    // [*] marks where Qt shows the modified flag set by setWindowModified.
    setWindowTitle(QStringLiteral("Formulardesigner - %1[*]").arg(name));
    setWindowModified(m_editor->isModified());
}

void LayoutDesigner::updateRulers()
{
    const QRectF printable = m_editor->printableRectPx();
    m_hRuler->setOrigin(printable.left());
    m_vRuler->setOrigin(printable.top());
    // Both rulers count from the printable area's corner: the vertical one from its top.
    m_hRuler->update();
    m_vRuler->update();
    if (m_zoomLabel)
        m_zoomLabel->setText(QStringLiteral("Zoom %1 %").arg(qRound(m_view->zoom() * 100)));
}

void LayoutDesigner::updatePageChoice()
{
    const std::vector<ReportNode *> pages = m_editor->layout().pages();
    // Blocks the combo's signals while it is cleared and refilled.
    QSignalBlocker block(m_pageChoice);
    m_pageChoice->clear();
    for (const ReportNode *page : pages)
        m_pageChoice->addItem(page->name());
    m_pageChoice->setCurrentIndex(m_editor->pageIndex());
    // The page choice is hidden when the layout has only one page.
    m_pageChoiceTool->setVisible(pages.size() > 1);
}

void LayoutDesigner::selectionChanged()
{
    const std::vector<ReportNode *> nodes = m_scene->selectedNodes();
    m_properties->showNodes(nodes);
    const bool any = !nodes.empty();
    m_actCut->setEnabled(any);
    m_actCopy->setEnabled(any);
    m_actDelete->setEnabled(any);
    // Paste depends on the editor's clipboard, not on the selection.
    m_actPaste->setEnabled(m_editor->canPaste());
}

// Selected nodes are tried in order; the first one that is a band, or whose parent is a band,
// decides. Null when none qualifies.
ReportNode *LayoutDesigner::targetBand() const
{
    for (ReportNode *node : m_scene->selectedNodes()) {
        if (node->isBand())
            return node;
        if (node->parent() && node->parent()->isBand())
            return node->parent();
    }
    return nullptr;
}

void LayoutDesigner::showStatus(const QString &text)
{
    // The message disappears after 5 seconds.
    m_status->showMessage(text, 5000);
}

void LayoutDesigner::insertBand(Kind kind)
{
    ReportNode *after = nullptr;
    // Only a child band needs an anchor band; every other kind is added with no anchor.
    if (kind == Kind::Child) {
        after = targetBand();
        if (!after) {
            showStatus(QStringLiteral("Für einen Unterbereich zuerst den Bereich wählen, unter dem er stehen soll."));
            return;
        }
    }
    // If the addition queued a rebuild, selectNodes parks the new band, and that rebuild selects
    // it.
    m_scene->selectNodes({m_editor->addBand(kind, after)});
}

QPointF LayoutDesigner::freeSpot(ReportNode *band, double width) const
{
    // The x position starts right of every object on the band, rounded up to the grid, and wraps
    // to 0 when the new object would pass the printable width. The y position is always 0.
    double x = 0;
    for (const auto &child : band->children()) {
        if (child->isObject()) {
            const QRectF r = child->geometry().normalized();
            x = std::max(x, r.right());
        }
    }
    // E.g. a step of 10 and a right edge of 47 give 50, while an edge of exactly 40 stays 40
    // thanks to the 1e-6. A step of 0 rounds to whole units.
    x = std::ceil(x / std::max(1.0, m_editor->gridStep()) - 1e-6) * std::max(1.0, m_editor->gridStep());
    // E.g. x 50 with width 94 and a printable width of 120 wraps to 0.
    if (x + width > m_editor->printableRectPx().width())
        x = 0;
    return QPointF(x, 0);
}

void LayoutDesigner::insertObject(Kind kind)
{
    ReportNode *band = targetBand();
    if (!band) {
        const std::vector<ReportNode *> bands = m_editor->bands();
        if (bands.empty()) {
            showStatus(QStringLiteral("Zuerst einen Bereich einfügen (Einfügen \u2192 Bereich)."));
            return;
        }
        // With nothing selected, objects go onto the first band.
        band = bands.front();
    }
    // A line has height 0 and a memo has the text size. Other kinds take the band's height,
    // clamped between TextHeight and 75.59; e.g. a band 40 high gives 40, and one 200 high gives
    // 75.59.
    const QSizeF size = kind == Kind::Line ? QSizeF(TextWidth, 0)
        : kind == Kind::Memo               ? QSizeF(TextWidth, TextHeight)
                             : QSizeF(TextWidth, std::min(75.59, std::max(TextHeight, band->number(u"Height"))));
    const QPointF at = freeSpot(band, size.width());
    m_scene->selectNodes({m_editor->addObject(band, kind, QRectF(at, size))});
}

void LayoutDesigner::insertExpression(const QString &text, bool number, double width)
{
    ReportNode *band = targetBand();
    // Unlike insertObject, there is no fallback band: a band must be selected.
    if (!band) {
        showStatus(QStringLiteral("Zuerst den Bereich wählen, in den der Text soll."));
        return;
    }
    m_scene->selectNodes({m_editor->addExpressionObject(band, text, freeSpot(band, width), width, number)});
}

void LayoutDesigner::insertField(const QString &field)
{
    ReportNode *band = targetBand();
    if (!band) {
        // Without a selection, a field goes onto the first MasterData band.
        for (ReportNode *candidate : m_editor->bands()) {
            if (candidate->kind() == Kind::MasterData) {
                band = candidate;
                break;
            }
        }
    }
    if (!band) {
        showStatus(QStringLiteral("Zuerst einen Datenbereich einfügen (Einfügen \u2192 Bereich \u2192 Datenbereich)."));
        return;
    }
    m_scene->selectNodes({m_editor->addFieldObject(band, field, freeSpot(band, TextWidth))});
}

void LayoutDesigner::deleteSelection()
{
    m_editor->removeNodes(m_scene->selectedNodes());
}

void LayoutDesigner::nudgeSelection(int dx, int dy)
{
    // Moves one grid step, or 1 unit when snapping is off; e.g. step 10 and dx −1 move 10 to the
    // left.
    const double step = m_editor->gridStep() > 0 ? m_editor->gridStep() : 1.0;
    std::vector<LayoutEditor::Placement> placements;
    for (ReportNode *node : m_scene->selectedNodes()) {
        // Only objects are moved; they stay on their own band, and selected bands are ignored.
        if (node->isObject())
            placements.push_back({node, node->parent(), node->geometry().translated(dx * step, dy * step)});
    }
    if (!placements.empty())
        m_editor->placeObjects(placements);
}

void LayoutDesigner::copySelection()
{
    m_editor->copy(m_scene->selectedNodes());
    // Paste becomes possible as soon as something has been copied.
    m_actPaste->setEnabled(m_editor->canPaste());
}

void LayoutDesigner::paste()
{
    // The target band is passed on even when it is null.
    const std::vector<ReportNode *> pasted = m_editor->paste(targetBand());
    if (!pasted.empty())
        m_scene->selectNodes(pasted);
}

void LayoutDesigner::newLayout()
{
    if (!maybeSave())
        return;
    // The editor's aboutToReplace clears the scene before the old nodes go.
    m_editor->replaceLayout(ReportLayout());
    m_fileName.clear();
    updateCaption();
    m_view->showPageTop();
}

bool LayoutDesigner::openFile(const QString &path)
{
    try {
        ReportLayout loaded = ReportLayout::load(path);
        // An empty result is reported as a missing file through the same error path.
        if (loaded.isEmpty())
            throw LayoutError(
                QStringLiteral("Die Datei \u201E%1\u201C wurde nicht gefunden.").arg(QDir::toNativeSeparators(path)));
        m_editor->replaceLayout(std::move(loaded));
    } catch (const LayoutError &error) {
        QMessageBox::critical(this, QStringLiteral("Formulardesigner"), error.message());
        return false;
    }
    // The file name changes only after a successful load.
    m_fileName = path;
    updateCaption();
    m_view->showPageTop();
    return true;
}

void LayoutDesigner::openWithDialog()
{
    if (!maybeSave())
        return;
    // Starts in the current file's folder, or in the working directory when there is none.
    const QString dir = m_fileName.isEmpty() ? QDir::currentPath() : QFileInfo(m_fileName).absolutePath();
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Layout öffnen"), dir, LayoutFilter);
    if (!path.isEmpty())
        openFile(path);
}

bool LayoutDesigner::saveTo(const QString &path)
{
    try {
        m_editor->layout().save(path);
    } catch (const LayoutError &error) {
        QMessageBox::critical(this, QStringLiteral("Formulardesigner"), error.message());
        return false;
    }
    m_fileName = path;
    // Marking the stack clean updates the caption through cleanChanged; the call below also covers
    // a new name on an already clean stack.
    m_editor->undoStack()->setClean();
    updateCaption();
    showStatus(QStringLiteral("Gespeichert: %1").arg(QDir::toNativeSeparators(path)));
    return true;
}

bool LayoutDesigner::save()
{
    return m_fileName.isEmpty() ? saveWithDialog() : saveTo(m_fileName);
}

bool LayoutDesigner::saveWithDialog()
{
    QFileDialog dialog(this, QStringLiteral("Layout speichern unter"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(LayoutFilter);
    dialog.setDefaultSuffix(QStringLiteral("fr3"));
    if (m_fileName.isEmpty()) {
        dialog.setDirectory(QDir::currentPath());
        // Default name offered for a layout that has never been saved.
        dialog.selectFile(QStringLiteral("Report_Rechnungsbuch.fr3"));
    } else {
        dialog.selectFile(m_fileName);
    }
    // A cancelled dialog or an empty choice returns false, so callers do not go on.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    return saveTo(dialog.selectedFiles().front());
}

bool LayoutDesigner::maybeSave()
{
    if (!m_editor->isModified())
        return true;
    const QString name = m_fileName.isEmpty() ? QStringLiteral("Unbenannt") : QFileInfo(m_fileName).fileName();
    const auto answer = QMessageBox::question(this, QStringLiteral("Formulardesigner"),
        QStringLiteral("Das Layout \u201E%1\u201C wurde geändert.\nSollen die Änderungen gespeichert werden?")
            .arg(name),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Cancel)
        return false;
    // Discard goes on without saving. Save goes on only if the save succeeds, and it may first ask
    // for a file name.
    return answer == QMessageBox::Discard || save();
}

void LayoutDesigner::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Every showing starts at the page's top left.
    m_view->showPageTop();
}

void LayoutDesigner::reject()
{
    // The close action, Escape and the window's close button all end here, so unsaved changes are
    // asked about first.
    if (maybeSave())
        QDialog::reject();
}
