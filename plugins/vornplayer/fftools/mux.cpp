/*
 * Carries packets from stream copy and encoders into the output files. A stream reports through
 * mux_stream_ready; the last one of a file makes the header get written, after which a muxer
 * thread starts, or the caller's thread writes itself in a copy-only run. mux_send_packet runs the
 * bitstream filters and passes packets to submit_packet, which holds them until that start and
 * then queues or writes them; both ways meet in write_packet. The muxer thread owns the timestamp
 * state while it runs, and packet counts and file size are atomics. mux_write_trailer must come
 * after the last packet and before mux_free.
 */
#include "plugins/vornplayer/fftools/mux.h"

#include "plugins/vornplayer/fftools/access_policy.h"
#include "plugins/vornplayer/fftools/encoder.h"
#include "plugins/vornplayer/fftools/engine_log.h"
#include "plugins/vornplayer/fftools/cmdline.h"
#include "plugins/vornplayer/fftools/engine_state.h"
#include "plugins/vornplayer/fftools/lib_compat.h"
#include "plugins/vornplayer/fftools/records.h"
#include "plugins/vornplayer/fftools/stats_files.h"
#include "plugins/vornplayer/fftools/subtitles.h"
#include "plugins/vornplayer/fftools/sync_queue.h"
#include "plugins/vornplayer/fftools/thread_queue.h"

extern "C" {
#include <libavutil/display.h>
#include <libavutil/eval.h>
#include <libavutil/timestamp.h>
}

#include <algorithm>
#include <cinttypes>
#include <cstring>
#include <system_error>

#include <pthread.h>

namespace fftools {

namespace {

int write_inline(OutputFile* of, OutputStream* ost, AVPacket* pkt);

// Hands a packet (none: the end of the stream) to the muxer thread (or
// writes it, when the main loop writes itself), or keeps it until the file's
// header has been written.
int submit_packet(OutputFile* of, OutputStream* ost, AVPacket* pkt) {
    if (of->write_inline) return write_inline(of, ost, pkt);
    if (of->mux_packet_queue) {
        int ret = 0;
        // An end of stream, a stream already finished and a failed send all fall through to the
        // same steps: drop the packet, mark the stream finished and tell the queue that no more
        // will come.
        if (pkt && !(ost->finished & MUXER_FINISHED)) {
            ret = thread_queue_send(of->mux_packet_queue, unsigned(ost->index), pkt);
            if (ret >= 0) return 0;
        }
        if (pkt) av_packet_unref(pkt);
        ost->finished |= MUXER_FINISHED;
        thread_queue_send_finish(of->mux_packet_queue, unsigned(ost->index));
        // EOF from the queue means the muxer thread has stopped taking this stream, for example at
        // the size limit. That is a normal end for the sender, so it becomes 0.
        return ret == AVERROR_EOF ? 0 : ret;
    }
    // A full FIFO doubles freely while the held bytes stay within the threshold; beyond it the
    // packet limit applies. With a limit of 128 and 100 packets held, the new capacity is min(200,
    // 128) = 128, and at 128 held nothing can be gained and the stream fails with ENOSPC.
    if (!av_fifo_can_write(ost->pending_packets)) {
        const size_t held = av_fifo_can_read(ost->pending_packets);
        const uint64_t size = pkt ? uint64_t(pkt->size) : 0;
        size_t capacity = 2 * held;
        if (ost->pending_bytes + size > ost->pending_bytes_threshold)
            capacity = std::min(capacity, size_t(std::max(ost->max_pending_packets, 0)));
        if (capacity <= held) {
            av_log(ost, AV_LOG_ERROR, "Too many packets buffered for output stream %d:%d.\n", ost->file_index,
                   ost->index);
            if (pkt) av_packet_unref(pkt);
            return AVERROR(ENOSPC);
        }
        // av_fifo_grow2 takes the number of entries to add, not the new capacity.
        int ret = av_fifo_grow2(ost->pending_packets, capacity - held);
        if (ret < 0) return ret;
    }
    // A null entry in the FIFO stands for the end of the stream and is replayed as such by
    // submit_held_packets.
    AVPacket* held = nullptr;
    if (pkt) {
        // The packet outlives this call in the FIFO, so its data must be reference counted before
        // it is moved; otherwise it could point into a buffer of the caller.
        int ret = av_packet_make_refcounted(pkt);
        if (ret < 0) return ret;
        if (!(held = av_packet_alloc())) return AVERROR(ENOMEM);
        av_packet_move_ref(held, pkt);
        ost->pending_bytes += uint64_t(held->size);
    }
    return av_fifo_write(ost->pending_packets, &held, 1);
}

// Writes one packet in the muxer thread: size limit, timestamp conversion
// and checks, then the interleaving writer.
int write_packet(OutputFile* of, OutputStream* ost, AVPacket* pkt) {
    AVFormatContext* s = of->format_context;
    AVStream* st = ost->stream;
    const GlobalSettings& g = of->run->settings;

    // Without a size limit the write position serves the progress report and
    // spares a size query of the file for every packet.
    int64_t fsize = -1;
    if (s->pb) {
        fsize = of->file_size_limit == INT64_MAX ? 0 : avio_size(s->pb);
        // Outputs that cannot tell their size, and those still empty, fall back to the write
        // position.
        if (fsize <= 0) fsize = avio_tell(s->pb);
    }
    of->last_file_size.store(fsize);
    // Tested before the write, so a file stops at the first packet that finds the limit reached
    // and may end somewhat beyond it. The EOF tells the callers to stop without an error.
    if (fsize >= of->file_size_limit) {
        av_packet_unref(pkt);
        return AVERROR_EOF;
    }

    // Without timestamps the packet also passes by the DTS checks below.
    if (ost->type == AVMEDIA_TYPE_VIDEO && g.vsync_method == 4) pkt->pts = pkt->dts = AV_NOPTS_VALUE;

    if (ost->type == AVMEDIA_TYPE_AUDIO && !ost->encoder && pkt->dts != AV_NOPTS_VALUE &&
        st->codecpar->sample_rate > 0) {
        // Copied audio is rescaled through a running sample count. At 44100 Hz a frame of 1024
        // samples lasts 23.22 ms, so time stamps in a 1/1000 base step unevenly by 23 or 24;
        // av_rescale_delta evens this out using the state kept in the stream, which therefore
        // needs the packets in order. If the size gives no duration, the codec's frame size is
        // used.
        int duration = av_get_audio_frame_duration2(st->codecpar, pkt->size);
        if (!duration) duration = st->codecpar->frame_size;
        pkt->dts = av_rescale_delta(pkt->time_base, pkt->dts, AVRational{1, st->codecpar->sample_rate}, duration,
                                    &ost->audio_rescale_state, st->time_base);
        pkt->pts = pkt->dts;
        pkt->duration = av_rescale_q(pkt->duration, pkt->time_base, st->time_base);
    } else {
        av_packet_rescale_ts(pkt, pkt->time_base, st->time_base);
    }
    pkt->time_base = st->time_base;

    if (!(s->oformat->flags & AVFMT_NOTIMESTAMPS)) {
        if (pkt->dts != AV_NOPTS_VALUE && pkt->pts != AV_NOPTS_VALUE && pkt->dts > pkt->pts) {
            av_log(s, AV_LOG_WARNING,
                   "Invalid DTS: %" PRId64 " PTS: %" PRId64 " in output stream %d:%d, replacing by guess\n", pkt->dts,
                   pkt->pts, ost->file_index, ost->index);
            // Sum minus smallest minus largest leaves the middle of the three values. With PTS
            // 100, DTS 120 and a last DTS of 110, last is 111 and the result is 331 - 100 - 120 =
            // 111 for both.
            const int64_t last = ost->last_written_dts + 1;
            pkt->pts = pkt->dts = pkt->pts + pkt->dts + last - std::min({pkt->pts, pkt->dts, last}) -
                                  std::max({pkt->pts, pkt->dts, last});
        }
        if ((ost->type == AVMEDIA_TYPE_AUDIO || ost->type == AVMEDIA_TYPE_VIDEO ||
             ost->type == AVMEDIA_TYPE_SUBTITLE) &&
            pkt->dts != AV_NOPTS_VALUE && ost->last_written_dts != AV_NOPTS_VALUE) {
            // The lowest DTS the format accepts: one more than the last, or equal to it where the
            // format allows repeated values. With a last DTS of 500 in a strict format, a packet
            // with DTS 498 and PTS 499 leaves with 501 for both.
            const int64_t max = ost->last_written_dts + !(s->oformat->flags & AVFMT_TS_NONSTRICT);
            if (pkt->dts < max) {
                // A small step back of at most 2 ticks outside video is only a debug message. With
                // xerror the message is an error and the packet is refused instead of repaired.
                int level = (max - pkt->dts > 2 || ost->type == AVMEDIA_TYPE_VIDEO) ? AV_LOG_WARNING : AV_LOG_DEBUG;
                if (g.xerror) level = AV_LOG_ERROR;
                av_log(s, level,
                       "Non-monotonic DTS in output stream %d:%d; previous: %" PRId64 ", current: %" PRId64 "; ",
                       ost->file_index, ost->index, ost->last_written_dts, pkt->dts);
                if (g.xerror) {
                    av_packet_unref(pkt);
                    return AVERROR(EINVAL);
                }
                av_log(s, level,
                       "changing to %" PRId64 ". This may result in incorrect timestamps in the output file.\n", max);
                if (pkt->pts >= pkt->dts) pkt->pts = std::max(pkt->pts, max);
                pkt->dts = max;
            }
        }
    }
    // Stored after the repairs, as the next packet is compared with what was really handed over.
    // An unset DTS is stored too and turns off the comparison for the next packet.
    ost->last_written_dts = pkt->dts;
    ost->bytes_written += uint64_t(pkt->size);
    // fetch_add answers the count before this packet, so the statistics number the packets from 0.
    const uint64_t number = ost->packets_written.fetch_add(1);
    pkt->stream_index = ost->index;

    if (g.debug_ts) {
        av_log(ost, AV_LOG_INFO,
               "muxer <- type:%s pkt_pts:%s pkt_pts_time:%s pkt_dts:%s pkt_dts_time:%s duration:%s duration_time:%s "
               "size:%d\n",
               av_get_media_type_string(ost->type), ts_text(pkt->pts).c_str(),
               time_text(pkt->pts, st->time_base).c_str(), ts_text(pkt->dts).c_str(),
               time_text(pkt->dts, st->time_base).c_str(), ts_text(pkt->duration).c_str(),
               time_text(pkt->duration, st->time_base).c_str(), pkt->size);
    }

    // The statistics must be written before the next call, which takes over the packet's reference
    // and leaves the packet blank.
    if (ost->mux_stats.writer) encoder_stats_write(ost, ost->mux_stats, nullptr, pkt, number);

    int ret = av_interleaved_write_frame(s, pkt);
    if (ret < 0) {
        av_log(ost, AV_LOG_ERROR, "Error submitting a packet to the muxer: %s\n", err2str(ret));
        av_packet_unref(pkt);
    }
    return ret;
}

// Writes every packet the file's packet sync queue lets go: 0 once it must
// wait for more, AVERROR_EOF once it has nothing more to give.
int write_released_packets(OutputFile* of) {
    for (;;) {
        // -1 asks for a packet of whichever stream is next. The answer is used directly as a
        // position in of->streams, so the sync queue's indices must match the order of the file's
        // streams.
        int ret = sync_queue_receive(of->packet_sync_queue, -1, of->sync_packet);
        if (ret == AVERROR(EAGAIN)) return 0;
        if (ret < 0) return ret;
        ret = write_packet(of, of->streams[size_t(ret)], of->sync_packet);
        av_packet_unref(of->sync_packet);
        if (ret < 0) return ret;
    }
}

// Writes one packet (none: the end of the stream) as the muxer thread would,
// on the main loop's thread. A muxer that has had enough (its size limit) or
// failed ends every stream; its failure is the file's result at the trailer.
int write_inline(OutputFile* of, OutputStream* ost, AVPacket* pkt) {
    if (ost->finished & MUXER_FINISHED) {
        if (pkt) av_packet_unref(pkt);
        return 0;
    }
    // own_end tells an end that concerns just this stream from one that concerns the whole file.
    // Both arrive as AVERROR_EOF, and only the second may finish the other streams.
    const bool stream_end = !pkt;
    bool own_end = stream_end;
    int ret = 0;
    if (ost->sq_idx_mux >= 0) {
        ret = sync_queue_send(of->packet_sync_queue, unsigned(ost->sq_idx_mux), pkt);
        // EOF on sending means the sync queue has closed this stream, for instance because another
        // one ended earlier; the others may go on.
        if (ret == AVERROR_EOF) own_end = true;
        if (ret >= 0) ret = write_released_packets(of);
        // An end marker was accepted and the packets it released are written; turning success into
        // EOF leads to the branch that finishes this stream.
        if (ret >= 0 && stream_end) ret = AVERROR_EOF;
    } else {
        ret = stream_end ? AVERROR_EOF : write_packet(of, ost, pkt);
    }
    if (pkt) av_packet_unref(pkt);
    if (ret >= 0) return 0;
    if (ret == AVERROR_EOF && own_end) {
        ost->finished |= MUXER_FINISHED;
        return 0;
    }
    if (ret == AVERROR_EOF) {
        av_log(of, AV_LOG_VERBOSE, "Muxer returned EOF\n");
    } else {
        av_log(of, AV_LOG_ERROR, "Error muxing a packet\n");
        of->mux_thread_result = ret;
    }
    // The caller still gets 0: with the bit set on each stream, later packets are dropped at the
    // top of this function, and a real failure is reported through mux_thread_result by
    // mux_thread_stop.
    for (OutputStream* other : of->streams) other->finished |= MUXER_FINISHED;
    return 0;
}

// The threaded counterpart of write_inline: receives packets of all streams until the queue
// reports the end, the size limit is reached or a write fails. Here the queue, not the finished
// bits, records which streams are over.
void mux_thread_main(OutputFile* of) {
    // Linux allows 16 bytes for a thread name with its terminator and refuses longer ones, so
    // snprintf cuts the text to fit.
    char name[16];
    snprintf(name, sizeof(name), "mux%d:%s", of->index, of->format->name);
    pthread_setname_np(pthread_self(), name);
    StreamThreadQueue* tq = of->mux_packet_queue;
    AVPacket* pkt = av_packet_alloc();
    int ret = pkt ? 0 : AVERROR(ENOMEM);
    // Without a packet the loop is skipped, but the code below still closes the queue's streams
    // and stores the ENOMEM.
    while (pkt) {
        int idx = -1;
        ret = thread_queue_receive(tq, &idx, pkt);
        // No stream index means that every stream is done. EOF together with an index means that
        // this one stream has ended.
        if (idx < 0) {
            av_log(of, AV_LOG_VERBOSE, "All streams finished\n");
            ret = 0;
            break;
        }
        const bool stream_end = ret == AVERROR_EOF;
        OutputStream* ost = of->streams[size_t(idx)];
        bool own_end = stream_end;
        if (ost->sq_idx_mux >= 0) {
            ret = sync_queue_send(of->packet_sync_queue, unsigned(ost->sq_idx_mux), stream_end ? nullptr : pkt);
            if (ret == AVERROR_EOF) own_end = true;
            if (ret >= 0) ret = write_released_packets(of);
            if (ret >= 0 && stream_end) ret = AVERROR_EOF;
        } else {
            ret = stream_end ? AVERROR_EOF : write_packet(of, ost, pkt);
        }
        av_packet_unref(pkt);
        // Just this stream is over; telling the queue so stops its sender, and the loop goes on
        // with the others.
        if (ret == AVERROR_EOF && own_end) {
            thread_queue_receive_finish(tq, unsigned(idx));
            continue;
        }
        if (ret == AVERROR_EOF) {
            if (stream_end) {
                thread_queue_receive_finish(tq, unsigned(idx));
                continue;
            }
            av_log(of, AV_LOG_VERBOSE, "Muxer returned EOF\n");
            // The size limit is no failure, so the result is 0.
            ret = 0;
            break;
        }
        if (ret < 0) {
            av_log(of, AV_LOG_ERROR, "Error muxing a packet\n");
            break;
        }
    }
    av_packet_free(&pkt);
    // After an early exit senders may still be active. Closing the receiving side of each stream
    // lets them learn that nobody reads any more; submit_packet turns the EOF they then get into a
    // quiet end.
    for (unsigned i = 0; i < of->format_context->nb_streams; i++) thread_queue_receive_finish(tq, i);
    av_log(of, AV_LOG_VERBOSE, "Terminating muxer thread\n");
    // A plain write is enough, because mux_thread_stop reads the result only after the join.
    of->mux_thread_result = ret;
}

// Flushes the packets held until the header was written.
int submit_held_packets(OutputFile* of) {
    int ret = 0;
    for (OutputStream* ost : of->streams) {
        AVPacket* held = nullptr;
        while (av_fifo_read(ost->pending_packets, &held, 1) >= 0) {
            if (held) ost->pending_bytes -= uint64_t(held->size);
            // mux_thread_start has set write_inline or the queue before this runs. Without either,
            // submit_packet would put the packet back into the same FIFO and this loop would not
            // end.
            int r = submit_packet(of, ost, held);
            av_packet_free(&held);
            // The first error is kept, but the draining goes on so that the FIFOs end up empty.
            if (r < 0 && ret >= 0) ret = r;
        }
    }
    return ret;
}

// Chooses how the file is written, inline or by a thread, and then replays the held packets. The
// header must have been written before.
int mux_thread_start(OutputFile* of) {
    if (copy_only_run(*of->run)) {
        of->write_inline = true;
        of->mux_thread_started = true;
        return submit_held_packets(of);
    }
    ObjectPool* pool = object_pool_alloc_packets();
    if (!pool) return AVERROR(ENOMEM);
    StreamThreadQueue* tq = thread_queue_alloc(of->format_context->nb_streams, size_t(of->thread_queue_size), pool,
                                               thread_queue_move_packet);
    if (!tq) {
        // The queue takes over the pool only when its allocation succeeds; until then the pool has
        // to be freed here.
        object_pool_free(&pool);
        return AVERROR(ENOMEM);
    }
    // Set before the thread starts, since mux_thread_main reads this pointer first thing.
    of->mux_packet_queue = tq;
    try {
        of->mux_thread = std::thread(mux_thread_main, of);
    } catch (const std::system_error&) {
        thread_queue_free(&of->mux_packet_queue);
        return AVERROR(ENOMEM);
    }
    // Marked as started before the replay, so that mux_thread_stop joins the thread even when the
    // replay fails.
    of->mux_thread_started = true;
    return submit_held_packets(of);
}

// Answers the muxing result once: a second call finds mux_thread_started cleared and gives 0. This
// lets mux_free call it again after mux_write_trailer.
int mux_thread_stop(OutputFile* of) {
    if (!of->mux_thread_started) return 0;
    if (of->write_inline) {
        of->mux_thread_started = false;
        return of->mux_thread_result;
    }
    // Ending every stream from the sending side makes the thread finish what is queued and leave
    // its loop; without it the join could wait forever. The queue may be freed only after the
    // join.
    for (unsigned i = 0; i < of->mux_packet_queue->nb_streams; i++) thread_queue_send_finish(of->mux_packet_queue, i);
    if (of->mux_thread.joinable()) of->mux_thread.join();
    of->mux_thread_started = false;
    thread_queue_free(&of->mux_packet_queue);
    return of->mux_thread_result;
}

// Answers 1 once the SDP is out, 0 while some output still lacks its header, or a negative error.
// Only outputs of the "rtp" format are described, though the headers of all outputs are awaited.
int print_sdp(Run& run) {
    auto& outputs = run.output_files;
    std::vector<AVFormatContext*> rtp;
    for (OutputFile* of : outputs) {
        if (!of->header_written) return 0;
        if (!strcmp(of->format->name, "rtp")) rtp.push_back(of->format_context);
    }
    if (rtp.empty()) {
        av_log(nullptr, AV_LOG_ERROR, "No output streams in the SDP.\n");
        return AVERROR(EINVAL);
    }
    std::vector<char> sdp(16384);
    int ret = av_sdp_create(rtp.data(), int(rtp.size()), sdp.data(), int(sdp.size()));
    if (ret < 0) return ret;
    Run& e = run;
    if (!e.sdp_path.empty()) {
        AVIOContext* pb = nullptr;
        const AVIOInterruptCB interrupt = output_interrupt_cb(e);
        if ((ret = checked_avio_open(nullptr, &pb, e.sdp_path, AVIO_FLAG_WRITE, &interrupt, nullptr)) < 0) {
            av_log(nullptr, AV_LOG_ERROR, "Failed to open sdp file '%s'\n", e.sdp_path.c_str());
            return ret;
        }
        avio_write(pb, reinterpret_cast<const unsigned char*>(sdp.data()), int(strlen(sdp.data())));
        checked_avio_closep(&pb);
        e.sdp_path.clear();
    } else {
        printf("SDP:\n%s\n", sdp.data());
        fflush(stdout);
    }
    return 1;
}

// Sums packets and bytes by media type. Runs after the muxer thread has ended, because
// bytes_written is a plain field which that thread updates.
void print_totals(OutputFile* of) {
    uint64_t total_packets = 0, total_bytes = 0;
    uint64_t video = 0, audio = 0, subtitle = 0, other = 0, extradata = 0;
    av_log(of, AV_LOG_VERBOSE, "Output file #%d (%s):\n", of->index, redact_url_credentials(of->output_url).c_str());
    for (OutputStream* ost : of->streams) {
        const uint64_t packets = ost->packets_written.load();
        total_packets += packets;
        total_bytes += ost->bytes_written;
        extradata += uint64_t(ost->stream->codecpar->extradata_size);
        switch (ost->type) {
        case AVMEDIA_TYPE_VIDEO: video += ost->bytes_written; break;
        case AVMEDIA_TYPE_AUDIO: audio += ost->bytes_written; break;
        case AVMEDIA_TYPE_SUBTITLE: subtitle += ost->bytes_written; break;
        default: other += ost->bytes_written; break;
        }
        av_log(of, AV_LOG_VERBOSE, "  Output stream #%d:%d (%s): ", of->index, ost->index,
               av_get_media_type_string(ost->type));
        av_log(of, AV_LOG_VERBOSE, "%" PRIu64 " packets muxed (%" PRIu64 " bytes); ", packets, ost->bytes_written);
        av_log(of, AV_LOG_VERBOSE, "\n");
    }
    av_log(of, AV_LOG_VERBOSE, "  Total: %" PRIu64 " packets (%" PRIu64 " bytes) muxed\n", total_packets, total_bytes);
    // Overhead is what the file holds beyond packets and extradata, relative to these: 1020000
    // bytes for a payload of 1000000 give 2%. It stays "unknown" for an empty payload, an unknown
    // size or a file smaller than its payload, where the unsigned subtraction would wrap.
    const uint64_t payload = video + audio + subtitle + other + extradata;
    const int64_t size = of->last_file_size.load();
    char overhead[64] = "unknown";
    if (payload && size > 0 && uint64_t(size) >= payload)
        snprintf(overhead, sizeof(overhead), "%f%%", 100.0 * double(uint64_t(size) - payload) / double(payload));
    av_log(of, AV_LOG_INFO,
           "video:%1.0fkB audio:%1.0fkB subtitle:%1.0fkB other streams:%1.0fkB global headers:%1.0fkB muxing "
           "overhead: %s\n",
           video / 1024.0, audio / 1024.0, subtitle / 1024.0, other / 1024.0, extradata / 1024.0, overhead);
}

}  // namespace

// A null packet ends the stream: it goes straight on, or flushes the bitstream filters first so
// that packets still inside them are not lost.
int mux_send_packet(OutputFile* of, OutputStream* ost, AVPacket* pkt) {
    // Kept in microseconds and taken before filtering, so it tells how far the stream has been
    // sent, not what the muxer has written.
    if (pkt && pkt->dts != AV_NOPTS_VALUE) ost->last_mux_dts = av_rescale_q(pkt->dts, pkt->time_base, AV_TIME_BASE_Q);
    const char* stage = "submitting a packet to the muxer";
    int ret = 0;
    if (!ost->bsf_chain) {
        ret = submit_packet(of, ost, pkt);
    } else {
        AVBSFContext* bsf = ost->bsf_chain;
        if (pkt) {
            av_packet_rescale_ts(pkt, pkt->time_base, bsf->time_base_in);
            pkt->time_base = bsf->time_base_in;
        }
        ret = av_bsf_send_packet(bsf, pkt);
        if (ret < 0) {
            stage = "submitting a packet for bitstream filtering";
        } else {
            // One packet sent may give none, one or several back, so the filter is emptied here.
            // EAGAIN means that it wants more input and counts as success; EOF comes after the
            // flush and passes the end on.
            for (;;) {
                ret = av_bsf_receive_packet(bsf, ost->bsf_packet);
                if (ret == AVERROR(EAGAIN)) {
                    ret = 0;
                    break;
                }
                if (ret == AVERROR_EOF) {
                    ret = submit_packet(of, ost, nullptr);
                    break;
                }
                if (ret < 0) {
                    stage = "applying bitstream filters to a packet";
                    break;
                }
                // write_packet converts from the packet's own time base, so the filter's output
                // base has to be noted on it.
                ost->bsf_packet->time_base = bsf->time_base_out;
                if ((ret = submit_packet(of, ost, ost->bsf_packet)) < 0) break;
            }
        }
    }
    // Errors on the packet path end the run: the output would be incomplete.
    if (ret < 0 && ret != AVERROR_EOF) {
        av_log(ost, AV_LOG_ERROR, "Error %s\n", stage);
        return ret;
    }
    return 0;
}

// Decides whether an input packet belongs to the output, shifts its timestamps so that the
// output's start time becomes 0 and sends it on. dts_us is the packet's DTS in microseconds and
// serves where the packet has none itself. With take set the input packet is left empty if it is
// reference counted.
int of_streamcopy(OutputStream* ost, AVPacket* pkt, int64_t dts_us, bool take) {
    OutputFile* of = output_file_of(ost);
    av_packet_unref(ost->copy_packet);
    const int64_t start = of->start_time == AV_NOPTS_VALUE ? 0 : of->start_time;
    // With a start of 10 s and a recording time of 5 s, the first packet at 15000000 or later ends
    // the stream. A packet without a known DTS cannot trigger this.
    if (!pkt || (of->recording_time != INT64_MAX && dts_us != AV_NOPTS_VALUE && dts_us >= of->recording_time + start))
        return mux_send_packet(of, ost, nullptr);

    // These conditions hold back the beginning only: once a packet has gone through, later ones
    // skip them. The stream starts at a keyframe unless told otherwise, and not before the copy
    // start time, judged by PTS or, where that is unset, by DTS.
    if (!ost->streamcopy_started) {
        if (!(pkt->flags & AV_PKT_FLAG_KEY) && !ost->copy_initial_nonkeyframes) return 0;
        if (!ost->copy_prior_start) {
            if (pkt->pts != AV_NOPTS_VALUE) {
                if (pkt->pts < av_rescale_q(ost->copy_start_time, AV_TIME_BASE_Q, pkt->time_base)) return 0;
            } else if (dts_us != AV_NOPTS_VALUE && dts_us < ost->copy_start_time) {
                return 0;
            }
        }
        if (of->start_time != AV_NOPTS_VALUE && dts_us != AV_NOPTS_VALUE && dts_us < of->start_time) return 0;
    }

    AVPacket* copy = ost->copy_packet;
    int ret = 0;
    // The last output of a packet takes it whole: the same fields, the data
    // and side data without copies of their references.
    if (take && pkt->buf)
        av_packet_move_ref(copy, pkt);
    else if ((ret = av_packet_ref(copy, pkt)) < 0)
        return ret;
    av_buffer_unref(&copy->opaque_ref);
    // The start time in the packet's units: 2 s in a 1/90000 base gives 180000.
    const int64_t offset = start ? av_rescale_q(start, AV_TIME_BASE_Q, copy->time_base) : 0;
    if (copy->pts != AV_NOPTS_VALUE) copy->pts -= offset;
    if (copy->dts == AV_NOPTS_VALUE) {
        if (dts_us != AV_NOPTS_VALUE) copy->dts = av_rescale_q(dts_us, AV_TIME_BASE_Q, copy->time_base);
    } else if (ost->type == AVMEDIA_TYPE_AUDIO) {
        // Audio takes its PTS from the DTS. This must use the DTS before the shift below; with the
        // offset removed from both, the two end up equal.
        copy->pts = copy->dts - offset;
    }
    if (copy->dts != AV_NOPTS_VALUE) copy->dts -= offset;

    // Runs before the send, which takes the packet's contents away.
    if ((ret = subtitle_heartbeat_all(ost, copy)) < 0) {
        av_log(nullptr, AV_LOG_ERROR, "Subtitle heartbeat logic failed in %s! (%s)\n", "of_streamcopy", err2str(ret));
        return ret;
    }
    ret = mux_send_packet(of, ost, copy);
    // Set only after a successful send, so the start conditions stay in force until a packet has
    // really got through.
    if (ret >= 0) ost->streamcopy_started = true;
    return ret;
}

// Called once a stream's input_params are known. Fills in the output stream, which has to happen
// before the header is written, and then tries to write that header.
int mux_stream_ready(OutputFile* of, OutputStream* ost) {
    AVStream* st = ost->stream;
    int ret = 0;
    if (ost->bsf_chain) {
        AVBSFContext* bsf = ost->bsf_chain;
        if ((ret = avcodec_parameters_copy(bsf->par_in, ost->input_params)) < 0) return ret;
        bsf->time_base_in = st->time_base;
        // The input parameters and time base must be set before this call, which works out par_out
        // and time_base_out; the output stream takes those, as it will receive filtered packets.
        if ((ret = av_bsf_init(bsf)) < 0) {
            av_log(ost, AV_LOG_ERROR, "Error initializing bitstream filter: %s\n", bsf->filter->name);
            return ret;
        }
        if ((ret = avcodec_parameters_copy(st->codecpar, bsf->par_out)) < 0) return ret;
        st->time_base = bsf->time_base_out;
        if (!(ost->bsf_packet = av_packet_alloc())) return AVERROR(ENOMEM);
    } else if ((ret = avcodec_parameters_copy(st->codecpar, ost->input_params)) < 0) {
        return ret;
    }
    // A rotation override is written here only for copied streams. It is stored negated: an
    // override of 90 sets -90.
    if (ost->rotate_overridden && ost->source_stream && !ost->encoder) {
        int32_t* matrix = compat::add_display_matrix(st);
        if (!matrix) return AVERROR(ENOMEM);
        av_display_rotation_set(matrix, -ost->rotate_override_value);
    }
    // A hint time base with a denominator of 0 means that there is no duration to announce.
    if (ost->duration_hint_time_base.den && st->time_base.num > 0 && st->time_base.den > 0)
        st->duration = av_rescale_q(ost->duration_hint, ost->duration_hint_time_base, st->time_base);
    // Must be set before the next call, which counts this stream among those to check.
    ost->initialized = 1;
    return mux_write_header_when_ready(of);
}

// Answers 0 without doing anything until the file's last stream is initialized, so the call that
// completes the set writes the header.
int mux_write_header_when_ready(OutputFile* of) {
    for (OutputStream* ost : of->streams)
        if (!ost->initialized) return 0;
    AVFormatContext* oc = of->format_context;
    // The muxer may change the streams' time bases in here, which is why packets are converted to
    // them only in write_packet.
    int ret = avformat_write_header(oc, &of->format_options);
    if (ret < 0) {
        av_log(of, AV_LOG_ERROR, "Could not write header (incorrect codec parameters ?): %s\n", err2str(ret));
        return ret;
    }
    of->header_written = true;
    av_dump_format(oc, of->index, redact_url_credentials(oc->url).c_str(), 1);
    of->run->dumped_output_count++;

    Run& e = *of->run;
    // With an SDP wanted, no file starts muxing until all have their headers, since the
    // description covers them together. Until then the packets stay in their FIFOs; the call that
    // writes the last header starts every file.
    if (!e.sdp_path.empty() || e.sdp_wanted) {
        ret = print_sdp(e);
        if (ret < 0) {
            av_log(nullptr, AV_LOG_ERROR, "Error writing the SDP.\n");
            return ret;
        }
        if (ret == 1) {
            for (OutputFile* other : e.output_files)
                if ((ret = mux_thread_start(other)) < 0) return ret;
        }
        return 0;
    }
    return mux_thread_start(of);
}

// Ends a file whose header was written: stops muxing, writes the trailer, closes the output and
// judges the result. The first error is the one returned, but the later steps run regardless.
int mux_write_trailer(OutputFile* of) {
    AVFormatContext* oc = of->format_context;
    if (!of->mux_thread_started) {
        av_log(of, AV_LOG_ERROR,
               "Nothing was written into output file, because at least one of its streams received no packets.\n");
        return AVERROR(EINVAL);
    }
    // The thread must have ended before the trailer, as both use the same format context.
    int ret = mux_thread_stop(of);
    int r = av_write_trailer(oc);
    if (r < 0) {
        av_log(of, AV_LOG_ERROR, "Error writing trailer: %s\n", err2str(r));
        if (ret >= 0) ret = r;
    }
    // Taken while the output is still open; print_totals and mux_file_size use it afterwards.
    of->last_file_size.store(oc->pb ? avio_size(oc->pb) : -1);
    // Formats with AVFMT_NOFILE handle their own output, so there is nothing to close for them.
    if (!(of->format->flags & AVFMT_NOFILE)) {
        r = checked_avio_closep(&oc->pb);
        if (r < 0) {
            av_log(of, AV_LOG_ERROR, "Error closing file: %s\n", err2str(r));
            if (ret >= 0) ret = r;
        }
    }
    print_totals(of);

    // Checked after the totals: a stream or file without packets is an error only if the abort
    // flags say so, otherwise an empty file gets just a warning. A muxing error takes precedence
    // over this result.
    int empty = 0;
    const int abort_on = of->run->settings.abort_on;
    uint64_t packets = 0;
    for (OutputStream* ost : of->streams) {
        packets += ost->packets_written.load();
        if ((abort_on & ABORT_ON_FLAG_EMPTY_OUTPUT_STREAM) && !ost->packets_written.load()) {
            av_log(ost, AV_LOG_FATAL, "Empty output stream\n");
            empty = AVERROR(EINVAL);
        }
    }
    if (!packets) {
        const bool fatal = abort_on & ABORT_ON_FLAG_EMPTY_OUTPUT;
        av_log(of, fatal ? AV_LOG_FATAL : AV_LOG_WARNING, "Output file is empty, nothing was encoded%s\n", "");
        if (fatal) empty = AVERROR(EINVAL);
    }
    return ret < 0 ? ret : empty;
}

// An atomic read, so it also works while the muxer thread is writing. The value is -1 when the
// format context has no I/O context.
int64_t mux_file_size(OutputFile* of) { return of->last_file_size.load(); }

// Frees a file at whatever stage it is, including one whose header was never written, and sets the
// caller's pointer to null.
void mux_free(OutputFile*& of) {
    if (!of) return;
    // Comes first, because the muxer thread uses the streams, the sync queue and the format
    // context freed below.
    mux_thread_stop(of);
    for (OutputStream*& ost : of->streams) {
        // Packets are left here only if muxing never started; null end markers among them are
        // harmless to av_packet_free.
        if (ost->pending_packets) {
            AVPacket* held = nullptr;
            while (av_fifo_read(ost->pending_packets, &held, 1) >= 0) av_packet_free(&held);
            av_fifo_freep2(&ost->pending_packets);
        }
        avcodec_parameters_free(&ost->input_params);
        av_bsf_free(&ost->bsf_chain);
        av_packet_free(&ost->bsf_packet);
        av_packet_free(&ost->copy_packet);
        av_dict_free(&ost->encoder_options);
        av_dict_free(&ost->scaler_options);
        av_dict_free(&ost->resampler_options);
        // fclose writes out what is still buffered, so its failure can mean lost pass data.
        if (ost->pass1_log && fclose(ost->pass1_log))
            av_log(ost, AV_LOG_ERROR, "Error closing logfile, loss of information possible: %s\n",
                   err2str(AVERROR(errno)));
        ost->pass1_log = nullptr;
        // stats_in belongs to the user of the codec context and is not released with it.
        if (ost->encoder_context) av_freep(&ost->encoder_context->stats_in);
        avcodec_free_context(&ost->encoder_context);
        encoder_free(&ost->encoder);
        av_expr_free(ost->kf_expr);
        delete ost;
        ost = nullptr;
    }
    sync_queue_free(&of->encode_sync_queue);
    sync_queue_free(&of->packet_sync_queue);
    av_dict_free(&of->format_options);
    av_packet_free(&of->sync_packet);
    // Frees the AVStreams too, so no OutputStream may use its stream pointer after this; they are
    // already deleted above.
    if (AVFormatContext* oc = of->format_context) {
        if (!(oc->oformat->flags & AVFMT_NOFILE)) checked_avio_closep(&oc->pb);
        avformat_free_context(oc);
    }
    delete of;
    of = nullptr;
}

}  // namespace fftools
