// `shot_diff A.png B.png [DIFF.png]`: whether two screenshots show the same
// window. Same size, and at most kMaxPixels pixels whose channels differ by
// more than kChannel; prints the count, and writes the differing pixels in
// red over a faded A to DIFF.png.
#include <cstdio>
#include <cstdlib>

#include <QColor>
#include <QImage>
#include <QString>

namespace {
constexpr int kChannel = 24;
constexpr int kMaxPixels = 200;
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: shot_diff A.png B.png [DIFF.png]\n");
    return 2;
  }
  const QImage a = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
  const QImage b = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
  if (a.isNull() || b.isNull()) {
    std::fprintf(stderr, "shot_diff: cannot read %s\n", a.isNull() ? argv[1] : argv[2]);
    return 2;
  }
  if (a.size() != b.size()) {
    std::printf("sizes differ: %dx%d and %dx%d\n", a.width(), a.height(), b.width(), b.height());
    return 1;
  }
  QImage diff = a;
  int differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      const bool off = std::abs(qRed(p) - qRed(q)) > kChannel || std::abs(qGreen(p) - qGreen(q)) > kChannel ||
                       std::abs(qBlue(p) - qBlue(q)) > kChannel;
      if (off) ++differing;
      const QRgb faded = qRgb((qRed(p) + 510) / 3, (qGreen(p) + 510) / 3, (qBlue(p) + 510) / 3);
      diff.setPixel(x, y, off ? qRgb(255, 0, 0) : faded);
    }
  if (argc > 3) diff.save(QString::fromLocal8Bit(argv[3]));
  std::printf("%d of %d pixels differ (at most %d may)\n", differing, a.width() * a.height(), kMaxPixels);
  return differing <= kMaxPixels ? 0 : 1;
}
