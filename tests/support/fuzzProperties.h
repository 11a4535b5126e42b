#pragma once
// The fuzzed readers with the properties every input must keep; false when a
// property fails. The fuzzers (built with clang's libFuzzer by scripts/fuzz,
// one per property, see tests/support/fuzzEntry.cpp) and the corpus tests of
// each library run them.
#include <cstddef>
#include <cstdint>

namespace tav::fuzz {

// ParseVersion on the bytes as UTF-8: a version it reads, written back as four
// numbers, reads the same; no version is newer than itself, and of two
// different ones at most one is newer.
bool parseVersionHolds(const std::uint8_t* data, std::size_t size);

// The version file reader on the bytes: what it reads has no blanks around
// it, and a file written with those values reads them back.
bool versionFileHolds(const std::uint8_t* data, std::size_t size);

// For the report template, cross-table layout and settings file readers: what
// one reads, saved, reads back the same, and its second save is its first.
bool templateXmlHolds(const std::uint8_t* data, std::size_t size);
bool sliceLayoutHolds(const std::uint8_t* data, std::size_t size);
bool iniDocumentHolds(const std::uint8_t* data, std::size_t size);

// The report language on the bytes as UTF-8, as an expression and as a text
// object's text: whatever parses evaluates to a value or an error of the
// expression, and written back as text it parses to the same text again.
bool expressionHolds(const std::uint8_t* data, std::size_t size);

} // namespace tav::fuzz
