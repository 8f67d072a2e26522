#pragma once
// Prepared pages as display lists: what each page shows, in 96-dpi units from the paper's
// top-left corner, independent of the device. The painter turns a page into pixels on screen,
// printer or PDF.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

struct DrawItem {
    enum class Type : quint8 { Text, Rect, RoundRect, Ellipse, Line, Image };
    Type type = Type::Text;
    quint8 penStyle = Qt::SolidLine; // Qt::PenStyle of lines and frames
    quint16 font = 0; // index into PreparedReport::fonts
    int flags = 0; // Text: Qt alignment and word-wrap flags
    int image = -1; // Image: index into PreparedReport::images
    QRgb color = 0; // Text: text colour; Rect, Ellipse: fill (alpha 0: none); Line: pen
    QRgb penColor = 0; // Rect, Ellipse: outline (alpha 0: none)
    float penWidth = 1.0f;
    QRectF rect; // Line: from top-left to bottom-right, which may lie left of or above
    QString text;
};

struct PreparedPage {
    QSizeF size; // paper size in 96-dpi units
    std::vector<DrawItem> items;
};

// One entry of the outline pane: a group's header, where it was printed.
struct OutlineEntry {
    QString text;
    int level = 0;
    int page = 0; // 0-based
    double y = 0.0;
};

// Where a drill-down group's header landed, so a click on it can open or close the group.
struct DrillDownSpot {
    QString key; // header name and group number
    int page = 0;
    QRectF rect;
};

struct PreparedReport {
    std::vector<PreparedPage> pages;
    std::vector<QFont> fonts;
    std::vector<QImage> images;
    std::vector<OutlineEntry> outline;
    std::vector<DrillDownSpot> drillDowns;
    // What the engine left out or could not do ("Hinweis" lines), each once.
    QStringList notes;
    bool landscape = false;
};
