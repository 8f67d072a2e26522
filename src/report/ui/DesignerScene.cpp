/*
 * Mirrors the editor's bands and objects on the page being viewed as graphics items, and turns the
 * user's edits back into editor calls. A layoutChanged signal only queues a rebuild. The rebuild
 * deletes every item, places one band item per editor band inside the printable rect, hangs object
 * items under each band item, adds a page item tall enough for the lowest band, and then reselects
 * the nodes that still exist. A selection requested while a rebuild is queued is parked in
 * m_wantedSelection, and that rebuild applies it. m_rebuilding keeps the per-item selection
 * changes from being reported during these bulk steps, and one selectedNodesChanged is emitted at
 * the end instead.
 */
#include "report/ui/DesignerScene.h"

#include <algorithm>

#include "report/LayoutEditor.h"
#include "report/ui/DesignerBandItem.h"
#include "report/ui/DesignerObjectItem.h"
#include "report/ui/DesignerPageItem.h"

namespace {
// Added on all four sides of the paper rect in rebuild, so the scene reaches this far beyond the
// paper; e.g. a paper 800 wide gives a scene running from -24 to 824.
constexpr double SceneMargin = 24;
} // namespace

DesignerScene::DesignerScene(LayoutEditor &editor, QObject *parent)
    : QGraphicsScene(parent)
    , m_editor(editor)
{
    setBackgroundBrush(QColor(128, 136, 148));
    // Ordinary layout changes go through the queue, so several changes in one event cost only one
    // rebuild.
    connect(&editor, &LayoutEditor::layoutChanged, this, &DesignerScene::scheduleRebuild);
    // A replacement clears at once rather than through the queue, because the items and any parked
    // selection hold pointers to nodes of the layout being replaced.
    connect(&editor, &LayoutEditor::aboutToReplace, this, [this] {
        m_rebuilding = true;
        clear();
        m_bands.clear();
        m_wantedSelection.clear();
        m_rebuilding = false;
    });
    // Item selection changes are forwarded only outside rebuild, clear and selectNodes; those
    // steps emit once themselves.
    connect(this, &QGraphicsScene::selectionChanged, this, [this] {
        if (!m_rebuilding)
            emit selectedNodesChanged();
    });
    // Builds the first items synchronously, since no rebuild can be pending yet.
    rebuild();
}

// The items go while this is still a designer scene: the base class would remove them after this
// part of the object is gone, and its selection signal would reach the handler above.
DesignerScene::~DesignerScene()
{
    disconnect(this, nullptr, this, nullptr);
    m_rebuilding = true;
    clear();
}

// The items are rebuilt by a queued call after the event that changed the layout, never inside
// it: the event may come from one of the items being replaced.
void DesignerScene::scheduleRebuild()
{
    // The flag is reset at the start of rebuild, so a change made after that point queues a new
    // rebuild.
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QMetaObject::invokeMethod(this, &DesignerScene::rebuild, Qt::QueuedConnection);
}

void DesignerScene::rebuild()
{
    m_rebuildPending = false;
    // A selection parked by selectNodes wins over the current one. Otherwise the selected nodes
    // are read now, because clear() is about to delete their items.
    std::vector<ReportNode *> selection = m_wantedSelection.empty() ? selectedNodes() : m_wantedSelection;
    m_wantedSelection.clear();
    m_rebuilding = true;
    clear();
    m_bands.clear();

    const QRectF printable = m_editor.printableRectPx();
    double bottom = printable.top();
    for (ReportNode *band : m_editor.bands()) {
        auto *item = new DesignerBandItem(*this, band, printable.width());
        // Bands are positioned by their own Top attribute, not by the heights of the bands above
        // them; e.g. printable top 38 and Top 20 put the item at y 58.
        item->setPos(printable.left(), printable.top() + band->number(u"Top"));
        addItem(item);
        m_bands.push_back(item);
        // Objects this program does not draw (tables, barcodes, ...) still show where they are.
        for (const auto &child : band->children()) {
            // Object items are children of the band item, so they move with it and are deleted
            // with it when clear() runs.
            if (child->isObject() || child->hasAttribute(u"Width"))
                new DesignerObjectItem(*this, child.get(), item);
        }
        // With no bands, bottom stays at the printable top.
        bottom = std::max(bottom, item->pos().y() + item->area().height());
    }
    const QSizeF paper = m_editor.paperSizePx();
    // Below the lowest band the page keeps the paper's bottom margin. E.g. paper 1123, printable
    // bottom 1085 and lowest band end 1200 give max(1123, 1200 + 38) = 1238.
    const double height = std::max(paper.height(), bottom + (paper.height() - printable.bottom()));
    addItem(new DesignerPageItem(m_editor, height));
    setSceneRect(QRectF(0, 0, paper.width(), height).adjusted(-SceneMargin, -SceneMargin, SceneMargin, SceneMargin));

    // Nodes the editor no longer holds are dropped before lookup, because objectItem reads each
    // node's parent.
    selection.erase(std::remove_if(selection.begin(), selection.end(),
                        [this](const ReportNode *node) { return !m_editor.contains(node); }),
        selection.end());
    for (ReportNode *node : selection) {
        // A node without an item, such as a band of another page, is skipped.
        if (QGraphicsItem *item = node->isBand() ? static_cast<QGraphicsItem *>(bandItem(node)) : objectItem(node))
            item->setSelected(true);
    }
    // Cleared before the single emit, so listeners see the final selection.
    m_rebuilding = false;
    emit selectedNodesChanged();
}

// Only band and object items are reported, told apart by their type() ids. The page item is
// ignored, and the order follows selectedItems().
std::vector<ReportNode *> DesignerScene::selectedNodes() const
{
    std::vector<ReportNode *> nodes;
    for (QGraphicsItem *item : selectedItems()) {
        if (item->type() == DesignerBandItem::Type)
            nodes.push_back(static_cast<DesignerBandItem *>(item)->node());
        else if (item->type() == DesignerObjectItem::Type)
            nodes.push_back(static_cast<DesignerObjectItem *>(item)->node());
    }
    return nodes;
}

void DesignerScene::selectNodes(const std::vector<ReportNode *> &nodes)
{
    // While a rebuild is queued the current items are about to be deleted, so the nodes are parked
    // and rebuild selects them.
    if (m_rebuildPending) {
        m_wantedSelection = nodes;
        return;
    }
    m_rebuilding = true;
    clearSelection();
    for (ReportNode *node : nodes) {
        if (QGraphicsItem *item = node->isBand() ? static_cast<QGraphicsItem *>(bandItem(node)) : objectItem(node))
            item->setSelected(true);
    }
    m_rebuilding = false;
    emit selectedNodesChanged();
}

// Linear search over the band items of the page on view; null when the band has none.
DesignerBandItem *DesignerScene::bandItem(const ReportNode *band) const
{
    const auto it = std::find_if(
        m_bands.begin(), m_bands.end(), [band](const DesignerBandItem *item) { return item->node() == band; });
    return it == m_bands.end() ? nullptr : *it;
}

// Found through the parent's band item and that item's children. A node without a parent, or one
// whose band has no item, gives null.
DesignerObjectItem *DesignerScene::objectItem(const ReportNode *object) const
{
    if (!object->parent())
        return nullptr;
    const DesignerBandItem *band = bandItem(object->parent());
    if (!band)
        return nullptr;
    for (QGraphicsItem *child : band->childItems()) {
        if (child->type() == DesignerObjectItem::Type && static_cast<DesignerObjectItem *>(child)->node() == object)
            return static_cast<DesignerObjectItem *>(child);
    }
    return nullptr;
}

DesignerBandItem *DesignerScene::bandAt(const QPointF &scenePos) const
{
    for (DesignerBandItem *band : m_bands) {
        // Each hit area reaches BandGap above the band item, so a point in the gap above a band
        // belongs to that band. Bands are tried in order and the first match wins.
        const QRectF area = band->area().translated(band->pos()).adjusted(0, -LayoutEditor::BandGap, 0, 0);
        if (scenePos.y() >= area.top() && scenePos.y() < area.bottom())
            return band;
    }
    return nullptr;
}

void DesignerScene::commitObjectGeometry()
{
    std::vector<LayoutEditor::Placement> placements;
    for (QGraphicsItem *item : selectedItems()) {
        if (item->type() != DesignerObjectItem::Type)
            continue;
        auto *object = static_cast<DesignerObjectItem *>(item);
        const auto *home = static_cast<DesignerBandItem *>(object->parentItem());
        // The rect is in the home band item's coordinates; its centre is mapped to the scene to
        // find the band it was dropped on.
        QRectF rect = object->geometry();
        // An object dropped over another band moves onto it; over no band it stays on its own, as
        // does an object of a kind this program does not draw.
        const QPointF center = home->mapToScene(rect.normalized().center());
        DesignerBandItem *target = object->node()->isObject() ? bandAt(center) : nullptr;
        if (target && target != home)
            rect.translate(home->pos() - target->pos());
        else
            target = const_cast<DesignerBandItem *>(home);
        // Objects that neither changed band nor changed rect are left out. If none remain, the
        // editor is not called at all.
        if (target != home || rect != object->node()->geometry())
            placements.push_back({object->node(), target->node(), rect});
    }
    if (!placements.empty())
        m_editor.placeObjects(placements);
}
