#include "tests/screens/gallery_capture.h"

#include <QAbstractAnimation>
#include <QBasicTimer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QTimerEvent>
#include <QWidget>

#include <algorithm>

namespace quillon::test {

namespace {

// How long a window must stand still to count as settled: longer than the
// gaps between the steps of what a screen does as it opens (a layout pass, a
// deferred rebuild, the next frame of an animation).
constexpr int kQuietMs = 100;

// Drives the program's animations as Qt's own driver does (a precise 16 ms
// tick), and so knows whether any is running: Qt starts it with the first
// running animation and stops it when the last one ends.
class WatchedAnimationDriver : public QAnimationDriver {
protected:
    void start() override {
        QAnimationDriver::start();
        tick_.start(16, Qt::PreciseTimer, this);
    }
    void stop() override {
        tick_.stop();
        QAnimationDriver::stop();
    }
    void timerEvent(QTimerEvent* event) override {
        if (event->timerId() == tick_.timerId()) advance();
        else QAnimationDriver::timerEvent(event);
    }

private:
    QBasicTimer tick_;
};

// Notes when anything is laid out, repainted, shown, hidden, moved or resized,
// in any window of the program; a grab of the window repaints it too, and is
// left out.
class ScreenWatch : public QObject {
public:
    ScreenWatch() { sinceChange.start(); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!grabbing && watched->isWidgetType()) {
            switch (event->type()) {
            case QEvent::UpdateRequest:
            case QEvent::UpdateLater:
            case QEvent::Paint:
            case QEvent::LayoutRequest:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::Move:
            case QEvent::Resize:
                sinceChange.restart();
                break;
            default:
                break;
            }
        }
        return false;
    }

    WatchedAnimationDriver driver;
    QElapsedTimer sinceChange;
    bool grabbing = false;
};

ScreenWatch* screenWatch = nullptr;

}  // namespace

void watchScreenChanges() {
    if (screenWatch) return;
    screenWatch = new ScreenWatch;
    screenWatch->driver.install();
    QCoreApplication::instance()->installEventFilter(screenWatch);
}

int settleWindow(int atMostMs) {
    // The quiet spell is a wait for an outcome: a build that runs slower
    // takes longer between the steps of a screen, and gets a longer spell.
    static const int quietMs = kQuietMs * std::max(1, qEnvironmentVariableIntValue("QUILLON_TEST_WAIT_SCALE"));
    QElapsedTimer clock;
    clock.start();
    // Wakes the wait below often enough to see the quiet spell end.
    QTimer wake;
    wake.start(5);
    const auto stillFor = [] {
        if (screenWatch->driver.isRunning()) screenWatch->sinceChange.restart();
        return screenWatch->sinceChange.elapsed();
    };
    QCoreApplication::processEvents();
    while (clock.elapsed() < atMostMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (!screenWatch || stillFor() < quietMs) continue;
        // Still long enough: unless something was queued meanwhile (a
        // repaint, the start of an animation), the window has settled.
        QCoreApplication::processEvents();
        if (stillFor() >= quietMs) break;
    }
    return int(clock.elapsed());
}

bool keepPicture(const QImage& image, const QString& path) {
    static const bool keep = qEnvironmentVariable("QUILLON_GALLERY_PICTURES") != QStringLiteral("off");
    if (!keep) return true;
    // Qt's PNG writer takes its zlib level from the quality: 80 is level 1.
    return image.save(path, "PNG", 80);
}

QImage settledPicture(QWidget* window, int atMostMs) {
    settleWindow(atMostMs);
    if (screenWatch) screenWatch->grabbing = true;
    QImage image = window->grab().toImage();
    if (screenWatch) screenWatch->grabbing = false;
    return image;
}

}  // namespace quillon::test
