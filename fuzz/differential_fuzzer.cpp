// Differential fuzzer: the same bytes go to ReadSTL and to the plain reference
// reading, which must agree on the count, on every bit of each extent and on the
// kind of failure. The word splitter is also checked at a small block size, chosen
// by the input, so that words and lines cross block boundaries, and the number
// conversion against std::stod on the input's first word.
#include "ReadSTL.hpp"
#include "reference/ReferenceSTL.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

enum class Failure { none, invalidArgument, outOfRange, endOfInput, overflow, other };

struct Outcome {
    Failure failure = Failure::none;
    std::int32_t facets = 0;
    std::array<std::uint64_t, 6> extentBits{};

    bool operator==(const Outcome& other) const
    {
        return failure == other.failure && facets == other.facets && extentBits == other.extentBits;
    }
};

std::uint64_t bitsOf(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Reads with `read`, which returns the reader; an end-of-input message goes to
// `message`.
template <typename EndOfInput, typename Read>
Outcome scan(Read read, std::string* message = nullptr)
{
    Outcome outcome;
    try {
        const auto reader = read();
        outcome.facets = reader.getNumFacets();
        outcome.extentBits = {bitsOf(reader.getXmin()), bitsOf(reader.getXmax()),
                              bitsOf(reader.getYmin()), bitsOf(reader.getYmax()),
                              bitsOf(reader.getZmin()), bitsOf(reader.getZmax())};
    } catch (const std::invalid_argument&) {
        outcome.failure = Failure::invalidArgument;
    } catch (const std::out_of_range&) {
        outcome.failure = Failure::outOfRange;
    } catch (const EndOfInput& error) {
        outcome.failure = Failure::endOfInput;
        if (message != nullptr) {
            *message = error.what();
        }
    } catch (const std::overflow_error&) {
        outcome.failure = Failure::overflow;
    } catch (...) {
        outcome.failure = Failure::other;
    }
    return outcome;
}

void print(const char* who, const Outcome& outcome)
{
    std::fprintf(stderr, "%s: failure %d, facets %d, extents", who,
                 static_cast<int>(outcome.failure), outcome.facets);
    for (const std::uint64_t bits : outcome.extentBits) {
        std::fprintf(stderr, " %016llx", static_cast<unsigned long long>(bits));
    }
    std::fprintf(stderr, "\n");
}

using Lines = std::vector<std::vector<std::string>>;

Lines splitPlainly(const std::string& text)
{
    Lines lines;
    std::istringstream file(text);
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream lineStream(line);
        auto& words = lines.emplace_back();
        for (std::string word; lineStream >> word;) {
            words.push_back(word);
        }
    }
    return lines;
}

Lines splitInBlocks(const std::string& filename, std::size_t blockSize)
{
    const readstl::detail::InputFile input(filename);
    readstl::detail::BlockSource source(input, "fuzz", blockSize);
    readstl::detail::LineWords lineStream(source);
    Lines lines;
    if (lineStream.hasLine()) {
        do {
            auto& words = lines.emplace_back();
            while (const auto word = lineStream.nextWord()) {
                words.emplace_back(*word);
            }
        } while (lineStream.nextLine());
    }
    return lines;
}

enum class Conversion { value, invalid, outOfRange };

template <typename Convert>
std::pair<Conversion, std::uint64_t> convertWith(Convert convert, const std::string& word)
{
    try {
        return {Conversion::value, bitsOf(convert(word))};
    } catch (const std::invalid_argument&) {
        return {Conversion::invalid, 0};
    } catch (const std::out_of_range&) {
        return {Conversion::outOfRange, 0};
    }
}

// The number conversion alone, on the input's first word: it reaches odd numbers
// sooner than whole files do.
void checkConversion(const std::string& text)
{
    const std::string word = text.substr(0, text.find_first_of(" \t\n\r\v\f"));
    const auto fast =
        convertWith([](const std::string& w) { return readstl::detail::toDouble(w); }, word);
    const auto plain = convertWith([](const std::string& w) { return std::stod(w); }, word);
    if (fast != plain) {
        std::fprintf(stderr, "conversion of \"%s\" differs: %d %016llx against %d %016llx\n",
                     word.c_str(), static_cast<int>(fast.first),
                     static_cast<unsigned long long>(fast.second), static_cast<int>(plain.first),
                     static_cast<unsigned long long>(plain.second));
        std::abort();
    }
}

// The end-of-input message names the file's last line: the line feeds, and one more
// for a last line without one.
void checkLineNumber(const std::string& message, const std::uint8_t* data, std::size_t size)
{
    const std::string prefix = "ends at line ";
    const std::size_t at = message.find(prefix);
    if (at == std::string::npos) {
        return;
    }
    const auto lineFeeds = static_cast<std::size_t>(std::count(data, data + size, '\n'));
    const std::size_t lines = lineFeeds + (size > 0 && data[size - 1] != '\n' ? 1 : 0);
    if (std::stoull(message.substr(at + prefix.size())) != lines) {
        std::fprintf(stderr, "\"%s\" but the file has %zu lines\n", message.c_str(), lines);
        std::abort();
    }
}

// The inputs live in a memory file that both readers open by name.
struct MemoryFile {
    int fd = memfd_create("stl-fuzz-input", 0);
    std::string name = "/proc/self/fd/" + std::to_string(fd);
};

const std::string& setInput(const std::uint8_t* data, std::size_t size)
{
    static const MemoryFile file;
    if (file.fd < 0 || ftruncate(file.fd, 0) != 0 ||
        pwrite(file.fd, data, size, 0) != static_cast<ssize_t>(size)) {
        std::perror("memory file");
        std::abort();
    }
    return file.name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& filename = setInput(data, size);
    const Outcome reference = scan<ReferenceEndOfInput>([&] { return ReferenceSTL(filename); });
    // The default blocks, and small ones that put block ends inside lines, words and
    // crossed loop blocks; the input's last byte picks the size.
    const std::size_t smallBlock = size > 0 ? 1 + data[size - 1] % 64 : 1;
    for (const std::size_t blockSize :
         {readstl::detail::BlockSource::defaultBlockSize, smallBlock}) {
        std::string message;
        const Outcome fast = scan<STLFileError>(
            [&] { return ReadSTL(filename, readstl::detail::BlockSize{blockSize}); }, &message);
        if (!(fast == reference)) {
            std::fprintf(stderr, "block size %zu\n", blockSize);
            print("ReadSTL  ", fast);
            print("reference", reference);
            std::abort();
        }
        checkLineNumber(message, data, size);
    }

    constexpr std::size_t splitLimit = 1 << 16;
    if (size > 0 && size <= splitLimit) {
        const std::string text(reinterpret_cast<const char*>(data), size);
        checkConversion(text);
        const std::size_t blockSize = 1 + data[0] % 16;
        if (splitInBlocks(filename, blockSize) != splitPlainly(text)) {
            std::fprintf(stderr, "word splitting differs at block size %zu\n", blockSize);
            std::abort();
        }
    }
    return 0;
}
