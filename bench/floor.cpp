// The floor of a conversion: the least a program must do to turn these
// inputs into an output of that size. It reads every input in the block
// size the converters read (64,512 bytes), looks once through every block
// for CR with memchr (as a converter must look at every byte at least
// once), and writes as many bytes as the converter wrote, in the size of
// the converters' output buffer (262,144 bytes), spread over the run in
// step with the input read. Nothing is converted: the bytes written are the
// bytes read, repeated where the output is larger than the input.
//
//   quenlix_bench_floor OUTPUT_FILE OUTPUT_BYTES INPUT_BYTES INPUT_FILE...
//
// INPUT_BYTES, the inputs' total size, paces the writes; it is given rather
// than asked of the file system so that the floor makes no calls per file
// beyond open, read and close. Prints the number of CRs found, so that the scan cannot be left out.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kReadBlock = 64512;
constexpr std::size_t kWriteBlock = 262144;

struct Output {
  int fd = -1;
  std::uint64_t due = 0;  // bytes still to write
  std::vector<char> buffer = std::vector<char>(kWriteBlock);
  std::size_t used = 0;
};

bool WriteAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Adds `size` bytes (taken from `bytes`, round and round) to the output
// buffer and writes it whenever it is full.
bool Emit(Output& out, const char* bytes, std::size_t available, std::uint64_t size) {
  std::size_t from = 0;
  while (size > 0) {
    const std::size_t room = out.buffer.size() - out.used;
    std::size_t n = available - from;
    if (n > room) n = room;
    if (n > size) n = static_cast<std::size_t>(size);
    std::memcpy(out.buffer.data() + out.used, bytes + from, n);
    out.used += n;
    size -= n;
    from = from + n == available ? 0 : from + n;
    if (out.used == out.buffer.size()) {
      if (!WriteAll(out.fd, out.buffer.data(), out.used)) return false;
      out.used = 0;
    }
  }
  return true;
}

// The output due once `read` of `inputTotal` input bytes are read, less
// what is written already: the output keeps step with the input.
std::uint64_t DueNow(const Output& out, std::uint64_t outputTotal, std::uint64_t read, std::uint64_t inputTotal) {
  if (inputTotal == 0 || read >= inputTotal) return out.due;
  __extension__ using Wide = unsigned __int128;  // outputTotal * read needs more than 64 bits
  const auto target = static_cast<std::uint64_t>(static_cast<Wide>(outputTotal) * read / inputTotal);
  const std::uint64_t written = outputTotal - out.due;
  return target > written ? target - written : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: quenlix_bench_floor OUTPUT_FILE OUTPUT_BYTES INPUT_BYTES INPUT_FILE...\n");
    return 2;
  }
  Output out;
  out.due = std::strtoull(argv[2], nullptr, 10);
  out.fd = ::open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out.fd < 0) {
    std::perror(argv[1]);
    return 1;
  }
  const std::uint64_t inputTotal = std::strtoull(argv[3], nullptr, 10);
  const std::uint64_t outputTotal = out.due;
  std::vector<char> block(kReadBlock);
  std::uint64_t read = 0, crs = 0;
  for (int i = 4; i < argc; ++i) {
    const int fd = ::open(argv[i], O_RDONLY);
    if (fd < 0) {
      std::perror(argv[i]);
      return 1;
    }
    for (;;) {
      const ssize_t got = ::read(fd, block.data(), block.size());
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        std::perror(argv[i]);
        return 1;
      }
      if (got == 0) break;
      const char* p = block.data();
      const char* end = p + got;
      while ((p = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)))) != nullptr) {
        ++crs;
        ++p;
      }
      read += static_cast<std::uint64_t>(got);
      const std::uint64_t dueNow = DueNow(out, outputTotal, read, inputTotal);
      if (dueNow > 0 && !Emit(out, block.data(), static_cast<std::size_t>(got), dueNow)) {
        std::perror(argv[1]);
        return 1;
      }
      out.due -= dueNow;
    }
    ::close(fd);
  }
  // Inputs that held fewer bytes than expected still leave an output of
  // the size asked for.
  if (out.due > 0) {
    std::memset(block.data(), ' ', block.size());
    if (!Emit(out, block.data(), block.size(), out.due)) {
      std::perror(argv[1]);
      return 1;
    }
  }
  if (out.used > 0 && !WriteAll(out.fd, out.buffer.data(), out.used)) {
    std::perror(argv[1]);
    return 1;
  }
  if (::close(out.fd) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  std::printf("%llu CR\n", static_cast<unsigned long long>(crs));
  return 0;
}
