#include "app/custom_code/widgets/flip_card_control/session_quiz_widget.h"

#include "app/loomwork/localization/lw_localizations.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillon {

SessionQuizWidget::SessionQuizWidget(Completion onComplete, int questionCount, bool isDailyChallenge, QWidget* parent)
    : QWidget(parent), onComplete_(std::move(onComplete)), questionCount_(questionCount), daily_(isDailyChallenge) {
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background: rgba(0,0,0,0.55);"));
    LWLocalizations l = LWLocalizations::current();
    try {
        l = LWLocalizations::of(parent);
    } catch (const std::exception&) {}
    auto* v = new QVBoxLayout(this);
    auto* text = new QLabel(l.getVariableText(QStringLiteral("Quiz 🎯"), QStringLiteral("测验 🎯")), this);
    text->setStyleSheet(QStringLiteral("color: white; font-size: 24px; background: transparent"));
    text->setAlignment(Qt::AlignCenter);
    auto* done = new QPushButton(l.getVariableText(QStringLiteral("Continue"), QStringLiteral("继续")), this);
    connect(done, &QPushButton::clicked, this, [this] { finish(0, 0, true); });
    v->addStretch();
    v->addWidget(text);
    v->addWidget(done, 0, Qt::AlignHCenter);
    v->addStretch();
}

void SessionQuizWidget::finish(int correct, int total, bool skipped) {
    if (onComplete_) onComplete_(correct, total, skipped);
}

}  // namespace quillon
