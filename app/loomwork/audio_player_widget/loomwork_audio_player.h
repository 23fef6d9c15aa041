#pragma once
// An inline player card for one audio source: the title, the elapsed and
// total time, a play/pause button and a thin seek bar without a thumb.
//
// The card makes its platform player at start and opens the source at once;
// the player is kept from before the source has loaded, so the full card
// shows from the first frame with both times at 00:00. A source that cannot
// be opened leaves a static card (title and a grey play icon) and a log line.
// A changed source reopens the player unless it is playing. Failures of play,
// pause and seek are the platform player's and are not caught here. Inside
// a page route the card subscribes to the app's route observer once it is
// shown and unsubscribes at its end; it does not react to route events.

#include "app/loomwork/audio_player/loomwork_audio_source.h"
#include "app/loomwork/audio_player/platform_audio_player.h"
#include "app/loomwork/nav/route_observer.h"
#include "app/loomwork/theme/text_style.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace quillon {

class LoomworkIconButton;
class PositionSeekWidget;

struct LoomworkAudioPlayerOptions {
    LoomworkAudioSource audio;
    TextStyle titleTextStyle;
    TextStyle playbackDurationTextStyle;
    QColor fillColor = Qt::white;
    QColor playbackButtonColor = Qt::black;
    QColor activeTrackColor = Qt::black;
    QColor inactiveTrackColor = Qt::lightGray;
};

class LoomworkAudioPlayer : public QWidget, private RouteAware {
    Q_OBJECT
public:
    using PlayerFactory = std::function<PlatformAudioPlayer*()>;

    static constexpr double kCornerRadius = 10;
    static constexpr double kIconSize = 34;

    // factory makes the platform player; without one the card stays static.
    LoomworkAudioPlayer(LoomworkAudioPlayerOptions options, PlayerFactory factory, QWidget* parent = nullptr);
    ~LoomworkAudioPlayer() override;

    // Rebuilt with new options.
    void setOptions(const LoomworkAudioPlayerOptions& options);
    const LoomworkAudioPlayerOptions& options() const { return options_; }

    PlatformAudioPlayer* player() const { return player_; }
    bool ready() const { return ready_; }
    // The full card (with controls) shows; otherwise the static card.
    bool showsPlayer() const { return player_ && ready_; }
    bool playing() const { return playing_; }
    qint64 positionMs() const { return positionMs_; }
    qint64 durationMs() const { return durationMs_; }

    QString titleText() const;
    // "position/duration", both in minutes and seconds.
    QString timeText() const;
    // Whole minutes and seconds modulo 60, two digits each, joined by ":"; hours are not shown.
    static QString formatDuration(qint64 ms);

    LoomworkIconButton* playPauseButton() const { return button_; }
    PositionSeekWidget* seekBar() const { return seekBar_; }

    // Pauses while playing, plays otherwise.
    void togglePlayback();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Opening the current source finished (ready() says how).
    void opened();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<void> openSource();
    void releasePlayer();
    void rebuild();
    double titleHeight() const;
    double timeHeight() const;

    LoomworkAudioPlayerOptions options_;
    PlayerFactory factory_;
    QPointer<PlatformAudioPlayer> player_;
    bool ready_ = true;
    bool playing_ = false;
    qint64 positionMs_ = 0;
    qint64 durationMs_ = 0;
    int openGeneration_ = 0;
    bool subscribed_ = false;
    LoomworkIconButton* button_;
    PositionSeekWidget* seekBar_;
};

}  // namespace quillon
