#pragma once
// The designer's page as a graphics scene in 96-dpi units: the paper with its margins and snap
// grid, the bands of the page on view stacked with their captions, and their objects. The
// scene only shows the layout and turns the user's drags into the editor's steps; after each
// step it is rebuilt from the layout, keeping the selection.
#include <QGraphicsScene>
#include <vector>

class DesignerBandItem;
class DesignerObjectItem;
class LayoutEditor;
class ReportNode;

class DesignerScene : public QGraphicsScene {
    Q_OBJECT
public:
    explicit DesignerScene(LayoutEditor &editor, QObject *parent = nullptr);
    ~DesignerScene() override;

    LayoutEditor &editor() { return m_editor; }
    // Selected bands and objects; a band whose object is selected is not listed.
    std::vector<ReportNode *> selectedNodes() const;
    void selectNodes(const std::vector<ReportNode *> &nodes);
    DesignerBandItem *bandItem(const ReportNode *band) const;
    DesignerObjectItem *objectItem(const ReportNode *object) const;
    // The band under a scene point, or null.
    DesignerBandItem *bandAt(const QPointF &scenePos) const;

    // Builds the items anew from the layout; a change of the layout schedules this.
    void rebuild();
    // Hands the positions and sizes the user dragged the selected objects to to the editor.
    void commitObjectGeometry();

signals:
    void selectedNodesChanged();

private:
    void scheduleRebuild();

    LayoutEditor &m_editor;
    std::vector<DesignerBandItem *> m_bands;
    std::vector<ReportNode *> m_wantedSelection; // applied by the pending rebuild
    bool m_rebuildPending = false;
    bool m_rebuilding = false;
};
