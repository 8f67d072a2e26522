#include "app/ui/GridColors.h"

#include <QApplication>
#include <QEvent>
#include <QProxyStyle>
#include <QTableView>

namespace {
// The grid lines take the system button-face colour; each style has its own idea otherwise.
class GridLineStyle : public QProxyStyle {
public:
    explicit GridLineStyle(QObject *owner)
        : QProxyStyle(QApplication::style()->name())
    {
        setParent(owner);
    }

    int styleHint(
        StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *returnData) const override
    {
        if (hint == SH_Table_GridLineColor)
            return int(QApplication::palette().color(QPalette::Button).rgba());
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Item views colour the selection by window activation, not by their own focus; this filter
// switches the selection colour when the grid gains or loses the focus.
class SelectionFocusFilter : public QObject {
public:
    explicit SelectionFocusFilter(QTableView *grid)
        : QObject(grid)
    {
    }

    static void apply(QTableView *grid)
    {
        QPalette palette = grid->palette();
        palette.setColor(
            QPalette::Highlight, grid->hasFocus() ? GridColors::SelectionFocused : GridColors::SelectionUnfocused);
        grid->setPalette(palette);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            apply(static_cast<QTableView *>(watched));
        return false;
    }
};
} // namespace

void SetGridColors(QTableView *grid)
{
    // A second call (the settings dialog re-colours its grid) only refreshes the palette.
    const char *const applied = "belexaGridColors";
    if (!grid->property(applied).toBool()) {
        grid->setProperty(applied, true);
        grid->setStyle(new GridLineStyle(grid));
        grid->installEventFilter(new SelectionFocusFilter(grid));
    }
    QPalette palette = grid->palette();
    palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    grid->setPalette(palette);
    SelectionFocusFilter::apply(grid);
}
