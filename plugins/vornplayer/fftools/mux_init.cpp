/*
 * Builds one output file from its parsed options and adds it to the run. The entry point at the
 * end settles time limits, allocates the muxer context, then has create_streams add streams from
 * complex filtergraphs, from explicit maps or an automatic choice, and from attached files. The
 * later steps for codec options, dispositions, forced key frames and sync queues walk the stream
 * list, so they must follow stream creation. Last, streams without a filter get their encoder
 * opened or are reported ready to the muxer. The helpers share the OutputFile and its format
 * context, and a negative return stops the sequence at once.
 */
#include "plugins/vornplayer/fftools/mux_init.h"

#include "plugins/vornplayer/fftools/access_policy.h"
#include "plugins/vornplayer/fftools/cmdline.h"
#include "plugins/vornplayer/fftools/engine_state.h"
#include "plugins/vornplayer/fftools/encoder.h"
#include "plugins/vornplayer/fftools/filter_graph.h"
#include "plugins/vornplayer/fftools/lib_compat.h"
#include "plugins/vornplayer/fftools/mux.h"
#include "plugins/vornplayer/fftools/output_metadata.h"
#include "plugins/vornplayer/fftools/output_stream.h"
#include "plugins/vornplayer/fftools/records.h"
#include "plugins/vornplayer/fftools/sync_queue.h"
#include "plugins/vornplayer/fftools/stream_settings.h"

extern "C" {
#include <libavutil/avstring.h>
#include <libavutil/opt.h>
}

#include <cstring>
#include <functional>

namespace fftools {

namespace {

// Weights for the automatic choice, added to a pixel or channel count. The packets bonus outranks
// picture size: a 640x360 stream with packets scores 100230400, while a 7680x4320 default stream
// without packets gets 38177600. The default bonus is weaker: a default 1280x720 stream (5921600)
// beats a plain 1920x1080 one (2073600), but a default 1920x1080 stream (7073600) loses to a plain
// 3840x2160 one (8294400).
constexpr int kPacketsBonus = 100000000;
constexpr int kDefaultBonus = 5000000;

bool has_packets(const AVStream* st) { return st->event_flags & AVSTREAM_EVENT_FLAG_NEW_PACKETS; }
bool is_default(const AVStream* st) { return st->disposition & AV_DISPOSITION_DEFAULT; }
bool is_attached_picture(const AVStream* st) { return st->disposition & AV_DISPOSITION_ATTACHED_PIC; }

// Per input file the first stream with the strictly highest score; it then
// loses its default bonus (unless keeps_bonus says otherwise). Across files
// the first with the strictly highest score above 0 wins.
InputStream* best_of_files(const Run& run, AVMediaType type, const std::function<int64_t(const AVStream*)>& score,
                           const std::function<bool(const AVStream*)>& eligible,
                           const std::function<bool(const AVStream*)>& keeps_bonus) {
    InputStream* best = nullptr;
    int64_t best_score = 0;
    for (InputFile* f : run.input_files) {
        InputStream* file_best = nullptr;
        int64_t file_best_score = 0;
        for (InputStream* ist : f->streams) {
            const AVStream* st = ist->stream;
            // Streams discarded by the user take no part in the automatic choice, whatever their
            // score.
            if (ist->user_discard == AVDISCARD_ALL || st->codecpar->codec_type != type) continue;
            const int64_t sc = score(st);
            // Strictly greater keeps the earlier stream on a tie, and a score of 0 can't win.
            if (sc > file_best_score && eligible(st)) {
                file_best_score = sc;
                file_best = ist;
            }
        }
        if (!file_best) continue;
        // The default flag decides within a file but not between files. With packets in both, a
        // default stereo stream in the first file drops from 105000002 to 100000002, so a plain
        // six-channel stream in the second file wins with 100000006.
        if (is_default(file_best->stream) && !keeps_bonus(file_best->stream)) file_best_score -= kDefaultBonus;
        if (file_best_score > best_score) {
            best_score = file_best_score;
            best = file_best;
        }
    }
    // Null when no file has a usable stream; the callers treat that as nothing to add, not as an
    // error.
    return best;
}

int64_t bonuses(const AVStream* st) {
    return (has_packets(st) ? kPacketsBonus : 0) + (is_default(st) ? kDefaultBonus : 0);
}

int map_auto_video(OutputFile* of, FileOptions* o) {
    AVFormatContext* oc = of->format_context;
    // When no video codec can be guessed for this format and file name, no video stream is added
    // and the file goes on without one.
    if (av_guess_codec(oc->oformat, nullptr, oc->url, nullptr, AVMEDIA_TYPE_VIDEO) == AV_CODEC_ID_NONE) return 0;
    // The muxer may take attached pictures only.
    const bool apic_only = avformat_query_codec(oc->oformat, oc->oformat->video_codec, 0) == MKTAG('A', 'P', 'I', 'C');
    InputStream* best = best_of_files(
        *of->run, AVMEDIA_TYPE_VIDEO,
        [&](const AVStream* st) {
            // Cover art scores 1 so that it is picked only when no real video competes. This score
            // never includes the default bonus, so the last callback below tells best_of_files not
            // to subtract it; otherwise a default cover would end up far below 0 and be dropped.
            if (!apic_only && is_attached_picture(st)) return int64_t(1);
            return int64_t(st->codecpar->width) * st->codecpar->height + bonuses(st);
        },
        [&](const AVStream* st) { return !apic_only || is_attached_picture(st); },
        [&](const AVStream* st) { return !apic_only && is_attached_picture(st); });
    return best ? output_stream_add(of, o, AVMEDIA_TYPE_VIDEO, best, nullptr, nullptr) : 0;
}

int map_auto_audio(OutputFile* of, FileOptions* o) {
    AVFormatContext* oc = of->format_context;
    if (av_guess_codec(oc->oformat, nullptr, oc->url, nullptr, AVMEDIA_TYPE_AUDIO) == AV_CODEC_ID_NONE) return 0;
    // The channel count ranks audio streams, with the bonuses on top. Equal scores go to the
    // earlier stream, and then to the earlier file.
    InputStream* best = best_of_files(
        *of->run, AVMEDIA_TYPE_AUDIO,
        [](const AVStream* st) { return st->codecpar->ch_layout.nb_channels + bonuses(st); },
        [](const AVStream*) { return true; }, [](const AVStream*) { return false; });
    return best ? output_stream_add(of, o, AVMEDIA_TYPE_AUDIO, best, nullptr, nullptr) : 0;
}

int map_auto_data(OutputFile* of, FileOptions* o) {
    AVFormatContext* oc = of->format_context;
    AVCodecID id = av_guess_codec(oc->oformat, nullptr, oc->url, nullptr, AVMEDIA_TYPE_DATA);
    if (id == AV_CODEC_ID_NONE) return 0;
    // Unlike video and audio, data has no ranking: each enabled data stream whose codec id equals
    // the guessed one is added, across all input files.
    for (InputStream* ist = next_input_stream(*of->run, nullptr); ist; ist = next_input_stream(*of->run, ist)) {
        if (ist->user_discard == AVDISCARD_ALL) continue;
        const AVCodecParameters* par = ist->stream->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_DATA && par->codec_id == id) {
            int ret = output_stream_add(of, o, AVMEDIA_TYPE_DATA, ist, nullptr, nullptr);
            if (ret < 0) return ret;
        }
    }
    return 0;
}

int map_auto_subtitle(OutputFile* of, FileOptions* o) {
    AVFormatContext* oc = of->format_context;
    // A codec option for subtitles, when there is one, takes the place of the compatibility test
    // below: the first enabled subtitle stream is then used, whatever its kind. Without such an
    // option the muxer's default subtitle encoder has to exist, or no subtitle stream is added.
    const SpecifiedValue* name = last_with_specifier(o->codec, "s");
    const AVCodec* encoder = avcodec_find_encoder(oc->oformat->subtitle_codec);
    if (!name && !encoder) return 0;
    const AVCodecDescriptor* out_desc = encoder ? avcodec_descriptor_get(encoder->id) : nullptr;
    for (InputStream* ist = next_input_stream(*of->run, nullptr); ist; ist = next_input_stream(*of->run, ist)) {
        if (ist->user_discard == AVDISCARD_ALL || ist->stream->codecpar->codec_type != AVMEDIA_TYPE_SUBTITLE) continue;
        const AVCodecDescriptor* in_desc = avcodec_descriptor_get(ist->stream->codecpar->codec_id);
        constexpr int text = AV_CODEC_PROP_TEXT_SUB, bitmap = AV_CODEC_PROP_BITMAP_SUB;
        bool fits = name != nullptr;
        if (!fits && in_desc && out_desc) {
            // Text can be encoded only to text and bitmaps only to bitmaps, so both sides must
            // share a kind. A descriptor with no properties at all says nothing about its kind and
            // is accepted. If either descriptor is missing, this test is not reached and the
            // stream doesn't fit.
            fits = ((in_desc->props & text) && (out_desc->props & text)) ||
                   ((in_desc->props & bitmap) && (out_desc->props & bitmap)) || !in_desc->props || !out_desc->props;
        }
        // One subtitle stream at most: the first that fits ends the search, even if adding it
        // fails.
        if (fits) return output_stream_add(of, o, AVMEDIA_TYPE_SUBTITLE, ist, nullptr, nullptr);
    }
    return 0;
}

int map_manual(OutputFile* of, FileOptions* o, const StreamMapEntry& map) {
    if (map.disabled) return 0;
    if (!map.link_label.empty()) {
        for (FilterGraph* fg : of->run->filter_graphs) {
            if (fg->is_simple) continue;
            for (OutputFilter* ofp : fg->outputs) {
                // An output that already feeds a stream is passed over, so mapping one label a
                // second time ends in the error below unless another free output carries the same
                // label.
                if (ofp->ost || ofp->link_label != map.link_label) continue;
                av_log(of, AV_LOG_VERBOSE,
                       "Creating output stream from an explicitly mapped complex filtergraph %d, output [%s]\n",
                       fg->index, map.link_label.c_str());
                return output_stream_add(of, o, ofp->type, nullptr, ofp, nullptr);
            }
        }
        av_log(of, AV_LOG_FATAL,
               "Output with label '%s' does not exist in any defined filter graph, or was already used elsewhere.\n",
               map.link_label.c_str());
        return AVERROR(EINVAL);
    }
    // Precondition: both indices already name an existing input stream.
    InputStream* ist = of->run->input_files[size_t(map.file_index)]->streams[size_t(map.stream_index)];
    if (ist->user_discard == AVDISCARD_ALL) {
        av_log(of, AV_LOG_FATAL, "Stream #%d:%d is disabled and cannot be mapped.\n", map.file_index, map.stream_index);
        return AVERROR(EINVAL);
    }
    const AVMediaType type = ist->stream->codecpar->codec_type;
    // The options that turn off a media type also win over an explicit map. The entry is skipped
    // without a message and counts as success.
    if ((o->vn && type == AVMEDIA_TYPE_VIDEO) || (o->an && type == AVMEDIA_TYPE_AUDIO) ||
        (o->sn && type == AVMEDIA_TYPE_SUBTITLE) || (o->dn && type == AVMEDIA_TYPE_DATA))
        return 0;
    // Streams of unknown type have three outcomes: with copy_unknown they go on to be added, with
    // ignore_unknown alone they are skipped with a warning, and with neither the whole output
    // fails.
    if (type == AVMEDIA_TYPE_UNKNOWN && !of->run->settings.copy_unknown) {
        if (of->run->settings.ignore_unknown) {
            av_log(of, AV_LOG_WARNING, "Cannot map stream #%d:%d - unsupported type.\n", map.file_index,
                   map.stream_index);
            return 0;
        }
        av_log(of, AV_LOG_FATAL, "Cannot map stream #%d:%d - unsupported type.\n", map.file_index, map.stream_index);
        av_log(of, AV_LOG_FATAL,
               "If you want unsupported types ignored instead of failing, please use the -ignore_unknown option\n"
               "If you want them copied, please use -copy_unknown\n");
        return AVERROR(EINVAL);
    }
    return output_stream_add(of, o, type, ist, nullptr, nullptr);
}

int add_attachment(OutputFile* of, FileOptions* o, const char* path) {
    AVIOContext* pb = nullptr;
    const AVIOInterruptCB interrupt = output_interrupt_cb(*of->run);
    int ret = checked_avio_open(of, &pb, path, AVIO_FLAG_READ, &interrupt, nullptr);
    if (ret < 0) {
        av_log(of, AV_LOG_FATAL, "Could not open attachment file %s.\n", path);
        return ret;
    }
    // The size must be known before reading, because the file is loaded into one buffer. An input
    // that can't report its size gives a negative error code, which is passed on; an empty file
    // counts as invalid data.
    int64_t len = avio_size(pb);
    if (len <= 0) {
        av_log(of, AV_LOG_FATAL, "Could not get size of the attachment %s.\n", path);
        checked_avio_closep(&pb);
        return len < 0 ? int(len) : AVERROR_INVALIDDATA;
    }
    // The length is later passed as an int to the read call and to extradata_size, and the padding
    // must fit on top without overflow.
    if (len > INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE) {
        av_log(of, AV_LOG_FATAL, "Attachment %s too large.\n", path);
        checked_avio_closep(&pb);
        return AVERROR(ERANGE);
    }
    // The libraries expect zeroed padding after extradata, since their bitstream readers may run
    // past the end. The allocation zeroes it, and the padding is not counted in extradata_size.
    auto* data = static_cast<uint8_t*>(av_mallocz(size_t(len) + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!data) {
        checked_avio_closep(&pb);
        return AVERROR(ENOMEM);
    }
    ret = avio_read(pb, data, int(len));
    checked_avio_closep(&pb);
    // The input is already closed here, so both failures have just the buffer to release. A short
    // read is an error too: a file that ends before the reported length gives EIO.
    if (ret < 0 || ret != len) {
        if (ret < 0)
            av_log(of, AV_LOG_FATAL, "Error reading attachment file %s: %s\n", path, err2str(ret));
        else
            av_log(of, AV_LOG_FATAL, "Could not read all %lld bytes for attachment file %s\n", (long long)len, path);
        av_free(data);
        return ret < 0 ? ret : AVERROR(EIO);
    }
    av_log(of, AV_LOG_VERBOSE, "Creating attachment stream from file %s\n", path);
    OutputStream* ost = nullptr;
    if ((ret = output_stream_add(of, o, AVMEDIA_TYPE_ATTACHMENT, nullptr, nullptr, &ost)) < 0) {
        av_free(data);
        return ret;
    }
    // From here the buffer belongs to the stream's parameters and must not be freed in this
    // function. Up to this point each failure path releases it.
    ost->input_params->extradata = data;
    ost->input_params->extradata_size = int(len);
    ost->attachment_filename = path;
    const char* slash = strrchr(path, '/');
    // Only the last path component is stored: fonts/a.ttf becomes a.ttf, and a path without a
    // slash is kept whole. A filename entry that is already set stays.
    av_dict_set(&ost->stream->metadata, "filename", slash ? slash + 1 : path, AV_DICT_DONT_OVERWRITE);
    return 0;
}

int create_streams(OutputFile* of, FileOptions* o) {
    int ret = 0;
    // Media types already served by an unlabeled filtergraph output. They are left out of the
    // automatic choice, but explicit maps ignore this table.
    bool excluded[AVMEDIA_TYPE_NB] = {};
    for (FilterGraph* fg : of->run->filter_graphs) {
        if (fg->is_simple) continue;
        for (OutputFilter* ofp : fg->outputs) {
            // Labeled outputs are left for explicit maps to claim by name.
            if (!ofp->link_label.empty() || ofp->ost) continue;
            av_log(of, AV_LOG_VERBOSE, "Creating output stream from unlabeled output of complex filtergraph %d.",
                   fg->index);
            if (o->map.empty())
                av_log(of, AV_LOG_VERBOSE, " This overrides automatic %s mapping.",
                       av_get_media_type_string(ofp->type));
            av_log(of, AV_LOG_VERBOSE, "\n");
            if ((ret = output_stream_add(of, o, ofp->type, nullptr, ofp, nullptr)) < 0) return ret;
            if (ofp->type >= 0 && ofp->type < AVMEDIA_TYPE_NB) excluded[ofp->type] = true;
        }
    }
    if (o->map.empty()) {
        av_log(of, AV_LOG_VERBOSE, "No explicit maps, mapping streams automatically...\n");
        // The calls are made in the order video, audio, data, subtitle. Each one can be switched
        // off by its option or by a filtergraph output of the same type.
        if (!o->vn && !excluded[AVMEDIA_TYPE_VIDEO] && (ret = map_auto_video(of, o)) < 0) return ret;
        if (!o->an && !excluded[AVMEDIA_TYPE_AUDIO] && (ret = map_auto_audio(of, o)) < 0) return ret;
        if (!o->dn && !excluded[AVMEDIA_TYPE_DATA] && (ret = map_auto_data(of, o)) < 0) return ret;
        if (!o->sn && !excluded[AVMEDIA_TYPE_SUBTITLE] && (ret = map_auto_subtitle(of, o)) < 0) return ret;
    } else {
        av_log(of, AV_LOG_VERBOSE, "Adding streams from explicit maps...\n");
        for (const StreamMapEntry& m : o->map)
            if ((ret = map_manual(of, o, m)) < 0) return ret;
    }
    // Attachments are added after the other streams, and regardless of whether maps were given.
    for (const char* path : o->attach)
        if ((ret = add_attachment(of, o, path)) < 0) return ret;

    AVFormatContext* oc = of->format_context;
    // Having no streams is an error except for formats that declare they can do without any.
    if (!oc->nb_streams && !(oc->oformat->flags & AVFMT_NOSTREAMS)) {
        av_dump_format(oc, of->index, redact_url_credentials(oc->url).c_str(), 1);
        av_log(of, AV_LOG_ERROR, "Output file does not contain any stream\n");
        return AVERROR(EINVAL);
    }
    return 0;
}

int check_codec_options(OutputFile* of, FileOptions* o) {
    std::vector<const AVDictionary*> used;
    // The option dictionaries are collected from the streams, so this check makes sense only once
    // create_streams has finished.
    for (OutputStream* ost : of->streams) used.push_back(ost->encoder_options);
    return check_unused_codec_options(of, o->g->codec_opts, used, true);
}

int set_dispositions(OutputFile* of, FileOptions* o) {
    AVFormatContext* oc = of->format_context;
    int per_type[AVMEDIA_TYPE_NB] = {};
    bool have_default[AVMEDIA_TYPE_NB] = {};
    bool any_given = false;
    // Indexed by the output stream index, which must stay below the number of streams.
    std::vector<const SpecifiedValue*> given(of->streams.size(), nullptr);
    for (OutputStream* ost : of->streams) {
        // An unknown type is negative and would index before the arrays, so it shares slot 0 with
        // video.
        const int t = ost->type < 0 ? 0 : ost->type;
        per_type[t]++;
        int ret = match_per_stream_option(oc, ost->stream, o->disposition, "disposition", MATCH_STRING,
                                          &given[size_t(ost->index)]);
        if (ret < 0) return ret;
        if (given[size_t(ost->index)]) any_given = true;
        if (ost->source_stream) {
            // The input's flags are copied first, so they remain for streams without a disposition
            // option of their own.
            ost->stream->disposition = ost->source_stream->stream->disposition;
            if (ost->stream->disposition & AV_DISPOSITION_DEFAULT) have_default[t] = true;
        }
    }
    // One explicit disposition on any stream turns off the automatic default flag for the whole
    // file. Streams without an option then keep just what they copied from their input.
    if (any_given) {
        for (OutputStream* ost : of->streams) {
            const SpecifiedValue* v = given[size_t(ost->index)];
            if (v && compat::set_stream_disposition(ost->stream, v->str.c_str()) < 0) return AVERROR(EINVAL);
        }
        return 0;
    }
    for (OutputStream* ost : of->streams) {
        const int t = ost->type < 0 ? 0 : ost->type;
        // Marks the first suitable stream of a type as default, but only if the type has several
        // streams and none inherited the flag. Two audio streams without it make the first one
        // default; a single audio stream is left unmarked. Attached pictures count towards the
        // total but can't receive the flag.
        if (per_type[t] > 1 && !have_default[t] && !is_attached_picture(ost->stream)) {
            ost->stream->disposition |= AV_DISPOSITION_DEFAULT;
            have_default[t] = true;
        }
    }
    return 0;
}

// Decides which streams pass a sync queue: -shortest over several streams,
// frame limits, and audio encoders that take frames of one fixed size.
int check_sync_queues(OutputFile* of, int64_t buf_size_us) {
    int interleaved = 0, encoded = 0;
    bool frame_limited = false, fixed_frame_audio = false;
    auto is_encoded = [](const OutputStream* ost) {
        return ost->encoder_context && (ost->type == AVMEDIA_TYPE_VIDEO || ost->type == AVMEDIA_TYPE_AUDIO);
    };
    for (OutputStream* ost : of->streams) {
        // -1 means that the stream doesn't pass the queue in question; slots are handed out below.
        ost->sq_idx_encode = ost->sq_idx_mux = -1;
        if (ost->type != AVMEDIA_TYPE_ATTACHMENT) interleaved++;
        if (is_encoded(ost)) {
            encoded++;
            // Encoders without this capability need a set number of samples per frame, so their
            // audio goes through the frame queue even with no limit or -shortest.
            if (ost->type == AVMEDIA_TYPE_AUDIO && ost->encoder_context->codec &&
                !(ost->encoder_context->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE))
                fixed_frame_audio = true;
        }
        if (ost->frame_limit != INT64_MAX) frame_limited = true;
    }
    // With none of these reasons, no queue is made and the slots stay at -1. -shortest needs at
    // least two streams that aren't attachments, since a lone stream has nothing to be cut
    // against.
    if (!((interleaved >= 2 && of->shortest) || (interleaved && frame_limited) || fixed_frame_audio)) return 0;

    bool encoded_limited = false;
    for (OutputStream* ost : of->streams)
        if (is_encoded(ost) && ost->frame_limit != INT64_MAX) encoded_limited = true;
    // A slot for the stream, limiting under -shortest or with a frame limit.
    auto add_slot = [of](StreamSyncQueue* sq, OutputStream* ost, int* slot) {
        const bool limited = ost->frame_limit != INT64_MAX;
        *slot = sync_queue_add_stream(sq, of->shortest || limited);
        // A negative frame limit is treated as 0.
        if (*slot >= 0 && limited)
            sync_queue_limit_frames(sq, unsigned(*slot), uint64_t(std::max<int64_t>(ost->frame_limit, 0)));
        return *slot;
    };
    // The frame queue takes encoded audio and video only. Under -shortest it needs two of them:
    // one encoded video beside one copied audio makes no frame queue for that reason alone, and
    // the packet queue below takes both.
    if ((of->shortest && encoded >= 2) || encoded_limited || fixed_frame_audio) {
        of->encode_sync_queue = sync_queue_alloc(SYNC_QUEUE_FRAMES, buf_size_us, of);
        if (!of->encode_sync_queue) return AVERROR(ENOMEM);
        for (OutputStream* ost : of->streams) {
            if (!is_encoded(ost)) continue;
            if (int ret = add_slot(of->encode_sync_queue, ost, &ost->sq_idx_encode); ret < 0) return ret;
        }
    }
    // Needed as soon as some stream isn't encoded audio or video, such as a copy or a subtitle. It
    // then takes the encoded streams too, so that all are compared with each other. A single
    // copied video with a frame limit gets just this queue (1 > 0), while two encoded streams
    // under -shortest get just the frame queue (2 is not above 2).
    if (interleaved > encoded) {
        of->packet_sync_queue = sync_queue_alloc(SYNC_QUEUE_PACKETS, buf_size_us, of);
        if (!of->packet_sync_queue) return AVERROR(ENOMEM);
        if (!(of->sync_packet = av_packet_alloc())) return AVERROR(ENOMEM);
        for (OutputStream* ost : of->streams) {
            if (ost->type == AVMEDIA_TYPE_ATTACHMENT) continue;
            if (int ret = add_slot(of->packet_sync_queue, ost, &ost->sq_idx_mux); ret < 0) return ret;
        }
    }
    return 0;
}

}  // namespace

int output_file_open(FileOptions* o, const char* filename_arg) {
    Run& e = *o->run;
    auto* of = new OutputFile;
    of->run = &e;
    of->index = int(e.output_files.size());
    snprintf(of->log_name, sizeof(of->log_name), "out#%d", of->index);
    // Registered before the first step that can fail, so after an early return the run still holds
    // the partly built file. The error paths below don't free it.
    e.output_files.push_back(of);

    if (o->to != INT64_MAX && o->t != INT64_MAX) {
        av_log(of, AV_LOG_WARNING, "-t and -to cannot be used together; using -t.\n");
    } else if (o->to != INT64_MAX) {
        // The end position is turned into a duration, with an unset start counting as 0: -ss 10
        // and -to 25 give 15 seconds. An end equal to the start is rejected as well, since nothing
        // would be left to write.
        int64_t start = o->ss == AV_NOPTS_VALUE ? 0 : o->ss;
        if (o->to <= start) {
            av_log(of, AV_LOG_ERROR, "-to value smaller than -ss; aborting.\n");
            return AVERROR(EINVAL);
        }
        o->t = o->to - start;
    }
    of->recording_time = o->t;
    of->start_time = o->ss;
    of->shortest = o->shortest;
    of->thread_queue_size = o->thread_queue_size > 0 ? o->thread_queue_size : kDefaultQueueSize;
    of->file_size_limit = o->fs;
    av_dict_copy(&of->format_options, o->g->format_opts, 0);

    // A single dash stands for standard output, which the libraries address as a pipe.
    const std::string url = strcmp(filename_arg, "-") ? filename_arg : "pipe:";
    of->output_url = url;
    // The policy is consulted before the muxer is allocated or any output opened.
    int ret = AccessPolicy::instance().check(of, url);
    if (ret < 0) return ret;

    AVFormatContext* oc = nullptr;
    ret = avformat_alloc_output_context2(&oc, nullptr, o->f.empty() ? nullptr : o->f.c_str(), url.c_str());
    if (!oc) {
        av_log(of, AV_LOG_FATAL, "Error initializing the muxer for %s: %s\n", redact_url_credentials(url).c_str(),
               err2str(ret));
        return ret;
    }
    of->format_context = oc;
    av_strlcatf(of->log_name, sizeof(of->log_name), "/%s", oc->oformat->name);
    // A single output in another format than rtp clears the flag for the whole run.
    if (strcmp(oc->oformat->name, "rtp")) e.sdp_wanted = 0;
    of->format = oc->oformat;
    if (of->recording_time != INT64_MAX) oc->duration = of->recording_time;
    oc->interrupt_callback = output_interrupt_cb(e);
    install_access_checks(oc);

    if (o->bitexact) {
        oc->flags |= AVFMT_FLAG_BITEXACT;
        of->bitexact = 1;
    } else if (const AVDictionaryEntry* fflags = av_dict_get(of->format_options, "fflags", nullptr, 0)) {
        int flags = 0;
        // This only evaluates the flag expression into a local value; the format context isn't
        // changed, and the entry stays in format_options.
        av_opt_eval_flags(oc, av_opt_find(oc, "fflags", nullptr, 0, 0), fflags->value, &flags);
        of->bitexact = !!(flags & AVFMT_FLAG_BITEXACT);
    }

    // Streams are created and codec options checked before the output is opened for writing, so a
    // bad map or option fails while an existing file is still untouched.
    if ((ret = create_streams(of, o)) < 0) return ret;
    if ((ret = check_codec_options(of, o)) < 0) return ret;

    if ((oc->oformat->flags & AVFMT_NEEDNUMBER) && !av_filename_number_test(oc->url)) {
        av_log(of, AV_LOG_FATAL,
               "Output filename '%s' does not contain a numeric pattern like '%%d', which is required by output "
               "format '%s'.\n",
               oc->url, oc->oformat->name);
        return AVERROR(EINVAL);
    }
    if (!(oc->oformat->flags & AVFMT_NOFILE)) {
        // The overwrite check has to come before the open, because opening for writing can
        // truncate an existing file.
        if ((ret = check_output_overwrite(e, url.c_str())) < 0) return ret;
        if ((ret = checked_avio_open(of, &oc->pb, url, AVIO_FLAG_WRITE, &oc->interrupt_callback, &of->format_options)) <
            0) {
            av_log(of, AV_LOG_FATAL, "Error opening output %s: %s\n", redact_url_credentials(url).c_str(),
                   err2str(ret));
            return ret;
        }
    } else if (!strcmp(oc->oformat->name, "image2") && !av_filename_number_test(url.c_str())) {
        // This muxer opens its files itself, so nothing is opened here. The overwrite check is
        // made only for a name without a number pattern, where the name stands for one actual
        // file.
        if ((ret = check_output_overwrite(e, url.c_str())) < 0) return ret;
    }

    // Both delays are given in seconds and converted to microseconds: 0.5 becomes 500000. A
    // preload of 0 adds no entry, so a value already among the format options remains.
    if (o->muxpreload) av_dict_set_int(&of->format_options, "preload", int64_t(o->muxpreload * AV_TIME_BASE), 0);
    oc->max_delay = int(o->muxdelay * AV_TIME_BASE);

    if ((ret = copy_input_metadata(of, o)) < 0) return ret;
    if ((ret = add_programs(of, o)) < 0) return ret;
    if ((ret = apply_metadata_options(of, o)) < 0) return ret;
    if ((ret = set_dispositions(of, o)) < 0) {
        av_log(of, AV_LOG_FATAL, "Error setting output stream dispositions\n");
        return ret;
    }
    for (OutputStream* ost : of->streams) {
        const SpecifiedValue* kf =
            match_option(oc, ost->stream, o->force_key_frames, "forced_key_frames", MATCH_STRING, &ret);
        if (ret < 0) return ret;
        // Forced key frames matter only for video that is encoded here; the option is ignored for
        // copied streams.
        if (kf && ost->type == AVMEDIA_TYPE_VIDEO && ost->encoder && (ret = parse_forced_key_frames(of, ost, kf->str)) < 0) {
            av_log(ost, AV_LOG_FATAL, "Error processing forced keyframes\n");
            return ret;
        }
    }
    if ((ret = filter_graphs_check_outputs(*of->run)) < 0) return ret;
    // Queue slots are assigned before the loop below reports streams ready, so the indices are
    // settled before the muxer can start. The buffer duration goes from seconds to microseconds:
    // 10 becomes 10000000.
    if ((ret = check_sync_queues(of, int64_t(o->shortest_buf_duration * 1000000))) < 0) {
        av_log(of, AV_LOG_FATAL, "Error setting up output sync queues\n");
        return ret;
    }

    for (OutputStream* ost : of->streams) {
        // Streams fed by a filter are left alone here, since their encoder parameters depend on
        // what the filter delivers.
        if (ost->filter) continue;
        // Subtitle encoders open without a frame; copies are ready now.
        if (ost->encoder) {
            if ((ret = encoder_open(ost, nullptr)) < 0) return ret;
        } else if ((ret = mux_stream_ready(of, ost)) < 0) {
            return ret;
        }
    }
    // With no streams, the loop above had nothing to report ready, so the header has to be
    // requested directly.
    if ((oc->oformat->flags & AVFMT_NOSTREAMS) && !oc->nb_streams) return mux_write_header_when_ready(of);
    return 0;
}

}  // namespace fftools
