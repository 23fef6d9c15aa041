#pragma once
// The engine's view: a widget that hosts the application's root widget and
// counts frames. A frame is drawn when a root exists and either the view
// paints or a scheduled frame runs (the window may still be hidden then:
// the root is polished and laid out at the view's size).

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace quillon::engine {

class EngineView : public QWidget {
    Q_OBJECT
public:
    explicit EngineView(QWidget* parent = nullptr);

    void setRoot(QWidget* root);
    QWidget* root() const { return root_; }

    void scheduleFrame();
    void addNextFrameCallback(std::function<void()> callback);
    void reloadFonts();
    int framesDrawn() const { return frames_; }

Q_SIGNALS:
    void frameDrawn();
    void fontsReloaded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void drawFrame();
    QPointer<QWidget> root_;
    bool framePending_ = false;
    int frames_ = 0;
    std::vector<std::function<void()>> nextFrame_;
};

}  // namespace quillon::engine
