#pragma once
// How the exam screen's YouTube search asks and ranks, as pure functions: the
// query built from the keywords, the topic, the grade and the UI language; the
// relevance tokens; the score that favours Chinese-language oral-exam
// material; and the ranking of the fetched videos (playlist boost, the
// Singapore bonus, "Chinese only", the first 40). All keyword tests are plain
// substring searches on lower-cased text.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillon::oral_exam {

struct YouTubeSearchResult {
    QString videoId;
    QString title;
    QString author;
    QString channelId;
    QString thumbnail;
    QString duration;

    // The watch page: "https://www.youtube.com/watch?v=" + the id.
    QString url() const;
    bool operator==(const YouTubeSearchResult&) const = default;
};

// The query: the keywords, the topic, the grade part and the language's closing words.
QString buildExamSearchQuery(const QString& keywords, const std::optional<QString>& category, std::optional<int> grade,
                             bool chinese);
// The tokens of the trimmed keywords, the topic and the grade, each held once.
QStringList buildSearchRelevanceTokens(const QString& keywords, const std::optional<QString>& category,
                                       std::optional<int> grade);

bool containsChinese(const QString& text);
bool containsAnyKeyword(const QString& text, const QStringList& keywords);
bool isLikelyChineseVideoResult(const QString& title, const QString& author);
bool isSingaporeChineseOralRelated(const QString& title, const QString& author);
// At least 0.
int youtubeResultRelevanceScore(const QString& title, const QString& author, const QStringList& tokens);

// The fetched videos in their order, scored (plus 6 for a boosted id, plus 3
// for Singapore Chinese oral material), those below 1 dropped when
// chineseOnly, sorted by score (highest first, ties in fetch order), at most 40.
QList<YouTubeSearchResult> rankSearchResults(const QList<YouTubeSearchResult>& fetched, const QStringList& tokens,
                                             const QSet<QString>& boostedIds, bool chineseOnly);

inline constexpr int kRankedResultLimit = 40;

}  // namespace quillon::oral_exam
