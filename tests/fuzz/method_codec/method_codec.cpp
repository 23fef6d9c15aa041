// The engine's standard message codec and method codec. The first byte picks
// the decoder (a plain message, a method call, a reply envelope); whatever
// decodes must encode and decode back to the same bytes.

#include "engine/embedding/standard_codec.h"
#include "tests/fuzz/fuzz_check.h"

using namespace quillon::embedding;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0] % 3;
    ++data;
    --size;
    const StandardMessageCodec& codec = StandardMessageCodec::instance();
    const StandardMethodCodec& methods = StandardMethodCodec::instance();
    try {
        if (mode == 0) {
            const std::vector<uint8_t> once = codec.encode(codec.decode(data, size));
            FUZZ_CHECK(codec.encode(codec.decode(once)) == once);
        } else if (mode == 1) {
            const MethodCall call = methods.decodeMethodCall(data, size);
            const std::vector<uint8_t> once = methods.encodeMethodCall(call);
            const MethodCall back = methods.decodeMethodCall(once.data(), once.size());
            FUZZ_CHECK(back.method == call.method);
            FUZZ_CHECK(methods.encodeMethodCall(back) == once);
        } else {
            const MethodReply reply = methods.decodeEnvelope(data, size);
            std::vector<uint8_t> once;
            if (reply.kind == MethodReply::Kind::Success)
                once = methods.encodeSuccessEnvelope(reply.value);
            else if (reply.kind == MethodReply::Kind::Error)
                once = methods.encodeErrorEnvelope(reply.errorCode, reply.errorMessage, reply.value);
            const MethodReply back = methods.decodeEnvelope(once.data(), once.size());
            FUZZ_CHECK(back.kind == reply.kind);
            FUZZ_CHECK(back.errorCode == reply.errorCode && back.errorMessage == reply.errorMessage);
        }
    } catch (const CodecError&) {
        // Malformed bytes: the clear error every caller handles.
    }
    return 0;
}
