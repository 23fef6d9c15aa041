// The reader's highlight step and grid repaint, on a 600-character lesson.
//
//   highlight step  position -> timing index, over positions across the
//                   whole recording (the last character is the worst case)
//   layout          the cells placed for the width (on a new text or width)
//   grid repaint    the whole visible grid painted into a 1280x800 image
//                   (software raster), with pinyin, one cell highlighted
//
// Targets: the step under 0.1 ms, the repaint under 8 ms.
// Usage: reader_benchmark [iterations]   (default 2000; repaints use a tenth)

#include "app/custom_code/actions/reader/reader_playback.h"
#include "app/custom_code/widgets/read_book_control/character_grid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quillon;

namespace {

void report(const char* what, std::vector<double> us) {
    std::sort(us.begin(), us.end());
    double sum = 0;
    for (double v : us) sum += v;
    std::printf("%-28s mean %8.3f ms  p50 %8.3f ms  p99 %8.3f ms  max %8.3f ms  (%zu runs)\n", what,
                sum / double(us.size()) / 1000.0, us[us.size() / 2] / 1000.0, us[us.size() * 99 / 100] / 1000.0,
                us.back() / 1000.0, us.size());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int iterations = argc > 1 ? std::max(10, atoi(argv[1])) : 2000;

    // 600 counted characters in sentences of 12 with commas, stops and line breaks.
    const QString pool = QStringLiteral("我们一起去学校读书写字看花听雨唱歌跳舞画画");
    QString text;
    QHash<QString, QString> pinyin;
    QList<CharacterTiming> timings;
    std::chrono::milliseconds t{200};
    for (int i = 0; i < 600; ++i) {
        const QString c = pool.mid(i % pool.size(), 1);
        text += c;
        pinyin.insert(c, QStringLiteral("zhōng"));
        timings.append({c, t, t + std::chrono::milliseconds(420)});
        t += std::chrono::milliseconds(480);
        if (i % 12 == 11) text += (i % 48 == 47) ? QStringLiteral("。\n") : QStringLiteral("，");
    }

    std::vector<double> steps;
    QElapsedTimer timer;
    volatile int sink = 0;
    for (int i = 0; i < iterations; ++i) {
        const qint64 position = (t.count() * (i % 1000)) / 1000;
        timer.start();
        sink = sink + ReaderPlayback::timingIndexAt(timings, position);
        steps.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    std::vector<double> worst;
    for (int i = 0; i < iterations; ++i) {
        timer.start();
        sink = sink + ReaderPlayback::timingIndexAt(timings, timings.last().start.count());
        worst.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    report("highlight step (spread)", steps);
    report("highlight step (last char)", worst);

    for (bool tablet : {false, true}) {
        CharacterGridLook look;
        look.tablet = tablet;
        const QList<ReaderCell> cells = readerCells(text);
        QImage image(1280, 800, QImage::Format_ARGB32_Premultiplied);
        std::vector<double> layouts, paints;
        CharacterGridLayout layout;
        for (int i = 0; i < std::max(10, iterations / 10); ++i) {
            timer.start();
            layout = layoutCharacterGrid(cells, pinyin, 1280 - 48, look);
            layouts.push_back(double(timer.nsecsElapsed()) / 1000.0);
        }
        for (int i = 0; i < std::max(10, iterations / 10); ++i) {
            image.fill(Qt::white);
            timer.start();
            QPainter painter(&image);
            paintCharacterGrid(painter, cells, layout, pinyin, i % 600, look, QRectF(0, 0, 1280, 800));
            painter.end();
            paints.push_back(double(timer.nsecsElapsed()) / 1000.0);
        }
        report(tablet ? "layout (tablet sizes)" : "layout", layouts);
        report(tablet ? "repaint 1280x800 (tablet)" : "repaint 1280x800", paints);
    }
    return sink == -12345 ? 1 : 0;
}
