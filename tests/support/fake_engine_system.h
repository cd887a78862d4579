// What the fake engine (fake_engine.cpp) needs from the system it runs on. fake_engine_posix.cpp
// and fake_engine_win.cpp supply it; the build file picks one.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace fake {

// The fake.start record: lines pid=, argc=, argv0=, stderr= (null or other), then whatever else
// this system tells about how the process was started.
std::string StartRecord(int argc, char** argv);

// Reads standard input into `buffer`: the count, or 0 at its end or on a failure.
std::size_t ReadInput(std::span<char> buffer);

// Closes standard input, so that a write to it fails from then on.
void CloseInput();

// Closes standard output, so that the other end sees it end while this process lives on.
void CloseOutput();

// Writes all of `bytes` to standard output; false once a write fails.
bool WriteOutput(std::string_view bytes);

// Appends `bytes` to the file `name`, making it if need be; failures are ignored.
void AppendToFile(const std::string& name, std::string_view bytes);

// Removes the file `name`, if there is one.
void RemoveFile(const std::string& name);

// Renames `from` to `to`, replacing what was at `to`.
void RenameFile(const std::string& from, const std::string& to);

// Ends this process after a minute, whatever it is doing then.
void EndAfterAMinute();

// True in a copy that Detach started as a new process of this program (where the system cannot
// fork); such a copy leaves the record of the start to the process it was copied from.
bool IsDetachedCopy();

// Makes a copy of this process that goes on as the engine on the same standard input and
// output. Returns true where the engine goes on from here (a forked copy), false in the started
// process.
bool Detach();

// Waits to be killed, at most until the minute is over.
[[noreturn]] void WaitToBeKilled();

// In a detached copy once its input has ended: what goes into fake.exit about the end of the
// started process (its exit code, "running" when it has not ended), or nothing (empty) where
// this system cannot tell.
std::string StartedProcessEnd();

}  // namespace fake
