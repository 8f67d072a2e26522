#pragma once
// The undoable steps the layout designer takes on a layout's node tree. Each step keeps what it
// needs to go back exactly: a removed node stays alive in the step that removed it, a changed
// node's attributes are restored in their file order.
#include <QList>
#include <QUndoCommand>
#include <memory>

#include "report/ReportNode.h"

// Puts a node into a parent at a child index; undo takes it out again and keeps it.
class InsertNodeCommand : public QUndoCommand {
public:
    InsertNodeCommand(
        ReportNode *parent, size_t index, std::unique_ptr<ReportNode> node, QUndoCommand *group = nullptr);
    void redo() override;
    void undo() override;
    ReportNode *node() const { return m_node; }

private:
    ReportNode *m_parent;
    size_t m_index;
    ReportNode *m_node;
    std::unique_ptr<ReportNode> m_owned;
};

// Takes a node (with its children) out of its parent; undo puts it back at its old place.
class RemoveNodeCommand : public QUndoCommand {
public:
    explicit RemoveNodeCommand(ReportNode *node, QUndoCommand *group = nullptr);
    void redo() override;
    void undo() override;

private:
    ReportNode *m_parent;
    size_t m_index;
    ReportNode *m_node;
    std::unique_ptr<ReportNode> m_owned;
};

// Moves a node to another parent (an object dragged onto another band), at the end of its
// children; undo puts it back at its old place.
class MoveNodeCommand : public QUndoCommand {
public:
    MoveNodeCommand(ReportNode *node, ReportNode *newParent, QUndoCommand *group = nullptr);
    void redo() override;
    void undo() override;

private:
    ReportNode *m_node;
    ReportNode *m_oldParent;
    size_t m_oldIndex;
    ReportNode *m_newParent;
};

// Replaces a node's attributes with a new list. A step made mergeable (typing into a field,
// stepping a spin box) absorbs the next mergeable step on the same attributes of the same node.
class SetAttributesCommand : public QUndoCommand {
public:
    using Attributes = QList<ReportNode::Attribute>;
    SetAttributesCommand(ReportNode *node, Attributes after, bool mergeable = false, QUndoCommand *group = nullptr);
    void redo() override;
    void undo() override;
    int id() const override { return m_mergeable ? 1 : -1; }
    bool mergeWith(const QUndoCommand *other) override;

    static void apply(ReportNode &node, const Attributes &attributes);

private:
    QStringList changedNames() const;

    ReportNode *m_node;
    Attributes m_before;
    Attributes m_after;
    bool m_mergeable;
};
