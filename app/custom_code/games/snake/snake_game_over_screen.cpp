// The game-over screen: the score and its cheer, the reward with a new high
// score and new achievements, the room's standings and the three buttons (a
// room player waits for the next round instead), in a column that stands in
// the middle or scrolls when taller than the window; kept as one picture
// while its texts stay, the waiting spinner turning over it.

#include "app/custom_code/games/snake/snake_game_control.h"

#include "app/custom_code/games/frame/chip_rows.h"
#include "app/custom_code/games/frame/game_painting.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/snake/snake_drawing.h"
#include "app/custom_code/widgets/achievements/achievement_catalog.h"

#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <array>

namespace quillon {

using namespace snake_draw;

// The thresholds are lower bounds of the next step: 29 gives the books, 30 the arm, 59 still the
// arm, 60 the star and 120 the cup. encouragementText() has the same three bounds, so a change
// here needs one there, or emoji and cheer stop matching.
QString SnakeGameControl::scoreEmoji(int score) {
    return u8(score < 30 ? "📚" : score < 60 ? "💪" : score < 120 ? "🌟" : "🏆");
}

QString SnakeGameControl::encouragementText() const {
    const int s = rules_->score();
    if (s < 30) return text(u"Keep going!", u"继续加油！");
    if (s < 60) return text(u"Nice try!", u"不错哦！");
    if (s < 120) return text(u"Great job!", u"做得很好！");
    return text(u"Amazing!", u"太厉害了！");
}

// Gathers the texts from the rules and the recorded reward. Empty fields carry meaning:
// endLayout() gives no box to an empty score, reward, row list or button list, and paintGameOver()
// then draws nothing for it.
SnakeGameControl::EndTexts SnakeGameControl::endTexts() const {
    const SnakeRules& r = *rules_;
    const bool player = r.inRoom() && !r.isRoomLead();
    EndTexts t;
    if (r.watching()) {
        // A watching lead played nothing: the round's end and the standings, no score or cheer of its own.
        t.emoji = u8("🏁");
        t.cheer = text(u"Round over!", u"本轮结束！");
    } else {
        t.emoji = scoreEmoji(r.score());
        t.cheer = encouragementText();
        t.score = u8("⭐ ") + num(r.score());
    }
    // A room player and a watching lead get neither figures nor a reward, even if reward_ is set;
    // a lead who played does.
    if (!player && !r.watching()) {
        t.figures = QStringLiteral("Lv.") + num(r.level()) + u8("  🔥") + num(r.bestCombo()) + u8("x  ✅") +
                    num(r.correctCount());
        // The award is recorded by a coroutine, so the screen can be up before reward_ is set.
        // With 20 XP and 5 coins the text is "🏅 +20 XP  +5 🪙"; with no coins it ends after "XP".
        if (reward_) {
            t.reward = u8("🏅 +") + num(reward_->xp) + QStringLiteral(" XP");
            if (reward_->coins > 0) *t.reward += QStringLiteral("  +") + num(reward_->coins) + u8(" 🪙");
            t.banner = reward_->newHighScore;
            const bool zh = localizationsAt(this).languageIndex() == 1;
            // Only ids of our own table show; an unknown one adds nothing.
            for (const QString& id : reward_->newAchievements)
                if (const AchievementDef* def = findAchievement(id))
                    t.achievements.append(def->emoji + QStringLiteral(" ") + (zh ? def->titleZh : def->title));
        }
    }
    if (r.inRoom()) {
        const QList<SnakeLeaderRow>& rows = r.leaderboard();
        // Stops at the fifth row or at the end of a shorter leaderboard. paintGameOver() relies on
        // row i here being row i of the leaderboard.
        for (int i = 0; i < rows.size() && i < 5; ++i) {
            t.rows.append(medalOf(i) + QStringLiteral(" ") + rows[i].nickname + QStringLiteral(": ") +
                          num(rows[i].score));
        }
    }
    // Either three labels or none: a room player matches neither branch and keeps an empty list.
    // The order fixes each button's index, which paintGameOverButton() uses to pick its colour and
    // icon.
    if (!r.inRoom())
        t.buttons = {text(u"Again", u"再玩"), text(u"Modes", u"模式"), text(u"Exit", u"退出")};
    else if (r.isRoomLead())
        t.buttons = {text(u"Next", u"下一轮"), text(u"Scores", u"总分"), text(u"End", u"结束")};
    t.waiting = player;
    return t;
}

// Walks down the column with y, giving each present part its box and leaving absent ones null. The
// texts come from endTexts(), the same source the painting uses, so both agree on what is present.
SnakeGameControl::Layout SnakeGameControl::endLayout(QSizeF size) const {
    Layout l;
    l.screen = Screen::gameOver;
    l.board = playLayout(size, landscapePhoneNow()).board;
    const double W = size.width(), H = size.height();
    l.scroll = QRectF(0, 0, W, H);
    const EndTexts t = endTexts();
    // The column keeps 16 free on each side up to a width of 460, and the boxes inside it stop at
    // 340. A view 400 wide gives cw 368 at 16 and bw 340 at 30; below 32 the width is held at 0
    // instead of going negative.
    const double cw = std::max(0.0, std::min(W - 32, 460.0)), cx = (W - cw) / 2;
    const double bw = std::min(cw, 340.0), bx = (W - bw) / 2;
    double y = 20 - scroll_;
    l.emoji = QRectF(cx, y, cw, 84);
    y += 84;
    l.cheer = QRectF(cx, y, cw, 38);
    y += 38 + 10;
    if (!t.score.isEmpty()) {
        // The score line ends 58 below the box's top and the figures end at 84, so both heights
        // leave 12 below the last line. These follow the offsets used in paintGameOver().
        const double scoreH = t.figures.isEmpty() ? 70 : 96;
        l.scoreBox = QRectF(bx, y, bw, scoreH);
        y += scoreH + 14;
    }
    if (t.reward) {
        l.rewardBox = QRectF(bx, y, bw, 48);
        y += 48 + 8;
        if (t.banner) {
            l.banner = QRectF(bx, y, bw, 36);
            y += 36 + 8;
        }
        if (!t.achievements.isEmpty()) {
            QList<double> widths;
            // The size 14 has to be the one given to paintChip(), or the texts no longer match the
            // measured chips.
            for (const QString& a : t.achievements) widths.append(chipWidth(a, 14, cw));
            l.achievementChips = wrapChipRows(widths, QRectF(cx, y, cw, 0), 30, 8, 8);
            y += chipRowsHeight(l.achievementChips) + 8;
        }
    }
    if (!t.rows.isEmpty()) {
        y += 4;
        l.boardHeading = QRectF(cx, y, cw, 30);
        y += 34;
        for (int i = 0; i < t.rows.size(); ++i) {
            l.boardRows.append(QRectF(bx, y, bw, 30));
            y += 34;
        }
    }
    y += 10;
    if (!t.buttons.isEmpty()) {
        // Three buttons of 60 with gaps of 16 take 212, hence the step of 76. In a view 400 wide
        // they start at 94, 170 and 246.
        const double x0 = W / 2 - (3 * 60 + 2 * 16) / 2.0;
        for (int i = 0; i < 3; ++i) l.buttons[size_t(i)] = QRectF(x0 + i * 76, y, 60, 60);
        // The button, a gap of 6, the label of 18 that paintGameOverButton() puts below it, and 10
        // of space.
        y += 60 + 6 + 18 + 10;
    }
    if (t.waiting) {
        l.waitLine = QRectF(cx, y, cw, 96);
        y += 96;
    }
    // y started at 20 - scroll_, so adding the scroll back makes the height independent of how far
    // the column is scrolled; the last 20 is the lower margin.
    l.contentHeight = y + scroll_ + 20;
    // A column shorter than the screen stands in its middle; a taller one scrolls from the top.
    if (l.contentHeight < H) {
        // A column of 500 in a view of 800 moves down by 150. Null boxes are passed over and stay
        // null.
        const double dy = (H - l.contentHeight) / 2;
        for (QRectF* r : {&l.emoji, &l.cheer, &l.scoreBox, &l.rewardBox, &l.banner, &l.boardHeading, &l.waitLine})
            if (!r->isNull()) r->translate(0, dy);
        for (QList<QRectF>* list : {&l.achievementChips, &l.boardRows})
            for (QRectF& r : *list) r.translate(0, dy);
        for (QRectF& r : l.buttons)
            if (!r.isNull()) r.translate(0, dy);
    }
    return l;
}

// Draws the column through the panel cache, with a key of everything that changes its look. The
// layout must come from the same state as the texts read here, since the row boxes index the live
// leaderboard.
void SnakeGameControl::paintGameOver(QPainter& p, const Layout& l) {
    const EndTexts t = endTexts();
    // Size and scroll are in the key because the boxes depend on them. The language is there for
    // the words written only inside the painter function, such as the heading and the banner. A
    // new text drawn there has to enter the key as well, or the old picture stays.
    QStringList parts{num(width()), num(height()), QString::number(scroll_),     t.emoji,       t.cheer,
                      t.score,      t.figures,     t.reward.value_or(QString()), num(t.banner), text(u"en", u"zh")};
    parts << t.achievements << t.rows << t.buttons;
    // This save is paired with the restore under the same condition after the panel is drawn; the
    // two conditions must stay alike.
    if (!t.waiting) {
        p.save();
        p.setClipRect(l.scroll);
    }
    // The separator keeps neighbouring parts apart: "1" and "23" would otherwise give the same key
    // as "12" and "3".
    panels_.draw(p, kScreenPanel, around(l.scroll, 0), parts.join(u'\x1f'), [&](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        q.setRenderHint(QPainter::TextAntialiasing);
        label(q, l.emoji, t.emoji, 64, false, Qt::white);
        label(q, l.cheer, t.cheer, 26, true, Qt::white);
        if (!l.scoreBox.isNull()) {
            fillRounded(q, l.scoreBox, 18, QColor(255, 255, 255, 18), QColor(255, 255, 255, 50), 1);
            label(q, QRectF(l.scoreBox.left() + 8, l.scoreBox.top() + 10, l.scoreBox.width() - 16, 48), t.score, 36,
                  true, kAmber);
        }
        if (!t.figures.isEmpty())
            label(q, QRectF(l.scoreBox.left() + 8, l.scoreBox.top() + 60, l.scoreBox.width() - 16, 24), t.figures, 15,
                  false, QColor(255, 255, 255, 200));
        if (t.reward) {
            fillRounded(q, l.rewardBox, 14, withAlpha(kAmber, 36), withAlpha(kAmber, 120), 1);
            label(q, l.rewardBox.adjusted(10, 0, -10, 0), *t.reward, 18, true, kAmber);
            if (t.banner) {
                fillRounded(q, l.banner, 18, QColor(0xFFF59E0B));
                label(q, l.banner.adjusted(10, 0, -10, 0), u8("🏅 ") + text(u"New High Score!", u"新纪录！"), 16,
                      true, Qt::white);
            }
            for (int i = 0; i < l.achievementChips.size() && i < t.achievements.size(); ++i)
                paintChip(q, l.achievementChips[i], t.achievements[i], 14, Qt::white, withAlpha(kViolet, 90));
        }
        if (!t.rows.isEmpty()) {
            label(q, l.boardHeading, text(u"Leaderboard", u"排行榜"), 18, true, Qt::white);
            for (int i = 0; i < l.boardRows.size(); ++i) {
                fillRounded(q, l.boardRows[i], 10, QColor(255, 255, 255, i == 0 ? 30 : 16));
                const SnakeLeaderRow& row = rules_->leaderboard()[i];
                // Medal and score are handed over apart from the nickname, the part of free
                // length. The 26 is the label's inset of 24 and 2 to spare.
                const QString shown =
                    fitName(medalOf(i) + QStringLiteral(" "), row.nickname, QStringLiteral(": ") + num(row.score), 15,
                            i < 3, l.boardRows[i].width() - 26);
                label(q, l.boardRows[i].adjusted(12, 0, -12, 0), shown, 15, i < 3, Qt::white,
                      Qt::AlignLeft | Qt::AlignVCenter);
            }
        }
        for (int i = 0; i < t.buttons.size() && i < 3; ++i) paintGameOverButton(q, l.buttons[size_t(i)], i);
        if (t.waiting)
            label(q, QRectF(l.waitLine.left(), l.waitLine.top() + 52, l.waitLine.width(), 30),
                  text(u"Waiting for room lead to start the next round…", u"等待房间主理人开始下一轮…"), 15, false,
                  QColor(255, 255, 255, 200));
    });
    if (!t.waiting) {
        p.restore();
        return;
    }
    // The spinner turns over the copied picture.
    p.setPen(QPen(QColor(255, 255, 255, 220), 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arcs in sixteenths of a degree, counter-clockwise when positive, so the minus
    // turns it clockwise: a value of 0.25 gives -1440, a quarter turn. The arc itself spans 100
    // degrees.
    p.drawArc(QRectF(l.waitLine.center().x() - 18, l.waitLine.top() + 6, 36, 36), int(-spinner_.value() * 360 * 16),
              100 * 16);
}

// The index must be 0 to 2, in the order of endTexts().buttons. Being in a room is enough to
// choose the lead's set, as a room player has no buttons and never gets here.
void SnakeGameControl::paintGameOverButton(QPainter& p, const QRectF& r, int index) {
    const bool lead = rules_->inRoom();
    static const std::array<QRgb, 3> soloColours{0xFF0D9488, 0xFF3F51B5, 0xFF424242};
    static const std::array<QRgb, 3> leadColours{0xFF0D9488, 0xFFFFB300, 0xFFE53935};
    static const std::array<Icon, 3> soloIcons{Icon::replay, Icon::grid, Icon::home};
    static const std::array<Icon, 3> leadIcons{Icon::next, Icon::chart, Icon::stop};
    const QColor colour = QColor::fromRgba((lead ? leadColours : soloColours)[size_t(index)]);
    // The glow goes first so that the filled button covers its middle.
    glows_.drawRoundedRect(p, r, 18, 6, withAlpha(colour, 130));
    fillRounded(p, r, 18, colour);
    paintIcon(p, (lead ? leadIcons : soloIcons)[size_t(index)], centredBox(r, 28, 28), Qt::white);
    const QStringList labels = endTexts().buttons;
    label(p, QRectF(r.center().x() - 45, r.bottom() + 6, 90, 18), labels.value(index), 12, false, kLightGrey);
}

}  // namespace quillon
