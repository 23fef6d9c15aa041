/*
 * Decides whether a file or URL that a command names may be opened, and opens it when it may. A
 * request is judged first by protocol and then, for local files, by its resolved path against a
 * folder list that one process-wide object keeps under a mutex. Named pipes are diverted to a
 * polling reader, and their contexts are remembered so that the matching close can tell them
 * apart. Concat lists, filter text and encoder options are parsed here to find the file names
 * inside them. Folders have to be added first, since an empty list refuses local files.
 */
#include "plugins/vornplayer/fftools/access_policy.h"

#include "plugins/vornplayer/fftools/cmdline.h"
#include "plugins/vornplayer/fftools/engine_state.h"
#include "plugins/vornplayer/fftools/fftools.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavutil/avstring.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
}

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace fftools {

namespace {

// These names have to match the text that allowed_protocols returns. check decides with this
// array, while libavformat enforces the text on opens, so a name added to only one of them would
// be accepted in one place and refused in the other.
constexpr const char* kAllowedProtocols[] = {"file", "rtsp", "rtp", "udp", "tcp"};
// 16 << 20 is 16777216 bytes. The size is compared after a block is appended, so the text can pass
// the limit by at most one 4096-byte read before the list is refused.
constexpr size_t kMaxConcatListBytes = 16 << 20;

// The protocol a URL is opened with: the libraries' answer, or the scheme of
// the network formats that open their own connections (rtsp).
const char* protocol_of(const std::string& url) {
    // A plain path without a scheme is answered with "file". libavformat reads rtsp through a
    // demuxer and has no protocol of that name, so such URLs get null here and the prefix test
    // decides.
    if (const char* name = avio_find_protocol_name(url.c_str())) return name;
    if (url.rfind("rtsp://", 0) == 0) return "rtsp";
    return nullptr;
}

bool is_allowed_protocol(const char* name) {
    if (!name) return false;
    for (const char* p : kAllowedProtocols)
        if (!strcmp(p, name)) return true;
    return false;
}

// A named pipe read with poll() in short steps, so that a stop request ends a
// read that waits for a writer instead of blocking the run's thread.
struct PolledPipe {
    int fd = -1;
    // A copy of the caller's callback, so the struct passed at open need not outlive that call.
    // What its opaque points to must live as long as the pipe is read.
    AVIOInterruptCB cb{};
};

// Guards g_pipes, the contexts made by open_polled_pipe and not yet closed. Membership in that set
// is the one thing that tells a polled pipe from an ordinary context.
std::mutex g_pipesMutex;
std::set<AVIOContext*> g_pipes;

int polled_read(void* opaque, uint8_t* buf, int size) {
    auto* p = static_cast<PolledPipe*>(opaque);
    for (;;) {
        // Asked before every wait, so with the 20 ms poll timeout a stop request is noticed soon
        // even if no writer ever sends a byte.
        if (p->cb.callback && p->cb.callback(p->cb.opaque)) return AVERROR_EXIT;
        pollfd pfd{p->fd, POLLIN, 0};
        int r = poll(&pfd, 1, 20);
        if (r < 0) {
            if (errno == EINTR) continue;
            return AVERROR(errno);
        }
        if (r == 0) continue;
        // poll also wakes when the last writer has closed the pipe. read then gives 0 once the
        // remaining bytes are drained, which libavformat expects to see as AVERROR_EOF and not as
        // 0.
        ssize_t n = read(p->fd, buf, size_t(size));
        if (n > 0) return int(n);
        if (n == 0) return AVERROR_EOF;
        if (errno != EAGAIN && errno != EINTR) return AVERROR(errno);
    }
}

int open_polled_pipe(const std::string& path, AVIOContext** pb, const AVIOInterruptCB* cb) {
    // O_NONBLOCK lets the read end of a FIFO open at once. Without it open would wait for a
    // writer, before polled_read could ask the interrupt callback.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return AVERROR(errno);
    auto* p = new PolledPipe;
    p->fd = fd;
    if (cb) p->cb = *cb;
    const int buffer_size = 32768;
    auto* buffer = static_cast<unsigned char*>(av_malloc(buffer_size));
    AVIOContext* ctx = buffer ? avio_alloc_context(buffer, buffer_size, 0, p, polled_read, nullptr, nullptr) : nullptr;
    if (!ctx) {
        // No context owns these yet, so the buffer, the descriptor and the PolledPipe are released
        // by hand. av_free accepts null, which covers a failed buffer allocation.
        av_free(buffer);
        ::close(fd);
        delete p;
        return AVERROR(ENOMEM);
    }
    ctx->seekable = 0;
    {
        std::lock_guard lock(g_pipesMutex);
        g_pipes.insert(ctx);
    }
    *pb = ctx;
    return 0;
}

bool close_if_polled_pipe(AVIOContext* ctx) {
    {
        std::lock_guard lock(g_pipesMutex);
        // A context that is not registered is left untouched, and false tells checked_avio_closep
        // to close it the ordinary way.
        if (!g_pipes.erase(ctx)) return false;
    }
    auto* p = static_cast<PolledPipe*>(ctx->opaque);
    // Freed through ctx->buffer because libavformat may have replaced the buffer given at
    // allocation, and avio_context_free does not release it. p is fetched earlier since ctx is
    // gone after the next line.
    av_freep(&ctx->buffer);
    avio_context_free(&ctx);
    ::close(p->fd);
    delete p;
    return true;
}

bool is_fifo(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

int checked_io_open(AVFormatContext* s, AVIOContext** pb, const char* url, int flags, AVDictionary** options) {
    return checked_avio_open(s, pb, url, flags, &s->interrupt_callback, options);
}

int checked_io_close2(AVFormatContext*, AVIOContext* pb) {
    AVIOContext* ctx = pb;
    return checked_avio_closep(&ctx);
}

// The character after the prefix must be a slash or the end. With the folder "/data/rec" (9
// characters), "/data/rec/a.mp4" has '/' at index 9 and matches, while "/data/recent" has 'e'
// there and does not. The root already ends in its slash, so it is handled first.
bool is_path_prefix(const std::string& folder, const std::string& path) {
    if (folder == "/") return true;
    return path.size() >= folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

}  // namespace

AccessPolicy& AccessPolicy::instance() {
    static AccessPolicy policy;
    return policy;
}

int AccessPolicy::allow_folder(const std::string& path) {
    std::error_code ec;
    // canonical resolves symbolic links and fails for a missing path. The resolved form is stored
    // because local_path resolves the paths compared with it; an unresolved link in the list would
    // not match them.
    fs::path canonical = fs::canonical(path, ec);
    if (ec || !fs::is_directory(canonical, ec)) return AVERROR(ENOENT);
    std::lock_guard lock(mutex_);
    std::string c = canonical.string();
    for (const auto& f : folders_)
        if (f == c) return 0;
    folders_.push_back(c);
    return 0;
}

void AccessPolicy::clear() {
    std::lock_guard lock(mutex_);
    folders_.clear();
}

// Returns a copy, so the caller can walk it without holding the mutex.
std::vector<std::string> AccessPolicy::folders() {
    std::lock_guard lock(mutex_);
    return folders_;
}

std::string AccessPolicy::local_path(const std::string& url) {
    const char* name = avio_find_protocol_name(url.c_str());
    if (!name || strcmp(name, "file")) return {};
    std::string path = url;
    if (path.rfind("file:", 0) == 0) path = path.substr(5);
    if (path.empty()) return {};
    std::error_code ec;
    fs::path p(path);
    if (p.is_relative()) p = fs::current_path(ec) / p;
    // Resolves links and ".." in the part that exists and accepts a missing tail, so an output
    // that is yet to be created can be checked too. If rec is a plain folder, "/data/rec/../x.mp4"
    // becomes "/data/x.mp4" and no longer seems to lie in "/data/rec".
    fs::path resolved = fs::weakly_canonical(p, ec);
    if (ec) resolved = p.lexically_normal();
    return resolved.string();
}

bool AccessPolicy::inside_allowed_folder(const std::string& absolute_path) {
    std::lock_guard lock(mutex_);
    for (const auto& f : folders_)
        if (is_path_prefix(f, absolute_path)) return true;
    return false;
}

int AccessPolicy::check(void* log_ctx, const std::string& url) {
    const std::string shown = redact_url_credentials(url);
    const char* proto = protocol_of(url);
    if (!is_allowed_protocol(proto)) {
        av_log(log_ctx, AV_LOG_ERROR, "Refusing '%s': the %s protocol is not allowed here.\n", shown.c_str(),
               proto ? proto : "unknown");
        return AVERROR(EPERM);
    }
    // The folder list concerns local files only; an allowed network URL is accepted here.
    if (strcmp(proto, "file")) return 0;
    std::string path = local_path(url);
    if (path.empty() || !inside_allowed_folder(path)) {
        av_log(log_ctx, AV_LOG_ERROR, "Refusing '%s': it lies outside the folders the app allows.\n", shown.c_str());
        return AVERROR(EPERM);
    }
    return 0;
}

const char* allowed_protocols() { return "file,rtsp,rtp,udp,tcp"; }

std::string redact_url_credentials(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        size_t sep = text.find("://", i);
        if (sep == std::string_view::npos) break;
        size_t authority = sep + 3;
        size_t end = authority;
        while (end < text.size() && !strchr("/?#\"' \t\r\n", text[end])) ++end;
        // The last '@' before the end is taken, so one inside the password is covered as well. An
        // '@' found before the authority belongs to earlier text and leaves this URL as it is.
        size_t at = text.rfind('@', end == 0 ? 0 : end - 1);
        out.append(text.substr(i, authority - i));
        if (at != std::string_view::npos && at >= authority && at < end) {
            out.append("***");
            out.append(text.substr(at, end - at));
        } else {
            out.append(text.substr(authority, end - authority));
        }
        i = end;
    }
    out.append(text.substr(i));
    return out;
}

// Overwrites a whitelist that the command set and deletes its blacklist; av_dict_set with a null
// value removes the key.
void restrict_protocols(AVDictionary** options) {
    av_dict_set(options, "protocol_whitelist", allowed_protocols(), 0);
    av_dict_set(options, "protocol_blacklist", nullptr, 0);
}

void install_access_checks(AVFormatContext* s) {
    // The two callbacks belong together. avio_close takes a context's opaque for libavformat's own
    // URL handle, so a polled pipe has to be closed through checked_io_close2.
    s->io_open = checked_io_open;
    s->io_close2 = checked_io_close2;
    av_opt_set(s, "protocol_whitelist", allowed_protocols(), 0);
}

int checked_avio_open(void* log_ctx, AVIOContext** pb, const std::string& url, int flags, const AVIOInterruptCB* cb,
                      AVDictionary** options) {
    int ret = AccessPolicy::instance().check(log_ctx, url);
    if (ret < 0) return ret;
    // Opens for writing, read-write included, skip the pipe test and go to avio_open2.
    if (!(flags & AVIO_FLAG_WRITE)) {
        std::string path = AccessPolicy::local_path(url);
        if (is_fifo(path)) return open_polled_pipe(path, pb, cb);
    }
    AVDictionary* local = nullptr;
    // The whitelist needs a dictionary to travel in even when the caller passes none. avio_open2
    // leaves the options it did not use in it, so local is freed afterwards.
    AVDictionary** opts = options ? options : &local;
    restrict_protocols(opts);
    ret = avio_open2(pb, url.c_str(), flags, cb, opts);
    // Taken out again so that a caller that rejects leftover options does not meet an entry it
    // never set.
    av_dict_set(opts, "protocol_whitelist", nullptr, 0);
    av_dict_free(&local);
    return ret;
}

int checked_avio_closep(AVIOContext** pb) {
    // A null or already cleared pointer counts as success, so cleanup code may call this twice.
    if (!pb || !*pb) return 0;
    if (close_if_polled_pipe(*pb)) {
        *pb = nullptr;
        return 0;
    }
    return avio_closep(pb);
}

bool looks_like_concat_list(const std::string& url) {
    std::string path = AccessPolicy::local_path(url);
    // fopen on a FIFO would wait for a writer, and bytes read here would be lost to the real
    // reader, so a pipe is answered without looking inside.
    if (path.empty() || is_fifo(path)) return false;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    char head[17] = {};
    size_t n = fread(head, 1, 16, f);
    fclose(f);
    return n == 16 && !strncmp(head, "ffconcat version", 16);
}

int check_concat_list(void* log_ctx, const std::string& url, const AVIOInterruptCB* interrupt) {
    AVIOContext* pb = nullptr;
    int ret = checked_avio_open(log_ctx, &pb, url, AVIO_FLAG_READ, interrupt, nullptr);
    if (ret < 0) return ret;
    std::string text;
    unsigned char buf[4096];
    for (;;) {
        int n = avio_read(pb, buf, sizeof(buf));
        if (n == AVERROR_EOF || n == 0) break;
        if (n < 0) {
            checked_avio_closep(&pb);
            return n;
        }
        text.append(reinterpret_cast<char*>(buf), size_t(n));
        if (text.size() > kMaxConcatListBytes) {
            checked_avio_closep(&pb);
            av_log(log_ctx, AV_LOG_ERROR, "Concat list '%s' is too long.\n", redact_url_credentials(url).c_str());
            return AVERROR(E2BIG);
        }
    }
    checked_avio_closep(&pb);

    const std::string list_path = AccessPolicy::local_path(url);
    // For the list "/rec/list.txt" this is "/rec", and the entry "a.mp4" is checked as
    // "/rec/a.mp4". An entry written as "file:a.mp4" is not moved beside the list.
    const fs::path list_folder = list_path.empty() ? fs::path() : fs::path(list_path).parent_path();
    size_t pos = 0;
    int line = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        std::string l = text.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
        // The last line may lack a newline; pos then jumps to the end of the text and the loop
        // stops after it.
        pos = eol == std::string::npos ? text.size() : eol + 1;
        ++line;
        if (!l.empty() && l.back() == '\r') l.pop_back();
        const char* cursor = l.c_str();
        cursor += strspn(cursor, " \t");
        if (!*cursor || *cursor == '#') continue;
        size_t kw = strcspn(cursor, " \t");
        std::string keyword(cursor, kw);
        cursor += kw;
        cursor += strspn(cursor, " \t");
        if (keyword == "option") {
            av_log(log_ctx, AV_LOG_ERROR, "Concat list line %d: the option directive is not allowed.\n", line);
            return AVERROR(EPERM);
        }
        if (keyword != "file") continue;
        // Undoes quotes and backslashes, so the name checked is the one meant and not its escaped
        // spelling. The token is allocated by libavutil and must go back through av_free.
        char* token = av_get_token(&cursor, " \t\r\n");
        if (!token) return AVERROR(ENOMEM);
        std::string entry = token;
        av_free(token);
        if (entry.empty()) continue;
        // A bare relative path names a file beside the list.
        const char* proto = avio_find_protocol_name(entry.c_str());
        bool plain_path = proto && !strcmp(proto, "file") && entry.rfind("file:", 0) != 0;
        if (plain_path && fs::path(entry).is_relative() && !list_folder.empty()) entry = (list_folder / entry).string();
        ret = AccessPolicy::instance().check(log_ctx, entry);
        if (ret < 0) {
            av_log(log_ctx, AV_LOG_ERROR, "Concat list line %d names a file that may not be read.\n", line);
            return ret;
        }
        // Entries of a nested list would not be seen by this loop, so a file that starts like a
        // list is refused.
        if (looks_like_concat_list(entry)) {
            av_log(log_ctx, AV_LOG_ERROR, "Concat list line %d names another concat list.\n", line);
            return AVERROR(EPERM);
        }
    }
    return 0;
}

namespace {

// Ends with null, which the loops over it depend on. Names are compared whole, after any "@"
// suffix has been cut off.
constexpr const char* kRefusedFilters[] = {"frei0r", "frei0r_src", "ladspa", "lv2", "zmq", "azmq", nullptr};

// Options naming files (read or written) or addresses, by filter.
constexpr FilterFileOption kFileOptions[] = {
    {"amovie", "filename"},         {"movie", "filename"},
    {"subtitles", "filename"},      {"subtitles", "fontsdir"},
    {"ass", "filename"},            {"ass", "fontsdir"},
    {"sendcmd", "filename"},        {"asendcmd", "filename"},
    {"lut3d", "file"},              {"lut1d", "file"},
    {"drawtext", "fontfile"},       {"drawtext", "textfile"},
    {"dnn_processing", "model"},    {"dnn_classify", "model"},
    {"dnn_classify", "labels"},     {"dnn_detect", "model"},
    {"dnn_detect", "labels"},       {"sr", "model"},
    {"derain", "model"},            {"arnndn", "model"},
    {"psnr", "stats_file"},         {"ssim", "stats_file"},
    {"vmafmotion", "stats_file"},   {"libvmaf", "model_path"},
    {"libvmaf", "log_path"},        {"signature", "filename"},
    {"vidstabdetect", "result"},    {"vidstabtransform", "input"},
    {"removelogo", "filename"},     {"cover_rect", "cover"},
    {"find_rect", "object"},        {"sofalizer", "sofa"},
    {"firequalizer", "dumpfile"},   {"metadata", "file"},
    {"ametadata", "file"},          {"ocr", "datapath"},
    {"deshake", "filename"},        {"program_opencl", "source"},
    {"openclsrc", "source"},        {"xfade_opencl", "source"},
    {"asr", "hmm"},                 {"asr", "dict"},
    {"asr", "lm"},                  {"asr", "lmctl"},
    {"asr", "logfn"},               {"flite", "textfile"},
    {"curves", "psfile"},           {"selectivecolor", "psfile"},
    {"libplacebo", "custom_shader_path"}, {"cellauto", "filename"},
    {"life", "filename"},           {"showcqt", "fontfile"},
    {"showcqt", "axisfile"},        {nullptr, nullptr},
};

// Options whose names look like files but that hold plain text.
constexpr FilterFileOption kPlainTextOptions[] = {
    {"astreamselect", "map"},   {"streamselect", "map"},    {"channelmap", "map"},
    {"headphone", "map"},       {"join", "map"},            {"shuffleframes", "mapping"},
    {"derain", "input"},        {"derain", "output"},       {"dnn_classify", "input"},
    {"dnn_classify", "output"}, {"dnn_detect", "input"},    {"dnn_detect", "output"},
    {"dnn_processing", "input"}, {"dnn_processing", "output"}, {"sr", "input"},
    {"sr", "output"},           {"drawbox", "box_source"},  {"drawtext", "fontcolor_expr"},
    {"drawtext", "fontsize"},   {"drawtext", "font"},       {"drawtext", "text_source"},
    {"showcqt", "font"},        {"showcqt", "fontcolor"},   {"asr", "lmname"},
    {nullptr, nullptr},
};

// Keys of the encoders' parameter strings that name files.
constexpr const char* kParamFileKeys[] = {"stats", "cqmfile", "dump-yuv", "qpfile", "csv", "analysis-save",
                                          "analysis-load", "scaling-list", "lambda-file", "dolby-vision-rpu",
                                          "zonefile", "recon", "hrd-file", nullptr};

const AVOption* find_filter_option(const AVFilter* filter, const char* name) {
    if (!filter->priv_class) return nullptr;
    const AVClass* cls = filter->priv_class;
    // The address of the class pointer serves as the object, because libavutil expects an object's
    // first member to point to its AVClass. No filter instance is needed for the search.
    return av_opt_find2(&cls, name, nullptr, 0, 0, nullptr);
}

// Whether the option (by its storage, so that aliases count too) names a file.
bool names_file(const AVFilter* filter, const AVOption* opt) {
    for (const FilterFileOption* f = kFileOptions; f->filter; f++) {
        if (strcmp(f->filter, filter->name)) continue;
        // Two names of one option share the same field and thus the same offset, so listing one of
        // them in the table covers the other.
        const AVOption* listed = find_filter_option(filter, f->option);
        if (listed && listed->offset == opt->offset) return true;
    }
    return false;
}

// Backslash-escapes the characters the reader at one level treats as special.
std::string escape_text(const std::string& text, const char* special) {
    char* out = nullptr;
    if (av_escape(&out, text.c_str(), special, AV_ESCAPE_MODE_BACKSLASH, AV_ESCAPE_FLAG_WHITESPACE) < 0 || !out)
        return {};
    std::string result(out);
    av_free(out);
    return result;
}

void skip_space(const char** p) { *p += strspn(*p, " \n\t\r"); }

// Skips "[label]" groups.
void skip_labels(const char** p) {
    skip_space(p);
    while (**p == '[') {
        const char* end = strchr(*p, ']');
        if (!end) return;  // the library's parser reports it
        *p = end + 1;
        skip_space(p);
    }
}

// Owns a string allocated by libavutil and frees it when the scope ends, early returns included.
struct TokenText {
    char* text = nullptr;
    ~TokenText() { av_free(text); }
};

// Checks one filter's arguments; sets *rebuilt when a value came from a file.
int check_filter_args(void* log_ctx, const AVFilter* filter, const char* args, std::string* rebuilt, bool* changed) {
    const AVClass* cls = filter->priv_class;
    const AVOption* o = nullptr;
    int last_offset = -1;
    bool positional = true;
    std::string out;
    *changed = false;
    while (*args) {
        const char* shorthand = nullptr;
        if (positional && cls) {
            o = av_opt_next(&cls, o);
            if (o) {
                // Unnamed values follow the order of the options. Named constants and a second
                // name for the field just used take no position, so they are stepped over without
                // consuming text.
                if (o->type == AV_OPT_TYPE_CONST || o->offset == last_offset) continue;
                last_offset = o->offset;
                shorthand = o->name;
            }
        }
        TokenText key, value;
        int ret = av_opt_get_key_value(&args, "=", ":", shorthand ? AV_OPT_FLAG_IMPLICIT_KEY : 0, &key.text,
                                       &value.text);
        if (ret < 0) return 0;  // malformed: the library's parser reports it
        if (*args) args++;
        // After the first named option, values no longer match by position.
        if (key.text) positional = false;
        std::string name = key.text ? key.text : (shorthand ? shorthand : "");
        std::string val = value.text ? value.text : "";
        if (!name.empty() && name[0] == '/') {
            // The value is the path of a file whose content is the option's value.
            if ((ret = AccessPolicy::instance().check(log_ctx, val)) < 0) return ret;
            std::string content;
            if (read_file_text(val.c_str(), &content, nullptr) < 0) {
                av_log(log_ctx, AV_LOG_ERROR, "Error loading value for option '%s' from file '%s'\n",
                       name.c_str() + 1, val.c_str());
                return AVERROR(EIO);
            }
            name.erase(0, 1);
            val = content;
            *changed = true;
        } else if (const AVOption* opt = name.empty() ? nullptr : find_filter_option(filter, name.c_str())) {
            if (names_file(filter, opt) && !val.empty()) {
                if ((ret = AccessPolicy::instance().check(log_ctx, val)) < 0) return ret;
                if (looks_like_concat_list(val) && (ret = check_concat_list(log_ctx, val, nullptr)) < 0) return ret;
            }
        }
        // The arguments are always rebuilt, but the caller uses the result only when *changed is
        // set. The value "a:b" is escaped here to "a\:b" for the option reader.
        if (!out.empty()) out += ":";
        out += name.empty() ? escape_text(val, "\\':") : name + "=" + escape_text(val, "\\':");
    }
    *rebuilt = escape_text(out, "\\'[],;");
    return 0;
}

}  // namespace

const char* const* refused_filters() { return kRefusedFilters; }

// Keys are looked up by their whole name, so stream specifiers must already be stripped, as
// filter_codec_options does. The parameter strings are split as "key=value:key=value" and searched
// for keys that name files.
int check_encoder_options(void* log_ctx, const AVDictionary* options) {
    static const char* const kParamStrings[] = {"x264-params", "x264opts", "x265-params"};
    for (const char* name : kParamStrings) {
        const AVDictionaryEntry* e = av_dict_get(options, name, nullptr, 0);
        if (!e) continue;
        AVDictionary* params = nullptr;
        if (av_dict_parse_string(&params, e->value, "=", ":", 0) < 0) {
            av_dict_free(&params);
            continue;  // the encoder reports the malformed text
        }
        int ret = 0;
        for (const char* const* key = kParamFileKeys; *key && ret >= 0; key++)
            if (const AVDictionaryEntry* p = av_dict_get(params, *key, nullptr, 0))
                ret = AccessPolicy::instance().check(log_ctx, p->value);
        av_dict_free(&params);
        if (ret < 0) return ret;
    }
    // The encoders' own options that name files.
    static const char* const kFileOptions[] = {"stats", "passlogfile", nullptr};
    // This local array hides the filter table of the same name.
    for (const char* const* key = kFileOptions; *key; key++)
        if (const AVDictionaryEntry* e = av_dict_get(options, *key, nullptr, 0)) {
            int ret = AccessPolicy::instance().check(log_ctx, e->value);
            if (ret < 0) return ret;
        }
    return 0;
}
const FilterFileOption* filter_file_options() { return kFileOptions; }
const FilterFileOption* filter_plain_text_options() { return kPlainTextOptions; }

int check_filter_description(void* log_ctx, const std::string& desc, std::string* rewritten) {
    const char* base = desc.c_str();
    const char* p = base;
    std::string out;
    size_t copied = 0;  // bytes of desc already in out
    skip_space(&p);
    // A graph may begin with scaler flags ended by a semicolon. They are stepped over so that they
    // are not taken for a filter name.
    if (!strncmp(p, "sws_flags=", 10)) {
        p += strcspn(p, ";");
        if (*p) p++;
    }
    while (*p) {
        skip_labels(&p);
        TokenText name;
        name.text = av_get_token(&p, "=,;[");
        if (!name.text) return AVERROR(ENOMEM);
        std::string filter_name = name.text;
        // "scale@left" is the filter scale with an instance name; only the part before '@'
        // identifies it.
        if (const char* at = strchr(name.text, '@')) filter_name.assign(name.text, size_t(at - name.text));
        for (const char* const* r = kRefusedFilters; *r; r++) {
            if (filter_name == *r) {
                av_log(log_ctx, AV_LOG_ERROR, "Refusing the filter '%s': it loads code or opens network sockets.\n",
                       filter_name.c_str());
                return AVERROR(EPERM);
            }
        }
        if (*p == '=') {
            p++;
            const char* args_start = p;
            TokenText args;
            args.text = av_get_token(&p, "[],;");
            if (!args.text) return AVERROR(ENOMEM);
            const AVFilter* filter = avfilter_get_by_name(filter_name.c_str());
            if (filter) {
                std::string rebuilt;
                bool changed = false;
                int ret = check_filter_args(log_ctx, filter, args.text, &rebuilt, &changed);
                if (ret < 0) return ret;
                if (changed) {
                    // Only changed arguments are replaced; the text around them is copied as
                    // written. In "null,drawtext=/text=f,null" the arguments start at 14 and end
                    // at 21, so 14 bytes are copied, the rebuilt text follows, and copying resumes
                    // at the second comma.
                    out.append(base + copied, size_t(args_start - base) - copied);
                    out += rebuilt;
                    copied = size_t(p - base);
                }
            }
        }
        skip_labels(&p);
        if (*p == ',' || *p == ';') {
            p++;
            continue;
        }
        if (*p) break;  // the library's parser reports what follows
    }
    // With nothing changed, copied is still 0 and this appends the whole description.
    out.append(base + copied);
    if (rewritten) *rewritten = out;
    return 0;
}

}  // namespace fftools

extern "C" int fftools_allow_folder(const char* path) {
    return path ? fftools::AccessPolicy::instance().allow_folder(path) : AVERROR(EINVAL);
}

// With no folder left, check refuses local files until one is allowed again; network URLs are not
// affected.
extern "C" void fftools_clear_allowed_folders(void) { fftools::AccessPolicy::instance().clear(); }
