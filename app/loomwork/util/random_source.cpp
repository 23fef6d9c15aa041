/*
 * Draws integers and lower-case texts from an installed source, or from the system generator when
 * none is set.
 */
#include "app/loomwork/util/random_source.h"

#include <QRandomGenerator>

#include <utility>

namespace quillon {

namespace {

std::shared_ptr<RandomSource>& installedRandom() {
    static std::shared_ptr<RandomSource> source;
    return source;
}

}  // namespace

int SystemRandomSource::nextInt(int min, int max) {
    if (min > max) std::swap(min, max);
    // bounded leaves out its upper end, hence the + 1; in 64 bits this cannot overflow even when
    // max is the largest int.
    return static_cast<int>(QRandomGenerator::global()->bounded(qint64(min), qint64(max) + 1));
}

int SeededRandomSource::nextInt(int min, int max) {
    if (min > max) std::swap(min, max);
    return std::uniform_int_distribution<int>(min, max)(engine_);
}

RandomSource& utilRandom() {
    static SystemRandomSource system;
    if (auto& s = installedRandom()) return *s;
    return system;
}

void setUtilRandom(std::shared_ptr<RandomSource> source) { installedRandom() = std::move(source); }

int randomInteger(int min, int max) { return utilRandom().nextInt(min, max); }

QString randomString(int minLength, int maxLength) {
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    const int n = randomInteger(minLength, maxLength);
    QString out;
    out.reserve(qMax(0, n));
    // Both ends are inclusive, so the index runs from 0 to 25. One draw per letter follows the
    // length draw; a length of zero or less gives an empty text.
    for (int i = 0; i < n; ++i) out += letters.at(randomInteger(0, static_cast<int>(letters.size()) - 1));
    return out;
}

}  // namespace quillon
