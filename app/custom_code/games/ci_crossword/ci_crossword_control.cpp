/*
 * Shows words with one blank each and a pool of character tiles, and turns taps into calls on
 * rules_, which holds the puzzles, the selection and the score. Without a round controller it
 * plays solo, from startGame through tapTile and a pause between boards to finishGame and the
 * award dialog. With one, onRoundStart deals the board from the round's payload, right picks are
 * broadcast, other players' fills arrive in onProgress, and a full board is reported as the
 * round's end. Painting and hit testing both take their rectangles from layout().
 */
#include "app/custom_code/games/ci_crossword/ci_crossword_control.h"

#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/ci_crossword/ci_crossword_descriptor.h"
#include "app/custom_code/games/frame/chip_rows.h"
#include "app/custom_code/games/frame/game_ending.h"
#include "app/custom_code/games/frame/game_painting.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/frame/game_time_text.h"
#include "app/custom_code/games/frame/room_round_hookup.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/room/round_controller.h"
#include "app/custom_code/widgets/game_exit_dialog/game_leaving.h"
#include "app/loomwork/controls/responsive_layout.h"
#include "app/loomwork/nav/leave_check.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

constexpr double kHeaderHeight = 56;
constexpr double kMargin = 16;
constexpr double kCellGap = 6;
constexpr double kRowGap = 10;
// Set aside under the cells whether or not the word is solved, so a row keeps its height when its
// pinyin appears.
constexpr double kPinyinHeight = 22;
constexpr double kTileGap = 8;
// How far a wrong pick shakes its word's row to either side.
constexpr double kShakeSwing = 8;

// A puzzle row with the shake's swing and the selection's pen on either side.
QRectF rowReach(const QRectF& row) { return row.adjusted(-kShakeSwing - 3, -3, kShakeSwing + 3, 3); }

const QColor kSkyTop(0x31, 0x1B, 0x92);
const QColor kSkyBottom(0x12, 0x3C, 0x78);
const QColor kAmber(0xFF, 0xC1, 0x07);
const QColor kSolvedGreen(0x4C, 0xAF, 0x50);

}  // namespace

// Members are initialised in the order the class declares them, not the order listed here, so
// game_ must be declared before random_, and random_ before rules_, since each is built from the
// one before. The control keeps its own random source for a game context that brings none.
CiCrosswordControl::CiCrosswordControl(QSizeF size, bool lead, bool player, RoundController* rounds, bool noReward,
                                       bool pageCountdown, const GameContext& game, QWidget* parent)
    : QWidget(parent),
      game_(game),
      random_(game_.random ? *game_.random : static_cast<RandomSource&>(ownRandom_)),
      rules_(random_),
      lead_(lead),
      player_(player),
      noReward_(noReward),
      shake_(game_.frames, CiCrossword::kShakeMs),
      spin_(game_.frames, 1200),
      stopwatch_(game_.frames),
      steps_(game_.delays, this) {
    setObjectName(QStringLiteral("CiCrosswordControl"));
    // An invalid or empty size is skipped and leaves the widget at its default size.
    if (size.isValid() && !size.isEmpty()) resize(size.toSize());
    // The shake moves the selected word's row alone.
    shake_.onTick = [this] { updateRow(rules_.selected()); };
    // The spinner only shows while waiting, so its ticks repaint nothing once a board is up.
    spin_.onTick = [this] {
        if (waitingForRound()) update();
    };
    // Returning here leaves room_ null, and the other methods take that as the sign of a solo
    // game. The leave check is installed on this path only.
    if (!rounds) {
        LeaveCheck::install(this, [this] { return confirmLeave(); });
        startGame();
        return;
    }
    // A lead who does not play sees the board fill up, but tapBlank and tapTile refuse the taps.
    watching_ = lead_ && !player_;
    spin_.repeat();
    RoomRoundHookup::Handlers h;
    // The round is made from this device's own lesson, so whoever generates it decides the words
    // for the room.
    h.generateRound = [this](qint64) { return rules_.roundPayload(lessonWords(), lessonCharacters()); };
    h.roundStart = [this](const RoundStartEvent& e) { onRoundStart(e); };
    h.roundStop = [this] { onRoundStop(); };
    h.othersProgress = [this](const ProgressEvent& e) { onProgress(e); };
    h.ownNotesToo = true;
    room_ = std::make_unique<RoomRoundHookup>(this, rounds, std::nullopt, std::move(h));
    // The board is shared, so it fills for everybody at once: the first report ends the round.
    room_->setRoundEndRule(RoundEndRule::firstReport());
    // With no countdown on the page and no round under way, nothing else here would get the first
    // round going. The zero timer waits until control is back in the event loop, after
    // construction. By then the controller may be gone or a round may have arrived, hence the
    // guarded pointer and the tests; having this as the timer's context drops the call if the
    // control is destroyed first.
    if (!pageCountdown && !rounds->currentRound()) {
        const QPointer<RoundController> controller(rounds);
        QTimer::singleShot(0, this, [this, controller] {
            if (controller && onScreen() && !roundReceived_) controller->onCountdownDone();
        });
    }
}

// Pending steps and room handlers hold lambdas that capture this, so both are dropped first, while
// the members those lambdas use still exist.
CiCrosswordControl::~CiCrosswordControl() {
    steps_.cancelAll();
    room_.reset();
}

QString CiCrosswordControl::text(const char16_t* en, const char16_t* zh) const {
    return gameText(this, QString::fromUtf16(en), QString::fromUtf16(zh));
}

bool CiCrosswordControl::isLandscapePhoneNow() const { return ResponsiveContextX::isLandscapePhone(this); }

// Without an app state the list is empty and the rules have to deal with a lesson that has no
// words.
QList<CiData> CiCrosswordControl::lessonWords() const {
    return game_.appState ? GameDataProvider::getCurrentCi(*game_.appState) : QList<CiData>();
}

QStringList CiCrosswordControl::lessonCharacters() const {
    QStringList chars;
    if (game_.appState)
        for (const ZiDataStruct& z : GameDataProvider::getCurrentCharacters(*game_.appState)) chars << z.zi();
    return chars;
}

bool CiCrosswordControl::onScreen() const { return isGameOnScreen(this); }

double CiCrosswordControl::shakeOffset() const {
    if (!shake_.isAnimating()) return 0;
    // The sine makes two full swings as the value runs from 0 to 1: at 0.125 the row is 8 to the
    // right, at 0.375 it is 8 to the left, and at 1 it is back in place without a jump.
    return std::sin(4 * std::numbers::pi * shake_.value()) * kShakeSwing;
}

// ---------------------------------------------------------------- solo

void CiCrosswordControl::startGame() {
    // Play Again comes through here too, so a next-board step left over from the last game must
    // not fire into the new one.
    steps_.cancelAll();
    rules_.startSolo(lessonWords(), lessonCharacters());
    stopwatch_.reset();
    stopwatch_.start();
    timeText_ = QStringLiteral("00:00");
    // With no blank to fill, no tap could ever end the game, so it is finished right away.
    if (rules_.puzzles().isEmpty()) finishGame();
    update();
}

void CiCrosswordControl::tapBlank(int puzzle) {
    if (watching_ || rules_.isFinished()) return;
    // The old selection is kept so that both rows are repainted: one loses its outline, the other
    // gains it.
    const int before = rules_.selected();
    if (!rules_.select(puzzle)) return;
    updateRow(before);
    updateRow(rules_.selected());
}

void CiCrosswordControl::tapTile(int index) {
    if (watching_ || rules_.isFinished() || index < 0 || index >= rules_.pool().size()) return;
    // A copy rather than a reference, so the text stays valid for the note below whatever pick
    // does to the pool.
    const QString character = rules_.pool().at(index);
    if (rules_.isTileDimmed(character)) return;
    // Read before pick, so the note names the blank this character was meant for even if pick
    // moves the selection on.
    const int selected = rules_.selected();
    switch (rules_.pick(character)) {
    case CiCrosswordRules::Pick::ignored: return;
    case CiCrosswordRules::Pick::wrong:
        game_.feel(HapticImpact::heavy);
        if (game_.mascot) game_.mascot->onWrongAnswer();
        // The room is sent the change in points, not the total: negated here, and as it is for a
        // right pick.
        if (room_) room_->reportScore(-CiCrossword::kWrongPoints);
        // The shake starts from 0 again, so a second wrong pick during a shake restarts it. Its
        // later ticks repaint the selected row alone.
        shake_.forward(0);
        update();
        return;
    case CiCrosswordRules::Pick::right: break;
    }
    game_.feel(HapticImpact::medium);
    if (game_.mascot) game_.mascot->onCorrectAnswer();
    update();
    // Points go to the room as this player's own, while the fill note tells the others which blank
    // to fill on their boards through onProgress.
    if (room_) {
        room_->reportScore(CiCrossword::kRightPoints);
        room_->broadcastProgress(QString::fromLatin1(CiCrossword::kFillAction),
                                 CiCrosswordRules::fillNote(selected, character));
    }
    if (!rules_.boardFull()) return;
    // A room round is a single board, so a full one ends it; only solo play goes on to another.
    if (room_) {
        finishGame();
        return;
    }
    // The full board stays visible for the pause. The page may have been left or the game ended
    // meanwhile, so both are tested again before the rules move on. When nextRound returns false
    // there is no further board, and the game finishes.
    steps_.after(CiCrossword::kNextRoundMs, [this] {
        if (!onScreen() || rules_.isFinished()) return;
        if (rules_.nextRound(lessonCharacters()))
            update();
        else
            finishGame();
    });
}

void CiCrosswordControl::finishGame() {
    stopwatch_.stop();
    timeText_ = gameTimeText(stopwatch_.elapsedMs());
    // Read before finish() sets it, so a second call in a solo game neither awards nor opens the
    // dialog again.
    const bool wasFinished = rules_.isFinished();
    rules_.finish();
    update();
    if (room_) {
        // A round is reported once, however often this is reached; onRoundStart clears the flag
        // for the next one.
        if (!completionReported_) {
            completionReported_ = true;
            room_->reportRoundComplete(true);
        }
        return;
    }
    // noReward_ leaves out the dialog as well as the award, so the finished board just stays on
    // the screen.
    if (!wasFinished && !noReward_) saveAndShowDialog();
}

// There is no co_await here, so this is a plain function: the figures are read during the call,
// and the task returned is the one from endSoloGame.
QCoro::Task<void> CiCrosswordControl::saveAndShowDialog() {
    GameAward award = gameAward(&describeCiCrossword(), rules_.score(), rules_.stars());
    // The score is copied out before award is moved away, and the lambda captures the figures by
    // value, so the dialog shows this game's results even if the members change before it is
    // built.
    const int score = award.score, rights = rules_.rightPicks(), mistakes = rules_.mistakes();
    const QString time = timeText_;
    return endSoloGame(this, game_, std::move(award), [this, score, rights, mistakes, time](const auto&) {
        GameEndDialog end;
        end.title = text(u"Well Done!", u"太棒了！");
        end.subtitle = text(u"Crossword Complete!", u"填字完成！");
        end.stats.append(CompletionStatStruct(
            {.iconName = QStringLiteral("star"), .label = text(u"Score", u"得分"), .value = QString::number(score)}));
        end.stats.append(CompletionStatStruct({.iconName = QStringLiteral("check_circle"),
                                               .label = text(u"Correct", u"正确"),
                                               .value = QString::number(rights)}));
        end.stats.append(CompletionStatStruct({.iconName = QStringLiteral("close"),
                                               .label = text(u"Mistakes", u"错误"),
                                               .value = QString::number(mistakes)}));
        end.stats.append(CompletionStatStruct(
            {.iconName = QStringLiteral("timer"), .label = text(u"Time", u"用时"), .value = time}));
        // The dialog restarts the game on this same control, so startGame has to reset whatever
        // the last game left behind.
        end.playAgainOn(this, text(u"Play Again", u"再来一次"), &CiCrosswordControl::startGame);
        return end;
    });
}

// ---------------------------------------------------------------- room

void CiCrosswordControl::onRoundStart(const RoundStartEvent& event) {
    // A control that is not on screen ignores the round altogether, so it neither changes its
    // board nor starts its clock.
    if (!onScreen()) return;
    steps_.cancelAll();
    rules_.applyRound(event.payload);
    // Cleared for each new round; left set, it would keep finishGame from reporting this one.
    completionReported_ = false;
    // Tells the timer set up in the constructor that a round came by itself, so it does not ask
    // for another.
    roundReceived_ = true;
    timeText_ = QStringLiteral("00:00");
    stopwatch_.reset();
    stopwatch_.start();
    spin_.stop();
    update();
}

// The stop comes from the room, so unlike finishGame this reports nothing back; it only freezes
// the clock and the board.
void CiCrosswordControl::onRoundStop() {
    if (!onScreen()) return;
    stopwatch_.stop();
    timeText_ = gameTimeText(stopwatch_.elapsedMs());
    rules_.finish();
    spin_.stop();
    update();
}

void CiCrosswordControl::onProgress(const ProgressEvent& event) {
    if (!onScreen() || rules_.isFinished()) return;
    // A note the rules do not accept changes nothing, so there is no repaint and no test for a
    // full board.
    if (!rules_.takeFill(event.action, event.payload)) return;
    update();
    // Another player's fill can be the last one, so this device may report the round complete
    // without a tap of its own. No points are reported for it here.
    if (rules_.boardFull()) finishGame();
}

// ---------------------------------------------------------------- leaving

QCoro::Task<bool> CiCrosswordControl::confirmLeave() {
    // The third argument is true when no play is in progress, either because no game has started
    // or because it is finished.
    return confirmWordGameLeave(this, room_ != nullptr, !rules_.hasStarted() || rules_.isFinished(),
                                QColor(0x42, 0xA5, 0xF5), QStringLiteral("🧩"), text(u"Keep Playing", u"继续玩"));
}

QCoro::Task<void> CiCrosswordControl::confirmExit() {
    // The back arrow passes on the same question that the solo leave check asks, so both ways out
    // behave alike.
    return exitGameControl(this, room_ != nullptr, !rules_.hasStarted() || rules_.isFinished(),
                           [this] { return confirmLeave(); });
}

// ---------------------------------------------------------------- input

void CiCrosswordControl::mousePressEvent(QMouseEvent* event) {
    const Layout l = layout();
    const QPointF at = event->position();
    // While waiting, no tap is answered, not even one on the back arrow's area.
    if (waitingForRound()) return;
    // The 40 wide arrow takes taps 6 further out on each side, which makes a 52 wide target.
    if (l.back.adjusted(-6, -6, 6, 6).contains(at)) {
        confirmExit();
        return;
    }
    if (showsStartView()) {
        if (l.startButton.contains(at)) startGame();
        return;
    }
    // Only the blank's cell selects a word; taps on its given characters fall through. The bounds
    // guard against a layout and a puzzle list of different lengths, and against a blank index
    // outside the word.
    for (int i = 0; i < l.cells.size() && i < rules_.puzzles().size(); ++i) {
        const int blank = rules_.puzzles().at(i).blankIndex;
        if (blank < l.cells.at(i).size() && l.cells.at(i).at(blank).contains(at)) {
            tapBlank(i);
            return;
        }
    }
    // The tile's index is also its index in the pool, so layoutFor must keep the tiles in the
    // pool's order.
    for (int i = 0; i < l.tiles.size(); ++i)
        if (l.tiles.at(i).contains(at)) {
            tapTile(i);
            return;
        }
}

// ---------------------------------------------------------------- layout

CiCrosswordControl::Layout CiCrosswordControl::layoutFor(QSizeF size, bool landscapePhone) const {
    // Everything is worked out from the size and the current puzzles and pool, with no state kept,
    // so a new board or a resize needs no separate relayout.
    Layout l;
    const double w = size.width(), h = size.height();
    l.landscapePhone = landscapePhone;
    // A square widget counts as tall and gets the pool below the puzzles.
    l.sideBySide = w > h;
    l.header = QRectF(0, 0, w, kHeaderHeight);
    l.back = QRectF(kMargin, (kHeaderHeight - 40) / 2, 40, 40);
    l.scoreChip = QRectF(l.back.right() + 12, (kHeaderHeight - 34) / 2, 104, 34);
    l.rightChip = QRectF(l.scoreChip.right() + 8, l.scoreChip.top(), 84, 34);
    l.roundText = QRectF(w - kMargin - 72, l.scoreChip.top(), 72, 34);
    l.startButton = QRectF(w / 2 - 90, h / 2 + 70, 180, 52);
    const double top = kHeaderHeight + 8;
    const double n = double(rules_.pool().size());
    if (l.sideBySide) {
        l.tile = 38;
        const double poolW = landscapePhone ? 160 : 220;
        l.poolArea = QRectF(w - kMargin - poolW, top, poolW, std::max(0.0, h - top - kMargin));
        // Two margins come off, one at the left edge and one as the gap to the pool: at width 800
        // with a 220 pool, the pool starts at 564 and the puzzles run from 16 to 548.
        l.puzzleArea = QRectF(kMargin, top, std::max(0.0, l.poolArea.left() - 2 * kMargin), l.poolArea.height());
        l.tiles = wrapChipRows(QList<double>(qsizetype(n), l.tile), l.poolArea.adjusted(10, 10, -10, -10), l.tile,
                               kTileGap, kTileGap);
    } else {
        l.tile = 52;
        const QRectF inner(kMargin, 0, std::max(0.0, w - 2 * kMargin), 0);
        // The tiles are wrapped at height 0 first, because the pool's height depends on how many
        // rows they make. Once the pool's place above the bottom edge is known, they are moved
        // down into it, with 10 of its extra 20 above them.
        l.tiles = wrapChipRows(QList<double>(qsizetype(n), l.tile), inner, l.tile, kTileGap, kTileGap);
        const double poolH = chipRowsHeight(l.tiles);
        l.poolArea = QRectF(kMargin, h - kMargin - poolH - 20, inner.width(), poolH + 20);
        for (QRectF& t : l.tiles) t.translate(0, l.poolArea.top() + 10);
        l.puzzleArea = QRectF(kMargin, top, inner.width(), std::max(0.0, l.poolArea.top() - kMargin - top));
    }
    // The rows: each word's cells centred, the cells smaller when the rows would not fit.
    const QList<CiPuzzle>& puzzles = rules_.puzzles();
    double cell = landscapePhone ? 36 : 52;
    const int count = int(puzzles.size());
    if (count > 0) {
        // Each row also needs its pinyin line and 12 of padding. Five puzzles in a height of 400
        // leave (400 - 40) / 5 = 72 a row, so the cell is 72 - 22 - 12 = 38 instead of 52.
        const double fitH = (l.puzzleArea.height() - (count - 1) * kRowGap) / count - kPinyinHeight - 12;
        cell = std::max(20.0, std::min(cell, fitH));
        // Starting at 1 keeps the division below from dividing by zero when no word has
        // characters.
        int longest = 1;
        for (const CiPuzzle& p : puzzles) longest = std::max(longest, int(p.word.chars.size()));
        const double fitW = (l.puzzleArea.width() - 24 - (longest - 1) * kCellGap) / longest;
        // The width is applied last and has the lower floor, so long words can take cells below
        // the 20 set for the height. Below the floors the rows run past their area rather than
        // shrink to nothing.
        cell = std::max(16.0, std::min(cell, fitW));
    }
    l.cell = cell;
    // The same 12 and pinyin height as in fitH; changing one without the other would make the rows
    // miss the height they were fitted to.
    const double rowH = cell + kPinyinHeight + 12;
    const double stackH = count * rowH + std::max(0, count - 1) * kRowGap;
    // A stack shorter than the area is centred; a taller one starts at the top, so its first row
    // stays visible.
    double y = l.puzzleArea.top() + std::max(0.0, (l.puzzleArea.height() - stackH) / 2);
    for (const CiPuzzle& p : puzzles) {
        const int chars = int(p.word.chars.size());
        // The 24 is 12 of padding at either end, matching the 12 before the first cell: with cells
        // of 38, the third starts at 12 + 2 * 44 = 100 from the row's left.
        const double rowW = chars * cell + std::max(0, chars - 1) * kCellGap + 24;
        const QRectF row(l.puzzleArea.center().x() - rowW / 2, y, rowW, rowH);
        QList<QRectF> cells;
        for (int i = 0; i < chars; ++i) cells << QRectF(row.left() + 12 + i * (cell + kCellGap), row.top() + 6, cell, cell);
        l.rows << row;
        l.cells << cells;
        y += rowH + kRowGap;
    }
    return l;
}

// ---------------------------------------------------------------- painting

void CiCrosswordControl::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    // Kept for needsPaint during this one event and cleared afterwards, so a call to paintScreen
    // from elsewhere paints everything.
    paintArea_ = event->rect();
    paintScreen(p);
    paintArea_ = QRect();
}

bool CiCrosswordControl::needsPaint(const QRectF& part) const {
    // A null area means there is no limit. The part is rounded outwards to whole pixels, so one
    // that only touches the area still counts.
    return paintArea_.isNull() || paintArea_.intersects(part.toAlignedRect());
}

void CiCrosswordControl::updateRow(int puzzle) {
    const Layout l = layout();
    // No selection, or a row the layout lacks, is quietly skipped, so callers can pass the
    // selected index untested.
    if (puzzle < 0 || puzzle >= l.rows.size()) return;
    // Uses the same reach that paintPuzzles tests; a smaller one would leave traces of the outline
    // at the ends of the swing.
    update(rowReach(l.rows.at(puzzle)).toAlignedRect());
}

void CiCrosswordControl::paintScreen(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintSky(p, background_, size(), kSkyTop, kSkyBottom);
    // Checked before the layout is asked for, since the waiting view needs none of its rectangles.
    if (waitingForRound()) {
        paintWaitingView(p, size(), QStringLiteral("🧩"), QStringLiteral("Waiting for host..."), spin_.value());
        return;
    }
    const Layout l = layout();
    if (showsStartView()) {
        paintStartView(p, l);
        return;
    }
    paintHeader(p, l);
    paintPuzzles(p, l);
    paintPool(p, l);
}

void CiCrosswordControl::paintStartView(QPainter& p, const Layout& l) {
    paintBackArrow(p, l.back);
    p.setPen(Qt::white);
    p.setFont(gameFont(64, false));
    drawFittedText(p, QRectF(0, height() / 2.0 - 150, width(), 80), QStringLiteral("🧩"));
    p.setFont(gameFont(30, true));
    drawFittedText(p, QRectF(kMargin, height() / 2.0 - 60, width() - 2 * kMargin, 44), text(u"Ci Crossword", u"词语填字"));
    p.setFont(gameFont(17, false));
    p.setPen(QColor(255, 255, 255, 210));
    // Placed from the middle of the widget like the start button, whose top is 70 below it, so
    // this 30 high line keeps a gap of 40 at any height.
    drawFittedText(p, QRectF(kMargin, height() / 2.0, width() - 2 * kMargin, 30),
                   text(u"Fill in the missing character to complete words!", u"填入缺失的字完成词语！"));
    p.setPen(Qt::NoPen);
    p.setBrush(kAmber);
    p.drawRoundedRect(l.startButton, 26, 26);
    p.setPen(QColor(0x3E, 0x27, 0x23));
    p.setFont(gameFont(20, true));
    drawFittedText(p, l.startButton, text(u"Start", u"开始"));
}

void CiCrosswordControl::paintHeader(QPainter& p, const Layout& l) {
    paintBackArrow(p, l.back);
    p.setFont(gameFont(16, true));
    for (const auto& [r, label] : {std::pair{l.scoreChip, QStringLiteral("⭐ %1").arg(rules_.score())},
                                   std::pair{l.rightChip, QStringLiteral("✅ %1").arg(rules_.rightPicks())}}) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 36));
        p.drawRoundedRect(r, 17, 17);
        p.setPen(Qt::white);
        drawFittedText(p, r.adjusted(8, 0, -8, 0), label);
    }
    p.setPen(QColor(255, 255, 255, 220));
    // The index counts from 0 and is shown from 1; the lower limit of 1 keeps an empty game from
    // reading 1/0.
    drawFittedText(p, l.roundText,
                   QStringLiteral("%1/%2").arg(rules_.roundIndex() + 1).arg(std::max(1, rules_.totalRounds())),
                   Qt::AlignRight | Qt::AlignVCenter);
}

void CiCrosswordControl::paintPuzzles(QPainter& p, const Layout& l) {
    const QList<CiPuzzle>& puzzles = rules_.puzzles();
    for (int i = 0; i < puzzles.size() && i < l.rows.size(); ++i) {
        const CiPuzzle& puzzle = puzzles.at(i);
        // A shake tick asks for one row only, so the other rows are usually passed over here
        // without drawing their text.
        if (!needsPaint(rowReach(l.rows.at(i)))) continue;
        // Row and cells are shifted by the same dx, and only at painting; the layout stays still,
        // so taps are tested against the resting place.
        const double dx = i == rules_.selected() ? shakeOffset() : 0;
        const QRectF row = l.rows.at(i).translated(dx, 0);
        p.setPen(i == rules_.selected() ? QPen(QColor(255, 255, 255, 200), 2) : Qt::NoPen);
        p.setBrush(puzzle.solved ? QColor(kSolvedGreen.red(), kSolvedGreen.green(), kSolvedGreen.blue(), 90)
                                 : QColor(255, 255, 255, 26));
        p.drawRoundedRect(row, 14, 14);
        for (int c = 0; c < l.cells.at(i).size(); ++c) {
            const QRectF cell = l.cells.at(i).at(c).translated(dx, 0);
            const bool blank = c == puzzle.blankIndex;
            p.setPen(blank && !puzzle.solved ? QPen(kAmber, 2.5) : Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, blank && !puzzle.solved ? 20 : 235));
            p.drawRoundedRect(cell, 8, 8);
            p.setFont(gameFont(cell.height() * 0.55, true));
            if (blank && !puzzle.solved) {
                p.setPen(kAmber);
                drawFittedText(p, cell, QStringLiteral("?"));
            } else {
                p.setPen(blank ? kSolvedGreen.darker(130) : QColor(0x26, 0x32, 0x38));
                // A solved blank shows the character that was placed, or the answer when none is
                // recorded.
                drawFittedText(p, cell, blank ? puzzle.placed.value_or(puzzle.answer) : puzzle.word.chars.at(c));
            }
        }
        // The pinyin appears only once the word is solved, since before that it would give the
        // missing character away.
        if (puzzle.solved && !puzzle.word.pinyin.isEmpty()) {
            p.setPen(QColor(0xE8, 0xF5, 0xE9));
            p.setFont(gameFont(14, false));
            drawFittedText(p, QRectF(row.left(), row.bottom() - kPinyinHeight - 4, row.width(), kPinyinHeight),
                           puzzle.word.pinyin);
        }
    }
}

void CiCrosswordControl::paintPool(QPainter& p, const Layout& l) {
    if (l.sideBySide) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 22));
        p.drawRoundedRect(l.poolArea, 16, 16);
    }
    for (int i = 0; i < rules_.pool().size() && i < l.tiles.size(); ++i) {
        const QString& c = rules_.pool().at(i);
        // A dimmed tile keeps its place in the pool, so the others do not move; tapTile turns its
        // taps away with the same test.
        const bool dimmed = rules_.isTileDimmed(c);
        const QRectF r = l.tiles.at(i);
        if (!needsPaint(r)) continue;
        p.setOpacity(dimmed ? 0.3 : 1.0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF, 0xF8, 0xE1));
        p.drawRoundedRect(r, 10, 10);
        p.setPen(QColor(0x4E, 0x34, 0x2E));
        p.setFont(gameFont(r.height() * 0.55, true));
        drawFittedText(p, r, c);
        // Opacity stays on the painter until it is changed, so it is put back after each tile; the
        // skip above comes before it is set and cannot leave it dimmed.
        p.setOpacity(1.0);
    }
}

}  // namespace quillon

#include "moc_ci_crossword_control.cpp"
