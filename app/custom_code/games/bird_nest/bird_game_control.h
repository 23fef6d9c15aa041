#pragma once
// The bird nest screen: an egg with the character stands beside three
// drifting nests labelled with syllables, and the pupil drags the egg (mouse
// or touch) onto the nest with its pinyin. The rules (bird_game_rules.h)
// decide; this view paints their state, runs the egg's bounce and shake and
// the nests' drift on the game context's frame clock, plays the sounds, the
// syllables and the music, and ends a solo game with the award under "bird"
// and the completion dialog.
//
// Solo (no round controller): the game starts at once; the stats bar's
// restart button starts a new one, the pause button pauses it, and the
// system's back action asks before leaving a running game. In a room the
// view waits for the lead's round, has no restart button, shows who
// answered in a banner and leaves the end of the game to the room; only the
// lead gets a back button, and it leaves through the room page.
//
// The whole screen is painted (layout() gives the rectangles), so its look
// is a function of the state, the size and the palette.

#include "app/custom_code/games/arcade/arcade_surface.h"
#include "app/custom_code/games/arcade/glow_cache.h"
#include "app/custom_code/games/arcade/sprite_cache.h"
#include "app/custom_code/games/arcade_view/arcade_view.h"
#include "app/custom_code/games/bird_nest/bird_game_rules.h"
#include "app/custom_code/games/frame/frame_animation.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/game_music.h"
#include "app/loomwork/theme/background_decoration.h"
#include "app/loomwork/util/random_source.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QImage>
#include <QRectF>

#include <array>
#include <memory>
#include <optional>

namespace quillon {

class RoomRoundHookup;
class RoundController;
struct GameReward;
struct CompletionStatStruct;

class BirdGameControl : public ArcadeView, private ArcadeSurface {
    Q_OBJECT
public:
    struct Args {
        QSize size;  // invalid: laid out by the parent
        std::optional<GameMode> mode;
        bool isLead = true;
        std::optional<QString> nickname;
        RoundController* roundController = nullptr;
        // A room's lead without a player of its own: its board follows the
        // players' right answers; it takes no drags or picks, has no pause,
        // and its stats show the monitoring note in place of score and mistakes.
        bool watching = false;
    };

    struct Layout {
        bool landscape = false;
        double nestSide = 110;
        QRectF eggArea, nestArea, egg, eggSpeaker;
        std::array<QRectF, BirdNest::kNests> nests;  // at rest (without drift)
        QRectF stats, pause, restart, back, banner;
        QRectF pausedButton;
    };

    // The pinyin builder's screen: where each of its parts stands. The
    // pickers' boxes are in the scrolling column's own coordinates (top 0);
    // pickerView is where that column shows.
    struct PickerButton {
        enum class Kind { initial, final, tone };
        Kind kind = Kind::initial;
        QString value;
        QRgb colour = 0;
        QRectF box;
    };
    struct PinyinLayout {
        bool landscape = false;
        int tier = 0;  // by the screen's diagonal: 0 up to 1000, 1 above, 2 above 1400
        QRectF egg, speaker, answer;
        QRectF boxesRow, preview;
        std::array<QRectF, 3> boxes;
        std::array<QRectF, 2> plusSigns;
        double boxFont = 26;
        QRectF pickerView;
        double pickerHeight = 0;  // the whole column's height
        std::array<QRectF, 3> titles;
        double titleFont = 16, buttonFont = 16, toneFont = 22;
        QList<PickerButton> buttons;
        QRectF submit;
        QRectF badges;  // their row's right end stands at the right edge of this
    };

    BirdGameControl(const Args& args, const GameContext& game, QWidget* parent = nullptr);
    ~BirdGameControl() override;

    const BirdGameRules& rules() const { return rules_; }
    BirdGameRules& rules() { return rules_; }
    bool inRoom() const { return room_ != nullptr; }
    bool isLead() const { return lead_; }
    bool musicOn() const { return music_.isOn(); }
    bool isDragging() const { return dragging_; }
    int hoveredNest() const { return hover_; }
    // The nests' drift now (pixels, down positive) and the egg's bounce and shake.
    double nestDrift(int nest) const;
    double eggScale() const;
    double eggShift() const;
    // Each nest's box now, drift included.
    QRectF nestBox(int nest) const;

    Layout layout() const;
    bool watching() const { return inRoom() && watching_; }
    static Layout layoutFor(QSizeF size, bool inRoom, bool lead);
    PinyinLayout pinyinLayout() const { return pinyinLayoutFor(size(), layout()); }
    static PinyinLayout pinyinLayoutFor(QSizeF size, const Layout& frame);
    // How far the pickers' column is scrolled (0: its top shows).
    double pickerScroll() const { return pickerScroll_; }
    void scrollPickers(double by);
    // The floating score's run (0 at its start, 1 at its end).
    double floatScoreProgress() const { return psFloat_.value(); }
    // Where a picker's button shows now, scroll included (empty when it is scrolled out of view).
    QRectF pickerButtonBox(PickerButton::Kind kind, const QString& value) const;
    // Scrolls the pickers' column so that button shows, and gives where it shows (empty: no such button).
    QRectF showPickerButton(PickerButton::Kind kind, const QString& value);
    // The eight clouds behind the play area: their boxes in a view of that size (the same every time).
    static std::array<QRectF, 8> cloudBoxes();

    // What the restart button does.
    void restart();
    // The exit question of a running solo game (the system's back action); in a room the room page decides.
    QCoro::Task<void> confirmExit();
    QCoro::Task<bool> confirmLeave();
    // The rows of the completion dialog, in the language given.
    static QList<CompletionStatStruct> completionRows(const QString& timeText, int score, const QString& stars,
                                                      const GameReward& reward, bool chinese);
    // Paints the whole screen as it is now (the benchmark and tests draw through it).
    void paintScreen(QPainter& painter);

private:
    class RoomLink;

    // ArcadeSurface
    void paintSurface(QPainter& painter) override;
    void tapInput(const ArcadeTap& tap) override;
    void dragInput(const ArcadeDrag& drag) override;

    QString text(const char16_t* en, const char16_t* zh) const;
    bool onScreen() const;
    void playSound(const QString& name);
    void playSyllable(const QString& syllable);
    QCoro::Task<void> awardAndShowDialog();
    int nestAt(QPointF point) const;
    QColor nestColour(int nest) const;

    void paintBackground(QPainter& p);
    void paintStats(QPainter& p, const Layout& l);
    void paintEgg(QPainter& p, const Layout& l);
    void paintEggPicture(QPainter& p, const QRectF& box, bool withSpeaker, double opacity);
    void paintNest(QPainter& p, const Layout& l, int nest);
    void paintBanner(QPainter& p, const Layout& l);
    void paintPaused(QPainter& p, const Layout& l);
    void paintPinyinBuilderArea(QPainter& p, const Layout& l);
    void paintPinyinConstruction(QPainter& p, const PinyinLayout& pl);
    void paintPinyinPickers(QPainter& p, const PinyinLayout& pl);
    void paintPinyinColumn(QPainter& p, const PinyinLayout& pl);
    void paintPinyinOverlays(QPainter& p, const PinyinLayout& pl);
    bool tapPinyin(const PinyinLayout& pl, QPointF at);
    void wheelEvent(QWheelEvent* event) override;
    const QImage& tinted(const QString& name, QSize size, const QColor& tint);

    GameContext game_;
    SystemRandomSource ownRandom_;  // when the context has no source
    RandomSource& random_;
    bool lead_;
    bool watching_;
    std::optional<QString> nickname_;
    BirdGameRules rules_;
    std::unique_ptr<RoomLink> link_;
    std::unique_ptr<RoomRoundHookup> room_;
    GameMusic music_;

    FrameAnimation bounce_;
    FrameAnimation shake_;
    std::array<std::unique_ptr<FrameAnimation>, BirdNest::kNests> drift_;
    FrameAnimation psFloat_;
    FrameTween bounceTween_;
    FrameTween shakeTween_;
    std::array<FrameTween, BirdNest::kNests> driftTween_;

    bool dragging_ = false;
    QPointF dragAt_;
    QPointF grab_;  // where the egg was taken, from its top left
    int hover_ = -1;
    double pickerScroll_ = 0;
    bool scrollingPickers_ = false;
    double scrollFrom_ = 0;

    SpriteCache sprites_;
    GlowCache glows_;
    QImage background_;
    QSize backgroundSize_;
    std::optional<BackgroundDecoration> backgroundDecoration_;
    QHash<QString, QImage> tints_;
    // The pickers' card as last painted: it changes only with a choice, the feedback, the scroll or the size.
    QImage pickers_;
    QString pickersKey_;
};

}  // namespace quillon
