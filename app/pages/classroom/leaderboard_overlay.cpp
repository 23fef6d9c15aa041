/*
 * Builds the final scores as a column of title, scrolling rows and buttons, centred over a dark
 * veil. The constructor makes all the widgets from the rows it is given and keeps their order;
 * later only the column's geometry changes. That geometry is worked out from the row count and the
 * buttons present, once at the end of construction and again on each resize. The two callbacks are
 * the only way out to the owner: the overlay neither hides nor deletes itself.
 */
#include "app/pages/classroom/leaderboard_overlay.h"

#include "app/loomwork/widget_util/widget_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace quillon {

namespace {

constexpr int kMaxWidth = 420;

QLabel* plainLabel(const QString& text, int px, bool bold, QColor colour, QWidget* parent) {
    return plainTextLabel(text, px, bold, colour, parent);
}

}  // namespace

// A page wider than 1.2 times its height takes 1.5 times the height, held between 300 and 420: 800
// x 250 gives 375, 1280 x 720 gives 420. Other pages take their width less 32, up to 420: 360 x
// 640 gives 328.
int LeaderboardOverlay::contentWidth(QSize page) {
    if (page.width() > 1.2 * page.height()) return std::clamp(int(1.5 * page.height()), 300, kMaxWidth);
    return std::min(kMaxWidth, std::max(0, page.width() - 32));
}

// Gives one line such as "1. Ann (lead) — 30". The widgets show the same values in three separate
// labels, so a change of wording has to be made in both places.
QString LeaderboardOverlay::rowText(int place, const LeaderboardRow& row) {
    return QStringLiteral("%1. %2%3 — %4")
        .arg(place)
        .arg(row.nickname, row.isLead ? QStringLiteral(" (lead)") : QString())
        .arg(row.score);
}

LeaderboardOverlay::LeaderboardOverlay(QList<LeaderboardRow> rows, std::function<void()> onLeave,
                                       std::function<void()> onPlayAgain, QWidget* parent)
    : QWidget(parent), rows_(std::move(rows)) {
    setObjectName(QStringLiteral("LeaderboardOverlay"));
    // Leaves the background unfilled, so that the page below shows through the half-transparent
    // veil.
    setAttribute(Qt::WA_NoSystemBackground);
    content_ = new QWidget(this);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* title = plainLabel(QStringLiteral("Final Scores"), 28, true, QColor(0xFF, 0xC1, 0x07), content_);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);

    auto* scroll = new QScrollArea(content_);
    scroll->setObjectName(QStringLiteral("LeaderboardRows"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* list = new QWidget(scroll);
    auto* rowsColumn = new QVBoxLayout(list);
    rowsColumn->setContentsMargins(0, 0, 0, 0);
    rowsColumn->setSpacing(6);
    for (int i = 0; i < rows_.size(); ++i) {
        const LeaderboardRow& row = rows_.at(i);
        auto* frame = new QWidget(list);
        frame->setObjectName(i == 0 ? QStringLiteral("FirstRow") : QStringLiteral("Row"));
        // Makes a plain QWidget paint the background its style sheet sets. The sheets select by
        // object name, which keeps the border and fill off the labels inside the frame.
        frame->setAttribute(Qt::WA_StyledBackground);
        frame->setStyleSheet(i == 0 ? QStringLiteral("#FirstRow { background: rgba(255, 193, 7, 50); border: 2px solid "
                                                     "#FFC107; border-radius: 10px; }")
                                    : QStringLiteral("#Row { background: rgba(255, 255, 255, 20); border-radius: 10px; }"));
        auto* line = new QHBoxLayout(frame);
        line->setContentsMargins(12, 8, 12, 8);
        auto* placeLabel = plainLabel(QString::number(i + 1), 18, true, Qt::white, frame);
        placeLabel->setMinimumWidth(28);
        auto* name = plainLabel(row.nickname + (row.isLead ? QStringLiteral(" (lead)") : QString()), 17, false,
                                Qt::white, frame);
        // The label's own text width is ignored and it takes what the place and score leave over,
        // so a long nickname cannot widen the row or push the score out.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        auto* score = plainLabel(QString::number(row.score), 18, true, Qt::white, frame);
        score->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(placeLabel);
        line->addWidget(name, 1);
        line->addWidget(score);
        rowsColumn->addWidget(frame);
        rowLabels_.append(name);
    }
    if (rows_.isEmpty()) {
        empty_ = plainLabel(QStringLiteral("No scores yet."), 16, false, QColor(0xB0, 0xBE, 0xC5), list);
        empty_->setAlignment(Qt::AlignCenter);
        rowsColumn->addWidget(empty_);
    }
    // Takes up the spare height, which keeps a short list at the top instead of spreading its
    // rows.
    rowsColumn->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    // An empty callback means no button at all; place() then leaves its height out too.
    if (onPlayAgain) {
        playAgain_ = new QPushButton(QStringLiteral("Play Again"), content_);
        playAgain_->setObjectName(QStringLiteral("PlayAgain"));
        playAgain_->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
        playAgain_->setMinimumHeight(48);
        playAgain_->setStyleSheet(QStringLiteral("QPushButton { background: #4CAF50; color: white; border: none; "
                                                 "border-radius: 12px; font-weight: bold; font-size: 17px; }"));
        connect(playAgain_, &QPushButton::clicked, this, [onPlayAgain] { onPlayAgain(); });
        column->addWidget(playAgain_);
    }
    back_ = new QPushButton(QStringLiteral("Back to room"), content_);
    back_->setObjectName(QStringLiteral("BackToRoom"));
    back_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    back_->setMinimumHeight(44);
    back_->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: white; border: none; "
                                        "font-size: 16px; }"));
    connect(back_, &QPushButton::clicked, this, [onLeave] {
        if (onLeave) onLeave();
    });
    column->addWidget(back_);
    place();
}

QStringList LeaderboardOverlay::shownRows() const {
    QStringList out;
    for (int i = 0; i < rows_.size(); ++i) out << rowText(i + 1, rows_.at(i));
    return out;
}

bool LeaderboardOverlay::showsNoScores() const { return empty_ != nullptr; }

// Five rows with "Play Again" want 48 + 230 + 58 + 54 = 390 pixels. An empty list counts as one
// row, for the "No scores yet." label. The height stops at the page's less 32; beyond that the
// scroll area, the only stretching part of the column, gives way. Change these numbers together
// with the row and button heights set in the constructor.
void LeaderboardOverlay::place() {
    const int w = contentWidth(size());
    const int rowsHeight = std::max(1, int(rows_.size())) * 46;
    const int wanted = 48 + rowsHeight + (playAgain_ ? 58 : 0) + 54;
    const int h = std::min(wanted, std::max(0, height() - 32));
    content_->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

void LeaderboardOverlay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void LeaderboardOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // An alpha of 204 out of 255 darkens the page below by 80 %.
    p.fillRect(rect(), QColor(0, 0, 0, kVeilAlpha));
}

}  // namespace quillon

#include "moc_leaderboard_overlay.cpp"
