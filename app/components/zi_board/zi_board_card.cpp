/*
 * Draws one character tile and turns clicks on it into onTap. The constructor builds the child
 * widgets once, and showRecord then fills them, both at first and whenever the board reuses the
 * card for another record or size. showRecord stores the record and side before anything else
 * because viewOptions, the tile size and place all read them. Playback runs in the speaker
 * button's own coroutine, apart from the tile's press and release handling.
 */
#include "app/components/zi_board/zi_board_card.h"

#include "app/custom_code/actions/playback/playback_service.h"
#include "app/custom_code/widgets/han_zi_widget/han_zi_widget.h"
#include "app/loomwork/controls/loomwork_icon_button.h"
#include "app/loomwork/controls/lw_shape.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/custom_functions/text_helpers/pinyin_tone.h"
#include "app/loomwork/theme/loomwork_theme.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace quillon {

namespace {

// Text the converter throws on is shown as it came, so a bad syllable does not stop the card from
// being built.
QString tonePinyin(const QString& pinyin) {
    try {
        return convertPinyinTone(pinyin);
    } catch (...) {
        return pinyin;
    }
}

}  // namespace

// The environment is kept by reference, so it must outlive the card.
ZiBoardCard::ZiBoardCard(ZiDataStruct record, int side, const ZiBoardEnvironment& env, std::function<void()> onTap,
                         QWidget* parent)
    : QWidget(parent), record_(std::move(record)), side_(side), env_(env), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("ziBoardCard"));
    setCursor(Qt::PointingHandCursor);
    view_ = new HanZiWidget(viewOptions(), env_.views, this);
    pinyin_ = new QLabel(this);
    pinyin_->setObjectName(QStringLiteral("pinyin"));
    pinyin_->setTextFormat(Qt::PlainText);
    pinyin_->setAlignment(Qt::AlignCenter);
    // Taps on the pinyin belong to the card.
    pinyin_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    const LoomworkTheme theme = LoomworkTheme::of(parent);
    TextStyle style = theme.bodyMedium();
    style.fontSize = 20;
    style.letterSpacing = 0;
    pinyin_->setFont(style.toFont(pinyin_->font()));
    QPalette ink = pinyin_->palette();
    ink.setColor(QPalette::WindowText, style.color.value_or(theme.primaryText()));
    pinyin_->setPalette(ink);
    // The white speaker sits on the primary colour so that it shows on light tiles too.
    speaker_ = new LoomworkIconButton(
        MaterialIcons::icon(QStringLiteral("volume_up"), Qt::white, 20), 8, kSpeakerBand - 2,
        [this]() -> QCoro::Task<> {
            // The record and player are copied into the coroutine, so playback keeps the syllable
            // that was pressed even if the card shows another record meanwhile. With no player or
            // no pinyin the press does nothing.
            const ZiDataStruct record = record_;
            PlaybackService* player = env_.playback;
            if (!player || record.pinyin().isEmpty()) co_return;
            co_await player->playPinyinAudio(record.pinyin());
        },
        theme.primary(), std::nullopt, std::nullopt, this);
    speaker_->setObjectName(QStringLiteral("speaker"));
    speaker_->setToolTip(QStringLiteral("Play"));
    // The first fill takes the same path as later updates, so text, size and positions are set in
    // one place.
    showRecord(record_, side_);
}

HanZiWidgetOptions ZiBoardCard::viewOptions() const {
    // The theme is looked up at the parent, which is already set when the constructor calls this.
    const LoomworkTheme theme = LoomworkTheme::of(parentWidget());
    return {.ziData = record_,
            .width = double(side_),
            .height = double(side_),
            .backgroundColor = theme.primaryBackground(),
            .showGrid = true,
            .strokeColor = theme.primaryText(),
            .currentStroke = -1,
            .isAnimationEnabled = record_.isAnimationEnabled(),
            .animationSpeed = 1.0,
            .highlightRadical = true,
            .radicalColor = QColor(255, 89, 99),
            .onAnimationStateChanged = [](bool) {},
            .onStrokeCompleted = [](int) {}};
}

void ZiBoardCard::showRecord(const ZiDataStruct& record, int side) {
    record_ = record;
    side_ = side;
    view_->setOptions(viewOptions());
    // Set before place, which measures this text to choose the type size.
    pinyin_->setText(tonePinyin(record_.pinyin()));
    // For a side of 100 the tile is 120 wide and 100 + 20 + 28 + 34 + 8 = 190 high.
    setFixedSize(tileSize(side_));
    // Called directly as well, because an unchanged size brings no resize event while the text may
    // be new.
    place();
}

void ZiBoardCard::place() {
    // Three bands: the pinyin, the view, the speaker; nothing lies over the character.
    pinyin_->setGeometry(kPadding, kPadding, side_, kPinyinBand);
    // A long syllable on a small card takes a smaller type rather than running past the card.
    QFont f = pinyin_->font();
    // Each pass starts again from 20, so a short syllable regains full size after a long one. The
    // loop stops at 11 even if the text is still too wide.
    f.setPixelSize(20);
    while (f.pixelSize() > 11 && QFontMetrics(f).horizontalAdvance(pinyin_->text()) > side_)
        f.setPixelSize(f.pixelSize() - 1);
    pinyin_->setFont(f);
    pinyin_->setVisible(!pinyin_->text().isEmpty());
    // With a side of 100 the view starts at 10 + 28 + 4 = 42 and ends at 142; the speaker's band
    // runs from 146 to 180, which leaves the padding of 10 below it.
    view_->move(kPadding, kPadding + kPinyinBand + kGap);
    speaker_->move(kPadding + (side_ - speaker_->width()) / 2,
                   kPadding + kPinyinBand + kGap + side_ + kGap + (kSpeakerBand - speaker_->height()) / 2);
}

void ZiBoardCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void ZiBoardCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const LoomworkTheme theme = LoomworkTheme::of(this);
    // The inset leaves 1 pixel at the top and sides and 3 at the bottom, so a 120 by 190 tile gets
    // a card of 118 by 186. The black is stronger on a dark theme, where it would hardly show at
    // 45.
    paintRaisedCard(painter, QRectF(rect()).adjusted(1, 1, -1, -3), 12, theme.primaryBackground(),
                    QColor(0, 0, 0, theme.isDark() ? 110 : 45), 2);
}

void ZiBoardCard::mousePressEvent(QMouseEvent* event) {
    // Pressing another button clears the flag, so a tap needs the left button.
    pressed_ = event->button() == Qt::LeftButton;
    // Accepting keeps the press from passing on to the parent.
    event->accept();
}

void ZiBoardCard::mouseReleaseEvent(QMouseEvent* event) {
    // Dragging off the tile before letting go cancels the tap.
    const bool tapped = pressed_ && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    // Kept last, with the flag and event already settled, because the handler may change the card.
    if (tapped && onTap_) onTap_();
}

}  // namespace quillon

#include "moc_zi_board_card.cpp"
