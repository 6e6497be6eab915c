// paytool's command lines, read as the other programs of a Debian system read theirs: through
// getopt_long, from a table of each command's options.
//
// A long option takes its value as "--copies 2" or "--copies=2", and may be shortened to any
// prefix that names one option alone ("--cop=2"); a one-letter option as "-o out" or "-oout".
// Options and operands come in any order; "--" ends the options (what follows is an operand even
// when it begins with "-"), and "-" alone is an operand (for -o, the standard output). A line
// that cannot be read is told in one message naming the word at fault; the caller ends with
// exit code 2.
#pragma once

#include <getopt.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/paytool/shown.h"

namespace paytool {

// One option of a command: its long name (without "--"), its letter (0: none) and whether it
// takes a value.
struct OptionSpec {
    const char* name;
    char letter = 0;
    bool takesValue = false;
};

struct ParsedLine {
    struct Given {
        std::string_view name;  // the long name of the table's option
        std::string value;      // empty for an option without a value
    };
    std::vector<Given> given;  // in the order of the command line
    std::vector<std::string> operands;

    bool has(std::string_view name) const {
        for (const auto& g : given)
            if (g.name == name) return true;
        return false;
    }
    // The value given last for the option, or null when it was not given.
    const std::string* last(std::string_view name) const {
        const std::string* v = nullptr;
        for (const auto& g : given)
            if (g.name == name) v = &g.value;
        return v;
    }
};

// Reads `args` (args[0] the command's name) by `options` into `line`. Empty when it was read;
// otherwise the message (UTF-8) naming what is wrong: an unknown option, a value missing, a
// value given to an option that takes none.
inline std::string ReadCommandLine(const std::vector<std::string>& args, std::span<const OptionSpec> options,
                                   ParsedLine& line) {
    constexpr int kLongBase = 1000;
    std::vector<std::string> words(args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());
    // ':' first: a missing value comes back as ':', apart from an unknown option's '?'.
    std::string letters = ":";
    std::vector<option> longs;
    for (std::size_t i = 0; i < options.size(); ++i) {
        const OptionSpec& o = options[i];
        if (o.letter) {
            letters += o.letter;
            if (o.takesValue) letters += ':';
        }
        longs.push_back(
            {o.name, o.takesValue ? required_argument : no_argument, nullptr, kLongBase + static_cast<int>(i)});
    }
    longs.push_back({nullptr, 0, nullptr, 0});
    auto optionOf = [&](int c) -> const OptionSpec* {
        if (c >= kLongBase && c < kLongBase + static_cast<int>(options.size()))
            return &options[static_cast<std::size_t>(c - kLongBase)];
        for (const OptionSpec& o : options)
            if (o.letter && o.letter == c) return &o;
        return nullptr;
    };
    auto spelled = [](const OptionSpec& o, bool asLetter) {
        return asLetter ? std::string("-") + o.letter : std::string("--") + o.name;
    };
    // The word at fault as it was typed: a long option up to its "=", a letter as "-x".
    auto faultyWord = [&]() {
        std::string w = optind > 0 && optind <= argc ? argv[optind - 1] : "";
        if (optopt > 0 && optopt < kLongBase) return std::string("-") + static_cast<char>(optopt);
        return w.substr(0, w.find('='));
    };

    // 0: GNU getopt starts afresh, as every command line is a new one; its own messages are off.
    optind = 0;
    opterr = 0;
    for (;;) {
        const int c = getopt_long(argc, argv.data(), letters.c_str(), longs.data(), nullptr);
        if (c == -1) break;
        if (c == '?') {
            if (const OptionSpec* o = optopt >= kLongBase ? optionOf(optopt) : nullptr)
                return "ключ " + spelled(*o, false) + " не принимает значения";
            return "неизвестный ключ " + ShownArgument(faultyWord());
        }
        if (c == ':') {
            const OptionSpec* o = optionOf(optopt);
            return "после " + (o ? spelled(*o, optopt < kLongBase) : ShownArgument(faultyWord())) + " нужно значение";
        }
        const OptionSpec* o = optionOf(c);
        if (!o) return "неизвестный ключ " + ShownArgument(faultyWord());
        line.given.push_back({o->name, optarg ? std::string(optarg) : std::string()});
    }
    for (int i = optind; i < argc; ++i) line.operands.emplace_back(argv[static_cast<std::size_t>(i)]);
    return {};
}

// The refusal of an operand past the `most` a command takes, naming it; empty when there is none.
inline std::string ExtraOperand(const std::vector<std::string>& operands, std::size_t most) {
    if (operands.size() <= most) return {};
    return "лишний аргумент " + ShownArgument(operands[most]);
}

}  // namespace paytool
