# A second matelock, sealed by an author for tests/e2e/sealed.pgn with the message below; the
# tests check that matelock-seal prints exactly this flag and that the build reveals the message.
set(SEALED_MESSAGE "Sealed for the tests: Schäfermatt, ÿ!")
set(SEALED_FLAG "65045855510745025c13154258061310511042175c4662545e820756445c0746424d19c615")
matelock_flag_library(sealed_flag "${SEALED_FLAG}")
matelock_program(matelock_sealed sealed_flag)

# matelock as release 1.0.0 built it, whose slot has no room for a fingerprint of the key: a lock
# sealed from it must keep that format.
matelock_flag_library(format1_flag "${MATELOCK_FLAG}" SLOT_VERSION 1)
matelock_program(matelock_format1 format1_flag)
