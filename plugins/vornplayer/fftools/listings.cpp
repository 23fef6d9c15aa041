/*
 * Prints the informational lists and help pages of the command line from the tables the FFmpeg
 * libraries carry. show_listing and show_help_page each look a word up in a static table and run
 * the matching function; false means only that the word is not in the table. Text goes through
 * out, or the libraries' own option printer, to the FFmpeg log at info level, and failed lookups
 * go to the same log as errors. Nothing is kept between calls. Help pages pass the private class
 * of what they describe to show_class_options, which also prints the options of child classes.
 */
#include "plugins/vornplayer/fftools/listings.h"

#include "plugins/vornplayer/fftools/lib_compat.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/hwcontext.h>
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
#include <libavutil/pixdesc.h>
#include <libavutil/samplefmt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <vector>

namespace fftools {

namespace {

void out(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Output obeys the log level and callback: with the level set below info the lists are silent. The
// null context keeps the log from prefixing a component name, so a row can be put together from
// several calls.
void out(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    av_vlog(nullptr, AV_LOG_INFO, fmt, args);
    va_end(args);
}

char media_type_letter(AVMediaType type) {
    switch (type) {
    case AVMEDIA_TYPE_VIDEO: return 'V';
    case AVMEDIA_TYPE_AUDIO: return 'A';
    case AVMEDIA_TYPE_DATA: return 'D';
    case AVMEDIA_TYPE_SUBTITLE: return 'S';
    case AVMEDIA_TYPE_ATTACHMENT: return 'T';
    default: return '?';
    }
}

// --- formats ---------------------------------------------------------------

bool is_device(const AVClass* cls) {
    // A format without private options may have no class and so cannot declare a device category;
    // it counts as a file format.
    if (!cls) return false;
    const AVClassCategory c = cls->category;
    return AV_IS_INPUT_DEVICE(c) || AV_IS_OUTPUT_DEVICE(c);
}

// Muxers and demuxers in name order: each pass takes the smallest name
// greater than the last one printed.
void show_formats(bool devices_only, bool muxers, bool demuxers) {
    out("%s\n D. = Demuxing supported\n .E = Muxing supported\n --\n", devices_only ? "Devices:" : "File formats:");
    // Sorts before the names the libraries use, even those that begin with a digit such as "3g2".
    // A name not greater than this would never be printed.
    std::string last = "000";
    for (;;) {
        const char* name = nullptr;
        const char* long_name = nullptr;
        bool decode = false, encode = false;
        // A pass scans the whole library to find one row, which gives sorted output without
        // building a list. With last at "avi", "asf" is too small, and "bit" beats "caf" whichever
        // of them comes first.
        if (muxers) {
            void* it = nullptr;
            while (const AVOutputFormat* f = av_muxer_iterate(&it)) {
                if (devices_only && !is_device(f->priv_class)) continue;
                if ((!name || strcmp(f->name, name) < 0) && strcmp(f->name, last.c_str()) > 0) {
                    name = f->name;
                    long_name = f->long_name;
                    encode = true;
                }
            }
        }
        // Runs after the muxers and depends on what they found. A strictly smaller demuxer name
        // takes over the row and clears encode, since the muxer's name comes later. An equal one
        // leaves name, long name and encode alone and only sets decode below, so "avi" becomes a
        // single row marked DE.
        if (demuxers) {
            void* it = nullptr;
            while (const AVInputFormat* f = av_demuxer_iterate(&it)) {
                if (devices_only && !is_device(f->priv_class)) continue;
                if ((!name || strcmp(f->name, name) < 0) && strcmp(f->name, last.c_str()) > 0) {
                    name = f->name;
                    long_name = f->long_name;
                    encode = false;
                }
                if (name && !strcmp(f->name, name)) decode = true;
            }
        }
        if (!name) break;
        // Since the next name must be strictly greater, formats that share a name give one row,
        // and the loop ends once no greater name is left.
        last = name;
        out(" %c%c %-15s %s\n", decode ? 'D' : ' ', encode ? 'E' : ' ', name, long_name ? long_name : " ");
    }
}

// --- codecs ----------------------------------------------------------------

std::vector<const AVCodecDescriptor*> sorted_codec_descriptors() {
    std::vector<const AVCodecDescriptor*> list;
    const AVCodecDescriptor* d = nullptr;
    while ((d = avcodec_descriptor_next(d))) list.push_back(d);
    // Types sort in enum order (video, audio, data, subtitle, attachment) and names alphabetically
    // within a type. Both the codec list and the coder lists use this order.
    std::sort(list.begin(), list.end(), [](const AVCodecDescriptor* a, const AVCodecDescriptor* b) {
        if (a->type != b->type) return a->type < b->type;
        return strcmp(a->name, b->name) < 0;
    });
    return list;
}

// The coders of the kind for the codec id, in the library's order.
std::vector<const AVCodec*> coders_of(AVCodecID id, bool encoders) {
    std::vector<const AVCodec*> list;
    void* it = nullptr;
    // Walks every coder of the library on each call; the listings call it once or twice per codec.
    while (const AVCodec* c = av_codec_iterate(&it))
        if (c->id == id && (encoders ? av_codec_is_encoder(c) : av_codec_is_decoder(c))) list.push_back(c);
    return list;
}

// Names are printed only if some coder is called differently from its codec. One differing name
// brings out the full list, the identical ones included; a codec whose only decoder shares its
// name, or which has none, prints nothing.
void print_coder_names(const char* kind, const AVCodecDescriptor* d, const std::vector<const AVCodec*>& coders) {
    bool differs = false;
    for (const AVCodec* c : coders) differs |= strcmp(c->name, d->name) != 0;
    if (!differs) return;
    out(" (%s:", kind);
    for (const AVCodec* c : coders) out(" %s", c->name);
    out(")");
}

void show_codecs() {
    out("Codecs:\n"
        " D..... = Decoding supported\n"
        " .E.... = Encoding supported\n"
        " ..V... = Video codec\n"
        " ..A... = Audio codec\n"
        " ..S... = Subtitle codec\n"
        " ..D... = Data codec\n"
        " ..T... = Attachment codec\n"
        " ...I.. = Intra frame-only codec\n"
        " ....L. = Lossy compression\n"
        " .....S = Lossless compression\n"
        " -------\n");
    for (const AVCodecDescriptor* d : sorted_codec_descriptors()) {
        if (strstr(d->name, "_deprecated")) continue;
        const std::vector<const AVCodec*> decoders = coders_of(d->id, false);
        const std::vector<const AVCodec*> encoders = coders_of(d->id, true);
        out(" %c%c%c%c%c%c", decoders.empty() ? '.' : 'D', encoders.empty() ? '.' : 'E', media_type_letter(d->type),
            (d->props & AV_CODEC_PROP_INTRA_ONLY) ? 'I' : '.', (d->props & AV_CODEC_PROP_LOSSY) ? 'L' : '.',
            (d->props & AV_CODEC_PROP_LOSSLESS) ? 'S' : '.');
        out(" %-20s %s", d->name, d->long_name ? d->long_name : "");
        print_coder_names("decoders", d, decoders);
        print_coder_names("encoders", d, encoders);
        out("\n");
    }
}

// Goes through the codec descriptors, not the coders, so the coders of one codec stand together; a
// coder whose id has no descriptor does not show up.
void show_coders(bool encoders) {
    out("%s:\n"
        " V..... = Video\n"
        " A..... = Audio\n"
        " S..... = Subtitle\n"
        " .F.... = Frame-level multithreading\n"
        " ..S... = Slice-level multithreading\n"
        " ...X.. = Codec is experimental\n"
        " ....B. = Supports draw_horiz_band\n"
        " .....D = Supports direct rendering method 1\n"
        " ------\n",
        encoders ? "Encoders" : "Decoders");
    for (const AVCodecDescriptor* d : sorted_codec_descriptors()) {
        for (const AVCodec* c : coders_of(d->id, encoders)) {
            const int caps = c->capabilities;
            out(" %c%c%c%c%c%c", media_type_letter(c->type), (caps & AV_CODEC_CAP_FRAME_THREADS) ? 'F' : '.',
                (caps & AV_CODEC_CAP_SLICE_THREADS) ? 'S' : '.', (caps & AV_CODEC_CAP_EXPERIMENTAL) ? 'X' : '.',
                (caps & AV_CODEC_CAP_DRAW_HORIZ_BAND) ? 'B' : '.', (caps & AV_CODEC_CAP_DR1) ? 'D' : '.');
            out(" %-20s %s", c->name, c->long_name ? c->long_name : "");
            // Names the codec where the coder's own name does not tell it, as "(codec h264)" after
            // libx264.
            if (strcmp(c->name, d->name)) out(" (codec %s)", d->name);
            out("\n");
        }
    }
}

// Prints an array that ends in a sentinel value. A null array means the coder declares nothing
// here, and then not even the title appears.
template <typename T, typename Print>
void print_list(const char* title, const T* list, T end, Print print) {
    if (!list) return;
    out("%s", title);
    for (const T* p = list; *p != end; p++) print(*p);
    out("\n");
}

void codec_help(const AVCodec* c) {
    out("%s %s [%s]:\n", av_codec_is_encoder(c) ? "Encoder" : "Decoder", c->name, c->long_name ? c->long_name : "");
    const int caps = c->capabilities;
    // Three bits in one mask: the word table below tests for any of them, so "threads" appears
    // once however a coder threads.
    const int threads = AV_CODEC_CAP_FRAME_THREADS | AV_CODEC_CAP_SLICE_THREADS | AV_CODEC_CAP_OTHER_THREADS;
    out("    General capabilities: ");
    struct Word {
        int flag;
        const char* text;
    };
    static const Word words[] = {
        {AV_CODEC_CAP_DRAW_HORIZ_BAND, "horizband "},
        {AV_CODEC_CAP_DR1, "dr1 "},
        {AV_CODEC_CAP_DELAY, "delay "},
        {AV_CODEC_CAP_SMALL_LAST_FRAME, "small "},
        {AV_CODEC_CAP_EXPERIMENTAL, "exp "},
        {AV_CODEC_CAP_CHANNEL_CONF, "chconf "},
        {AV_CODEC_CAP_PARAM_CHANGE, "paramchange "},
        {AV_CODEC_CAP_VARIABLE_FRAME_SIZE, "variable "},
        {threads, "threads "},
        {AV_CODEC_CAP_AVOID_PROBING, "avoidprobe "},
        {AV_CODEC_CAP_HARDWARE, "hardware "},
        {AV_CODEC_CAP_HYBRID, "hybrid "},
    };
    bool any = false;
    for (const Word& w : words) {
        if (!(caps & w.flag)) continue;
        out("%s", w.text);
        any = true;
    }
    if (!any) out("none");
    out("\n");
    if (c->type == AVMEDIA_TYPE_VIDEO || c->type == AVMEDIA_TYPE_AUDIO) {
        out("    Threading capabilities: ");
        // Keeps the threading bits alone. If neither frame nor slice is set but t is not zero, the
        // remaining bit is the one for other threading.
        const int t = caps & threads;
        const bool frame = t & AV_CODEC_CAP_FRAME_THREADS, slice = t & AV_CODEC_CAP_SLICE_THREADS;
        out("%s\n", frame && slice ? "frame and slice" : frame ? "frame" : slice ? "slice" : t ? "other" : "none");
    }
    out("    Supported hardware devices: ");
    // The library answers null past the last configuration. A configuration without a device type
    // has no name and is skipped.
    for (int i = 0;; i++) {
        const AVCodecHWConfig* config = avcodec_get_hw_config(c, i);
        if (!config) break;
        const char* name = av_hwdevice_get_type_name(config->device_type);
        if (name) out("%s ", name);
    }
    out("\n");
    if (c->supported_framerates) {
        out("    Supported framerates:");
        // The array ends with 0/0, so both parts have to be zero to stop.
        for (const AVRational* r = c->supported_framerates; r->num || r->den; r++) out(" %d/%d", r->num, r->den);
        out("\n");
    }
    print_list("    Supported pixel formats:", c->pix_fmts, AV_PIX_FMT_NONE,
               [](AVPixelFormat f) { out(" %s", av_get_pix_fmt_name(f)); });
    print_list("    Supported sample rates:", c->supported_samplerates, 0, [](int r) { out(" %d", r); });
    print_list("    Supported sample formats:", c->sample_fmts, AV_SAMPLE_FMT_NONE,
               [](AVSampleFormat f) { out(" %s", av_get_sample_fmt_name(f)); });
    if (c->ch_layouts) {
        out("    Supported channel layouts:");
        // A zeroed layout ends this array; a real one has at least one channel.
        for (const AVChannelLayout* l = c->ch_layouts; l->nb_channels; l++) {
            char name[128];
            av_channel_layout_describe(l, name, sizeof(name));
            out(" %s", name);
        }
        out("\n");
    }
    show_class_options(c->priv_class, AV_OPT_FLAG_ENCODING_PARAM | AV_OPT_FLAG_DECODING_PARAM);
}

void coder_help_page(const std::string& name, bool encoder) {
    if (name.empty()) {
        av_log(nullptr, AV_LOG_ERROR, "No codec name specified.\n");
        return;
    }
    // An exact coder name is tried first, then a codec name. For encoders "libx264" gives one
    // page, while "h264" is a codec and gives a page for each of its encoders. Only a name that is
    // neither is reported as unrecognized; a codec without coders of this kind gets its own
    // message.
    const AVCodec* c =
        encoder ? avcodec_find_encoder_by_name(name.c_str()) : avcodec_find_decoder_by_name(name.c_str());
    if (c) {
        codec_help(c);
        return;
    }
    const AVCodecDescriptor* d = avcodec_descriptor_get_by_name(name.c_str());
    if (!d) {
        av_log(nullptr, AV_LOG_ERROR, "Codec '%s' is not recognized by FFmpeg.\n", name.c_str());
        return;
    }
    const std::vector<const AVCodec*> coders = coders_of(d->id, encoder);
    for (const AVCodec* coder : coders) codec_help(coder);
    if (coders.empty())
        av_log(nullptr, AV_LOG_ERROR,
               "Codec '%s' is known to FFmpeg, but no %s for it are available. FFmpeg might need to be recompiled "
               "with additional external libraries.\n",
               name.c_str(), encoder ? "encoders" : "decoders");
}

// --- other listings ----------------------------------------------------------

void show_bsfs() {
    out("Bitstream filters:\n");
    void* it = nullptr;
    while (const AVBitStreamFilter* f = av_bsf_iterate(&it)) out("%s\n", f->name);
    out("\n");
}

void show_protocols() {
    out("Supported file protocols:\nInput:\n");
    void* it = nullptr;
    while (const char* name = avio_enum_protocols(&it, 0)) out("  %s\n", name);
    out("Output:\n");
    // Output protocols are a separate walk and need the iterator back at null. A protocol that
    // both reads and writes is in both lists.
    it = nullptr;
    while (const char* name = avio_enum_protocols(&it, 1)) out("  %s\n", name);
}

void show_filters() {
    out("Filters:\n"
        "  T.. = Timeline support\n"
        "  .S. = Slice threading\n"
        "  ..C = Command support\n"
        "  A = Audio input/output\n"
        "  V = Video input/output\n"
        "  N = Dynamic number and/or type of input/output\n"
        "  | = Source or sink filter\n");
    void* it = nullptr;
    while (const AVFilter* f = av_filter_iterate(&it)) {
        // Room for the longest case: the letters stop at 60, the arrow makes 62, an 'N' or '|' 63,
        // and the terminator takes the last byte. Longer pad lists are cut.
        char pads[64];
        size_t n = 0;
        // Inputs, arrow, outputs: a filter with two video inputs and one video output shows VV->V,
        // a video source |->V.
        for (int output = 0; output <= 1; output++) {
            if (output) {
                pads[n++] = '-';
                pads[n++] = '>';
            }
            const unsigned count = avfilter_filter_pad_count(f, output);
            const AVFilterPad* list = output ? f->outputs : f->inputs;
            for (unsigned i = 0; i < count && n < 60; i++)
                pads[n++] = media_type_letter(avfilter_pad_get_type(list, int(i)));
            // Only a side without fixed pads gets a sign: 'N' when its pads depend on the options,
            // '|' when there are none.
            if (!count) {
                const int dynamic = output ? AVFILTER_FLAG_DYNAMIC_OUTPUTS : AVFILTER_FLAG_DYNAMIC_INPUTS;
                pads[n++] = (f->flags & dynamic) ? 'N' : '|';
            }
        }
        pads[n] = 0;
        out(" %c%c%c %-17s %-10s %s\n", (f->flags & AVFILTER_FLAG_SUPPORT_TIMELINE) ? 'T' : '.',
            (f->flags & AVFILTER_FLAG_SLICE_THREADS) ? 'S' : '.', compat::filter_accepts_commands(f) ? 'C' : '.',
            f->name, pads, f->description ? f->description : "");
    }
}

void show_pixel_formats() {
    out("Pixel formats:\n"
        "I.... = Supported Input  format for conversion\n"
        ".O... = Supported Output format for conversion\n"
        "..H.. = Hardware accelerated format\n"
        "...P. = Paletted format\n"
        "....B = Bitstream format\n"
        "FLAGS NAME            NB_COMPONENTS BITS_PER_PIXEL BIT_DEPTHS\n"
        "-----\n");
    const AVPixFmtDescriptor* d = nullptr;
    while ((d = av_pix_fmt_desc_next(d))) {
        const AVPixelFormat f = av_pix_fmt_desc_get_id(d);
        // The depths come as one number per component: yuv420p has three components, 12 bits per
        // pixel and 8-8-8. The first is printed here, the others with a dash by the loop.
        out("%c%c%c%c%c %-16s       %d            %3d      %d", sws_isSupportedInput(f) ? 'I' : '.',
            sws_isSupportedOutput(f) ? 'O' : '.', (d->flags & AV_PIX_FMT_FLAG_HWACCEL) ? 'H' : '.',
            (d->flags & AV_PIX_FMT_FLAG_PAL) ? 'P' : '.', (d->flags & AV_PIX_FMT_FLAG_BITSTREAM) ? 'B' : '.', d->name,
            d->nb_components, av_get_bits_per_pixel(d), d->comp[0].depth);
        for (int i = 1; i < d->nb_components; i++) out("-%d", d->comp[i].depth);
        out("\n");
    }
}

void show_layouts() {
    out("Individual channels:\nNAME           DESCRIPTION\n");
    for (int i = 0; i < 63; i++) {
        char name[128], description[128];
        // For ids without a channel of their own the library makes up a name starting with USR;
        // they are gaps in the numbering and are skipped.
        if (av_channel_name(name, sizeof(name), AVChannel(i)) < 0 || strstr(name, "USR")) continue;
        if (av_channel_description(description, sizeof(description), AVChannel(i)) < 0) description[0] = 0;
        out("%-14s %s\n", name, description);
    }
    out("\nStandard channel layouts:\nNAME           DECOMPOSITION\n");
    void* it = nullptr;
    while (const AVChannelLayout* l = av_channel_layout_standard(&it)) {
        char text[128];
        av_channel_layout_describe(l, text, sizeof(text));
        out("%-14s ", text);
        // Native layouts list their channels in id order.
        for (int i = 0; i < l->nb_channels; i++) {
            char name[64];
            // The index is the channel's place in the layout, and the lookup turns it into the id
            // that has a name; for stereo the row reads FL+FR.
            av_channel_name(name, sizeof(name), av_channel_layout_channel_from_index(l, unsigned(i)));
            out("%s%s", i ? "+" : "", name);
        }
        out("\n");
    }
}

void show_sample_formats() {
    // The library answers a negative format with the column headings, so -1 prints the title row.
    for (int i = -1; i < AV_SAMPLE_FMT_NB; i++) {
        char text[128];
        out("%s\n", av_get_sample_fmt_string(text, sizeof(text), AVSampleFormat(i)));
    }
}

void show_dispositions() {
    // Tries each of the 32 bits and skips those without a name. The shift is unsigned because bit
    // 31 does not fit a signed int.
    for (int i = 0; i < 32; i++)
        if (const char* name = av_disposition_to_string(int(1u << i))) out("%s\n", name);
}

void show_colors() {
    out("%-32s #RRGGBB\n", "name");
    const uint8_t* rgb = nullptr;
    for (int i = 0;; i++) {
        const char* name = av_get_known_color_name(i, &rgb);
        if (!name) break;
        out("%-32s #%02x%02x%02x\n", name, rgb[0], rgb[1], rgb[2]);
    }
}

// --- help pages --------------------------------------------------------------

void demuxer_help(const std::string& name) {
    // A demuxer may carry several names separated by commas, and one of them is enough: "mp4"
    // finds the demuxer whose name begins with "mov,mp4".
    const AVInputFormat* f = av_find_input_format(name.c_str());
    if (!f) {
        av_log(nullptr, AV_LOG_ERROR, "Unknown format '%s'.\n", name.c_str());
        return;
    }
    out("Demuxer %s [%s]:\n", f->name, f->long_name ? f->long_name : "");
    if (f->extensions) out("    Common extensions: %s.\n", f->extensions);
    show_class_options(f->priv_class, AV_OPT_FLAG_DECODING_PARAM);
}

const char* codec_name(AVCodecID id) {
    const AVCodecDescriptor* d = avcodec_descriptor_get(id);
    return d ? d->name : "unknown";
}

void muxer_help(const std::string& name) {
    const AVOutputFormat* f = av_guess_format(name.c_str(), nullptr, nullptr);
    if (!f) {
        av_log(nullptr, AV_LOG_ERROR, "Unknown format '%s'.\n", name.c_str());
        return;
    }
    out("Muxer %s [%s]:\n", f->name, f->long_name ? f->long_name : "");
    if (f->extensions) out("    Common extensions: %s.\n", f->extensions);
    if (f->mime_type) out("    Mime type: %s.\n", f->mime_type);
    // AV_CODEC_ID_NONE means that the muxer has no default codec of that kind, and the line is
    // left out.
    if (f->video_codec != AV_CODEC_ID_NONE) out("    Default video codec: %s.\n", codec_name(f->video_codec));
    if (f->audio_codec != AV_CODEC_ID_NONE) out("    Default audio codec: %s.\n", codec_name(f->audio_codec));
    if (f->subtitle_codec != AV_CODEC_ID_NONE) out("    Default subtitle codec: %s.\n", codec_name(f->subtitle_codec));
    show_class_options(f->priv_class, AV_OPT_FLAG_ENCODING_PARAM);
}

bool protocol_exists(const std::string& name) {
    for (int output = 0; output <= 1; output++) {
        void* it = nullptr;
        while (const char* p = avio_enum_protocols(&it, output))
            if (name == p) return true;
    }
    return false;
}

void protocol_help(const std::string& name) {
    if (name.empty()) {
        av_log(nullptr, AV_LOG_ERROR, "No protocol name specified.\n");
        return;
    }
    const AVClass* cls = avio_protocol_get_class(name.c_str());
    // A protocol without options has no class, so a null class alone does not prove the name
    // wrong; the list of protocols decides. show_class_options then gets null and prints nothing.
    if (!cls && !protocol_exists(name)) {
        av_log(nullptr, AV_LOG_ERROR, "Unknown protocol '%s'.\n", name.c_str());
        return;
    }
    show_class_options(cls, AV_OPT_FLAG_ENCODING_PARAM | AV_OPT_FLAG_DECODING_PARAM);
}

void print_pads(const AVFilter* f, bool output) {
    const unsigned count = avfilter_filter_pad_count(f, output);
    const AVFilterPad* list = output ? f->outputs : f->inputs;
    out("    %s:\n", output ? "Outputs" : "Inputs");
    for (unsigned i = 0; i < count; i++) {
        const char* type = av_get_media_type_string(avfilter_pad_get_type(list, int(i)));
        out("       #%u: %s (%s)\n", i, avfilter_pad_get_name(list, int(i)), type ? type : "unknown");
    }
    const int dynamic = output ? AVFILTER_FLAG_DYNAMIC_OUTPUTS : AVFILTER_FLAG_DYNAMIC_INPUTS;
    // The fixed pads are listed first, so a filter can show both pads and the dynamic line. "none"
    // needs no fixed pads and no dynamic flag: without inputs it is a source, without outputs a
    // sink.
    if (f->flags & dynamic)
        out("        dynamic (depending on the options)\n");
    else if (!count)
        out("        none (%s filter)\n", output ? "sink" : "source");
}

void filter_help(const std::string& name) {
    if (name.empty()) {
        av_log(nullptr, AV_LOG_ERROR, "No filter name specified.\n");
        return;
    }
    const AVFilter* f = avfilter_get_by_name(name.c_str());
    if (!f) {
        av_log(nullptr, AV_LOG_ERROR, "Unknown filter '%s'.\n", name.c_str());
        return;
    }
    out("Filter %s\n", f->name);
    if (f->description) out("  %s\n", f->description);
    if (f->flags & AVFILTER_FLAG_SLICE_THREADS) out("    slice threading supported\n");
    print_pads(f, false);
    print_pads(f, true);
    show_class_options(f->priv_class, AV_OPT_FLAG_VIDEO_PARAM | AV_OPT_FLAG_AUDIO_PARAM | AV_OPT_FLAG_FILTERING_PARAM);
    if (f->flags & AVFILTER_FLAG_SUPPORT_TIMELINE)
        out("This filter has support for timeline through the 'enable' option.\n");
}

void bsf_help(const std::string& name) {
    if (name.empty()) {
        av_log(nullptr, AV_LOG_ERROR, "No bitstream filter name specified.\n");
        return;
    }
    const AVBitStreamFilter* f = av_bsf_get_by_name(name.c_str());
    if (!f) {
        av_log(nullptr, AV_LOG_ERROR, "Unknown bit stream filter '%s'.\n", name.c_str());
        return;
    }
    out("Bit stream filter %s\n", f->name);
    // A null list means the filter takes any codec, and then no line is printed.
    if (f->codec_ids) {
        out("    Supported codecs:");
        for (const AVCodecID* id = f->codec_ids; *id != AV_CODEC_ID_NONE; id++) out(" %s", codec_name(*id));
        out("\n");
    }
    show_class_options(f->priv_class, AV_OPT_FLAG_VIDEO_PARAM | AV_OPT_FLAG_AUDIO_PARAM | AV_OPT_FLAG_BSF_PARAM);
}

}  // namespace

// Prints a class and then, by recursion, its child classes with the same flag filter. A class
// without options of its own still has its children visited. Null ends the call, which lets the
// help pages pass a priv_class unchecked.
void show_class_options(const AVClass* cls, int flags) {
    if (!cls) return;
    if (cls->option) {
        // av_opt_show2 expects an object whose first member is a class pointer. The address of cls
        // serves as such an object, so no real instance is needed.
        av_opt_show2(&cls, nullptr, flags, 0);
        out("\n");
    }
    void* iter = nullptr;
    while (const AVClass* child = av_opt_child_class_iterate(cls, &iter)) show_class_options(child, flags);
}

bool show_listing(const std::string& option) {
    struct Listing {
        const char* option;
        void (*show)();
    };
    // Captureless lambdas turn into plain function pointers, which lets one printer serve several
    // rows with fixed arguments: muxers and demuxers are both show_formats.
    static const Listing listings[] = {
        {"formats", [] { show_formats(false, true, true); }},
        {"muxers", [] { show_formats(false, true, false); }},
        {"demuxers", [] { show_formats(false, false, true); }},
        {"devices", [] { show_formats(true, true, true); }},
        {"codecs", show_codecs},
        {"decoders", [] { show_coders(false); }},
        {"encoders", [] { show_coders(true); }},
        {"bsfs", show_bsfs},
        {"protocols", show_protocols},
        {"filters", show_filters},
        {"pix_fmts", show_pixel_formats},
        {"layouts", show_layouts},
        {"sample_fmts", show_sample_formats},
        {"dispositions", show_dispositions},
        {"colors", show_colors},
    };
    for (const Listing& l : listings) {
        if (option != l.option) continue;
        l.show();
        return true;
    }
    return false;
}

// True tells that the topic exists, not that a page was found: an unknown name is logged as an
// error by the page's function and still answers true.
bool show_help_page(const std::string& topic, const std::string& name) {
    struct Page {
        const char* topic;
        void (*show)(const std::string& name);
    };
    static const Page pages[] = {
        {"decoder", [](const std::string& n) { coder_help_page(n, false); }},
        {"encoder", [](const std::string& n) { coder_help_page(n, true); }},
        {"demuxer", demuxer_help},
        {"muxer", muxer_help},
        {"protocol", protocol_help},
        {"filter", filter_help},
        {"bsf", bsf_help},
    };
    for (const Page& p : pages) {
        if (topic != p.topic) continue;
        p.show(name);
        return true;
    }
    return false;
}

}  // namespace fftools
