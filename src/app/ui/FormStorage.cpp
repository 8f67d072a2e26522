/*
 * Saves and restores the main window's placement and the invoice grid's column layouts in one
 * section of the settings store. Both save and restore handle the placement first, then walk the
 * grid columns in index order and skip the column storesColumn rejects. Restore seeds each stored
 * record with the grid's current layout before ReadColumnLayout fills it in. It then hands the
 * complete set back to the grid in one call.
 */
#include "app/ui/FormStorage.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

#include "grid/ui/InvoiceGridView.h"
#include "settings/FormPlacement.h"
#include "settings/IniStore.h"

namespace {
// The placement record holds only these three show-state codes, and restorePlacement acts only on
// ShowMaximized.
constexpr int ShowNormal = 1;
constexpr int ShowMinimized = 2;
constexpr int ShowMaximized = 3;

int pixelsPerInch(const QWidget &window)
{
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    // Falls back to the primary screen while the window has none, and to 96 when there is no
    // screen at all; the logical DPI is rounded, so 120.4 gives 120.
    return screen ? int(std::lround(screen->logicalDotsPerInch())) : 96;
}

// The geometry of every attached screen, which NormalRectApplies checks the stored rectangle
// against.
QList<QRect> monitors()
{
    QList<QRect> rects;
    for (const QScreen *screen : QGuiApplication::screens())
        rects.append(screen->geometry());
    return rects;
}
} // namespace

FormStorage::FormStorage(IniStore &store, const QString &section)
    : m_store(store)
    , m_section(section)
{
}

bool FormStorage::storesColumn(int column)
{
    return column != colReaFktBetreff;
}

void FormStorage::save(const QWidget &window, const InvoiceGridView &grid) const
{
    savePlacement(window);
    const GridColumnLayouts layouts = grid.columnLayouts();
    QList<ColumnLayout> columns;
    for (int column = 0; column < InvoiceColumnCount; ++column) {
        if (!storesColumn(column))
            continue;
        const GridColumnLayout &layout = layouts[size_t(column)];
        // The name written is the column's name, not its index, and the layout is read back by
        // that same name.
        columns.append(ColumnLayout {invoiceColumnName(column), layout.position, layout.visible, layout.width});
    }
    WriteColumnLayouts(m_store, m_section, columns);
}

void FormStorage::restore(QWidget &window, InvoiceGridView &grid) const
{
    restorePlacement(window);
    GridColumnLayouts layouts = grid.columnLayouts();
    for (int column = 0; column < InvoiceColumnCount; ++column) {
        if (!storesColumn(column))
            continue;
        GridColumnLayout &layout = layouts[size_t(column)];
        // The grid's current position, visibility and width are the values ReadColumnLayout starts
        // from.
        ColumnLayout stored {invoiceColumnName(column), layout.position, layout.visible, layout.width};
        ReadColumnLayout(m_store, m_section, stored);
        layout = GridColumnLayout {stored.Position, stored.Visible, stored.Width};
    }
    // All columns are applied together in one call rather than one at a time.
    grid.setColumnLayouts(layouts);
}

void FormStorage::savePlacement(const QWidget &window) const
{
    FormPlacement placement;
    // Minimised is tested first, so a window flagged both minimised and maximised is stored as
    // minimised.
    placement.ShowCmd = window.isMinimized() ? ShowMinimized : window.isMaximized() ? ShowMaximized : ShowNormal;
    placement.PixelsPerInch = pixelsPerInch(window);
    // normalGeometry is the un-maximised rectangle, so a maximised window still stores the size it
    // returns to.
    placement.NormPos = window.normalGeometry();
    WriteFormPlacement(m_store, m_section, placement);
}

void FormStorage::restorePlacement(QWidget &window) const
{
    FormPlacement placement;
    // When ReadFormPlacement fails, the window keeps its designed geometry and state.
    if (!ReadFormPlacement(m_store, m_section, placement))
        return;
    // The rectangle is applied only if it suits the current pixels per inch and monitors; the
    // maximised state below is restored either way.
    if (NormalRectApplies(placement, pixelsPerInch(window), monitors()))
        window.setGeometry(placement.NormPos);
    // A window closed while minimised comes back in its normal state.
    if (placement.ShowCmd == ShowMaximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}
