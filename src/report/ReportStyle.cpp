/*
 * Turns a layout node's attributes into Qt drawing values: colours from colour numbers, fonts, and
 * frame sides, widths and pen styles. The font and font-colour lookups share fontOwner, so an
 * object without font attributes uses the nearest ancestor that has them. Colour attributes are
 * parsed as integers and go through colorFromNumber, which maps the two reserved values to the
 * caller's fallback.
 */
#include "report/ReportStyle.h"

#include "report/ReportNode.h"

namespace ReportStyle {
namespace {
constexpr qint64 ColorNone = 0x1FFFFFFF;
// Like ColorNone, this value gives the caller's fallback instead of a colour.
constexpr qint64 ColorDefault = 0x20000000;

// The few system colours layouts use, as a light Windows theme shows them.
QColor systemColor(int index)
{
    switch (index) {
    case 5: return Qt::white; // window
    case 15: return QColor(240, 240, 240); // button face
    case 16: return QColor(160, 160, 160); // button shadow
    case 13: return QColor(0, 120, 215); // highlight
    case 14: return Qt::white; // highlight text
    case 17: return QColor(109, 109, 109); // grey text
    default: return Qt::black; // window text, captions and the rest
    }
}

// Stops at the first node with Font.Name or Font.Height, or at the root when none has either. The
// result is never null, because it starts at the node itself.
const ReportNode *fontOwner(const ReportNode &node)
{
    // An object, band or page without font attributes takes its parent's.
    const ReportNode *owner = &node;
    while (owner && !owner->hasAttribute(u"Font.Name") && !owner->hasAttribute(u"Font.Height") && owner->parent())
        owner = owner->parent();
    return owner;
}
} // namespace

QColor colorFromNumber(qint64 value, const QColor &fallback)
{
    // The two reserved values are checked first; both are positive, so they would otherwise be
    // read as RGB bytes.
    if (value == ColorNone || value == ColorDefault)
        return fallback;
    // Negative numbers pick a system colour by their low byte; unknown indices give black.
    if (value < 0)
        return systemColor(int(value & 0xFF));
    // The low byte becomes red and the third byte blue, so 0xFF0000 (16711680) gives blue.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QColor color(const ReportNode &node, QStringView name, const QColor &fallback)
{
    bool ok = false;
    // A missing, empty or non-numeric attribute fails toLongLong and yields the fallback.
    const qint64 value = node.attribute(name).trimmed().toLongLong(&ok);
    return ok ? colorFromNumber(value, fallback) : fallback;
}

QFont font(const ReportNode &node)
{
    const ReportNode *owner = fontOwner(node);
    QFont font(owner && owner->hasAttribute(u"Font.Name") ? owner->attribute(u"Font.Name") : QStringLiteral("Arial"));
    const int height = owner ? owner->integer(u"Font.Height", -13) : -13;
    // Negative heights are pixels (-13 gives 13 px); positive ones are scaled by 4/5 (15 gives 12
    // px). A height of 0 still gives 1 px.
    font.setPixelSize(std::max(1, height < 0 ? -height : height * 4 / 5));
    const int style = owner ? owner->integer(u"Font.Style", 0) : 0;
    font.setBold(style & 1);
    font.setItalic(style & 2);
    font.setUnderline(style & 4);
    font.setStrikeOut(style & 8);
    // Same line breaks on screen, printer and PDF.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QColor fontColor(const ReportNode &node)
{
    const ReportNode *owner = fontOwner(node);
    return owner ? color(*owner, u"Font.Color", Qt::black) : QColor(Qt::black);
}

int frameSides(const ReportNode &node)
{
    // Only the low four bits are kept, matching FrameSide's left, right, top and bottom flags.
    return node.integer(u"Frame.Typ", 0) & 15;
}

double frameWidth(const ReportNode &node)
{
    // The width defaults to 1.0 and never drops below 0.1.
    return std::max(0.1, node.number(u"Frame.Width", 1.0));
}

Qt::PenStyle frameStyle(const ReportNode &node)
{
    const QString style = node.attribute(u"Frame.Style");
    if (style == u"fsDash")
        return Qt::DashLine;
    if (style == u"fsDot")
        return Qt::DotLine;
    if (style == u"fsDashDot")
        return Qt::DashDotLine;
    if (style == u"fsDashDotDot")
        return Qt::DashDotDotLine;
    // Missing or unrecognised styles draw solid.
    return Qt::SolidLine;
}

} // namespace ReportStyle
