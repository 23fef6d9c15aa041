#pragma once
// EggCatchFlameGame: the egg catch field as a scene of the arcade kit: a sky
// with four drifting clouds, the ground line, the basket and up to three
// eggs falling in three lanes, with short crack and catch effects. The
// control creates one per game, hands it each drop and hears its catch and
// crack callbacks, which run synchronously inside the frame step.
//
// Coordinates are the game's own pixels, origin at the top left, y down.
// The layout exists once the scene has loaded and has a size with some
// width and height; a drop asked for before then is kept and placed then.
// A resize keeps the eggs in their lanes and the basket inside the field:
// centred until the player first moves it, where the player left it after.
// The sway an egg is drawn with is the one it is caught with (4 x sin(phase)).
// Drawing is a function of this state (egg_catch_painter.h).

#include "app/custom_code/games/arcade/arcade_scene.h"
#include "app/custom_code/games/egg_catch/egg_catch_rules.h"
#include "app/loomwork/util/random_source.h"

#include <QColor>
#include <QList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillon {

class EggCatchPainter;

// The field's palette.
struct EggTheme {
    static constexpr QRgb skyTop = 0xFF87CEEB;
    static constexpr QRgb skyBottom = 0xFFE0F4FF;
    static constexpr QRgb ground = 0xFF8B6914;
    static constexpr QRgb grass = 0xFF4CAF50;
    static constexpr QRgb basket = 0xFFD2691E;
    static constexpr QRgb basketDark = 0xFF8B4513;
    static constexpr QRgb shell = 0xFFFFF8E7;
    static constexpr QRgb correct = 0xFF4CAF50;
    static constexpr QRgb wrong = 0xFFE53935;
};

class EggCatchFlameGame : public ArcadeScene {
public:
    using CatchCallback = std::function<void(bool isCorrect, int lane)>;
    using CrackCallback = std::function<void(int lane)>;

    static constexpr double kSway = 4;          // the sway an egg is caught and drawn with
    static constexpr double kEggBottom = 20;    // below its centre
    static constexpr double kBasketHeight = 50;
    static constexpr double kCatchSeconds = 0.7;
    static constexpr double kCrackSeconds = 1.0;
    static constexpr int kLanes = 3;

    struct Cloud {
        double x = 0, y = 0, width = 0, speed = 0;
    };
    struct FallingEgg {
        EggData data;
        double x = 0, y = 0, velocity = 0, rotation = 0, phase = 0;
        int lane = 0;
        // The centre the egg is tested and drawn at.
        double swayX() const;
    };
    struct CatchEffect {
        double x = 0, y = 0;
        bool isCorrect = false;
        double elapsed = 0;
    };
    struct ShellFragment {
        double dx = 0, dy = 0, angle = 0, spin = 0, size = 0;
    };
    struct CrackEffect {
        double x = 0, y = 0, elapsed = 0;
        std::array<ShellFragment, 8> fragments;
    };

    EggCatchFlameGame(RandomSource& random, CatchCallback onCatch, CrackCallback onCrack);
    ~EggCatchFlameGame() override;

    // Replaces the falling eggs with the first three of eggs (egg i in lane i)
    // and starts dropping; before the layout exists the drop is kept.
    void dropEggs(const QList<EggData>& eggs);
    // Idle again: no falling eggs, no dropping (and no kept drop). Clouds and effects go on.
    void stop();
    // One frame of dt seconds (the kit's loop calls it through the scene's step).
    void update(double dt);

    // Keys: left / A and right / D move the basket, up / W slows the fall, down / S / space speeds it.
    KeyResult keyInput(const ArcadeKey& key) override;
    // Drags in the game's own coordinates.
    void dragInput(const ArcadeDrag& drag) override;
    void panStart(QPointF position);
    void panUpdate(QPointF position, QPointF delta);

    bool hasLayout() const { return laidOut_; }
    double groundY() const { return groundY_; }
    double basketY() const { return basketY_; }
    double basketX() const { return basketX_; }
    double basketWidth() const { return basketWidth_; }
    // Without a basket (a lead who only watches) nothing is caught: every egg falls to the ground.
    void setBasketShown(bool shown) { basketShown_ = shown; }
    bool basketShown() const { return basketShown_; }
    bool dropping() const { return dropping_; }
    bool fastDrop() const { return fastDrop_; }
    bool slowDrop() const { return slowDrop_; }
    bool hasHeldDrop() const { return held_.has_value(); }
    const std::vector<Cloud>& clouds() const { return clouds_; }
    const std::vector<FallingEgg>& eggs() const { return eggs_; }
    const std::vector<CrackEffect>& cracks() const { return cracks_; }
    const std::vector<CatchEffect>& catchEffects() const { return catchEffects_; }
    // For tests: places an egg as it is (no draws).
    std::vector<FallingEgg>& eggsForTest() { return eggs_; }
    void setBasketXForTest(double x) {
        basketX_ = x;
        basketMoved_ = true;
    }
    EggCatchPainter& painter() { return *painter_; }

protected:
    QCoro::Task<> load() override;
    void onResize(QSizeF size) override;
    void step(double dt) override { update(dt); }
    void paintBackground(QPainter& painter) override;

private:
    void calcLayout();
    void initClouds();
    void placeEggs(const QList<EggData>& eggs);
    void moveBasketTo(double x);
    CrackEffect makeCrack(double x, double y);

    RandomSource& random_;
    CatchCallback onCatch_;
    CrackCallback onCrack_;
    std::unique_ptr<EggCatchPainter> painter_;
    bool laidOut_ = false;
    double groundY_ = 0, basketY_ = 0, basketX_ = 0, basketWidth_ = 0;
    bool basketShown_ = true;
    bool basketMoved_ = false;  // by the player: from then on a resize keeps it where it is
    bool dropping_ = false, fastDrop_ = false, slowDrop_ = false;
    std::vector<Cloud> clouds_;
    std::vector<FallingEgg> eggs_;
    std::vector<CrackEffect> cracks_;
    std::vector<CatchEffect> catchEffects_;
    std::optional<QList<EggData>> held_;
};

}  // namespace quillon
