/*
 * Holds the games' fixed word pairs, written compactly as "first|second" and grouped by kind and
 * grade, and expands them into records on first use.
 */
#include "app/custom_code/games/data/word_pairs_data.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace quillon {

namespace {

void add(QList<WordPair>& pairs, const char* kind, int grade, const QStringList& items) {
    for (const QString& item : items) {
        const QStringList halves = item.split(QLatin1Char('|'));
        // value() gives an empty text for a missing half where indexing would be out of bounds;
        // anything after a second bar is ignored.
        pairs.append({halves.value(0), halves.value(1), QString::fromLatin1(kind), grade});
    }
}

QList<WordPair> makePairs() {
    QList<WordPair> pairs;
    add(pairs, "antonym", 1, {u"大|小"_s, u"上|下"_s, u"多|少"_s, u"来|去"_s, u"开|关"_s, u"好|坏"_s, u"长|短"_s});
    add(pairs, "antonym", 2, {u"高|矮"_s, u"快|慢"_s, u"前|后"_s, u"左|右"_s, u"黑|白"_s, u"胖|瘦"_s, u"新|旧"_s});
    add(pairs, "antonym", 3, {u"远|近"_s, u"深|浅"_s, u"粗|细"_s, u"轻|重"_s});
    // Halves may repeat within a pair (又|又) and across pairs (如果|就, 只要|就), so only both halves
    // together identify a pair.
    add(pairs, "conjunction", 3,
        {u"虽然|但是"_s, u"因为|所以"_s, u"不但|而且"_s, u"如果|就"_s, u"只要|就"_s, u"一边|一边"_s, u"先|再"_s,
         u"又|又"_s});
    add(pairs, "conjunction", 4, {u"一|就"_s, u"既|又"_s, u"不是|而是"_s, u"尽管|还是"_s, u"既然|就"_s});
    add(pairs, "conjunction", 5, {u"无论|都"_s, u"与其|不如"_s, u"宁可|也不"_s, u"不管|都"_s, u"即使|也"_s});
    add(pairs, "idiom", 4,
        {u"风和|日丽"_s, u"山清|水秀"_s, u"万紫|千红"_s, u"自言|自语"_s, u"五颜|六色"_s, u"四面|八方"_s, u"七上|八下"_s,
         u"一心|一意"_s, u"三心|二意"_s});
    add(pairs, "idiom", 5,
        {u"津津|有味"_s, u"兴高|采烈"_s, u"生龙|活虎"_s, u"千方|百计"_s, u"自由|自在"_s, u"龙飞|凤舞"_s});
    add(pairs, "idiom", 6, {u"画蛇|添足"_s, u"守株|待兔"_s, u"掩耳|盗铃"_s, u"拔苗|助长"_s, u"刻舟|求剑"_s});
    add(pairs, "collocation", 3, {u"春暖|花开"_s, u"鸟语|花香"_s});
    add(pairs, "collocation", 4, {u"风吹|雨打"_s, u"东张|西望"_s});
    add(pairs, "collocation", 5, {u"左顾|右盼"_s, u"异口|同声"_s});
    return pairs;
}

}  // namespace

const QList<WordPair>& builtInWordPairs() {
    // Built once, on the first call; the reference stays valid until the program's static objects
    // are destroyed, and callers see the pairs in the order added above.
    static const QList<WordPair> pairs = makePairs();
    return pairs;
}

}  // namespace quillon
