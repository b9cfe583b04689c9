#include "tools/pack/ProgramImage.h"

#include "payload/ElfSections.h"
#include "payload/PayloadReader.h"
#include "payload/PayloadWriter.h"
#include "runtime/core/AppPaths.h"
#include "tools/pack/FileIo.h"

namespace savepane::pack {

std::filesystem::path defaultProgramPath() {
  // Beside the tool in a build folder; where the install puts it otherwise.
  const std::filesystem::path beside = appDirectory() / "savepane";
  std::error_code ec;
  if (std::filesystem::exists(beside, ec)) return beside;
  return (appDirectory() / SAVEPANE_INSTALLED_PROGRAM).lexically_normal();
}

std::optional<std::vector<std::uint8_t>> loadProgramImage(const std::filesystem::path& path, std::string& error) {
  auto image = readWholeFile(path, error);
  if (!image) {
    error = "program image: " + error;
    return std::nullopt;
  }
  if (image->empty()) {
    error = path.string() + ": the program image is empty";
    return std::nullopt;
  }
  if (locatePayload(*image)) {
    error = path.string() + ": this program image already carries a payload; give the plain savepane program";
    return std::nullopt;
  }
  // Behind a non-ELF image the payload's first byte takes the place of the
  // image's last one, which must therefore be the zero fill byte a linked
  // program ends with; any other byte would be lost from the program.
  if (!ElfSections::read(*image) && image->back() != 0) {
    error = path.string() + ": the program image does not end in a zero byte, so a payload cannot be put behind it";
    return std::nullopt;
  }
  return image;
}

bool writeEditor(const std::filesystem::path& out, const std::vector<std::uint8_t>& image,
                 const std::vector<std::uint8_t>& payload, std::string& error) {
  const std::vector<std::uint8_t> editor = attachPayload(image, payload);
  if (editor.empty()) {
    error = "the program image cannot carry a payload";
    return false;
  }
  return writeFileAtomically(out, editor, 0755, error);
}

}  // namespace savepane::pack
