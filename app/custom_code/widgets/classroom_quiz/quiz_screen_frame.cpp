/*
 * Stacks a strip above a scroll area and swaps the subclass's pages in and out of that area. The
 * subclass's rebuild() makes a page and hands it to setPage(), which notes the language and
 * darkness it was built under. changeEvent() and showEvent() compare those notes with the present
 * state and call rebuild() when they differ. A frame that has no page yet gets its first one when
 * it is shown.
 */
#include "app/custom_code/widgets/classroom_quiz/quiz_screen_frame.h"

#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/widgets/classroom_quiz/quiz_views.h"
#include "app/loomwork/controls/turning_circle_indicator.h"
#include "app/loomwork/widget_util/message_bar.h"
#include "app/loomwork/widget_util/widget_helpers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace quillon {

QuizScreenFrame::QuizScreenFrame(QuizScreenServices services, QWidget* parent)
    : QWidget(parent), s_(std::move(services)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    strip_ = new QWidget(this);
    strip_->setObjectName(QStringLiteral("reconnectingStrip"));
    strip_->setAttribute(Qt::WA_StyledBackground);
    // The selector names the strip itself, so the indicator and the label inside it do not take
    // the orange background.
    strip_->setStyleSheet(QStringLiteral("QWidget#reconnectingStrip{background:#F57C00;}"));
    auto* row = new QHBoxLayout(strip_);
    row->setContentsMargins(12, 6, 12, 6);
    row->addStretch(1);
    row->addWidget(new TurningCircleIndicator(Qt::white, 16, 1200, 0, strip_));
    stripText_ = plainTextLabel(QString(), 14, true, Qt::white, strip_);
    row->addWidget(stripText_);
    row->addStretch(1);
    strip_->hide();
    column->addWidget(strip_);
    scroll_ = transparentScrollArea(this);
    scroll_->setObjectName(QStringLiteral("quizScroll"));
    column->addWidget(scroll_, 1);
}

QString QuizScreenFrame::t(const char16_t* en, const char16_t* zh) const {
    return gameText(this, QString::fromUtf16(en), QString::fromUtf16(zh));
}

// Asks the text lookup which of two texts it picks, so the answer agrees with what t() returns.
bool QuizScreenFrame::chinese() const { return t(u"en", u"zh") == QLatin1String("zh"); }

void QuizScreenFrame::showMessage(const QString& text, const QColor& colour, int ms) {
    lastMessage_ = text;
    if (s_.showMessage) {
        s_.showMessage(this, text, colour, ms);
        return;
    }
    if (MessageBarHost* host = MessageBarHost::maybeOf(this)) host->showMessageBar(text, colour, ms);
}

void QuizScreenFrame::setStripShown(bool shown) {
    // The strip outlives the pages and is not remade with them, so its text is looked up again at
    // each call to follow the language.
    stripText_->setText(t(u"Reconnecting…", u"正在重新连接…"));
    strip_->setVisible(shown);
}

bool QuizScreenFrame::stripShown() const { return strip_->isVisible(); }

void QuizScreenFrame::setPage(QWidget* page, int maxWidth, bool keepScroll) {
    builtChinese_ = chinese();
    builtDark_ = QuizLook::at(this).dark;
    // Read before the swap, because new content changes the bar's range and can move its value.
    const int top = scroll_->verticalScrollBar()->value();
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(16, 16, 16, 80);
    page->setParent(content);
    page->setMaximumWidth(maxWidth);
    // The page takes the height it needs at the top; the rest stays empty below it.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(page);
    outer->addLayout(row);
    outer->addStretch(1);
    // setWidget() deletes a widget the area still holds, so the old one is taken out first and
    // deleted later. This call may come from a click on a button of that very page, which must
    // live until its handler returns.
    QWidget* old = scroll_->takeWidget();
    scroll_->setWidget(content);
    if (old) old->deleteLater();
    page_ = page;
    scroll_->verticalScrollBar()->setValue(keepScroll ? top : 0);
}

bool QuizScreenFrame::lookChanged() const {
    return builtChinese_ != chinese() || builtDark_ != QuizLook::at(this).dark;
}

void QuizScreenFrame::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A palette event that leaves the page's language and darkness as they were does not rebuild,
    // so the page and its state stay.
    if ((event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) && page_ && lookChanged())
        rebuild();
}

void QuizScreenFrame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!page_ || lookChanged()) rebuild();
}

void QuizScreenFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QuizLook::at(this).page);
}

}  // namespace quillon

#include "moc_quiz_screen_frame.cpp"
