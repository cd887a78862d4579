# A lock is made across the platforms: the Linux matelock-seal seals the Windows matelock.exe,
# which reveals the message under Wine, and the Windows matelock-seal.exe, under Wine, seals the
# Linux matelock, which reveals it natively. CTest runs it in the Windows build as
#   cmake -DHOST_BUILD=<a Linux build folder> -DWINDOWS_BUILD=<this build folder>
#         -DEMULATOR=<wine-run ...> -DGAME=<a game that ends in mate> -DMESSAGE=...
#         -P cross_seal.cmake
# Lists are separated by "|". Without a Linux build the test says SKIPPED and is skipped.
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
foreach(file tools/matelock-seal matelock tests/support/fake_engine)
  if(NOT EXISTS "${HOST_BUILD}/${file}")
    message("SKIPPED: no Linux build at ${HOST_BUILD} (scripts/test release makes one)")
    return()
  endif()
endforeach()

set(temp "$ENV{TMPDIR}")
if(temp STREQUAL "")
  set(temp /tmp)
endif()
string(RANDOM LENGTH 12 tag)
set(scratch "${temp}/matelock-cross-seal-${tag}")
set(faults "")

# Seals with SEAL (run by RUNNER, empty for a native program) a copy of LOCK_FROM as `lock` in a
# folder of its own, then runs it there (by LOCK_RUNNER) with ENGINE as its engine.
function(cross name runner seal lockFrom lockName lockRunner engine)
  set(dir "${scratch}/${name}")
  file(MAKE_DIRECTORY "${dir}")
  file(COPY_FILE "${GAME}" "${dir}/0001.pgn")
  file(COPY_FILE "${engine}" "${dir}/stockfish.exe")
  file(CHMOD "${dir}/stockfish.exe" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  execute_process(COMMAND ${runner} "${seal}" --lock "${lockFrom}" --output "${lockName}"
                          0001.pgn "${MESSAGE}"
    WORKING_DIRECTORY "${dir}" RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    set(faults "${faults}${name}: sealing ended with ${status}: ${err}\n" PARENT_SCOPE)
    return()
  endif()
  # A Windows tool cannot give a file POSIX permissions: the author makes the lock executable.
  file(CHMOD "${dir}/${lockName}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  execute_process(COMMAND ${lockRunner} "${dir}/${lockName}" WORKING_DIRECTORY "${dir}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(FIND "${out}" "\nResult: ${MESSAGE}\n" at)
  if(NOT status EQUAL 0 OR at EQUAL -1)
    set(faults "${faults}${name}: the lock ended with ${status}, printing\n${out}${err}\n"
        PARENT_SCOPE)
  endif()
endfunction()

cross(windows-lock "" "${HOST_BUILD}/tools/matelock-seal" "${WINDOWS_BUILD}/matelock.exe"
      lock.exe "${EMULATOR}" "${WINDOWS_BUILD}/tests/support/fake_engine.exe")
cross(linux-lock "${EMULATOR}" "${WINDOWS_BUILD}/tools/matelock-seal.exe" "${HOST_BUILD}/matelock"
      lock "" "${HOST_BUILD}/tests/support/fake_engine")

file(REMOVE_RECURSE "${scratch}")
if(NOT faults STREQUAL "")
  message(FATAL_ERROR "${faults}")
endif()
