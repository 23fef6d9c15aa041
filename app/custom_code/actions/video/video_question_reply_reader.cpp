/*
 * Turns the text of one AI reply into questions and, in rich mode, a context, a description and
 * speaking hints. Rich mode first looks for a JSON object through parseGeneratedPayload and evens
 * out its list members with coerceStringList; without an object the whole reply goes to the plain
 * list parser that basic mode uses. buildResult then joins what was read with the source and
 * transcript flag the caller supplies. Nothing is kept between calls apart from constant patterns.
 */
#include "app/custom_code/actions/video/video_question_reply_reader.h"

#include "app/custom_code/actions/video/video_json_text.h"
#include "app/loomwork/custom_functions/parsers/video_reply_parsers.h"

#include <QRegularExpression>
#include "common/json/json_nesting.h"

namespace quillon {

using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

// The keys context, description, hints and questions are the ones extractQuestionsAndMetadata
// looks up, so renaming one here needs the same change there.
QString richPromptAddition() {
    return u"\n\nAlso provide oral-assessment preparation details. Return ONLY valid JSON in this exact shape:\n"
           "{\n"
           "  \"context\": \"short learning context in Chinese and simple English\",\n"
           "  \"description\": \"1-2 sentence summary of the video\",\n"
           "  \"hints\": [\"3-6 speaking hints for students\"],\n"
           "  \"questions\": [\"3-6 oral assessment questions\"],\n"
           "  \"category\": \"one of: "
           "家庭|健康|学校生活|环保|社区|友谊|兴趣爱好|饮食|运动|交通|科技|动物|购物|旅行|节日|安全|节约\"\n"
           "}"_s;
}

std::optional<Json> parseGeneratedPayload(const QString& reply) {
    static const QRegularExpression jsonFence(u"^```json\\s*"_s);
    static const QRegularExpression fence(u"^```\\s*"_s);
    QString text = reply.trimmed();
    // The longer fence goes first: the bare pattern would take only the backticks and leave the
    // word json standing before the object. Both patterns match at the start of the text only.
    text.remove(jsonFence);
    text.remove(fence);
    if (text.endsWith(u"```"_s)) text.chop(3);
    text = text.trimmed();

    const Json whole = parseJsonCappedOrDiscarded<Json>(text.toStdString());
    if (whole.is_object()) return whole;
    // Covers an object wrapped in prose: "Here it is: {...} Good luck" is cut down to the braces
    // and what lies between them.
    const qsizetype open = text.indexOf(u'{');
    const qsizetype close = text.lastIndexOf(u'}');
    // Also catches a missing "}" (close is -1) and a "}" that comes before the first "{".
    if (open < 0 || close <= open) return std::nullopt;
    const Json part = parseJsonCappedOrDiscarded<Json>(text.mid(open, close - open + 1).toStdString());
    if (part.is_object()) return part;
    return std::nullopt;
}

QStringList coerceStringList(const Json& value) {
    QStringList out;
    if (value.is_array()) {
        for (const Json& item : value) {
            const QString text = jsonValueText(item).trimmed();
            if (!text.isEmpty()) out << text;
        }
        return out;
    }
    if (!value.is_string()) return out;
    // A hyphen (or a run of them) that opens a line is a bullet.
    static const QRegularExpression lineBullet(u"^[\\s\\-]+"_s);
    static const QRegularExpression separators(u"[•;]+"_s);
    const QString text = QString::fromStdString(value.get<std::string>());
    // Example: "- first-aid; ask why" loses its leading bullet, then splits at the semicolon into
    // "first-aid" and "ask why".
    for (QString line : text.split(u'\n')) {
        line.remove(lineBullet);
        for (const QString& piece : line.split(separators)) {
            const QString hint = piece.trimmed();
            if (!hint.isEmpty()) out << hint;
        }
    }
    return out;
}

ParsedQuestionsAndMetadata extractQuestionsAndMetadata(const std::optional<QString>& reply, bool rich) {
    ParsedQuestionsAndMetadata parsed;
    if (!reply || reply->trimmed().isEmpty()) return parsed;
    if (rich) {
        if (const auto object = parseGeneratedPayload(*reply)) {
            // A missing key yields a null value, which coerceStringList turns into an empty list.
            // Once an object is found its reading is final, even with no questions in it.
            parsed.questions = coerceStringList(object->value("questions", Json()));
            parsed.context = jsonMemberText(*object, "context").trimmed();
            parsed.description = jsonMemberText(*object, "description").trimmed();
            parsed.hints = coerceStringList(object->value("hints", Json()));
            return parsed;
        }
    }
    parsed.questions = parseVideoQuestionsReply(*reply);
    return parsed;
}

VideoQuestionGenerationResult buildResult(const ParsedQuestionsAndMetadata& parsed, const QString& source,
                                          bool usedTranscript) {
    VideoQuestionGenerationResult result;
    result.questions = parsed.questions;
    result.context = parsed.context;
    result.description = parsed.description;
    result.hints = parsed.hints;
    result.usedTranscript = usedTranscript;
    result.source = source;
    return result;
}

}  // namespace quillon
