/*
 * Shows the day's missions in a sheet at the bottom of its host and hands the chosen one to the
 * caller's openRoute callback. The progress service is the source of truth: its notifications, the
 * end of the first load and a change of orientation each lead to rebuild(), which throws the
 * content away and makes it again from the current flags. A plain resize goes to place() alone.
 * Until loaded_ is set, the missions count as not done and the streak as 0. Closing goes through
 * finish(), and launch() and go() copy what they need before calling it.
 */
#include "app/custom_code/widgets/daily_missions_panel/daily_missions_sheet.h"

#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/widgets/daily_missions_panel/mission_card.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/theme/material_palette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace quillon {

namespace {

const QColor kLightBlue = QColor::fromRgba(0xFF4FC3F7);
const QColor kLavender = QColor::fromRgba(0xFFB39DDB);
const QColor kCoral = QColor::fromRgba(0xFFFF7F50);
using material_palette::kGreen;
constexpr int kMaxSheetWidth = 760;
constexpr int kLeftColumnWidth = 300;
// Pixels of downward movement; the sheet closes only once the drag exceeds this.
constexpr int kDragToClose = 80;

// Plain text keeps Qt from reading a string that looks like markup as rich text. The parent owns
// the label, so it goes away with the content it was built for.
QLabel* label(const QString& text, QWidget* parent, int pixelSize, bool bold = false) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    l->setFont(f);
    return l;
}

}  // namespace

// sheet_ has to exist before loadData() starts: a QCoro task runs at once up to its first
// suspension, so a load that finishes immediately reaches rebuild() from inside this constructor.
// The rebuild() at the end then merely replaces that content; otherwise it gives the sheet its
// first content while the load is pending.
DailyMissionsSheet::DailyMissionsSheet(QWidget* opener, DailyContext context)
    : GameOverlay(opener), opener_(opener), context_(std::move(context)) {
    setObjectName(QStringLiteral("DailyMissionsSheet"));
    sheet_ = new QWidget(this);
    sheet_->setObjectName(QStringLiteral("missionsSheet"));
    sheet_->setAttribute(Qt::WA_StyledBackground);
    // Lets eventFilter() see the mouse events that reach the sheet, which is how dragging it down
    // is noticed.
    sheet_->installEventFilter(this);
    sheet_->show();  // the overlay is on screen already
    if (GameProgressService* progress = context_.game.progress) {
        QPointer<DailyMissionsSheet> self(this);
        // The service calls this later, so it holds a guarded pointer and also skips a sheet that
        // has already finished.
        listener_ = progress->addListener([self] {
            if (self && !self->isFinished()) self->rebuild();
        });
        loadData();
    }
    rebuild();
}

// Without this the service would keep a listener for a sheet that no longer exists.
DailyMissionsSheet::~DailyMissionsSheet() {
    if (context_.game.progress) context_.game.progress->removeListener(listener_);
}

// The opener decides the language while it lives; the sheet itself is the fallback once the opener
// is gone.
QString DailyMissionsSheet::text(const char16_t* en, const char16_t* zh) const {
    return gameText(opener_ ? opener_.data() : this, QString::fromUtf16(en), QString::fromUtf16(zh));
}

// The loaded_ test, shared by the three flag readers, keeps values from before the first load off
// the sheet: even if the service already says true, the card shows 0/1 until then.
bool DailyMissionsSheet::flipDone() const {
    return loaded_ && context_.game.progress && context_.game.progress->dailyFlipCardDone();
}
bool DailyMissionsSheet::learningDone() const {
    return loaded_ && context_.game.progress && context_.game.progress->dailyLearningTaskDone();
}
bool DailyMissionsSheet::writingDone() const {
    return loaded_ && context_.game.progress && context_.game.progress->isWritingMissionDone();
}

QCoro::Task<void> DailyMissionsSheet::loadData() {
    QPointer<DailyMissionsSheet> self(this);
    GameProgressService* progress = context_.game.progress;
    co_await progress->load();
    // The sheet may have been closed or destroyed while the load was pending, so no member is
    // touched before this check.
    if (!self || self->isFinished()) co_return;
    loaded_ = true;
    rebuild();
}

QWidget* DailyMissionsSheet::buildHeader(QWidget* parent) {
    auto* header = new QWidget(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label(QStringLiteral("📋"), header, 24));
    title_ = label(text(u"Daily Missions", u"每日任务"), header, 22, true);
    title_->setObjectName(QStringLiteral("missionsTitle"));
    row->addWidget(title_, 1);
    row->addWidget(label(QStringLiteral("🐼"), header, 28));
    return header;
}

// The object name selects the style rule for the locked or unlocked look. rebuild() makes a new
// label each time, so the name never has to change on a living one.
QWidget* DailyMissionsSheet::buildChest(QWidget* parent, bool allDone) {
    chest_ = label(allDone ? QStringLiteral("🎁  ") + text(u"Bonus Unlocked! Mystery Chest!", u"奖励已解锁！神秘宝箱！")
                           : QStringLiteral("🔒  ") +
                                 text(u"Complete all 3 for BONUS: Mystery Chest!", u"完成全部3项获得奖励：神秘宝箱！"),
                   parent, 15, true);
    chest_->setObjectName(allDone ? QStringLiteral("chestUnlocked") : QStringLiteral("chestLocked"));
    chest_->setWordWrap(true);
    chest_->setAlignment(Qt::AlignCenter);
    chest_->setMinimumHeight(56);
    return chest_;
}

QWidget* DailyMissionsSheet::buildStreak(QWidget* parent) {
    const int streak = loaded_ && context_.game.progress ? context_.game.progress->streak() : 0;
    const QString n = QString::number(streak);
    // Zero, whether real or because nothing has loaded, invites the pupil to start; a streak of 5
    // reads "5-day streak! Keep it going!". The number is joined in first, so these strings go to
    // gameText() directly rather than through text().
    const QString words =
        streak < 1 ? text(u"Start your streak today!", u"从今天开始连续挑战！")
                   : gameText(opener_ ? opener_.data() : this, n + QStringLiteral("-day streak! Keep it going!"),
                              QStringLiteral("连续") + n + QStringLiteral("天！继续保持！"));
    streak_ = label(QStringLiteral("🔥  ") + words, parent, 15, true);
    streak_->setObjectName(QStringLiteral("streakCard"));
    streak_->setWordWrap(true);
    streak_->setAlignment(Qt::AlignCenter);
    streak_->setMinimumHeight(52);
    return streak_;
}

// Replaces the whole content, so pointers to cards, labels or the button taken earlier must not be
// kept across a call. The scroll position is lost as well.
void DailyMissionsSheet::rebuild() {
    QWidget* host = parentWidget();
    // Strictly wider than high counts as landscape; a square host gets the portrait layout.
    landscape_ = host && host->width() > host->height();
    const bool dark = LoomworkTheme::isDarkAt(opener_ ? opener_.data() : this);
    // deleteLater() keeps the old widgets alive until control returns to the event loop, so one of
    // their handlers still on the stack stays valid. cards_ is cleared at once so that it never
    // points at them afterwards.
    if (content_) content_->deleteLater();
    cards_.clear();

    auto* content = new QWidget(sheet_);
    content_ = content;
    const bool done[3] = {flipDone(), learningDone(), writingDone()};
    const bool allDone = done[0] && done[1] && done[2];
    // The order and the route names must match go(), which picks the first unfinished mission by
    // the same sequence. Each mission has a target of 1, so its progress is simply 0 or 1.
    const MissionCard::Mission missions[3] = {
        {QStringLiteral("🎴"), text(u"Flash cards: learn & quiz", u"翻牌：学习并测验"), done[0] ? 1 : 0, 1, kLightBlue,
         QStringLiteral("DailyChallenge")},
        {QStringLiteral("🎯"), text(u"Complete 1 learning quiz", u"完成1次学习测验"), done[1] ? 1 : 0, 1, kLavender,
         QStringLiteral("DailyLearningTask")},
        {QStringLiteral("✏\uFE0F"), text(u"Complete writing practice", u"完成写字练习"), done[2] ? 1 : 0, 1, kCoral,
         QStringLiteral("WritePad")},
    };
    // The missions array lives only as long as this call, so the tap handler captures its own copy
    // of the route name.
    const auto makeCard = [&](const MissionCard::Mission& m, QWidget* parent, bool compact) {
        auto* card = new MissionCard(m, dark, compact, parent);
        const QString route = m.routeName;
        connect(card, &MissionCard::tapped, this, [this, route] { launch(route); });
        cards_.append(card);
        return card;
    };

    // Created under content for both layouts; the landscape branch moves it into the left column.
    go_ = new QPushButton(content);
    go_->setObjectName(QStringLiteral("goButton"));
    go_->setMinimumHeight(landscape_ ? 44 : 52);
    go_->setEnabled(!allDone);
    go_->setText(allDone ? text(u"Done! ✅", u"完成！✅") : text(u"Go! 🚀", u"出发！🚀"));
    connect(go_, &QPushButton::clicked, this, [this] { go(); });

    auto* handle = new QWidget(content);
    handle->setObjectName(QStringLiteral("dragHandle"));
    handle->setAttribute(Qt::WA_StyledBackground);
    handle->setFixedSize(44, 5);

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 10, 20, 16);
    column->setSpacing(12);
    column->addWidget(handle, 0, Qt::AlignHCenter);
    // In portrait only the missions, chest and streak scroll; the header and the Go button stay in
    // view.
    if (!landscape_) {
        column->addWidget(buildHeader(content));
        auto* scroll = new QScrollArea(content);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* list = new QWidget(scroll);
        list->setObjectName(QStringLiteral("missionList"));
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(10);
        for (const auto& m : missions) rows->addWidget(makeCard(m, list, false));
        rows->addWidget(buildChest(list, allDone));
        rows->addWidget(buildStreak(list));
        rows->addStretch(1);
        scroll->setWidget(list);
        column->addWidget(scroll, 1);
        column->addWidget(go_);
    } else {
        // In landscape the header, chest, streak and button share a fixed left column, and compact
        // cards fill the remaining width without a scroll area.
        auto* columns = new QHBoxLayout;
        columns->setSpacing(16);
        auto* left = new QWidget(content);
        left->setFixedWidth(kLeftColumnWidth);
        auto* leftColumn = new QVBoxLayout(left);
        leftColumn->setContentsMargins(0, 0, 0, 0);
        leftColumn->setSpacing(12);
        leftColumn->addWidget(buildHeader(left));
        leftColumn->addWidget(buildChest(left, allDone));
        leftColumn->addWidget(buildStreak(left));
        leftColumn->addStretch(1);
        go_->setParent(left);
        leftColumn->addWidget(go_);
        columns->addWidget(left);
        auto* right = new QWidget(content);
        right->setObjectName(QStringLiteral("tasksPanel"));
        right->setAttribute(Qt::WA_StyledBackground);
        auto* rightColumn = new QVBoxLayout(right);
        rightColumn->setContentsMargins(14, 12, 14, 12);
        rightColumn->setSpacing(8);
        auto* caption = label(text(u"Today's tasks", u"今日任务"), right, 16, true);
        caption->setObjectName(QStringLiteral("tasksCaption"));
        rightColumn->addWidget(caption);
        for (const auto& m : missions) rightColumn->addWidget(makeCard(m, right, true));
        rightColumn->addStretch(1);
        columns->addWidget(right, 1);
        column->addLayout(columns, 1);
    }

    const QString ink = dark ? QStringLiteral("#FFFFFF") : QStringLiteral("#263238");
    // The arguments fill %1 to %8 by number, not by where they appear in the text, so a new one
    // belongs at the end. The radius %6 is 22 or 26, half the button's minimum height of 44 or 52,
    // which gives round ends. Rules with an object name win over the plain QLabel rule, so the
    // unlocked chest keeps its white text.
    sheet_->setStyleSheet(
        QStringLiteral(
            "QWidget#missionsSheet { background: %1; border-top-left-radius: 24px; border-top-right-radius: 24px; }"
            "QWidget#missionList, QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
            "QWidget#dragHandle { background: %2; border-radius: 2px; }"
            "QWidget#tasksPanel { background: %8; border-radius: 16px; }"
            "QLabel { color: %4; background: transparent; }"
            "QLabel#chestLocked { background: %3; border-radius: 14px; padding: 10px; }"
            "QLabel#chestUnlocked { color: white; border-radius: 14px; padding: 10px;"
            " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #FFC107, stop:1 #FF9800); }"
            "QLabel#streakCard { background: %3; border-radius: 14px; padding: 10px; }"
            "QPushButton#goButton { background: %5; color: white; border: none; border-radius: %6px;"
            " font-size: 18px; font-weight: bold; padding: 6px 18px; }"
            "QPushButton#goButton:disabled { background: %7; color: white; }")
            .arg(dark ? QStringLiteral("#1E1B3A") : QStringLiteral("#F7F9FC"),
                 dark ? QStringLiteral("#5C5A7A") : QStringLiteral("#C5CCD6"),
                 dark ? QStringLiteral("#2D2B55") : QStringLiteral("#FFFFFF"), ink, QStringLiteral("#FF7043"),
                 QString::number(landscape_ ? 22 : 26), kGreen.name(),
                 dark ? QStringLiteral("#27244A") : QStringLiteral("#EEF2F7")));
    place();
    // Qt leaves a child hidden when it is added to a parent already on screen, so the new content
    // must be shown explicitly.
    content->show();
}

// Centres the sheet on the host's bottom edge. A 1280 x 800 host is landscape: the width is capped
// at 760 + 240 = 1000, the height is 92 % of 800 = 736, and the sheet lands at x 140, y 64.
void DailyMissionsSheet::place() {
    QWidget* host = parentWidget();
    if (!host) return;
    const int w = std::min(host->width(), kMaxSheetWidth + (landscape_ ? 240 : 0));
    const int h = int(host->height() * (landscape_ ? 0.92 : 0.86));
    sheet_->setGeometry((host->width() - w) / 2, host->height() - h, w, h);
    if (content_) content_->setGeometry(sheet_->rect());
}

// Cards paint their text themselves and hold no labels for findChildren() to find, so they are
// asked separately.
QStringList DailyMissionsSheet::shownTexts() const {
    QStringList texts;
    if (content_)
        for (const QLabel* l : content_->findChildren<QLabel*>()) texts << l->text();
    for (const MissionCard* c : cards_) texts << c->shownTexts();
    if (go_) texts << go_->text();
    return texts;
}

// The opener and the callback are copied first so that nothing after finish() reads a member of
// the sheet. No page opens if the opener has gone by then.
void DailyMissionsSheet::launch(const QString& routeName) {
    const QPointer<QWidget> opener = opener_;
    const auto open = context_.openRoute;
    finish(0);
    if (open && opener) open(opener, routeName);
}

void DailyMissionsSheet::go() {
    const QPointer<QWidget> opener = opener_;
    const auto open = context_.openRoute;
    // The flags as the sheet shows them (none done before the first load).
    const bool flip = flipDone(), learning = learningDone(), writing = writingDone();
    // The flags are read above this call for the same reason as the copies. With flip cards done
    // and learning not, the route is "DailyLearningTask"; with all three done it stays empty and
    // the sheet just closes.
    finish(0);
    QString route;
    if (!flip)
        route = QStringLiteral("DailyChallenge");
    else if (!learning)
        route = QStringLiteral("DailyLearningTask");
    else if (!writing)
        route = QStringLiteral("WritePad");
    if (!route.isEmpty() && open && opener) open(opener, route);
}

bool DailyMissionsSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sheet_) {
        // Only mouse events are read as such.
        const auto mouseY = [event] { return static_cast<QMouseEvent*>(event)->globalPosition().y(); };
        switch (event->type()) {
        case QEvent::MouseButtonPress: dragFrom_ = mouseY(); break;
        case QEvent::MouseMove:
            // A dragFrom_ of -1 means no drag is under way. A press at y 300 closes the sheet at
            // 381 but not at 380. Resetting it before finish() keeps further moves of the same
            // drag from closing again.
            if (dragFrom_ >= 0 && mouseY() - dragFrom_ > kDragToClose) {
                dragFrom_ = -1;
                finish(0);
            }
            break;
        case QEvent::MouseButtonRelease: dragFrom_ = -1; break;
        default: break;
        }
        // False lets the event go on to the sheet as usual; the drag is only observed.
        return false;
    }
    // Noted first, then acted on after the base class has handled the event, and only if the sheet
    // has not finished.
    const bool resized = watched == parentWidget() && event->type() == QEvent::Resize;
    const bool result = GameOverlay::eventFilter(watched, event);
    if (resized && !isFinished()) {
        const bool wasLandscape = landscape_;
        QWidget* host = parentWidget();
        // Only a flip between portrait and landscape needs new widgets; any other resize keeps
        // them, and with them the scroll position.
        if ((host->width() > host->height()) != wasLandscape)
            rebuild();
        else
            place();
    }
    return result;
}

// Presses the sheet's own widgets ignore also bubble up to here, hence the geometry test.
// Accepting the event stops it from travelling on to the window underneath.
void DailyMissionsSheet::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // A press on the dimmed area closes the sheet, as any modal bottom sheet.
    if (!sheet_->geometry().contains(event->position().toPoint())) finish(0);
}

void DailyMissionsSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Black at alpha 110 of 255, about 43 %, so the page behind stays visible.
    p.fillRect(rect(), QColor(0, 0, 0, 110));
}

QCoro::Task<void> showDailyMissionsPanel(QWidget* context, DailyContext daily) {
    auto* sheet = new DailyMissionsSheet(context, std::move(daily));
    co_await waitForOverlay(sheet);
}

}  // namespace quillon

#include "moc_daily_missions_sheet.cpp"
