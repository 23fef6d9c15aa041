#pragma once
// What the three room game completion screens share: the dark page they are
// drawn on with its confetti layer, the round panda picture, the reward
// chips and a few label makers. Each screen builds its content in
// retranslate(), which runs when it is first shown and on a language change.

#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/widgets/multiplayer_completion/completion_rules.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace quillon {

class CompletionConfetti;
struct ConfettiOptions;

inline constexpr QRgb kCompletionAmber = 0xFFFFC107;
inline constexpr QRgb kCompletionDim = 0xFFB0BEC5;

// A colour as a style sheet writes it, alpha included.
QString cssColour(const QColor& colour);

// The panda mascot, covering a square of its size, clipped to a circle.
class CompletionAvatar : public QWidget {
    Q_OBJECT
public:
    explicit CompletionAvatar(double size, QWidget* parent = nullptr);
    double avatarSize() const { return size_; }
    // The picture at the given device size (a circle on transparency).
    static QImage picture(int side);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double size_;
};

class CompletionPage : public QWidget {
    Q_OBJECT
public:
    CompletionConfetti* confettiLayer() const { return _confettiController; }

protected:
    CompletionPage(const GameContext& game, const ConfettiOptions& burst, QWidget* parent);
    QString text(const char16_t* en, const char16_t* zh) const;
    bool chinese() const;
    // Builds the content again in the current language (the old content goes).
    virtual void retranslate() = 0;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    static QLabel* label(const QString& text, int pixelSize, bool bold, QColor colour, QWidget* parent);
    // A centred row of chips; empty when there are none (gap of 12 between two).
    static QWidget* chipRow(const QList<RewardChip>& chips, QWidget* parent);
    // A button of this object name that runs the action (when there is one).
    QPushButton* actionButton(const char* name, const std::function<void()>& action);
    // The framed score over "points", styled by the sheet (which names #ScoreBox).
    QWidget* scoreBox(int score, int pixelSize, QColor pointsColour, const QString& css, QWidget* parent) const;
    // A transparent scroll area filling the page with a centred column at most
    // 480 wide; `content` becomes the scroll area. Answers the column's layout.
    QVBoxLayout* scrollingColumn(QWidget*& content);

    GameContext game_;
    CompletionConfetti* _confettiController = nullptr;
    bool built_ = false;
};

}  // namespace quillon
