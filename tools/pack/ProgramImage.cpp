#include "tools/pack/ProgramImage.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "payload/ElfSections.h"
#include "payload/PayloadWriter.h"
#include "runtime/core/AppPaths.h"
#include "runtime/core/ByteArrayHeader.h"
#include "runtime/core/LittleEndian.h"

namespace savepane::pack {
namespace {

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
  const std::uint32_t type = h[5] == 1 ? le::load16(h.data() + 16) : static_cast<std::uint32_t>((h[16] << 8) | h[17]);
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
  const std::uint64_t at = le::load32(h.data() + 0x3C);  // e_lfanew
  // The signature and the file header that follows it.
  std::uint8_t pe[24];
  if (at + sizeof pe > fileSize || !readAt(at, pe)) return "an MZ header whose PE header lies outside the file";
  if (pe[0] != 'P' || pe[1] != 'E' || pe[2] != 0 || pe[3] != 0) return "an MZ header without a PE signature (a DOS program)";
  const std::uint32_t characteristics = le::load16(pe + 22);
  if (characteristics & 0x2000) return "a Windows DLL, not a program";
  if (!(characteristics & 0x0002)) return "a PE object that is not marked executable";
  return std::nullopt;
}

std::optional<ElfSections> elfSections(const InputFile& image) {
  return ElfSections::read(
      [&](std::uint64_t at, std::span<std::uint8_t> into) {
        std::string ignored;
        return image.readAt(at, into, ignored);
      },
      image.size());
}

}  // namespace

std::filesystem::path defaultProgramPath() {
#ifdef _WIN32
  return appDirectory() / "savepane.exe";
#else
  // Beside the tool in a build folder; where the install puts it otherwise.
  const std::filesystem::path beside = appDirectory() / "savepane";
  std::error_code ec;
  if (std::filesystem::exists(beside, ec)) return beside;
  return (appDirectory() / SAVEPANE_INSTALLED_PROGRAM).lexically_normal();
#endif
}

std::optional<PayloadPlace> findPayload(const InputFile& file, std::string& error) {
  const std::uint64_t len = file.size();
  // The serialized byte array at 0-based offset o, wholly before limit.
  const auto arrayAt = [&](std::uint64_t o, std::uint64_t limit) -> std::optional<PayloadPlace> {
    std::uint8_t array[12];
    if (o > limit || limit - o < 12 || !file.readAt(o, array, error)) return std::nullopt;
    const auto header = ByteArrayHeader::parse(array);
    if (!header || header->count > limit - o - ByteArrayHeader::kSize) return std::nullopt;
    return PayloadPlace{o + ByteArrayHeader::kSize, header->count};
  };
  std::uint8_t tail[4];
  if (len < 4 || !file.readAt(len - 4, tail, error)) return std::nullopt;
  const auto p = static_cast<std::int32_t>(le::load32(tail));
  if (p >= 1 && static_cast<std::uint64_t>(p) <= len - 4) {
    if (auto place = arrayAt(static_cast<std::uint64_t>(p) - 1, len)) return place;
    if (!error.empty()) return std::nullopt;
  }
  // No trailer: the section a stripped ELF editor keeps its payload in.
  if (const auto sections = elfSections(file)) {
    const ElfSection* s = sections->find(kPayloadSectionName);
    if (s && s->offset <= len && s->size <= len - s->offset) return arrayAt(s->offset, s->offset + s->size);
  }
  return std::nullopt;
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
    error = pathToUtf8(path) + ": not a program image for Linux or Windows: found " + *problem;
    return std::nullopt;
  }
  std::string readError;
  if (findPayload(*image, readError)) {
    error = pathToUtf8(path) + ": this program image already carries a payload; give the plain savepane program";
    return std::nullopt;
  }
  if (!readError.empty()) {
    error = readError;
    return std::nullopt;
  }
  // An ELF image keeps every byte: the payload goes into a section behind it.
  if (elfSections(*image)) return image;
  // Behind any other image the payload's first byte takes the place of the
  // image's last one, which must therefore be the zero fill byte a linked
  // program ends with; any other byte would be lost from the program.
  std::uint8_t last = 0;
  if (!image->readAt(image->size() - 1, std::span(&last, 1), error)) return std::nullopt;
  if (last != 0) {
    error = pathToUtf8(path) + ": the program image does not end in a zero byte, so a payload cannot be put behind it";
    return std::nullopt;
  }
  return image;
}

namespace {

// The array's header, then what writePayload puts through the output, which
// must come out at exactly payloadSize bytes.
bool writeArray(OutputFile& file, const std::filesystem::path& out, std::uint64_t payloadSize,
                const PayloadWriter& writePayload, std::string& error) {
  const auto header = byteArrayHeader(static_cast<std::uint32_t>(payloadSize));
  if (!file.write(header, error)) return false;
  const std::uint64_t before = file.written();
  if (!writePayload(file, error)) return false;
  // The header already states the length; a payload that came out otherwise
  // must not be put in place.
  const std::uint64_t written = file.written() - before;
  if (written != payloadSize) {
    error = pathToUtf8(out) + ": the payload came out at " + std::to_string(written) + " bytes, not the " +
            std::to_string(payloadSize) + " its header states; nothing was written";
    return false;
  }
  return true;
}

}  // namespace

bool writeEditor(const std::filesystem::path& out, const InputFile& image, std::uint64_t payloadSize,
                 const PayloadWriter& writePayload, std::string& error) {
  const auto cannotCarry = [&] {
    error = "the program image cannot carry a payload of " + std::to_string(payloadSize) + " bytes";
    return false;
  };
  if (const auto sections = elfSections(image)) {
    // Behind an ELF image the array and the trailer are a section of their
    // own, the file's last bytes, so that strip keeps them; the trailer walk
    // finds them as behind any other image.
    const auto plan = sections->planSection(image.size(), kPayloadSectionName, 12 + payloadSize + 4);
    if (!plan || !canCarryPayload(plan->contentsOffset + 1, payloadSize)) return cannotCarry();
    auto file = OutputFile::create(out, 0755, error);
    if (!file) return false;
    const std::uint64_t headerSize = plan->header.size();
    if (!file->write(plan->header, error) || !file->copyFrom(image, headerSize, image.size() - headerSize, error) ||
        !file->write(plan->between, error) || !writeArray(*file, out, payloadSize, writePayload, error))
      return false;
    return file->write(payloadTrailer(static_cast<std::uint32_t>(plan->contentsOffset + 1)), error) &&
           file->commit(error);
  }
  if (!canCarryPayload(image.size(), payloadSize)) return cannotCarry();
  auto file = OutputFile::create(out, 0755, error);
  if (!file) return false;
  // The array's first byte replaces the image's last (the zero fill).
  if (!file->copyFrom(image, 0, image.size() - 1, error) || !writeArray(*file, out, payloadSize, writePayload, error))
    return false;
  return file->write(payloadTrailer(static_cast<std::uint32_t>(image.size())), error) && file->commit(error);
}

}  // namespace savepane::pack
