# The table of the matelock releases whose programs the tools know (reveal/release.h), written as
# C++ from reveal/releases.tsv (the earlier releases) and this build's own digests, given as
# "PLATFORM=DIGEST;..." (the CMake setting MATELOCK_RELEASE_DIGESTS).
#
# Included by reveal/CMakeLists.txt, which writes the table at configure time. Run as a script, it
# writes the table of a build that knows a program just built, for the tests:
#   cmake -DOUTPUT=<file.cpp> -DVERSION=<version> -DTSV=<releases.tsv> -DPLATFORM=<platform>
#         -DPROGRAM=<matelock> -DDIGEST=<matelock-digest, its runner before it, "|" between>
#         -P releases.cmake
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()

# The platforms a release ships a program for: the names in its packages' file names, and as a
# player names them.
set(MATELOCK_RELEASE_PLATFORMS linux-x86_64 windows-x86_64)
set(MATELOCK_RELEASE_PLATFORM_linux-x86_64 "Linux x86-64")
set(MATELOCK_RELEASE_PLATFORM_windows-x86_64 "Windows x86-64")

# Appends to `rows_var` the C++ row of VERSION's program for PLATFORM with DIGEST, after checking
# each field; `where` names the source of the row in an error.
function(matelock_release_row rows_var where version platform digest)
  if(NOT version MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
    message(FATAL_ERROR "${where}: '${version}' is not a version such as 1.1.0")
  endif()
  if(NOT platform IN_LIST MATELOCK_RELEASE_PLATFORMS)
    string(REPLACE ";" ", " known "${MATELOCK_RELEASE_PLATFORMS}")
    message(FATAL_ERROR "${where}: '${platform}' is not one of the platforms ${known}")
  endif()
  if(NOT digest MATCHES "^[0-9a-f]+$")
    message(FATAL_ERROR "${where}: '${digest}' is not a digest as matelock-digest prints it "
                        "(64 lower-case hexadecimal digits)")
  endif()
  string(LENGTH "${digest}" length)
  if(NOT length EQUAL 64)
    message(FATAL_ERROR "${where}: the digest has ${length} digits, and matelock-digest prints 64")
  endif()
  set(name "${MATELOCK_RELEASE_PLATFORM_${platform}}")
  set(row "Release{\"${version}\", \"${name}\", \"${digest}\"},")
  set(${rows_var} "${${rows_var}}\n    ${row}" PARENT_SCOPE)
endfunction()

# Writes OUTPUT, the table of the releases in TSV and of VERSION's programs whose digests DIGESTS
# gives ("PLATFORM=DIGEST;...", each platform at most once; empty for none). A malformed row or
# setting stops with an error that names it.
function(matelock_write_releases output version digests tsv)
  set(rows "")
  file(STRINGS "${tsv}" lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "^#" OR line STREQUAL "")
      continue()
    endif()
    string(REPLACE "\t" ";" fields "${line}")
    list(LENGTH fields count)
    if(NOT count EQUAL 3)
      message(FATAL_ERROR "${tsv}: the row '${line}' is not VERSION, PLATFORM and DIGEST, "
                          "separated by tabs")
    endif()
    list(GET fields 0 rowVersion)
    list(GET fields 1 rowPlatform)
    list(GET fields 2 rowDigest)
    matelock_release_row(rows "${tsv}" "${rowVersion}" "${rowPlatform}" "${rowDigest}")
  endforeach()
  set(seen "")
  foreach(entry IN LISTS digests)
    if(NOT entry MATCHES "^([^=]*)=(.*)$")
      message(FATAL_ERROR "MATELOCK_RELEASE_DIGESTS: '${entry}' is not PLATFORM=DIGEST; the "
                          "setting is linux-x86_64=DIGEST;windows-x86_64=DIGEST, or empty")
    endif()
    set(platform "${CMAKE_MATCH_1}")
    set(digest "${CMAKE_MATCH_2}")
    matelock_release_row(rows MATELOCK_RELEASE_DIGESTS "${version}" "${platform}" "${digest}")
    if(platform IN_LIST seen)
      message(FATAL_ERROR "MATELOCK_RELEASE_DIGESTS: ${platform} is given twice")
    endif()
    list(APPEND seen "${platform}")
  endforeach()
  string(REGEX MATCHALL "Release{" counted "${rows}")
  list(LENGTH counted RELEASE_COUNT)
  set(RELEASE_ROWS "${rows}")
  if(NOT rows STREQUAL "")
    set(RELEASE_ROWS "${rows}\n  ")
  endif()
  configure_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/releases.cpp.in" "${output}" @ONLY)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  string(REPLACE "|" ";" DIGEST "${DIGEST}")
  execute_process(COMMAND ${DIGEST} "${PROGRAM}" RESULT_VARIABLE status OUTPUT_VARIABLE digest
                  ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "matelock-digest ${PROGRAM} ended with ${status}: ${error}")
  endif()
  string(STRIP "${digest}" digest)
  matelock_write_releases("${OUTPUT}" "${VERSION}" "${PLATFORM}=${digest}" "${TSV}")
endif()
