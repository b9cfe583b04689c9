// Writes the demo editor's save file: a header, then 19 member records of 25
// one-byte skills each at 0x6C2AC, then a trailer, so that every byte the
// editor must not touch is there to be checked.
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: savepane-demo-save FILE\n");
    return 2;
  }
  constexpr std::size_t kRecords = 0x6C2AC, kMembers = 19, kSkills = 25;
  std::vector<unsigned char> bytes(kRecords + kMembers * kSkills + 512);
  unsigned state = 20261221;
  for (auto& b : bytes) {
    state = state * 1103515245u + 12345u;
    b = static_cast<unsigned char>(state >> 16);
  }
  const char magic[] = "SAVEPANE DEMO SAVE";
  for (std::size_t i = 0; i + 1 < sizeof magic; ++i) bytes[i] = static_cast<unsigned char>(magic[i]);
  for (std::size_t m = 0; m < kMembers; ++m)
    for (std::size_t s = 0; s < kSkills; ++s) bytes[kRecords + m * kSkills + s] = static_cast<unsigned char>(1 + (m * 7 + s * 3) % 99);
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
