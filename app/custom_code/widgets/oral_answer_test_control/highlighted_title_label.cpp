/*
 * Measures and paints a title made of spans with QTextLayout. The spans are joined into one
 * string, and their emphasis is laid over it as format ranges by character offset. Measuring and
 * painting build their layouts from the same font and formats, because the heavier stretches are
 * wider and would otherwise break lines in different places.
 */
#include "app/custom_code/widgets/oral_answer_test_control/highlighted_title_label.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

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
        // Offsets count through the plain spans too. With "Learn " and an emphasised "piano" cut
        // at length 8, the range starts at 6 and is 2 long. Spans that begin at or past the cut
        // give no range.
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
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Assistive tools get the whole title, even where the painted one is cut.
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
        // Rounding up is what ends the search: with low 3 and high 4, rounding down would give mid
        // 3 and low = mid would change nothing. If not even one character fits, low stays 0 and
        // the ellipsis stands alone.
        const int mid = (low + high + 1) / 2;
        if (linesAt(whole.left(mid) + u"…"_s, width) <= kMostLines)
            low = mid;
        else
            high = mid - 1;
    }
    return whole.left(low) + u"…"_s;
}

// Always the height of two lines: the rows the title sits in give their
// children their minimum heights, whatever the width turns out to be.
int HighlightedTitleLabel::heightForWidth(int) const {
    // A line of Han characters in the fallback font, emphasised, stands taller than the font's own lines.
    QFont bold = baseFont();
    bold.setWeight(QFont::ExtraBold);
    QTextLayout sample(u"国Ag"_s, bold);
    // One line of the sample is laid out at a width large enough not to wrap, just to read its
    // height.
    sample.beginLayout();
    QTextLine line = sample.createLine();
    line.setLineWidth(1000);
    sample.endLayout();
    const qreal lineHeight = std::max<qreal>(QFontMetrics(baseFont()).lineSpacing(), line.height());
    // The extra 2 pixels go with the first line starting at y 1 in paintEvent. A line height of
    // 17.5 gives 35 + 2 = 37.
    return int(std::ceil(kMostLines * lineHeight)) + 2;
}

QSize HighlightedTitleLabel::sizeHint() const { return {200, heightForWidth(200)}; }
QSize HighlightedTitleLabel::minimumSizeHint() const { return {40, heightForWidth(40)}; }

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
    // The pen colours the plain stretches; the emphasised ones carry their own foreground in their
    // format.
    p.setPen(textColour_);
    layout.draw(&p, QPointF(0, 0));
}

}  // namespace quillon

#include "moc_highlighted_title_label.cpp"
