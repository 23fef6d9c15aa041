/*
 * Gives the run's records what other code needs to log on them, walk them and tie them together.
 * The class accessors supply the AVClass pointer that each record's default initialiser puts in
 * its first member. The stream walkers and file lookups rely on file_index and index being
 * positions in the run's vectors. The rest decides whether a run is a plain local copy, attaches
 * engine data to frames through opaque_ref, and marks an output stream's encoding as ended.
 */
#include "plugins/vornplayer/fftools/records.h"

#include "plugins/vornplayer/fftools/sync_queue.h"

#include "plugins/vornplayer/fftools/engine_state.h"
#include "plugins/vornplayer/fftools/lib_compat.h"

extern "C" {
#include <libavfilter/avfilter.h>
}

#include <new>

namespace fftools {

namespace {

// libavutil passes the logged object itself, so the cast must name its real type: log_name sits at
// a different offset in each record.
template <typename Record>
const char* record_item_name(void* obj) {
    return static_cast<Record*>(obj)->log_name;
}

const AVClass kInputFileClass =
    make_class("InputFile", record_item_name<InputFile>, nullptr, AV_CLASS_CATEGORY_DEMUXER);
const AVClass kInputStreamClass =
    make_class("InputStream", record_item_name<InputStream>, nullptr, AV_CLASS_CATEGORY_DEMUXER);
const AVClass kOutputFileClass =
    make_class("OutputFile", record_item_name<OutputFile>, nullptr, AV_CLASS_CATEGORY_MUXER);
const AVClass kOutputStreamClass =
    make_class("OutputStream", record_item_name<OutputStream>, nullptr, AV_CLASS_CATEGORY_MUXER);
const AVClass kFilterGraphClass =
    make_class("FilterGraph", record_item_name<FilterGraph>, nullptr, AV_CLASS_CATEGORY_FILTER);

}  // namespace

const AVClass* input_file_class() { return &kInputFileClass; }
const AVClass* input_stream_class() { return &kInputStreamClass; }
const AVClass* output_file_class() { return &kOutputFileClass; }
const AVClass* output_stream_class() { return &kOutputStreamClass; }
const AVClass* filter_graph_class() { return &kFilterGraphClass; }

InputStream* next_input_stream(const Run& run, const InputStream* prev) {
    auto& files = run.input_files;
    size_t file = prev ? size_t(prev->file_index) : 0;
    size_t stream = prev ? size_t(prev->index) + 1 : 0;
    // Resetting stream with each step lets files without streams fall through. With files of 2, 0
    // and 1 streams, prev at file 0, index 1 starts at stream 2, passes files 0 and 1, and returns
    // file 2's stream 0.
    for (; file < files.size(); ++file, stream = 0)
        if (stream < files[file]->streams.size()) return files[file]->streams[stream];
    return nullptr;
}

OutputStream* next_output_stream(const Run& run, const OutputStream* prev) {
    auto& files = run.output_files;
    size_t file = prev ? size_t(prev->file_index) : 0;
    size_t stream = prev ? size_t(prev->index) + 1 : 0;
    for (; file < files.size(); ++file, stream = 0)
        if (stream < files[file]->streams.size()) return files[file]->streams[stream];
    return nullptr;
}

namespace {

// Judged by byte seeking on an open I/O context, not by the URL; a null context or one without pb
// gives false.
bool local_file(const AVFormatContext* s) { return s && s->pb && (s->pb->seekable & AVIO_SEEKABLE_NORMAL); }

}  // namespace

bool copy_only_run(const Run& run) {
    if (run.input_files.size() != 1 || run.output_files.size() != 1 || !run.filter_graphs.empty()) return false;
    const InputFile* f = run.input_files[0];
    // Any nonzero loops_left refuses, negative values included.
    if (f->read_rate || f->loops_left || f->non_blocking || f->own_io || !local_file(f->format_context)) return false;
    for (const InputStream* ist : f->streams)
        if (ist->decoding_needed) return false;
    const OutputFile* of = run.output_files[0];
    // AVFMT_NOFILE formats do their own I/O, so pb says nothing about them.
    if ((of->format->flags & AVFMT_NOFILE) || !local_file(of->format_context) || !run.sdp_path.empty()) return false;
    for (const OutputStream* ost : of->streams)
        if (ost->encoder || ost->filter || ost->type == AVMEDIA_TYPE_SUBTITLE) return false;
    return true;
}

FramePrivateData* frame_private_data(AVFrame* frame) {
    if (!frame->opaque_ref) {
        frame->opaque_ref = av_buffer_allocz(sizeof(FramePrivateData));
        if (!frame->opaque_ref) return nullptr;
        // The zeroed buffer is not yet a valid default record: dec_frame_num, for one, starts at
        // UINT64_MAX.
        new (frame->opaque_ref->data) FramePrivateData;
    } else if (av_buffer_make_writable(&frame->opaque_ref) < 0) {
        // References to a frame share this buffer, so a shared one is copied before the caller
        // writes to it.
        return nullptr;
    }
    // A buffer of another size did not come from here: start afresh.
    if (frame->opaque_ref->size != sizeof(FramePrivateData)) {
        av_buffer_unref(&frame->opaque_ref);
        // The unref cleared opaque_ref, so this call allocates the right size and goes no deeper.
        return frame_private_data(frame);
    }
    return reinterpret_cast<FramePrivateData*>(frame->opaque_ref->data);
}

// Never allocates or copies, so the frame stays untouched; null also covers a buffer of a foreign
// size.
const FramePrivateData* frame_private_data_get(const AVFrame* frame) {
    if (!frame->opaque_ref || frame->opaque_ref->size != sizeof(FramePrivateData)) return nullptr;
    return reinterpret_cast<const FramePrivateData*>(frame->opaque_ref->data);
}

InputFile* input_file_of(const InputStream* ist) { return ist->run->input_files[size_t(ist->file_index)]; }
OutputFile* output_file_of(const OutputStream* ost) { return ost->run->output_files[size_t(ost->file_index)]; }

void finish_output_stream(OutputStream* ost) {
    // Or-ing keeps MUXER_FINISHED if it is already set: 2 becomes 3. With sq_idx_encode at -1 the
    // stream has no place in the sync queue, and this bit is all that changes.
    ost->finished |= ENCODER_FINISHED;
    if (ost->sq_idx_encode >= 0)
        sync_queue_send(output_file_of(ost)->encode_sync_queue, unsigned(ost->sq_idx_encode), nullptr);
}

}  // namespace fftools
