#include "app/backend/config/online_service_text.h"

namespace quillon::config {

namespace {

const QString kWhatToDo = QStringLiteral("Ask whoever installed Quillon to set up the online services.");
const QString kWhatToDoChinese = QStringLiteral("请联系安装本软件的老师或管理员设置在线服务。");

}  // namespace

BilingualText notSetUpText(OnlineService service, bool typingOffered) {
    if (!typingOffered) {
        switch (service) {
        case OnlineService::SpeechRecognition:
            return {QStringLiteral("Speech recognition is not set up on this computer. ") + kWhatToDo,
                    QStringLiteral("本机尚未设置语音识别服务。") + kWhatToDoChinese};
        case OnlineService::TextReading:
            return {QStringLiteral("Reading text from pictures and PDF files is not set up on this computer. ") +
                        kWhatToDo,
                    QStringLiteral("本机尚未设置图片和 PDF 文字识别服务。") + kWhatToDoChinese};
        case OnlineService::Transcription:
            return {QStringLiteral("Turning recordings into text is not set up on this computer, so recordings "
                                   "cannot be assessed here. ") +
                        kWhatToDo,
                    QStringLiteral("本机尚未设置录音转文字服务，暂时无法评估录音。") + kWhatToDoChinese};
        case OnlineService::QuestionWriting:
            return {QStringLiteral("Writing questions with AI is not set up on this computer. ") + kWhatToDo,
                    QStringLiteral("本机尚未设置 AI 出题服务。") + kWhatToDoChinese};
        case OnlineService::AiScoring:
        case OnlineService::VideoSearch: break;
        }
    }
    switch (service) {
    case OnlineService::SpeechRecognition:
        return {QStringLiteral("Speech recognition is not set up on this computer. You can type the answer instead. ") +
                    kWhatToDo,
                QStringLiteral("本机尚未设置语音识别服务，可以直接输入答案。") + kWhatToDoChinese};
    case OnlineService::AiScoring:
        return {QStringLiteral("AI scoring is not set up on this computer, so answers cannot be assessed here. ") +
                    kWhatToDo,
                QStringLiteral("本机尚未设置 AI 评分服务，暂时无法评估。") + kWhatToDoChinese};
    case OnlineService::TextReading:
        return {QStringLiteral("Reading text from pictures and PDF files is not set up on this computer. You can type "
                               "or paste the text instead. ") +
                    kWhatToDo,
                QStringLiteral("本机尚未设置图片和 PDF 文字识别服务，可以直接输入或粘贴文本。") + kWhatToDoChinese};
    case OnlineService::Transcription:
        return {QStringLiteral("Turning recordings into text is not set up on this computer. You can type the answer "
                               "instead. ") +
                    kWhatToDo,
                QStringLiteral("本机尚未设置录音转文字服务，可以直接输入答案。") + kWhatToDoChinese};
    case OnlineService::QuestionWriting:
        return {QStringLiteral("Writing questions with AI is not set up on this computer. You can type your own "
                               "questions instead. ") +
                    kWhatToDo,
                QStringLiteral("本机尚未设置 AI 出题服务，可以自己输入题目。") + kWhatToDoChinese};
    case OnlineService::VideoSearch:
        return {QStringLiteral("YouTube is not set up on this computer, so its videos cannot be searched or played "
                               "here. ") +
                    kWhatToDo,
                QStringLiteral("本机尚未设置 YouTube 服务，无法在这里搜索或播放 YouTube 视频。") + kWhatToDoChinese};
    }
    return {};
}

}  // namespace quillon::config
