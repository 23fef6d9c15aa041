// The exam screen's YouTube query and relevance ranking, as tables.

#include "app/custom_code/assessment/oral_exam_flows/youtube_search_ranking.h"

#include <gtest/gtest.h>

namespace quillon::oral_exam {
namespace {

using namespace Qt::StringLiterals;

// Pins the text rules behind the exam search in the order a search uses them: criteria become a
// query and relevance tokens, tokens score a title and author, scores rank the fetched list, and
// highlight tokens split a title into spans. The functions are called directly on literal values,
// with no screen or server. In the query cases the fallback words appear only when keywords, topic
// and grade are all missing; a grade alone, as in the last case, gives "Singapore primary 5"
// instead.
TEST(YouTubeSearchRanking, TheQueryJoinsKeywordsCriteriaAndTheLanguagesWords) {
    struct Case {
        QString keywords;
        std::optional<QString> category;
        std::optional<int> grade;
        bool chinese;
        QString query;
    };
    const Case cases[] = {
        {u"  Singapore Oral Exam "_s, std::nullopt, std::nullopt, false, u"Singapore Oral Exam Chinese oral exam"_s},
        {QString(), std::nullopt, std::nullopt, false, u"primary oral speaking video Chinese oral exam"_s},
        {QString(), std::nullopt, std::nullopt, true, u"小学生 口语 看图说话 华文 口试"_s},
        {u"家庭"_s, u"环保"_s, 3, true, u"家庭 环保 小学 小3 华文 口试"_s},
        {QString(), QString(), 5, false, u"Singapore primary 5 Chinese oral exam"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(buildExamSearchQuery(c.keywords, c.category, c.grade, c.chinese), c.query) << c.query.toStdString();
}

TEST(YouTubeSearchRanking, TokensDropShortLatinPiecesAndKeepChineseOnes) {
    // Split at commas, 、, slash, bar and spaces, the text gives oral, 口试, p4, sg and exam twice.
    // P4 and sg are too short for Latin pieces, and the repeat is dropped. The topic is trimmed,
    // and grade 4 adds an English and a Chinese form.
    EXPECT_EQ(buildSearchRelevanceTokens(u"Oral, 口试、P4 / sg|exam exam"_s, u" 家庭 "_s, 4),
              (QStringList{u"oral"_s, u"口试"_s, u"exam"_s, u"家庭"_s, u"primary 4"_s, u"小4"_s}));
    EXPECT_TRUE(buildSearchRelevanceTokens(u"   "_s, std::nullopt, std::nullopt).isEmpty());
}

TEST(YouTubeSearchRanking, ScoresFavourChineseOralMaterial) {
    const QStringList tokens{u"oral"_s, u"口试"_s};
    struct Case {
        QString title;
        QString author;
        int score;
    };
    const Case cases[] = {
        {u"Cooking pasta"_s, u"Chef"_s, 0},
        // token "oral" 1, the general list 1, likely Chinese oral material 2
        {u"Chinese oral exam practice"_s, u"Teacher"_s, 4},
        // Chinese characters 2, token "口试" 2, the general list 1, likely Chinese 2
        {u"小四华文口试"_s, u"MOE"_s, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(youtubeResultRelevanceScore(c.title, c.author, tokens), c.score) << c.title.toStdString();
    // This test is stricter than the score: the English title earns 4 points above and still does
    // not qualify.
    EXPECT_TRUE(isSingaporeChineseOralRelated(u"小四华文口试"_s, u"MOE"_s));
    EXPECT_FALSE(isSingaporeChineseOralRelated(u"Chinese oral exam practice"_s, u"Teacher"_s));
    // "Mandarin" alone is not enough, as the oranges show. It needs a word such as "speaking"
    // beside it.
    EXPECT_TRUE(isLikelyChineseVideoResult(u"Mandarin speaking"_s, QString()));
    EXPECT_FALSE(isLikelyChineseVideoResult(u"Mandarin oranges"_s, QString()));
}

TEST(YouTubeSearchRanking, RankingBoostsDropsSortsAndLimits) {
    const auto video = [](const QString& id, const QString& title) {
        YouTubeSearchResult r;
        r.videoId = id;
        r.title = title;
        return r;
    };
    QList<YouTubeSearchResult> fetched{video(u"a"_s, u"Cooking pasta"_s), video(u"b"_s, u"Chinese oral exam"_s),
                                       video(u"c"_s, u"新加坡华文口试"_s), video(u"d"_s, u"Cooking rice"_s)};
    // With the filter on, a scores 0 and is dropped, while d also scores 0 but is lifted to 6. By
    // the weights listed above c has 2 + 1 + 2 = 5, so it needs the Singapore bonus to pass d.
    QList<YouTubeSearchResult> ranked = rankSearchResults(fetched, {}, {u"d"_s}, true);
    ASSERT_EQ(ranked.size(), 3);
    EXPECT_EQ(ranked[0].videoId, u"c"_s);  // Chinese, general, likely, Singapore bonus
    EXPECT_EQ(ranked[1].videoId, u"d"_s);  // the playlist boost alone: 6
    EXPECT_EQ(ranked[2].videoId, u"b"_s);
    // With the filter off, results that score 0 stay in the list.
    EXPECT_EQ(rankSearchResults(fetched, {}, {}, false).size(), 4);
    QList<YouTubeSearchResult> many;
    // All 100 titles are equal and so are their scores, which leaves the limit and the order of
    // ties as the only things tested.
    for (int i = 0; i < 100; ++i) many.append(video(QString::number(i), u"华文"_s));
    ranked = rankSearchResults(many, {}, {}, true);
    ASSERT_EQ(ranked.size(), kRankedResultLimit);
    EXPECT_EQ(ranked[0].videoId, u"0"_s);  // ties keep the fetch order
    EXPECT_EQ(ranked[0].url(), u"https://www.youtube.com/watch?v=0"_s);
}

TEST(YouTubeSearchRanking, TitlesEmphasiseTheChineseKeywordsLongestFirst) {
    struct Case {
        QString keywords;
        std::optional<QString> category;
        QString title;
        QList<TitleSpan> spans;
    };
    // Each span holds a piece of the title and whether it is emphasised. Joined together the spans
    // give the whole title again, and neighbouring matches stay separate, as in the first case.
    const Case cases[] = {
        {u"家庭 看图说话"_s,
         std::nullopt,
         u"家庭看图说话练习"_s,
         {{u"家庭"_s, true}, {u"看图说话"_s, true}, {u"练习"_s, false}}},
        {u"family"_s, std::nullopt, u"My family"_s, {{u"My family"_s, false}}},
        // The longer token wins where both would match; the topic joins the tokens.
        {u"看图, 看图说话"_s,
         u" 环保 "_s,
         u"环保：看图说话，看图"_s,
         {{u"环保"_s, true}, {u"："_s, false}, {u"看图说话"_s, true}, {u"，"_s, false}, {u"看图"_s, true}}},
        // Tokens are literal text, not patterns.
        {u"家(庭)"_s, std::nullopt, u"我的家(庭)"_s, {{u"我的"_s, false}, {u"家(庭)"_s, true}}},
        {u"学校"_s, std::nullopt, u"家庭"_s, {{u"家庭"_s, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(highlightSpans(c.title, searchHighlightTokens(c.keywords, c.category)), c.spans);
    }
    // Tokens are ordered by length, and equal lengths keep their input order: 家庭 and 口语 come
    // before 家. The second 家庭 is dropped, and so is the Latin abc.
    EXPECT_EQ(searchHighlightTokens(u"家 家庭|家庭 口语/abc"_s, std::nullopt),
              (QStringList{u"家庭"_s, u"口语"_s, u"家"_s}));
}

}  // namespace
}  // namespace quillon::oral_exam
