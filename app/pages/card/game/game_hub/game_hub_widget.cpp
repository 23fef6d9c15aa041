/*
 * Shows the game zones as cards in one of three layouts and opens the games from them. Listeners
 * on progress, room, mascot and app state lead to the refresh methods, which push the current
 * values into the child widgets. A card tap and a badge tap both end in navigateTo(), which waits
 * until the game page is gone, reads progress again and shows what was gained. Coroutines and
 * delayed calls keep a copy of alive_, because the hub can be destroyed while they wait.
 * _isSwitchingLesson blocks launches while a new lesson's words are rebuilt.
 */
#include "app/pages/card/game/game_hub/game_hub_widget.h"

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/frame/route_pop.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/registry/game_registry.h"
#include "app/custom_code/games/room/mp_lesson_sync.h"
#include "app/loomwork/controls/delay_scheduler.h"
#include "app/loomwork/custom_functions/text_helpers/lesson_lists.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/util/until_destroyed.h"
#include "app/loomwork/widget_util/message_bar.h"
#include "app/pages/card/game/game_hub/game_hub_model.h"
#include "app/pages/card/game/game_hub/game_zone.h"
#include "app/pages/card/game/game_hub/hub_card_stage.h"
#include "app/pages/card/game/game_hub/hub_decoration_strip.h"
#include "app/pages/card/game/game_hub/hub_header.h"
#include "app/pages/card/game/game_hub/hub_launch_table.h"
#include "app/pages/card/game/game_hub/hub_lesson_control.h"
#include "app/pages/card/game/game_hub/hub_level_up_overlay.h"
#include "app/pages/card/game/game_hub/hub_mascot.h"
#include "app/pages/card/game/game_hub/hub_mascot_corner.h"
#include "app/pages/card/game/game_hub/hub_motion.h"
#include "app/pages/card/game/game_hub/hub_page_transition.h"
#include "app/pages/card/game/game_hub/hub_reward_toast.h"
#include "app/pages/card/game/game_hub/hub_room.h"
#include "app/pages/card/game/game_hub/hub_room_banner.h"
#include "app/pages/card/game/game_hub/hub_zone_card.h"
#include "app/pages/card/game/game_hub/lesson_picker_sheet.h"
#include "app/pages/classroom/classroom_dashboard_widget.h"
#include "app/pages/classroom/multiplayer_game_page.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <exception>

namespace quillon {

namespace {

// An object name "FlipGameWidget" gives "flipgame". A page without one uses its class name from
// after the last colon, so "quillon::FlipGameWidget" gives the same; with no colon, -1 + 1 keeps
// the whole name.
QString pageNameOf(const QWidget* page) {
    QString name = page->objectName();
    if (name.isEmpty()) {
        name = QString::fromLatin1(page->metaObject()->className());
        name = name.mid(name.lastIndexOf(u':') + 1);
    }
    return name.remove(QStringLiteral("Widget")).toLower();
}

// Height kept free above the first card, in portrait and in landscape, for the decorations and the
// mascot that float over the zone area.
constexpr int kPortraitBand = 96;
constexpr int kLandscapeBand = 70;
// The landscape row: the narrowest card whose tiles show their titles whole,
// the gap between cards and the room at each end.
constexpr int kNarrowestLandscapeCard = 400;
constexpr int kLandscapeGap = 14;
constexpr int kLandscapeSide = 8;

}  // namespace

GameHubWidget::GameHubWidget(GameHubServices services, QWidget* parent) : PageFrame(parent), s_(std::move(services)) {
    setObjectName(QStringLiteral("GameHubWidget"));
    _model = createModel<GameHubModel>(this);
    // Made before buildLayout(), whose refresh() already reads entrance values from them.
    for (auto& c : _cardEntranceControllers)
        c = std::make_unique<HubMotion>(s_.game.frames, kEntranceMs, hubElasticOut());

    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(8, 6, 8, 0);
    column_->setSpacing(6);
    header_ = new HubHeader(this);
    banner_ = new HubRoomBanner(this);
    banner_->hide();
    indicator_ = new HubLessonControl(HubLessonControl::Form::bar, this);
    chip_ = new HubLessonControl(HubLessonControl::Form::chip, this);
    chip_->hide();
    zoneArea_ = new QWidget(this);
    zoneArea_->setObjectName(QStringLiteral("zoneArea"));
    zoneArea_->installEventFilter(this);
    column_->addWidget(header_);
    column_->addWidget(banner_);
    column_->addWidget(indicator_);
    column_->addWidget(zoneArea_, 1);
    // These two float in the zone area outside any layout, so placeFloating() has to position
    // them. The overlay and the toast below belong to the page itself and can cover the header
    // too.
    decorations_ = new HubDecorationStrip(zoneArea_);
    mascotCorner_ = new HubMascotCorner(zoneArea_);
    levelUp_ = new HubLevelUpOverlay(s_.game.frames, this);
    toast_ = new HubRewardToast(s_.game.frames, this);

    connect(header_, &HubHeader::backTapped, this, [this] { popRouteOf(this); });
    connect(header_, &HubHeader::musicTapped, this, [this] { onMusicTapped(); });
    connect(banner_, &HubRoomBanner::tapped, this, [this] { onBannerTapped(); });
    connect(indicator_, &HubLessonControl::tapped, this, [this] { onLessonControlTapped(); });
    connect(chip_, &HubLessonControl::tapped, this, [this] { onLessonControlTapped(); });
    connect(mascotCorner_, &HubMascotCorner::pictureTapped, this, [this] { onPandaTap(); });
    connect(levelUp_, &HubLevelUpOverlay::dismissed, this, [this] {
        _showLevelUp = false;
        refresh();
    });

    // The size may still be provisional here; resizeEvent() builds again if the real one falls
    // into another layout class.
    layout_ = hubLayoutFor(size());
    buildLayout();

    if (s_.game.progress) {
        GameProgressService* progress = s_.game.progress;
        progressListener_ = progress->addListener([this] { refresh(); });
    }
    // Not awaited: the task runs on by itself, and the page works without loaded progress
    // meanwhile.
    loadProgress();

    // The mascot greets after the first frame and stands on the hub.
    afterFirstFrame(this, [this] {
        if (!s_.mascot) return;
        s_.mascot->onAppOpen();
        s_.mascot->setPageContext(PandaPageContext::gameHub);
    });
    // Each listener is registered only when its service exists, so its handler may use that
    // service without a test. The handles are kept for the destructor.
    if (s_.mascot) mascotListener_ = s_.mascot->changes().addListener([this] { onMascotChanged(); });
    if (s_.room) roomListener_ = s_.room->classroomInfo().addListener([this] { onClassroomInfoChanged(); });
    if (s_.appState) appStateListener_ = s_.appState->addListener([this] { refreshLesson(); });
    maybeShowCastingHintIfNeeded();
    refresh();
}

// The alive flag falls first, so that anything resuming later sees through its own copy that the
// page is gone. The listeners capture this and must be taken out, since the services can outlive
// the page.
GameHubWidget::~GameHubWidget() {
    *alive_ = false;
    if (s_.mascot && mascotListener_) s_.mascot->changes().removeListener(mascotListener_);
    if (s_.room && roomListener_) s_.room->classroomInfo().removeListener(roomListener_);
    if (s_.game.progress && progressListener_) s_.game.progress->removeListener(progressListener_);
    if (s_.appState && appStateListener_) s_.appState->removeListener(appStateListener_);
    // The motions go while cards_ still exists, because their callbacks read it.
    for (auto& c : _cardEntranceControllers) c.reset();
    if (_model) _model->maybeDispose();
}

// Every code that starts with "zh" counts as Chinese, "zh_Hant" included. A lookup that throws
// counts as not Chinese.
bool GameHubWidget::isZh() const {
    try {
        const QString code = LWLocalizations::of(this).languageCode();
        return code == QLatin1String("zh_Hans") || code.startsWith(QLatin1String("zh"));
    } catch (...) {
        return false;
    }
}

LessonPickerSheet* GameHubWidget::lessonPicker() const { return picker_.data(); }

// Null on a tablet, which shows neither the bar nor the chip.
HubLessonControl* GameHubWidget::lessonControl() const {
    switch (layout_) {
    case HubLayout::portraitPhone: return indicator_;
    case HubLayout::landscapePhone: return chip_;
    case HubLayout::tablet: return nullptr;
    }
    return nullptr;
}

// The first card whose zone lists the key, or null when none does.
HubZoneCard* GameHubWidget::cardWithGame(const QString& hubKey) const {
    for (HubZoneCard* card : cards_)
        if (card->zone().gameKeys.contains(hubKey)) return card;
    return nullptr;
}

// The index is clamped, so a card beyond the last motion reads the last one instead of running
// past the array.
qreal GameHubWidget::entranceValue(int k) const {
    return _cardEntranceControllers[qBound(0, k, kEntranceCount - 1)]->value();
}

bool GameHubWidget::entranceStarted(int i) const {
    return _cardEntranceControllers[qBound(0, i, kEntranceCount - 1)]->started();
}

void GameHubWidget::haptic(HubHaptic pulse) {
    if (s_.haptic) s_.haptic(pulse);
}

// ---------------------------------------------------------------- layout

void GameHubWidget::buildLayout() {
    // deleteLater() leaves the old cards alive until the event loop runs, so the list is cleared
    // at once to keep refresh() and placeFloating() away from them.
    for (HubZoneCard* card : cards_) card->deleteLater();
    cards_.clear();
    if (scroll_) scroll_->deleteLater();
    scroll_ = nullptr;
    if (QLayout* old = zoneArea_->layout()) {
        delete old;
    }
    // The tablet grid has no member of its own; it is found by its object name, here and in
    // placeFloating().
    for (QWidget* w : zoneArea_->findChildren<QWidget*>(QStringLiteral("zoneGrid"), Qt::FindDirectChildrenOnly))
        w->deleteLater();

    const bool tablet = layout_ == HubLayout::tablet;
    const bool landscape = layout_ == HubLayout::landscapePhone;
    header_->setLandscape(landscape);
    indicator_->setVisible(layout_ == HubLayout::portraitPhone);
    // Only landscape puts the chip into the header. It was created as a child of the page, so the
    // other layouts hide it explicitly.
    header_->setMiddle(landscape ? chip_ : nullptr);
    if (!landscape) chip_->hide();
    decorations_->setVisible(!tablet);
    mascotCorner_->setVisible(!tablet);
    decorations_->setLandscape(landscape);
    mascotCorner_->setLandscape(landscape);

    const QList<GameZone>& zones = gameZones();
    if (tablet) {
        auto* grid = new QWidget(zoneArea_);
        grid->setObjectName(QStringLiteral("zoneGrid"));
        auto* g = new QGridLayout(grid);
        g->setContentsMargins(8, 4, 8, 12);
        g->setSpacing(12);
        for (int k = 0; k < zones.size(); ++k) {
            auto* card = new HubZoneCard(zones.at(k), k, true, grid);
            // Fills rows of three: card 4 lands in row 1, column 1. The stretches below share the
            // space equally over two rows and three columns.
            g->addWidget(card, k / 3, k % 3);
            cards_.push_back(card);
        }
        for (int r = 0; r < 2; ++r) g->setRowStretch(r, 1);
        for (int c = 0; c < 3; ++c) g->setColumnStretch(c, 1);
        grid->setGeometry(zoneArea_->rect());
        grid->show();
        (new HubCardStage(grid))->setCards(cards_);
    } else {
        scroll_ = new QScrollArea(zoneArea_);
        scroll_->setObjectName(QStringLiteral("zoneScroll"));
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setWidgetResizable(true);
        scroll_->setHorizontalScrollBarPolicy(landscape ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        scroll_->setVerticalScrollBarPolicy(landscape ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("zoneList"));
        content->setAutoFillBackground(false);
        // The two layout types have no common pointer type of their own, so both branches are cast
        // to QBoxLayout for the conditional to compile.
        QBoxLayout* box = landscape ? static_cast<QBoxLayout*>(new QHBoxLayout(content))
                                    : static_cast<QBoxLayout*>(new QVBoxLayout(content));
        // The band is part of the scrolled content: in portrait it moves away with the list, and
        // the cards then pass beneath the floating widgets.
        box->setContentsMargins(landscape ? kLandscapeSide : 8, landscape ? kLandscapeBand : kPortraitBand,
                                landscape ? kLandscapeSide : 8, 12);
        box->setSpacing(landscape ? kLandscapeGap : 12);
        for (int k = 0; k < zones.size(); ++k) {
            auto* card = new HubZoneCard(zones.at(k), k, false, content);
            card->setTileSide(landscape ? 52 : 64);
            box->addWidget(card);
            cards_.push_back(card);
        }
        // Takes up the spare room at the end, so the cards stay together at the start.
        box->addStretch(1);
        (new HubCardStage(content))->setCards(cards_);
        // Qt wants the content's layout in place before this call, which also gives the content
        // its owner. It switches the content's background filling on, which is why that is
        // switched off again afterwards.
        scroll_->setWidget(content);
        // The page's own background shows through the list.
        content->setAutoFillBackground(false);
        scroll_->viewport()->setAutoFillBackground(false);
        scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        scroll_->setGeometry(zoneArea_->rect());
        scroll_->show();
    }
    // Each rebuild makes new cards, so they are connected anew; the old connections end with the
    // old cards.
    for (HubZoneCard* card : cards_) {
        connect(card, &HubZoneCard::tileTapped, this, [this](const QString& key) { onTapGameCard(key); });
        connect(card, &HubZoneCard::badgeTapped, this, [this](const QString& key) { onTapCastingBadge(key); });
    }
    // Must be set before refresh(), which returns at once while it is false.
    built_ = true;
    placeFloating();
    refresh();
}

// A row of 844 leaves 828 between the ends. Each card needs 400 plus a gap of 14, and the last one
// no gap, so (828 + 14) / 414 gives 2 cards of (828 - 14) / 2 = 407. A row too narrow for one card
// still counts one.
int GameHubWidget::landscapeCardWidth(int rowWidth) const {
    const int room = rowWidth - 2 * kLandscapeSide;
    // As many cards as fit at their narrowest share the row's width.
    const int n = qMax(1, (room + kLandscapeGap) / (kNarrowestLandscapeCard + kLandscapeGap));
    int minimum = 0;
    for (const HubZoneCard* card : cards_) minimum = qMax(minimum, card->minimumSizeHint().width());
    // The card with the largest minimum sets the floor for all, so the widths stay equal even if
    // the row then has to scroll.
    return qMax(minimum, (room - (n - 1) * kLandscapeGap) / n);
}

// Only positions and sizes what exists, so it can be called as often as needed: after a resize, a
// layout build and every refresh().
void GameHubWidget::placeFloating() {
    const QRect area = zoneArea_->rect();
    const bool landscape = layout_ == HubLayout::landscapePhone;
    if (scroll_) {
        scroll_->setGeometry(area);
        // Card sizes follow the screen. The landscape row shows whole cards only.
        const QSize screen = size();
        const int landscapeWidth = landscape ? landscapeCardWidth(area.width()) : 0;
        for (HubZoneCard* card : cards_) {
            if (landscape) {
                const int w = landscapeWidth;
                // The target is 68% of the screen height, held to the room below the band. With a
                // screen of 390 and an area of 330, 265 is cut to 330 - 70 - 16 = 244. The inner
                // qMax keeps the upper bound from falling below the card's minimum, which qBound
                // requires.
                const int h = qBound(card->minimumSizeHint().height(), int(screen.height() * 0.68),
                                     qMax(card->minimumSizeHint().height(), area.height() - kLandscapeBand - 16));
                card->setFixedSize(w, h);
            } else {
                // The height is pinned to the size hint, while the width stays open for the
                // vertical list to stretch.
                card->setFixedHeight(card->sizeHint().height());
                card->setMinimumWidth(0);
                card->setMaximumWidth(QWIDGETSIZE_MAX);
            }
        }
    }
    for (QWidget* w : zoneArea_->findChildren<QWidget*>(QStringLiteral("zoneGrid"), Qt::FindDirectChildrenOnly))
        w->setGeometry(area);
    const QSize strip = decorations_->sizeHint();
    decorations_->setGeometry(4, 0, strip.width(), strip.height());
    const QSize corner = mascotCorner_->sizeHint();
    // The mascot gives way to the decorations: in an area 390 wide with a strip of 150, a corner
    // of 260 is cut to 390 - 150 - 8 = 232. The limit itself does not go below 120, even if the
    // two then overlap.
    const int cornerWidth = qMin(corner.width(), qMax(120, area.width() - strip.width() - 8));
    mascotCorner_->setGeometry(area.width() - cornerWidth - 4, 0, cornerWidth, corner.height());
    // The order of these calls is the stacking order: the toast is raised last and so lies above
    // the level-up overlay.
    decorations_->raise();
    mascotCorner_->raise();
    if (levelUp_->isVisible()) levelUp_->setGeometry(rect());
    levelUp_->raise();
    if (toast_->isVisible()) toast_->place();
    toast_->raise();
}

void GameHubWidget::resizeEvent(QResizeEvent* event) {
    PageFrame::resizeEvent(event);
    const HubLayout now = hubLayoutFor(size());
    // Cards are made anew only when the layout class changes; any other resize just moves and
    // sizes the present ones.
    if (now != layout_ || !built_) {
        layout_ = now;
        buildLayout();
    }
    placeFloating();
}

// The zone area also changes size without the page doing so, for example when the room banner
// appears above it. The event is only observed and still passed on.
bool GameHubWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == zoneArea_ && event->type() == QEvent::Resize) placeFloating();
    return PageFrame::eventFilter(watched, event);
}

void GameHubWidget::changeEvent(QEvent* event) {
    PageFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) refresh();
}

// The constructor cannot know what the page will be shown over, so whether it can go back is read
// again here.
void GameHubWidget::showEvent(QShowEvent* event) {
    PageFrame::showEvent(event);
    refresh();
}

// ---------------------------------------------------------------- state shown

void GameHubWidget::refresh() {
    // Listeners and events may call this at any time; until buildLayout() has finished there are
    // no complete cards to update.
    if (!built_) return;
    GameProgressService* progress = s_.game.progress;
    header_->setCanGoBack(canPopRouteOf(this));
    // Until loadProgress() has succeeded the chip is given false, and the cards below get 0 stars.
    header_->setLevelChip(_progressLoaded && progress, progress ? progress->level() : 1,
                          progress ? progress->coins() : 0);
    header_->setMusicOn(progress ? progress->bgmEnabled() : true);
    const bool zh = isZh();
    header_->setChinese(zh);
    for (HubZoneCard* card : cards_) {
        card->setChinese(zh);
        card->setStars(_progressLoaded && progress ? zoneStars(card->zone(), *progress) : 0);
        // Cards made by a layout change take up the motion at its present value instead of
        // beginning again.
        card->setEntrance(entranceValue(card->index()));
    }
    refreshRoom();
    refreshLesson();
    refreshMascotPicture();
    mascotCorner_->setBubble(_showMascotBubble, _mascotBubbleText);
    placeFloating();
}

// False without a room client and while no classroom is known.
bool GameHubWidget::isTeacher() const {
    if (!s_.room) return false;
    const std::optional<ClassroomInfo>& info = s_.room->classroomInfo().value();
    return info && info->role == ClassroomRole::teacher;
}

// isTeacher() has to come first: it establishes that the room and its info exist before they are
// dereferenced. Callers rely on the same when this returns true.
bool GameHubWidget::teacherWithCode() const {
    return isTeacher() && !s_.room->classroomInfo().value()->classroomCode.isEmpty();
}

void GameHubWidget::refreshRoom() {
    // Badges for a room's teacher, whether the code is known or not; the banner only with the code.
    const bool teacher = isTeacher();
    for (HubZoneCard* card : cards_) card->setShowBadges(teacher);
    const bool banner = teacherWithCode();
    if (banner) banner_->setCode(s_.room->classroomInfo().value()->classroomCode);
    banner_->setVisible(banner);
}

// Counts entries, not different characters: a character that stands on two cards counts twice, and
// empty entries do not count.
int GameHubWidget::lessonCharacterCount() const {
    if (!s_.appState) return 0;
    int count = 0;
    for (const ZiCardStruct& card : s_.appState->ziCardList())
        for (const ZiDataStruct& zi : card.ziData())
            if (!zi.zi().isEmpty()) ++count;
    return count;
}

// Both controls are updated although at most one is shown, so the right lesson is there after a
// layout change.
void GameHubWidget::refreshLesson() {
    const QString lesson = s_.appState ? s_.appState->selectedLesson() : QString();
    const int count = lessonCharacterCount();
    indicator_->setLesson(lesson, count);
    chip_->setLesson(lesson, count);
}

// buildLayout() shows the corner on phones, so it is hidden again here when there is no mascot.
void GameHubWidget::refreshMascotPicture() {
    if (!s_.mascot) {
        mascotCorner_->hide();
        return;
    }
    const PandaPose pose = s_.mascot->currentPose();
    mascotCorner_->setPicture(s_.mascot->currentPoseImage(), poseName(pose));
}

// ---------------------------------------------------------------- entrance

QCoro::Task<void> GameHubWidget::loadProgress() {
    // Copied before the first wait: afterwards the members may be gone, and only this local copy
    // can tell.
    std::shared_ptr<bool> alive = alive_;
    GameProgressService* progress = s_.game.progress;
    if (!progress) co_return;
    try {
        co_await progress->load();
    } catch (const std::exception& e) {
        qDebug().noquote() << "❌ GameHub progress load failed:" << e.what();
        co_return;
    }
    if (!*alive) co_return;
    _progressLoaded = true;
    refresh();
    DelayScheduler* delays = s_.game.delays;
    for (int i = 0; i < kEntranceCount; ++i) {
        // The first motion starts at once and motion i follows after i * kEntranceStepMs. Without
        // a scheduler all of them start together.
        if (i == 0 || !delays) {
            startEntrance(i);
            continue;
        }
        delays->schedule(i * kEntranceStepMs, [this, alive, i] {
            if (*alive) startEntrance(i);
        });
    }
}

void GameHubWidget::startEntrance(int i) {
    // The card is looked up at every tick, because a layout change can replace it while the motion
    // runs.
    _cardEntranceControllers[i]->start([this, i] {
        // Zone card k follows animation k; the others only tick.
        if (i < int(cards_.size())) cards_[i]->setEntrance(_cardEntranceControllers[i]->value());
    });
    haptic(HubHaptic::light);
}

// ---------------------------------------------------------------- casting hint

void GameHubWidget::onClassroomInfoChanged() {
    // The room code can arrive after the page has opened, so the hint, first tried in the
    // constructor, gets another chance here.
    refreshRoom();
    maybeShowCastingHintIfNeeded();
}

QCoro::Task<void> GameHubWidget::maybeShowCastingHintIfNeeded() {
    // Only a teacher with a room code sees the hint. The busy flag keeps a second call from
    // entering while one is under way.
    if (_castingHintBusy || !teacherWithCode() || !s_.preferences) co_return;
    _castingHintBusy = true;
    try {
        const std::shared_ptr<Preferences> prefs = s_.preferences();
        const QString key = QString::fromLatin1(kCastingHintKey);
        // A key that was never stored reads as false, so the hint is shown; once true is stored it
        // stays away.
        if (!prefs || prefs->getBool(key).value_or(false)) {
            _castingHintBusy = false;
            co_return;
        }
        const QString hint = gameText(
            this, QStringLiteral("Tip: Tap a game card to play solo, or tap the cast icon to start room mode."),
            QStringLiteral("提示：点击游戏卡片可单人体验，点击投屏图标可开始课堂多人模式。"));
        // The constructor comes here too, before the page stands in a window, so the message host
        // is looked up only after the first frame.
        afterFirstFrame(this, [this, hint] {
            if (MessageBarHost* host = MessageBarHost::maybeOf(this)) host->showMessageBar(hint);
        });
        prefs->setBool(key, true);
    } catch (const std::exception& e) {
        // The hint may show again on a later visit.
        qDebug().noquote() << "GameHub: the casting hint's store failed:" << e.what();
    }
    _castingHintBusy = false;
}

// ---------------------------------------------------------------- mascot

void GameHubWidget::onMascotChanged() {
    refreshMascotPicture();
    // A change of pose alone ends here; only a spoken line opens the bubble.
    if (!s_.mascot->isSpeaking()) return;
    const std::optional<MascotDialogue> line = s_.mascot->currentDialogue();
    if (!line) return;
    // Kept in members because refresh() sets the bubble again from them. The language is chosen
    // when the line arrives, so a later language change leaves this text as it is.
    _showMascotBubble = true;
    _mascotBubbleText = isZh() ? line->textZh : line->textEn;
    mascotCorner_->setBubble(true, _mascotBubbleText);
    if (DelayScheduler* delays = s_.game.delays) {
        std::shared_ptr<bool> alive = alive_;
        delays->schedule(kBubbleMs, [this, alive] {
            if (!*alive) return;
            _showMascotBubble = false;
            mascotCorner_->setBubble(false, _mascotBubbleText);
        });
    }
}

void GameHubWidget::onPandaTap() {
    if (s_.mascot) s_.mascot->onTap();
    haptic(HubHaptic::light);
}

// ---------------------------------------------------------------- header and lesson

void GameHubWidget::onMusicTapped() {
    GameProgressService* progress = s_.game.progress;
    // Without a progress service there is nowhere to keep the switch, so the tap does nothing and
    // the header goes on showing music as on.
    if (!progress) return;
    progress->setBgmEnabled(!progress->bgmEnabled());
    refresh();
    haptic(HubHaptic::light);
}

void GameHubWidget::onBannerTapped() {
    LWNavigator* nav = navigatorOf(this);
    // Tested before the dashboard is made, so that no widget is left without an owner.
    if (!nav) return;
    QWidget* dashboard = nullptr;
    if (s_.makeRoomDashboard) {
        dashboard = s_.makeRoomDashboard();
    } else {
        ClassroomDashboardServices services;
        services.room = s_.room ? s_.room->session() : nullptr;
        dashboard = new ClassroomDashboardWidget(services);
    }
    nav->push(QStringLiteral("ClassroomDashboard"), dashboard);
}

void GameHubWidget::onLessonControlTapped() {
    if (s_.appState && !s_.appState->selectedLesson().isEmpty()) {
        showLessonPicker();
        return;
    }
    // No lesson: back to where one is chosen.
    popRouteOf(this);
}

QCoro::Task<void> GameHubWidget::showLessonPicker() {
    // picker_ is set while a sheet is open, so a second tap does not open another.
    if (!s_.appState || picker_) co_return;
    LWAppState& state = *s_.appState;
    const std::optional<BookStruct> book = getSelectedBook(state.bookList(), state.selectedBookName());
    if (!book) co_return;
    const QString level = state.selectedLevel();
    QStringList lessons;
    // Offers the selected level's lessons only: with level "2A", "2A-3" is kept and "2B-1" is not.
    for (const LessonStruct& lesson : book->data())
        if (lesson.lesson().startsWith(level)) lessons.append(lesson.lesson());
    if (lessons.isEmpty()) co_return;
    const QString current = state.selectedLesson();

    std::shared_ptr<bool> alive = alive_;
    picker_ = new LessonPickerSheet(this, lessons, current, level);
    const int chosen = co_await waitForOverlay(picker_);
    // An index outside the list means that nothing was chosen. The list is local to the coroutine,
    // so the index still fits the lessons the sheet was given, even if the app state changed
    // meanwhile.
    if (!*alive || chosen < 0 || chosen >= lessons.size()) co_return;
    const QString lesson = lessons.at(chosen);
    if (lesson == current) co_return;

    // Set before the lesson changes, so no game can open with the new lesson's name and the old
    // lesson's words.
    _isSwitchingLesson = true;
    refresh();
    state.setSelectedLesson(lesson);
    // The copy keeps the callable alive in the coroutine's frame; s_ goes with the hub, which may
    // be destroyed during the wait.
    const std::function<QCoro::Task<void>()> rebuild = s_.rebuildLesson;
    if (rebuild) {
        // A failed rebuild is logged and not passed on, because the flag still has to be cleared
        // below. The new lesson stays selected.
        try {
            co_await rebuild();
        } catch (const std::exception& e) {
            qDebug().noquote() << QStringLiteral("❌ updateCiList error on lesson change: ") +
                                      QString::fromUtf8(e.what());
        } catch (...) {
            qDebug().noquote() << "❌ updateCiList error on lesson change: unknown error";
        }
    }
    if (!*alive) co_return;
    _isSwitchingLesson = false;
    refresh();
    haptic(HubHaptic::medium);
}

// ---------------------------------------------------------------- launching

void GameHubWidget::onTapGameCard(const QString& hubKey) {
    if (_isSwitchingLesson) return;
    // Null when no solo page can be built for the key; the tap then does nothing.
    QWidget* page = buildSoloGame(hubKey, s_.game);
    if (page) navigateTo(page);
}

void GameHubWidget::onTapCastingBadge(const QString& hubKey) {
    // Asked again at the tap, since the room may have changed after the badge was shown. It also
    // guarantees the s_.room used further down.
    if (!teacherWithCode()) return;
    const nlohmann::ordered_json lessonPayload =
        s_.appState ? MpLessonSync::currentLessonPayload(*s_.appState) : nlohmann::ordered_json::object();
    const std::optional<HubRoomStart> start = hubRoomStart(hubKey);
    if (!start) return;
    if (_isSwitchingLesson) return;
    // Registered before the start goes out, so that the id sent to the room can be looked up.
    GameRegistry::registerGame(start->makeDescriptor());
    nlohmann::ordered_json config = start->config;
    // The host's lesson travels with the start; without an app state it is an empty object. It is
    // added to a copy, so the start's own config stays unchanged.
    config["hostLesson"] = lessonPayload;
    HubRoom* room = s_.room;
    if (!room->startGame(config, start->gameId)) {
        // Nothing went out (the room's host token is missing): no room game runs, so none is opened.
        roomError_ =
            gameText(this,
                     QStringLiteral("The room game could not be started: this device does not hold "
                                    "the room's host key. Open the room again from the dashboard."),
                     QStringLiteral("无法开始课堂游戏：本设备没有课堂的主持密钥。请从课堂控制台重新打开课堂。"));
        qDebug().noquote() << "[GameHub] room start not sent:" << start->gameId;
        if (MessageBarHost* host = MessageBarHost::maybeOf(this)) host->showMessageBar(roomError_);
        return;
    }
    roomError_.clear();
    ClassroomSessionService* session = room->session();
    if (!session) {
        qDebug().noquote() << "[GameHub] no room client for the room game page:" << start->gameId;
        // The start has already gone out, so it is taken back when no page can be opened for it.
        room->endGame();
        return;
    }
    RoomPageContext pageContext = RoomPageContext::forApp();
    pageContext.game = s_.game;
    if (s_.roomTimers) pageContext.timers = s_.roomTimers;
    // The page plays the room's registered game (the one registered above when there was none).
    std::shared_ptr<MultiplayerGame> game = GameRegistry::byId(start->gameId);
    if (!game) game = start->makeDescriptor();
    auto* page = new MultiplayerGamePage(std::move(game), GameRole::lead, session, pageContext);
    LWNavigator* nav = navigatorOf(this);
    // The callback below can run after the hub is gone, so it captures the room and a weak
    // navigator pointer, not this. The HubRoom itself has to outlive the game page.
    const QPointer<LWNavigator> navigator(nav);
    navigateTo(page, [room, navigator] {
        // A page that another room game replaced leaves that game running.
        const bool replaced = navigator && navigator->top() &&
                              qobject_cast<MultiplayerGamePage*>(navigator->top()->page) != nullptr;
        if (!replaced) room->endGame();
    });
}

// Takes over the page: it goes to the navigator, or is deleted when it cannot be opened. The rest
// runs only after the page has been destroyed.
QCoro::Task<void> GameHubWidget::navigateTo(QWidget* page, std::function<void()> onReturn) {
    LWNavigator* nav = navigatorOf(this);
    if (_isSwitchingLesson || !page || !nav) {
        delete page;
        co_return;
    }
    if (s_.tapSound) s_.tapSound();
    haptic(HubHaptic::light);
    // Copied out of s_, because the code after the wait still uses progress when the hub may no
    // longer exist.
    HubMascot* mascot = s_.mascot;
    if (mascot) mascot->onGameStart(pageNameOf(page));
    GameProgressService* progress = s_.game.progress;
    DelayScheduler* delays = s_.game.delays;
    // Taken before the page opens, since any award made while it is open has to count as a gain.
    const int xpBefore = progress ? progress->totalXP() : 0;
    const int coinsBefore = progress ? progress->coins() : 0;
    const int levelBefore = progress ? progress->level() : 1;
    const int notStoredBefore = progress ? progress->awardsNotStored() : 0;

    // The picture has to be taken before the push, while the navigator still shows the old page;
    // the transition gets it as what lies below.
    const QPixmap below = nav->grab();
    nav->push(pageNameOf(page), page);
    new HubPageTransition(nav, page, below, s_.game.frames);

    std::shared_ptr<bool> alive = alive_;
    UntilDestroyed gone(page);
    // Resumes when the page is destroyed, so page must not be touched from here on.
    co_await gone;
    // The room game ends for everyone even when the hub has gone meanwhile.
    if (onReturn) onReturn();
    if (!progress) co_return;
    try {
        co_await progress->load();
    } catch (const std::exception& e) {
        qDebug().noquote() << "❌ GameHub progress reread failed:" << e.what();
        co_return;
    }
    // The reread needs no hub, but everything below uses its members.
    if (!*alive) co_return;

    const int xpGain = progress->totalXP() - xpBefore;
    const int coinGain = progress->coins() - coinsBefore;
    // An award that could not be written was undone: the pupil hears that it was not kept.
    const bool notStored = progress->awardsNotStored() > notStoredBefore;
    if (xpGain > 0 || coinGain > 0 || notStored) {
        _xpGained = xpGain;
        _coinsGained = coinGain;
        _showRewardToast = true;
        const QString notice =
            notStored ? gameText(this, QStringLiteral("Progress not saved"), QStringLiteral("进度未保存")) : QString();
        // Either gain can be negative, as when coins were spent: 10 XP and -30 coins are shown as
        // 10 and 0.
        toast_->showGains(qMax(0, xpGain), qMax(0, coinGain), notice);
        if (delays)
            delays->schedule(kToastMs, [this, alive] {
                if (!*alive) return;
                _showRewardToast = false;
                toast_->hide();
            });
    }
    const int levelNow = progress->level();
    if (levelNow > levelBefore) {
        if (mascot) mascot->onLevelUp();
        _levelUpLevel = levelNow;
        _showLevelUp = true;
        levelUp_->showLevel(levelNow);
        // The overlay just shown would otherwise cover the toast.
        toast_->raise();
    } else if (xpGain > 0 && mascot) {
        // Reached only without a level-up, so the mascot gets one of the two calls, not both. A
        // gain of 20 is passed on as 1, a gain of 21 as 3.
        mascot->onGameComplete(xpGain <= 20 ? 1 : 3, false);
    }
    refresh();
}

}  // namespace quillon

#include "moc_game_hub_widget.cpp"
