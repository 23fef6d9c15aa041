/*
 * Turns filtered frames and decoded subtitles into packets for the muxing side, opening codecs on
 * the way. Video and audio enter at encoder_send_frame, which opens the codec from the first
 * frame, checks the recording time and hands the frame to submit_frame. That goes to encode_frame
 * directly, or through the file's encoding sync queue if the stream has a slot there. Subtitles
 * skip this path: encoder_subtitle encodes and sends at once, and needs a codec that is already
 * open. Within this path AVERROR_EOF means the stream is over, not that something failed.
 * encoder_flush comes last and drains what the video and audio codecs still hold.
 */
#include "plugins/vornplayer/fftools/encoder.h"

#include "plugins/vornplayer/fftools/cmdline.h"
#include "plugins/vornplayer/fftools/engine_state.h"
#include "plugins/vornplayer/fftools/hw_device.h"
#include "plugins/vornplayer/fftools/lib_compat.h"
#include "plugins/vornplayer/fftools/mux.h"
#include "plugins/vornplayer/fftools/records.h"
#include "plugins/vornplayer/fftools/run_loop.h"
#include "plugins/vornplayer/fftools/stats_files.h"
#include "plugins/vornplayer/fftools/subtitles.h"
#include "plugins/vornplayer/fftools/sync_queue.h"

extern "C" {
#include <libavutil/display.h>
#include <libavutil/eval.h>
#include <libavutil/intreadwrite.h>
#include <libavutil/pixdesc.h>
}

#include <cinttypes>
#include <cmath>

namespace fftools {

namespace {


// Room for one encoded subtitle.
constexpr int kSubtitleBufferSize = 1024 * 1024;

// Frames the encoder may hold before what they carry is forgotten.
constexpr size_t kMaxFramesInFlight = 256;

// Notes a frame's duration and private data under its pts, so that take_frame_data can find them
// when the packet with the same pts comes out. A frame without a pts has no key, and one with
// neither duration nor data has nothing to keep.
void remember_frame(Encoder* e, const AVFrame* frame) {
    if (frame->pts == AV_NOPTS_VALUE) return;
    Encoder::InFlight item;
    item.duration = compat::frame_duration(frame);
    if (const FramePrivateData* fd = frame_private_data_get(frame)) {
        item.has_data = true;
        item.data = *fd;
    }
    if (item.duration <= 0 && !item.has_data) return;
    // A second frame with the same pts replaces the first one's entry. The map is sorted by pts,
    // so the 257th entry pushes out the lowest pts, which keeps the table bounded when some frames
    // never yield a packet.
    e->in_flight[frame->pts] = item;
    while (e->in_flight.size() > kMaxFramesInFlight) e->in_flight.erase(e->in_flight.begin());
}

// The packet takes the duration and the per-frame data of its frame.
int take_frame_data(Encoder* e, AVPacket* pkt) {
    if (pkt->pts == AV_NOPTS_VALUE) return 0;
    auto it = e->in_flight.find(pkt->pts);
    if (it == e->in_flight.end()) return 0;
    // A duration set by the encoder wins over the remembered one.
    if (pkt->duration <= 0 && it->second.duration > 0) pkt->duration = it->second.duration;
    int ret = 0;
    if (it->second.has_data) {
        // Whatever the packet carried is released before the new buffer takes its place, or that
        // reference would leak.
        av_buffer_unref(&pkt->opaque_ref);
        pkt->opaque_ref = av_buffer_allocz(sizeof(FramePrivateData));
        if (pkt->opaque_ref)
            *reinterpret_cast<FramePrivateData*>(pkt->opaque_ref->data) = it->second.data;
        else
            ret = AVERROR(ENOMEM);
    }
    // The entry goes even when the allocation failed, since a pts is matched once.
    e->in_flight.erase(it);
    return ret;
}

// Quality and picture type from the packet's side data, the PSNR when the
// encoder measures it, and the -vstats line.
int encoder_video_stats(OutputStream* ost, const AVPacket* pkt, bool write_vstats) {
    const AVCodecContext* enc = ost->encoder_context;
    size_t size = 0;
    const uint8_t* sd = av_packet_get_side_data(pkt, AV_PKT_DATA_QUALITY_STATS, &size);
    // The side data holds a little-endian 32-bit quality, then the picture type in byte 4, an
    // error count in byte 5 and 64-bit error sums from byte 8. Each read is guarded by the size it
    // needs, and a missing quality becomes -1.
    const int quality = sd && size >= 4 ? int(AV_RL32(sd)) : -1;
    ost->quality.store(quality);
    const int pict_type = sd && size >= 5 ? int(sd[4]) : int(AV_PICTURE_TYPE_NONE);
    double psnr = 0;
    bool psnr_known = false;
    if ((enc->flags & AV_CODEC_FLAG_PSNR) && sd && size >= 16 && sd[5]) {
        // The first sum of squared errors is divided by the largest one possible for 8-bit
        // samples. For 100x100 pixels that maximum is 650250000, so a sum of 650250 gives 0.001,
        // which is 30 dB. A sum of 0 would make the logarithm infinite and is therefore set to
        // INFINITY directly.
        const double error = double(AV_RL64(sd + 8)) / (double(enc->width) * enc->height * 255.0 * 255.0);
        if (error >= 0 && error <= 1) {
            psnr = error > 0 ? -10.0 * log10(error) : INFINITY;
            psnr_known = true;
        }
    }
    if (!write_vstats) return 0;
    const Encoder* e = ost->encoder;
    return write_vstats_line(ost, pkt, quality, psnr, psnr_known, pict_type, e->packets_encoded, e->data_size.load());
}

// Sends one frame, or null to start draining, then takes packets until the codec has no more.
// Returns 0 when the codec wants another frame, AVERROR_EOF once it is drained and the muxing side
// has been told, and another negative code on failure.
int encode_frame(OutputFile* of, OutputStream* ost, AVFrame* frame) {
    Encoder* e = ost->encoder;
    AVCodecContext* enc = ost->encoder_context;
    AVPacket* pkt = e->packet;
    const char* type_name = av_get_media_type_string(enc->codec_type);
    if (frame) {
        // Runs before the counter goes up, so the first frame is reported as number 0.
        if (ost->stats_enc_pre.writer) encoder_stats_write(ost, ost->stats_enc_pre, frame, nullptr, ost->frames_encoded);
        ost->frames_encoded++;
        ost->samples_encoded += uint64_t(frame->nb_samples);
        if (ost->run->settings.debug_ts)
            av_log(ost, AV_LOG_INFO, "encoder <- type:%s frame_pts:%s frame_pts_time:%s time_base:%d/%d\n", type_name,
                   ts_text(frame->pts).c_str(), time_text(frame->pts, enc->time_base).c_str(), enc->time_base.num,
                   enc->time_base.den);
        if (frame->sample_aspect_ratio.num && !ost->forced_aspect.num)
            enc->sample_aspect_ratio = frame->sample_aspect_ratio;
        remember_frame(e, frame);
    }
    bench_log(*ost->run, nullptr);
    int ret = avcodec_send_frame(enc, frame);
    // A codec that is already draining answers a second null frame with AVERROR_EOF. That is let
    // through, and the loop below then meets the same end.
    if (ret < 0 && !(ret == AVERROR_EOF && !frame)) {
        av_log(ost, AV_LOG_ERROR, "Error submitting %s frame to the encoder\n", type_name);
        return ret;
    }
    for (;;) {
        av_packet_unref(pkt);
        ret = avcodec_receive_packet(enc, pkt);
        bench_log(*ost->run, "%s_%s %d.%d", frame ? "encode" : "flush", type_name, ost->file_index, ost->index);
        // The unref above resets the packet's fields, so the time base has to be set anew for each
        // packet.
        pkt->time_base = enc->time_base;
        // First-pass statistics are also written at AVERROR_EOF, because a codec may leave its
        // last ones there when it finishes.
        if ((ret >= 0 || ret == AVERROR_EOF) && ost->pass1_log && enc->stats_out) fputs(enc->stats_out, ost->pass1_log);
        if (ret == AVERROR(EAGAIN)) {
            // A draining codec may not ask for more input, so EAGAIN is legal only after a real
            // frame.
            FF_ASSERT(frame);
            return 0;
        }
        if (ret == AVERROR_EOF) {
            // The null packet tells the muxing side that this stream has ended. A failure there
            // takes precedence over the AVERROR_EOF result.
            ret = mux_send_packet(of, ost, nullptr);
            return ret < 0 ? ret : AVERROR_EOF;
        }
        if (ret < 0) {
            av_log(ost, AV_LOG_ERROR, "%s encoding failed\n", type_name);
            return ret;
        }
        if ((ret = take_frame_data(e, pkt)) < 0) return ret;
        // The statistics run before the totals below are raised, so the packet count and data size
        // they are given do not yet include this packet.
        if (enc->codec_type == AVMEDIA_TYPE_VIDEO &&
            (ret = encoder_video_stats(ost, pkt, !ost->run->vstats_path.empty())) < 0)
            return ret;
        if (ost->stats_enc_post.writer) encoder_stats_write(ost, ost->stats_enc_post, nullptr, pkt, e->packets_encoded);
        if (ost->run->settings.debug_ts)
            av_log(ost, AV_LOG_INFO,
                   "encoder -> type:%s pkt_pts:%s pkt_pts_time:%s pkt_dts:%s pkt_dts_time:%s duration:%s "
                   "duration_time:%s\n",
                   type_name, ts_text(pkt->pts).c_str(), time_text(pkt->pts, pkt->time_base).c_str(),
                   ts_text(pkt->dts).c_str(), time_text(pkt->dts, pkt->time_base).c_str(),
                   ts_text(pkt->duration).c_str(), time_text(pkt->duration, pkt->time_base).c_str());
        if ((ret = subtitle_heartbeat_all(ost, pkt)) < 0) {
            av_log(nullptr, AV_LOG_ERROR, "Subtitle heartbeat logic failed in %s! (%s)\n", "encode_frame", err2str(ret));
            return ret;
        }
        e->data_size += uint64_t(pkt->size);
        e->packets_encoded++;
        if ((ret = mux_send_packet(of, ost, pkt)) < 0) return ret;
    }
}

// Encodes a frame (none: the end of the stream), through the file's encoding
// sync queue when the stream has a slot in it.
int submit_frame(OutputFile* of, OutputStream* ost, AVFrame* frame) {
    // Without a queue slot the frame goes straight to the codec. If the codec reports its end
    // although it was given a frame, the stream is finished here; after a null frame the caller
    // sees the AVERROR_EOF.
    if (ost->sq_idx_encode < 0) {
        int ret = encode_frame(of, ost, frame);
        if (ret == AVERROR_EOF && frame) finish_output_stream(ost);
        return ret;
    }
    Encoder* e = ost->encoder;
    if (frame) {
        // The queue gets a reference of its own in sync_frame, so the caller's frame stays valid.
        int ret = av_frame_ref(e->sync_frame, frame);
        if (ret < 0) return ret;
        frame = e->sync_frame;
    }
    int ret = sync_queue_send(of->encode_sync_queue, unsigned(ost->sq_idx_encode), frame);
    if (ret < 0) {
        // sync_frame is used again as the target of the receive below, so it must not keep the
        // frame that was refused. AVERROR_EOF from the send does not return, because frames queued
        // earlier may still be waiting.
        if (frame) av_frame_unref(frame);
        if (ret != AVERROR_EOF) return ret;
    }
    // One send can release several frames or none, so the queue is read until it has nothing for
    // this stream. At its end a null frame drains the codec; encode_frame then returns a negative
    // code, which ends the loop.
    for (;;) {
        AVFrame* out = e->sync_frame;
        ret = sync_queue_receive(of->encode_sync_queue, ost->sq_idx_encode, out);
        if (ret == AVERROR(EAGAIN)) return 0;
        if (ret == AVERROR_EOF) {
            out = nullptr;
        } else if (ret < 0) {
            return ret;
        }
        ret = encode_frame(of, ost, out);
        if (out) av_frame_unref(out);
        if (ret < 0) {
            if (ret == AVERROR_EOF) finish_output_stream(ost);
            return ret;
        }
    }
}

// Decides whether this frame must be a key frame. The list of times is tried first, then the
// expression, then the key flag of the source frame. The list compares the plain pts, while the
// expression gets the time since the first frame seen here.
bool force_key_frame(OutputStream* ost, const AVFrame* frame) {
    const AVRational tb = ost->encoder_context->time_base;
    if (ost->kf_ref_pts == AV_NOPTS_VALUE) ost->kf_ref_pts = frame->pts;
    const double t = double(frame->pts - ost->kf_ref_pts) * av_q2d(tb);
    bool forced = false;
    if (ost->kf_index < ost->kf_times.size() &&
        av_compare_ts(frame->pts, tb, ost->kf_times[ost->kf_index], AV_TIME_BASE_Q) >= 0) {
        // A frame uses up at most one listed time. With times 1.00 and 1.01 at 25 fps, the frame
        // at 1.00 takes the first and the frame at 1.04 takes the second, so two key frames follow
        // each other.
        ost->kf_index++;
        forced = true;
    } else if (ost->kf_expr) {
        double* v = ost->kf_expr_values;  // n, n_forced, prev_forced_n, prev_forced_t, t
        v[4] = t;
        const double res = av_expr_eval(ost->kf_expr, v, nullptr);
        av_log(ost, AV_LOG_TRACE,
               "force_key_frame: n:%f n_forced:%f prev_forced_n:%f t:%f prev_forced_t:%f -> res:%f\n", v[0], v[1],
               v[2], v[4], v[3], res);
        v[0] += 1;
        if (res) {
            // The frame number has already moved on, hence the -1. If the very first frame is
            // forced, n becomes 1, prev_forced_n 0 and n_forced 1.
            v[2] = v[0] - 1;
            v[3] = v[4];
            v[1] += 1;
            forced = true;
        }
    } else if (ost->kf_mode == KF_SOURCE && compat::frame_is_key(frame)) {
        forced = true;
    }
    if (forced) av_log(ost, AV_LOG_DEBUG, "Forced keyframe at time %f\n", t);
    return forced;
}

}  // namespace

// Makes the encoder with its packet; sync_frame waits until encoder_open knows that the stream has
// a queue slot. On failure *out is left untouched.
int encoder_alloc(Encoder** out) {
    auto* e = new Encoder;
    e->packet = av_packet_alloc();
    if (!e->packet) {
        delete e;
        return AVERROR(ENOMEM);
    }
    *out = e;
    return 0;
}

// Accepts a null encoder and clears the caller's pointer. The codec context hangs on the output
// stream and is not released here.
void encoder_free(Encoder** enc) {
    if (!*enc) return;
    av_frame_free(&(*enc)->sync_frame);
    av_packet_free(&(*enc)->packet);
    delete *enc;
    *enc = nullptr;
}

int output_stream_check_recording_time(OutputStream* ost, int64_t ts, AVRational tb) {
    const OutputFile* of = output_file_of(ost);
    // The limit itself is already outside. With a recording time of 10 s and a time base of 1/25,
    // pts 249 (9.96 s) passes and pts 250 finishes the stream. INT64_MAX stands for no limit, and
    // an unknown timestamp passes.
    if (of->recording_time != INT64_MAX && ts != AV_NOPTS_VALUE &&
        av_compare_ts(ts, tb, of->recording_time, AV_TIME_BASE_Q) >= 0) {
        finish_output_stream(ost);
        return 0;
    }
    return 1;
}

// Fills the codec context from the first frame, opens the codec, then readies the output stream.
// Later calls return at once, so encoder_send_frame can call it for each frame. Subtitles may come
// without a frame; video and audio may not.
int encoder_open(OutputStream* ost, AVFrame* frame) {
    Encoder* e = ost->encoder;
    if (e->opened) return 0;
    AVCodecContext* enc = ost->encoder_context;
    const AVCodec* codec = enc->codec;
    OutputFile* of = output_file_of(ost);
    InputStream* ist = ost->source_stream;
    FF_ASSERT(frame || (enc->codec_type != AVMEDIA_TYPE_VIDEO && enc->codec_type != AVMEDIA_TYPE_AUDIO));
    const FramePrivateData* fd = frame ? frame_private_data_get(frame) : nullptr;
    // The frame rate and raw sample depth are read from the private data below, so a frame without
    // it cannot open an encoder.
    FF_ASSERT(!frame || fd);

    if (!av_dict_get(ost->stream->metadata, "encoder", nullptr, 0)) {
        const std::string tag = compat::encoder_tag(codec->name, of->bitexact || ost->bitexact);
        av_dict_set(&ost->stream->metadata, "encoder", tag.c_str(), AV_DICT_DONT_OVERWRITE);
    }

    int ret = 0;
    if (enc->codec_type == AVMEDIA_TYPE_VIDEO || enc->codec_type == AVMEDIA_TYPE_AUDIO) {
        enc->time_base = frame->time_base;
        enc->framerate = fd->filter_frame_rate;
        ost->stream->avg_frame_rate = fd->filter_frame_rate;
    }
    if (enc->codec_type == AVMEDIA_TYPE_AUDIO) {
        enc->sample_fmt = AVSampleFormat(frame->format);
        enc->sample_rate = frame->sample_rate;
        av_channel_layout_uninit(&enc->ch_layout);
        if ((ret = av_channel_layout_copy(&enc->ch_layout, &frame->ch_layout)) < 0) return ret;
        // The source's depth is capped by what the sample format can hold: 24 bits stay 24 in a
        // 32-bit format but become 16 in a 16-bit one. A depth set on the stream is taken as it
        // is.
        enc->bits_per_raw_sample =
            ost->bits_per_raw_sample
                ? ost->bits_per_raw_sample
                : std::min(fd->bits_per_raw_sample, av_get_bytes_per_sample(enc->sample_fmt) << 3);
    } else if (enc->codec_type == AVMEDIA_TYPE_VIDEO) {
        enc->width = frame->width;
        enc->height = frame->height;
        // A forced aspect describes the whole picture, so it is turned into the shape of one
        // pixel: 16/9 at 720x576 gives 16/9 * 576/720 = 64/45. This relies on the width and height
        // set just above.
        enc->sample_aspect_ratio = ost->stream->sample_aspect_ratio =
            ost->forced_aspect.num
                ? av_mul_q(ost->forced_aspect, AVRational{enc->height, enc->width})
                : frame->sample_aspect_ratio;
        enc->pix_fmt = AVPixelFormat(frame->format);
        const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(enc->pix_fmt);
        enc->bits_per_raw_sample = ost->bits_per_raw_sample
                                       ? ost->bits_per_raw_sample
                                       : std::min(fd->bits_per_raw_sample, desc ? desc->comp[0].depth : 8);
        enc->color_range = frame->color_range;
        enc->color_primaries = frame->color_primaries;
        enc->color_trc = frame->color_trc;
        enc->colorspace = frame->colorspace;
        enc->chroma_sample_location = frame->chroma_location;
        // Interlaced coding is chosen by the codec flags, by the frame itself or by a field order
        // set on the stream. A negative top_field_first means none was set, and the frame then
        // decides.
        if ((enc->flags & (AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME)) ||
            compat::frame_is_interlaced(frame) || ost->top_field_first >= 0) {
            const bool top = ost->top_field_first >= 0 ? ost->top_field_first : compat::frame_top_field_first(frame);
            if (codec->id == AV_CODEC_ID_MJPEG)
                enc->field_order = top ? AV_FIELD_TT : AV_FIELD_BB;
            else
                enc->field_order = top ? AV_FIELD_TB : AV_FIELD_BT;
        } else {
            enc->field_order = AV_FIELD_PROGRESSIVE;
        }
    } else if (enc->codec_type == AVMEDIA_TYPE_SUBTITLE) {
        if (ost->encoder_time_base.num)
            av_log(ost, AV_LOG_WARNING, "-enc_time_base not supported for subtitles, ignoring\n");
        // Subtitle times are in microseconds, matching the pts that encoder_subtitle works with.
        enc->time_base = AV_TIME_BASE_Q;
        if (!enc->width && ist) {
            enc->width = ist->codec_params->width;
            enc->height = ist->codec_params->height;
        }
        const AVCodecContext* dec = ist ? ist->decoder_context : nullptr;
        if (dec && dec->subtitle_header) {
            // The header is text, ended by an added zero byte.
            av_freep(&enc->subtitle_header);
            enc->subtitle_header = static_cast<uint8_t*>(av_mallocz(size_t(dec->subtitle_header_size) + 1));
            if (!enc->subtitle_header) return AVERROR(ENOMEM);
            memcpy(enc->subtitle_header, dec->subtitle_header, size_t(dec->subtitle_header_size));
            // The size leaves out the added zero byte.
            enc->subtitle_header_size = dec->subtitle_header_size;
        }
    } else {
        FF_ASSERT(0);
    }

    if (ost->bitexact) enc->flags |= AV_CODEC_FLAG_BITEXACT;
    if (!av_dict_get(ost->encoder_options, "threads", nullptr, 0))
        av_dict_set(&ost->encoder_options, "threads", "auto", 0);

    // The device has to be attached before the codec is opened, and after the formats above have
    // been filled in.
    if ((ret = encoder_hw_device_setup(ost->run->hw_devices, enc, frame)) < 0) {
        av_log(ost, AV_LOG_ERROR, "Encoding hardware device setup failed: %s\n", err2str(ret));
        return ret;
    }

    // Opening removes the options the codec recognised from the dictionary. What stays behind is
    // what reject_leftover_options looks at further down.
    if ((ret = avcodec_open2(enc, codec, &ost->encoder_options)) < 0) {
        if (ret != AVERROR_EXPERIMENTAL)
            av_log(ost, AV_LOG_ERROR,
                   "Error while opening encoder - maybe incorrect parameters such as bit_rate, rate, width or "
                   "height.\n");
        return ret;
    }
    e->opened = true;
    if (ost->sq_idx_encode >= 0 && !(e->sync_frame = av_frame_alloc())) return AVERROR(ENOMEM);
    // The frame size is known only once the codec is open. A codec that insists on it, such as AAC
    // with 1024 samples, relies on the sync queue to deliver audio in such pieces, so the stream
    // must have a slot.
    if (enc->codec_type == AVMEDIA_TYPE_AUDIO && enc->frame_size > 0 &&
        !(codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE)) {
        FF_ASSERT(ost->sq_idx_encode >= 0);
        sync_queue_fixed_frame_size(of->encode_sync_queue, unsigned(ost->sq_idx_encode), enc->frame_size);
    }
    if ((ret = reject_leftover_options(ost->encoder_options)) < 0) return ret;
    // Catches a rate such as 128 that was meant as 128k. Codec 2 really does run below 1000
    // bits/s.
    if (enc->bit_rate && enc->bit_rate < 1000 && enc->codec_id != AV_CODEC_ID_CODEC2)
        av_log(ost, AV_LOG_WARNING,
               "The bitrate parameter is set too low. It takes bits/s as argument, not kbits/s\n");

    // Copied after opening, because the codec may set fields such as the extradata while it opens.
    if ((ret = avcodec_parameters_from_context(ost->input_params, enc)) < 0) {
        av_log(ost, AV_LOG_FATAL, "Error initializing the output stream codec context.\n");
        return ret;
    }
    if (ist) {
        for (int i = 0; i < ist->stream->nb_side_data; i++) {
            const AVPacketSideData* sd = &ist->stream->side_data[i];
            // These properties describe the rate buffer of the source's own bitstream, which does
            // not hold for the newly encoded one.
            if (sd->type == AV_PKT_DATA_CPB_PROPERTIES) continue;
            uint8_t* dst = av_stream_new_side_data(ost->stream, sd->type, sd->size);
            if (!dst) return AVERROR(ENOMEM);
            memcpy(dst, sd->data, sd->size);
            // The filters have turned the picture already.
            if (ist->autorotate && sd->type == AV_PKT_DATA_DISPLAYMATRIX)
                av_display_rotation_set(reinterpret_cast<int32_t*>(dst), 0);
        }
    }
    if (ost->stream->time_base.num <= 0 || ost->stream->time_base.den <= 0)
        av_reduce(&ost->stream->time_base.num, &ost->stream->time_base.den, enc->time_base.num, enc->time_base.den,
                  INT_MAX);
    // Comes last, when the parameters, side data and time base of the stream are all in place.
    return mux_stream_ready(of, ost);
}

// The codec is opened even if the stream has already finished, so the output stream still gets its
// parameters. A dropped frame and the end of the stream both return 0; negative results are real
// errors.
int encoder_send_frame(OutputStream* ost, AVFrame* frame) {
    int ret = encoder_open(ost, frame);
    if (ret < 0) return ret;
    AVCodecContext* enc = ost->encoder_context;
    OutputFile* of = output_file_of(ost);
    if (ost->finished & ENCODER_FINISHED) return 0;

    if (enc->codec_type == AVMEDIA_TYPE_VIDEO) {
        if (!output_stream_check_recording_time(ost, frame->pts, enc->time_base)) return 0;
        frame->quality = enc->global_quality;
        // The type left over from decoding is overwritten, or the encoder would be bound to the
        // source's picture types. NONE leaves the choice to the encoder.
        frame->pict_type = force_key_frame(ost, frame) ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        if (ost->top_field_first >= 0) compat::set_frame_top_field_first(frame, ost->top_field_first);
    } else {
        // If the codec cannot follow a change of channel count, the frame is dropped with a
        // message and the run goes on.
        if (!(enc->codec->capabilities & AV_CODEC_CAP_PARAM_CHANGE) &&
            enc->ch_layout.nb_channels != frame->ch_layout.nb_channels) {
            av_log(ost, AV_LOG_ERROR, "Audio channel count changed and encoder does not support parameter changes\n");
            return 0;
        }
        if (!output_stream_check_recording_time(ost, frame->pts, frame->time_base)) return 0;
    }
    ret = submit_frame(of, ost, frame);
    return ret == AVERROR_EOF ? 0 : ret;
}

int encoder_subtitle(OutputFile* of, OutputStream* ost, const AVSubtitle* sub) {
    AVCodecContext* enc = ost->encoder_context;
    Encoder* e = ost->encoder;
    if (sub->pts == AV_NOPTS_VALUE) {
        av_log(ost, AV_LOG_ERROR, "Subtitle packets must have a pts\n");
        // A subtitle without a time is skipped, and counts as an error only under the xerror
        // setting.
        return ost->run->settings.xerror ? AVERROR(EINVAL) : 0;
    }
    if ((ost->finished & ENCODER_FINISHED) || (of->start_time != AV_NOPTS_VALUE && sub->pts < of->start_time))
        return 0;

    // DVB subtitles take two packets: one draws, one clears. ASS takes one
    // packet per rectangle.
    int packets = 1;
    if (enc->codec_id == AV_CODEC_ID_DVB_SUBTITLE)
        packets = 2;
    else if (enc->codec_id == AV_CODEC_ID_ASS)
        packets = std::max<int>(int(sub->num_rects), 1);
    int64_t pts = sub->pts;
    // Output times count from the file's start: with a start of 10 s, a subtitle at 12 s is
    // written at 2 s.
    if (of->start_time != AV_NOPTS_VALUE) pts -= of->start_time;

    AVPacket* pkt = e->packet;
    for (int i = 0; i < packets; i++) {
        if (!output_stream_check_recording_time(ost, pts, AV_TIME_BASE_Q)) return 0;
        av_packet_unref(pkt);
        // The encoder writes straight into the packet, so it gets the full buffer first and is cut
        // to the bytes used after encoding.
        int ret = av_new_packet(pkt, kSubtitleBufferSize);
        if (ret < 0) return AVERROR(ENOMEM);

        // A shallow copy: the rectangles still belong to the caller's subtitle, and only the
        // copy's own fields may change. The start delay moves into the pts, so a display from 500
        // to 2500 ms becomes one from 0 to 2000 ms that begins 0.5 s later.
        AVSubtitle local = *sub;
        local.pts = pts + av_rescale_q(sub->start_display_time, AVRational{1, 1000}, AV_TIME_BASE_Q);
        local.end_display_time -= sub->start_display_time;
        local.start_display_time = 0;
        // No rectangles means an empty picture, which makes the second packet the one that clears.
        if (enc->codec_id == AV_CODEC_ID_DVB_SUBTITLE && i == 1) local.num_rects = 0;
        AVSubtitleRect* one = nullptr;
        // With no rectangles the loop still runs once, and this check keeps it from reading
        // rects[0].
        if (enc->codec_id == AV_CODEC_ID_ASS && sub->num_rects) {
            one = sub->rects[i];
            local.num_rects = 1;
            local.rects = &one;
        }
        ost->frames_encoded++;
        ret = avcodec_encode_subtitle(enc, pkt->data, pkt->size, &local);
        if (ret < 0) {
            av_log(ost, AV_LOG_FATAL, "Subtitle encoding failed\n");
            return ret;
        }
        av_shrink_packet(pkt, ret);
        pkt->time_base = AV_TIME_BASE_Q;
        pkt->pts = pts;
        pkt->duration = av_rescale_q(local.end_display_time, AVRational{1, 1000}, pkt->time_base);
        if (enc->codec_id == AV_CODEC_ID_DVB_SUBTITLE) {
            // For a subtitle at 5 s shown from 500 to 2500 ms, the drawing packet is stamped 5.5 s
            // and the clearing one 7.5 s.
            pkt->pts += av_rescale_q(i == 0 ? sub->start_display_time : sub->end_display_time, AVRational{1, 1000},
                                     pkt->time_base);
        }
        pkt->dts = pkt->pts;
        e->data_size += uint64_t(pkt->size);
        e->packets_encoded++;
        if ((ret = mux_send_packet(of, ost, pkt)) < 0) return ret;
    }
    return 0;
}

int encoder_flush(Run& run) {
    // All queue slots are ended before any codec is drained. Otherwise the first stream drained
    // could wait in the queue for frames from streams that will send none.
    for (OutputStream* ost = next_output_stream(run, nullptr); ost; ost = next_output_stream(run, ost))
        if (ost->sq_idx_encode >= 0)
            sync_queue_send(output_file_of(ost)->encode_sync_queue, unsigned(ost->sq_idx_encode), nullptr);
    for (OutputStream* ost = next_output_stream(run, nullptr); ost; ost = next_output_stream(run, ost)) {
        if (!ost->encoder || !ost->encoder->opened) continue;
        const AVMediaType type = ost->encoder_context->codec_type;
        // Subtitle encoders hold nothing back, as encoder_subtitle sends its packets at once.
        if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) continue;
        int ret = submit_frame(output_file_of(ost), ost, nullptr);
        // AVERROR_EOF is the sign of a complete drain; any other result stops the walk and goes to
        // the caller.
        if (ret != AVERROR_EOF) return ret;
    }
    return 0;
}

}  // namespace fftools
