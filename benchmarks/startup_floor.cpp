// The floor of the start-up benchmark: a bare Qt window that paints a line
// of Chinese in a named CJK font, the font the program's texts use, and
// reports its first frame in that first paint.

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QWidget>

#include <cstdio>

namespace {

class FloorWindow : public QWidget {
public:
    explicit FloorWindow(QElapsedTimer sinceStart) : sinceStart_(sinceStart) {
        font_.setFamilies({QStringLiteral("Noto Sans CJK SC")});
        font_.setPixelSize(36);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setFont(font_);
        p.setPen(Qt::black);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral(u"识字写字：你好，我们一起学中文。"));
        p.end();
        if (reported_) return;
        reported_ = true;
        std::fprintf(stderr, "[Floor] first frame after %lld ms\n", static_cast<long long>(sinceStart_.elapsed()));
        std::fflush(stderr);
    }

private:
    QElapsedTimer sinceStart_;
    QFont font_;
    bool reported_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    FloorWindow window(sinceStart);
    window.setWindowTitle(QStringLiteral("Floor"));
    window.resize(1280, 800);
    window.move(10, 10);
    window.show();
    return app.exec();
}
