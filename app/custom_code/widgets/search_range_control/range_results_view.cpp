/*
 * Draws grouped result rows by hand in one widget whose height depends on its width. relayout
 * wraps the lesson texts at a given width and stores the row tops; heightForWidth hands the total
 * to the layout, and paintEvent finds and places the exposed rows by the same tops. setRows and
 * resizeEvent mark the tops stale with a width of -1. Measuring and drawing must keep the same
 * font, widths and gaps, or rows would overlap.
 */
#include "app/custom_code/widgets/search_range_control/range_results_view.h"

#include "app/loomwork/theme/loomwork_theme.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace quillon {

namespace {
constexpr int kPad = 12;       // inside the frame
constexpr int kZiColumn = 76;  // the character column
constexpr int kRowPad = 5;
constexpr int kRunGap = 10;
const QColor kOrange = QColor::fromRgba(0xFFFB8C00);
}  // namespace

RangeResultsView::RangeResultsView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("rangeResults"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QFont RangeResultsView::lineFont() const {
    QFont f = font();
    f.setPixelSize(14);
    return f;
}

void RangeResultsView::setRows(QList<ZiStruct> rows) {
    rows_ = std::move(rows);
    // The width may be the same while the rows differ, so the cached tops are dropped by hand;
    // updateGeometry then makes the layout ask for the new height.
    laidOutWidth_ = -1;
    updateGeometry();
    update();
}

void RangeResultsView::setMode(const QString& mode, const QString& noResultsText) {
    // The mode changes only colours and the empty text, never a row's height, so a repaint is
    // enough.
    mode_ = mode;
    noResults_ = noResultsText;
    update();
}

// The test for 0 comes first because row 0 has no neighbour above. Only neighbours are compared,
// so a word that returns after another starts a new run.
bool RangeResultsView::showsZi(int i) const { return i == 0 || rows_[i].zi() != rows_[i - 1].zi(); }

QColor RangeResultsView::levelColor(int i) const {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    if (mode_ == QLatin1String("range")) return theme.error();
    const QString level = rows_[i].level();
    if (level.contains(QStringLiteral("Write")) || level.contains(QStringLiteral("写"))) return kOrange;
    return theme.primary();
}

void RangeResultsView::relayout(int width) const {
    if (width == laidOutWidth_) return;
    laidOutWidth_ = width;
    tops_.assign(size_t(rows_.size()) + 1, 0);
    const QFontMetrics fm(lineFont());
    // At 400 px this leaves 400 - 24 - 76 = 300 for the text; the floor of 40 keeps a very narrow
    // widget from wrapping at zero or less.
    const int textWidth = std::max(40, width - 2 * kPad - kZiColumn);
    int y = kPad;
    for (int i = 0; i < rows_.size(); ++i) {
        if (i > 0 && showsZi(i)) y += kRunGap;
        tops_[size_t(i)] = y;
        const QRect lesson = fm.boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap, rows_[i].lesson());
        // With 16 px lines a one-line row takes 5 + 16 + 2 + 16 + 5 = 44, so two rows of one run
        // start at 12 and 56 and the total is 112. An empty lesson still takes one line.
        y += kRowPad + fm.height() + 2 + std::max(fm.height(), lesson.height()) + kRowPad;
    }
    tops_.back() = y + kPad;
}

int RangeResultsView::heightForWidth(int width) const {
    if (rows_.isEmpty()) return 72;
    relayout(width);
    return tops_.back();
}

QSize RangeResultsView::sizeHint() const { return {400, heightForWidth(width() > 0 ? width() : 400)}; }

void RangeResultsView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    laidOutWidth_ = -1;
}

void RangeResultsView::paintEvent(QPaintEvent* event) {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme.alternate(), 1));
    p.setBrush(theme.secondaryBackground());
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    const QFont font = lineFont();
    if (rows_.isEmpty()) {
        p.setFont(font);
        p.setPen(theme.secondaryText());
        p.drawText(rect().adjusted(kPad, 0, -kPad, 0), Qt::AlignCenter | Qt::TextWordWrap, noResults_);
        return;
    }
    relayout(width());
    QFont bold = font;
    bold.setBold(true);
    bold.setPixelSize(18);
    const QFontMetrics fm(font), bm(bold);
    const int textLeft = kPad + kZiColumn;
    const int textWidth = std::max(40, width() - 2 * kPad - kZiColumn);
    const QRect exposed = event->rect();
    // The first row in view: rows are laid out top to bottom.
    const auto first = std::upper_bound(tops_.begin(), tops_.end() - 1, exposed.top());
    // One step back from the first top below the exposed edge gives the row that spans it: tops 12
    // and 56 with an edge at 60 give row 1. An edge above the first row would give -1, hence the
    // clamp.
    int i = int(std::max<std::ptrdiff_t>(0, (first - tops_.begin()) - 1));
    for (; i < rows_.size(); ++i) {
        const int top = tops_[size_t(i)];
        if (top > exposed.bottom()) break;
        const ZiStruct& row = rows_[i];
        if (showsZi(i)) {
            p.setFont(bold);
            p.setPen(theme.primaryText());
            p.drawText(QRect(kPad, top + kRowPad, kZiColumn - 8, bm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       bm.elidedText(row.zi(), Qt::ElideRight, kZiColumn - 8));
        }
        p.setFont(font);
        p.setPen(levelColor(i));
        p.drawText(QRect(textLeft, top + kRowPad, textWidth, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   row.level());
        p.setPen(theme.primaryText());
        p.drawText(QRect(textLeft, top + kRowPad + fm.height() + 2, textWidth, 100000),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, row.lesson());
    }
}

}  // namespace quillon

#include "moc_range_results_view.cpp"
