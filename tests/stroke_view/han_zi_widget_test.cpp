// The stroke-order view: its animation on a fake clock, taps, updates, the
// grid, and where its strokes land on screen.

#include "app/custom_code/actions/stroke_order/han_zi_picture.h"
#include "app/custom_code/widgets/han_zi_widget/han_zi_widget.h"
#include "app/loomwork/controls/manual_delay_scheduler.h"
#include "tests/stroke_view/stroke_view_fixtures.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quillon {
namespace {

using test::near;
using test::pixel;

class HanZiWidgetTest : public ::testing::Test {
protected:
    std::unique_ptr<HanZiWidget> make(HanZiWidgetOptions options) {
        options.onAnimationStateChanged = [this](bool running) {
            events << QStringLiteral("%1 %2")
                          .arg(clock.nowMs())
                          .arg(running ? QStringLiteral("start") : QStringLiteral("stop"));
        };
        options.onStrokeCompleted = [this](int stroke) {
            events << QStringLiteral("%1 done %2").arg(clock.nowMs()).arg(stroke);
        };
        if (options.width == 0) options.width = options.height = 200;
        return std::make_unique<HanZiWidget>(std::move(options),
                                             HanZiWidgetServices{.scheduler = &clock, .loadGrid = [this] {
                                                                     ++gridLoads;
                                                                     return grid;
                                                                 }});
    }
    // The position after every millisecond that moved it, up to `until`.
    QStringList trace(const HanZiWidget& view, int until) {
        QStringList moves;
        HanZiAnimationPosition last = view.animationPosition();
        while (clock.nowMs() < until) {
            clock.advance(1);
            const HanZiAnimationPosition now = view.animationPosition();
            if (now.stroke != last.stroke || now.point != last.point)
                moves << QStringLiteral("%1 %2,%3").arg(clock.nowMs()).arg(now.stroke).arg(now.point);
            last = now;
        }
        return moves;
    }

    ManualDelayScheduler clock;
    QStringList events;
    std::optional<QString> grid;
    int gridLoads = 0;
};

TEST_F(HanZiWidgetTest, AnimatesStrokeByStrokeAlongTheMediansOnce) {
    auto view = make({.ziData = test::threeStrokeRecord(), .isAnimationEnabled = true});
    EXPECT_EQ(events, QStringList{QStringLiteral("0 start")});  // from inside the constructor
    EXPECT_TRUE(view->isAnimating());
    const QStringList moves = trace(*view, 1500);
    EXPECT_EQ(moves, (QStringList{"160 0,1", "260 0,2", "360 1,0", "520 1,1", "620 1,2", "720 1,3", "820 2,0",
                                  "980 2,1", "1080 3,0"}));
    EXPECT_EQ(events, (QStringList{"0 start", "360 done 0", "820 done 1", "1080 done 2", "1080 stop"}));
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(clock.pendingCount(), 0);  // it does not loop
    EXPECT_EQ(view->svgContent().count(QStringLiteral("stroke-width=\"2.0\"")), 3);
}

TEST_F(HanZiWidgetTest, StepDelaysDivideBySpeedRoundingHalvesAway) {
    const struct {
        int point;
        double speed;
        int ms;
    } cases[] = {{0, 1.0, 160}, {4, 1.0, 100}, {0, 0.5, 320}, {1, 0.5, 200}, {0, 0.8, 200},
                 {1, 0.8, 125}, {1, 8.0, 13},  {0, 3.0, 53},  {1, 0.3, 333}};
    for (const auto& c : cases)
        EXPECT_EQ(HanZiAnimation::stepDelayMs(c.point, c.speed), c.ms) << c.point << " " << c.speed;

    auto view = make({.ziData = test::threeStrokeRecord(), .isAnimationEnabled = true, .animationSpeed = 0.5});
    EXPECT_EQ(trace(*view, 720), (QStringList{"320 0,1", "520 0,2", "720 1,0"}));
}

TEST_F(HanZiWidgetTest, TapsStopAndReplayOnlyInAnimationMode) {
    auto view = make({.ziData = test::threeStrokeRecord(), .isAnimationEnabled = true});
    view->show();
    clock.advance(400);
    QTest::mouseClick(view.get(), Qt::LeftButton);
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(view->animationPosition().stroke, 3);  // the whole character at once
    EXPECT_EQ(clock.pendingCount(), 0);
    QTest::mouseClick(view.get(), Qt::LeftButton);
    EXPECT_TRUE(view->isAnimating());
    EXPECT_EQ(view->animationPosition().stroke, 0);
    EXPECT_EQ(events, (QStringList{"0 start", "360 done 0", "400 stop", "400 start"}));

    events.clear();
    auto still = make({.ziData = test::threeStrokeRecord()});
    still->show();
    QTest::mouseClick(still.get(), Qt::LeftButton);
    EXPECT_FALSE(still->isAnimating());
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(HanZiWidgetTest, UpdatesRestartStopOrLeaveTheAnimation) {
    HanZiWidgetOptions options{.ziData = test::threeStrokeRecord(), .currentStroke = 0, .isAnimationEnabled = true};
    auto view = make(options);
    clock.advance(400);
    // Another character while animating: back to its first stroke, true again, no false between.
    HanZiWidgetOptions other = view->options();
    other.ziData = test::yiRecord();
    view->setOptions(other);
    EXPECT_EQ(events, (QStringList{"0 start", "360 done 0", "400 start"}));
    EXPECT_EQ(view->strokeData().strokeCount(), 1);
    EXPECT_EQ(view->animationPosition().point, 0);
    // A colour change needs no action.
    other.strokeColor = Qt::red;
    view->setOptions(other);
    EXPECT_EQ(events.size(), 3);
    // A new speed while running restarts.
    other.animationSpeed = 0.5;
    view->setOptions(other);
    EXPECT_EQ(events.last(), QStringLiteral("400 start"));
    EXPECT_EQ(events.size(), 4);
    clock.advance(319);
    EXPECT_EQ(view->animationPosition().point, 0);
    clock.advance(1);
    EXPECT_EQ(view->animationPosition().point, 1);
    // Animation off: stopped, and the static drawing shows up to currentStroke.
    other.isAnimationEnabled = false;
    view->setOptions(other);
    EXPECT_EQ(events.last(), QStringLiteral("720 stop"));
    EXPECT_EQ(view->svgContent().count(QStringLiteral("<path d=")), 1);
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(HanZiWidgetTest, BrokenStrokeDataDrawsTheEmptyDocumentAndNeverAnimates) {
    const ZiDataStruct broken[] = {
        ZiDataStruct({.zi = QStringLiteral("无")}),
        ZiDataStruct({.zi = QStringLiteral("坏"),
                      .strokes = QStringLiteral("[\"M 0 0 L 5"),
                      .medians = QStringLiteral("[[[1,2]]]")}),
        ZiDataStruct({.zi = QStringLiteral("怪"), .strokes = QStringLiteral("[\"M 0 0 W 10 10 Z\"]")}),
    };
    for (const ZiDataStruct& record : broken) {
        SCOPED_TRACE(record.zi().toStdString());
        auto view = make({.ziData = record, .backgroundColor = Qt::white, .isAnimationEnabled = true});
        EXPECT_TRUE(events.isEmpty());
        EXPECT_EQ(view->svgContent(), emptySvgContent({.backgroundColor = Qt::white}, std::nullopt));
        view->show();
        QTest::mouseClick(view.get(), Qt::LeftButton);
        EXPECT_TRUE(events.isEmpty());
        EXPECT_EQ(clock.pendingCount(), 0);
    }
    // Broken medians alone: every stroke still animates, one faint step each.
    ZiDataStruct noMedians = test::threeStrokeRecord();
    noMedians.setMedians(QStringLiteral("{bad"));
    auto view = make({.ziData = noMedians, .isAnimationEnabled = true});
    EXPECT_EQ(trace(*view, 800), (QStringList{"160 0,1", "260 1,0", "420 1,1", "520 2,0", "680 2,1", "780 3,0"}));
}

TEST_F(HanZiWidgetTest, GridLoadsOnceAfterCreationWhenShown) {
    grid = QStringLiteral("<svg><g><line x1=\"0\" y1=\"0\" x2=\"9\" y2=\"9\" stroke=\"#123456\"/></g></svg>");
    auto withGrid = make({.ziData = test::yiRecord(), .showGrid = true});
    EXPECT_FALSE(withGrid->gridLoaded());
    EXPECT_TRUE(withGrid->svgContent().contains(QStringLiteral("#E0E0E0")));  // default lines until then
    QCoreApplication::processEvents();
    EXPECT_TRUE(withGrid->svgContent().contains(QStringLiteral("#123456")));
    EXPECT_EQ(gridLoads, 1);

    // Made without the grid and given it later: the default guide lines.
    auto later = make({.ziData = test::yiRecord(), .showGrid = false});
    QCoreApplication::processEvents();
    HanZiWidgetOptions options = later->options();
    options.showGrid = true;
    later->setOptions(options);
    EXPECT_TRUE(later->svgContent().contains(QStringLiteral("#E0E0E0")));
    EXPECT_EQ(gridLoads, 1);

    grid.reset();  // an asset that cannot be read
    auto unreadable = make({.ziData = test::yiRecord(), .showGrid = true});
    QCoreApplication::processEvents();
    EXPECT_TRUE(unreadable->svgContent().contains(QStringLiteral("#E0E0E0")));

    // The shipped grid asset is read by the real loader.
    test::ShippedAssets assets;
    HanZiWidget real({.ziData = test::yiRecord(), .width = 100, .height = 100, .showGrid = true},
                     {.scheduler = &clock});
    QCoreApplication::processEvents();
    EXPECT_TRUE(real.gridLoaded());
    EXPECT_TRUE(real.svgContent().contains(QStringLiteral("#BDBDBD")));
}

TEST_F(HanZiWidgetTest, APendingStepDiesWithTheView) {
    auto view = make({.ziData = test::threeStrokeRecord(), .isAnimationEnabled = true});
    EXPECT_EQ(clock.pendingCount(), 1);
    view.reset();
    EXPECT_EQ(clock.pendingCount(), 0);
    clock.advance(2000);
    EXPECT_EQ(events, QStringList{QStringLiteral("0 start")});
}

// An animation frame drawn as its settled document and its brush line, by a
// painter kept from frame to frame and by a fresh one, is the frame drawn
// whole: the same pixels at every step, the settled picture of one stroke
// reused by the next frames and a painter of its own.
TEST(HanZiPicture, AFrameDrawnInTwoLayersIsTheFrameDrawnWhole) {
    const HanZiStrokeData data = HanZiStrokeData::parse(test::threeStrokeRecord());
    HanZiStrokeData noMedians = data;
    noMedians.medians.reset();
    const HanZiLook look{.backgroundColor = Qt::white,
                         .showGrid = true,
                         .strokeColor = QColor(0x14, 0x18, 0x1B),
                         .isAnimationEnabled = true,
                         .highlightRadical = true};
    struct Frame {
        const HanZiStrokeData* data;
        HanZiAnimationPosition position;
    };
    const Frame frames[] = {{&data, {0, 0}}, {&data, {0, 1}}, {&data, {0, 2}}, {&data, {1, 1}},
                            {&data, {1, 2}}, {&data, {2, 2}}, {&noMedians, {1, 1}}};
    const QSize size(120, 120);
    HanZiBoxPainter kept;
    for (const Frame& f : frames) {
        const QImage whole = renderHanZiBox(size, generateSvgContent(*f.data, look, f.position, std::nullopt));
        const HanZiDocumentLayers layers = generateSvgLayers(*f.data, look, f.position, std::nullopt);
        for (bool fresh : {false, true}) {
            QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::transparent);
            QPainter painter(&drawn);
            HanZiBoxPainter own;
            (fresh ? own : kept).paint(painter, QSizeF(size), layers);
            painter.end();
            EXPECT_EQ(drawn, whole) << "stroke " << f.position.stroke << " point " << f.position.point
                                    << (fresh ? " fresh" : " kept");
        }
    }
}

// A data point (x, y) is drawn at (x, 924 - y) of the 1024 drawing.
TEST(HanZiPicture, TheStrokeOfYiLiesWhereTheConventionPutsIt) {
    const HanZiStrokeData yi = HanZiStrokeData::parse(test::yiRecord());
    const QString document = generateSvgContent(yi, {.strokeColor = Qt::black}, {}, std::nullopt);
    const QImage image = renderHanZiBox(QSize(1024, 1024), document);
    auto inked = [&](int x, int y) { return pixel(image, {x, y}).alpha() > 200; };
    // Median points of the stroke, mapped.
    for (const QPoint p : {QPoint(193, 396), QPoint(417, 426), QPoint(827, 458)})
        EXPECT_TRUE(inked(p.x(), 924 - p.y())) << p.x() << "," << p.y();
    // Across the stroke at x = 300 the outline spans data y 378 ... 440: rows 484 ... 546.
    EXPECT_TRUE(inked(300, 515));
    EXPECT_FALSE(inked(300, 470));
    EXPECT_FALSE(inked(300, 560));
    EXPECT_FALSE(inked(300, 410));  // where an unflipped drawing would put it
    EXPECT_FALSE(inked(300, 615));  // where a flip without the baseline offset would

    // The same through the view at 300 x 300.
    ManualDelayScheduler clock;
    HanZiWidget view({.ziData = test::yiRecord(),
                      .width = 300,
                      .height = 300,
                      .backgroundColor = Qt::white,
                      .strokeColor = Qt::black},
                     {.scheduler = &clock, .loadGrid = [] { return std::optional<QString>(); }});
    const QImage shot = view.grab().toImage();
    const double k = 300.0 / 1024;
    EXPECT_TRUE(near(pixel(shot, QPoint(int(417 * k), int((924 - 426) * k))), Qt::black));
    EXPECT_TRUE(near(pixel(shot, QPoint(int(300 * k), int(410 * k))), Qt::white));
}

}  // namespace
}  // namespace quillon
