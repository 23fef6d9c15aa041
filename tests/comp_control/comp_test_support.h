/*
 * Builds the surroundings in which a CompControl can run a whole flow inside a test. The
 * constructor resets LWAppState, points the host settings at the fake servers and installs a
 * DeepSeek handler that tells corrections from evaluations. services() returns hooks bound to the
 * fixture, so a test can change an answer after the control exists and read afterwards what was
 * asked, saved or notified. The fixture must therefore outlive every control built from it, which
 * holds for controls local to a test body.
 */
#pragma once
// What the composition tests share: fake DeepSeek, Vision and Gemini servers
// on 127.0.0.1, services pointing at them, a consent gate and a file picker
// answered by the test, and files made in the test (a PNG with text, a PDF of
// several pages, a short WAV recording).

#include "app/app_state/lw_app_state.h"
#include "app/backend/config/deployment_settings.h"
#include "app/custom_code/actions/ai/retry_timer.h"
#include "app/custom_code/widgets/comp_control/comp_control_services.h"
#include "app/loomwork/custom_functions/prompts/assessment_prompts.h"
#include "app/loomwork/localization/lw_localizations.h"

#include "tests/support/fakes/fake_deepseek_server.h"
#include "tests/support/fakes/fake_gemini_server.h"
#include "tests/support/fakes/fake_vision_server.h"
#include "tests/support/test_documents.h"

#include <QBuffer>
#include <QDataStream>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <memory>

namespace quillon::test {

class NoPauseTimer : public RetryTimer {
public:
    // Finishes at once, so retries still happen but cost no waiting time.
    QCoro::Task<> pause(std::chrono::milliseconds) override { co_return; }
};

inline QByteArray makePng(const QString& text) {
    QImage image(320, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::black);
    p.drawText(image.rect(), Qt::AlignCenter, text);
    // Painting has to end before the image is saved, so that the text is part of the written
    // bytes.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline QByteArray makePdf(int pages) { return makeTestPdf(pages); }

// A tenth of a second of silence, 16 kHz mono 16-bit.
inline QByteArray makeWav() {
    // 1600 samples of 2 bytes each make 3200 bytes, and 1600 / 16000 is 0.1 s.
    const QByteArray samples(3200, '\0');
    QByteArray wav;
    QDataStream out(&wav, QIODevice::WriteOnly);
    // WAV numbers are little-endian, while QDataStream writes big-endian by default.
    out.setByteOrder(QDataStream::LittleEndian);
    // writeRawData puts down just the four letters; streaming a QByteArray would add a length in
    // front.
    out.writeRawData("RIFF", 4);
    // The size counts what follows this field: 4 for WAVE, 8 + 16 for the format chunk and 8 for
    // the data header make 36, plus 3200 samples.
    out << quint32(36 + samples.size());
    out.writeRawData("WAVEfmt ", 8);
    // Format chunk of 16 bytes: PCM, one channel, 16000 samples and 32000 bytes per second, 2
    // bytes per frame, 16 bits.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(16000) << quint32(32000) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples.size());
    out.writeRawData(samples.constData(), samples.size());
    return wav;
}

// The remarks are fixed texts that several tests compare word for word, so changing them here
// breaks those tests.
inline QString assessmentReply(int content, int expression, int overall) {
    return QStringLiteral(
               "{\"score-content\": %1, \"score-expression\": %2, \"score-fluency\": 0, \"score-overall\": %3,"
               " \"remarks\": \"Well organised.\", \"remarks-Chinese\": \"结构清楚。\"}")
        .arg(content)
        .arg(expression)
        .arg(overall);
}

class CompTest : public ::testing::Test {
protected:
    CompTest() {
        LWAppState::resetForTests();
        LWLocalizations::markScope(nullptr, createLocale(QStringLiteral("en")));
        settings.set(QStringLiteral("deepseekHost"), deepseek.baseUrl());
        settings.set(QStringLiteral("visionHost"), vision.baseUrl());
        settings.set(QStringLiteral("geminiHost"), gemini.baseUrl());
        keys.insert(QStringLiteral("DeepSeekAPIKEY"), QStringLiteral("ds-key"));
        keys.insert(QStringLiteral("GCVisionAPIKey"), QStringLiteral("vision-key"));
        keys.insert(QStringLiteral("GeminiAPIKey"), QStringLiteral("gemini-key"));
        // Corrections answer with the corrected text, evaluations with scores.
        deepseek.setHandler([this](const RecordedRequest& request) {
            const QString body = QString::fromUtf8(request.body);
            // Sorting rests on this one word: a composition or evaluation prompt that contained it
            // would be counted and answered as a correction.
            const bool correction = body.contains(QStringLiteral("corrected_text"));
            if (correction)
                ++corrections;
            else
                evaluationPrompts.append(promptOf(request));
            // The prompt has already been appended, so size() - 1 is the index of the current
            // evaluation. Past the end of evaluationReplies, or when that list is empty, value()
            // falls back to evaluationReply.
            const QString content =
                correction ? correctionReply : evaluationReplies.value(evaluationPrompts.size() - 1, evaluationReply);
            // The failure comes after the prompt is recorded, so failed attempts count in
            // evaluationPrompts too. Corrections keep working.
            if (!correction && failEvaluation) return FakeReply::json("{\"error\": \"busy\"}", 500);
            return FakeReply::json(QByteArray::fromStdString(FakeDeepseekServer::chatReply(content).dump()));
        });
    }
    ~CompTest() override { LWAppState::resetForTests(); }

    // Returns the content of the first user message, or an empty string when there is none.
    static QString promptOf(const RecordedRequest& request) {
        const auto body = nlohmann::json::parse(request.body.toStdString(), nullptr, false);
        for (const auto& m : body.at("messages"))
            if (m.value("role", "") == "user") return QString::fromStdString(m.value("content", ""));
        return {};
    }

    CompControlServices services() {
        CompControlServices s;
        s.appState = &LWAppState::instance();
        s.consent = [this](QWidget*) -> QCoro::Task<bool> { co_return consentGiven; };
        s.pickFiles = [this]() -> QCoro::Task<std::optional<QList<SelectedFile>>> {
            std::optional<QList<SelectedFile>> files = picked;
            co_return files;
        };
        // An unknown key gives an empty string, the same as a key that was blanked on purpose.
        s.ai.config = [this](const QString& key) { return keys.value(key); };
        s.ai.service.settings = &settings;
        s.ai.service.timeoutMs = 5000;
        s.ai.timer = std::make_shared<NoPauseTimer>();
        s.createReport = [this](QList<StudentResultStruct> results) -> QCoro::Task<std::optional<LWUploadedFile>> {
            reportedResults = results;
            co_return workbook;
        };
        s.saveFile = [this](QString name, LWUploadedFile file) -> QCoro::Task<QString> {
            savedNames.append(name);
            savedFiles.append(file);
            co_return name;
        };
        s.languageCode = [this] { return language; };
        s.setLanguage = [this](QWidget*, const QString& code) { language = code; };
        s.notify = [this](QWidget*, const QString& message, const QColor&) { notices.append(message); };
        s.screenShortSide = [this] { return shortSide; };
        s.confirmDiscard = [this](QWidget*, DiscardQuestion question) -> QCoro::Task<bool> {
            discardQuestions.append(question);
            co_return discardAnswer;
        };
        return s;
    }

    // The path ends in the index and the name's last extension, so "talk.wav" at 0 ends in
    // "_0.wav". The picked name travels separately, and it is the one expected in results.
    static SelectedFile file(const QString& name, const QByteArray& bytes, int index) {
        return {
            QStringLiteral("/tmp/uploads/1765780000000000_%1.%2").arg(index).arg(name.section(QLatin1Char('.'), -1)),
            bytes, name};
    }

    FakeDeepseekServer deepseek;
    FakeVisionServer vision;
    FakeGeminiServer gemini;
    config::DeploymentSettings settings;
    QHash<QString, QString> keys;
    bool consentGiven = true;
    QList<DiscardQuestion> discardQuestions;
    bool discardAnswer = true;
    // Holds no value until a test sets it, so the picker returns no selection by default.
    std::optional<QList<SelectedFile>> picked;
    QString correctionReply = QStringLiteral("{\"corrected_text\": \"我的好朋友是小明。\"}");
    QString evaluationReply = assessmentReply(8, 7, 85);
    // Replies for successive evaluations; evaluationReply serves once they run out.
    QStringList evaluationReplies;
    bool failEvaluation = false;
    int corrections = 0;
    QStringList evaluationPrompts;
    // Empty by default, in which case the fake createReport delivers no file.
    std::optional<LWUploadedFile> workbook;
    QList<StudentResultStruct> reportedResults;
    QStringList savedNames;
    QList<LWUploadedFile> savedFiles;
    QStringList notices;
    QString language = QStringLiteral("en");
    // Large enough for the wide layout; the narrow test lowers it to 500.
    int shortSide = 800;
};

}  // namespace quillon::test
