#pragma once
// One option of the quiz host's question page: its letter and text; at the
// reveal the right option turns green with a check, and every option shows
// how many pupils chose it with a bar of its share of all answers.

#include "app/custom_code/widgets/classroom_quiz/quiz_views.h"

#include <QWidget>

#include <optional>

namespace quillon {

class HostOptionRow : public QWidget {
    Q_OBJECT
public:
    HostOptionRow(const QuizLook& look, QString letter, QString text, QWidget* parent = nullptr);

    // At the reveal: whether this is the right option, its count ("3 students"
    // / "3 人") and its share of all answers (none when nobody answered).
    void setReveal(bool correct, const QString& countText, std::optional<double> share);
    void clearReveal();

    const QString& text() const { return text_; }
    bool revealed() const { return revealed_; }
    bool correct() const { return correct_; }
    const QString& countText() const { return count_; }
    std::optional<double> share() const { return share_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QuizLook look_;
    QString letter_, text_, count_;
    bool revealed_ = false, correct_ = false;
    std::optional<double> share_;
};

}  // namespace quillon
