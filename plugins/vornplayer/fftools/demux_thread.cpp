/*
 * Reads an input's packets, repairs their timestamps, estimates their decoding times and hands
 * them to the main loop. The first input_file_read_packet picks the route: reading inline on the
 * caller's thread when copy_only_run holds, else a demuxer thread that feeds a DemuxQueue. Either
 * way a packet passes through accept_packet, where fix_timestamps runs before predict_dts, and the
 * prediction left by one packet is what the discontinuity rules measure the stream's next one
 * against. Reading ends through end_of_reading, whose code reaches the caller after the last
 * packet. demuxer_thread_stop unblocks, drains and joins the thread before it deletes the queue.
 */
#include "plugins/vornplayer/fftools/demux_thread.h"

#include "plugins/vornplayer/fftools/demux.h"
#include "plugins/vornplayer/fftools/demux_queue.h"
#include "plugins/vornplayer/fftools/cmdline.h"
#include "plugins/vornplayer/fftools/engine_state.h"
#include "plugins/vornplayer/fftools/held_packet_data.h"
#include "plugins/vornplayer/fftools/lib_compat.h"
#include "plugins/vornplayer/fftools/records.h"

extern "C" {
#include <libavutil/time.h>
#include <libavutil/timestamp.h>
}

#include <cinttypes>
#include <algorithm>
#include <cmath>
#include <system_error>

#include <pthread.h>

namespace fftools {

namespace {

void log_debug_ts(const char* tag, InputFile* f, InputStream* ist, const AVPacket* pkt) {
    AVRational tb = ist->stream->time_base;
    av_log(nullptr, AV_LOG_INFO,
           "%s -> ist_index:%d:%d type:%s pkt_pts:%s pkt_pts_time:%s pkt_dts:%s pkt_dts_time:%s duration:%s "
           "duration_time:%s\n",
           tag, f->index, ist->index, av_get_media_type_string(ist->stream->codecpar->codec_type),
           ts_text(pkt->pts).c_str(), time_text(pkt->pts, tb).c_str(), ts_text(pkt->dts).c_str(),
           time_text(pkt->dts, tb).c_str(), ts_text(pkt->duration).c_str(), time_text(pkt->duration, tb).c_str());
}

// Moves the packet back by delta_us, or forward if that is negative. The packet must have a DTS,
// as only the PTS is checked. In a 1/90000 time base, 2000000 microseconds are 180000 ticks.
void shift_packet(AVPacket* pkt, int64_t delta_us, AVRational tb) {
    int64_t delta = av_rescale_q(delta_us, AV_TIME_BASE_Q, tb);
    pkt->dts -= delta;
    if (pkt->pts != AV_NOPTS_VALUE) pkt->pts -= delta;
}

// Measures the packet's DTS, which must be set, against the stream's prediction in next_dts_us,
// both in microseconds. Formats flagged as having discontinuities get the jump absorbed into an
// offset for the whole file; in others a timestamp that is too far off is erased.
void apply_discontinuity_rules(InputFile* f, InputStream* ist, AVPacket* pkt) {
    const GlobalSettings& s = f->run->settings;
    AVStream* st = ist->stream;
    const AVRational tb = st->time_base;
    const bool discont = f->format_context->iformat->flags & AVFMT_TS_DISCONT;
    const int64_t threshold = int64_t(s.dts_delta_threshold * AV_TIME_BASE);
    const int64_t error_threshold = int64_t(s.dts_error_threshold * AV_TIME_BASE);
    const int64_t pkt_dts =
        av_rescale_q_rnd(pkt->dts, tb, AV_TIME_BASE_Q, AVRounding(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));

    bool correct = !s.copyts;
    // With copyts, timestamps are left alone unless one counter wrap explains the jump, that is,
    // brings the DTS over ten times closer to the prediction. A 33-bit counter at 90 kHz wraps
    // after about 95443.7 s, so a DTS of 0 where 95443.7 s was predicted is taken for a wrap and
    // corrected.
    if (s.copyts && discont && st->pts_wrap_bits < 60 && ist->next_dts_us != AV_NOPTS_VALUE) {
        int64_t wrapped = av_rescale_q_rnd(pkt->dts + (int64_t(1) << st->pts_wrap_bits), tb, AV_TIME_BASE_Q,
                                           AVRounding(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
        if (llabs(wrapped - ist->next_dts_us) < llabs(pkt_dts - ist->next_dts_us) / 10) correct = true;
    }

    if (ist->next_dts_us != AV_NOPTS_VALUE && correct) {
        int64_t delta = pkt_dts - ist->next_dts_us;
        if (discont) {
            // A jump is a distance beyond the threshold either way, or a DTS over 0.1 s behind the
            // stream's previous one. With a threshold of 10 s, a prediction of 10 s and a packet
            // at 50 s, delta is 40 s: the offset falls by 40 s, this packet moves back to 10 s,
            // and fix_timestamps applies the offset to the packets that follow, whatever their
            // stream.
            if (fabsf(float(delta)) > float(threshold) || pkt_dts + AV_TIME_BASE / 10 < ist->dts_us) {
                f->discontinuity_offset_us -= delta;
                av_log(ist, AV_LOG_WARNING,
                       "timestamp discontinuity (stream id=%d): %" PRId64 ", new offset= %" PRId64 "\n", st->id, delta,
                       f->discontinuity_offset_us);
                shift_packet(pkt, delta, tb);
            }
        } else {
            if (fabsf(float(delta)) > float(error_threshold)) {
                av_log(nullptr, AV_LOG_WARNING, "DTS %" PRId64 ", next:%" PRId64 " st:%d invalid dropping\n", pkt->dts,
                       ist->next_dts_us, pkt->stream_index);
                // Without a DTS, predict_dts carries on from its own estimate, so one bad value
                // does not move the stream's clock.
                pkt->dts = AV_NOPTS_VALUE;
            }
            if (pkt->pts != AV_NOPTS_VALUE) {
                int64_t pkt_pts = av_rescale_q(pkt->pts, tb, AV_TIME_BASE_Q);
                if (fabsf(float(pkt_pts - ist->next_dts_us)) > float(error_threshold)) {
                    av_log(nullptr, AV_LOG_WARNING, "PTS %" PRId64 ", next:%" PRId64 " invalid dropping st:%d\n",
                           pkt->pts, ist->next_dts_us, pkt->stream_index);
                    pkt->pts = AV_NOPTS_VALUE;
                }
            }
        }
    } else if (ist->next_dts_us == AV_NOPTS_VALUE && !s.copyts && discont && f->last_dts_us != AV_NOPTS_VALUE) {
        // A stream's first packet has no prediction yet, so it is measured against the last DTS
        // kept for the file, whichever stream that came from.
        int64_t delta = pkt_dts - f->last_dts_us;
        if (fabsf(float(delta)) > float(threshold)) {
            f->discontinuity_offset_us -= delta;
            av_log(nullptr, AV_LOG_DEBUG, "Inter stream timestamp discontinuity %" PRId64 ", new offset= %" PRId64 "\n",
                   delta, f->discontinuity_offset_us);
            shift_packet(pkt, delta, tb);
        }
    }
    // Stored after the corrections, so that a stream starting later is compared on the corrected
    // timeline. The DTS may have been erased above.
    if (pkt->dts != AV_NOPTS_VALUE) f->last_dts_us = av_rescale_q(pkt->dts, tb, AV_TIME_BASE_Q);
}

// Applies the corrections in a fixed order: counter wrap, the file's offset, the stream's scale,
// the length of earlier loop passes, then the discontinuity offset. The scale thus never touches
// the loop or discontinuity shifts, which are measured on scaled timestamps.
void fix_timestamps(InputFile* f, InputStream* ist, AVPacket* pkt) {
    const GlobalSettings& s = f->run->settings;
    AVStream* st = ist->stream;
    const AVRational tb = st->time_base;
    pkt->time_base = tb;
    if (s.debug_ts) log_debug_ts("demuxer", f, ist, pkt);

    // A timestamp more than half the counter's range above the file's start is taken to come from
    // before a wrap. With 33 bits and a start at tick 1000, tick 8589934000 becomes -592.
    // wrap_fixed stays set once a packet needed no such change, which ends the check for this
    // stream.
    if (!ist->wrap_fixed && f->start_time_effective != AV_NOPTS_VALUE && st->pts_wrap_bits < 64) {
        int64_t stime = av_rescale_q(f->start_time_effective, AV_TIME_BASE_Q, tb);
        int64_t stime2 = stime + (int64_t(1) << st->pts_wrap_bits);
        ist->wrap_fixed = true;
        if (stime2 > stime && pkt->dts != AV_NOPTS_VALUE &&
            pkt->dts > stime + (int64_t(1) << (st->pts_wrap_bits - 1))) {
            pkt->dts -= int64_t(1) << st->pts_wrap_bits;
            ist->wrap_fixed = false;
        }
        if (stime2 > stime && pkt->pts != AV_NOPTS_VALUE &&
            pkt->pts > stime + (int64_t(1) << (st->pts_wrap_bits - 1))) {
            pkt->pts -= int64_t(1) << st->pts_wrap_bits;
            ist->wrap_fixed = false;
        }
    }

    // The offsets below are mostly zero, which needs no rescaling.
    const int64_t offset = f->ts_offset ? av_rescale_q(f->ts_offset, AV_TIME_BASE_Q, tb) : 0;
    if (pkt->dts != AV_NOPTS_VALUE) pkt->dts += offset;
    if (pkt->pts != AV_NOPTS_VALUE) pkt->pts += offset;

    if (pkt->pts != AV_NOPTS_VALUE) pkt->pts = int64_t(double(pkt->pts) * ist->ts_scale);
    if (pkt->dts != AV_NOPTS_VALUE) pkt->dts = int64_t(double(pkt->dts) * ist->ts_scale);

    const int64_t pass = f->pass_duration ? av_rescale_q(f->pass_duration, f->pass_time_base, tb) : 0;
    if (pkt->pts != AV_NOPTS_VALUE) {
        // Added before the range is recorded, so that max_pts minus min_pts spans all passes so
        // far and not just the current one; update_loop_shift relies on this.
        pkt->pts += pass;
        ist->max_pts = std::max(pkt->pts, ist->max_pts);
        ist->min_pts = std::min(pkt->pts, ist->min_pts);
    }
    if (pkt->dts != AV_NOPTS_VALUE) pkt->dts += pass;
    if (s.debug_ts) log_debug_ts("demuxer+tsfixup", f, ist, pkt);

    // This is the offset gathered from earlier packets. The rules called below see only the jump
    // that remains after it.
    const int64_t discont =
        f->discontinuity_offset_us ? av_rescale_q(f->discontinuity_offset_us, AV_TIME_BASE_Q, tb) : 0;
    if (pkt->dts != AV_NOPTS_VALUE) pkt->dts += discont;
    if (pkt->pts != AV_NOPTS_VALUE) pkt->pts += discont;
    const AVMediaType type = st->codecpar->codec_type;
    // Only audio and video may change the file's offset; other streams just have it applied.
    if ((type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO) && pkt->dts != AV_NOPTS_VALUE)
        apply_discontinuity_rules(f, ist, pkt);
}

// Advances the stream's decoding-time estimate over pkt; answers the
// estimate for a stream-copy output, else none.
int64_t predict_dts(InputStream* ist, AVPacket* pkt) {
    const AVCodecParameters* par = ist->codec_params;
    AVStream* st = ist->stream;
    // The first guess puts the DTS video_delay frames before the PTS: a delay of 2 at 25 frames
    // per second gives -80000 microseconds, plus the PTS if there is one. A real DTS replaces it
    // in dts_us just below, but first_dts_us keeps the guess, and pace uses that as the stream's
    // start.
    if (!ist->first_seen) {
        int64_t first = 0;
        if (st->avg_frame_rate.num) {
            double d = -double(par->video_delay) * AV_TIME_BASE / av_q2d(st->avg_frame_rate);
            first = (d >= double(INT64_MIN) && d <= double(INT64_MAX)) ? int64_t(d) : AV_NOPTS_VALUE;
        }
        if (first != AV_NOPTS_VALUE && pkt->pts != AV_NOPTS_VALUE)
            first += av_rescale_q(pkt->pts, pkt->time_base, AV_TIME_BASE_Q);
        ist->dts_us = ist->first_dts_us = first;
        ist->first_seen = true;
    }
    if (ist->next_dts_us == AV_NOPTS_VALUE) ist->next_dts_us = ist->dts_us;
    // A DTS in the packet overrides the estimate; without one, the estimate advanced by the
    // previous packet stands.
    if (pkt->dts != AV_NOPTS_VALUE)
        ist->next_dts_us = ist->dts_us = av_rescale_q(pkt->dts, pkt->time_base, AV_TIME_BASE_Q);
    ist->dts_us = ist->next_dts_us;

    switch (par->codec_type) {
    case AVMEDIA_TYPE_AUDIO:
        // From here on next_dts_us moves to where the next packet should start. For audio, 1024
        // samples at 48000 Hz add 21333 microseconds.
        if (par->sample_rate)
            ist->next_dts_us += int64_t(AV_TIME_BASE) * par->frame_size / par->sample_rate;
        else
            ist->next_dts_us += av_rescale_q(pkt->duration, pkt->time_base, AV_TIME_BASE_Q);
        break;
    case AVMEDIA_TYPE_VIDEO:
        if (ist->framerate.num) {
            // Counts in whole frames and converts back, so that rounding does not build up over a
            // long stream. At 25 frames per second, 80000 is frame 2, and frame 3 gives 120000.
            AVRational frame_tb = av_inv_q(ist->framerate);
            int64_t frames = av_rescale_q(ist->next_dts_us, AV_TIME_BASE_Q, frame_tb);
            ist->next_dts_us = av_rescale_q(frames + 1, frame_tb, AV_TIME_BASE_Q);
        } else if (pkt->duration) {
            ist->next_dts_us += av_rescale_q(pkt->duration, pkt->time_base, AV_TIME_BASE_Q);
        } else if (compat::codec_frame_rate(ist).num) {
            // Counting in fields allows for frames that last an odd number of them: at 25 frames
            // per second a field takes 20000 microseconds, so 2 fields add 40000 and 3 add 60000.
            AVRational field_rate = av_mul_q(compat::codec_frame_rate(ist), AVRational{2, 1});
            int fields = compat::fields_per_frame(st, par->codec_id);
            ist->next_dts_us += av_rescale_q(fields, av_inv_q(field_rate), AV_TIME_BASE_Q);
        }
        break;
    default: break;
    }

    // The estimate is advanced for other streams too, because the discontinuity rules and pace
    // read it.
    return ist->streamcopy_needed ? ist->dts_us : AV_NOPTS_VALUE;
}

// Sleeps until no stream of the file is further ahead of the clock than the initial burst allows.
// At a rate of 1 with a burst of 0.5 s, a stream starting at 0 whose DTS is 3 s sleeps 0.5 s when
// 2 s have passed. It relies on dts_us as predict_dts left it and on the start time set by
// begin_reading.
void pace(InputFile* f) {
    const GlobalSettings& s = f->run->settings;
    int64_t file_start = 0;
    // With copyts the timestamps keep the input's own origin, so the clock has to start from there
    // too; counted from 0, it would hold back a file that starts late for its whole start time.
    if (s.copyts) {
        file_start = (f->start_time_effective != AV_NOPTS_VALUE && !s.start_at_zero) ? f->start_time_effective : 0;
        file_start += f->start_time != AV_NOPTS_VALUE ? f->start_time : 0;
    }
    const int64_t burst = int64_t(f->initial_burst_s * AV_TIME_BASE);
    for (InputStream* ist : f->streams) {
        int64_t stream_start = std::max(ist->first_dts_us == AV_NOPTS_VALUE ? 0 : ist->first_dts_us, file_start);
        int64_t now =
            int64_t(float(av_gettime_relative() - f->wallclock_start_us) * f->read_rate + float(stream_start));
        if (ist->dts_us != AV_NOPTS_VALUE && ist->dts_us - burst > now) av_usleep(unsigned(ist->dts_us - burst - now));
    }
}

// Keeps in pass_duration the length of the longest stream over all passes so far. max_pts is where
// the last packet starts, so one frame's duration is added: in milliseconds, a PTS range of 0 to
// 9960 with 40 ms frames gives 10000. The unsigned comparison keeps the sum from overflowing.
void update_loop_shift(InputFile* f, InputStream* ist, int64_t last_duration) {
    if (ist->max_pts > ist->min_pts &&
        uint64_t(ist->max_pts) - uint64_t(ist->min_pts) < uint64_t(INT64_MAX - last_duration))
        last_duration += ist->max_pts - ist->min_pts;
    if (!f->pass_duration ||
        av_compare_ts(f->pass_duration, f->pass_time_base, last_duration, ist->stream->time_base) < 0) {
        f->pass_duration = last_duration;
        f->pass_time_base = ist->stream->time_base;
    }
}

int seek_to_start(InputFile* f) {
    AVFormatContext* is = f->format_context;
    // The start time is also the upper limit, so the seek may land before the first timestamp but
    // not after it. Stream -1 means that the times are in AV_TIME_BASE units.
    int ret = avformat_seek_file(is, -1, INT64_MIN, is->start_time, is->start_time, 0);
    if (ret < 0) return ret;
    for (InputStream* ist : f->streams) {
        AVStream* st = ist->stream;
        // Without a frame rate, the last packet counts as one tick long.
        int64_t duration = 1;
        if (ist->framerate.num)
            duration = av_rescale_q(1, av_inv_q(ist->framerate), st->time_base);
        else if (st->avg_frame_rate.num)
            duration = av_rescale_q(1, av_inv_q(st->avg_frame_rate), st->time_base);
        update_loop_shift(f, ist, duration);
    }
    // A negative count is left as it is and so loops without end, since demuxer_thread only tests
    // for nonzero.
    if (f->loops_left > 0) f->loops_left--;
    return 0;
}

// A file that ends before what its own index or header declares is damaged
// (cut off, or a sample that could not be read): the run must not pass it on
// as complete. Only files read whole from their start are judged.
int check_complete(InputFile* f) {
    AVFormatContext* ic = f->format_context;
    // A trimmed or looped input, or a duration that does not come from the streams themselves,
    // gives nothing to compare with, so the end of file stands as it is.
    if (f->start_time != AV_NOPTS_VALUE || f->recording_time != INT64_MAX || f->pass_duration ||
        ic->duration_estimation_method != AVFMT_DURATION_FROM_STREAM)
        return AVERROR_EOF;
    for (InputStream* ist : f->streams) {
        AVStream* st = ist->stream;
        const AVMediaType type = st->codecpar->codec_type;
        if (ist->discard || (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO)) continue;
        // nb_frames is 0 when the file does not declare a count; the duration check below then
        // decides alone.
        if (st->nb_frames > 0 && ist->packets_read < uint64_t(st->nb_frames)) {
            av_log(ist, AV_LOG_ERROR, "Input ended early: %" PRIu64 " of %" PRId64 " packets read (damaged file?)\n",
                   ist->packets_read, st->nb_frames);
            return AVERROR_INVALIDDATA;
        }
        if (st->duration > 0 && ist->read_end != AV_NOPTS_VALUE) {
            const int64_t start = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
            const int64_t declared = start + st->duration;
            // The tolerance is half a second or 5 percent of the duration, whichever is more. Of a
            // declared 100 s, reading up to 96 s passes and up to 94 s fails; for a 4 s file the
            // tolerance is 0.5 s.
            const int64_t slack =
                std::max(av_rescale_q(AV_TIME_BASE / 2, AV_TIME_BASE_Q, st->time_base), st->duration / 20);
            if (ist->read_end < declared - slack) {
                av_log(ist, AV_LOG_ERROR, "Input ended early: read to %.3fs of %.3fs (damaged file?)\n",
                       (ist->read_end - start) * av_q2d(st->time_base), st->duration * av_q2d(st->time_base));
                return AVERROR_INVALIDDATA;
            }
        }
    }
    return AVERROR_EOF;
}

// What the demuxer read goes through the file's checks and timestamp
// fixes: 0 when it is to be passed on (with its predicted DTS), 1 when it
// was dropped (a stream not read), or a negative error (a corrupt packet
// under -xerror).
int accept_packet(InputFile* f, AVPacket* pkt, int64_t* dts_us) {
    AVFormatContext* ic = f->format_context;
    const GlobalSettings& s = f->run->settings;
    if (s.dump) av_pkt_dump_log2(nullptr, AV_LOG_INFO, pkt, s.hex, ic->streams[pkt->stream_index]);

    if (pkt->stream_index >= int(f->streams.size()) || f->streams[size_t(pkt->stream_index)]->discard) {
        // Raising the count past this index makes the warning appear once: after stream 3 it is 4,
        // and indexes 0 to 3 stay quiet.
        if (pkt->stream_index >= f->warned_stream_count) {
            const AVStream* st = ic->streams[pkt->stream_index];
            av_log(f, AV_LOG_WARNING, "New %s stream with index %d at pos:%" PRId64 " and DTS:%ss\n",
                   av_get_media_type_string(st->codecpar->codec_type), pkt->stream_index, pkt->pos,
                   time_text(pkt->dts, st->time_base).c_str());
            f->warned_stream_count = pkt->stream_index + 1;
        }
        av_packet_unref(pkt);
        return 1;
    }
    if (pkt->flags & AV_PKT_FLAG_CORRUPT) {
        av_log(f, s.xerror ? AV_LOG_FATAL : AV_LOG_WARNING, "corrupt input packet in stream %d\n",
               pkt->stream_index);
        if (s.xerror) return AVERROR_INVALIDDATA;
    }

    InputStream* ist = f->streams[size_t(pkt->stream_index)];
    // Taken before fix_timestamps changes the values, because check_complete compares read_end
    // with the start and duration the file declares. The maximum is kept since packets come in
    // decoding order, where the PTS can step back.
    const int64_t at = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
    if (at != AV_NOPTS_VALUE)
        ist->read_end = std::max(ist->read_end == AV_NOPTS_VALUE ? INT64_MIN : ist->read_end, at + pkt->duration);
    // This has to come before predict_dts, which reads the corrected DTS and the time base set
    // here.
    fix_timestamps(f, ist, pkt);
    *dts_us = predict_dts(ist, pkt);
    ist->packets_read++;
    ist->bytes_read += uint64_t(pkt->size);
    if (s.debug_ts) {
        av_log(nullptr, AV_LOG_INFO,
               "demuxer+ffmpeg -> ist_index:%d:%d type:%s pkt_pts:%s pkt_pts_time:%s pkt_dts:%s pkt_dts_time:%s "
               "duration:%s duration_time:%s off:%s off_time:%s\n",
               f->index, ist->index, av_get_media_type_string(ist->stream->codecpar->codec_type),
               ts_text(pkt->pts).c_str(), time_text(pkt->pts, pkt->time_base).c_str(),
               ts_text(pkt->dts).c_str(), time_text(pkt->dts, pkt->time_base).c_str(),
               ts_text(pkt->duration).c_str(), time_text(pkt->duration, pkt->time_base).c_str(),
               ts_text(f->ts_offset).c_str(), time_text(f->ts_offset, AV_TIME_BASE_Q).c_str());
    }
    return 0;
}

// Before the first read: programs without a stream that is read are skipped.
void begin_reading(InputFile* f) {
    AVFormatContext* ic = f->format_context;
    for (unsigned i = 0; i < ic->nb_programs; i++) {
        AVProgram* p = ic->programs[i];
        bool used = false;
        for (unsigned j = 0; j < p->nb_stream_indexes; j++)
            if (ic->streams[p->stream_index[j]]->discard != AVDISCARD_ALL) used = true;
        p->discard = used ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
    // pace measures elapsed time from this moment, so it is set right before the first read.
    f->wallclock_start_us = av_gettime_relative();
}

// How reading ended, from the read's error: AVERROR_EOF for a whole file.
int end_of_reading(InputFile* f, int ret) {
    // check_complete may turn the end of file into an error, hence the second test below.
    // AVERROR_EXIT after a signal or during closing is an expected interruption and is not logged
    // as an error.
    if (ret == AVERROR_EOF) ret = check_complete(f);
    if (ret == AVERROR_EOF)
        av_log(f, AV_LOG_VERBOSE, "EOF while reading input\n");
    else if (!(ret == AVERROR_EXIT && (f->run->signal_count.load() || f->closing.load())))
        av_log(f, AV_LOG_ERROR, "Error during demuxing: %s\n", err2str(ret));
    return ret;
}

// The next packet of a file the main loop reads itself; the packet stays the
// file's. After the end, every call answers how reading ended.
int read_inline(InputFile* f, AVPacket** out, int64_t* dts_us) {
    if (f->inline_end) return f->inline_end;
    // The same record is filled on every call, so the caller must release one packet before it
    // asks for the next.
    AVPacket* pkt = f->inline_packet;
    for (;;) {
        int ret = av_read_frame(f->format_context, pkt);
        // Not stored in inline_end, so a later call tries again.
        if (ret == AVERROR(EAGAIN)) return ret;
        if (ret < 0) return f->inline_end = end_of_reading(f, ret);
        ret = accept_packet(f, pkt, dts_us);
        if (ret > 0) continue;
        if (ret < 0) {
            av_packet_unref(pkt);
            return f->inline_end = ret;
        }
        *out = pkt;
        return 0;
    }
}

// Sends one message at once (a live or paced input's packet, a loop's news):
// the main loop may be waiting for it.
int send_message(InputFile* f, DemuxMessage* msg, AVPacket** spare = nullptr) {
    int ret = f->packet_queue->send(msg, !f->non_blocking || f->send_blocking, spare, true);
    if (ret == AVERROR(EAGAIN)) {
        av_log(f, AV_LOG_WARNING,
               "Thread message queue blocking; consider raising the thread_queue_size option (current value: %d)\n",
               f->packet_queue_size);
        // Stays set, so the warning comes once per file and later sends wait for room straight
        // away.
        f->send_blocking = true;
        ret = f->packet_queue->send(msg, true, spare, true);
    }
    return ret;
}

void demuxer_thread(InputFile* f) {
    AVFormatContext* ic = f->format_context;
    char name[16];
    // Linux limits a thread name to 16 bytes with its terminator; snprintf cuts longer format
    // names to fit.
    snprintf(name, sizeof(name), "dmx%d:%s", f->index, ic->iformat->name);
    pthread_setname_np(pthread_self(), name);

    int ret = 0;
    HeldPacketData held;
    AVPacket* pkt = av_packet_alloc();
    if (!pkt) {
        // The loop below is then skipped, and the error reaches the main loop as the queue's
        // receive error.
        ret = AVERROR(ENOMEM);
    } else {
        begin_reading(f);
    }
    // The packets of a file read as fast as it can be go to the main loop a
    // few at a time; a paced, polled or live input sends each at once.
    const bool gather = !f->non_blocking && !f->read_rate && ic->pb && (ic->pb->seekable & AVIO_SEEKABLE_NORMAL);

    while (pkt) {
        held.release_written();
        ret = av_read_frame(ic, pkt);
        if (ret == AVERROR(EAGAIN)) {
            // Packets gathered so far must not sit here while the input has nothing to read, so
            // they go out before the sleep of 10 ms.
            if (gather && (ret = f->packet_queue->flush(true)) < 0) break;
            av_usleep(10000);
            continue;
        }
        if (ret < 0) {
            if (f->loops_left) {
                // The news goes out before the seek, and the send puts gathered packets ahead of
                // it, so the main loop sees it exactly between the last packet of one pass and the
                // first of the next.
                DemuxMessage loop = {nullptr, 1};
                ret = f->packet_queue->send(&loop, true, nullptr, true);
                if (ret >= 0) ret = seek_to_start(f);
                if (ret >= 0) continue;
            }
            ret = end_of_reading(f, ret);
            break;
        }
        DemuxMessage msg;
        ret = accept_packet(f, pkt, &msg.dts_us);
        if (ret > 0) continue;
        if (ret < 0) {
            av_packet_unref(pkt);
            break;
        }
        InputStream* ist = f->streams[size_t(pkt->stream_index)];
        // The packet itself goes on; the queue hands back an emptied record
        // for the next read.
        msg.pkt = pkt;
        // The message holds the packet from here on; the send or gather below fills pkt with a
        // spare record, or leaves it null.
        pkt = nullptr;
        // Sleeping before the send delays this very packet, whose DTS accept_packet has just put
        // into dts_us.
        if (f->read_rate) pace(f);
        // A stream that is also decoded may keep its packets for long.
        if (ist->streamcopy_needed && !ist->decoding_needed) held.hold(msg.pkt);
        ret = gather ? f->packet_queue->gather(&msg, &pkt) : send_message(f, &msg, &pkt);
        if (ret < 0) {
            if (ret != AVERROR_EOF) av_log(f, AV_LOG_ERROR, "Unable to send packet to main thread: %s\n", err2str(ret));
            // A packet that was not sent is still ours; a gathered one went with the queue.
            if (msg.pkt) {
                av_packet_free(&pkt);
                // Back in pkt, the unsent packet's record is freed by the cleanup at the end of
                // the function.
                pkt = msg.pkt;
                av_packet_unref(pkt);
            }
            break;
        }
        if (!pkt && !(pkt = av_packet_alloc())) {
            ret = AVERROR(ENOMEM);
            break;
        }
    }
    // What was gathered goes before the end (or with the queue, once the main loop stopped).
    f->packet_queue->flush();
    // Must follow the flush, since the receiver gets this code as soon as the queue is empty. It
    // is set however the loop ended; without it a waiting receiver, demuxer_thread_stop included,
    // would not return.
    f->packet_queue->set_receive_error(ret < 0 ? ret : AVERROR_EOF);
    av_packet_free(&pkt);
    av_log(f, AV_LOG_VERBOSE, "Terminating demuxer thread\n");
}

int demuxer_thread_start(InputFile* f) {
    const auto& files = f->run->input_files;
    // The default room, also for a single input: with the queues' batched
    // wake-ups a deeper queue lets the demuxer run ahead instead of trading
    // every packet with the main loop.
    if (f->packet_queue_size <= 0) f->packet_queue_size = kDefaultQueueSize;
    if (files.size() > 1) {
        AVFormatContext* ic = f->format_context;
        // With several inputs, one that cannot seek must not hold up the others, so receiving from
        // it returns AVERROR(EAGAIN) instead of waiting. Without an I/O context, every format but
        // lavfi is treated this way.
        f->non_blocking = ic->pb ? !(ic->pb->seekable & AVIO_SEEKABLE_NORMAL) : strcmp(ic->iformat->name, "lavfi") != 0;
    }
    f->packet_queue = new (std::nothrow) DemuxQueue(size_t(f->packet_queue_size));
    if (!f->packet_queue) return AVERROR(ENOMEM);
    // Set before the thread starts, because the pointer is written without the queue's lock.
    if (f->non_blocking) f->packet_queue->tell_news_to(&f->run->input_news);
    try {
        f->thread = std::thread(demuxer_thread, f);
    } catch (const std::system_error& e) {
        av_log(f, AV_LOG_ERROR, "pthread_create failed: %s. Try to increase `ulimit -v` or decrease `ulimit -s`.\n",
               e.what());
        delete f->packet_queue;
        // Null again, so that demuxer_thread_stop finds no queue and returns early.
        f->packet_queue = nullptr;
        return AVERROR(e.code().value() ? e.code().value() : EAGAIN);
    }
    f->thread_started = true;
    return 0;
}

}  // namespace

int input_file_read_packet(InputFile* f, AVPacket** pkt, int64_t* dts_us) {
    if (!f->thread_started && copy_only_run(*f->run)) {
        if (!(f->inline_packet = av_packet_alloc())) return AVERROR(ENOMEM);
        begin_reading(f);
        f->read_inline = true;
        // Set although no thread runs: it marks the choice of route as made, so that later calls
        // neither choose again nor start a thread.
        f->thread_started = true;
    }
    if (f->read_inline) return read_inline(f, pkt, dts_us);
    if (!f->thread_started) {
        int ret = demuxer_thread_start(f);
        if (ret < 0) return ret;
    }
    DemuxMessage msg{};
    int ret = f->packet_queue->receive(&msg, !f->non_blocking);
    if (ret < 0) return ret;
    // A loop message carries no packet, so *pkt and *dts_us are left untouched.
    if (msg.looping) return 1;
    *pkt = msg.pkt;
    *dts_us = msg.dts_us;
    return 0;
}

// Where the record goes depends on its source: the inline one is emptied and kept for the next
// read, a queued one goes round again, and one released after the queue is gone is freed. With a
// queue, this must run on the receiving thread, as give_back takes no lock.
void input_file_release_packet(InputFile* f, AVPacket** pkt) {
    if (f->read_inline) {
        av_packet_unref(*pkt);
        *pkt = nullptr;
    } else if (f->packet_queue)
        f->packet_queue->give_back(pkt);
    else
        av_packet_free(pkt);
}

void demuxer_thread_stop(InputFile* f) {
    av_packet_free(&f->inline_packet);
    if (!f->packet_queue) return;
    // A read that still waits gives up now, and a send that waits for room ends.
    f->closing.store(true);
    f->packet_queue->set_send_error(AVERROR_EOF);
    // Receiving until the error comes frees what is still queued and also waits for the thread to
    // reach its end, where it sets that error.
    DemuxMessage msg{};
    while (f->packet_queue->receive(&msg, true) >= 0) av_packet_free(&msg.pkt);
    if (f->thread.joinable()) f->thread.join();
    // Only after the join, as the thread uses the queue until it has set the receive error.
    delete f->packet_queue;
    f->packet_queue = nullptr;
}

}  // namespace fftools
