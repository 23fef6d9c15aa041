/*
 * Gives the engine one set of calls for things the linked FFmpeg libraries keep in places of their
 * own: side data and disposition on the stream, field counts in the parser, a device reference in
 * each filter, and library records filled by field name. The functions do not depend on each other
 * and share no changing state. Side data they add belongs to the stream it was added to.
 */
#include "plugins/vornplayer/fftools/lib_compat.h"

#include "plugins/vornplayer/fftools/records.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cstring>

namespace fftools::compat {

std::string compiler_text() {
#if defined(__clang__)
    return std::string("clang ") + __clang_version__;
#elif defined(__GNUC__)
    return std::string("gcc ") + __VERSION__;
#else
    return "an unknown compiler";
#endif
}

int copy_coded_side_data(AVStream* out, const AVStream* in) {
    for (int i = 0; i < in->nb_side_data; i++) {
        const AVPacketSideData* sd = &in->side_data[i];
        uint8_t* dst = av_stream_new_side_data(out, sd->type, sd->size);
        if (!dst) return AVERROR(ENOMEM);
        memcpy(dst, sd->data, sd->size);
    }
    return 0;
}

int32_t* add_display_matrix(AVStream* st) {
    return reinterpret_cast<int32_t*>(av_stream_new_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, sizeof(int32_t) * 9));
}

// Side data shorter than nine 32-bit values counts as no matrix. The pointer leads into the
// stream's own data.
const int32_t* stream_display_matrix(const AVStream* st) {
    size_t size = 0;
    const uint8_t* sd = av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, &size);
    return sd && size >= 9 * sizeof(int32_t) ? reinterpret_cast<const int32_t*>(sd) : nullptr;
}

int fields_per_frame(const AVStream* st, AVCodecID codec_id) {
    const bool field_coded = codec_id == AV_CODEC_ID_H264 || codec_id == AV_CODEC_ID_HEVC ||
                             codec_id == AV_CODEC_ID_MPEG2VIDEO || codec_id == AV_CODEC_ID_VC1;
    AVCodecParserContext* parser = av_stream_get_parser(st);
    // The parser's repeat_pict is one less than the field count: 0 is a single field, 1 a frame of
    // two, 2 a frame with a repeated field. Without a parser the answer is two.
    return field_coded && parser ? 1 + parser->repeat_pict : 2;
}

AVRational codec_frame_rate(const InputStream* ist) {
    return ist->decoder_context ? ist->decoder_context->framerate : AVRational{0, 1};
}

int set_stream_disposition(AVStream* st, const char* text) {
    char* tail = nullptr;
    // Text that is entirely a number replaces the whole disposition; base 0 also admits hex such
    // as 0x41.
    long number = strtol(text, &tail, 0);
    if (*text && !*tail) {
        st->disposition = int(number);
        return 0;
    }
    int value = st->disposition;
    const char* p = text;
    // A leading sign edits the present flags, otherwise they start from zero: "default+forced"
    // gives 1 | 64 = 65, and "-default" applied to that leaves 64.
    if (*p != '+' && *p != '-') value = 0;
    while (*p) {
        char sign = '+';
        if (*p == '+' || *p == '-') sign = *p++;
        size_t len = strcspn(p, "+-");
        std::string word(p, len);
        p += len;
        int flag = av_disposition_from_string(word.c_str());
        // Nothing has been stored yet, so an unknown word leaves the stream's disposition as it
        // was.
        if (flag < 0) return AVERROR(EINVAL);
        value = sign == '-' ? (value & ~flag) : (value | flag);
    }
    st->disposition = value;
    return 0;
}

namespace {

// The version macro is fixed when this is compiled, while the function answers for the library
// loaded at run time, so the two can differ.
const LibraryInfo kLibraries[] = {
    {"avutil", LIBAVUTIL_VERSION_INT, avutil_version, avutil_configuration},
    {"avcodec", LIBAVCODEC_VERSION_INT, avcodec_version, avcodec_configuration},
    {"avformat", LIBAVFORMAT_VERSION_INT, avformat_version, avformat_configuration},
    {"avfilter", LIBAVFILTER_VERSION_INT, avfilter_version, avfilter_configuration},
    {"swscale", LIBSWSCALE_VERSION_INT, swscale_version, swscale_configuration},
    {"swresample", LIBSWRESAMPLE_VERSION_INT, swresample_version, swresample_configuration},
};

}  // namespace

int give_filters_device(AVFilterGraph* graph, AVBufferRef* device) {
    if (!device) return 0;
    for (unsigned i = 0; i < graph->nb_filters; i++) {
        AVFilterContext* f = graph->filters[i];
        // Drops an earlier device first, or its reference would leak.
        av_buffer_unref(&f->hw_device_ctx);
        f->hw_device_ctx = av_buffer_ref(device);
        if (!f->hw_device_ctx) return AVERROR(ENOMEM);
    }
    return 0;
}

bool filter_accepts_commands(const AVFilter* filter) { return filter->process_command != nullptr; }

const LibraryInfo* library_infos(int* count) {
    *count = int(sizeof(kLibraries) / sizeof(kLibraries[0]));
    return kLibraries;
}

std::string encoder_tag(const char* encoder_name, bool bitexact) {
    // Bitexact output omits the version so that it does not change with the library.
    return std::string(bitexact ? "Lavc " : LIBAVCODEC_IDENT " ") + encoder_name;
}

}  // namespace fftools::compat

namespace fftools {

AVClass make_class(const char* name, const char* (*item_name)(void*), const AVOption* options,
                   AVClassCategory category) {
    // Fields not named here stay zero. The pointers are stored as given, so name and options must
    // outlive the class.
    AVClass c{};
    c.class_name = name;
    c.item_name = item_name;
    c.option = options;
    c.version = LIBAVUTIL_VERSION_INT;
    c.category = category;
    return c;
}

AVOption make_option(const char* name, AVOptionType type, int64_t default_value, double min, double max,
                     const char* unit) {
    AVOption o{};
    o.name = name;
    o.type = type;
    o.default_val.i64 = default_value;
    o.min = min;
    o.max = max;
    o.unit = unit;
    return o;
}

}  // namespace fftools
