/*
 * Writes EncodableValue trees as tagged bytes and reads them back. A Writer appends to one buffer
 * and a Reader moves pos over borrowed bytes; both count padding from the start of the message, so
 * they must agree on every byte that comes before a value. The two codecs keep no state and make a
 * fresh Writer or Reader for each message. Method calls and replies are values laid end to end,
 * replies with a flag byte in front, and malformed input surfaces as CodecError.
 */
#include "engine/embedding/standard_codec.h"

#include <cstring>

namespace quillon::embedding {

namespace {

// The tag byte in front of each value. The numbers are the wire format, so both ends must agree on
// them. Writer never emits kLargeInt, but Reader accepts it.
enum Type : uint8_t {
    kNull = 0,
    kTrue = 1,
    kFalse = 2,
    kInt32 = 3,
    kInt64 = 4,
    kLargeInt = 5,
    kFloat64 = 6,
    kString = 7,
    kUInt8List = 8,
    kInt32List = 9,
    kInt64List = 10,
    kFloat64List = 11,
    kList = 12,
    kMap = 13,
    kFloat32List = 14,
};

// Nesting deeper than this is refused, so hostile input cannot exhaust the stack.
constexpr int kMaxDepth = 512;

class Writer {
public:
    std::vector<uint8_t> out;
    void byte(uint8_t b) { out.push_back(b); }
    void bytes(const void* p, size_t n) {
        auto c = static_cast<const uint8_t*>(p);
        out.insert(out.end(), c, c + n);
    }
    template <typename T>
    void raw(T v) {
        // Numbers go out in the machine's own byte order, and Reader::raw takes them back the same
        // way.
        bytes(&v, sizeof v);
    }
    // Counts below 254 take one byte; 254 announces a two-byte count and 255 a four-byte one. So
    // 253 is a single byte, while 300 is 254 followed by a uint16_t, three bytes in all.
    void size(size_t n) {
        if (n < 254) {
            byte(static_cast<uint8_t>(n));
        } else if (n <= 0xffff) {
            byte(254);
            raw<uint16_t>(static_cast<uint16_t>(n));
        } else {
            byte(255);
            raw<uint32_t>(static_cast<uint32_t>(n));
        }
    }
    // Pads with zeros to the next multiple of a, counted from the start of the buffer: at size 5
    // with a = 4, three bytes are added.
    void align(size_t a) {
        while (out.size() % a) byte(0);
    }
    template <typename T>
    void list(Type t, const std::vector<T>& v) {
        byte(t);
        size(v.size());
        // Padding is written even for an empty list, because Reader::list aligns whatever the
        // count. Three int32_t at the start of a message put the tag at 0, the count at 1, padding
        // at 2 and 3, and the elements from 4 to 15.
        if (sizeof(T) > 1) align(sizeof(T));
        if (!v.empty()) bytes(v.data(), v.size() * sizeof(T));
    }
    // Picks the write overload for the type held. Lists and maps call back into this method for
    // their elements, so nesting becomes recursion.
    void value(const EncodableValue& v) {
        std::visit([this](const auto& x) { write(x); }, v.variant());
    }
    void write(std::monostate) { byte(kNull); }
    void write(bool b) { byte(b ? kTrue : kFalse); }
    void write(int32_t i) {
        byte(kInt32);
        raw(i);
    }
    void write(int64_t i) {
        byte(kInt64);
        raw(i);
    }
    void write(double d) {
        byte(kFloat64);
        // A lone double is padded to 8, a lone integer is not; Reader::value follows the same
        // rule. As the first value of a message, the tag sits at 0 and the number starts at 8.
        align(8);
        raw(d);
    }
    void write(const std::string& s) {
        byte(kString);
        size(s.size());
        bytes(s.data(), s.size());
    }
    void write(const std::vector<uint8_t>& v) { list(kUInt8List, v); }
    void write(const std::vector<int32_t>& v) { list(kInt32List, v); }
    void write(const std::vector<int64_t>& v) { list(kInt64List, v); }
    void write(const std::vector<double>& v) { list(kFloat64List, v); }
    void write(const std::vector<float>& v) { list(kFloat32List, v); }
    void write(const EncodableList& l) {
        byte(kList);
        size(l.size());
        for (const auto& e : l) value(e);
    }
    void write(const EncodableMap& m) {
        byte(kMap);
        size(m.size());
        for (const auto& [k, e] : m) {
            value(k);
            value(e);
        }
    }
};

// Borrows the bytes, which must outlive it. Every step keeps pos at or below n, so n - pos in the
// checks cannot wrap around.
class Reader {
public:
    Reader(const uint8_t* d, size_t n) : data(d), n(n) {}
    const uint8_t* data;
    size_t n;
    size_t pos = 0;

    bool atEnd() const { return pos == n; }
    void need(size_t k) const {
        // Compared with what is left, since pos + k could overflow for a huge k.
        if (k > n - pos) throw CodecError("message truncated");
    }
    uint8_t byte() {
        need(1);
        return data[pos++];
    }
    template <typename T>
    T raw() {
        need(sizeof(T));
        T v;
        // Copied rather than read through a cast pointer, as the address need not be aligned for
        // T.
        std::memcpy(&v, data + pos, sizeof(T));
        pos += sizeof(T);
        return v;
    }
    size_t size() {
        uint8_t b = byte();
        if (b < 254) return b;
        if (b == 254) return raw<uint16_t>();
        return raw<uint32_t>();
    }
    void align(size_t a) {
        size_t m = pos % a;
        if (m) {
            need(a - m);
            pos += a - m;
        }
    }
    template <typename T>
    std::vector<T> list() {
        size_t count = size();
        if (sizeof(T) > 1) align(sizeof(T));
        // Dividing avoids the overflow that count * sizeof(T) could have, and checking before the
        // vector is made keeps a false count from claiming memory. With 8 bytes left, at most two
        // int32_t pass.
        if (count > (n - pos) / sizeof(T)) throw CodecError("message truncated");
        std::vector<T> v(count);
        if (count) std::memcpy(v.data(), data + pos, count * sizeof(T));
        pos += count * sizeof(T);
        return v;
    }
    EncodableValue value(int depth = 0) {
        if (depth > kMaxDepth) throw CodecError("message nested too deeply");
        uint8_t t = byte();
        switch (t) {
        case kNull: return EncodableValue();
        case kTrue: return EncodableValue(true);
        case kFalse: return EncodableValue(false);
        case kInt32: return EncodableValue(raw<int32_t>());
        case kInt64: return EncodableValue(raw<int64_t>());
        case kFloat64: align(8); return EncodableValue(raw<double>());
        // Shares the string branch, so a large integer arrives as its text and not as a number.
        case kLargeInt:
        case kString: {
            size_t len = size();
            need(len);
            std::string s(reinterpret_cast<const char*>(data + pos), len);
            pos += len;
            return EncodableValue(std::move(s));
        }
        case kUInt8List: return EncodableValue(list<uint8_t>());
        case kInt32List: return EncodableValue(list<int32_t>());
        case kInt64List: return EncodableValue(list<int64_t>());
        case kFloat64List: return EncodableValue(list<double>());
        case kFloat32List: return EncodableValue(list<float>());
        case kList: {
            size_t count = size();
            // Every element takes at least one byte: a bigger count is a lie.
            if (count > n - pos) throw CodecError("message truncated");
            EncodableList l;
            l.reserve(count);
            for (size_t i = 0; i < count; ++i) l.push_back(value(depth + 1));
            return EncodableValue(std::move(l));
        }
        case kMap: {
            size_t count = size();
            // A pair needs at least two bytes, one tag each for key and value, so 7 bytes left
            // allow at most 3 pairs.
            if (count > (n - pos) / 2) throw CodecError("message truncated");
            EncodableMap m;
            for (size_t i = 0; i < count; ++i) {
                // The key needs its own statement: in a single assignment the right side is
                // evaluated first, which would read the key's bytes as the value. A repeated key
                // keeps the last value.
                EncodableValue k = value(depth + 1);
                m[std::move(k)] = value(depth + 1);
            }
            return EncodableValue(std::move(m));
        }
        default: throw CodecError("unknown value type " + std::to_string(t));
        }
    }
};

}  // namespace

const StandardMessageCodec& StandardMessageCodec::instance() {
    static StandardMessageCodec codec;
    return codec;
}

std::vector<uint8_t> StandardMessageCodec::encode(const EncodableValue& value) const {
    Writer w;
    w.value(value);
    // A member is not moved implicitly on return; without std::move the buffer would be copied.
    return std::move(w.out);
}

EncodableValue StandardMessageCodec::decode(const uint8_t* data, size_t size) const {
    // No bytes at all decode to null, although encode writes null as one tag byte.
    if (size == 0) return EncodableValue();
    Reader r(data, size);
    EncodableValue v = r.value();
    if (!r.atEnd()) throw CodecError("trailing bytes after message");
    return v;
}

const StandardMethodCodec& StandardMethodCodec::instance() {
    static StandardMethodCodec codec;
    return codec;
}

std::vector<uint8_t> StandardMethodCodec::encodeMethodCall(const MethodCall& call) const {
    Writer w;
    w.write(call.method);
    w.value(call.arguments);
    return std::move(w.out);
}

MethodCall StandardMethodCodec::decodeMethodCall(const uint8_t* data, size_t size) const {
    Reader r(data, size);
    EncodableValue name = r.value();
    auto s = name.getIf<std::string>();
    if (!s) throw CodecError("method call without a method name");
    MethodCall call{*s, {}};
    // encodeMethodCall writes the arguments even when null, but a message that ends after the name
    // is accepted too and leaves them null.
    if (!r.atEnd()) call.arguments = r.value();
    if (!r.atEnd()) throw CodecError("trailing bytes after method call");
    return call;
}

std::vector<uint8_t> StandardMethodCodec::encodeSuccessEnvelope(const EncodableValue& value) const {
    Writer w;
    // Flag 0 marks success and 1 an error. The flag counts towards alignment, so decodeEnvelope
    // reads it through the same Reader as the value.
    w.byte(0);
    w.value(value);
    return std::move(w.out);
}

std::vector<uint8_t> StandardMethodCodec::encodeErrorEnvelope(const std::string& code, const std::string& message,
                                                              const EncodableValue& details) const {
    Writer w;
    w.byte(1);
    w.write(code);
    // An empty message travels as null, which decodeEnvelope turns back into an empty string.
    if (message.empty())
        w.write(std::monostate{});
    else
        w.write(message);
    w.value(details);
    return std::move(w.out);
}

MethodReply StandardMethodCodec::decodeEnvelope(const uint8_t* data, size_t size) const {
    if (size == 0) return MethodReply::notImplemented();
    Reader r(data, size);
    uint8_t flag = r.byte();
    if (flag == 0) {
        // A lone 0 byte is a success with a null value.
        EncodableValue v = r.atEnd() ? EncodableValue() : r.value();
        if (!r.atEnd()) throw CodecError("trailing bytes after reply");
        return MethodReply::success(std::move(v));
    }
    if (flag != 1) throw CodecError("unknown reply envelope");
    EncodableValue code = r.value();
    // The message must be present, if only as null; just the details may be left off.
    EncodableValue message = r.value();
    EncodableValue details = r.atEnd() ? EncodableValue() : r.value();
    if (!r.atEnd()) throw CodecError("trailing bytes after reply");
    auto c = code.getIf<std::string>();
    if (!c) throw CodecError("error reply without a code");
    auto m = message.getIf<std::string>();
    if (!m && !message.isNull()) throw CodecError("error reply message is not a string");
    return MethodReply::error(*c, m ? *m : std::string(), std::move(details));
}

}  // namespace quillon::embedding
