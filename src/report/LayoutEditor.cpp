/*
 * Carries out the designer's edits on a ReportNode tree by pushing commands onto m_undo.
 * Multi-part edits are wrapped in a macro, so one undo reverts them together. The constructor
 * connects the stack's indexChanged to layoutChanged, so every push, undo and redo tells the views
 * to rebuild. The KindInfo table maps each node kind to its class name, its name prefix and a band
 * rank. insertBand uses the rank to find where a new band belongs, and restack then lays the bands
 * out top to bottom with BandGap between them. Geometry is in pixels at PixelsPerMm; page settings
 * are in millimetres.
 */
#include "report/LayoutEditor.h"

#include <algorithm>
#include <cmath>

#include "report/LayoutCommands.h"

namespace {
using Kind = ReportNode::Kind;

// In pixels: 6 mm × 3.7795 px/mm = 22.677 px. The same conversion gives the other three constants.
constexpr double DefaultBandHeight = 22.67718; // 0.6 cm
constexpr double DefaultTextWidth = 94.48825; // 2.5 cm
constexpr double DefaultTextHeight = 18.89765; // 0.5 cm
constexpr double PasteOffset = 7.559055; // 0.2 cm

struct KindInfo {
    Kind kind;
    const char *className;
    const char *prefix;
    int rank; // where a band of this kind sits on the page, top to bottom
};
constexpr KindInfo kindInfos[] = {
    {Kind::ReportTitle, "TfrxReportTitle", "ReportTitle", 0},
    {Kind::PageHeader, "TfrxPageHeader", "PageHeader", 1},
    {Kind::Header, "TfrxHeader", "Header", 2},
    {Kind::GroupHeader, "TfrxGroupHeader", "GroupHeader", 3},
    {Kind::MasterData, "TfrxMasterData", "MasterData", 4},
    {Kind::DetailData, "TfrxDetailData", "DetailData", 5},
    {Kind::GroupFooter, "TfrxGroupFooter", "GroupFooter", 6},
    {Kind::Footer, "TfrxFooter", "Footer", 7},
    {Kind::ReportSummary, "TfrxReportSummary", "ReportSummary", 8},
    {Kind::PageFooter, "TfrxPageFooter", "PageFooter", 9},
    {Kind::Child, "TfrxChild", "Child", 10},
    {Kind::Memo, "TfrxMemoView", "Memo", 0},
    {Kind::SysMemo, "TfrxSysMemoView", "SysMemo", 0},
    {Kind::Line, "TfrxLineView", "Line", 0},
    {Kind::Shape, "TfrxShapeView", "Shape", 0},
    {Kind::Picture, "TfrxPictureView", "Picture", 0},
};

// Linear search of the table. It returns null for a kind the table does not list.
const KindInfo *infoOf(Kind kind)
{
    for (const KindInfo &info : kindInfos) {
        if (info.kind == kind)
            return &info;
    }
    return nullptr;
}

int rankOf(const ReportNode &band)
{
    const KindInfo *info = infoOf(band.kind());
    // An unlisted kind ranks 10, together with Child bands, the lowest place on the page.
    return info ? info->rank : 10;
}

// The attribute list with values replaced in place, new ones appended and some removed.
QList<ReportNode::Attribute> edited(
    const ReportNode &node, const QList<ReportNode::Attribute> &values, const QStringList &removed = {})
{
    // Matching is case-insensitive. Example: {Left=0, Top=0} with values {top=5, Width=3} gives
    // {Left=0, Top=5, Width=3}. The existing entry keeps its spelling and position, and only new
    // names are appended.
    QList<ReportNode::Attribute> result;
    for (const auto &attribute : node.attributes()) {
        if (!removed.contains(attribute.first, Qt::CaseInsensitive))
            result.append(attribute);
    }
    for (const auto &entry : values) {
        const QString &name = entry.first;
        const auto it = std::find_if(result.begin(), result.end(),
            [&name](const auto &attribute) { return attribute.first.compare(name, Qt::CaseInsensitive) == 0; });
        if (it == result.end())
            result.append(entry);
        else
            it->second = entry.second;
    }
    return result;
}

std::unique_ptr<ReportNode> clone(const ReportNode &node)
{
    // Deep copy of class name, attributes in order, text and children. The copy has no parent
    // until it is inserted.
    auto copy = std::make_unique<ReportNode>(node.className());
    for (const auto &[name, value] : node.attributes())
        copy->setAttribute(name, value);
    copy->setText(node.text());
    for (const auto &child : node.children())
        copy->addChild(clone(*child));
    return copy;
}

// Lets removeNodes and copy skip a node whose band is also selected, since handling the band
// already takes its objects along.
bool hasAncestorIn(const ReportNode *node, const std::vector<ReportNode *> &nodes)
{
    for (const ReportNode *up = node->parent(); up; up = up->parent()) {
        if (std::find(nodes.begin(), nodes.end(), up) != nodes.end())
            return true;
    }
    return false;
}

size_t indexOf(const ReportNode &parent, const ReportNode *node)
{
    const auto &children = parent.children();
    const auto it
        = std::find_if(children.begin(), children.end(), [node](const auto &owned) { return owned.get() == node; });
    return size_t(it - children.begin());
}

// Compares addresses only and never dereferences node, which is what lets contains be asked about
// a node that has been freed.
bool holds(const ReportNode &tree, const ReportNode *node)
{
    if (&tree == node)
        return true;
    return std::any_of(
        tree.children().begin(), tree.children().end(), [node](const auto &child) { return holds(*child, node); });
}

// Name without its trailing number: the prefix for a copy's new name.
QString namePrefix(const QString &name)
{
    // Strips trailing digits: "Memo12" gives "Memo". A name made only of digits, or an empty one,
    // gives "Object".
    qsizetype end = name.size();
    while (end > 0 && name[end - 1].isDigit())
        --end;
    return end > 0 ? name.left(end) : QStringLiteral("Object");
}
} // namespace

LayoutEditor::LayoutEditor(ReportLayout &layout, DesignerDataSet dataSet, QObject *parent)
    : QObject(parent)
    , m_layout(layout)
    , m_dataSet(std::move(dataSet))
{
    // An empty layout is replaced by a new one, so there is always at least one page.
    if (m_layout.isEmpty())
        m_layout = ReportLayout::newLayout();
    connect(&m_undo, &QUndoStack::indexChanged, this, &LayoutEditor::layoutChanged);
}

void LayoutEditor::replaceLayout(ReportLayout layout)
{
    // Emitted before the tree goes, so views can drop their pointers into it while those pointers
    // are still valid.
    emit aboutToReplace();
    // The steps point into the old tree: they go before it does.
    m_undo.clear();
    m_layout = layout.isEmpty() ? ReportLayout::newLayout() : std::move(layout);
    m_pageIndex = 0;
    emit layoutChanged();
}

ReportNode *LayoutEditor::page() const
{
    const std::vector<ReportNode *> pages = m_layout.pages();
    // The index is clamped to the page range, so an index left over from a layout with more pages
    // still selects a page.
    return pages[size_t(std::clamp(m_pageIndex, 0, int(pages.size()) - 1))];
}

void LayoutEditor::setPageIndex(int index)
{
    m_pageIndex = std::clamp(index, 0, int(m_layout.pages().size()) - 1);
    emit layoutChanged();
}

PageSettings LayoutEditor::pageSettings() const
{
    const ReportNode &p = *page();
    PageSettings settings;
    // Attributes missing from the page fall back to A4 portrait (paper code 9, 210 × 297 mm) with
    // 10 mm margins.
    settings.paperSize = p.integer(u"PaperSize", 9);
    settings.width = p.number(u"PaperWidth", 210);
    settings.height = p.number(u"PaperHeight", 297);
    settings.landscape = p.attribute(u"Orientation") == u"poLandscape";
    settings.left = p.number(u"LeftMargin", 10);
    settings.right = p.number(u"RightMargin", 10);
    settings.top = p.number(u"TopMargin", 10);
    settings.bottom = p.number(u"BottomMargin", 10);
    return settings;
}

QSizeF LayoutEditor::paperSizePx() const
{
    const PageSettings settings = pageSettings();
    return QSizeF(settings.width, settings.height) * PixelsPerMm;
}

QRectF LayoutEditor::printableRectPx() const
{
    const PageSettings s = pageSettings();
    // Margins are subtracted and the result clamped at zero. Example: 210 mm − 10 − 10 = 190 mm ×
    // 3.7795 = 718.1 px wide.
    return QRectF(s.left * PixelsPerMm, s.top * PixelsPerMm, std::max(0.0, s.width - s.left - s.right) * PixelsPerMm,
        std::max(0.0, s.height - s.top - s.bottom) * PixelsPerMm);
}

std::vector<ReportNode *> LayoutEditor::bands() const
{
    std::vector<ReportNode *> result;
    for (const auto &child : page()->children()) {
        if (child->isBand())
            result.push_back(child.get());
    }
    // Sorted by Top. The stable sort keeps child order for bands with equal tops, such as freshly
    // inserted ones still at Top 0.
    std::stable_sort(result.begin(), result.end(),
        [](const ReportNode *a, const ReportNode *b) { return a->number(u"Top") < b->number(u"Top"); });
    return result;
}

double LayoutEditor::snap(double value) const
{
    // Rounds to the nearest multiple of the step. With the default 2.5 mm (9.449 px), 20 px gives
    // round(2.117) = 2, so 18.898 px.
    return m_gridStep > 0 ? std::round(value / m_gridStep) * m_gridStep : value;
}

QRectF LayoutEditor::snapRect(const QRectF &rect) const
{
    const double left = snap(rect.left());
    const double top = snap(rect.top());
    // Snaps the edges rather than the size, so the width is the distance between the snapped left
    // and right edges.
    return QRectF(left, top, snap(rect.right()) - left, snap(rect.bottom()) - top);
}

QString LayoutEditor::classNameOf(ReportNode::Kind kind)
{
    const KindInfo *info = infoOf(kind);
    return info ? QString::fromLatin1(info->className) : QString();
}

QString LayoutEditor::fieldExpression(const QString &dataSet, const QString &field)
{
    // Example: ("Data", "Amount") gives Data."Amount".
    return QStringLiteral("%1.\"%2\"").arg(dataSet, field);
}

QString LayoutEditor::dataBandName() const
{
    // bands() is sorted by Top, so this is the topmost master data band.
    for (const ReportNode *band : bands()) {
        if (band->kind() == Kind::MasterData)
            return band->name();
    }
    return QString();
}

bool LayoutEditor::contains(const ReportNode *node) const
{
    return holds(*m_layout.root(), node);
}

QString LayoutEditor::freeName(const QString &prefix) const
{
    // Returns the lowest unused number in the whole tree. With Memo1 and Memo3 present, the result
    // is Memo2.
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        if (!m_layout.root()->findByName(name))
            return name;
    }
}

void LayoutEditor::setFont(ReportNode &node) const
{
    const ReportNode &p = *page();
    // Copies the page's font with fallbacks. ParentFont False makes the object use its own font
    // attributes.
    node.setAttribute(QStringLiteral("Font.Charset"), QStringLiteral("1"));
    node.setAttribute(QStringLiteral("Font.Color"), p.attribute(u"Font.Color", QStringLiteral("0")));
    node.setAttribute(QStringLiteral("Font.Height"), p.attribute(u"Font.Height", QStringLiteral("-13")));
    node.setAttribute(QStringLiteral("Font.Name"), p.attribute(u"Font.Name", QStringLiteral("Arial")));
    node.setAttribute(QStringLiteral("Font.Style"), p.attribute(u"Font.Style", QStringLiteral("0")));
    node.setAttribute(QStringLiteral("ParentFont"), QStringLiteral("False"));
}

std::unique_ptr<ReportNode> LayoutEditor::newNode(ReportNode::Kind kind) const
{
    // The kind must be listed in kindInfos; info is used without a null check.
    const KindInfo *info = infoOf(kind);
    auto node = std::make_unique<ReportNode>(QString::fromLatin1(info->className));
    node->setAttribute(QStringLiteral("Name"), freeName(QString::fromLatin1(info->prefix)));
    return node;
}

ReportNode *LayoutEditor::pushInsert(ReportNode *parent, size_t index, std::unique_ptr<ReportNode> node)
{
    auto *command = new InsertNodeCommand(parent, index, std::move(node));
    // The pointer is read before push, because from then on the stack owns the command. Push runs
    // redo, which inserts the node.
    ReportNode *inserted = command->node();
    m_undo.push(command);
    return inserted;
}

void LayoutEditor::restack(const std::vector<ReportNode *> &order)
{
    // Lays the bands out in the given order with BandGap above each. Example: heights 22.68 and 30
    // give tops 18.9 and 18.9 + 22.68 + 18.9 = 60.47.
    double top = BandGap;
    for (ReportNode *band : order) {
        // Only bands whose Top actually changes get a step, so an unchanged layout adds nothing to
        // the stack.
        if (std::fabs(band->number(u"Top") - top) > 0.001) {
            // A scratch node formats the number with the layout's decimal separator; edited then
            // merges that single attribute into the band's list.
            ReportNode probe(band->className());
            probe.setNumber(QStringLiteral("Top"), top, separator());
            m_undo.push(new SetAttributesCommand(band, edited(*band, probe.attributes())));
        }
        top += band->number(u"Height") + BandGap;
    }
}

void LayoutEditor::ensureDataSetListed()
{
    ReportNode *root = m_layout.root();
    ReportNode *list = nullptr;
    // If several Datasets nodes exist, the last one is used. A new one is placed first under the
    // root.
    for (const auto &child : root->children()) {
        if (child->className() == u"Datasets")
            list = child.get();
    }
    if (!list)
        list = pushInsert(root, 0, std::make_unique<ReportNode>(QStringLiteral("Datasets")));
    for (const auto &item : list->children()) {
        // An item with the data set's name already listed means nothing is added, so repeated
        // field insertions do not duplicate it.
        if (item->attribute(u"DataSetName") == m_dataSet.name)
            return;
    }
    auto item = std::make_unique<ReportNode>(QStringLiteral("item"));
    item->setAttribute(QStringLiteral("DataSet"), m_dataSet.componentName);
    item->setAttribute(QStringLiteral("DataSetName"), m_dataSet.name);
    pushInsert(list, list->children().size(), std::move(item));
}

ReportNode *LayoutEditor::addBand(ReportNode::Kind kind, ReportNode *after)
{
    auto node = newNode(kind);
    node->setNumber(QStringLiteral("Height"), DefaultBandHeight, separator());
    node->setAttribute(QStringLiteral("Left"), QStringLiteral("0"));
    node->setAttribute(QStringLiteral("Top"), QStringLiteral("0"));
    // The band spans the printable width. Top 0 is only a placeholder, because insertBand's
    // restack sets the real value.
    node->setNumber(QStringLiteral("Width"), printableRectPx().width(), separator());
    if (kind == Kind::MasterData) {
        node->setAttribute(QStringLiteral("DataSet"), m_dataSet.componentName);
        node->setAttribute(QStringLiteral("DataSetName"), m_dataSet.name);
    } else if (kind == Kind::GroupHeader) {
        node->setAttribute(QStringLiteral("Condition"), QString());
    }

    // The macro makes the data set listing and the insertion a single undo step.
    m_undo.beginMacro(QStringLiteral("Band einfügen"));
    if (kind == Kind::MasterData)
        ensureDataSetListed();
    ReportNode *band = insertBand(std::move(node), after);
    m_undo.endMacro();
    return band;
}

ReportNode *LayoutEditor::insertBand(std::unique_ptr<ReportNode> node, ReportNode *after)
{
    // A new band goes below the bands that print before it: a new group header inside the
    // groups there are, a new group footer directly below the data, a child below its band.
    std::vector<ReportNode *> order = bands();
    const Kind kind = node->kind();
    const int rank = rankOf(*node);
    auto position = order.begin();
    // Example: order ranks [PageHeader 1, MasterData 4, Footer 7]. A new GroupHeader (3) goes
    // after PageHeader and before MasterData. Because ranks equal to the new one also count, a
    // second group header goes below the first, inside it. A GroupFooter (6) counts only ranks
    // below 6, so it lands directly under the data, above any existing group footer.
    if (kind == Kind::Child && after) {
        position = std::find(order.begin(), order.end(), after) + 1;
    } else {
        const bool strictly = kind == Kind::GroupFooter;
        for (auto it = order.begin(); it != order.end(); ++it) {
            if (strictly ? rankOf(**it) < rank : rankOf(**it) <= rank)
                position = it + 1;
        }
    }
    ReportNode *next = position == order.end() ? nullptr : *position;
    // The new band is placed in the page's child list just before the band that will follow it, or
    // at the end.
    const size_t index = next ? indexOf(*page(), next) : page()->children().size();
    ReportNode *band = pushInsert(page(), index, std::move(node));
    if (kind == Kind::Child && after)
        m_undo.push(new SetAttributesCommand(after, edited(*after, {{QStringLiteral("Child"), band->name()}})));
    // When next is null, find returns end, because order holds no null, so the band is appended.
    order.insert(std::find(order.begin(), order.end(), next), band);
    restack(order);
    return band;
}

ReportNode *LayoutEditor::addObject(ReportNode *band, ReportNode::Kind kind, const QRectF &rect)
{
    auto node = newNode(kind);
    node->setGeometry(rect, separator());
    // Memos take the page font and an empty text. Lines and shapes get their frame and shape
    // defaults. Other kinds keep only their name and geometry.
    switch (kind) {
    case Kind::Memo:
    case Kind::SysMemo:
        setFont(*node);
        node->setAttribute(QStringLiteral("Frame.Typ"), QStringLiteral("0"));
        node->setAttribute(QStringLiteral("Text"), QString());
        break;
    case Kind::Line:
        node->setAttribute(QStringLiteral("Color"), QStringLiteral("0"));
        node->setAttribute(QStringLiteral("Frame.Typ"), QStringLiteral("0"));
        node->setAttribute(QStringLiteral("Diagonal"), QStringLiteral("True"));
        break;
    case Kind::Shape:
        node->setAttribute(QStringLiteral("Frame.Typ"), QStringLiteral("0"));
        node->setAttribute(QStringLiteral("Shape"), QStringLiteral("skRectangle"));
        break;
    default: break;
    }
    auto *command = new InsertNodeCommand(band, band->children().size(), std::move(node));
    command->setText(QStringLiteral("Objekt einfügen"));
    ReportNode *inserted = command->node();
    m_undo.push(command);
    return inserted;
}

ReportNode *LayoutEditor::addFieldObject(ReportNode *band, const QString &field, const QPointF &position)
{
    // Whether the field is numeric decides the number format and the right alignment in
    // addExpressionObject.
    const bool number = m_dataSet.numberFields.contains(field);
    // Nests addExpressionObject's macro; QUndoStack folds nested macros into this one step.
    m_undo.beginMacro(QStringLiteral("Datenfeld einfügen"));
    ensureDataSetListed();
    ReportNode *node = addExpressionObject(
        band, QStringLiteral("[%1]").arg(fieldExpression(m_dataSet.name, field)), position, DefaultTextWidth, number);
    m_undo.push(new SetAttributesCommand(node,
        edited(*node,
            {{QStringLiteral("DataField"), field}, {QStringLiteral("DataSet"), m_dataSet.componentName},
                {QStringLiteral("DataSetName"), m_dataSet.name}})));
    m_undo.endMacro();
    return node;
}

ReportNode *LayoutEditor::addExpressionObject(
    ReportNode *band, const QString &text, const QPointF &position, double width, bool number)
{
    m_undo.beginMacro(QStringLiteral("Text einfügen"));
    // Only the position is snapped. The default width and height pass through snapRect's edge
    // rounding as well.
    ReportNode *node = addObject(band, Kind::Memo, snapRect(QRectF(position, QSizeF(width, DefaultTextHeight))));
    QList<ReportNode::Attribute> values {{QStringLiteral("Text"), text}};
    if (number) {
        values += {{QStringLiteral("DisplayFormat.FormatStr"), QStringLiteral("%2.2n")},
            {QStringLiteral("DisplayFormat.Kind"), QStringLiteral("fkNumeric")},
            {QStringLiteral("HAlign"), QStringLiteral("haRight")}};
    }
    m_undo.push(new SetAttributesCommand(node, edited(*node, values)));
    m_undo.endMacro();
    return node;
}

void LayoutEditor::placeObjects(const std::vector<Placement> &placements)
{
    m_undo.beginMacro(QStringLiteral("Verschieben"));
    for (const Placement &placement : placements) {
        // Moves to another parent only when the target differs, is a band, and the node is an
        // object. The geometry is then set relative to the target.
        if (placement.band != placement.node->parent() && placement.band->isBand() && placement.node->isObject())
            m_undo.push(new MoveNodeCommand(placement.node, placement.band));
        ReportNode probe(placement.node->className());
        probe.setGeometry(placement.rect, separator());
        m_undo.push(new SetAttributesCommand(placement.node, edited(*placement.node, probe.attributes())));
    }
    m_undo.endMacro();
}

void LayoutEditor::setBandHeight(ReportNode *band, double height)
{
    ReportNode probe(band->className());
    // A negative height becomes zero. The restack below then shifts every band beneath this one.
    probe.setNumber(QStringLiteral("Height"), std::max(0.0, height), separator());
    m_undo.beginMacro(QStringLiteral("Bandhöhe"));
    m_undo.push(new SetAttributesCommand(band, edited(*band, probe.attributes())));
    restack(bands());
    m_undo.endMacro();
}

void LayoutEditor::removeNodes(const std::vector<ReportNode *> &nodes)
{
    std::vector<ReportNode *> removed;
    for (ReportNode *node : nodes) {
        // Only bands, objects and nodes directly under a band qualify. Descendants of other
        // selected nodes are skipped because their ancestor's removal takes them along.
        if ((node->isBand() || node->isObject() || node->parent()->isBand()) && !hasAncestorIn(node, nodes))
            removed.push_back(node);
    }
    // Nothing qualifying means no macro, so the undo stack is left untouched.
    if (removed.empty())
        return;
    m_undo.beginMacro(QStringLiteral("Löschen"));
    for (ReportNode *node : removed) {
        // A band that named the removed one as its child no longer does.
        for (ReportNode *band : bands()) {
            // The Child link is cleared before the removal, inside the same macro, so undo
            // restores both the link and the band.
            if (node->kind() == Kind::Child && band->attribute(u"Child") == node->name())
                m_undo.push(new SetAttributesCommand(band, edited(*band, {}, {QStringLiteral("Child")})));
        }
        m_undo.push(new RemoveNodeCommand(node));
    }
    // Closes the gaps left by removed bands.
    restack(bands());
    m_undo.endMacro();
}

void LayoutEditor::copy(const std::vector<ReportNode *> &nodes)
{
    // Each copy replaces the clipboard. The clones are independent of the tree, so later edits and
    // undos do not touch them.
    m_clipboard.clear();
    for (const ReportNode *node : nodes) {
        if ((node->isBand() || node->isObject() || node->parent()->isBand()) && !hasAncestorIn(node, nodes)) {
            auto copied = clone(*node);
            // Remember the band an object came from, for pasting without a band chosen.
            if (!node->isBand())
                copied->setText(node->parent()->name());
            m_clipboard.push_back(std::move(copied));
        }
    }
}

void LayoutEditor::renameTree(ReportNode &node, QStringList &taken) const
{
    if (node.hasAttribute(u"Name")) {
        const QString prefix = namePrefix(node.name());
        QString name;
        // Tries the prefix with 1, 2, … until a name is free both in the tree and among the names
        // given out in this paste. This keeps a pasted band's objects, which are not yet in the
        // tree, from sharing a name. Example: copying Memo1 while Memo1 and Memo2 exist gives
        // Memo3.
        for (int n = 1; name.isEmpty() || m_layout.root()->findByName(name) || taken.contains(name); ++n)
            name = prefix + QString::number(n);
        node.setAttribute(QStringLiteral("Name"), name);
        taken << name;
    }
    for (const auto &child : node.children())
        renameTree(*child, taken);
}

std::vector<ReportNode *> LayoutEditor::paste(ReportNode *band)
{
    std::vector<ReportNode *> pasted;
    if (m_clipboard.empty())
        return pasted;
    m_undo.beginMacro(QStringLiteral("Einfügen"));
    QStringList taken;
    for (const auto &entry : m_clipboard) {
        auto node = clone(*entry);
        renameTree(*node, taken);
        if (node->isBand()) {
            // The pasted band would otherwise claim the original band's child.
            node->removeAttribute(u"Child");
            pasted.push_back(insertBand(std::move(node), nullptr));
            continue;
        }
        // copy stored the source band's name in the text; it is cleared so it does not reach the
        // layout.
        const QString source = node->text();
        node->setText(QString());
        // Without a band given, the object goes back to a band of this page with its source name.
        // If none exists, the object is skipped.
        ReportNode *target = band && band->isBand() ? band : page()->findByName(source);
        if (!target || !target->isBand())
            continue;
        // Pasted onto its source band, the copy is shifted 0.2 cm right and down so it does not
        // hide the original.
        if (target->name() == source) {
            QRectF rect = node->geometry();
            rect.translate(PasteOffset, PasteOffset);
            node->setGeometry(rect, separator());
        }
        pasted.push_back(pushInsert(target, target->children().size(), std::move(node)));
    }
    restack(bands());
    m_undo.endMacro();
    return pasted;
}

void LayoutEditor::setAttributes(
    ReportNode *node, const QList<ReportNode::Attribute> &values, const QStringList &removed, bool mergeable)
{
    const QList<ReportNode::Attribute> after = edited(*node, values, removed);
    // No step when nothing changes, so the history and the modified state stay as they are.
    if (after == node->attributes())
        return;
    auto *command = new SetAttributesCommand(node, after, mergeable);
    command->setText(QStringLiteral("Eigenschaft ändern"));
    m_undo.push(command);
}

void LayoutEditor::setPageSettings(const PageSettings &settings)
{
    ReportNode probe(page()->className());
    probe.setAttribute(QStringLiteral("PaperSize"), QString::number(settings.paperSize));
    // Width and height are assigned by orientation. Example: 210 × 297 with landscape set gives
    // PaperWidth 297 and PaperHeight 210.
    const double shortSide = std::min(settings.width, settings.height);
    const double longSide = std::max(settings.width, settings.height);
    probe.setNumber(QStringLiteral("PaperWidth"), settings.landscape ? longSide : shortSide, separator());
    probe.setNumber(QStringLiteral("PaperHeight"), settings.landscape ? shortSide : longSide, separator());
    probe.setNumber(QStringLiteral("LeftMargin"), settings.left, separator());
    probe.setNumber(QStringLiteral("RightMargin"), settings.right, separator());
    probe.setNumber(QStringLiteral("TopMargin"), settings.top, separator());
    probe.setNumber(QStringLiteral("BottomMargin"), settings.bottom, separator());
    QStringList removed;
    if (settings.landscape)
        probe.setAttribute(QStringLiteral("Orientation"), QStringLiteral("poLandscape"));
    else
        removed << QStringLiteral("Orientation");

    m_undo.beginMacro(QStringLiteral("Seite einrichten"));
    m_undo.push(new SetAttributesCommand(page(), edited(*page(), probe.attributes(), removed)));
    ReportNode width(page()->className());
    // push has already applied the page step, so printableRectPx reads the new paper and margins.
    // Every band on the page then gets the new printable width.
    width.setNumber(QStringLiteral("Width"), printableRectPx().width(), separator());
    for (ReportNode *band : bands())
        m_undo.push(new SetAttributesCommand(band, edited(*band, width.attributes())));
    m_undo.endMacro();
}
