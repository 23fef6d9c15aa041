/*
 * Shows a page with a back arrow, a title and a centred paragraph, each text held in English and
 * Chinese and picked when it is displayed. The constructor lays out empty labels; retranslate()
 * then fills in texts and colours and decides whether the arrow is visible, so it has to run
 * before the page is seen. It runs when the page is shown, again after the first frame, and on a
 * language or palette change.
 */
#include "app/pages/classroom/classroom_stand_in_page.h"

#include "app/custom_code/games/frame/game_text.h"
#include "app/custom_code/games/frame/route_pop.h"
#include "app/loomwork/theme/loomwork_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillon {

ClassroomStandInPage::ClassroomStandInPage(QString titleEn, QString titleZh, QString aboutEn, QString aboutZh,
                                           QWidget* parent)
    : PageFrame(parent),
      titleEn_(std::move(titleEn)),
      titleZh_(std::move(titleZh)),
      aboutEn_(std::move(aboutEn)),
      aboutZh_(std::move(aboutZh)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 16);
    auto* top = new QHBoxLayout;
    back_ = new QToolButton(this);
    back_->setObjectName(QStringLiteral("backButton"));
    back_->setText(QStringLiteral("←"));
    back_->setMinimumSize(40, 40);
    connect(back_, &QToolButton::clicked, this, [this] { popRouteOf(this); });
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("title"));
    title_->setTextFormat(Qt::PlainText);
    QFont tf = title_->font();
    tf.setPixelSize(22);
    tf.setBold(true);
    title_->setFont(tf);
    top->addWidget(back_);
    top->addWidget(title_, 1);
    column->addLayout(top);
    about_ = new QLabel(this);
    about_->setObjectName(QStringLiteral("about"));
    about_->setTextFormat(Qt::PlainText);
    about_->setWordWrap(true);
    about_->setAlignment(Qt::AlignCenter);
    QFont af = about_->font();
    af.setPixelSize(16);
    about_->setFont(af);
    // The stretches of 1 above and 2 below place the text a third of the way down the spare
    // height: of 300 spare pixels, 100 lie above it and 200 below.
    column->addStretch(1);
    column->addWidget(about_);
    column->addStretch(2);
}

QString ClassroomStandInPage::titleText() const { return gameText(this, titleEn_, titleZh_); }
QString ClassroomStandInPage::aboutText() const { return gameText(this, aboutEn_, aboutZh_); }

// Sets what depends on language, palette or the route stack and builds nothing, so it may run any
// number of times.
void ClassroomStandInPage::retranslate() {
    title_->setText(titleText());
    about_->setText(aboutText());
    const LoomworkTheme theme = LoomworkTheme::of(this);
    const QString ink = theme.primaryText().name();
    title_->setStyleSheet(QStringLiteral("color: %1;").arg(ink));
    about_->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText().name()));
    back_->setVisible(canPopRouteOf(this));
}

// Filled before the base class handles the event, so the labels are not empty when the page
// appears.
void ClassroomStandInPage::showEvent(QShowEvent* event) {
    retranslate();
    PageFrame::showEvent(event);
    // The navigator lists the page once it has shown it: ask again whether it can close.
    afterFirstFrame(this, [this] { retranslate(); });
}

void ClassroomStandInPage::changeEvent(QEvent* event) {
    PageFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) retranslate();
}

}  // namespace quillon

#include "moc_classroom_stand_in_page.cpp"
