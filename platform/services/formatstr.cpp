// String formatting (see formatstr.h). The output grows as needed; nothing in the format or
// the arguments can write past it, and widths are bounded so that no format asks for more
// than 255 characters per conversion.
#include "platform/services/formatstr.h"

#include <algorithm>

namespace svc {
namespace {

constexpr int kMaxWidth = 255;

std::string Decimal(long long v) {
    // Through unsigned so that the smallest long long has a magnitude.
    unsigned long long m = v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + m % 10));
        m /= 10;
    } while (m);
    return v < 0 ? "-" + digits : digits;
}

void Pad(std::string& out, std::string_view body, int width, bool left, bool zeros) {
    std::size_t fill = body.size() < static_cast<std::size_t>(width) ? width - body.size() : 0;
    if (left) {
        out += body;
        out.append(fill, ' ');
    } else if (zeros) {
        std::size_t sign = !body.empty() && body[0] == '-' ? 1 : 0;
        out += body.substr(0, sign);
        out.append(fill, '0');
        out += body.substr(sign);
    } else {
        out.append(fill, ' ');
        out += body;
    }
}

}  // namespace

std::string FormatStr(std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    std::size_t next = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        char c = format[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        std::size_t start = i++;
        bool left = false, zeros = false;
        while (i < format.size() && (format[i] == '-' || format[i] == '0')) {
            (format[i] == '-' ? left : zeros) = true;
            ++i;
        }
        int width = 0, precision = -1;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
            width = std::min(kMaxWidth, width * 10 + (format[i] - '0'));
            ++i;
        }
        if (i < format.size() && format[i] == '.') {
            precision = 0;
            ++i;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
                precision = std::min(kMaxWidth, precision * 10 + (format[i] - '0'));
                ++i;
            }
        }
        if (i >= format.size()) {
            out += format.substr(start);  // a "%" at the end stays as written
            break;
        }
        char conv = format[i++];
        if (conv == '%') {
            out += '%';
            continue;
        }
        if (conv != 's' && conv != 'd' && conv != 'c') {
            out += format.substr(start, i - start);
            continue;
        }
        const FormatArg* a = next < args.size() ? &args[next] : nullptr;
        ++next;
        std::string body;
        if (a) {
            switch (conv) {
                case 's':
                    body = a->kind() == FormatArg::Kind::Text   ? std::string(a->text())
                           : a->kind() == FormatArg::Kind::Char ? std::string(1, static_cast<char>(a->number()))
                                                                : Decimal(a->number());
                    if (precision >= 0 && body.size() > static_cast<std::size_t>(precision)) body.resize(precision);
                    break;
                case 'd':
                    body = a->kind() == FormatArg::Kind::Text ? std::string(a->text()) : Decimal(a->number());
                    break;
                case 'c':
                    if (a->kind() == FormatArg::Kind::Text) body = std::string(a->text().substr(0, 1));
                    else body = std::string(1, static_cast<char>(a->number() & 0xFF));
                    break;
            }
        }
        Pad(out, body, width, left, zeros && conv == 'd' && (!a || a->kind() != FormatArg::Kind::Text));
    }
    return out;
}

}  // namespace svc
