#pragma once
// The treasure island screen: a sea map with eight islands on a winding
// route. At the island where the ship lies the player taps the floating
// "GO" marker and answers that island's question in a sheet; a right answer
// sails the ship on after 800 ms, a wrong one costs a life and the sheet
// closes after 1 s for another try. The treasure island's right answer wins;
// the last life ends the game. Score and coins are shown, never stored.
//
// Solo (the hub's page): a new question at every opening; the end is the
// completion dialog with its stars (no XP or coins), "Play Again" and
// "Exit" (the quit question, after which the map is as it was).
//
// Room: the lead's device builds each round's eight questions and every
// device asks them (a question that cannot be answered is replaced by one
// of the device's own); a retry asks the same question. A right answer
// tells the room, and every ship behind it is pulled on to the next island
// (a banner names who cleared what); another player's treasure is
// everybody's victory. A move the player did not make closes an open sheet
// unanswered. The round ends with someone's treasure, or once every player
// has finished (the round engine's rule), so a pupil out of lives holds up
// nobody. Only rounds from the lead count (the round engine's check); a
// note without a whole-number island 0 to 7 is ignored; sender names are
// plain text. Score and progress go to the room only while the round plays
// and until the player's own first end in it; a restart after that plays
// on the device alone. The ends show an overlay on the map.
//
// Everything runs on the game context: the animations on its frame clock,
// the delayed steps on its scheduler, the questions on its random source;
// the route bends by a source of its own, seeded from that one.

#include "app/custom_code/games/frame/control_steps.h"
#include "app/custom_code/games/frame/frame_animation.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/room/round_events.h"
#include "app/custom_code/games/treasure_island/island_map_painter.h"
#include "app/custom_code/games/treasure_island/island_question_sheet.h"
#include "app/custom_code/games/treasure_island/treasure_island_questions.h"
#include "app/custom_code/games/treasure_island/treasure_island_rules.h"
#include "app/loomwork/util/random_source.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QRegion>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

namespace quillon {

class RoomRoundHookup;
class RoundController;

class TreasureIslandControl : public QWidget {
    Q_OBJECT
public:
    struct Args {
        QSize size;  // the area it fills first; it follows its own size after
        std::optional<QString> nickname;
        RoundController* roundController = nullptr;
        // A room's lead without a player of its own: its ship follows the
        // players' pulls, it opens no question and shows no lives or score.
        bool watching = false;
    };

    struct Layout {
        bool compact = false;  // a landscape phone
        QRectF header, back, scoreChip, coinChip, counter;
        std::array<QRectF, 3> hearts;
        QRectF map;     // the map area, below the header
        QRectF go;      // the GO marker's tap area (empty unless it shows)
        QRectF banner;  // empty without a banner
        // The end overlay's buttons (empty unless it shows).
        QRectF replay, leave;
    };

    TreasureIslandControl(Args args, const GameContext& game, QWidget* parent = nullptr);
    ~TreasureIslandControl() override;

    const TreasureIslandRules& rules() const { return rules_; }
    bool watching() const { return room_ && args_.watching; }
    const TreasureIslandQuestions& questions() const { return questions_; }
    const IslandRoute& route() const { return route_; }
    bool inRoom() const { return room_ != nullptr; }
    // The round's questions by island; none where the device asks its own.
    const QList<std::optional<IslandQuestion>>& roundQuestions() const { return roundQuestions_; }
    const std::optional<QString>& banner() const { return banner_; }
    IslandQuestionSheet* sheet() const { return sheet_; }
    bool dialogShowing() const { return dialogShowing_; }
    bool sparkling() const { return sparkle_.isAnimating(); }
    double shakeOffset() const;
    // The map's painter with its kept pictures and glows (for measurements).
    IslandMapPainter& mapPainter() { return painter_; }

    Layout layout() const;
    // The map's frame as painted now (in the map area's own coordinates).
    IslandMapFrame mapFrame() const;

    // The GO marker's tap: opens the question while the ship lies still.
    void tapGo();
    // A new game on the same map.
    void restart();
    // The back button and the "返回" and "Exit" buttons.
    QCoro::Task<void> confirmExit();
    // The system's back action: the quit question in solo play.
    QCoro::Task<bool> confirmLeave();
    void paintScreen(QPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString text(const char16_t* en, const char16_t* zh) const;
    bool chinese() const;
    bool compactNow() const;
    IslandQuestion questionFor(int island);
    void handleAnswer(const QString& choice, const IslandQuestion& question);
    void afterRight(int island);
    void afterLastLife();
    void closeSheet();
    void startSail();
    void onSailDone();
    void showGo();
    void playSound(const char* name);
    void reportEnd(bool cleared);
    QCoro::Task<void> showCompletion(bool victory);
    nlohmann::ordered_json buildRound();
    void onRoundStart(const RoundStartEvent& event);
    void onRoundStop();
    void onOthersProgress(const ProgressEvent& event);
    bool onScreen() const;

    // The pearls and the pulse move every frame: only the areas they covered
    // and cover now are painted anew, between the still layers kept as images.
    void updateMoving();
    void makeStill(const IslandMapFrame& f, qreal dpr);
    void paintHeader(QPainter& p, const Layout& l);
    void drawHeader(QPainter& p, const Layout& l);
    void paintBanner(QPainter& p, const Layout& l);
    void paintOverlay(QPainter& p, const Layout& l);

    Args args_;
    GameContext game_;
    SystemRandomSource ownRandom_;  // when the context has no source
    RandomSource& random_;
    TreasureIslandQuestions questions_;
    TreasureIslandRules rules_;
    IslandRoute route_;
    QList<std::optional<IslandQuestion>> roundQuestions_;
    std::optional<QString> banner_;
    bool dialogShowing_ = false;

    FrameAnimation sail_;
    FrameAnimation wave_;
    FrameAnimation shake_;
    FrameAnimation sparkle_;
    FrameAnimation pulse_;
    FrameAnimation goPop_;
    ControlSteps steps_;
    ControlSteps::Id answerStep_ = 0;
    ControlSteps::Id bannerStep_ = 0;
    QPointer<IslandQuestionSheet> sheet_;
    std::unique_ptr<RoomRoundHookup> room_;
    IslandMapPainter painter_;
    // The opaque sea at the control's size, and the header as last drawn (remade when its texts change).
    QImage sea_;
    QImage header_;
    QString headerKey_;
    // The still layers as the screen shows them now, each under a moving one:
    // the sea with the clouds and the route's lines, the sailed islands'
    // markers, and all above the pulse (with the header, banner and end
    // overlay); fresh until the next whole paint.
    std::array<QImage, 3> still_;
    bool stillFresh_ = false;
    // What the moving parts cover now, and the areas they have asked to be
    // painted anew since the last paint.
    QRegion moving_;
    QRegion announced_;
};

}  // namespace quillon
