// Publishing a question set: the entry built from the page's fields, copied
// as JSON or sent to the content server's database API, and the server's list
// kept to recognise addresses already published.

#include "app/custom_code/assessment/video_generator_flows/video_generator_flows.h"

#include "app/custom_code/actions/video/youtube_address.h"
#include "app/custom_code/assessment/oral_exam_flows/oral_exam_flows.h"

#include <QDebug>
#include <QPointer>
#include <QRegularExpression>
#include "common/json/json_nesting.h"

namespace quillon::video_generator {

using namespace Qt::StringLiterals;
using json = nlohmann::json;

namespace {

// toStdString gives UTF-8, which the JSON library expects in its strings; its dump() throws by
// default on invalid UTF-8.
std::string std8(const QString& s) { return s.toStdString(); }

// A JSON value as text: a text as it is, anything else in its JSON form.
QString asText(const json& v) {
    // A text is taken without the quotes dump() would add. The number 42 becomes "42", and null
    // becomes an empty text, so ids may arrive as text or as numbers.
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    if (v.is_null()) return {};
    return QString::fromStdString(v.dump());
}

}  // namespace

// A missing or null "videoUrl" lets "video_url" have its turn, but an empty text counts as present
// and ends the search.
QString serverEntryAddress(const json& entry) {
    for (const char* key : {"videoUrl", "video_url"}) {
        const auto it = entry.find(key);
        if (it != entry.end() && !it->is_null()) return asText(*it);
    }
    return {};
}

// The parts are read independently as far as the body allows: the error text is taken whatever the
// status, while the entry id is taken only from an accepted reply. A body that is not a JSON
// object gives the default result, which is neither readable nor accepted.
PublishReply readPublishReply(int statusCode, const QByteArray& body) {
    PublishReply read;
    const QByteArray trimmed = body.trimmed();
    const json decoded = trimmed.isEmpty()
                             ? json()
                             : parseJsonCappedOrDiscarded<json>(std::string_view(trimmed.constData(), trimmed.size()));
    read.readable = decoded.is_object();
    if (!read.readable) return read;
    if (const auto error = decoded.find("error"); error != decoded.end()) read.error = asText(*error);
    // Strict on purpose of the comparison: "success" must be the boolean true. The text "true",
    // the number 1 or a missing key all fail, and so does a true value sent with a status other
    // than 200.
    read.accepted = statusCode == 200 && decoded.value("success", json()) == json(true);
    if (const auto entry = decoded.find("entry"); read.accepted && entry != decoded.end() && entry->is_object()) {
        if (const auto id = entry->find("id"); id != entry->end()) {
            const QString text = asText(*id);
            // An empty id is left out, so the caller keeps the id it already has.
            if (!text.isEmpty()) read.entryId = text;
        }
    }
    return read;
}

// No value and an empty list mean different things to fetchServerList: without a value it keeps
// the list it has, while an empty "videos" array replaces that list with nothing.
std::optional<QList<json>> readServerVideoList(const QByteArray& body) {
    const json decoded = parseJsonCappedOrDiscarded<json>(std::string_view(body.constData(), body.size()));
    if (!decoded.is_object()) return std::nullopt;
    const auto videos = decoded.find("videos");
    if (videos == decoded.end() || !videos->is_array()) return std::nullopt;
    QList<json> entries;
    for (const json& v : *videos)
        if (v.is_object()) entries.append(v);
    return entries;
}

// Builds the entry from the current fields without checking that they are filled in. The ordered
// JSON type keeps the keys in the order they are set here. "videoUrl", "category" and "questions"
// must be set on every path, because uploadConfigToServer reads them from a const object, where a
// missing key is undefined behaviour.
nlohmann::ordered_json VideoGeneratorFlows::buildConfigPayload() const {
    nlohmann::ordered_json entry;
    // The id of a matching server entry goes along when one is known. The second test matters
    // because a null "id" in the server's list arrives here as an empty text.
    if (s_.serverEntryId && !s_.serverEntryId->isEmpty()) entry["id"] = std8(*s_.serverEntryId);
    const QString label = s_.label.trimmed();
    // With a blank label, grade 3 gives "P3 Oral Video".
    entry["label"] = std8(label.isEmpty() ? u"P%1 Oral Video"_s.arg(s_.gradeLevel) : label);
    entry["videoUrl"] = std8(s_.url.trimmed());
    entry["gradeLevel"] = s_.gradeLevel;
    entry["category"] = std8(s_.category.trimmed());
    entry["description"] = std8(s_.description.trimmed());
    entry["context"] = std8(s_.context.trimmed());
    nlohmann::ordered_json hints = nlohmann::ordered_json::array();
    static const QRegularExpression lineBreaks(uR"([\r\n]+)"_s);
    static const QRegularExpression bullet(uR"(^\s*•\s*)"_s);
    for (QString line : s_.hints.split(lineBreaks)) {
        // Only a bullet at the start of the line is removed, so "  • look at her face " becomes
        // "look at her face" and a bullet inside the text stays. Lines holding nothing else are
        // dropped next.
        line = line.remove(bullet).trimmed();
        if (!line.isEmpty()) hints.push_back(std8(line));
    }
    entry["hints"] = hints;
    nlohmann::ordered_json questions = nlohmann::ordered_json::array();
    for (const QString& q : s_.questions)
        if (!q.trimmed().isEmpty()) questions.push_back(std8(q.trimmed()));
    entry["questions"] = questions;
    entry["source"] = "toolbox-generator";
    return entry;
}

void VideoGeneratorFlows::copyConfigJson() {
    // The argument 2 is the indentation, which gives one key per line. The upload sends the
    // compact form instead.
    services_.copyToClipboard(QString::fromStdString(buildConfigPayload().dump(2)));
    services_.showSuccess(t(u"JSON copied to clipboard!"_s, u"JSON已复制到剪贴板！"_s));
}

QCoro::Task<void> VideoGeneratorFlows::uploadConfigToServer() {
    QPointer<VideoGeneratorFlows> self(this);
    // A second request during an upload is ignored without a message. The test and the setting of
    // the flag have no wait between them, so two uploads cannot both pass.
    if (s_.isUploading) co_return;
    // The entry is fixed before the wait; edits made while it is being sent are not part of it.
    const nlohmann::ordered_json entry = buildConfigPayload();
    QString refusal;
    if (entry["videoUrl"].get<std::string>().empty())
        refusal = t(u"Please enter a video URL"_s, u"请输入视频链接"_s);
    else if (entry["category"].get<std::string>().empty())
        refusal = t(u"Please enter a category/topic"_s, u"请输入分类/主题"_s);
    else if (entry["questions"].empty())
        refusal = t(u"Please generate at least one question first"_s, u"请先生成至少一道题目"_s);
    // Only the first missing part is named, in the order address, topic, questions. The payload's
    // texts are trimmed, so fields holding only spaces count as missing.
    if (!refusal.isEmpty()) {
        s_.errorMessage = refusal;
        rebuild();
        co_return;
    }
    s_.isUploading = true;
    s_.errorMessage.reset();
    s_.successMessage.reset();
    rebuild();
    nlohmann::ordered_json body;
    body["entry"] = entry;
    const std::string text = body.dump();
    QCoro::Task<DatabaseReply> sending = services_.upsertEntry(QByteArray::fromStdString(text));
    const DatabaseReply reply = co_await std::move(sending);
    if (!self) co_return;
    // Cleared before the outcomes are told apart, so that every failure return below allows
    // another try.
    s_.isUploading = false;
    const QString failed = t(u"Upload failed: "_s, u"上传失败: "_s);
    if (reply.outcome == DatabaseReply::Outcome::NotConfigured) {
        s_.errorMessage =
            failed + t(u"the content server is not set up on this computer"_s, u"此电脑未设置内容服务器"_s);
        rebuild();
        co_return;
    }
    if (reply.outcome == DatabaseReply::Outcome::NoCredential) {
        s_.errorMessage = failed + t(u"no teacher credential is set up on this computer"_s, u"此电脑未设置教师凭证"_s);
        rebuild();
        co_return;
    }
    if (reply.outcome == DatabaseReply::Outcome::Failed) {
        s_.errorMessage = failed + oral_exam::OralExamFlows::screenSafe(reply.error);
        rebuild();
        co_return;
    }
    const PublishReply read = readPublishReply(reply.statusCode, reply.body);
    if (!read.accepted) {
        QString why;
        // The server's own text comes first, then the status, then a general sentence. A 500 with
        // an HTML page gives "HTTP 500", and a 200 with unreadable text gives the last one.
        if (read.readable)
            why = read.error;
        else if (reply.statusCode != 200)
            why = u"HTTP "_s + QString::number(reply.statusCode);
        else
            why = t(u"the server's reply could not be read"_s, u"无法读取服务器的回复"_s);
        s_.errorMessage = failed + oral_exam::OralExamFlows::screenSafe(why);
        rebuild();
        co_return;
    }
    // Keeping the new id makes a later payload carry it. A reply without an id leaves the known
    // one in place.
    if (read.entryId) s_.serverEntryId = read.entryId;
    s_.successMessage = t(u"Uploaded to server successfully"_s, u"已成功上传到服务器"_s);
    rebuild();
    services_.showSuccess(t(u"Video configuration uploaded."_s, u"视频配置已上传。"_s));
    // Not awaited: a QCoro task starts when called and runs on after its Task object is dropped.
    // It guards itself with its own QPointer, and it refreshes the list used to recognise
    // published addresses.
    fetchServerList();
}

QCoro::Task<void> VideoGeneratorFlows::fetchServerList() {
    QPointer<VideoGeneratorFlows> self(this);
    rebuild();
    QCoro::Task<DatabaseReply> fetching = services_.fetchList();
    const DatabaseReply reply = co_await std::move(fetching);
    if (!self) co_return;
    if (reply.outcome == DatabaseReply::Outcome::Replied && reply.statusCode == 200) {
        // The old list stays when the body holds no "videos" array, and likewise when the request
        // fails, so a bad reply does not erase known entries.
        if (std::optional<QList<json>> videos = readServerVideoList(reply.body)) s_.serverVideos = std::move(*videos);
    } else {
        qDebug().noquote() << u"Toolbox: failed to load server video list: "_s +
                                  oral_exam::OralExamFlows::screenSafe(
                                      reply.error.isEmpty() ? u"HTTP "_s + QString::number(reply.statusCode)
                                                            : reply.error);
    }
    rebuild();
    // The address may have been typed before the list arrived, so it is matched again now.
    onUrlChanged();
}

// Gives a key for comparing, not an address to open. Different forms of one YouTube link meet in
// the same "youtube:" key, whose id keeps its case because ids are case-sensitive. Anything else
// is lower-cased and loses one final slash, so "Example.com/Clip/" and "example.com/clip" match.
QString VideoGeneratorFlows::normalizeUrlForMatch(const QString& address) {
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty()) return {};
    if (isYouTubeUrl(trimmed)) {
        const std::optional<QString> id = extractYouTubeVideoId(trimmed, true);
        if (id && !id->isEmpty()) return u"youtube:"_s + *id;
    }
    QString key = trimmed.toLower();
    if (key.endsWith(u'/')) key.chop(1);
    return key;
}

std::optional<json> VideoGeneratorFlows::findServerEntryByUrl(const QString& address) const {
    const QString key = normalizeUrlForMatch(address);
    // Without this, a blank address would match the first server entry that names no address,
    // since both have an empty key.
    if (key.isEmpty()) return std::nullopt;
    for (const json& entry : s_.serverVideos)
        if (normalizeUrlForMatch(serverEntryAddress(entry)) == key) return entry;
    return std::nullopt;
}

// Keeps serverEntryId equal to the id of the entry published for the current address, or unset
// when there is none. Both setUrl and fetchServerList call it, since either the address or the
// list may have changed.
void VideoGeneratorFlows::onUrlChanged() {
    const QString address = s_.url.trimmed();
    if (address.isEmpty()) {
        if (s_.serverEntryId) {
            s_.serverEntryId.reset();
            rebuild();
        }
        return;
    }
    std::optional<QString> id;
    if (const std::optional<json> entry = findServerEntryByUrl(address); entry && entry->contains("id"))
        id = asText((*entry)["id"]);
    // Signals only a real change, so typing an address that matches nothing does not cause a
    // redraw from here at every key.
    if (id != s_.serverEntryId) {
        s_.serverEntryId = id;
        rebuild();
    }
}

}  // namespace quillon::video_generator
