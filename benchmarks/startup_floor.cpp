// The floor of the start-up benchmark: a bare Qt window showing Chinese text,
// which reports its first frame the way the program does.

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPaintEvent>
#include <QTimer>

#include <cstdio>

namespace {

class FloorLabel : public QLabel {
public:
    FloorLabel(const QString& text, QElapsedTimer sinceStart) : QLabel(text), sinceStart_(sinceStart) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        if (reported_) return;
        reported_ = true;
        // After the frame is out, as the program's next-frame callback is.
        QTimer::singleShot(0, this, [this] {
            std::fprintf(stderr, "[Floor] first frame after %lld ms\n", static_cast<long long>(sinceStart_.elapsed()));
        });
    }

private:
    QElapsedTimer sinceStart_;
    bool reported_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    FloorLabel label(QStringLiteral(u"识字写字：你好，我们一起学中文。"), sinceStart);
    QFont font = label.font();
    font.setPointSize(28);
    label.setFont(font);
    label.setAlignment(Qt::AlignCenter);
    label.setWindowTitle(QStringLiteral("Floor"));
    label.resize(1280, 800);
    label.move(10, 10);
    label.show();
    return app.exec();
}
