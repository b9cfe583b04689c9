// Writes the demo editor's save file, a made-up but realistic game save of
// 1024 bytes:
//
//   0x000  "SFSV", format version (u16), flags (bit 0 hard mode, bit 1 new
//          game+, bit 2 tutorial done), chapter (u8)
//   0x008  gold (u32), play time in seconds (u32), hero name (16 bytes UTF-8)
//   0x020  potions (u16), 2 spare bytes, world seed (u32)
//   0x040  eight party members of 64 bytes: name (12 bytes, code page 936),
//          level (u8), class (u8), HP, max HP, MP (u16), experience (u32),
//          attack, defense (u16), status bits (u8), speed (f32)
//   0x240  the rest of the world state
//   0x3FC  CRC-32 of everything before it (little-endian)
//
// Bytes the editor does not describe are filled with a pattern, so a stray
// write shows.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

std::uint32_t crc32(const unsigned char* p, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  while (n--) {
    c ^= *p++;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

void put(std::vector<unsigned char>& b, std::size_t at, std::uint64_t v, int width) {
  for (int i = 0; i < width; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

void putFloat(std::vector<unsigned char>& b, std::size_t at, float f) {
  std::uint32_t v;
  std::memcpy(&v, &f, 4);
  put(b, at, v, 4);
}

struct Member {
  const char* nameGbk;  // the name's bytes in code page 936
  int level, klass, hp, maxHp, mp;
  std::uint32_t experience;
  int attack, defense, status;
  float speed;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: savepane-demo-save FILE\n");
    return 2;
  }
  std::vector<unsigned char> bytes(1024);
  unsigned state = 20261221;
  for (auto& b : bytes) {
    state = state * 1103515245u + 12345u;
    b = static_cast<unsigned char>(state >> 16);
  }
  std::memcpy(bytes.data(), "SFSV", 4);
  put(bytes, 0x04, 3, 2);
  bytes[0x06] = static_cast<unsigned char>((bytes[0x06] & 0xF8) | 0x05);  // hard mode, tutorial done
  bytes[0x07] = 4;
  put(bytes, 0x08, 48213, 4);
  put(bytes, 0x0C, 187433, 4);
  std::memset(&bytes[0x10], 0, 16);
  std::memcpy(&bytes[0x10], "Aldric", 6);
  put(bytes, 0x20, 37, 2);
  put(bytes, 0x24, 0x5EED1234u, 4);

  const Member party[8] = {
      {"\xC1\xD6\xD4\xC2", 42, 1, 3650, 3650, 410, 1288400, 512, 388, 0x00, 1.25f},    // 林月
      {"\xCC\xFA\xC9\xBD", 45, 2, 40000, 50000, 60, 1502210, 690, 955, 0x00, 0.9f},    // 铁山
      {"\xB0\xD7\xC2\xB6", 39, 3, 2280, 2600, 1200, 990100, 301, 240, 0x01, 1.1f},     // 白露
      {"\xC7\xE0\xB7\xE7", 37, 4, 2950, 3100, 520, 870050, 455, 310, 0x04, 1.5f},      // 青风
      {"\xCB\xC9\xD2\xF4", 33, 3, 1900, 2100, 980, 640300, 260, 205, 0x00, 1.05f},     // 松音
      {"\xBD\xF0\xEA\xBB", 30, 1, 2400, 2400, 300, 512000, 400, 330, 0x02, 1.2f},      // 金昊
      {"\xD4\xC6\xE7\xF7", 28, 2, 3300, 3500, 80, 430100, 380, 520, 0x00, 0.95f},      // 云琪
      {"\xD0\xC7\xBA\xD3", 25, 4, 1700, 1800, 450, 301000, 330, 190, 0x08, 1.4f},      // 星河
  };
  for (std::size_t m = 0; m < 8; ++m) {
    const std::size_t r = 0x40 + m * 0x40;
    const Member& p = party[m];
    std::memset(&bytes[r], 0, 12);
    std::memcpy(&bytes[r], p.nameGbk, std::strlen(p.nameGbk));
    bytes[r + 0x0C] = static_cast<unsigned char>(p.level);
    bytes[r + 0x0D] = static_cast<unsigned char>(p.klass);
    put(bytes, r + 0x0E, static_cast<std::uint64_t>(p.hp), 2);
    put(bytes, r + 0x10, static_cast<std::uint64_t>(p.maxHp), 2);
    put(bytes, r + 0x12, static_cast<std::uint64_t>(p.mp), 2);
    put(bytes, r + 0x14, p.experience, 4);
    put(bytes, r + 0x18, static_cast<std::uint64_t>(p.attack), 2);
    put(bytes, r + 0x1A, static_cast<std::uint64_t>(p.defense), 2);
    bytes[r + 0x1C] = static_cast<unsigned char>(p.status);
    putFloat(bytes, r + 0x20, p.speed);
  }
  put(bytes, 0x3FC, crc32(bytes.data(), 0x3FC), 4);

  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
