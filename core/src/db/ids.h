// Row identifiers: 24 characters, a lower-case letter then lower-case letters or digits.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace kwintar::db {

inline constexpr std::size_t kRowIdLength = 24;

// Source of random bytes; tests replace the platform's with fixed bytes.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual void fill(std::span<std::uint8_t> out) = 0;
};

// The platform's secure source: getentropy(), which Emscripten serves from
// crypto.getRandomValues.
class SecureRandom final : public RandomSource {
 public:
  void fill(std::span<std::uint8_t> out) override;
};

// Hands out new row ids. Commands take ids only from here, so tests can inject their own.
class IdGenerator {
 public:
  virtual ~IdGenerator() = default;
  virtual std::string next() = 0;
};

// Draws each character uniformly from its alphabet, rejecting bytes that would bias it.
class RandomIdGenerator final : public IdGenerator {
 public:
  explicit RandomIdGenerator(std::unique_ptr<RandomSource> source);
  std::string next() override;

 private:
  std::uint8_t draw();
  std::unique_ptr<RandomSource> source_;
  std::uint8_t buffer_[64];
  std::size_t used_ = sizeof(buffer_);
};

// The generator the core uses unless a test injects another.
std::unique_ptr<IdGenerator> makeSecureIdGenerator();

}  // namespace kwintar::db
