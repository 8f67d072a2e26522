/*
 * Drives the preview control: a splitter holds an outline tree, a thumbnail list and the page
 * view, and showPages pushes the document's ready pages into all three. It appends when only the
 * page count grew and rebuilds when the document's revision changed. A zero-interval timer calls
 * continuePreparing, which lets the document proceed until a short deadline and then shows what is
 * ready; finishPreparing runs the rest before printing. Drill-down changes stop the timer, prepare
 * the document again and return to the page shown before. The printer is made on first use and
 * shared by page setup and printing.
 */
#include "report/ui/ReportPreview.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QListView>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/BelexaError.h"
#include "report/ReportDocument.h"
#include "report/ReportPainter.h"

// Small page images, drawn when the list first shows them.
class ThumbnailModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    // Thumbnail width in pixels; the height follows each page's proportions.
    static constexpr int Width = 90;

    // The first `pages` pages of the report. Pages that grow in number are appended, so that the
    // list keeps its place; replaced ones are drawn anew.
    void setReport(const PreparedReport *report, int pages, bool replaced)
    {
        // A replaced report with another page count resets the model and drops every cached image,
        // since the old rows no longer match.
        if (replaced && pages != m_pages) {
            beginResetModel();
            m_report = report;
            m_pages = pages;
            m_cache.clear();
            endResetModel();
            return;
        }
        m_report = report;
        // Replaced with the same count: the rows stay, the cache is emptied and dataChanged makes
        // the list ask for every image again, which redraws it.
        if (replaced && pages > 0) {
            m_cache.clear();
            emit dataChanged(index(0), index(pages - 1));
        }
        // Growth without replacement, e.g. 3 rows shown and 5 pages ready: rows 3 and 4 are
        // inserted and the cached images of rows 0 to 2 are kept.
        if (pages > m_pages) {
            beginInsertRows(QModelIndex(), m_pages, pages - 1);
            m_pages = pages;
            endInsertRows();
        }
    }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_pages; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // The text under each thumbnail is the 1-based page number.
        if (role == Qt::DisplayRole)
            return QString::number(index.row() + 1);
        if (role != Qt::DecorationRole)
            return QVariant();
        // An image is drawn only when the list first asks for its row, then kept in the cache,
        // which is mutable because data() is const.
        auto it = m_cache.find(index.row());
        if (it == m_cache.end())
            it = m_cache.insert(index.row(), render(index.row()));
        return *it;
    }

private:
    QPixmap render(int page) const
    {
        const QSizeF size = m_report->pages[size_t(page)].size;
        // Scaled to Width: a page 800 by 1200 units gives scale 0.1125 and a 90 by 135 pixel
        // image, exactly the list's icon size.
        const double scale = Width / size.width();
        QPixmap pixmap(Width, int(size.height() * scale));
        // White first, since a new QPixmap's contents are undefined.
        pixmap.fill(Qt::white);
        QPainter painter(&pixmap);
        painter.scale(scale, scale);
        paintPreparedPage(painter, *m_report, page);
        painter.end();
        return pixmap;
    }
    const PreparedReport *m_report = nullptr;
    int m_pages = 0;
    mutable QHash<int, QPixmap> m_cache;
};

ReportPreview::ReportPreview(QWidget *parent)
    : QWidget(parent)
    , m_view(new ReportPageView(this))
    , m_splitter(new QSplitter(Qt::Horizontal, this))
    , m_outline(new QTreeWidget(this))
    , m_thumbnails(new QListView(this))
    , m_thumbnailModel(new ThumbnailModel(this))
    , m_slices(new QTimer(this))
{
    m_outline->setObjectName(QStringLiteral("Outline"));
    m_outline->header()->hide();
    m_thumbnails->setObjectName(QStringLiteral("Thumbnails"));
    m_thumbnails->setModel(m_thumbnailModel);
    m_thumbnails->setViewMode(QListView::IconMode);
    m_thumbnails->setFlow(QListView::TopToBottom);
    m_thumbnails->setWrapping(false);
    // Icons 90 by 135 fit a 2:3 portrait page; uniform item sizes let the list lay out rows
    // without asking every row for its image, which would draw them all.
    m_thumbnails->setIconSize(QSize(ThumbnailModel::Width, ThumbnailModel::Width * 3 / 2));
    m_thumbnails->setUniformItemSizes(true);
    m_thumbnails->setMovement(QListView::Static);
    m_splitter->addWidget(m_outline);
    m_splitter->addWidget(m_thumbnails);
    // This order fixes the splitter indexes (0 outline, 1 thumbnails, 2 view) that
    // setOutlineVisible and setThumbnailsVisible write into sizes[0] and sizes[1]; stretch 1 gives
    // the view any extra width.
    m_splitter->addWidget(m_view);
    m_splitter->setStretchFactor(2, 1);
    m_splitter->setChildrenCollapsible(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);
    // Keyboard focus given to the preview goes on to the page view.
    setFocusProxy(m_view);
    // Both panes start hidden; setDocument shows them according to the layout's options.
    m_outline->hide();
    m_thumbnails->hide();

    connect(m_view, &ReportPageView::pageChanged, this, &ReportPreview::pageChanged);
    connect(m_view, &ReportPageView::drillDownClicked, this, &ReportPreview::toggleDrillDown);
    connect(m_outline, &QTreeWidget::itemClicked, this, &ReportPreview::outlineClicked);
    // Thumbnail rows are 0-based, page numbers 1-based.
    connect(m_thumbnails, &QListView::clicked, this, [this](const QModelIndex &index) { setPageNo(index.row() + 1); });
    // Zero interval: a slice after every round of the event loop, so input and painting come
    // in between.
    m_slices->setInterval(0);
    connect(m_slices, &QTimer::timeout, this, &ReportPreview::continuePreparing);
}

ReportPreview::~ReportPreview()
{
    // No signals from here: the window around may be half destroyed already.
    if (isPreparing())
        m_document->stopPreparing();
}

void ReportPreview::setDocument(ReportDocument *document)
{
    m_document = document;
    const ReportNode *root = document ? document->layout().root() : nullptr;
    // Without a document or layout root the defaults apply: outline width 120 and both panes
    // hidden.
    m_outlineWidth = root ? int(root->number(u"PreviewOptions.OutlineWidth", 120)) : 120;
    setOutlineVisible(root && root->flag(u"PreviewOptions.OutlineVisible"));
    setThumbnailsVisible(root && root->flag(u"PreviewOptions.ThumbnailVisible"));
    // -1 is the revision showPages uses for no document, so a new document whose revision differs
    // from it counts as replaced and the outline and thumbnails are rebuilt instead of appended
    // to.
    m_shownRevision = -1;
    refresh();
    m_view->setPageNo(1);
    // Only a document still being prepared starts the slice timer.
    if (isPreparing())
        m_slices->start();
}

bool ReportPreview::isPreparing() const
{
    return m_document && m_document->isPreparing();
}

void ReportPreview::stopPreparing()
{
    // The timer stops even when the document has already finished, so no further slice runs.
    m_slices->stop();
    if (!isPreparing())
        return;
    m_document->stopPreparing();
    // Redraws from the stopped document's ready pages and emits pagesChanged.
    showPages();
}

void ReportPreview::refresh()
{
    showPages();
    // pageChanged as well, since the page count or current page may differ after a new
    // preparation.
    emit pageChanged();
}

void ReportPreview::showPages()
{
    // These three values describe what is shown; without a document they are null, 0 and -1.
    const PreparedReport *report = m_document ? &m_document->prepared() : nullptr;
    const int ready = m_document ? m_document->readyPages() : 0;
    const int revision = m_document ? m_document->revision() : -1;
    // A new revision means the pages were prepared again, so outline and thumbnails are rebuilt;
    // otherwise only pages that became ready are added.
    const bool replaced = revision != m_shownRevision;
    if (!replaced && report == m_shownReport && ready == m_shownPages)
        return; // a slice that finished no page: nothing to redraw
    m_shownRevision = revision;
    m_shownReport = report;
    m_shownPages = ready;
    m_view->setReport(report, ready);
    m_thumbnailModel->setReport(report, ready, replaced);
    if (replaced) {
        // The outline's read position and parent stack are reset with it, so appendOutline starts
        // again from the first entry.
        m_outline->clear();
        m_outlineShown = 0;
        m_outlineParents.clear();
    }
    appendOutline(ready);
    emit pagesChanged();
}

// Entries on pages still filling wait until their page is done.
void ReportPreview::appendOutline(int readyPages)
{
    if (!m_document)
        return;
    const std::vector<OutlineEntry> &outline = m_document->prepared().outline;
    // Stops at the first entry whose page is not ready, even if later entries' pages are;
    // m_outlineShown keeps the place for the next call, so each entry is added once.
    for (; m_outlineShown < outline.size() && outline[m_outlineShown].page < readyPages; ++m_outlineShown) {
        const OutlineEntry &entry = outline[m_outlineShown];
        // m_outlineParents holds the last item of each level; cutting it to entry.level makes the
        // entry a child of the item one level up. Levels 0,1,1,0 give A on top, B under A, C under
        // A (stack cut back to A), then D on top. A level deeper than the stack hangs under its
        // last item.
        m_outlineParents.resize(std::min(m_outlineParents.size(), size_t(entry.level)));
        auto *item
            = m_outlineParents.empty() ? new QTreeWidgetItem(m_outline) : new QTreeWidgetItem(m_outlineParents.back());
        item->setText(0, entry.text);
        // 0-based page index and y position, read back by outlineClicked for showPosition.
        item->setData(0, Qt::UserRole, entry.page);
        item->setData(0, Qt::UserRole + 1, entry.y);
        m_outlineParents.push_back(item);
    }
}

void ReportPreview::continuePreparing()
{
    // Preparation ended elsewhere, for instance through stopPreparing or print: the timer stops
    // instead of firing on.
    if (!isPreparing()) {
        m_slices->stop();
        return;
    }
    QString failure;
    try {
        // A true result from proceed stops the slices.
        if (m_document->proceed(QDeadlineTimer(m_sliceTime)))
            m_slices->stop();
    } catch (const BelexaError &error) {
        failure = error.message();
    } catch (const std::exception &error) {
        failure = QString::fromLocal8Bit(error.what());
    }
    // Errors end the slices; the message is kept so that showPages still runs before the failure
    // is reported.
    if (!failure.isEmpty())
        m_slices->stop();
    showPages();
    // Reported after showPages, so listeners already see the pages as they were left.
    if (!failure.isEmpty())
        emit preparationFailed(failure);
}

// The rest at once, for printing. False when the data set failed.
bool ReportPreview::finishPreparing()
{
    // Nothing left to prepare counts as success.
    if (!isPreparing())
        return true;
    m_slices->stop();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString failure;
    try {
        m_document->proceed();
    } catch (const BelexaError &error) {
        failure = error.message();
    } catch (const std::exception &error) {
        failure = QString::fromLocal8Bit(error.what());
    }
    // Restored before any signal and also on failure, because both exception kinds are caught
    // above.
    QApplication::restoreOverrideCursor();
    showPages();
    if (!failure.isEmpty())
        emit preparationFailed(failure);
    return failure.isEmpty();
}

void ReportPreview::outlineClicked(QTreeWidgetItem *item)
{
    m_view->showPosition(item->data(0, Qt::UserRole).toInt(), item->data(0, Qt::UserRole + 1).toDouble());
}

bool ReportPreview::outlineVisible() const
{
    // isHidden reflects the pane's own setting; isVisible would also be false whenever the preview
    // itself is not shown.
    return !m_outline->isHidden();
}

void ReportPreview::setOutlineVisible(bool visible)
{
    m_outline->setVisible(visible);
    if (visible) {
        QList<int> sizes = m_splitter->sizes();
        // A shown outline gets the layout's outline width back; hiding leaves the splitter sizes
        // alone.
        sizes[0] = m_outlineWidth;
        m_splitter->setSizes(sizes);
    }
}

bool ReportPreview::thumbnailsVisible() const
{
    return !m_thumbnails->isHidden();
}

void ReportPreview::setThumbnailsVisible(bool visible)
{
    m_thumbnails->setVisible(visible);
    if (visible) {
        QList<int> sizes = m_splitter->sizes();
        // Room for the 90-pixel images plus 40 pixels.
        sizes[1] = ThumbnailModel::Width + 40;
        m_splitter->setSizes(sizes);
    }
}

void ReportPreview::toggleDrillDown(const QString &key)
{
    if (!m_document)
        return;
    // The page is taken before the document is prepared again and set afterwards; setPageNo brings
    // it into range if the report became shorter.
    const int page = pageNo();
    m_slices->stop();
    m_document->toggleDrillDown(key);
    refresh();
    m_view->setPageNo(page);
}

void ReportPreview::setAllDrillDowns(bool expanded)
{
    if (!m_document || !m_document->hasDrillDowns())
        return;
    const int page = pageNo();
    m_slices->stop();
    // Updates off so the state right after refresh is not painted before the old page is restored.
    setUpdatesEnabled(false);
    m_document->setAllDrillDowns(expanded);
    refresh();
    m_view->setPageNo(page);
    setUpdatesEnabled(true);
}

QPrinter &ReportPreview::printer()
{
    if (!m_printer) {
        // Made once and kept, so page setup choices carry over to printing; the paper comes from
        // the first page of the document prepared at that moment only.
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (m_document && !m_document->prepared().pages.empty()) {
            // Page sizes are in 96-dpi units: 794 by 1123 gives about 210 by 297 mm. A page wider
            // than high, e.g. 1123 by 794, becomes Landscape with the size given upright and the
            // orientation turning it.
            const QSizeF mm = m_document->prepared().pages.front().size * (25.4 / 96.0);
            const bool landscape = mm.width() > mm.height();
            m_printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
            m_printer->setPageSize(QPageSize(landscape ? mm.transposed() : mm, QPageSize::Millimeter));
        }
        // Full page: the painter's origin is the paper's corner rather than the printable area's,
        // so pages print at their own positions.
        m_printer->setFullPage(true);
    }
    return *m_printer;
}

void ReportPreview::pageSetup()
{
    // Edits the shared printer, so the next print uses the chosen paper and settings.
    QPageSetupDialog dialog(&printer(), this);
    dialog.exec();
}

void ReportPreview::print()
{
    // All pages are prepared first so pageCount is final; a failed preparation or an empty report
    // prints nothing.
    if (!m_document || !finishPreparing() || m_document->prepared().pages.empty())
        return;
    QPrinter &target = printer();
    QPrintDialog dialog(&target, this);
    dialog.setMinMax(1, pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const PreparedReport &report = m_document->prepared();
    // A page of 0 means no range was chosen, so printing runs from 1 to pageCount.
    int from = target.fromPage() > 0 ? target.fromPage() : 1;
    int to = target.toPage() > 0 ? target.toPage() : pageCount();
    QPainter painter;
    if (!painter.begin(&target))
        return;
    // From 96-dpi units to device dots, e.g. 1200 dpi gives 12.5.
    const double scale = target.resolution() / 96.0;
    for (int page = from; page <= to; ++page) {
        if (page > from)
            target.newPage();
        // The transform is reset per page so the scale is not multiplied; newPage comes before
        // every page but the first, so no blank sheet follows the last.
        painter.resetTransform();
        painter.scale(scale, scale);
        paintPreparedPage(painter, report, page - 1);
    }
    painter.end();
}
