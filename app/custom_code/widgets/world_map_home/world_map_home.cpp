/*
 * Ties the learning home together: it builds the child widgets, feeds them the player's values,
 * places them and steps the map's drifts. Values flow one way: a finished load sets `_loaded`, and
 * `rebuild` then copies the service's numbers into the bar, both cards and the map. Sizes flow
 * from `resizeEvent` through `relayout`, and time flows from the frame clock through `onFrame`,
 * which keeps `startedMs_` and `nowMs_` for the float and glow values. The services in the
 * environment are plain pointers used up to the destructor, so they must outlive this widget.
 */
#include "app/custom_code/widgets/world_map_home/world_map_home.h"

#include "app/custom_code/games/frame/frame_clock.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/widgets/world_map_home/world_map_layout.h"
#include "app/custom_code/widgets/world_map_home/world_map_pictures.h"
#include "app/custom_code/widgets/world_map_home/world_map_view.h"
#include "app/loomwork/theme/loomwork_theme.h"

#include <QCoro/QCoroTask>
#include <QDebug>
#include <QEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <exception>

namespace quillon {

using namespace world_map;

namespace {

constexpr int kPandaSize = 90;
constexpr int kPandaBottom = 90;
constexpr int kSideCardMargin = 2;
constexpr int kBottomBarMargin = 12;
constexpr int kPandaOverCard = 8;
// `onFrame` decides by the frame clock's slow step whether anything can have moved. Were the two
// steps to differ, it would skip drift steps or wake for none, so the build stops instead.
static_assert(kDriftStepMs == FrameClock::kSlowStepMs, "the drifts step on the frame clock's slow grid");

}  // namespace

WorldMapHome::WorldMapHome(WorldMapActions actions, QWidget* classroomAction, WorldMapEnvironment env, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)), env_(std::move(env)) {
    setObjectName(QStringLiteral("WorldMapHome"));
    // `paintEvent` fills the whole exposed region from the background layer, so Qt need not erase
    // it first. A change that leaves some of that region unpainted would show stale pixels.
    setAttribute(Qt::WA_OpaquePaintEvent);
    topBar_ = new WorldMapTopBar(
        [this] {
            if (actions_.onOpenSettings) actions_.onOpenSettings();
        },
        this);
    brand_ = new WorldMapBrandTitle(this);
    map_ = new WorldMapView(this);
    const auto openDaily = [this] {
        if (actions_.onOpenDailyMissions) actions_.onOpenDailyMissions();
    };
    // Both cards live for the whole life of the home and get the same values. `relayout` only
    // chooses which one is visible, so turning the screen needs no new widget.
    bottomBar_ = new DailyChallengeCard(DailyChallengeCard::Shape::bottomBar, openDaily, this);
    sideCard_ = new DailyChallengeCard(DailyChallengeCard::Shape::sideCard, openDaily, this);
    map_->setClassroomAction(classroomAction);
    classroom_ = classroomAction;

    if (env_.mascot) {
        env_.mascot->setPageContext(PandaPageContext::home);
        panda_ = new MascotBuddyWidget(kPandaSize, QMargins(0, 0, 0, kPandaBottom), [this] { onPandaTap(); },
                                       PandaPageContext::home, this, env_.mascot, env_.mascotView);
    }
    if (env_.progress) progressListener_ = env_.progress->addListener([this] { onProgressChanged(); });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { didChangeAppLifecycleState(state); });
    // With `_loaded` still false this puts the default values in place (0 of 50 XP, no coins, no
    // streak), even if the service already holds numbers.
    rebuild();
    // As the first frame is shown: the values before the load come first.
    QMetaObject::invokeMethod(this, [this] { loadProgress(); }, Qt::QueuedConnection);
}

WorldMapHome::~WorldMapHome() {
    // The listener captures `this`, so it has to be removed before the widget goes. An id of 0
    // means that none was added.
    if (env_.progress && progressListener_) env_.progress->removeListener(progressListener_);
    stopFrames();
}

// The drifts run while the map is on screen; a page opened over it stops them
// (they go on from where the clock stands when it shows again).
void WorldMapHome::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The id check keeps a second show without a hide between from subscribing twice, which would
    // leave one subscription that nobody can end.
    if (env_.frames && !frameId_) frameId_ = env_.frames->subscribe([this](long long now) { onFrame(now); });
}

void WorldMapHome::hideEvent(QHideEvent* event) {
    stopFrames();
    QWidget::hideEvent(event);
}

void WorldMapHome::stopFrames() {
    if (env_.frames && frameId_) env_.frames->unsubscribe(frameId_);
    // Clearing the id makes a second call do nothing: a hide and then the destructor both come
    // through here.
    frameId_ = 0;
}

bool WorldMapHome::isDark() const { return LoomworkTheme::isDarkAt(this); }
bool WorldMapHome::isCompact() const { return world_map::isCompact(QSizeF(size())); }
bool WorldMapHome::isLandscape() const { return world_map::isLandscape(QSizeF(size())); }
AvatarCharacterWidget* WorldMapHome::avatar() const { return map_->avatar(); }

// Stays 0 until the first frame sets `startedMs_`, so a map without a frame clock keeps its
// resting place.
double WorldMapHome::floatValue() const {
    return startedMs_ < 0 ? 0 : backAndForth(nowMs_ - startedMs_, kFloatPeriodMs);
}
double WorldMapHome::glowValue() const {
    return startedMs_ < 0 ? 0 : backAndForth(nowMs_ - startedMs_, kGlowPeriodMs);
}

void WorldMapHome::didChangeAppLifecycleState(Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) loadProgress();
}

void WorldMapHome::onProgressChanged() { rebuild(); }

// Starts a load and returns without waiting for it. The widget and the service are passed to the
// coroutine as parameters, not captures: parameters are copied into its frame, while the lambda
// object is gone once the coroutine first suspends.
void WorldMapHome::loadProgress() {
    if (!env_.progress) return;
    // Not awaited by anyone: the map refreshes itself when the load is done.
    [](QPointer<WorldMapHome> self, GameProgressService* progress) -> QCoro::Task<void> {
        // A thrown error is only noted here, so that it and a load that ends without success share
        // the one path below.
        bool failed = false;
        QString why;
        try {
            co_await progress->load();
        } catch (const std::exception& e) {
            failed = true;
            why = QString::fromUtf8(e.what());
        }
        // The widget may have been destroyed while the load was running. This check must come
        // before the first use of `self` after the wait.
        if (!self) co_return;
        if (failed || !progress->lastLoadSucceeded()) {
            // What was shown stays.
            qWarning().noquote() << "[WorldMapHome] Progress could not be loaded; keeping the values shown"
                                 << why;
            co_return;
        }
        // Has to be set before `rebuild`, which shows the defaults while it is false. It is never
        // cleared, so a later failed load leaves the numbers on screen.
        self->_loaded = true;
        self->rebuild();
    }(this, env_.progress);
}

void WorldMapHome::rebuild() {
    WorldMapValues v;
    if (_loaded && env_.progress) {
        GameProgressService& p = *env_.progress;
        v.xpInCurrentLevel = p.xpInCurrentLevel();
        v.xpForNextLevel = p.xpForNextLevel();
        v.coins = p.coins();
        v.streak = p.streak();
        // The card counts to three, so a service count of 5 is shown as 3, which is also what
        // makes the card complete.
        v.dailyDone = std::clamp(p.dailyTasksCompletedCount(), 0, 3);
    }
    values_ = v;
    topBar_->setValues(v);
    bottomBar_->setDone(v.dailyDone);
    sideCard_->setDone(v.dailyDone);
    map_->rebuild(floatValue());
}

// Stacks the top bar, the title and the map from the top down. The compact flags come first
// because the heights read below depend on them: the bar and title take 50 + 36 = 86 pixels when
// compact and 56 + 48 = 104 otherwise. On an 800 by 400 window the map therefore starts at 86 and
// is 314 high.
void WorldMapHome::relayout() {
    const bool compact = isCompact();
    const bool landscape = isLandscape();
    topBar_->setCompact(compact);
    brand_->setCompact(compact);
    sideCard_->setCompact(compact);
    int y = 0;
    topBar_->setGeometry(0, y, width(), topBar_->barHeight());
    y += topBar_->barHeight();
    brand_->setGeometry(0, y, width(), brand_->titleHeight());
    y += brand_->titleHeight();
    int bottom = height();
    if (!landscape) {
        const QSize s = bottomBar_->cardSize(width());
        bottomBar_->setGeometry(kBottomBarMargin, height() - 8 - s.height(), s.width(), s.height());
        // On portrait screens the map ends 6 pixels above the bar. On landscape ones `bottom`
        // stays at the window's height, and the side card lies over the map.
        bottom = bottomBar_->geometry().top() - 6;
    }
    bottomBar_->setVisible(!landscape);
    sideCard_->setVisible(landscape);
    // A window shorter than the bars would give a negative height, so the map then shrinks to
    // nothing.
    map_->setGeometry(0, y, width(), std::max(0, bottom - y));
    if (landscape) {
        const QSize s = sideCard_->cardSize(width());
        sideCard_->setGeometry(width() - kSideCardMargin - s.width(), height() - kSideCardMargin - s.height(),
                               s.width(), s.height());
        sideCard_->raise();
    }
    if (panda_) {
        // On landscape screens the daily card stands in the bottom-right
        // corner: the panda's first place is just above it, never behind it.
        const int bottom = landscape ? std::max(kPandaBottom, sideCard_->height() + kSideCardMargin + kPandaOverCard)
                                     : kPandaBottom;
        // With a side card 150 high the margin is 150 + 2 + 8 = 160, and a card of 80 or less
        // leaves it at 90. The card's geometry must be set before this, since its height is read
        // here.
        panda_->setMargin(QMargins(0, 0, 0, bottom));
        panda_->setGeometry(rect());
        // Raised after the side card, so that the panda ends up on top of it.
        panda_->raise();
    }
}

// Moves the drifts on by at most one slow step per call. The first frame only fixes the start time
// and goes on to draw at value 0. A later frame in the same slow step as the last rests the map
// and sleeps again, while a time that runs backwards is taken as a new step.
void WorldMapHome::onFrame(long long nowMs) {
    if (startedMs_ < 0) {
        startedMs_ = nowMs;
        nowMs_ = nowMs;
    } else if (nowMs >= nowMs_ && FrameClock::slowStepAt(nowMs) == FrameClock::slowStepAt(nowMs_)) {
        map_->rest();
        if (env_.frames) env_.frames->sleepUntil(frameId_, FrameClock::nextSlowStep(nowMs));
        return;
    }
    // The old values must be read before `nowMs_` moves, because `floatValue` and `glowValue`
    // compute from it. The map gets both pairs, before and after.
    const double f0 = floatValue();
    const double g0 = glowValue();
    nowMs_ = nowMs;
    map_->advance(f0, g0, floatValue(), glowValue());
    // The drifts step on the clock's slow grid, with the panda's bob and
    // glow: the clock may sleep until the next step.
    if (env_.frames) env_.frames->sleepUntil(frameId_, FrameClock::nextSlowStep(nowMs));
}

void WorldMapHome::onPandaTap() {
    if (env_.mascot) env_.mascot->onTap();
}

QImage WorldMapHome::picture(const QString& asset, QSize size) const {
    if (env_.pictures) return env_.pictures(asset, size);
    return WorldMapPictures::picture(asset, size);
}

// Builds the background once per size and theme and returns the kept image until either differs.
// `paintEvent` asks on each paint, so a resize or theme change needs no separate reset here.
const QImage& WorldMapHome::backgroundLayer() {
    const bool dark = isDark();
    if (!background_.isNull() && backgroundSize_ == size() && backgroundDark_ == dark) return background_;
    backgroundSize_ = size();
    backgroundDark_ = dark;
    // At least one pixel each way, since a painter cannot open on an empty image.
    background_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&background_);
    const double w = width();
    const double h = height();
    // The picture covers the screen, anchored bottom centre.
    const QSizeF own(WorldMapPictures::kBackgroundSize);
    // The larger ratio leaves no gap: a 100 by 50 picture on a 200 by 200 screen gets max(2, 4) =
    // 4 and becomes 400 by 200.
    const double scale = std::max(w / own.width(), h / own.height());
    const QSize cover = (own * scale).toSize().expandedTo(QSize(1, 1));
    const QImage map = picture(QStringLiteral("assets/images/game_ui/map_bg.png"), cover);
    backgroundFallback_ = map.isNull();
    if (!backgroundFallback_) {
        // The source may return another size than asked for, so the image is fitted again by its
        // own proportions. Extra width is cut equally left and right, extra height only at the
        // top.
        const QSizeF drawn = QSizeF(map.size()).scaled(QSizeF(cover), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF((w - drawn.width()) / 2, h - drawn.height(), drawn.width(), drawn.height()), map);
    } else {
        QLinearGradient g(0, 0, 0, h);
        if (dark) {
            g.setColorAt(0, QColor(0xFF1A3A5Cu));
            g.setColorAt(0.3, QColor(0xFF0D2B4Au));
            g.setColorAt(1, QColor(0xFF0A1F35u));
        } else {
            g.setColorAt(0, QColor(0xFFE1F5FEu));
            g.setColorAt(0.15, QColor(0xFFB3E5FCu));
            g.setColorAt(0.5, QColor(0xFF81D4FAu));
            g.setColorAt(1, QColor(0xFF4FC3F7u));
        }
        p.fillRect(QRectF(0, 0, w, h), g);
    }
    // The tint goes over picture and gradient alike, at 80/255 or about 31% opacity. `fromRgba`
    // matters: `QColor` built straight from the number would drop the alpha and cover everything.
    p.fillRect(QRectF(0, 0, w, h), QColor::fromRgba(dark ? 0x50000000u : 0x5087CEEBu));
    return background_;
}

void WorldMapHome::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void WorldMapHome::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Only the map has to be told, as `backgroundLayer` compares the theme itself at its next
    // call.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) map_->invalidate();
}

void WorldMapHome::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QImage& background = backgroundLayer();
    // A piece at a time, as the map does: a clip of many rectangles costs far more than the pixels.
    for (const QRect& r : event->region()) p.drawImage(r.topLeft(), background, r);
}

}  // namespace quillon

#include "moc_world_map_home.cpp"
