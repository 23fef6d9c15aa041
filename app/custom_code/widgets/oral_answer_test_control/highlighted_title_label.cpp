#include "app/custom_code/widgets/oral_answer_test_control/highlighted_title_label.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace quillon {

using namespace Qt::StringLiterals;

namespace {

constexpr int kMostLines = 2;

// The emphasised stretches of the spans as formats over the joined text, cut at `length`.
QList<QTextLayout::FormatRange> formatsOf(const QList<oral_exam::TitleSpan>& spans, int length, const QFont& font,
                                          const QColor& emphasis) {
    QList<QTextLayout::FormatRange> out;
    int at = 0;
    for (const auto& span : spans) {
        const int n = int(span.text.size());
        if (span.emphasised && at < length) {
            QTextLayout::FormatRange range;
            range.start = at;
            range.length = std::min(n, length - at);
            QFont bold = font;
            bold.setWeight(QFont::ExtraBold);
            range.format.setFont(bold);
            range.format.setForeground(emphasis);
            out << range;
        }
        at += n;
    }
    return out;
}

}  // namespace

HighlightedTitleLabel::HighlightedTitleLabel(QList<oral_exam::TitleSpan> spans, QColor textColour,
                                             QColor emphasisColour, QWidget* parent)
    : QWidget(parent), spans_(std::move(spans)), textColour_(textColour), emphasisColour_(emphasisColour) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text());
}

QString HighlightedTitleLabel::text() const {
    QString out;
    for (const auto& span : spans_) out += span.text;
    return out;
}

QFont HighlightedTitleLabel::baseFont() const {
    QFont f = font();
    f.setPixelSize(13);
    f.setWeight(QFont::DemiBold);
    return f;
}

int HighlightedTitleLabel::linesAt(const QString& text, int width) const {
    QTextLayout layout(text, baseFont());
    layout.setFormats(formatsOf(spans_, int(text.size()), baseFont(), emphasisColour_));
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1, width));
        ++lines;
    }
    layout.endLayout();
    return lines;
}

QString HighlightedTitleLabel::shownText(int width) const {
    const QString whole = text();
    if (linesAt(whole, width) <= kMostLines) return whole;
    // The longest beginning that fits with the ellipsis.
    int low = 0;
    int high = int(whole.size());
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (linesAt(whole.left(mid) + u"…"_s, width) <= kMostLines)
            low = mid;
        else
            high = mid - 1;
    }
    return whole.left(low) + u"…"_s;
}

int HighlightedTitleLabel::heightForWidth(int width) const {
    const int lines = std::clamp(linesAt(shownText(width), width), 1, kMostLines);
    return lines * QFontMetrics(baseFont()).lineSpacing() + 2;
}

QSize HighlightedTitleLabel::sizeHint() const { return {200, heightForWidth(200)}; }
QSize HighlightedTitleLabel::minimumSizeHint() const { return {40, QFontMetrics(baseFont()).lineSpacing() + 2}; }

void HighlightedTitleLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QString shown = shownText(width());
    QTextLayout layout(shown, baseFont());
    layout.setFormats(formatsOf(spans_, int(shown.size()), baseFont(), emphasisColour_));
    layout.beginLayout();
    qreal y = 1;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width());
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    p.setPen(textColour_);
    layout.draw(&p, QPointF(0, 0));
}

}  // namespace quillon
