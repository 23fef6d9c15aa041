#pragma once
// One card of the card swiper page: its picture filling the card with
// rounded corners (radius 8) once it has come; until then a quiet card; and
// when it cannot come, a plain message: the picture service is not set up,
// or the picture could not be loaded.

#include <QImage>
#include <QString>
#include <QWidget>

namespace quillon {

class DemoPhotoCard : public QWidget {
    Q_OBJECT
public:
    enum class State { loading, shown, notSetUp, failed };

    explicit DemoPhotoCard(int seed, QWidget* parent = nullptr);

    int seed() const { return seed_; }
    State state() const { return state_; }
    void setPicture(const QImage& picture);
    void setNotSetUp();
    void setFailed();
    // The message shown in place of the picture; empty while loading or shown.
    QString message() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int seed_;
    State state_ = State::loading;
    QImage picture_;
};

}  // namespace quillon
