/*
 * Chooses the English and Chinese message for a service that is not set up. Each message joins a
 * sentence about the service to advice on what to do, and that advice depends on whether the
 * process-wide settings recorded a load error. Screens without a typing field are served by a
 * first switch; whatever it does not answer goes on to the second, which holds the texts for
 * screens with one.
 */
#include "app/backend/config/online_service_text.h"

#include "app/backend/config/deployment_settings.h"

namespace quillon::config {

BilingualText notSetUpText(OnlineService service, bool typingOffered) {
    // While the settings file cannot be read, nothing is set up however it was meant: that is what to mend.
    const bool unreadable = !DeploymentSettings::instance().loadError().isEmpty();
    // The advice is appended directly, so the English sentences before it end in a blank, while
    // the Chinese ones need none. It comes from DeploymentSettings::instance(), so a load error
    // recorded in another settings object has no effect here.
    const QString whatToDo =
        unreadable ? QStringLiteral("The settings file that names the online services could not be read: ask whoever "
                                    "installed Quillon to mend it.")
                   : QStringLiteral("Ask whoever installed Quillon to set up the online services.");
    const QString whatToDoChinese = unreadable ? QStringLiteral("无法读取在线服务的设置文件，请联系安装本软件的老师或管理员修复。")
                                                : QStringLiteral("请联系安装本软件的老师或管理员设置在线服务。");
    // These variants leave out the offer to type. TextReading with no load error gives "Reading
    // text from pictures and PDF files is not set up on this computer. Ask whoever installed
    // Quillon to set up the online services."
    if (!typingOffered) {
        switch (service) {
        case OnlineService::SpeechRecognition:
            return {QStringLiteral("Speech recognition is not set up on this computer. ") + whatToDo,
                    QStringLiteral("本机尚未设置语音识别服务。") + whatToDoChinese};
        case OnlineService::TextReading:
            return {QStringLiteral("Reading text from pictures and PDF files is not set up on this computer. ") +
                        whatToDo,
                    QStringLiteral("本机尚未设置图片和 PDF 文字识别服务。") + whatToDoChinese};
        case OnlineService::Transcription:
            return {QStringLiteral("Turning recordings into text is not set up on this computer, so recordings "
                                   "cannot be assessed here. ") +
                        whatToDo,
                    QStringLiteral("本机尚未设置录音转文字服务，暂时无法评估录音。") + whatToDoChinese};
        case OnlineService::QuestionWriting:
            return {QStringLiteral("Writing questions with AI is not set up on this computer. ") + whatToDo,
                    QStringLiteral("本机尚未设置 AI 出题服务。") + whatToDoChinese};
        case OnlineService::AiScoring:
        // The texts for these two in the second switch never suggest typing, so they suit both
        // kinds of screen. The break leaves only this switch, and the next one supplies the
        // message. A new service needs a case here only if its general text mentions typing.
        case OnlineService::VideoSearch: break;
        }
    }
    // Reached when typing is offered, or for a service the first switch passed on. Each enumerator
    // has a case that returns, so a new service needs one here as well.
    switch (service) {
    case OnlineService::SpeechRecognition:
        return {QStringLiteral("Speech recognition is not set up on this computer. You can type the answer instead. ") +
                    whatToDo,
                QStringLiteral("本机尚未设置语音识别服务，可以直接输入答案。") + whatToDoChinese};
    case OnlineService::AiScoring:
        return {QStringLiteral("AI scoring is not set up on this computer, so answers cannot be assessed here. ") +
                    whatToDo,
                QStringLiteral("本机尚未设置 AI 评分服务，暂时无法评估。") + whatToDoChinese};
    case OnlineService::TextReading:
        return {QStringLiteral("Reading text from pictures and PDF files is not set up on this computer. You can type "
                               "or paste the text instead. ") +
                    whatToDo,
                QStringLiteral("本机尚未设置图片和 PDF 文字识别服务，可以直接输入或粘贴文本。") + whatToDoChinese};
    case OnlineService::Transcription:
        return {QStringLiteral("Turning recordings into text is not set up on this computer. You can type the answer "
                               "instead. ") +
                    whatToDo,
                QStringLiteral("本机尚未设置录音转文字服务，可以直接输入答案。") + whatToDoChinese};
    case OnlineService::QuestionWriting:
        return {QStringLiteral("Writing questions with AI is not set up on this computer. You can type your own "
                               "questions instead. ") +
                    whatToDo,
                QStringLiteral("本机尚未设置 AI 出题服务，可以自己输入题目。") + whatToDoChinese};
    case OnlineService::VideoSearch:
        return {QStringLiteral("YouTube is not set up on this computer, so its videos cannot be searched or played "
                               "here. ") +
                    whatToDo,
                QStringLiteral("本机尚未设置 YouTube 服务，无法在这里搜索或播放 YouTube 视频。") + whatToDoChinese};
    }
    // Only a value outside the enumerators gets this far; both languages are then empty.
    return {};
}

}  // namespace quillon::config
