#pragma once
// One card of the daily missions sheet: the mission's emoji, its title
// (struck through when done), a progress bar (green when done, else the
// mission's colour), the counter "progress/target", and a green check when
// done or a chevron when not. It prints no reward. Only an undone card takes
// presses; a press emits tapped().

#include <QColor>
#include <QString>
#include <QWidget>

namespace quillon {

class MissionCard : public QWidget {
    Q_OBJECT
public:
    struct Mission {
        QString emoji;
        QString title;  // in the language shown
        int progress = 0;
        int target = 1;
        QColor color;
        QString routeName;
        bool done() const { return progress >= target; }
    };

    MissionCard(Mission mission, bool dark, bool compact, QWidget* parent = nullptr);
    const Mission& mission() const { return mission_; }
    // What the card says, in drawing order (for tests and the screen checks).
    QStringList shownTexts() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {220, sizeHint().height()}; }

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Mission mission_;
    bool dark_;
    bool compact_;
};

}  // namespace quillon
