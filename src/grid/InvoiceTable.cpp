/*
 * Stores each invoice row as one UTF-8 byte block with a 16-bit end offset per column, so a cell
 * is the slice between the previous column's end and its own. Rows come in whole through
 * appendRow, built from an InvoiceRowCells, or are edited in place by setCell, which shifts the
 * later offsets. Between beginBulkUpdate and endBulkUpdate no per-row signals are sent; the end
 * applies the kept sort and sends one model reset. Reads go through cellUtf8, and everything else
 * (typed reads, display text, footer sums, sort keys) converts from there.
 */
#include "grid/InvoiceTable.h"

#include <QFont>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <numeric>

#include "app/BelexaError.h"
#include "settings/Regional.h"

void InvoiceRowCells::clear()
{
    // Resetting every span to {0, 0} makes cells that the next row never sets read as empty rather
    // than as the previous row's bytes.
    m_text.resize(0);
    m_cells.fill({});
}

// A cell set again appends new bytes and repoints its span; the old bytes stay unused in the
// buffer until clear().
void InvoiceRowCells::set(int column, QByteArrayView utf8)
{
    write(column, [&](QByteArray &out) { out.append(utf8); });
}

void InvoiceRowCells::set(int column, QStringView text)
{
    write(column, [&](QByteArray &out) {
        // ASCII texts are their own UTF-8 bytes.
        if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; })) {
            const auto at = out.size();
            out.resize(at + text.size());
            std::transform(text.cbegin(), text.cend(), out.data() + at, [](QChar c) { return char(c.unicode()); });
        } else {
            out.append(text.toUtf8());
        }
    });
}

void InvoiceRowCells::setNumber(int column, qint64 value)
{
    // 24 chars hold any qint64, whose longest text is 20 chars with the sign, so to_chars cannot
    // fail here.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    set(column, QByteArrayView(buffer, result.ptr - buffer));
}

InvoiceTable::InvoiceTable(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void InvoiceTable::clear()
{
    // Inside a bulk update the reset was already begun by beginBulkUpdate, so none is nested here.
    if (!m_bulk)
        beginResetModel();
    m_rows.clear();
    m_rows.shrink_to_fit();
    // The selection is dropped without selectedRowChanged.
    m_selectedRow = -1;
    if (!m_bulk)
        endResetModel();
}

void InvoiceTable::beginBulkUpdate()
{
    // Not counted: a second begin is ignored and the first endBulkUpdate ends the update.
    if (m_bulk)
        return;
    beginResetModel();
    m_bulk = true;
}

void InvoiceTable::endBulkUpdate()
{
    if (!m_bulk)
        return;
    // Re-applies the kept sort before the reset ends, so the view only ever sees the sorted order;
    // the selected row index is remapped, but no signal is sent.
    if (m_sortColumn >= 0 && rows() > 1)
        m_selectedRow = reorderRows(sortedOrder(m_sortColumn, m_sortOrder));
    m_bulk = false;
    endResetModel();
}

int InvoiceTable::addRow()
{
    const int index = rows();
    if (!m_bulk)
        beginInsertRows(QModelIndex(), index, index);
    // A default Row has every end offset 0, so every cell is empty.
    m_rows.emplace_back();
    if (!m_bulk)
        endInsertRows();
    return index;
}

int InvoiceTable::appendRow(const InvoiceRowCells &cells)
{
    const int index = rows();
    qsizetype total = 0;
    for (int c = 0; c < InvoiceColumnCount; ++c)
        total += cells.cell(c).size();
    // The end offsets are quint16, so a row may hold at most 65535 bytes; the check comes before
    // any change, so a failing row leaves the table untouched.
    if (total > 0xFFFF)
        throw BelexaError(QStringLiteral("Zeile %1 ist zu lang für die Tabelle").arg(index));
    Row row;
    row.data = QByteArray(total, Qt::Uninitialized); // exactly the size: resize would leave room to grow
    char *out = row.data.data();
    for (int c = 0; c < InvoiceColumnCount; ++c) {
        const QByteArrayView cell = cells.cell(c);
        if (!cell.isEmpty())
            std::memcpy(out, cell.data(), size_t(cell.size()));
        out += cell.size();
        // Example: cells of 3, 0 and 5 bytes give ends 3, 3, 8; an empty cell repeats the previous
        // end.
        row.end[size_t(c)] = quint16(out - row.data.constData());
    }
    if (!m_bulk)
        beginInsertRows(QModelIndex(), index, index);
    m_rows.push_back(std::move(row));
    if (!m_bulk)
        endInsertRows();
    return index;
}

const InvoiceTable::Row &InvoiceTable::rowAt(int row) const
{
    if (row < 0 || row >= rows())
        throw BelexaError(QStringLiteral("Zeilenindex außerhalb des gültigen Bereichs (%1)").arg(row));
    return m_rows[size_t(row)];
}

void InvoiceTable::setCell(int column, int row, const QString &text)
{
    // Only the range check; the reference is taken again as non-const below.
    rowAt(row);
    Row &r = m_rows[size_t(row)];
    // Most cells are ASCII: their characters are the UTF-8 bytes, copied without a conversion.
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    const QByteArray converted = ascii ? QByteArray() : text.toUtf8();
    const qsizetype length = ascii ? text.size() : converted.size();
    // Example: ends 3, 3, 8 and column 2 set to "ab": start 3, old length 5, new length 2, delta
    // -3.
    const int start = column == 0 ? 0 : r.end[size_t(column - 1)];
    const int oldLength = r.end[size_t(column)] - start;
    if (r.data.size() - oldLength + length > 0xFFFF)
        throw BelexaError(QStringLiteral("Zeile %1 ist zu lang für die Tabelle").arg(row));
    const int delta = int(length) - oldLength;
    // The row first grows or shrinks at the end of the old cell so the later cells keep their
    // bytes; then the whole cell range is overwritten. In the example, 3 bytes are removed from
    // offset 5.
    if (delta > 0)
        r.data.insert(start + oldLength, delta, '\0');
    else if (delta < 0)
        r.data.remove(start + length, -delta);
    char *cell = r.data.data() + start;
    if (ascii)
        std::transform(text.cbegin(), text.cend(), cell, [](QChar c) { return char(c.unicode()); });
    else
        std::copy(converted.cbegin(), converted.cend(), cell);
    // This and every later end move by delta; in the example the ends become 3, 3, 5.
    for (int c = column; c < InvoiceColumnCount; ++c)
        r.end[size_t(c)] = quint16(r.end[size_t(c)] + delta);
    if (!m_bulk) {
        const QModelIndex idx = index(row, column);
        emit dataChanged(idx, idx);
    }
}

QByteArrayView InvoiceTable::cellUtf8(int column, int row) const
{
    const Row &r = rowAt(row);
    if (column < 0 || column >= InvoiceColumnCount)
        throw BelexaError(QStringLiteral("Spaltenindex außerhalb des gültigen Bereichs (%1)").arg(column));
    const int start = column == 0 ? 0 : r.end[size_t(column - 1)];
    return QByteArrayView(r.data.constData() + start, r.end[size_t(column)] - start);
}

QString InvoiceTable::cellText(int column, int row) const
{
    return QString::fromUtf8(cellUtf8(column, row));
}

qint64 InvoiceTable::cellInteger(int column, int row) const
{
    const QString text = cellText(column, row);
    bool ok = false;
    // Trimmed, so blank padding around a number does not fail.
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("''%1'' ist kein gültiger Integer-Wert").arg(text));
    return value;
}

double InvoiceTable::cellNumber(int column, int row) const
{
    const QString text = cellText(column, row);
    bool ok = false;
    // Parsed under the regional settings, so the decimal and grouping signs follow them.
    const double value = Regional::textToNumber(text, &ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(text));
    return value;
}

QDate InvoiceTable::cellDate(int column, int row) const
{
    const QString text = cellText(column, row);
    if (text.isEmpty())
        return QDate(1899, 12, 30);
    const QDate date = Regional::textToDate(text);
    if (!date.isValid())
        throw ConversionError(QStringLiteral("'%1' ist keine gültige Datums- und Uhrzeitangabe").arg(text));
    return date;
}

QString InvoiceTable::displayText(int column, int row) const
{
    QString text = cellText(column, row);
    // A field of a record that was not found holds zero bytes; they would show as boxes.
    text.remove(QChar(0));
    if (column == colReaFktBetreff) {
        // The memo cell shows its lines side by side in the single-line row.
        text.replace(QLatin1String("\r\n"), QLatin1String(" | "));
        // Example: "A\r\nB\r\n" becomes "A | B | " and then "A | B".
        if (text.endsWith(QLatin1String(" | ")))
            text.chop(3);
    }
    // Blanks at the end would make the view elide a text that fits.
    qsizetype end = text.size();
    // Only the end is trimmed; leading blanks stay visible.
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    return text;
}

void InvoiceTable::setSelectedRow(int row)
{
    // -1 is allowed and means no selected row.
    if (row < -1 || row >= rows())
        throw BelexaError(QStringLiteral("Zeilenindex außerhalb des gültigen Bereichs (%1)").arg(row));
    // No signal when nothing changes.
    if (row == m_selectedRow)
        return;
    m_selectedRow = row;
    emit selectedRowChanged(row);
}

void InvoiceTable::recomputeFooter()
{
    InvoiceFooter footer;
    // Unlike cellNumber, a text that does not parse counts as 0 instead of throwing, so one bad
    // cell cannot stop the footer.
    const auto amount = [this](int column, int row) {
        bool ok = false;
        const double value = Regional::textToNumber(cellText(column, row), &ok);
        return ok ? value : 0.0;
    };
    for (int row = 0; row < rows(); ++row) {
        if (!m_rows[size_t(row)].visible)
            continue;
        ++footer.visibleCount;
        footer.netto += amount(colReaNetto, row);
        footer.steuer += amount(colReaSteuerWert, row);
        footer.brutto += amount(colReaBrutto, row);
    }
    m_footer = footer;
    // Sent even when the sums did not change.
    emit footerChanged();
}

namespace {
// Sort key of one cell by the column's value kind; texts that do not convert sort first.
struct SortKey {
    // An invalid key sorts before every valid one in ascending order; because the comparator swaps
    // its operands for descending order, invalid keys then come last.
    bool valid = false;
    double number = 0.0;
    QString text;
};
} // namespace

std::vector<int> InvoiceTable::sortedOrder(int column, Qt::SortOrder order) const
{
    const ValueKind kind = invoiceColumns()[size_t(column)].kind;
    std::vector<SortKey> keys(m_rows.size());
    for (int row = 0; row < rows(); ++row) {
        SortKey &key = keys[size_t(row)];
        const QString text = cellText(column, row);
        switch (kind) {
        case ValueKind::Integer: {
            const qint64 v = text.trimmed().toLongLong(&key.valid);
            key.number = double(v);
            break;
        }
        case ValueKind::Amount: key.number = Regional::textToNumber(text, &key.valid); break;
        case ValueKind::Date: {
            const QDate d = Regional::textToDate(text);
            key.valid = d.isValid();
            key.number = key.valid ? double(d.toJulianDay()) : 0.0;
            break;
        }
        // Direction, Flag and Text keep the raw text as key and never count as invalid.
        default: key.valid = true; key.text = text;
        }
    }
    std::vector<int> sorted(m_rows.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    const bool textual = kind == ValueKind::Text || kind == ValueKind::Direction || kind == ValueKind::Flag;
    // stable_sort with swapped operands instead of a reversed result keeps equal keys in their
    // previous order in both directions.
    std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
        const SortKey &ka = keys[size_t(order == Qt::AscendingOrder ? a : b)];
        const SortKey &kb = keys[size_t(order == Qt::AscendingOrder ? b : a)];
        if (ka.valid != kb.valid)
            return !ka.valid;
        if (textual)
            return QString::localeAwareCompare(ka.text, kb.text) < 0;
        return ka.number < kb.number;
    });
    return sorted;
}

int InvoiceTable::reorderRows(const std::vector<int> &order)
{
    // The order must list every old row index exactly once: order[i] is the old index of the row
    // placed at i. m_selectedRow is not touched here; callers set it from the result.
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    int newSelected = -1;
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == m_selectedRow)
            newSelected = int(i);
        sorted.push_back(std::move(m_rows[size_t(order[i])]));
    }
    m_rows = std::move(sorted);
    return newSelected;
}

void InvoiceTable::sortByColumn(int column, Qt::SortOrder order)
{
    // An out-of-range column leaves the kept sort unchanged.
    if (column < 0 || column >= InvoiceColumnCount)
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    // The sort is stored first, so endBulkUpdate applies it to rows loaded during a bulk update.
    if (rows() < 2 || m_bulk)
        return;
    const std::vector<int> sorted = sortedOrder(column, order);
    emit layoutAboutToBeChanged();
    const int newSelected = reorderRows(sorted);
    // Read after the reorder, the persistent indexes still carry the old row numbers until
    // changePersistentIndexList moves them.
    const QModelIndexList oldPersistent = persistentIndexList();
    QModelIndexList newPersistent;
    std::vector<int> newIndexOf(sorted.size());
    // Inverts the order: sorted 2, 0, 1 gives newIndexOf[2] = 0, [0] = 1, [1] = 2.
    for (size_t i = 0; i < sorted.size(); ++i)
        newIndexOf[size_t(sorted[i])] = int(i);
    for (const QModelIndex &idx : oldPersistent)
        newPersistent.append(index(newIndexOf[size_t(idx.row())], idx.column()));
    changePersistentIndexList(oldPersistent, newPersistent);
    emit layoutChanged();
    // Cleared first so that setSelectedRow sends selectedRowChanged even when the new index equals
    // the old one.
    m_selectedRow = -1;
    setSelectedRow(newSelected);
}

QColor InvoiceTable::rowBackground(int row)
{
    // Odd rows return an invalid colour, which data() turns into no background value, so the
    // view's own background shows.
    return row % 2 == 0 ? QColor(EvenRowTint) : QColor();
}

QColor InvoiceTable::rowTextColor(int row) const
{
    bool ok = false;
    // Rows whose flag is not a number, or is not 0, 1 or 2, keep the view's default text colour.
    const qint64 flag = cellText(colReaDatev_KZ, row).trimmed().toLongLong(&ok);
    if (!ok)
        return QColor();
    switch (flag) {
    case 0: return QColor(FlagColor0);
    case 1: return QColor(FlagColor1);
    case 2: return QColor(FlagColor2);
    default: return QColor();
    }
}

int InvoiceTable::rowCount(const QModelIndex &parent) const
{
    // A flat table: no item has children.
    return parent.isValid() ? 0 : rows();
}

int InvoiceTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : InvoiceColumnCount;
}

QVariant InvoiceTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows())
        return {};
    const int column = index.column();
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole: return displayText(column, row);
    // The tool tip shows the memo with its line breaks, which the one-line display text replaces.
    case Qt::ToolTipRole: return column == colReaFktBetreff ? QVariant(cellText(column, row).trimmed()) : QVariant();
    case Qt::TextAlignmentRole:
        return invoiceColumns()[size_t(column)].rightAligned ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                             : int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
        if (invoiceColumns()[size_t(column)].bold) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::BackgroundRole: {
        const QColor c = rowBackground(row);
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::ForegroundRole: {
        const QColor c = rowTextColor(row);
        return c.isValid() ? QVariant(c) : QVariant();
    }
    default: return {};
    }
}

QVariant InvoiceTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= InvoiceColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return invoiceColumnCaption(section);
    if (role == Qt::TextAlignmentRole)
        return invoiceColumns()[size_t(section)].rightAligned ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                              : int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}
