#include "report/ui/ReportPreview.h"

#include <QAbstractListModel>
#include <QHash>
#include <QHeaderView>
#include <QListView>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "report/ReportDocument.h"
#include "report/ReportPainter.h"

// Small page images, drawn when the list first shows them.
class ThumbnailModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    static constexpr int Width = 90;

    void setReport(const PreparedReport *report)
    {
        beginResetModel();
        m_report = report;
        m_cache.clear();
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() || !m_report ? 0 : int(m_report->pages.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole)
            return QString::number(index.row() + 1);
        if (role != Qt::DecorationRole)
            return QVariant();
        auto it = m_cache.find(index.row());
        if (it == m_cache.end())
            it = m_cache.insert(index.row(), render(index.row()));
        return *it;
    }

private:
    QPixmap render(int page) const
    {
        const QSizeF size = m_report->pages[size_t(page)].size;
        const double scale = Width / size.width();
        QPixmap pixmap(Width, int(size.height() * scale));
        pixmap.fill(Qt::white);
        QPainter painter(&pixmap);
        painter.scale(scale, scale);
        paintPreparedPage(painter, *m_report, page);
        painter.end();
        return pixmap;
    }
    const PreparedReport *m_report = nullptr;
    mutable QHash<int, QPixmap> m_cache;
};

ReportPreview::ReportPreview(QWidget *parent)
    : QWidget(parent)
    , m_view(new ReportPageView(this))
    , m_splitter(new QSplitter(Qt::Horizontal, this))
    , m_outline(new QTreeWidget(this))
    , m_thumbnails(new QListView(this))
    , m_thumbnailModel(new ThumbnailModel(this))
{
    m_outline->setObjectName(QStringLiteral("Outline"));
    m_outline->header()->hide();
    m_thumbnails->setObjectName(QStringLiteral("Thumbnails"));
    m_thumbnails->setModel(m_thumbnailModel);
    m_thumbnails->setViewMode(QListView::IconMode);
    m_thumbnails->setFlow(QListView::TopToBottom);
    m_thumbnails->setWrapping(false);
    m_thumbnails->setIconSize(QSize(ThumbnailModel::Width, ThumbnailModel::Width * 3 / 2));
    m_thumbnails->setUniformItemSizes(true);
    m_thumbnails->setMovement(QListView::Static);
    m_splitter->addWidget(m_outline);
    m_splitter->addWidget(m_thumbnails);
    m_splitter->addWidget(m_view);
    m_splitter->setStretchFactor(2, 1);
    m_splitter->setChildrenCollapsible(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);
    setFocusProxy(m_view);
    m_outline->hide();
    m_thumbnails->hide();

    connect(m_view, &ReportPageView::pageChanged, this, &ReportPreview::pageChanged);
    connect(m_view, &ReportPageView::drillDownClicked, this, &ReportPreview::toggleDrillDown);
    connect(m_outline, &QTreeWidget::itemClicked, this, &ReportPreview::outlineClicked);
    connect(m_thumbnails, &QListView::clicked, this, [this](const QModelIndex &index) { setPageNo(index.row() + 1); });
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::setDocument(ReportDocument *document)
{
    m_document = document;
    const ReportNode *root = document ? document->layout().root() : nullptr;
    m_outlineWidth = root ? int(root->number(u"PreviewOptions.OutlineWidth", 120)) : 120;
    setOutlineVisible(root && root->flag(u"PreviewOptions.OutlineVisible"));
    setThumbnailsVisible(root && root->flag(u"PreviewOptions.ThumbnailVisible"));
    refresh();
    m_view->setPageNo(1);
}

void ReportPreview::refresh()
{
    const PreparedReport *report = m_document ? &m_document->prepared() : nullptr;
    m_view->setReport(report);
    m_thumbnailModel->setReport(report);
    fillOutline();
    emit pageChanged();
}

void ReportPreview::fillOutline()
{
    m_outline->clear();
    if (!m_document)
        return;
    std::vector<QTreeWidgetItem *> parents;
    for (const OutlineEntry &entry : m_document->prepared().outline) {
        parents.resize(std::min(parents.size(), size_t(entry.level)));
        auto *item = parents.empty() ? new QTreeWidgetItem(m_outline) : new QTreeWidgetItem(parents.back());
        item->setText(0, entry.text);
        item->setData(0, Qt::UserRole, entry.page);
        item->setData(0, Qt::UserRole + 1, entry.y);
        parents.push_back(item);
    }
}

void ReportPreview::outlineClicked(QTreeWidgetItem *item)
{
    m_view->showPosition(item->data(0, Qt::UserRole).toInt(), item->data(0, Qt::UserRole + 1).toDouble());
}

bool ReportPreview::outlineVisible() const
{
    return !m_outline->isHidden();
}

void ReportPreview::setOutlineVisible(bool visible)
{
    m_outline->setVisible(visible);
    if (visible) {
        QList<int> sizes = m_splitter->sizes();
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
        sizes[1] = ThumbnailModel::Width + 40;
        m_splitter->setSizes(sizes);
    }
}

void ReportPreview::toggleDrillDown(const QString &key)
{
    if (!m_document)
        return;
    const int page = pageNo();
    m_document->toggleDrillDown(key);
    refresh();
    m_view->setPageNo(page);
}

void ReportPreview::setAllDrillDowns(bool expanded)
{
    if (!m_document || !m_document->hasDrillDowns())
        return;
    const int page = pageNo();
    setUpdatesEnabled(false);
    m_document->setAllDrillDowns(expanded);
    refresh();
    m_view->setPageNo(page);
    setUpdatesEnabled(true);
}

QPrinter &ReportPreview::printer()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (m_document && !m_document->prepared().pages.empty()) {
            const QSizeF mm = m_document->prepared().pages.front().size * (25.4 / 96.0);
            const bool landscape = mm.width() > mm.height();
            m_printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
            m_printer->setPageSize(QPageSize(landscape ? mm.transposed() : mm, QPageSize::Millimeter));
        }
        m_printer->setFullPage(true);
    }
    return *m_printer;
}

void ReportPreview::pageSetup()
{
    QPageSetupDialog dialog(&printer(), this);
    dialog.exec();
}

void ReportPreview::print()
{
    if (!m_document || m_document->prepared().pages.empty())
        return;
    QPrinter &target = printer();
    QPrintDialog dialog(&target, this);
    dialog.setMinMax(1, pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const PreparedReport &report = m_document->prepared();
    int from = target.fromPage() > 0 ? target.fromPage() : 1;
    int to = target.toPage() > 0 ? target.toPage() : pageCount();
    QPainter painter;
    if (!painter.begin(&target))
        return;
    const double scale = target.resolution() / 96.0;
    for (int page = from; page <= to; ++page) {
        if (page > from)
            target.newPage();
        painter.resetTransform();
        painter.scale(scale, scale);
        paintPreparedPage(painter, report, page - 1);
    }
    painter.end();
}
