#include "tools/paytool/payrollcommands.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>

#include "core/clock.h"
#include "core/cp866.h"
#include "core/cyrillic.h"
#include "core/dates.h"
#include "desk/filetexts.h"
#include "payroll/data/employeefile.h"
#include "payroll/data/monthclose.h"
#include "payroll/data/paydocuments.h"
#include "payroll/data/periodtable.h"
#include "payroll/data/tablekinds.h"
#include "payroll/data/tableprintjob.h"
#include "payroll/data/timesheetimport.h"
#include "render/painter.h"
#include "tools/paytool/args.h"
#include "tools/paytool/csv.h"
#include "tools/paytool/output.h"

namespace paytool {

using payroll::TableKind;

namespace {

struct KindName {
    std::string_view name;
    TableKind kind;
};
constexpr KindName kKinds[] = {
    {"info", TableKind::StaffInfo},      {"timesheet", TableKind::Timesheet},   {"results", TableKind::Results},
    {"fund", TableKind::PayrollFund},    {"deductions", TableKind::Deductions}, {"accruals", TableKind::AccrualSummary},
    {"headcount", TableKind::Headcount}, {"sickleave", TableKind::SickLeave},
};

std::optional<TableKind> KindByName(std::string_view name) {
    for (const auto& k : kKinds)
        if (k.name == name) return k.kind;
    return std::nullopt;
}

// The lines as the desk prints them, at the table's full width: the 255 columns are the
// printer's limit, not the text's.
void WriteText(const payroll::TableView& table, const OutputOptions& o, std::ostream& out) {
    for (const auto& line : table.textLines()) out << ShownText(line, o) << '\n';
}

// One header row (a summary's row kind, the list column, then every leaf under its groups, no
// two titles alike), one row per table row; each value without the cell's padding or cutting, a
// money value with the twelve significant digits the desk rounds its figures from (so that
// rounded to the column's decimals it is the figure the desk shows and prints), or with --shown
// as the cell shows it. The row's name or label keeps its outer blanks: they are part of a full
// name (two employees may differ in them alone), and the writer quotes such a field so that a
// spreadsheet keeps them. A summary's first column tells a month's row from a quarter's, which
// repeats the months before it, so that a filter on it sums the year without counting twice.
void WriteCsv(const payroll::TableView& table, const OutputOptions& o, std::ostream& out) {
    CsvWriter csv(out, o.separator);
    const bool summary = !payroll::IsEmployeeTable(table.kind());
    if (summary) csv.field("Строка");
    csv.field(ShownText(payroll::ListPaneTitle(table.kind()), o));
    for (const auto& title : payroll::ExportColumnTitles(table.kind(), table.tree())) csv.field(ShownText(title, o));
    csv.endRecord();
    const auto leaves = table.tree().leaves();
    for (int r = 0; r < table.rowCount(); ++r) {
        if (summary) csv.field(ShownText(payroll::SummaryRowKind(table.kind(), r)));
        csv.field(ShownText(table.rowLabel(r).view(), o));
        const uint8_t* row = table.rowAddress(r);
        for (const auto* leaf : leaves) csv.field(ShownText(o.shown ? leaf->shownText(row) : leaf->exportText(row), o));
        csv.endRecord();
    }
}

int UsageError(std::ostream& err, std::string_view what) {
    err << "paytool: " << ShownArgument(what) << "\n"
        << "Справка: paytool --help\n";
    return 2;
}

// The database read as the desk reads it (paytool never writes it); null with the desk's
// message on `err` when it cannot be opened or read.
std::unique_ptr<payroll::EmployeeFile> OpenDatabase(const std::string& path, std::ostream& err) {
    auto file = payroll::EmployeeFile::open(path, payroll::EmployeeFile::Access::ReadOnly);
    if (file && file->status() == core::IoStatus::Ok) return file;
    err << "paytool: " << ShownArgument(path) << ": " << core::cp866::ToUtf8("Ошибка открытия базы данных."_cp) << "\n";
    return nullptr;
}

// A print job to FILE (written in place, like a printer device: a failure half way leaves the
// first part of the job there, and the exit status says so) or to the standard output (no FILE,
// or "-"); with `pdf`, rendered as a PDF into FILE through the crash-safe save, or to the
// standard output.
int SendJob(payroll::TablePrintJob& job, std::string output, bool pdf, std::ostream& out, std::ostream& err) {
    if (output == kStandardOutput) output.clear();
    if (pdf) {
        std::string error, rendered;
        const bool done = output.empty() ? render::escp::RenderPdf(payroll::JobBytes(job), rendered, error, job.title())
                                         : render::escp::WritePdf(payroll::JobBytes(job), output, error, job.title());
        if (!done) {
            err << "paytool: " << ShownText(error) << "\n";
            return 1;
        }
        if (output.empty() && !out.write(rendered.data(), static_cast<std::streamsize>(rendered.size())).flush()) {
            err << "paytool: ошибка вывода\n";
            return 1;
        }
        return 0;
    }
    std::ofstream toFile;
    if (!output.empty()) toFile.open(output, std::ios::binary | std::ios::trunc);
    std::ostream& sink = output.empty() ? out : toFile;
    if (sink) {
        payroll::WriteTablePrintJob(job, [&](std::string_view bytes) {
            sink.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            return static_cast<bool>(sink);
        });
        sink.flush();
    }
    if (!output.empty() && toFile) toFile.close();
    if (!sink) {
        err << "paytool: "
            << (output.empty() ? std::string("ошибка вывода") : "не удалось записать " + ShownArgument(output)) << "\n";
        return 1;
    }
    return 0;
}

// The file name of an employee's slip: his personnel number and his name, blanks as "_", and
// whatever a file name cannot hold ("/", control characters) as "_" too; UTF-8.
std::string SlipFileName(const payroll::EmployeeRecord& r) {
    std::string name = core::CyrillicLookWords(r.fullName().view());
    for (char& c : name)
        if (c == ' ' || c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
    return std::to_string(r.personnelNo()) + "_" + core::cp866::ToUtf8(name);
}

// One PDF per employee in DIR (made when missing), each written through the crash-safe save;
// two employees with the same number and name get "_2", "_3" and on.
int SplitSlips(const payroll::EmployeeFile& file, const std::vector<int>& chosen, const payroll::DocumentHead& head,
               const print::PrintSettings& settings, const std::string& dir, std::ostream& err) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir)) {
        err << "paytool: " << ShownArgument(dir) << ": не удалось создать каталог\n";
        return 1;
    }
    std::vector<int> all = chosen;
    if (all.empty())
        for (int i = 0; i < file.count(); ++i) all.push_back(i);
    std::set<std::string> used;
    for (int i : all) {
        const std::string base = SlipFileName(*file.at(i));
        std::string name = base;
        for (int k = 2; !used.insert(name).second; ++k) name = base + "_" + std::to_string(k);
        payroll::TablePrintJob job = payroll::PaySlipJob(file, {i}, head, settings);
        std::string error;
        if (!render::escp::WritePdf(payroll::JobBytes(job), (std::filesystem::path(dir) / (name + ".pdf")).string(),
                                    error, job.title())) {
            err << "paytool: " << ShownText(error) << "\n";
            return 1;
        }
    }
    return 0;
}

int TableCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ParsedLine line;
    OutputOptions options;
    if (std::string wrong = ReadCommandLine(args, kOutputOptions, line); !wrong.empty()) return UsageError(err, wrong);
    if (std::string wrong = TakeOutputOptions(line, options); !wrong.empty()) return UsageError(err, wrong);
    if (std::string extra = ExtraOperand(line.operands, 2); !extra.empty()) return UsageError(err, extra);
    const std::vector<std::string>& positional = line.operands;
    if (positional.size() != 2) return UsageError(err, "нужны имя файла и вид таблицы");
    auto kind = KindByName(positional[1]);
    if (!kind) return UsageError(err, "неизвестный вид таблицы " + positional[1]);

    auto file = OpenDatabase(positional[0], err);
    if (!file) return 1;
    payroll::TableView table(*kind, *file, payroll::PeriodRowCount(file->periodTable()));
    EncodedStream text(out, OutputSet(options));
    BeginOutput(text, options);
    if (options.csv) WriteCsv(table, options, text);
    else WriteText(table, options, text);
    text.flush();
    if (!text) {
        err << "paytool: ошибка вывода\n";
        return 1;
    }
    return 0;
}

// The print job of a table, as the desk sends it from the table's window with the default print
// settings: to FILE (written in place, like a printer device: a failure half way leaves the first
// part of the job there, and the exit status says so) or, without -o or with "-o -", to the
// standard output.
int PrintTableCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    PrintArgs line;
    // --title-once: the header rows only at the table's head, as the desk printed before it
    // repeated them on every sheet.
    if (std::string wrong = ReadPrintArgs(args, line, false, true); !wrong.empty()) return UsageError(err, wrong);
    if (std::string extra = ExtraOperand(line.positional, 2); !extra.empty()) return UsageError(err, extra);
    const bool titleOnce = line.titleOnce;
    const std::vector<std::string>& positional = line.positional;
    const std::string& output = line.output;
    if (positional.size() != 2) return UsageError(err, "нужны имя файла и вид таблицы");
    auto kind = KindByName(positional[1]);
    if (!kind) return UsageError(err, "неизвестный вид таблицы " + positional[1]);
    std::error_code ec;
    if (!output.empty() && output != kStandardOutput && std::filesystem::equivalent(positional[0], output, ec))
        return UsageError(err, "файл для печати не может быть самим файлом базы данных");

    auto file = OpenDatabase(positional[0], err);
    if (!file) return 1;
    payroll::TableView table(*kind, *file, payroll::PeriodRowCount(file->periodTable()));
    print::PrintSettings settings;
    settings.copies = static_cast<uint8_t>(line.copies);
    payroll::TablePrintJob job(table, settings, nullptr, !titleOnce);
    if (line.pdf && output.empty()) return UsageError(err, "с --pdf нужен ключ -o с именем файла PDF");
    return SendJob(job, output, line.pdf, out, err);
}

// A document of the month (the pay slips, the payroll statement) as the desk prints it with the
// default settings: -o FILE, --pdf FILE, or (slips only) --split DIR, one PDF per employee.
int DocumentCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const bool slips = args[0] == "payslips";
    static constexpr OptionSpec kSlips[] = {
        {"output", 'o', true}, {"pdf", 0, true}, {"split", 0, true}, {"personnel", 0, true}};
    static constexpr OptionSpec kStatement[] = {{"output", 'o', true}, {"pdf", 0, true}};
    ParsedLine line;
    if (std::string wrong = ReadCommandLine(args, slips ? std::span<const OptionSpec>(kSlips) : kStatement, line);
        !wrong.empty())
        return UsageError(err, wrong);
    if (std::string extra = ExtraOperand(line.operands, 1); !extra.empty()) return UsageError(err, extra);
    const std::vector<std::string>& positional = line.operands;
    std::string output, pdf, split;
    std::optional<long> personnel;
    for (const auto& g : line.given) {
        if (g.value.empty()) return UsageError(err, "после --" + std::string(g.name) + " нужно значение");
        if (g.name == "output") output = g.value;
        else if (g.name == "pdf") pdf = g.value;
        else if (g.name == "split") split = g.value;
        else if (long n = 0; ParseCount(g.value, INT32_MIN, INT32_MAX, n)) personnel = n;
        else return UsageError(err, "табельный номер — целое число");
    }
    if (positional.size() != 1) return UsageError(err, "нужно имя файла базы данных");
    if (int(!output.empty()) + int(!pdf.empty()) + int(!split.empty()) > 1)
        return UsageError(err, "ключи -o, --pdf и --split - один из них");
    std::error_code ec;
    for (const std::string* target : {&output, &pdf})
        if (!target->empty() && *target != kStandardOutput && std::filesystem::equivalent(positional[0], *target, ec))
            return UsageError(err, "файл для печати не может быть самим файлом базы данных");

    auto file = OpenDatabase(positional[0], err);
    if (!file) return 1;
    const payroll::DocumentHead head = payroll::DocumentHeadOf(*file, core::Now());
    const print::PrintSettings settings;
    std::vector<int> chosen;
    if (personnel) {
        for (int i = 0; i < file->count(); ++i)
            if (file->at(i)->personnelNo() == *personnel) chosen.push_back(i);
        if (chosen.empty()) {
            err << "paytool: нет сотрудника с табельным номером " << *personnel << "\n";
            return 1;
        }
    }
    if (!split.empty()) return SplitSlips(*file, chosen, head, settings, split, err);
    payroll::TablePrintJob job =
        slips ? payroll::PaySlipJob(*file, chosen, head, settings) : payroll::PayStatementJob(*file, head, settings);
    return SendJob(job, pdf.empty() ? output : pdf, !pdf.empty(), out, err);
}

std::optional<int> WholeArgument(const std::string& text) {
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoi(text);
}

std::string Utf8(std::string_view cp866Text) { return core::cp866::ToUtf8(cp866Text); }

// The database opened for a command that writes it, as a desk opens it for writing: under the
// file's write lock. Null, with the message on `err`, when it cannot be opened, a desk has it
// open for writing, the user may not write it, or a rescue copy newer than the file lies beside
// it (a save removes that copy, and with it changes the file has not: a desk offers it first).
std::unique_ptr<payroll::EmployeeFile> OpenForWriting(const std::string& path, std::ostream& err) {
    const std::string shown = ShownArgument(path);
    auto file = payroll::EmployeeFile::open(path, payroll::EmployeeFile::Access::ReadWrite);
    if (!file || file->status() != core::IoStatus::Ok) {
        err << "paytool: " << shown << ": " << core::cp866::ToUtf8("Ошибка открытия базы данных."_cp) << "\n";
        return nullptr;
    }
    if (file->heldElsewhere()) {
        err << "paytool: " << shown << ": файл открыт для записи в другом рабочем месте";
        // The holder's program and process, in cp866 as the desks' question has them.
        if (file->lockHolder().known())
            err << " (" << ShownArgument(core::cp866::ToUtf8(desk::LockHolderText(file->lockHolder()))) << ")";
        err << "\n";
        return nullptr;
    }
    if (file->readOnly()) {
        err << "paytool: " << shown << ": файл только для чтения\n";
        return nullptr;
    }
    if (file->rescueCopyIsNewer()) {
        err << "paytool: " << shown << ": рядом лежит несохранённая копия (.save), новее файла: "
            << "откройте базу в pelvaro и решите, что с ней делать\n";
        return nullptr;
    }
    return file;
}

// The month's close, as "Закрыть месяц..." of the desk does it: under the file's write lock,
// never over a rescue copy that holds changes the file has not, and the same bytes.
int CloseMonthCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    static constexpr OptionSpec kOptions[] = {{"month", 0, true}, {"year", 0, true}, {"again"}};
    ParsedLine line;
    if (std::string wrong = ReadCommandLine(args, kOptions, line); !wrong.empty()) return UsageError(err, wrong);
    if (std::string extra = ExtraOperand(line.operands, 1); !extra.empty()) return UsageError(err, extra);
    const std::vector<std::string>& positional = line.operands;
    const core::PackedDate today = core::Today();
    int month = today.month + 1, year = today.year;
    const bool again = line.has("again");
    for (const auto& g : line.given) {
        if (g.name != "month" && g.name != "year") continue;
        auto v = WholeArgument(g.value);
        if (!v) return UsageError(err, "после --" + std::string(g.name) + " нужно число");
        (g.name == "month" ? month : year) = *v;
    }
    if (positional.size() != 1) return UsageError(err, "нужно имя файла базы");
    if (month < 1 || month > 12 || year < 1 || year > 9999) return UsageError(err, "месяц 1-12, год 1-9999");
    const std::string& path = positional[0];
    const std::string shown = ShownArgument(path);

    auto file = OpenForWriting(path, err);
    if (!file) return 1;
    const std::string when = Utf8(core::MonthNames[static_cast<std::size_t>(month - 1)]) + " " + std::to_string(year);
    switch (payroll::CheckClose(*file, month - 1, year)) {
        case payroll::CloseCheck::Ready: break;
        case payroll::CloseCheck::AlreadyClosed:
            if (again) break;
            err << "paytool: " << when << " уже закрыт; закрыть еще раз (итоги заменятся, остатки "
                << "перенесутся снова): --again\n";
            return 1;
        case payroll::CloseCheck::OtherYear:
            err << "paytool: в базе ведется " << file->periodTable().markedYear() << " год\n";
            return 1;
        default: err << "paytool: " << when << " закрыть нельзя\n"; return 1;
    }
    payroll::CloseResult r = payroll::CloseMonthOf(*file, month - 1, year, again);
    switch (r.outcome) {
        case payroll::CloseResult::Closed: break;
        case payroll::CloseResult::CopyFailed:
            err << "paytool: копию " << ShownArgument(r.copyPath) << " сделать не удалось: " << std::strerror(r.err)
                << "; месяц не закрыт\n";
            return 1;
        default:
            err << "paytool: " << shown << ": ошибка записи (" << std::strerror(r.err) << "); месяц не закрыт\n";
            return 1;
    }
    EncodedStream text(out, LocaleTextSet());
    text << when << " закрыт. " << (r.copyKept ? "Копия первого закрытия: " : "Прежняя база: ")
         << ShownArgument(r.copyPath) << "\n";
    if (r.nextYear != year) text << "Начат " << r.nextYear << " год.\n";
    for (const core::ShortString& name : r.figures.uncategorised)
        text << "Без категории 1-7, только в \"Итого\": " << ShownText(name.view(), OutputOptions{}) << "\n";
    if (r.figures.sickDaysCut) text << "Дней больничных больше 255: в сводке 255.\n";
    text.flush();
    return text ? 0 : 1;
}

// The preview of a timesheet import as text: every change, then every line that cannot be used.
void WriteImportPreview(const payroll::TimesheetImport& im, const payroll::EmployeeFile& file, std::ostream& out) {
    const OutputOptions o;
    out << "Изменения: " << im.changes().size() << "\n";
    for (const auto& c : im.changes()) {
        out << "  строка " << c.line << "  таб. № " << c.personnelNo << "  "
            << ShownText(file.at(c.employee)->fullName().view(), o) << "  " << ShownText(im.columnTitle(c), o) << ": "
            << ShownText(im.before(c), o) << " -> " << ShownText(im.after(c), o) << "\n";
    }
    if (im.problems().empty()) return;
    out << "Строки, которые нельзя взять: " << im.problems().size() << "\n";
    for (const auto& p : im.problems()) out << "  строка " << p.line << ": " << ShownText(p.text, o) << "\n";
}

// The timesheet from a spreadsheet's CSV file into the database: the preview, and without
// --dry-run the usable changes written as the desk writes them (under the file's write lock,
// through the crash-safe save). Exit status 1 when a line could not be used, the changes of
// the others written all the same, as the desk's "Применить" takes them.
int ImportTimesheetCommand(const std::vector<std::string>& args, std::ostream& toOut, std::ostream& err) {
    static constexpr OptionSpec kOptions[] = {{"dry-run"}};
    ParsedLine line;
    if (std::string wrong = ReadCommandLine(args, kOptions, line); !wrong.empty()) return UsageError(err, wrong);
    if (std::string extra = ExtraOperand(line.operands, 2); !extra.empty()) return UsageError(err, extra);
    const std::vector<std::string>& positional = line.operands;
    const bool dryRun = line.has("dry-run");
    EncodedStream out(toOut, LocaleTextSet());
    if (positional.size() != 2) return UsageError(err, "нужны имя файла базы данных и имя файла CSV");

    std::ifstream in(positional[1], std::ios::binary);
    if (!in.is_open()) {
        err << "paytool: " << ShownArgument(positional[1]) << ": файл не открылся\n";
        return 1;
    }
    std::string csv((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        err << "paytool: " << ShownArgument(positional[1]) << ": не удалось прочитать файл\n";
        return 1;
    }

    auto file = dryRun ? OpenDatabase(positional[0], err) : OpenForWriting(positional[0], err);
    if (!file) return 1;

    const payroll::TimesheetImport im(*file, csv);
    WriteImportPreview(im, *file, out);
    const int status = im.problems().empty() ? 0 : 1;
    if (dryRun) return status;
    if (im.changes().empty()) {
        out << "Изменений нет: файл не записан.\n";
        return status;
    }
    im.apply(*file);
    file->save();
    if (!file->streamOk()) {
        err << "paytool: " << ShownArgument(positional[0]) << ": " << core::cp866::ToUtf8("Ошибка записи файла"_cp)
            << "; файл остался прежним\n";
        return 1;
    }
    out << "Записано: изменений " << im.changes().size() << ", сотрудников " << im.employees().size() << ".\n";
    return status;
}

}  // namespace

bool IsPayrollCommand(std::string_view name) {
    return name == "table" || name == "print-table" || name == "payslips" || name == "statement" ||
           name == "close-month" || name == "import-timesheet";
}

int RunPayrollCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty() && args[0] == "table") return TableCommand(args, out, err);
    if (!args.empty() && args[0] == "print-table") return PrintTableCommand(args, out, err);
    if (!args.empty() && (args[0] == "payslips" || args[0] == "statement")) return DocumentCommand(args, out, err);
    if (!args.empty() && args[0] == "close-month") return CloseMonthCommand(args, out, err);
    if (!args.empty() && args[0] == "import-timesheet") return ImportTimesheetCommand(args, out, err);
    return UsageError(err, "неизвестная команда");
}

int RunPayrollCommand(const std::vector<std::string>& args) { return RunPayrollCommand(args, std::cout, std::cerr); }

const std::string& PayrollUsage() {
    static const std::string usage =
        std::string(
            "  paytool table ФАЙЛ.MIB ВИД [--csv [--separator C] [--shown]] [--cyrillic | --as-stored]\n"
            "                [--bom]\n"
            "      таблица базы данных сотрудников, как её печатает рабочее место: заголовок окна,\n"
            "      список и сетка с рамками, в кодировке локали, во всю ширину; с --csv — CSV\n"
            "      (RFC 4180, UTF-8),\n"
            "      одна строка заголовка и по строке на каждую строку таблицы, каждое число с\n"
            "      двенадцатью значащими цифрами, из которых рабочее место округляет свои\n"
            "      (8254,33499999, где ячейка показывает 8254,33): округлённое до знаков столбца,\n"
            "      оно то же, что на экране и на бумаге. Сумма, которая не помещается в ячейку,\n"
            "      показывается округлённой до целых сомов, а если не помещается и так, знаками #.\n"
            "      Сводки показывают периоды года базы по последний закрытый месяц, а в базе,\n"
            "      где месяцы не закрывали, по сегодняшнюю дату; в CSV их первый столбец,\n"
            "      \"Строка\", говорит, месяц это или квартал (итог месяцев перед ним).\n"
            "      ВИД: info (информация сотрудников), timesheet (табель), results (результаты),\n"
            "           fund (фонд заработной платы), deductions (сводка удержаний),\n"
            "           accruals (сводка начислений), headcount (среднесписочная численность),\n"
            "           sickleave (оплата больничных листов)\n") +
        kOutputOptionsUsage +
        "  paytool print-table ФАЙЛ.MIB ВИД [--copies=K] [--title-once] [--pdf] [-o ВЫВОД]\n"
        "      печать таблицы, как её печатает рабочее место из окна таблицы: байты, как их\n"
        "      получает принтер (cp866), с настройками печати по умолчанию; K копий (0-255,\n"
        "      1); в файл ВЫВОД или, без -o или с -o -, в стандартный вывод; с --pdf — PDF,\n"
        "      как напечатал бы принтер. Заголовок таблицы повторяется на каждом листе;\n"
        "      с --title-once — только в начале таблицы. Таблица шире 255 знаков печатается\n"
        "      полосами целых столбцов, каждая со списком слева.\n"
        "  paytool payslips ФАЙЛ.MIB [--personnel=N] [-o ВЫВОД | --pdf ВЫВОД.pdf | --split КАТАЛОГ]\n"
        "      расчетные листки за текущий месяц, как их печатает рабочее место (с настройками\n"
        "      печати по умолчанию): всех сотрудников или только с табельным номером N; байты\n"
        "      для принтера в файл ВЫВОД или в стандартный вывод, или PDF; с --split — по\n"
        "      файлу PDF на каждого сотрудника в КАТАЛОГ, с именем из табельного номера и\n"
        "      фамилии (для рассылки сотрудникам).\n"
        "  paytool statement ФАЙЛ.MIB [-o ВЫВОД | --pdf ВЫВОД.pdf]\n"
        "      платежная ведомость за текущий месяц, как её печатает рабочее место.\n"
        "      ВЫВОД \"-\" (-o - или --pdf -) — стандартный вывод.\n"
        "  paytool close-month ФАЙЛ.MIB [--month M --year Y] [--again]\n"
        "      закрытие месяца, как \"Закрыть месяц...\" рабочего места: итоги месяца M года Y\n"
        "      (по умолчанию сегодняшнего) в сводки, остатки на начало следующего месяца,\n"
        "      табель очищен; прежняя база остается рядом как ФАЙЛ.ГГГГ-ММ.MIB только для\n"
        "      чтения. Закрытый месяц закрывается снова только с --again.\n"
        "  paytool import-timesheet ФАЙЛ.MIB ТАБЕЛЬ.csv [--dry-run]\n"
        "      табель из CSV электронной таблицы (UTF-8 или Windows-1251, \",\" или \";\",\n"
        "      заголовки граф как в paytool table ФАЙЛ timesheet --csv, графа \"Табельный\n"
        "      номер\" обязательна, пустая ячейка ничего не меняет): каждое изменение и каждая\n"
        "      строка, которую нельзя взять; без --dry-run изменения записываются в ФАЙЛ (под\n"
        "      его блокировкой, надёжной записью). Код 1, если какую-то строку нельзя взять.\n";
    return usage;
}

}  // namespace paytool
