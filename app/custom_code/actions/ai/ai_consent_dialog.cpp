/*
 * Builds the consent notice from fixed texts and reports the user's choice as the dialog's result.
 * aiConsentTexts() picks one language and joins its body lines, and the constructor lays the texts
 * out as a title, a scrolling body and two buttons. The buttons end the dialog through accept()
 * and reject(), so a caller reads the answer from the dialog result.
 */
#include "app/custom_code/actions/ai/ai_consent_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>

namespace quillon {

namespace {

// One entry per line on screen, in this order. The Chinese array below carries the same
// statements, so a change to a service or a purpose belongs in both.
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

// Taking the array by reference lets the compiler deduce N, so lines can be added without keeping
// a count. Line feeds go only between entries: three entries give two.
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

AiConsentDialog::AiConsentDialog(bool chinese, QWidget* parent) : QDialog(parent) {
    const AiConsentTexts texts = aiConsentTexts(chinese);
    setWindowTitle(texts.title);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(texts.title, this);
    // Plain text keeps QLabel from detecting and rendering markup in the wording.
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    title->setFont(titleFont);
    layout->addWidget(title);

    // Made without a parent because setWidget() below hands ownership to the scroll area.
    body_ = new QLabel(texts.body);
    body_->setTextFormat(Qt::PlainText);
    body_->setWordWrap(true);
    body_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(body_);
    // Lets the label follow the viewport's width, so that the text wraps and only its height needs
    // scrolling.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The stretch of 1 gives extra height to the body, while the title and buttons keep theirs.
    layout->addWidget(scroll, 1);

    auto* buttons = new QDialogButtonBox(this);
    decline_ = new QPushButton(texts.decline, this);
    decline_->setFlat(true);
    // An auto-default button would take over the default role when it gets focus; this leaves the
    // role with the agree button.
    decline_->setAutoDefault(false);
    agree_ = new QPushButton(texts.agree, this);
    agree_->setDefault(true);
    // The roles let the button box order the buttons as the platform expects.
    buttons->addButton(decline_, QDialogButtonBox::RejectRole);
    buttons->addButton(agree_, QDialogButtonBox::AcceptRole);
    connect(decline_, &QPushButton::clicked, this, &QDialog::reject);
    connect(agree_, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(buttons);

    // Only a starting size; the user can still resize the dialog.
    resize(520, 480);
}

}  // namespace quillon
