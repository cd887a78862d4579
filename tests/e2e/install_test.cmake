# Installs the build into a scratch prefix with `cmake --install`, as a user would, and runs what
# landed there. CTest runs it as
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DBINDIR=... -DDOCDIR=... [-DMANDIR=...] -DVERSION=...
#         -DFILES=a|b|... [-DSUFFIX=.exe] [-DEMULATOR=wine|...] -P install_test.cmake
# FILES lists every file the prefix must hold, relative to it; lists are separated by "|", which
# survives the trip through the test's command line. MANDIR, where the manual pages are, is empty
# where there are none (Windows). No check stops the others, so one run shows every fault, and the
# scratch folder goes whatever happens.
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" FILES "${FILES}")
# "./matelock.exe" where the programs sit at the top, as in the Windows zip.
list(TRANSFORM FILES REPLACE "^\\./" "")
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
set(temp "$ENV{TMPDIR}")
if(temp STREQUAL "")
  set(temp /tmp)
endif()
string(RANDOM LENGTH 12 tag)
set(scratch "${temp}/matelock-install-test-${tag}")
set(prefix "${scratch}/prefix")
set(workDir "${scratch}/run")  # the installed programs' working folder, outside the prefix
file(MAKE_DIRECTORY "${prefix}" "${workDir}")

set(faults "")
function(fault text)
  set(faults "${faults}${text}\n" PARENT_SCOPE)
endfunction()

execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  fault("cmake --install ended with ${status}:\n${out}${err}")
endif()

# Exactly the files that a user gets: matelock-perft, for one, is not among them.
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${prefix}" "${prefix}/*")
list(SORT installed)
list(SORT FILES)
if(NOT installed STREQUAL FILES)
  fault("the prefix holds\n  ${installed}\nnot\n  ${FILES}")
endif()

# The documents installed as they are, where they are installed: the users' README, and in the
# Windows zip the licence.
set(copies "packaging/README.users.md=${DOCDIR}/README.md" "LICENSE=${DOCDIR}/LICENSE")
foreach(copy IN LISTS copies)
  string(REPLACE "=" ";" copy "${copy}")
  list(GET copy 0 source)
  list(GET copy 1 installedCopy)
  if(EXISTS "${prefix}/${installedCopy}")
    file(READ "${SOURCE_DIR}/${source}" expected)
    file(READ "${prefix}/${installedCopy}" got)
    if(NOT got STREQUAL expected)
      fault("${installedCopy} is not ${source}")
    endif()
  endif()
endforeach()

# The options that a program's text shows: "-x" and "--name" words, after a space, a line's start
# or one of "[,|(".
function(options_in text out)
  string(REGEX REPLACE "[\n\t,|([]" " " text " ${text}")
  string(REGEX MATCHALL " --?[a-z][-a-z]*" words "${text}")
  string(REPLACE " " "" words "${words}")
  list(REMOVE_DUPLICATES words)
  set(${out} "${words}" PARENT_SCOPE)
endfunction()

foreach(program matelock-seal matelock-check matelock-search)
  execute_process(COMMAND ${EMULATOR} "${prefix}/${BINDIR}/${program}${SUFFIX}" --version
    WORKING_DIRECTORY "${workDir}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT out MATCHES "^${program} \\(matelock\\) ${VERSION}\n"
    OR NOT err STREQUAL "")
    set(said "printing\n${out}and on standard error\n${err}")
    fault("${program} --version ended with ${status}, ${said}")
  endif()

  # Each option that --help shows is on the program's manual page.
  set(page "${prefix}/${MANDIR}/${program}.6.gz")
  if(NOT MANDIR OR NOT EXISTS "${page}")
    continue()
  endif()
  execute_process(COMMAND ${EMULATOR} "${prefix}/${BINDIR}/${program}${SUFFIX}" --help
    RESULT_VARIABLE status OUTPUT_VARIABLE help)
  execute_process(COMMAND gzip -dc "${page}" RESULT_VARIABLE unpacked OUTPUT_VARIABLE roff)
  if(NOT status EQUAL 0 OR NOT unpacked EQUAL 0)
    fault("${program} --help ended with ${status}, gzip -dc ${page} with ${unpacked}")
    continue()
  endif()
  string(REPLACE "\\-" "-" roff "${roff}")  # the page writes a dash as \-
  options_in("${help}" shown)
  options_in("${roff}" described)
  if(described)
    list(REMOVE_ITEM shown ${described})
  endif()
  if(shown)
    fault("${MANDIR}/${program}.6.gz does not describe ${shown}, which --help shows")
  endif()
endforeach()

# With no engine beside it, matelock says so and ends with status 2: it runs.
execute_process(COMMAND ${EMULATOR} "${prefix}/${BINDIR}/matelock${SUFFIX}"
  WORKING_DIRECTORY "${workDir}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 2 OR NOT err MATCHES "stockfish")
  fault("matelock without an engine ended with ${status}, saying\n${err}")
endif()

file(REMOVE_RECURSE "${scratch}")
if(NOT faults STREQUAL "")
  message(FATAL_ERROR "${faults}")
endif()
