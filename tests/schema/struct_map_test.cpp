// Map forms of the schema structs: fixed keys in declared order, unset fields
// left out, nested structs and lists as maps, and the round trip that room
// peers rely on for characters.

#include "app/backend/schema/structs/index.h"

#include <gtest/gtest.h>

using namespace quillon;
using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

namespace {

// ordered_json iterates in insertion order, so comparing this list with an expected one checks the
// order of the keys as well as their names.
QStringList keysOf(const Json& map) {
    QStringList keys;
    for (const auto& [key, value] : map.items()) keys << QString::fromStdString(key);
    return keys;
}

// Gives a value to each of the 13 keys the wire-form test expects; a field left out here would
// vanish from the map and make the key list too short.
ZiDataStruct fullCharacter() {
    return ZiDataStruct({
        .zi = u"大"_s,
        .strokes = u"[\"M 10 20 L 30 40\"]"_s,
        .radical = u"大"_s,
        .medians = u"[[[1,2],[3,4]]]"_s,
        .pinyin = u"da4"_s,
        .translation = u"big"_s,
        .radicalStrokes = u"[0,1,2]"_s,
        .isAnimationEnabled = true,
        .ci = u"大人"_s,
        .ciPinyin = u"da4 ren2"_s,
        .strokeNames = u"横 撇 捺"_s,
        .contextSegment = u"他是大人。"_s,
        .contextCiyu = u"大人, 大小"_s,
    });
}

}  // namespace

TEST(StructMap, CharacterWireFormHasFixedKeysInOrderAndReadsBackEqual) {
    const ZiDataStruct zi = fullCharacter();
    const Json map = zi.toMap();
    EXPECT_EQ(keysOf(map),
              (QStringList{"zi", "strokes", "radical", "medians", "pinyin", "translation", "radicalStrokes",
                           "isAnimationEnabled", "ci", "ciPinyin", "strokeNames", "contextSegment", "contextCiyu"}));
    EXPECT_TRUE(map["isAnimationEnabled"].is_boolean());

    // Through the wire: JSON text and back.
    const Json received = Json::parse(map.dump());
    // The rebuilt struct must be equal to the original yet separate from it: a later setter on one
    // side of the wire must not change the other.
    const ZiDataStruct rebuilt = ZiDataStruct::fromMap(received);
    EXPECT_EQ(rebuilt, zi);
    EXPECT_FALSE(rebuilt.isSameObject(zi));
    EXPECT_EQ(rebuilt.toMap(), map);
    EXPECT_EQ(rebuilt.zi(), u"大"_s);
}

TEST(StructMap, CharacterWithTwoFieldsWritesExactlyThoseKeys) {
    const ZiDataStruct zi({.zi = u"人"_s, .pinyin = u"ren2"_s});
    const Json map = zi.toMap();
    EXPECT_EQ(map.dump(), R"({"zi":"人","pinyin":"ren2"})");
    EXPECT_EQ(ZiDataStruct::fromMap(map), zi);
    EXPECT_FALSE(ZiDataStruct::fromMap(map).hasStrokes());
}

TEST(StructMap, UnsetFieldsAreLeftOutButDefaultValuesAreWritten) {
    StudentResultStruct result;
    EXPECT_EQ(result.toMap(), Json::object());
    // Calling a setter is what marks a field as set, whatever the value: the null QString is
    // written as "" and the score 0 as 0.0, while fields never touched stay out of the map.
    result.setFileName(QString());
    result.setScoreContent(0);
    result.setScoreOverall(7);
    EXPECT_EQ(result.toMap().dump(), R"({"FileName":"","score-content":0.0,"score-overall":7.0})");
    EXPECT_FALSE(result.toMap().contains("statement-remark"));
}

TEST(StructMap, AccessorsGiveTheDefaultOfTheirKindWhenUnset) {
    const SpeechDataStruct speech;
    // Getters never signal that a field is unset; they return an empty text, zero, false or an
    // empty list. Code that must tell unset from default has to ask the matching has method.
    EXPECT_EQ(speech.textInput(), QString());
    EXPECT_EQ(speech.totalDurationSeconds(), 0.0);
    EXPECT_TRUE(speech.audioBinaryData().isEmpty());
    EXPECT_FALSE(speech.isAudio());
    EXPECT_EQ(AliCloudTokenStruct().expires(), 0);
    EXPECT_TRUE(BookStruct().data().isEmpty());
    EXPECT_TRUE(BookStruct().titles().isEmpty());
    EXPECT_TRUE(VideoAssessmentResultStruct().questionFeedbacks().isEmpty());
    EXPECT_EQ(LessonStruct().data2(), QString());
}

TEST(StructMap, UnsetNestedStructReadsAsAFreshEmptyStruct) {
    GptEvaluateResultStruct reply;
    // The getter hands out a new struct that the reply does not keep, so the write below is lost
    // to the reply. To store scores, a caller has to set them on the reply.
    ScoresStruct scores = reply.scores();
    EXPECT_EQ(scores.toMap(), Json::object());
    scores.setFluency(9);  // a fresh struct, not stored in the reply
    EXPECT_FALSE(reply.hasScores());
    EXPECT_EQ(reply.scores().fluency(), 0.0);
    EXPECT_EQ(reply.toMap(), Json::object());
}

TEST(StructMap, NestedStructsAndListsAreWrittenAsMaps) {
    const GptEvaluateResultStruct reply({
        .correctedText = u"我爱读书。"_s,
        .scores = ScoresStruct({.fluency = 8.5}),
        .scoreOverall = 15,
    });
    // The field kind decides how a number is written: scoreOverall is a real, so the integer 15
    // comes out as 15.0.
    EXPECT_EQ(reply.toMap().dump(), R"({"corrected_text":"我爱读书。","scores":{"fluency":8.5},"score-overall":15.0})");

    const BookStruct book({
        .book = u"一年级上册"_s,
        .hasWord = true,
        .data = QList<LessonStruct>{LessonStruct({.lesson = u"1A-1"_s, .data1 = u"天 地"_s})},
        .titles = QStringList{u"识字"_s, u"课文"_s},
    });
    EXPECT_EQ(
        book.toMap().dump(),
        R"({"book":"一年级上册","hasWord":true,"data":[{"lesson":"1A-1","data1":"天 地"}],"titles":["识字","课文"]})");
    // Reading back through text covers the list of structs and the list of strings together;
    // equality compares both by value.
    EXPECT_EQ(BookStruct::fromMap(Json::parse(book.toMap().dump())), book);

    const ZiCardStruct card(
        {.word = u"大人"_s,
         .ziData = QList<ZiDataStruct>{ZiDataStruct({.zi = u"大"_s}), ZiDataStruct({.zi = u"人"_s})}});
    EXPECT_EQ(card.toMap().dump(), R"({"word":"大人","ziData":[{"zi":"大"},{"zi":"人"}]})");

    const AzureEvaluationResultStruct azure({
        .nBest = QList<NBestStruct>{NBestStruct({.confidence = 0.9, .pronScore = 88})},
        .recognitionStatus = u"Success"_s,
        .duration = 12300000,
    });
    // PronScore is a real and Duration an integer, so 88 gains a point and a zero while 12300000
    // stays plain. Fields not set in the nested entry are left out there too.
    EXPECT_EQ(azure.toMap().dump(),
              R"({"NBest":[{"Confidence":0.9,"PronScore":88.0}],"RecognitionStatus":"Success","Duration":12300000})");
    EXPECT_EQ(AzureEvaluationResultStruct::fromMap(azure.toMap()), azure);
}

TEST(StructMap, RecordingBytesAreWrittenAsByteValues) {
    // The length 3 is needed because the first byte is zero; without it QByteArray would stop
    // there and hold nothing. Bytes are written unsigned, so 0xff gives 255 and not -1.
    const SpeechDataStruct speech({.audioBinaryData = QByteArray("\x00\xff\x80", 3), .isAudio = true});
    EXPECT_EQ(speech.toMap().dump(), R"({"audioBinaryData":[0,255,128],"isAudio":true})");
}

TEST(StructMap, VideoRecordsWriteTheirFeedbackList) {
    const VideoAssessmentResultStruct result({
        .overallScore = 78,
        .questionFeedbacks = QList<VideoQuestionFeedbackStruct>{VideoQuestionFeedbackStruct(
            {.questionIndex = 0, .score = 80, .feedback = u"Good"_s})},
    });
    // Scores in the video records are integers, so 78 and 80 have no decimal part, and a
    // questionIndex of 0 is written because it was set.
    EXPECT_EQ(result.toMap().dump(),
              R"({"overallScore":78,"questionFeedbacks":[{"questionIndex":0,"score":80,"feedback":"Good"}]})");
    // VideoAssessmentResultStruct has no equality operator, so the round trip is checked field by
    // field. The size is asserted first because the next line indexes the list.
    const auto back = VideoAssessmentResultStruct::fromMap(result.toMap());
    ASSERT_EQ(back.questionFeedbacks().size(), 1);
    EXPECT_EQ(back.questionFeedbacks()[0].score(), 80);
}

TEST(StructMap, ToStringShowsNameAndReadableMap) {
    // The readable form drops the quotes around keys and texts but keeps the number format of the
    // map, so the real 8 shows as 8.0.
    EXPECT_EQ(ScoresStruct({.fluency = 8}).toString(), u"ScoresStruct({fluency: 8.0})"_s);
    EXPECT_EQ(StudentResultStruct().toString(), u"StudentResultStruct({})"_s);
    // The first character has the flag set to false and the second has it unset, so only the first
    // one prints it.
    const ZiCardStruct card({.word = u"大人"_s,
                             .ziData = QList<ZiDataStruct>{ZiDataStruct({.zi = u"大"_s, .isAnimationEnabled = false}),
                                                           ZiDataStruct({.zi = u"人"_s})}});
    EXPECT_EQ(card.toString(),
              u"ZiCardStruct({word: 大人, ziData: [{zi: 大, isAnimationEnabled: false}, {zi: 人}]})"_s);
    EXPECT_EQ(BookStruct({.titles = QStringList{u"a"_s, u"b"_s}}).toString(), u"BookStruct({titles: [a, b]})"_s);
    EXPECT_EQ(AliCloudTokenStruct({.expires = 1700000000}).toString(), u"AliCloudTokenStruct({expires: 1700000000})"_s);
}
