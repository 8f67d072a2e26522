// The band engine behind prepareReport: compiles a page's bands and objects once, then walks the
// data set and places bands page by page.
#include <QDeadlineTimer>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>

#include "report/ReportDataSet.h"
#include "report/ReportEngine.h"
#include "report/ReportExpression.h"
#include "report/ReportFormat.h"
#include "report/ReportLayout.h"
#include "report/ReportStyle.h"

namespace {
using Kind = ReportNode::Kind;
// Converts the page's millimetre values, paper size and margins, to 96-dpi units: 210 mm becomes
// about 793.7.
constexpr double PixelsPerMm = 96.0 / 25.4;

// A layout object reduced once to the values placing needs, so each record only evaluates its text
// template; font indexes m_out.fonts, image indexes m_out.images or is -1.
struct CompiledObject {
    const ReportNode *node = nullptr;
    Kind kind = Kind::Memo;
    QRectF rect;
    TextTemplate text;
    int font = 0;
    QRgb textColor = 0;
    // Colours keep their alpha; an alpha of zero means no fill or no frame line.
    QRgb fill = 0;
    QRgb frameColor = 0;
    // Bit set of ReportStyle frame sides; 0 draws no frame at all.
    int frameSides = 0;
    float frameWidth = 1.0f;
    Qt::PenStyle frameStyle = Qt::SolidLine;
    int flags = 0;
    // Inset of the text box from each side of the object rectangle.
    double gapX = 2.0;
    double gapY = 1.0;
    QString formatKind;
    QString formatString;
    bool hideZeros = false;
    int image = -1;
};

// A layout band with its objects compiled; bands are owned by m_bands, and child points at the
// band printed right after this one.
struct CompiledBand {
    const ReportNode *node = nullptr;
    Kind kind = Kind::MasterData;
    double height = 0.0;
    std::vector<CompiledObject> objects;
    CompiledBand *child = nullptr;
    bool startNewPage = false;
    bool reprint = false;
    bool keepTogether = false;
    bool drillDown = false;
    // Starts true for every band without drill-down; a drill-down band starts expanded only when
    // ExpandDrillDown is set.
    bool expanded = true;
    bool showFooterIfDrillDown = false;
    bool printOnFirstPage = true;
    bool printOnLastPage = true;
    Expression condition;
    Expression outlineText;
    // How often the master prints when its data set is not the preparer's own; 0 leaves such a
    // band empty.
    int rowCount = 0;
    QString dataSetName;
};

// The bands around one master data band, gathered in page order by compilePage.
struct DataChain {
    CompiledBand *header = nullptr;
    CompiledBand *master = nullptr;
    CompiledBand *footer = nullptr;
    std::vector<CompiledBand *> groupHeaders; // outermost first
    std::vector<CompiledBand *> groupFooters; // same index as its header; null when it has none
};

// One aggregate call found in a text; accumulate adds records of source, and printing owner resets
// it.
struct AggregateSlot {
    AggregateCall call;
    const CompiledBand *owner = nullptr; // the band whose printing shows and resets it
    const CompiledBand *source = nullptr; // the band whose records it adds up
    double sum = 0.0;
    double min = 0.0;
    double max = 0.0;
    int count = 0;
};

// One pass of preparation: it compiles each layout page, then places bands record by record,
// acting as the scope that expressions read values from and the registry their aggregate calls
// register in.
class Preparer : public ExpressionScope, public AggregateRegistry {
public:
    Preparer(const ReportLayout &layout, ReportDataSet *dataSet, const PrepareOptions &options, int totalPages)
        : m_layout(layout)
        , m_dataSet(dataSet)
        , m_options(options)
        , m_totalPages(totalPages)
    {
    }

    // Places bands until every page is done (true) or the deadline passed after a record.
    bool proceed(const QDeadlineTimer &deadline);
    // True once any compiled text refers to the total page count, which makes ReportPreparation
    // run a second pass.
    bool usesTotalPages() const { return m_usesTotalPages; }
    const PreparedReport &report() const { return m_out; }
    PreparedReport &report() { return m_out; }
    bool finished() const { return m_phase == Phase::Done; }
    // Every page but the one being filled.
    int finishedPages() const
    {
        const int pages = int(m_out.pages.size());
        // While running, the last page may still receive bands, so it is not counted.
        return finished() ? pages : std::max(0, pages - 1);
    }

    // ExpressionScope
    ReportValue field(const QString &dataSet, const QString &name) override;
    ReportValue system(SystemValue which) override;
    ReportValue aggregate(int slot) override;
    ReportValue variable(const QString &name) override;
    // AggregateRegistry
    int addAggregate(AggregateCall call) override;

private:
    // Notes are kept without duplicates, so a message raised for every record appears once.
    void note(const QString &text)
    {
        if (!m_out.notes.contains(text))
            m_out.notes << text;
    }
    QString label(const ReportNode &node) const { return QStringLiteral("%1 (%2)").arg(node.name(), node.className()); }

    // Compiling
    void compileVariables();
    void compilePage(const ReportNode &page);
    CompiledBand *compileBand(const ReportNode &node);
    void compileObject(CompiledBand &band, const ReportNode &node);
    void compileText(CompiledObject &object, const ReportNode &node);
    int fontIndex(const QFont &font);
    int pictureIndex(const ReportNode &node);
    void resolveAggregates();
    void checkScript();

    // Placing
    bool beginChain(DataChain &chain);
    void runRecord(DataChain &chain);
    void endRecords(DataChain &chain);
    void endChain();
    void openGroup(DataChain &chain, size_t level, const ReportValue &value);
    void closeGroups(DataChain &chain, size_t downTo);
    bool levelShown(size_t level) const; // every enclosing group expanded
    double measureGroup(DataChain &chain, size_t level);
    void showBand(CompiledBand *band, bool countsAsData = true);
    void emitBand(const CompiledBand &band, double y);
    void emitObject(const CompiledObject &object, double x, double y);
    void emitFrame(const CompiledObject &object, const QRectF &rect);
    QString objectText(const CompiledObject &object);
    QString formatValue(const CompiledObject &object, const ReportValue &value) const;
    void accumulate(const CompiledBand *band);
    void resetAggregates(const CompiledBand *band);
    void startPage();
    void finishPage(bool last);
    void newPage();
    double freeBottom() const;

    const ReportLayout &m_layout;
    ReportDataSet *m_dataSet;
    const PrepareOptions &m_options;
    // Passed in by ReportPreparation: the page count of the first pass, or 0 during that pass.
    int m_totalPages; // 0: not known yet
    bool m_usesTotalPages = false;
    PreparedReport m_out;

    // Where the walk stands, so that it can stop between two records and go on later.
    enum class Phase { Start, LayoutPage, Chain, Records, Done };
    Phase m_phase = Phase::Start;
    std::vector<ReportNode *> m_layoutPages;
    size_t m_layoutPage = 0;
    size_t m_chainIndex = 0;
    // Compared as text with each record's condition values to find where a group breaks.
    std::vector<QString> m_groupValues; // the open groups' condition values

    // Compiled page
    std::vector<std::unique_ptr<CompiledBand>> m_bands;
    CompiledBand *m_title = nullptr;
    CompiledBand *m_pageHeader = nullptr;
    CompiledBand *m_pageFooter = nullptr;
    CompiledBand *m_summary = nullptr;
    std::vector<DataChain> m_chains;
    std::vector<AggregateSlot> m_slots;
    // The band whose objects are being compiled; addAggregate makes it the owner of new slots.
    const CompiledBand *m_compiling = nullptr;
    std::map<QString, Expression> m_variables;
    // Maps QFont::key to its index in m_out.fonts, so equal fonts are stored once.
    QHash<QString, int> m_fontIndex;
    QSizeF m_paper;
    QMarginsF m_margins;

    // Placing state
    double m_y = 0.0; // below the top margin
    // Counts data bands only; headers reprinted by startPage do not count, so a page holding only
    // headers is never broken again.
    int m_bandsOnPage = 0;
    bool m_firstPageOfReport = true;
    DataChain *m_chain = nullptr; // the chain being run
    std::vector<bool> m_groupExpanded;
    size_t m_openGroups = 0;
    // How often each group header has opened in this pass, numbering drill-down keys.
    std::map<const CompiledBand *, int> m_groupNumbers;
    // Record number within the running chain, starting at 1 for the first record.
    int m_line = 0;
    // Nesting depth of variable evaluation, limiting variables that refer to themselves.
    int m_variableDepth = 0;
};

// ---------------------------------------------------------------- compiling

void Preparer::compileVariables()
{
    // Variables live in root children of class Variables; a later item with the same name replaces
    // an earlier one in the map.
    for (const auto &child : m_layout.root()->children()) {
        if (child->className() != u"Variables")
            continue;
        for (const auto &item : child->children()) {
            const QString value = item->attribute(u"Value");
            if (value.isEmpty())
                continue; // a category heading
            try {
                m_variables[item->attribute(u"Name")] = Expression::compile(value, nullptr);
            } catch (const ExpressionError &e) {
                note(QStringLiteral("Variable %1: %2").arg(item->attribute(u"Name"), e.message()));
            }
        }
    }
}

void Preparer::checkScript()
{
    QString script = m_layout.root()->attribute(u"ScriptText.Text");
    // After removing every whitespace character, only an empty script or one equal to "beginend."
    // passes without a note, since scripts are never run.
    script.remove(QRegularExpression(QStringLiteral("\\s")));
    if (!script.isEmpty() && script.compare(u"begin end.", Qt::CaseInsensitive) != 0
        && script.compare(u"beginend.", Qt::CaseInsensitive) != 0)
        note(QStringLiteral("Das Skript des Layouts wird nicht ausgeführt."));
}

int Preparer::fontIndex(const QFont &font)
{
    // The key describes the whole font, so two nodes with the same family, size and style share
    // one entry.
    const QString key = font.key();
    const auto it = m_fontIndex.constFind(key);
    if (it != m_fontIndex.constEnd())
        return *it;
    m_out.fonts.push_back(font);
    const int index = int(m_out.fonts.size() - 1);
    m_fontIndex.insert(key, index);
    return index;
}

int Preparer::pictureIndex(const ReportNode &node)
{
    const QByteArray data = QByteArray::fromHex(node.attribute(u"Picture.PropData").toLatin1());
    QImage image;
    if (!data.isEmpty()) {
        // The picture's class name as a counted string, then the image, for bitmaps behind a
        // 32-bit length.
        const int nameLength = uchar(data[0]);
        // Each offset is tried in turn and the first one QImage decodes wins; a name length of 7
        // tries 8, 12 and finally the whole data at 0.
        for (int skip : {1 + nameLength, 1 + nameLength + 4, 0}) {
            if (skip < data.size() && image.loadFromData(data.mid(skip)))
                break;
        }
    }
    // An object whose picture cannot be decoded gets index -1, and compileObject then drops it,
    // frame included.
    if (image.isNull()) {
        note(QStringLiteral("Bild %1: kein eingebettetes Bild, ausgelassen.").arg(node.name()));
        return -1;
    }
    m_out.images.push_back(image);
    return int(m_out.images.size() - 1);
}

void Preparer::compileText(CompiledObject &object, const ReportNode &node)
{
    QString text = node.attribute(u"Text");
    // Only "\n" line breaks reach the template and the drawn text.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    object.text = TextTemplate::compile(text, this);
    for (const QString &error : object.text.errors())
        note(QStringLiteral("%1: %2").arg(node.name(), error));
    // One object referring to the total page count is enough to require the second pass.
    m_usesTotalPages |= object.text.usesTotalPages();
    object.font = fontIndex(ReportStyle::font(node));
    object.textColor = ReportStyle::fontColor(node).rgba();
    const QString halign = node.attribute(u"HAlign");
    const QString valign = node.attribute(u"VAlign");
    // Missing or unknown alignments fall back to left and top.
    object.flags = (halign == u"haRight"           ? Qt::AlignRight
                           : halign == u"haCenter" ? Qt::AlignHCenter
                           : halign == u"haBlock"  ? Qt::AlignJustify
                                                   : Qt::AlignLeft)
        | (valign == u"vaBottom"        ? Qt::AlignBottom
                : valign == u"vaCenter" ? Qt::AlignVCenter
                                        : Qt::AlignTop);
    // Word wrap is on unless the node turns it off.
    if (node.flag(u"WordWrap", true))
        object.flags |= Qt::TextWordWrap;
    object.gapX = node.number(u"GapX", 2.0);
    object.gapY = node.number(u"GapY", 1.0);
    // A missing display format counts as plain text, which formatValue prints unchanged.
    object.formatKind = node.attribute(u"DisplayFormat.Kind", QStringLiteral("fkText"));
    object.formatString = node.attribute(u"DisplayFormat.FormatStr");
    object.hideZeros = node.flag(u"HideZeros");
}

void Preparer::compileObject(CompiledBand &band, const ReportNode &node)
{
    // Non-object children are noted and skipped; invisible objects are skipped without a note.
    if (!node.isObject()) {
        note(QStringLiteral("Objekt %1 wird nicht unterstützt und ausgelassen.").arg(label(node)));
        return;
    }
    if (!node.flag(u"Visible", true))
        return;
    CompiledObject object;
    object.node = &node;
    object.kind = node.kind();
    object.rect = node.geometry();
    const QColor none(0, 0, 0, 0);
    QColor fill = ReportStyle::color(node, u"Fill.BackColor", none);
    // Fill.BackColor wins when it has any alpha; Color is the fallback for every kind but lines.
    if (fill.alpha() == 0 && node.kind() != Kind::Line)
        fill = ReportStyle::color(node, u"Color", none);
    object.fill = fill.rgba();
    object.frameColor = ReportStyle::color(node, u"Frame.Color", Qt::black).rgba();
    object.frameSides = ReportStyle::frameSides(node);
    object.frameWidth = float(ReportStyle::frameWidth(node));
    object.frameStyle = ReportStyle::frameStyle(node);
    if (object.kind == Kind::Memo || object.kind == Kind::SysMemo)
        compileText(object, node);
    if (object.kind == Kind::Picture) {
        object.image = pictureIndex(node);
        if (object.image < 0)
            return;
    }
    band.objects.push_back(std::move(object));
}

CompiledBand *Preparer::compileBand(const ReportNode &node)
{
    auto band = std::make_unique<CompiledBand>();
    band->node = &node;
    band->kind = node.kind();
    // A negative height is clamped to 0, so the band takes no room.
    band->height = std::max(0.0, node.number(u"Height"));
    band->startNewPage = node.flag(u"StartNewPage");
    band->reprint = node.flag(u"ReprintOnNewPage");
    band->keepTogether = node.flag(u"KeepTogether");
    band->drillDown = node.flag(u"DrillDown");
    band->expanded = !band->drillDown || node.flag(u"ExpandDrillDown");
    band->showFooterIfDrillDown = node.flag(u"ShowFooterIfDrillDown");
    band->printOnFirstPage = node.flag(u"PrintOnFirstPage", true);
    band->printOnLastPage = node.flag(u"PrintOnLastPage", true);
    band->rowCount = node.integer(u"RowCount", 0);
    band->dataSetName = node.attribute(u"DataSetName", node.attribute(u"DataSet"));
    // Aggregate calls compiled below are owned by this band; clearing afterwards keeps later
    // compiles from inheriting it.
    m_compiling = band.get();
    auto compileExpression = [&](QStringView attribute, Expression &target) {
        const QString source = node.attribute(attribute);
        // Blank conditions and outline texts stay uncompiled and invalid.
        if (source.trimmed().isEmpty())
            return;
        try {
            target = Expression::compile(source, nullptr);
        } catch (const ExpressionError &e) {
            note(QStringLiteral("%1: %2").arg(node.name(), e.message()));
        }
    };
    compileExpression(u"Condition", band->condition);
    compileExpression(u"OutlineText", band->outlineText);
    for (const auto &child : node.children())
        compileObject(*band, *child);
    m_compiling = nullptr;
    m_bands.push_back(std::move(band));
    return m_bands.back().get();
}

void Preparer::compilePage(const ReportNode &page)
{
    // Each layout page is compiled afresh; fonts and images collected in m_out persist across
    // pages.
    m_bands.clear();
    m_chains.clear();
    m_slots.clear();
    m_title = m_pageHeader = m_pageFooter = m_summary = nullptr;
    // Missing sizes fall back to A4 (210 × 297 mm); below 10 units in either direction A4 is used
    // as well.
    m_paper = QSizeF(page.number(u"PaperWidth", 210.0), page.number(u"PaperHeight", 297.0)) * PixelsPerMm;
    if (m_paper.width() < 10 || m_paper.height() < 10)
        m_paper = QSizeF(210.0, 297.0) * PixelsPerMm;
    m_margins = QMarginsF(page.number(u"LeftMargin", 10.0), page.number(u"TopMargin", 10.0),
                    page.number(u"RightMargin", 10.0), page.number(u"BottomMargin", 10.0))
        * PixelsPerMm;

    std::vector<const ReportNode *> bandNodes;
    QSet<QString> childNames;
    for (const auto &child : page.children()) {
        // Invisible bands are dropped without a note, and their child references are not recorded.
        if (child->isBand() && child->flag(u"Visible", true)) {
            bandNodes.push_back(child.get());
            // Referenced child names let the Child case below note only the child bands nothing
            // refers to.
            if (child->hasAttribute(u"Child"))
                childNames.insert(child->attribute(u"Child"));
        } else if (!child->isBand()) {
            note(QStringLiteral("Objekt %1 liegt auf keinem Band und wird ausgelassen.").arg(label(*child)));
        }
    }
    // Chain assembly depends on page order; stable_sort keeps file order for bands with equal Top.
    std::stable_sort(bandNodes.begin(), bandNodes.end(),
        [](const ReportNode *a, const ReportNode *b) { return a->number(u"Top") < b->number(u"Top"); });

    QHash<QString, CompiledBand *> byName;
    for (const ReportNode *node : bandNodes)
        byName.insert(node->name(), compileBand(*node));

    // Collects the header and group headers seen since the last master; the next master band
    // closes them into a chain.
    DataChain pending;
    DataChain *last = nullptr;
    for (const ReportNode *node : bandNodes) {
        CompiledBand *band = byName.value(node->name());
        if (node->hasAttribute(u"Child"))
            band->child = byName.value(node->attribute(u"Child"));
        // A band naming itself as child would make showBand recurse without end.
        if (band->child == band)
            band->child = nullptr;
        switch (band->kind) {
        // For page-level bands only the first one in page order is used; later ones are ignored.
        case Kind::ReportTitle: m_title = m_title ? m_title : band; break;
        case Kind::PageHeader: m_pageHeader = m_pageHeader ? m_pageHeader : band; break;
        case Kind::PageFooter: m_pageFooter = m_pageFooter ? m_pageFooter : band; break;
        case Kind::ReportSummary: m_summary = m_summary ? m_summary : band; break;
        case Kind::Header: pending.header = band; break;
        case Kind::GroupHeader: pending.groupHeaders.push_back(band); break;
        case Kind::MasterData:
            pending.master = band;
            // Footers get one slot per group header, filled by the GroupFooter bands that follow.
            pending.groupFooters.assign(pending.groupHeaders.size(), nullptr);
            m_chains.push_back(std::move(pending));
            pending = DataChain();
            last = &m_chains.back();
            break;
        case Kind::GroupFooter: {
            // The first footer below the data belongs to the innermost group still without one.
            auto &footers = last ? last->groupFooters : pending.groupFooters;
            // Searching from the back picks the innermost free slot: with headers at levels 0 and
            // 1, the first footer goes to level 1, the second to 0, a third is noted.
            const auto free = std::find(footers.rbegin(), footers.rend(), nullptr);
            // A footer before any master band has no chain and is noted.
            if (last && free != footers.rend())
                *free = band;
            else
                note(QStringLiteral("Gruppenfuß %1 gehört zu keiner Gruppe und wird ausgelassen.").arg(node->name()));
            break;
        }
        case Kind::Footer:
            // Only the first Footer after a master attaches; later ones are dropped without a
            // note.
            if (last && !last->footer)
                last->footer = band;
            break;
        case Kind::Child:
            if (!childNames.contains(node->name()))
                note(QStringLiteral("Band %1 hängt an keinem Band und wird ausgelassen.").arg(node->name()));
            break;
        default: note(QStringLiteral("Band %1 wird nicht unterstützt und ausgelassen.").arg(label(*node)));
        }
    }
    // Group headers after the last master band never form a chain.
    if (!pending.groupHeaders.empty())
        note(QStringLiteral("Gruppenkopf %1 ohne Datenband wird ausgelassen.")
                 .arg(pending.groupHeaders.front()->node->name()));
    // Runs after every band exists, so aggregate calls can name bands placed anywhere on the page.
    resolveAggregates();
}

int Preparer::addAggregate(AggregateCall call)
{
    // Called while texts compile; the returned index is what aggregate() later receives, and
    // indices are valid only for the current layout page because compilePage clears m_slots.
    AggregateSlot slot;
    slot.call = std::move(call);
    slot.owner = m_compiling;
    m_slots.push_back(std::move(slot));
    return int(m_slots.size() - 1);
}

void Preparer::resolveAggregates()
{
    for (AggregateSlot &slot : m_slots) {
        const QString &name = slot.call.bandName;
        for (const auto &band : m_bands) {
            // Names match case-insensitively; with several matches the last band in m_bands wins.
            if (!name.isEmpty() && band->node->name().compare(name, Qt::CaseInsensitive) == 0)
                slot.source = band.get();
        }
        // Without a band name the slot counts the first chain's master records.
        if (name.isEmpty() && !m_chains.empty())
            slot.source = m_chains.front().master;
        // A slot without source never accumulates: Sum and Count stay 0, while Min, Max and Avg
        // stay empty.
        if (!slot.source)
            note(QStringLiteral("Summe über unbekanntes Band \u201E%1\u201C bleibt leer.").arg(name));
    }
}

// ---------------------------------------------------------------- expression scope

ReportValue Preparer::field(const QString &dataSet, const QString &name)
{
    // Only the one data set is known, matched by its user name ignoring case; any other name is
    // noted and yields an empty value.
    if (m_dataSet && dataSet.compare(m_dataSet->userName(), Qt::CaseInsensitive) == 0)
        return m_dataSet->value(name);
    note(QStringLiteral("Datenquelle \u201E%1\u201C ist unbekannt; ihre Felder bleiben leer.").arg(dataSet));
    return ReportValue();
}

ReportValue Preparer::system(SystemValue which)
{
    switch (which) {
    // startPage appends the page before printing into it, so the count equals the current 1-based
    // page number.
    case SystemValue::Page: return ReportValue::fromNumber(double(m_out.pages.size()));
    case SystemValue::TotalPages:
        // The first pass does not know the total yet; its pages show none rather than a wrong one.
        return m_totalPages > 0 ? ReportValue::fromNumber(m_totalPages) : ReportValue();
    // The date is taken at midnight of the preparation's time, so it carries no time of day.
    case SystemValue::Date: return ReportValue::fromDateTime(QDateTime(m_options.now.date(), QTime(0, 0)));
    case SystemValue::Time: {
        const QTime time = m_options.now.time();
        return ReportValue::fromText(time.toString(QStringLiteral("hh:mm:ss")));
    }
    // The current record number within the chain, 0 before the first record.
    case SystemValue::Line: return ReportValue::fromNumber(m_line);
    }
    return ReportValue();
}

ReportValue Preparer::aggregate(int index)
{
    const AggregateSlot &slot = m_slots.at(size_t(index));
    switch (slot.call.function) {
    case AggregateCall::Function::Sum: return ReportValue::fromNumber(slot.sum);
    case AggregateCall::Function::Count: return ReportValue::fromNumber(slot.count);
    // With no records counted, Min, Max and Avg are empty, while Sum and Count give 0.
    case AggregateCall::Function::Min: return slot.count ? ReportValue::fromNumber(slot.min) : ReportValue();
    case AggregateCall::Function::Max: return slot.count ? ReportValue::fromNumber(slot.max) : ReportValue();
    case AggregateCall::Function::Avg:
        return slot.count ? ReportValue::fromNumber(slot.sum / slot.count) : ReportValue();
    }
    return ReportValue();
}

ReportValue Preparer::variable(const QString &name)
{
    // Variables passed in the options override the layout's own variables of the same name.
    const auto given = m_options.variables.constFind(name);
    if (given != m_options.variables.constEnd())
        return *given;
    const auto it = m_variables.find(name);
    // A variable referring to itself is evaluated nine levels deep; the tenth lookup is noted and
    // yields an empty value.
    if (it == m_variables.end() || m_variableDepth > 8) {
        note(QStringLiteral("\u201E%1\u201C ist weder Variable noch Feld und bleibt leer.").arg(name));
        return ReportValue();
    }
    ++m_variableDepth;
    ReportValue value = it->second.evaluate(*this);
    --m_variableDepth;
    return value;
}

void Preparer::accumulate(const CompiledBand *band)
{
    for (AggregateSlot &slot : m_slots) {
        if (slot.source != band)
            continue;
        // Every record counts, even without an argument, so Count needs none; the other functions
        // need a valid argument.
        ++slot.count;
        if (!slot.call.argument.isValid())
            continue;
        const double value = slot.call.argument.evaluate(*this).toNumber();
        slot.sum += value;
        // The first value seeds min and max, since both start at 0 and 0 would otherwise win.
        slot.min = slot.count == 1 ? value : std::min(slot.min, value);
        slot.max = slot.count == 1 ? value : std::max(slot.max, value);
    }
}

void Preparer::resetAggregates(const CompiledBand *band)
{
    for (AggregateSlot &slot : m_slots) {
        // Slots whose call flags have the value 2 set are skipped, so their totals keep running
        // across prints of their owner.
        if (slot.owner == band && !(slot.call.flags & 2)) {
            slot.sum = slot.min = slot.max = 0.0;
            slot.count = 0;
        }
    }
}

// ---------------------------------------------------------------- text

QString Preparer::formatValue(const CompiledObject &object, const ReportValue &value) const
{
    // Empty values print as nothing in every format.
    if (value.isNull())
        return QString();
    const bool isNumber = value.type == ReportValue::Type::Number;
    // With hideZeros, a zero number prints nothing, as does text that reads as zero under a
    // numeric format.
    if (object.hideZeros && (isNumber || object.formatKind == u"fkNumeric") && value.toNumber() == 0.0)
        return QString();
    if (object.formatKind == u"fkNumeric") {
        if (value.type == ReportValue::Type::Text && value.text.trimmed().isEmpty())
            return QString();
        // A decimal separator set on the object replaces only the decimal character of the
        // regional separators.
        const QString separator = object.node->attribute(u"DisplayFormat.DecimalSeparator");
        ReportFormat::Separators separators = ReportFormat::regionalSeparators();
        if (!separator.isEmpty())
            separators.decimal = separator.front();
        const QString pattern = object.formatString.isEmpty() ? QStringLiteral("%g") : object.formatString;
        return ReportFormat::formatNumber(pattern, value.toNumber(), separators);
    }
    if (object.formatKind == u"fkDateTime") {
        const QDateTime dateTime = ReportFormat::toDateTime(value);
        // Values that do not convert to a date are printed as plain text.
        if (!dateTime.isValid())
            return value.toText();
        return ReportFormat::formatDateTime(
            object.formatString.isEmpty() ? QStringLiteral("ddddd") : object.formatString, dateTime);
    }
    if (object.formatKind == u"fkBoolean") {
        // The format holds the false text first: with "No,Yes" a true value prints "Yes"; any
        // other count of parts prints the value as text.
        const QStringList texts = object.formatString.split(u',');
        // Text counts as true when it reads "True" in any case or converts to a nonzero number.
        const bool truth = value.type == ReportValue::Type::Text
            ? value.text.compare(u"True", Qt::CaseInsensitive) == 0 || value.toNumber() != 0.0
            : value.toNumber() != 0.0;
        return texts.size() == 2 ? texts[truth ? 1 : 0] : value.toText();
    }
    return value.toText();
}

QString Preparer::objectText(const CompiledObject &object)
{
    QString text;
    for (const TextTemplate::Part &part : object.text.parts()) {
        // Literal parts have no source; expression parts that failed to compile print nothing.
        if (part.source.isEmpty())
            text += part.literal;
        else if (part.expression.isValid())
            text += formatValue(object, part.expression.evaluate(*this));
    }
    return text;
}

// ---------------------------------------------------------------- drawing

void Preparer::emitFrame(const CompiledObject &object, const QRectF &rect)
{
    if (!object.frameSides)
        return;
    PreparedPage &page = m_out.pages.back();
    // Each side becomes its own line item, so frames with one, two or three sides draw correctly.
    auto line = [&](QPointF a, QPointF b) {
        DrawItem item;
        item.type = DrawItem::Type::Line;
        item.rect = QRectF(a, b);
        item.color = object.frameColor;
        item.penWidth = object.frameWidth;
        item.penStyle = quint8(object.frameStyle);
        page.items.push_back(std::move(item));
    };
    if (object.frameSides & ReportStyle::FrameLeft)
        line(rect.topLeft(), rect.bottomLeft());
    if (object.frameSides & ReportStyle::FrameRight)
        line(rect.topRight(), rect.bottomRight());
    if (object.frameSides & ReportStyle::FrameTop)
        line(rect.topLeft(), rect.topRight());
    if (object.frameSides & ReportStyle::FrameBottom)
        line(rect.bottomLeft(), rect.bottomRight());
}

void Preparer::emitObject(const CompiledObject &object, double x, double y)
{
    PreparedPage &page = m_out.pages.back();
    const QRectF rect = object.rect.translated(x, y);
    DrawItem item;
    switch (object.kind) {
    case Kind::Memo:
    case Kind::SysMemo: {
        // The fill is added before text and frame, so both paint over it.
        if (qAlpha(object.fill)) {
            DrawItem fill;
            fill.type = DrawItem::Type::Rect;
            fill.rect = rect;
            fill.color = object.fill;
            page.items.push_back(std::move(fill));
        }
        QString text = objectText(object);
        // Empty text adds no item, but fill and frame still appear.
        if (!text.isEmpty()) {
            item.type = DrawItem::Type::Text;
            // The gaps shrink the text box on both sides: 100 units wide with gapX 2 leaves 96.
            item.rect = rect.adjusted(object.gapX, object.gapY, -object.gapX, -object.gapY);
            item.text = std::move(text);
            item.font = quint16(object.font);
            item.color = object.textColor;
            item.flags = object.flags;
            page.items.push_back(std::move(item));
        }
        emitFrame(object, rect);
        return;
    }
    case Kind::Line:
        item.type = DrawItem::Type::Line;
        item.rect = rect;
        item.color = object.frameColor;
        item.penWidth = object.frameWidth;
        item.penStyle = quint8(object.frameStyle);
        break;
    case Kind::Shape: {
        const QString shape = object.node->attribute(u"Shape", QStringLiteral("skRectangle"));
        item.type = shape == u"skEllipse"  ? DrawItem::Type::Ellipse
            : shape == u"skRoundRectangle" ? DrawItem::Type::RoundRect
                                           : DrawItem::Type::Rect;
        // Shapes are normalized against negative sizes; lines keep their rectangle as it is, since
        // it encodes start and end point.
        item.rect = rect.normalized();
        item.color = object.fill;
        item.penColor = object.frameColor;
        item.penWidth = object.frameWidth;
        item.penStyle = quint8(object.frameStyle);
        break;
    }
    case Kind::Picture:
        item.type = DrawItem::Type::Image;
        item.rect = rect;
        item.image = object.image;
        page.items.push_back(std::move(item));
        emitFrame(object, rect);
        return;
    // Other object kinds produce no drawing.
    default: return;
    }
    page.items.push_back(std::move(item));
}

void Preparer::emitBand(const CompiledBand &band, double y)
{
    // Object positions are relative to the band; the band's Left and the page margins place them
    // on the paper.
    const double left = m_margins.left() + band.node->number(u"Left");
    const double top = m_margins.top() + y;
    for (const CompiledObject &object : band.objects)
        emitObject(object, left, top);
}

// ---------------------------------------------------------------- pages

double Preparer::freeBottom() const
{
    // The lowest y a band may reach, measured below the top margin; on A4 with 10 mm margins and a
    // 40-unit page footer: 1122.5 − 37.8 − 37.8 − 40 = 1006.9.
    return m_paper.height() - m_margins.top() - m_margins.bottom() - (m_pageFooter ? m_pageFooter->height : 0.0);
}

void Preparer::startPage()
{
    m_out.pages.push_back(PreparedPage {m_paper, {}});
    m_y = 0.0;
    m_bandsOnPage = 0;
    // The report's first page shows the title and, unless turned off, the page header, but
    // reprints no chain or group headers.
    if (m_firstPageOfReport) {
        m_firstPageOfReport = false;
        if (m_title)
            showBand(m_title, false);
        if (m_pageHeader && m_pageHeader->printOnFirstPage)
            showBand(m_pageHeader, false);
        return;
    }
    if (m_pageHeader)
        showBand(m_pageHeader, false);
    if (!m_chain)
        return;
    if (m_chain->header && m_chain->header->reprint)
        showBand(m_chain->header, false);
    // Later pages repeat the chain header and each open group header marked for reprint, skipping
    // groups inside a collapsed one.
    for (size_t level = 0; level < m_openGroups; ++level) {
        CompiledBand *header = m_chain->groupHeaders[level];
        if (header->reprint && levelShown(level))
            showBand(header, false);
    }
    m_bandsOnPage = 0;
}

void Preparer::finishPage(bool last)
{
    if (!m_pageFooter || m_out.pages.empty())
        return;
    const bool first = m_out.pages.size() == 1;
    // The footer is left out on the first page if PrintOnFirstPage is off, and on the last page if
    // PrintOnLastPage is off, unless that last page is also the first.
    if ((first && !m_pageFooter->printOnFirstPage) || (last && !m_pageFooter->printOnLastPage && !first))
        return;
    emitBand(*m_pageFooter, freeBottom());
    if (m_pageFooter->child)
        emitBand(*m_pageFooter->child, freeBottom() + m_pageFooter->height);
    // Totals owned by the page footer start again on each page.
    resetAggregates(m_pageFooter);
}

void Preparer::newPage()
{
    finishPage(false);
    startPage();
}

void Preparer::showBand(CompiledBand *band, bool countsAsData)
{
    if (!band)
        return;
    // A band breaks the page only when it overflows and the page already holds data; the 0.01
    // absorbs rounding, and a band taller than an empty page is placed anyway rather than breaking
    // forever.
    if (m_y + band->height > freeBottom() + 0.01 && m_bandsOnPage > 0)
        newPage();
    emitBand(*band, m_y);
    m_y += band->height;
    if (countsAsData)
        ++m_bandsOnPage;
    // Master bands are accumulated by runRecord and beginChain before they show, so they are
    // skipped here.
    if (band->kind != Kind::MasterData)
        accumulate(band);
    // Resetting right after printing lets each printed total cover only what came since the band's
    // last print.
    resetAggregates(band);
    // The child follows with the same data flag and may itself start a new page.
    if (band->child)
        showBand(band->child, countsAsData);
}

// ---------------------------------------------------------------- data

bool Preparer::levelShown(size_t level) const
{
    // Level 0 has no enclosing groups and is always shown; level n needs levels 0 to n − 1
    // expanded.
    for (size_t outer = 0; outer < level; ++outer) {
        if (!m_groupExpanded[outer])
            return false;
    }
    return true;
}

double Preparer::measureGroup(DataChain &chain, size_t level)
{
    // Reads ahead from the current record, adding the heights that headers, masters and footers
    // would take until an outer condition changes, then moves back to the start record.
    const int start = m_dataSet->recNo();
    const size_t levels = chain.groupHeaders.size();
    auto conditionValues = [&] {
        std::vector<QString> values;
        for (CompiledBand *header : chain.groupHeaders)
            values.push_back(header->condition.evaluate(*this).toText());
        return values;
    };
    auto bandHeight = [](const CompiledBand *band) {
        double height = 0.0;
        for (; band; band = band->child)
            height += band->height;
        return height;
    };
    const std::vector<QString> first = conditionValues();
    std::vector<QString> previous = first;
    double height = bandHeight(chain.groupHeaders[level]);
    bool firstRecord = true;
    for (; !m_dataSet->eof(); m_dataSet->next()) {
        const std::vector<QString> values = conditionValues();
        // Only levels 0 to level are compared; the first record where any of them differs ends the
        // group.
        if (!std::equal(values.begin(), values.begin() + qsizetype(level + 1), first.begin()))
            break;
        // A change at an inner level closes and reopens it and every deeper level: with three
        // levels measuring level 0, a change at level 1 adds footers and headers of levels 1 and
        // 2.
        for (size_t inner = level + 1; inner < levels && !firstRecord; ++inner) {
            if (values[inner] != previous[inner]) {
                for (size_t k = inner; k < levels; ++k)
                    height += bandHeight(chain.groupFooters[k]) + bandHeight(chain.groupHeaders[k]);
                break;
            }
        }
        // The first record opens every inner group, adding their headers once.
        if (firstRecord) {
            for (size_t k = level + 1; k < levels; ++k)
                height += bandHeight(chain.groupHeaders[k]);
        }
        height += bandHeight(chain.master);
        previous = values;
        firstRecord = false;
    }
    // Closing the group adds its own footer and every deeper one; missing footers add 0.
    for (size_t k = level; k < levels; ++k)
        height += bandHeight(chain.groupFooters[k]);
    // Going back to the start record lets the walk print the group it just measured.
    m_dataSet->setRecNo(start);
    return height;
}

void Preparer::openGroup(DataChain &chain, size_t level, const ReportValue &value)
{
    CompiledBand *header = chain.groupHeaders[level];
    // Groups of one header are numbered from 1 in the order they open, so the third group of a
    // header named H has the key "H:3".
    const int number = ++m_groupNumbers[header];
    const QString key = header->node->name() + u':' + QString::number(number);
    const bool toggled = m_options.toggledDrillDowns.contains(key);
    // A key listed in the options flips the band's default state; groups without drill-down are
    // always expanded.
    m_groupExpanded[level] = header->drillDown ? header->expanded != toggled : true;
    // Opening a level discards every deeper level still marked open.
    m_openGroups = level + 1;
    // A group inside a collapsed one keeps its state but prints nothing and gets no outline entry.
    if (!levelShown(level))
        return;
    if (header->startNewPage && m_bandsOnPage > 0)
        newPage();
    // The room a fresh page offers after its page header; keepTogether only breaks when the whole
    // group then fits.
    const double pageRoom = freeBottom() - (m_pageHeader ? m_pageHeader->height : 0.0);
    if (header->keepTogether && m_bandsOnPage > 0) {
        const double height = measureGroup(chain, level);
        // With 300 units of room, a 250-unit group starting at y 900 of 1000 moves to the next
        // page, while a 400-unit group starts where it is.
        if (height <= pageRoom && m_y + height > freeBottom())
            newPage();
    }
    // A group's header never stands alone at the foot of a page.
    const double withFirstRecord = header->height + (m_groupExpanded[level] ? chain.master->height : 0.0);
    if (m_bandsOnPage > 0 && m_y + withFirstRecord > freeBottom())
        newPage();
    // Without an OutlineText expression the outline shows the group's condition value.
    const ReportValue outline = header->outlineText.isValid() ? header->outlineText.evaluate(*this) : value;
    showBand(header);
    const int page = int(m_out.pages.size() - 1);
    // Measured after showBand, which may have started a new page, so top is the header's y on the
    // page where it landed.
    const double top = m_y - header->height - (header->child ? header->child->height : 0.0);
    m_out.outline.push_back({outline.toText(), int(level), page, top});
    if (header->drillDown) {
        // The drill-down area spans the whole printable width at the header's height.
        const QRectF rect(m_margins.left(), m_margins.top() + top,
            m_paper.width() - m_margins.left() - m_margins.right(), header->height);
        m_out.drillDowns.push_back({key, page, rect});
    }
}

void Preparer::closeGroups(DataChain &chain, size_t downTo)
{
    while (m_openGroups > downTo) {
        const size_t level = m_openGroups - 1;
        CompiledBand *footer = chain.groupFooters[level];
        // A footer prints only when its level is visible and either expanded or allowed while
        // collapsed; otherwise its totals are still reset so the next group starts from zero.
        if (footer && levelShown(level) && (m_groupExpanded[level] || chain.groupHeaders[level]->showFooterIfDrillDown))
            showBand(footer);
        else if (footer)
            resetAggregates(footer);
        m_openGroups = level;
    }
}

// The walk over the records goes one record at a time, so that a preparation in slices can stop
// between two records. beginChain gives false when the chain has no records to walk.
bool Preparer::beginChain(DataChain &chain)
{
    m_chain = &chain;
    m_line = 0;
    // The chain reads records only when its master names the preparer's data set, compared
    // ignoring case.
    const bool ownData
        = m_dataSet && chain.master->dataSetName.compare(m_dataSet->userName(), Qt::CaseInsensitive) == 0;
    // A master with a row count prints header, that many rows and footer at once; returning false
    // sends proceed straight to endChain.
    if (!ownData && chain.master->rowCount > 0) {
        showBand(chain.header);
        for (int row = 0; row < chain.master->rowCount; ++row) {
            ++m_line;
            accumulate(chain.master);
            showBand(chain.master);
        }
        showBand(chain.footer);
        return false;
    }
    if (!ownData) {
        note(QStringLiteral("Datenband %1: Datenquelle \u201E%2\u201C ist unbekannt, das Band bleibt leer.")
                 .arg(chain.master->node->name(), chain.master->dataSetName));
        return false;
    }
    m_dataSet->first();
    // Without records the chain prints nothing, not even header or footer.
    if (m_dataSet->eof())
        return false;
    showBand(chain.header);
    m_groupValues.assign(chain.groupHeaders.size(), QString());
    m_groupExpanded.assign(chain.groupHeaders.size(), true);
    m_openGroups = 0;
    m_dataSet->first();
    return true;
}

void Preparer::runRecord(DataChain &chain)
{
    const size_t levels = chain.groupHeaders.size();
    std::vector<ReportValue> values;
    // With no open groups every level opens from 0; otherwise levels stands for no break found
    // yet.
    size_t breakAt = m_openGroups == 0 ? 0 : levels;
    for (size_t level = 0; level < levels; ++level) {
        values.push_back(chain.groupHeaders[level]->condition.evaluate(*this));
        // The first level whose value changed breaks, and every deeper level breaks with it.
        if (breakAt == levels && values.back().toText() != m_groupValues[level])
            breakAt = level;
    }
    if (m_openGroups > 0 && breakAt < levels) {
        // Footers show the last record of their group.
        m_dataSet->prior();
        closeGroups(chain, breakAt);
        m_dataSet->next();
    }
    for (size_t level = breakAt; level < levels; ++level) {
        m_groupValues[level] = values[level].toText();
        openGroup(chain, level, values[level]);
    }
    ++m_line;
    accumulate(chain.master);
    // Rows inside a collapsed group are still counted and summed, only not printed.
    if (levelShown(levels))
        showBand(chain.master);
    // Moves to the next record; proceed checks eof before the next call.
    m_dataSet->next();
}

void Preparer::endRecords(DataChain &chain)
{
    if (m_openGroups > 0) {
        // Same step back as in runRecord, so the last group's footers see the last record.
        m_dataSet->prior();
        closeGroups(chain, 0);
        m_dataSet->next();
    }
    showBand(chain.footer);
}

void Preparer::endChain()
{
    m_chain = nullptr;
    m_openGroups = 0;
    ++m_chainIndex;
}

bool Preparer::proceed(const QDeadlineTimer &deadline)
{
    // Each case advances the phase or the record; only Records can return early, and only after a
    // whole record.
    for (;;) {
        switch (m_phase) {
        case Phase::Start:
            // An empty layout finishes at once with no pages.
            if (m_layout.isEmpty()) {
                m_phase = Phase::Done;
                break;
            }
            checkScript();
            compileVariables();
            m_layoutPages = m_layout.pages();
            m_phase = Phase::LayoutPage;
            break;
        case Phase::LayoutPage:
            if (m_layoutPage == m_layoutPages.size()) {
                m_phase = Phase::Done;
                break;
            }
            compilePage(*m_layoutPages[m_layoutPage]);
            // Set from each compiled layout page in turn, so the last page's paper decides.
            m_out.landscape = m_paper.width() > m_paper.height();
            // Each layout page starts with its own title on a new page.
            m_firstPageOfReport = true;
            startPage();
            m_chainIndex = 0;
            m_phase = Phase::Chain;
            break;
        case Phase::Chain:
            if (m_chainIndex == m_chains.size()) {
                // After every chain, the summary follows the data, then the last page gets its
                // footer.
                showBand(m_summary);
                finishPage(true);
                ++m_layoutPage;
                m_phase = Phase::LayoutPage;
            } else if (beginChain(m_chains[m_chainIndex])) {
                m_phase = Phase::Records;
            } else {
                endChain();
            }
            break;
        case Phase::Records:
            if (m_dataSet->eof()) {
                endRecords(m_chains[m_chainIndex]);
                endChain();
                m_phase = Phase::Chain;
                break;
            }
            runRecord(m_chains[m_chainIndex]);
            // The deadline is checked only after a record, so each call prepares at least one
            // record.
            if (deadline.hasExpired())
                return false;
            break;
        case Phase::Done: return true;
        }
    }
}
} // namespace

// The first pass runs without a total page count; second exists only when texts need it and is
// given the first pass's page count.
struct ReportPreparation::Passes {
    Passes(const ReportLayout &layout, ReportDataSet *dataSet, const PrepareOptions &options)
        : first(layout, dataSet, options, 0)
    {
    }
    Preparer first;
    std::unique_ptr<Preparer> second; // for [TotalPages#], once the first pass has counted them
};

ReportPreparation::ReportPreparation(const ReportLayout &layout, ReportDataSet *dataSet, const PrepareOptions &options)
    : m_layout(layout)
    , m_dataSet(dataSet)
    , m_options(options)
    , m_passes(std::make_unique<Passes>(layout, dataSet, options))
{
}

ReportPreparation::~ReportPreparation() = default;

bool ReportPreparation::proceed(QDeadlineTimer deadline)
{
    if (!m_passes->second) {
        if (!m_passes->first.proceed(deadline))
            return false;
        if (!m_passes->first.usesTotalPages())
            return true;
        // If the first pass produced 12 pages, the second pass prints 12 wherever the total is
        // asked for.
        m_passes->second
            = std::make_unique<Preparer>(m_layout, m_dataSet, m_options, int(m_passes->first.report().pages.size()));
    }
    return m_passes->second->proceed(deadline);
}

bool ReportPreparation::finished() const
{
    // A first pass that needed the total page count is not the final result, even when done.
    return m_passes->second ? m_passes->second->finished()
                            : m_passes->first.finished() && !m_passes->first.usesTotalPages();
}

bool ReportPreparation::provisional() const
{
    // True while the visible pages come from the first pass and lack the total page count.
    return m_passes->first.usesTotalPages() && !finished();
}

const PreparedReport &ReportPreparation::report() const
{
    // Until the second pass is done, the first pass's pages stay visible.
    return finished() && m_passes->second ? m_passes->second->report() : m_passes->first.report();
}

int ReportPreparation::readyPages() const
{
    // Second-pass pages count only once that pass is done; before that the first pass's finished
    // pages are reported.
    return finished() && m_passes->second ? int(m_passes->second->report().pages.size())
                                          : m_passes->first.finishedPages();
}

PreparedReport ReportPreparation::take()
{
    // The report is moved out of the current pass, leaving that pass's report moved-from.
    return std::move(m_passes->second ? m_passes->second->report() : m_passes->first.report());
}

PreparedReport prepareReport(const ReportLayout &layout, ReportDataSet *dataSet, const PrepareOptions &options)
{
    ReportPreparation preparation(layout, dataSet, options);
    // Runs the preparation in a single call and hands over its result.
    preparation.proceed();
    return preparation.take();
}

bool setAllDrillDowns(ReportLayout &layout, bool expanded)
{
    bool any = false;
    for (ReportNode *page : layout.pages()) {
        for (const auto &band : page->children()) {
            // Only group headers lying directly on a page with DrillDown set are changed; the
            // result tells whether any was found.
            if (band->kind() == Kind::GroupHeader && band->flag(u"DrillDown")) {
                band->setFlag(QStringLiteral("ExpandDrillDown"), expanded);
                any = true;
            }
        }
    }
    return any;
}
