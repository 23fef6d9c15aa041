#pragma once
// A window as the app root makes it, for a benchmark: the locale, the
// brightness and a navigator holding the pages, at one size.

#include <QSize>
#include <QString>
#include <QWidget>

namespace quillon {
class LWNavigator;
}  // namespace quillon

namespace quillon::bench {

class BenchWindow : public QWidget {
public:
    explicit BenchWindow(QSize size, const QString& language = QStringLiteral("en"), bool dark = false);
    // Pushes the page over a plain first page, shows the window and lets it settle.
    void open(QWidget* page);
    // Turns the event loop a few times and deletes what waits to be deleted.
    static void settle();
    LWNavigator* navigator() const { return navigator_; }

private:
    LWNavigator* navigator_ = nullptr;
};

}  // namespace quillon::bench
