#pragma once
// My World, the player's profile page: the avatar on its stage, the
// nickname, the rank (with the grade and level), quick stats, the
// achievement badges and the reward totals, with the floating panda. From it
// the pupil renames the player, opens the avatar builder (whose Save it
// stores through the progress service) and opens the rank ladder.
//
// It shows a turning circle until the progress service's first load ends,
// then a portrait layout (badges that fold away for a taller stage) or a
// landscape one (compact in small windows), chosen by the page's shape. It
// does not listen to the progress service: it shows the values of its last
// build, made afresh after its load, a nickname save, a builder Save, and
// twice for each mascot line (at once and 4 s later).

#include "app/components/mascot/mascot_buddy_widget.h"
#include "app/custom_code/widgets/achievements/my_world_rules.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class QToolButton;

namespace quillon {

class AccessoryImageSource;
class AvatarCharacterWidget;
class AvatarBuilderPage;
class AvatarStage;
class DelayScheduler;
class GameProgressService;
class LWAppState;
class MascotBuddyService;
class NicknameDialog;
class PillButton;
class RankLadderSheet;

struct MyWorldServices {
    GameProgressService* progress = nullptr;
    MascotBuddyService* mascot = nullptr;
    // The builder's and the avatar's downloaded pictures; none: drawn avatars only.
    AccessoryImageSource* images = nullptr;
    // The pupil's grade; none: "P3".
    const LWAppState* appState = nullptr;
    // Runs the refresh after a mascot line; none: no second refresh.
    DelayScheduler* delays = nullptr;
    MascotBuddyEnvironment mascotView;
    // Puts the builder on screen; empty: the root navigator pushes it.
    std::function<void(QWidget* page)> pushPage;
};

class MyWorldPage : public QWidget {
public:
    // `embedded`: inside the home's content area, without a back arrow.
    MyWorldPage(MyWorldServices services, bool embedded, QWidget* parent = nullptr);
    ~MyWorldPage() override;

    bool isLoaded() const { return _loaded; }
    MyWorldLayout layoutShown() const { return layout_; }
    bool achievementsCollapsed() const { return _achievementsCollapsed; }
    // How many times the page has been built (the first load's build is one).
    int buildCount() const { return builds_; }

    // The parts on show now (none before the load, or when the layout has none).
    AvatarStage* stage() const { return stage_; }
    // The avatar shown: on the stage (portrait) or in the left card (landscape).
    AvatarCharacterWidget* avatarView() const { return avatar_; }
    PillButton* nicknamePill() const { return nicknamePill_; }
    PillButton* rankPill() const { return rankPill_; }
    QWidget* editButton() const { return edit_; }
    QWidget* collapseButton() const { return collapse_; }
    QToolButton* backButton() const { return back_; }
    QWidget* badges() const { return badges_; }
    QWidget* rewards() const { return rewards_; }
    QWidget* statsRow() const { return stats_; }
    MascotBuddyWidget* panda() const { return panda_; }
    NicknameDialog* nicknameDialog() const;
    RankLadderSheet* rankLadder() const;

    void setAchievementsCollapsed(bool collapsed);
    QCoro::Task<void> _loadData();
    QCoro::Task<void> _editNickname();
    void _openAvatarCustomizer();
    void _showLevelRoadmap();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString _t(const char* en, const char* zh) const;
    // The stats row's streak: "5-day streak" / "连续5天".
    QString streakText(int days) const;
    bool _isZh() const;
    bool isDark() const;
    QString _gradeLabel() const;
    void rebuild();
    QWidget* buildPortrait(QWidget* parent);
    QWidget* buildLandscape(QWidget* parent, bool compact);
    QWidget* buildHeaderRow(QWidget* parent, bool landscape);
    QWidget* buildStats(QWidget* parent, bool compact);
    QWidget* buildRewards(QWidget* parent, bool compact);
    // Sets the floating panda's default place where it covers nothing that can be tapped.
    void placePanda();
    QWidget* buildAchievements(QWidget* parent);
    QWidget* buildAchievementsCompactGrid(QWidget* parent);
    void _onPandaTap();
    void _onMascotChanged();
    void clearParts();

    MyWorldServices services_;
    bool embedded_;
    bool _loaded = false;
    bool _achievementsCollapsed = false;
    int _refreshTimer = 0;
    int mascotListener_ = 0;
    int builds_ = 0;
    bool dark_ = false;
    MyWorldLayout layout_ = MyWorldLayout::portrait;

    QPointer<QWidget> content_;
    AvatarStage* stage_ = nullptr;
    AvatarCharacterWidget* avatar_ = nullptr;
    PillButton* nicknamePill_ = nullptr;
    PillButton* rankPill_ = nullptr;
    QWidget* edit_ = nullptr;
    QWidget* collapse_ = nullptr;
    QToolButton* back_ = nullptr;
    QWidget* badges_ = nullptr;
    QWidget* rewards_ = nullptr;
    QWidget* stats_ = nullptr;
    MascotBuddyWidget* panda_ = nullptr;
    QPointer<NicknameDialog> dialog_;
    QPointer<RankLadderSheet> ladder_;
};

}  // namespace quillon
