#pragma once
// One floating "+5 ⭐" of the write pad: a gold pill across the screen's
// width, 120 from the top, that fades out while rising 40 over 1 s on the
// given frame clock. It takes no input; the screen removes it.

#include <QWidget>

namespace quillon {

class FrameClock;

class WritePadFloatingReward : public QWidget {
    Q_OBJECT
public:
    WritePadFloatingReward(int id, FrameClock* frames, QWidget* parent);
    ~WritePadFloatingReward() override;
    int id() const { return id_; }
    double progress() const { return t_; }
    void setProgress(double t);

    static constexpr int kTweenMs = 1000;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int id_;
    double t_ = 0;
    int tick_ = -1;
    FrameClock* frames_ = nullptr;
};

}  // namespace quillon
