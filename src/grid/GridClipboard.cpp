#include "grid/GridClipboard.h"

#include <QByteArray>
#include <QByteArrayView>

#include "grid/InvoiceTable.h"

namespace {

constexpr char Tab = '\t';
constexpr char Cr = '\r';
constexpr char Lf = '\n';

// Works on UTF-8: every byte up to 32 is an ASCII character of its own there.
void appendField(QByteArray &out, QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && quint8(text[begin]) <= 32)
        ++begin;
    while (end > begin && quint8(text[end - 1]) <= 32)
        --end;
    for (qsizetype i = begin; i < end; ++i) {
        const char c = text[i];
        if (c == Cr && i + 1 < end && text[i + 1] == Lf) {
            out.append(' ');
            ++i;
        } else if (c == Cr || c == Lf || c == Tab) {
            // Left as it is, it would end the field or the line early in the pasted table.
            out.append(' ');
        } else {
            out.append(c);
        }
    }
    out.append(Tab);
}

} // namespace

QString gridClipboardText(const InvoiceTable &table, const ColumnVisibility &visible, bool withHeader)
{
    QByteArray out;
    if (withHeader) {
        for (int column = 0; column < InvoiceColumnCount; ++column) {
            if (visible[size_t(column)])
                appendField(out, QByteArrayView(invoiceColumns()[size_t(column)].caption));
        }
        out.append(Cr);
    }
    for (int row = 0; row < table.rows(); ++row) {
        if (!table.rowVisible(row))
            continue;
        for (int column = 0; column < InvoiceColumnCount; ++column) {
            if (visible[size_t(column)])
                appendField(out, table.cellUtf8(column, row));
        }
        out.append(Cr);
    }
    return QString::fromUtf8(out);
}
