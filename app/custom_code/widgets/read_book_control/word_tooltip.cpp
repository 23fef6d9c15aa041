/*
 * Shows a small card with a word, its pinyin and its translation next to a character, one card at
 * a time. show() closes the previous card, looks the word up, lays a widget over the whole host
 * with the card as its child, and starts a timer. A press outside the card, the timer, another
 * show() and the destructor all end in dismiss(). Presses on the card stay with the card, which
 * reports those near its speaker; WordTooltip passes them on with the text position.
 */
#include "app/custom_code/widgets/read_book_control/word_tooltip.h"

#include "app/backend/timers/timer_source.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>

namespace quillon {

namespace {

constexpr double kPad = 12;

QFont wordFont() {
    QFont f;
    f.setPixelSize(26);
    f.setWeight(QFont::ExtraBold);
    return f;
}
QFont pinyinFont() {
    QFont f;
    f.setPixelSize(16);
    f.setWeight(QFont::DemiBold);
    return f;
}
QFont translationFont() {
    QFont f;
    f.setPixelSize(13);
    return f;
}

// Accepts U+4E00 to U+9FFF, tested on one UTF-16 unit. Characters stored as surrogate pairs do not
// pass.
bool isCjkUnit(QChar c) { return c.unicode() >= 0x4E00 && c.unicode() < 0xA000; }

// The screen-wide layer: a press anywhere closes the card and is taken.
class TooltipLayer : public QWidget {
public:
    TooltipLayer(QWidget* host, std::function<void()> onPress) : QWidget(host), onPress_(std::move(onPress)) {
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(host->rect());
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        // The call-back closes the tooltip and so disposes of this very widget; that works because
        // dismiss() uses deleteLater().
        if (onPress_) onPress_();
    }

private:
    std::function<void()> onPress_;
};

}  // namespace

WordTooltipCard::WordTooltipCard(QString word, QString pinyin, QString translation, bool dark, QWidget* parent)
    : QWidget(parent),
      word_(std::move(word)),
      pinyin_(std::move(pinyin)),
      translation_(std::move(translation)),
      dark_(dark) {
    // The height depends on the wrapped translation, so translation_ must be set before this runs.
    // Without a translation the 4-pixel gap is left out too. paintEvent lays out the same sum
    // again, so the two must stay in step.
    const double lines = translationLines().size();
    const double height = kPad * 2 + QFontMetricsF(wordFont()).height() +
                          (lines > 0 ? 4 + lines * QFontMetricsF(translationFont()).lineSpacing() : 0);
    resize(kWidth, int(std::ceil(height)));
}

// A 24-pixel square against the right padding, centred on the word's line. Painting and hit
// testing share it, so the picture and the place to press cannot drift apart.
QRectF WordTooltipCard::speakerRect() const {
    const double h = QFontMetricsF(wordFont()).height();
    return QRectF(width() - kPad - 24, kPad + (h - 24) / 2, 24, 24);
}

// Returns no lines for an empty translation, otherwise at most two. A text that fits gives one
// line, as createLine() then finds nothing left.
QStringList WordTooltipCard::translationLines() const {
    QStringList out;
    if (translation_.isEmpty()) return out;
    const QFont font = translationFont();
    const double width = kWidth - 2 * kPad;
    QTextLayout layout(translation_, font);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (out.size() == 1) {
            // The second line takes the rest, cut with an ellipsis when it does not fit.
            const QString rest = translation_.mid(line.textStart());
            out << QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        out << translation_.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return out;
}

void WordTooltipCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(card, dark_ ? QColor(0x1A, 0x23, 0x3A) : QColor(Qt::white));
    p.setPen(QPen(QColor(0xFF, 0xC1, 0x07), 1.2));
    p.drawPath(card);

    const QFontMetricsF wm(wordFont());
    p.setFont(wordFont());
    p.setPen(dark_ ? QColor(Qt::white) : QColor(0x3E, 0x27, 0x23));
    const double wordWidth = wm.horizontalAdvance(word_);
    // This form of drawText takes the baseline, hence the added ascent.
    p.drawText(QPointF(kPad, kPad + wm.ascent()), word_);
    const QRectF speaker = speakerRect();
    // The pinyin gets what is left between the word and the speaker. A wide word can make that
    // width negative, so the elision below is given at least 0.
    const QRectF pinyinBox(kPad + wordWidth + 8, kPad, speaker.left() - 6 - (kPad + wordWidth + 8), wm.height());
    p.setFont(pinyinFont());
    p.setPen(QColor(0xFB, 0x8C, 0x00));
    p.drawText(pinyinBox, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(pinyinFont()).elidedText(pinyin_, Qt::ElideRight, std::max(0.0, pinyinBox.width())));
    // The speaker: a small cone with two waves.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFB, 0x8C, 0x00));
    QPainterPath cone;
    cone.moveTo(speaker.left() + 3, speaker.center().y() - 4);
    cone.lineTo(speaker.left() + 8, speaker.center().y() - 4);
    cone.lineTo(speaker.left() + 14, speaker.top() + 4);
    cone.lineTo(speaker.left() + 14, speaker.bottom() - 4);
    cone.lineTo(speaker.left() + 8, speaker.center().y() + 4);
    cone.lineTo(speaker.left() + 3, speaker.center().y() + 4);
    cone.closeSubpath();
    p.drawPath(cone);
    QPen wave(QColor(0xFB, 0x8C, 0x00), 1.6);
    wave.setCapStyle(Qt::RoundCap);
    p.setPen(wave);
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree: from -60 degrees over 120 degrees, an arc that bulges
    // to the right.
    p.drawArc(QRectF(speaker.left() + 10, speaker.center().y() - 5, 8, 10), -60 * 16, 120 * 16);
    p.drawArc(QRectF(speaker.left() + 10, speaker.center().y() - 8, 13, 16), -60 * 16, 120 * 16);

    const QStringList lines = translationLines();
    if (!lines.isEmpty()) {
        const QFontMetricsF tm(translationFont());
        p.setFont(translationFont());
        p.setPen(dark_ ? QColor(0xCF, 0xD8, 0xDC) : QColor(0x6D, 0x4C, 0x41));
        double y = kPad + wm.height() + 4 + tm.ascent();
        for (const QString& line : lines) {
            p.drawText(QPointF(kPad, y), line);
            y += tm.lineSpacing();
        }
    }
}

void WordTooltipCard::mousePressEvent(QMouseEvent* event) {
    // Accepting keeps the press from travelling up to the layer, which would close the card.
    event->accept();
    // Six extra pixels on each side make the target 36 by 36.
    if (speakerRect().adjusted(-6, -6, 6, 6).contains(event->position())) emit speakerTapped();
}

WordTooltip::WordTooltip(std::shared_ptr<TimerSource> timers, QObject* parent)
    : QObject(parent), timers_(std::move(timers)) {}

// The layer belongs to the host, so without this an open card would stay on screen after its
// tooltip is gone.
WordTooltip::~WordTooltip() { dismiss(); }

// Tries 4, 3, then 2 characters starting at position, so the longest known word wins; words that
// begin earlier are not considered. At position 1 of a 3-character text just the length 2 fits.
// With no match the single character is returned, and a bad position gives an empty string.
QString WordTooltip::findCompoundAt(const QString& text, int position, const QHash<QString, QString>& translations) {
    if (position < 0 || position >= text.size()) return {};
    for (int n = 4; n >= 2; --n)
        if (position + n <= text.size() && translations.contains(text.mid(position, n))) return text.mid(position, n);
    return text.mid(position, 1);
}

QPointF WordTooltip::placement(const QRectF& cell, double hostWidth) {
    const double card = WordTooltipCard::kWidth;
    double left = cell.left() + cell.width() / 2 - card / 2;
    // In a host narrower than the card plus 16 the upper limit would fall below 8, which
    // std::clamp does not allow, so the left margin is used directly.
    left = hostWidth < card + 16 ? 8 : std::clamp(left, 8.0, hostWidth - card - 8);
    double top = cell.top() - 80;
    // Near the top the card goes below the cell: a cell top of 200 gives 120, but 130 gives 50,
    // under 60, and so the cell's bottom plus 8.
    if (top < 60) top = cell.bottom() + 8;
    return QPointF(left, top);
}

bool WordTooltip::show(QWidget* host, const QRectF& cellInHost, int position, const QString& text,
                       const QHash<QString, QString>& pinyinMap, const QHash<QString, QString>& translations,
                       bool dark) {
    // Done before the checks, so a call that returns false has still closed the previous card.
    dismiss();
    if (!host || position < 0 || position >= text.size() || !isCjkUnit(text.at(position))) return false;
    const QString ch = text.mid(position, 1);
    const QString word = findCompoundAt(text, position, translations);
    // Word and single character are tried separately in each map, so the pinyin may come from one
    // and the translation from the other.
    const QString pinyin = pinyinMap.value(word, pinyinMap.value(ch));
    const QString translation = translations.value(word, translations.value(ch));
    if (pinyin.isEmpty() && translation.isEmpty()) return false;
    if (cellInHost.isEmpty()) return false;

    QPointer<WordTooltip> self(this);
    auto* layer = new TooltipLayer(host, [self] {
        if (self) self->dismiss();
    });
    layer_ = layer;
    // As a child of the layer, the card is shown and deleted with it. The layer starts at the
    // host's origin, so host coordinates can be used for the card unchanged.
    card_ = new WordTooltipCard(word, pinyin, translation, dark, layer);
    card_->move(placement(cellInHost, host->width()).toPoint());
    connect(card_, &WordTooltipCard::speakerTapped, this, [this, position] { emit speakerTapped(position); });
    layer->show();
    layer->raise();
    // Without a timer source the card stays until a press or another call closes it.
    if (timers_) {
        // Closes only the card it was started for.
        QPointer<WordTooltipCard> mine = card_;
        timer_ = timers_->startSingleShot(kDismissAfter, [self, mine] {
            if (self && mine && self->card_ == mine) self->dismiss();
        });
    }
    return true;
}

void WordTooltip::dismiss() {
    // This may run inside the timer's own call-back: release it later.
    if (timer_) timer_.release()->deleteLater();
    // Hidden at once, deleted later, because this may be running inside the layer's own press
    // handler. Clearing the pointers afterwards makes a second call harmless.
    if (layer_) {
        layer_->hide();
        layer_->deleteLater();
    }
    layer_ = nullptr;
    card_ = nullptr;
}

}  // namespace quillon

#include "moc_word_tooltip.cpp"
