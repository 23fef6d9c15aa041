#pragma once
// What the game-layer tests stand on: the real progress service over a
// store in a temporary folder with a manual clock, a manual game time (its
// delay scheduler and frame clock, stepped together by time.advance or one
// at a time), a seeded random source, a record of the haptic
// pulses asked for and the context that hands them out (no app state: a test
// that needs the lesson puts it in after any reset of the app state); a window marked
// with a locale and a brightness that holds a navigator; and helpers that
// settle events, click painted buttons and read what a window shows.

#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/manual_game_time.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/progress/manual_progress_clock.h"
#include "app/loomwork/controls/manual_delay_scheduler.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/util/random_source.h"
#include "tests/support/test_helpers.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace quillon::test {

struct GameEnv {
    GameEnv() : random(7) {
        Preferences::resetDefaultInstance();
        const QString folder = dir.path();
        progress = std::make_unique<GameProgressService>([folder] { return Preferences::open(folder); }, clock);
        QCoro::waitFor(progress->load());
        context.progress = progress.get();
        context.calendar = &clock;
        context.delays = &delays;
        context.frames = &frames;
        context.random = &random;
        context.haptic = [this](HapticImpact impact) { haptics.push_back(impact); };
        context.mascotGameComplete = [this](int stars, bool perfect) {
            mascotStars.push_back(stars);
            mascotPerfect = perfect;
        };
    }
    ~GameEnv() {
        progress.reset();
        Preferences::resetDefaultInstance();
    }
    QTemporaryDir dir;
    ManualProgressClock clock{QDateTime(QDate(2024, 6, 12), QTime(10, 0))};
    std::unique_ptr<GameProgressService> progress;
    ManualGameTime time;
    ManualDelayScheduler& delays = time.delays;
    ManualFrameClock& frames = time.frames;
    SeededRandomSource random;
    std::vector<HapticImpact> haptics;
    GameContext context;
    std::vector<int> mascotStars;
    bool mascotPerfect = true;
};

// A window as the app root makes it: its locale, its brightness, a navigator.
class GameWindow : public QWidget {
public:
    explicit GameWindow(QSize size = {1280, 800}, bool dark = false, const QString& language = QStringLiteral("en")) {
        LWLocalizations::markScope(this, createLocale(language));
        LoomworkTheme::markBrightness(this, dark);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new LWNavigator(this);
        layout->addWidget(navigator);
        resize(size);
    }
    // Pushes a page (a plain first page below it when asked) and shows the window.
    template <class Page>
    Page* open(Page* page, bool withPageBelow = true) {
        if (withPageBelow && navigator->depth() == 0) navigator->push(QStringLiteral("below"), new QWidget);
        navigator->push(page->objectName(), page);
        show();
        settle();
        return page;
    }
    static void settle() {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    LWNavigator* navigator = nullptr;
};

inline void clickAt(QWidget* widget, QPointF at) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.toPoint());
    GameWindow::settle();
}

// What a whole paint of the control draws: its paintScreen over an opaque image of its size.
template <class Control>
QImage paintedWhole(Control* control) {
    QImage image(control->size(), QImage::Format_RGB32);
    QPainter p(&image);
    control->paintScreen(p);
    return image;
}

// What the widget's window shows of it now, as its paints (whole or in
// part) left the window's pixels, once the events have settled.
inline QImage shownOnScreen(QWidget* widget) {
    GameWindow::settle();
    const QPoint at = widget->mapTo(widget->window(), QPoint());
    return QGuiApplication::primaryScreen()
        ->grabWindow(widget->window()->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

}  // namespace quillon::test
