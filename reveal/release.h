// Which matelock release a program file is: its digest, taken with the message slot's variable
// part zeroed so that a lock has the digest of the program it was sealed from, looked up among the
// releases these tools know.
#pragma once

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "reveal/slot.h"

namespace reveal {

// The matelock program of a release for one platform, as the release's package ships it.
struct Release {
  std::string_view version;   // "1.1.0"
  std::string_view platform;  // as a player names it: "Linux x86-64", "Windows x86-64"
  std::string_view digest;    // its ProgramDigest
};

// The digest of the matelock program `program`, whose slot FindSlot found as `slot`: SHA-256 of
// its bytes with all that sealing writes (the slot's length, key check and text) set to zero, as
// 64 lower-case hexadecimal digits. Fails only where the system offers no SHA-256.
[[nodiscard]] std::expected<std::string, std::string> ProgramDigest(std::string_view program,
                                                                    const FoundSlot& slot);

// The releases whose programs these tools know: the earlier ones that reveal/releases.tsv lists
// and this build's own, from the CMake setting MATELOCK_RELEASE_DIGESTS (none in a build from
// source). Defined in a library of its own (matelock_releases_library, reveal/CMakeLists.txt),
// so that a program can be linked with another table.
[[nodiscard]] std::span<const Release> KnownReleases();

// The release among `releases` whose program has the digest `digest`, if any.
[[nodiscard]] std::optional<Release> FindRelease(std::span<const Release> releases,
                                                 std::string_view digest);

// The release among `releases` whose program `program` (with its slot `slot`) is, its message
// aside; nullopt for any other program. Fails only where the system offers no SHA-256.
[[nodiscard]] std::expected<std::optional<Release>, std::string> WhichRelease(
    std::string_view program, const FoundSlot& slot, std::span<const Release> releases);

// What a program that is none of the known releases may be, for the tools to say.
inline constexpr std::string_view kWhatElseItMayBe =
    "a build from source, another release, or a changed program";

}  // namespace reveal
