#pragma once
// The persisted font (as a property bag stores it) and Qt's font, both ways.
// A face name is read in the code page its character set names; a stored
// face that no code page makes into a known face keeps its first reading.
#include <QFont>

#include "runtime/core/RawValue.h"

namespace savepane {

QFont qFontFromPersisted(const PersistedFont& font);
PersistedFont persistedFromQFont(const QFont& font);

}  // namespace savepane
