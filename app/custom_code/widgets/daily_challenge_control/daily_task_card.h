#pragma once
// One task card of the daily challenge dashboard: the emoji, the title above
// its subtitle and a pill badge at the end ("Start" on the task's accent, or
// "Done" on green), inside a border of the accent (green when done). Only a
// card whose task is not done takes presses; a press emits tapped().

#include <QColor>
#include <QString>
#include <QWidget>

namespace quillon {

class DailyTaskCard : public QWidget {
    Q_OBJECT
public:
    struct Texts {
        QString emoji, title, subtitle, badge;
    };
    DailyTaskCard(QColor accent, QWidget* parent = nullptr);

    void setTexts(Texts texts);
    void setDone(bool done);
    bool isDone() const { return done_; }
    const Texts& texts() const { return texts_; }
    QColor accent() const { return accent_; }

    QSize sizeHint() const override { return {320, 84}; }
    QSize minimumSizeHint() const override { return {200, 72}; }

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor accent_;
    Texts texts_;
    bool done_ = false;
};

}  // namespace quillon
