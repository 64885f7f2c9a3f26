// Secure random row ids.
#include "db/ids.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace kwintar::db {

namespace {

// Builds row ids from random bytes by rejection sampling: the generator refills its buffer from
// the source when it runs out, draws a letter first, then letters or digits up to the full length.
// Rejected bytes are skipped, so an id may use up more bytes than it has characters.
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz";
constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
// sizeof counts the terminating NUL, so one is taken off: 26 letters here, 36 characters below.
constexpr unsigned kLetterCount = sizeof(kLetters) - 1;
constexpr unsigned kAlphabetCount = sizeof(kAlphabet) - 1;

// The largest multiple of n not above 256: bytes at or above it are drawn again.
constexpr unsigned acceptBelow(unsigned n) { return 256 - 256 % n; }

}  // namespace

void SecureRandom::fill(std::span<std::uint8_t> out) {
  // getentropy() serves at most 256 bytes per call.
  while (!out.empty()) {
    const std::size_t chunk = out.size() < 256 ? out.size() : 256;
    if (getentropy(out.data(), chunk) != 0) {
      throw std::runtime_error(std::string("Secure random source failed: ") + std::strerror(errno));
    }
    out = out.subspan(chunk);
  }
}

RandomIdGenerator::RandomIdGenerator(std::unique_ptr<RandomSource> source)
    : source_(std::move(source)) {}

std::uint8_t RandomIdGenerator::draw() {
  // used_ starts at the buffer's size, so the first draw fills the buffer before reading it.
  if (used_ == sizeof(buffer_)) {
    source_->fill(buffer_);
    used_ = 0;
  }
  return buffer_[used_++];
}

std::string RandomIdGenerator::next() {
  std::string id;
  id.reserve(kRowIdLength);
  while (id.empty()) {
    const unsigned byte = draw();
    // 256 % 26 is 22, so bytes from 234 up are redrawn; byte 27 gives 'b'. For the 36 characters
    // below the limit is 252.
    if (byte < acceptBelow(kLetterCount)) id.push_back(kLetters[byte % kLetterCount]);
  }
  while (id.size() < kRowIdLength) {
    const unsigned byte = draw();
    if (byte < acceptBelow(kAlphabetCount)) id.push_back(kAlphabet[byte % kAlphabetCount]);
  }
  return id;
}

std::unique_ptr<IdGenerator> makeSecureIdGenerator() {
  return std::make_unique<RandomIdGenerator>(std::make_unique<SecureRandom>());
}

}  // namespace kwintar::db
