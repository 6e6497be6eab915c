/*
 * Turns the outcome of a timesheet import into cp866 text rows and asks in a modal dialog whether
 * to take it. ImportPreviewRows builds the rows from the changes and problems the import already
 * holds, and RunImportPreview shows them in a list box under a summary and a header line. Both get
 * the import and the employee file as const and hand back only rows or a bool, so applying the
 * changes is left to the caller. Rows and header are laid out from the same width constants, which
 * keeps the titles above their columns.
 */
#include "payroll/tables/importpreview.h"

#include "core/cp866.h"
#include "core/cyrillic.h"
#include "core/real6.h"
#include "payroll/data/columntree.h"
#include "payroll/data/employeefile.h"
#include "payroll/data/timesheetimport.h"
#include "payroll/tables/tablecommands.h"
#include "platform/controls/listviewer.h"
#include "platform/controls/scrollbar.h"
#include "platform/views/application.h"
#include "platform/views/button.h"
#include "platform/views/dialog.h"
#include "platform/views/statictext.h"

namespace payroll {
namespace {

// Widths in characters, one byte each in cp866. With the single blanks and the four characters of
// " -> " a row takes 7+1+20+1+20+1+6+4+6 = 66 columns, which has to fit the 70 of the list box.
constexpr int kNumberWidth = 7, kNameWidth = 20, kColumnWidth = 20, kValueWidth = 6;

// A column as the list has room for it: its own title, with the group above it when the own
// title alone says too little ("Дни", "Часы", "О", "III").
std::string ShortColumnTitle(std::string_view path) {
    const std::size_t last = path.rfind(" / ");
    if (last == std::string_view::npos) return std::string(path);
    std::string_view own = path.substr(last + 3);
    // "Отработано / Повременно / Часы" ends in a title of four bytes, so the group is kept and the
    // result is "Повременно / Часы"; a title of five bytes or more stands alone.
    if (own.size() > 4) return std::string(own);
    const std::size_t before = path.rfind(" / ", last == 0 ? 0 : last - 1);
    // With a single separator there is no group further up to cut off, and the whole path is
    // returned.
    return std::string(before == std::string_view::npos || before >= last ? path : path.substr(before + 3));
}

// Pads on the left only. A text wider than the column is returned whole, so a long number is never
// cut but pushes the rest of its row to the right.
std::string RightAligned(std::string_view text, int width) {
    const auto n = static_cast<int>(text.size());
    return n >= width ? std::string(text) : std::string(static_cast<std::size_t>(width - n), ' ') + std::string(text);
}

}  // namespace

std::vector<std::string> ImportPreviewRows(const TimesheetImport& im, const EmployeeFile& file) {
    std::vector<std::string> rows;
    rows.reserve(im.changes().size() + im.problems().size() + 1);
    for (const auto& c : im.changes()) {
        const EmployeeRecord* r = file.at(c.employee);
        std::string row = core::FormatInt(c.personnelNo, kNumberWidth);
        row += ' ';
        // The name as the tables show it: look-alike Latin letters in a Cyrillic word as Cyrillic.
        row += FitText(r ? core::CyrillicLookWords(r->fullName().view()) : std::string(), kNameWidth);
        row += ' ';
        row += FitText(ShortColumnTitle(im.columnTitle(c)), kColumnWidth);
        row += ' ';
        row += RightAligned(im.before(c), kValueWidth);
        row += " -> ";
        row += RightAligned(im.after(c), kValueWidth);
        rows.push_back(std::move(row));
    }
    // The heading appears only when there are problems, so a clean import ends with its last
    // change.
    if (!im.problems().empty()) {
        rows.emplace_back("Нельзя взять:"_cp);
        // A problem may name an employee as the file keeps him.
        for (const auto& p : im.problems())
            rows.push_back(std::string("Строка "_cp) + std::to_string(p.line) + ": " + core::CyrillicLookWords(p.text));
    }
    return rows;
}

bool RunImportPreview(const TimesheetImport& im, const EmployeeFile& file, std::string_view fileName) {
    ui::Application* app = ui::CurrentApplication();
    // Without a running application nobody can be asked, and the answer counts as a refusal.
    if (!app) return false;
    auto* d = new ui::Dialog(ui::Rect(0, 0, 76, 20), "Импорт табеля"_cp);
    d->options |= ui::ofCentered;
    d->helpCtx = hcImportPreview;
    std::string summary("Файл "_cp);
    summary += fileName;
    summary += ": изменений "_cp;
    summary += std::to_string(im.changes().size());
    summary += ", сотрудников "_cp;
    summary += std::to_string(im.employees().size());
    if (!im.problems().empty()) {
        summary += ", нельзя взять строк: "_cp;
        summary += std::to_string(im.problems().size());
    }
    d->insert(new ui::StaticText(ui::Rect(2, 2, 74, 3), summary));
    // The four blanks before the last title stand over the " -> " of the rows.
    std::string header = RightAligned("Таб. №"_cp, kNumberWidth) + " " +
                         FitText("Фамилия Имя Отчество"_cp, kNameWidth) + " " + FitText("Графа"_cp, kColumnWidth) +
                         " " + RightAligned("Сейчас"_cp, kValueWidth) + "    " + std::string("Из файла"_cp);
    d->insert(new ui::StaticText(ui::Rect(3, 4, 73, 5), header));
    auto* bar = new ui::ScrollBar(ui::Rect(72, 5, 73, 16));
    d->insert(bar);
    auto* list = new ui::ListBox(ui::Rect(2, 5, 72, 16), 1, bar);
    list->newList(ImportPreviewRows(im, file));
    d->insert(list);
    d->insert(new ui::Button(ui::Rect(20, 17, 35, 19), "&Применить"_cp, ui::cmOK, ui::bfDefault));
    d->insert(new ui::Button(ui::Rect(40, 17, 52, 19), "Отмена"_cp, ui::cmCancel, ui::bfNormal));
    // The list gets the focus so that the keys scroll it at once; Enter still reaches the default
    // button.
    list->select();
    return app->executeDialog(d, nullptr) == ui::cmOK;
}

}  // namespace payroll
