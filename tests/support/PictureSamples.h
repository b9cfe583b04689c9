#pragma once
// Small whole pictures of every format a payload holds, made field by field
// (red left half, blue right half where the format has colours), and a table
// of broken ones, each a whole picture with one count, length or place made
// to lie: what the picture check must refuse and no loader may be handed.
#include <cstdint>
#include <string>
#include <vector>

namespace savepane::test::pictures {

using Bytes = std::vector<std::uint8_t>;

inline void put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put32(Bytes& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
inline void set16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void set32(Bytes& b, std::size_t at, std::uint32_t v) {
  set16(b, at, v & 0xFFFF);
  set16(b, at + 2, v >> 16);
}
inline void putBig32(Bytes& b, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
}
inline Bytes cut(Bytes b, std::size_t drop) {
  b.resize(b.size() - drop);
  return b;
}

// A bitmap info header and bottom-up 24- or 32-bit rows; `storedHeight` is
// twice the height in an icon.
inline Bytes dib(int w, int h, int bits, int storedHeight) {
  Bytes b;
  put32(b, 40);
  put32(b, static_cast<std::uint32_t>(w));
  put32(b, static_cast<std::uint32_t>(storedHeight));
  put16(b, 1);
  put16(b, static_cast<std::uint32_t>(bits));
  for (int i = 0; i < 6; ++i) put32(b, 0);  // BI_RGB, no sizes, no palette
  const std::size_t rowBytes = (static_cast<std::size_t>(w) * bits / 8 + 3) & ~std::size_t{3};
  for (int y = 0; y < h; ++y) {
    Bytes row;
    for (int x = 0; x < w; ++x) {
      const bool red = x < w / 2;
      row.insert(row.end(), {static_cast<std::uint8_t>(red ? 0 : 255), 0, static_cast<std::uint8_t>(red ? 255 : 0)});
      if (bits == 32) row.push_back(255);
    }
    row.resize(rowBytes, 0);
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

inline Bytes bmp(int w, int h) {
  const Bytes info = dib(w, h, 24, h);
  Bytes b{'B', 'M'};
  put32(b, static_cast<std::uint32_t>(14 + info.size()));
  put32(b, 0);
  put32(b, 14 + 40);
  b.insert(b.end(), info.begin(), info.end());
  return b;
}

// An icon (type 1) or cursor (type 2) directory of one image.
inline Bytes iconOf(const Bytes& image, int w, int h, std::uint16_t type) {
  Bytes b;
  put16(b, 0);
  put16(b, type);
  put16(b, 1);
  b.push_back(static_cast<std::uint8_t>(w));
  b.push_back(static_cast<std::uint8_t>(h));
  b.push_back(0);
  b.push_back(0);
  put16(b, type == 1 ? 1 : 0);   // planes, or the hot spot's x
  put16(b, type == 1 ? 32 : 0);  // bits, or the hot spot's y
  put32(b, static_cast<std::uint32_t>(image.size()));
  put32(b, 6 + 16);
  b.insert(b.end(), image.begin(), image.end());
  return b;
}
inline Bytes iconImage(int w, int h) {
  Bytes image = dib(w, h, 32, 2 * h);
  image.resize(image.size() + static_cast<std::size_t>((w + 31) / 32 * 4) * h, 0);  // the mask: all opaque
  return image;
}
inline Bytes ico(int w, int h) { return iconOf(iconImage(w, h), w, h, 1); }
inline Bytes cur(int w, int h) { return iconOf(iconImage(w, h), w, h, 2); }

inline std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}
inline void pngChunk(Bytes& b, const char* type, const Bytes& body) {
  putBig32(b, static_cast<std::uint32_t>(body.size()));
  const std::size_t from = b.size();
  b.insert(b.end(), type, type + 4);
  b.insert(b.end(), body.begin(), body.end());
  putBig32(b, crc32(b.data() + from, b.size() - from));
}
// 8-bit RGB rows behind filter bytes, in one stored (uncompressed) deflate block.
inline Bytes png(int w, int h) {
  Bytes raw;
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);
    for (int x = 0; x < w; ++x) raw.insert(raw.end(), {static_cast<std::uint8_t>(x < w / 2 ? 255 : 0), 0,
                                                       static_cast<std::uint8_t>(x < w / 2 ? 0 : 255)});
  }
  Bytes z{0x78, 0x01, 0x01};
  put16(z, static_cast<std::uint32_t>(raw.size()));
  put16(z, static_cast<std::uint32_t>(~raw.size() & 0xFFFF));
  z.insert(z.end(), raw.begin(), raw.end());
  std::uint32_t a = 1, s = 0;
  for (std::uint8_t c : raw) {
    a = (a + c) % 65521;
    s = (s + a) % 65521;
  }
  putBig32(z, (s << 16) | a);
  Bytes header;
  putBig32(header, static_cast<std::uint32_t>(w));
  putBig32(header, static_cast<std::uint32_t>(h));
  header.insert(header.end(), {8, 2, 0, 0, 0});
  Bytes b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  pngChunk(b, "IHDR", header);
  pngChunk(b, "IDAT", z);
  pngChunk(b, "IEND", {});
  return b;
}

// Two colours, 2-bit codes: a clear code before every two pixels keeps the
// code width at 3 bits.
inline Bytes gif(int w, int h) {
  Bytes b{'G', 'I', 'F', '8', '9', 'a'};
  put16(b, static_cast<std::uint32_t>(w));
  put16(b, static_cast<std::uint32_t>(h));
  b.insert(b.end(), {0x81, 0, 0});  // a global table of 4 colours
  b.insert(b.end(), {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0});
  b.push_back(0x2C);
  put16(b, 0);
  put16(b, 0);
  put16(b, static_cast<std::uint32_t>(w));
  put16(b, static_cast<std::uint32_t>(h));
  b.push_back(0);
  b.push_back(2);  // the least code size
  std::vector<int> codes;
  for (int i = 0; i < w * h; ++i) {
    if (i % 2 == 0) codes.push_back(4);  // clear
    codes.push_back((i % w) < w / 2 ? 0 : 1);
  }
  codes.push_back(5);  // end of information
  Bytes data;
  std::uint32_t acc = 0;
  int bits = 0;
  for (int c : codes) {
    acc |= static_cast<std::uint32_t>(c) << bits;
    bits += 3;
    while (bits >= 8) {
      data.push_back(static_cast<std::uint8_t>(acc));
      acc >>= 8;
      bits -= 8;
    }
  }
  if (bits) data.push_back(static_cast<std::uint8_t>(acc));
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - at);
    b.push_back(static_cast<std::uint8_t>(n));
    b.insert(b.end(), data.begin() + static_cast<std::ptrdiff_t>(at), data.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  b.push_back(0);
  b.push_back(0x3B);
  return b;
}

// A grey baseline JPEG: every 8 x 8 block is flat mid-grey, coded as a DC
// difference of category 0 and an end of block, one 1-bit code each.
inline Bytes jpeg(int w, int h) {
  Bytes b{0xFF, 0xD8};
  const auto segment = [&](std::uint8_t marker, const Bytes& body) {
    b.push_back(0xFF);
    b.push_back(marker);
    b.push_back(static_cast<std::uint8_t>((body.size() + 2) >> 8));
    b.push_back(static_cast<std::uint8_t>(body.size() + 2));
    b.insert(b.end(), body.begin(), body.end());
  };
  Bytes quant{0};
  quant.resize(65, 1);
  segment(0xDB, quant);
  segment(0xC0, {8, static_cast<std::uint8_t>(h >> 8), static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(w >> 8),
                 static_cast<std::uint8_t>(w), 1, 1, 0x11, 0});
  for (std::uint8_t table : {0x00, 0x10}) {  // DC 0 and AC 0: one code of one bit for symbol 0
    Bytes huffman{table, 1};
    huffman.resize(17, 0);
    huffman.push_back(0);
    segment(0xC4, huffman);
  }
  segment(0xDA, {1, 1, 0x00, 0, 63, 0});
  const int blocks = ((w + 7) / 8) * ((h + 7) / 8);
  const int bits = 2 * blocks;
  Bytes coded(static_cast<std::size_t>((bits + 7) / 8), 0);
  for (int i = bits; i < static_cast<int>(coded.size()) * 8; ++i) coded[i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
  b.insert(b.end(), coded.begin(), coded.end());
  b.insert(b.end(), {0xFF, 0xD9});
  return b;
}

// A metafile record of the given function and parameter words.
inline void wmfRecord(Bytes& b, std::uint16_t function, const std::vector<std::uint16_t>& params) {
  put32(b, static_cast<std::uint32_t>(3 + params.size()));
  put16(b, function);
  for (std::uint16_t p : params) put16(b, p);
}
// The placeable header before a metafile's own bytes: key, handle, bounds
// of w by h units at 96 a inch, reserved, and the XOR of its first ten words.
inline Bytes placeable(int w, int h, const Bytes& metafile) {
  Bytes b;
  put32(b, 0x9AC6CDD7u);
  put16(b, 0);
  put16(b, 0);
  put16(b, 0);
  put16(b, static_cast<std::uint32_t>(w));
  put16(b, static_cast<std::uint32_t>(h));
  put16(b, 96);
  put32(b, 0);
  std::uint16_t sum = 0;
  for (std::size_t i = 0; i < 20; i += 2) sum ^= static_cast<std::uint16_t>(b[i] | (b[i + 1] << 8));
  put16(b, sum);
  b.insert(b.end(), metafile.begin(), metafile.end());
  return b;
}

// A placeable metafile: a red rectangle on the left half.
inline Bytes placeableWmf(int w, int h) {
  Bytes records;
  wmfRecord(records, 0x020B, {0, 0});                                      // window origin
  wmfRecord(records, 0x020C, {static_cast<std::uint16_t>(h), static_cast<std::uint16_t>(w)});  // window extent
  wmfRecord(records, 0x02FC, {0, 0x00FF, 0x0000, 0});                     // a solid red brush
  wmfRecord(records, 0x012D, {0});                                         // select it
  wmfRecord(records, 0x041B, {static_cast<std::uint16_t>(h), static_cast<std::uint16_t>(w / 2), 0, 0});  // rectangle
  wmfRecord(records, 0x0000, {});                                          // end
  Bytes m;
  put16(m, 1);  // in memory
  put16(m, 9);
  put16(m, 0x300);
  put32(m, static_cast<std::uint32_t>((18 + records.size()) / 2));
  put16(m, 1);  // objects
  put32(m, 7);  // the longest record, in words
  put16(m, 0);
  m.insert(m.end(), records.begin(), records.end());
  return placeable(w, h, m);
}

// An enhanced metafile with a frame of w by h pixels at 96 a inch (in 0.01 mm).
inline Bytes emf(int w, int h) {
  Bytes b;
  put32(b, 1);
  put32(b, 88);
  for (std::uint32_t v : {0u, 0u, static_cast<std::uint32_t>(w - 1), static_cast<std::uint32_t>(h - 1)}) put32(b, v);
  for (std::uint32_t v : {0u, 0u, static_cast<std::uint32_t>(w * 2540 / 96 - 1), static_cast<std::uint32_t>(h * 2540 / 96 - 1)})
    put32(b, v);
  put32(b, 0x464D4520);  // " EMF"
  put32(b, 0x10000);
  put32(b, 0);  // bytes, set below
  put32(b, 3);  // records
  put16(b, 1);  // handles
  put16(b, 0);
  put32(b, 0);  // no description
  put32(b, 0);
  put32(b, 0);  // no palette
  for (std::uint32_t v : {1024u, 768u, 320u, 240u}) put32(b, v);  // the reference device
  put32(b, 43);  // rectangle
  put32(b, 24);
  for (std::uint32_t v : {0u, 0u, static_cast<std::uint32_t>(w / 2), static_cast<std::uint32_t>(h)}) put32(b, v);
  put32(b, 14);  // eof
  put32(b, 20);
  put32(b, 0);
  put32(b, 16);
  put32(b, 20);
  set32(b, 48, static_cast<std::uint32_t>(b.size()));
  return b;
}

struct BrokenPicture {
  std::string name;
  Bytes bytes;
};

// Each a picture of the formats above with one thing made to lie.
inline std::vector<BrokenPicture> brokenPictures() {
  std::vector<BrokenPicture> out;
  const auto add = [&](std::string name, Bytes b) { out.push_back({std::move(name), std::move(b)}); };
  const auto patched32 = [](Bytes b, std::size_t at, std::uint32_t v) {
    set32(b, at, v);
    return b;
  };
  const auto patched16 = [](Bytes b, std::size_t at, std::uint32_t v) {
    set16(b, at, v);
    return b;
  };

  Bytes crash{0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF};
  crash.resize(22, 0);
  add("icon whose directory count exceeds its bytes", crash);
  const Bytes icon = ico(16, 16);
  add("icon of no image", patched16(icon, 4, 0));
  add("icon image past the end", patched32(icon, 18, static_cast<std::uint32_t>(icon.size())));
  add("icon image whose place wraps around", patched32(patched32(icon, 18, 0xFFFFFF00u), 14, 0x200));
  add("icon image inside the directory", patched32(icon, 18, 8));
  add("icon image whose rows are cut", patched32(cut(icon, 64), 14, static_cast<std::uint32_t>(icon.size() - 64 - 22)));
  {
    const Bytes inner = cut(png(16, 16), 12);  // no end chunk
    add("icon holding a cut PNG", iconOf(inner, 16, 16, 1));
  }
  add("cursor image past the end", patched32(cur(16, 16), 14, static_cast<std::uint32_t>(cur(16, 16).size())));

  const Bytes bitmap = bmp(8, 8);
  add("bitmap cut inside its header", Bytes(bitmap.begin(), bitmap.begin() + 20));
  add("bitmap whose pixels start past the end", patched32(bitmap, 10, static_cast<std::uint32_t>(bitmap.size() + 4)));
  add("bitmap whose rows are cut", cut(bitmap, 10));
  add("bitmap of a vast width", patched32(bitmap, 18, 0x7FFFFFFF));
  add("bitmap of an unknown header size", patched32(bitmap, 14, 41));
  add("bitmap with more colours than its bits", patched32(patched16(bitmap, 28, 8), 46, 1000));
  add("bitmap compressed top-down", patched32(patched32(patched16(bitmap, 28, 8), 30, 1), 22, 0xFFFFFFF8u));

  const Bytes g = gif(8, 8);
  add("GIF of its header alone", Bytes(g.begin(), g.begin() + 13));
  add("GIF cut inside its image data", cut(g, 4));
  add("GIF image outside its screen", patched16(g, 13 + 12 + 1, 5));
  add("GIF block of unknown kind", [&] {
    Bytes b = g;
    b[13 + 12] = 0x99;
    return b;
  }());
  add("GIF colour table past the end", Bytes(g.begin(), g.begin() + 16));

  const Bytes j = jpeg(16, 16);
  add("JPEG of its start alone", {0xFF, 0xD8, 0xFF});
  add("JPEG segment past the end", patched16(j, 4, 0xFFFF));
  add("JPEG without its end marker", cut(j, 2));
  add("JPEG of no width", [&] {
    Bytes b = j;
    const std::size_t frame = 2 + 4 + 65;  // after the quantisation table
    b[frame + 4 + 3] = 0;
    b[frame + 4 + 4] = 0;
    return b;
  }());
  add("JPEG scan before its frame", [&] {
    Bytes b{0xFF, 0xD8, 0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0, 0x3F, 0xFF, 0xD9};
    return b;
  }());

  const Bytes p = png(8, 8);
  add("PNG of its signature alone", Bytes(p.begin(), p.begin() + 8));
  add("PNG chunk past the end", [&] {
    Bytes b = p;
    b[8 + 8 + 13 + 4] = 0x7F;  // the image data's length
    return b;
  }());
  add("PNG of no width", [&] {
    Bytes b = p;
    for (int i = 0; i < 4; ++i) b[16 + i] = 0;
    return b;
  }());
  add("PNG without its end chunk", cut(p, 12));
  add("PNG indexing a palette it lacks", [&] {
    Bytes b = p;
    b[16 + 9] = 3;
    return b;
  }());

  const Bytes wmf = placeableWmf(16, 16);
  add("metafile of its placeable header alone", Bytes(wmf.begin(), wmf.begin() + 22));
  add("metafile longer than its bytes", patched32(wmf, 22 + 6, 0x10000));
  add("metafile record past its end", patched32(wmf, 22 + 18, 0x1000));
  add("metafile polygon counting more points than it holds", [&] {
    Bytes b(wmf.begin(), wmf.end() - 6);  // without the end record
    wmfRecord(b, 0x0324, {500, 0, 0});
    wmfRecord(b, 0x0000, {});
    set32(b, 22 + 6, static_cast<std::uint32_t>((b.size() - 22) / 2));
    return b;
  }());
  add("metafile without its end record", [&] {
    Bytes b = cut(wmf, 6);
    set32(b, 22 + 6, static_cast<std::uint32_t>((b.size() - 22) / 2));
    return b;
  }());

  const Bytes e = emf(16, 16);
  add("enhanced metafile cut inside its header", Bytes(e.begin(), e.begin() + 60));
  add("enhanced metafile longer than its bytes", patched32(e, 48, static_cast<std::uint32_t>(e.size() + 64)));
  add("enhanced metafile record past its end", patched32(e, 88 + 4, 0x1000));
  add("enhanced metafile polyline counting more points than it holds", [&] {
    Bytes b(e.begin(), e.end() - 20);
    for (std::uint32_t v : {4u, 36u, 0u, 0u, 8u, 8u, 1000u, 0u, 0u}) put32(b, v);  // a polyline of 1 point, said 1000
    b.insert(b.end(), e.end() - 20, e.end());
    set32(b, 48, static_cast<std::uint32_t>(b.size()));
    return b;
  }());
  add("enhanced metafile without its end record", [&] {
    Bytes b = cut(e, 20);
    set32(b, 48, static_cast<std::uint32_t>(b.size()));
    return b;
  }());
  return out;
}

}  // namespace savepane::test::pictures
