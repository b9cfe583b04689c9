#pragma once
// What the inspecting commands accept: a finished editor (any image with a
// payload behind it) or a description file. Editors are recognised by their
// trailer; anything else is read as a description.
#include <filesystem>
#include <optional>
#include <string>

#include "tools/pack/Description.h"
#include "tools/pack/InputFile.h"
#include "tools/pack/ProgramImage.h"
#include "tools/pack/StructureParser.h"

namespace savepane::pack {

struct LoadedSource {
  Description description;
  bool fromEditor = false;
  std::optional<std::string> programVersion;  // of the savepane program an editor was built on
  SlotNames slotNames;  // a structure file's names for its slots; empty for any other source
};

// Nullopt with a message (file name, and line and column for descriptions).
std::optional<LoadedSource> loadSource(const std::filesystem::path& path, std::string& error);

// A finished editor open, and where its payload lies; nullopt when no
// payload is found.
struct EditorPayload {
  InputFile file;
  PayloadPlace place;
};
std::optional<EditorPayload> openEditorPayload(const std::filesystem::path& path, std::string& error);
// Its payload bytes.
std::optional<std::vector<std::uint8_t>> loadEditorPayload(const std::filesystem::path& path, std::string& error);
// Its payload decoded where it lies; nullopt when it is not property-bag contents.
std::optional<Description> loadEditorDescription(const EditorPayload& editor, std::string& error);

// A description file, pictures read from its folder (or, with
// leavePicturesInFiles, only looked at: see Description::pictureFiles).
std::optional<Description> loadDescriptionFile(const std::filesystem::path& path, std::string& error,
                                               bool leavePicturesInFiles = false);

}  // namespace savepane::pack
