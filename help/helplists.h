// Reading the help source and the list of help contexts, for the help checks.
//
// Source (help/mibhlp.txt), as the checks read it: ";" in the first column starts a comment;
// ".topic Name = Number" opens a topic, the next line is its title, the lines after it its
// body; {Text:Name} is a cross-reference showing Text.
//
// Contexts list (help/contexts.txt): "Number Name where-it-is-used", one context a line; a line
// that begins with "#" is a comment.
#pragma once

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace helpcheck {

struct Context {
    int number = -1;
    std::string name;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

inline std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// A help context number, 0-65535, and nothing else.
inline bool ParseNumber(std::string_view s, int& n) {
    s = Trim(s);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    return ec == std::errc() && end == s.data() + s.size() && n >= 0 && n <= 65535;
}

// The contexts of the list; lines that are not "number name ..." go to `errors`.
inline std::vector<Context> ParseContexts(const std::string& text, std::vector<std::string>& errors) {
    std::vector<Context> list;
    int lineNo = 0;
    for (const std::string& l : SplitLines(text)) {
        ++lineNo;
        const std::string_view t = Trim(l);
        if (t.empty() || t.front() == '#') continue;
        std::istringstream in{std::string(t)};
        std::string number, name;
        in >> number >> name;
        Context c;
        c.name = name;
        if (!ParseNumber(number, c.number) || name.empty()) {
            errors.push_back("line " + std::to_string(lineNo) + ": " + std::string(t));
            continue;
        }
        list.push_back(c);
    }
    return list;
}

struct CrossRef {
    std::string text;
    std::string target;
    int line = 0;
};

struct Topic {
    std::string name;
    int number = -1;
    int line = 0;  // of the ".topic" line
    std::string title;
    std::vector<std::string> body;
    std::vector<CrossRef> refs;
};

struct HelpSource {
    std::vector<Topic> topics;
    std::vector<std::string> errors;  // lines the parser could not read
};

// The text a line shows, cross-references reduced to their text; false for a broken reference.
inline bool ShownText(const std::string& line, int lineNo, std::string& shown, std::vector<CrossRef>& refs) {
    shown.clear();
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '}') return false;
        if (line[i] != '{') {
            shown += line[i];
            continue;
        }
        const std::size_t close = line.find('}', i);
        if (close == std::string::npos) return false;
        const std::string inner = line.substr(i + 1, close - i - 1);
        const std::size_t colon = inner.rfind(':');
        if (colon == std::string::npos || colon == 0 || colon + 1 == inner.size() ||
            inner.find('{') != std::string::npos)
            return false;
        refs.push_back({inner.substr(0, colon), inner.substr(colon + 1), lineNo});
        shown += refs.back().text;
        i = close;
    }
    return true;
}

inline HelpSource ParseSource(const std::string& text) {
    HelpSource src;
    const std::vector<std::string> lines = SplitLines(text);
    Topic* cur = nullptr;
    bool wantTitle = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        const int lineNo = static_cast<int>(i) + 1;
        if (!l.empty() && l.front() == ';') continue;
        if (l.rfind(".topic", 0) == 0) {
            const std::string_view head = std::string_view(l).substr(6);
            const std::size_t eq = head.find('=');
            Topic t;
            t.line = lineNo;
            if (head.empty() || head.front() != ' ' || eq == std::string_view::npos ||
                !ParseNumber(head.substr(eq + 1), t.number)) {
                src.errors.push_back("line " + std::to_string(lineNo) + ": bad .topic line");
                continue;
            }
            t.name = std::string(Trim(head.substr(0, eq)));
            src.topics.push_back(t);
            cur = &src.topics.back();
            wantTitle = true;
            continue;
        }
        if (!cur) {
            if (!Trim(l).empty())
                src.errors.push_back("line " + std::to_string(lineNo) + ": text before the first topic");
            continue;
        }
        if (wantTitle) {
            cur->title = std::string(Trim(l));
            wantTitle = false;
            continue;
        }
        cur->body.push_back(l);
    }
    return src;
}

inline std::string ReadSourceText() { return ReadFile(std::string(DESK_SOURCE_DIR) + "/help/mibhlp.txt"); }

inline std::vector<Context> ReadContexts(std::vector<std::string>& errors) {
    return ParseContexts(ReadFile(std::string(DESK_SOURCE_DIR) + "/help/contexts.txt"), errors);
}

}  // namespace helpcheck
