/*
 * Shows a player's avatar, nickname, rank, statistics, badges and rewards in a portrait or
 * landscape arrangement. The values come from the progress service, and rebuild() is the centre of
 * it: it drops the old content and builds a new widget tree from the current values. Loading, a
 * changed nickname or avatar, a theme or language change, a resize into another layout and mascot
 * speech all end there. The part pointers refer into the current content and are reset before each
 * build. The panda is a child of the page itself and outlives these rebuilds.
 */
#include "app/custom_code/widgets/my_world_page/my_world_page.h"

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/widgets/avatar_builder_page/avatar_builder_page.h"
#include "app/custom_code/widgets/my_world_page/my_world_views.h"
#include "app/custom_code/widgets/my_world_page/nickname_dialog.h"
#include "app/custom_code/widgets/my_world_page/rank_ladder_sheet.h"
#include "app/loomwork/controls/delay_scheduler.h"
#include "app/loomwork/controls/dialog_waiter.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/controls/turning_circle_indicator.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/nav/nav_helpers.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/widget_util/widget_helpers.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace quillon {

namespace {

// How long after a spoken mascot change the page is built a second time.
constexpr int kRefreshMs = 4000;
// The floating panda: its side and its default place's distance from the page's right and bottom edges.
constexpr int kPandaSize = 120;
constexpr int kPandaSideMargin = 12;
constexpr int kPandaBottomMargin = 80;

// The avatar a Save hands over goes to the progress service.
QCoro::Task<void> storeAvatar(GameProgressService* progress, AvatarConfig config) {
    QCoro::Task<void> storing = progress->setAvatarConfig(config);
    co_await std::move(storing);
}

// Wrapping is turned off so that the short labels here stay on one line.
QLabel* text(const QString& t, int px, bool bold, const QColor& colour, QWidget* parent) {
    QLabel* l = plainTextLabel(t, px, bold, colour, parent);
    l->setWordWrap(false);
    return l;
}

// Equal stretches on both sides do the centring. The returned layout has no parent, so the caller
// must add it to another layout, which then owns it.
QHBoxLayout* centred(QWidget* w) {
    auto* h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    h->addStretch(1);
    h->addWidget(w);
    h->addStretch(1);
    return h;
}


}  // namespace

// The first rebuild() comes before the load so that the page has something to show while it waits.
// A QCoro task starts at once, so _loadData() runs inside this constructor up to its first
// suspension, and the members it uses must be set before that call.
MyWorldPage::MyWorldPage(MyWorldServices services, bool embedded, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), embedded_(embedded) {
    setObjectName(QStringLiteral("MyWorldPage"));
    dark_ = isDark();
    if (services_.mascot) {
        mascotListener_ = services_.mascot->addListener([this] { _onMascotChanged(); });
        services_.mascot->setPageContext(PandaPageContext::home);
    }
    rebuild();
    _loadData();  // not awaited
}

// The mascot's listener captures this directly, so it must be removed before the page is gone. For
// both the listener and the timer an id of 0 means that none is held. An open nickname dialog is
// deleted here, which is why _editNickname() guards the dialog as well as the page.
MyWorldPage::~MyWorldPage() {
    if (services_.mascot && mascotListener_ != 0) services_.mascot->removeListener(mascotListener_);
    if (services_.delays && _refreshTimer != 0) services_.delays->cancel(_refreshTimer);
    delete dialog_.data();
    if (ladder_) ladder_->finish(0);
}

NicknameDialog* MyWorldPage::nicknameDialog() const { return dialog_.data(); }
RankLadderSheet* MyWorldPage::rankLadder() const { return ladder_.data(); }

// Both strings are UTF-8 literals, English first. When no localization can be found from this
// widget, of() throws and the current one is used instead.
QString MyWorldPage::_t(const char* en, const char* zh) const {
    const QString e = QString::fromUtf8(en);
    const QString z = QString::fromUtf8(zh);
    try {
        return LWLocalizations::of(this).getVariableText(e, z);
    } catch (const std::logic_error&) {
        return LWLocalizations::current().getVariableText(e, z);
    }
}

bool MyWorldPage::_isZh() const {
    QString code;
    try {
        code = LWLocalizations::of(this).languageCode();
    } catch (const std::logic_error&) {
        code = LWLocalizations::current().languageCode();
    }
    // The prefix is what counts, so zh_Hant is treated as Chinese just like zh_Hans.
    return code == QLatin1String("zh_Hans") || code.startsWith(QLatin1String("zh"));
}

bool MyWorldPage::isDark() const { return LoomworkTheme::isDarkAt(this); }

QString MyWorldPage::_gradeLabel() const {
    // Stays empty without an app state or a student, and gradeLabel() receives it in that form.
    std::optional<int> grade;
    if (services_.appState && services_.appState->student()) grade = int(*services_.appState->student());
    return gradeLabel(grade);
}

QCoro::Task<void> MyWorldPage::_loadData() {
    QPointer<MyWorldPage> self(this);
    if (services_.progress) {
        QCoro::Task<void> loading = services_.progress->load();
        co_await std::move(loading);
    }
    // The page may be destroyed while the load is suspended, so self must be tested before a
    // member is touched.
    if (!self) co_return;
    _loaded = true;
    // Without a progress service this runs at once and gives the spinner again, because rebuild()
    // asks for the service as well as for _loaded.
    rebuild();
}

// These point into the content about to be dropped, so they must not survive it. Those that the
// next build doesn't set stay null: stage_ and collapse_ in landscape, back_ when embedded,
// badges_ in portrait while the achievements are collapsed. content_ and panda_ are left alone,
// since rebuild() still needs them.
void MyWorldPage::clearParts() {
    stage_ = nullptr;
    avatar_ = nullptr;
    nicknamePill_ = nullptr;
    rankPill_ = nullptr;
    edit_ = nullptr;
    collapse_ = nullptr;
    back_ = nullptr;
    badges_ = nullptr;
    rewards_ = nullptr;
    stats_ = nullptr;
}

void MyWorldPage::rebuild() {
    clearParts();
    if (content_) {
        // The tap that got here may still be running in the old content.
        content_->hide();
        content_->deleteLater();
    }
    // Read again before anything is built, because the builders take their colours from dark_, and
    // showEvent() and changeEvent() compare against it later.
    dark_ = isDark();
    if (!_loaded || !services_.progress) {
        auto* holder = new QWidget(this);
        holder->setObjectName(QStringLiteral("myWorldLoading"));
        auto* v = new QVBoxLayout(holder);
        v->addStretch(1);
        auto* spinner = new TurningCircleIndicator(dark_ ? QColor(0xFF, 0xD5, 0x4F) : QColor(0xE8, 0x73, 0x4A), 36, 1200, 0,
                                                   holder);
        v->addLayout(centred(spinner));
        v->addStretch(1);
        content_ = holder;
    } else {
        // Counts full builds; the spinner doesn't add to it.
        ++builds_;
        // layout_ must be set before the builders run, since buildRewards() reads it to decide on
        // the panda's lane.
        layout_ = myWorldLayoutFor(size());
        content_ = layout_ == MyWorldLayout::portrait
                       ? buildPortrait(this)
                       : buildLandscape(this, layout_ == MyWorldLayout::landscapeCompact);
        // Made once, at the first full build, with the page as its parent. Putting it inside the
        // content would destroy it with the next rebuild.
        if (!panda_ && services_.mascot) {
            panda_ = new MascotBuddyWidget(kPandaSize, QMargins(0, 0, kPandaSideMargin, kPandaBottomMargin),
                                           [this] { _onPandaTap(); }, PandaPageContext::home,
                                           this, services_.mascot, services_.mascotView);
            panda_->setObjectName(QStringLiteral("myWorldPanda"));
        }
    }
    // The content sits in no layout of the page, so its geometry is set by hand, and a child added
    // to a visible parent stays hidden until it is shown.
    content_->setGeometry(rect());
    content_->show();
    if (panda_) {
        panda_->show();
        // The new content was added after the panda and would cover it, so the panda is brought to
        // the front after each rebuild.
        panda_->raise();
    }
    placePanda();
    update();
}

void MyWorldPage::placePanda() {
    if (!panda_ || !content_) return;
    // Forces the pending layout now; otherwise a freshly built stage would not yet have its final
    // position when it is measured below.
    if (QLayout* l = content_->layout()) l->activate();
    // Portrait: in the sky beside the avatar, clear of the rewards that fill
    // the page below. Landscape: in the corner the rewards leave free for it.
    if (layout_ == MyWorldLayout::portrait && stage_) {
        const QRect stage(stage_->mapTo(this, QPoint(0, 0)), stage_->size());
        // QRect::bottom() is the last row inside the rectangle, hence the extra 1. On a page 800
        // high, a stage from y = 60 with a height of 160 has its bottom at 219, so the margin is
        // 580 and the panda stands level with the stage's lower edge. A stage that reaches past
        // the page gives 0.
        panda_->setMargin(QMargins(0, 0, kPandaSideMargin, std::max(0, height() - stage.bottom() - 1)));
    } else {
        panda_->setMargin(QMargins(0, 0, kPandaSideMargin, kPandaBottomMargin));
    }
}

QWidget* MyWorldPage::buildHeaderRow(QWidget* parent, bool landscape) {
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(landscape ? 8 : 4, 0, landscape ? 12 : 8, 0);
    h->setSpacing(4);
    // An embedded page has nothing to go back to by itself, so it gets a small space and back_
    // stays null.
    if (!embedded_) {
        back_ = new QToolButton(row);
        back_->setObjectName(QStringLiteral("myWorldBack"));
        back_->setIcon(MaterialIcons::qicon(QStringLiteral("arrow_back"), Qt::white, 24));
        back_->setIconSize(QSize(24, 24));
        back_->setAutoRaise(true);
        back_->setStyleSheet(QStringLiteral("QToolButton{border:none;padding:6px;}"));
        connect(back_, &QToolButton::clicked, this, [this] { safePop(this); });
        h->addWidget(back_);
    } else {
        h->addSpacing(8);
    }
    // The title shows both languages side by side whatever the current one is, so it doesn't go
    // through _t().
    h->addWidget(text(QStringLiteral("My World "), 20, true, Qt::white, row));
    h->addWidget(text(QStringLiteral("我的世界"), 20, true, QColor(255, 255, 255, 200), row));
    h->addStretch(1);
    auto* edit = new QPushButton(MaterialIcons::qicon(QStringLiteral("edit"), Qt::white, 16), _t("Edit Avatar", "编辑头像"), row);
    edit->setObjectName(QStringLiteral("myWorldEditAvatar"));
    edit->setCursor(Qt::PointingHandCursor);
    edit->setStyleSheet(QStringLiteral("QPushButton{background:#E8734A;color:white;border:none;border-radius:16px;"
                                       "padding:7px 14px;font-weight:bold;font-size:13px;}"));
    connect(edit, &QPushButton::clicked, this, [this] { _openAvatarCustomizer(); });
    edit_ = edit;
    h->addWidget(edit);
    return row;
}

QString MyWorldPage::streakText(int days) const {
    const QString n = QString::number(days);
    // The number is filled in after the translation is chosen, so each language can place it where
    // it belongs: 5 gives "5-day streak" or "连续5天".
    return _t("%1-day streak", "连续%1天").arg(n);
}

// Like the other builders, this uses the progress service without a check; rebuild() calls them
// only once it is known to be there.
QWidget* MyWorldPage::buildStats(QWidget* parent, bool compact) {
    GameProgressService& p = *services_.progress;
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("myWorldStats"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    h->addStretch(1);
    const QColor fg = dark_ ? QColor(255, 255, 255, 220) : QColor(0, 0, 0, 200);
    // fromRgba() reads the top byte as alpha, so this is white at 98 of 255. The plain QColor
    // constructor for such a value would ignore that byte.
    const QColor dot = dark_ ? QColor::fromRgba(0x62FFFFFF) : QColor(0x9E, 0x9E, 0x9E);
    const struct {
        QString emoji;
        QString value;
        QColor emojiColour;
    } items[] = {
        {QStringLiteral("🔥"), streakText(p.streak()), fg},
        {QStringLiteral("⭐"), QString::number(p.totalXP()) + QStringLiteral(" XP"), fg},
        {QStringLiteral("🪙"), QString::number(p.coins()), fg},
        {QStringLiteral("●"), QString::number(p.gamesPlayed()), dot},
    };
    const int px = compact ? 12 : 14;
    bool first = true;
    for (const auto& item : items) {
        // The wider gap goes between items, not before the first, so that the row stays centred
        // between its two stretches.
        if (!first) h->addSpacing(compact ? 10 : 16);
        first = false;
        h->addWidget(text(item.emoji, px, false, item.emojiColour, row));
        h->addSpacing(4);
        QLabel* value = text(item.value, px, true, fg, row);
        value->setObjectName(QStringLiteral("myWorldStatValue"));
        h->addWidget(value);
    }
    h->addStretch(1);
    stats_ = row;
    return row;
}

// This and the compact grid both store their view in badges_; a build calls at most one of them.
QWidget* MyWorldPage::buildAchievements(QWidget* parent) {
    auto* view = new BadgeRowsView(badgeRows(services_.progress->achievements()), dark_, _isZh(), parent);
    badges_ = view;
    return view;
}

QWidget* MyWorldPage::buildAchievementsCompactGrid(QWidget* parent) {
    auto* view = new BadgeGridView(compactBadges(services_.progress->achievements()), dark_, parent);
    badges_ = view;
    return view;
}

QWidget* MyWorldPage::buildRewards(QWidget* parent, bool compact) {
    GameProgressService& p = *services_.progress;
    auto* box = new QWidget(parent);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    v->addWidget(text(_t("Rewards", "奖励"), compact ? 14 : 16, true, dark_ ? Qt::white : QColor(0, 0, 0, 222), box));
    const QList<RewardCardData> cards{
        {QStringLiteral("⭐"), _t("Total XP", "总经验值"), QString::number(p.totalXP()), QColor(0xFF, 0xD5, 0x4F)},
        {QStringLiteral("🪙"), _t("Coins", "金币"), QString::number(p.coins()), QColor(0xFF, 0xA7, 0x26)},
        {QStringLiteral("🔥"), _t("Streak", "连续"), QString::number(p.streak()) + u' ' + _t("days", "天"),
         QColor(0xEF, 0x53, 0x50)},
        {QStringLiteral("🎮"), _t("Games Played", "游戏次数"), QString::number(p.gamesPlayed()), QColor(0x42, 0xA5, 0xF5)},
        {QStringLiteral("💪"), _t("Perfect Games", "完美通关"), QString::number(p.perfectGames()), QColor(0x66, 0xBB, 0x6A)},
        {QStringLiteral("📈"), _t("Level", "等级"), QString::number(p.level()), QColor(0xAB, 0x47, 0xBC)},
    };
    auto* scroll = transparentScrollArea(box);
    // Beside the page's bottom right corner, the landscape grid leaves the panda its lane.
    if (layout_ != MyWorldLayout::portrait && services_.mascot)
        v->setContentsMargins(0, 0, int(std::ceil(panda_ ? panda_->fullSide() : kPandaSize)) + 2 * kPandaSideMargin, 0);
    auto* grid = new RewardsGrid(cards, dark_, compact, scroll);
    grid->setAutoFillBackground(false);
    scroll->setWidget(grid);
    // The stretch gives the scroll area the height that is left, and cards that don't fit are
    // reached by scrolling.
    v->addWidget(scroll, 1);
    rewards_ = grid;
    return box;
}

// The hero keeps its natural height at the top and the body takes the rest. Within the body the
// rewards absorb the spare height, so collapsing the achievements gives them more room.
QWidget* MyWorldPage::buildPortrait(QWidget* parent) {
    GameProgressService& p = *services_.progress;
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("myWorldPortrait"));
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto* hero = new SkyPanel(dark_ ? QColor(0x1B, 0x28, 0x38) : QColor(0x87, 0xCE, 0xEB),
                              dark_ ? QColor(0x0F, 0x19, 0x23) : QColor(0xD4, 0xEC, 0xFA), page);
    hero->setObjectName(QStringLiteral("myWorldHero"));
    auto* hv = new QVBoxLayout(hero);
    hv->setContentsMargins(8, 8, 8, 14);
    hv->setSpacing(6);
    hv->addWidget(buildHeaderRow(hero, false));
    // Collapsing the achievements frees height, and part of it goes to a larger avatar and stage.
    // That is why the toggle rebuilds the page instead of just hiding the badges.
    const int a = _achievementsCollapsed ? 170 : 120;
    stage_ = new AvatarStage(p.avatarConfig(), a, _achievementsCollapsed ? 240 : 160, true, services_.images,
                             [this] { _openAvatarCustomizer(); }, hero);
    avatar_ = stage_->avatar();
    hv->addWidget(stage_);

    const QString nickname = p.nickname();
    const QColor pillText = dark_ ? Qt::white : QColor(0x3E, 0x27, 0x23);
    PillButton::Look nameLook;
    nameLook.fill = dark_ ? QColor(255, 255, 255, 30) : QColor(255, 255, 255, 190);
    nameLook.border = QColor(0xFF, 0xD5, 0x4F);
    // With no nickname the pill shows a prompt, in the same colour but at alpha 130 so that it
    // reads as a placeholder.
    nameLook.text = nickname.isEmpty() ? QColor(pillText.red(), pillText.green(), pillText.blue(), 130) : pillText;
    nameLook.textSize = 16;
    nameLook.trailingIcon = QStringLiteral("edit");
    nameLook.maxWidth = 320;
    nicknamePill_ = new PillButton(nickname.isEmpty() ? _t("Tap to set nickname", "点击设置昵称") : nickname, nameLook,
                                   [this] { _editNickname(); }, hero);
    nicknamePill_->setObjectName(QStringLiteral("myWorldNickname"));
    hv->addLayout(centred(nicknamePill_));

    const LevelTier& tier = p.currentTier();
    // fromRgba() keeps the alpha byte of tier.color. The fill and border replace it with their own
    // values, but the text colour derived below retains it.
    const QColor tierColour = QColor::fromRgba(tier.color);
    PillButton::Look rankLook;
    rankLook.fill = QColor(tierColour.red(), tierColour.green(), tierColour.blue(), dark_ ? 50 : 40);
    rankLook.border = QColor(tierColour.red(), tierColour.green(), tierColour.blue(), 140);
    rankLook.text = dark_ ? tierColour.lighter(125) : tierColour.darker(115);
    rankLook.textSize = 14;
    rankLook.trailingIcon = QStringLiteral("chevron_right");
    rankLook.maxWidth = 360;
    rankPill_ = new PillButton(tier.emoji + QStringLiteral(" ") + rankPillText(tier, _gradeLabel(), p.level(), _isZh()), rankLook,
                               [this] { _showLevelRoadmap(); }, hero);
    rankPill_->setObjectName(QStringLiteral("myWorldRank"));
    hv->addLayout(centred(rankPill_));
    v->addWidget(hero);

    auto* body = new QWidget(page);
    auto* bv = new QVBoxLayout(body);
    bv->setContentsMargins(16, 12, 16, 8);
    bv->setSpacing(10);
    bv->addWidget(buildStats(body, false));
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(text(_t("Achievements", "成就"), 16, true, dark_ ? Qt::white : QColor(0, 0, 0, 222), body));
    header->addStretch(1);
    auto* chevron = new QToolButton(body);
    chevron->setObjectName(QStringLiteral("myWorldCollapse"));
    chevron->setAutoRaise(true);
    chevron->setStyleSheet(QStringLiteral("QToolButton{border:none;padding:2px;}"));
    chevron->setIcon(MaterialIcons::qicon(_achievementsCollapsed ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                                          dark_ ? Qt::white : QColor(0, 0, 0, 160), 24));
    chevron->setIconSize(QSize(24, 24));
    // The click replaces the very button that sent it, which works because rebuild() defers the
    // deletion of the old content.
    connect(chevron, &QToolButton::clicked, this, [this] { setAchievementsCollapsed(!_achievementsCollapsed); });
    collapse_ = chevron;
    header->addWidget(chevron);
    bv->addLayout(header);
    if (!_achievementsCollapsed) bv->addWidget(buildAchievements(body));
    bv->addWidget(buildRewards(body, false), 1);
    v->addWidget(body, 1);
    return page;
}

// Puts a header bar above two columns, the avatar card on the left and the progress on the right.
// The collapsed state has no effect here: there is no toggle, and the achievements are shown in
// both variants, as a grid when compact and as rows otherwise.
QWidget* MyWorldPage::buildLandscape(QWidget* parent, bool compact) {
    GameProgressService& p = *services_.progress;
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("myWorldLandscape"));
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(compact ? 6 : 10);
    const QColor sky = dark_ ? QColor(0x1B, 0x28, 0x38) : QColor(0x87, 0xCE, 0xEB);
    auto* bar = new SkyPanel(sky, sky, page);
    bar->setObjectName(QStringLiteral("myWorldHeaderBar"));
    auto* bh = new QVBoxLayout(bar);
    bh->setContentsMargins(4, compact ? 4 : 8, 4, compact ? 6 : 10);
    bh->addWidget(buildHeaderRow(bar, true));
    v->addWidget(bar);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(12, 0, 12, compact ? 6 : 12);
    row->setSpacing(12);
    auto* card = new QFrame(page);
    card->setObjectName(QStringLiteral("myWorldCard"));
    // The selector names this one object because QLabel is also a QFrame; a bare QFrame rule would
    // give labels inside the card the same background and corners.
    card->setStyleSheet(QStringLiteral("QFrame#myWorldCard{background:%1;border-radius:20px;}")
                            .arg(dark_ ? QStringLiteral("#1A1A2E") : QStringLiteral("white")));
    auto* cv = new QVBoxLayout(card);
    cv->setContentsMargins(10, 10, 10, 10);
    cv->setSpacing(0);
    const QSize avatarSize = compact ? QSize(92, 108) : QSize(108, 126);
    avatar_ = new AvatarCharacterWidget(p.avatarConfig(), avatarSize, false, services_.images, card);
    avatar_->setObjectName(QStringLiteral("cardAvatar"));
    const QString nickname = p.nickname();
    const QColor fg = dark_ ? Qt::white : QColor(0x3E, 0x27, 0x23);
    PillButton::Look nameLook;
    nameLook.fill = dark_ ? QColor(255, 255, 255, 20) : QColor(0xFF, 0xF8, 0xE1);
    nameLook.border = QColor(0xFF, 0xD5, 0x4F);
    nameLook.text = nickname.isEmpty() ? QColor(fg.red(), fg.green(), fg.blue(), 130) : fg;
    nameLook.textSize = compact ? 13 : 15;
    nameLook.maxWidth = 240;
    nicknamePill_ = new PillButton(nickname.isEmpty() ? _t("Tap to set nickname", "点击设置昵称") : nickname, nameLook,
                                   [this] { _editNickname(); }, card);
    nicknamePill_->setObjectName(QStringLiteral("myWorldNickname"));
    const LevelTier& tier = p.currentTier();
    const QColor tierColour = QColor::fromRgba(tier.color);
    PillButton::Look rankLook;
    rankLook.fill = QColor(tierColour.red(), tierColour.green(), tierColour.blue(), dark_ ? 50 : 40);
    rankLook.border = QColor(0, 0, 0, 0);
    rankLook.text = dark_ ? tierColour.lighter(125) : tierColour.darker(115);
    rankLook.textSize = compact ? 12 : 13;
    rankLook.maxWidth = 240;
    rankPill_ = new PillButton(compactRankPillText(tier, _gradeLabel(), p.level(), _isZh()), rankLook, [this] { _showLevelRoadmap(); },
                               card);
    rankPill_->setObjectName(QStringLiteral("myWorldRank"));
    // Spacing is 0 and four equal stretches share the spare height, so the avatar and the two
    // pills spread evenly over the card.
    cv->addStretch(1);
    cv->addLayout(centred(avatar_));
    cv->addStretch(1);
    cv->addLayout(centred(nicknamePill_));
    cv->addStretch(1);
    cv->addLayout(centred(rankPill_));
    cv->addStretch(1);
    row->addWidget(card, 3);

    auto* right = new QWidget(page);
    auto* rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    rv->setSpacing(compact ? 6 : 10);
    rv->addWidget(buildStats(right, compact));
    if (compact) {
        rv->addWidget(buildAchievementsCompactGrid(right));
    } else {
        rv->addWidget(text(_t("Achievements", "成就"), 16, true, dark_ ? Qt::white : QColor(0, 0, 0, 222), right));
        rv->addWidget(buildAchievements(right));
    }
    rv->addWidget(buildRewards(right, compact), 1);
    // Together with the card's 3 this divides the width 3 to 7. On a page 1000 wide, 964 remain
    // after margins and spacing, about 289 for the card and 675 for this side, unless a minimum
    // size demands more.
    row->addWidget(right, 7);
    v->addLayout(row, 1);
    return page;
}

void MyWorldPage::setAchievementsCollapsed(bool collapsed) {
    // An unchanged state returns early, which spares a full rebuild.
    if (collapsed == _achievementsCollapsed) return;
    _achievementsCollapsed = collapsed;
    rebuild();
}

QCoro::Task<void> MyWorldPage::_editNickname() {
    // While dialog_ is set, a further tap on the pill does nothing, so two dialogs can't be
    // stacked.
    if (dialog_ || !services_.progress) co_return;
    QPointer<MyWorldPage> self(this);
    const NicknameDialog::Texts texts{_t("Set Nickname", "设置昵称"), _t("Enter nickname…", "输入昵称…"), _t("Cancel", "取消"),
                                      _t("Save", "保存")};
    auto* dialog = new NicknameDialog(this, services_.progress->nickname(), texts, dark_);
    dialog_ = dialog;
    dialog->showOver();
    // The page and the dialog can each disappear during the wait, so each has its own guard.
    QPointer<NicknameDialog> guard(dialog);
    const int result = co_await waitForDialog(dialog);
    QString typed;
    if (guard) {
        // The text must be taken before the dialog is released, and the dialog is released even
        // when the page is gone or the user cancelled.
        typed = guard->text();
        guard->deleteLater();
    }
    if (!self || result != QDialog::Accepted) co_return;
    // The service trims it; nothing but spaces clears the nickname.
    QCoro::Task<void> saving = services_.progress->setNickname(typed);
    co_await std::move(saving);
    // Saving suspends as well, so the page is tested a second time before rebuild() shows the new
    // name.
    if (!self) co_return;
    rebuild();
}

void MyWorldPage::_openAvatarCustomizer() {
    if (!services_.progress) return;
    GameProgressService* progress = services_.progress;
    // The save callback holds the service, not the page, so a save doesn't depend on this page
    // still existing. The service must therefore outlive the builder.
    auto* builder = new AvatarBuilderPage(
        progress->avatarConfig(), [progress](AvatarConfig config) { return storeAvatar(progress, std::move(config)); },
        *progress, services_.images);
    QPointer<MyWorldPage> self(this);
    builder->onClosed = [self](bool saved) {
        // Leaving without saving changes nothing shown here, so the page is rebuilt only after a
        // save.
        if (saved && self) self->rebuild();
    };
    // The injected pushPage comes first, then the app's navigator; both paths return, so the
    // builder is shown in one way only.
    if (services_.pushPage) {
        services_.pushPage(builder);
        return;
    }
    if (LWNavigator* nav = appNavigatorKey().currentState()) {
        nav->push(QStringLiteral("AvatarBuilder"), builder);
        return;
    }
    // No navigator: the builder covers the window until it closes.
    builder->setParent(window());
    builder->setGeometry(window()->rect());
    builder->show();
    builder->raise();
}

void MyWorldPage::_showLevelRoadmap() {
    if (!services_.progress || ladder_) return;
    GameProgressService& p = *services_.progress;
    ladder_ = new RankLadderSheet(this, tierLadder(p.level(), p.currentTier()), _t("Rank Ladder", "修炼境界"),
                                  _t("YOU", "当前"), dark_);
}

void MyWorldPage::_onPandaTap() {
    if (services_.mascot) services_.mascot->onTap();
}

// Reacts only when there is speech with a dialogue to show. The page is rebuilt at once and again
// after kRefreshMs; without a scheduler the second rebuild is left out.
void MyWorldPage::_onMascotChanged() {
    MascotBuddyService* mascot = services_.mascot;
    if (!mascot || !mascot->showSpeech() || !mascot->currentDialogue()) return;
    rebuild();
    if (!services_.delays) return;
    // A new change restarts the wait. Changes at 0 and 3000 ms lead to one delayed rebuild at
    // 7000, not to two at 4000 and 7000.
    if (_refreshTimer != 0) services_.delays->cancel(_refreshTimer);
    QPointer<MyWorldPage> self(this);
    _refreshTimer = services_.delays->schedule(kRefreshMs, [self] {
        if (!self) return;
        // The timer has fired, so its id is forgotten before anything can try to cancel it.
        self->_refreshTimer = 0;
        self->rebuild();
    });
}

void MyWorldPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Crossing into another layout needs new widgets; other sizes just stretch the existing ones.
    // The first two conditions keep the spinner out of this, since layout_ is set only by a full
    // build. rebuild() also sets the geometry and places the panda, hence the return.
    if (_loaded && services_.progress && myWorldLayoutFor(size()) != layout_) {
        rebuild();
        return;
    }
    if (content_) content_->setGeometry(rect());
    placePanda();
}

void MyWorldPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Catches a theme that changed since the last build, for example while the page was hidden.
    if (isDark() != dark_) rebuild();
}

void MyWorldPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) {
        // A new language changes the texts and needs a rebuild in any case. A palette change
        // matters only if it switches between light and dark; rebuild() then updates dark_, so
        // further palette events in the same mode do nothing.
        if (isDark() != dark_ || event->type() == QEvent::LanguageChange) rebuild();
    }
}

void MyWorldPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Uses the stored dark_ instead of asking the theme again, so the background matches the
    // colours the content was built with.
    p.fillRect(rect(), dark_ ? QColor(0x0F, 0x0F, 0x1E) : QColor(0xFA, 0xF6, 0xF0));
}

}  // namespace quillon
