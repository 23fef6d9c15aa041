/*
 * Floats an animated mascot and its speech bubble over a parent widget, covering the parent's
 * whole area but masked down to what it paints. The service's listener, taps, drags and timers
 * change the state and start motions; the frame clock then asks for repaints, and paintEvent reads
 * the motions at the clock's time. After a change of size, place or text the mask has to be
 * renewed before the repaint, or new parts are cut off. Without a frame clock the runs are
 * finished as soon as they start. Without a service the widget stays hidden.
 */
#include "app/components/mascot/mascot_buddy_widget.h"

#include "app/components/mascot/mascot_buddy_painting.h"
#include "app/custom_code/games/mascot/mascot_pack_service.h"
#include "app/custom_code/games/mascot/panda_pose_pictures.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/prefs/preferences.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillon {

namespace {

constexpr int kIdleMs = 4000;
constexpr int kDismissMs = 5000;
constexpr double kBounceRise = 6;
// The glow's strength runs from 0.3 to 0.8 in this many steps: finer steps
// than the eye sees in a soft glow would only cost repaints.
constexpr int kGlowSteps = 10;
// The pictures of the still panda kept (a glow's steps at a look).
constexpr int kStillPictures = 32;
// An idle panda looks ahead this far for its next change.
constexpr int kLongestSleepMs = 400;

// The weights add up to 100 and so read as percent: the scale rises to 1.3 at 30, falls to 0.9 at
// 60 and is back at 1 at the end. The last value matches the resting look, so the end doesn't
// jump.
constexpr BuddyTween kReaction[] = {{1.0, 1.3, 30}, {1.3, 0.9, 30}, {0.9, 1.0, 40}};
// Angles in radians; 0.08 is about 4.6 degrees.
constexpr BuddyTween kWiggle[] = {
    {0, 0.08, 15}, {0.08, -0.08, 20}, {-0.08, 0.05, 20}, {0.05, -0.03, 20}, {-0.03, 0, 25}};

std::optional<double> storedNumber(const Preferences& prefs, const QString& key) {
    std::optional<double> v = prefs.getDouble(key);
    if (!v) {
        if (const std::optional<qint64> i = prefs.getInt(key)) v = double(*i);
    }
    // A value that isn't finite counts as missing: NaN would pass through std::clamp unchanged and
    // leave the panda without a place.
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

}  // namespace

// Size, reaction, wiggle and fade start at 1, their state of rest, so nothing plays on creation;
// the bubble starts closed at 0. No place is worked out here unless one was stored: relayout does
// that once the widget is visible and has a size.
MascotBuddyWidget::MascotBuddyWidget(int size, QMargins margin, std::function<void()> onTap, PandaPageContext context,
                                     QWidget* parent, MascotBuddyService* service, MascotBuddyEnvironment env)
    : QWidget(parent),
      size_(size),
      margin_(margin),
      onTap_(std::move(onTap)),
      context_(context),
      service_(service),
      env_(std::move(env)),
      sizeAnim_(400, QEasingCurve(QEasingCurve::InOutCubic), 1.0),
      bounceAnim_(2000, QEasingCurve(QEasingCurve::InOutCubic)),
      glowAnim_(1500, QEasingCurve(QEasingCurve::InOutCubic)),
      speechAnim_(300, buddyElasticOut()),
      reactionAnim_(500, QEasingCurve(QEasingCurve::OutCubic), 1.0),
      wiggleAnim_(400, QEasingCurve(QEasingCurve::OutCubic), 1.0),
      fadeAnim_(400, QEasingCurve(QEasingCurve::Linear), 1.0) {
    setAttribute(Qt::WA_NoSystemBackground);
    setObjectName(QStringLiteral("mascotBuddy"));
    if (!service_) {
        // With nothing to show, the widget gives up here; setVisible also refuses to show it
        // later.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
        return;
    }
    if (parent) {
        // The parent's resizes are followed through eventFilter, since a child isn't told of them.
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    bounceAnim_.repeatBackAndForth(now());
    glowAnim_.repeatBackAndForth(now());
    serviceListener_ = service_->addListener([this] { onMascotChanged(); });
    if (env_.pictureArrivals) {
        pictureListener_ = env_.pictureArrivals->addListener([this] {
            // Forgetting both picture and key makes watchPose treat the arrival as a first
            // picture, so it is loaded again and put in without a cross-fade.
            pose_ = {};
            poseKey_.clear();
            watchPose();
            update(pandaPaintRegion(true));
        });
    }
    watchPose();
    previousPose_ = {};
    resetIdleTimer();
    restorePosition();
    if (service_->showSpeech() && service_->currentDialogue()) {
        bubbleText_ = bubbleText();
        speechAnim_.forward(now());
        if (!env_.frames) speechAnim_.finish();
    }
}

MascotBuddyWidget::~MascotBuddyWidget() {
    // The frame subscription and both listeners are given up here; the listeners hold a bare
    // `this` and must not outlive it.
    stopFrames();
    if (service_ && serviceListener_) service_->removeListener(serviceListener_);
    if (env_.pictureArrivals && pictureListener_) env_.pictureArrivals->removeListener(pictureListener_);
    cancelTimer(idleTimer_);
    cancelTimer(dismissTimer_);
}

QString MascotBuddyWidget::placeKey(PandaPageContext context, bool y) {
    return QStringLiteral("mascot_pos_") + pageContextName(context) + (y ? QStringLiteral("_dy") : QStringLiteral("_dx"));
}

// Without a frame clock time stands at 0 and a run would stay at its start, which is why the
// starts below are followed by finish().
long long MascotBuddyWidget::now() const { return env_.frames ? env_.frames->nowMs() : 0; }

bool MascotBuddyWidget::chinese() const {
    try {
        return LWLocalizations::of(this).languageCode().startsWith(QLatin1String("zh"));
    } catch (const std::exception&) {
        return false;  // no locale to read: English
    }
}

double MascotBuddyWidget::fullSide() const { return size_ * (service_ ? service_->tierScale() : 1.0); }

// An idle panda shrinks to 0.55 of its full side: 100 becomes 55.
double MascotBuddyWidget::drawnSide() const { return fullSide() * (0.55 + 0.45 * sizeAnim_.value(now())); }

QRectF MascotBuddyWidget::pandaRectAt(double bounce) const {
    const double s = fullSide();
    const double d = drawnSide();
    // The picture's square (8 larger than the panda, for its badge) keeps its
    // bottom-right corner on the full box's, so nothing of it leaves the window.
    return QRectF(position_.x() + (s - d) - 8, position_.y() + (s - d) - 8 + bounce, d + 8, d + 8);
}

// The bob, at most 6 upward, rounded to whole device pixels so that the still picture can be
// copied without resampling. At a ratio of 1.5 a bob of -3 is -4.5 pixels, rounds to -5 and is
// shown as -3.33.
double MascotBuddyWidget::shownBounce(long long t) const {
    const double dpr = std::max(1.0, devicePixelRatioF());
    return std::round(-kBounceRise * bounceAnim_.value(FrameClock::slowStepAt(t)) * dpr) / dpr;
}

double MascotBuddyWidget::shownGlow(long long t) const {
    // Ten steps over a range of 0.5 are 0.05 each, the same twentieths paintBuddyGlow rounds to,
    // so one step here is one step there.
    return 0.3 + 0.5 * std::round(glowAnim_.value(FrameClock::slowStepAt(t)) * kGlowSteps) / kGlowSteps;
}

// Tries the coming slow steps one by one and returns the first that would look different. If none
// does within 400 ms it returns the step where the search ended; the clock wakes there and the
// search starts afresh.
long long MascotBuddyWidget::nextShownChange(long long t) const {
    const double bounce = shownBounce(t);
    const double glow = shownGlow(t);
    const long long last = t + kLongestSleepMs;
    long long at = FrameClock::nextSlowStep(t);
    for (; at < last; at += FrameClock::kSlowStepMs)
        if (shownBounce(at) != bounce || shownGlow(at) != glow) return at;
    return at;
}

QRectF MascotBuddyWidget::pandaRect() const { return pandaRectAt(shownBounce(now())); }

// A held line takes precedence over the service's. An empty answer means that no bubble is wanted,
// though one may still be closing.
QString MascotBuddyWidget::bubbleText() const {
    if (!heldLine_.isEmpty()) return heldLine_;
    if (service_ && service_->showSpeech() && service_->currentDialogue()) {
        const MascotDialogue& line = *service_->currentDialogue();
        return chinese() ? line.textZh : line.textEn;
    }
    return {};
}

bool MascotBuddyWidget::bubbleShown() const { return !bubbleText().isEmpty(); }

bool MascotBuddyWidget::bubbleOpensLeft() const { return position_.x() > width() / 2.0; }

QRectF MascotBuddyWidget::bubbleRect() const {
    // A closing bubble has no current text any more; the last one, kept in bubbleText_, gives it a
    // box until it has shrunk away.
    const QString text = bubbleText().isEmpty() ? bubbleText_ : bubbleText();
    if (text.isEmpty()) return {};
    // Measuring lays out the text, and this is called several times per frame, so the size is kept
    // until the text changes.
    if (text != sizedText_) {
        sizedText_ = text;
        sizedBox_ = buddyBubbleSize(text);
    }
    const QSizeF box = sizedBox_;
    const double top = std::max(0.0, position_.y() - 10);
    // The bubble opens towards the roomier half. On the right it is set off by the drawn side, so
    // it moves closer as the panda shrinks.
    const double left = bubbleOpensLeft() ? position_.x() - 2 - box.width() : position_.x() + drawnSide() + 4;
    return QRectF(QPointF(left, top), box);
}

QPointF MascotBuddyWidget::clampToViewport(QPointF at) const {
    const double s = fullSide();
    // The inner max keeps the upper limit from falling below 0 when the window is smaller than the
    // panda; std::clamp requires ordered limits.
    return QPointF(std::clamp(at.x(), 0.0, std::max(0.0, width() - s)), std::clamp(at.y(), 0.0, std::max(0.0, height() - s)));
}

void MascotBuddyWidget::restorePosition() {
    if (!env_.places) return;
    const std::optional<double> dx = storedNumber(*env_.places, placeKey(context_, false));
    const std::optional<double> dy = storedNumber(*env_.places, placeKey(context_, true));
    // Half a place is no place: with one number missing the default corner is used. A restored
    // place isn't clamped here, because the window's size may not be known yet; relayout does it.
    if (!dx || !dy) return;
    position_ = QPointF(*dx, *dy);
    positionSet_ = true;
    defaultPlace_ = false;
}

void MascotBuddyWidget::savePosition() {
    if (!env_.places) return;
    env_.places->setDouble(placeKey(context_, false), position_.x());
    env_.places->setDouble(placeKey(context_, true), position_.y());
}

void MascotBuddyWidget::relayout() {
    // A hidden widget may not have its real size yet, and clamping to that could overwrite a good
    // stored place.
    if (!service_ || !isVisible() || width() <= 0 || height() <= 0) return;
    const double s = fullSide();
    // The default place follows the parent's corner until the panda is moved.
    if (!positionSet_ || defaultPlace_) {
        // In a 400 by 700 window, a side of 80 with margins of 16 right and 24 below gives (304,
        // 596).
        position_ = QPointF(width() - s - margin_.right(), height() - s - margin_.bottom());
        positionSet_ = true;
        defaultPlace_ = true;
    }
    const QPointF clamped = clampToViewport(position_);
    if (clamped != position_) {
        position_ = clamped;
        // A place the user chose is stored again once clamped. The default one isn't, or it would
        // come back as a fixed place and stop following the corner.
        if (!defaultPlace_) savePosition();
    }
    updateMask();
    update();
}

// The box to repaint or to leave unmasked. With wholeBounce it covers the resting and the highest
// position together, and so holds for the whole bob; without, just the one shown now.
QRegion MascotBuddyWidget::pandaPaintRegion(bool wholeBounce) const {
    const double bounce = shownBounce(now());
    QRectF area = wholeBounce ? pandaRectAt(0).united(pandaRectAt(-kBounceRise)) : pandaRectAt(bounce);
    const double d = drawnSide();
    const QPointF inner = area.topLeft() + QPointF(4, 4);
    QRectF paint = area.united(buddyGlowBounds(inner, d));
    // area starts at the highest position, so the glow of the resting one lies kBounceRise lower
    // and has to be added.
    if (wholeBounce) paint = paint.united(buddyGlowBounds(inner + QPointF(0, kBounceRise), d));
    if (service_ && (service_->currentMood() == MascotMood::celebration || service_->currentMood() == MascotMood::levelUp))
        paint = paint.united(buddySparkleBounds(area.topLeft(), d)).united(
            buddySparkleBounds(area.topLeft() + QPointF(0, wholeBounce ? kBounceRise : 0), d));
    // The reaction grows the panda up to 1.3 times about its centre, the
    // wiggle turns it a little: the box grows by both.
    const double scale = reactionAnim_.isAnimating(now()) ? 1.32 : 1.02;
    const QPointF c = area.center();
    // The scaling is about the panda's centre, but the glow and sparkles don't lie evenly around
    // it, so the farther side sets the half-width.
    const double hw = std::max(c.x() - paint.left(), paint.right() - c.x()) * scale;
    const double hh = std::max(c.y() - paint.top(), paint.bottom() - c.y()) * scale;
    return QRegion(QRectF(c.x() - hw, c.y() - hh, 2 * hw, 2 * hh).toAlignedRect().adjusted(-2, -2, 2, 2));
}

QRegion MascotBuddyWidget::bubblePaintRegion() const {
    const QRectF box = bubbleRect();
    if (box.isEmpty()) return {};
    const double reach = buddyBubbleShadowReach();
    // The elastic pop-in overshoots its full size a little.
    const double grow = std::max(box.width(), box.height()) * 0.12;
    return QRegion(box.adjusted(-reach - grow, -reach - grow, reach + grow, reach + grow).toAlignedRect());
}

// The mask keeps this widget, as large as its parent, from catching clicks meant for the page
// below. It takes the whole bob, so it doesn't change with every step of it.
void MascotBuddyWidget::updateMask() {
    QRegion region = pandaPaintRegion(true);
    // Both tests are needed: at the start of a pop-in the value is still 0 though there is text,
    // and a closing bubble has a value but no text.
    if (speechAnim_.value(now()) > 0.001 || bubbleShown()) region += bubblePaintRegion();
    // Setting a mask makes the window system work, so an equal one is skipped.
    if (region != mask_) {
        mask_ = region;
        setMask(mask_);
    }
}

void MascotBuddyWidget::cancelTimer(DelayScheduler::Id& id) {
    if (id && env_.delays) env_.delays->cancel(id);
    id = 0;
}

// Starts the 4 seconds of quiet over again and wakes a shrunken panda. Taps, drags and new lines
// come through here.
void MascotBuddyWidget::resetIdleTimer() {
    cancelTimer(idleTimer_);
    if (shrunk_) {
        shrunk_ = false;
        sizeAnim_.forward(now());
        wakeFrames();
        if (!env_.frames) sizeAnim_.finish();
        relayout();
    }
    if (!env_.delays) return;
    // The timer may outlive the widget when the scheduler runs late, so the callback checks that
    // it still exists.
    QPointer<MascotBuddyWidget> self(this);
    idleTimer_ = env_.delays->schedule(kIdleMs, [self] {
        if (self) self->onIdle();
    });
}

void MascotBuddyWidget::onIdle() {
    idleTimer_ = 0;
    if (!service_ || !isVisible()) return;
    // A panda with something to say doesn't shrink. No new wait is started here; the next
    // resetIdleTimer does that.
    if (service_->showSpeech() || service_->isSpeaking() || !heldLine_.isEmpty()) return;
    shrunk_ = true;
    sizeAnim_.reverse(now());
    wakeFrames();
    if (!env_.frames) sizeAnim_.finish();
    updateMask();
    update();
}

void MascotBuddyWidget::startDismissTimer() {
    cancelTimer(dismissTimer_);
    if (!env_.delays) return;
    QPointer<MascotBuddyWidget> self(this);
    dismissTimer_ = env_.delays->schedule(kDismissMs, [self] {
        if (!self) return;
        self->dismissTimer_ = 0;
        // The service is asked to end the line; the bubble closes when its change comes back
        // through onMascotChanged.
        if (self->isVisible() && self->service_) self->service_->dismissSpeech();
    });
}

void MascotBuddyWidget::watchPose() {
    if (!service_) return;
    const QString key = service_->currentPoseAsset() + u'|' + service_->currentPoseImageProvider().path;
    if (key == poseKey_) return;
    // Has to be found out before the fields are overwritten. A first picture has nothing to fade
    // from.
    const bool first = poseKey_.isEmpty() && pose_.isNull();
    previousPose_ = pose_;
    poseKey_ = key;
    pose_ = pictureFor(key);
    if (!first && !previousPose_.isNull()) {
        fadeAnim_.restart(now());
        wakeFrames();
        if (!env_.frames) fadeAnim_.finish();
    }
}

// Tries the service's picture, then the fallback asset. If both fail it returns a null pixmap,
// which paintPanda takes as the sign to draw the emoji; shown_ records which of the three it was.
QPixmap MascotBuddyWidget::pictureFor(const QString&) {
    const int side = std::max(1, int(std::ceil(fullSide() * devicePixelRatioF())));
    auto load = [&](const MascotImageSource& source) -> QImage {
        if (env_.picture) return env_.picture(source, side);
        // The built-in drawing knows asset paths only; other kinds need env_.picture and otherwise
        // fall back.
        if (source.kind != MascotImageSource::Kind::asset) return {};
        const std::optional<PandaPose> pose = builtInPoseForAsset(source.path);
        return pose ? pandaPoseImage(*pose, side) : QImage();
    };
    QImage image = load(service_->currentPoseImageProvider());
    shown_ = Picture::pose;
    if (image.isNull()) {
        image = load(MascotImageSource::asset(MascotPackService::kFallbackAsset));
        shown_ = Picture::fallback;
    }
    if (image.isNull()) {
        shown_ = Picture::emoji;
        return {};
    }
    return QPixmap::fromImage(image);
}

// Brings the widget in line with the service after any change. No line and none held closes the
// bubble; a line pops it open and plays the reaction; a held line with nothing from the service
// just gets a new layout.
void MascotBuddyWidget::onMascotChanged() {
    if (!service_) return;
    // Queued behind the frame being painted, so the state never changes under a paint.
    if (!isVisible() && !parentWidget()) return;
    // The old mask is kept because relayout may set a smaller one, and the place a vanished bubble
    // leaves must still be repainted.
    const QRegion before = mask_;
    watchPose();
    const bool showing = service_->showSpeech() && service_->currentDialogue();
    if (!showing && heldLine_.isEmpty()) {
        speechAnim_.reverse(now());
        wakeFrames();
        if (!env_.frames) speechAnim_.finish();
        cancelTimer(dismissTimer_);
        resetIdleTimer();
        relayout();
        update(before);
        return;
    }
    if (showing) {
        bubbleText_ = bubbleText();
        // While a line is held, the service's line stays behind it, so its mood must not colour
        // the held one.
        bubbleMood_ = heldLine_.isEmpty() ? service_->currentDialogue()->mood : MascotMood::idle;
        speechAnim_.restart(now());
        reactionAnim_.restart(now());
        wakeFrames();
        if (!env_.frames) {
            speechAnim_.finish();
            reactionAnim_.finish();
        }
        cancelTimer(dismissTimer_);
        resetIdleTimer();
        // A spoken line gets no countdown, since the voice may need longer than 5 seconds. A later
        // change with the voice silent starts it.
        if (!service_->isSpeaking()) {
            startDismissTimer();
        } else if (!bounceAnim_.isRepeating()) {
            bounceAnim_.repeatBackAndForth(now());
            wakeFrames();
        }
    }
    relayout();
    update(before);
}

// Shows the page's own line ahead of the service's. It has no countdown: it stays until
// releaseLine or a click on the bubble. Empty text is ignored, as an empty heldLine_ means that
// none is held.
void MascotBuddyWidget::holdLine(const QString& text) {
    if (!service_ || text.isEmpty()) return;
    heldLine_ = text;
    bubbleText_ = text;
    bubbleMood_ = MascotMood::idle;
    speechAnim_.restart(now());
    reactionAnim_.restart(now());
    wakeFrames();
    if (!env_.frames) {
        speechAnim_.finish();
        reactionAnim_.finish();
    }
    resetIdleTimer();
    relayout();
}

void MascotBuddyWidget::releaseLine() {
    if (heldLine_.isEmpty()) return;
    // Cleared first, so that bubbleText() below answers with the service's line again.
    heldLine_.clear();
    const QRegion before = mask_;
    if (!(service_ && service_->showSpeech() && service_->currentDialogue())) {
        speechAnim_.reverse(now());
        wakeFrames();
        if (!env_.frames) speechAnim_.finish();
    } else {
        bubbleText_ = bubbleText();
        bubbleMood_ = service_->currentDialogue()->mood;
    }
    relayout();
    update(before);
}

void MascotBuddyWidget::tap() { onTap(); }

void MascotBuddyWidget::setMargin(QMargins margin) {
    if (margin == margin_) return;
    margin_ = margin;
    relayout();
}

// Makes a later show() harmless when there is no service to read from.
void MascotBuddyWidget::setVisible(bool visible) { QWidget::setVisible(visible && service_); }

void MascotBuddyWidget::onTap() {
    resetIdleTimer();
    wiggleAnim_.restart(now());
    wakeFrames();
    if (!env_.frames) wiggleAnim_.finish();
    update(pandaPaintRegion(true));
    // The page's callback comes last, when the widget has finished its own changes.
    if (onTap_) onTap_();
}

bool MascotBuddyWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        relayout();
    }
    return QWidget::eventFilter(watched, event);
}

void MascotBuddyWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!service_) return;
    if (parentWidget()) setGeometry(parentWidget()->rect());
    service_->setPageContext(context_);
    // relayout does nothing while hidden, so the default place is first worked out here, after the
    // geometry has been taken from the parent.
    relayout();
    startFrames();
}

void MascotBuddyWidget::hideEvent(QHideEvent* event) {
    stopFrames();
    QWidget::hideEvent(event);
}

void MascotBuddyWidget::startFrames() {
    // A second show without a hide must not subscribe twice; the first id would be lost and go on
    // ticking.
    if (!env_.frames || frameId_) return;
    QPointer<MascotBuddyWidget> self(this);
    frameId_ = env_.frames->subscribe([self](long long) {
        if (self) self->onFrame();
    });
}

// Ends a sleep onFrame asked for. Without it a new motion could stand still for up to about 400
// ms, so this follows the start of a run.
void MascotBuddyWidget::wakeFrames() {
    if (env_.frames && frameId_) env_.frames->sleepUntil(frameId_, 0);
}

void MascotBuddyWidget::stopFrames() {
    if (env_.frames && frameId_) env_.frames->unsubscribe(frameId_);
    frameId_ = 0;
}

// Decides on each tick whether anything looks different and repaints just that area. Motions are
// compared through what is shown, not through their raw values, so most ticks of the slow bob cost
// nothing.
void MascotBuddyWidget::onFrame() {
    if (!isVisible()) return;
    const long long t = now();
    const bool reshaping = sizeAnim_.isAnimating(t) || reactionAnim_.isAnimating(t) || speechAnim_.isAnimating(t);
    const bool moving = reshaping || wiggleAnim_.isAnimating(t) || fadeAnim_.isAnimating(t);
    // The slow bob and glow: a repaint only when they show something new.
    const double bounce = shownBounce(t);
    const double glow = shownGlow(t);
    // While only they run, the clock may sleep until they next show a change.
    if (!moving) env_.frames->sleepUntil(frameId_, nextShownChange(t));
    // (The tick after a change ends still repaints: it shows the change's last state.)
    if (!moving && !tickMoving_ && bounce == tickBounce_ && glow == tickGlow_) return;
    tickBounce_ = bounce;
    tickGlow_ = glow;
    tickMoving_ = moving;
    ++repaintingTicks_;
    QRegion dirty = pandaPaintRegion(false);
    if (speechAnim_.isAnimating(t)) dirty += bubblePaintRegion();
    // The second test asks whether part of the area lies outside the present mask, where painting
    // would be cut off.
    if (reshaping || dirty != mask_.intersected(dirty)) updateMask();
    // The last tick's area is added so that what was painted there is cleared when the panda has
    // moved on.
    const QRegion area = dirty + lastPainted_;
    lastPainted_ = dirty;
    lastTick_ = area;
    update(area);
}

// In square logical units. The rectangles of a QRegion don't overlap, so adding them up is exact.
double MascotBuddyWidget::lastTickArea() const {
    double area = 0;
    for (const QRect& r : lastTick_) area += double(r.width()) * r.height();
    return area;
}

void MascotBuddyWidget::paintEvent(QPaintEvent* event) {
    if (!service_ || !positionSet_) return;
    const long long t = now();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    // The bubble, below the panda.
    const double pop = speechAnim_.value(t);
    const QRectF bubble = bubbleRect();
    if (pop > 0.001 && !bubble.isEmpty()) {
        const QString text = bubbleText().isEmpty() ? bubbleText_ : bubbleText();
        // The service's mood counts only if its line is the one in the bubble; a held or closing
        // line keeps the mood stored with it.
        const MascotMood mood = heldLine_.isEmpty() && service_->currentDialogue() && bubbleText() == bubbleText_
                                    ? service_->currentDialogue()->mood
                                    : bubbleMood_;
        // The bubble grows from its bottom corner on the panda's side, so it seems to come out of
        // the panda.
        const QPointF anchor = bubbleOpensLeft() ? bubble.bottomRight() : bubble.bottomLeft();
        const double reach = buddyBubbleShadowReach();
        const QString key = text + u'|' + QString::number(int(mood)) + u'|' + QString::number(devicePixelRatioF());
        // Text, border and shadow are painted once per text, mood and pixel ratio. The pop-in then
        // scales this one picture, with no layout or blur per frame.
        if (key != bubblePictureKey_) {
            const qreal dpr = devicePixelRatioF();
            // The picture is larger than the bubble by the shadow's reach on every side, and is
            // drawn that much up and to the left.
            const QSizeF full = bubble.size() + QSizeF(2 * reach, 2 * reach);
            QPixmap picture((full * dpr).toSize());
            picture.setDevicePixelRatio(dpr);
            picture.fill(Qt::transparent);
            QPainter bp(&picture);
            bp.setRenderHint(QPainter::Antialiasing);
            paintBuddyBubble(bp, QRectF(QPointF(reach, reach), bubble.size()), text, mood);
            bp.end();
            bubblePicture_ = picture;
            bubblePictureKey_ = key;
        }
        p.save();
        p.translate(anchor);
        p.scale(pop, pop);
        p.translate(-anchor);
        p.drawPixmap(bubble.topLeft() - QPointF(reach, reach), bubblePicture_);
        p.restore();
    }

    // Still but for the bob and glow (nearly always): the panda is copied
    // from its picture for this glow step, one rectangle of the region at a
    // time, which costs a copy of the pixels; drawn afresh it costs a blur,
    // scaled pictures and an emoji on every step.
    if (isStill(t)) {
        const QPixmap& still = stillPicture(t);
        // Origin and bob both fall on whole device pixels, so the pixels are copied one to one.
        // The bob is added here and is therefore not part of the picture's key.
        const QPointF at = stillOrigin_ + QPointF(0, shownBounce(t));
        for (const QRect& r : event->region()) {
            p.setClipRect(r);
            p.drawPixmap(at, still);
        }
        return;
    }
    paintPanda(p, t, pandaRect());
}

bool MascotBuddyWidget::isStill(long long t) const {
    return !sizeAnim_.isAnimating(t) && !reactionAnim_.isAnimating(t) && !wiggleAnim_.isAnimating(t) &&
           !fadeAnim_.isAnimating(t);
}

// Finds or paints the panda at rest for the present look and glow step, and sets stillOrigin_ as
// the place to draw it. Whatever changes the look has to be in the key, or an old picture would be
// shown. The returned reference is meant for use at once, before the cache changes again.
const QPixmap& MascotBuddyWidget::stillPicture(long long t) {
    const QRectF area = pandaRectAt(0);
    const double d = drawnSide();
    const double g = shownGlow(t);
    const bool sparkles =
        service_->currentMood() == MascotMood::celebration || service_->currentMood() == MascotMood::levelUp;
    QRectF bounds = area.united(buddyGlowBounds(area.topLeft() + QPointF(4, 4), d));
    if (sparkles) bounds = bounds.united(buddySparkleBounds(area.topLeft(), d));
    bounds.adjust(-8, -8, 8, 8);
    const qreal dpr = std::max(1.0, devicePixelRatioF());
    // Rounded down to a whole device pixel: at a ratio of 2, a left edge of 10.4 gives 10. The
    // fraction goes into the offset and so into the key; moves by whole pixels can reuse the
    // picture.
    const QPointF origin(std::floor(bounds.left() * dpr) / dpr, std::floor(bounds.top() * dpr) / dpr);
    const QPointF offset = area.topLeft() - origin;
    const QString key = QStringList{poseKey_,
                                    QString::number(pose_.cacheKey()),
                                    QString::number(g),
                                    QString::number(d),
                                    QString::number(sizeAnim_.value(t)),
                                    QString::number(offset.x()),
                                    QString::number(offset.y()),
                                    service_->tierEmoji(),
                                    QString::number(service_->tierGlowColor().rgba()),
                                    QString::number(sparkles),
                                    QString::number(dpr)}
                            .join(u'|');
    auto it = stills_.find(key);
    if (it == stills_.end()) {
        const QPointF extent = (bounds.bottomRight() - origin) * dpr;
        const QSize size(std::max(1, int(std::ceil(extent.x()))), std::max(1, int(std::ceil(extent.y()))));
        QPixmap picture(size);
        picture.setDevicePixelRatio(dpr);
        picture.fill(Qt::transparent);
        QPainter pp(&picture);
        pp.setRenderHint(QPainter::Antialiasing);
        pp.setRenderHint(QPainter::SmoothPixmapTransform);
        pp.translate(-origin);
        paintPanda(pp, t, area);
        pp.end();
        // A glow runs through a dozen steps and back: a look keeps its dozen pictures.
        if (stills_.size() >= kStillPictures) stills_.clear();
        it = stills_.insert(key, picture);
    }
    stillOrigin_ = origin;
    return *it;
}

// Paints the panda with all its parts at the given square, for the window and for stillPicture
// alike. The bob is in the square passed in, so the caller decides on it.
void MascotBuddyWidget::paintPanda(QPainter& p, long long t, const QRectF& area) {
    const double f = sizeAnim_.value(t);
    const double d = drawnSide();
    const QPointF c = area.center();
    p.save();
    // The shrunken panda is also fainter, from 1 down to 0.45. The parts drawn below multiply this
    // opacity and fade along with it.
    p.setOpacity(std::clamp(0.45 + 0.55 * f, 0.0, 1.0));
    // Moving the origin to the centre and back makes the reaction and the wiggle work about the
    // panda's middle.
    p.translate(c);
    if (reactionAnim_.isAnimating(t)) {
        const double s = tweenSequence(kReaction, reactionAnim_.value(t));
        p.scale(s, s);
    }
    if (wiggleAnim_.isAnimating(t)) p.rotate(tweenSequence(kWiggle, wiggleAnim_.value(t)) * 180.0 / std::numbers::pi);
    p.translate(-c);

    const double g = shownGlow(t);
    const QPointF inner = area.topLeft() + QPointF(4, 4);
    paintBuddyGlow(p, inner, d, g, service_->tierGlowColor());

    const QRectF picture(inner, QSizeF(d, d));
    auto drawPicture = [&](const QPixmap& pm, double opacity) {
        if (opacity <= 0.0) return;
        p.save();
        p.setOpacity(p.opacity() * opacity);
        if (pm.isNull()) {
            QFont font;
            font.setPixelSize(std::max(1, int(0.6 * d)));
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(picture, Qt::AlignCenter, QStringLiteral("🐼"));
        } else {
            const QSizeF fit = QSizeF(pm.size()).scaled(picture.size(), Qt::KeepAspectRatio);
            p.drawPixmap(QRectF(picture.center() - QPointF(fit.width() / 2, fit.height() / 2), fit), pm,
                         QRectF(pm.rect()));
        }
        p.restore();
    };
    if (fadeAnim_.isAnimating(t)) {
        // Takes the linear position, as each picture has its own curve. Halfway, the old one is at
        // 1 - 0.125 = 0.875 and the new one at 0.875 too, so the panda doesn't turn transparent in
        // the middle.
        const double k = fadeAnim_.position(t);
        drawPicture(previousPose_, 1.0 - QEasingCurve(QEasingCurve::InCubic).valueForProgress(k));
        drawPicture(pose_, QEasingCurve(QEasingCurve::OutCubic).valueForProgress(k));
    } else {
        drawPicture(pose_, 1.0);
    }

    paintBuddyTierBadge(p, area.bottomRight(), service_->tierEmoji(), service_->tierGlowColor());
    const MascotMood mood = service_->currentMood();
    if (mood == MascotMood::celebration || mood == MascotMood::levelUp) paintBuddySparkles(p, area.topLeft(), d, g);
    p.restore();
}

void MascotBuddyWidget::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    pressedPanda_ = pressedBubble_ = dragging_ = false;
    // The panda is tested first and wins where the bubble overlaps it.
    if (pandaRect().contains(at)) {
        pressedPanda_ = true;
    } else if (bubbleShown() && bubbleRect().contains(at)) {
        pressedBubble_ = true;
    } else {
        // An ignored press goes on to the parent, so gaps inside the mask don't block the page.
        event->ignore();
        return;
    }
    pressAt_ = lastMoveAt_ = at;
    event->accept();
}

void MascotBuddyWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!pressedPanda_) {
        event->ignore();
        return;
    }
    const QPointF at = event->position();
    if (!dragging_ && (at - pressAt_).manhattanLength() < QApplication::startDragDistance()) return;
    dragging_ = true;
    // Taken before the move: the old place, bubble included, must be repainted as well as the new
    // one.
    const QRegion before = pandaPaintRegion(true) + bubblePaintRegion();
    resetIdleTimer();
    // Moves by the step since the last event, and the clamped place is kept. Storing waits for the
    // release, so a drag doesn't write on every move.
    position_ = clampToViewport(position_ + (at - lastMoveAt_));
    // From now on the panda keeps its own place and relayout no longer pulls it to the corner.
    defaultPlace_ = false;
    lastMoveAt_ = at;
    updateMask();
    update(before + pandaPaintRegion(true) + bubblePaintRegion());
}

void MascotBuddyWidget::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    // A drag ends without counting as a tap, even if it is let go over the panda.
    if (dragging_) {
        savePosition();
    } else if (pressedPanda_ && pandaRect().contains(at)) {
        onTap();
    } else if (pressedBubble_ && bubbleRect().contains(at)) {
        // The held line goes first, or the bubble would stay open for it.
        heldLine_.clear();
        if (service_) service_->dismissSpeech();
        // Called directly too, so that a bubble with just a held line closes without waiting for
        // word from the service.
        onMascotChanged();
    }
    pressedPanda_ = pressedBubble_ = dragging_ = false;
}

}  // namespace quillon

#include "moc_mascot_buddy_widget.cpp"
