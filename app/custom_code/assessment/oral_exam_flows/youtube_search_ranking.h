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

struct YouTubePlaylistResult {
    QString playlistId;
    QString title;
    // The count YouTube states.
    int videoCount = 0;
    // Empty when the search result lists no thumbnail.
    QString thumbnail;
    bool operator==(const YouTubePlaylistResult&) const = default;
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
// A playlist named in the keywords boosts up to this many of its videos.
inline constexpr int kBoostedIdLimit = 300;
// An expanded playlist lists its first videos; a channel lists this many more.
inline constexpr int kExpandedPlaylistLimit = 80;
inline constexpr int kRelatedVideoLimit = 20;

// The words of the title to emphasise: the pieces of the trimmed keywords
// (split as for the tokens) that hold a Chinese character, each once, and
// the trimmed topic when it holds one; longest first.
QStringList searchHighlightTokens(const QString& keywords, const std::optional<QString>& category);

// One stretch of a title, emphasised or not.
struct TitleSpan {
    QString text;
    bool emphasised = false;
    bool operator==(const TitleSpan&) const = default;
};
// The title cut at the non-overlapping, case-sensitive matches of the tokens
// (taken literally, longest first), scanned from the left; the whole title
// as one plain span when nothing matches.
QList<TitleSpan> highlightSpans(const QString& title, const QStringList& tokens);

}  // namespace quillon::oral_exam
