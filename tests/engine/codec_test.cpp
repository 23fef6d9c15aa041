/*
 * Checks the binary codec by round trips, by exact bytes and by malformed input.
 * StandardMessageCodec turns an EncodableValue into bytes and back, and StandardMethodCodec
 * carries method calls and reply envelopes in the same value encoding. Both are reached through
 * shared instances. Bytes that do not form exactly one complete value of the expected shape must
 * end in a CodecError, while an empty reply is valid and means not implemented.
 */
#include "engine/embedding/standard_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quillon::embedding;

namespace {

EncodableValue roundTrip(const EncodableValue& v) {
    const auto& codec = StandardMessageCodec::instance();
    return codec.decode(codec.encode(v));
}

TEST(StandardCodec, RoundTripsEveryValueType) {
    // Mixes string and integer keys and holds a null inside a list; it is tested both on its own
    // and within another list.
    EncodableMap nested{{EncodableValue("k"), EncodableValue(EncodableList{EncodableValue(1), EncodableValue()})},
                        {EncodableValue(int32_t(7)), EncodableValue("seven")}};
    // Numbers sit at the limits of their widths, and 1 << 40 needs more than 32 bits. The string
    // lengths pick the form of the size field: 300 no longer fits one byte, and 70000 exceeds the
    // 65535 that two bytes can hold.
    const std::vector<EncodableValue> values = {
        EncodableValue(),
        EncodableValue(true),
        EncodableValue(false),
        EncodableValue(int32_t(0)),
        EncodableValue(std::numeric_limits<int32_t>::min()),
        EncodableValue(std::numeric_limits<int32_t>::max()),
        EncodableValue(std::numeric_limits<int64_t>::min()),
        EncodableValue(std::numeric_limits<int64_t>::max()),
        EncodableValue(int64_t(1) << 40),
        EncodableValue(3.5),
        EncodableValue(-0.0),
        EncodableValue(std::numeric_limits<double>::infinity()),
        EncodableValue(""),
        EncodableValue("中文 ✨ ü"),
        EncodableValue(std::string(300, 'x')),    // two-byte size
        EncodableValue(std::string(70000, 'y')),  // four-byte size
        EncodableValue(std::vector<uint8_t>{}),
        EncodableValue(std::vector<uint8_t>{0, 1, 255}),
        EncodableValue(std::vector<int32_t>{-1, 0, std::numeric_limits<int32_t>::max()}),
        EncodableValue(std::vector<int64_t>{std::numeric_limits<int64_t>::min(), 5}),
        EncodableValue(std::vector<double>{0.25, -1e300}),
        EncodableValue(std::vector<float>{1.5f, -2.0f}),
        EncodableValue(EncodableList{}),
        EncodableValue(EncodableMap{}),
        EncodableValue(EncodableList{EncodableValue(nested), EncodableValue(EncodableList{EncodableValue("deep")})}),
        EncodableValue(nested),
    };
    for (const auto& v : values) {
        EXPECT_EQ(roundTrip(v), v) << "type index " << v.index();
    }
}

// The value 5 fits both widths, so the decoder must return the type that was written and not the
// smallest that fits. NaN is checked with isnan because it never equals itself.
TEST(StandardCodec, KeepsIntWidthsApart) {
    EXPECT_TRUE(roundTrip(EncodableValue(int32_t(5))).is<int32_t>());
    EXPECT_TRUE(roundTrip(EncodableValue(int64_t(5))).is<int64_t>());
    EXPECT_TRUE(std::isnan(roundTrip(EncodableValue(std::nan(""))).get<double>()));
}

TEST(StandardCodec, WritesTheStandardLayout) {
    const auto& codec = StandardMessageCodec::instance();
    // Tag 3, then the four bytes of the integer, lowest first.
    EXPECT_EQ(codec.encode(EncodableValue(int32_t(1))), (std::vector<uint8_t>{3, 1, 0, 0, 0}));
    // Tag 7, the length 2, then the characters without a terminator.
    EXPECT_EQ(codec.encode(EncodableValue("hi")), (std::vector<uint8_t>{7, 2, 'h', 'i'}));
    // A double is aligned to 8 bytes from the start of the message.
    auto d = codec.encode(EncodableValue(1.0));
    // One tag byte, seven bytes of padding and eight of data make 16.
    ASSERT_EQ(d.size(), 16u);
    EXPECT_EQ(d[0], 6);
    auto list = codec.encode(EncodableValue(EncodableList{EncodableValue(true), EncodableValue()}));
    // Tag 12 and the count 2, then true as the single byte 1 and null as 0.
    EXPECT_EQ(list, (std::vector<uint8_t>{12, 2, 1, 0}));
}

TEST(StandardCodec, MalformedBytesGiveDecodeErrors) {
    const auto& codec = StandardMessageCodec::instance();
    const std::vector<std::vector<uint8_t>> bad = {
        {3, 1, 0},                          // int32 cut short
        {7, 5, 'a'},                        // string shorter than its size
        {7, 254, 0xff},                     // size field cut short
        {12, 3, 0},                         // list with missing elements
        {13, 1, 0},                         // map with a key and no value
        {12, 255, 0xff, 0xff, 0xff, 0xff},  // absurd count
        {11, 2, 0, 0, 0, 0, 0, 0, 1, 2},    // float64 list cut short
        {99},                               // unknown type
        {0, 0},                             // trailing bytes
    };
    // Sizes and counts come from the input, so they must be checked against the bytes that remain.
    // In {0, 0} the first byte is already a complete null, and the leftover byte makes the message
    // invalid.
    for (const auto& b : bad) EXPECT_THROW(codec.decode(b), CodecError);

    // The bytes serve in turn as list tag and as count, so 100000 of them describe about 50000
    // levels. Decoding must throw before its recursion uses up the stack.
    std::vector<uint8_t> deep(100000, 12);  // lists nested far too deep
    EXPECT_THROW(codec.decode(deep), CodecError);
}

TEST(StandardCodec, DeeplyNestedMapKeysDecodeInOnePass) {
    // A map whose keys are lists nested 500 levels deep: ordering the keys
    // must cost one walk of them, not a doubling per level.
    auto nested = [](int depth, int innermost) {
        EncodableValue v = innermost;
        // Each turn wraps the previous value in a one-element list.
        for (int i = 0; i < depth; ++i) v = EncodableList{v};
        return v;
    };
    // Equal content in separate objects, so neither may sort before the other; b differs only at
    // the innermost level, which forces a comparison to walk all the way down.
    const EncodableValue a = nested(500, 1), same = nested(500, 1), b = nested(500, 2);
    EXPECT_FALSE(a < same);
    EXPECT_FALSE(same < a);
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    // A list that is a prefix of another sorts first, and maps with equal keys are ordered by
    // their values.
    EXPECT_TRUE(EncodableValue(EncodableList{1}) < EncodableValue(EncodableList{1, 0}));
    EXPECT_TRUE(EncodableValue(EncodableMap{{1, 2}}) < EncodableValue(EncodableMap{{1, 3}}));

    const auto& codec = StandardMessageCodec::instance();
    // Decoding rebuilds the map and so has to order the deep keys again. A size of 3 shows that a
    // and b stayed distinct.
    const EncodableMap keyed{{a, 1}, {b, 2}, {EncodableValue("x"), 3}};
    const EncodableValue back = codec.decode(codec.encode(keyed));
    ASSERT_TRUE(back.is<EncodableMap>());
    EXPECT_EQ(back.get<EncodableMap>().size(), 3u);
    EXPECT_EQ(back, EncodableValue(keyed));
}

TEST(StandardMethodCodec, CallsAndEnvelopes) {
    const auto& codec = StandardMethodCodec::instance();
    EncodableMap args{{EncodableValue("pid"), EncodableValue(int32_t(3))}};
    auto bytes = codec.encodeMethodCall({"releasePlayer", EncodableValue(args)});
    MethodCall call = codec.decodeMethodCall(bytes.data(), bytes.size());
    EXPECT_EQ(call.method, "releasePlayer");
    EXPECT_EQ(call.arguments, EncodableValue(args));

    auto ok = codec.encodeSuccessEnvelope(EncodableValue(int32_t(2)));
    MethodReply r = codec.decodeEnvelope(ok.data(), ok.size());
    EXPECT_TRUE(r.isSuccess());
    EXPECT_EQ(r.value, EncodableValue(int32_t(2)));

    auto err = codec.encodeErrorEnvelope("INVALID_ARGS", "Missing pid");
    r = codec.decodeEnvelope(err.data(), err.size());
    EXPECT_EQ(r.kind, MethodReply::Kind::Error);
    EXPECT_EQ(r.errorCode, "INVALID_ARGS");
    EXPECT_EQ(r.errorMessage, "Missing pid");
    // No details were passed, so they come back as null.
    EXPECT_TRUE(r.value.isNull());

    EXPECT_EQ(codec.decodeEnvelope(nullptr, 0).kind, MethodReply::Kind::NotImplemented);

    // A well-formed int32 where the method name should be: valid as a value, but not as a call.
    const std::vector<uint8_t> badCall = {3, 1, 0, 0, 0};  // name is no string
    EXPECT_THROW(codec.decodeMethodCall(badCall.data(), badCall.size()), CodecError);
    // The first byte gives the kind of envelope, and 2 is none of them.
    const std::vector<uint8_t> badEnvelope = {2};
    EXPECT_THROW(codec.decodeEnvelope(badEnvelope.data(), badEnvelope.size()), CodecError);
    // 1 marks an error; the three nulls after it decode, but an error must have a code.
    const std::vector<uint8_t> errorWithoutCode = {1, 0, 0, 0};
    EXPECT_THROW(codec.decodeEnvelope(errorWithoutCode.data(), errorWithoutCode.size()), CodecError);
}

}  // namespace
