#pragma once
// The picture check of the two metafile formats: every record lies inside
// the metafile and ends at its end record, and the records whose players
// read a count of points, characters, colours or a bitmap hold what they
// count. Only PictureCheck uses it.
#include "runtime/core/DibCheck.h"

namespace savepane::picture_check {

Fault wmfFault(Bytes b);  // placeable or bare
Fault emfFault(Bytes b);

}  // namespace savepane::picture_check
