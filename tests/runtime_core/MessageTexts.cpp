// Compiled (never run) by the runtime_core tests: with MESSAGE_CASE 0 it
// must compile, with 1 (no Chinese text) and 2 (an empty one) it must not.
#include "runtime/core/Messages.h"

namespace savepane {
#if MESSAGE_CASE == 0
constexpr Message kBoth{u"Saved.", u"\u5DF2\u4FDD\u5B58\u3002"};
#elif MESSAGE_CASE == 1
constexpr Message kEnglishOnly{u"Saved."};
#elif MESSAGE_CASE == 2
constexpr Message kEmptyChinese{u"Saved.", u""};
#endif
}  // namespace savepane
