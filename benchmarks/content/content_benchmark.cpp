// How long installing a grade's pack takes (digest test, entry checks,
// unpacking, meta.json and the swap) for a pack of 40 lessons made of the
// pack tool's real lesson files, and how long a character's context takes on
// a cached segments file of 120 lessons.

#include "app/backend/content/book_content_manager.h"
#include "app/backend/content/pack_installer.h"
#include "tests/support/zip_builder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <zip.h>

#include <stdexcept>

using namespace quillon;

namespace {

// The files of the tool's grade-1 pack, by entry name.
QList<std::pair<QString, QByteArray>> toolPackFiles() {
    const QString path =
        QStringLiteral(QUILLON_SOURCE_DIR "/tests/content/data/packs/tallowby/books/2015/p/grade1.zip");
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive) throw std::runtime_error("the tool's pack is missing");
    QList<std::pair<QString, QByteArray>> files;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
        // The entry's unpacked size is known from its stat, so the buffer is allocated once and
        // left unfilled for zip_fread to write into.
        QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        zip_fread(file, data.data(), stat.size);
        zip_fclose(file);
        // The name in stat belongs to the archive; fromUtf8 copies it, so the list stays valid
        // after the archive is closed.
        files.append({QString::fromUtf8(stat.name), data});
    }
    // Closes the archive without writing anything back, which suits one opened only for reading.
    zip_discard(archive);
    return files;
}

// Gives 3A01 to 3A20, then 3B01 to 3B20: i = 25 becomes 3B06. Codes are unique up to a count of
// 40; beyond that the B codes would repeat.
QStringList lessonCodes(int count) {
    QStringList codes;
    for (int i = 0; i < count; ++i)
        codes << QStringLiteral("3%1%2").arg(i < 20 ? 'A' : 'B').arg(i % 20 + 1, 2, 10, QLatin1Char('0'));
    return codes;
}

// 40 lessons, each with the tool's files of its lesson 1A01 under its own code.
QByteArray fortyLessonPack() {
    // segments.json goes in once and unchanged, while every file with 1A01 in its name is repeated
    // per lesson. Only the entry name changes, not the content, so three such files would give 1 +
    // 40 x 3 = 121 entries.
    const auto files = toolPackFiles();
    QList<test::ZipItem> items;
    for (const auto& [name, data] : files)
        if (name == QLatin1String("segments.json")) items << test::ZipItem::file(name, data);
    for (const QString& code : lessonCodes(40))
        for (const auto& [name, data] : files)
            if (name.contains(QLatin1String("1A01")))
                items << test::ZipItem::file(QString(name).replace(QLatin1String("1A01"), code), data);
    return test::makeZip(items);
}

void UnpackAndVerifyGradePack(benchmark::State& state) {
    QTemporaryDir dir;
    const QByteArray zip = fortyLessonPack();
    const QString archive = dir.filePath(QStringLiteral("pack.zip"));
    QFile file(archive);
    file.open(QIODevice::WriteOnly);
    file.write(zip);
    // Closing flushes the data, so preparePack() finds the complete archive when it opens it by
    // path.
    file.close();
    PackPreparation request;
    request.key = QStringLiteral("2024/p/3");
    request.archivePath = archive;
    // The digest is taken from the same bytes that were written, as lowercase hex, so the digest
    // test passes and the later steps are timed too.
    request.expectedSha256 = QString::fromLatin1(QCryptographicHash::hash(zip, QCryptographicHash::Sha256).toHex());
    // The target is the same in every iteration, so from the second one on the swap meets the pack
    // that the previous iteration put there.
    request.packDir = dir.filePath(QStringLiteral("books/2024/p/grade3"));
    // 2 GiB, or 2,147,483,648 bytes. The LL suffix is needed because this value does not fit a
    // 32-bit int.
    request.maxUnpackedBytes = 2LL << 30;
    request.extractedAt = QDateTime::currentDateTimeUtc();
    int entries = 0;
    for (auto _ : state) {
        const PreparedPack prepared = preparePack(request);
        if (!prepared.error.isEmpty()) state.SkipWithError(prepared.error.toStdString().c_str());
        const QString swapped = swapInPack(prepared.folder, request.packDir);
        if (!swapped.isEmpty()) state.SkipWithError(swapped.toStdString().c_str());
        entries = prepared.entryCount;
    }
    state.counters["entries"] = entries;
    state.counters["MiB"] = double(zip.size()) / (1024 * 1024);
    // Throughput is counted in packed bytes, the size of the zip, not in the bytes it unpacks to.
    state.SetBytesProcessed(int64_t(state.iterations()) * zip.size());
}
BENCHMARK(UnpackAndVerifyGradePack)->Unit(benchmark::kMillisecond);

// A segments.json of 120 lessons, each with the tool's sentences and characters of 1A01.
void LookupCharContextOnCachedSegments(benchmark::State& state) {
    QTemporaryDir dir;
    QByteArray toolSegments;
    for (const auto& [name, data] : toolPackFiles())
        if (name == QLatin1String("segments.json")) toolSegments = data;
    // Copies the lesson out of the parsed document, which is a temporary that ends with this
    // statement.
    const nlohmann::json lesson = nlohmann::json::parse(toolSegments.toStdString())["1A01"];
    nlohmann::json segments = nlohmann::json::object();
    // 2 terms x 6 grades x 10 numbers give 120 distinct codes, from 1A01 to 6B10, all with the
    // same lesson content.
    for (const char* term : {"A", "B"})
        for (int grade = 1; grade <= 6; ++grade)
            for (int n = 1; n <= 10; ++n)
                segments[QStringLiteral("%1%2%3")
                             .arg(grade)
                             .arg(QLatin1String(term))
                             .arg(n, 2, 10, QLatin1Char('0'))
                             .toStdString()] = lesson;
    // QFile does not create missing folders, so the whole path has to exist before the file is
    // opened.
    QDir().mkpath(dir.filePath(QStringLiteral("docs/quill_content/books/2024/p/grade1")));
    QFile file(dir.filePath(QStringLiteral("docs/quill_content/books/2024/p/grade1/segments.json")));
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray::fromStdString(segments.dump()));
    file.close();

    BookContentManager manager(
        BookContentManager::Services{nullptr, nullptr, nullptr, nullptr, dir.filePath(QStringLiteral("docs")), {}});
    // This first read happens before the timed loop, so loading and parsing the file stay out of
    // the figures, and a failure is reported there.
    if (!manager.readSegmentsJson(QStringLiteral("2024"), QStringLiteral("p")))
        state.SkipWithError("segments.json was not read");
    QStringList characters;
    for (auto it = lesson["chars"].begin(); it != lesson["chars"].end(); ++it)
        characters << QString::fromStdString(it.key());
    qsizetype i = 0;
    for (auto _ : state) {
        // The read is repeated inside the loop on purpose of the figure: each iteration's time is
        // that of fetching the segments plus one lookup.
        const auto cached = manager.readSegmentsJson(QStringLiteral("2024"), QStringLiteral("p"));
        // The lookups cycle through the lesson's characters, with three of them as 0, 1, 2, 0 and
        // so on, so the list must not be empty. 6B10 is the last code generated above.
        // DoNotOptimize keeps the compiler from dropping the unused result.
        benchmark::DoNotOptimize(BookContentManager::lookupCharContext(*cached, QStringLiteral("6B10"),
                                                                       characters[i++ % characters.size()]));
    }
    state.counters["lessons"] = double(segments.size());
}
BENCHMARK(LookupCharContextOnCachedSegments)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Takes the options Google Benchmark knows out of argc and argv, so it has to come before the
    // benchmarks run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
