#pragma once
// What a command may touch. The engine runs commands that come from outside
// the plugin, so every file and URL it opens passes here first: only the
// protocols the app needs (local files and the players' network recording
// protocols), and local files only inside the folders the app has allowed.
// Lists of the concat demuxer are read here too, so that each entry passes the
// same rules before the demuxer opens it.

extern "C" {
#include <libavformat/avformat.h>
}

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace fftools {

class AccessPolicy {
public:
    static AccessPolicy& instance();

    // Adds a folder; it must exist. Answers 0 or a negative error code.
    int allow_folder(const std::string& path);
    void clear();
    std::vector<std::string> folders();

    // Answers 0 when the URL may be opened, else logs why on log_ctx and
    // answers a negative error code.
    int check(void* log_ctx, const std::string& url);
    // The local path a "file" URL names, made absolute; empty for other URLs.
    static std::string local_path(const std::string& url);

private:
    bool inside_allowed_folder(const std::string& absolute_path);

    std::mutex mutex_;
    std::vector<std::string> folders_;  // canonical, without trailing slash
};

// Comma-separated protocol names every opened context is restricted to.
const char* allowed_protocols();

// The text with the user and password of every URL in it replaced by "***".
std::string redact_url_credentials(std::string_view text);

// Applies the checks to a format context: its own opens of nested files go
// through check(), and its protocols are restricted.
void install_access_checks(AVFormatContext* s);
// Forces the protocol restriction into a dictionary of format or protocol options.
void restrict_protocols(AVDictionary** options);

// avio_open2 after check(); a named pipe opened for reading gets the engine's
// own polling reader so that a stop request interrupts a read that waits.
int checked_avio_open(void* log_ctx, AVIOContext** pb, const std::string& url, int flags, const AVIOInterruptCB* cb,
                      AVDictionary** options);
// Closes what checked_avio_open opened and clears the pointer.
int checked_avio_closep(AVIOContext** pb);

// Reads a concat demuxer list and checks every entry. Answers 0, or a negative
// code after a clear message: an entry outside the rules, an "option"
// directive (it could lift the restrictions), or a list naming another list.
int check_concat_list(void* log_ctx, const std::string& url, const AVIOInterruptCB* interrupt);
// Whether the local file begins like a concat list.
bool looks_like_concat_list(const std::string& url);

// Filter text: filters that load code or open sockets are refused, and
// every option that names a file or address passes check(). Option values
// given as "/key=path" (the key's value is the content of the file) are
// checked and, since the linked libavfilter cannot load them itself, put in
// the text. Answers 0 with the text to parse in *rewritten, or a negative
// code after a clear message.
int check_filter_description(void* log_ctx, const std::string& desc, std::string* rewritten);

// The file names in an encoder's options ("x264-params", "x264opts",
// "x265-params" and the encoders' own file options) pass check().
int check_encoder_options(void* log_ctx, const AVDictionary* options);

// The filters refused outright, ending with none.
const char* const* refused_filters();
// One option of a filter that names a file or an address.
struct FilterFileOption {
    const char* filter;
    const char* option;
};
// The options of the linked filters that name files or addresses, ending
// with an empty entry; and the options whose names look so but that hold
// plain text (checked by the tests against the linked library).
const FilterFileOption* filter_file_options();
const FilterFileOption* filter_plain_text_options();

}  // namespace fftools
