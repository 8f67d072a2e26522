/*
 * Shows the pages of a prepared report stacked vertically in a scroll area, scaled by a zoom that
 * is either a fixed factor or fitted to the viewport from the first page's size. Page positions
 * are not stored; each is found by summing the zoomed heights and gaps of the pages above it. User
 * scrolling updates the current page and emits pageChanged, while jumps made through showPosition
 * set a flag that holds off that recomputation. Mouse positions are mapped back into page units to
 * find drill-down spots, which change the cursor and emit drillDownClicked on a left click.
 */
#include "report/ui/ReportPageView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "report/PreparedReport.h"
#include "report/ReportPainter.h"

namespace {
constexpr int Gap = 10; // screen pixels between and around pages
}

ReportPageView::ReportPageView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void ReportPageView::setReport(const PreparedReport *report, int pages)
{
    m_report = report;
    const int available = report ? int(report->pages.size()) : 0;
    // A negative count means all pages; otherwise it is capped, so asking for 5 of 3 pages shows
    // 3. The current page is clamped to stay valid, and to 0 when nothing is shown.
    m_pageCount = pages < 0 ? available : std::min(pages, available);
    m_page = std::clamp(m_page, 0, std::max(0, pageCount() - 1));
    updateScrollBars();
    viewport()->update();
}

double ReportPageView::zoom() const
{
    // With no pages (including a null report) the fitted modes fall back to the stored factor, so
    // the first page is only read when it exists.
    if (m_mode == ZoomMode::Factor || pageCount() == 0)
        return m_factor;
    const QSizeF page = m_report->pages.front().size;
    // Example: viewport 820 wide, page 400 wide gives (820 - 20) / 400 = 2.0.
    const double byWidth = (viewport()->width() - 2.0 * Gap) / page.width();
    if (m_mode == ZoomMode::PageWidth)
        return std::max(0.05, byWidth);
    // Whole page takes the smaller of the width fit and the height fit, never below 0.05.
    return std::max(0.05, std::min(byWidth, (viewport()->height() - 2.0 * Gap) / page.height()));
}

void ReportPageView::setZoom(double factor)
{
    // The page is remembered first because the new zoom changes every pageTop, so the same scroll
    // value would land elsewhere; afterwards the view returns to the top of that page.
    const int page = m_page;
    m_mode = ZoomMode::Factor;
    m_factor = std::max(MinZoom, factor);
    updateScrollBars();
    setPageNo(page + 1);
    emit zoomChanged();
}

void ReportPageView::setZoomMode(ZoomMode mode)
{
    if (mode == ZoomMode::Factor) {
        // Switching to Factor keeps the zoom that is currently fitted.
        setZoom(zoom());
        return;
    }
    const int page = m_page;
    m_mode = mode;
    updateScrollBars();
    setPageNo(page + 1);
    emit zoomChanged();
}

double ReportPageView::pageHeight(int pageIndex) const
{
    return m_report->pages[size_t(pageIndex)].size.height() * zoom();
}

double ReportPageView::pageTop(int pageIndex) const
{
    // With zoomed heights 100 and 200, pageTop(2) = 10 + 110 + 210 = 330, so pageTop(count) is the
    // full content height including the trailing gap.
    double top = Gap;
    for (int i = 0; i < pageIndex; ++i)
        top += pageHeight(i) + Gap;
    return top;
}

double ReportPageView::contentWidth() const
{
    double width = 0.0;
    for (int i = 0; i < pageCount(); ++i)
        width = std::max(width, m_report->pages[size_t(i)].size.width() * zoom());
    return width + 2.0 * Gap;
}

int ReportPageView::pageAt(double y) const
{
    double top = Gap;
    for (int i = 0; i < pageCount(); ++i) {
        // A y inside the gap below page i counts as page i; anything past the end gives the last
        // page.
        top += pageHeight(i) + Gap;
        if (y < top)
            return i;
    }
    return std::max(0, pageCount() - 1);
}

void ReportPageView::updateScrollBars()
{
    const int count = pageCount();
    const double height = count ? pageTop(count) : 0.0;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(40);
    // Content shorter than the viewport gives a range of 0.
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(height)) - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(contentWidth())) - viewport()->width()));
}

void ReportPageView::setPageNo(int page)
{
    if (pageCount() == 0)
        return;
    showPosition(std::clamp(page, 1, pageCount()) - 1, 0.0);
}

void ReportPageView::showPosition(int pageIndex, double y)
{
    if (pageCount() == 0)
        return;
    pageIndex = std::clamp(pageIndex, 0, pageCount() - 1);
    // setValue calls scrollContentsBy at once; the flag keeps it from picking a page from the
    // one-third rule while this jump sets the page itself.
    m_scrollingToPage = true;
    verticalScrollBar()->setValue(int(pageTop(pageIndex) - Gap + y * zoom()));
    m_scrollingToPage = false;
    const bool changed = m_page != pageIndex;
    m_page = pageIndex;
    viewport()->update();
    if (changed)
        emit pageChanged();
}

void ReportPageView::updateCurrentFromScroll()
{
    if (m_scrollingToPage || pageCount() == 0)
        return;
    // The current page is the one lying one third of the way down the viewport.
    const int page = pageAt(verticalScrollBar()->value() + viewport()->height() / 3.0);
    if (page != m_page) {
        m_page = page;
        emit pageChanged();
    }
}

void ReportPageView::scrollContentsBy(int dx, int dy)
{
    (void)dx;
    (void)dy;
    // No pixels are scrolled; paintEvent redraws everything from the scroll bar values.
    viewport()->update();
    updateCurrentFromScroll();
}

void ReportPageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    const int page = m_page;
    updateScrollBars();
    // A fitted zoom depends on the viewport size, so a resize changes the zoom and the view is put
    // back at the start of the same page.
    if (m_mode != ZoomMode::Factor) {
        setPageNo(page + 1);
        emit zoomChanged();
    }
}

void ReportPageView::paintEvent(QPaintEvent *)
{
    if (pageCount() == 0)
        return;
    QPainter painter(viewport());
    const double factor = zoom();
    const double scrollY = verticalScrollBar()->value();
    const double width = contentWidth();
    // Narrow content is centred; wider content moves with the horizontal scroll bar.
    const double left
        = width < viewport()->width() ? (viewport()->width() - width) / 2.0 : -horizontalScrollBar()->value();
    double top = Gap - scrollY;
    for (int i = 0; i < pageCount(); ++i) {
        const QSizeF size = m_report->pages[size_t(i)].size * factor;
        // Drawing stops at the first page starting below the viewport; pages wholly above it are
        // skipped.
        if (top > viewport()->height())
            break;
        if (top + size.height() >= 0) {
            const QRectF rect(left + Gap, top, size.width(), size.height());
            painter.fillRect(rect.translated(3, 3), QColor(0, 0, 0, 80));
            painter.fillRect(rect, Qt::white);
            painter.save();
            painter.setClipRect(rect);
            // After translating and scaling, paintPreparedPage draws in unscaled page units inside
            // the clipped page.
            painter.translate(rect.topLeft());
            painter.scale(factor, factor);
            paintPreparedPage(painter, *m_report, i);
            painter.restore();
        }
        top += size.height() + Gap;
    }
}

QString ReportPageView::drillDownAt(const QPoint &pos) const
{
    if (!m_report)
        return QString();
    const double factor = zoom();
    const double width = contentWidth();
    const double left
        = width < viewport()->width() ? (viewport()->width() - width) / 2.0 : -horizontalScrollBar()->value();
    const double y = pos.y() + verticalScrollBar()->value();
    const int page = pageAt(y);
    // Inverts the paint transform: the same left offset and Gap are removed, then the result is
    // divided by the zoom to get page units.
    const QPointF onPage((pos.x() - left - Gap) / factor, (y - pageTop(page)) / factor);
    for (const DrillDownSpot &spot : m_report->drillDowns) {
        if (spot.page == page && spot.rect.contains(onPage))
            return spot.key;
    }
    return QString();
}

void ReportPageView::mouseMoveEvent(QMouseEvent *event)
{
    viewport()->setCursor(
        drillDownAt(event->position().toPoint()).isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    QAbstractScrollArea::mouseMoveEvent(event);
}

void ReportPageView::mousePressEvent(QMouseEvent *event)
{
    const QString key = drillDownAt(event->position().toPoint());
    // Other buttons and clicks off a spot go to the base class.
    if (event->button() == Qt::LeftButton && !key.isEmpty())
        emit drillDownClicked(key);
    else
        QAbstractScrollArea::mousePressEvent(event);
}
