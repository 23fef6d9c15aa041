/*
 * Carries one command from its arguments to its exit status. tool_main parses the arguments, hands
 * the work to run_transcode and passes through clean_up_run whatever the outcome. Each pass of the
 * main loop picks the output stream furthest behind, finds the input it needs, reads one packet
 * there and routes it to the decoder and the stream-copy outputs. An input with nothing to give
 * marks its file and the output, and when the picked output is so marked the loop sleeps until
 * input_news speaks or a limit passes. A stop raised through the run's signal counters ends the
 * loop, but the flushing and the trailers still follow.
 */
#include "plugins/vornplayer/fftools/run_loop.h"

#include "plugins/vornplayer/fftools/access_policy.h"
#include "plugins/vornplayer/fftools/cmdline.h"
#include "plugins/vornplayer/fftools/decoder.h"
#include "plugins/vornplayer/fftools/demux.h"
#include "plugins/vornplayer/fftools/encoder.h"
#include "plugins/vornplayer/fftools/engine_log.h"
#include "plugins/vornplayer/fftools/engine_state.h"
#include "plugins/vornplayer/fftools/filter_graph.h"
#include "plugins/vornplayer/fftools/hw_device.h"
#include "plugins/vornplayer/fftools/log_options.h"
#include "plugins/vornplayer/fftools/mux.h"
#include "plugins/vornplayer/fftools/records.h"
#include "plugins/vornplayer/fftools/stats_files.h"

extern "C" {
#include <libavutil/bprint.h>
#include <libavutil/time.h>
}

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdarg>
#include <cmath>
#include <string>

#include <sys/resource.h>

namespace fftools {

namespace {

// How long a main loop whose outputs all wait for their inputs waits for news
// at most before it looks again.
constexpr std::chrono::milliseconds kInputWaitLimit{100};

// Times in microseconds. The real time comes from a relative clock, so only the difference of two
// samples means anything.
struct BenchTimes {
    int64_t real_usec = 0;
    int64_t user_usec = 0;
    int64_t sys_usec = 0;
};

// RUSAGE_SELF counts the threads of the whole process, so the user and system times include work
// done outside the calling thread. Seconds and microseconds are joined into one number: 2 s and
// 500000 us give 2500000.
BenchTimes benchmark_time_now() {
    BenchTimes t;
    t.real_usec = av_gettime_relative();
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    t.user_usec = int64_t(ru.ru_utime.tv_sec) * 1000000 + ru.ru_utime.tv_usec;
    t.sys_usec = int64_t(ru.ru_stime.tv_sec) * 1000000 + ru.ru_stime.tv_usec;
    return t;
}

// Picks the output stream to make progress on: one not yet set up, else the
// unfinished one furthest behind. Answers none when every stream finished.
OutputStream* choose_output(const Run& run, int* ret) {
    OutputStream* best = nullptr;
    int64_t best_pos = INT64_MAX;
    for (OutputStream* ost = next_output_stream(run, nullptr); ost; ost = next_output_stream(run, ost)) {
        int64_t pos =
            (ost->filter && ost->filter->last_pts != AV_NOPTS_VALUE) ? ost->filter->last_pts : ost->last_mux_dts;
        // A stream that has no position yet sorts before those that have one, so it gets its turn
        // first.
        if (pos == AV_NOPTS_VALUE) pos = INT64_MIN;
        // The first stream not yet set up wins at once, whatever the positions of the others.
        if (!ost->initialized && !ost->finished) {
            best = ost;
            break;
        }
        // The comparison is strict, so of two streams at the same position the earlier one is
        // kept. With positions 2000000 and 1500000 the second is picked.
        if (!ost->finished && pos < best_pos) {
            best_pos = pos;
            best = ost;
        }
    }
    *ret = !best ? AVERROR_EOF : best->unavailable ? AVERROR(EAGAIN) : 0;
    // The code in *ret speaks of the picked stream alone: when it is unavailable the answer is
    // EAGAIN, even if a stream further ahead could go on. The stream itself is still returned.
    return best;
}

// Hands one packet (or the end of the stream) on to the stream's outputs;
// dts_est is the demuxer's estimate of its decoding time. The last
// stream-copy output takes what the packet holds; the caller still gives the
// packet back. Answers 1 while the stream has not ended, 0 after, or a
// negative error.
int route_input_packet(InputStream* ist, AVPacket* pkt, bool no_eof, int64_t dts_est = AV_NOPTS_VALUE) {
    InputFile* f = input_file_of(ist);
    const GlobalSettings& s = ist->run->settings;
    // The last argument is true only for a null packet with no_eof, which drains the decoder
    // without ending the stream. An end-of-file answer from the decoder is no error here, so that
    // the stream-copy outputs below still get their turn.
    if (ist->decoding_needed) {
        int ret = decoder_send_packet(ist, pkt, !pkt && no_eof);
        if (ret < 0 && ret != AVERROR_EOF) return ret;
    }
    // Taken before the time limit below may clear pkt: the answer must tell the end of the input,
    // not the end of the recording time.
    const bool eof = !pkt;

    // Applies the recording time to the stream-copy outputs; the decoder has already received the
    // packet. With a recording_time of 10000000 and start 0, a packet estimated at 10000000 or
    // later becomes null, which the outputs below take as their end.
    if (pkt && f->recording_time != INT64_MAX) {
        int64_t start = 0;
        // With copyts the timestamps keep their original offset, so the limit moves along: a
        // start_time of 5000000 shifts a limit of 10000000 to 15000000. Without start_at_zero the
        // file's effective start is added as well.
        if (s.copyts) {
            start = f->start_time != AV_NOPTS_VALUE ? f->start_time : 0;
            if (!s.start_at_zero && f->start_time_effective != AV_NOPTS_VALUE) start += f->start_time_effective;
        }
        if (dts_est != AV_NOPTS_VALUE && dts_est >= f->recording_time + start) pkt = nullptr;
    }
    // Only the last copying output may take over the packet's contents, because the ones before it
    // in the loop need them intact. It stays null when there is no packet to hand out.
    OutputStream* last = nullptr;
    if (pkt)
        for (OutputStream* ost : ist->outputs)
            if (!ost->encoder) last = ost;
    for (OutputStream* ost : ist->outputs) {
        // Streams with an encoder are not served from here. A drain without an end is kept from
        // the copying outputs too, since their input goes on after the restart.
        if (ost->encoder || (!pkt && no_eof)) continue;
        int ret = of_streamcopy(ost, pkt, dts_est, ost == last);
        if (ret < 0) return ret;
    }
    return eof ? 0 : 1;
}

// Reads one packet from the file and routes it. Answers 0 after a routed packet and a negative
// code for a failure. EAGAIN covers three cases: nothing to read, a restart, and the end of the
// file. Only the first sets f->eagain, which is how transcode_step tells them apart.
int read_input_once(InputFile* f) {
    Run& e = *f->run;
    AVPacket* pkt = nullptr;
    int64_t dts_est = AV_NOPTS_VALUE;
    // Must be sampled before the read. News that comes between a fruitless read and the wait in
    // run_transcode is then newer than the mark, and the wait does not sleep through it.
    const uint64_t news = e.input_news.seen();
    int ret = input_file_read_packet(f, &pkt, &dts_est);
    if (ret == AVERROR(EAGAIN)) {
        f->eagain = 1;
        // Several inputs may come up empty before the loop waits; the smallest mark covers the
        // news of them all.
        e.news_mark = std::min(e.news_mark, news);
        return ret;
    }
    if (ret == 1) {
        // The file restarted: drain and reset its decoders.
        for (InputStream* ist : f->streams) {
            if (!ist->decoding_needed) continue;
            int r = route_input_packet(ist, nullptr, true);
            if (r < 0) return r;
        }
        // f->eagain is left alone, so a restart does not by itself make the output unavailable,
        // and the loop can read again without waiting.
        return AVERROR(EAGAIN);
    }
    if (ret < 0) {
        // A read that a stop request interrupted ends the file like its end;
        // the run ends as stopped.
        const bool interrupted = ret == AVERROR_EXIT && e.signal_count.load();
        if (ret != AVERROR_EOF && !interrupted) {
            // A read error ends the run with that error: the output is not
            // a complete copy of the input, so the run must not succeed.
            av_log(f, AV_LOG_ERROR, "Error retrieving a packet from demuxer: %s\n", err2str(ret));
            return ret;
        }
        for (InputStream* ist : f->streams) {
            if (!ist->discard) {
                int r = route_input_packet(ist, nullptr, false);
                if (r > 0) return 0;
                if (r < 0) return r;
            }
            for (OutputStream* ost : ist->outputs) {
                int r = mux_send_packet(output_file_of(ost), ost, nullptr);
                if (r < 0) return r;
            }
        }
        // Tells run_transcode that the streams of this file have had their end, so that it does
        // not end them a second time after the loop.
        f->eof_reached = 1;
        return AVERROR(EAGAIN);
    }
    // A packet has arrived, and it may serve other outputs than the one that asked. All waiting
    // marks are dropped so that every output can be picked again.
    for (InputFile* other : e.input_files) other->eagain = 0;
    for (OutputStream* ost = next_output_stream(e, nullptr); ost; ost = next_output_stream(e, ost))
        ost->unavailable = 0;
    // The packet's stream index is used directly as a position in f->streams, so that vector has
    // to keep the demuxer's numbering.
    InputStream* ist = f->streams[size_t(pkt->stream_index)];
    // Subtitles drawn onto video learn the time from the file's other streams.
    for (InputStream* other : f->streams) {
        if (other == ist || !other->decoding_needed || other->codec_params->codec_type != AVMEDIA_TYPE_SUBTITLE)
            continue;
        for (InputFilter* ifilter : other->filters) input_filter_subtitle_heartbeat(ifilter, pkt->pts, pkt->time_base);
    }
    ret = route_input_packet(ist, pkt, false, dts_est);
    // Given back before the result is looked at, so that a routing error does not leave the packet
    // unreleased.
    input_file_release_packet(f, &pkt);
    return ret < 0 ? ret : 0;
}

// Looks at all graphs and not just that of the picked output, because an input stream can feed
// several. The first error ends the round.
int reap_filter_graphs(const Run& run) {
    for (FilterGraph* fg : run.filter_graphs) {
        int ret = filter_graph_reap(fg, false);
        if (ret < 0) return ret;
    }
    return 0;
}

// Makes one step for the picked output. A filtered output asks its graph which input stream it
// lacks, and no stream means that nothing has to be read now; an output without a filter reads
// from its source stream. After a routed packet the filter graphs are reaped.
int transcode_step(OutputStream* ost) {
    InputStream* ist = nullptr;
    int ret = 0;
    if (ost->filter) {
        if ((ret = filter_graph_step(ost->filter->graph, &ist)) < 0) return ret;
        if (!ist) return 0;
    } else {
        ist = ost->source_stream;
        FF_ASSERT(ist);
    }
    InputFile* f = input_file_of(ist);
    ret = read_input_once(f);
    if (ret == AVERROR(EAGAIN)) {
        // EAGAIN also stands for a restart or the end of a file. The output is set aside only when
        // the file is marked as having had nothing to read.
        if (f->eagain) ost->unavailable = 1;
        return 0;
    }
    if (ret < 0) return ret == AVERROR_EOF ? 0 : ret;
    return reap_filter_graphs(*ost->run);
}

// Keeps the first error and lets later steps run: 0, then -5, then -22 gives -5. Positive results
// count as 0.
int merge_result(int acc, int r) {
    if (acc < 0) return acc;
    return r < 0 ? r : 0;
}

// Splits microseconds into clock fields, working on the absolute value so that the sign is printed
// once in front. 3723456789 gives 01:02:03.456789 in the fine form and 01:02:03.45 in the short
// one, where hundredths are cut off, not rounded. The short form ends in a space, as the next
// field of the status line follows directly.
void append_time(AVBPrint* b, int64_t pts, bool fine) {
    int64_t us = llabs(pts);
    const char* sign = pts < 0 ? "-" : "";
    int64_t hours = us / 3600000000LL;
    int mins = int((us % 3600000000LL) / 60000000);
    int secs = int((us % 60000000) / 1000000);
    int rest = int(us % 1000000);
    if (fine)
        av_bprintf(b, "%s%02" PRId64 ":%02d:%02d.%06d", sign, hours, mins, secs, rest);
    else
        av_bprintf(b, "%s%02" PRId64 ":%02d:%02d.%02d ", sign, hours, mins, secs, rest / 10000);
}

}  // namespace

// Logs the time since the same thread's previous call. A null fmt logs nothing and only starts a
// new interval. The user and system figures still cover the whole process, so threads working side
// by side see each other's time.
void bench_log(const Run& run, const char* fmt, ...) {
    if (!run.settings.benchmark_all) return;
    // Each thread measures its own steps.
    thread_local BenchTimes last = benchmark_time_now();
    const BenchTimes now = benchmark_time_now();
    if (fmt) {
        char text[1024];
        va_list va;
        va_start(va, fmt);
        vsnprintf(text, sizeof(text), fmt, va);
        va_end(va);
        av_log(nullptr, AV_LOG_INFO, "bench: %8" PRIu64 " user %8" PRIu64 " sys %8" PRIu64 " real %s \n",
               uint64_t(now.user_usec - last.user_usec), uint64_t(now.sys_usec - last.sys_usec),
               uint64_t(now.real_usec - last.real_usec), text);
    }
    // The new interval starts at the sample taken above, so the time spent on logging falls into
    // the next one.
    last = now;
}

// Writes the status line and the key=value block for the progress output from the same figures.
// Calls during the run may return early; the last call skips those checks, ends the line for good
// and closes the progress output.
void emit_report(Run& e, bool is_last, int64_t timer_start, int64_t now) {
    const GlobalSettings& s = e.settings;
    if (!is_last) {
        if (!s.print_stats && !e.progress_output) return;
        // A value of -1 means that no time has been noted yet, so the period starts with this
        // call.
        if (e.last_report_time == -1) e.last_report_time = now;
        // The first report does not wait for the period but for all output files to have been
        // dumped. Later ones wait until stats_period has passed since the previous report.
        if ((now - e.last_report_time < s.stats_period && !e.first_report_pending) ||
            (e.first_report_pending && e.dumped_output_count < e.output_files.size()))
            return;
        e.last_report_time = now;
    }
    const double t = double(now - timer_start) / 1000000.0;

    AVBPrint line, block;
    av_bprint_init(&line, 0, AV_BPRINT_SIZE_UNLIMITED);
    av_bprint_init(&block, 0, AV_BPRINT_SIZE_AUTOMATIC);

    bool video_reported = false;
    // A sentinel one above AV_NOPTS_VALUE, low enough for any real position to replace it in the
    // maximum below. If it is still there after the loop, no stream has a time.
    int64_t pts = INT64_MIN + 1;
    uint64_t dup = 0, drop = 0;
    for (OutputStream* ost = next_output_stream(e, nullptr); ost; ost = next_output_stream(e, ost)) {
        // The encoder's quality is in lambda units, 118 to one step of q, so 236 is shown as 2.0.
        // Copied streams show -1.
        const float q = ost->encoder ? float(ost->quality.load()) / FF_QP2LAMBDA : -1.0f;
        // Has to come before the next block, which sets video_reported: in the other order the
        // first video stream would print its q twice.
        if (video_reported && ost->type == AVMEDIA_TYPE_VIDEO) {
            av_bprintf(&line, "q=%2.1f ", q);
            av_bprintf(&block, "stream_%d_%d_q=%.1f\n", ost->file_index, ost->index, q);
        }
        if (!video_reported && ost->type == AVMEDIA_TYPE_VIDEO && ost->filter) {
            // The rate stays 0 during the first second. The comparison with 9.95 serves as the
            // number of decimals, 1 or 0: 7.5 is printed as 7.5 and 24.97 as 25.
            const uint64_t frames = ost->packets_written.load();
            const float fps = t > 1 ? float(frames / t) : 0;
            av_bprintf(&line, "frame=%5" PRIu64 " fps=%3.*f q=%3.1f ", frames, fps < 9.95, fps, q);
            av_bprintf(&block, "frame=%" PRIu64 "\n", frames);
            av_bprintf(&block, "fps=%.2f\n", fps);
            av_bprintf(&block, "stream_%d_%d_q=%.1f\n", ost->file_index, ost->index, q);
            if (is_last) av_bprintf(&line, "L");
            dup = ost->filter->frames_duplicated;
            drop = ost->filter->frames_dropped;
            video_reported = true;
        }
        if (ost->last_mux_dts != AV_NOPTS_VALUE) {
            pts = std::max(pts, ost->last_mux_dts);
            if (s.copyts) {
                if (pts > 1 && e.first_output_pts == AV_NOPTS_VALUE) e.first_output_pts = pts;
                if (e.first_output_pts != AV_NOPTS_VALUE) pts -= e.first_output_pts;
            }
        }
    }
    const bool pts_known = pts != INT64_MIN + 1;
    // Only the first output file is measured; -1 stands for an unknown size.
    const int64_t size = e.output_files.empty() ? -1 : mux_file_size(e.output_files[0]);
    // Bits per millisecond equal kbit/s: 1000000 bytes over 8000000 us are 8000000 bits in 8000
    // ms, thus 1000 kbit/s. A time of zero is left out to avoid the division, and a negative
    // result is shown as N/A.
    const double bitrate = (pts_known && pts && size >= 0) ? size * 8 / (pts / 1000.0) : -1;
    // Media time over elapsed time: 10 seconds written in 5 seconds give 2.
    const double speed = (pts_known && t != 0) ? pts / 1000000.0 / t : -1;

    if (size < 0)
        av_bprintf(&line, "size=N/A time=");
    else
        av_bprintf(&line, "size=%8.0fkB time=", size / 1024.0);
    if (!pts_known)
        av_bprintf(&line, "N/A ");
    else
        append_time(&line, pts, false);
    if (bitrate < 0)
        av_bprintf(&line, "bitrate=N/A");
    else
        av_bprintf(&line, "bitrate=%6.1fkbits/s", bitrate);
    if (dup || drop) av_bprintf(&line, " dup=%" PRIu64 " drop=%" PRIu64, dup, drop);
    if (speed < 0)
        av_bprintf(&line, " speed=N/A");
    else
        av_bprintf(&line, " speed=%4.3gx", speed);

    if (bitrate < 0)
        av_bprintf(&block, "bitrate=N/A\n");
    else
        av_bprintf(&block, "bitrate=%6.1fkbits/s\n", bitrate);
    if (size < 0)
        av_bprintf(&block, "total_size=N/A\n");
    else
        av_bprintf(&block, "total_size=%" PRId64 "\n", size);
    if (!pts_known) {
        av_bprintf(&block, "out_time_us=N/A\nout_time_ms=N/A\nout_time=N/A\n");
    } else {
        av_bprintf(&block, "out_time_us=%" PRId64 "\n", pts);
        av_bprintf(&block, "out_time_ms=%" PRId64 "\n", pts);
        av_bprintf(&block, "out_time=");
        append_time(&block, pts, true);
        av_bprintf(&block, "\n");
    }
    av_bprintf(&block, "dup_frames=%" PRIu64 "\n", dup);
    av_bprintf(&block, "drop_frames=%" PRIu64 "\n", drop);
    if (speed < 0)
        av_bprintf(&block, "speed=N/A\n");
    else
        av_bprintf(&block, "speed=%4.3gx\n", speed);

    if (s.print_stats || is_last) {
        // A carriage return lets the next report overwrite this one on a terminal, with the added
        // spaces covering the tail of a slightly longer line. The last report ends in a newline
        // and stays.
        const char end = is_last ? '\n' : '\r';
        // At a log level below info av_log would drop the line, so with print_stats at 1 it goes
        // straight to standard error.
        if (s.print_stats == 1 && av_log_get_level() < AV_LOG_INFO) {
            print_stderr_line(std::string(line.str) + "    " + end);
        } else {
            av_log(nullptr, AV_LOG_INFO, "%s    %c", line.str, end);
        }
    }
    if (e.progress_output) {
        avio_write(e.progress_output, reinterpret_cast<const unsigned char*>(block.str), int(block.len));
        avio_printf(e.progress_output, "progress=%s\n", is_last ? "end" : "continue");
        avio_flush(e.progress_output);
        if (is_last) {
            int ret = checked_avio_closep(&e.progress_output);
            if (ret < 0)
                av_log(nullptr, AV_LOG_ERROR, "Error closing progress log, loss of information possible: %s\n",
                       err2str(ret));
        }
    }
    av_bprint_finalize(&line, nullptr);
    av_bprint_finalize(&block, nullptr);
    e.first_report_pending = 0;
}

// Lists the inputs of the graphs that are not simple first, then one line for each output that has
// something to show. Simple graphs are passed over in the first part because the second shows
// their streams as a direct mapping.
void print_stream_mapping(const Run& run) {
    av_log(nullptr, AV_LOG_INFO, "Stream mapping:\n");
    const bool several_graphs = run.filter_graphs.size() > 1;
    for (InputStream* ist = next_input_stream(run, nullptr); ist; ist = next_input_stream(run, ist)) {
        for (const InputFilter* ifp : ist->filters) {
            if (filter_graph_is_simple(ifp->graph)) continue;
            av_log(nullptr, AV_LOG_INFO, "  Stream #%d:%d (%s) -> %s", ist->file_index, ist->index,
                   ist->codec ? ist->codec->name : "?", ifp->name.c_str());
            if (several_graphs) av_log(nullptr, AV_LOG_INFO, " (graph %d)", ifp->graph->index);
            av_log(nullptr, AV_LOG_INFO, "\n");
        }
    }
    for (OutputStream* ost = next_output_stream(run, nullptr); ost; ost = next_output_stream(run, ost)) {
        if (!ost->attachment_filename.empty()) {
            av_log(nullptr, AV_LOG_INFO, "  File %s -> Stream #%d:%d\n", ost->attachment_filename.c_str(),
                   ost->file_index, ost->index);
            continue;
        }
        if (ost->filter && !filter_graph_is_simple(ost->filter->graph)) {
            av_log(nullptr, AV_LOG_INFO, "  %s", ost->filter->name.c_str());
            if (several_graphs) av_log(nullptr, AV_LOG_INFO, " (graph %d)", ost->filter->graph->index);
            av_log(nullptr, AV_LOG_INFO, " -> Stream #%d:%d (%s)\n", ost->file_index, ost->index,
                   ost->encoder_context->codec->name);
            continue;
        }
        // An output with neither a graph to name nor a source stream has no origin to print.
        if (!ost->source_stream) continue;
        InputStream* ist = ost->source_stream;
        av_log(nullptr, AV_LOG_INFO, "  Stream #%d:%d -> #%d:%d", ist->file_index, ist->index, ost->file_index,
               ost->index);
        // The encoder context decides between the pair of codec names and "copy". An unknown codec
        // has no descriptor and is shown as "?".
        if (ost->encoder_context) {
            const AVCodecDescriptor* in = avcodec_descriptor_get(ist->codec_params->codec_id);
            const AVCodecDescriptor* out = avcodec_descriptor_get(ost->encoder_context->codec_id);
            av_log(nullptr, AV_LOG_INFO, " (%s -> %s)", in ? in->name : "?", out ? out->name : "?");
        } else {
            av_log(nullptr, AV_LOG_INFO, " (copy)");
        }
        av_log(nullptr, AV_LOG_INFO, "\n");
    }
}

// Returns 0 or the first error. An error or a stop only leaves the loop: the order after it is
// decoders, encoders, trailers, so that each stage receives what the one before still held.
int run_transcode(Run& e, bool* decode_error_rate_exceeded) {
    print_stream_mapping(e);
    *decode_error_rate_exceeded = false;
    // From here on clean_up_run reports a failed status as a failed conversion; a run that fails
    // on its arguments does not get that message.
    e.run_started.store(1);
    // Standard input is never read: there is no [q] key and no prompt.
    const int64_t timer_start = av_gettime_relative();

    int ret = 0;
    while (!e.signal_number.load()) {
        const int64_t now = av_gettime_relative();
        int chosen = 0;
        OutputStream* ost = choose_output(e, &chosen);
        if (chosen == AVERROR_EOF) {
            av_log(nullptr, AV_LOG_VERBOSE, "No more output streams to write to, finishing.\n");
            break;
        }
        if (chosen == AVERROR(EAGAIN)) {
            // Every output waits for an input that had nothing: wait until
            // one of them has news (or a stop arrives), then try them all.
            for (InputFile* f : e.input_files) f->eagain = 0;
            for (OutputStream* o = next_output_stream(e, nullptr); o; o = next_output_stream(e, o)) o->unavailable = 0;
            // UINT64_MAX means that no read has left a mark since the last wait; then the present
            // count is the starting point. Otherwise the earliest mark is used, so news since that
            // read ends the wait at once.
            const uint64_t mark = e.news_mark != UINT64_MAX ? e.news_mark : e.input_news.seen();
            e.input_news.wait_after(mark, kInputWaitLimit);
            e.news_mark = UINT64_MAX;
            continue;
        }
        ret = transcode_step(ost);
        if (ret < 0 && ret != AVERROR_EOF) {
            av_log(nullptr, AV_LOG_ERROR, "Error while filtering: %s\n", err2str(ret));
            break;
        }
        ret = 0;
        emit_report(e, false, timer_start, now);
    }

    // Files still open after a stop, an error or the finish of all outputs get their end here. The
    // routing call is an argument of merge_result, so it runs for the remaining streams even after
    // one has failed.
    for (InputFile* f : e.input_files) {
        if (f->eof_reached) continue;
        for (InputStream* ist : f->streams) ret = merge_result(ret, route_input_packet(ist, nullptr, false));
    }
    // What the encoders still hold goes into the files, also after a stop.
    ret = merge_result(ret, encoder_flush(e));

    for (InputStream* ist = next_input_stream(e, nullptr); ist; ist = next_input_stream(e, ist)) {
        // Computed as double to keep the fraction: 5 errors beside 95 decoded frames give 0.05. A
        // stream with neither counts as 0. The rate must be above the maximum, not equal to it, to
        // set the flag that tool_main turns into an exit status.
        const double total = double(ist->frames_decoded + ist->decode_errors);
        const double rate = total ? ist->decode_errors / total : 0;
        if (rate > e.settings.max_error_rate) {
            av_log(ist, AV_LOG_FATAL, "Decode error rate %g exceeds maximum %g\n", rate, e.settings.max_error_rate);
            *decode_error_rate_exceeded = true;
        } else if (rate != 0) {
            av_log(ist, AV_LOG_VERBOSE, "Decode error rate %g\n", rate);
        }
    }

    av_log(nullptr, AV_LOG_QUIET, "%s", "");
    for (OutputFile* of : e.output_files) ret = merge_result(ret, mux_write_trailer(of));

    emit_report(e, true, timer_start, av_gettime_relative());
    return ret;
}

// Also runs when parsing failed, so it has to cope with a run that was only partly set up. The
// status changes nothing but the closing message.
void clean_up_run(Run& e, int status) {
    if (e.settings.benchmark) {
        struct rusage ru {};
        getrusage(RUSAGE_SELF, &ru);
        // This is the peak of the whole process, so a larger run earlier in the same process still
        // shows in it.
        av_log(nullptr, AV_LOG_INFO, "bench: maxrss=%ikB\n", int(ru.ru_maxrss));
    }
    for (FilterGraph*& fg : e.filter_graphs) free_filter_graph(fg);
    for (OutputFile*& of : e.output_files) mux_free(of);
    for (InputFile*& f : e.input_files) input_file_close(f);

    if (e.vstats_output) {
        // Buffered lines may reach the disk only at the close, so a failed write can first show
        // here.
        if (fclose(e.vstats_output))
            av_log(nullptr, AV_LOG_ERROR, "Error closing vstats file, loss of information possible: %s\n",
                   err2str(AVERROR(errno)));
        e.vstats_output = nullptr;
    }
    e.vstats_path.clear();
    hw_device_release_all(e.hw_devices);
    close_stats_files(e);
    e.filter_graphs.clear();
    e.output_files.clear();
    e.input_files.clear();

    av_dict_free(&e.codec_defaults);
    av_dict_free(&e.format_defaults);
    av_dict_free(&e.scaler_defaults);
    av_dict_free(&e.resampler_defaults);
    avformat_network_deinit();

    if (e.signal_number.load())
        av_log(nullptr, AV_LOG_INFO, "Exiting normally, received signal %d.\n", e.signal_number.load());
    else if (status && e.run_started.load() == 1)
        av_log(nullptr, AV_LOG_INFO, "Conversion failed!\n");

    av_log(nullptr, AV_LOG_QUIET, "%s", "");
    e.run_started.store(0);
    // Serves the runs that did not get as far as the final report, which otherwise closes this
    // output.
    checked_avio_closep(&e.progress_output);
}

// Failures of parsing and of the run both fall through to the common ending, so the log, the
// library settings and the run's resources are put back on each path.
int tool_main(Run& e, int argc, char** argv) {
    begin_run_log(e);
    av_log_set_flags(AV_LOG_SKIP_REPEATED);
    apply_early_options(e, argc, argv, option_table());
    avformat_network_init();
    print_banner(e, argc, argv);

    int ret = ffmpeg_parse_arguments(e, argc, argv);
    if (ret >= 0) {
        if (e.output_files.empty()) {
            if (e.input_files.empty()) {
                show_usage();
                av_log(nullptr, AV_LOG_WARNING, "Use -h to get full help or, even better, run 'man %s'\n", "ffmpeg");
            } else {
                av_log(nullptr, AV_LOG_FATAL, "At least one output file must be specified\n");
            }
            ret = 1;
        } else {
            const BenchTimes start = benchmark_time_now();
            bool rate_exceeded = false;
            ret = run_transcode(e, &rate_exceeded);
            if (ret >= 0 && e.settings.benchmark) {
                const BenchTimes end = benchmark_time_now();
                av_log(nullptr, AV_LOG_INFO, "bench: utime=%0.3fs stime=%0.3fs rtime=%0.3fs\n",
                       (end.user_usec - start.user_usec) / 1000000.0, (end.sys_usec - start.sys_usec) / 1000000.0,
                       (end.real_usec - start.real_usec) / 1000000.0);
            }
            // A stopped run is not judged by its decode errors. Otherwise the exceeded rate
            // replaces the result of the run, even an error.
            if (!e.signal_count.load() && rate_exceeded) ret = EXIT_STATUS_DECODE_ERRORS;
        }
    }
    // A stop request ends the run as stopped in every phase, also when it
    // interrupted the opening of a file: the caller must not take the run
    // for a success.
    if (e.signal_count.load()) ret = EXIT_STATUS_STOPPED;
    // Must follow the stop check: an opening broken off by a stop also yields AVERROR_EXIT and
    // would pass for a success here. Without a stop it marks an early exit that is no failure.
    if (ret == AVERROR_EXIT) ret = 0;
    clean_up_run(e, ret);
    // Closed only after clean_up_run, which still writes log messages.
    close_report_file(e);
    restore_library_settings(e);
    end_run_log();
    return ret;
}

}  // namespace fftools
