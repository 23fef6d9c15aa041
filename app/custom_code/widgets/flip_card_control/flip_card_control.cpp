/*
 * Runs the flash card screen: a header, a stack of turning cards, bottom buttons, a mascot,
 * floating rewards and a quiz overlay, drawn from the state of a FlipCardDeck. Buttons and swipes
 * call into the deck, and deck changes, the progress and lesson listeners and resizes lead to
 * rebuild(). That method updates the controls in place, then has rebuildStack() renew or refresh
 * the cards and layoutChildren() place everything. refreshWatch(), run first, compares the app's
 * card list with the deck and schedules reloads for later. Delayed steps hold a weak reference to
 * life_ and do nothing once the control is gone.
 */
#include "app/custom_code/widgets/flip_card_control/flip_card_control.h"

#include "app/backend/content/book_content_manager.h"
#include "app/components/mascot/mascot_buddy_widget.h"
#include "app/custom_code/actions/card_back/lesson_clip.h"
#include "app/custom_code/actions/lessons/book_list.h"
#include "app/custom_code/actions/lessons/lesson_selection_watch.h"
#include "app/custom_code/actions/lessons/lesson_text_ops.h"
#include "app/custom_code/actions/playback/playback_service.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/actions/stroke_order/single_stroke_zi_data.h"
#include "app/custom_code/games/frame/floating_notice.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/route_pop.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/widgets/card_surface/card_surface_painters.h"
#include "app/custom_code/widgets/flip_card_control/card_stack_swiper.h"
#include "app/custom_code/widgets/flip_card_control/session_quiz_widget.h"
#include "app/custom_code/widgets/zi_board_back/clip_player.h"
#include "app/custom_code/widgets/zi_board_face/zi_board_widget_face.h"
#include "app/loomwork/controls/delay_scheduler.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/controls/responsive_layout.h"
#include "app/loomwork/custom_functions/text_helpers/pinyin_tone.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/theme/loomwork_theme.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVariantAnimation>

namespace quillon {

namespace {

// One side of a card: the decoration and card texture under the face or back.
class CardSide : public QWidget {
public:
    CardSide(QWidget* content, bool dark, QWidget* parent) : QWidget(parent), content_(content), dark_(dark) {
        content_->setParent(this);
    }
    void resizeEvent(QResizeEvent*) override {
        content_->setGeometry(rect().adjusted(6, 6, -6, -6));
        // Dropping the picture makes the next paint draw the side at its new size.
        surface_ = QPixmap();
    }
    // The side depends on its size alone: drawn once, then copied at each paint.
    void paintEvent(QPaintEvent*) override {
        const qreal ratio = devicePixelRatioF();
        // Compared in device pixels: a side of 300 by 400 at a ratio of 2 needs 600 by 800, so a
        // move to a screen with another ratio also redraws it.
        if (surface_.size() != size() * ratio) {
            surface_ = QPixmap(size() * ratio);
            surface_.setDevicePixelRatio(ratio);
            surface_.fill(Qt::transparent);
            paintSide(surface_);
        }
        QPainter p(this);
        p.drawPixmap(0, 0, surface_);
    }
    QWidget* content() const { return content_; }

private:
    void paintSide(QPaintDevice& device) const {
        QPainter p(&device);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, dark_ ? QColor(0xFF23304D) : QColor(0xFFFFFDF7));
        g.setColorAt(1, dark_ ? QColor(0xFF1A2238) : QColor(0xFFF6EEDC));
        p.setPen(QPen(dark_ ? QColor(255, 255, 255, 40) : QColor(121, 85, 72, 70), 1));
        p.setBrush(g);
        p.drawRoundedRect(r, 20, 20);
        // The texture gets a pixmap of its own, and the inner block ends its painter before the
        // pixmap is drawn from. The clip then trims the texture to the rounded outline, which it
        // would otherwise overrun at the corners.
        QPixmap texture(size());
        texture.fill(Qt::transparent);
        {
            QPainter tp(&texture);
            tp.setRenderHint(QPainter::Antialiasing);
            paintSurface(tp, QSizeF(size()), cardTexture(QSizeF(size()), dark_));
        }
        QPainterPath clip;
        clip.addRoundedRect(r, 20, 20);
        p.setClipPath(clip);
        p.drawPixmap(0, 0, texture);
    }

    QWidget* content_;
    bool dark_;
    QPixmap surface_;
};

// A card: the flip view and the tap that turns it.
class CardHolder : public QWidget {
public:
    // The holder becomes the flip view's parent, so the card's widgets are deleted together when
    // the stack deletes the holder.
    CardHolder(CardFlipView* flip, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), flip_(flip), onTap_(std::move(onTap)) {
        flip_->setParent(this);
    }
    void resizeEvent(QResizeEvent*) override { flip_->setGeometry(rect()); }
    // Acts as the tap. The stack's event filter swallows the release that ends a drag, so dragging
    // a card does not also turn it.
    void mouseReleaseEvent(QMouseEvent*) override {
        if (onTap_) onTap_();
    }
    // Accepting the press makes this widget the one that receives the release.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }

private:
    CardFlipView* flip_;
    std::function<void()> onTap_;
};

// A header button's look. The border is the sheet's own: with only a
// background, the style drew its native hover panel from the transparent
// button colour, a solid black square under the pointer.
QString headerButtonStyle(bool lit) {
    return lit ? QStringLiteral("QToolButton { background: rgba(79,195,247,0.55); border: none; border-radius: 16px }"
                                "QToolButton:hover { background: rgba(79,195,247,0.7) }")
               : QStringLiteral("QToolButton { background: transparent; border: none; border-radius: 16px }"
                                "QToolButton:hover { background: rgba(255,255,255,0.2) }");
}

}  // namespace

FlipCardControl::FlipCardControl(FlipCardControlOptions options, FlipCardEnvironment env, QWidget* parent)
    : QWidget(parent), o_(std::move(options)), env_(std::move(env)) {
    // The gaps are filled before the deck is constructed from env_.deck; a text function or
    // character callback that the environment brings along is kept.
    if (!env_.deck.text) env_.deck.text = [this](const QString& en, const QString& zh) { return t(en, zh); };
    if (!env_.deck.onCharacterChanged) env_.deck.onCharacterChanged = o_.onCharacterChanged;
    deck_ = std::make_unique<FlipCardDeck>(env_.deck, this);
    // Without a video engine there is no export service, and the header gets no video button
    // further down.
    if (env_.video.engine) videoExport_ = std::make_shared<VideoExportService>(env_.video.engine, env_.video.places);

    header_ = new QWidget(this);
    auto* h = new QHBoxLayout(header_);
    h->setContentsMargins(8, 4, 8, 4);
    // The back button: the host's back, else the page's route popped when it
    // can be (the card page's shell gives none, which once left Escape as the
    // only way out). The daily challenge's deck has its own way back.
    if (!o_.hideSettingsButton && !o_.isDailyChallenge) {
        back_ = new QToolButton(header_);
        back_->setObjectName(QStringLiteral("backButton"));
        back_->setAutoRaise(true);
        back_->setIcon(MaterialIcons::qicon(QStringLiteral("arrow_back"), Qt::white, 20));
        back_->setStyleSheet(headerButtonStyle(false));
        // The handler is looked up at the press, so it follows the current state of the options
        // and the route.
        connect(back_, &QToolButton::clicked, this, [this] {
            if (o_.onBack)
                o_.onBack();
            else
                popRouteOf(this);
        });
        h->addWidget(back_);
    }
    stats_ = new QLabel(header_);
    stats_->setStyleSheet(QStringLiteral("color: white; font-weight: bold; background: transparent"));
    h->addWidget(stats_);
    h->addStretch();
    if (env_.chooseLesson) {
        lessonButton_ = new QToolButton(header_);
        lessonButton_->setObjectName(QStringLiteral("lessonButton"));
        lessonButton_->setAutoRaise(true);
        lessonButton_->setIconSize(QSize(22, 22));
        connect(lessonButton_, &QToolButton::clicked, this, [this] { chooseLesson(); });
        h->addWidget(lessonButton_);
    }
    // Adds a button and remembers it in headerButtons_. rebuild() finds a button's icon and lit
    // state by its position in that list, so the order of the calls below is part of the contract.
    const auto addButton = [&](std::function<void()> tap) {
        auto* b = new QToolButton(header_);
        b->setAutoRaise(true);
        b->setIconSize(QSize(22, 22));
        connect(b, &QToolButton::clicked, this, std::move(tap));
        h->addWidget(b);
        headerButtons_ << b;
    };
    // The order is pinyin, favourites, mode, animation, reload, then video if there is an engine,
    // then settings if not hidden. A button added or moved here needs the same change in the icons
    // and lit lists of rebuild().
    addButton([this] { deck_->togglePinyin(); });
    addButton([this] { deck_->toggleFavoritesFilter(); });
    addButton([this] { deck_->toggleCiZiMode(); });
    // The index is read when the button is pressed, so the animation starts on the card then in
    // front.
    addButton([this] { deck_->toggleAnimation(deck_->currentIndex()); });
    addButton([this] { deck_->initializeCards(); });
    if (env_.video.engine) {
        addButton([this] { tapVideoButton(); });
        // Must follow its addButton() call directly, as it picks the last button added. rebuild()
        // also uses this pointer to decide whether its lists need a video entry.
        videoButton_ = headerButtons_.last();
        videoButton_->setObjectName(QStringLiteral("videoButton"));
    }
    if (!o_.hideSettingsButton) addButton([this] { settingsRoundTrip(); });

    progress_ = new QLabel(this);
    progress_->setTextFormat(Qt::RichText);
    statusBar_ = new QLabel(this);
    statusBar_->setAlignment(Qt::AlignCenter);
    statusBar_->setStyleSheet(QStringLiteral("color: #5D4037; font-weight: bold; background: rgba(255,255,255,0.35)"));
    banner_ = new QLabel(this);
    banner_->setAlignment(Qt::AlignCenter);
    banner_->setStyleSheet(
        QStringLiteral("color: #EF6C00; background: rgba(255,167,38,0.18); border-radius: 12px; "
                       "padding: 3px 12px; font-weight: bold"));
    empty_ = new QLabel(this);
    empty_->setAlignment(Qt::AlignCenter);
    emptyLesson_ = new QPushButton(this);
    emptyLesson_->setObjectName(QStringLiteral("emptyLessonButton"));
    emptyLesson_->setStyleSheet(
        QStringLiteral("QPushButton { background: #4B39EF; color: white; font-weight: bold; "
                       "border-radius: 14px; padding: 8px 18px; font-size: 16px }"));
    emptyLesson_->hide();
    connect(emptyLesson_, &QPushButton::clicked, this, [this] { chooseLesson(); });
    leftArrow_ = new QToolButton(this);
    rightArrow_ = new QToolButton(this);
    leftArrow_->setAutoRaise(true);
    rightArrow_->setAutoRaise(true);
    leftArrow_->setIconSize(QSize(28, 28));
    rightArrow_->setIconSize(QSize(28, 28));
    connect(leftArrow_, &QToolButton::clicked, this, [this] { deck_->goToPreviousCard(); });
    connect(rightArrow_, &QToolButton::clicked, this, [this] { deck_->goToNextCard(); });
    studyMore_ = new QPushButton(this);
    knowIt_ = new QPushButton(this);
    studyMore_->setStyleSheet(
        QStringLiteral("QPushButton { background: #F4511E; color: white; font-weight: bold; "
                       "border-radius: 14px; padding: 8px; font-size: 16px }"));
    knowIt_->setStyleSheet(
        QStringLiteral("QPushButton { background: #43A047; color: white; font-weight: bold; "
                       "border-radius: 14px; padding: 8px; font-size: 16px }"));
    studyMore_->setIcon(MaterialIcons::qicon(QStringLiteral("close"), Qt::white, 20));
    knowIt_->setIcon(MaterialIcons::qicon(QStringLiteral("check"), Qt::white, 20));
    connect(studyMore_, &QPushButton::clicked, this, [this] { deck_->studyMore(); });
    connect(knowIt_, &QPushButton::clicked, this, [this] { deck_->knowIt(); });
    // Works on a copy: the game's frame source and scheduler fill in just what the mascot's own
    // environment leaves out.
    MascotBuddyEnvironment mascotView = env_.mascotView;
    if (env_.game && !mascotView.frames) mascotView.frames = env_.game->frames;
    if (env_.game && !mascotView.delays) mascotView.delays = env_.game->delays;
    mascot_ = new MascotBuddyWidget(
        ResponsiveContextX::isTabletUp(this) ? 146 : 120,
        QMargins(0, 0, ResponsiveContextX::isTabletUp(this) ? 12 : 8, 90), [this] { onMascotTap(); },
        PandaPageContext::flashcards, this, env_.mascot, std::move(mascotView));

    if (env_.lessons) {
        // The listener may be called after the control has gone, so it holds a guarded pointer;
        // the destructor also removes it.
        QPointer<FlipCardControl> self(this);
        lessonsListener_ = env_.lessons->addListener([self] {
            if (self) self->rebuild();
        });
    }
    // Favourites and progress are asked for before the first rebuild().
    deck_->loadFavorites();
    deck_->loadProgress();
    if (env_.deck.progress) {
        QPointer<FlipCardControl> self(this);
        progressListener_ = env_.deck.progress->addListener([self] {
            if (self) self->rebuild();
        });
    }
    // The controls above were created without icons or with empty texts; this first pass fills
    // them in and sets up the stack if the deck has cards.
    rebuild();
}

// Undoes what reaches beyond the control: a scheduled capture, the progress box, a playing segment
// and the two listeners. A listener id of zero counts as not registered.
FlipCardControl::~FlipCardControl() {
    if (captureTimer_ && env_.deck.delays) env_.deck.delays->cancel(captureTimer_);
    closeProgressDialog();
    if (segmentPlayer_) segmentPlayer_->stop();
    if (env_.deck.progress && progressListener_) env_.deck.progress->removeListener(progressListener_);
    if (env_.lessons && lessonsListener_) env_.lessons->removeListener(lessonsListener_);
}

void FlipCardControl::chooseLesson() {
    if (!env_.chooseLesson) return;
    env_.chooseLesson(this);
}

// The settings button reads the opener at the press, so a replacement takes effect at the next
// one.
void FlipCardControl::setSettingsOpener(std::function<QCoro::Task<void>()> open) { o_.onSettings = std::move(open); }

// The constructor already needs texts through rebuild(), at a time when the lookup by widget can
// throw. The catch then uses the current localization, so callers get a string either way.
QString FlipCardControl::t(const QString& en, const QString& zh) const {
    // Before the control lands in a window there is no scope above it yet.
    try {
        return LWLocalizations::of(this).getVariableText(en, zh);
    } catch (const std::exception&) {
        return LWLocalizations::current().getVariableText(en, zh);
    }
}

// Runs a step after the current call has returned. The weak reference is tested at that time, so a
// step that outlives the control is dropped. With a scheduler the step waits ms; without one it
// goes through the event queue and ms plays no part.
void FlipCardControl::later(int ms, std::function<void()> step) {
    std::weak_ptr<int> alive = life_;
    auto run = [alive, step = std::move(step)] {
        if (alive.lock()) step();
    };
    if (env_.deck.delays)
        env_.deck.delays->schedule(ms, run);
    else
        QMetaObject::invokeMethod(this, run, Qt::QueuedConnection);
}

// Decides the stack's settings and much of the layout. A control of 800 by 600 is wide, as 800
// exceeds 720; one of 700 by 600 is not.
bool FlipCardControl::isWide() const { return width() > 1.2 * height(); }

QColor FlipCardControl::textColor() const {
    const bool dark = LoomworkTheme::of(this).isDark();
    const BackgroundMode mode = env_.deck.appState ? env_.deck.appState->backgroundMode() : BackgroundMode::randomColor;
    // Dark text is used on the cartoon background even in the dark theme. Without an app state the
    // mode counts as randomColor, which in the dark theme gives a slightly transparent white.
    if (mode == BackgroundMode::cartoonImage || !dark) return QColor::fromRgba(0xDD000000);
    return mode == BackgroundMode::plain ? QColor(Qt::white) : QColor(255, 255, 255, 242);
}

// Null when no card has been built for the current index, as after the last swipe or with an empty
// deck.
CardFlipView* FlipCardControl::topFlipCard() const { return flips_.value(deck_->currentIndex()); }

// Empty until the progress has loaded, so no zero level flashes up. A streak of 0 is left out:
// level 3 with 120 coins shows just those two.
QString FlipCardControl::statusText() const {
    GameProgressService* p = env_.deck.progress;
    if (!p || !deck_->progressLoaded()) return {};
    QString s = QStringLiteral("⚡ Lv %1   🪙 %2").arg(p->level()).arg(p->coins());
    if (p->streak() > 0) s += QStringLiteral("   🔥 %1").arg(p->streak());
    return s;
}

void FlipCardControl::deckChanged() { rebuild(); }

// The first matching case wins. With cards in the deck the label appears only past the last one,
// so that case is the praise; then come loading, a favourites filter that hides the whole deck,
// and a lesson that has no cards.
QString FlipCardControl::emptyText() const {
    if (!deck_->cards().isEmpty()) return t(QStringLiteral("Great job! 🎉"), QStringLiteral("完成！🎉"));
    // Loading only while the deck waits for its first load or for a list being built.
    const bool building = env_.lessons && env_.lessons->building();
    if (!deck_->hasInitialized() || (building && deck_->allCards().isEmpty()))
        return t(QStringLiteral("Loading..."), QStringLiteral("加载中..."));
    if (deck_->isFavoritesOnly() && !deck_->allCards().isEmpty())
        return t(QStringLiteral("No favourite cards yet\nTurn off the star to see every card"),
                 QStringLiteral("还没有收藏的卡片\n关闭星标即可查看全部卡片"));
    return t(QStringLiteral("No cards available\nSelect a lesson to begin"),
             QStringLiteral("没有可用的卡片\n选择课程开始"));
}

// Looks for two kinds of change: a card list whose size no longer fits the deck, and an app state
// that differs from the deck's snapshot. The reloads go through later(), since loading here would
// change the deck in the middle of the rebuild() that reads it.
void FlipCardControl::refreshWatch() {
    LWAppState* a = env_.deck.appState;
    if (!a) return;
    const int n = int(a->ziCardList().size());
    const bool building = env_.lessons && env_.lessons->building();
    // The first load waits only while the lesson's list is being built; a
    // deck loaded from an empty list takes the list once it has cards. A deck
    // emptied by the favourites filter has its cards and waits for nothing.
    const bool firstLoad = !deck_->hasInitialized() && (n > 0 || !building);
    const bool listArrived = deck_->hasInitialized() && deck_->allCards().isEmpty() && n > 0;
    // A deck last counted at 12 cards reloads when the list has 15. A list of 0 does not count as
    // a change, so the cards on screen are not thrown away for an empty list.
    const bool listChanged = n >= 1 && deck_->lastCardCount() > 0 && deck_->lastCardCount() != n;
    if (firstLoad || listArrived || listChanged) {
        if (listChanged)
            qDebug().noquote() << QStringLiteral("🔄 Card list changed: %1 → %2").arg(deck_->lastCardCount()).arg(n);
        // Several rebuilds can pass before the step runs; the flag lets them share one reload.
        if (!reloadScheduled_) {
            reloadScheduled_ = true;
            later(0, [this, listChanged] {
                // Cleared before the deck loads, so a rebuild set off by that load can schedule
                // another one if the list has moved on.
                reloadScheduled_ = false;
                // Counted again, as the list may have changed between scheduling and running.
                const int now = int(env_.deck.appState->ziCardList().size());
                qDebug().noquote() << (listChanged ? QStringLiteral("🔄 Reinitializing cards due to list change...")
                                                   : QStringLiteral("🔄 Auto-loading cards: %1 available").arg(now));
                // Recorded before the deck loads; otherwise a rebuild during the load would still
                // see the old count and take it for a new change.
                deck_->setLastCardCount(now);
                deck_->initializeCards();
                // A page that needs a lesson and has none takes the book's first.
                if (now == 0 && env_.lessons && !env_.lessons->building() &&
                    env_.deck.appState->selectedLesson().isEmpty())
                    ensureLessonSelected(*env_.deck.appState);
            });
        }
    } else if (!deck_->cards().isEmpty() || n == 0) {
        deck_->setLastCardCount(n);
    }
    if (!deck_->cards().isEmpty() && deck_->stateDiffersFromSnapshot()) {
        qDebug().noquote() << QStringLiteral("🔄 External state change detected in build():");
        // Taken before the work is scheduled, so the rebuilds that follow in the meantime see no
        // difference and do not queue the same update again.
        deck_->takeSnapshot();
        later(0, [this] {
            // The coroutine gets the control and the weak reference as parameters, because
            // parameters are copied into its frame. Captures would live in the lambda object,
            // which is gone once the coroutine has suspended and this statement has ended.
            [](FlipCardControl* self, std::weak_ptr<int> alive) -> QCoro::Task<void> {
                qDebug().noquote() << QStringLiteral("📚 Build: Calling updateCiList due to state change...");
                try {
                    // A failure here is logged and not passed on, so the cards are loaded again
                    // from whatever list there is.
                    if (self->env_.deck.updateCiList) co_await self->env_.deck.updateCiList();
                    qDebug().noquote() << QStringLiteral("✅ Build: updateCiList completed, reinitializing cards...");
                } catch (const std::exception& e) {
                    qWarning().noquote() << QStringLiteral("❌ Build: Error in updateCiList during auto-refresh: ") +
                                                QString::fromUtf8(e.what());
                }
                // The control may have been deleted during the wait; nothing may touch self before
                // this test.
                if (!alive.lock()) co_return;
                self->deck_->initializeCards();
                // A raised key makes the next rebuildStack() replace the whole stack, where an
                // unchanged key and count would keep the live card.
                self->later(150, [self] {
                    qDebug().noquote() << QStringLiteral("🔄 Build: Additional delayed refresh...");
                    self->deck_->raiseSwiperKey();
                });
            }(this, life_);
        });
    }
}

// Opens the settings, waits for them to close and reloads the cards if the state differs from the
// deck's snapshot. Without an opener, or when nothing changed, the deck is left as it is.
QCoro::Task<void> FlipCardControl::settingsRoundTrip() {
    if (!o_.onSettings) co_return;
    // Taken before the first wait, as the control can disappear during either of the two; it is
    // tested after both.
    std::weak_ptr<int> alive = life_;
    co_await o_.onSettings();
    if (!alive.lock() || !deck_->stateDiffersFromSnapshot()) co_return;
    // Moving the snapshot before the second wait keeps refreshWatch() from starting the same
    // update while this one is under way.
    deck_->takeSnapshot();
    qDebug().noquote() << QStringLiteral("🔄 Settings returned: lesson/book changed, reloading zi list...");
    try {
        if (env_.deck.updateCiList) co_await env_.deck.updateCiList();
    } catch (const std::exception& e) {
        // The snapshot has moved already; without a reload here the deck would stay stale.
        qWarning().noquote() << QStringLiteral("❌ Error in updateCiList after settings: ") +
                                    QString::fromUtf8(e.what());
    }
    if (alive.lock()) deck_->initializeCards();
}

// Runs after changes of many kinds, so it has to stay cheap and repeatable: controls are updated
// in place, and costly parts are created when missing or changed. The stack is renewed before the
// layout, because a new stack has no geometry until layoutChildren() gives it one.
void FlipCardControl::rebuild() {
    refreshWatch();
    const bool dark = LoomworkTheme::of(this).isDark();
    const QColor iconOn = Qt::white;
    const QColor iconOff = dark ? QColor(255, 255, 255, 150) : QColor(13, 71, 161, 160);
    // Matches headerButtons_ position by position. When the settings button is hidden, its entry
    // at the end stays unused, as the loop below runs over the buttons.
    QStringList icons = {
        deck_->isPinyinVisible() ? QStringLiteral("visibility") : QStringLiteral("visibility_off"),
        deck_->isFavoritesOnly() ? QStringLiteral("star") : QStringLiteral("star_border"),
        env_.deck.appState && env_.deck.appState->isCiMode() ? QStringLiteral("people") : QStringLiteral("person"),
        deck_->isPlayingFlipAnimation() ? QStringLiteral("stop") : QStringLiteral("play_arrow"),
        QStringLiteral("refresh")};
    // The third entry is false because the icon itself, people or person, already shows which mode
    // is on.
    QList<bool> lit = {deck_->isPinyinVisible(), deck_->isFavoritesOnly(), false, deck_->isPlayingFlipAnimation(),
                       false};
    if (videoButton_) {
        // Recording wins over exporting when both flags are set. The entry goes in before the
        // settings entry, as in the constructor.
        icons << (isRecordingVideo_   ? QStringLiteral("stop_circle")
                  : isExportingVideo_ ? QStringLiteral("hourglass_empty")
                                      : QStringLiteral("ios_share"));
        lit << (isRecordingVideo_ || isExportingVideo_);
    }
    icons << QStringLiteral("settings");
    lit << false;
    // Icons and styles are set only when they change: a swipe rebuilds the
    // screen, and re-polishing every control would cost a frame of its own.
    const auto setOnce = [](QWidget* w, const QString& key, const std::function<void()>& apply) {
        // The key joins icon name and colour. A lit button has a different colour from an unlit
        // one, so the key also covers the choice of style sheet.
        if (w->property("lookKey").toString() == key) return;
        w->setProperty("lookKey", key);
        apply();
    };
    for (int i = 0; i < headerButtons_.size(); ++i) {
        QToolButton* b = headerButtons_[i];
        const QColor colour = lit[i] ? iconOn : iconOff;
        setOnce(b, icons[i] + colour.name(QColor::HexArgb), [&] {
            b->setIcon(MaterialIcons::qicon(icons[i], colour, 22));
            b->setStyleSheet(headerButtonStyle(lit[i]));
        });
    }
    header_->setVisible(!o_.isSplitView);
    // Asked again at each rebuild, since whether the route can be popped depends on where the
    // control currently sits.
    if (back_) back_->setVisible(bool(o_.onBack) || canPopRouteOf(this));
    const int total = deck_->totalCards();
    const int current = deck_->currentIndex();
    const bool tablet = ResponsiveContextX::isTabletUp(this);
    const bool wide = isWide();
    const bool shortWide = wide && height() < 520;
    // On a tablet or a wide control the header carries level, coins and dots, and the separate
    // status and progress rows are hidden to leave height for the cards.
    const bool statsInHeader = deck_->progressLoaded() && (tablet || wide);
    // Done green, current blue, upcoming faint.
    const auto dots = [&](int n, const QString& upcoming) {
        QString html;
        for (int i = 0; i < n; ++i)
            html += i < current    ? QStringLiteral("<span style='color:#81C784'>●</span>")
                    : i == current ? QStringLiteral("<span style='color:#4FC3F7'>⬤</span>")
                                   : QStringLiteral("<span style='color:%1'>●</span>").arg(upcoming);
        return html;
    };
    const QString faint = dark ? QStringLiteral("rgba(255,255,255,0.24)") : QStringLiteral("rgba(121,85,72,0.35)");
    QString header = statsInHeader ? statusText().toHtmlEscaped() : QString();
    // At most 24 dots fit into the header text. In a longer deck the blue dot is missing from
    // index 24 on, and the dots shown are green.
    if (statsInHeader && total > 0) header += QStringLiteral("&nbsp;&nbsp;&nbsp;") + dots(std::min(total, 24), faint);
    stats_->setTextFormat(Qt::RichText);
    stats_->setText(header);
    statusBar_->setVisible(header_->isVisible() && deck_->progressLoaded() && !wide && !statsInHeader);
    statusBar_->setText(statusText());
    progress_->setVisible(total > 0 && !shortWide && !statsInHeader);
    progress_->setAlignment(Qt::AlignCenter);
    // Up to 20 cards get a dot each. A longer deck gets a bar of up to ten blocks and a counter:
    // index 25 of 50 gives 25 * 10 / 50 = 5 blocks and "26/50".
    if (total <= 20)
        progress_->setText(dots(total, faint));
    else
        progress_->setText(QStringLiteral("<span style='color:#4CAF50'>%1 %2/%3</span>")
                               .arg(QStringLiteral("▰").repeated(std::clamp(current * 10 / std::max(1, total), 0, 10)))
                               .arg(current + 1)
                               .arg(total));
    banner_->setVisible(deck_->isReviewPass());
    banner_->setText(
        t(QStringLiteral("🔁 Review Round · %1 card(s)").arg(total), QStringLiteral("🔁 复习轮 · %1 张").arg(total)));
    const bool empty = deck_->cards().isEmpty();
    // Also shown when the deck has cards but the index has passed the last one, which is when
    // emptyText() gives its praise.
    empty_->setVisible(empty || current >= deck_->cards().size());
    // A lesson without cards offers another lesson; an empty favourites set does not need one.
    const bool noLesson = empty && deck_->hasInitialized() && deck_->allCards().isEmpty() &&
                          !(env_.lessons && env_.lessons->building());
    emptyLesson_->setVisible(noLesson && env_.chooseLesson != nullptr);
    emptyLesson_->setText(t(QStringLiteral("📖 Choose a lesson"), QStringLiteral("📖 选择课文")));
    if (lessonButton_) {
        const QColor colour = dark ? QColor(255, 255, 255, 150) : QColor(13, 71, 161, 160);
        setOnce(lessonButton_, QStringLiteral("menu_book") + colour.name(QColor::HexArgb), [&] {
            lessonButton_->setIcon(MaterialIcons::qicon(QStringLiteral("menu_book"), colour, 22));
            lessonButton_->setStyleSheet(headerButtonStyle(false));
        });
    }
    const QString emptyStyle = QStringLiteral("color: %1; font-size: 18px; background: transparent")
                                   .arg(LoomworkTheme::of(this).secondaryText().name());
    setOnce(empty_, emptyStyle, [&] { empty_->setStyleSheet(emptyStyle); });
    empty_->setText(emptyText());
    // At the first or last card an arrow merely turns faint; both disappear when there is no
    // current card.
    const bool arrows = !empty && current < total;
    leftArrow_->setVisible(arrows);
    rightArrow_->setVisible(arrows);
    const QColor on = dark ? QColor(255, 255, 255, 138) : QColor(121, 85, 72, 89);
    const QColor off = dark ? QColor(255, 255, 255, 31) : QColor(121, 85, 72, 26);
    const QColor leftColour = current < 1 ? off : on;
    const QColor rightColour = current >= total - 1 ? off : on;
    setOnce(leftArrow_, leftColour.name(QColor::HexArgb),
            [&] { leftArrow_->setIcon(MaterialIcons::qicon(QStringLiteral("chevron_left"), leftColour, 28)); });
    setOnce(rightArrow_, rightColour.name(QColor::HexArgb),
            [&] { rightArrow_->setIcon(MaterialIcons::qicon(QStringLiteral("chevron_right"), rightColour, 28)); });
    studyMore_->setText(t(QStringLiteral("Study more"), QStringLiteral("再学")));
    knowIt_->setText(t(QStringLiteral("Know it"), QStringLiteral("认识")));
    // The bottom buttons make way for the recording and its export.
    const bool videoBusy = isRecordingVideo_ || isExportingVideo_;
    studyMore_->setVisible(current < total && !videoBusy);
    knowIt_->setVisible(current < total && !videoBusy);

    // Floating rewards: a label per reward, kept while the reward lives.
    QList<int> ids;
    for (const FloatingReward& r : deck_->floatingRewards()) ids << r.id;
    // Labels are matched to rewards by id, not by position, so a reward that ends early does not
    // disturb the others. erase() returns the next iterator, so the loop advances itself only when
    // it keeps a label.
    for (auto it = rewards_.begin(); it != rewards_.end();) {
        if (!ids.contains((*it)->property("rewardId").toInt())) {
            delete *it;
            it = rewards_.erase(it);
        } else {
            ++it;
        }
    }
    for (const FloatingReward& r : deck_->floatingRewards()) {
        if (std::any_of(rewards_.begin(), rewards_.end(),
                        [&r](QLabel* l) { return l->property("rewardId").toInt() == r.id; }))
            continue;
        auto* l = new QLabel(r.text, this);
        l->setProperty("rewardId", r.id);
        l->setStyleSheet(QStringLiteral("color: %1; font-size: 22px; font-weight: 800; background: transparent")
                             .arg(r.color.name(QColor::HexArgb)));
        // The label floats over the cards, and presses must go through it to them.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->adjustSize();
        // A child added to a parent that is already on screen stays hidden until it is shown
        // explicitly.
        l->show();
        rewards_ << l;
    }

    // Quiz overlay.
    if (showSessionQuiz_ && !quiz_) {
        // Created once per showing: the test for quiz_ keeps a running quiz, with its answers,
        // through later rebuilds.
        quiz_ = new SessionQuizWidget([this](int c, int tot, bool skip) { onQuizComplete(c, tot, skip); }, 5,
                                      o_.isDailyChallenge, quizContext(), this);
        quiz_->show();
    } else if (!showSessionQuiz_ && quiz_) {
        // The quiz's own completion callback can be what led here, so its deletion waits until
        // that call has returned.
        quiz_->deleteLater();
        quiz_ = nullptr;
    }
    rebuildStack();
    layoutChildren();
    update();
}

// Called by the stack for one index at a time, also ahead of need for the following card. It nests
// face and back in sides, the sides in a flip view and that in a holder. An index outside the deck
// yields a default card through value().
QWidget* FlipCardControl::buildCard(QWidget* parent, int index) {
    const ZiCardStruct card = deck_->cards().value(index);
    const bool dark = LoomworkTheme::of(this).isDark();
    const QColor text = textColor();
    ZiBoardFaceOptions fo;
    fo.ziDataList = card.ziData();
    fo.showPinyin = deck_->isPinyinVisible();
    fo.textColor = text;
    fo.isFavorite = deck_->isCardFavorited(card);
    // The card is captured by value, so the handler keeps working on this card whatever index the
    // deck has moved to.
    fo.onFavoriteToggle = [this, card] { deck_->toggleCardFavorite(card); };
    fo.onCharacterTap = o_.onSingleCharacterTap;
    const bool animating = deck_->isPlayingFlipAnimation() && deck_->animatingCardIndex() == index;
    fo.isAnimating = animating;
    // -1 stands for no character; the indices are passed on just for the card being animated.
    fo.animatingCharIndex = animating ? deck_->animatingCharIndex() : -1;
    fo.animatingStrokeIndex = animating ? deck_->animatingStrokeIndex() : -1;
    fo.singleStrokeDataBuilder = [](const ZiDataStruct& r, int i) { return createSingleStrokeZiData(r, i); };
    fo.isRecordingVideo = isRecordingVideo_;
    auto* backView = new ZiBoardWidgetBack(card.ziData(), text, env_.back);
    auto* front = new CardSide(new ZiBoardWidgetFace(fo, env_.back.card), dark, nullptr);
    auto* back = new CardSide(backView, dark, nullptr);
    auto* flip = new CardFlipView(front, back, 800);
    // A card turned earlier comes back with its back showing. This happens before the card is
    // shown, and showSide() emits no turned().
    if (deck_->cardShowsBack(index)) flip->showSide(false);
    QPointer<CardFlipView> guard(flip);
    // The flip view's filter sees layout, show and hide events; the signal covers changes of the
    // back that cause none of them, which would leave an old picture for the next turn.
    connect(backView, &ZiBoardWidgetBack::contentChanged, flip, [guard] {
        if (guard) guard->markStale(false);
    });
    connect(flip, &CardFlipView::turned, this, [this] {
        // The stack holds its own picture of the whole card. After a turn that picture still shows
        // the other side, and a swipe would throw out the wrong face.
        if (swiper_) swiper_->markTopStale();
    });
    // Lets turnCard() and topFlipCard() find the view by index. A card built again for the same
    // index replaces the entry.
    flips_[index] = flip;
    const auto chars = card.ziData();
    // A tap goes to the single-character handler if there is one and the card holds exactly one
    // character; otherwise the deck is asked to turn the card.
    auto* holder = new CardHolder(
        flip,
        [this, index, chars] {
            if (o_.onSingleCharacterTap && chars.size() == 1)
                o_.onSingleCharacterTap(chars.first());
            else
                deck_->toggleCardFace(index);
        },
        parent);
    return holder;
}

// Replaces the stack when there is none, the deck's key was raised or the number of cards changed.
// In other cases it updates the options of the live face, so the front card and a turn in progress
// survive a rebuild.
void FlipCardControl::rebuildStack() {
    const int count = int(deck_->cards().size());
    // Only the front card is a live widget; the cards behind are built with
    // their remembered face when they come to the front, so a fresh face key
    // needs no new stack (and the turning card is never rebuilt mid-turn).
    const bool needsNew = !swiper_ || builtSwiperKey_ != deck_->swiperKey() || builtCount_ != count;
    if (!needsNew) {
        // Keep the live card, but let its face follow pinyin, favourites and the animation.
        if (QWidget* top = swiper_->topCard()) {
            if (auto* face = top->findChild<ZiBoardWidgetFace*>()) {
                // Starting from the face's present options leaves the handlers, the text colour
                // and the characters as buildCard() set them.
                ZiBoardFaceOptions fo = face->options();
                const ZiCardStruct card = deck_->cards().value(swiper_->topIndex());
                fo.showPinyin = deck_->isPinyinVisible();
                fo.isFavorite = deck_->isCardFavorited(card);
                const bool animating =
                    deck_->isPlayingFlipAnimation() && deck_->animatingCardIndex() == swiper_->topIndex();
                fo.isAnimating = animating;
                fo.animatingCharIndex = animating ? deck_->animatingCharIndex() : -1;
                fo.animatingStrokeIndex = animating ? deck_->animatingStrokeIndex() : -1;
                fo.isRecordingVideo = isRecordingVideo_;
                face->setOptions(fo);
                // Two pictures depend on the face: the flip view's picture of the front side and
                // the stack's picture of the card. Both are marked, or a turn or a swipe would
                // show the old state.
                if (CardFlipView* flip = flips_.value(swiper_->topIndex())) flip->markStale(true);
                swiper_->markTopStale();
            }
        }
        return;
    }
    builtSwiperKey_ = deck_->swiperKey();
    builtCount_ = count;
    // The old stack may be the one reporting the swipe that got us here.
    if (swiper_) {
        // Hidden at once so the old stack does not show beside the new one, and deleted later
        // because its finish() may still be running.
        swiper_->hide();
        swiper_->deleteLater();
        swiper_ = nullptr;
    }
    // The entries point into cards of the old stack and must not be found by index any more.
    flips_.clear();
    if (count == 0) return;
    const bool wide = isWide();
    swiperWide_ = wide;
    SwiperSettings s;
    // visible counts the front card too: a wide control shows one card behind it, a narrow one
    // two, and a deck of one card none.
    s.visible = std::min(count, wide ? 2 : 3);
    s.backOffset = wide ? QPointF(0, -8) : QPointF(0, -20);
    s.backScale = wide ? 0.98 : 0.85;
    s.maxTiltDegrees = wide ? 16 : 30;
    s.padding = wide ? 0 : 8;
    if (LoomworkTheme::of(this).isDark()) {
        s.backFill = QColor(0xFF1E2A44);
        s.backEdge = QColor(255, 255, 255, 40);
    }
    swiper_ = new CardStackSwiper(
        count, s, [this](QWidget* parent, int i) { return buildCard(parent, i); },
        [this](int index, SwipeDirection d) { deck_->onCardSwiped(index, d); }, deck_->currentIndex(), this);
    swiper_->show();
    // A new child lies on top of its siblings; lowering it keeps the arrows, labels and rewards
    // created earlier above the cards.
    swiper_->lower();
}

// Stacks the visible rows from the top, so a hidden row takes no height, and gives the cards what
// is left. A narrow control 800 pixels high with header and progress row has y at 48 + 22 = 70;
// the buttons take 64, which leaves 666 for the cards.
void FlipCardControl::layoutChildren() {
    const QRect r = rect().adjusted(0, 0, 0, 0);
    int y = 0;
    if (header_->isVisible()) {
        header_->setGeometry(0, 0, r.width(), 48);
        y = 48;
    }
    if (statusBar_->isVisible()) {
        statusBar_->setGeometry(0, y, r.width(), 26);
        y += 26;
    }
    if (progress_->isVisible()) {
        progress_->setGeometry(0, y, r.width(), 22);
        y += 22;
    }
    if (banner_->isVisible()) {
        banner_->adjustSize();
        banner_->setGeometry((r.width() - banner_->width()) / 2, y + 2, banner_->width(), 28);
        y += 32;
    }
    const bool compact = isWide() && !ResponsiveContextX::isTabletUp(this);
    const int buttonsH = studyMore_->isVisible() ? (compact ? 48 : 64) : 0;
    const QRect cards(0, y, r.width(), r.height() - y - buttonsH);
    empty_->setGeometry(cards);
    // isHidden() asks about the button's own state, so it is placed even before the control is on
    // screen.
    if (!emptyLesson_->isHidden()) {
        emptyLesson_->adjustSize();
        const int w = std::min(cards.width() - 32, std::max(emptyLesson_->width(), 220));
        emptyLesson_->setGeometry((r.width() - w) / 2, cards.center().y() + 48, w, 46);
        emptyLesson_->raise();
    }
    // The 44 pixels at each side leave the arrows, 40 wide, clear of the cards.
    if (swiper_) swiper_->setGeometry(cards.adjusted(44, 4, -44, -4));
    leftArrow_->setGeometry(cards.left(), cards.center().y() - 30, 40, 60);
    rightArrow_->setGeometry(cards.right() - 40, cards.center().y() - 30, 40, 60);
    if (buttonsH > 0) {
        // The 48 pixels are two margins and a gap of 16 each. At a width of 400 both buttons are
        // 176 wide; the second starts at 208 and ends at 384.
        const int w = (r.width() - 48) / 2;
        studyMore_->setGeometry(16, r.height() - buttonsH + 6, w, buttonsH - 14);
        knowIt_->setGeometry(32 + w, r.height() - buttonsH + 6, w, buttonsH - 14);
    }
    for (QLabel* l : rewards_) l->move((r.width() - l->width()) / 2, 120);
    if (quiz_) quiz_->setGeometry(rect());
    // The order matters: the mascot goes above the cards and buttons, and the quiz, raised last,
    // covers the mascot too.
    mascot_->raise();
    if (quiz_) quiz_->raise();
}

// Crossing the limit of isWide() sets the built key to -1 so that rebuildStack() makes a new
// stack. Other resizes keep the live card and only lay it out again.
void FlipCardControl::resizeEvent(QResizeEvent*) {
    // Wide and narrow stacks differ in their settings.
    if (swiper_ && swiperWide_ != isWide()) builtSwiperKey_ = -1;
    rebuild();
}

void FlipCardControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool dark = LoomworkTheme::of(this).isDark();
    // The frame depends on the size and the theme alone: drawn once, then reused
    // at every frame of a swipe or a turn.
    const qreal ratio = devicePixelRatioF();
    // The size is compared in device pixels, so a change of screen ratio redraws the picture as
    // well as a resize or a change of theme.
    if (background_.size() != size() * ratio || backgroundDark_ != dark) {
        background_ = QPixmap(size() * ratio);
        background_.setDevicePixelRatio(ratio);
        backgroundDark_ = dark;
        QPainter bp(&background_);
        bp.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, dark ? QColor(0xFF0D1B3E) : QColor(0xFFB3E5FC));
        g.setColorAt(1, dark ? QColor(0xFF111A2E) : QColor(0xFFFBF5E6));
        bp.fillRect(rect(), g);
        if (!dark) {
            paintSurface(bp, QSizeF(size()), paperTexture(QSizeF(size())));
            paintSurface(bp, QSizeF(size()), cloudSparkleOverlay(QSizeF(size())));
        }
        // A brown strip along the left edge that fades out over 12 pixels, in both themes.
        QLinearGradient binding(0, 0, 12, 0);
        binding.setColorAt(0, QColor(121, 85, 72, 60));
        binding.setColorAt(1, QColor(121, 85, 72, 0));
        bp.fillRect(QRect(0, 0, 12, height()), binding);
    }
    p.drawPixmap(0, 0, background_);
    // Painted over the stored picture each time, because the header can be hidden without a change
    // of size or theme.
    if (header_->isVisible())
        p.fillRect(header_->geometry(), dark ? QColor(13, 27, 62, 200) : QColor(79, 195, 247, 150));
}

// Does nothing for an index whose card has not been built. The view starts from its own side, so
// the caller must keep the deck's remembered side in step.
void FlipCardControl::turnCard(int index) {
    if (CardFlipView* f = flips_.value(index)) f->toggleCard();
}

// The stack ignores the call while a card is flying out; otherwise the deck hears of the swipe
// when the fly-out ends.
void FlipCardControl::swipeTopCard(SwipeDirection direction) {
    if (swiper_) swiper_->swipe(direction);
}

void FlipCardControl::undoSwipe() {
    // The stack steps back one card without calling the swipe callback, so the deck gets no report
    // of it from here.
    if (swiper_) swiper_->undo();
}

void FlipCardControl::showMessage(const QString& text, int durationMs, QColor colour) {
    // The notice needs the scheduler, so without one no message appears.
    if (env_.deck.delays) FloatingNotice::show(this, text, durationMs, *env_.deck.delays, colour);
}

void FlipCardControl::passEnded() { showCompletionDialog(); }

}  // namespace quillon

#include "moc_flip_card_control.cpp"
