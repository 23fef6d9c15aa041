// The pack file readers of BookContentManager: segments.json with its cache,
// the character context, and the lesson's recording, timing and text files
// with their orig_ variants.

#include "app/backend/content/book_content_manager.h"

#include "app/backend/content/content_json.h"
#include "app/backend/content/content_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <stdexcept>

namespace quillon {

namespace {

using json = nlohmann::json;

// Lets lookupCharContext tell malformed data, which throws, from data that is simply absent, which
// gives none.
[[noreturn]] void wrongKind(const QString& lessonCode, const QString& what) {
    throw std::runtime_error(
        QStringLiteral("segments.json: %1 of lesson %2 has the wrong kind").arg(what, lessonCode).toStdString());
}

// The member, or null when absent; a member of another kind fails.
const json* member(const json& object, const char* name, json::value_t kind, const QString& lessonCode,
                   const QString& what) {
    // A member that is present but null has the type null, so it counts as the wrong kind, not as
    // absent. The pointer returned points into `object` and is valid only while that document
    // lives.
    const auto it = object.find(name);
    if (it == object.end()) return nullptr;
    if (it->type() != kind) wrongKind(lessonCode, what);
    return &*it;
}

}  // namespace

// The path for all the lesson's single-file readers. relativePath already contains the lesson code
// when it arrives, but it is joined to a folder only after forLesson has accepted that code.
std::optional<QString> BookContentManager::existingFile(const QString& year, const QString& series,
                                                        const QString& lessonCode, const QString& relativePath) const {
    const std::optional<PackKey> pack = rules_.forLesson(year, series, lessonCode);
    if (!pack) return std::nullopt;
    const QString dir = packDir(*pack);
    if (dir.isEmpty()) return std::nullopt;
    const QString path = dir + QLatin1Char('/') + relativePath;
    // isFile is false for a folder of the same name, so callers get only paths of files.
    if (!QFileInfo(path).isFile()) return std::nullopt;
    return path;
}

std::optional<QString> BookContentManager::readCachedFile(const QString& year, const QString& series,
                                                          const QString& lessonCode,
                                                          const QString& relativePath) const {
    const std::optional<QString> path = existingFile(year, series, lessonCode, relativePath);
    if (!path) return std::nullopt;
    QFile file(*path);
    // The file exists at this point, so failing to open it is reported as an error and not as "no
    // file".
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot read %1: %2").arg(*path, file.errorString()).toStdString());
    QStringDecoder decode(QStringDecoder::Utf8);
    // The call returns a lazy object and the decoding happens on conversion to QString. With
    // `auto` here, hasError() would be asked before any byte was decoded.
    QString text = decode(file.readAll());
    if (decode.hasError()) throw std::runtime_error(QStringLiteral("%1 is not UTF-8 text").arg(*path).toStdString());
    return text;
}

// Gives a path, not contents, and only for a file that exists at the time of the call.
std::optional<QString> BookContentManager::audioFilePath(const QString& year, const QString& series,
                                                         const QString& lessonCode) const {
    return existingFile(year, series, lessonCode, lessonCode + QStringLiteral(".mp3"));
}

// The orig_ variants keep the same file names but sit in subfolders of the pack: orig_audios for
// recordings, orig_timing for timings and orig for texts.
std::optional<QString> BookContentManager::origAudioFilePath(const QString& year, const QString& series,
                                                             const QString& lessonCode) const {
    return existingFile(year, series, lessonCode, QStringLiteral("orig_audios/") + lessonCode + QStringLiteral(".mp3"));
}

// The JSON comes back as undecoded text; only its UTF-8 encoding is tested, so callers must expect
// malformed JSON.
std::optional<QString> BookContentManager::readTimingJson(const QString& year, const QString& series,
                                                          const QString& lessonCode) const {
    return readCachedFile(year, series, lessonCode, lessonCode + QStringLiteral("_timing.json"));
}

std::optional<QString> BookContentManager::readText(const QString& year, const QString& series,
                                                    const QString& lessonCode) const {
    return readCachedFile(year, series, lessonCode, lessonCode + QStringLiteral(".txt"));
}

std::optional<QString> BookContentManager::readOrigTimingJson(const QString& year, const QString& series,
                                                              const QString& lessonCode) const {
    return readCachedFile(year, series, lessonCode,
                          QStringLiteral("orig_timing/") + lessonCode + QStringLiteral("_timing.json"));
}

std::optional<QString> BookContentManager::readOrigText(const QString& year, const QString& series,
                                                        const QString& lessonCode) const {
    return readCachedFile(year, series, lessonCode, QStringLiteral("orig/") + lessonCode + QStringLiteral(".txt"));
}

// A missing or empty file moves the search on: with 2024 empty and 2023 filled, the 2023 text is
// returned. A file that can't be read or isn't UTF-8 throws and ends the search, even if a later
// year has a good one.
std::optional<QString> BookContentManager::resolveTimingJson(const QStringList& years, const QString& series,
                                                             const QString& lessonCode) const {
    for (const QString& year : years)
        if (std::optional<QString> text = readTimingJson(year, series, lessonCode); text && !text->isEmpty())
            return text;
    return std::nullopt;
}

// Follows the same rule as resolveTimingJson, for the plain text.
std::optional<QString> BookContentManager::resolveText(const QStringList& years, const QString& series,
                                                       const QString& lessonCode) const {
    for (const QString& year : years)
        if (std::optional<QString> text = readText(year, series, lessonCode); text && !text->isEmpty()) return text;
    return std::nullopt;
}

// Tries grades 1 to 6 and lets the first segments.json that parses serve the whole year and
// series. The result is shared, so a caller may go on using its document after an installation has
// dropped it from the cache.
std::shared_ptr<const json> BookContentManager::readSegmentsJson(const QString& year, const QString& series) {
    // Must have the same form as the key that installArchive removes, or a new pack would never
    // replace the cached document.
    const QString cacheKey = year + QLatin1Char('/') + series;
    if (const auto cached = segmentsCache_.constFind(cacheKey); cached != segmentsCache_.constEnd()) return *cached;
    if (!rules_.isYear(year) || !rules_.isSeries(series)) return nullptr;
    for (int g = 1; g <= 6; ++g) {
        const QString grade = QString::number(g);
        const QString path = packDir(PackKey{year, series, grade}) + QStringLiteral("/segments.json");
        QFile file(path);
        if (!file.exists()) continue;
        // A damaged file is logged and the next grade is tried, so one bad pack doesn't hide the
        // others.
        try {
            if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(file.errorString().toStdString());
            auto segments = std::make_shared<json>(parseContentObject<json>(file.readAll(), "segments.json"));
            segmentsCache_.insert(cacheKey, segments);
            return segments;
        } catch (const std::exception& e) {
            contentLog(QStringLiteral("BookContentManager: segments.json parse error in grade ") + grade +
                       QStringLiteral(" — ") + QString::fromUtf8(e.what()));
        }
    }
    // A miss isn't cached, so a pack installed later is found by the next call.
    return nullptr;
}

std::optional<CharContext> BookContentManager::lookupCharContext(const json& segments, const QString& lessonCode,
                                                                 const QString& character) {
    // find gives end() when `segments` isn't an object, so an unexpected top level counts as an
    // unknown lesson.
    const auto lesson = segments.find(lessonCode.toStdString());
    if (lesson == segments.end() || !lesson->is_object()) return std::nullopt;
    const json* chars = member(*lesson, "chars", json::value_t::object, lessonCode, QStringLiteral("\"chars\""));
    if (!chars) return std::nullopt;
    const auto entry = chars->find(character.toStdString());
    if (entry == chars->end()) return std::nullopt;
    if (!entry->is_object()) wrongKind(lessonCode, QStringLiteral("the entry of ") + character);
    const json* sentences =
        member(*lesson, "segments", json::value_t::array, lessonCode, QStringLiteral("\"segments\""));
    // Without the lesson's sentence list there is no result at all, even if the character has
    // words.
    if (!sentences) return std::nullopt;
    const json* indices =
        member(*entry, "segments", json::value_t::array, lessonCode, QStringLiteral("\"segments\" of ") + character);
    const json* words =
        member(*entry, "ciyu", json::value_t::array, lessonCode, QStringLiteral("\"ciyu\" of ") + character);

    CharContext context;
    bool hasSentence = false;
    if (indices && !indices->empty()) {
        // Only the first index is used. With three sentences, 2 selects the last one, while 3, -1
        // or 1.0 is passed over without an error and leaves the sentence empty.
        const json& first = indices->front();
        if (first.is_number_integer()) {
            const long long index = first.get<long long>();
            if (index >= 0 && index < static_cast<long long>(sentences->size())) {
                const json& sentence = (*sentences)[static_cast<std::size_t>(index)];
                if (!sentence.is_string()) wrongKind(lessonCode, QStringLiteral("sentence %1").arg(index));
                context.segment = QString::fromStdString(sentence.get<std::string>());
                hasSentence = true;
            }
        }
    }
    if (words) {
        for (const json& word : *words) {
            if (!word.is_string()) wrongKind(lessonCode, QStringLiteral("a word of ") + character);
            context.ciyu.append(QString::fromStdString(word.get<std::string>()));
        }
    }
    // hasSentence is tested instead of the text, so a sentence that is an empty string still
    // counts as found.
    if (!hasSentence && context.ciyu.isEmpty()) return std::nullopt;
    return context;
}

}  // namespace quillon
