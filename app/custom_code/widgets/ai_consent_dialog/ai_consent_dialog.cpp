/*
 * Builds the consent notice from texts picked by language: a card with a title, a scrolling body
 * and two buttons. Given a parent, the dialog becomes a child widget laid over the parent's window
 * and follows its size through an event filter; without one it stays an ordinary dialog window.
 * The constructor settles which by setting host_, and the show, paint and filter handlers branch
 * on it. The buttons end the dialog through accept and reject, so the answer is the dialog's
 * result code.
 */
#include "app/custom_code/widgets/ai_consent_dialog/ai_consent_dialog.h"

#include "app/loomwork/theme/loomwork_theme.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>

namespace quillon {

namespace {

// One entry makes one line of the notice. Neighbouring literals with no comma between them join
// into a single entry, as in the first one, so a comma added there would break the sentence over
// two lines. The Chinese array names the same services in the same order; a change to one list
// belongs in both.
const char16_t* const kBodyEnglish[] = {
    u"To provide AI-assisted assessment and speech recognition, this app sends your data to the following third-party "
    u"services:",
    u"",
    u"Voice Recordings:",
    u"• Google Gemini (US) — speech-to-text transcription",
    u"• Tencent Cloud Speech (Singapore) — live speech-to-text",
    u"",
    u"Text Input:",
    u"• DeepSeek AI (China) — answer evaluation & scoring",
    u"",
    u"Images / Videos:",
    u"• Google Gemini (US) — video comprehension, question generation & audio transcription",
    u"• Google Cloud Vision (US) — image text detection (OCR)",
    u"",
    u"Data is used only to generate immediate feedback and is not used to train AI models or stored long-term. See our "
    u"Privacy Policy for details.",
    u"",
    u"Do you agree to send the above data to these third-party services?",
};

const char16_t* const kBodyChinese[] = {
    u"为了提供 AI 辅助评估和语音识别功能，本应用会将您的数据发送给以下第三方服务：",
    u"",
    u"语音录音数据：",
    u"• Google Gemini (美国) — 语音转文字",
    u"• 腾讯云语音识别 (新加坡) — 实时语音转文字",
    u"",
    u"文本输入数据：",
    u"• DeepSeek AI (中国) — 答案评估与评分",
    u"",
    u"图片/视频数据：",
    u"• Google Gemini (美国) — 视频理解、出题与音频转录",
    u"• Google Cloud Vision (美国) — 图片文字识别",
    u"",
    u"数据仅用于生成即时反馈，不会被用于训练 AI 模型或长期存储。详情请参阅我们的隐私政策。",
    u"",
    u"您是否同意将上述数据发送给这些第三方服务？",
};

// The array's length is deduced from the argument, so lines can be added to either body without a
// count to keep in step.
template <std::size_t N>
QString joinLines(const char16_t* const (&lines)[N]) {
    QStringList joined;
    for (const char16_t* line : lines) joined.append(QString::fromUtf16(line));
    return joined.join(QLatin1Char('\n'));
}

}  // namespace

AiConsentTexts aiConsentTexts(bool chinese) {
    if (chinese)
        return {QStringLiteral("AI 功能数据说明"), joinLines(kBodyChinese), QStringLiteral("不同意"),
                QStringLiteral("同意并继续")};
    return {QString::fromUtf16(u"AI Feature – Data Notice"), joinLines(kBodyEnglish), QStringLiteral("Decline"),
            QStringLiteral("Agree & Continue")};
}

// The parent handed to QDialog is the asking widget's window, not the widget itself, so the notice
// covers the whole window however deep the asker sits in it.
AiConsentDialog::AiConsentDialog(bool chinese, QWidget* parent) : QDialog(parent ? parent->window() : nullptr) {
    const AiConsentTexts texts = aiConsentTexts(chinese);
    setWindowTitle(texts.title);
    setModal(true);
    // Over a window the notice is a card on a dimmed backdrop that covers the
    // whole window (and takes every tap); on its own it is a plain window.
    host_ = parentWidget();
    if (host_) {
        // Plain widget flags undo the separate window a QDialog has by default, so the notice is
        // drawn inside the host and its geometry is in the host's coordinates.
        setWindowFlags(Qt::Widget);
        setAttribute(Qt::WA_NoSystemBackground);
        host_->installEventFilter(this);
        setGeometry(host_->rect());
    }
    // The theme of the screen that asks (the window above the app root may not carry it).
    const LoomworkTheme theme = LoomworkTheme::of(parent ? parent : this);

    auto* outer = new QVBoxLayout(this);
    // The margin keeps the card clear of the window's edges; a window of its own needs no gap.
    outer->setContentsMargins(host_ ? 24 : 0, host_ ? 24 : 0, host_ ? 24 : 0, host_ ? 24 : 0);
    card_ = new QFrame(this);
    card_->setObjectName(QStringLiteral("aiConsentCard"));
    // The style is bound to the object name, so the card's background and rounding do not spread
    // to the labels and frames inside it.
    card_->setStyleSheet(QStringLiteral("#aiConsentCard { background: %1; border-radius: 16px; }")
                             .arg(theme.secondaryBackground().name()));
    // On a large window the card stops growing here and the centre alignment places it in the
    // middle.
    card_->setMaximumSize(560, 640);
    outer->addWidget(card_, 0, Qt::AlignCenter);

    auto* layout = new QVBoxLayout(card_);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    auto* title = new QLabel(texts.title, card_);
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    // A 12 point font becomes 15 point.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(theme.primaryText().name()));
    layout->addWidget(title);

    body_ = new QLabel(texts.body);
    body_->setTextFormat(Qt::PlainText);
    body_->setWordWrap(true);
    body_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    body_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(theme.primaryText().name()));
    auto* scroll = new QScrollArea(card_);
    // The scroll area takes ownership of the label, which is why the label is made without a
    // parent.
    scroll->setWidget(body_);
    // Lets the label follow the viewport's width, so long lines wrap and the text scrolls up and
    // down.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // The stretch gives spare height to the body, while title and buttons keep their own.
    layout->addWidget(scroll, 1);

    // Decline on the left as a plain text button, Agree & Continue on the right, raised.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    const QColor accent(0x4B, 0x39, 0xEF);
    decline_ = new QPushButton(card_);
    decline_->setFlat(true);
    // Push buttons in a dialog are auto-default, so a focused Decline would otherwise take over
    // the default role from agree_.
    decline_->setAutoDefault(false);
    decline_->setCursor(Qt::PointingHandCursor);
    decline_->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; background: transparent;"
                       " padding: 8px 16px; font-weight: 600; }"
                       "QPushButton:hover { background: rgba(127,127,127,40); border-radius: 8px; }")
            .arg(theme.secondaryText().name()));
    agree_ = new QPushButton(card_);
    agree_->setDefault(true);
    agree_->setCursor(Qt::PointingHandCursor);
    agree_->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none;"
                                         " border-radius: 8px; padding: 8px 18px; font-weight: 600; }"
                                         "QPushButton:hover { background: %2; }")
                              .arg(accent.name(), accent.lighter(115).name()));
    auto* shadow = new QGraphicsDropShadowEffect(agree_);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 90));
    agree_->setGraphicsEffect(shadow);
    // A button takes "&" as the mark of its shortcut letter: "&&" shows one.
    decline_->setText(QString(texts.decline).replace(QLatin1Char('&'), QStringLiteral("&&")));
    // "Agree & Continue" is stored as "Agree && Continue"; shownText turns it back.
    agree_->setText(QString(texts.agree).replace(QLatin1Char('&'), QStringLiteral("&&")));
    buttons->addWidget(decline_);
    buttons->addStretch(1);
    buttons->addWidget(agree_);
    connect(decline_, &QPushButton::clicked, this, &QDialog::reject);
    connect(agree_, &QPushButton::clicked, this, &QDialog::accept);
    layout->addLayout(buttons);

    // Over a host the size comes from the host's rectangle instead.
    if (!host_) resize(520, 480);
}

QString AiConsentDialog::shownText(const QPushButton* button) {
    return QString(button->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// Watches the host just for resizes and hands the event on to the base class, so the host still
// handles it itself.
bool AiConsentDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == host_ && event->type() == QEvent::Resize) setGeometry(host_->rect());
    return QDialog::eventFilter(watched, event);
}

// The host may have been resized since the constructor ran, so the geometry is taken again.
// Raising puts the notice above the host's other children, and moving the focus into it keeps key
// presses from going to the screen below.
void AiConsentDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (host_) {
        setGeometry(host_->rect());
        raise();
        agree_->setFocus();
    }
}

void AiConsentDialog::paintEvent(QPaintEvent* event) {
    if (!host_) {
        QDialog::paintEvent(event);
        return;
    }
    // Black at 138 of 255, a little over half opaque, dims the host. The card is a child widget,
    // so it is painted afterwards and stays bright.
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 138));
}

}  // namespace quillon

#include "moc_ai_consent_dialog.cpp"
