// fuzz-seeds DIR: the seed corpus of the fuzz targets, written by the desks' own writers so that
// every seed is a real file of its kind: DIR/<target>/<name> for each target. The demo database
// and list (demo-data) and the compiled help file (helpc) are added beside them by the build.
//
// Exit 0 when every seed was written; 1 with a message otherwise.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/cp866.h"
#include "core/dates.h"
#include "desk/calculator.h"
#include "desk/calendar.h"
#include "desk/exchangetexts.h"
#include "payorders/data/bankexchange.h"
#include "payorders/data/orderfile.h"
#include "payorders/data/printjob.h"
#include "payroll/data/computation.h"
#include "payroll/data/employeefile.h"
#include "payroll/data/tablekinds.h"
#include "payroll/data/tableprintjob.h"
#include "payroll/shell/desktopfile.h"
#include "payroll/shell/payrolldeskapp.h"
#include "payroll/shell/streamtypes.h"
#include "payroll/tables/tablecommands.h"
#include "platform/controls/controlsample.h"
#include "platform/services/helpcompiler.h"
#include "platform/services/helpfile.h"
#include "platform/services/objstream.h"
#include "platform/services/stream.h"
#include "platform/terminal/headless.h"
#include "platform/views/button.h"
#include "platform/views/desktop.h"
#include "platform/views/dialog.h"
#include "platform/views/statictext.h"
#include "platform/views/testdriver.h"
#include "platform/views/window.h"

namespace fs = std::filesystem;

namespace {

// Builds the fuzz corpus by running real writers on small hand-made data and storing the resulting
// bytes, one file per seed. main makes a scratch directory, then calls one function per kind of
// input. Those functions build objects or literals, turn them into byte strings and hand them to
// Put, which writes below g_out. Targets that take a choice get one extra byte in front of the
// data. Failures are gathered in g_failed while the remaining seeds are still tried, and main
// turns the flag into the exit status. The employee files must come before the desktops, which
// open the database left in the scratch directory.
fs::path g_out;
bool g_failed = false;

// An existing seed of the same name is replaced, so names must be unique within a target, though
// two targets may both have an order.prn. Directories are made on demand; if that fails, the
// filesystem call throws instead of setting g_failed.
void Put(const std::string& target, const std::string& name, const std::string& bytes) {
    const fs::path dir = g_out / target;
    fs::create_directories(dir);
    std::ofstream f(dir / name, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream in a failed state, so this one test after the flush
    // covers opening, writing and flushing.
    if (!f.flush()) {
        std::fprintf(stderr, "fuzz-seeds: cannot write %s\n", (dir / name).c_str());
        g_failed = true;
    }
}

// Returns the whole file as raw bytes. A file that cannot be opened gives an empty string and
// leaves g_failed alone.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// ---- employee files ----

void EmployeeFiles(const fs::path& scratch) {
    using namespace payroll;
    const std::string empty = (scratch / "EMPTY.MIB").string();
    // The returned file object is not kept: it is gone at the end of this statement, before the
    // bytes are read back from disk.
    EmployeeFile::create(empty, 1u);
    Put("employeefile", "empty.MIB", ReadFile(empty));

    const std::string staff = (scratch / "STAFF.MIB").string();
    auto f = EmployeeFile::create(staff, 2u);
    for (auto name : {"Иванов Иван"_cp, "Петрова Анна Сергеевна"_cp, "Ли"_cp}) HireByName(*f, name);
    EmployeeRecord& a = *f->at(0);
    // The records are filled through their stored fields, as a file would hold them. Real6::from
    // is dereferenced without a test, so the constants here must be values it can convert.
    a.setStoredByte(stored::category, 2);
    a.setStoredReal(stored::rateStart, *core::Real6::from(1200.0L));
    a.setStoredReal(stored::rateNew, *core::Real6::from(1350.5L));
    a.setStoredByte(stored::rateChangeDay, 12);
    a.setStoredByte(stored::calendarDays, 22);
    a.setStoredByte(stored::timeDays, 20);
    // The second record takes another route through the computation: a time-rate tariff with 160
    // hours at 7.25, where the first has 20 days of 22 and two rates with a change day.
    EmployeeRecord& b = *f->at(1);
    b.setStoredByte(stored::tariffKind, kTariffTimeRate);
    b.setStoredI16(stored::timeHours, 160);
    b.setStoredReal(stored::rateStart, *core::Real6::from(7.25L));
    // A name as a damaged file may hold it: control bytes where a name has none.
    f->at(2)->setFullName("Ли\x1b]0;x\x07"_cp);
    // Computing comes after every input is set and before the save, so that the stored results in
    // the seed belong to those inputs.
    for (int i = 0; i < f->count(); ++i) ComputeEmployee(*f->at(i));
    // Writes straight into the raw bytes of the first period block. A Real6 takes six bytes, so 7
    // * 6 skips seven values and the amount lands 42 bytes past period::fund.
    core::Real6::from(1500.25L)->toBytes(f->periodTable().block(0) + period::fund + 7 * 6);
    // The save must precede the ReadFile calls below, which take the database from disk; the print
    // jobs use the object in memory.
    f->save();
    if (!f->streamOk()) g_failed = true;
    Put("employeefile", "staff.MIB", ReadFile(staff));
    // A table's print job, as the desk prints the results.
    Put("escprender", "results.prn", TablePrintBytes(TableView(TableKind::Results, *f, 3), print::PrintSettings{}));
    Put("paytoolrender", "results.prn", TablePrintBytes(TableView(TableKind::Results, *f, 3), print::PrintSettings{}));
    // paytool table of every kind, as text and as CSV (the first byte picks; see the target).
    const std::string database = ReadFile(staff);
    // The numbers start at 2 because ListFiles uses first byte 0 for an order list and 1 for an
    // exchange file. The high bit asks for CSV: kind 3 gives 0x03 for text and 0x83 for CSV.
    for (int kind = 2; kind < 10; ++kind) {
        Put("paytooloutput", "table" + std::to_string(kind) + ".in",
            std::string(1, static_cast<char>(kind)) + database);
        Put("paytooloutput", "table" + std::to_string(kind) + "csv.in",
            std::string(1, static_cast<char>(0x80 | kind)) + database);
    }
}

// ---- list files ----

void ListFiles() {
    orders::OrderList empty;
    Put("listfile", "empty.PLA", orders::OrderFileImage(empty));

    orders::OrderList list;
    orders::PaymentOrder a;
    a.amount = core::Real6::saturate(1234.5L);
    a.date = core::MakeDate(5, 3, 1993);
    a.payer = {1012,
               0,
               820001,
               46701234,
               core::cp866::FromUtf8("ОАО Альфа,\r\nфилиал"),
               core::cp866::FromUtf8("Бакай"),
               core::cp866::FromUtf8("Бишкек"),
               {},
               {},
               {},
               {},
               {}};
    a.recipient = {2044,
                   7,
                   820002,
                   46705678,
                   core::cp866::FromUtf8("ТОО \"Бета\""),
                   core::cp866::FromUtf8("Айыл"),
                   core::cp866::FromUtf8("Ош"),
                   {},
                   {},
                   {},
                   {},
                   {}};
    a.purpose = core::cp866::FromUtf8("за товар\r\nпо счету 7");
    list.acceptNew(a);
    // A copy of the first order, so payer and recipient stay the same and the two differ in the
    // fields set below.
    orders::PaymentOrder b = a;
    b.amount = core::Real6::saturate(0.42L);
    b.date = core::MakeDate(31, 12, 1999);
    b.marked = true;
    b.purpose = std::string(300, 'x');
    list.acceptNew(b);
    orders::PaymentOrder c;
    // 2147483647 is the largest signed 32-bit integer. The order's other fields keep their
    // defaults, which gives the list a nearly blank order too.
    c.amount = core::Real6::saturate(2147483647.0L);
    list.acceptNew(c);
    // Sorting happens before the image is made, so the file records this key and sequence. It also
    // decides which orders list[0] and list[1] are in the print jobs below; they need not be the
    // first two accepted.
    list.resortOrders(orders::kSortByAmount);
    Put("listfile", "orders.PLA", orders::OrderFileImage(list));

    // The same with today's requisites on one order: the block after the next number.
    orders::PaymentOrder today = a;
    today.payer.account = "1270010127004518";
    today.payer.bankId = "127001";
    today.payer.inn = "01503199820418";
    today.priority = 3;
    today.paymentKind = core::cp866::FromUtf8("электронно");
    // A list of its own, so that orders.PLA and the image made from list further down stay without
    // these requisites. The second order has none, which puts both sorts in one file.
    orders::OrderList withBlock;
    withBlock.acceptNew(today);
    withBlock.acceptNew(c);
    Put("listfile", "requisites.PLA", orders::OrderFileImage(withBlock));

    // Print jobs as the desks send them: an order on its form, and two in fast print with the
    // slashed zero.
    Put("escprender", "order.prn", orders::OrderPrintBytes(list[0], print::PrintSettings{}));
    print::PrintSettings fast;
    fast.copies = 2;
    fast.quality = 0;
    fast.modes = print::kModeSlashedZero;
    Put("escprender", "orders2.prn", orders::OrderPrintBytes(list[1], fast));
    Put("paytoolrender", "order.prn", orders::OrderPrintBytes(list[0], print::PrintSettings{}));

    // The bank's exchange file of the orders, in both encodings, as the desk exports it; and
    // paytool's outputs of the list and of the exchange file.
    const std::string image = orders::OrderFileImage(list);
    // The count-and-character constructor is needed for the zero byte: as a string literal it
    // would end the text at once and add nothing.
    Put("paytooloutput", "orders.in", std::string(1, '\0') + image);
    Put("paytooloutput", "orderscsv.in", std::string(1, '\x80') + image);
    // Orders the desk lets leave (the one above carries a purpose no form holds).
    orders::PaymentOrder d = a;
    d.number = 9;
    d.amount = core::Real6::saturate(0.42L);
    d.date = core::MakeDate(31, 12, 1999);
    // The vector holds copies, so the requisites filled in by the loop below do not reach a or d.
    std::vector<orders::PaymentOrder> exported{a, d};
    // with what a bank takes today
    for (orders::PaymentOrder& o : exported) {
        o.payer.account = today.payer.account;
        o.payer.bankId = today.payer.bankId;
        o.payer.inn = today.payer.inn;
        o.recipient.account = "4400010440100311";
        o.recipient.bankId = "440001";
        o.recipient.inn = "01503199810514";
    }
    // Both passes export the same orders with the same options apart from the encoding, so the two
    // files show the same content in two encodings.
    for (auto [encoding, name] : {std::pair{orders::ExchangeEncoding::Windows, "windows.txt"},
                                  std::pair{orders::ExchangeEncoding::Dos, "dos.txt"}}) {
        std::string exchange;
        orders::ExchangeFault fault;
        orders::ExchangeOptions options;
        options.encoding = encoding;
        // A fixed creation time instead of the clock keeps the seed's bytes the same from one run
        // to the next.
        options.created = core::LocalDateTime{.year = 2002, .month = 12, .day = 3, .hour = 10};
        // A refusal is reported with the desk's own text and recorded in g_failed; the loop still
        // goes on to the other encoding.
        if (!orders::ExchangeFileImage(exported, options, exchange, fault)) {
            std::fprintf(stderr, "fuzz-seeds: the exchange file: %s\n",
                         core::cp866::ToUtf8(desk::ExchangeFaultText(fault)).c_str());
            g_failed = true;
        }
        Put("exchangefile", name, exchange);
        Put("paytooloutput", std::string("check-") + name, std::string(1, '\x01') + exchange);
    }
}

// ---- help files ----

void HelpFiles() {
    // The first topic has two names, and its link to hcKeys comes before that topic is defined.
    // The second links to the first both by number, 1, and by name, hcIntro. The doubled brace
    // stands for a literal one, and the last line is a single word too long to wrap at a space.
    const char* source =
        ".topic hcNoContext = 0, hcIntro = 1\n"
        "Общие сведения о программе: окно помощи переносит этот абзац по своей ширине, а\n"
        "{ссылки:hcKeys} выбираются клавишей Tab.\n"
        "\n"
        "  Строка, которая не переносится, сколько бы она ни была длинной, показывается целиком.\n"
        ".topic hcKeys = 10\n"
        "F1 {Помощь:1}, F2 {Записать:hcIntro}, Alt+X выход. {{скобка}\n"
        "Длинноесловобезпробеловкотороенепоместитсявшириннуокнапомощинивкакомслучае\n";
    svc::CompiledHelp help;
    std::vector<svc::HelpDiagnostic> errors;
    // Without compiled topics there is nothing to write, so this function returns early; main goes
    // on with the other seeds.
    if (!svc::CompileHelpSource(source, help, errors)) {
        std::fprintf(stderr, "fuzz-seeds: the small help source does not compile\n");
        g_failed = true;
        return;
    }
    svc::MemoryStream mem;
    if (!svc::WriteHelpFile(mem, help.topics)) g_failed = true;
    Put("helpfile", "small.HLP", mem.bytes());
}

// ---- key decoder and numbers: a choice byte, then the data ----

void KeySequences() {
    // These are C strings, so a sequence cannot contain a zero byte: the text would end there.
    const char* sequences[] = {
        "\x1b[A\x1b[B\x1b[C\x1b[D",                                            // arrows
        "\x1b[1;5A\x1b[1;3D\x1b[5;2~\x1b[3;5~",                                // with modifiers
        "\x1bOP\x1bOQ\x1bOA\x1b[[A\x1b[[E\x1b[G",                              // SS3, the Linux console
        "\x1bx\x1b\x1b\x1b",                                                   // Alt+x, Alt+Esc, a lone Esc
        "Иванов Ёж\t\r\x7f\x03",                                               // UTF-8 and controls
        "\x1b[27;5;13~\x1b[27;2;32~",                                          // modifyOtherKeys
        "\x1b[97;3u\x1b[57441;2:1u\x1b[57443;3:3u\x1b[13;5u",                  // kitty with event types
        "\x1b[<0;11;6M\x1b[<32;12;6M\x1b[<0;12;6m\x1b[<64;5;5M\x1b[<65;5;5M",  // SGR mouse
        "\x1b[M !!\x1b[M#!!",                                                  // X10 mouse
        "\x1b[?62;22c\x1b[?2026;2$y\x1b[?1u\x1b[?5;3R",                        // replies
        "\x1b[1;5",                                                            // cut short
        "\x1b]0;title\x07\x1bP1$r\x1b\\x",                                     // strings dropped whole
    };
    int n = 0;
    for (const char* s : sequences) {
        // The multiplier spreads the choice bytes over the range, wrapping at 256: n = 0 gives 1,
        // n = 1 gives 38, n = 7 gives 260, stored as 4.
        const std::string bytes = std::string(1, static_cast<char>(n * 37 + 1)) + s;
        Put("keydecoder", "keys" + std::to_string(n++), bytes);
    }
}

void NumberTexts() {
    // Numbers at and past limits stand beside malformed ones: -2147483648 is the lowest signed
    // 32-bit value, 2147483648 is one above the highest, and 300 does not fit a byte. Both decimal
    // separators occur, as do signs, spaces, exponents and hexadecimal.
    const char* texts[] = {"12",          " 12",        "12 ",   "12a",   "",    "1.5",      "1,5",
                           "-",           "1E",         "1.2.3", "$1F",   "+5",  "1 234,50", "ОО5",
                           "-2147483648", "2147483648", "1e38",  "1E-40", "300", "Да",       "0.125",
                           "1234.565",    "$FFFFFFFF",  ".5",    "5."};
    int n = 0;
    for (const char* t : texts) {
        // The choice byte wraps here as well: n = 9 gives 261, stored as 5.
        Put("numbers", "text" + std::to_string(n), std::string(1, static_cast<char>(n * 29)) + t);
        ++n;
    }
}

// ---- timesheets from spreadsheets ----

void TimesheetSheets() {
    // Empty cells are part of the seed: Petrov has number 0 and no hours, Sidorov has 8 hours but
    // no calendar days.
    Put("timesheetcsv", "comma.csv",
        "Фамилия Имя Отчество,Табельный номер,По календарю,Отработано / Повременно / Часы\r\n"
        "Ivanov,101,21,168\r\n\"Petrov\",0,22,\r\nSidorov,103,,8\r\n");
    // Starts with the UTF-8 byte order mark. The quoted 21,00 holds a comma that is not a
    // separator here, number 2 occurs on two lines, and x stands where a figure is expected.
    Put("timesheetcsv", "semicolon-bom.csv",
        "\xEF\xBB\xBFТабельный номер;По календарю;Дни неявок / Б;Премия\r\n2;\"21,00\";3;x\r\n999;1;1;\r\n2;;300;\r\n");
    // Windows-1251: "Табельный номер;Норматив", then lines with quotes across a line break.
    Put("timesheetcsv", "cp1251.csv",
        "\xD2\xE0\xE1\xE5\xEB\xFC\xED\xFB\xE9 \xED\xEE\xEC\xE5\xF0;\xCD\xEE\xF0\xEC\xE0\xF2\xE8\xE2\n"
        "\"10\r\n1\";22\n103;\"2\"\"2\"\n101;a\"b\n");
}

// ---- object streams and desktops ----

std::string ObjectImage(const svc::Streamable* obj) {
    // Each call uses a fresh stream, so every image stands by itself and several can simply be
    // joined end to end.
    svc::MemoryStream mem;
    svc::ObjectStream out(mem);
    out.writeObject(obj);
    if (!out.ok()) g_failed = true;
    return mem.bytes();
}

// The dialog is returned unowned: the caller must insert it somewhere or destroy it.
// StreamsAndDesktops inserts it into the application and later destroys it through the desktop.
ui::Dialog* ControlsDialog() {
    using namespace ui;
    Dialog* d = MakeControlSample().dialog;
    d->insert(new Button(Rect(44, 2, 56, 4), "&Готово"_cp, cmOK, bfDefault));
    d->insert(new StaticText(Rect(44, 5, 58, 7), "\x03~Итого~"_cp));
    return d;
}

// A desktop file as the desk writes it, its database named as DEMO.MIB in the current
// directory (where the desktop target keeps one).
std::string DesktopFile(payroll::PayrollDeskApp& app) {
    svc::MemoryStream mem;
    svc::ObjectStream out(mem);
    app.writeDesktop(out);
    if (!out.ok()) g_failed = true;
    std::string image = mem.bytes();
    // A flag of 1 means that a database path follows, as a length byte and that many characters.
    // The size test makes sure the length byte exists before it is read.
    if (image.size() > payroll::kDesktopFlagOffset + 1 && image[payroll::kDesktopFlagOffset] == 1) {
        const std::size_t at = payroll::kDesktopFlagOffset + 1;
        // Going through uint8_t keeps a length above 127 from turning negative where char is
        // signed, and then into a huge count.
        const std::size_t old = static_cast<uint8_t>(image[at]);
        // Swaps the length byte and the path together: a 30-character path gives up 31 bytes for
        // 9. The scratch path differs on every run, so leaving it would change the seed each time.
        // The literal is split because the D after \x08 would be read as another hexadecimal
        // digit.
        image.replace(at, 1 + old, std::string("\x08") + "DEMO.MIB");
    }
    return image;
}

void StreamsAndDesktops(const fs::path& scratch) {
    // The stream types are registered before any object is written. The backend, the application
    // and the driver are declared in this order because each uses the ones before it, and they are
    // destroyed in reverse.
    payroll::RegisterPayrollStreamTypes();
    term::HeadlessBackend backend(80, 25);
    payroll::PayrollDeskApp app(backend);
    ui::HeadlessDriver driver(app, backend);

    Put("desktopfile", "empty.dsk", DesktopFile(app));

    auto* w = new ui::Window(ui::Rect(2, 1, 40, 12), "Сотрудники"_cp, 2);
    w->options |= ui::ofTileable;
    w->insert(new ui::StaticText(ui::Rect(2, 2, 30, 3), "\x03~Итого~ за месяц"_cp));
    app.insertWindow(w);
    app.insertWindow(new desk::CalendarWindow());
    app.insertWindow(new desk::CalculatorWindow());
    ui::Dialog* d = ControlsDialog();
    app.insertWindow(d);
    // Pending events are handled first, so the images show the windows in a settled state.
    driver.runUntilIdle();
    Put("objectstream", "window", ObjectImage(w));
    Put("objectstream", "dialog", ObjectImage(d));
    std::string several;
    // Joins the images of every view on the desktop, one complete stream after another, for a
    // reader that must go on after the first object.
    for (ui::View* v : app.desktop->subviews()) several += ObjectImage(v);
    Put("objectstream", "several", several);
    // From here on d and w are dangling. The calendar and the calculator stay, so the next desktop
    // file holds those two accessories.
    app.desktop->destroy(d);
    app.desktop->destroy(w);
    driver.runUntilIdle();
    Put("desktopfile", "accessories.dsk", DesktopFile(app));

    // The database open with its table windows on the desktop.
    app.openDatabaseOnDisk((scratch / "STAFF.MIB").string());
    for (uint16_t c : {payroll::cmStaffInfo, payroll::cmTimesheet, payroll::cmResults, payroll::cmPayrollFund,
                       payroll::cmAccrualSummary})
        app.putEvent(ui::Event::command(c));
    // The commands above are only posted; the table windows open while the driver runs, so the
    // desktop has to be written after this.
    driver.runUntilIdle();
    Put("desktopfile", "tables.dsk", DesktopFile(app));

    svc::HelpTopic topic;
    topic.paragraphs = {{true, std::string("Абзац со ссылкой"_cp)}, {false, "  \r"}};
    topic.crossRefs = {{0, 10, 6, 7}};
    svc::HelpIndex index;
    index.entries = {{0, 12}, {7, 40}};
    // Two help objects built by hand and then a null pointer, so the seed also covers the stream
    // form of an absent object.
    Put("objectstream", "help", ObjectImage(&topic) + ObjectImage(&index) + ObjectImage(nullptr));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz-seeds DIR\n");
        return 2;
    }
    g_out = argv[1];
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/fuzz-seeds.XXXXXX";
    if (!::mkdtemp(tmpl)) return 1;
    const fs::path scratch = tmpl;
    EmployeeFiles(scratch);
    ListFiles();
    HelpFiles();
    KeySequences();
    NumberTexts();
    TimesheetSheets();
    StreamsAndDesktops(scratch);
    std::error_code ec;
    // The error code form does not throw, and its result is ignored: a scratch directory left
    // behind does not make the run fail.
    fs::remove_all(scratch, ec);
    return g_failed ? 1 : 0;
}
