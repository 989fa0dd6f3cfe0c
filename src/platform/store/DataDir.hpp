#pragma once
// The folder the program keeps its stores in.
#include <filesystem>
#include <optional>
#include <string>

namespace pv {

// `override` (from --data-dir) when given, else $XDG_DATA_HOME/pitchvale, else
// $HOME/.local/share/pitchvale. The folder is created when missing; a failure to
// create it is put in `error` and the path is returned all the same (opening a
// store there then fails and says so).
std::filesystem::path dataDirectory(const std::optional<std::filesystem::path>& override, std::string* error = nullptr);

}  // namespace pv
