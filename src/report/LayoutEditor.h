#pragma once
// The layout designer's editing operations on one layout, free of widgets: bands and objects
// added, placed, removed, copied and changed, page settings, snapping. Every operation is one
// step on the undo stack; the layout is modified when the stack is not at its clean index.
#include <QObject>
#include <QRectF>
#include <QStringList>
#include <QUndoStack>
#include <memory>
#include <vector>

#include "report/DesignerDataSet.h"
#include "report/ReportLayout.h"
#include "report/ReportNode.h"

// A page's paper, orientation and margins, in millimetres.
struct PageSettings {
    int paperSize = 9; // the layout format's paper code; 256 is a size of the user's own
    double width = 210;
    double height = 297;
    bool landscape = false;
    double left = 10, right = 10, top = 10, bottom = 10;
};

class LayoutEditor : public QObject {
    Q_OBJECT
public:
    // Space between bands on the designer's page, where each band's caption is drawn.
    static constexpr double BandGap = 18.89765;
    static constexpr double PixelsPerMm = 96.0 / 25.4;

    LayoutEditor(ReportLayout &layout, DesignerDataSet dataSet, QObject *parent = nullptr);

    ReportLayout &layout() { return m_layout; }
    const DesignerDataSet &dataSet() const { return m_dataSet; }
    QUndoStack *undoStack() { return &m_undo; }
    bool isModified() const { return !m_undo.isClean(); }

    // Puts another layout in place of the edited one (opened, or new when empty); the undo
    // history starts afresh.
    void replaceLayout(ReportLayout layout);

    // The page on view; a layout has at least one.
    ReportNode *page() const;
    int pageIndex() const { return m_pageIndex; }
    void setPageIndex(int index);
    PageSettings pageSettings() const;
    QSizeF paperSizePx() const;
    QRectF printableRectPx() const;
    // The bands of the page on view, top to bottom.
    std::vector<ReportNode *> bands() const;

    // Snapping to the grid (a step in pixels; zero switches it off).
    double gridStep() const { return m_gridStep; }
    void setGridStep(double step) { m_gridStep = step; }
    double snap(double value) const;
    QRectF snapRect(const QRectF &rect) const;

    // Edits, each one undo step. A new node gets the next free name of its class ("Memo3").
    ReportNode *addBand(ReportNode::Kind kind, ReportNode *after = nullptr);
    ReportNode *addObject(ReportNode *band, ReportNode::Kind kind, const QRectF &rect);
    // A text object bound to a field of the data set, numbers right-aligned with two decimals.
    ReportNode *addFieldObject(ReportNode *band, const QString &field, const QPointF &position);
    // A text object with an expression (sum, page number, date) at a position of the band.
    ReportNode *addExpressionObject(
        ReportNode *band, const QString &text, const QPointF &position, double width, bool number);
    struct Placement {
        ReportNode *node;
        ReportNode *band; // the band the object is to sit on (may differ from its current one)
        QRectF rect; // relative to that band
    };
    void placeObjects(const std::vector<Placement> &placements);
    void setBandHeight(ReportNode *band, double height);
    void removeNodes(const std::vector<ReportNode *> &nodes);
    void copy(const std::vector<ReportNode *> &nodes);
    bool canPaste() const { return !m_clipboard.empty(); }
    // Objects go onto the band given (or their own band when it still exists); bands are added.
    std::vector<ReportNode *> paste(ReportNode *band);
    // Sets and removes attributes of one node in one step.
    void setAttributes(ReportNode *node, const QList<ReportNode::Attribute> &values, const QStringList &removed = {},
        bool mergeable = false);
    void setPageSettings(const PageSettings &settings);

    // Whether the node is part of the layout now (not removed by a step); compares addresses
    // only, so a node freed since is safe to ask about.
    bool contains(const ReportNode *node) const;

    // The name of the first master data band of the page, for aggregates.
    QString dataBandName() const;
    static QString fieldExpression(const QString &dataSet, const QString &field);
    static QString classNameOf(ReportNode::Kind kind);

signals:
    // The tree changed (an edit, an undo or a redo); views rebuild from it.
    void layoutChanged();
    // The tree is about to be replaced: views drop what points into it now.
    void aboutToReplace();

private:
    QString freeName(const QString &prefix) const;
    std::unique_ptr<ReportNode> newNode(ReportNode::Kind kind) const;
    void setFont(ReportNode &node) const;
    void renameTree(ReportNode &node, QStringList &taken) const;
    ReportNode *insertBand(std::unique_ptr<ReportNode> node, ReportNode *after);
    void restack(const std::vector<ReportNode *> &order);
    void ensureDataSetListed();
    ReportNode *pushInsert(ReportNode *parent, size_t index, std::unique_ptr<ReportNode> node);
    QChar separator() const { return m_layout.decimalSeparator(); }

    ReportLayout &m_layout;
    DesignerDataSet m_dataSet;
    QUndoStack m_undo;
    int m_pageIndex = 0;
    double m_gridStep = 2.5 * PixelsPerMm;
    std::vector<std::unique_ptr<ReportNode>> m_clipboard;
};
