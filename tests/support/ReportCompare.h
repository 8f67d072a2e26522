/*
 * Flattens prepared reports to their text items and finds the first point where two reports
 * differ. It checks pages first, then fonts, images, outline, drill-down spots, notes and
 * orientation, in that order.
 */
#pragma once
// Prepared reports in tests: the texts they show, and two of them compared item by item.
#include <QString>
#include <QStringList>

#include "report/PreparedReport.h"

// The text items of a page, resp. of every page, in drawing order.
inline QStringList textsOf(const PreparedPage &page)
{
    QStringList texts;
    for (const DrawItem &item : page.items) {
        // Items of any other type are skipped.
        if (item.type == DrawItem::Type::Text)
            texts << item.text;
    }
    return texts;
}

inline QStringList textsOf(const PreparedReport &report)
{
    QStringList texts;
    for (const PreparedPage &page : report.pages)
        texts << textsOf(page);
    return texts;
}

// Empty when the two reports are the same, else where they part.
inline QString reportDifference(const PreparedReport &a, const PreparedReport &b)
{
    // Example: a report of 3 pages against one of 2 stops here with "3 pages against 2", before
    // any item is looked at.
    if (a.pages.size() != b.pages.size())
        return QStringLiteral("%1 pages against %2").arg(a.pages.size()).arg(b.pages.size());
    for (size_t p = 0; p < a.pages.size(); ++p) {
        const PreparedPage &pa = a.pages[p];
        const PreparedPage &pb = b.pages[p];
        // Page numbers in the messages count from 1, while item and entry indexes count from 0.
        if (pa.size != pb.size || pa.items.size() != pb.items.size())
            return QStringLiteral("page %1: size or item count").arg(p + 1);
        for (size_t i = 0; i < pa.items.size(); ++i) {
            const DrawItem &x = pa.items[i];
            const DrawItem &y = pb.items[i];
            // All listed fields must match. The message shows both texts even when some other
            // field is the one that differs.
            if (x.type != y.type || x.penStyle != y.penStyle || x.font != y.font || x.flags != y.flags
                || x.image != y.image || x.color != y.color || x.penColor != y.penColor || x.penWidth != y.penWidth
                || x.rect != y.rect || x.text != y.text)
                return QStringLiteral("page %1, item %2: \"%3\" against \"%4\"").arg(p + 1).arg(i).arg(x.text, y.text);
        }
    }
    if (a.fonts != b.fonts)
        return QStringLiteral("fonts");
    // Sizes are compared first, since std::equal reads as many images of b as a holds.
    if (a.images.size() != b.images.size() || !std::equal(a.images.begin(), a.images.end(), b.images.begin()))
        return QStringLiteral("images");
    if (a.outline.size() != b.outline.size())
        return QStringLiteral("outline length");
    for (size_t i = 0; i < a.outline.size(); ++i) {
        const OutlineEntry &x = a.outline[i];
        const OutlineEntry &y = b.outline[i];
        if (x.text != y.text || x.level != y.level || x.page != y.page || x.y != y.y)
            return QStringLiteral("outline entry %1").arg(i);
    }
    if (a.drillDowns.size() != b.drillDowns.size())
        return QStringLiteral("drill-down spots");
    for (size_t i = 0; i < a.drillDowns.size(); ++i) {
        const DrillDownSpot &x = a.drillDowns[i];
        const DrillDownSpot &y = b.drillDowns[i];
        if (x.key != y.key || x.page != y.page || x.rect != y.rect)
            return QStringLiteral("drill-down spot %1").arg(i);
    }
    if (a.notes != b.notes)
        return QStringLiteral("notes");
    if (a.landscape != b.landscape)
        return QStringLiteral("orientation");
    return QString();
}
