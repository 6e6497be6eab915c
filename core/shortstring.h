// The short string of the desks: a length byte 0-255 and that many cp866 characters, with a
// declared maximum that bounds what is stored (String[50] holds at most 50 characters).
//
// The object is a plain value with no heap: the stored image is exactly the Pascal layout
// (length byte at `pascal()[0]`, characters after it), so it is written to and read from files
// as it stands. Text routines take a `ShortString&` and change it in place. Accessors are
// 0-based; `CharPos` and the other routines that report positions keep the 1-based positions
// the desks work with.
//
// Whatever is assigned beyond the maximum is cut at the maximum, as the run time did when a
// longer string was stored into a shorter variable.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace core {

class ShortString {
public:
    static constexpr std::size_t kLimit = 255;

    constexpr ShortString() = default;
    explicit ShortString(std::size_t maxLength) : max_(clampMax(maxLength)) {}
    ShortString(std::string_view text, std::size_t maxLength = kLimit) : max_(clampMax(maxLength)) { assign(text); }

    std::size_t size() const { return buf_[0]; }
    bool empty() const { return buf_[0] == 0; }
    std::size_t maxLength() const { return max_; }

    const char* data() const { return reinterpret_cast<const char*>(buf_ + 1); }
    char* data() { return reinterpret_cast<char*>(buf_ + 1); }
    std::string_view view() const { return {data(), size()}; }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }

    uint8_t operator[](std::size_t i) const { return buf_[1 + i]; }
    uint8_t& operator[](std::size_t i) { return buf_[1 + i]; }

    void assign(std::string_view text) {
        std::size_t n = text.size() < max_ ? text.size() : max_;
        if (n) std::memmove(buf_ + 1, text.data(), n);
        buf_[0] = static_cast<uint8_t>(n);
    }
    ShortString& operator=(std::string_view text) {
        assign(text);
        return *this;
    }
    // Sets the length; new characters are blanks. Bounded by the maximum.
    void resize(std::size_t n, char fill = ' ') {
        if (n > max_) n = max_;
        for (std::size_t i = size(); i < n; ++i) buf_[1 + i] = static_cast<uint8_t>(fill);
        buf_[0] = static_cast<uint8_t>(n);
    }
    // Appends what still fits; returns false when something was cut.
    bool append(std::string_view text) {
        std::size_t room = max_ - size();
        std::size_t n = text.size() < room ? text.size() : room;
        if (n) std::memmove(buf_ + 1 + size(), text.data(), n);
        buf_[0] = static_cast<uint8_t>(size() + n);
        return n == text.size();
    }
    bool push_back(char c) { return append(std::string_view(&c, 1)); }
    void clear() { buf_[0] = 0; }

    // The Pascal image: length byte followed by the characters (256 bytes of room).
    const uint8_t* pascal() const { return buf_; }

    // Reads a stored String[maxLength] (maxLength + 1 bytes at p). A length byte beyond the
    // maximum, as a damaged file may hold, is cut to the maximum.
    static ShortString fromPascal(const uint8_t* p, std::size_t maxLength) {
        ShortString s(maxLength);
        std::size_t n = p[0] < s.max_ ? p[0] : s.max_;
        s.assign(std::string_view(reinterpret_cast<const char*>(p + 1), n));
        return s;
    }
    // Writes the string as String[maxLength] into maxLength + 1 bytes at p. Bytes past the
    // length are left as they were: the stored image of a shorter text keeps the old tail.
    void toPascal(uint8_t* p, std::size_t maxLength) const {
        std::size_t n = size() < maxLength ? size() : maxLength;
        p[0] = static_cast<uint8_t>(n);
        if (n) std::memmove(p + 1, data(), n);
    }

    friend bool operator==(const ShortString& a, const ShortString& b) { return a.view() == b.view(); }
    friend bool operator==(const ShortString& a, std::string_view b) { return a.view() == b; }

private:
    static constexpr uint8_t clampMax(std::size_t m) { return m > kLimit ? kLimit : static_cast<uint8_t>(m); }
    uint8_t max_ = kLimit;
    uint8_t buf_[1 + kLimit]{};
};

}  // namespace core
