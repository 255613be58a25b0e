#pragma once

#include <string>

namespace lhengine {

// A decoder's senone log from one of its frames on, as a log of its own:
// the header as written, then the frames from `firstFrame` (at most
// `maxFrames` of them), which the window numbers from 0. The log is
// PocketSphinx's: a text header ending in "endhdr\n" and a byte-order mark,
// then for each frame the number of senones scored and their scores (with
// their indices, where not all were scored). A frame the log holds only
// part of (it is still being written) is left out. False when the log is
// damaged or holds no whole frame from there.
bool SenoneLogWindow(const std::string& path, int firstFrame, int maxFrames, std::string& window);

} // namespace lhengine
