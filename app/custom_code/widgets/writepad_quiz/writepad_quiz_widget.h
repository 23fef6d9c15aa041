#pragma once
// The write pad's stroke quiz: up to five questions over the lesson's
// characters, each on a square board that draws the character from its
// outlines; an identify question highlights a stroke whose number is picked
// from up to four buttons, a tap question names a number whose stroke is
// tapped. It reports (right answers, questions, skipped).
//
// The board draws a data point (x, y) where the stroke-order view does: at
// (x s, (924 - y) s), s = side / 1024, and taps are compared with the median
// points mapped the same way. When no question can be made, the quiz reports
// (0, 0, true) on the next turn of the event loop, after it has been built,
// so the owner may delete it from the callback.

#include "app/custom_code/actions/write_pad/writepad_quiz.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QProgressBar;
class QPushButton;
class QLabel;

namespace quillon {

class DelayScheduler;
class FrameClock;
class GameProgressService;
class MascotBuddyService;

struct WritepadQuizOptions {
    std::function<void(int correct, int total, bool skipped)> onComplete;
    int questionCount = 5;
    QList<ZiCardStruct> cards;
    // none: a fresh seed.
    std::optional<quint32> seed;
    GameProgressService* progress = nullptr;
    MascotBuddyService* mascot = nullptr;
    DelayScheduler* delays = nullptr;
    // Steps the number buttons' 200 ms change of look; none: the change is at once.
    FrameClock* frames = nullptr;
};

class WritepadQuizWidget : public QWidget {
    Q_OBJECT
public:
    explicit WritepadQuizWidget(WritepadQuizOptions options, QWidget* parent = nullptr);
    ~WritepadQuizWidget() override;

    const QList<WPQQuestion>& questions() const { return questions_; }
    int currentIndex() const { return currentIndex_; }
    int score() const { return score_; }
    bool isAnswered() const;
    std::optional<int> selectedChoice() const { return selectedChoice_; }
    std::optional<int> tappedStroke() const { return tappedStroke_; }
    bool lastAnswerCorrect() const { return lastAnswerCorrect_; }
    // How far the number buttons have turned to their answered look (0 to 1).
    double choiceLook() const { return choiceLook_; }
    // The board's square in the quiz's coordinates.
    QRectF boardRect() const { return board_; }
    QList<QPushButton*> choiceButtons() const { return choices_; }
    QPushButton* skipButton() const { return skip_; }

    void onChoiceTap(int index);
    // A tap at a point of the board (board coordinates).
    void onCanvasTap(QPointF at);
    void skip();

    static constexpr int kNextQuestionMs = 1400;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString t(const char16_t* en, const char16_t* zh) const;
    void handleResult(bool right, const QString& zi);
    void nextQuestion();
    void relayout();
    void refreshTexts();
    void restyle();
    void paintBoard(QPainter& p) const;
    void complete(int correct, int total, bool skipped);
    void styleChoices();
    void startChoiceLook();

    WritepadQuizOptions options_;
    QList<WPQQuestion> questions_;
    int currentIndex_ = 0;
    int score_ = 0;
    std::optional<int> selectedChoice_;
    bool choiceAnswered_ = false;
    std::optional<int> tappedStroke_;
    bool tapAnswered_ = false;
    bool lastAnswerCorrect_ = false;
    bool done_ = false;
    bool dark_ = false;
    double choiceLook_ = 1;
    int choiceTick_ = -1;
    QRectF board_;
    QRectF header_;
    QLabel* title_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* skip_ = nullptr;
    QLabel* prompt_ = nullptr;
    QLabel* pinyin_ = nullptr;
    QLabel* scoreLabel_ = nullptr;
    QList<QPushButton*> choices_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace quillon
