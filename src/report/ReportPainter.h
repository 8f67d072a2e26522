#pragma once
// Turns prepared pages into pixels: onto any QPainter (preview, printer) and into PDF files.
#include <QString>

class QPainter;
class QPdfWriter;
struct PreparedReport;

// Paints one page in 96-dpi units: the caller's transform scales it to the device. Lines and
// frames are never thinner than one 96-dpi pixel.
void paintPreparedPage(QPainter &painter, const PreparedReport &report, int page);

// Writes every page into a PDF file, replacing it only when the whole file was written.
// Throws BelexaError naming the file when it cannot be written.
void writeReportPdf(const PreparedReport &report, const QString &path, const QString &title = QString());
