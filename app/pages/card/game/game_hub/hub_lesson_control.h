#pragma once
// The lesson the games will use, shown on the hub in one of two forms: the
// full-width indicator bar (with the lesson's character count) and the
// compact chip. Teal tints mark a selected lesson, red the missing one; a
// tap is reported and the hub decides (open the picker, or leave the hub
// when no lesson is selected).

#include <QString>
#include <QWidget>

namespace quillon {

class HubLessonControl : public QWidget {
    Q_OBJECT
public:
    enum class Form { bar, chip };
    HubLessonControl(Form form, QWidget* parent = nullptr);

    // The selected lesson's text (empty: none) and its number of characters.
    void setLesson(const QString& lesson, int characters);
    Form form() const { return form_; }
    bool hasLesson() const { return !lesson_.isEmpty(); }
    // The texts drawn: the main line and, on the bar, the count badge (empty when none).
    QString labelText() const;
    QString badgeText() const;
    // "down" with a lesson, "back" without.
    QString arrowKind() const { return hasLesson() ? QStringLiteral("down") : QStringLiteral("back"); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Form form_;
    QString lesson_;
    int characters_ = 0;
};

}  // namespace quillon
