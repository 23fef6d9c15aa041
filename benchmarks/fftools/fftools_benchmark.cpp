// The command engine's stream copy against a direct libav remux loop, and the
// time a stop takes to end a run.
//
//   Remux/Engine           fftools_run "-i in.mp4 -c copy out.mp4" of a 60 s
//                          1280x720 30 fps H.264 + AAC MP4 made here with
//                          libx264 (goal: within 1.1x of Remux/DirectLoop).
//   Remux/DirectLoop       the same remux written directly against libav:
//                          open, copy the parameters, read, rescale, write.
//   Remux/EngineFaststart  the engine's remux with -movflags +faststart, and
//   Remux/DirectFaststart  the direct loop with the same muxer option.
//   Remux/EngineOverDirect the two remuxes in turn in every iteration (each first
//   (...Faststart)         every other time), with the median ratio of their
//                          times as "ratio": the figure to hold against the
//                          goal on a shared machine.
//   CancelMidRemux         from fftools_cancel() during a remux of that file
//                          until fftools_run has returned (goal: within 100 ms);
//                          the output is finalised in that time.
//   CancelStalledRead      the same for a run blocked on a TCP input on
//                          127.0.0.1 that accepts and never sends (goal:
//                          within about 200 ms).
//
//   Transcode/EngineOverDirect  fftools_run of a 30 s 1280x720 30 fps H.264
//                          MP4 (made here) scaled to 854x480 and re-encoded
//                          with libx264 at preset ultrafast, paired with a
//                          direct libav decode -> swscale -> libx264 -> MP4
//                          loop; median ratio (goal: within 1.1x).
//   Transcode/WithAacEngineOverDirect  the same with the file's AAC track
//                          decoded and re-encoded with AAC (frames gathered to
//                          the encoder's 1024 samples), paired with the direct
//                          loop above plus a direct audio loop; median ratio
//                          (goal: within 1.1x).
//   FilterGraph/EngineOverDirect  the same frames through "pad, scale,
//                          format" into rawvideo (null muxer) by the engine,
//                          paired with a direct libavfilter loop doing the
//                          same; median ratio (goal: within 1.1x).
//
// The inputs are made once in a scratch folder beside the program.
//
// Usage: fftools_benchmark [Google Benchmark options]

#include "plugins/vornplayer/fftools/engine_log.h"
#include "plugins/vornplayer/fftools/fftools.h"
#include "tests/fftools/test_media.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

fs::path g_scratch;
std::string g_input;
std::string g_transcodeInput;
const char* const kChain = "pad=1296:736:8:8,scale=854:480,format=yuv420p";

std::string scratch(const std::string& name) { return (g_scratch / name).string(); }

int runEngine(const std::vector<std::string>& args) {
    std::vector<char*> argv = {const_cast<char*>("ffmpeg")};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return fftools_run(int(argv.size()) - 1, argv.data());
}

std::vector<std::string> remuxArgs(const std::string& out, bool faststart) {
    std::vector<std::string> args = {"-hide_banner", "-loglevel", "error", "-nostats", "-y",
                                     "-i",           g_input,     "-c",    "copy"};
    if (faststart) {
        args.push_back("-movflags");
        args.push_back("+faststart");
    }
    args.push_back(out);
    return args;
}

// A remux written directly against the libraries, with no engine around it.
int directRemux(const std::string& in, const std::string& out, bool faststart) {
    AVFormatContext* ic = nullptr;
    int ret = avformat_open_input(&ic, in.c_str(), nullptr, nullptr);
    if (ret < 0) return ret;
    if ((ret = avformat_find_stream_info(ic, nullptr)) < 0) return ret;
    AVFormatContext* oc = nullptr;
    avformat_alloc_output_context2(&oc, nullptr, nullptr, out.c_str());
    if (!oc) return AVERROR(ENOMEM);
    for (unsigned i = 0; i < ic->nb_streams; i++) {
        AVStream* st = avformat_new_stream(oc, nullptr);
        avcodec_parameters_copy(st->codecpar, ic->streams[i]->codecpar);
        st->codecpar->codec_tag = 0;
        st->time_base = ic->streams[i]->time_base;
    }
    AVDictionary* opts = nullptr;
    if (faststart) av_dict_set(&opts, "movflags", "+faststart", 0);
    if ((ret = avio_open(&oc->pb, out.c_str(), AVIO_FLAG_WRITE)) >= 0) ret = avformat_write_header(oc, &opts);
    av_dict_free(&opts);
    AVPacket* pkt = av_packet_alloc();
    while (ret >= 0 && av_read_frame(ic, pkt) >= 0) {
        AVStream* in_st = ic->streams[pkt->stream_index];
        av_packet_rescale_ts(pkt, in_st->time_base, oc->streams[pkt->stream_index]->time_base);
        pkt->pos = -1;
        ret = av_interleaved_write_frame(oc, pkt);
    }
    av_packet_free(&pkt);
    if (ret >= 0) ret = av_write_trailer(oc);
    avio_closep(&oc->pb);
    avformat_free_context(oc);
    avformat_close_input(&ic);
    return ret;
}


// Decodes the first video stream and hands every frame (then none) to sink.
template <typename Sink>
int decodeFrames(const std::string& in, Sink&& sink, AVCodecContext** decoder_out = nullptr) {
    AVFormatContext* ic = nullptr;
    int ret = avformat_open_input(&ic, in.c_str(), nullptr, nullptr);
    if (ret < 0) return ret;
    if ((ret = avformat_find_stream_info(ic, nullptr)) < 0) return ret;
    const int idx = av_find_best_stream(ic, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVStream* st = ic->streams[idx];
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    AVCodecContext* dec = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(dec, st->codecpar);
    dec->pkt_timebase = st->time_base;
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "threads", "auto", 0);
    ret = avcodec_open2(dec, codec, &opts);
    av_dict_free(&opts);
    if (decoder_out) *decoder_out = dec;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto drainDecoder = [&] {
        int r = 0;
        while (r >= 0 && (r = avcodec_receive_frame(dec, frame)) >= 0) {
            frame->pts = frame->best_effort_timestamp;
            r = sink(frame, st);
            av_frame_unref(frame);
        }
        return r == AVERROR(EAGAIN) || r == AVERROR_EOF ? 0 : r;
    };
    while (ret >= 0 && av_read_frame(ic, pkt) >= 0) {
        if (pkt->stream_index == idx && (ret = avcodec_send_packet(dec, pkt)) >= 0) ret = drainDecoder();
        av_packet_unref(pkt);
    }
    if (ret >= 0 && (ret = avcodec_send_packet(dec, nullptr)) >= 0) ret = drainDecoder();
    if (ret >= 0) ret = sink(nullptr, st);
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    avformat_close_input(&ic);
    return ret;
}

// Sends a frame (none: the flush) to the encoder and writes what comes out
// as the output's only stream.
int encodeAndWrite(AVCodecContext* enc, AVFormatContext* oc, AVStream* ost, AVPacket* pkt, AVFrame* f) {
    int ret = avcodec_send_frame(enc, f);
    while (ret >= 0 && (ret = avcodec_receive_packet(enc, pkt)) >= 0) {
        av_packet_rescale_ts(pkt, enc->time_base, ost->time_base);
        pkt->stream_index = 0;
        ret = av_interleaved_write_frame(oc, pkt);
    }
    return ret == AVERROR(EAGAIN) || ret == AVERROR_EOF ? 0 : ret;
}

// Decode, swscale to 854x480 and libx264 into an MP4, directly against the libraries.
int directTranscode(const std::string& in, const std::string& out) {
    AVFormatContext* oc = nullptr;
    avformat_alloc_output_context2(&oc, nullptr, nullptr, out.c_str());
    const AVCodec* x264 = avcodec_find_encoder_by_name("libx264");
    AVCodecContext* enc = nullptr;
    AVStream* ost = nullptr;
    SwsContext* sws = nullptr;
    AVFrame* scaled = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    int64_t next = 0;
    auto encode = [&](AVFrame* f) { return encodeAndWrite(enc, oc, ost, pkt, f); };
    int ret = decodeFrames(in, [&](AVFrame* frame, AVStream* st) {
        if (!frame) return enc ? encode(nullptr) : 0;
        if (!enc) {
            enc = avcodec_alloc_context3(x264);
            enc->width = 854;
            enc->height = 480;
            enc->pix_fmt = AV_PIX_FMT_YUV420P;
            enc->time_base = av_inv_q(st->avg_frame_rate);
            enc->framerate = st->avg_frame_rate;
            if (oc->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
            AVDictionary* opts = nullptr;
            av_dict_set(&opts, "preset", "ultrafast", 0);
            av_dict_set(&opts, "threads", "auto", 0);
            int r = avcodec_open2(enc, x264, &opts);
            av_dict_free(&opts);
            if (r < 0) return r;
            ost = avformat_new_stream(oc, nullptr);
            avcodec_parameters_from_context(ost->codecpar, enc);
            ost->time_base = enc->time_base;
            if ((r = avio_open(&oc->pb, out.c_str(), AVIO_FLAG_WRITE)) < 0) return r;
            if ((r = avformat_write_header(oc, nullptr)) < 0) return r;
            sws = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), 854, 480,
                                 AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
        }
        scaled->format = AV_PIX_FMT_YUV420P;
        scaled->width = 854;
        scaled->height = 480;
        int r = av_frame_get_buffer(scaled, 0);
        if (r < 0) return r;
        sws_scale(sws, frame->data, frame->linesize, 0, frame->height, scaled->data, scaled->linesize);
        scaled->pts = next++;
        r = encode(scaled);
        av_frame_unref(scaled);
        return r;
    });
    if (ret >= 0) ret = av_write_trailer(oc);
    sws_freeContext(sws);
    av_frame_free(&scaled);
    av_packet_free(&pkt);
    avcodec_free_context(&enc);
    avio_closep(&oc->pb);
    avformat_free_context(oc);
    return ret;
}

// The first audio stream decoded and encoded with AAC into an M4A, the
// decoded samples gathered into the encoder's fixed frame size.
int directAacTrack(const std::string& in, const std::string& out) {
    AVFormatContext* ic = nullptr;
    int ret = avformat_open_input(&ic, in.c_str(), nullptr, nullptr);
    if (ret < 0) return ret;
    if ((ret = avformat_find_stream_info(ic, nullptr)) < 0) return ret;
    const int idx = av_find_best_stream(ic, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (idx < 0) return idx;
    AVStream* st = ic->streams[idx];
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    AVCodecContext* dec = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(dec, st->codecpar);
    dec->pkt_timebase = st->time_base;
    ret = avcodec_open2(dec, codec, nullptr);
    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    AVCodecContext* enc = avcodec_alloc_context3(aac);
    enc->sample_rate = dec->sample_rate;
    enc->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_copy(&enc->ch_layout, &dec->ch_layout);
    enc->time_base = AVRational{1, dec->sample_rate};
    AVFormatContext* oc = nullptr;
    avformat_alloc_output_context2(&oc, nullptr, nullptr, out.c_str());
    if (oc->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (ret >= 0) ret = avcodec_open2(enc, aac, nullptr);
    AVStream* ost = avformat_new_stream(oc, nullptr);
    avcodec_parameters_from_context(ost->codecpar, enc);
    ost->time_base = enc->time_base;
    if (ret >= 0) ret = avio_open(&oc->pb, out.c_str(), AVIO_FLAG_WRITE);
    if (ret >= 0) ret = avformat_write_header(oc, nullptr);
    AVAudioFifo* fifo = av_audio_fifo_alloc(enc->sample_fmt, enc->ch_layout.nb_channels, enc->frame_size);
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    AVFrame* chunk = av_frame_alloc();
    int64_t next = 0;
    auto encode = [&](AVFrame* f) { return encodeAndWrite(enc, oc, ost, pkt, f); };
    auto drainFifo = [&](bool all) {
        int r = 0;
        while (r >= 0 && (av_audio_fifo_size(fifo) >= enc->frame_size || (all && av_audio_fifo_size(fifo) > 0))) {
            chunk->nb_samples = std::min(enc->frame_size, av_audio_fifo_size(fifo));
            chunk->format = enc->sample_fmt;
            av_channel_layout_copy(&chunk->ch_layout, &enc->ch_layout);
            chunk->sample_rate = enc->sample_rate;
            if ((r = av_frame_get_buffer(chunk, 0)) < 0) break;
            av_audio_fifo_read(fifo, reinterpret_cast<void**>(chunk->data), chunk->nb_samples);
            chunk->pts = next;
            next += chunk->nb_samples;
            r = encode(chunk);
            av_frame_unref(chunk);
        }
        return r;
    };
    auto drainDecoder = [&] {
        int r = 0;
        while (r >= 0 && (r = avcodec_receive_frame(dec, frame)) >= 0) {
            av_audio_fifo_write(fifo, reinterpret_cast<void**>(frame->extended_data), frame->nb_samples);
            av_frame_unref(frame);
            r = drainFifo(false);
        }
        return r == AVERROR(EAGAIN) || r == AVERROR_EOF ? 0 : r;
    };
    while (ret >= 0 && av_read_frame(ic, pkt) >= 0) {
        if (pkt->stream_index == idx && (ret = avcodec_send_packet(dec, pkt)) >= 0) ret = drainDecoder();
        av_packet_unref(pkt);
    }
    if (ret >= 0 && (ret = avcodec_send_packet(dec, nullptr)) >= 0) ret = drainDecoder();
    if (ret >= 0) ret = drainFifo(true);
    if (ret >= 0) ret = encode(nullptr);
    if (ret >= 0) ret = av_write_trailer(oc);
    av_audio_fifo_free(fifo);
    av_frame_free(&chunk);
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&enc);
    avcodec_free_context(&dec);
    avio_closep(&oc->pb);
    avformat_free_context(oc);
    avformat_close_input(&ic);
    return ret;
}

// The same frames through the chain with libavfilter into the rawvideo encoder.
int directFilterGraph(const std::string& in) {
    AVFilterGraph* graph = nullptr;
    AVFilterContext *src = nullptr, *sink = nullptr;
    AVCodecContext* enc = nullptr;
    AVFrame* filtered = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    auto pull = [&]() {
        int r = 0;
        while ((r = av_buffersink_get_frame(sink, filtered)) >= 0) {
            if (!enc) {
                enc = avcodec_alloc_context3(avcodec_find_encoder(AV_CODEC_ID_RAWVIDEO));
                enc->width = filtered->width;
                enc->height = filtered->height;
                enc->pix_fmt = AVPixelFormat(filtered->format);
                enc->time_base = av_buffersink_get_time_base(sink);
                if ((r = avcodec_open2(enc, enc->codec, nullptr)) < 0) return r;
            }
            r = avcodec_send_frame(enc, filtered);
            while (r >= 0 && (r = avcodec_receive_packet(enc, pkt)) >= 0) av_packet_unref(pkt);
            av_frame_unref(filtered);
        }
        return r == AVERROR(EAGAIN) || r == AVERROR_EOF ? 0 : r;
    };
    int ret = decodeFrames(in, [&](AVFrame* frame, AVStream* st) {
        if (!frame) {
            int r = av_buffersrc_add_frame(src, nullptr);
            return r < 0 ? r : pull();
        }
        if (!graph) {
            graph = avfilter_graph_alloc();
            char args[256];
            snprintf(args, sizeof(args), "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=0/1", frame->width,
                     frame->height, frame->format, st->time_base.num, st->time_base.den);
            avfilter_graph_create_filter(&src, avfilter_get_by_name("buffer"), "in", args, nullptr, graph);
            avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph);
            AVFilterInOut* outputs = avfilter_inout_alloc();
            AVFilterInOut* inputs = avfilter_inout_alloc();
            outputs->name = av_strdup("in");
            outputs->filter_ctx = src;
            inputs->name = av_strdup("out");
            inputs->filter_ctx = sink;
            int r = avfilter_graph_parse_ptr(graph, kChain, &inputs, &outputs, nullptr);
            avfilter_inout_free(&inputs);
            avfilter_inout_free(&outputs);
            if (r < 0 || (r = avfilter_graph_config(graph, nullptr)) < 0) return r;
        }
        int r = av_buffersrc_add_frame_flags(src, frame, AV_BUFFERSRC_FLAG_KEEP_REF);
        return r < 0 ? r : pull();
    });
    avfilter_graph_free(&graph);
    avcodec_free_context(&enc);
    av_frame_free(&filtered);
    av_packet_free(&pkt);
    return ret;
}

// The engine's command and a direct loop in turn in every iteration; the
// counters give the median of the per-iteration ratios and both times.
void PairedRuns(benchmark::State& state, const std::vector<std::string>& args, const std::function<int()>& direct) {
    std::vector<double> ratios, engineMs, directMs;
    // Each goes first every other time, so that neither always finds the
    // caches as the other left them.
    bool engineFirst = true;
    auto timedMs = [](const auto& run, bool& ok) {
        const auto t0 = Clock::now();
        ok = run();
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    };
    auto engine = [&] { return runEngine(args) == 0; };
    auto directLoop = [&] { return direct() >= 0; };
    for (auto _ : state) {
        double e = 0, d = 0;
        bool engineOk = false, directOk = false;
        if (engineFirst) {
            e = timedMs(engine, engineOk);
            d = timedMs(directLoop, directOk);
        } else {
            d = timedMs(directLoop, directOk);
            e = timedMs(engine, engineOk);
        }
        engineFirst = !engineFirst;
        if (!engineOk) state.SkipWithError("the engine's run failed");
        if (!directOk) state.SkipWithError("the direct loop failed");
        engineMs.push_back(e);
        directMs.push_back(d);
        ratios.push_back(e / d);
        state.SetIterationTime(e / 1000);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    };
    state.counters["ratio"] = median(ratios);
    state.counters["engine_ms"] = median(engineMs);
    state.counters["direct_ms"] = median(directMs);
}

// The whole transcode with sound: video as above and the AAC track (the
// direct side writes the two into separate files).
void TranscodeWithAacOverDirect(benchmark::State& state) {
    const std::vector<std::string> args = {"-hide_banner", "-loglevel", "error", "-nostats", "-y", "-i",
                                           g_transcodeInput, "-vf", "scale=854:480", "-c:v", "libx264",
                                           "-preset", "ultrafast", "-c:a", "aac", scratch("engine-480p-aac.mp4")};
    PairedRuns(state, args, [] {
        int ret = directTranscode(g_transcodeInput, scratch("direct-480p.mp4"));
        return ret < 0 ? ret : directAacTrack(g_transcodeInput, scratch("direct-aac.m4a"));
    });
}

void TranscodeOverDirect(benchmark::State& state) {
    const std::vector<std::string> args = {"-hide_banner", "-loglevel", "error", "-nostats", "-y", "-i",
                                           g_transcodeInput, "-an", "-vf", "scale=854:480", "-c:v", "libx264",
                                           "-preset", "ultrafast", scratch("engine-480p.mp4")};
    PairedRuns(state, args, [] { return directTranscode(g_transcodeInput, scratch("direct-480p.mp4")); });
}

void FilterGraphOverDirect(benchmark::State& state) {
    const std::vector<std::string> args = {"-hide_banner", "-loglevel", "error", "-nostats", "-y", "-i",
                                           g_transcodeInput, "-an", "-vf", kChain, "-c:v", "rawvideo", "-f", "null",
                                           scratch("frames.null")};
    PairedRuns(state, args, [] { return directFilterGraph(g_transcodeInput); });
}

void EngineRemux(benchmark::State& state, bool faststart) {
    const auto args = remuxArgs(scratch("engine.mp4"), faststart);
    for (auto _ : state)
        if (runEngine(args) != 0) state.SkipWithError("the engine's remux failed");
}

void DirectRemux(benchmark::State& state, bool faststart) {
    for (auto _ : state)
        if (directRemux(g_input, scratch("direct.mp4"), faststart) < 0) state.SkipWithError("the direct remux failed");
}

// Engine and direct loop one after the other in every iteration, so that a
// machine whose load changes treats both alike.
void EngineOverDirect(benchmark::State& state, bool faststart) {
    PairedRuns(state, remuxArgs(scratch("engine.mp4"), faststart),
               [faststart] { return directRemux(g_input, scratch("direct.mp4"), faststart); });
}

// Sees when a run has begun copying.
class RunWatch {
public:
    RunWatch() {
        fftools::set_log_observer([this](int, const std::string& line) {
            if (line.find("Stream mapping:") != std::string::npos) copying_ = true;
        });
    }
    ~RunWatch() { fftools::set_log_observer({}); }
    bool copying() const { return copying_; }
    void reset() { copying_ = false; }

private:
    std::atomic<bool> copying_{false};
};

void CancelMidRemux(benchmark::State& state) {
    RunWatch watch;
    // Info level, so that the watch sees the stream mapping; nothing is printed.
    auto args = remuxArgs(scratch("cancelled.mp4"), false);
    args[2] = "info";
    for (auto _ : state) {
        watch.reset();
        std::atomic<bool> done{false};
        Clock::time_point returned;
        std::thread run([&] {
            runEngine(args);
            returned = Clock::now();
            done = true;
        });
        while (!watch.copying()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const Clock::time_point asked = Clock::now();
        fftools_cancel();
        run.join();
        if (!done) state.SkipWithError("no return");
        state.SetIterationTime(std::chrono::duration<double>(returned - asked).count());
    }
}

void CancelStalledRead(benchmark::State& state) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    listen(fd, 8);
    const std::string url = "tcp://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
    const std::vector<std::string> args = {"-hide_banner", "-loglevel",           "quiet", "-y", "-i", url, "-c",
                                           "copy",         scratch("stalled.mp4")};
    for (auto _ : state) {
        Clock::time_point returned;
        std::thread run([&] {
            runEngine(args);
            returned = Clock::now();
        });
        int client = accept(fd, nullptr, nullptr);  // the engine now waits for data
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const Clock::time_point asked = Clock::now();
        fftools_cancel();
        run.join();
        close(client);
        state.SetIterationTime(std::chrono::duration<double>(returned - asked).count());
    }
    close(fd);
}

// After the table, each figure beside its goal with met or missed: the
// engine's time over the direct loop's (the paired medians, which a shared
// machine disturbs least), and how soon a stop ends a run.
class GoalReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            times_[r.benchmark_name()] = r.GetAdjustedRealTime();
            if (auto it = r.counters.find("ratio"); it != r.counters.end()) ratios_[r.benchmark_name()] = it->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto row = [](const char* name, double value, const char* unit, double goal) {
            if (value < 0) return;
            printf("  %-44s %8.3f%s  goal <= %.3g%s  [%s]\n", name, value, unit, goal, unit,
                   value <= goal ? "met" : "MISSED");
        };
        printf("goals:\n");
        row("remux, engine over direct loop (paired)", find(ratios_, "Remux/EngineOverDirect/"), "x", 1.1);
        row("remux +faststart, engine over direct (paired)", find(ratios_, "Remux/EngineOverDirectFaststart"), "x",
            1.1);
        const double e = find(times_, "Remux/Engine/"), d = find(times_, "Remux/DirectLoop");
        if (e > 0 && d > 0) row("remux, engine over direct loop (separate runs)", e / d, "x", 1.1);
        row("transcode 720p -> 480p libx264, engine over direct", find(ratios_, "Transcode/EngineOverDirect"), "x",
            1.1);
        row("transcode with AAC, engine over direct", find(ratios_, "Transcode/WithAacEngineOverDirect"), "x",
            1.1);
        row("filter graph pad,scale,format, engine over direct", find(ratios_, "FilterGraph/EngineOverDirect"), "x",
            1.1);
        row("stop during a remux", find(times_, "CancelMidRemux"), " ms", 100);
        row("stop of a stalled read", find(times_, "CancelStalledRead"), " ms", 200);
    }

private:
    static double find(const std::map<std::string, double>& in, const std::string& prefix) {
        for (const auto& [name, value] : in)
            if (name.rfind(prefix, 0) == 0 || name + "/" == prefix) return value;
        return -1;
    }
    std::map<std::string, double> times_, ratios_;
};

}  // namespace

// A 1280x720 30 fps H.264 MP4 of the given length, made once.
bool makeInput(const std::string& file, double seconds, bool audio) {
    if (fs::exists(file)) return true;
    fftools::test::VideoSpec spec;
    spec.seconds = seconds;
    spec.width = 1280;
    spec.height = 720;
    spec.fps = 30;
    spec.gop = 60;
    spec.audio = audio;
    printf("Making %s ...\n", file.c_str());
    const std::string err = fftools::test::make_video(file, spec);
    if (!err.empty()) fprintf(stderr, "could not make the input: %s\n", err.c_str());
    return err.empty();
}

int main(int argc, char** argv) {
    g_scratch = fs::path(argv[0]).parent_path() / "fftools-benchmark-media";
    fs::create_directories(g_scratch);
    g_input = scratch("input-720p-60s.mp4");
    g_transcodeInput = scratch("input-720p-30s.mp4");
    if (!makeInput(g_input, 60, true) || !makeInput(g_transcodeInput, 30, true)) return 1;
    printf("Input: %s, %.1f MB\n", g_input.c_str(), double(fs::file_size(g_input)) / 1e6);
    printf("Cores: %u (the machine is shared with other builds; figures vary with its load)\n",
           std::thread::hardware_concurrency());
    fftools_allow_folder(g_scratch.string().c_str());

    benchmark::RegisterBenchmark("Remux/Engine", EngineRemux, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Remux/DirectLoop", DirectRemux, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Remux/EngineFaststart", EngineRemux, true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Remux/DirectFaststart", DirectRemux, true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Remux/EngineOverDirect", EngineOverDirect, false)
        ->UseManualTime()
        ->Iterations(41)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Remux/EngineOverDirectFaststart", EngineOverDirect, true)
        ->UseManualTime()
        ->Iterations(41)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Transcode/EngineOverDirect", TranscodeOverDirect)
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Transcode/WithAacEngineOverDirect", TranscodeWithAacOverDirect)
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FilterGraph/EngineOverDirect", FilterGraphOverDirect)
        ->UseManualTime()
        ->Iterations(7)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CancelMidRemux", CancelMidRemux)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CancelStalledRead", CancelStalledRead)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
