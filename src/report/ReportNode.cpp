/*
 * Holds one layout element: its class name, mapped once to a Kind through a fixed table, its
 * attributes as an ordered list of name and text, its character data, and its owned children with
 * a pointer back to the parent. Every attribute lookup goes through a case-insensitive search, so
 * typed reads and writes never reorder or duplicate attributes. Numbers are read with either
 * decimal separator and written with the one the caller passes.
 */
#include "report/ReportNode.h"

#include <algorithm>
#include <cmath>

namespace {
struct KindName {
    const char16_t *name;
    ReportNode::Kind kind;
};
// Unlisted class names map to Kind::Other; the comparison is exact, case included.
constexpr KindName kindNames[] = {
    {u"TfrxReport", ReportNode::Kind::Report},
    {u"TfrxReportPage", ReportNode::Kind::Page},
    {u"TfrxDataPage", ReportNode::Kind::DataPage},
    {u"TfrxReportTitle", ReportNode::Kind::ReportTitle},
    {u"TfrxPageHeader", ReportNode::Kind::PageHeader},
    {u"TfrxHeader", ReportNode::Kind::Header},
    {u"TfrxGroupHeader", ReportNode::Kind::GroupHeader},
    {u"TfrxMasterData", ReportNode::Kind::MasterData},
    {u"TfrxDetailData", ReportNode::Kind::DetailData},
    {u"TfrxGroupFooter", ReportNode::Kind::GroupFooter},
    {u"TfrxFooter", ReportNode::Kind::Footer},
    {u"TfrxReportSummary", ReportNode::Kind::ReportSummary},
    {u"TfrxPageFooter", ReportNode::Kind::PageFooter},
    {u"TfrxChild", ReportNode::Kind::Child},
    {u"TfrxSubdetailData", ReportNode::Kind::OtherBand},
    {u"TfrxOverlay", ReportNode::Kind::OtherBand},
    {u"TfrxColumnHeader", ReportNode::Kind::OtherBand},
    {u"TfrxColumnFooter", ReportNode::Kind::OtherBand},
    {u"TfrxDataBand4", ReportNode::Kind::OtherBand},
    {u"TfrxDataBand5", ReportNode::Kind::OtherBand},
    {u"TfrxDataBand6", ReportNode::Kind::OtherBand},
    {u"TfrxMemoView", ReportNode::Kind::Memo},
    {u"TfrxSysMemoView", ReportNode::Kind::SysMemo},
    {u"TfrxLineView", ReportNode::Kind::Line},
    {u"TfrxShapeView", ReportNode::Kind::Shape},
    {u"TfrxPictureView", ReportNode::Kind::Picture},
};

QString formatNumber(double value, QChar decimalSeparator)
{
    // Whole numbers below 1e15 in magnitude are written without decimals, so 12.0 gives "12".
    // Others keep at most six decimals with trailing zeros cut: 12.5 becomes "12.500000", then
    // "12.5", then "12,5" with ','.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    QString text = QString::number(value, 'f', 6);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text.replace(u'.', decimalSeparator);
}
} // namespace

ReportNode::ReportNode(QString className)
    : m_className(std::move(className))
    , m_kind(kindOf(m_className))
{
}

ReportNode::Kind ReportNode::kindOf(const QString &className)
{
    for (const KindName &entry : kindNames) {
        if (className == QStringView(entry.name))
            return entry.kind;
    }
    return Kind::Other;
}

bool ReportNode::isBand() const
{
    // Relies on the order of Kind: every kind from ReportTitle to OtherBand is a band, so Page and
    // DataPage are not. Inserting a new kind into the enum shifts these ranges.
    return m_kind >= Kind::ReportTitle && m_kind <= Kind::OtherBand;
}

bool ReportNode::isObject() const
{
    return m_kind >= Kind::Memo && m_kind <= Kind::Picture;
}

int ReportNode::attributeIndex(QStringView name) const
{
    for (int i = 0; i < m_attributes.size(); ++i) {
        // The search is linear and ignores case, so setAttribute("left", …) updates an existing
        // "Left" and keeps the file's spelling of the name.
        if (name.compare(m_attributes[i].first, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool ReportNode::hasAttribute(QStringView name) const
{
    return attributeIndex(name) >= 0;
}

QString ReportNode::attribute(QStringView name, const QString &fallback) const
{
    const int i = attributeIndex(name);
    return i < 0 ? fallback : m_attributes[i].second;
}

void ReportNode::setAttribute(const QString &name, const QString &value)
{
    const int i = attributeIndex(name);
    if (i < 0)
        m_attributes.append({name, value});
    else
        m_attributes[i].second = value;
}

void ReportNode::removeAttribute(QStringView name)
{
    const int i = attributeIndex(name);
    if (i >= 0)
        m_attributes.removeAt(i);
}

bool ReportNode::parseNumber(QStringView text, double &value)
{
    QString normal = text.trimmed().toString();
    // Commas become dots, so "12,5" and "12.5" both read as 12.5, while a grouped "1.234,5"
    // becomes "1.234.5" and fails. On failure, including infinity or NaN, value is left untouched.
    normal.replace(u',', u'.');
    bool ok = false;
    const double parsed = normal.toDouble(&ok);
    if (ok && std::isfinite(parsed))
        value = parsed;
    return ok && std::isfinite(parsed);
}

double ReportNode::number(QStringView name, double fallback) const
{
    const int i = attributeIndex(name);
    double value = fallback;
    if (i < 0 || !parseNumber(m_attributes[i].second, value))
        return fallback;
    return value;
}

void ReportNode::setNumber(const QString &name, double value, QChar decimalSeparator)
{
    setAttribute(name, formatNumber(value, decimalSeparator));
}

int ReportNode::integer(QStringView name, int fallback) const
{
    bool ok = false;
    // toInt accepts no decimals, so "12,5" or "12.0" give the fallback.
    const int value = attribute(name).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

bool ReportNode::flag(QStringView name, bool fallback) const
{
    // Only True or False, in any case, decide; an empty or other text gives the fallback.
    const QString value = attribute(name);
    if (value.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    return fallback;
}

void ReportNode::setFlag(const QString &name, bool value)
{
    setAttribute(name, value ? QStringLiteral("True") : QStringLiteral("False"));
}

QRectF ReportNode::geometry() const
{
    // Missing or unreadable attributes count as 0.
    return QRectF(number(u"Left"), number(u"Top"), number(u"Width"), number(u"Height"));
}

void ReportNode::setGeometry(const QRectF &rect, QChar decimalSeparator)
{
    setNumber(QStringLiteral("Left"), rect.left(), decimalSeparator);
    setNumber(QStringLiteral("Top"), rect.top(), decimalSeparator);
    setNumber(QStringLiteral("Width"), rect.width(), decimalSeparator);
    setNumber(QStringLiteral("Height"), rect.height(), decimalSeparator);
}

ReportNode *ReportNode::addChild(std::unique_ptr<ReportNode> child)
{
    return insertChild(m_children.size(), std::move(child));
}

ReportNode *ReportNode::insertChild(size_t index, std::unique_ptr<ReportNode> child)
{
    child->m_parent = this;
    // An index past the end appends the child.
    index = std::min(index, m_children.size());
    return m_children.insert(m_children.begin() + qsizetype(index), std::move(child))->get();
}

std::unique_ptr<ReportNode> ReportNode::takeChild(const ReportNode *child)
{
    // Only direct children are searched; an unknown pointer gives nullptr and leaves the tree
    // unchanged. The caller then owns the node, whose parent pointer is cleared.
    const auto it = std::find_if(
        m_children.begin(), m_children.end(), [child](const auto &owned) { return owned.get() == child; });
    if (it == m_children.end())
        return nullptr;
    std::unique_ptr<ReportNode> taken = std::move(*it);
    m_children.erase(it);
    taken->m_parent = nullptr;
    return taken;
}

ReportNode *ReportNode::findByName(QStringView name)
{
    // The const overload does the search; this one only removes const from its result.
    return const_cast<ReportNode *>(std::as_const(*this).findByName(name));
}

const ReportNode *ReportNode::findByName(QStringView name) const
{
    // Preorder search: the node itself first, then each child subtree in file order, with names
    // compared ignoring case.
    if (name.compare(attribute(u"Name"), Qt::CaseInsensitive) == 0)
        return this;
    for (const auto &child : m_children) {
        if (const ReportNode *found = child->findByName(name))
            return found;
    }
    return nullptr;
}
