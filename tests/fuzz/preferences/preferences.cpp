// The preferences loader, the reading of a damaged file member by member
// included: the bytes are the store's file. Whatever it loads must be written
// and loaded back with the same keys, types and values; a file that does not
// decode whole is kept aside as it stood, never lost, its damage is reported,
// and the store written back from it opens sound.

#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/prefs/preferences_batch.h"
#include "tests/fuzz/fuzz_check.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

using quillon::Preferences;

namespace {

bool sameValue(const Preferences& a, const Preferences& b, const QString& key) {
    switch (*a.typeOf(key)) {
    case Preferences::ValueType::Bool: return a.getBool(key) == b.getBool(key);
    case Preferences::ValueType::Int: return a.getInt(key) == b.getInt(key);
    case Preferences::ValueType::Double: {
        const double x = *a.getDouble(key), y = b.getDouble(key).value_or(0.0);
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    case Preferences::ValueType::String: return a.getString(key) == b.getString(key);
    case Preferences::ValueType::StringList: return a.getStringList(key) == b.getStringList(key);
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto quiet = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    (void)quiet;
    // Under the folder it runs in: the build folder, for the replay test.
    static QTemporaryDir root(QDir::currentPath() + QStringLiteral("/fuzz-preferences-XXXXXX"));
    FUZZ_CHECK(root.isValid());
    const QString folder = root.filePath(QStringLiteral("store"));
    QDir(folder).removeRecursively();
    FUZZ_CHECK(QDir().mkpath(folder));
    {
        QFile f(QDir(folder).filePath(QStringLiteral("preferences.json")));
        FUZZ_CHECK(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }

    Preferences::resetDefaultInstance();
    const std::shared_ptr<Preferences> first = Preferences::open(folder);
    const QStringList aside = QDir(folder).entryList({QStringLiteral("preferences.json.damaged-*")});
    FUZZ_CHECK(aside.isEmpty() == !first->damage().has_value());
    if (!aside.isEmpty()) {
        QFile kept(QDir(folder).filePath(aside.front()));
        FUZZ_CHECK(kept.open(QIODevice::ReadOnly));
        FUZZ_CHECK(kept.readAll() == QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        FUZZ_CHECK(first->damage()->valuesKept == first->getKeys().size());
        FUZZ_CHECK(first->damage()->valuesLost >= 0);
    }
    FUZZ_CHECK(first->commit(quillon::PreferencesBatch()));

    Preferences::resetDefaultInstance();
    const std::shared_ptr<Preferences> second = Preferences::open(folder);
    FUZZ_CHECK(!second->damage().has_value());
    FUZZ_CHECK(first->getKeys() == second->getKeys());
    for (const QString& key : first->getKeys()) {
        FUZZ_CHECK(first->typeOf(key) == second->typeOf(key));
        if (first->typeOf(key)) FUZZ_CHECK(sameValue(*first, *second, key));
    }
    Preferences::resetDefaultInstance();
    return 0;
}
