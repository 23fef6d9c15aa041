/*
 * Reads two kinds of model reply. The question list is unfenced, cut from its first "[" to its
 * last "]" and parsed here, while the assessment object goes through clearJsonMarkString before
 * parsing. In both, a reply without the expected brackets gives the empty result silently, whereas
 * a parse or type error is thrown, caught in the same function and logged.
 */
#include "app/loomwork/custom_functions/parsers/video_reply_parsers.h"

#include "app/loomwork/custom_functions/parsers/reply_json_cleaner.h"
#include "common/json/json_nesting.h"

#include <nlohmann/json.hpp>

#include <QDebug>
#include <QRegularExpression>

#include <stdexcept>

namespace quillon {

namespace {

using Json = nlohmann::ordered_json;

// Removes a code fence around the text: "```" with an optional language name
// and line feed at the start, and an optional line feed and "```" at the end.
QString withoutFence(QString text) {
    // Both patterns are anchored to the ends of the text, so the caller trims first.
    // "```json\n[1]\n```" becomes "[1]"; a text with prose before the fence is returned as it is.
    if (!text.startsWith(QLatin1String("```"))) return text;
    static const QRegularExpression opening(QStringLiteral("^```[A-Za-z0-9_]*\\n?"));
    static const QRegularExpression closing(QStringLiteral("\\n?```$"));
    text.remove(opening);
    text.remove(closing);
    return text;
}

// Separates elements to skip from elements that spoil the reply: a number, a list or an object
// without a question gives "", which the caller drops, but a question of a wrong type throws.
QString questionOf(const Json& element) {
    if (element.is_string()) return QString::fromStdString(element.get_ref<const std::string&>());
    if (!element.is_object()) return {};
    const auto it = element.find("question");
    if (it == element.end() || it->is_null()) return {};
    if (!it->is_string()) throw std::invalid_argument("a \"question\" value is not a text");
    return QString::fromStdString(it->get_ref<const std::string&>());
}

}  // namespace

QStringList parseVideoQuestionsReply(const QString& reply) {
    if (reply.isEmpty()) return {};
    try {
        const QString text = withoutFence(reply.trimmed());
        const qsizetype start = text.indexOf(QLatin1Char('['));
        const qsizetype end = text.lastIndexOf(QLatin1Char(']'));
        if (start < 0 || end < 0 || end < start) return {};
        // Cutting at the brackets also removes prose around the list, which strict parsing would
        // reject.
        const Json list = parseJsonCapped<Json>(text.mid(start, end - start + 1).trimmed().toStdString());
        if (!list.is_array()) throw std::invalid_argument("the reply is not a JSON list");
        QStringList questions;
        for (const auto& element : list) {
            // A throw from here abandons the questions already collected, so the caller gets the
            // full readable list or an empty one.
            const QString question = questionOf(element);
            if (!question.isEmpty()) questions << question;
        }
        return questions;
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("Error parsing video questions reply: ") + QString::fromUtf8(e.what());
        return {};
    }
}

std::optional<VideoAssessmentResultStruct> parseVideoAssessmentReply(const std::optional<QString>& reply) {
    if (!reply || reply->isEmpty()) return std::nullopt;
    try {
        const std::optional<QString> objectText = clearJsonMarkString(reply);
        // No brace pair was found, so there is nothing to parse and nothing is logged.
        if (!objectText) return std::nullopt;
        const Json object = parseJsonCapped<Json>(objectText->toStdString());
        if (!object.is_object()) throw std::invalid_argument("the reply is not a JSON object");
        return VideoAssessmentResultStruct::fromMap(object);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("Error parsing video assessment reply: ") + QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

}  // namespace quillon
