// Finding the engine's executable from the path the program names it by, the Windows way:
// a path with a separator is taken as it is, tried bare and with each executable extension.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The names tried for `path`, in order, given the value of PATHEXT (nothing when unset). Its
// entries that are empty or hold a separator (slash, backslash, colon) are passed over.
[[nodiscard]] std::vector<std::string> ExecutableCandidates(
    std::string_view path, const std::optional<std::string>& pathext);

// The first candidate for `path` that exists and is not a directory, with PATHEXT read from the
// environment. The error reads: exec: "<path, each backslash doubled>": file does not exist
[[nodiscard]] std::expected<std::string, std::string> FindExecutable(std::string_view path);

// `path` between double quotes with each backslash doubled, as error texts show paths.
[[nodiscard]] std::string QuotePath(std::string_view path);

}  // namespace engine
