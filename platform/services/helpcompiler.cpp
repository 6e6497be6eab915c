// The help source compiler: lines to topics, paragraphs and cross-references. The syntax is
// described in helpcompiler.h.
#include "platform/services/helpcompiler.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "core/cp866.h"
#include "core/cyrillic.h"

namespace svc {
namespace {

struct PendingRef {
    std::size_t topic = 0;
    std::size_t paragraph = 0;
    std::size_t offset = 0;
    std::size_t length = 0;
    std::string target;  // a name or a number
    int line = 0;
};

struct LineText {
    std::string text;              // cp866
    std::vector<PendingRef> refs;  // offsets in `text`
};

// `s` without the spaces and tabs at either end.
std::string StripSpaces(std::string_view s) { return std::string(core::TrimmedView(s, " \t")); }

bool IsIdentifier(std::string_view s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

std::optional<uint16_t> ParseNumber(std::string_view s) {
    unsigned v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || s.empty() || v > UINT16_MAX) return std::nullopt;
    return static_cast<uint16_t>(v);
}

class Compiler {
public:
    Compiler(CompiledHelp& out, std::vector<HelpDiagnostic>& errors) : out_(out), errors_(errors) {}

    void run(std::string_view src) {
        if (src.substr(0, 3) == "\xEF\xBB\xBF") src.remove_prefix(3);
        int lineNo = 0;
        while (!src.empty() || lineNo == 0) {
            std::size_t nl = src.find('\n');
            std::string_view line = src.substr(0, nl);
            src = nl == std::string_view::npos ? std::string_view() : src.substr(nl + 1);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            ++lineNo;
            line_ = lineNo;
            handleLine(line);
            if (src.empty()) break;
        }
        endTopic();
        Resolve();
    }

private:
    void error(std::string msg) { errors_.push_back({line_, std::move(msg)}); }

    void handleLine(std::string_view line) {
        if (!line.empty() && line[0] == ';') return;
        if (!line.empty() && line[0] == '.') {
            directive(line);
            return;
        }
        if (StripSpaces(line).empty()) {
            // Empty lines right after the header are not part of the topic.
            if (!topic_ || (kind_ == Kind::None && topic_->topic.paragraphs.empty())) return;
            endParagraph();
            topic_->topic.paragraphs.push_back({false, ""});
            return;
        }
        if (!topic_) {
            error("text before the first .topic");
            return;
        }
        bool unwrapped = line[0] == ' ' || line[0] == '\t';
        if (line[0] == '\\') line.remove_prefix(1);
        LineText lt;
        if (!convertLine(line, lt)) return;
        // Trailing blanks carry nothing on screen.
        while (!lt.text.empty() && lt.text.back() == ' ') lt.text.pop_back();
        if (kind_ != Kind::None && (kind_ == Kind::Unwrapped) != unwrapped) endParagraph();
        if (kind_ == Kind::None) {
            kind_ = unwrapped ? Kind::Unwrapped : Kind::Wrapped;
            text_.clear();
        } else {
            text_ += unwrapped ? '\r' : ' ';
        }
        std::size_t base = text_.size();
        text_ += lt.text;
        for (PendingRef& r : lt.refs) {
            r.offset += base;
            r.topic = out_.topics.size() - 1;
            r.paragraph = topic_->topic.paragraphs.size();
            refs_.push_back(std::move(r));
        }
    }

    // Tabs, cross-references and the cp866 conversion of one line of text.
    bool convertLine(std::string_view line, LineText& lt) {
        std::size_t column = 0;
        std::optional<PendingRef> open;
        std::string refBody;  // UTF-8 source of the reference being read
        std::size_t i = 0;
        auto put = [&](char32_t c) -> bool {
            int b = core::cp866::FromUnicode(c);
            if (b < 0 || c == 0xFFFD) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "character U+%04X has no cp866 form", static_cast<unsigned>(c));
                error(buf);
                return false;
            }
            lt.text += static_cast<char>(b);
            return true;
        };
        while (i < line.size()) {
            char32_t c;
            std::size_t used = core::cp866::DecodeUtf8(line.substr(i), c);
            if (used == 0) used = line.size() - i, c = 0xFFFD;
            if (c == 0xFFFD) {
                error("malformed UTF-8");
                return false;
            }
            i += used;
            if (open) {
                if (c == '}') {
                    if (!finishRef(*open, refBody, lt)) return false;
                    open.reset();
                } else {
                    core::cp866::AppendUtf8(refBody, c);
                }
                ++column;
                continue;
            }
            if (c == '\t') {
                do {
                    lt.text += ' ';
                    ++column;
                } while (column % 8 != 0);
                continue;
            }
            if (c == '{') {
                if (i < line.size() && line[i] == '{') {
                    ++i;
                    lt.text += '{';
                    column += 2;
                    continue;
                }
                open = PendingRef{};
                open->line = line_;
                refBody.clear();
                ++column;
                continue;
            }
            if (!put(c)) return false;
            ++column;
        }
        if (open) {
            error("cross-reference not closed with \"}\"");
            return false;
        }
        return true;
    }

    bool finishRef(PendingRef& r, const std::string& body, LineText& lt) {
        std::size_t colon = body.rfind(':');
        if (colon == std::string::npos) {
            error("cross-reference without \":context\"");
            return false;
        }
        std::string shown = body.substr(0, colon);
        r.target = StripSpaces(std::string_view(body).substr(colon + 1));
        if (shown.empty()) {
            error("cross-reference without text");
            return false;
        }
        if (!IsIdentifier(r.target) && !ParseNumber(r.target)) {
            error("cross-reference to \"" + r.target + "\", which is neither a context name nor a number");
            return false;
        }
        r.offset = lt.text.size();
        LineText inner;
        if (!convertLine(shown, inner)) return false;  // no references nest: "{" stays text below
        if (!inner.refs.empty()) {
            error("cross-reference inside a cross-reference");
            return false;
        }
        lt.text += inner.text;
        r.length = inner.text.size();
        if (r.length > UINT8_MAX) {
            error("cross-reference text longer than 255 characters");
            return false;
        }
        lt.refs.push_back(std::move(r));
        return true;
    }

    void directive(std::string_view line) {
        std::string_view rest = line;
        std::size_t sp = rest.find_first_of(" \t");
        std::string_view word = rest.substr(0, sp);
        rest = sp == std::string_view::npos ? std::string_view() : rest.substr(sp);
        if (word != ".topic") {
            error("unknown directive \"" + std::string(word) + "\"");
            return;
        }
        endTopic();
        out_.topics.emplace_back();
        topic_ = &out_.topics.back();  // valid until the next topic is added, after endTopic
        std::string list = StripSpaces(rest);
        if (list.empty()) {
            error(".topic without a context");
            return;
        }
        std::size_t start = 0;
        while (start <= list.size()) {
            std::size_t comma = list.find(',', start);
            std::string item = StripSpaces(std::string_view(list).substr(start, comma - start));
            defineContext(item);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }

    void defineContext(const std::string& item) {
        std::size_t eq = item.find('=');
        std::string name = StripSpaces(std::string_view(item).substr(0, eq));
        if (!IsIdentifier(name)) {
            error("\"" + name + "\" is not a context name");
            return;
        }
        uint16_t number;
        if (eq == std::string::npos) {
            if (!lastNumber_ || *lastNumber_ == UINT16_MAX) {
                error("context " + name + " needs a number");
                return;
            }
            number = static_cast<uint16_t>(*lastNumber_ + 1);
        } else {
            auto n = ParseNumber(StripSpaces(std::string_view(item).substr(eq + 1)));
            if (!n) {
                error("context " + name + ": the number must be 0-65535");
                return;
            }
            number = *n;
        }
        lastNumber_ = number;
        if (byName_.count(name)) {
            error("context " + name + " is defined twice (first on line " + std::to_string(byName_[name].line) + ")");
            return;
        }
        if (numbers_.count(number)) {
            error("context number " + std::to_string(number) + " is used twice");
            return;
        }
        numbers_.insert(number);
        HelpContextName c{name, number, line_};
        byName_[name] = c;
        out_.contexts.push_back(c);
        topic_->contexts.push_back(number);
    }

    void endParagraph() {
        if (kind_ == Kind::None) return;
        if (text_.size() > UINT16_MAX) error("paragraph longer than 65535 characters");
        topic_->topic.paragraphs.push_back({kind_ == Kind::Wrapped, std::move(text_)});
        text_.clear();
        kind_ = Kind::None;
    }

    void endTopic() {
        if (!topic_) return;
        endParagraph();
        // Empty lines at the end carry no reference, so they go without renumbering any.
        auto& ps = topic_->topic.paragraphs;
        while (!ps.empty() && ps.back().text.empty()) ps.pop_back();
        if (ps.size() > HelpTopic::kMaxParagraphs) error("topic with more than 4000 paragraphs");
        topic_ = nullptr;
    }

    void Resolve() {
        for (PendingRef& r : refs_) {
            line_ = r.line;
            uint16_t context;
            if (auto n = ParseNumber(r.target)) {
                context = *n;
            } else if (auto it = byName_.find(r.target); it != byName_.end()) {
                context = it->second.number;
            } else {
                error("cross-reference to " + r.target + ", which no .topic defines");
                continue;
            }
            HelpTopic& t = out_.topics[r.topic].topic;
            if (t.crossRefs.size() == HelpTopic::kMaxCrossRefs) {
                error("topic with more than 4000 cross-references");
                continue;
            }
            t.crossRefs.push_back({static_cast<uint16_t>(r.paragraph), static_cast<uint16_t>(r.offset),
                                   static_cast<uint8_t>(r.length), context});
        }
    }

    enum class Kind { None, Wrapped, Unwrapped };

    CompiledHelp& out_;
    std::vector<HelpDiagnostic>& errors_;
    int line_ = 0;
    HelpTopicEntry* topic_ = nullptr;
    Kind kind_ = Kind::None;
    std::string text_;
    std::vector<PendingRef> refs_;
    std::map<std::string, HelpContextName> byName_;
    std::set<uint16_t> numbers_;
    std::optional<uint16_t> lastNumber_;
};

}  // namespace

bool CompileHelpSource(std::string_view utf8Source, CompiledHelp& out, std::vector<HelpDiagnostic>& errors) {
    out = CompiledHelp{};
    std::size_t before = errors.size();
    Compiler(out, errors).run(utf8Source);
    return errors.size() == before;
}

std::string HelpContextHeader(const CompiledHelp& help, std::string_view sourceName) {
    std::string h = "// Help contexts of " + std::string(sourceName) +
                    ", made by helpc from that source; change the source, not this file.\n"
                    "#pragma once\n\n#include <cstdint>\n\n";
    for (const HelpContextName& c : help.contexts)
        h += "inline constexpr uint16_t " + c.name + " = " + std::to_string(c.number) + ";\n";
    return h;
}

}  // namespace svc
