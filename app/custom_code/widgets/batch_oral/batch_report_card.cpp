/*
 * Turns one student's result into a painted card. ReportCardLook::of first resolves every text,
 * colour and score into plain values, so the widget needs neither the controller nor the result
 * afterwards. Layout then asks heightForWidth for the height, and paintEvent draws the same parts
 * from top to bottom with a running y. Both walk through the same constants and the same
 * textHeight measurements, so a change to the spacing in one must be made in the other, or text is
 * cut off or gaps appear.
 */
#include "app/custom_code/widgets/batch_oral/batch_report_card.h"

#include "app/custom_code/widgets/batch_oral/batch_oral_painting.h"
#include "app/custom_code/widgets/batch_oral/batch_oral_palette.h"
#include "app/custom_code/widgets/batch_oral/batch_oral_run_controller.h"

#include <QPainter>

#include <climits>

namespace quillon::batch_oral {

using namespace Qt::StringLiterals;

namespace {

constexpr int kPad = 12;
constexpr int kAvatar = 32;
constexpr int kBar = 22;
constexpr int kGap = 6;
constexpr int kBoxPad = 8;
const QColor kBoxTint(92, 107, 192, 20);

}  // namespace

ReportCardLook ReportCardLook::of(const BatchOralRunController& c, const QString& displayName,
                                  const StudentResultStruct& r, const QString& transcript) {
    ReportCardLook look;
    look.displayName = displayName;
    look.badgeText = wholeScoreText(r.scoreOverall());
    look.badgeColour = palette::scoreBadgeColor(r.scoreOverall());
    look.bars.append({c.t(u"Content"_s, u"内容"_s), palette::kContent, r.scoreContent()});
    look.bars.append({c.t(u"Expression"_s, u"表达"_s), palette::kExpression, r.scoreExpression()});
    // A fluency score of 0 gets no bar, which also makes the card one bar shorter.
    if (r.scoreFluency() > 0) look.bars.append({c.t(u"Fluency"_s, u"流利度"_s), palette::kFluency, r.scoreFluency()});
    look.transcriptTitle = c.t(u"Transcribed Text"_s, u"转录文本"_s);
    look.transcript = transcript;
    // Empty remarks add no line; with both languages empty the list stays empty and the card has
    // no remarks box.
    if (!r.remarks().isEmpty()) look.remarks.append(u"EN: "_s + r.remarks());
    if (!r.remarksChinese().isEmpty()) look.remarks.append(u"中文: "_s + r.remarksChinese());
    return look;
}

BatchReportCard::BatchReportCard(ReportCardLook look, QWidget* parent) : QWidget(parent), look_(std::move(look)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The height-for-width flag is set on a copy and written back, because the policy set just
    // above starts without it.
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The painted name may be shortened with an ellipsis, so the tooltip carries it in full.
    setToolTip(look_.displayName);
}

int BatchReportCard::textHeight(const QString& text, int width, bool bold) const {
    QFont f = font();
    f.setBold(bold);
    // Measured with the same wrap flag that paintEvent draws with, so both break lines alike. The
    // height is left practically unbounded, and the width is kept at 1 or more for very narrow
    // cards.
    return QFontMetrics(f).boundingRect(QRect(0, 0, qMax(1, width), INT_MAX), Qt::TextWordWrap, text).height();
}

int BatchReportCard::heightForWidth(int width) const {
    // One width is remembered. The look never changes after construction, so it plays no part in
    // the check.
    if (width == cachedWidth_) return cachedHeight_;
    const int inner = width - 2 * kPad - 2 * kBoxPad;
    // With two bars, no transcript and no remarks this gives 12 + 32 + 6 + 2 * 22 = 94, and the
    // bottom padding makes it 106.
    int h = kPad + kAvatar + kGap + int(look_.bars.size()) * kBar;
    if (!look_.transcript.isEmpty())
        h += kGap + 2 * kBoxPad + textHeight(look_.transcriptTitle, inner, true) + 2 +
             textHeight(look_.transcript, inner, false);
    if (!look_.remarks.isEmpty()) {
        h += kGap + 2 * kBoxPad;
        for (const QString& line : look_.remarks) h += textHeight(line, inner, false) + 2;
    }
    h += kPad;
    cachedWidth_ = width;
    cachedHeight_ = h;
    return h;
}

void BatchReportCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Pulled in by a pixel on each side so that the outline is not clipped at the widget's edge.
    const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(QPen(palette().color(QPalette::Mid), 0.8));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRoundedRect(frame, 12, 12);

    const QColor text = palette().color(QPalette::WindowText);
    const int w = width();
    int y = kPad;
    paintAvatar(painter, QRectF(kPad, y, kAvatar, kAvatar), look_.displayName, false);

    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    const QFontMetrics bfm(bold);
    const int badgeW = bfm.horizontalAdvance(look_.badgeText) + 20;
    // Right-aligned and centred on the avatar's height: with a font height of 16 the badge is 20
    // high and starts 6 below y.
    const QRectF badge(w - kPad - badgeW, y + (kAvatar - bfm.height() - 4) / 2.0, badgeW, bfm.height() + 4);
    QColor tint = look_.badgeColour;
    tint.setAlphaF(0.15);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
    painter.setPen(look_.badgeColour);
    painter.drawText(badge, Qt::AlignCenter, look_.badgeText);
    painter.setPen(text);
    // The name gets what is left between avatar and badge, with 10 pixels free on both sides. On a
    // 480 wide card with a 40 wide badge, the badge starts at 428 and the name runs from 54 to
    // 418.
    const QRect nameRect(kPad + kAvatar + 10, y, int(badge.left()) - kPad - kAvatar - 20, kAvatar);
    painter.drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft,
                     bfm.elidedText(look_.displayName, Qt::ElideRight, nameRect.width()));
    painter.setFont(font());
    y += kAvatar + kGap;

    for (const auto& [label, colour, score] : look_.bars) {
        ScoreBarLook bar{label, colour, score, text};
        paintScoreBar(painter, QRect(kPad, y, w - 2 * kPad, kBar), bar);
        y += kBar;
    }

    const int inner = w - 2 * kPad - 2 * kBoxPad;
    // Draws the tinted background for a given content height and moves y to where the content
    // starts. It must run before the text it lies under, and it leaves the painter without a pen,
    // so each caller sets the text colour again before drawing.
    auto box = [&](int height) {
        y += kGap;
        painter.setPen(Qt::NoPen);
        painter.setBrush(kBoxTint);
        painter.drawRoundedRect(QRectF(kPad, y, w - 2 * kPad, height + 2 * kBoxPad), 8, 8);
        y += kBoxPad;
    };
    painter.setPen(text);
    if (!look_.transcript.isEmpty()) {
        const int th = textHeight(look_.transcriptTitle, inner, true);
        const int bh = textHeight(look_.transcript, inner, false);
        box(th + 2 + bh);
        painter.setPen(text);
        painter.setFont(bold);
        painter.drawText(QRect(kPad + kBoxPad, y, inner, th), Qt::TextWordWrap, look_.transcriptTitle);
        painter.setFont(font());
        y += th + 2;
        painter.drawText(QRect(kPad + kBoxPad, y, inner, bh), Qt::TextWordWrap, look_.transcript);
        y += bh + kBoxPad;
    }
    if (!look_.remarks.isEmpty()) {
        int total = 0;
        // The 2 pixels after each line match both the drawing loop below and the sum in
        // heightForWidth.
        for (const QString& line : look_.remarks) total += textHeight(line, inner, false) + 2;
        box(total);
        painter.setPen(text);
        for (const QString& line : look_.remarks) {
            const int lh = textHeight(line, inner, false);
            painter.drawText(QRect(kPad + kBoxPad, y, inner, lh), Qt::TextWordWrap, line);
            y += lh + 2;
        }
    }
}

}  // namespace quillon::batch_oral

#include "moc_batch_report_card.cpp"
