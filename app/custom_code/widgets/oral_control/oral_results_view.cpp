/*
 * Paints a result banner with its verdict and overall score, and below it one row with a bar for
 * each scored item. setResults() both asks the layout for room and repaints, since the height
 * depends on the number of items. A trailing widget can sit at the banner's right end; it is a
 * child positioned by hand, so it is placed again when the view is resized or a layout request
 * arrives.
 */
#include "app/custom_code/widgets/oral_control/oral_results_view.h"

#include "app/custom_code/widgets/oral_control/oral_score_scale.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace quillon::oral {

using namespace Qt::StringLiterals;

namespace {
constexpr int kBanner = 56;
constexpr int kBar = 28;
constexpr int kGap = 5;
}  // namespace

OralResultsView::OralResultsView(QWidget* parent) : QWidget(parent) {}

void OralResultsView::setResults(double overall, double overallMaximum, QString bandText, QList<ScoreItem> items) {
    overall_ = overall;
    overallMaximum_ = overallMaximum;
    bandText_ = std::move(bandText);
    items_ = std::move(items);
    updateGeometry();
    update();
}

// The widget must not be null; as a child it is deleted with this view. The direct resizeEvent()
// call places it at once, and null will do because the event is not read.
void OralResultsView::setTrailing(QWidget* widget) {
    trailing_ = widget;
    widget->setParent(this);
    resizeEvent(nullptr);
}

void OralResultsView::resizeEvent(QResizeEvent*) { placeTrailing(); }

bool OralResultsView::event(QEvent* event) {
    // The chip asks for a new size when its text changes ("EN" to "中文"):
    // it gets the size its new text needs.
    if (event->type() == QEvent::LayoutRequest) placeTrailing();
    return QWidget::event(event);
}

// A hint of 40 by 24 in a view 300 wide lands at x = 300 - 12 - 40 = 248 and y = (56 - 24) / 2 =
// 16.
void OralResultsView::placeTrailing() {
    if (!trailing_) return;
    const QSize hint = trailing_->sizeHint();
    trailing_->setGeometry(width() - 12 - hint.width(), (kBanner - hint.height()) / 2, hint.width(), hint.height());
}

// Three items need 56 + 12 + 3 * 33 + 12 = 179.
QSize OralResultsView::sizeHint() const { return {300, kBanner + 12 + int(items_.size()) * (kBar + kGap) + 12}; }

void OralResultsView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The band is looked up by percentage, while the bars use the plain fraction.
    const ResultBand band = resultBand(barFraction(overall_, overallMaximum_) * 100.0);
    QLinearGradient g(0, 0, width(), 0);
    QColor faded = band.colour;
    faded.setAlphaF(0.7);
    g.setColorAt(0, band.colour);
    g.setColorAt(1, faded);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0, 0, width(), kBanner), 12, 12);
    p.setPen(Qt::white);
    QFont f = font();
    f.setPointSize(14);
    f.setBold(true);
    p.setFont(f);
    const QString head = band.emoji + u"  "_s + bandText_;
    p.drawText(QRect(12, 0, width() - 24, kBanner), Qt::AlignVCenter | Qt::AlignLeft, head);
    // A score of zero or less gets no badge.
    if (overall_ > 0) {
        // The badge with the overall score cut to a whole number.
        const QString score = QString::number(int(std::trunc(overall_)));
        const int textWidth = p.fontMetrics().horizontalAdvance(score);
        // The badge follows the verdict, so both widths are measured with the bold font already
        // set on the painter.
        const QRectF badge(12 + p.fontMetrics().horizontalAdvance(head) + 12, (kBanner - 30) / 2.0, textWidth + 20, 30);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 70));
        p.drawRoundedRect(badge, 15, 15);
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, score);
    }

    if (items_.isEmpty()) return;
    f.setPointSize(10);
    f.setBold(false);
    p.setFont(f);
    int y = kBanner + 12;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The white panel goes down before the rows so that they lie on top. For two items it starts
    // at 62 and is 2 * 33 + 6 = 72 high.
    p.drawRoundedRect(QRectF(0, y - 6, width(), items_.size() * (kBar + kGap) + 6), 10, 10);
    for (const ScoreItem& item : items_) {
        const double fraction = barFraction(item.value, item.maximum);
        const QRect emojiBox(6, y, 24, kBar), labelBox(32, y, 66, kBar);
        // The bar takes what is left between the label and the number: 158 in a view 300 wide. The
        // lower bound of 0 keeps a very narrow view from giving a negative width.
        const QRect track(102, y + (kBar - 18) / 2, std::max(0, width() - 102 - 40), 18);
        p.setPen(Qt::black);
        p.drawText(emojiBox, Qt::AlignCenter, bandEmoji(fraction * 100.0));
        p.drawText(labelBox, Qt::AlignVCenter | Qt::AlignLeft,
                   p.fontMetrics().elidedText(item.label, Qt::ElideRight, labelBox.width()));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(238, 238, 238));
        p.drawRoundedRect(track, 9, 9);
        p.setBrush(item.color);
        if (fraction > 0)
            p.drawRoundedRect(QRectF(track.x(), track.y(), track.width() * fraction, track.height()), 9, 9);
        p.setPen(item.color);
        p.drawText(QRect(width() - 36, y, 30, kBar), Qt::AlignVCenter | Qt::AlignRight,
                   QString::number(int(std::trunc(item.value))));
        // This step must match the row height used in sizeHint() and for the panel, or the rows
        // would run past them.
        y += kBar + kGap;
    }
}

}  // namespace quillon::oral
