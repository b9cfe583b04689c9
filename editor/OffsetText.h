#pragma once
// Why a text is not a save-file offset, said so that an author knows what to
// write instead: offsets are hexadecimal digits with no prefix and no sign.
#include <string>
#include <string_view>

namespace savepane {

// Empty when addressValue reads the text. Otherwise the text quoted and what
// to write: "\"0x6\" — offsets are hexadecimal without a prefix: write 6".
// `missing` is what an empty text means for this key ("the field reads and
// writes nothing").
std::string offsetTextProblem(std::u16string_view text, std::string_view missing);

}  // namespace savepane
