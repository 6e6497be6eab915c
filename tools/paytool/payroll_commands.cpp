#include "tools/paytool/payroll_commands.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include "core/cp866.h"
#include "core/cyrillic.h"
#include "payroll/data/employee_file.h"
#include "payroll/data/period_table.h"
#include "payroll/data/table_kinds.h"
#include "payroll/data/table_print_job.h"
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
    {"info", TableKind::StaffInfo},         {"timesheet", TableKind::Timesheet},
    {"results", TableKind::Results},        {"fund", TableKind::PayrollFund},
    {"deductions", TableKind::Deductions},  {"accruals", TableKind::AccrualSummary},
    {"headcount", TableKind::Headcount},    {"sickleave", TableKind::SickLeave},
};

std::optional<TableKind> kindByName(std::string_view name) {
    for (const auto& k : kKinds)
        if (k.name == name) return k.kind;
    return std::nullopt;
}

// The lines as the desk prints them, at the table's full width: the 255 columns are the
// printer's limit, not the text's.
void writeText(const payroll::TableView& table, const OutputOptions& o, std::ostream& out) {
    for (const auto& line : table.textLines()) out << ShownText(line, o) << '\n';
}

// One header row (the list column, then every leaf under its groups), one row per table row;
// each value without the cell's padding or cutting, a money value with the twelve significant
// digits the desk rounds its figures from (so that rounded to the column's decimals it is the
// figure the desk shows and prints). The row's name or label keeps its outer blanks: they are part of a full name (two
// employees may differ in them alone), and the writer quotes such a field so that a
// spreadsheet keeps them.
void writeCsv(const payroll::TableView& table, const OutputOptions& o, std::ostream& out) {
    CsvWriter csv(out);
    csv.field(ShownText(payroll::listPaneTitle(table.kind()), o));
    for (const auto& title : payroll::leafPathTitles(table.tree())) csv.field(ShownText(title, o));
    csv.endRecord();
    const auto leaves = table.tree().leaves();
    for (int r = 0; r < table.rowCount(); ++r) {
        csv.field(ShownText(table.rowLabel(r).view(), o));
        const uint8_t* row = table.rowAddress(r);
        for (const auto* leaf : leaves) csv.field(ShownText(leaf->exportText(row), o));
        csv.endRecord();
    }
}

int usageError(std::ostream& err, std::string_view what) {
    err << "paytool: " << ShownArgument(what) << "\n" << "Справка: paytool --help\n";
    return 2;
}

// The database read as the desk reads it (paytool never writes it); null with the desk's
// message on `err` when it cannot be opened or read.
std::unique_ptr<payroll::EmployeeFile> openDatabase(const std::string& path, std::ostream& err) {
    auto file = payroll::EmployeeFile::open(path, payroll::EmployeeFile::Access::ReadOnly);
    if (file && file->status() == payroll::stOk) return file;
    err << "paytool: " << ShownArgument(path) << ": " << cp866::toUtf8("Ошибка открытия базы данных."_cp) << "\n";
    return nullptr;
}

int tableCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> positional;
    OutputOptions options;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (TakeOutputOption(args[i], options))
            continue;
        else if (args[i].size() > 1 && args[i][0] == '-' && positional.size() != 0)
            return usageError(err, "неизвестный ключ " + args[i]);
        else
            positional.push_back(args[i]);
    }
    if (positional.size() != 2) return usageError(err, "нужны имя файла и вид таблицы");
    auto kind = kindByName(positional[1]);
    if (!kind) return usageError(err, "неизвестный вид таблицы " + positional[1]);

    auto file = openDatabase(positional[0], err);
    if (!file) return 1;
    payroll::TableView table(*kind, *file, payroll::periodRowCount());
    BeginOutput(out, options);
    if (options.csv)
        writeCsv(table, options, out);
    else
        writeText(table, options, out);
    out.flush();
    if (!out) {
        err << "paytool: ошибка вывода\n";
        return 1;
    }
    return 0;
}

// The print job of a table, as the desk sends it from the table's window with the default print
// settings: to FILE (written in place, like a printer device: a failure half way leaves the first
// part of the job there, and the exit status says so) or to the standard output.
int printTableCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    PrintArgs line;
    if (std::string wrong = readPrintArgs(args, line); !wrong.empty()) return usageError(err, wrong);
    const std::vector<std::string>& positional = line.positional;
    const std::string& output = line.output;
    if (positional.size() != 2) return usageError(err, "нужны имя файла и вид таблицы");
    auto kind = kindByName(positional[1]);
    if (!kind) return usageError(err, "неизвестный вид таблицы " + positional[1]);
    std::error_code ec;
    if (!output.empty() && std::filesystem::equivalent(positional[0], output, ec))
        return usageError(err, "файл для печати не может быть самим файлом базы данных");

    auto file = openDatabase(positional[0], err);
    if (!file) return 1;
    payroll::TableView table(*kind, *file, payroll::periodRowCount());
    PrintSettings settings;
    settings.copies = static_cast<uint8_t>(line.copies);
    payroll::TablePrintJob job(table, settings);

    if (line.pdf) {
        if (output.empty()) return usageError(err, "с --pdf нужен ключ -o с именем файла PDF");
        std::string bytes;
        payroll::WriteTablePrintJob(job, [&](std::string_view part) {
            bytes += part;
            return true;
        });
        std::string error;
        if (!escp::WritePdf(bytes, output, error, payroll::tableTitle(*kind))) {
            err << "paytool: " << ShownText(error) << "\n";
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
        err << "paytool: " << (output.empty() ? std::string("ошибка вывода") : "не удалось записать " + ShownArgument(output)) << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

bool isPayrollCommand(std::string_view name) { return name == "table" || name == "print-table"; }

int runPayrollCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty() && args[0] == "table") return tableCommand(args, out, err);
    if (!args.empty() && args[0] == "print-table") return printTableCommand(args, out, err);
    return usageError(err, "неизвестная команда");
}

int runPayrollCommand(const std::vector<std::string>& args) { return runPayrollCommand(args, std::cout, std::cerr); }

const std::string& payrollUsage() {
    static const std::string usage = std::string(
        "  paytool table ФАЙЛ.MIB ВИД [--csv] [--cyrillic | --as-stored] [--bom]\n"
        "      таблица базы данных сотрудников, как её печатает рабочее место: заголовок окна,\n"
        "      список и сетка с рамками, в UTF-8, во всю ширину; с --csv — CSV (RFC 4180, UTF-8),\n"
        "      одна строка заголовка и по строке на каждую строку таблицы, каждое число с\n"
        "      двенадцатью значащими цифрами, из которых рабочее место округляет свои\n"
        "      (8254,33499999, где ячейка показывает 8254,33): округлённое до знаков столбца,\n"
        "      оно то же, что на экране и на бумаге. Сумма, которая не помещается в ячейку,\n"
        "      показывается округлённой до целых сомов, а если не помещается и так, знаками #.\n"
        "      Сводки показывают периоды по сегодняшнюю дату.\n"
        "      ВИД: info (информация сотрудников), timesheet (табель), results (результаты),\n"
        "           fund (фонд заработной платы), deductions (сводка удержаний),\n"
        "           accruals (сводка начислений), headcount (среднесписочная численность),\n"
        "           sickleave (оплата больничных листов)\n") + kOutputOptionsUsage +
        "  paytool print-table ФАЙЛ.MIB ВИД [--copies K] [--pdf] [-o ВЫВОД]\n"
        "      печать таблицы, как её печатает рабочее место из окна таблицы: байты, как их\n"
        "      получает принтер (cp866), с настройками печати по умолчанию; K копий (0-255,\n"
        "      1); в файл ВЫВОД или, без -o, в стандартный вывод; с --pdf — PDF в файл\n"
        "      ВЫВОД, как напечатал бы принтер.\n";
    return usage;
}

}  // namespace paytool
