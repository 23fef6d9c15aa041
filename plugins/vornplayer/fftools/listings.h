#pragma once
// The informational listings (-formats, -codecs, -filters, ...) and the help
// pages of one decoder, encoder, demuxer, muxer, protocol, filter or
// bitstream filter. They print what the linked libraries offer, at info
// level, on the help output; a name that matches nothing is logged at error
// level and is no failure.

extern "C" {
#include <libavutil/log.h>
}

#include <string>

namespace fftools {

// Prints the listing of the option (its name without the dash). Answers
// false for a name that is no listing.
bool show_listing(const std::string& option);

// The help page of a topic that names one kind ("decoder", "encoder",
// "demuxer", "muxer", "protocol", "filter", "bsf"). Answers false when the
// topic is none of those.
bool show_help_page(const std::string& topic, const std::string& name);

// The options of a class and, depth first, of its child classes.
void show_class_options(const AVClass* cls, int flags);

}  // namespace fftools
