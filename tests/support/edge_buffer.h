// Runs of bytes whose last byte is the last readable byte before a page that
// may not be read: a scan that reads one byte behind the run faults at once.
#pragma once

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quenlix::test {

class EdgeBuffer {
 public:
  EdgeBuffer() {
    page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* map = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(map, MAP_FAILED);
    base_ = static_cast<std::uint8_t*>(map);
    EXPECT_EQ(mprotect(base_ + page_, page_, PROT_NONE), 0);
  }
  ~EdgeBuffer() { munmap(base_, 2 * page_); }
  EdgeBuffer(const EdgeBuffer&) = delete;
  EdgeBuffer& operator=(const EdgeBuffer&) = delete;

  // length bytes of filler, ending at the guard page.
  std::uint8_t* fill(std::size_t length, std::uint8_t filler) {
    std::uint8_t* at = base_ + page_ - length;
    std::memset(at, filler, length);
    return at;
  }

 private:
  std::size_t page_ = 0;
  std::uint8_t* base_ = nullptr;
};

}  // namespace quenlix::test
