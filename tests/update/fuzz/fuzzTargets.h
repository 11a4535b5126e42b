#pragma once
// The fuzzed routines with the properties every input must keep. The fuzzers
// (built with clang's libFuzzer by scripts/fuzz) and the corpus test run them.
#include <cstddef>
#include <cstdint>

namespace tav::fuzz {

// ParseVersion on the bytes as UTF-8: a version it reads, written back as four
// numbers, reads the same; no version is newer than itself, and of two
// different ones at most one is newer. False when a property fails.
bool parseVersionHolds(const std::uint8_t* data, std::size_t size);

// The version file reader on the bytes: what it reads has no blanks around
// it, and a file written with those values reads them back. False when a
// property fails.
bool versionFileHolds(const std::uint8_t* data, std::size_t size);

} // namespace tav::fuzz
