/*
 * Turns the format strings of encoder statistics into component lists, writes one text line from
 * them per frame or packet, and writes the fixed-layout vstats lines. A format is parsed once into
 * a spec that points to a writer; encoder_stats_write later walks the spec's components in order.
 * Writers belong to the run and are found by path: the run's mutex guards the list, while each
 * writer's own mutex guards a line being written. Specs hold plain pointers to the writers, so
 * line writing has to end before close_stats_files runs.
 */
#include "plugins/vornplayer/fftools/stats_files.h"

#include "plugins/vornplayer/fftools/access_policy.h"
#include "plugins/vornplayer/fftools/encoder.h"
#include "plugins/vornplayer/fftools/engine_state.h"
#include "plugins/vornplayer/fftools/records.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/avutil.h>
}

#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <memory>
#include <mutex>

namespace fftools {

namespace {

// Says from what a directive can be answered: a frame before encoding, a packet after it, or both.
// kBothWithInput also needs data of the decoded source frame; without a source stream, parsing
// warns but still accepts it.
enum Stage { kBoth, kBothWithInput, kPostOnly, kPreOnly };

struct DirectiveInfo {
    const char* name;
    StatsDirective type;
    Stage stage;
};

// The stage column keeps encoder_stats_write from meeting a packet directive while it holds a
// frame, and the reverse. A new directive needs a row here and a case in the matching switch
// there.
constexpr DirectiveInfo kDirectives[] = {
    {"fidx", STATS_FILE_IDX, kBoth},          {"sidx", STATS_STREAM_IDX, kBoth},
    {"n", STATS_FRAME_NUM, kBoth},            {"ni", STATS_FRAME_NUM_IN, kBothWithInput},
    {"tb", STATS_TIMEBASE, kBoth},            {"tbi", STATS_TIMEBASE_IN, kBothWithInput},
    {"pts", STATS_PTS, kBoth},                {"t", STATS_TIME, kBoth},
    {"ptsi", STATS_PTS_IN, kBothWithInput},   {"ti", STATS_TIME_IN, kBothWithInput},
    {"dts", STATS_DTS, kPostOnly},            {"dt", STATS_DTS_TIME, kPostOnly},
    {"sn", STATS_SAMPLE_NUM, kPreOnly},       {"samp", STATS_NB_SAMPLES, kPreOnly},
    {"size", STATS_PKT_SIZE, kPostOnly},      {"br", STATS_BITRATE, kPostOnly},
    {"abr", STATS_AVG_BITRATE, kPostOnly},
};

// Reads up to (not including) the stop character, a backslash taking the
// next character as it is; *pos ends on the stop character or the end.
std::string read_escaped(const std::string& text, size_t* pos, char stop) {
    // Example: in a\{b{n} with stop '{' the result is "a{b" and *pos ends at 4, on the second
    // brace.
    std::string out;
    size_t i = *pos;
    while (i < text.size() && text[i] != stop) {
        // A backslash that ends the text has nothing to escape and is kept as an ordinary
        // character.
        if (text[i] == '\\' && i + 1 < text.size()) i++;
        out += text[i++];
    }
    *pos = i;
    return out;
}

}  // namespace

int local_output_path(void* log_ctx, const std::string& name, std::string* path) {
    // Cleared first, so that a refused name leaves an empty path behind and not the caller's old
    // one.
    path->clear();
    int ret = AccessPolicy::instance().check(log_ctx, name);
    if (ret < 0) return ret;
    *path = AccessPolicy::local_path(name);
    // A name can pass the policy check and still have no local path; the C library could not open
    // it, so it is refused here.
    if (path->empty()) {
        av_log(log_ctx, AV_LOG_ERROR, "Refusing '%s': only local files can be written here.\n",
               redact_url_credentials(name).c_str());
        return AVERROR(EACCES);
    }
    return 0;
}

int stats_file_for_path(Run& run, void* log_ctx, const std::string& path, StatsWriter** out) {
    // Held across the search and the open: two streams that name the same path at once would
    // otherwise both open it and overwrite each other's lines.
    std::lock_guard lock(run.stats_writers_mutex);
    for (const auto& w : run.stats_writers) {
        if (w->path == path) {
            *out = w.get();
            return 0;
        }
    }
    auto w = std::make_unique<StatsWriter>();
    // Through the same checks as outputs: only inside the allowed folders.
    const AVIOInterruptCB interrupt = output_interrupt_cb(run);
    int ret = checked_avio_open(log_ctx, &w->io, path, AVIO_FLAG_WRITE, &interrupt, nullptr);
    // On failure the new writer is dropped before it reaches the list, so a later call with this
    // path tries to open it again.
    if (ret < 0) {
        av_log(log_ctx, AV_LOG_ERROR, "Error opening stats file '%s': %s\n", path.c_str(), err2str(ret));
        return ret;
    }
    w->path = path;
    *out = w.get();
    // The list owns the writer through a unique_ptr, so *out stays valid when the vector grows.
    run.stats_writers.push_back(std::move(w));
    return 0;
}

void close_stats_files(Run& run) {
    // This takes the list's mutex but no writer's mutex, and clear() destroys the writers; no
    // thread may still be inside encoder_stats_write.
    std::lock_guard lock(run.stats_writers_mutex);
    for (auto& w : run.stats_writers) checked_avio_closep(&w->io);
    run.stats_writers.clear();
}

int parse_stats_spec(OutputStream* ost, StatsSpec* spec, bool pre, const std::string& path, const std::string& format) {
    // Reset before parsing: if the format turns out bad, the writer stays null and
    // encoder_stats_write ignores the spec.
    spec->components.clear();
    spec->writer = nullptr;
    size_t pos = 0;
    // Each round takes one literal and one directive. "f={fidx} n={n}" gives four components:
    // literal "f=", the file index, literal " n=", the frame number.
    while (pos < format.size()) {
        std::string literal = read_escaped(format, &pos, '{');
        if (!literal.empty()) spec->components.push_back({STATS_LITERAL, std::move(literal)});
        if (pos >= format.size()) break;
        pos++;  // past '{'
        if (pos >= format.size()) {
            av_log(ost, AV_LOG_ERROR, "Empty formatting directive in: %s\n", format.c_str());
            return AVERROR(EINVAL);
        }
        std::string name = read_escaped(format, &pos, '}');
        // read_escaped stops at the closing brace or at the end of the text, so reaching the end
        // means that the brace is absent.
        if (pos >= format.size()) {
            av_log(ost, AV_LOG_ERROR, "Missing closing brace in: %s\n", format.c_str());
            return AVERROR(EINVAL);
        }
        pos++;  // past '}'
        if (name.empty()) {
            av_log(ost, AV_LOG_ERROR, "Empty formatting directive in: %s\n", format.c_str());
            return AVERROR(EINVAL);
        }
        const DirectiveInfo* info = nullptr;
        for (const DirectiveInfo& d : kDirectives)
            if (name == d.name) info = &d;
        if (!info) {
            av_log(ost, AV_LOG_ERROR, "Invalid format directive: %s\n", name.c_str());
            return AVERROR(EINVAL);
        }
        // encoder_stats_write relies on this check: its last two switches assert on a directive of
        // the wrong stage.
        if ((pre && info->stage == kPostOnly) || (!pre && info->stage == kPreOnly)) {
            av_log(ost, AV_LOG_ERROR, "Format directive '%s' may only be used %s-encoding\n", name.c_str(),
                   pre ? "post" : "pre");
            return AVERROR(EINVAL);
        }
        if (info->stage == kBothWithInput && !ost->source_stream)
            av_log(ost, AV_LOG_WARNING,
                   "Format directive '%s' is unavailable, because this output stream has no associated input "
                   "stream\n",
                   name.c_str());
        spec->components.push_back({info->type, {}});
    }
    // The file is opened last, so a format with an error does not create or truncate it.
    return stats_file_for_path(*ost->run, ost, path, &spec->writer);
}

void encoder_stats_write(OutputStream* ost, const StatsSpec& spec, const AVFrame* frame, const AVPacket* pkt,
                         uint64_t n) {
    StatsWriter* w = spec.writer;
    if (!w) return;
    // The frame decides the source of all values; with a null frame, pkt must be set.
    const AVRational tb = frame ? frame->time_base : pkt->time_base;
    const int64_t pts = frame ? frame->pts : pkt->pts;
    const AVBufferRef* ref = frame ? frame->opaque_ref : pkt->opaque_ref;
    // The attached buffer is read as FramePrivateData only if its size matches exactly. Otherwise
    // the input directives print fixed extremes: UINT64_MAX for ni, 0/1 for tbi, INT64_MAX for
    // ptsi and infinity for ti.
    const FramePrivateData* fd =
        ref && ref->size == sizeof(FramePrivateData) ? reinterpret_cast<const FramePrivateData*>(ref->data) : nullptr;
    const uint64_t num_in = fd ? fd->dec_frame_num : UINT64_MAX;
    const AVRational tb_in = fd ? fd->dec_time_base : AVRational{0, 1};
    const int64_t pts_in = fd ? fd->dec_pts : INT64_MAX;

    // Locked for the whole line, so that lines of streams sharing the file do not mix.
    std::lock_guard lock(w->mutex);
    AVIOContext* io = w->io;
    // The continue statements inside the switches go on with the next component; a directive that
    // depends on the stage breaks out to the switches below.
    for (const StatsComponent& c : spec.components) {
        switch (c.type) {
        case STATS_LITERAL: avio_write(io, reinterpret_cast<const unsigned char*>(c.literal.data()), int(c.literal.size())); continue;
        case STATS_FILE_IDX: avio_printf(io, "%d", ost->file_index); continue;
        case STATS_STREAM_IDX: avio_printf(io, "%d", ost->index); continue;
        case STATS_FRAME_NUM: avio_printf(io, "%" PRIu64, n); continue;
        case STATS_FRAME_NUM_IN: avio_printf(io, "%" PRIu64, num_in); continue;
        case STATS_TIMEBASE: avio_printf(io, "%d/%d", tb.num, tb.den); continue;
        case STATS_TIMEBASE_IN: avio_printf(io, "%d/%d", tb_in.num, tb_in.den); continue;
        case STATS_PTS: avio_printf(io, "%" PRId64, pts); continue;
        case STATS_TIME: avio_printf(io, "%g", double(pts) * av_q2d(tb)); continue;
        case STATS_PTS_IN: avio_printf(io, "%" PRId64, pts_in); continue;
        case STATS_TIME_IN:
            avio_printf(io, "%g", fd && tb_in.den ? double(pts_in) * av_q2d(tb_in) : INFINITY);
            continue;
        default: break;
        }
        if (frame) {
            switch (c.type) {
            case STATS_SAMPLE_NUM: avio_printf(io, "%" PRIu64, ost->samples_encoded); continue;
            case STATS_NB_SAMPLES: avio_printf(io, "%d", frame->nb_samples); continue;
            default: FF_ASSERT(0);
            }
        }
        switch (c.type) {
        case STATS_DTS: avio_printf(io, "%" PRId64, pkt->dts); continue;
        case STATS_DTS_TIME: avio_printf(io, "%g", double(pkt->dts) * av_q2d(tb)); continue;
        case STATS_PKT_SIZE: avio_printf(io, "%d", pkt->size); continue;
        case STATS_BITRATE: {
            // A packet of unknown duration counts as one tick, which avoids a division by zero.
            // With 1000 bytes, duration 1 and time base 1/25 this prints 8000 / 0.04 = 200000 bits
            // per second.
            const double d = double(std::max<int64_t>(pkt->duration, 1)) * av_q2d(tb);
            avio_printf(io, "%g", 8.0 * pkt->size / d);
            continue;
        }
        case STATS_AVG_BITRATE: {
            const double t = double(pkt->dts) * av_q2d(tb);
            const uint64_t size = ost->encoder ? ost->encoder->data_size.load() : 0;
            // Until the dts is past zero there is no span to average over, and -1 is printed.
            avio_printf(io, "%g", t > 0 ? 8.0 * double(size) / t : -1);
            continue;
        }
        default: FF_ASSERT(0);
        }
    }
    avio_w8(io, '\n');
    // Flushed per line, so the file can be followed while the run goes on.
    avio_flush(io);
}

int write_vstats_line(OutputStream* ost, const AVPacket* pkt, int quality, double psnr, bool psnr_known,
                      int picture_type, uint64_t frame_number, uint64_t data_size_before) {
    Run& e = *ost->run;
    // Opened at the first line and kept in the run, so that all its video streams write to one
    // file.
    if (!e.vstats_output) {
        // The default name lands in the working folder: it too must lie
        // inside the allowed folders.
        std::string local;
        if (local_output_path(nullptr, e.vstats_path, &local) < 0) {
            fprintf(stderr, "fopen: %s\n", strerror(EACCES));
            return AVERROR(EACCES);
        }
        e.vstats_output = fopen(local.c_str(), "w");
        if (!e.vstats_output) {
            // Saved at once, since fprintf may change errno.
            const int err = errno;
            fprintf(stderr, "fopen: %s\n", strerror(err));
            return AVERROR(err);
        }
    }
    FILE* f = e.vstats_output;
    const AVCodecContext* enc = ost->encoder_context;
    const long long frame = (long long)frame_number;
    if (e.settings.vstats_version <= 1)
        fprintf(f, "frame= %5lld q= %2.1f ", frame, quality / double(FF_QP2LAMBDA));
    else
        fprintf(f, "out= %2d st= %2d frame= %5lld q= %2.1f ", ost->file_index, ost->index, frame,
                quality / double(FF_QP2LAMBDA));
    if (psnr_known) fprintf(f, "PSNR= %6.2f ", psnr);
    fprintf(f, "f_size= %6d ", pkt->size);
    double t = double(pkt->dts) * av_q2d(pkt->time_base);
    // Keeps the average finite for first packets, whose dts may be zero or negative.
    if (t < 0.01) t = 0.01;
    // The encoder's time base is taken as the length of one frame: 5000 bytes at 1/25 give 40000 *
    // 25 / 1000 = 1000 kbits/s.
    const double br = 8.0 * pkt->size / av_q2d(enc->time_base) / 1000.0;
    const double avg = 8.0 * double(data_size_before) / t / 1000.0;
    fprintf(f, "s_size= %8.0fkB time= %0.3f br= %7.1fkbits/s avg_br= %7.1fkbits/s ", double(data_size_before) / 1024,
            t, br, avg);
    fprintf(f, "type= %c\n", av_get_picture_type_char(AVPictureType(picture_type)));
    return 0;
}

}  // namespace fftools
