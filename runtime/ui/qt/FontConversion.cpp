#include "runtime/ui/qt/FontConversion.h"

#include <algorithm>
#include <cmath>

#include <QFontDatabase>
#include <QStringList>

#include "runtime/core/Convert.h"

namespace savepane {
namespace {

const QStringList& installedFamilies() {
  static const QStringList families = QFontDatabase::families();
  return families;
}

// A face the font system has, or one the start-up maps to an installed face.
bool faceAvailable(std::u16string_view face) {
  const QString name = QString::fromStdU16String(std::u16string(face));
  if (!QFont::substitutes(name).isEmpty()) return true;
  return installedFamilies().contains(name, Qt::CaseInsensitive);
}

// A face the start-up maps to installed faces is asked for by the first of
// them the system has (in its installed spelling: the mapping keeps faces in
// lower case), which is the face Qt would settle on. Asked for by its own
// name, Qt first looks for it among the installed faces and through the
// system's fallbacks, once for each font it makes.
QFont fontOfFace(const QString& name) {
  const QStringList& installed = installedFamilies();
  for (const QString& face : QFont::substitutes(name))
    for (const QString& family : installed)
      if (family.compare(face, Qt::CaseInsensitive) == 0) return QFont(family);
  return QFont(name);
}

}  // namespace

QFont qFontFromPersisted(const PersistedFont& font) {
  const std::u16string face = font.faceName(faceAvailable);
  // No face name shows in the default sans face, as the runtime does.
  QFont f = face.empty() ? QFont() : fontOfFace(QString::fromStdU16String(face));
  if (face.empty()) f.setStyleHint(QFont::SansSerif);
  if (font.points() > 0) f.setPointSizeF(font.points());
  // Weight 0 means "don't care", which the runtime shows at normal weight.
  const int weight = font.weight == 0 ? static_cast<int>(QFont::Normal) : std::clamp<int>(font.weight, 1, 1000);
  f.setWeight(static_cast<QFont::Weight>(weight));
  f.setItalic(font.style & PersistedFont::kItalic);
  f.setUnderline(font.style & PersistedFont::kUnderline);
  f.setStrikeOut(font.style & PersistedFont::kStrikeOut);
  // Whole-pixel advances, so that captions centre and continue on pixels.
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

PersistedFont persistedFromQFont(const QFont& font) {
  PersistedFont p;
  const std::u16string face = font.family().toStdU16String();
  if (auto bytes = encodeCharset(0, face)) {
    p.charset = 0;
    p.faceBytes = *bytes;
  } else if (auto gbk = encodeCharset(PersistedFont::kGbkCharset, face)) {
    p.charset = PersistedFont::kGbkCharset;
    p.faceBytes = *gbk;
  } else {
    p.charset = 0;
    p.faceBytes = toUtf8(face);
  }
  double points = font.pointSizeF();
  if (points <= 0 && font.pixelSize() > 0) points = font.pixelSize() * 72.0 / 96.0;
  p.sizeTenThousandths = static_cast<std::uint32_t>(std::lround(std::max(points, 0.0) * 10000));
  p.weight = static_cast<std::uint16_t>(font.weight());
  p.style = 0;
  if (font.italic()) p.style |= PersistedFont::kItalic;
  if (font.underline()) p.style |= PersistedFont::kUnderline;
  if (font.strikeOut()) p.style |= PersistedFont::kStrikeOut;
  return p;
}

}  // namespace savepane
