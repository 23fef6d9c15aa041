// Reading structs from decoded JSON: conversions by field kind, wrong-typed
// values failing the whole read (never a crash), absent or null keys leaving
// fields unset, and the two list readers.

#include "app/backend/schema/structs/index.h"

#include <gtest/gtest.h>

using namespace quillon;
using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

TEST(StructRead, IntegerScoreIsReadAsARealAndOnlyThatKeyIsSet) {
    // The JSON number is an integer but the field is a real, so 7 is stored as 7.0 and written
    // back that way.
    const auto reply = GptEvaluateResultStruct::fromMap(Json::parse(R"({"score-content": 7})"));
    EXPECT_EQ(reply.scoreContent(), 7.0);
    EXPECT_FALSE(reply.hasScoreOverall());
    EXPECT_FALSE(reply.hasCorrectedText());
    EXPECT_EQ(reply.toMap().dump(), R"({"score-content":7.0})");
}

TEST(StructRead, AbsentAndNullKeysLeaveFieldsUnset) {
    // A null value is treated like a missing key, and the unknown key "other" is ignored without
    // an error, so neither shows up in the map written back.
    const auto zi = ZiDataStruct::fromMap(Json::parse(R"({"zi": "大", "pinyin": null, "other": 1})"));
    EXPECT_EQ(zi.zi(), u"大"_s);
    EXPECT_FALSE(zi.hasPinyin());
    EXPECT_EQ(zi.toMap().dump(), R"({"zi":"大"})");
}

// Each row: a struct reader and a map whose one value has the wrong kind.
TEST(StructRead, WrongKindFailsTheWholeReadWithAReadError) {
    struct Case {
        const char* what;
        std::function<void(const Json&)> read;
        const char* json;
    };
    // The lambdas give the readers one common signature and drop the returned struct, so the table
    // can hold them side by side. QuestionItemStruct goes through fromSerializableMap.
    const auto gpt = [](const Json& j) { GptEvaluateResultStruct::fromMap(j); };
    const auto zi = [](const Json& j) { ZiDataStruct::fromMap(j); };
    const auto ali = [](const Json& j) { AliCloudTokenStruct::fromMap(j); };
    const auto signedUrl = [](const Json& j) { CloudSignedStruct::fromMap(j); };
    const auto azure = [](const Json& j) { AzureEvaluationResultStruct::fromMap(j); };
    const auto book = [](const Json& j) { BookStruct::fromMap(j); };
    const auto video = [](const Json& j) { VideoAssessmentResultStruct::fromMap(j); };
    const auto question = [](const Json& j) { QuestionItemStruct::fromSerializableMap(j); };
    // Conversions are strict: a text such as "7" is not parsed into a number, 1 is not a flag, and
    // 1.5 is no integer for `expires`. 18446744073709551615 is 2^64 - 1, too large for a signed
    // 64-bit field, so it must fail and not wrap to -1.
    const Case cases[] = {
        {"real given a text", gpt, R"({"score-content": "7"})"},
        {"real given a flag", gpt, R"({"score-overall": true})"},
        {"text given a number", gpt, R"({"remarks": 5})"},
        {"text given a list", zi, R"({"zi": ["大"]})"},
        {"flag given a text", zi, R"({"isAnimationEnabled": "true"})"},
        {"flag given a number", zi, R"({"isAnimationEnabled": 1})"},
        {"integer given a fraction", ali, R"({"expires": 1.5})"},
        {"integer given a text", ali, R"({"expires": "1700000000"})"},
        {"integer beyond 64 bits", ali, R"({"expires": 18446744073709551615})"},
        {"integer given a huge real", ali, R"({"expires": 1e300})"},
        {"flag in signed reply given a text", signedUrl, R"({"success": "yes"})"},
        {"nested list element with a wrong field", azure, R"({"NBest": [{"Confidence": "high"}]})"},
        {"duration with a fraction", azure, R"({"Duration": 1.5})"},
        {"title that is a number", book, R"({"titles": ["a", 1]})"},
        {"title that is null", book, R"({"titles": [null]})"},
        {"lesson with a wrong field", book, R"({"data": [{"lesson": 3}]})"},
        {"video score given a text", video, R"({"overallScore": "78"})"},
        {"video feedbacks holding a text", video, R"({"questionFeedbacks": ["good"]})"},
        {"video feedbacks not a list", video, R"({"questionFeedbacks": {"score": 1}})"},
        {"video score beyond 64 bits", video, R"({"overallScore": 1e300})"},
        {"question given a number", question, R"({"Question": 1})"},
        {"not a map at all", zi, R"(["zi"])"},
    };
    for (const auto& c : cases) {
        // Parsing stays outside EXPECT_THROW, so a mistake in a row's JSON surfaces as its own
        // failure and is not mixed up with the read error under test.
        const Json j = Json::parse(c.json);
        EXPECT_THROW(c.read(j), StructReadError) << c.what;
    }
}

TEST(StructRead, ReadErrorNamesTheStructAndKey) {
    try {
        // EXPECT_THROW cannot look at the message, hence the try block; FAIL() is reached only if
        // the read wrongly succeeds.
        ZiDataStruct::fromMap(Json::parse(R"({"pinyin": 4})"));
        FAIL() << "no error";
    } catch (const StructReadError& e) {
        EXPECT_TRUE(e.message().contains(u"ZiDataStruct"_s)) << e.what();
        EXPECT_TRUE(e.message().contains(u"\"pinyin\""_s)) << e.what();
    }
}

TEST(StructRead, WholeRealsBecomeIntegersAndIntegersBecomeReals) {
    // An integer field takes a real without a fraction, so 3.0 gives 3 and -0.0 gives 0, while 1.5
    // fails the read.
    EXPECT_EQ(AliCloudTokenStruct::fromMap(Json::parse(R"({"expires": 3.0})")).expires(), 3);
    EXPECT_EQ(AliCloudTokenStruct::fromMap(Json::parse(R"({"expires": -0.0})")).expires(), 0);
    EXPECT_EQ(ScoresStruct::fromMap(Json::parse(R"({"fluency": 3})")).fluency(), 3.0);
    // The value that is too large for an integer field is fine for a real one. Both sides round
    // 2^64 - 1 to the nearest double, 2^64, so they compare equal.
    EXPECT_EQ(ScoresStruct::fromMap(Json::parse(R"({"fluency": 18446744073709551615})")).fluency(),
              18446744073709551615.0);
}

TEST(StructRead, PronunciationReplySkipsNonMapAlternatives) {
    // Only elements that are not maps are skipped, here the 1. A map element with a wrong field
    // still fails the whole read, as the "high" confidence row above shows.
    const auto reply = AzureEvaluationResultStruct::fromMap(
        Json::parse(R"({"NBest": [1, {"Confidence": 1}], "Duration": 3.0, "RecognitionStatus": "Success"})"));
    ASSERT_EQ(reply.nBest().size(), 1);
    EXPECT_EQ(reply.nBest()[0].confidence(), 1.0);
    EXPECT_EQ(reply.duration(), 3);
    EXPECT_EQ(reply.recognitionStatus(), u"Success"_s);

    // A non-list "NBest" leaves the field unset.
    EXPECT_FALSE(AzureEvaluationResultStruct::fromMap(Json::parse(R"({"NBest": "x"})")).hasNBest());
}

TEST(StructRead, VideoRecordsTruncateRealsTowardZero) {
    // Video scores cut off the fraction where `expires` would refuse it: 78.9 becomes 78. The
    // empty list still counts as set, unlike a missing key.
    const auto result = VideoAssessmentResultStruct::fromMap(
        Json::parse(R"({"overallScore": 78.9, "questionFeedbacks": [], "summary": "ok"})"));
    EXPECT_EQ(result.overallScore(), 78);
    EXPECT_TRUE(result.hasQuestionFeedbacks());
    EXPECT_TRUE(result.questionFeedbacks().isEmpty());

    const auto feedback = VideoQuestionFeedbackStruct::fromMap(
        Json::parse(R"({"questionIndex": 1, "score": 85.9, "feedback": "Clear"})"));
    EXPECT_EQ(feedback.score(), 85);
    EXPECT_EQ(feedback.questionIndex(), 1);
    // Negative values tell truncation from rounding down: -0.5 gives 0 and -7.9 gives -7, where a
    // floor would give -1 and -8.
    EXPECT_EQ(VideoQuestionFeedbackStruct::fromMap(Json::parse(R"({"score": -0.5})")).score(), 0);
    EXPECT_EQ(VideoQuestionFeedbackStruct::fromMap(Json::parse(R"({"score": -7.9})")).score(), -7);

    const auto withList =
        VideoAssessmentResultStruct::fromMap(Json::parse(R"({"questionFeedbacks": [{"score": 9}, {"score": 7.5}]})"));
    ASSERT_EQ(withList.questionFeedbacks().size(), 2);
    EXPECT_EQ(withList.questionFeedbacks()[1].score(), 7);
}

TEST(StructRead, NestedStructReadsAMapAndIgnoresOtherValues) {
    const auto withScores =
        GptEvaluateResultStruct::fromMap(Json::parse(R"({"scores": {"fluency": 8, "grammar_accuracy": 7.5}})"));
    EXPECT_EQ(withScores.scores().fluency(), 8.0);
    EXPECT_EQ(withScores.scores().grammarAccuracy(), 7.5);

    // A value that is no map leaves the nested field unset, but once a map is found its fields are
    // read strictly, so the text "8" for fluency throws.
    EXPECT_FALSE(GptEvaluateResultStruct::fromMap(Json::parse(R"({"scores": "high"})")).hasScores());
    EXPECT_FALSE(GptEvaluateResultStruct::fromMap(Json::parse(R"({"scores": [1]})")).hasScores());
    EXPECT_THROW(GptEvaluateResultStruct::fromMap(Json::parse(R"({"scores": {"fluency": "8"}})")), StructReadError);
}

TEST(StructRead, MaybeFromMapGivesNullForNonMaps) {
    // The empty list matters here: it is a JSON container but not a map, so it too gives no
    // struct.
    for (const char* json : {"null", "1", R"("text")", "[]", "true"}) {
        EXPECT_FALSE(ScoresStruct::maybeFromMap(Json::parse(json)).has_value()) << json;
        EXPECT_FALSE(CloudSignedStruct::maybeFromMap(Json::parse(json)).has_value()) << json;
    }
    const auto signedReply = CloudSignedStruct::maybeFromMap(
        Json::parse(R"({"signedUrl": "wss://127.0.0.1/asr?sig=x", "success": true, "appKey": "k"})"));
    // The optional is asserted before it is dereferenced below. "error" is absent from the reply,
    // so hasError stays false.
    ASSERT_TRUE(signedReply.has_value());
    EXPECT_TRUE(signedReply->success());
    EXPECT_EQ(signedReply->signedUrl(), u"wss://127.0.0.1/asr?sig=x"_s);
    EXPECT_FALSE(signedReply->hasError());
    // A map with a wrong-kind value still fails: only non-maps give null.
    EXPECT_THROW(AliCloudTokenStruct::maybeFromMap(Json::parse(R"({"token": 1})")), StructReadError);
}

TEST(StructRead, BookSkipsNonMapLessonsAndLessonLeavesMissingFieldsUnset) {
    const auto book = BookStruct::fromMap(Json::parse(
        R"({"book": "一上", "hasWord": false, "data": ["x", {"lesson": "1A-1", "data1": "天 地"}], "titles": ["识字"]})"));
    // The text "x" is dropped from the lessons, so the one map moves to index 0. Its missing data2
    // reads as an empty text and is reported as unset.
    ASSERT_EQ(book.data().size(), 1);
    EXPECT_EQ(book.data()[0].lesson(), u"1A-1"_s);
    EXPECT_FALSE(book.data()[0].hasData2());
    EXPECT_EQ(book.data()[0].data2(), QString());
    EXPECT_EQ(book.titles(), QStringList{u"识字"_s});
    // The key holds false, so the has method must report that it was given, not what its value is.
    EXPECT_TRUE(book.hasHasWord());

    // A list field given a plain text stays unset without an error. This differs from a list
    // holding a wrong element: a number among the titles throws.
    const auto loose = BookStruct::fromMap(Json::parse(R"({"data": "x", "titles": "y"})"));
    EXPECT_FALSE(loose.hasData());
    EXPECT_FALSE(loose.hasTitles());
}

TEST(StructRead, QuestionItemReadsItsSerializableMap) {
    const auto item =
        QuestionItemStruct::fromSerializableMap(Json::parse(R"({"Question": "你喜欢什么？", "Answer": null})"));
    EXPECT_EQ(item.question(), u"你喜欢什么？"_s);
    EXPECT_FALSE(item.hasAnswer());
}

TEST(StructLists, StructListReaderSkipsNonMapsAndRejectsNonLists) {
    using schema::getStructList;
    // No value means the JSON was not a list at all; a list always gives a value, even if elements
    // were skipped.
    EXPECT_FALSE(getStructList(Json::parse(R"({"zi": "大"})"), &ZiDataStruct::fromMap).has_value());
    // The elements 2 and "x" are skipped and the order of the rest is kept, so 人 moves from index
    // 3 to index 1.
    const auto list = getStructList(Json::parse(R"([{"zi": "大"}, 2, "x", {"zi": "人"}])"), &ZiDataStruct::fromMap);
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), 2);
    EXPECT_EQ((*list)[1].zi(), u"人"_s);
}

TEST(StructLists, DataListReaderConvertsEveryElementOrFails) {
    using schema::getDataList;
    EXPECT_FALSE(getDataList<QString>(Json::parse(R"("a")")).has_value());
    EXPECT_EQ(getDataList<QString>(Json::parse(R"(["a", "b"])")), (QStringList{u"a"_s, u"b"_s}));
    // Unlike the struct list reader, this one skips nothing: a null or a number among texts
    // throws, so the result of a successful read has as many elements as the JSON list.
    EXPECT_THROW(getDataList<QString>(Json::parse(R"(["a", null])")), StructReadError);
    EXPECT_THROW(getDataList<QString>(Json::parse(R"(["a", 1])")), StructReadError);
    // Elements follow the same rule as real fields, so the integer 1 becomes 1.0.
    EXPECT_EQ(getDataList<double>(Json::parse("[1, 2.5]")), (QList<double>{1.0, 2.5}));
}
