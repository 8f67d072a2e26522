#pragma once
// How a layout's object attributes translate into drawing: colours (Windows colour numbers,
// system colours, "none"), fonts by pixel height and style bits, frame lines by side bits.
#include <QColor>
#include <QFont>

class ReportNode;

namespace ReportStyle {

// A colour attribute; "none" (536870911) and a missing attribute give fallback.
QColor color(const ReportNode &node, QStringView name, const QColor &fallback);
// The colour number itself: blue, green, red in the low three bytes, system colours negative.
QColor colorFromNumber(qint64 value, const QColor &fallback);

// The font of an object: its own unless ParentFont says otherwise, then its band's, page's,
// Arial 10 pt (13 pixels) at last. Font.Height is negative pixels at 96 dpi; Font.Style has
// bits 1 bold, 2 italic, 4 underline, 8 strike-out.
QFont font(const ReportNode &node);
QColor fontColor(const ReportNode &node);

enum FrameSide { FrameLeft = 1, FrameRight = 2, FrameTop = 4, FrameBottom = 8 };
int frameSides(const ReportNode &node);
double frameWidth(const ReportNode &node);
Qt::PenStyle frameStyle(const ReportNode &node);

} // namespace ReportStyle
