/*
 * Draws a report band in the designer's scene and lets the user resize it or drop fields onto it.
 * The item holds a working height that mouse dragging changes live. On release, that height goes
 * to the LayoutEditor only if it differs from the band's stored Height. Field drops read the name
 * that DesignerFieldList packed under its MIME type and ask the editor to create an object, which
 * the scene then selects. Snapping to the grid comes from the editor.
 */
#include "report/ui/DesignerBandItem.h"

#include <QCursor>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include "report/LayoutEditor.h"
#include "report/ui/DesignerFieldList.h"
#include "report/ui/DesignerScene.h"

namespace {
// Half the height of the grab zone around the bottom edge, in scene units.
constexpr double EdgeGrip = 4;

QString kindCaption(const ReportNode &band)
{
    switch (band.kind()) {
    case ReportNode::Kind::ReportTitle: return QStringLiteral("Berichtstitel");
    case ReportNode::Kind::PageHeader: return QStringLiteral("Seitenkopf");
    case ReportNode::Kind::Header: return QStringLiteral("Kopfbereich");
    case ReportNode::Kind::GroupHeader: return QStringLiteral("Gruppenkopf");
    case ReportNode::Kind::MasterData: return QStringLiteral("Datenbereich");
    case ReportNode::Kind::DetailData: return QStringLiteral("Detaildaten");
    case ReportNode::Kind::GroupFooter: return QStringLiteral("Gruppenfuß");
    case ReportNode::Kind::Footer: return QStringLiteral("Fußbereich");
    case ReportNode::Kind::ReportSummary: return QStringLiteral("Berichtszusammenfassung");
    case ReportNode::Kind::PageFooter: return QStringLiteral("Seitenfuß");
    case ReportNode::Kind::Child: return QStringLiteral("Unterbereich");
    // Kinds without a caption show the node's class name.
    default: return band.className();
    }
}
} // namespace

DesignerBandItem::DesignerBandItem(DesignerScene &scene, ReportNode *band, double width)
    : m_scene(scene)
    , m_band(band)
    , m_width(width)
    , m_height(std::max(0.0, band->number(u"Height")))
{
    setFlag(ItemIsSelectable);
    setAcceptHoverEvents(true);
    setAcceptDrops(true);
}

QRectF DesignerBandItem::boundingRect() const
{
    // The rectangle reaches up into the caption gap and EdgeGrip below the area, so hovering or
    // pressing just below the edge still reaches this item.
    return QRectF(0, -LayoutEditor::BandGap, m_width, m_height + LayoutEditor::BandGap + EdgeGrip);
}

QString DesignerBandItem::caption() const
{
    QString text = kindCaption(*m_band) + QStringLiteral(": ") + m_band->name();
    if (m_band->kind() == ReportNode::Kind::GroupHeader)
        text += QStringLiteral("  [%1]").arg(m_band->attribute(u"Condition"));
    else if (m_band->kind() == ReportNode::Kind::MasterData)
        text += QStringLiteral("  (%1)").arg(m_band->attribute(u"DataSetName"));
    return text;
}

void DesignerBandItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // The caption strip lies inside the gap above the area, inset by one unit at top and bottom.
    const QRectF strip(0, -LayoutEditor::BandGap + 1, m_width, LayoutEditor::BandGap - 2);
    const bool selected = isSelected();
    painter->fillRect(strip, selected ? QColor(255, 214, 120) : QColor(222, 230, 242));
    painter->setPen(QPen(QColor(120, 140, 170), 0));
    painter->drawRect(strip);
    QFont captionFont = painter->font();
    captionFont.setPixelSize(11);
    painter->setFont(captionFont);
    painter->setPen(QColor(40, 50, 70));
    painter->drawText(strip.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, caption());

    painter->fillRect(area(), QColor(245, 248, 252, 90));
    painter->setPen(QPen(selected ? QColor(230, 150, 0) : QColor(150, 165, 190), 0));
    painter->drawLine(area().bottomLeft(), area().bottomRight());
}

bool DesignerBandItem::onBottomEdge(const QPointF &pos) const
{
    // With m_height 100 the zone is y 96 to 104, in item coordinates.
    return pos.y() >= m_height - EdgeGrip && pos.y() <= m_height + EdgeGrip;
}

void DesignerBandItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    setCursor(onBottomEdge(event->pos()) ? Qt::SizeVerCursor : Qt::ArrowCursor);
}

void DesignerBandItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Only a left press on the edge starts resizing; the base call still handles selection.
    m_resizing = event->button() == Qt::LeftButton && onBottomEdge(event->pos());
    QGraphicsItem::mousePressEvent(event);
}

void DesignerBandItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!m_resizing)
        return;
    // Must come before the height change, because boundingRect depends on m_height.
    prepareGeometryChange();
    // The pointer's y is snapped to the editor's grid and kept non-negative.
    m_height = std::max(0.0, m_scene.editor().snap(event->pos().y()));
    update();
}

void DesignerBandItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem::mouseReleaseEvent(event);
    if (m_resizing) {
        m_resizing = false;
        // A press without a drag leaves m_height at the stored value, so nothing is committed.
        if (std::abs(m_height - m_band->number(u"Height")) > 0.001)
            m_scene.editor().setBandHeight(m_band, m_height);
    }
}

void DesignerBandItem::dragEnterEvent(QGraphicsSceneDragDropEvent *event)
{
    // Only drags carrying a field name are accepted, so other drops never reach dropEvent.
    event->setAccepted(event->mimeData()->hasFormat(DesignerFieldList::MimeType));
}

void DesignerBandItem::dropEvent(QGraphicsSceneDragDropEvent *event)
{
    const QString field = QString::fromUtf8(event->mimeData()->data(DesignerFieldList::MimeType));
    // The drop point is clamped to the band: x at least 0 and y between 0 and the current height.
    const QPointF at(std::max(0.0, event->pos().x()), std::clamp(event->pos().y(), 0.0, m_height));
    ReportNode *node = m_scene.editor().addFieldObject(m_band, field, at);
    event->acceptProposedAction();
    m_scene.selectNodes({node});
}
