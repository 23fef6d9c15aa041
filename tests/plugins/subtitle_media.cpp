/*
 * Writes small media files through the FFmpeg libraries and reads finished ones back as plain
 * structs in milliseconds. Both makers fill a Writer, which holds the muxer and the optional video
 * encoder: streams, tags and chapters are set first, then the header is written, then packets, and
 * Writer::finish ends the file. The subtitle maker feeds video frames and encoded cues to the
 * muxer in time order, while the clip maker leaves all its frames to finish. The two readers share
 * openInput and close the input themselves. Failures travel as text, and an empty text means
 * success.
 */
#include "tests/plugins/subtitle_media.h"

#include "tests/fftools/test_media.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cstring>

namespace fftools::test {

namespace {

std::string errorText(const char* what, int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof(buf));
    return std::string(what) + ": " + buf;
}

// The text subtitle encoders parse this header when they open. Its style "Default" is the one that
// fillSubtitle's dialogue lines name.
constexpr const char* kAssHeader =
    "[Script Info]\r\nScriptType: v4.00+\r\nPlayResX: 384\r\nPlayResY: 288\r\n\r\n[V4+ Styles]\r\n"
    "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
    "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, "
    "MarginR, MarginV, Encoding\r\n"
    "Style: Default,Arial,16,&Hffffff,&Hffffff,&H0,&H0,0,0,0,0,100,100,0,0,1,1,0,2,10,10,10,0\r\n\r\n"
    "[Events]\r\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n";

// Video frames and subtitle packets written in time order.
struct Writer {
    // Owned by the Writer and released in finish, as is the encoder. The stream belongs to this
    // context and goes with it.
    AVFormatContext* oc = nullptr;
    // Stays null when the file has no video; finish tests this before draining.
    AVCodecContext* video = nullptr;
    AVStream* vst = nullptr;
    int width = 0, height = 0;

    // Sends one frame, or null to drain the encoder, then writes each packet that is ready. One
    // call may write no packet or several, as an encoder can hold frames back.
    int writeVideo(AVFrame* frame) {
        int ret = avcodec_send_frame(video, frame);
        AVPacket* pkt = av_packet_alloc();
        while (ret >= 0 && (ret = avcodec_receive_packet(video, pkt)) >= 0) {
            // The muxer may replace the stream's time base when it writes the header. Frame 5 at
            // 25 fps leaves the encoder with pts 5 and becomes 200 in a 1/1000 base.
            av_packet_rescale_ts(pkt, video->time_base, vst->time_base);
            pkt->stream_index = vst->index;
            ret = av_interleaved_write_frame(oc, pkt);
        }
        av_packet_free(&pkt);
        // EAGAIN means the encoder wants another frame and EOF that it is drained. Both are the
        // normal ends of the loop, so they count as success.
        return ret == AVERROR(EAGAIN) || ret == AVERROR_EOF ? 0 : ret;
    }
    // Needs oc, width and height set, and must run before the header is written, because the
    // header stores the codec parameters copied here.
    int openVideo(const char* codec_name, int fps, int gop) {
        const AVCodec* codec = avcodec_find_encoder_by_name(codec_name);
        vst = avformat_new_stream(oc, nullptr);
        video = avcodec_alloc_context3(codec);
        video->width = width;
        video->height = height;
        video->pix_fmt = AV_PIX_FMT_YUV420P;
        video->time_base = {1, fps};
        video->framerate = {fps, 1};
        // 0 keeps the encoder's own default; 1 makes each frame a key frame.
        if (gop) video->gop_size = gop;
        // Must be set before the encoder opens, since that is when it decides whether its headers
        // go into extradata.
        if (oc->oformat->flags & AVFMT_GLOBALHEADER) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        const int ret = avcodec_open2(video, codec, nullptr);
        if (ret < 0) return ret;
        vst->time_base = video->time_base;
        return avcodec_parameters_from_context(vst->codecpar, video);
    }
    // Writes the rest of the video, the trailer, and frees everything.
    std::string finish(int ret, int frames_written, int frames) {
        while (ret >= 0 && frames_written < frames) ret = frame(frames_written++);
        // Packets still held by the encoder have to reach the file before the trailer.
        if (ret >= 0 && video) ret = writeVideo(nullptr);
        if (ret >= 0) ret = av_write_trailer(oc);
        // Reached after an error too, so a failed write still releases the encoder, the file and
        // the muxer.
        avcodec_free_context(&video);
        // Freeing the format context doesn't close a file opened with avio_open, so it is closed
        // first, while oc still exists.
        avio_closep(&oc->pb);
        avformat_free_context(oc);
        return ret < 0 ? errorText("writing", ret) : "";
    }
    // Encodes picture n of the test pattern. The number is also its time, as the encoder's time
    // base is one frame.
    int frame(int n) {
        AVFrame* f = av_frame_alloc();
        f->format = AV_PIX_FMT_YUV420P;
        f->width = width;
        f->height = height;
        // The buffer is sized from the format, width and height set above.
        int ret = av_frame_get_buffer(f, 0);
        if (ret >= 0) {
            const std::vector<uint8_t> p = pattern_yuv420p(n, width, height);
            const uint8_t* src = p.data();
            for (int plane = 0; plane < 3; plane++) {
                // Chroma planes have half the size each way: 64x48 luma goes with 32x24 chroma.
                const int w = plane ? width / 2 : width, h = plane ? height / 2 : height;
                // Rows are copied one by one because linesize may exceed the width through
                // padding, while the pattern is packed.
                for (int y = 0; y < h; y++, src += w) memcpy(f->data[plane] + y * f->linesize[plane], src, size_t(w));
            }
            f->pts = n;
            ret = writeVideo(f);
        }
        av_frame_free(&f);
        return ret;
    }
};

// Opens a file to read it back; answers an empty text or what failed.
std::string openInput(const std::string& path, AVFormatContext** ic) {
    // On success the caller must close the context; on failure the library has already freed it.
    const int ret = avformat_open_input(ic, path.c_str(), nullptr, nullptr);
    if (ret < 0) return errorText("open", ret);
    avformat_find_stream_info(*ic, nullptr);
    return "";
}

// Builds the subtitle as a decoder would hand it over. The memory comes from the av_ allocators
// because avsubtitle_free releases it.
void fillSubtitle(AVSubtitle* sub, const Cue& c, bool bitmap, int order) {
    memset(sub, 0, sizeof(*sub));
    // The pts is in microseconds, but display times are milliseconds counted from it: a cue from
    // 200 to 400 gives pts 200000 and end 200. The start offset stays 0.
    sub->pts = c.start_ms * 1000;
    sub->end_display_time = uint32_t(c.end_ms - c.start_ms);
    sub->num_rects = 1;
    sub->rects = static_cast<AVSubtitleRect**>(av_mallocz(sizeof(AVSubtitleRect*)));
    AVSubtitleRect* r = sub->rects[0] = static_cast<AVSubtitleRect*>(av_mallocz(sizeof(AVSubtitleRect)));
    if (bitmap) {
        r->type = SUBTITLE_BITMAP;
        r->x = c.x;
        r->y = c.y;
        r->w = c.w;
        r->h = c.h;
        r->nb_colors = 4;
        r->data[0] = static_cast<uint8_t*>(av_malloc(size_t(c.w * c.h)));
        // One byte per pixel, each an index into the palette: the whole rectangle uses entry 1.
        memset(r->data[0], 1, size_t(c.w * c.h));
        r->linesize[0] = c.w;
        // Room for 256 entries of four bytes. All but entry 1 stay zero, which is fully
        // transparent.
        r->data[1] = static_cast<uint8_t*>(av_mallocz(1024));
        reinterpret_cast<uint32_t*>(r->data[1])[1] = c.color;
    } else {
        r->type = SUBTITLE_ASS;
        // Eight commas stand before the text; decode_subtitles counts the same eight to find it
        // again.
        r->ass = av_asprintf("%d,0,Default,,0,0,0,,%s", order, c.text.c_str());
    }
}

}  // namespace

std::string make_subtitle_file(const std::string& path, const SubtitleFileSpec& spec) {
    Writer w;
    w.width = spec.width;
    w.height = spec.height;
    int ret = avformat_alloc_output_context2(&w.oc, nullptr, nullptr, path.c_str());
    if (!w.oc) return errorText("muxer", ret);
    const bool bitmap = spec.codec == "dvdsub";
    // The video is opened before the subtitle stream is made, so it is stream 0 when there is one.
    if (spec.video_frames && (ret = w.openVideo("ffv1", 25, 0)) < 0) return errorText("video encoder", ret);
    const AVCodec* scodec = avcodec_find_encoder_by_name(spec.codec.c_str());
    AVCodecContext* sctx = avcodec_alloc_context3(scodec);
    sctx->time_base = AV_TIME_BASE_Q;
    sctx->width = spec.bitmap_width ? spec.bitmap_width : spec.width;
    sctx->height = spec.bitmap_height ? spec.bitmap_height : spec.height;
    if (!bitmap) {
        // A copy, because the codec context frees its header itself.
        sctx->subtitle_header = reinterpret_cast<uint8_t*>(av_strdup(kAssHeader));
        sctx->subtitle_header_size = int(strlen(kAssHeader));
    }
    if ((ret = avcodec_open2(sctx, scodec, nullptr)) < 0) return errorText("subtitle encoder", ret);
    AVStream* sst = avformat_new_stream(w.oc, nullptr);
    sst->time_base = {1, 1000};
    avcodec_parameters_from_context(sst->codecpar, sctx);
    // Removes the whole "size:" line, newline included, from the stream's copy of the header; the
    // encoder's own is untouched. This has to precede avformat_write_header, which stores the
    // extradata.
    if (spec.bitmap_width && sst->codecpar->extradata) {
        std::string header(reinterpret_cast<const char*>(sst->codecpar->extradata), size_t(sst->codecpar->extradata_size));
        const size_t at = header.find("size:");
        if (at != std::string::npos) header.erase(at, header.find('\n', at) + 1 - at);
        memcpy(sst->codecpar->extradata, header.data(), header.size());
        // The text only got shorter, so it fits in place, and the freed tail is zeroed.
        memset(sst->codecpar->extradata + header.size(), 0, size_t(sst->codecpar->extradata_size) - header.size());
        sst->codecpar->extradata_size = int(header.size());
    }
    if ((ret = avio_open(&w.oc->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0) return errorText("open", ret);
    if ((ret = avformat_write_header(w.oc, nullptr)) < 0) return errorText("header", ret);

    int frame = 0;
    std::vector<uint8_t> buf(1 << 20);
    for (size_t i = 0; i < spec.cues.size() && ret >= 0; i++) {
        // Frames earlier than the cue go first, at 40 ms each. For a cue at 200, frames 0 to 4 are
        // written and frame 5, at 200, follows the subtitle.
        const Cue& c = spec.cues[i];
        while (ret >= 0 && frame < spec.video_frames && frame * 40 < c.start_ms) ret = w.frame(frame++);
        AVSubtitle sub;
        fillSubtitle(&sub, c, bitmap, int(i));
        const int size = avcodec_encode_subtitle(sctx, buf.data(), int(buf.size()), &sub);
        // Freed before the size is checked, so a failed encode releases it too.
        avsubtitle_free(&sub);
        if (size < 0) {
            // The negative code goes on to finish, which then skips the remaining frames and the
            // trailer but still cleans up.
            ret = size;
            break;
        }
        AVPacket* pkt = av_packet_alloc();
        av_new_packet(pkt, size);
        memcpy(pkt->data, buf.data(), size_t(size));
        // Milliseconds are written unscaled, which relies on the muxer keeping the 1/1000 base set
        // above, as Matroska does.
        pkt->pts = pkt->dts = c.start_ms;
        pkt->duration = c.end_ms - c.start_ms;
        pkt->stream_index = sst->index;
        pkt->flags |= AV_PKT_FLAG_KEY;
        ret = av_interleaved_write_frame(w.oc, pkt);
        av_packet_free(&pkt);
    }
    avcodec_free_context(&sctx);
    return w.finish(ret, frame, spec.video_frames);
}

// Reads the first subtitle stream only. A packet that fails to decode still counts in packets and
// packet_pts_ms but yields no cue.
DecodedSubtitles decode_subtitles(const std::string& path) {
    DecodedSubtitles out;
    AVFormatContext* ic = nullptr;
    if (!(out.error = openInput(path, &ic)).empty()) return out;
    int ret = 0;
    int index = -1;
    for (unsigned i = 0; i < ic->nb_streams; i++)
        if (ic->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE && index < 0) index = int(i);
    if (index < 0) {
        out.error = "no subtitle stream";
        avformat_close_input(&ic);
        return out;
    }
    AVStream* st = ic->streams[index];
    out.codec = avcodec_get_name(st->codecpar->codec_id);
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    AVCodecContext* c = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(c, st->codecpar);
    // The decoder needs this to turn packet times into sub.pts in microseconds; without it sub.pts
    // stays unset.
    c->pkt_timebase = st->time_base;
    // On failure the read loop is skipped and the common cleanup below still runs.
    if ((ret = avcodec_open2(c, codec, nullptr)) < 0) out.error = errorText("decoder", ret);
    AVPacket* pkt = av_packet_alloc();
    while (out.error.empty() && av_read_frame(ic, pkt) >= 0) {
        if (pkt->stream_index == index) {
            out.packets++;
            AVSubtitle sub{};
            int got = 0;
            const int64_t pktPts = av_rescale_q(pkt->pts, st->time_base, AVRational{1, 1000});
            const int64_t pktDur = av_rescale_q(pkt->duration, st->time_base, AVRational{1, 1000});
            out.packet_pts_ms.push_back(pktPts);
            if (avcodec_decode_subtitle2(c, &sub, &got, pkt) >= 0 && got) {
                // A subtitle without rectangles only clears the screen. This is why four DVB
                // packets can give two cues.
                if (sub.num_rects) {
                    DecodedCue cue;
                    cue.pts_ms = sub.pts / 1000;
                    cue.start_ms = cue.pts_ms + sub.start_display_time;
                    // UINT32_MAX means no known end, and 0 may mean none was given, so the
                    // packet's end is used: 1500 with duration 1000 ends at 2500. A zero end
                    // without a packet duration leaves the cue ending at its pts.
                    cue.end_ms = sub.end_display_time == UINT32_MAX || (!sub.end_display_time && pktDur > 0)
                                     ? pktPts + pktDur
                                     : cue.pts_ms + sub.end_display_time;
                    cue.packet_pts_ms = pktPts;
                    cue.packet_duration_ms = pktDur;
                    cue.rects = int(sub.num_rects);
                    const AVSubtitleRect* r = sub.rects[0];
                    cue.bitmap = r->type == SUBTITLE_BITMAP;
                    if (r->ass) {
                        const char* p = r->ass;
                        // Stops after the eighth comma, so commas in the dialogue survive:
                        // "0,0,Default,,0,0,0,,one, two" gives "one, two". A line with fewer
                        // commas gives an empty text.
                        for (int commas = 0; *p && commas < 8; p++)
                            if (*p == ',') commas++;
                        cue.text = p;
                    }
                    out.cues.push_back(cue);
                }
                avsubtitle_free(&sub);
            }
        }
        // Done for packets of other streams as well, since av_read_frame hands over a new
        // reference each time.
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    avcodec_free_context(&c);
    avformat_close_input(&ic);
    return out;
}

std::string make_tagged_clip(const std::string& path, const TaggedClipSpec& spec) {
    Writer w;
    w.width = 64;
    w.height = 48;
    int ret = avformat_alloc_output_context2(&w.oc, nullptr, nullptr, path.c_str());
    if (!w.oc) return errorText("muxer", ret);
    if ((ret = w.openVideo(spec.codec.c_str(), spec.fps, 1)) < 0) return errorText("video encoder", ret);
    // Tags and chapters must be in place before the header is written.
    for (const auto& [k, v] : spec.global_tags) av_dict_set(&w.oc->metadata, k.c_str(), v.c_str(), 0);
    for (const auto& [k, v] : spec.stream_tags) av_dict_set(&w.vst->metadata, k.c_str(), v.c_str(), 0);
    for (size_t i = 0; i < spec.chapters.size(); i++) {
        // Allocated with av_mallocz because the format context frees its chapters itself.
        auto* ch = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
        ch->id = int64_t(i + 1);
        ch->time_base = {1, 1000};
        ch->start = spec.chapters[i].start_ms;
        ch->end = spec.chapters[i].end_ms;
        av_dict_set(&ch->metadata, "title", spec.chapters[i].title.c_str(), 0);
        // Grows the array and raises the counter. The cast is there because the function takes an
        // int pointer and nb_chapters is unsigned.
        av_dynarray_add(&w.oc->chapters, reinterpret_cast<int*>(&w.oc->nb_chapters), ch);
    }
    if ((ret = avio_open(&w.oc->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0) return errorText("open", ret);
    if ((ret = avformat_write_header(w.oc, nullptr)) < 0) return errorText("header", ret);
    // Nothing is written yet, so finish produces every frame from 0.
    return w.finish(0, 0, spec.frames);
}

FileMetadata read_metadata(const std::string& path) {
    FileMetadata out;
    AVFormatContext* ic = nullptr;
    if (!(out.error = openInput(path, &ic)).empty()) return out;
    auto copy = [](const AVDictionary* d) {
        std::map<std::string, std::string> m;
        // Passing the previous entry back resumes the walk after it, until null. A null dictionary
        // gives an empty map, and for a repeated key the last value stays.
        for (const AVDictionaryEntry* e = nullptr; (e = av_dict_get(d, "", e, AV_DICT_IGNORE_SUFFIX));)
            m[e->key] = e->value;
        return m;
    };
    out.global = copy(ic->metadata);
    // Streams without tags get an empty map, so positions match the file's stream indexes, which
    // the programs below refer to.
    for (unsigned i = 0; i < ic->nb_streams; i++) out.streams.push_back(copy(ic->streams[i]->metadata));
    for (unsigned i = 0; i < ic->nb_chapters; i++) {
        const AVChapter* ch = ic->chapters[i];
        const AVDictionaryEntry* t = av_dict_get(ch->metadata, "title", nullptr, 0);
        // Chapters carry their own time base: 180000 in 1/90000 becomes 2000 ms. A chapter without
        // a title gets an empty one.
        out.chapters.push_back({av_rescale_q(ch->start, ch->time_base, AVRational{1, 1000}),
                                av_rescale_q(ch->end, ch->time_base, AVRational{1, 1000}), t ? t->value : ""});
    }
    for (unsigned i = 0; i < ic->nb_programs; i++) {
        const AVProgram* p = ic->programs[i];
        FileMetadata::Program prog;
        prog.id = p->id;
        prog.tags = copy(p->metadata);
        for (unsigned k = 0; k < p->nb_stream_indexes; k++) prog.streams.push_back(p->stream_index[k]);
        out.programs.push_back(prog);
    }
    avformat_close_input(&ic);
    return out;
}

}  // namespace fftools::test
