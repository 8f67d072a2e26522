/*
 * Implements the column chooser window and its draggable list. FieldChooserList writes the dragged
 * entry's column index as text under its own MIME type. The window installs itself as an event
 * filter on the viewport of the grid's header and accepts only drags that carry a valid column. On
 * a drop it shows that column and moves it to the section under the pointer. The header in turn is
 * given the list as its hide target and reports sectionDraggedAway. Every change, every category
 * switch and every showing rebuilds the list from whichever header sections are hidden. The
 * destructor removes both hookups again.
 */
#include "dialogs/TFormFieldChooser.h"

#include <QComboBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>

#include "app/ui/UiFont.h"
#include "grid/ColumnCategories.h"
#include "grid/ui/InvoiceGridView.h"
#include "grid/ui/InvoiceHeaderView.h"

namespace {
// Returns -1 for anything that did not come from the field list: no data, another format, text
// that is not a number, or an index outside 0 to InvoiceColumnCount-1. For example, "7" gives 7
// and "abc" gives -1.
int columnOf(const QMimeData *mime)
{
    if (!mime || !mime->hasFormat(QLatin1String(FieldChooserList::MimeType)))
        return -1;
    bool ok = false;
    const int column = mime->data(QLatin1String(FieldChooserList::MimeType)).toInt(&ok);
    return ok && column >= 0 && column < InvoiceColumnCount ? column : -1;
}
} // namespace

// ---- Field list ---------------------------------------------------------------------------

FieldChooserList::FieldChooserList(QWidget *parent)
    : QListWidget(parent)
{
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    // Copy: the list is rebuilt from the grid after a drop and must not remove the entry itself.
    setDefaultDropAction(Qt::CopyAction);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// Only the first item is used because the list allows a single selection. The column index that
// refresh stored under Qt::UserRole is written as decimal text, which columnOf parses back.
QMimeData *FieldChooserList::mimeData(const QList<QListWidgetItem *> &items) const
{
    if (items.isEmpty())
        return nullptr;
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(MimeType), QByteArray::number(items.first()->data(Qt::UserRole).toInt()));
    mime->setText(items.first()->text());
    return mime;
}

// The hint is drawn after the normal painting and only when the list is empty, so it never
// overlaps entries.
void FieldChooserList::paintEvent(QPaintEvent *event)
{
    QListWidget::paintEvent(event);
    if (count() > 0)
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    // The hint is inset 4 pixels at the sides, 8 at the top and 4 at the bottom, and centred
    // horizontally.
    painter.drawText(viewport()->rect().adjusted(4, 8, -4, -4), Qt::AlignHCenter | Qt::AlignTop, emptyText());
}

// ---- Window -------------------------------------------------------------------------------

TFormFieldChooser::TFormFieldChooser(InvoiceGridView &grid, QWidget *mainWindow)
    : QWidget(mainWindow,
        Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_grid(grid)
{
    setObjectName(QStringLiteral("FormFieldChooser"));
    setWindowTitle(QStringLiteral("Spaltenauswahl"));
    setFont(uiFont());
    setFixedSize(ClientSize);

    m_comboBox = new QComboBox(this);
    m_comboBox->setObjectName(QStringLiteral("ComboBox1"));
    m_list = new FieldChooserList(this);
    m_list->setObjectName(QStringLiteral("NxFieldChooser1"));
    m_list->setToolTip(QStringLiteral("Spalten per Drag'n Drop ein- bzw. ausblenden"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(3);
    layout->addWidget(m_comboBox);
    layout->addWidget(m_list, 1);

    FormCreate();
    // Centres the window on the main window by lining up the two centres; without a main window
    // the platform places it.
    if (mainWindow)
        move(mainWindow->geometry().center() - rect().center());
}

TFormFieldChooser::~TFormFieldChooser()
{
    // Undoes what FormCreate installed, so the header keeps no pointer to the list or filter that
    // are destroyed with this window.
    m_grid.header()->setHideTarget(nullptr);
    m_grid.header()->viewport()->removeEventFilter(this);
}

void TFormFieldChooser::FormCreate()
{
    // The grid's header takes entries dropped from the list and gives its sections to it.
    InvoiceHeaderView *header = m_grid.header();
    // The header's viewport must accept drops, or the drag events handled in eventFilter would
    // never reach it.
    header->viewport()->setAcceptDrops(true);
    header->viewport()->installEventFilter(this);
    header->setHideTarget(m_list);
    connect(header, &InvoiceHeaderView::sectionDraggedAway, this, &TFormFieldChooser::refresh);

    m_comboBox->clear();
    for (const ColumnCategory &category : columnCategories())
        m_comboBox->addItem(QString::fromUtf8(category.caption));
    // The index is set before currentIndexChanged is connected, so filling the box does not run
    // ComboBox1Change; m_category already starts at 0.
    m_comboBox->setCurrentIndex(0);
    connect(m_comboBox, &QComboBox::currentIndexChanged, this, &TFormFieldChooser::ComboBox1Change);
    refresh();
}

void TFormFieldChooser::ComboBox1Change(int index)
{
    // Clearing the box reports -1, which must not become a category.
    if (index < 0)
        return;
    m_category = index;
    refresh();
}

void TFormFieldChooser::refresh()
{
    // Takes a snapshot of which columns the header currently shows; hiddenColumns picks from it
    // the hidden columns of the current category.
    ColumnVisibility visible {};
    for (int column = 0; column < InvoiceColumnCount; ++column)
        visible[size_t(column)] = !m_grid.header()->isSectionHidden(column);
    m_list->clear();
    for (int column : hiddenColumns(m_category, visible)) {
        auto *item = new QListWidgetItem(invoiceColumnCaption(column), m_list);
        item->setData(Qt::UserRole, column);
    }
    // Repaints the viewport, so paintEvent shows or removes the empty-list hint for the new
    // contents.
    m_list->viewport()->update();
}

void TFormFieldChooser::showEvent(QShowEvent *event)
{
    // The list is rebuilt before every showing, because columns may have been shown or hidden
    // while the window was hidden.
    refresh();
    QWidget::showEvent(event);
}

// ---- Dropping onto the header -------------------------------------------------------------

bool TFormFieldChooser::eventFilter(QObject *watched, QEvent *event)
{
    // Only drags on the header's viewport are handled here; every other event goes to the normal
    // handling.
    if (watched == m_grid.header()->viewport() && headerDragEvent(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool TFormFieldChooser::headerDragEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        // A drag without a column from the list is passed on, so the header's own handling still
        // gets it.
        if (columnOf(drag->mimeData()) < 0)
            return false;
        // Copy matches the list's default drop action, so the drag does not remove the entry;
        // refresh removes it instead.
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const int column = columnOf(drop->mimeData());
        if (column < 0)
            return false;
        InvoiceHeaderView *header = m_grid.header();
        // The target is worked out before showSection, because showing the column changes the
        // header's layout under the pointer.
        const int target = dropPosition(drop->position().toPoint().x());
        header->showSection(column);
        const int from = header->visualIndex(column);
        // Moving a section to a later place shifts the sections behind it one step left. So a
        // column at visual 2 dropped at target 5 goes to 4, while one at visual 6 dropped at
        // target 3 goes to 3.
        header->moveSection(from, from < target ? target - 1 : target);
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // Rebuilds the list so that the column just shown drops out of it.
        refresh();
        return true;
    }
    default: return false;
    }
}

// The visual index the dropped column takes: before the section under the pointer, or after it
// when the pointer is on its right half; after the last section beyond the header's end.
int TFormFieldChooser::dropPosition(int x) const
{
    const InvoiceHeaderView *header = m_grid.header();
    // If no section is under x, a position left of the header gives 0 and anything else goes after
    // the last section. With a section at 100 that is 80 wide, the middle is 140: x = 130 gives
    // its visual index and x = 150 gives the next one.
    const int logical = header->logicalIndexAt(x);
    if (logical < 0)
        return x < 0 ? 0 : header->count();
    const int visual = header->visualIndex(logical);
    const int middle = header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2;
    return x < middle ? visual : visual + 1;
}
