/*
 * Turns a stroke into the tone-numbered syllables spoken for its name. The name comes from the
 * record's list of Chinese names when it has a usable one, otherwise from
 * _getFullStrokeNameAlgorithmic; either way it is a string of words separated by blanks, which is
 * split, thinned of surplus "zhe" and mapped word by word. The flash cards' path starts from a
 * Chinese name instead, with its own smaller table and no thinning. Both paths fall back to one
 * fixed syllable, so neither returns an empty list.
 */
#include "app/custom_code/actions/handwriting/stroke_names.h"

#include "app/custom_code/actions/handwriting/stroke_shape_analysis.h"

#include <QHash>

namespace quillon {

namespace {

// A key and its value as UTF-8 literals; tableOf decodes both into QString.
struct NameRow {
    const char* chinese;
    const char* words;
};

// The ten one-character names; both decompositions use them.
constexpr NameRow kBasic[] = {{"横", "heng"}, {"竖", "shu"}, {"撇", "pie"}, {"捺", "na"},  {"点", "dian"},
                              {"提", "ti"},   {"折", "zhe"}, {"弯", "wan"}, {"钩", "gou"}, {"斜", "xie"}};

// The write pad's table beyond the basic rows.
constexpr NameRow kCompound[] = {
    {"横折", "heng zhe"},
    {"横钩", "heng gou"},
    {"横折钩", "heng zhe gou"},
    {"横折弯", "heng zhe wan"},
    {"横折弯钩", "heng zhe wan gou"},
    {"横折折", "heng zhe zhe"},
    {"横折折撇", "heng zhe zhe pie"},
    {"横折折折钩", "heng zhe zhe zhe gou"},
    {"横折提", "heng zhe ti"},
    {"横折折折", "heng zhe zhe zhe"},
    {"横撇", "heng pie"},
    {"横撇弯钩", "heng pie wan gou"},
    {"横斜钩", "heng xie gou"},
    {"竖钩", "shu gou"},
    {"竖折", "shu zhe"},
    {"竖弯", "shu wan"},
    {"竖弯钩", "shu wan gou"},
    {"竖折折钩", "shu zhe zhe gou"},
    {"竖折撇", "shu zhe pie"},
    {"竖折折", "shu zhe zhe"},
    {"竖提", "shu ti"},
    {"撇点", "pie dian"},
    {"撇折", "pie zhe"},
    {"弯钩", "wan gou"},
    {"斜钩", "xie gou"},
    {"卧钩", "wan gou"},
};

// The flash cards' compound table.
constexpr NameRow kFlashCompound[] = {{"横折", "heng zhe"}, {"横钩", "heng gou"}, {"横折钩", "heng zhe gou"},
                                      {"竖钩", "shu gou"},  {"竖折", "shu zhe"},  {"竖弯钩", "shu wan gou"},
                                      {"撇点", "pie dian"}, {"撇折", "pie zhe"},  {"斜钩", "xie gou"}};

// Here the fields hold a word and its syllable instead of a Chinese name and its words. A word
// without a row adds nothing to the spoken list, so a new word in the tables above needs a row
// here too.
constexpr NameRow kSyllables[] = {{"heng", "heng2"}, {"shu", "shu4"}, {"pie", "pie3"}, {"na", "na4"},
                                  {"dian", "dian3"}, {"ti", "ti2"},   {"zhe", "zhe2"}, {"wan", "wan1"},
                                  {"gou", "gou1"},   {"xie", "xie2"}};

// Rows are inserted over whatever `into` already holds, so on an equal key the later row wins.
template <std::size_t N>
QHash<QString, QString> tableOf(const NameRow (&rows)[N], QHash<QString, QString> into = {}) {
    for (const NameRow& r : rows) into.insert(QString::fromUtf8(r.chinese), QString::fromUtf8(r.words));
    return into;
}

const QHash<QString, QString>& basicTable() {
    static const QHash<QString, QString> table = tableOf(kBasic);
    return table;
}

// Includes the basic rows, so a one-character name is found whole and does not reach decompose.
const QHash<QString, QString>& writePadTable() {
    static const QHash<QString, QString> table = tableOf(kCompound, tableOf(kBasic));
    return table;
}

// Holds no one-character names: _getStrokeNamePinyin passes whatever is not found here to
// decompose, which knows them.
const QHash<QString, QString>& flashCardTable() {
    static const QHash<QString, QString> table = tableOf(kFlashCompound);
    return table;
}

// The words of the one-character names a Chinese name holds, in order.
QStringList decompose(const QString& chineseName) {
    QStringList words;
    for (const QChar c : chineseName)
        if (const auto it = basicTable().constFind(QString(c)); it != basicTable().constEnd()) words.append(*it);
    return words;
}

}  // namespace

// The match is exact and case-sensitive, so callers with words in mixed case must lower them
// first.
std::optional<QString> strokeWordSyllable(const QString& word) {
    static const QHash<QString, QString> table = tableOf(kSyllables);
    const auto it = table.constFind(word);
    if (it == table.constEnd()) return std::nullopt;
    return *it;
}

QStringList _filterStrokeNameForAudio(const QStringList& words) {
    const QString zhe = QStringLiteral("zhe");
    QStringList kept;
    for (qsizetype i = 0; i < words.size(); ++i) {
        // Drops a "zhe" that two more follow, so a longer run shrinks to its last two: "heng zhe
        // zhe zhe gou" becomes "heng zhe zhe gou", while a run of two stays. The test looks at the
        // input, not at what was kept.
        const bool redundant = words[i] == zhe && i + 2 < words.size() && words[i + 1] == zhe && words[i + 2] == zhe;
        if (!redundant) kept.append(words[i]);
    }
    return kept;
}

std::optional<QString> _getStrokeNameFromDb(const ZiDataStruct* currentZi, int strokeIndex, const StrokeTrace& trace) {
    if (!currentZi || currentZi->strokeNames().isEmpty()) return std::nullopt;
    // Skipping empty parts keeps doubled blanks from shifting the names against the stroke
    // indexes.
    const QStringList names = currentZi->strokeNames().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (strokeIndex < 0 || strokeIndex >= names.size()) return std::nullopt;
    const QString& c = names[strokeIndex];
    // The whole name must be tried before its characters: 卧钩 has a row giving "wan gou", while
    // decompose would yield only "gou", as 卧 is no basic name.
    if (const auto it = writePadTable().constFind(c); it != writePadTable().constEnd()) {
        trace.line(QStringLiteral("DB stroke name for %1: %2 -> %3").arg(strokeIndex).arg(c, *it));
        return *it;
    }
    // A compound without a row is pieced together: 竖折弯 becomes "shu zhe wan". Characters that are
    // not basic names are passed over, and the name counts as unknown only when none is left.
    const QStringList words = decompose(c);
    if (!words.isEmpty()) {
        const QString name = words.join(QLatin1Char(' '));
        trace.line(QStringLiteral("DB stroke name (decomposed) for %1: %2 -> %3").arg(strokeIndex).arg(c, name));
        return name;
    }
    trace.line(QStringLiteral("Unknown Chinese stroke name: ") + c);
    return std::nullopt;
}

QString _getFullStrokeName(const ZiDataStruct* currentZi, int strokeIndex, const StrokeTrace& trace) {
    if (auto name = _getStrokeNameFromDb(currentZi, strokeIndex, trace)) return *name;
    trace.line(QStringLiteral("Falling back to algorithmic stroke detection for stroke %1").arg(strokeIndex));
    return _getFullStrokeNameAlgorithmic(currentZi, strokeIndex, trace);
}

QStringList _getStrokeNamePinyinList(const ZiDataStruct* currentZi, int strokeIndex, const StrokeTrace& trace) {
    const QString name = _getFullStrokeName(currentZi, strokeIndex, trace);
    trace.line(QStringLiteral("Stroke %1 full name: %2").arg(strokeIndex).arg(name));
    QStringList syllables;
    // The tables' words are lower case already; lowering lets a capitalised word from the
    // algorithmic name match as well.
    for (const QString& word : _filterStrokeNameForAudio(name.split(QLatin1Char(' '))))
        if (auto s = strokeWordSyllable(word.toLower())) syllables.append(*s);
    if (syllables.isEmpty()) syllables.append(QStringLiteral("heng2"));
    return syllables;
}

QStringList _getStrokeNamePinyin(const QString& chineseName) {
    QStringList words;
    // Only the names in the flash cards' table are taken whole. 横折折折钩 is not among them, so it is
    // decomposed and keeps all three "zhe" syllables, where the stroke path would speak two.
    if (const auto it = flashCardTable().constFind(chineseName); it != flashCardTable().constEnd())
        words = it->split(QLatin1Char(' '));
    else
        words = decompose(chineseName);
    QStringList syllables;
    for (const QString& word : words)
        if (auto s = strokeWordSyllable(word)) syllables.append(*s);
    if (syllables.isEmpty()) syllables.append(QStringLiteral("heng2"));
    return syllables;
}

}  // namespace quillon
