#include "tools/pack/ProgramImage.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "payload/PayloadWriter.h"
#include "runtime/core/AppPaths.h"

namespace savepane::pack {
namespace {

std::uint32_t le16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
  return le16(b, at) | (le16(b, at + 2) << 16);
}

std::string hexStart(std::span<const std::uint8_t> head) {
  std::string out;
  for (std::size_t i = 0; i < std::min<std::size_t>(head.size(), 8); ++i) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%s%02X", i ? " " : "", head[i]);
    out += buf;
  }
  return out;
}

std::optional<std::string> elfProblem(std::span<const std::uint8_t> h) {
  // e_ident, then e_type at 16 in the file's byte order.
  if (h.size() < 52) return "a truncated ELF header";
  if (h[4] != 1 && h[4] != 2) return "an ELF header of unknown class " + std::to_string(h[4]);
  if (h[5] != 1 && h[5] != 2) return "an ELF header of unknown byte order " + std::to_string(h[5]);
  if (h[6] != 1) return "an ELF header of unknown version " + std::to_string(h[6]);
  const std::uint32_t type = h[5] == 1 ? le16(h, 16) : static_cast<std::uint32_t>((h[16] << 8) | h[17]);
  switch (type) {
    case 2:  // an executable
    case 3:  // a position-independent executable (or a shared library)
      return std::nullopt;
    case 1: return "an ELF relocatable object, not a linked program";
    case 4: return "an ELF core dump";
    default: return "an ELF file of unknown type " + std::to_string(type);
  }
}

std::optional<std::string> peProblem(std::span<const std::uint8_t> h, std::uint64_t fileSize,
                                     const std::function<bool(std::uint64_t, std::span<std::uint8_t>)>& readAt) {
  if (h.size() < 0x40) return "a truncated MZ header";
  const std::uint64_t at = le32(h, 0x3C);  // e_lfanew
  // The signature and the file header that follows it.
  std::uint8_t pe[24];
  if (at + sizeof pe > fileSize || !readAt(at, pe)) return "an MZ header whose PE header lies outside the file";
  if (pe[0] != 'P' || pe[1] != 'E' || pe[2] != 0 || pe[3] != 0) return "an MZ header without a PE signature (a DOS program)";
  const std::uint32_t characteristics = le16(pe, 22);
  if (characteristics & 0x2000) return "a Windows DLL, not a program";
  if (!(characteristics & 0x0002)) return "a PE object that is not marked executable";
  return std::nullopt;
}

}  // namespace

std::filesystem::path defaultProgramPath() {
#ifdef _WIN32
  return appDirectory() / "savepane.exe";
#else
  return appDirectory() / "savepane";
#endif
}

std::optional<PayloadPlace> findPayload(const InputFile& file, std::string& error) {
  const std::uint64_t len = file.size();
  std::uint8_t tail[4];
  if (len < 4 || !file.readAt(len - 4, tail, error)) return std::nullopt;
  const auto p = static_cast<std::int32_t>(le32(tail, 0));
  if (p < 1 || static_cast<std::uint64_t>(p) > len - 4) return std::nullopt;
  const std::uint64_t o = static_cast<std::uint64_t>(p) - 1;
  std::uint8_t array[12];
  if (len - o < 12 || !file.readAt(o, array, error)) return std::nullopt;
  const std::uint32_t count = le32(array, 4);
  if (le16(array, 0) != 0x2011 || le16(array, 2) != 1 || count > len - o - 12) return std::nullopt;
  return PayloadPlace{o + 12, count};
}

std::optional<std::string> executableProblem(std::span<const std::uint8_t> head, std::uint64_t fileSize,
                                             const std::function<bool(std::uint64_t, std::span<std::uint8_t>)>& readAt) {
  const auto starts = [&](std::initializer_list<std::uint8_t> magic) {
    return head.size() >= magic.size() && std::equal(magic.begin(), magic.end(), head.begin());
  };
  if (starts({0x7F, 'E', 'L', 'F'})) return elfProblem(head);
  if (starts({'M', 'Z'})) return peProblem(head, fileSize, readAt);
  if (starts({'#', '!'})) return std::string("a script (it begins with #!)");
  if (head.empty()) return std::string("an empty file");
  return "neither an ELF nor a PE program (it begins with " + hexStart(head) + ")";
}

std::optional<InputFile> openProgramImage(const std::filesystem::path& path, std::string& error) {
  auto image = InputFile::open(path, error);
  if (!image) {
    error = "program image: " + error;
    return std::nullopt;
  }
  std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min<std::uint64_t>(image->size(), 4096)));
  if (!image->readAt(0, head, error)) return std::nullopt;
  const auto readAt = [&](std::uint64_t at, std::span<std::uint8_t> into) {
    std::string ignored;
    return image->readAt(at, into, ignored);
  };
  if (const auto problem = executableProblem(head, image->size(), readAt)) {
    error = path.string() + ": not a program image for Linux or Windows: found " + *problem;
    return std::nullopt;
  }
  std::string readError;
  if (findPayload(*image, readError)) {
    error = path.string() + ": this program image already carries a payload; give the plain savepane program";
    return std::nullopt;
  }
  if (!readError.empty()) {
    error = readError;
    return std::nullopt;
  }
  // The payload's first byte takes the place of the image's last one, which
  // must therefore be the zero fill byte a linked program ends with; any other
  // byte would be lost from the program.
  std::uint8_t last = 0;
  if (!image->readAt(image->size() - 1, std::span(&last, 1), error)) return std::nullopt;
  if (last != 0) {
    error = path.string() + ": the program image does not end in a zero byte, so a payload cannot be put behind it";
    return std::nullopt;
  }
  return image;
}

bool writeEditor(const std::filesystem::path& out, const InputFile& image, std::uint64_t payloadSize,
                 const PayloadWriter& writePayload, std::string& error) {
  if (!canCarryPayload(image.size(), payloadSize)) {
    error = "the program image cannot carry a payload of " + std::to_string(payloadSize) + " bytes";
    return false;
  }
  auto file = OutputFile::create(out, 0755, error);
  if (!file) return false;
  // The array's first byte replaces the image's last (the zero fill).
  const auto header = byteArrayHeader(static_cast<std::uint32_t>(payloadSize));
  const auto trailer = payloadTrailer(static_cast<std::uint32_t>(image.size()));
  if (!file->copyFrom(image, 0, image.size() - 1, error) || !file->write(header, error) ||
      !writePayload(*file, error))
    return false;
  // The header already states the length; a payload that came out otherwise
  // must not be put in place.
  const std::uint64_t written = file->written() - (image.size() - 1) - header.size();
  if (written != payloadSize) {
    error = out.string() + ": the payload came out at " + std::to_string(written) + " bytes, not the " +
            std::to_string(payloadSize) + " its header states; nothing was written";
    return false;
  }
  return file->write(trailer, error) && file->commit(error);
}

}  // namespace savepane::pack
