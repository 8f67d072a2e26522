/*
 * Implements the layout designer's undo steps over the ReportNode tree. Each step keeps raw
 * pointers to the nodes it touches. Whichever side does not hold a node owns it: the tree while
 * the node is in place, the step's m_owned while it is out. Redo and undo pass that ownership back
 * and forth through insertChild and takeChild.
 */
#include "report/LayoutCommands.h"

#include <algorithm>

namespace {
// Finds the node's position among the parent's children by comparing addresses. Returns the child
// count when the node is not among them.
size_t indexOf(const ReportNode &parent, const ReportNode *node)
{
    const auto &children = parent.children();
    const auto it
        = std::find_if(children.begin(), children.end(), [node](const auto &owned) { return owned.get() == node; });
    return size_t(it - children.begin());
}
} // namespace

InsertNodeCommand::InsertNodeCommand(
    ReportNode *parent, size_t index, std::unique_ptr<ReportNode> node, QUndoCommand *group)
    : QUndoCommand(group)
    , m_parent(parent)
    , m_index(index)
    , m_node(node.get())
    , m_owned(std::move(node))
{
}

void InsertNodeCommand::redo()
{
    // Ownership moves into the tree. m_node stays valid, so undo can find the same node again.
    m_parent->insertChild(m_index, std::move(m_owned));
}

void InsertNodeCommand::undo()
{
    // Takes the node back out of the tree, so the step owns it while undone. If the step is never
    // redone, the node is destroyed with the step.
    m_owned = m_parent->takeChild(m_node);
}

RemoveNodeCommand::RemoveNodeCommand(ReportNode *node, QUndoCommand *group)
    : QUndoCommand(group)
    , m_parent(node->parent())
    , m_index(indexOf(*node->parent(), node))
    , m_node(node)
{
}

void RemoveNodeCommand::redo()
{
    // The removed node and its children live on in the step until undo puts them back, or until
    // the step is deleted.
    m_owned = m_parent->takeChild(m_node);
}

void RemoveNodeCommand::undo()
{
    m_parent->insertChild(m_index, std::move(m_owned));
}

MoveNodeCommand::MoveNodeCommand(ReportNode *node, ReportNode *newParent, QUndoCommand *group)
    : QUndoCommand(group)
    , m_node(node)
    , m_oldParent(node->parent())
    , m_oldIndex(indexOf(*node->parent(), node))
    , m_newParent(newParent)
{
}

void MoveNodeCommand::redo()
{
    // Appends the node to the end of the new parent's children. Undo relies on later steps being
    // undone first, so m_oldIndex still points at the old slot.
    m_newParent->addChild(m_oldParent->takeChild(m_node));
}

void MoveNodeCommand::undo()
{
    m_oldParent->insertChild(m_oldIndex, m_newParent->takeChild(m_node));
}

SetAttributesCommand::SetAttributesCommand(ReportNode *node, Attributes after, bool mergeable, QUndoCommand *group)
    : QUndoCommand(group)
    , m_node(node)
    , m_before(node->attributes())
    , m_after(std::move(after))
    , m_mergeable(mergeable)
{
}

void SetAttributesCommand::apply(ReportNode &node, const Attributes &attributes)
{
    // Works on a copy, because removing entries while iterating over the node's own list would
    // change that list. Removing everything and then setting the new list leaves the attributes in
    // exactly the list's order.
    const Attributes current = node.attributes();
    for (const auto &[name, value] : current)
        node.removeAttribute(name);
    for (const auto &[name, value] : attributes)
        node.setAttribute(name, value);
}

void SetAttributesCommand::redo()
{
    apply(*m_node, m_after);
}

void SetAttributesCommand::undo()
{
    apply(*m_node, m_before);
}

QStringList SetAttributesCommand::changedNames() const
{
    QStringList names;
    for (const auto &attribute : m_after) {
        // Compares whole name and value pairs, so the result names every attribute that was added,
        // removed or changed. Example: before {Left=1, Top=2} and after {Left=5, Top=2} gives
        // ["Left"].
        if (!m_before.contains(attribute))
            names << attribute.first;
    }
    for (const auto &attribute : m_before) {
        if (!m_after.contains(attribute) && !names.contains(attribute.first))
            names << attribute.first;
    }
    return names;
}

bool SetAttributesCommand::mergeWith(const QUndoCommand *other)
{
    // QUndoStack only offers a step with the same id. Only mergeable steps have id 1, so the cast
    // always meets a SetAttributesCommand.
    const auto *next = static_cast<const SetAttributesCommand *>(other);
    if (!next->m_mergeable || next->m_node != m_node || next->changedNames() != changedNames())
        return false;
    // m_before stays that of the first step. Typing "1", "12", "123" into one field therefore
    // becomes one step whose undo restores the value from before the first key.
    m_after = next->m_after;
    return true;
}
