#pragma once
// The media module's silent makers: players that open what the real ones open
// (and refuse what they refuse: a missing file, an asset outside the assets
// folder) and then play into nothing without a media pipeline, as sources
// that last no time (a clip has played to its end at once, a recording on the
// event loop's next turn; a video plays until paused); no microphone and no
// camera. PDF pages render as in the real module. A
// process started with QUILLON_SILENT_MEDIA=1 gets them from the module in
// place of the Qt Multimedia ones: the test programs that are not about
// playback, and the screen gallery, so that no test waits on a media back-end.

namespace quillon {

struct MediaModule;

const MediaModule* silentMediaMakers();

}  // namespace quillon
