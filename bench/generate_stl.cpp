// SPDX-License-Identifier: MIT
// Writes a well-formed ASCII STL file in one of the layouts exporters write. Every
// shape draws from a fixed seed, so every run writes the same bytes.
//
//   generate_stl FACETS [--shape NAME] [--cr] > file.stl
//   generate_stl --long-word BYTES > file.stl
//
// Shapes: current (indented lines, %e numbers), crlf (the same with CRLF line ends),
// flat (no indentation), tabs (tab indentation), plain (%g normals, %f vertices), e3
// (%e with three exponent digits, 1.000000e+000) and tiny (short numbers: facet normal
// 0 0 1, vertex 12.25 -3 7.5). --cr ends every line in a carriage return alone.
//
// --long-word writes one facet whose first normal component is a single word of BYTES
// bytes, 1 then zeros then e-N with N the number of zeros, so its value is exactly 1.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace {

enum class Numbers { e, e3, plain, tiny };

struct Shape {
    std::string_view name;
    std::string_view indent; // one level: facet lines have one, loop lines two, vertex lines three
    std::string_view lineEnd;
    Numbers numbers;
};

constexpr std::array<Shape, 7> shapes{{
    {"current", "  ", "\n", Numbers::e},
    {"crlf", "  ", "\r\n", Numbers::e},
    {"flat", "", "\n", Numbers::e},
    {"tabs", "\t", "\n", Numbers::e},
    {"plain", "  ", "\n", Numbers::plain},
    {"e3", "  ", "\n", Numbers::e3},
    {"tiny", "  ", "\n", Numbers::tiny},
}};

// Normals a mesh of boxes and simple slopes holds, each written as short as it can be.
constexpr std::array<std::string_view, 10> tinyNormals{
    "0 0 1",  "0 0 -1",    "0 1 0",      "0 -1 0",     "1 0 0",
    "-1 0 0", "0.6 0.8 0", "0 -0.6 0.8", "-0.8 0 0.6", "0.28 -0.96 0",
};

// Collects the text and hands it to stdout in large writes; printf per number is the
// slow part of generating a gigabyte.
class Output {
public:
    Output() { text.reserve(limit + 4096); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output() { flush(); }

    void put(std::string_view part)
    {
        text += part;
        if (text.size() >= limit) {
            flush();
        }
    }

    void put(std::size_t count, char c)
    {
        while (count > 0) {
            const std::size_t n = std::min(count, limit);
            text.append(n, c);
            count -= n;
            if (text.size() >= limit) {
                flush();
            }
        }
    }

    void format(const char* pattern, double value)
    {
        std::array<char, 64> buffer{};
        const int length = std::snprintf(buffer.data(), buffer.size(), pattern, value);
        put(std::string_view(buffer.data(), static_cast<std::size_t>(length)));
    }

    // The digits of value, padded with zeros to at least width.
    void padded(unsigned long long value, std::size_t width)
    {
        const std::string digits = std::to_string(value);
        if (digits.size() < width) {
            put(width - digits.size(), '0');
        }
        put(digits);
    }

    void flush()
    {
        if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
            failed = true;
        }
        text.clear();
    }

    bool ok() const { return !failed; }

private:
    static constexpr std::size_t limit = std::size_t{1} << 20;
    std::string text;
    bool failed = false;
};

class Writer {
public:
    Writer(const Shape& chosen, std::string_view lineEnd, Output& output)
        : shape(chosen)
        , end(lineEnd)
        , out(output)
    {
    }

    void facets(unsigned long long count)
    {
        out.put("solid generated");
        out.put(end);
        for (unsigned long long i = 0; i < count; ++i) {
            facet();
        }
        out.put("endsolid generated");
        out.put(end);
    }

private:
    void facet()
    {
        indent(1);
        out.put("facet normal");
        if (shape.numbers == Numbers::tiny) {
            out.put(" ");
            out.put(tinyNormals[pick(tinyNormals.size())]);
        } else {
            std::array<double, 3> normal{gauss(random), gauss(random), gauss(random)};
            const double length =
                std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
            for (double& c : normal) {
                c /= length;
                number(c, "%g");
            }
        }
        out.put(end);
        indent(2);
        out.put("outer loop");
        out.put(end);
        for (int v = 0; v < 3; ++v) {
            indent(3);
            out.put("vertex");
            for (int c = 0; c < 3; ++c) {
                if (shape.numbers == Numbers::tiny) {
                    // Quarters from -100 to 100: integers and one or two decimals.
                    out.format(" %g", static_cast<double>(pick(801)) / 4.0 - 100.0);
                } else {
                    number(coordinate(random), "%f");
                }
            }
            out.put(end);
        }
        indent(2);
        out.put("endloop");
        out.put(end);
        indent(1);
        out.put("endfacet");
        out.put(end);
    }

    // plainPattern is how the plain shape writes this kind of number.
    void number(double value, const char* plainPattern)
    {
        out.put(" ");
        switch (shape.numbers) {
        case Numbers::plain:
            out.format(plainPattern, value);
            break;
        case Numbers::e3: {
            std::array<char, 64> buffer{};
            const int length = std::snprintf(buffer.data(), buffer.size(), "%e", value);
            const std::string_view written(buffer.data(), static_cast<std::size_t>(length));
            const std::size_t e = written.find('e');
            unsigned long long exponent = 0;
            std::from_chars(written.data() + e + 2, written.data() + written.size(), exponent);
            out.put(written.substr(0, e + 2)); // the mantissa, 'e' and the sign
            out.padded(exponent, 3);
            break;
        }
        case Numbers::e:
        case Numbers::tiny:
            out.format("%e", value);
            break;
        }
    }

    void indent(int levels)
    {
        for (int i = 0; i < levels; ++i) {
            out.put(shape.indent);
        }
    }

    std::size_t pick(std::size_t choices)
    {
        return std::uniform_int_distribution<std::size_t>(0, choices - 1)(random);
    }

    const Shape& shape;
    std::string_view end;
    Output& out;
    std::mt19937_64 random{20261222};
    std::uniform_real_distribution<double> coordinate{-100.0, 100.0};
    std::normal_distribution<double> gauss;
};

// 1, zeros, "e-" and the count of zeros, the count written with as many digits as
// BYTES has so that every length from 4 bytes up can be met exactly.
void longWord(unsigned long long bytes, Output& out)
{
    const std::size_t width = std::to_string(bytes).size();
    const unsigned long long zeros = bytes - 3 - width;
    out.put("solid long word\n  facet normal 1");
    out.put(static_cast<std::size_t>(zeros), '0');
    out.put("e-");
    out.padded(zeros, width);
    out.put(" 0 0\n    outer loop\n      vertex 0 0 0\n      vertex 1 0 0\n      vertex 0 1 0\n"
            "    endloop\n  endfacet\nendsolid long word\n");
}

std::optional<unsigned long long> count(std::string_view text)
{
    unsigned long long value = 0;
    const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || rest != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

int usage()
{
    std::fputs("usage: generate_stl FACETS [--shape NAME] [--cr]\n"
               "       generate_stl --long-word BYTES\n"
               "shapes: current crlf flat tabs plain e3 tiny\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::optional<unsigned long long> facets;
    std::optional<unsigned long long> wordBytes;
    const Shape* shape = shapes.data();
    bool carriageReturns = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--cr") {
            carriageReturns = true;
        } else if (arg == "--shape" && i + 1 < argc) {
            const std::string_view name = argv[++i];
            shape = nullptr;
            for (const Shape& candidate : shapes) {
                if (candidate.name == name) {
                    shape = &candidate;
                }
            }
            if (shape == nullptr) {
                return usage();
            }
        } else if (arg == "--long-word" && i + 1 < argc) {
            wordBytes = count(argv[++i]);
            if (!wordBytes || *wordBytes < 4) {
                return usage();
            }
        } else if (!facets) {
            facets = count(arg);
            if (!facets) {
                return usage();
            }
        } else {
            return usage();
        }
    }
    if (facets.has_value() == wordBytes.has_value()) {
        return usage();
    }

    Output out;
    if (wordBytes) {
        longWord(*wordBytes, out);
    } else {
        Writer(*shape, carriageReturns ? "\r" : shape->lineEnd, out).facets(*facets);
    }
    out.flush();
    if (!out.ok() || std::fflush(stdout) != 0) {
        std::perror("generate_stl: write error");
        return 1;
    }
    return 0;
}
