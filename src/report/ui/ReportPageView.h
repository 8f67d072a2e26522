#pragma once
// The pages of a prepared report one below the other, zoomed by a factor, to the page width or
// to the whole page. Knows which page is current and reports when that changes.
#include <QAbstractScrollArea>

struct PreparedReport;

class ReportPageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ZoomMode { Factor, PageWidth, WholePage };
    static constexpr double MinZoom = 0.25;

    explicit ReportPageView(QWidget *parent = nullptr);

    // The report stays owned by the caller; call again after it was prepared anew or grew.
    // pages: how many of its pages to show (-1: all), fewer while the last is still filling.
    void setReport(const PreparedReport *report, int pages = -1);

    int pageCount() const { return m_pageCount; }
    int pageNo() const { return m_page + 1; } // 1-based; 0 without pages
    // Brought into 1 to pageCount; shows the page from its top.
    void setPageNo(int page);
    void showPosition(int pageIndex, double y); // y in 96-dpi units from the page's top

    // The factor in force, also in the page-width and whole-page modes.
    double zoom() const;
    // A factor below MinZoom becomes MinZoom; the mode becomes Factor.
    void setZoom(double factor);
    ZoomMode zoomMode() const { return m_mode; }
    void setZoomMode(ZoomMode mode);

signals:
    void pageChanged();
    void zoomChanged();
    void drillDownClicked(const QString &key);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    double pageTop(int pageIndex) const; // in view pixels at the current zoom
    double pageHeight(int pageIndex) const;
    double contentWidth() const;
    int pageAt(double y) const;
    QString drillDownAt(const QPoint &pos) const;
    void updateScrollBars();
    void updateCurrentFromScroll();

    const PreparedReport *m_report = nullptr;
    int m_pageCount = 0;
    ZoomMode m_mode = ZoomMode::Factor;
    double m_factor = 1.0;
    int m_page = 0;
    bool m_scrollingToPage = false;
};
