/*
 * Builds the text of a YouTube search for oral exam videos, then orders what came back by how well
 * title and author fit. The same keywords, category and grade feed both the query and the
 * relevance tokens, and the tokens are scored together with fixed word lists. Ranking adds its own
 * bonuses, may drop results that score nothing, sorts and cuts the list. A separate set of tokens,
 * Chinese only and in their original case, marks the matching parts of a title. Apart from
 * constant lists and patterns, nothing is kept between calls.
 */
#include "app/custom_code/assessment/oral_exam_flows/youtube_search_ranking.h"

#include "app/custom_code/actions/video/youtube_address.h"

#include <QRegularExpression>

#include <algorithm>

namespace quillon::oral_exam {

using namespace Qt::StringLiterals;

namespace {

// One hit or several add the same single point to the score. Entries here and in the lists below
// must be lower case, because they are looked up in lowered text.
const QStringList& generalRelevance() {
    static const QStringList l{u"chinese"_s,  u"mandarin"_s,     u"hanyu"_s, u"huayu"_s,   u"oral"_s,
                               u"speaking"_s, u"conversation"_s, u"exam"_s,  u"primary"_s, u"singapore"_s,
                               u"psle"_s,     u"moe"_s,          u"华文"_s,  u"中文"_s,    u"普通话"_s,
                               u"口语"_s,     u"看图说话"_s,     u"会话"_s,  u"朗读"_s,    u"小一"_s,
                               u"小二"_s,     u"小三"_s,         u"小四"_s,  u"小五"_s,    u"小六"_s};
    return l;
}
const QStringList& likelyChinese() {
    static const QStringList l{u"chinese"_s, u"mandarin"_s, u"putonghua"_s,        u"hanyu"_s,
                               u"huayu"_s,   u"hua yu"_s,   u"chinese language"_s, u"primary chinese"_s};
    return l;
}
// Counts only together with a word from likelyChinese, which is why terms as broad as "practice"
// can stand here. Matching ignores word borders, so "p1" is also found in "p10".
const QStringList& likelyOral() {
    static const QStringList l{u"oral"_s,
                               u"speaking"_s,
                               u"speech"_s,
                               u"conversation"_s,
                               u"dialogue"_s,
                               u"show and tell"_s,
                               u"picture discussion"_s,
                               u"picture description"_s,
                               u"exam"_s,
                               u"practice"_s,
                               u"primary"_s,
                               u"p1"_s,
                               u"p2"_s,
                               u"p3"_s,
                               u"p4"_s,
                               u"p5"_s,
                               u"p6"_s};
    return l;
}
const QStringList& singaporeChinese() {
    static const QStringList l{u"chinese"_s, u"mandarin"_s, u"hanyu"_s, u"huayu"_s, u"putonghua"_s,
                               u"华文"_s,    u"中文"_s,     u"汉语"_s,  u"普通话"_s};
    return l;
}
const QStringList& singaporeOral() {
    static const QStringList l{u"oral"_s,
                               u"speaking"_s,
                               u"conversation"_s,
                               u"dialogue"_s,
                               u"picture discussion"_s,
                               u"picture description"_s,
                               u"口语"_s,
                               u"口试"_s,
                               u"会话"_s,
                               u"看图说话"_s,
                               u"朗读"_s,
                               u"对话"_s};
    return l;
}
// The third condition of isSingaporeChineseOralRelated, beside a Chinese sign and an oral term; a
// place name alone earns no bonus.
const QStringList& singapore() {
    static const QStringList l{u"singapore"_s,     u"sg"_s,     u"moe"_s,   u"psle"_s,
                               u"new singapore"_s, u"新加坡"_s, u"教育部"_s};
    return l;
}

// The space keeps the end of the title and the start of the author from forming a keyword
// together.
QString scoredText(const QString& title, const QString& author) { return title.toLower() + u' ' + author.toLower(); }

const QRegularExpression& keywordSeparators() {
    // A run of separators splits once, so "a, b" gives two pieces. Separators at either end still
    // leave an empty piece, which the token builders discard.
    static const QRegularExpression separators(uR"([\s,，、/|]+)"_s);
    return separators;
}

}  // namespace

QString YouTubeSearchResult::url() const { return youtubeWatchAddress(videoId); }

// Keywords "公园" with grade 3 in Chinese give "公园 小学 小3 华文 口试"; the same grade alone in English
// gives "Singapore primary 3 Chinese oral exam".
QString buildExamSearchQuery(const QString& keywords, const std::optional<QString>& category, std::optional<int> grade,
                             bool chinese) {
    QStringList parts;
    const QString k = keywords.trimmed();
    if (!k.isEmpty()) parts << k;
    if (category && !category->isEmpty()) parts << *category;
    if (grade)
        parts << (chinese ? u"小学 小"_s + QString::number(*grade) : u"Singapore primary "_s + QString::number(*grade));
    // The general phrase fills in only when no keyword, category or grade was given. The exam
    // words that follow are added in either case, so the query is never empty.
    if (parts.isEmpty()) parts << (chinese ? u"小学生 口语 看图说话"_s : u"primary oral speaking video"_s);
    parts << (chinese ? u"华文 口试"_s : u"Chinese oral exam"_s);
    return parts.join(u' ');
}

QStringList buildSearchRelevanceTokens(const QString& keywords, const std::optional<QString>& category,
                                       std::optional<int> grade) {
    QStringList tokens;
    const auto addToken = [&tokens](const QString& candidate) {
        const QString t = candidate.trimmed().toLower();
        if (t.isEmpty()) return;
        // Short Latin pieces would match inside too many unrelated words, while a single Chinese
        // character can be a whole word and is kept. "Food, 食物 a food" yields "food" and "食物".
        if (!containsChinese(t) && t.size() < 3) return;
        if (!tokens.contains(t)) tokens << t;
    };
    for (const QString& piece : keywords.trimmed().split(keywordSeparators())) addToken(piece);
    if (category && !category->trimmed().isEmpty()) addToken(category->trimmed());
    if (grade) {
        addToken(u"p"_s + QString::number(*grade));
        addToken(u"primary "_s + QString::number(*grade));
        addToken(u"小"_s + QString::number(*grade));
    }
    return tokens;
}

bool containsChinese(const QString& text) {
    // Covers the basic block of Han characters, and one is enough. Japanese text written with
    // kanji passes too; kana alone does not.
    static const QRegularExpression han(uR"([\x{4E00}-\x{9FFF}])"_s);
    return han.match(text).hasMatch();
}

// Compares with letter case, so callers lower the text first. An empty keyword would match any
// text.
bool containsAnyKeyword(const QString& text, const QStringList& keywords) {
    for (const QString& k : keywords)
        if (text.contains(k)) return true;
    return false;
}

bool isLikelyChineseVideoResult(const QString& title, const QString& author) {
    // A single Han character in title or author settles it. Without one, both word lists must hit:
    // "Mandarin speaking" passes, "Mandarin songs" does not.
    if (containsChinese(title) || containsChinese(author)) return true;
    const QString text = scoredText(title, author);
    return containsAnyKeyword(text, likelyChinese()) && containsAnyKeyword(text, likelyOral());
}

bool isSingaporeChineseOralRelated(const QString& title, const QString& author) {
    const QString text = scoredText(title, author);
    // Stricter than the check above: Han characters in the author's name alone do not count, and
    // all three conditions must hold. "PSLE Chinese Oral" meets them with one word each.
    return (containsChinese(title) || containsAnyKeyword(text, singaporeChinese())) &&
           containsAnyKeyword(text, singaporeOral()) && containsAnyKeyword(text, singapore());
}

// With tokens "oral" and "食物", the title "PSLE Chinese Oral" by "Tutor" scores 1 for the token, 1
// for the general list and 2 as likely Chinese, so 4. Han characters in the title count twice,
// directly and through the likely check, giving at least 4. Tokens must already be lower case.
int youtubeResultRelevanceScore(const QString& title, const QString& author, const QStringList& tokens) {
    const QString text = scoredText(title, author);
    int score = 0;
    if (containsChinese(title) || containsChinese(author)) score += 2;
    for (const QString& token : tokens)
        if (!token.isEmpty() && text.contains(token)) score += containsChinese(token) ? 2 : 1;
    if (containsAnyKeyword(text, generalRelevance())) score += 1;
    if (isLikelyChineseVideoResult(title, author)) score += 2;
    return score;
}

QList<YouTubeSearchResult> rankSearchResults(const QList<YouTubeSearchResult>& fetched, const QStringList& tokens,
                                             const QSet<QString>& boostedIds, bool chineseOnly) {
    struct Scored {
        YouTubeSearchResult result;
        int score;
    };
    QList<Scored> scored;
    for (const YouTubeSearchResult& r : fetched) {
        int score = youtubeResultRelevanceScore(r.title, r.author, tokens);
        // Both bonuses are added before the cut below, so a boosted video stays even if its own
        // text scores 0. A Singapore oral title worth 4 reaches 7, or 13 when boosted as well.
        if (boostedIds.contains(r.videoId)) score += 6;
        if (isSingaporeChineseOralRelated(r.title, r.author)) score += 3;
        // The bar is low: one general word such as "primary" is enough to stay. Without
        // chineseOnly nothing is dropped here and the score only decides the order.
        if (chineseOnly && score < 1) continue;
        scored.append({r, score});
    }
    // The stable sort keeps results of equal score in the order they were fetched.
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) { return a.score > b.score; });
    QList<YouTubeSearchResult> out;
    // The limit applies after sorting, so it cuts the lowest scores and not the last fetched.
    for (int i = 0; i < scored.size() && i < kRankedResultLimit; ++i) out.append(scored[i].result);
    return out;
}

QStringList searchHighlightTokens(const QString& keywords, const std::optional<QString>& category) {
    QStringList tokens;
    for (const QString& piece : keywords.trimmed().split(keywordSeparators())) {
        const QString t = piece.trimmed();
        // Latin words are left out, so they are never highlighted even though they count in the
        // ranking.
        if (containsChinese(t) && !tokens.contains(t)) tokens << t;
    }
    if (category) {
        const QString c = category->trimmed();
        if (containsChinese(c) && !tokens.contains(c)) tokens << c;
    }
    // Longest first, because a regular expression takes the first alternative that fits: with "看图"
    // before "看图说话", only half of the longer word would be marked.
    std::stable_sort(tokens.begin(), tokens.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return tokens;
}

// The spans joined together give the title back unchanged. "小学口语考试" with token "口语" becomes "小学"
// plain, "口语" marked and "考试" plain.
QList<TitleSpan> highlightSpans(const QString& title, const QStringList& tokens) {
    if (tokens.isEmpty()) return {{title, false}};
    QStringList alternatives;
    // Escaped so that signs such as "+" or "(" in a keyword are matched literally and cannot break
    // the pattern.
    for (const QString& t : tokens) alternatives << QRegularExpression::escape(t);
    const QRegularExpression pattern(alternatives.join(u'|'));
    QList<TitleSpan> spans;
    qsizetype at = 0;
    for (auto it = pattern.globalMatch(title); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // An empty token would match at places with no text; skipping those matches avoids empty
        // marked spans.
        if (m.capturedLength() == 0) continue;
        if (m.capturedStart() > at) spans.append({title.mid(at, m.capturedStart() - at), false});
        spans.append({m.captured(), true});
        at = m.capturedEnd();
    }
    // Without a match the whole title comes back as one plain span, also when it is empty, so the
    // caller always has a span to show.
    if (spans.isEmpty()) return {{title, false}};
    if (at < title.size()) spans.append({title.mid(at), false});
    return spans;
}

}  // namespace quillon::oral_exam
