/*
 * Shows a player's view with a play mark and a progress bar, and turns presses into callbacks: the
 * box itself never starts, stops or seeks the player. Playback state comes back in through
 * setPlaying, which fades the mark, and through the player's progress signal, which repaints the
 * bar. The view is only borrowed from the player, so it is taken in by the constructor and handed
 * back by the destructor.
 */
#include "app/custom_code/widgets/oral_answer_test_control/direct_video_box.h"

#include "app/custom_code/assessment/oral_exam_flows/video_playback.h"
#include "app/loomwork/controls/material_icons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace quillon {

using namespace Qt::StringLiterals;

namespace {
// The round play mark, drawn over the picture by a child of its own so that
// it stays above the player's view.
class PlayMark : public QWidget {
public:
    // Mouse events pass through the mark to the box below, so a press on it is handled by
    // DirectVideoBox::mousePressEvent like one on the picture.
    PlayMark(DirectVideoBox* box) : QWidget(box), box_(box) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const double opacity = box_->playMarkOpacity();
        if (opacity <= 0) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(opacity);
        const QRectF circle(QPointF(width() / 2.0 - 28, height() / 2.0 - 28), QSizeF(56, 56));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 140));
        p.drawEllipse(circle);
        MaterialIcons::icon(u"play_arrow"_s, Qt::white, 36).paint(p, circle.adjusted(10, 10, -10, -10));
    }

private:
    DirectVideoBox* box_;
};
}  // namespace

DirectVideoBox::DirectVideoBox(oral_exam::VideoPlayback* player, std::function<void()> onToggle,
                               std::function<void(qint64)> onSeek, QWidget* parent)
    : QWidget(parent), player_(player), onToggle_(std::move(onToggle)), onSeek_(std::move(onSeek)) {
    setObjectName(u"directVideoBox"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (player_) {
        view_ = player_->view();
        if (view_) {
            view_->setParent(this);
            view_->setAttribute(Qt::WA_TransparentForMouseEvents);
            view_->show();
        }
        // The player's aspect ratio can change as it loads, and heightForWidth depends on it, so
        // the layout is asked again as well as the bar repainted.
        connect(player_, &oral_exam::VideoPlayback::progressed, this, [this] {
            updateGeometry();
            update();
        });
    }
    mark_ = new PlayMark(this);
    fade_ = new QVariantAnimation(this);
    fade_->setDuration(300);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        markOpacity_ = v.toDouble();
        mark_->update();
    });
}

DirectVideoBox::~DirectVideoBox() {
    // The view belongs to the player, which may outlive this box.
    if (view_ && view_->parentWidget() == this) {
        // QWidget's destructor deletes the remaining children, so the view must be detached here.
        // The parent check leaves alone a view that another widget has taken over in the meantime.
        view_->hide();
        view_->setParent(nullptr);
    }
}

double DirectVideoBox::shownAspect(double playerAspect) {
    // Written as a negated comparison so that NaN, as well as zero and negative values, gives a
    // square.
    if (!(playerAspect > 0)) return 1.0;
    return std::clamp(playerAspect, 0.5, 3.0);
}

void DirectVideoBox::setPlaying(bool playing) {
    const double target = playing ? 0.0 : 1.0;
    // qFuzzyCompare is relative and does not work against 0, so both sides are shifted by 1. A
    // fade still running is not skipped even if it is near the target, as it may be heading the
    // other way.
    if (qFuzzyCompare(markOpacity_ + 1, target + 1) && fade_->state() != QAbstractAnimation::Running) return;
    fade_->stop();
    // Starting from the present opacity lets a fade reversed halfway, say at 0.4, turn back
    // without a jump.
    fade_->setStartValue(markOpacity_);
    fade_->setEndValue(target);
    fade_->start();
}

int DirectVideoBox::heightForWidth(int width) const {
    return int(width / shownAspect(player_ ? player_->aspectRatio() : 1.0));
}

QSize DirectVideoBox::sizeHint() const { return QSize(320, heightForWidth(320)); }

void DirectVideoBox::place() {
    const QRect picture = rect();
    if (view_) view_->setGeometry(picture.adjusted(0, 0, 0, -kBarHeight));
    mark_->setGeometry(picture.adjusted(0, 0, 0, -kBarHeight));
    mark_->raise();
}

void DirectVideoBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void DirectVideoBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const QRectF bar(0, height() - kBarHeight, width(), kBarHeight);
    p.fillRect(bar, QColor(255, 255, 255, 50));
    if (!player_) return;
    const double duration = double(player_->durationMs());
    const double buffered = std::clamp(player_->bufferedFraction(), 0.0, 1.0);
    // The buffered and played stretches are painted over each other from the left, so the played
    // colour has to come last.
    p.fillRect(QRectF(bar.topLeft(), QSizeF(bar.width() * buffered, bar.height())), QColor(255, 255, 255, 90));
    if (duration > 0) {
        const double played = std::clamp(player_->positionMs() / duration, 0.0, 1.0);
        p.fillRect(QRectF(bar.topLeft(), QSizeF(bar.width() * played, bar.height())), QColor(0x5C, 0x6B, 0xC0));
    }
}

void DirectVideoBox::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    // The zone that seeks is taller than the painted bar. At x 80 in a box 320 wide, a video of
    // 60000 ms seeks to 15000. While the duration is 0, the same press toggles playback instead.
    if (at.y() >= height() - kScrubZone && player_ && player_->durationMs() > 0 && width() > 0) {
        const double fraction = std::clamp(at.x() / width(), 0.0, 1.0);
        if (onSeek_) onSeek_(qint64(fraction * player_->durationMs()));
        update();
        return;
    }
    if (onToggle_) onToggle_();
}

}  // namespace quillon

#include "moc_direct_video_box.cpp"
