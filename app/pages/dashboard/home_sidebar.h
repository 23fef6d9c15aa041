#pragma once
// The sidebar of the home: a 36-px blue strip that opens to 184 px (168 px on
// a window whose shortest side is under 600) while the pointer is over it.
// The width animates over 200 ms (ease-out cubic) and the contents, laid out at
// the open width at once, fade in over 300 ms and out over 100 ms. A press
// on the closed strip opens it and chooses nothing, and so does a press while
// it is still opening; only a click on an entry of the open menu reports it
// through entryTapped. The menu icon of the closed strip is level with the
// open panel's logo, so a click at its place never lands on an entry. The entry list scrolls with the
// wheel when the window is too short to show it whole. Every motion runs on
// the frame clock it is given, so a test steps the clock to any moment of it.

#include "app/pages/dashboard/web_nav_item.h"

#include <QEasingCurve>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <memory>

namespace quillon {

class FrameClock;

class HomeSidebar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kClosedWidth = 36;
    static constexpr int kOpenWidthTablet = 184;
    static constexpr int kOpenWidthSmall = 168;
    static constexpr int kWidthAnimationMs = 200;
    static constexpr int kFadeInMs = 300;
    static constexpr int kFadeOutMs = 100;

    // The motions run on `clock` (it outlives the sidebar); none: a system frame clock of its own.
    explicit HomeSidebar(FrameClock* clock, QWidget* parent = nullptr);
    ~HomeSidebar() override;

    // A separator stands above each entry of `separatorsAbove`; by default above the last one.
    void setItems(QList<WebNavItem> items, int selected, const QString& title, QList<int> separatorsAbove = {-1});
    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);
    // The width the sidebar is heading for.
    int targetWidth() const;
    // Where entry i sits (in the sidebar's coordinates, at the open width,
    // after the list's scrolling).
    QRectF entryRect(int i) const;
    // Where the closed strip draws its menu icon.
    QRectF menuIconRect() const;
    // The entry list scrolls between the logo and the footer when the window is too short for it.
    double listScroll() const { return scroll_; }
    double maxListScroll() const;
    const QList<WebNavItem>& items() const { return items_; }

    QSize sizeHint() const override { return {int(currentWidth_), 400}; }

    // The font entry i's label is drawn in (selected or not), and the width it has.
    QFont entryLabelFont(int i, bool selected, double* width = nullptr) const;
    static constexpr double kMarkWidth = 14;
    // Where an entry's label goes, beside its badge and before the selected mark.
    static QRectF labelRect(const QRectF& entry, const QRectF& badge, double markWidth);
    // The label's font: its own size when the label fits the width, else
    // smaller (not under 10 px), bold on the selected entry.
    static QFont labelFont(const QFont& base, const QString& label, int pixelSize, bool bold, double width);
    // The size of the tooltip that shows the label.
    static QSize tipSize(const QString& label);
    // Where the platform puts a tooltip relative to the point it is given.
    static constexpr QPoint kTipOffset{2, 16};

Q_SIGNALS:
    void entryTapped(int index);
    void widthChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // A value moving from `from` to `to` over `durationMs` of the frame clock.
    struct Motion {
        double from = 0;
        double to = 0;
        long long startMs = 0;
        int durationMs = 0;
        QEasingCurve curve;
        bool running = false;
    };
    void startMotion(Motion& motion, double from, double to, int durationMs,
                     QEasingCurve::Type curve = QEasingCurve::Linear);
    void onFrame(long long nowMs);

    bool tablet() const;
    QRectF badgeRect(int i) const;
    int openWidth() const;
    void paintClosed(QPainter& p, bool dark);
    void paintOpen(QPainter& p, bool dark);
    void paintSeparator(QPainter& p, const QRectF& area, bool dark);
    void paintEntry(QPainter& p, int i, bool dark);
    double entriesTop() const;
    double listBottom() const;
    QRectF unscrolledEntryRect(int i) const;
    int entryAt(const QPointF& pos) const;
    bool separatorAbove(int i) const;

    QList<WebNavItem> items_;
    QList<int> separators_{-1};
    int selected_ = 0;
    int pressed_ = -1;
    QString title_;
    bool expanded_ = false;
    double currentWidth_ = kClosedWidth;
    double contentOpacity_ = 0;
    double selectProgress_ = 1;
    double scroll_ = 0;
    std::unique_ptr<FrameClock> ownClock_;
    FrameClock* clock_ = nullptr;
    int frameSubscription_ = 0;
    Motion widthMotion_;
    Motion fadeMotion_;
    Motion selectMotion_;
};

}  // namespace quillon
