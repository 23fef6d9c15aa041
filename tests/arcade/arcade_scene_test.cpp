// Scenes: items in priority and insertion order, steps before the scene's
// own, removal and addition during a step, the load and the size.

#include "app/custom_code/games/arcade/arcade_scene.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quillon {
namespace {

// Items and the scene append a line to one shared Log whenever they are stepped, painted or
// destroyed, and the tests compare the whole list, so a call that should not happen shows up as
// clearly as one out of order. stepFrame and paintFrame drive everything, and loadOnce has to
// finish first for the items to take part. Item destructors write to the Log too, so it is
// declared before the scene and outlives what the scene holds.
struct Log {
    std::vector<std::string> lines;
};

class NamedItem : public SceneItem {
public:
    NamedItem(Log& log, std::string name, int priority = 0) : log_(log), name_(std::move(name)) { setPriority(priority); }
    ~NamedItem() override { log_.lines.push_back("~" + name_); }
    void step(double) override {
        log_.lines.push_back("step " + name_);
        // The step is logged before the callback runs, so whatever the callback removes or adds
        // comes after this item's own line.
        if (onStep) onStep(*this);
    }
    void paint(QPainter&) override { log_.lines.push_back("paint " + name_); }
    void sceneResized(QSizeF size) override { lastSize = size; }
    std::function<void(NamedItem&)> onStep;
    // Starts at a size no view has, so that a reported 0 x 0 can be told from no report at all.
    QSizeF lastSize{-1, -1};

private:
    Log& log_;
    std::string name_;
};

class LoggingScene : public ArcadeScene {
public:
    explicit LoggingScene(Log& log) : log_(log) {}
    void step(double) override { log_.lines.push_back("scene step"); }
    void paintOverlay(QPainter&) override { log_.lines.push_back("scene overlay"); }

private:
    Log& log_;
};

void paintOnce(ArcadeScene& scene) {
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    scene.paintFrame(painter);
}

TEST(ArcadeSceneTest, StepsAndPaintsInPriorityThenInsertionOrder) {
    Log log;
    LoggingScene scene(log);
    QCoro::waitFor(scene.loadOnce());
    // Priorities 1, 0, 1 and -5 sort to first, a, b, c; b precedes c only because it was added
    // earlier.
    scene.emplace<NamedItem>(log, "b", 1);
    scene.emplace<NamedItem>(log, "a", 0);
    scene.emplace<NamedItem>(log, "c", 1);
    scene.emplace<NamedItem>(log, "first", -5);
    scene.stepFrame(0.016);
    paintOnce(scene);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"step first", "step a", "step b", "step c", "scene step",
                                                   "paint first", "paint a", "paint b", "paint c", "scene overlay"}));
}

TEST(ArcadeSceneTest, RemovalDuringAStepTakesEffectAfterIt) {
    Log log;
    LoggingScene scene(log);
    QCoro::waitFor(scene.loadOnce());
    auto* a = scene.emplace<NamedItem>(log, "a");
    auto* b = scene.emplace<NamedItem>(log, "b");
    auto* c = scene.emplace<NamedItem>(log, "c");
    // a removes itself and c (twice); b adds d.
    a->onStep = [&](NamedItem& self) {
        self.removeFromScene();
        self.removeFromScene();
        scene.remove(c);
        scene.remove(c);
        // Three items less two removed: the count drops at once, and the repeated removals are not
        // counted again.
        EXPECT_EQ(scene.itemCount(), 1);
    };
    b->onStep = [&](NamedItem& self) {
        self.onStep = {};
        scene.emplace<NamedItem>(log, "d");
    };
    scene.stepFrame(0.016);
    // c is still alive here but is passed over, as it was removed before its turn. Both
    // destructors run after the scene's own step, and d, added during the step, waits for the next
    // frame.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"step a", "step b", "scene step", "~a", "~c"}));
    log.lines.clear();
    paintOnce(scene);
    scene.stepFrame(0.016);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"paint b", "paint d", "scene overlay", "step b", "step d", "scene step"}));
    EXPECT_EQ(scene.itemCount(), 2);
    // Removing something that is not in the scene changes nothing.
    NamedItem stranger(log, "stranger");
    scene.remove(&stranger);
    scene.remove(nullptr);
    EXPECT_EQ(scene.itemCount(), 2);
}

TEST(ArcadeSceneTest, NothingStepsOrPaintsBeforeTheLoadAndSizesReachItems) {
    Log log;
    LoggingScene scene(log);
    scene.resize(QSizeF(320, 200));  // before the load
    auto* a = scene.emplace<NamedItem>(log, "a");
    // The item was added after the resize, so the scene has to hand its current size to newcomers.
    EXPECT_EQ(a->lastSize, QSizeF(320, 200));
    scene.stepFrame(0.016);
    paintOnce(scene);
    // Before the load the overlay is still painted; only the items and the scene's step wait.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"scene overlay"}));
    QCoro::waitFor(scene.loadOnce());
    QCoro::waitFor(scene.loadOnce());
    EXPECT_TRUE(scene.isLoaded());
    scene.resize(QSizeF(0, 0));  // a zero-size view
    EXPECT_EQ(a->lastSize, QSizeF(0, 0));
    log.lines.clear();
    scene.stepFrame(-3);  // below 0 counts as 0; seconds are passed on as they are
    scene.stepFrame(5);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"step a", "scene step", "step a", "scene step"}));
}

TEST(ArcadeSceneTest, APriorityChangeReordersAfterTheStep) {
    Log log;
    LoggingScene scene(log);
    QCoro::waitFor(scene.loadOnce());
    auto* a = scene.emplace<NamedItem>(log, "a");
    scene.emplace<NamedItem>(log, "b");
    // Both items start at priority 0 with a ahead by insertion. The raised priority moves a behind
    // b, and the step in between lets the new order take effect.
    a->setPriority(3);
    scene.stepFrame(0.016);
    log.lines.clear();
    paintOnce(scene);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"paint b", "paint a", "scene overlay"}));
}

}  // namespace
}  // namespace quillon
