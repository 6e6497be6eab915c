#include "tools/paytool/orderscommands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include "core/amountwords.h"
#include "core/clock.h"
#include "core/cp866.h"
#include "core/cyrillic.h"
#include "core/real6.h"
#include "desk/exchangetexts.h"
#include "desk/filetexts.h"
#include "desk/ordertexts.h"
#include "payorders/data/bankexchange.h"
#include "payorders/data/datetext.h"
#include "payorders/data/ordercheck.h"
#include "payorders/data/orderfile.h"
#include "payorders/data/printform.h"
#include "payorders/data/printjob.h"
#include "payorders/data/requisites.h"
#include "print/printcommands.h"
#include "render/painter.h"
#include "tools/paytool/args.h"
#include "tools/paytool/csv.h"
#include "tools/paytool/output.h"

namespace paytool {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitFile = 1;
constexpr int kExitUsage = 2;

// A desk message as a line of text: no centring marks or highlight tildes, line ends as blanks;
// any other control byte (one of the file name's) shown as its glyph.
std::string PlainMessage(std::string_view cp866Text) {
    std::string s;
    for (char c : cp866Text) {
        if (c == '\x03' || c == '~') continue;
        if (c == '\r') {
            if (!s.empty() && s.back() != ' ') s.push_back(' ');
            continue;
        }
        s.push_back(c);
    }
    return ShownText(s);
}

int UsageError(std::ostream& err, std::string_view message) {
    err << "paytool: " << ShownArgument(message) << "\n"
        << "Справка: paytool --help\n";
    return kExitUsage;
}

// Reads a list file without opening it for writing, so that read-only files list too. The
// desk's messages on failure: a missing file is the one the desk would offer to create.
std::unique_ptr<orders::OrderList> LoadList(const std::string& path, std::ostream& err) {
    std::string name = core::cp866::FromUtf8(path);
    auto fail = [&] {
        err << "paytool: " << PlainMessage(desk::LoadErrorText(name)) << "\n";
        return nullptr;
    };
    // A FIFO or a device given by mistake must not hang: it is refused as no regular file.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) {
            std::string question = desk::NotFoundQuestionText(name);
            err << "paytool: " << PlainMessage(question.substr(0, question.find('\r'))) << "\n";
        }
        return fail();
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail();
    }
    orders::RequisitesBlock block = orders::RequisitesBlock::None;
    std::unique_ptr<orders::OrderList> list = orders::ReadOrderFileFrom(fd, nullptr, &block);
    ::close(fd);
    if (!list) return fail();
    // The orders are there; their requisites were ignored, as the desk says on opening.
    if (block == orders::RequisitesBlock::Stale || block == orders::RequisitesBlock::Damaged)
        err << "paytool: " << PlainMessage(desk::RequisitesIgnoredText(name)) << "\n";
    return list;
}

// A name typed on two memo lines reads as one line, as the form prints it.
std::string OneLine(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' || s[i] == '\n') {
            if (!out.empty() && out.back() != ' ') out.push_back(' ');
            continue;
        }
        out.push_back(s[i]);
    }
    return std::string(core::TrimmedView(out));
}

// The purpose's lines, ended by 0Dh 0Ah in the file, as lines ended by LF.
std::string PurposeLines(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out.push_back('\n');
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else if (s[i] == '\n') {
            out.push_back('\n');
        } else {
            out.push_back(s[i]);
        }
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

struct OrderTexts {
    std::string number, date, amount, payer, recipient, purpose, words;  // UTF-8, no controls but LF
};

// Today's requisites of a party: account, БИК, ИНН, КПП, correspondent account (digits; the old
// fields' digits where today's are empty).
std::vector<std::string> PartyRequisites(const orders::PartyRequisites& p) {
    return {orders::PartyAccount(p), orders::PartyBankId(p), orders::PartyInn(p), p.kpp, p.corrAccount};
}
constexpr const char* kRequisiteTitles[] = {"Счет", "БИК", "ИНН", "КПП", "Корсчет"};

// "  Счет: 1270010127004518  БИК: 127001  ИНН: 01503199820418": the requisites given, on one
// line under the party; nothing when it has none.
std::string RequisitesLine(const orders::PartyRequisites& p) {
    const std::vector<std::string> v = PartyRequisites(p);
    std::string line;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (!v[i].empty()) line += std::string("  ") + kRequisiteTitles[i] + ": " + v[i];
    return line.empty() ? line : line + "\n";
}

std::string PriorityText(const orders::PaymentOrder& o) {
    return o.priority ? std::to_string(o.priority) : std::string();
}

// The amount as the form shows it, or, for a CSV without --shown, with every digit it holds as
// stored.
OrderTexts TextsOf(const orders::PaymentOrder& o, const OutputOptions& options) {
    std::string amount = orders::MoneyText(o.amount, 0);
    if (options.csv && !options.shown) {
        amount = core::FormatStored(o.amount, 2);
        std::replace(amount.begin(), amount.end(), '.', ',');
    }
    return {
        std::to_string(o.number),
        ShownText(core::TrimmedView(orders::DateText(o.date)), options),
        amount,
        ShownText(OneLine(o.payer.name), options),
        ShownText(OneLine(o.recipient.name), options),
        ShownLines(PurposeLines(o.purpose), options),
        ShownText(core::TrimmedView(core::AmountInWords(o.amount)), options),
    };
}

// The orders as `orders` prints them: one block of lines each, a blank line between.
void PrintOrders(const std::vector<orders::PaymentOrder>& orders, std::ostream& out,
                 const OutputOptions& options = {}) {
    for (std::size_t i = 0; i < orders.size(); ++i) {
        OrderTexts t = TextsOf(orders[i], options);
        if (i > 0) out << "\n";
        out << "№ " << t.number << "\n"
            << "Дата: " << t.date << "\n"
            << "Сумма: " << t.amount << "\n"
            << "Плательщик: " << t.payer << "\n"
            << RequisitesLine(orders[i].payer) << "Получатель: " << t.recipient << "\n"
            << RequisitesLine(orders[i].recipient);
        const orders::PaymentOrder& o = orders[i];
        if (!o.paymentCode.empty()) out << "Код платежа: " << o.paymentCode << "\n";
        if (o.priority) out << "Очередность: " << PriorityText(o) << "\n";
        if (!o.paymentKind.empty()) out << "Вид платежа: " << ShownText(o.paymentKind, options) << "\n";
        out << "Назначение платежа:";
        std::string_view rest = t.purpose;
        for (bool first = true; first || !rest.empty(); first = false) {
            auto nl = rest.find('\n');
            out << (first ? " " : "  ") << rest.substr(0, nl) << "\n";
            rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        }
        out << "Сумма прописью: " << t.words << "\n";
    }
}

// The requisites of a party as the orders' CSV has them, after its name: "Код плательщика",
// "№ счета плательщика" and so on, with `whose` the party's genitive.
std::vector<std::string> PartyTitles(std::string_view title, std::string_view whose) {
    std::vector<std::string> t{std::string(title)};
    for (std::string_view what : {"Код ", "№ счета ", "Второй № ", "МФО ", "Банк ", "Город "})
        t.push_back(std::string(what) + std::string(whose));
    return t;
}
std::vector<std::string> PartyFields(const orders::PartyRequisites& p, const OutputOptions& options) {
    return {ShownText(OneLine(p.name), options), std::to_string(p.code),     std::to_string(p.accountNo),
            std::to_string(p.secondNo),          std::to_string(p.bankCode), ShownText(OneLine(p.bank), options),
            ShownText(OneLine(p.city), options)};
}

// One header row and one row an order: the №, the date in figures and in words, the amount,
// every requisite of the payer and then of the recipient, the purpose (its lines kept) and the
// amount in words.
void WriteOrdersCsv(const orders::OrderList& list, const OutputOptions& options, std::ostream& out) {
    CsvWriter w(out, options.separator);
    std::vector<std::string> header{"Номер", "Дата", "Дата прописью", "Сумма"};
    for (const auto& t : PartyTitles("Плательщик", "плательщика")) header.push_back(t);
    for (const auto& t : PartyTitles("Получатель", "получателя")) header.push_back(t);
    header.insert(header.end(), {"Назначение платежа", "Сумма прописью"});
    for (const char* party : {" плательщика", " получателя"})
        for (const char* title : kRequisiteTitles) header.push_back(title + std::string(party));
    header.insert(header.end(), {"Код платежа", "Очередность", "Вид платежа"});
    w.record(header);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const orders::PaymentOrder& o = list[i];
        OrderTexts t = TextsOf(o, options);
        std::vector<std::string> row{t.number, core::NumericDate(o.date), t.date, t.amount};
        for (auto& f : PartyFields(o.payer, options)) row.push_back(std::move(f));
        for (auto& f : PartyFields(o.recipient, options)) row.push_back(std::move(f));
        row.insert(row.end(), {t.purpose, t.words});
        for (const orders::PartyRequisites* p : {&o.payer, &o.recipient})
            for (std::string& v : PartyRequisites(*p)) row.push_back(std::move(v));
        row.insert(row.end(), {o.paymentCode, PriorityText(o), ShownText(o.paymentKind, options)});
        w.record(row);
    }
}

int OutputDone(std::ostream& out, std::ostream& err) {
    out.flush();
    if (!out) {
        err << "paytool: не удалось записать вывод\n";
        return kExitFile;
    }
    return kExitOk;
}

int ListOrders(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ParsedLine line;
    OutputOptions options;
    if (std::string wrong = ReadCommandLine(args, kOutputOptions, line); !wrong.empty()) return UsageError(err, wrong);
    if (std::string wrong = TakeOutputOptions(line, options); !wrong.empty()) return UsageError(err, wrong);
    if (std::string extra = ExtraOperand(line.operands, 1); !extra.empty()) return UsageError(err, extra);
    if (line.operands.empty()) return UsageError(err, "команде orders нужно имя файла списка");
    auto list = LoadList(line.operands[0], err);
    if (!list) return kExitFile;

    EncodedStream text(out, OutputSet(options));
    BeginOutput(text, options);
    if (options.csv) {
        WriteOrdersCsv(*list, options, text);
    } else {
        PrintOrders(orders::OrdersToExport(*list, false), text, options);
    }
    return OutputDone(text, err);
}

// Bytes of a print job, a PDF or an exchange file to the standard output (-o -).
int WriteOut(std::string_view bytes, std::ostream& out, std::ostream& err) {
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return OutputDone(out, err);
}

int PrintOrder(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    PrintArgs line;
    if (std::string wrong = ReadPrintArgs(args, line, true); !wrong.empty()) return UsageError(err, wrong);
    if (std::string extra = ExtraOperand(line.positional, 2); !extra.empty()) return UsageError(err, extra);
    const std::vector<std::string>& positional = line.positional;
    const std::string& output = line.output;
    const long copies = line.copies;
    const bool marked = line.marked;
    std::optional<int32_t> number;
    if (!line.number.empty()) {
        const core::IntConversion n = core::ValInt(line.number);
        if (n.code != 0) return UsageError(err, "номер поручения (№) — целое число");
        number = n.value;
    }
    const bool pdf = line.pdf;
    // The order is chosen one way: by its place in the list, by its № or as the marked ones.
    const int ways = (positional.size() == 2 ? 1 : 0) + (number ? 1 : 0) + (marked ? 1 : 0);
    if (positional.empty() || positional.size() > 2 || ways != 1)
        return UsageError(err, "нужны имя файла списка и одно из: место поручения в списке, --number №, --marked");
    if (output.empty()) return UsageError(err, "нужен ключ -o с именем файла для печати");
    long n = 0;
    if (positional.size() == 2 && !ParseCount(positional[1], 1, 32767, n))
        return UsageError(err, "место поручения в списке — целое число от 1");

    auto list = LoadList(positional[0], err);
    if (!list) return kExitFile;
    std::vector<orders::PaymentOrder> orders;
    if (n > 0) {
        if (static_cast<std::size_t>(n) > list->size())
            return UsageError(err, "поручений в списке: " + std::to_string(list->size()));
        orders.push_back((*list)[static_cast<std::size_t>(n - 1)]);
    }
    for (std::size_t i = 0; i < list->size(); ++i)
        if ((number && (*list)[i].number == *number) || (marked && (*list)[i].marked)) orders.push_back((*list)[i]);
    // Nothing to print is no wrong command line, as with the exchange file.
    if (orders.empty()) {
        err << "paytool: "
            << (number ? "в списке нет поручения № " + std::to_string(*number)
                       : std::string("в списке нет отмеченных поручений"))
            << "\n";
        return kExitFile;
    }

    const bool toStandardOutput = output == kStandardOutput;
    std::error_code ec;
    if (!toStandardOutput && std::filesystem::equivalent(positional[0], output, ec))
        return UsageError(err, "файл для печати не может быть самим файлом списка");
    // The form as the desk starts with it for this list, unless --form names one.
    orders::OrderForm form = orders::DefaultOrderForm(*list);
    if (!line.form.empty()) orders::ParseOrderForm(line.form, form);
    // What the desk refuses to print, paytool does not print either.
    if (const std::optional<orders::NumberedFault> fault = orders::OrdersPrintFault(orders, form)) {
        err << "paytool: " << PlainMessage(desk::NumberedFaultText(*fault)) << "\n";
        return kExitFile;
    }

    print::PrintSettings settings;
    settings.copies = static_cast<uint8_t>(copies);
    std::string bytes = orders::OrderPrintBytes(orders, settings, form);
    if (pdf) {
        std::string error, rendered;
        const bool done = toStandardOutput ? render::escp::RenderPdf(bytes, rendered, error, "Платежное поручение"_cp)
                                           : render::escp::WritePdf(bytes, output, error, "Платежное поручение"_cp);
        if (!done) {
            err << "paytool: " << ShownText(error) << "\n";
            return kExitFile;
        }
        return toStandardOutput ? WriteOut(rendered, out, err) : kExitOk;
    }
    if (toStandardOutput) return WriteOut(bytes, out, err);
    // Written in place, like a printer device: stopping half way leaves the first part of the
    // job in OUT, and the exit status says it failed.
    std::ofstream f(output, std::ios::binary | std::ios::trunc);
    if (f) f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (f) f.close();
    if (!f) {
        err << "paytool: " << PlainMessage(desk::WriteErrorText(core::cp866::FromUtf8(output))) << "\n";
        return kExitFile;
    }
    return kExitOk;
}

// exchange FILE.PLA [--marked] [--encoding windows|dos] -o OUT: the bank's exchange file, the
// bytes the desk's export writes (with the same clock); "-o -" writes them to the standard output.
int Exchange(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    static constexpr OptionSpec kOptions[] = {{"marked"}, {"encoding", 0, true}, {"output", 'o', true}};
    ParsedLine line;
    if (std::string wrong = ReadCommandLine(args, kOptions, line); !wrong.empty()) return UsageError(err, wrong);
    if (std::string extra = ExtraOperand(line.operands, 1); !extra.empty()) return UsageError(err, extra);
    const bool marked = line.has("marked");
    orders::ExchangeEncoding encoding = orders::ExchangeEncoding::Windows;
    if (const std::string* e = line.last("encoding")) {
        if (*e == "windows") encoding = orders::ExchangeEncoding::Windows;
        else if (*e == "dos") encoding = orders::ExchangeEncoding::Dos;
        else return UsageError(err, "кодировка — windows или dos");
    }
    const std::string output = line.last("output") ? *line.last("output") : std::string();
    if (line.operands.empty()) return UsageError(err, "команде exchange нужно имя файла списка");
    const std::string& file = line.operands[0];
    if (output.empty()) return UsageError(err, "нужен ключ -o с именем файла обмена");
    const bool toStandardOutput = output == kStandardOutput;
    std::error_code ec;
    if (!toStandardOutput && std::filesystem::equivalent(file, output, ec))
        return UsageError(err, "файл обмена не может быть самим файлом списка");

    auto list = LoadList(file, err);
    if (!list) return kExitFile;
    const std::vector<orders::PaymentOrder> orders = orders::OrdersToExport(*list, marked);
    if (orders.empty()) {
        err << "paytool: " << (marked ? "в списке нет отмеченных поручений" : "в списке нет поручений") << "\n";
        return kExitFile;
    }
    orders::ExchangeFault fault;
    const orders::ExchangeOptions how{encoding, core::Now()};
    if (toStandardOutput) {
        std::string image;
        if (!orders::ExchangeFileImage(orders, how, image, fault)) {
            err << "paytool: " << PlainMessage(desk::ExchangeFaultText(fault)) << "\n";
            return kExitFile;
        }
        return WriteOut(image, out, err);
    }
    if (orders::WriteExchangeFile(output, orders, how, fault) != core::IoStatus::Ok) {
        err << "paytool: " << PlainMessage(desk::ExchangeWriteText(core::cp866::FromUtf8(output), fault)) << "\n";
        return kExitFile;
    }
    EncodedStream text(out, LocaleTextSet());
    text << "Выгружено поручений: " << orders.size() << "\n";
    return OutputDone(text, err);
}

// check-exchange FILE: the orders an exchange file holds, as `orders` lists them, or what is
// wrong with it and where.
int CheckExchange(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ParsedLine line;
    if (std::string wrong = ReadCommandLine(args, {}, line); !wrong.empty()) return UsageError(err, wrong);
    if (std::string extra = ExtraOperand(line.operands, 1); !extra.empty()) return UsageError(err, extra);
    if (line.operands.empty()) return UsageError(err, "команде check-exchange нужно имя файла обмена");
    orders::ExchangeFile f;
    orders::ExchangeFault fault;
    if (orders::ReadExchangeFile(line.operands[0], f, fault) != core::IoStatus::Ok) {
        err << "paytool: " << PlainMessage(desk::ExchangeReadText(core::cp866::FromUtf8(line.operands[0]), fault))
            << "\n";
        return kExitFile;
    }
    EncodedStream text(out, LocaleTextSet());
    text << "Кодировка: " << orders::ExchangeEncodingName(f.encoding) << "\n"
         << "Поручений: " << f.orders.size() << "\n";
    if (!f.orders.empty()) text << "\n";
    PrintOrders(f.orders, text);
    return OutputDone(text, err);
}

int AmountWords(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // A negative amount ("-5", which the editor shows as no words) is the amount, not an option.
    std::vector<std::string> words = args;
    for (std::size_t i = 1; i < words.size() && words[i] != "--"; ++i)
        if (words[i].size() > 1 && words[i][0] == '-' && std::strchr("0123456789,.", words[i][1])) {
            words.insert(words.begin() + static_cast<std::ptrdiff_t>(i), "--");
            break;
        }
    ParsedLine line;
    if (std::string wrong = ReadCommandLine(words, {}, line); !wrong.empty()) return UsageError(err, wrong);
    if (std::string extra = ExtraOperand(line.operands, 1); !extra.empty()) return UsageError(err, extra);
    if (line.operands.empty()) return UsageError(err, "команде words нужна одна сумма");
    // Typed as in the editor: a decimal comma reads as a point.
    std::string typed = line.operands[0];
    for (char& c : typed)
        if (c == ',') c = '.';
    core::RealConversion r = core::ValReal(typed);
    auto amount = r.code == 0 ? core::Real6::from(r.value) : std::nullopt;
    if (!amount) return UsageError(err, "это не сумма: " + line.operands[0]);
    EncodedStream text(out, LocaleTextSet());
    text << core::cp866::ToUtf8(core::TrimmedView(core::AmountInWords(*amount))) << "\n";
    return OutputDone(text, err);
}

}  // namespace

bool IsOrdersCommand(std::string_view name) {
    return name == "orders" || name == "print-order" || name == "words" || name == "exchange" ||
           name == "check-exchange";
}

int RunOrdersCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return UsageError(err, "нет команды");
    if (args[0] == "orders") return ListOrders(args, out, err);
    if (args[0] == "print-order") return PrintOrder(args, out, err);
    if (args[0] == "words") return AmountWords(args, out, err);
    if (args[0] == "exchange") return Exchange(args, out, err);
    if (args[0] == "check-exchange") return CheckExchange(args, out, err);
    return UsageError(err, "неизвестная команда " + args[0]);
}

int RunOrdersCommand(const std::vector<std::string>& args) { return RunOrdersCommand(args, std::cout, std::cerr); }

const std::string& OrdersUsage() {
    static const std::string usage =
        std::string(
            "  paytool orders ФАЙЛ.PLA [--csv [--separator C] [--shown]] [--cyrillic | --as-stored]\n"
            "                 [--bom]\n"
            "      платежные поручения списка в порядке списка: номер, дата прописью, сумма,\n"
            "      плательщик, получатель, назначение платежа и сумма прописью, в кодировке локали;\n"
            "      с --csv — CSV (RFC 4180, UTF-8) со строкой заголовка: номер, дата (ДД.ММ.ГГГГ\n"
            "      и прописью), сумма полностью, все реквизиты плательщика и получателя (код,\n"
            "      счёт, второй номер, МФО, банк, город), назначение и сумма прописью.\n") +
        kOutputOptionsUsage +
        std::string(
            "  paytool print-order ФАЙЛ.PLA N [--copies=K] [--form=1993|today] [--pdf] -o ВЫВОД\n"
            "  paytool print-order ФАЙЛ.PLA --number=№ [--copies=K] [--pdf] -o ВЫВОД\n"
            "  paytool print-order ФАЙЛ.PLA --marked [--copies=K] [--pdf] -o ВЫВОД\n"
            "      печать в файл ВЫВОД (-o - — в стандартный вывод) — байты, как их получает\n"
            "      принтер (cp866), с настройками\n"
            "      печати по умолчанию; K копий (0-255, 1). N — место поручения в списке (с 1,\n"
            "      в порядке списка); --number — поручение с этим номером (№ на бланке; все\n"
            "      с этим номером, если их несколько); --marked — все отмеченные поручения\n"
            "      в порядке списка, одно за другим, как печатает «Печать отмеченных»;\n"
            "      с --pdf — PDF, как напечатал бы принтер, по странице на копию. Бланк:\n"
            "      today — нынешний (A4, все цифры счетов, ИНН и БИК), 1993 — бланк 1993 года\n"
            "      с короткими полями; без --form — как у стола: нынешний для списка\n"
            "      с сегодняшними реквизитами, иначе 1993 (или PAYORDERS_FORM).\n"
            "  paytool exchange ФАЙЛ.PLA [--marked] [--encoding windows|dos] -o ФАЙЛ\n"
            "      файл обмена с банком (1CClientBankExchange) для программы \"Клиент-банк\":\n"
            "      все поручения списка, с --marked — только отмеченные; кодировка Windows-1251\n"
            "      (windows, по умолчанию) или cp866 (dos); те же байты, что у \"Экспорт в банк\";\n"
            "      -o - — в стандартный вывод.\n"
            "  paytool check-exchange ФАЙЛ\n"
            "      проверка файла обмена перед отправкой: его поручения, как их выводит orders,\n"
            "      или что в нем не так и в какой строке.\n"
            "  paytool words СУММА\n"
            "      сумма прописью, как её показывает редактор поручения (десятичная запятая\n"
            "      или точка).\n");
    return usage;
}

}  // namespace paytool
