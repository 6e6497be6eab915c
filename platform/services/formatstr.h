// String formatting for messages and information lines: %s, %d and %c with widths.
//
// A conversion is "%" [flags] [width] [.precision] letter:
//   flags      "-" left-aligns in the width (the default is right), "0" pads a number with
//              zeros after its sign
//   width      the least number of characters (at most 255)
//   precision  for %s, the most characters taken from the text (at most 255)
//   s  text    d  decimal integer    c  one character    %%  the character "%"
// Arguments are taken in order; an argument of another kind is shown as well as it can be (a
// number for %s in decimal, a text for %d as it stands, a number for %c as the character of
// that code). A missing argument shows as empty; an unknown letter is copied as written. Text
// is cp866 and is neither measured nor changed beyond its bytes: one byte, one column.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/shortstring.h"

namespace svc {

class FormatArg {
public:
    enum class Kind { Text, Number, Char };

    FormatArg(std::string_view s) : kind_(Kind::Text), text_(s) {}
    FormatArg(const char* s) : kind_(Kind::Text), text_(s ? s : "") {}
    FormatArg(const std::string& s) : kind_(Kind::Text), text_(s) {}
    FormatArg(const core::ShortString& s) : kind_(Kind::Text), text_(s.view()) {}
    FormatArg(char c) : kind_(Kind::Char), number_(static_cast<uint8_t>(c)) {}
    template <std::integral T>
    requires(!std::same_as<T, char> && !std::same_as<T, bool>) FormatArg(T v)
        : kind_(Kind::Number), number_(static_cast<long long>(v)) {}

    Kind kind() const { return kind_; }
    std::string_view text() const { return text_; }
    long long number() const { return number_; }

private:
    Kind kind_;
    std::string_view text_;
    long long number_ = 0;
};

std::string FormatStr(std::string_view format, std::span<const FormatArg> args);

template <class... A>
std::string FormatStr(std::string_view format, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
        return FormatStr(format, std::span<const FormatArg>());
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatStr(format, std::span<const FormatArg>(list));
    }
}

// Into a short string, cut at its maximum.
template <class... A>
void FormatStrTo(core::ShortString& out, std::string_view format, const A&... args) {
    out.assign(FormatStr(format, args...));
}

}  // namespace svc
