// build and port: the savepane program followed by a payload, built from a
// description or taken unchanged from another editor.
#include "tools/pack/Commands.h"
#include "tools/pack/PackTool.h"
#include "tools/pack/ProgramImage.h"
#include "tools/pack/Source.h"

namespace savepane::pack {
namespace {

std::filesystem::path programPath(const Arguments& a) {
  const std::string* p = a.option("--program");
  return p ? std::filesystem::path(*p) : defaultProgramPath();
}

}  // namespace

int runBuild(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  int status = kOk;
  auto a = commandArguments("build", args, {"-o", "--program"}, 1, out, err, status);
  if (!a) return status;
  if (!a->option("-o")) {
    err << "savepane-pack build: -o EDITOR is required\n" << findCommand("build")->usage;
    return kUsage;
  }
  std::string error;
  const auto description = loadDescriptionFile(a->operands[0], error);
  if (!description) {
    err << error << "\n";
    return kFailed;
  }
  const auto image = loadProgramImage(programPath(*a), error);
  if (!image || !writeEditor(*a->option("-o"), *image, encodePayload(*description), error)) {
    err << "savepane-pack build: " << error << "\n";
    return kFailed;
  }
  return kOk;
}

int runPort(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  int status = kOk;
  auto a = commandArguments("port", args, {"-o", "--program"}, 1, out, err, status);
  if (!a) return status;
  if (!a->option("-o")) {
    err << "savepane-pack port: -o EDITOR is required\n" << findCommand("port")->usage;
    return kUsage;
  }
  std::string error;
  const auto payload = loadEditorPayload(a->operands[0], error);
  if (!payload) {
    err << "savepane-pack port: " << error << "\n";
    return kFailed;
  }
  // Moved unchanged either way; say so when the editor will show an empty window.
  if (!decodePayload(*payload))
    err << "savepane-pack port: warning: " << a->operands[0]
        << ": the payload is not property-bag contents; the editor will show an empty window\n";
  const auto image = loadProgramImage(programPath(*a), error);
  if (!image || !writeEditor(*a->option("-o"), *image, *payload, error)) {
    err << "savepane-pack port: " << error << "\n";
    return kFailed;
  }
  return kOk;
}

}  // namespace savepane::pack
