// @file Little-endian reads from a byte span and writes appended to a byte vector: the one place where
// file bytes become numbers. Reads are bounded: bytes past the end of the span read as zero, so a reader
// checks sizes with Fits where a short file must fail rather than yield zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// True when `count` bytes starting at `offset` lie inside `bytes` (no overflow for any offset).
constexpr bool Fits(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t count) {
  return offset <= bytes.size() && count <= bytes.size() - offset;
}

constexpr std::uint8_t GetU8(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return offset < bytes.size() ? bytes[offset] : std::uint8_t{0};
}

constexpr std::uint16_t GetU16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return std::uint16_t(GetU8(bytes, offset) | GetU8(bytes, offset + 1) << 8);
}

constexpr std::int16_t GetI16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return std::int16_t(GetU16(bytes, offset));
}

constexpr std::uint32_t GetU32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return std::uint32_t(GetU16(bytes, offset)) | std::uint32_t(GetU16(bytes, offset + 2)) << 16;
}

constexpr std::int32_t GetI32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return std::int32_t(GetU32(bytes, offset));
}

inline void PutU8(std::vector<std::uint8_t>& out, std::uint8_t value) { out.push_back(value); }

inline void PutU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(std::uint8_t(value));
  out.push_back(std::uint8_t(value >> 8));
}

inline void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  PutU16(out, std::uint16_t(value));
  PutU16(out, std::uint16_t(value >> 16));
}
