/*
 * Runs the word-finding game screen: it turns taps, a one-second clock and other players' messages
 * into changes of rules_, and repaints from that state. A solo board starts in the constructor; in
 * a room, boards arrive through the round handlers, and both paths meet in startBoard. From there
 * tapCell and onOthersProgress lead to afterFind when a word is found, scheduleTick counts down,
 * and finishGame ends the board by dialog or room report. running_ says whether the clock may go
 * on, while rules_.isOver() keeps finishGame from running twice. Painting, hit tests and repaints
 * share layoutFor's rectangles.
 */
#include "app/custom_code/games/character_finder/character_finder_control.h"

#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/character_finder/character_finder_descriptor.h"
#include "app/custom_code/games/data/word_game_words.h"
#include "app/custom_code/games/frame/chip_rows.h"
#include "app/custom_code/games/frame/game_ending.h"
#include "app/custom_code/games/frame/game_painting.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/frame/others_find_note.h"
#include "app/custom_code/games/frame/room_round_hookup.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/room/round_controller.h"
#include "app/custom_code/widgets/game_exit_dialog/game_leaving.h"
#include "app/loomwork/controls/responsive_layout.h"
#include "app/loomwork/nav/leave_check.h"
#include "app/loomwork/shared_blur/shared_blur.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

constexpr int kSide = CharacterFinder::kSide;
constexpr double kHeaderHeight = 56;
constexpr double kMargin = 16;
constexpr double kCellGap = 4;
constexpr double kChipHeight = 30;
constexpr double kChipGap = 8;
constexpr double kRailWidth = 122;
constexpr double kColumnWidth = 150;
// The glow around a found or selected cell, and how far it reaches past the cell.
constexpr double kGlowBlur = 10;
// Both the halo drawing and the repaint areas use this reach. If they differed, parts of an old
// glow could stay on screen after a cell changes.
const double kGlowReach = shadowMargin(kGlowBlur);

const QColor kSkyTop(0x1A, 0x1F, 0x5C);
const QColor kSkyBottom(0x0D, 0x10, 0x33);
const QColor kAmber(0xFF, 0xC1, 0x07);
const QColor kRed(0xFF, 0x52, 0x52);
const QColor kGreen(0x66, 0xBB, 0x6A);
const QColor kBlue(0x42, 0xA5, 0xF5);

// layoutFor measures the chip texts with this font and paintWordList draws them with it, so chip
// widths match their words only while both use it.
QFont chipFont() { return gameFont(15, true); }

}  // namespace

// ---------------------------------------------------------------- creation

CharacterFinderControl::CharacterFinderControl(QSize size, std::optional<QString> nickname, RoundController* rounds,
                                               const GameContext& game, QWidget* parent, bool watching)
    : QWidget(parent),
      game_(game),
      random_(game_.random ? *game_.random : static_cast<RandomSource&>(ownRandom_)),
      rules_(random_),
      nickname_(std::move(nickname)),
      spin_(game_.frames, 1200),
      steps_(game_.delays, this) {
    setObjectName(QStringLiteral("CharacterFinderControl"));
    // An invalid size, such as the default QSize(), leaves the sizing to whoever lays the control
    // out.
    if (size.isValid()) resize(size);
    spin_.onTick = [this] { onFrame(); };
    // The animation runs in solo games too, where nothing spins: onFrame uses each frame to notice
    // that the page has left the screen.
    spin_.repeat();

    // Without a round controller the game is solo. room_ stays null, which the rest of the class
    // reads as "not in a room", and watching_ keeps its default of false whatever the caller
    // passed.
    if (!rounds) {
        LeaveCheck::install(this, [this] { return confirmLeave(); });
        startSolo();
        return;
    }
    RoomRoundHookup::Handlers h;
    // Builds a new board from the lesson each time a round is asked for. The board is not started
    // here; it comes back as the payload of the round start event, which onRoundStart reads.
    h.generateRound = [this](qint64) {
        return CharacterFinderRules::roundPayload(
            rules_.buildBoard(lessonWords(), lessonCharacters(), CharacterFinder::kBuiltInForBoard));
    };
    h.roundStart = [this](const RoundStartEvent& e) { onRoundStart(e); };
    h.roundStop = [this] { onRoundStop(); };
    h.othersProgress = [this](const ProgressEvent& e) { onOthersProgress(e); };
    room_ = std::make_unique<RoomRoundHookup>(this, rounds, nickname_, std::move(h));
    watching_ = watching;
    room_->setWatching(watching_);
    // Finds are shared and the clocks equal, so every board ends together: the first report ends the round.
    room_->setRoundEndRule(RoundEndRule::firstReport());
}

CharacterFinderControl::~CharacterFinderControl() {
    // The pending steps and the room handlers capture this, so both are ended here while every
    // member they touch still exists.
    steps_.cancelAll();
    room_.reset();
}

QString CharacterFinderControl::text(const char16_t* en, const char16_t* zh) const {
    return gameText(this, QString::fromUtf16(en), QString::fromUtf16(zh));
}

bool CharacterFinderControl::isLandscapePhoneNow() const { return ResponsiveContextX::isLandscapePhone(this); }

// Without an app state there is no lesson, and both this and lessonCharacters hand buildBoard an
// empty list.
QList<CiData> CharacterFinderControl::lessonWords() const {
    return game_.appState ? GameDataProvider::getCurrentCi(*game_.appState) : QList<CiData>();
}

QStringList CharacterFinderControl::lessonCharacters() const {
    QStringList out;
    if (!game_.appState) return out;
    for (const ZiDataStruct& z : GameDataProvider::getCurrentCharacters(*game_.appState)) out.append(z.zi());
    return out;
}

// ---------------------------------------------------------------- one board

void CharacterFinderControl::startSolo() {
    startBoard(rules_.buildBoard(lessonWords(), lessonCharacters(), CharacterFinder::kBuiltInForBoard));
}

// Common start for solo, Play Again and room rounds. Old steps are cancelled first, so that a tick
// or a delayed finish of the previous board cannot act on the new one; the ids go back to 0, which
// stands for "no step pending".
void CharacterFinderControl::startBoard(FinderBoard board) {
    steps_.cancelAll();
    tick_ = finishStep_ = 0;
    toast_.clear();
    rules_.start(std::move(board));
    running_ = true;
    update();
    scheduleTick();
}

// Each step is a single shot that schedules the next, so the clock stops simply by not scheduling
// again. Call it only when no tick is pending, or two chains would count the same clock down at
// double speed.
void CharacterFinderControl::scheduleTick() {
    tick_ = steps_.after(1000, [this] {
        // This step has fired, so its id is dropped before anything below could try to cancel it.
        tick_ = 0;
        // Returning here ends the chain: a stopped board or a page off screen loses no further
        // seconds.
        if (!running_ || !onScreen()) return;
        const bool zero = rules_.tick();
        updateClock();
        if (!zero) {
            scheduleTick();
            return;
        }
        running_ = false;
        finishGame();
    });
}

QString CharacterFinderControl::scoreText() const {
    return watching_ ? watchingNoteText(this) : QStringLiteral("⭐ %1").arg(rules_.score());
}

// Hands the tap to rules_ and acts on its verdict. A find gives feedback, is told to the room if
// there is one, repaints its parts and then goes to afterFind, which decides whether the board is
// complete.
void CharacterFinderControl::tapCell(int row, int col) {
    if (watching_) return;  // the lead follows the players' finds
    // Read before the tap, because tap() may move or clear the selection, and the cell that loses
    // its highlight must be repainted too.
    const std::optional<std::pair<int, int>> before = rules_.selected();
    const CharacterFinderRules::TapResult r = rules_.tap(row, col);
    if (r.kind == CharacterFinderRules::Tap::ignored) return;
    // Only the cells whose look changed are painted anew.
    updateCell(before);
    // After a first tap this is the newly selected cell; when the tap left no selection it is
    // empty and updateCell does nothing.
    updateCell(rules_.selected());
    switch (r.kind) {
    case CharacterFinderRules::Tap::ignored:
    case CharacterFinderRules::Tap::selected:
    case CharacterFinderRules::Tap::cleared: return;
    case CharacterFinderRules::Tap::noWord: game_.feel(HapticImpact::selectionClick); return;
    case CharacterFinderRules::Tap::found: break;
    }
    game_.feel(HapticImpact::medium);
    if (game_.mascot) game_.mascot->onCorrectAnswer();
    // The score report carries only this word's points, not the running total. The progress note
    // carries the word itself under "ci", so that other devices can mark it on their boards.
    if (room_) {
        room_->reportScore(CharacterFinder::kPoints);
        Json note = Json::object();
        note["ci"] = r.word.toStdString();
        room_->broadcastProgress(QString::fromLatin1(CharacterFinder::kFoundAction), note);
    }
    updateFound(r.word);
    afterFind();
}

// Called after own and others' finds alike. Once the last word is found the clock stops at once,
// but the board ends only after a short delay, so the final find can be seen. Clearing running_
// also keeps a second call from scheduling another finish.
void CharacterFinderControl::afterFind() {
    if (!rules_.allFound() || !running_) return;
    running_ = false;
    steps_.cancel(tick_);
    tick_ = 0;
    finishStep_ = steps_.after(CharacterFinder::kFinishAfterLastMs, [this] {
        // The id is cleared before finishing, as the step has already fired.
        finishStep_ = 0;
        if (onScreen()) finishGame();
    });
}

// Ends the board once, whether the clock ran out or all words were found; the isOver check turns
// any later call into a no-op. In a room it reports whether all words were found and leaves the
// rest to the round, with no award.
void CharacterFinderControl::finishGame() {
    if (rules_.isOver()) return;
    running_ = false;
    steps_.cancel(tick_);
    tick_ = 0;
    // Ended before the dialog opens, so that confirmLeave, asked from then on, sees a finished
    // board.
    rules_.end();
    update();
    if (room_) {
        room_->reportRoundComplete(rules_.allFound());
        return;
    }
    saveAndShowDialog();
}

QCoro::Task<void> CharacterFinderControl::saveAndShowDialog() {
    GameAward award = gameAward(&describeCharacterFinder(), rules_.score(), rules_.stars());
    // The figures for the dialog are copied now and captured by value, so the text shown does not
    // depend on rules_ when the callback runs.
    const bool all = rules_.allFound();
    const int score = award.score, found = int(rules_.found().size()), placed = int(rules_.board().placed.size());
    return endSoloGame(this, game_, std::move(award), [this, all, score, found, placed](const auto&) {
        GameEndDialog end;
        end.title = all ? text(u"All Found!", u"全部找到！") : text(u"Time Up!", u"时间到！");
        end.subtitle = text(u"Great searching!", u"火眼金睛！");
        end.stats.append(CompletionStatStruct(
            {.iconName = QStringLiteral("star"), .label = text(u"Score", u"得分"), .value = QString::number(score)}));
        end.stats.append(CompletionStatStruct({.iconName = QStringLiteral("search"),
                                               .label = text(u"Found", u"找到"),
                                               .value = QStringLiteral("%1/%2").arg(found).arg(placed)}));
        // Play Again goes through startSolo, which builds another board and resets the clock and
        // toast by way of startBoard.
        end.playAgainOn(this, text(u"Play Again", u"再来一次"), &CharacterFinderControl::startSolo);
        return end;
    });
}

// ---------------------------------------------------------------- room

void CharacterFinderControl::onRoundStart(const RoundStartEvent& event) {
    std::optional<FinderBoard> board = CharacterFinderRules::readRound(event.payload);
    // A round without a readable board: this device plays a board of its own.
    if (!board)
        board = rules_.buildBoard(lessonWords(), lessonCharacters(), CharacterFinder::kBuiltInForLocalRoomBoard);
    startBoard(std::move(*board));
}

// The round was stopped from outside, so the board closes without a report. Both steps are
// cancelled because the stop can also come during the delay after the last find, when the tick is
// gone but the finish is still pending.
void CharacterFinderControl::onRoundStop() {
    if (!rules_.hasStarted() || rules_.isOver()) return;
    running_ = false;
    steps_.cancel(tick_);
    steps_.cancel(finishStep_);
    tick_ = finishStep_ = 0;
    rules_.end();
    update();
}

// Late messages, arriving before a board has started or after it has ended, are dropped. This is
// also how a watching lead's board advances, since its own taps are ignored.
void CharacterFinderControl::onOthersProgress(const ProgressEvent& event) {
    if (!rules_.hasStarted() || rules_.isOver()) return;
    const std::optional<QString> word =
        showOthersFind(toast_, event, CharacterFinder::kFoundAction, CharacterFinder::kToastMs);
    if (!word) return;
    // Only a word that takeFoundByOther accepts can complete the board. The full repaint follows
    // either way, as the toast has changed too.
    if (rules_.takeFoundByOther(*word)) afterFind();
    update();
}

// ---------------------------------------------------------------- leaving

QCoro::Task<bool> CharacterFinderControl::confirmLeave() {
    return confirmWordGameLeave(this, room_ != nullptr, rules_.isOver(), QColor(0x26, 0xA6, 0x9A), QStringLiteral("🔎"),
                                text(u"Keep Finding", u"继续找"));
}

QCoro::Task<void> CharacterFinderControl::confirmExit() {
    return exitGameControl(this, room_ != nullptr, rules_.isOver(), [this] { return confirmLeave(); });
}

// ---------------------------------------------------------------- input and frames

void CharacterFinderControl::mousePressEvent(QMouseEvent* event) {
    // The back arrow is tested before hasStarted, so a player can leave while still waiting for a
    // round. Its 40 x 40 square takes presses 6 pixels further out on each side, which makes the
    // target 52 x 52.
    const Layout l = layout();
    const QPointF at = event->position();
    if (l.back.adjusted(-6, -6, 6, 6).contains(at)) {
        confirmExit();
        return;
    }
    if (!rules_.hasStarted()) return;
    for (int i = 0; i < kSide * kSide; ++i)
        if (l.cells[size_t(i)].contains(at)) {
            // Cells are stored row by row: with six to a side, index 15 is row 2, column 3. A
            // press in the gap between cells matches none and does nothing.
            tapCell(i / kSide, i % kSide);
            return;
        }
}

bool CharacterFinderControl::onScreen() const { return isGameOnScreen(this); }

// Runs on every animation frame. Once the page is off screen it closes the board for good: the
// steps are cancelled, and rules_.end() makes a later finishGame return early, so no award or
// round report follows.
void CharacterFinderControl::onFrame() {
    if (!onScreen()) {
        // Its page has left: nothing of the board runs on (no step, no dialog, no frames).
        steps_.cancelAll();
        running_ = false;
        spin_.stop();
        rules_.end();
        return;
    }
    // Only the waiting view is animated; a board in play repaints when its state changes, not on
    // each frame.
    if (waitingForRound()) update();
}

// Computes every rectangle from the size, the orientation and the current finds, without changing
// any state. Sizes are clamped at zero, so a very small window gives empty rectangles rather than
// negative ones.
CharacterFinderControl::Layout CharacterFinderControl::layoutFor(QSizeF size, bool landscapePhone) const {
    Layout l;
    l.landscapePhone = landscapePhone;
    const double w = size.width(), h = size.height();
    const QFontMetricsF fm(chipFont());
    QList<double> widths;
    for (const PlacedWord& pw : rules_.board().placed) {
        // The measured text must be the one paintWordList draws, prefix included. A chip therefore
        // grows when its word is found, and the rows are wrapped by the new widths.
        const QString shown = rules_.isFound(pw.word.ci)
                                  ? (rules_.foundByOther(pw.word.ci) ? QStringLiteral("👤 ") : QStringLiteral("✅ ")) +
                                        pw.word.ci
                                  : QStringLiteral("??");
        // The 24 extra pixels hold the 8 pixel inset on each side that paintWordList uses, with 8
        // to spare.
        widths.append(fm.horizontalAdvance(shown) + 24);
    }
    QRectF gridArea;
    if (!landscapePhone) {
        l.header = QRectF(0, 0, w, kHeaderHeight);
        l.back = QRectF(kMargin, (kHeaderHeight - 40) / 2, 40, 40);
        l.scoreChip = QRectF(l.back.right() + 12, (kHeaderHeight - 34) / 2, watching_ ? 160 : 110, 34);
        l.progressText = QRectF(l.scoreChip.right() + 10, 0, 70, kHeaderHeight);
        l.timeChip = QRectF(w - kMargin - 96, (kHeaderHeight - 34) / 2, 96, 34);
        const QRectF listArea(kMargin, kHeaderHeight + 8, std::max(0.0, w - 2 * kMargin), 0);
        l.wordChips = wrapChipRows(widths, listArea, kChipHeight, kChipGap, 6);
        l.wordList = QRectF(listArea.topLeft(), QSizeF(listArea.width(), chipRowsHeight(l.wordChips)));
        // The grid gets the height the word rows leave over, so more rows mean a lower and
        // possibly smaller grid.
        const double top = l.wordList.bottom() + 8;
        gridArea = QRectF(kMargin, top, std::max(0.0, w - 2 * kMargin), std::max(0.0, h - 16 - top));
        l.toast = QRectF((w - std::min(360.0, std::max(0.0, w - 48))) / 2, 60, std::min(360.0, std::max(0.0, w - 48)),
                         36);
    } else {
        l.rail = QRectF(8, 6, kRailWidth, std::max(0.0, h - 14));
        l.back = QRectF(l.rail.left(), l.rail.top(), 40, 40);
        // The back arrow ends at y = 46, so the three stat chips start at 54, 122 and 190, and the
        // hint follows at 258.
        double y = l.back.bottom() + 8;
        for (QRectF& chip : l.statChips) {
            chip = QRectF(l.rail.left(), y, kRailWidth, 62);
            y += 62 + 6;
        }
        l.hint = QRectF(l.rail.left(), y, kRailWidth, 64);
        l.wordColumn = QRectF(w - 8 - kColumnWidth, 6, kColumnWidth, std::max(0.0, h - 14));
        l.wordHeading = QRectF(l.wordColumn.left(), l.wordColumn.top(), kColumnWidth, 28);
        // The column lists one word to a row.
        double cy = l.wordHeading.bottom() + 6;
        for (double cw : widths) {
            // A chip wider than the column is cut to 150 pixels; narrower ones are centred in it.
            const double chipW = std::min(cw, kColumnWidth);
            l.wordChips.append(QRectF(l.wordColumn.left() + (kColumnWidth - chipW) / 2, cy, chipW, kChipHeight));
            cy += kChipHeight + 6;
        }
        l.wordList = QRectF(l.wordColumn.left(), l.wordHeading.bottom() + 6, kColumnWidth, chipRowsHeight(l.wordChips));
        const double left = l.rail.right() + 8, right = l.wordColumn.left() - 8;
        gridArea = QRectF(left, 6, std::max(0.0, right - left), std::max(0.0, h - 14));
        l.toast = QRectF((w - std::min(360.0, std::max(0.0, w - 48))) / 2, 10, std::min(360.0, std::max(0.0, w - 48)),
                         36);
    }
    // The grid is the largest square that fits, centred in its area. For a window 400 wide with
    // height to spare, the side is 368, a cell is (368 - 5 * 4) / 6 = 58, and cells start 62
    // apart.
    const double side = std::max(0.0, std::min(gridArea.width(), gridArea.height()));
    l.grid = QRectF(gridArea.center().x() - side / 2, gridArea.top() + (gridArea.height() - side) / 2, side, side);
    const double cell = std::max(0.0, (side - (kSide - 1) * kCellGap) / kSide);
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c)
            l.cells[size_t(r * kSide + c)] =
                QRectF(l.grid.left() + c * (cell + kCellGap), l.grid.top() + r * (cell + kCellGap), cell, cell);
    return l;
}

// ---------------------------------------------------------------- painting

void CharacterFinderControl::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    paintArea_ = event->rect();
    paintScreen(p);
    // Reset to null so that a direct call of paintScreen, outside a paint event, draws everything.
    paintArea_ = QRect();
}

bool CharacterFinderControl::needsPaint(const QRectF& r) const {
    return paintArea_.isNull() || paintArea_.intersects(r.toAlignedRect());
}

// The rectangle is rounded outwards and widened by 2 pixels, because borders are centred on the
// edge and a pen of width 2 draws 1 pixel outside it.
void CharacterFinderControl::updateArea(const QRectF& r) { update(r.toAlignedRect().adjusted(-2, -2, 2, 2)); }

void CharacterFinderControl::updateCell(std::optional<std::pair<int, int>> cell) {
    if (!cell) return;
    updateArea(cellRect(cell->first, cell->second).adjusted(-kGlowReach, -kGlowReach, kGlowReach, kGlowReach));
}

void CharacterFinderControl::updateClock() {
    const Layout l = layout();
    updateArea(l.landscapePhone ? l.statChips[2] : l.timeChip);
}

// Expects the word to be marked as found already, since the layout depends on its chip text.
void CharacterFinderControl::updateFound(const QString& word) {
    const Layout l = layout();
    // The word's cells, its chip in the list, and the score and count beside them.
    for (const PlacedWord& w : rules_.board().placed)
        if (w.word.ci == word)
            for (int row = 0; row < kSide; ++row)
                for (int col = 0; col < kSide; ++col)
                    if (w.covers(row, col)) updateCell(std::pair(row, col));
    updateArea(l.wordList);
    if (l.landscapePhone) {
        updateArea(l.statChips[0]);
        updateArea(l.statChips[1]);
    } else {
        updateArea(l.scoreChip);
        updateArea(l.progressText);
    }
}

void CharacterFinderControl::paintScreen(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintBackground(p);
    // Before the first round there is no board to lay out or draw, so only the background and the
    // waiting view appear.
    if (waitingForRound()) {
        paintWaiting(p);
        return;
    }
    const Layout l = layout();
    if (l.landscapePhone) {
        paintRail(p, l);
        p.setPen(QColor(255, 255, 255, 200));
        p.setFont(gameFont(15, true));
        drawFittedText(p, l.wordHeading, text(u"Words", u"词语"));
    } else {
        paintHeader(p, l);
    }
    paintWordList(p, l);
    paintGrid(p, l);
    if (toast_) paintToast(p, l);
}

void CharacterFinderControl::paintBackground(QPainter& p) { paintSky(p, background_, size(), kSkyTop, kSkyBottom); }

void CharacterFinderControl::paintWaiting(QPainter& p) {
    paintWaitingView(p, size(), QStringLiteral("🔍"), text(u"Word Hunt", u"找词"), spin_.value());
}

void CharacterFinderControl::paintHeader(QPainter& p, const Layout& l) {
    paintBackArrow(p, l.back);

    p.setFont(gameFont(17, true));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 30));
    p.drawRoundedRect(l.scoreChip, 17, 17);
    p.setPen(QColor(0xFF, 0xD5, 0x4F));
    drawFittedText(p, l.scoreChip.adjusted(8, 0, -8, 0), scoreText());
    p.setPen(QColor(255, 255, 255, 150));
    drawFittedText(p, l.progressText,
               QStringLiteral("%1/%2").arg(rules_.found().size()).arg(rules_.board().placed.size()),
               Qt::AlignVCenter | Qt::AlignLeft);

    // The time turns red from 20 seconds down; paintRail uses the same limit and the two should
    // stay equal.
    const bool late = rules_.secondsLeft() <= 20;
    p.setPen(Qt::NoPen);
    p.setBrush(late ? QColor(kRed.red(), kRed.green(), kRed.blue(), 60) : QColor(255, 255, 255, 30));
    p.drawRoundedRect(l.timeChip, 17, 17);
    p.setPen(late ? kRed : QColor(0xE8, 0xEA, 0xF6));
    drawFittedText(p, l.timeChip.adjusted(8, 0, -8, 0), QStringLiteral("⏱ %1").arg(rules_.secondsLeft()));
}

void CharacterFinderControl::paintRail(QPainter& p, const Layout& l) {
    paintBackArrow(p, l.back);

    const bool late = rules_.secondsLeft() <= 20;
    struct Stat {
        QString emoji, value, label;
        QColor colour;
    };
    // The order matches Layout::statChips, and updateClock and updateFound repaint these chips by
    // index: 0 is the score or watch note, 1 the count, 2 the time. Reordering them means changing
    // those methods too.
    const Stat stats[3] = {
        watching_ ? Stat{QStringLiteral("👁️"), text(u"Watch", u"观看"), text(u"Monitoring", u"监控中"), Qt::white}
                  : Stat{QStringLiteral("⭐"), QString::number(rules_.score()), text(u"Score", u"得分"),
                         QColor(0xFF, 0xD5, 0x4F)},
        {QStringLiteral("✓"), QStringLiteral("%1/%2").arg(rules_.found().size()).arg(rules_.board().placed.size()),
         text(u"Found", u"找到"), kGreen},
        {QStringLiteral("⏱"), QStringLiteral("%1s").arg(rules_.secondsLeft()), text(u"Time", u"时间"),
         late ? kRed : QColor(255, 255, 255, 230)},
    };
    for (size_t i = 0; i < 3; ++i) {
        const QRectF r = l.statChips[i];
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 24));
        p.drawRoundedRect(r, 12, 12);
        p.setFont(gameFont(16, false));
        p.setPen(Qt::white);
        p.drawText(QRectF(r.left() + 6, r.top(), 26, r.height() - 16), Qt::AlignCenter, stats[i].emoji);
        p.setFont(gameFont(18, true));
        p.setPen(stats[i].colour);
        drawFittedText(p, QRectF(r.left() + 32, r.top() + 6, r.width() - 38, 26), stats[i].value,
                   Qt::AlignVCenter | Qt::AlignLeft);
        p.setFont(gameFont(12, false));
        p.setPen(QColor(255, 255, 255, 150));
        drawFittedText(p, QRectF(r.left() + 8, r.bottom() - 24, r.width() - 16, 18), stats[i].label);
    }
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    p.setBrush(QColor(255, 255, 255, 14));
    p.drawRoundedRect(l.hint, 10, 10);
    p.setPen(QColor(255, 255, 255, 190));
    p.setFont(gameFont(12, false));
    p.drawText(l.hint.adjusted(8, 6, -8, -6), Qt::AlignCenter | Qt::TextWordWrap,
               text(u"Tap a word start and end.", u"点击词语的起点和终点。"));
}

void CharacterFinderControl::paintWordList(QPainter& p, const Layout& l) {
    p.setFont(chipFont());
    const QList<PlacedWord>& placed = rules_.board().placed;
    for (qsizetype i = 0; i < placed.size() && i < l.wordChips.size(); ++i) {
        const QString& word = placed.at(i).word.ci;
        const QRectF r = l.wordChips.at(i);
        // A chip outside the area being repainted is skipped, which saves the text work when only
        // a cell or the clock changed.
        if (!needsPaint(r)) continue;
        QColor fill(255, 255, 255, 22), ink(255, 255, 255, 130);
        QString shown = QStringLiteral("??");
        if (rules_.isFound(word)) {
            const bool other = rules_.foundByOther(word);
            fill = other ? QColor(0x1E, 0x88, 0xE5, 200) : QColor(0x43, 0xA0, 0x47, 200);
            ink = Qt::white;
            shown = (other ? QStringLiteral("👤 ") : QStringLiteral("✅ ")) + word;
        }
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(r, kChipHeight / 2, kChipHeight / 2);
        p.setPen(ink);
        drawFittedText(p, r.adjusted(8, 0, -8, 0), shown);
    }
}

void CharacterFinderControl::paintGrid(QPainter& p, const Layout& l) {
    const auto selected = rules_.selected();
    p.setFont(gameFont(22, true));
    for (int row = 0; row < kSide; ++row) {
        for (int col = 0; col < kSide; ++col) {
            const QRectF r = l.cells[size_t(row * kSide + col)];
            // The test includes the glow: a cell that lies outside the repainted area may still
            // cast its halo into it, and the background there has just been drawn over.
            if (r.isEmpty() || !needsPaint(r.adjusted(-kGlowReach, -kGlowReach, kGlowReach, kGlowReach))) continue;
            bool other = false;
            const bool found = rules_.cellFound(row, col, &other);
            // A found cell keeps its found colours even when it is also the selected one.
            const bool isSelected = !found && selected && selected->first == row && selected->second == col;
            QColor top(0x39, 0x49, 0xAB), bottom(0x28, 0x35, 0x93), border(255, 255, 255, 40), ink(Qt::white);
            std::optional<QColor> glow;
            if (found) {
                top = other ? kBlue : kGreen;
                bottom = other ? QColor(0x1E, 0x88, 0xE5) : QColor(0x43, 0xA0, 0x47);
                border = other ? QColor(0x90, 0xCA, 0xF9) : QColor(0xA5, 0xD6, 0xA7);
                glow = other ? QColor(0x42, 0xA5, 0xF5, 140) : QColor(0x66, 0xBB, 0x6A, 140);
            } else if (isSelected) {
                top = QColor(0xFF, 0xD5, 0x4F);
                bottom = kAmber;
                border = QColor(0xFF, 0xA0, 0x00);
                ink = QColor(0x4E, 0x34, 0x2E);
                glow = QColor(0xFF, 0xC1, 0x07, 150);
            }
            // Corners shrink with small cells: a 58 pixel cell gets the full 10, a 40 pixel cell
            // gets 8.
            const double radius = std::min(10.0, r.width() / 5);
            if (glow) {
                // Drawn before the cell itself, so that the fill covers the middle of the halo and
                // only its outer part shows.
                const QImage halo = blurredRoundedRect(r.size(), radius, kGlowBlur, *glow);
                p.drawImage(r.adjusted(-kGlowReach, -kGlowReach, kGlowReach, kGlowReach), halo);
            }
            QLinearGradient fill(r.topLeft(), r.bottomRight());
            fill.setColorAt(0, top);
            fill.setColorAt(1, bottom);
            p.setBrush(fill);
            p.setPen(QPen(border, found || isSelected ? 2 : 1));
            p.drawRoundedRect(r, radius, radius);
            p.setPen(ink);
            p.drawText(r, Qt::AlignCenter, rules_.cell(row, col));
        }
    }
}

// Needs a toast to be set, as its text is dereferenced; paintScreen calls it only when toast_
// holds one.
void CharacterFinderControl::paintToast(QPainter& p, const Layout& l) { paintFindToast(p, l.toast, *toast_.text()); }

}  // namespace quillon

#include "moc_character_finder_control.cpp"
