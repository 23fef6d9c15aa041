// A downloaded content pack: the bytes are the ZIP archive. Unpacking checks
// every entry name first, so nothing may appear outside the folder that holds
// the pack folder, and a refused pack leaves nothing behind.

#include "app/backend/content/pack_installer.h"
#include "tests/fuzz/fuzz_check.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto quiet = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    (void)quiet;
    // Under the folder it runs in: the build folder, for the replay test.
    static QTemporaryDir root(QDir::currentPath() + QStringLiteral("/fuzz-packs-XXXXXX"));
    FUZZ_CHECK(root.isValid());
    const QString archive = root.filePath(QStringLiteral("pack.zip"));
    const QString grades = root.filePath(QStringLiteral("grades"));
    QDir(grades).removeRecursively();
    FUZZ_CHECK(QDir().mkpath(grades));
    {
        QFile f(archive);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    PackPreparation request;
    request.key = QStringLiteral("2024/p/1");
    request.archivePath = archive;
    request.packDir = QDir(grades).filePath(QStringLiteral("1"));
    request.maxUnpackedBytes = 4 << 20;
    request.extractedAt = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    const PreparedPack prepared = preparePack(request);
    FUZZ_CHECK(prepared.folder.isEmpty() != prepared.error.isEmpty());

    const QStringList top = QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    FUZZ_CHECK(top == QStringList({QStringLiteral("grades"), QStringLiteral("pack.zip")}));
    const QStringList beside = QDir(grades).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (prepared.folder.isEmpty()) {
        FUZZ_CHECK(beside.isEmpty());
    } else {
        FUZZ_CHECK(beside.size() == 1);
        FUZZ_CHECK(QFileInfo(prepared.folder).dir() == QDir(grades));
        FUZZ_CHECK(QFileInfo::exists(QDir(prepared.folder).filePath(QStringLiteral("meta.json"))));
    }
    return 0;
}
