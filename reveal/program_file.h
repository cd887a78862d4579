// Whether a file is a whole program: an ELF or a Windows (PE) executable none of whose parts lie
// past the end of the file. A copy cut short (a download that stopped, half a file) still holds
// its message slot, and a lock sealed from it would crash for every player.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace reveal {

// Whether `file` is a whole program. An ELF file of either class and byte order: its header,
// program header table, segments, section header table and sections (but those that take no room
// in the file); a program header count escaped to section 0 that a loader would not read alike
// (0xFFFF in both) is damaged. A PE file: its DOS, PE and optional headers, the headers' size it
// declares, its section table, each section's data and the certificate table. The error, on any
// bytes, is one of "it is not a program: neither an ELF nor a Windows (PE) executable" and "it is
// not a whole program: <the part> reaches past the end of the file" ("its headers reach ...") or
// "... : <the part> is damaged".
[[nodiscard]] std::expected<void, std::string> CheckWholeProgram(std::string_view file);

}  // namespace reveal
