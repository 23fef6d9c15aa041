/*
 * Shows one audio source as a card and keeps it in step with a platform player. openSource() makes
 * the player, connects its signals and waits for the source to open; the signals then update the
 * playing state, position and duration that the painting and the seek bar read. Button taps and
 * seeks go to the player, and the card's state changes only when its signals come back. Almost
 * every change ends in rebuild(), which picks the full or the static card and lays it out again.
 * openGeneration_ tells a current opening from an outdated one.
 */
#include "app/loomwork/audio_player_widget/loomwork_audio_player.h"

#include "app/loomwork/audio_player_widget/position_seek_widget.h"
#include "app/loomwork/audio_player/platform_audio_player.h"
#include "app/loomwork/controls/loomwork_icon_button.h"
#include "app/loomwork/controls/lw_shape.h"
#include "app/loomwork/controls/stock_icons.h"
#include "app/loomwork/nav/nav_helpers.h"
#include "app/loomwork/util/debug_log.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quillon {

namespace {
constexpr double kStartInset = 15;
constexpr double kTopInset = 10;
constexpr double kStaticInset = 12;
constexpr double kButtonPadding = 8;
// 34 for the icon plus 8 on each side gives a button of 50.
constexpr double kButtonSide = LoomworkAudioPlayer::kIconSize + 2 * kButtonPadding;
constexpr double kSeekHeight = 2 * PositionSeekWidget::kOverlayRadius;
const QColor kStaticIconGrey(0x9E, 0x9E, 0x9E);

QFont fontOf(const TextStyle& style, const QFont& base) {
    QFont f = style.toFont(base);
    // A style without a size gets 14 pixels instead of the widget font's size, so the measured
    // heights and the painted text agree.
    if (!style.fontSize) f.setPixelSize(14);
    return f;
}
}  // namespace

// The button and the seek bar must exist before openSource() and rebuild(), which use both. The
// opening runs inside this call up to its first real wait, so player_ is already set when
// rebuild() picks the card.
LoomworkAudioPlayer::LoomworkAudioPlayer(LoomworkAudioPlayerOptions options, PlayerFactory factory, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), factory_(std::move(factory)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button_ = new LoomworkIconButton(
        StockIcons::playCircleFilled(options_.playbackButtonColor, kIconSize), kButtonSide / 2, kButtonSide,
        [this]() -> QCoro::Task<void> {
            togglePlayback();
            co_return;
        },
        std::nullopt, std::nullopt, std::nullopt, this);
    button_->setObjectName(QStringLiteral("playPauseButton"));
    seekBar_ = new PositionSeekWidget(
        0, 0,
        [this](qint64 ms) {
            if (player_) player_->seek(ms);
        },
        options_.activeTrackColor, options_.inactiveTrackColor, this);
    seekBar_->setObjectName(QStringLiteral("seekBar"));
    openSource();
    rebuild();
}

LoomworkAudioPlayer::~LoomworkAudioPlayer() {
    if (subscribed_) routeObserver().unsubscribe(this);
    ++openGeneration_;
    releasePlayer();
}

// player_ is cleared before anything else, so showsPlayer() is false at once and taps or seeks
// find no player. Disconnecting keeps late signals of the old player from overwriting the state of
// the next one.
void LoomworkAudioPlayer::releasePlayer() {
    if (!player_) return;
    PlatformAudioPlayer* player = player_;
    player_ = nullptr;
    player->disconnect(this);
    // Released later, so an opening still running inside it is never cut off mid-step.
    player->deleteLater();
}

QCoro::Task<void> LoomworkAudioPlayer::openSource() {
    // Each opening takes its own number. If opening 1 still waits when the source changes, the
    // counter goes to 2, and opening 1 stops after its wait because 1 no longer matches.
    const int generation = ++openGeneration_;
    playing_ = false;
    positionMs_ = 0;
    durationMs_ = 0;
    ready_ = factory_ != nullptr;
    // Without a factory there is nothing to open, so opened() is not emitted either.
    if (!ready_) co_return;
    PlatformAudioPlayer* player = factory_();
    player_ = player;
    connect(player, &PlatformAudioPlayer::playerStateChanged, this, [this](bool playing) {
        playing_ = playing;
        // The duration is read again on each state change, and a negative one counts as zero.
        durationMs_ = player_ ? std::max<qint64>(0, player_->durationMs()) : 0;
        rebuild();
    });
    connect(player, &PlatformAudioPlayer::durationChanged, this, [this](qint64 ms) {
        durationMs_ = std::max<qint64>(0, ms);
        rebuild();
    });
    // A new position alters only the bar and the time text, not the layout, so this skips
    // rebuild().
    connect(player, &PlatformAudioPlayer::positionChanged, this, [this](qint64 ms) {
        positionMs_ = ms;
        seekBar_->setPosition(ms);
        update();
    });
    // Both the card and the player can be destroyed during the wait below; these pointers turn
    // null then, while plain ones would dangle.
    QPointer<LoomworkAudioPlayer> self(this);
    QPointer<PlatformAudioPlayer> opening(player);
    const LoomworkAudioSource source = options_.audio;
    // Stays null when the opening succeeds; the steps after the wait tell the outcome by that.
    QString failure;
    try {
        co_await player->open(source);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    // self is tested first, because openGeneration_ and player_ belong to the card and cannot be
    // read once it is gone. The other tests drop an opening whose player has been replaced or
    // released.
    if (!self || generation != openGeneration_ || opening != player_) co_return;
    if (!failure.isNull()) {
        debugLog(QStringLiteral("[LoomworkAudioPlayer] Error opening audio: ") + failure);
        ready_ = false;
        releasePlayer();
    } else {
        ready_ = true;
        // Asks the player directly, so the total is right even if no durationChanged came during
        // the opening.
        durationMs_ = std::max<qint64>(0, player_->durationMs());
    }
    rebuild();
    emit opened();
}

void LoomworkAudioPlayer::setOptions(const LoomworkAudioPlayerOptions& options) {
    const bool mediaChanged = !options.audio.sameMedia(options_.audio);
    // playing_ holds the last reported state, so a source that is open but paused can be replaced.
    const bool canReopen = !player_ || !playing_;
    // Taken before options_ is overwritten. When the change is refused the whole old source comes
    // back, its title included, while the new colours and styles still apply. The next
    // setOptions() with the new source then counts as a change again and can open it once playback
    // has stopped.
    LoomworkAudioSource kept = options_.audio;
    options_ = options;
    // While it plays, a changed source is ignored.
    if (mediaChanged && !canReopen) options_.audio = kept;
    if (mediaChanged && canReopen) {
        // Must come before openSource(), which overwrites player_: the old player would otherwise
        // stay connected with nothing left to release it.
        releasePlayer();
        openSource();
    }
    seekBar_->setColors(options_.activeTrackColor, options_.inactiveTrackColor);
    rebuild();
}

// playing_ is not flipped here; it follows the player's playerStateChanged, so the icon shows what
// the player reports and not what was asked for.
void LoomworkAudioPlayer::togglePlayback() {
    if (!player_) return;
    if (playing_) {
        player_->pause();
    } else {
        player_->play();
    }
}

QString LoomworkAudioPlayer::formatDuration(qint64 ms) {
    // For example, 3725000 ms is 3725 seconds, or 62 minutes and 5 seconds; the hour drops out and
    // the text is "02:05".
    const qint64 totalSeconds = std::max<qint64>(0, ms) / 1000;
    const qint64 minutes = (totalSeconds / 60) % 60;
    const qint64 seconds = totalSeconds % 60;
    return QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(seconds, 2, 10, QLatin1Char('0'));
}

QString LoomworkAudioPlayer::titleText() const {
    if (options_.audio.title) return *options_.audio.title;
    return showsPlayer() ? QStringLiteral("Audio Title") : QStringLiteral("Audio");
}

QString LoomworkAudioPlayer::timeText() const {
    return formatDuration(positionMs_) + QLatin1Char('/') + formatDuration(durationMs_);
}

double LoomworkAudioPlayer::titleHeight() const {
    return QFontMetricsF(fontOf(options_.titleTextStyle, font())).height();
}

double LoomworkAudioPlayer::timeHeight() const {
    return QFontMetricsF(fontOf(options_.playbackDurationTextStyle, font())).height();
}

QSize LoomworkAudioPlayer::sizeHint() const {
    if (!showsPlayer()) return {300, int(std::ceil(2 * kStaticInset + std::max(kIconSize, titleHeight())))};
    // The text lines or the button set the row, whichever is taller. With a title of 20 and a time
    // line of 17 the text needs 47, so the button's 50 wins and the card is 50 + 24 + 4 = 78 high.
    // resizeEvent() uses the same row formula; change both together.
    const double row = std::max(kTopInset + titleHeight() + timeHeight(), kButtonSide);
    return {300, int(std::ceil(row + kSeekHeight + 4))};
}

QSize LoomworkAudioPlayer::minimumSizeHint() const { return {120, sizeHint().height()}; }

void LoomworkAudioPlayer::rebuild() {
    const bool full = showsPlayer();
    button_->setVisible(full);
    seekBar_->setVisible(full);
    if (full) {
        button_->setIcon(playing_ ? StockIcons::pauseCircleFilled(options_.playbackButtonColor, kIconSize)
                                  : StockIcons::playCircleFilled(options_.playbackButtonColor, kIconSize));
        seekBar_->setDuration(durationMs_);
        seekBar_->setPosition(positionMs_);
    }
    setFixedHeight(sizeHint().height());
    updateGeometry();
    // Qt sends a resize event only when the size changes, so the children are placed by hand here;
    // null tells resizeEvent() to skip the base call.
    resizeEvent(nullptr);
    update();
}

void LoomworkAudioPlayer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events repeat, so this keeps to one subscription. A card shown outside a route stays
    // unsubscribed and tries again at its next showing.
    if (subscribed_) return;
    // Its surroundings are known once shown: the route it sits in, if any.
    if (LWNavigator* navigator = appNavigatorKey().currentState(); navigator && navigator->routeOf(this)) {
        routeObserver().subscribe(this, navigator, this);
        subscribed_ = true;
    }
}

void LoomworkAudioPlayer::resizeEvent(QResizeEvent* event) {
    if (event) QWidget::resizeEvent(event);
    const double row = std::max(kTopInset + titleHeight() + timeHeight(), kButtonSide);
    // In a card 300 wide with a row of 50, the button lands at x 246 and y 2, which leaves 4 free
    // at the right.
    button_->move(int(std::lround(width() - kButtonSide - 4)), int(std::lround((row - kButtonSide) / 2 + 2)));
    seekBar_->setGeometry(0, int(std::lround(row)), width(), int(kSeekHeight));
}

void LoomworkAudioPlayer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintShape(p, QRectF(rect()), LWCornerRadii::all(kCornerRadius), options_.fillColor, nullptr);
    const QFont titleFont = fontOf(options_.titleTextStyle, font());
    const QColor textColor = palette().color(QPalette::WindowText);
    if (!showsPlayer()) {
        const QRectF inner = QRectF(rect()).adjusted(kStaticInset, kStaticInset, -kStaticInset, -kStaticInset);
        const QRectF iconArea(inner.right() - kIconSize, inner.top(), kIconSize, inner.height());
        StockIcons::playCircleFilled(kStaticIconGrey, kIconSize).paint(p, iconArea);
        p.setFont(titleFont);
        p.setPen(options_.titleTextStyle.color.value_or(textColor));
        const QRectF textArea(inner.left(), inner.top(), iconArea.left() - inner.left(), inner.height());
        p.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetricsF(titleFont).elidedText(titleText(), Qt::ElideRight, textArea.width()));
        return;
    }
    // The text ends 4 before the button: with the button at 246 it gets 246 - 15 - 4 = 227. A very
    // narrow card gives zero, not a negative width.
    const double textWidth = std::max(0.0, button_->x() - kStartInset - 4);
    p.setFont(titleFont);
    p.setPen(options_.titleTextStyle.color.value_or(textColor));
    const QRectF titleArea(kStartInset, kTopInset, textWidth, titleHeight());
    p.drawText(titleArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QFontMetricsF(titleFont).elidedText(titleText(), Qt::ElideRight, textWidth));
    const QFont timeFont = fontOf(options_.playbackDurationTextStyle, font());
    p.setFont(timeFont);
    p.setPen(options_.playbackDurationTextStyle.color.value_or(textColor));
    p.drawText(QRectF(kStartInset, kTopInset + titleHeight(), textWidth, timeHeight()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, timeText());
}

}  // namespace quillon

#include "moc_loomwork_audio_player.cpp"
