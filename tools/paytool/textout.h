// The character set of paytool's text, and a stream that writes UTF-8 text in it.
//
// Text for a person (the help, the messages, `words`, `orders`, a text table) goes out in the
// locale's character set, as the desks show theirs: UTF-8, or KOI8-R, CP1251 or CP866 for older
// terminals, where a character the set lacks comes out as the stand-in the desks' screen uses.
// A locale with none of these (the C locale) gets UTF-8. A CSV is UTF-8 unless --encoding names
// another set. Print jobs, PDFs and exchange files are bytes of their own and never pass here.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "core/charset.h"

namespace paytool {

// The locale's set (LC_ALL, LC_CTYPE, LANG), or UTF-8 when it is none of the four.
inline core::charset::Kind LocaleTextSet() {
    const core::charset::Kind kind = core::charset::KindOf(core::charset::LocaleCodeset());
    return kind == core::charset::Kind::Other ? core::charset::Kind::Utf8 : kind;
}

// A stream over `out` that takes UTF-8 and writes it in `kind`, whole characters at a time. A
// failure of `out` fails this stream at its next flush.
class EncodedStream : public std::ostream {
public:
    EncodedStream(std::ostream& out, core::charset::Kind kind) : std::ostream(nullptr), buf_(out, kind) {
        rdbuf(&buf_);
    }
    ~EncodedStream() override { flush(); }
    EncodedStream(const EncodedStream&) = delete;
    EncodedStream& operator=(const EncodedStream&) = delete;

private:
    class Buffer : public std::streambuf {
    public:
        Buffer(std::ostream& out, core::charset::Kind kind) : out_(out), kind_(kind) {}

    protected:
        int_type overflow(int_type c) override {
            if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
            pending_.push_back(traits_type::to_char_type(c));
            if (pending_.size() >= kChunk) pass();
            return c;
        }
        std::streamsize xsputn(const char* s, std::streamsize n) override {
            pending_.append(s, static_cast<std::size_t>(n));
            if (pending_.size() >= kChunk) pass();
            return n;
        }
        int sync() override {
            pass();
            out_.flush();
            return out_ ? 0 : -1;
        }

    private:
        static constexpr std::size_t kChunk = 1 << 14;

        // Writes what is pending up to its last whole character.
        void pass() {
            std::size_t end = pending_.size();
            // Back over the lead and continuation bytes of a character not yet complete.
            std::size_t back = 0;
            while (back < end && back < 4 && (static_cast<unsigned char>(pending_[end - 1 - back]) & 0xC0) == 0x80)
                ++back;
            if (back < end) {
                const auto lead = static_cast<unsigned char>(pending_[end - 1 - back]);
                const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
                if (length > back + 1) end -= back + 1;
            }
            const std::string_view whole(pending_.data(), end);
            if (kind_ == core::charset::Kind::Utf8)
                out_.write(whole.data(), static_cast<std::streamsize>(whole.size()));
            else out_ << core::charset::FromUtf8(whole, kind_);
            pending_.erase(0, end);
        }

        std::ostream& out_;
        core::charset::Kind kind_;
        std::string pending_;
    };
    Buffer buf_;
};

}  // namespace paytool
