#!/usr/bin/env bash
# One end-to-end check of the Windows programs under Wine: wine_e2e.sh CHECK
#
# CTest runs each check as a test of its own (tests/windows/CMakeLists.txt) and hands over, in
# the environment: WINE (the wine64 loader), WINEPREFIX, SCRATCH (a directory for the runs),
# SOURCE_DIR, MATELOCK, MATELOCK_SEALED, MATELOCK_SEAL, FAKE_ENGINE, PROCESS_CHECK (the .exe files),
# MATELOCK_FLAG, SEALED_FLAG and SEALED_MESSAGE. Each check runs in a fresh directory of its own
# under SCRATCH, kept when the check fails. It prints one line per failed expectation and ends
# with "N passed, N failed"; its exit status is 1 when anything failed.
set -uo pipefail

export WINEDEBUG=-all
# No Mono and no Gecko: nothing here needs them, and looking for them only costs time.
export WINEDLLOVERRIDES="mscoree,mshtml="
# English system messages, and UTF-8 for what Wine's console hands to a terminal.
export LC_ALL=C.UTF-8

check=${1:?usage: wine_e2e.sh CHECK}
dir="$SCRATCH/$check"
passed=0
failed=0

pass() { passed=$((passed + 1)); }
fail() {
  failed=$((failed + 1))
  echo "FAIL [$check]: $*"
}

# expect WHAT FILE BYTES: the file holds exactly BYTES.
expect() {
  local what=$1 file=$2 bytes=$3
  if [ -f "$file" ] && cmp -s "$file" <(printf '%s' "$bytes"); then
    pass
  else
    fail "$what"
    echo "  expected:"
    printf '%s' "$bytes" | od -c | sed 's/^/    /'
    echo "  got:"
    if [ -f "$file" ]; then od -c "$file" | sed 's/^/    /'; else echo "    (no file $file)"; fi
  fi
}

# expect_status WANTED: the last run ended with that exit status.
expect_status() {
  if [ "$status" -eq "$1" ]; then pass; else fail "exit status $status, not $1"; fi
}

# run PROGRAM [ARGS...]: runs a Windows program in the check's directory, standard output to
# "out", standard error to "err", nothing on standard input; `status` gets its exit status.
# Variables set on the call (FAKE_ENGINE_DETACH=pause run ...) reach the program.
run() {
  (cd "$dir" && "$WINE" "$@" >out 2>err </dev/null)
  status=$?
}

# wait_for FILE: waits until the fake engine has made the file; the limit only guards a hang.
wait_for() {
  local i
  for ((i = 0; i < 200; i++)); do
    [ -e "$dir/$1" ] && return 0
    sleep 0.05
  done
  return 1
}

# record KEY: the value of KEY= in the fake engine's fake.start.
record() { sed -n "s/^$1=//p" "$dir/fake.start" | tr -d '\r'; }

use_engine() { cp "$FAKE_ENGINE" "$dir/${1:-stockfish.exe}"; }
use_demo_game() { cp "$SOURCE_DIR/demo/0001.pgn" "$dir/0001.pgn"; }

banner=$'----------------------------------\n'\
$'Have you heard of Stockfish, so strong and keen?\n'\
$'A chess engine mighty, the best ever seen.\n'\
$'Especially Stockfish, version thirteen,\n'\
$'Mastering moves like a brilliant machine.\n'\
$'----------------------------------\n\n'
demo_report=$'Outcome: 1-0\n'\
$'Method: Checkmate\n'\
$'\n'\
$'Last 4 Moves: f6d7 b3b8 d7b8 d1d8\n'\
$'Moves Hash: 32844869c262f33ff2ed6ea635e81d13\n'\
$'Result: Opera Game, Paris 1858: 17. Rd8#!!\n'
handshake=$'uci\nisready\nucinewgame\nquit\n'
missing_engine=$'uci: executable not found at path  exec: ".\\\\stockfish.exe": file does not exist'

# expect_demo_report WHAT: the last run printed the demo game's report. A build with another flag
# than the default deciphers another message, so only its last line's start is known then.
expect_demo_report() {
  if [ "$MATELOCK_FLAG" = 7c425d46551871580e571a123652410f1512545c035d5b1602024b18630009101213 ]; then
    expect "$1" "$dir/out" "$banner$demo_report"
  else
    head -n -1 "$dir/out" >"$dir/out.head"
    expect "$1, but the result line" "$dir/out.head" "${banner}${demo_report%Result: *}"
    if [[ "$(tail -n 1 "$dir/out")" == "Result: "* ]]; then pass; else fail "$1: result line"; fi
  fi
}

# What a run sent the engine, seen by the fake's copy that outlives the started process, and how
# the started process ended: killed with exit code 1.
expect_engine_was_shut_down() {
  if wait_for fake.eof; then pass; else fail "the engine's input was never closed"; fi
  expect "bytes the engine received" "$dir/fake.log" "$handshake"
  expect "exit code of the killed engine" "$dir/fake.exit" $'1\n'
}

check_prefix() {
  "$WINE" wineboot --init >/dev/null 2>&1
  # The prefix works when a program runs in it with nothing said on standard error.
  FAKE_ENGINE_MODE=exit run "$FAKE_ENGINE"
  expect_status 0
  expect "a program's standard error in the new prefix" "$dir/err" ""
}

check_demo() {
  use_engine
  use_demo_game
  FAKE_ENGINE_DETACH=pause run "$MATELOCK"
  expect_demo_report "standard output: the 13 lines"
  expect "standard error" "$dir/err" ""
  expect_status 0
  expect_engine_was_shut_down
  [ "$(record argc)" = 1 ] && pass || fail "the engine got arguments: argc=$(record argc)"
  [ "$(record argv0)" = '.\stockfish.exe' ] && pass || fail "argv0=$(record argv0)"
  [ "$(record stderr)" = null ] && pass || fail "the engine's standard error is not NUL"
}

check_missing_engine() {
  use_demo_game
  run "$MATELOCK"
  expect "standard output" "$dir/out" "$banner"
  expect "standard error: the 80-character text" "$dir/err" "$missing_engine"$'\n'
  [ ${#missing_engine} -eq 80 ] && pass || fail "the expected text has ${#missing_engine} characters"
  expect_status 2
}

check_engine_beside_directory() {
  mkdir "$dir/stockfish.exe"
  use_engine stockfish.exe.exe
  use_demo_game
  run "$MATELOCK"
  expect_demo_report "standard output"
  expect_status 0
  [ "$(record argv0)" = '.\stockfish.exe.exe' ] && pass || fail "launched: $(record argv0)"
}

check_missing_game() {
  use_engine
  FAKE_ENGINE_DETACH=pause run "$MATELOCK"
  expect "standard output" "$dir/out" "$banner"
  # Wine's wording of ERROR_FILE_NOT_FOUND, its line break removed.
  expect "standard error" "$dir/err" $'open 0001.pgn: File not found.\n'
  expect_status 2
  expect_engine_was_shut_down
}

check_not_checkmate() {
  use_engine
  printf '1. e4 e5 *' >"$dir/0001.pgn"
  run "$MATELOCK"
  expect "standard output" "$dir/out" "$banner"$'Outcome: *\nMethod: NoMethod\nInvalid game\n'
  expect "standard error" "$dir/err" ""
  expect_status 0
}

# expect_engine_ended WHAT COMMAND: the last run aborted because the engine went before it
# answered COMMAND.
expect_engine_ended() {
  expect "$1: standard output" "$dir/out" "$banner"
  expect "$1: standard error" "$dir/err" "uci: the engine ended before answering \"$2\""$'\n'
  expect_status 2
}

# However the engine goes before the handshake is done, the run ends the same way; a copy of
# the started engine that holds its pipes open does not hide the end of the started process.
# An engine that ends after "readyok" changes nothing.
check_engine_faults() {
  use_engine
  printf '1. e4 *' >"$dir/0001.pgn"
  local mode
  for mode in exit deaf mute; do
    FAKE_ENGINE_MODE=$mode run "$MATELOCK"
    expect_engine_ended "$mode" uci
  done
  FAKE_ENGINE_MODE=silent FAKE_ENGINE_DETACH=exit run "$MATELOCK"
  expect_engine_ended "a copy holds the pipes" uci
  FAKE_ENGINE_MODE=uci-then-exit run "$MATELOCK"
  expect_engine_ended uci-then-exit isready
  FAKE_ENGINE_MODE=ready-then-exit run "$MATELOCK"
  expect "ready-then-exit: standard output" "$dir/out" \
    "$banner"$'Outcome: *\nMethod: NoMethod\nInvalid game\n'
  expect_status 0
}

# The game file is opened after the handshake: what the engine writes there meanwhile counts.
check_run_order() {
  use_engine
  printf '1. e4 *' >"$dir/0001.pgn"
  FAKE_ENGINE_GAME='1. f3 e5 2. g4 Qh4# 0-1' run "$MATELOCK"
  expect_status 0
  head -n 9 "$dir/out" >"$dir/out.head"
  expect "the engine's game is judged" "$dir/out.head" "$banner"$'Outcome: 0-1\nMethod: Checkmate\n'
}

# Killed outright, the run still takes its engine along: the engine would make fake.survived
# three seconds after its start.
check_killed_run() {
  use_engine
  use_demo_game
  (cd "$dir" && FAKE_ENGINE_MODE=stubborn exec "$WINE" "$MATELOCK" >out 2>err </dev/null) &
  local pid=$!
  if wait_for fake.start; then pass; else fail "the engine never started"; fi
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null
  sleep 4
  if [ -e "$dir/fake.survived" ]; then fail "the engine outlived the run"; else pass; fi
}

# Replies that come a byte at a time, after a line longer than the pipe holds: the reads put the
# lines together, and the over-long line ends the "uci" wait without losing what follows it.
check_engine_replies_in_pieces() {
  use_engine
  use_demo_game
  FAKE_ENGINE_DRIP=1 FAKE_ENGINE_LONG_LINE=100000 run "$MATELOCK"
  expect_demo_report "standard output"
  expect "standard error" "$dir/err" ""
  expect_status 0
}

# The sealed message has letters outside ASCII: redirected, the UTF-8 bytes go out unchanged; on a
# console, whose code page is not UTF-8, they still show as the same letters.
check_sealed_message() {
  use_engine
  cp "$SOURCE_DIR/tests/e2e/sealed.pgn" "$dir/0001.pgn"
  local result="Result: $SEALED_MESSAGE"
  run "$MATELOCK_SEALED"
  expect_status 0
  if [ "$(tail -n 1 "$dir/out")" = "$result" ]; then pass; else fail "redirected: $(tail -n 1 "$dir/out")"; fi
  # `script` gives the program a terminal, which Wine turns into a console.
  (cd "$dir" && script -qec "'$WINE' '$MATELOCK_SEALED'" /dev/null >console </dev/null)
  if grep -qF "$result" "$dir/console"; then
    pass
  else
    fail "console: the result line is not shown as UTF-8 text"
    od -c "$dir/console" | tail -n 12 | sed 's/^/    /'
  fi
}

# The author's tool takes the message from its command line as text, whatever the code page.
check_seal_tool() {
  cp "$SOURCE_DIR/tests/e2e/sealed.pgn" "$dir/mate.pgn"
  run "$MATELOCK_SEAL" mate.pgn "$SEALED_MESSAGE"
  expect "standard output: the flag" "$dir/out" "$SEALED_FLAG"$'\n'
  expect "standard error" "$dir/err" ""
  expect_status 0
  # A letter beyond every legacy code page reaches the tool as itself, and is refused.
  run "$MATELOCK_SEAL" mate.pgn 'Ā'
  expect "standard error for U+0100" "$dir/err" \
    $'matelock-seal: seal: character U+0100 at byte 0 of the message is above U+00FF\n'
  expect_status 2
}

# The child-process backend on its own (process_check.cpp), with the fake engine as engine.exe.
check_process() {
  use_engine engine.exe
  run "$PROCESS_CHECK"
  sed 's/^/  /' "$dir/out" "$dir/err"
  expect_status 0
}

if ! declare -F "check_$check" >/dev/null; then
  echo "wine_e2e.sh: no check named $check" >&2
  exit 2
fi
rm -rf "$dir"
mkdir -p "$dir"
"check_$check"
echo "$check: $passed passed, $failed failed"
if [ "$failed" -ne 0 ]; then
  echo "the files of the run are in $dir"
  exit 1
fi
rm -rf "$dir"
