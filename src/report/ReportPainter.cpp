/*
 * Replays prepared pages onto a QPainter and writes them all into a PDF through QSaveFile.
 * paintPreparedPage walks one page's draw items in order and looks up fonts and images by index in
 * the report. writeReportPdf sizes each PDF page from its prepared page, begins or adds the page,
 * scales the painter from 96-dpi units to the writer's resolution and calls paintPreparedPage for
 * it. The target file is replaced only when commit succeeds; every failure throws BelexaError.
 */
#include "report/ReportPainter.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "app/BelexaError.h"
#include "report/PreparedReport.h"

namespace {
QPen itemPen(const DrawItem &item, QRgb color)
{
    QPen pen(QColor::fromRgba(color));
    // Qt treats a zero width as a cosmetic one-device-pixel pen, which would be a hair at 600 dpi;
    // clamping to 1 keeps it one 96-dpi unit wide.
    pen.setWidthF(std::max(1.0f, item.penWidth));
    pen.setStyle(Qt::PenStyle(item.penStyle));
    // Flat caps end each line exactly at its end points, so separate frame sides meet at the
    // corners without overshooting.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void paintShape(QPainter &painter, const DrawItem &item)
{
    // An alpha of zero means no fill or no outline: the shape is then drawn without brush or
    // without pen.
    painter.setBrush(qAlpha(item.color) ? QBrush(QColor::fromRgba(item.color)) : QBrush(Qt::NoBrush));
    painter.setPen(qAlpha(item.penColor) ? itemPen(item, item.penColor) : QPen(Qt::NoPen));
    if (item.type == DrawItem::Type::Ellipse)
        painter.drawEllipse(item.rect);
    else if (item.type == DrawItem::Type::RoundRect)
        painter.drawRoundedRect(item.rect, 8, 8);
    else
        painter.drawRect(item.rect);
}

QPageLayout pageLayoutOf(const PreparedPage &page)
{
    // Page sizes are in 96-dpi units; for example 793.7 × 25.4 / 96 gives 210 mm.
    const QSizeF mm = page.size * (25.4 / 96.0);
    // ExactMatch keeps odd sizes instead of snapping to the nearest standard paper, and zero
    // margins put the painter origin at the page corner.
    return QPageLayout(QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
        QMarginsF(0, 0, 0, 0));
}
} // namespace

void paintPreparedPage(QPainter &painter, const PreparedReport &report, int page)
{
    const PreparedPage &prepared = report.pages.at(size_t(page));
    // Saving and restoring keeps the hints, pen, brush and font set below from leaking into the
    // caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const DrawItem &item : prepared.items) {
        switch (item.type) {
        case DrawItem::Type::Text:
            painter.setFont(report.fonts.at(item.font));
            painter.setPen(QColor::fromRgba(item.color));
            painter.drawText(item.rect, item.flags, item.text);
            break;
        case DrawItem::Type::Line:
            painter.setPen(itemPen(item, item.color));
            painter.drawLine(item.rect.topLeft(), item.rect.bottomRight());
            break;
        case DrawItem::Type::Image:
            // Index -1 marks a picture that could not be loaded; any index outside the image list
            // draws nothing.
            if (item.image >= 0 && size_t(item.image) < report.images.size())
                painter.drawImage(item.rect, report.images[size_t(item.image)]);
            break;
        default:
            // A plain rectangle with no outline takes the fillRect path, which needs neither pen
            // nor brush set.
            if (item.type == DrawItem::Type::Rect && !qAlpha(item.penColor)) {
                painter.fillRect(item.rect, QColor::fromRgba(item.color));
                break;
            }
            paintShape(painter, item);
        }
    }
    painter.restore();
}

void writeReportPdf(const PreparedReport &report, const QString &path, const QString &title)
{
    QSaveFile file(path);
    auto fail = [&](const QString &reason) {
        throw BelexaError(QStringLiteral("Die PDF-Datei \u201E%1\u201C kann nicht geschrieben werden: %2")
                              .arg(QDir::toNativeSeparators(path), reason));
    };
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    {
        QPdfWriter pdf(&file);
        pdf.setResolution(600);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("Belexa"));
        // 600 / 96 = 6.25 device pixels per 96-dpi unit.
        const double scale = pdf.resolution() / 96.0;
        QPainter painter;
        for (size_t i = 0; i < report.pages.size(); ++i) {
            // The layout must be set before begin() or newPage(), so each page opens with its own
            // size.
            pdf.setPageLayout(pageLayoutOf(report.pages[i]));
            // begin() opens the first page; each later page comes from newPage().
            if (i == 0 ? !painter.begin(&pdf) : !pdf.newPage())
                fail(QStringLiteral("PDF-Ausgabe nicht möglich"));
            // Without the reset, the scale would compound from page to page: 6.25, then 39.06, and
            // so on.
            painter.resetTransform();
            painter.scale(scale, scale);
            paintPreparedPage(painter, report, int(i));
        }
        if (report.pages.empty()) {
            pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
            painter.begin(&pdf); // a PDF needs a page; this one stays blank
        }
        painter.end();
    }
    // If commit fails, the existing file at the path is left as it was.
    if (!file.commit())
        fail(file.errorString());
}
