/*
 * Turns reply text into an assessment in three steps: parse the JSON, rewrite the score fields in
 * place as reals or nulls, then let the struct read the repaired map. Helpers signal bad input by
 * throwing, and parseGPTReply is the one place that catches, so a single unreadable score discards
 * the whole assessment rather than giving a partial one.
 */
#include "app/loomwork/custom_functions/parsers/gpt_reply_parser.h"

#include "common/json/json_nesting.h"

#include <QDebug>
#include <QLocale>
#include <QRegularExpression>

#include <stdexcept>

namespace quillon {

namespace {

using Json = nlohmann::ordered_json;

// A decimal real with optional sign, fraction and exponent; no hex, no words.
bool isDecimalReal(const QString& text) {
    // Digits are needed on at least one side of the point: "7", "7." and ".5" match, while "." and
    // an empty text do not.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    return pattern.match(text).hasMatch();
}

double parseDecimalReal(const QString& text) {
    const QString trimmed = text.trimmed();
    if (!isDecimalReal(trimmed))
        throw std::invalid_argument(QStringLiteral("invalid score text \"%1\"").arg(text).toStdString());
    // The text is well formed, so a failed conversion is an overflow (an
    // infinity) or an underflow (zero): keep that value.
    bool ok = false;
    // ok is deliberately not tested, because the pattern has already settled whether the text is a
    // number.
    return QLocale::c().toDouble(trimmed, &ok);
}

}  // namespace

std::optional<double> _parseScore(const Json& value) {
    if (value.is_null()) return std::nullopt;
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) {
        QString text = QString::fromStdString(value.get_ref<const std::string&>());
        const qsizetype slash = text.indexOf(QLatin1Char('/'));
        // "7/15" becomes "7" and then 7.0; the maximum is dropped without scaling. "/15" leaves an
        // empty text, which parseDecimalReal rejects.
        if (slash >= 0) text = text.left(slash).trimmed();
        return parseDecimalReal(text);
    }
    return std::nullopt;
}

std::optional<GptEvaluateResultStruct> parseGPTReply(const std::optional<QString>& jsonText) {
    if (!jsonText || jsonText->isEmpty()) return std::nullopt;
    try {
        Json object = parseJsonCapped<Json>(jsonText->toStdString());
        if (!object.is_object()) throw std::invalid_argument("the reply is not a JSON object");
        for (const char* key : {"score-content", "score-expression", "score-fluency", "score-overall"}) {
            const auto it = object.find(key);
            // A missing score is not added as null; the struct's reader sees it as absent.
            if (it == object.end()) continue;
            // The result replaces the element inside object, so fromMap below meets a real or null
            // under these keys, never a text.
            const std::optional<double> score = _parseScore(*it);
            *it = score ? Json(*score) : Json(nullptr);
        }
        return GptEvaluateResultStruct::fromMap(object);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("Error parsing GPT reply: ") + QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

}  // namespace quillon
