/*
 * Runs the bubble matching game as one widget, alone or as a board in a room. Both ways meet in
 * startBoard, which hands targets and bubbles to rules_ and starts a chain of one-second ticks.
 * Taps go to the rules first; a match starts the pop animation, and only its end removes the pair
 * and checks for a win. Timeout and win both end in finishGame, which reports to the room or shows
 * the solo dialog. A second, endless animation drives the drifting and the repaints, and shuts the
 * board down once the widget has left the screen.
 */
#include "app/custom_code/games/bubble_pop/bubble_pop_control.h"

#include "app/custom_code/games/bubble_pop/bubble_pop_descriptor.h"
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
#include "app/loomwork/nav/leave_check.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHeaderHeight = 56;
constexpr double kPopLabelHeight = 34;
constexpr double kChipHeight = 30;
constexpr double kChipGap = 8;
constexpr double kChipRowGap = 6;
constexpr double kMargin = 16;
constexpr double kBottomGap = 8;

const QColor kSkyTop(0x0A, 0x1A, 0x45);
const QColor kSkyBottom(0x12, 0x3C, 0x78);
const QColor kAmber(0xFF, 0xD5, 0x4F);
const QColor kRed(0xFF, 0x52, 0x52);

// Shared by layoutFor, which measures the chips, and paintFoundList, which draws them; different
// fonts would make the widths wrong.
QFont chipFont() { return gameFont(15, true); }

}  // namespace

// ---------------------------------------------------------------- creation

BubblePopControl::BubblePopControl(QSize size, bool lead, bool player, std::optional<QString> nickname,
                                   RoundController* rounds, const GameContext& game, QWidget* parent)
    : QWidget(parent),
      game_(game),
      random_(game_.random ? *game_.random : static_cast<RandomSource&>(ownRandom_)),
      rules_(random_),
      lead_(lead),
      player_(player),
      nickname_(std::move(nickname)),
      pop_(game_.frames, BubblePop::kPopMs),
      float_(game_.frames, BubblePop::kFloatMs),
      steps_(game_.delays, this) {
    setObjectName(QStringLiteral("BubblePopControl"));
    if (size.isValid()) resize(size);
    // The endless float animation repaints on each tick and is also where leaving the screen is
    // noticed.
    float_.onTick = [this] { onFrame(); };
    float_.repeat();
    pop_.onTick = [this] { update(); };
    pop_.onStatus = [this](FrameAnimation::Status s) { onPopStatus(s); };

    // Without a round controller the game is solo and starts at once. In a room no board is
    // started here; it comes with onRoundStart.
    if (!rounds) {
        LeaveCheck::install(this, [this] { return confirmLeave(); });
        startSolo();
        return;
    }
    // A lead who does not play sees the board but cannot tap bubbles.
    watching_ = lead_ && !player_;
    RoomRoundHookup::Handlers h;
    h.generateRound = [this](qint64) { return generateRound(); };
    h.roundStart = [this](const RoundStartEvent& e) { onRoundStart(e); };
    h.roundStop = [this] { onRoundStop(); };
    h.othersProgress = [this](const ProgressEvent& e) { onOthersProgress(e); };
    room_ = std::make_unique<RoomRoundHookup>(this, rounds, nickname_, std::move(h));
    // Finds are shared and the clocks equal, so every board ends together: the first report ends the round.
    room_->setRoundEndRule(RoundEndRule::firstReport());
}

BubblePopControl::~BubblePopControl() {
    // The steps and the room's handlers capture this, so both are ended while the members they use
    // still exist.
    steps_.cancelAll();
    room_.reset();
}

QString BubblePopControl::text(const char16_t* en, const char16_t* zh) const {
    return gameText(this, QString::fromUtf16(en), QString::fromUtf16(zh));
}

QList<CiData> BubblePopControl::lessonWords() const {
    return game_.appState ? GameDataProvider::getCurrentCi(*game_.appState) : QList<CiData>();
}

// ---------------------------------------------------------------- one board

void BubblePopControl::startSolo() {
    // The bubbles are made from the targets, so the targets are chosen first. The dialog's Play
    // Again runs this too.
    QList<CiData> targets = rules_.chooseTargets(lessonWords());
    QList<Bubble> bubbles = rules_.makeBubbles(targets);
    startBoard(std::move(targets), std::move(bubbles));
}

void BubblePopControl::startBoard(QList<CiData> targets, QList<Bubble> bubbles) {
    // Steps of an earlier board must not move this one.
    steps_.cancelAll();
    tick_ = 0;
    toast_.clear();
    // Detached during the reset, so that no status from it reaches onPopStatus while popFirst_ may
    // still name a bubble of the old board.
    pop_.onStatus = nullptr;
    pop_.reset();
    pop_.onStatus = [this](FrameAnimation::Status s) { onPopStatus(s); };
    popFirst_ = popSecond_ = -1;
    popLabel_.clear();
    // The images are kept by bubble index, and the indexes mean other bubbles on the new board.
    images_.clear();
    rules_.start(std::move(targets), std::move(bubbles));
    // Set before the first tick is scheduled, as a tick that finds it false ends the chain.
    running_ = true;
    update();
    scheduleTick();
}

void BubblePopControl::scheduleTick() {
    // Each step schedules the next one, so the clock stops as soon as a tick returns without doing
    // so. tick_ is cleared first because this step is no longer waiting and must not be cancelled
    // later.
    tick_ = steps_.after(1000, [this] {
        tick_ = 0;
        if (!running_ || !onScreen()) return;
        const bool zero = rules_.tick();
        update();
        if (!zero) {
            scheduleTick();
            return;
        }
        running_ = false;
        finishGame();
    });
}

void BubblePopControl::tapBubble(int index) {
    // The rules decide what the tap means and are told whether this board only watches and whether
    // a pair is still popping.
    const BubblePopRules::TapResult r = rules_.tap(index, watching_, popping());
    switch (r.kind) {
    case BubblePopRules::Tap::ignored: return;
    case BubblePopRules::Tap::selected:
    case BubblePopRules::Tap::deselected: update(); return;
    case BubblePopRules::Tap::wrong:
        game_.feel(HapticImpact::heavy);
        if (game_.mascot) game_.mascot->onWrongAnswer();
        update();
        return;
    case BubblePopRules::Tap::matched: break;
    }
    game_.feel(HapticImpact::medium);
    if (game_.mascot) game_.mascot->onCorrectAnswer();
    if (room_) {
        // The room gets the points of this match alone, then the word, which the other boards take
        // up in onOthersProgress.
        room_->reportScore(r.points);
        Json note = Json::object();
        note["ci"] = r.word.toStdString();
        room_->broadcastProgress(QString::fromLatin1(BubblePop::kFoundAction), note);
    }
    // The pair stays on the board while it pops; finishPop is called only when the animation
    // completes.
    popFirst_ = r.first;
    popSecond_ = r.second;
    popLabel_ = BubblePopRules::popLabel(CiData{r.word, {}, rules_.pinyinOf(r.word)});
    // Starts from 0, since an earlier pop leaves the animation at its end.
    pop_.forward(0);
    update();
}

void BubblePopControl::onPopStatus(FrameAnimation::Status status) {
    // Other statuses, and a completion with no pair waiting, change nothing.
    if (status != FrameAnimation::Status::completed || popFirst_ < 0) return;
    // Needs the two indexes, so it comes before they are cleared.
    rules_.finishPop(popFirst_, popSecond_);
    popFirst_ = popSecond_ = -1;
    popLabel_.clear();
    update();
    // Checked after the animation and not on the tap, so the last pair is seen popping before the
    // game ends.
    checkWin();
}

void BubblePopControl::checkWin() {
    // Reached after an own pop and after another player's find; a board that is already over is
    // not finished twice.
    if (rules_.isOver() || !rules_.allFound()) return;
    running_ = false;
    finishGame();
}

void BubblePopControl::finishGame() {
    // rules_.end() below makes this guard hold from then on, so a timeout and a win close together
    // report or show the result only once.
    if (rules_.isOver()) return;
    running_ = false;
    steps_.cancel(tick_);
    tick_ = 0;
    rules_.end();
    update();
    if (room_) {
        // Tells the room whether this board ended with everything found or by the clock. The solo
        // award and dialog are skipped.
        room_->reportRoundComplete(rules_.allFound());
        return;
    }
    saveAndShowDialog();
}

QCoro::Task<void> BubblePopControl::saveAndShowDialog() {
    GameAward award = gameAward(&describeBubblePop(), rules_.score(), rules_.stars());
    const bool all = rules_.allFound();
    // Read before the award is moved away below, and copied into the callback so that the dialog
    // shows this board's results whatever the rules hold by then.
    const int score = award.score, found = int(rules_.found().size()), targets = int(rules_.targets().size());
    const int bestCombo = rules_.bestCombo();
    return endSoloGame(this, game_, std::move(award), [this, all, score, found, targets, bestCombo](const auto&) {
        GameEndDialog end;
        end.title = all ? text(u"All Found!", u"全部找到！") : text(u"Time Up!", u"时间到！");
        end.subtitle = text(u"Great matching!", u"配对高手！");
        end.stats.append(CompletionStatStruct(
            {.iconName = QStringLiteral("star"), .label = text(u"Score", u"得分"), .value = QString::number(score)}));
        end.stats.append(CompletionStatStruct({.iconName = QStringLiteral("check_circle"),
                                               .label = text(u"Found", u"找到"),
                                               .value = QStringLiteral("%1/%2").arg(found).arg(targets)}));
        end.stats.append(CompletionStatStruct({.iconName = QStringLiteral("whatshot"),
                                               .label = text(u"Best Combo", u"最佳连击"),
                                               .value = QStringLiteral("%1x").arg(bestCombo)}));
        end.playAgainOn(this, text(u"Play Again", u"再来一次"), &BubblePopControl::startSolo);
        return end;
    });
}

// ---------------------------------------------------------------- room

Json BubblePopControl::generateRound() {
    // Only describes a round. The board itself starts when the payload comes back through
    // onRoundStart, so the board that made the round takes the same path as the others.
    const QList<CiData> targets = rules_.chooseTargets(lessonWords());
    const QList<Bubble> bubbles = rules_.makeBubbles(targets);
    return BubblePopRules::roundPayload(targets, bubbles);
}

void BubblePopControl::onRoundStart(const RoundStartEvent& event) {
    auto [targets, bubbles] = rules_.readRound(event.payload, lessonWords());
    startBoard(std::move(targets), std::move(bubbles));
}

void BubblePopControl::onRoundStop() {
    // Nothing to stop before the first board or after its end. Unlike finishGame, this reports
    // nothing and shows no dialog, because the stop came from the room.
    if (!rules_.hasStarted() || rules_.isOver()) return;
    running_ = false;
    steps_.cancel(tick_);
    tick_ = 0;
    rules_.end();
    update();
}

void BubblePopControl::onOthersProgress(const ProgressEvent& event) {
    if (!rules_.hasStarted() || rules_.isOver()) return;
    const std::optional<QString> word = showOthersFind(toast_, event, BubblePop::kFoundAction, BubblePop::kToastMs);
    if (!word) return;
    // Another player's find can be the last missing word, so it may end this board too. The
    // repaint follows in either case, as the toast may have changed.
    if (rules_.takeFoundByOther(*word)) checkWin();
    update();
}

// ---------------------------------------------------------------- leaving

QCoro::Task<bool> BubblePopControl::confirmLeave() {
    // Serves the solo leave check and the back arrow alike, so both ask the same question.
    return confirmWordGameLeave(this, room_ != nullptr, rules_.isOver(), QColor(0x29, 0xB6, 0xF6), QStringLiteral("🫧"),
                                text(u"Keep Playing", u"继续玩"));
}

QCoro::Task<void> BubblePopControl::confirmExit() {
    return exitGameControl(this, room_ != nullptr, rules_.isOver(), [this] { return confirmLeave(); });
}

// ---------------------------------------------------------------- input and frames

void BubblePopControl::mousePressEvent(QMouseEvent* event) {
    const Layout l = layout();
    const QPointF at = event->position();
    // The arrow takes presses 6 units beyond its 40 by 40 square, 52 by 52 in all. It is tested
    // before the state of the game, so it also works while waiting, after the end and for a
    // watching lead.
    if (l.back.adjusted(-6, -6, 6, 6).contains(at)) {
        confirmExit();
        return;
    }
    if (!rules_.hasStarted() || rules_.isOver() || watching_) return;
    // A hit is tested against the circle and not its square cell, comparing squared distances.
    // centreIn includes the drift, so a press is matched to where the bubble is at that moment.
    const double reach = l.grid.size / 2;
    for (int i = 0; i < rules_.bubbles().size(); ++i) {
        if (rules_.bubbles().at(i).popped) continue;
        const QPointF d = at - centreIn(l, i);
        if (d.x() * d.x() + d.y() * d.y() <= reach * reach) {
            tapBubble(i);
            return;
        }
    }
}

bool BubblePopControl::onScreen() const { return isGameOnScreen(this); }

void BubblePopControl::onFrame() {
    // Ending the rules as well as the animations means that the board does not resume: later
    // presses on bubbles and late finds are turned away by isOver.
    if (!onScreen()) {
        // Its page has left: nothing of the board runs on (no step, no dialog, no frames).
        steps_.cancelAll();
        running_ = false;
        pop_.stop();
        float_.stop();
        rules_.end();
        return;
    }
    update();
}

// Places the header and the pop label from the top and the found chips from the bottom; the board
// gets what is left between them, so it shrinks as the chips fill more rows.
BubblePopControl::Layout BubblePopControl::layoutFor(QSizeF size) const {
    Layout l;
    const double w = size.width(), h = size.height();
    l.header = QRectF(0, 0, w, kHeaderHeight);
    l.back = QRectF(kMargin, (kHeaderHeight - 40) / 2, 40, 40);
    l.scoreChip = QRectF(l.back.right() + 12, (kHeaderHeight - 34) / 2, 120, 34);
    l.timeChip = QRectF(w - kMargin - 96, (kHeaderHeight - 34) / 2, 96, 34);
    // The label takes 34 units only while it has a text, so the bubbles are laid out anew when it
    // appears and when it goes.
    const double labelH = popLabel_.isEmpty() ? 0 : kPopLabelHeight;
    l.popLabel = QRectF(0, kHeaderHeight, w, labelH);

    // The found chips wrap in rows, each row centred.
    const QFontMetricsF fm(chipFont());
    const double listW = std::max(0.0, w - 2 * kMargin);
    QList<double> widths;
    for (const QString& word : rules_.found())
        widths.append(fm.horizontalAdvance(word + QLatin1Char(' ') + rules_.pinyinOf(word)) + 24);
    // Wrapped from y = 0, because the list's top depends on the height of the rows, which is known
    // only afterwards. The chips are then shifted down to it.
    l.foundChips = wrapChipRows(widths, QRectF(kMargin, 0, listW, 0), kChipHeight, kChipGap, kChipRowGap);
    const double listH = chipRowsHeight(l.foundChips);
    l.foundList = QRectF(kMargin, h - kBottomGap - listH, listW, listH);
    for (QRectF& chip : l.foundChips) chip.translate(0, l.foundList.top());
    const double boardTop = l.popLabel.bottom();
    const double boardBottom = l.foundList.top() - (listH > 0 ? kBottomGap : 0);
    // In a very low window the label and chips can leave nothing, and the height stops at 0
    // instead of going negative.
    l.board = QRectF(0, boardTop, w, std::max(0.0, boardBottom - boardTop));
    l.grid = BubbleGrid::layout(int(rules_.bubbles().size()), l.board.width(), l.board.height());
    // At most 360 wide with 24 free at each side: a width of 320 gives a toast of 272.
    const double toastW = std::min(360.0, std::max(0.0, w - 48));
    l.toast = QRectF((w - toastW) / 2, 60, toastW, 36);
    return l;
}

QPointF BubblePopControl::bubbleCentre(int index) const { return centreIn(layout(), index); }

QPointF BubblePopControl::centreIn(const Layout& l, int index) const {
    // A bubble without a cell has no place, so the answer is the point (0, 0).
    if (index < 0 || index >= l.grid.cells.size()) return {};
    const double t = float_.value();
    const double phase = rules_.bubbles().at(index).phase;
    // One full turn per run of the float animation, so the path closes without a jump: up to 1.5
    // sideways and 3 up or down. The bubble's phase keeps neighbours from moving together.
    const QPointF drift(1.5 * std::cos(2 * kPi * t + 1.3 * phase), 3 * std::sin(2 * kPi * t + phase));
    return l.board.topLeft() + l.grid.cells.at(index) + QPointF(l.grid.size / 2, l.grid.size / 2) + drift;
}

// ---------------------------------------------------------------- painting

void BubblePopControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintScreen(p);
}

void BubblePopControl::paintScreen(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintBackground(p);
    paintLightBeams(p, size(), float_.value());
    // Before a round there is no board to lay out; the sky and the beams are already painted and
    // keep moving behind the waiting view.
    if (waitingForRound()) {
        paintWaiting(p);
        return;
    }
    const Layout l = layout();
    paintHeader(p, l);
    if (!popLabel_.isEmpty()) paintPopLabel(p, l);
    paintBoard(p, l);
    paintFoundList(p, l);
    if (toast_) paintToast(p, l);
}

void BubblePopControl::paintBackground(QPainter& p) { paintSky(p, background_, size(), kSkyTop, kSkyBottom); }

void BubblePopControl::paintWaiting(QPainter& p) {
    paintWaitingView(p, size(), QStringLiteral("🫧"), text(u"Bubble Pop", u"泡泡词"), 3 * float_.value());
}

void BubblePopControl::paintHeader(QPainter& p, const Layout& l) {
    paintBackArrow(p, l.back);

    p.setFont(gameFont(17, true));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 30));
    p.drawRoundedRect(l.scoreChip, 17, 17);
    p.setPen(kAmber);
    drawFittedText(p, l.scoreChip.adjusted(8, 0, -8, 0), QStringLiteral("⭐ %1").arg(rules_.score()));

    // The clock turns red for the last 15 seconds.
    const bool late = rules_.secondsLeft() <= 15;
    p.setPen(Qt::NoPen);
    p.setBrush(late ? QColor(kRed.red(), kRed.green(), kRed.blue(), 60) : QColor(255, 255, 255, 30));
    p.drawRoundedRect(l.timeChip, 17, 17);
    p.setPen(late ? kRed : QColor(0xE3, 0xF2, 0xFD));
    drawFittedText(p, l.timeChip.adjusted(8, 0, -8, 0), QStringLiteral("⏱ %1").arg(rules_.secondsLeft()));
}

void BubblePopControl::paintPopLabel(QPainter& p, const Layout& l) {
    const double v = pop_.value();
    p.save();
    // The label rises and fades with the pop: halfway it is 10 units up at an opacity of 0.5.
    p.setOpacity(std::clamp(1 - v, 0.0, 1.0));
    p.setPen(Qt::white);
    p.setFont(gameFont(20, true));
    drawFittedText(p, l.popLabel.translated(0, -20 * v).adjusted(kMargin, 0, -kMargin, 0), popLabel_);
    p.restore();
}

const QImage& BubblePopControl::bubbleImage(int index, double size, qreal dpr) {
    // startBoard empties the cache, so the first bubble painted afterwards makes an empty entry
    // for each one. The returned reference points into this list and holds until it is refilled or
    // cleared.
    if (images_.size() != size_t(rules_.bubbles().size())) images_.assign(size_t(rules_.bubbles().size()), {});
    const Bubble& b = rules_.bubbles().at(index);
    BubbleLook look;
    look.hue = b.hue;
    look.selected = rules_.selected() == index;
    look.size = size;
    look.character = b.character;
    look.pinyin = b.pinyin;
    CachedBubble& cached = images_[size_t(index)];
    // The look leaves out drift and pop scale, so moving frames reuse the image. Selecting a
    // bubble, resizing or a screen with another pixel ratio paints it again.
    if (cached.image.isNull() || !(cached.look == look) || cached.dpr != dpr) {
        cached.look = look;
        cached.dpr = dpr;
        cached.image = paintBubbleImage(look, dpr);
    }
    return cached.image;
}

void BubblePopControl::paintBoard(QPainter& p, const Layout& l) {
    if (l.board.isEmpty()) return;
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const double size = l.grid.size;
    // The width paintBubbleImage uses for the same size, including the margin for the glow; the
    // two have to agree for the bubble to sit on its centre.
    const double side = size + 2 * bubbleImageMargin(size);
    const double v = pop_.value();
    for (int i = 0; i < rules_.bubbles().size() && i < l.grid.cells.size(); ++i) {
        if (rules_.bubbles().at(i).popped) continue;
        const bool inPop = i == popFirst_ || i == popSecond_;
        // A popping bubble grows to 1.5 while it fades, so at 0.5 it is drawn at 1.25 and half
        // opaque. A selected one stands out at 1.12.
        const double scale = inPop ? 1 + 0.5 * v : rules_.selected() == i ? 1.12 : 1.0;
        const double opacity = inPop ? std::clamp(1 - v, 0.0, 1.0) : 1.0;
        const QImage& image = bubbleImage(i, size, dpr);
        const QPointF centre = centreIn(l, i);
        if (scale == 1.0 && opacity >= 1.0) {
            // On whole pixels the image is copied as it is (the float moves by whole pixels).
            p.drawImage(QPointF(std::round(centre.x() - side / 2), std::round(centre.y() - side / 2)), image);
            continue;
        }
        p.save();
        // The origin moves to the bubble's centre before scaling, so it grows evenly to all sides.
        p.translate(centre);
        p.scale(scale, scale);
        if (opacity < 1.0) p.setOpacity(opacity);
        p.drawImage(QRectF(-side / 2, -side / 2, side, side), image);
        p.restore();
    }
}

void BubblePopControl::paintFoundList(QPainter& p, const Layout& l) {
    p.setFont(chipFont());
    // The chips were laid out from this same list in the same order, so one index serves both.
    for (qsizetype i = 0; i < l.foundChips.size() && i < rules_.found().size(); ++i) {
        const QString& word = rules_.found().at(i);
        // Words found by other players are blue, the own ones green.
        const bool other = rules_.foundByOther(word);
        const QRectF r = l.foundChips.at(i);
        p.setPen(Qt::NoPen);
        p.setBrush(other ? QColor(0x42, 0xA5, 0xF5, 80) : QColor(0x4C, 0xAF, 0x50, 80));
        p.drawRoundedRect(r, kChipHeight / 2, kChipHeight / 2);
        p.setPen(other ? QColor(0xBB, 0xDE, 0xFB) : QColor(0xE8, 0xF5, 0xE9));
        drawFittedText(p, r.adjusted(10, 0, -10, 0), word + QLatin1Char(' ') + rules_.pinyinOf(word));
    }
}

// Relies on paintScreen calling it only while toast_ is set, as the text is dereferenced without a
// check.
void BubblePopControl::paintToast(QPainter& p, const Layout& l) { paintFindToast(p, l.toast, *toast_.text()); }

}  // namespace quillon

#include "moc_bubble_pop_control.cpp"
