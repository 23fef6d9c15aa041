#pragma once
// The character finder screen: a 6 x 6 grid of characters with up to 8 words
// hidden in it, and the list of those words, each "??" until found.
//
// Solo (no round controller): the board starts as soon as the control is
// made and ends 500 ms after the last word is found, or at 0 s, with the
// completion dialog showing the stars, XP and coins the progress service
// recorded under "character_finder". Play Again builds a new board. Leaving
// mid-board asks first; the clock runs on under the question.
//
// Room: the lead's device builds the board; every device plays the same
// grid, and a word found anywhere is marked on every device (blue where
// another player found it). A lead who does not play watches: its board
// follows the players' finds and takes no taps, and its header shows the
// monitoring note in place of a score. Each device's own clock and its last
// find end its board and report
// the round; the round's first report ends it for everybody. No award and
// no dialog in a room.
//
// Two layouts: the standard one (header, word list, grid) and, on a phone
// held sideways, a left rail of stats, the grid and a word column. The whole
// screen is painted (layout() gives the rectangles), so its look is a
// function of the state and the size.

#include "app/custom_code/games/character_finder/character_finder_rules.h"
#include "app/custom_code/games/frame/control_steps.h"
#include "app/custom_code/games/frame/frame_animation.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/timed_text.h"
#include "app/custom_code/games/room/round_events.h"
#include "app/loomwork/util/random_source.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <utility>

namespace quillon {

class RoomRoundHookup;
class RoundController;

class CharacterFinderControl : public QWidget {
    Q_OBJECT
public:
    struct Layout {
        bool landscapePhone = false;
        QRectF back, header, scoreChip, progressText, timeChip;  // standard
        QRectF rail, hint, wordColumn, wordHeading;              // landscape phone
        std::array<QRectF, 3> statChips;                         // landscape phone: score, found, time
        QRectF wordList, grid, toast;
        std::array<QRectF, CharacterFinder::kSide * CharacterFinder::kSide> cells;
        QList<QRectF> wordChips;  // one per placed word, in placement order
    };

    // `watching`: a room's lead without a player of its own (no effect solo).
    CharacterFinderControl(QSize size, std::optional<QString> nickname, RoundController* rounds,
                           const GameContext& game, QWidget* parent = nullptr, bool watching = false);
    ~CharacterFinderControl() override;

    const CharacterFinderRules& rules() const { return rules_; }
    bool inRoom() const { return room_ != nullptr; }
    bool waitingForRound() const { return inRoom() && !rules_.hasStarted(); }
    bool running() const { return running_; }
    bool watching() const { return watching_; }
    // The header's score chip: the score, or a watching lead's monitoring note.
    QString scoreText() const;
    const std::optional<QString>& toast() const { return toast_.text(); }

    Layout layout() const { return layoutFor(size(), isLandscapePhoneNow()); }
    Layout layoutFor(QSizeF size, bool landscapePhone) const;
    QRectF cellRect(int row, int col) const { return layout().cells[size_t(row * CharacterFinder::kSide + col)]; }

    // A tap on the cell (what a click on it does).
    void tapCell(int row, int col);
    // The back arrow: in a room the page's own leaving; solo the exit question while playing.
    QCoro::Task<void> confirmExit();
    // The system's back action: the exit question while a solo board runs, yes otherwise.
    QCoro::Task<bool> confirmLeave();
    // Paints the whole screen as it is now (the tests draw through it).
    void paintScreen(QPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString text(const char16_t* en, const char16_t* zh) const;
    bool isLandscapePhoneNow() const;
    QList<CiData> lessonWords() const;
    QStringList lessonCharacters() const;
    void startSolo();
    void startBoard(FinderBoard board);
    void scheduleTick();
    // What changed is painted anew, not the whole screen: a cell (with its
    // glow), the clock, or a found word's cells, chip, score and count.
    void updateArea(const QRectF& area);
    void updateCell(std::optional<std::pair<int, int>> cell);
    void updateClock();
    void updateFound(const QString& word);
    // Whether the part overlaps what the paint under way covers.
    bool needsPaint(const QRectF& part) const;
    void afterFind();
    void finishGame();
    QCoro::Task<void> saveAndShowDialog();
    void onRoundStart(const RoundStartEvent& event);
    void onRoundStop();
    void onOthersProgress(const ProgressEvent& event);
    void onFrame();
    bool onScreen() const;

    void paintBackground(QPainter& p);
    void paintWaiting(QPainter& p);
    void paintHeader(QPainter& p, const Layout& l);
    void paintRail(QPainter& p, const Layout& l);
    void paintWordList(QPainter& p, const Layout& l);
    void paintGrid(QPainter& p, const Layout& l);
    void paintToast(QPainter& p, const Layout& l);

    GameContext game_;
    SystemRandomSource ownRandom_;  // when the context has no source
    RandomSource& random_;
    CharacterFinderRules rules_;
    std::optional<QString> nickname_;
    bool watching_ = false;

    FrameAnimation spin_;  // the waiting view's spinner, and the check that the page is still shown
    ControlSteps steps_;
    ControlSteps::Id tick_ = 0;
    ControlSteps::Id finishStep_ = 0;
    std::unique_ptr<RoomRoundHookup> room_;
    bool running_ = false;
    TimedText toast_{steps_, [this] { update(); }};
    // What the paint under way covers; null outside a paint event (all of it).
    QRect paintArea_;
    QImage background_;
};

}  // namespace quillon
